// The collision actors as a level creation builds them: the totals, the
// player's actor, the rectangles and outlines the game's logic relies on with
// their user ids, the mirrored variants, the rules every chosen rectangle
// follows, and the frame sizes the sheets are cut into.

#include "CollisionActorTestSupport.h"

#include "Duskvale_CollisionActorTable.h"

#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Collision2D;
using Math::Vector2D;

namespace
{

// One line segment read in one flip variant, copied out so whole outlines compare with EXPECT_EQ
// and print on failure; equality is exact on the float coordinates.
struct Segment
{
    Vector2D from;
    Vector2D to;
    int32_t userId;
    bool operator==(const Segment& o) const { return from == o.from && to == o.to && userId == o.userId; }
};

std::ostream& operator<<(std::ostream& out, const Segment& s)
{
    return out << s.from << " to " << s.to << " id " << s.userId;
}

// One circle read in one flip variant; as with Segment, equality is exact, so a mirrored centre
// must land on the very same floats.
struct Circle
{
    Vector2D centre;
    float radius;
    int32_t userId;
    bool operator==(const Circle& o) const
    {
        return centre == o.centre && radius == o.radius && userId == o.userId;
    }
};

std::ostream& operator<<(std::ostream& out, const Circle& c)
{
    return out << c.centre << " r " << c.radius << " id " << c.userId;
}

// Keeps the frame's stored order of segments, which matters because the tests read entries 0 to 3
// as top, left, right and bottom.
std::vector<Segment> SegmentsOf(const CollisionFrame& frame, FlipVariant variant)
{
    std::vector<Segment> result;
    for (const DynamicCollisionLineSegment* shape : frame.collisionLineSegments)
        result.push_back({shape->GetLineSegment(variant)->pointA, shape->GetLineSegment(variant)->pointB,
                          shape->GetUserId()});
    return result;
}

// Keeps the frame's stored order, so the player's circle lists must match entry by entry, not as
// sets.
std::vector<Circle> CirclesOf(const CollisionFrame& frame, FlipVariant variant)
{
    std::vector<Circle> result;
    for (const DynamicCollisionCircle* shape : frame.collisionCircles)
        result.push_back({shape->GetCircle(variant)->center, shape->GetCircle(variant)->radius, shape->GetUserId()});
    return result;
}

// Flattens every animation's frames in animation order; actor 19, with animations of 1, 12 and 1
// frames, yields 14.
std::vector<const CollisionFrame*> FramesOf(const CollisionActor& actor)
{
    std::vector<const CollisionFrame*> frames;
    for (const CollisionAnimation* animation : actor.collisionAnimations)
        frames.insert(frames.end(), animation->collisionFrames.begin(), animation->collisionFrames.end());
    return frames;
}

// Returns -1 when no row has the sheet's name, so a test can assert on it instead of dereferencing
// a null row.
int ActorOfSheet(const char* sheet)
{
    const Duskvale::CollisionAnimationRow* row = Duskvale::FindCollisionAnimationRow(sheet);
    return row ? row->actor : -1;
}

// The one actor that carries circles and segments together and has a rectangle per animation, so
// several rules below skip it.
constexpr int PlayerActor = 12;

// The rectangles that the menus, triggers, exits and hazards are built around.
const struct
{
    int actor;
    // Fields in constructor order top, left, right, bottom: {300, -400, 400, -300} is 800 wide and
    // 600 tall around the origin, while actor 25's {13, -563, 570, -19} lies off centre.
    LumRect rectangle;
} GivenRectangles[] = {
    {11, {300, -400, 400, -300}}, {89, {300, -400, 400, -300}}, {21, {605, -1340, 1340, -605}},
    {90, {983, -240, 240, -983}}, {6, {30, -135, 135, -30}},    {8, {30, -135, 135, -30}},
    {9, {30, -135, 135, -30}},    {13, {30, -135, 135, -30}},   {14, {30, -135, 135, -30}},
    {15, {30, -135, 135, -30}},   {7, {45, -135, 135, -45}},    {20, {84, -84, 84, -84}},
    {18, {84, -84, 84, -84}},     {22, {84, -84, 84, -84}},     {37, {84, -84, 84, -84}},
    {17, {35, -15, 15, -35}},     {28, {50, -50, 50, -50}},     {25, {13, -563, 570, -19}},
    {103, {235, -20, 20, -235}},  {102, {231, -12, 13, -227}},  {94, {32, -10, 32, -32}},
    {100, {14, -119, 117, -17}},  {67, {25, -55, 55, -25}},     {32, {15, -60, 60, -15}},
    {97, {25, -25, 25, -25}},     {48, {160, -25, 25, -160}},
};

// The 36 actors whose rectangle lies off the picture's centre: spike strips
// and switch-like triggers.
const std::set<int> OffCentreActors = {25, 26, 27, 31, 34, 35, 36, 40, 41, 42, 44, 50,
                                        51, 52, 66, 69, 71, 72, 73, 74, 75, 79, 80, 81,
                                        82, 83, 84, 99, 100, 101, 47, 55, 64, 65, 94, 102};

} // namespace

