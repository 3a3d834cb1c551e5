// Collision assets: flip rules, winding of the mirrored variants, the stream
// form and the deletion walk of an actor tree.

#include "CollisionTestSupport.h"

#include "Collision_Utilities.h"

#include <random>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

// Adds nothing of its own; through CollisionFixture each test starts and ends with the
// process-wide counters and maximum interpolation value reset.
class AssetTest : public CollisionFixture
{
};

TEST_F(AssetTest, BoundingRectangleFlipRules)
{
    CollisionFrame frame;
    // LumRect takes top, left, right, bottom. With flip true, HFlip negates and swaps left and
    // right, VFlip negates and swaps top and bottom, HVFlip does both: top 10, bottom -5 becomes
    // top 5, bottom -10, and left 0, right 30 becomes left -30, right 0.
    frame.SetBoundingRectangle(LumRect(10, 0, 30, -5), true);
    EXPECT_EQ(LumRect(10, 0, 30, -5), frame.GetBoundingRectangle(NoFlip));
    EXPECT_EQ(LumRect(5, -30, 0, -10), frame.GetBoundingRectangle(HVFlip));
    EXPECT_EQ(LumRect(10, -30, 0, -5), frame.GetBoundingRectangle(HFlip));
    EXPECT_EQ(LumRect(5, 0, 30, -10), frame.GetBoundingRectangle(VFlip));

    // Symmetric about both axes (top 85 against bottom -85, left -240 against right 240), so every
    // variant equals the original.
    frame.SetBoundingRectangle(LumRect(85, -240, 240, -85), true);
    for (int v = 0; v < FlipVariantCount; ++v)
        EXPECT_EQ(LumRect(85, -240, 240, -85), frame.GetBoundingRectangle(FlipVariant(v))) << v;

    // With flip false every variant keeps the rectangle as given, although it is not symmetric.
    frame.SetBoundingRectangle(LumRect(10, 0, 30, -5), false);
    for (int v = 0; v < FlipVariantCount; ++v)
        EXPECT_EQ(LumRect(10, 0, 30, -5), frame.GetBoundingRectangle(FlipVariant(v))) << v;
}

TEST_F(AssetTest, SegmentsAreMirroredThenReversed)
{
    CollisionFrame frame;
    // The third argument is the user id. Each flipped variant mirrors both endpoints and then
    // swaps them: under HFlip, (1,2) to (3,4) mirrors to (-1,2) to (-3,4) and is stored as A
    // (-3,4), B (-1,2).
    frame.AddCollisionLineSegment(Vector2D(1, 2), Vector2D(3, 4), 7, true);
    const DynamicCollisionLineSegment& shape = *frame.collisionLineSegments[0];
    EXPECT_EQ(7, shape.GetUserId());
    const struct
    {
        FlipVariant variant;
        Vector2D a, b;
    } rows[] = {{NoFlip, Vector2D(1, 2), Vector2D(3, 4)},
                {HVFlip, Vector2D(-3, -4), Vector2D(-1, -2)},
                {HFlip, Vector2D(-3, 4), Vector2D(-1, 2)},
                {VFlip, Vector2D(3, -4), Vector2D(1, -2)}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.a, shape.GetLineSegment(row.variant)->pointA) << row.variant;
        EXPECT_EQ(row.b, shape.GetLineSegment(row.variant)->pointB) << row.variant;
    }
}

TEST_F(AssetTest, CirclesAndHotSpotsAreMirrored)
{
    CollisionFrame frame;
    frame.AddCollisionCircle(Vector2D(1, 2), 3, 8, true);
    frame.AddCollisionHotSpot(Vector2D(5, 6), true);
    const DynamicCollisionCircle& circle = *frame.collisionCircles[0];
    const DynamicCollisionHotSpot& spot = *frame.collisionHotSpots[0];
    EXPECT_EQ(8, circle.GetUserId());
    // Indexed by FlipVariant value, which these tables take in the order NoFlip, HVFlip, HFlip,
    // VFlip; the radius stays 3 in every variant while the centre is mirrored.
    const Vector2D centres[] = {Vector2D(1, 2), Vector2D(-1, -2), Vector2D(-1, 2), Vector2D(1, -2)};
    const Vector2D spots[] = {Vector2D(5, 6), Vector2D(-5, -6), Vector2D(-5, 6), Vector2D(5, -6)};
    for (int v = 0; v < FlipVariantCount; ++v)
    {
        EXPECT_EQ(centres[v], circle.GetCircle(FlipVariant(v))->center) << v;
        EXPECT_EQ(3.0f, circle.GetCircle(FlipVariant(v))->radius) << v;
        EXPECT_EQ(spots[v], *spot.GetHotSpot(FlipVariant(v))) << v;
    }
}

