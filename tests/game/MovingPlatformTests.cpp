// The moving platform: its sixteen paths, the choice by name, the velocity
// it steers by and where that takes it under the game's physics, a player
// riding it under level four's rules, and its saved form.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core_MemoryFile.h"
#include "Duskvale_GameState.h"
#include "Duskvale_MovingPlatform.h"
#include "PlayerRoom.h"
#include "TriggerTestSupport.h"

namespace
{

using Math::Vector2D;
using TriggerTest::GameFixture;

constexpr float kLength = 200.0f; // every segment of the test paths

// The test's path of each index: "horizontalPath" shuttles right and back,
// "path4_1" up and back, every other index out along (10 i, 100) and back.
std::vector<Vector2D> PathPoints(std::size_t index)
{
    // Index 0 is "horizontalPath" and index 11 is "path4_1", as the name test below expects. Each
    // path ends where it starts, so it has two segments, and segment 0 ends at points[1].
    if (index == 0)
        return {Vector2D(0.0f, 0.0f), Vector2D(kLength, 0.0f), Vector2D(0.0f, 0.0f)};
    if (index == 11)
        return {Vector2D(0.0f, 0.0f), Vector2D(0.0f, kLength), Vector2D(0.0f, 0.0f)};
    // For example, index 13 gives the far point (130, 100), which is the direction the SetPath
    // test expects the platform to steer in.
    return {Vector2D(0.0f, 0.0f), Vector2D(10.0f * float(index), 100.0f), Vector2D(0.0f, 0.0f)};
}

// Writes the file of each name in PathNames in index order, so the file for index i holds
// PathPoints(i). The fixture runs this before any platform is made, because the constructor test
// expects every follower's path to hold these points.
void WriteAllPaths()
{
    for (std::size_t i = 0; i < MovingPlatform::PathCount; ++i)
        TriggerTest::WritePlatformPath(MovingPlatform::PathNames[i], PathPoints(i));
}

class Platforms : public GameFixture
{
protected:
    // The default is level index 2. LevelFourPlatform passes 5, the index these tests use for
    // level four.
    explicit Platforms(std::uint32_t levelIndex = 2) : GameFixture(levelIndex)
    {
        WriteAllPaths();
        // One box is shared by every platform placed with PlacePlatform. It is added to the game's
        // collision assets before PlaceBody uses it.
        box = PlayerTest::MakeBoxActor(16.0f, 16.0f, 1);
        game->AddCollisionAssets(box);
    }
    // A platform with a rigid body of mass 1 (no gravity) and a box.
    MovingPlatform* PlacePlatform(const Vector2D& position)
    {
        // Every platform is named "moving" until SetPath renames it to "platform".
        return PlaceBody(LUMORA_NEW MovingPlatform(TriggerTest::OneFrameSheet()), "moving", position, box, 1.0f,
                         false);
    }
    static Vector2D Velocity(Lumora::GameObject& object)
    {
        // Starts at (-1, -1), so a GetVelocity call that fails without writing shows up both in
        // the value and in the EXPECT.
        Vector2D velocity(-1.0f, -1.0f);
        EXPECT_TRUE(object.GetVelocity(velocity));
        return velocity;
    }