class CollisionActorDataTest : public ActorTest::BuiltActorsFixture
{
};

// Counts across the whole built set; the totals below are tied to the per-actor tables in the
// later tests.
TEST_F(CollisionActorDataTest, TheSetHoldsTheGamesCounts)
{
    size_t animations = 0, frames = 0, segments = 0, circles = 0, hotSpots = 0, outlines = 0;
    for (const CollisionActor* actor : assets.actors)
        for (const CollisionAnimation* animation : actor->collisionAnimations)
        {
            ++animations;
            for (const CollisionFrame* frame : animation->collisionFrames)
            {
                ++frames;
                segments += frame->collisionLineSegments.size();
                circles += frame->collisionCircles.size();
                hotSpots += frame->collisionHotSpots.size();
                // Counts frames that have any segment, so 19 outlines of four edges each give the
                // 76 segments expected.
                outlines += frame->collisionLineSegments.empty() ? 0 : 1;
            }
        }
    EXPECT_EQ(104u, assets.actors.size());
    EXPECT_EQ(120u, animations);
    EXPECT_EQ(151u, frames);
    EXPECT_EQ(76u, segments);
    EXPECT_EQ(19u, outlines);
    // 52 circles are all the player's: running 6 frames of 3, idle 4 of 3, jogging 6 of 3 and
    // jumping 1 of 4 give 18 + 12 + 18 + 4.
    EXPECT_EQ(52u, circles);
    EXPECT_EQ(0u, hotSpots);
}

TEST_F(CollisionActorDataTest, AnimationsAndFramesMatchTheSprites)
{
    // Actors of more than one animation or frame; every other actor has one
    // animation of one frame.
    const std::map<int, std::vector<size_t>> frameCounts = {
        {3, {2}},    {6, {1, 1}},       {7, {1, 1}},  {8, {1, 1}},  {9, {1, 1}},
        {12, {6, 6, 4, 6, 1, 1}},       {13, {1, 1}}, {14, {1, 1}}, {15, {1, 1}},
        {19, {1, 12, 1}},               {47, {1, 1}}, {89, {2}},    {94, {1, 1}},
    };
    for (int k = 0; k < Duskvale::CollisionActorCount; ++k)
    {
        const auto found = frameCounts.find(k);
        // Actors missing from the map must have exactly one animation of one frame; with the extra
        // animations of actors 6 to 19, 47 and 94 this gives 104 + 16 = 120 animations, and the
        // extra frames 1 + 18 + 11 + 1 give 151.
        const std::vector<size_t> expected = found == frameCounts.end() ? std::vector<size_t>{1} : found->second;
        std::vector<size_t> built;
        // Actor(k) reads by position in the list, so this also checks that list position k holds
        // actor k.
        for (const CollisionAnimation* animation : Actor(k).collisionAnimations)
            built.push_back(animation->collisionFrames.size());
        EXPECT_EQ(expected, built) << "actor " << k;
    }
}