TEST_F(AssetTest, WithoutFlipEveryVariantIsACopy)
{
    CollisionFrame frame;
    // Each shape is added with flip false, so all four variants must carry the unmirrored
    // geometry.
    frame.AddCollisionLineSegment(Vector2D(1, 2), Vector2D(3, 4), 1, false);
    frame.AddCollisionCircle(Vector2D(1, 2), 3, 2, false);
    frame.AddCollisionHotSpot(Vector2D(5, 6), false);
    for (int v = 0; v < FlipVariantCount; ++v)
    {
        const FlipVariant variant = FlipVariant(v);
        EXPECT_EQ(Vector2D(1, 2), frame.collisionLineSegments[0]->GetLineSegment(variant)->pointA);
        EXPECT_EQ(Vector2D(3, 4), frame.collisionLineSegments[0]->GetLineSegment(variant)->pointB);
        EXPECT_EQ(Vector2D(1, 2), frame.collisionCircles[0]->GetCircle(variant)->center);
        EXPECT_EQ(Vector2D(5, 6), *frame.collisionHotSpots[0]->GetHotSpot(variant));
    }
    // Each variant is an object of its own.
    EXPECT_NE(frame.collisionLineSegments[0]->GetLineSegment(NoFlip),
              frame.collisionLineSegments[0]->GetLineSegment(HFlip));
}

// Mirroring and swapping keeps a reflection's winding (HFlip, VFlip) but
// reverses the winding of the half turn (HVFlip): the left normals of an
// outward-wound box then face inwards. Pinned as the builders' rule.
TEST_F(AssetTest, WindingOfTheMirroredBoxes)
{
    CollisionFrame frame;
    AddOutwardBox(frame, -10, -5, 10, 5);
    for (int v = 0; v < FlipVariantCount; ++v)
    {
        // Counts, for this variant, the sides whose left normal points away from the box.
        int outward = 0;
        for (const DynamicCollisionLineSegment* shape : frame.collisionLineSegments)
        {
            const Math::LineSegment2D& s = *shape->GetLineSegment(FlipVariant(v));
            const Vector2D d = s.pointB - s.pointA;
            const Vector2D leftNormal(-d.y, d.x);
            const Vector2D middle = (s.pointA + s.pointB) * 0.5f; // the box is centred on the origin
            // A positive dot product of the left normal with the midpoint means outward. Bottom
            // side, NoFlip: (10,-5) to (-10,-5) gives d (-20,0), normal (0,-20), midpoint (0,-5),
            // dot 100. Under HVFlip it becomes (10,5) to (-10,5): same normal, midpoint (0,5), dot
            // -100.
            if (Math::Dot(leftNormal, middle) > 0)
                ++outward;
        }
        if (v == HVFlip)
            EXPECT_EQ(0, outward) << "every left normal of the half-turned box faces in";
        else
            EXPECT_EQ(4, outward) << "variant " << v;
    }
}

TEST_F(AssetTest, ActorStreamGoldenSize)
{
    // Rectangle top 10, left -5, right 5, bottom 0.
    SingleFrameActor built(LumRect(10, -5, 5, 0));
    built.frame->AddCollisionLineSegment(Vector2D(1, 2), Vector2D(3, 4), 7, true);
    built.frame->AddCollisionHotSpot(Vector2D(0, -5), true);
    const Bytes bytes = SaveBytes(*built.actor);
    // Size of the whole stream for one animation, one frame, one flipped segment and one flipped
    // hot spot; any change to the stream layout changes it.
    EXPECT_EQ(184u, bytes.size());
    ByteReader in(bytes);
    // Counts are read back as int32 and the third value as a float, the top of the NoFlip
    // rectangle, 10.
    EXPECT_EQ(1, in.Next<int32_t>()); // animations
    EXPECT_EQ(1, in.Next<int32_t>()); // frames of the first
    EXPECT_EQ(10.0f, in.Next<float>()); // NoFlip top
}

namespace
{
// An actor of random animations, frames and shapes.
CollisionActor* RandomActor(std::mt19937& random)
{
    // Coordinates, radii and rectangle positions all come from -100 to 100; count gives 0 to 3, so
    // empty actors, animations and frames occur too.
    std::uniform_real_distribution<float> value(-100, 100);
    std::uniform_int_distribution<int> count(0, 3);
    CollisionActor* actor = LUMORA_NEW CollisionActor();
    for (int a = count(random); a > 0; --a)
    {
        CollisionAnimation* animation = LUMORA_NEW CollisionAnimation();
        for (int f = count(random); f > 0; --f)
        {
            CollisionFrame* frame = LUMORA_NEW CollisionFrame();
            const float x = value(random), y = value(random);
            // Top y + 10, left x - 10, right x + 10, bottom y: a 20 by 10 rectangle with top above
            // bottom, its flip flag drawn at random.
            frame->SetBoundingRectangle(LumRect(y + 10, x - 10, x + 10, y), random() % 2 == 0);
            for (int s = count(random); s > 0; --s)
                frame->AddCollisionLineSegment(Vector2D(value(random), value(random)),
                                               Vector2D(value(random), value(random)), int32_t(random()),
                                               random() % 2 == 0);
            for (int s = count(random); s > 0; --s)
                frame->AddCollisionCircle(Vector2D(value(random), value(random)), value(random), int32_t(random()),
                                          random() % 2 == 0);
            for (int s = count(random); s > 0; --s)
                frame->AddCollisionHotSpot(Vector2D(value(random), value(random)), random() % 2 == 0);
            animation->AddCollisionFrame(frame);
        }
        actor->AddCollisionAnimation(animation);
    }
    return actor;
}
} // namespace

