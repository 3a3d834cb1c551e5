/*
 * Builds collision actors from static rows looked up by actor number. Each row becomes one
 * animation holding row.frames frames, each frame made from the row's bounding rectangle, line
 * segments and circles, with mirrored variants requested. The finished actor is stored in the
 * table at the actor's index and then handed to the sink; a group call does this for each actor in
 * the group's range.
 */
#include "Duskvale_CollisionActorBuilder.h"

#include "Collision_Utilities.h"
#include "Duskvale_CollisionActorTable.h"

namespace Duskvale
{

namespace
{
Collision2D::LumRect ToRect(const ActorRect& r)
{
    // LumRect takes top, left, right and bottom in that order.
    return Collision2D::LumRect(r.top, r.left, r.right, r.bottom);
}

Math::Vector2D ToVector(const ActorPoint& p)
{
    return Math::Vector2D(p.x, p.y);
}

// The frame derives the mirrored variants of every shape itself.
constexpr bool WithMirroredVariants = true;

Collision2D::CollisionFrame* BuildFrame(const CollisionAnimationRow& row)
{
    Collision2D::CollisionFrame* frame = LUMORA_NEW Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(ToRect(row.rectangle), WithMirroredVariants);
    for (int i = 0; i < row.segmentCount; ++i)
    {
        const ActorSegment& s = row.segments[i];
        frame->AddCollisionLineSegment(ToVector(s.from), ToVector(s.to), s.userId, WithMirroredVariants);
    }
    for (int i = 0; i < row.circleCount; ++i)
    {
        const ActorCircle& c = row.circles[i];
        frame->AddCollisionCircle(ToVector(c.centre), c.radius, c.userId, WithMirroredVariants);
    }
    return frame;
}
} // namespace

void CreateCollisionActor(int actor, CollisionActorTable& table, const CollisionActorSink& sink)
{
    const CollisionAnimationRows rows = FindCollisionActorRows(actor);
    // An actor with no rows leaves its table slot untouched, and the sink is not called.
    if (rows.count == 0)
        return;
    const auto slot = std::size_t(actor);
    table[slot] = LUMORA_NEW Collision2D::CollisionActor();
    for (const CollisionAnimationRow& row : rows)
    {
        Collision2D::CollisionAnimation* animation = LUMORA_NEW Collision2D::CollisionAnimation();
        for (int frame = 0; frame < row.frames; ++frame)
            animation->AddCollisionFrame(BuildFrame(row));
        table[slot]->AddCollisionAnimation(animation);
    }
    sink(table[slot]);
}

void CreateCollisionActorGroup(int group, CollisionActorTable& table, const CollisionActorSink& sink)
{
    // Out-of-range groups are ignored, and actors in the range that have no rows are skipped by
    // CreateCollisionActor.
    if (group < 0 || group >= CollisionActorGroupCount)
        return;
    for (int actor = FirstActorOfGroup(group); actor < EndActorOfGroup(group); ++actor)
        CreateCollisionActor(actor, table, sink);
}

} // namespace Duskvale