TEST_F(CollisionActorDataTest, ThePlayersActorRowByRow)
{
    // Four edges in top, left, right, bottom order, each turning clockwise; the box spans x -13 to
    // 11 and y -35 to 32.
    const Segment walkOutline[] = {{{-13, 32}, {11, 32}, 0},
                                   {{-13, -35}, {-13, 32}, 0},
                                   {{11, 32}, {11, -35}, 0},
                                   {{11, -35}, {-13, -35}, 0}};
    // LumRect takes top, left, right, bottom: box is 100 by 100, matching the player's frame size,
    // and column is 20 wide and 70 tall.
    const LumRect box(50, -50, 50, -50), column(35, -10, 10, -35);
    const struct
    {
        size_t frames;
        LumRect rectangle;
        std::vector<Segment> segments;
        std::vector<Circle> circles;
    } rows[] = {
        {6, box, {std::begin(walkOutline), std::end(walkOutline)}, {}},                               // MAN_WALK
        {6, column, {}, {{{0, -25}, 10, 0}, {{0, 0}, 10, 0}, {{0, 25}, 10, 0}}},                      // MAN_RUN
        {4, column, {}, {{{0, -25}, 10, 0}, {{0, 25}, 10, 0}, {{0, 0}, 10, 0}}},                      // MAN_IDLE
        {6, column, {}, {{{0, -25}, 10, 0}, {{0, 25}, 10, 0}, {{0, 0}, 10, 0}}},                      // MAN_JOG
        {1, column, {}, {{{0, -25}, 10, 0}, {{0, 27}, 8, 0}, {{0, 10}, 8, 0}, {{0, -6}, 8, 0}}},      // MAN_JUMP
        {1, box, {}, {}},                                                                              // MAN_DIE
    };
    // Stops before indexing rows past the number of animations actually built.
    ASSERT_EQ(std::size(rows), Actor(PlayerActor).collisionAnimations.size());
    for (size_t a = 0; a < std::size(rows); ++a)
    {
        const CollisionAnimation& animation = *Actor(PlayerActor).collisionAnimations[a];
        ASSERT_EQ(rows[a].frames, animation.collisionFrames.size()) << "animation " << a;
        for (const CollisionFrame* frame : animation.collisionFrames)
        {
            // Every frame of an animation shares its row's rectangle, and the rows must follow the
            // animation order exactly.
            EXPECT_EQ(rows[a].rectangle, frame->GetBoundingRectangle(NoFlip)) << "animation " << a;
            EXPECT_EQ(rows[a].segments, SegmentsOf(*frame, NoFlip)) << "animation " << a;
            EXPECT_EQ(rows[a].circles, CirclesOf(*frame, NoFlip)) << "animation " << a;
            EXPECT_TRUE(frame->collisionHotSpots.empty());
        }
    }
}

TEST_F(CollisionActorDataTest, TheWalkingOutlineMirrorsWithTheSprite)
{
    // Mirrored left to right, the top edge spans (13, 32) to (-11, 32), the
    // edge listed as left lies at x = 13 and the one listed as right at
    // x = -11. A mirrored segment runs from the image of its second point to
    // the image of its first, so each edge keeps its side's normal.
    const std::vector<Segment> horizontally = {{{-11, 32}, {13, 32}, 0},
                                               {{13, 32}, {13, -35}, 0},
                                               {{-11, -35}, {-11, 32}, 0},
                                               {{13, -35}, {-11, -35}, 0}};
    // Vertically y is negated and the ends swap: the top edge (-13, 32) to (11, 32) becomes (11,
    // -32) to (-13, -32).
    const std::vector<Segment> vertically = {{{11, -32}, {-13, -32}, 0},
                                             {{-13, -32}, {-13, 35}, 0},
                                             {{11, 35}, {11, -32}, 0},
                                             {{-13, 35}, {11, 35}, 0}};
    for (const CollisionFrame* frame : Actor(PlayerActor).collisionAnimations[0]->collisionFrames)
    {
        EXPECT_EQ(horizontally, SegmentsOf(*frame, HFlip));
        EXPECT_EQ(vertically, SegmentsOf(*frame, VFlip));
    }
}