TEST_F(AssetTest, RandomActorsRoundTripByteForByte)
{
    // The fixed seed gives the same 50 actors on every run.
    std::mt19937 random(1234);
    for (int round = 0; round < 50; ++round)
    {
        CollisionActor* actor = RandomActor(random);
        const Bytes bytes = SaveBytes(*actor);
        CollisionActor* loaded = LUMORA_NEW CollisionActor();
        Core::MemoryFile reader = ReaderOf(bytes);
        loaded->Load(reader);
        EXPECT_FALSE(reader.HasError()) << "round " << round;
        // Saving the loaded actor must reproduce the first stream byte for byte, so Load has to
        // read every field Save writes, in the same order.
        EXPECT_EQ(bytes, SaveBytes(*loaded)) << "round " << round;
        ASSERT_EQ(actor->collisionAnimations.size(), loaded->collisionAnimations.size());
        // Both trees are freed every round, the saved one and the separately loaded one.
        DeleteActorTree(actor);
        DeleteActorTree(loaded);
    }
}

TEST_F(AssetTest, TruncatedOrNegativeCountsLoadNothingMore)
{
    // A negative animation count creates nothing.
    Core::MemoryFile negative;
    // The stream holds nothing but an animation count of -3.
    negative.WriteValue<int32_t>(-3);
    CollisionActor* actor = LUMORA_NEW CollisionActor();
    actor->Load(negative);
    EXPECT_TRUE(actor->collisionAnimations.empty());
    DeleteActorTree(actor);

    // A count far beyond what follows stops at the end of the stream.
    Core::MemoryFile truncated;
    truncated.WriteValue<int32_t>(1);
    // One animation that claims 1000000 frames, with no frame data after the count.
    truncated.WriteValue<int32_t>(1000000);
    actor = LUMORA_NEW CollisionActor();
    actor->Load(truncated);
    // Reading past the end of the stream sets the error flag.
    EXPECT_TRUE(truncated.HasError());
    ASSERT_EQ(1u, actor->collisionAnimations.size());
    // Zero frames or one pass: one frame begun before the data ran out is allowed, but no more.
    EXPECT_LE(actor->collisionAnimations[0]->collisionFrames.size(), 1u);
    DeleteActorTree(actor);
}

TEST_F(AssetTest, TheTreeWalkFreesEveryListedObjectOnceAndNothingElse)
{
    CollisionActor* actor = LUMORA_NEW CollisionActor();
    CollisionAnimation* walk = LUMORA_NEW CollisionAnimation();
    CollisionAnimation* jump = LUMORA_NEW CollisionAnimation();
    for (int i = 0; i < 3; ++i)
    {
        CollisionFrame* frame = LUMORA_NEW CollisionFrame();
        // User ids 0, 1 and 2; the first two frames go to walk, the third to jump.
        frame->AddCollisionLineSegment(Vector2D(0, 0), Vector2D(1, 0), i, true);
        (i < 2 ? walk : jump)->AddCollisionFrame(frame);
    }
    actor->AddCollisionAnimation(walk);
    actor->AddCollisionAnimation(jump);
    // Listed twice by mistake: freed once all the same.
    actor->AddCollisionAnimation(jump);

    CollisionFrame* loose = LUMORA_NEW CollisionFrame();
    loose->AddCollisionCircle(Vector2D(0, 0), 1, 1, true);
    CollisionAnimation* unlisted = LUMORA_NEW CollisionAnimation();
    // Loose and unlisted are reachable from no actor, so DeleteActorTree must leave both
    // untouched.
    unlisted->AddCollisionFrame(loose);

    DeleteActorTree(actor);
    // The sanitizer build reports a double free or a use after free here.
    EXPECT_EQ(1u, loose->collisionCircles.size());
    EXPECT_EQ(1u, unlisted->collisionFrames.size());
    delete unlisted; // an animation does not own its frames
    EXPECT_EQ(1u, loose->collisionCircles.size());
    // Loose is freed last, after the animation that listed it.
    delete loose;
}

TEST_F(AssetTest, FindFrameAnswersOnlyForIndicesInRange)
{
    // One animation of one frame, so only the index pair (0,0) exists.
    SingleFrameActor built(LumRect(1, 0, 1, 0));
    EXPECT_EQ(built.frame, built.actor->FindFrame(0, 0));
    EXPECT_EQ(nullptr, built.actor->FindFrame(0, 1));
    EXPECT_EQ(nullptr, built.actor->FindFrame(1, 0));
    // A negative index returns null, the same as an index past the end.
    EXPECT_EQ(nullptr, built.actor->FindFrame(-1, 0));
    EXPECT_EQ(nullptr, built.actor->FindFrame(0, -1));
}
