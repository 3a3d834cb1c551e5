#pragma once
// The whole collision-actor table: the eleven groups of rows and the look-ups
// that the builder and the content generator share. Engine-free, like the
// group headers it includes.
//
// Frame sizes. Every sheet of an actor is cut into frames of one size: the
// smallest frame centred on the origin that holds all of the actor's
// rectangles (CollisionActorFrameSize). For an actor with a single rectangle
// a centred rectangle is the frame, and an off-centre one gets the smallest
// centred frame that holds it (actor 100's 236 by 31 rectangle, reaching from
// x -119 to 117 and y -17 to 14, gets a 238 by 34 frame). The player's
// running column (20 by 70) lies inside its walking box, so all six of its
// sheets have 100 by 100 frames. Art stays inside its animation's rectangle.

#include "Duskvale_CollisionActorData.h"
#include "Duskvale_CollisionActors0.h"
#include "Duskvale_CollisionActors1.h"
#include "Duskvale_CollisionActors2.h"
#include "Duskvale_CollisionActors3.h"
#include "Duskvale_CollisionActors4.h"
#include "Duskvale_CollisionActors5.h"
#include "Duskvale_CollisionActors6.h"
#include "Duskvale_CollisionActors7.h"
#include "Duskvale_CollisionActors8.h"
#include "Duskvale_CollisionActors9.h"
#include "Duskvale_CollisionActors10.h"

#include <iterator>

namespace Duskvale
{

// A run of rows: a group's, or one actor's.
struct CollisionAnimationRows
{
    const CollisionAnimationRow* first;
    int count;

    constexpr const CollisionAnimationRow* begin() const { return first; }
    constexpr const CollisionAnimationRow* end() const { return first + count; }
};

// Group n holds actors 10n to 10n+9; the last group holds actors 100 to 103.
constexpr int CollisionActorGroupCount = 11;

inline constexpr CollisionAnimationRows CollisionActorGroups[CollisionActorGroupCount] = {
    {CollisionActorRows0, int(std::size(CollisionActorRows0))},
    {CollisionActorRows1, int(std::size(CollisionActorRows1))},
    {CollisionActorRows2, int(std::size(CollisionActorRows2))},
    {CollisionActorRows3, int(std::size(CollisionActorRows3))},
    {CollisionActorRows4, int(std::size(CollisionActorRows4))},
    {CollisionActorRows5, int(std::size(CollisionActorRows5))},
    {CollisionActorRows6, int(std::size(CollisionActorRows6))},
    {CollisionActorRows7, int(std::size(CollisionActorRows7))},
    {CollisionActorRows8, int(std::size(CollisionActorRows8))},
    {CollisionActorRows9, int(std::size(CollisionActorRows9))},
    {CollisionActorRows10, int(std::size(CollisionActorRows10))},
};

constexpr int FirstActorOfGroup(int group)
{
    return group * 10;
}

constexpr int EndActorOfGroup(int group)
{
    return group + 1 < CollisionActorGroupCount ? (group + 1) * 10 : CollisionActorCount;
}

// The rows of one actor, in the order of its sprite's animations; empty for
// an index outside 0 to 103.
constexpr CollisionAnimationRows FindCollisionActorRows(int actor)
{
    if (actor < 0 || actor >= CollisionActorCount)
        return {nullptr, 0};
    const int groupIndex = actor / 10 < CollisionActorGroupCount ? actor / 10 : CollisionActorGroupCount - 1;
    const CollisionAnimationRows group = CollisionActorGroups[groupIndex];
    int first = 0;
    while (first < group.count && group.first[first].actor != actor)
        ++first;
    int end = first;
    while (end < group.count && group.first[end].actor == actor)
        ++end;
    return {group.first + first, end - first};
}

// The frame size of every sheet of the actor (see the head of this file).
constexpr ActorFrameSize CollisionActorFrameSize(int actor)
{
    ActorFrameSize size{0, 0};
    for (const CollisionAnimationRow& row : FindCollisionActorRows(actor))
    {
        const ActorFrameSize holding = CentredFrameHolding(row.rectangle);
        size.width = holding.width > size.width ? holding.width : size.width;
        size.height = holding.height > size.height ? holding.height : size.height;
    }
    return size;
}

// The row of a sheet, or null when no actor uses it. Sheet names are unique
// over the table.
constexpr const CollisionAnimationRow* FindCollisionAnimationRow(const char* sheet)
{
    if (sheet == nullptr)
        return nullptr;
    for (const CollisionAnimationRows& group : CollisionActorGroups)
        for (const CollisionAnimationRow& row : group)
        {
            int i = 0;
            while (row.sheet[i] != '\0' && row.sheet[i] == sheet[i])
                ++i;
            if (row.sheet[i] == sheet[i])
                return &row;
        }
    return nullptr;
}

namespace ActorDataDetail
{
// Each group lists exactly its own actors, each in one unbroken run in index
// order, and every row names a sheet with at least one frame: the builder
// finds an actor's animations by this order.
constexpr bool GroupsAreInIndexOrder()
{
    for (int group = 0; group < CollisionActorGroupCount; ++group)
    {
        int expected = FirstActorOfGroup(group);
        for (const CollisionAnimationRow& row : CollisionActorGroups[group])
        {
            if (row.actor == expected)
                ++expected;
            else if (row.actor != expected - 1)
                return false;
            if (row.sheet == nullptr || row.frames < 1)
                return false;
        }
        if (expected != EndActorOfGroup(group))
            return false;
    }
    return true;
}
} // namespace ActorDataDetail

static_assert(ActorDataDetail::GroupsAreInIndexOrder(),
              "every actor's rows stand in their group, in index order, one run per actor");

} // namespace Duskvale