// Actor 100's rectangle is top 14, left -119, right 117, bottom -17; horizontal mirroring gives
// left -117 and right 119, vertical gives top 17 and bottom -14.
TEST_F(CollisionActorDataTest, AnOffCentreRectangleMirrorsAroundThePicturesCentre)
{
    const struct
    {
        FlipVariant variant;
        LumRect rectangle;
    } rows[] = {{NoFlip, {14, -119, 117, -17}},
                {HFlip, {14, -117, 119, -17}},
                {VFlip, {17, -119, 117, -14}},
                {HVFlip, {17, -117, 119, -14}}};
    for (const auto& row : rows)
        EXPECT_EQ(row.rectangle, Frame(100, 0, 0).GetBoundingRectangle(row.variant)) << row.variant;
}

// Applies to every frame, including the second animation of actors such as 6 to 15 and both frames
// of 89.
TEST_F(CollisionActorDataTest, GivenRectanglesHoldOnEveryFrame)
{
    for (const auto& row : GivenRectangles)
        for (const CollisionFrame* frame : FramesOf(Actor(row.actor)))
            EXPECT_EQ(row.rectangle, frame->GetBoundingRectangle(NoFlip)) << "actor " << row.actor;
}

// Coordinates are copied as given and need not close at the corners: in BLOCKMOVING the left edge
// stops at y = 6 while the top lies at y = 8.
TEST_F(CollisionActorDataTest, GivenOutlinesInFull)
{
    const struct
    {
        const char* sheet;
        int actor;
        std::vector<Segment> outline;
    } rows[] = {
        {"BLOCKHEAVY",
         67,
         {{{-48, 19}, {50, 19}, 0}, {{-48, -19}, {-48, 19}, 1}, {{50, 19}, {50, -19}, 1}, {{50, -19}, {-48, -19}, 0}}},
        {"BLOCKMOVING",
         32,
         {{{-54, 8}, {53, 8}, 11}, {{-54, -8}, {-54, 6}, 0}, {{53, 7}, {53, -9}, 0}, {{53, -10}, {-54, -10}, 11}}},
        {"SPIKE_FALLING",
         97,
         {{{-9, 18}, {8, 18}, 10}, {{-9, -17}, {-9, 18}, 10}, {{8, 18}, {8, -17}, 10}, {{8, -17}, {-9, -17}, 10}}},
        {"GATE6_1",
         48,
         {{{-18, 154}, {17, 154}, 0},
          {{-18, -153}, {-18, 154}, 1},
          {{17, 154}, {17, -153}, 1},
          {{17, -153}, {-18, -153}, 0}}},
    };
    for (const auto& row : rows)
    {
        // Ties the sheet name to the actor index first, so a reordering of the table shows up here
        // rather than as an outline mismatch.
        EXPECT_EQ(row.actor, ActorOfSheet(row.sheet)) << row.sheet;
        EXPECT_EQ(row.outline, SegmentsOf(Frame(row.actor, 0, 0), NoFlip)) << row.sheet;
    }
}