    Collision2D::CollisionActor* box = nullptr;
};

TEST_F(Platforms, ConstructorsLoadShareOrLeaveOutThePaths)
{
    MovingPlatform* platform = PlacePlatform(Vector2D(0.0f, 0.0f));
    for (std::size_t i = 0; i < MovingPlatform::PathCount; ++i)
    {
        SCOPED_TRACE(MovingPlatform::PathNames[i]);
        // Followers use the same indices as PathNames, so follower i holds the path of
        // PathNames[i].
        const PathFollower& follower = platform->followers[i];
        ASSERT_TRUE(follower.path);
        const std::vector<Vector2D> points = PathPoints(i);
        ASSERT_EQ(2u, follower.path->GetSegments().size());
        EXPECT_FLOAT_EQ(points[1].x, follower.path->GetSegments()[0].second.x);
        EXPECT_FLOAT_EQ(points[1].y, follower.path->GetSegments()[0].second.y);
        // Every follower with a loaded path starts at speed 100, looping, not reversing, and at
        // position 0.
        EXPECT_FLOAT_EQ(100.0f, follower.speed);
        EXPECT_TRUE(follower.loop);
        EXPECT_EQ(0, follower.reverseWhenStopped);
        EXPECT_FLOAT_EQ(0.0f, follower.position);
    }
    // No path is chosen at construction, so the chosen name starts empty.
    EXPECT_TRUE(platform->GetPathName().empty());

    // A path is chosen before cloning, yet the clone's name is empty. Clone keeps the very same
    // path objects, which the pointer comparison below checks, but not the chosen name.
    platform->SetPath("path2_6_1");
    Core::SmartPointer<Core::Object> copy(platform->Clone());
    auto* clone = dynamic_cast<MovingPlatform*>(copy.Get());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(std::string("MovingPlatform"), clone->GetClassName());
    EXPECT_TRUE(clone->GetPathName().empty());
    for (std::size_t i = 0; i < MovingPlatform::PathCount; ++i)
        EXPECT_EQ(platform->followers[i].path.Get(), clone->followers[i].path.Get()) << i;

    // The default constructor loads no path: every follower has a null path and speed 0, though
    // loop is still true.
    Core::SmartPointer<MovingPlatform> bare(LUMORA_NEW MovingPlatform);
    for (const PathFollower& follower : bare->followers)
    {
        EXPECT_FALSE(follower.path);
        EXPECT_FLOAT_EQ(0.0f, follower.speed);
        EXPECT_TRUE(follower.loop);
    }
}

TEST_F(Platforms, PathsAreChosenByExactName)
{
    struct Case
    {
        const char* name;
        std::size_t index;
    };
    // Matching is exact and case-sensitive. The empty name, an upper-case name, a trailing space
    // and an unknown name all fall back to index 0, the same as "horizontalPath". "path8_1" is the
    // last index, 15.
    const Case cases[] = {{"", 0},          {"horizontalPath", 0}, {"path2_3_1", 1}, {"path2_7_1", 10},
                          {"path4_1", 11},  {"path4_3", 13},       {"path8_1", 15},  {"PATH4_3", 0},
                          {"path4_3 ", 0},  {"path9_9", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, MovingPlatform::PathIndex(Core::String(c.name))) << c.name;
}

TEST_F(Platforms, SetPathRenamesThePlatformAndSteersAlongTheChosenPath)
{
    MovingPlatform* platform = PlacePlatform(Vector2D(0.0f, 0.0f));
    // Placed 500 units higher so the two platforms never touch.
    MovingPlatform* other = PlacePlatform(Vector2D(0.0f, 500.0f));
    platform->SetPath("path4_3");
    // SetPath also renames the platform, so FindObject finds it as "platform".
    EXPECT_EQ("platform", platform->GetName());
    EXPECT_EQ("path4_3", platform->GetPathName());
    EXPECT_EQ(platform, FindObject<MovingPlatform>("platform"));
    Frame();
    // 0.02 x the first segment of path 13, (130, 100).
    EXPECT_NEAR(2.6f, Velocity(*platform).x, 1e-4f);
    EXPECT_NEAR(2.0f, Velocity(*platform).y, 1e-4f);
    // Only the chosen follower advances; follower 0 is left at position 0.
    EXPECT_GT(platform->followers[13].position, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, platform->followers[0].position);
    // Never set: "horizontalPath", (200, 0).
    EXPECT_EQ("moving", other->GetName());
    // The other platform still steers by index 0 on its own: 0.02 x (200, 0) = (4, 0).
    EXPECT_NEAR(4.0f, Velocity(*other).x, 1e-4f);
    EXPECT_NEAR(0.0f, Velocity(*other).y, 1e-4f);
}

TEST_F(Platforms, AShuttleCarriesThePlatformTowardsItsFarEndAndBack)
{
    // Segments of 200: 2 s out, 2 s back; at 0.02 x 200 x the velocity scale
    // 15 = 60 units a second the platform goes 0.003 x 200^2 = 120 out.
    MovingPlatform* platform = PlacePlatform(Vector2D(-50.0f, 30.0f));
    // Measured from the starting x of -50.
    float farthest = 0.0f;
    for (int i = 0; i < 240; ++i)
    {
        Frame();
        farthest = std::max(farthest, platform->GetPositionX() + 50.0f);
        // The path is horizontal and the body has no gravity, so y stays at 30 on every frame.
        ASSERT_NEAR(30.0f, platform->GetPositionY(), 1e-3f) << i;
    }
    // One frame's travel, 60 units a second over 60 frames a second, is the tolerance of the
    // checks below.
    const float frameTravel = 60.0f / 60.0f;
    EXPECT_NEAR(120.0f, farthest, frameTravel);
    // After 240 frames, that is 4 s, one full out-and-back, the platform is at its start again.
    EXPECT_NEAR(-50.0f, platform->GetPositionX(), frameTravel);
}

TEST_F(Platforms, APlatformWithoutPathsStaysAtRest)
{
    Core::SmartPointer<MovingPlatform> bare(LUMORA_NEW MovingPlatform);
    bare->SetName("bare");
    bare->SetPosition(Vector2D(300.0f, 0.0f));
    // Added to the world by hand with the same body as PlaceBody gives (the shared box, mass 1, no
    // gravity).
    TriggerTest::AddBody(World(), *bare, box, 1.0f, false);
    World().AddGameObject(bare.Get());
    // With no path, nothing steers the platform, so after 30 frames both its position and its
    // velocity are unchanged.
    Frames(30);
    EXPECT_FLOAT_EQ(300.0f, bare->GetPositionX());
    EXPECT_FLOAT_EQ(0.0f, Velocity(*bare).x);
    EXPECT_FLOAT_EQ(0.0f, Velocity(*bare).y);
}

class LevelFourPlatform : public Platforms
{
protected:
    LevelFourPlatform() : Platforms(5) {}
};

TEST_F(LevelFourPlatform, ABodyStandingOnItDoesNotPushItDown)
{
    // A wide platform on "horizontalPath", a body at rest on it: level
    // four's rules make the contact one-sided, so the platform keeps to its
    // path while the body stays on top.
    Collision2D::CollisionActor* slab = PlayerTest::MakeBoxActor(150.0f, 16.0f, 1);
    // A slab 150 wide, so the rider stays over it through the whole shuttle.
    game->AddCollisionAssets(slab);
    MovingPlatform* platform = PlaceBody(LUMORA_NEW MovingPlatform(TriggerTest::OneFrameSheet()), "moving",
                                         Vector2D(0.0f, 0.0f), slab, 1.0f, false);
    platform->SetPath("horizontalPath");
    // The rider has gravity (the last argument is true) and starts slightly above resting height.
    Lumora::GameObject* man = PlaceBody(LUMORA_NEW Lumora::GameObject, "man", Vector2D(0.0f, 34.0f), box, 1.0f, true);
    float farthest = 0.0f;
    for (int i = 0; i < 240; ++i)
    {
        Frame();
        farthest = std::max(farthest, platform->GetPositionX());
        // A tight 0.05 tolerance: any push from the rider would show as a drop in the platform's
        // y.
        ASSERT_NEAR(0.0f, platform->GetPositionY(), 0.05f) << i;
        ASSERT_NEAR(32.0f, man->GetPositionY(), 6.0f) << i;
    }
    // It reaches the same 120 as the shuttle without a rider, so the rider does not hold the
    // platform back either.
    EXPECT_NEAR(120.0f, farthest, 1.0f);
    EXPECT_NEAR(0.0f, platform->GetPositionX(), 1.0f);
}

TEST_F(Platforms, SaveAndLoadKeepEveryFollower)
{
    MovingPlatform* platform = PlacePlatform(Vector2D(0.0f, 0.0f));
    platform->SetPath("path8_1");
    // Three frames move the chosen follower 15 off 0, which is checked after loading.
    Frames(3);
    // Values that differ from the loaded defaults, so the round trip is tested on something other
    // than fresh state.
    platform->followers[4].reverseWhenStopped = 1;
    platform->followers[4].speed = -35.5f;
    platform->followers[4].loop = false;
    platform->followers[4].position = 0.625f;

    Core::MemoryFile out;
    out.WriteObject(platform);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    MovingPlatform* read = nullptr;
    Core::ReadObject(in, read);
    ASSERT_FALSE(in.HasError());
    ASSERT_NE(nullptr, read);
    Core::SmartPointer<MovingPlatform> loaded(read);
    EXPECT_TRUE(loaded->GetPathName().empty()) << "the chosen path's name is not saved";
    for (std::size_t i = 0; i < MovingPlatform::PathCount; ++i)
    {
        SCOPED_TRACE(i);
        const PathFollower& a = platform->followers[i];
        const PathFollower& b = loaded->followers[i];
        // Each follower's path is saved and comes back as a new object. It is compared by length
        // and first segment, not by identity.
        ASSERT_TRUE(b.path);
        EXPECT_FLOAT_EQ(a.path->GetTotalLength(), b.path->GetTotalLength());
        ASSERT_EQ(a.path->GetSegments().size(), b.path->GetSegments().size());
        EXPECT_FLOAT_EQ(a.path->GetSegments()[0].second.x, b.path->GetSegments()[0].second.x);
        EXPECT_EQ(a.reverseWhenStopped, b.reverseWhenStopped);
        EXPECT_FLOAT_EQ(a.position, b.position);
        EXPECT_FLOAT_EQ(a.speed, b.speed);
        EXPECT_EQ(a.loop, b.loop);
    }
    EXPECT_GT(loaded->followers[15].position, 0.0f);
}

// Writes a game object where its first follower's path belongs, as a
// damaged or forged saved game would.
class ForgedPlatform : public MovingPlatform
{
public:
    explicit ForgedPlatform(const Lumora::SpriteAnimationList& animations) : MovingPlatform(animations) {}
    // Mirrors the layout the loader reads: the PhysicsBody part, then for each follower its path
    // object, reverseWhenStopped as an int32, position, speed and loop. Only follower 0's path is
    // replaced. MovingPlatform's own Save is skipped.
    void Save(Core::File* file) override
    {
        PhysicsBody::Save(file);
        // A plain GameObject, of a class other than the paths.
        Core::SmartPointer<Lumora::GameObject> stranger(LUMORA_NEW Lumora::GameObject);
        for (std::size_t i = 0; i < PathCount; ++i)
        {
            file->WriteObject(i == 0 ? static_cast<Core::Object*>(stranger.Get()) : followers[i].path.Get());
            file->WriteValue<std::int32_t>(followers[i].reverseWhenStopped);
            file->WriteValue<float>(followers[i].position);
            file->WriteValue<float>(followers[i].speed);
            file->WriteValue<bool>(followers[i].loop);
        }
    }
};

TEST_F(Platforms, ALoadedPathOfAnotherClassLeavesTheFollowerWithoutAPath)
{
    Core::SmartPointer<ForgedPlatform> forged(LUMORA_NEW ForgedPlatform(TriggerTest::OneFrameSheet()));
    Core::MemoryFile out;
    out.WriteObject(forged.Get());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    MovingPlatform* read = nullptr;
    Core::ReadObject(in, read);
    // The read flags an error, yet it still returns a platform whose other followers can be
    // checked.
    EXPECT_TRUE(in.HasError());
    ASSERT_NE(nullptr, read);
    Core::SmartPointer<MovingPlatform> loaded(read);
    // A path object of the wrong class is dropped rather than kept, so follower 0 has no path.
    EXPECT_FALSE(loaded->followers[0].path);
    // Follower 0 steers an unnamed platform: it stays at rest.
    Vector2D point(0.0f, 0.0f), direction(0.0f, 0.0f);
    loaded->followers[0].Advance(TriggerTest::kDt, point, direction);
    EXPECT_FLOAT_EQ(0.0f, direction.x);
    EXPECT_FLOAT_EQ(0.0f, direction.y);
}

} // namespace