TEST_F(CollisionActorDataTest, EdgesCarryTheUserIdsTheGameTests)
{
    // top, left, right, bottom: 1 a wall, 10 the side of a pushable block or
    // any edge of a falling spike, 11 the top and bottom of a moving platform.
    const struct
    {
        const char* sheet;
        std::vector<int32_t> ids;
    } rows[] = {
        {"BLOCKMOVING", {11, 0, 0, 11}}, {"PUSHING_BLOCK", {0, 10, 10, 0}}, {"GATE6_1", {0, 1, 1, 0}},
        {"GATE6_2", {0, 1, 1, 0}},       {"BLOCKHEAVY", {0, 1, 1, 0}},      {"GATE_9_3", {0, 1, 1, 0}},
        {"GATE9_4", {0, 1, 1, 0}},       {"GATE9_7", {0, 1, 1, 0}},         {"BIGBLOCKHEAVY", {0, 1, 1, 0}},
        {"GATE8_1", {0, 0, 0, 0}},       {"GATE8_2", {0, 0, 0, 0}},         {"SPIKE_FALLING", {10, 10, 10, 10}},
        {"FALLING_SPIKECOVER", {0, 0, 0, 0}},
    };
    std::set<int> outlined;
    for (const auto& row : rows)
    {
        const int actor = ActorOfSheet(row.sheet);
        // Stops on an unknown sheet, since -1 converted to size_t would make Frame's at() throw.
        ASSERT_GE(actor, 0) << row.sheet;
        outlined.insert(actor);
        std::vector<int32_t> ids;
        for (const Segment& s : SegmentsOf(Frame(actor, 0, 0), NoFlip))
            ids.push_back(s.userId);
        EXPECT_EQ(row.ids, ids) << row.sheet;
    }
    // No other actor carries segments, and only the player carries circles.
    for (int k = 0; k < Duskvale::CollisionActorCount; ++k)
    {
        // The player is skipped because it carries the walking outline and the circles of its
        // other animations.
        if (k == PlayerActor)
            continue;
        for (const CollisionFrame* frame : FramesOf(Actor(k)))
        {
            // Compares two booleans: an actor named above must have segments on every frame, and
            // every other actor on none.
            EXPECT_EQ(outlined.count(k) == 0, frame->collisionLineSegments.empty()) << "actor " << k;
            EXPECT_TRUE(frame->collisionCircles.empty()) << "actor " << k;
        }
    }
}

TEST_F(CollisionActorDataTest, ChosenRectanglesFollowTheTablesRules)
{
    // Guards the set literal, since a repeated entry would silently collapse and shrink the set.
    ASSERT_EQ(36u, OffCentreActors.size());
    for (int k = 0; k < Duskvale::CollisionActorCount; ++k)
    {
        const std::vector<const CollisionFrame*> frames = FramesOf(Actor(k));
        for (const CollisionFrame* frame : frames)
        {
            const LumRect& r = frame->GetBoundingRectangle(NoFlip);
            // Rectangles have y growing upward, so top lies above bottom and right lies to the
            // right of left.
            EXPECT_GT(r.top, r.bottom) << "actor " << k;
            EXPECT_GT(r.right, r.left) << "actor " << k;
            // {84, -84, 84, -84} counts as centred; {13, -563, 570, -19} does not, as 13 differs
            // from 19.
            const bool centred = r.top == -r.bottom && r.left == -r.right;
            EXPECT_EQ(OffCentreActors.count(k) == 0, centred) << "actor " << k << " " << r;
            // One rectangle per actor; the player has one per animation.
            if (k != PlayerActor)
            {
                // Comparing with the first frame forces one rectangle across all animations of the
                // actor.
                EXPECT_EQ(frames[0]->GetBoundingRectangle(NoFlip), r) << "actor " << k;
            }
        }
    }
}

TEST_F(CollisionActorDataTest, OutlinesRunAroundAnInnerRectangle)
{
    for (int k = 0; k < Duskvale::CollisionActorCount; ++k)
        for (const CollisionFrame* frame : FramesOf(Actor(k)))
        {
            const std::vector<Segment> edges = SegmentsOf(*frame, NoFlip);
            if (edges.empty())
                continue;
            // Any outline is exactly four edges, read below in stored order as top, left, right,
            // bottom.
            ASSERT_EQ(4u, edges.size()) << "actor " << k;
            const Segment &top = edges[0], &left = edges[1], &right = edges[2], &bottom = edges[3];
            // Top left to right, left bottom to top, right top to bottom,
            // bottom right to left: the outline turns clockwise.
            EXPECT_LT(top.from.x, top.to.x) << "actor " << k;
            EXPECT_LT(left.from.y, left.to.y) << "actor " << k;
            EXPECT_GT(right.from.y, right.to.y) << "actor " << k;
            EXPECT_GT(bottom.from.x, bottom.to.x) << "actor " << k;
            // An edge may lean by a pixel.
            EXPECT_LE(std::fabs(top.from.y - top.to.y), 1.0f) << "actor " << k;
            EXPECT_LE(std::fabs(left.from.x - left.to.x), 1.0f) << "actor " << k;
            EXPECT_LE(std::fabs(right.from.x - right.to.x), 1.0f) << "actor " << k;
            EXPECT_LE(std::fabs(bottom.from.y - bottom.to.y), 1.0f) << "actor " << k;
            if (k == PlayerActor)
                continue; // the walking box stands well inside its 100 by 100 frame
            // Every other edge lies 2 to 23 pixels inside its side.
            const LumRect& r = frame->GetBoundingRectangle(NoFlip);
            // For SPIKE_FALLING, rectangle top 25 and edge y 18 lie 7 inside; for GATE6_1, top 160
            // and y 154 lie 6 inside.
            for (float y : {top.from.y, top.to.y})
                EXPECT_TRUE(y <= r.top - 2 && y >= r.top - 23) << "actor " << k << " top " << y;
            for (float x : {left.from.x, left.to.x})
                EXPECT_TRUE(x >= r.left + 2 && x <= r.left + 23) << "actor " << k << " left " << x;
            for (float x : {right.from.x, right.to.x})
                EXPECT_TRUE(x <= r.right - 2 && x >= r.right - 23) << "actor " << k << " right " << x;
            for (float y : {bottom.from.y, bottom.to.y})
                EXPECT_TRUE(y >= r.bottom + 2 && y <= r.bottom + 23) << "actor " << k << " bottom " << y;
        }
}

TEST_F(CollisionActorDataTest, EveryShapeCarriesItsMirroredVariants)
{
    // Negates x for HFlip and HVFlip and y for VFlip and HVFlip, around the frame's origin.
    const auto mirror = [](const Vector2D& p, FlipVariant v) {
        return Vector2D(v == HFlip || v == HVFlip ? -p.x : p.x, v == VFlip || v == HVFlip ? -p.y : p.y);
    };
    for (int k = 0; k < Duskvale::CollisionActorCount; ++k)
        for (const CollisionFrame* frame : FramesOf(Actor(k)))
        {
            const LumRect& r = frame->GetBoundingRectangle(NoFlip);
            // Horizontal mirroring keeps top and bottom, while the new left is minus the old right
            // and the new right minus the old left.
            EXPECT_EQ(LumRect(r.top, -r.right, -r.left, r.bottom), frame->GetBoundingRectangle(HFlip)) << k;
            EXPECT_EQ(LumRect(-r.bottom, r.left, r.right, -r.top), frame->GetBoundingRectangle(VFlip)) << k;
            EXPECT_EQ(LumRect(-r.bottom, -r.right, -r.left, -r.top), frame->GetBoundingRectangle(HVFlip)) << k;
            for (FlipVariant v : {HFlip, VFlip, HVFlip})
            {
                std::vector<Segment> expected;
                for (const Segment& s : SegmentsOf(*frame, NoFlip))
                    expected.push_back({mirror(s.to, v), mirror(s.from, v), s.userId});
                EXPECT_EQ(expected, SegmentsOf(*frame, v)) << "actor " << k << " variant " << v;
                std::vector<Circle> circles;
                for (const Circle& c : CirclesOf(*frame, NoFlip))
                    circles.push_back({mirror(c.centre, v), c.radius, c.userId});
                EXPECT_EQ(circles, CirclesOf(*frame, v)) << "actor " << k << " variant " << v;
            }
        }
}

TEST(CollisionActorFrameSizeTest, SheetsAreCutIntoFramesThatHoldTheirRectangles)
{
    // Sizes other parts of the game are built around: trigger zones are the
    // frame times the scale, the overlays are scaled (26, 19) to cover the
    // view, the credits scroll by half their height.
    const struct
    {
        const char* sheet;
        int width;
        int height;
    } rows[] = {
        {"GUITRIGGER", 168, 168},   {"CAMERATRIGGER", 168, 168}, {"BGMTRIGGER", 168, 168},
        {"SOUNDTRIGGER", 168, 168}, {"CHECKPT", 100, 100},       {"DOOR", 30, 70},
        {"QUIT_0", 270, 60},        {"RESUME_1", 270, 60},       {"FULLSCREEN_0", 270, 90},
        {"FULLSCREEN_1", 270, 90},  {"TITLESCREEN", 800, 600},   {"ENDING", 800, 600},
        {"LEVEL1_0", 2680, 1210},   {"CREDITS_SCREEN", 480, 1966}, {"BOX", 32, 32},
        {"WHITEBOX", 32, 32},       {"BLACKFLICKER", 32, 32},    {"MAN_WALK", 100, 100},
        {"MAN_RUN", 100, 100},      {"MAN_IDLE", 100, 100},      {"MAN_JOG", 100, 100},
        {"MAN_JUMP", 100, 100},     {"MAN_DIE", 100, 100},       {"SPIKE8_2", 238, 34},
        {"SPIKE_TRIGGER_THIN", 26, 462}, {"MANTRIGGER8_ON", 64, 64},
    };
    for (const auto& row : rows)
    {
        const Duskvale::CollisionAnimationRow* found = Duskvale::FindCollisionAnimationRow(row.sheet);
        // Stops before found is dereferenced for a missing sheet.
        ASSERT_NE(nullptr, found) << row.sheet;
        const Duskvale::ActorFrameSize size = Duskvale::CollisionActorFrameSize(found->actor);
        EXPECT_EQ(row.width, size.width) << row.sheet;
        EXPECT_EQ(row.height, size.height) << row.sheet;
    }

    std::set<std::string> sheets;
    for (const Duskvale::CollisionAnimationRows& group : Duskvale::CollisionActorGroups)
        for (const Duskvale::CollisionAnimationRow& row : group)
        {
            // insert reports false on a repeated name, so every sheet name must occur once across
            // all groups.
            EXPECT_TRUE(sheets.insert(row.sheet).second) << row.sheet << " named twice";
            // The name is copied to a fresh buffer, so the lookup must match by text and return
            // the row in the table itself, not a copy.
            EXPECT_EQ(&row, Duskvale::FindCollisionAnimationRow(std::string(row.sheet).c_str())) << row.sheet;
            const Duskvale::ActorFrameSize size = Duskvale::CollisionActorFrameSize(row.actor);
            const Duskvale::ActorRect& r = row.rectangle;
            // A rectangle centred on the origin fits its frame when each coordinate is at most
            // half the size: the player's box edge at 50 exactly fits its 100-pixel frame.
            EXPECT_TRUE(2 * std::fabs(r.left) <= size.width && 2 * std::fabs(r.right) <= size.width &&
                        2 * std::fabs(r.top) <= size.height && 2 * std::fabs(r.bottom) <= size.height)
                << row.sheet;
            // Neither side of a frame may exceed 4096 pixels.
            EXPECT_LE(size.width, 4096) << row.sheet;
            EXPECT_LE(size.height, 4096) << row.sheet;
        }
    // 120 distinct names, one per animation counted over the built set.
    EXPECT_EQ(120u, sheets.size());
    // Only exact names match: neither a prefix nor a longer name finds MAN_WALK, and a null name
    // finds nothing.
    EXPECT_EQ(nullptr, Duskvale::FindCollisionAnimationRow("MAN_WAL"));
    EXPECT_EQ(nullptr, Duskvale::FindCollisionAnimationRow("MAN_WALKING"));
    EXPECT_EQ(nullptr, Duskvale::FindCollisionAnimationRow(nullptr));
}
