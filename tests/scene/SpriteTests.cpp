// Sprite animations and sprites without a graphics context: playback,
// selection, the frame's texture matrix, what a sprite queues, and streams.
#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Core::SmartPointer;
using namespace Engine;

namespace
{
    // Frames run two per row, so frame i is at column i % 2 and row i / 2, and all share one
    // delay; four frames give (0,0), (1,0), (0,1), (1,1). Each frame is 32 wide and 16 high, and
    // the texture is null unless one is given.
    SmartPointer<SpriteAnimation> MakeAnimation(int frames, float delay, const char* name = "",
                                                const SmartPointer<Renderer::ITexture>& texture = nullptr)
    {
        SpriteFrameVector list;
        for (int i = 0; i < frames; ++i)
            list.push_back(SpriteFrame{i % 2, i / 2, delay});
        SmartPointer<SpriteAnimation> animation(LUMORA_NEW SpriteAnimation(texture, 32, 16, list));
        animation->SetName(name);
        return animation;
    }

    SmartPointer<Sprite> MakeSprite(std::initializer_list<SmartPointer<SpriteAnimation>> animations)
    {
        SpriteAnimationVector list(animations);
        return SmartPointer<Sprite>(LUMORA_NEW Sprite(list));
    }

    // One step of a playback script: an action, then the state it leaves.
    enum Action
    {
        // Update passes the step's seconds to UpdateAnimation, and the other three actions ignore
        // them.
        Update,
        PlayOn,
        PlayOff,
        PauseIt
    };
    // After its action runs, the sprite must show exactly the given frame, playing state and end
    // flag.
    struct Step
    {
        Action action;
        float seconds;
        unsigned frame;
        bool playing;
        bool end;
    };

    // frames, loopStart and loopEnd set up the animation, while loop and speed set up the sprite.
    // name becomes the test's name.
    struct PlaybackCase
    {
        const char* name;
        int frames;
        int loopStart;
        int loopEnd;
        bool loop;
        float speed;
        std::vector<Step> steps;
    };

    class Playback : public ::testing::TestWithParam<PlaybackCase>
    {
    };
}

// A five-frame animation loops from 0 to 4. With no frames the loop end is 0, not -1. Asking for
// frame 5 of five gives a frame with delay 0. The class registry can create the type from the name
// GetClassName returns.
TEST(SpriteAnimation, BuiltToLoopOverAllItsFrames)
{
    SmartPointer<SpriteAnimation> animation = MakeAnimation(5, 0.1f);
    EXPECT_EQ(0, animation->GetLoopStartingFrame());
    EXPECT_EQ(4, animation->GetLoopEndingFrame());
    EXPECT_EQ("", animation->GetName().ToStdString());
    EXPECT_EQ(5u, animation->GetFramesCount());
    EXPECT_EQ(32, animation->GetFrameWidth());
    EXPECT_EQ(16, animation->GetFrameHeight());
    EXPECT_EQ(0, MakeAnimation(0, 0.1f)->GetLoopEndingFrame());
    EXPECT_EQ(0.0f, animation->GetFrame(5).delay);
    EXPECT_EQ(std::string("Engine::SpriteAnimation"), animation->GetClassName());
    SmartPointer<Core::Object> created(Core::CreateObject("Engine::SpriteAnimation"));
    EXPECT_NE(nullptr, dynamic_cast<SpriteAnimation*>(created.Get()));
}

TEST(Sprite, NewSpriteIsStoppedOnItsFirstFrameAndLoops)
{
    SmartPointer<Sprite> sprite = MakeSprite({MakeAnimation(3, 0.1f)});
    EXPECT_FALSE(sprite->IsPlaying());
    EXPECT_FALSE(sprite->IsPaused());
    EXPECT_TRUE(sprite->GetLoop());
    EXPECT_FALSE(sprite->IsEndOfAnimation());
    EXPECT_EQ(0u, sprite->GetCurrentFrameIndex());
    EXPECT_EQ(0u, sprite->GetCurrentAnimationIndex());
    EXPECT_EQ(1.0f, sprite->GetOpacity());
    EXPECT_EQ(1.0f, sprite->GetAnimationSpeed());
    EXPECT_EQ(Math::Color(1, 1, 1, 1), sprite->GetModulationColor());
    EXPECT_EQ(0, sprite->GetNodeType());
    EXPECT_TRUE(sprite->IsLeaf());
    // Corners 0 and 7 reach z 0 and -1 at x -0.5. Without a parent or an update, the world box
    // equals the local one.
    const Math::BoundingBox& box = sprite->GetBoundingVolume().GetLocalBox();
    EXPECT_EQ(Math::Vector3D(-0.5f, -0.5f, 0), box.corners[0]);
    EXPECT_EQ(Math::Vector3D(-0.5f, 0.5f, -1), box.corners[7]);
    EXPECT_EQ(box.corners[2], sprite->GetBoundingVolume().GetWorldBox().corners[2]);
}

TEST_P(Playback, FollowsTheScript)
{
    const PlaybackCase& c = GetParam();
    SmartPointer<SpriteAnimation> animation = MakeAnimation(c.frames, 0.1f);
    animation->SetLoopStartingFrame(c.loopStart);
    animation->SetLoopEndingFrame(c.loopEnd);
    SmartPointer<Sprite> sprite = MakeSprite({animation});
    sprite->SetLoop(c.loop);
    sprite->SetAnimationSpeed(c.speed);
    // Every case starts playing on frame 0 with the timer at zero.
    sprite->Play(true);
    for (std::size_t i = 0; i < c.steps.size(); ++i)
    {
        const Step& step = c.steps[i];
        if (step.action == Update)
            sprite->UpdateAnimation(step.seconds);
        else if (step.action == PlayOn)
            sprite->Play(true);
        else if (step.action == PlayOff)
            sprite->Play(false);
        else
            sprite->Pause();
        EXPECT_EQ(step.frame, sprite->GetCurrentFrameIndex()) << "step " << i;
        EXPECT_EQ(step.playing, sprite->IsPlaying()) << "step " << i;
        EXPECT_EQ(step.end, sprite->IsEndOfAnimation()) << "step " << i;
        // Whatever the loop range, the frame index must stay inside the animation.
        ASSERT_LT(sprite->GetCurrentFrameIndex(), unsigned(c.frames)) << "step " << i;
    }
}

// With a delay of 0.1, two 0.05 updates reach the delay and hold frame 0, and 0.0001 more
// advances. One 0.35 update advances only one frame. Frames before loopStart play once, and a wrap
// back to loopStart flags the end for that step only. Without loop, the last frame stops playback
// with end set; Play then restarts at 0 and keeps end until the next update. Speed 0 freezes
// playback. Pause keeps the frame until Play, and Play(false) returns to 0. A loop range of -4 to
// 10 over three frames wraps from 2 to 0.
INSTANTIATE_TEST_SUITE_P(
    Sprite, Playback,
    ::testing::Values(
        // A delay equal to the timer holds the frame; any further step leaves it.
        PlaybackCase{"DelayEqualToTimer", 3, 0, 2, true, 1.0f,
                     {{Update, 0.05f, 0, true, false}, {Update, 0.05f, 0, true, false},
                      {Update, 0.0001f, 1, true, false}}},
        // Several delays at once still advance one frame.
        PlaybackCase{"LongStepAdvancesOneFrame", 3, 0, 2, true, 1.0f,
                     {{Update, 0.35f, 1, true, false}, {Update, 0.05f, 1, true, false}}},
        PlaybackCase{"LoopRangeTwoToFour", 6, 2, 4, true, 1.0f,
                     {{Update, 0.15f, 1, true, false}, {Update, 0.15f, 2, true, false},
                      {Update, 0.15f, 3, true, false}, {Update, 0.15f, 4, true, false},
                      {Update, 0.15f, 2, true, true}, {Update, 0.15f, 3, true, false},
                      {Update, 0.15f, 4, true, false}, {Update, 0.15f, 2, true, true}}},
        PlaybackCase{"NotLoopingStopsOnTheLastFrame", 3, 0, 2, false, 1.0f,
                     {{Update, 0.15f, 1, true, false}, {Update, 0.15f, 2, true, false},
                      {Update, 0.15f, 2, false, true}, {Update, 0.15f, 2, false, true},
                      {PlayOn, 0.0f, 0, true, true}, {Update, 0.05f, 0, true, false}}},
        PlaybackCase{"SpeedZeroFreezes", 3, 0, 2, true, 0.0f,
                     {{Update, 5.0f, 0, true, false}, {Update, 5.0f, 0, true, false}}},
        PlaybackCase{"PauseKeepsTheFrameStopReturnsToTheFirst", 4, 0, 3, true, 1.0f,
                     {{Update, 0.15f, 1, true, false}, {Update, 0.15f, 2, true, false},
                      {PauseIt, 0.0f, 2, false, false}, {Update, 0.15f, 2, false, false},
                      {PlayOn, 0.0f, 2, true, false}, {PlayOff, 0.0f, 0, false, false}}},
        // Loop frames past the frames are clamped into them.
        PlaybackCase{"LoopEndPastTheFrames", 3, -4, 10, true, 1.0f,
                     {{Update, 0.15f, 1, true, false}, {Update, 0.15f, 2, true, false},
                      {Update, 0.15f, 0, true, true}, {Update, 0.15f, 1, true, false}}}),
    [](const ::testing::TestParamInfo<PlaybackCase>& info) { return std::string(info.param.name); });

// Play goes back to the first frame only after an end, as in NotLooping. Here frame 2 stays and
// only the timer is zeroed.
TEST(Sprite, PlayAfterAStopWithoutEndKeepsTheFrame)
{
    SmartPointer<Sprite> sprite = MakeSprite({MakeAnimation(4, 0.1f)});
    sprite->SetCurrentFrameIndex(2, false);
    sprite->Play(true);
    EXPECT_EQ(2u, sprite->GetCurrentFrameIndex());
    EXPECT_EQ(0.0f, sprite->GetFrameTimer());
}

TEST(Sprite, SelectionChangesNothingForIndicesOutOfRange)
{
    SmartPointer<Sprite> sprite =
        MakeSprite({MakeAnimation(3, 0.1f, "walk"), MakeAnimation(4, 0.1f, "run"), MakeAnimation(0, 0.1f, "none")});
    sprite->SetCurrentAnimationIndex(1, false);
    sprite->SetCurrentFrameIndex(3, false);
    EXPECT_EQ(3u, sprite->GetCurrentFrameIndex());
    // Animation 3 of three and frame 4 of four are both out of range and change nothing.
    // GoToLastFrame lands on frame 3, where the sprite already was.
    sprite->SetCurrentAnimationIndex(3, true);
    sprite->SetCurrentFrameIndex(4, true);
    sprite->GoToLastFrame(true);
    EXPECT_EQ(1u, sprite->GetCurrentAnimationIndex());
    EXPECT_EQ(3u, sprite->GetCurrentFrameIndex());

    // The same index without force keeps the frame; with force it starts over.
    sprite->SetCurrentAnimationIndex(1, false);
    EXPECT_EQ(3u, sprite->GetCurrentFrameIndex());
    sprite->SetCurrentAnimationIndex(1, true);
    EXPECT_EQ(0u, sprite->GetCurrentFrameIndex());

    // An unknown name finds 0, so selecting "fly" picks animation 0, "walk".
    EXPECT_EQ(1u, sprite->FindAnimation("run"));
    EXPECT_EQ(0u, sprite->FindAnimation("fly"));
    sprite->SetCurrentAnimationName("fly", false);
    EXPECT_EQ(0u, sprite->GetCurrentAnimationIndex());
    EXPECT_EQ("walk", sprite->GetCurrentAnimationName().ToStdString());

    // An animation without frames is selected but leaves frame and timer.
    sprite->GoToLastFrame(false);
    // On "walk", which has three frames, the last frame is 2. Selecting the frameless "none" keeps
    // frame 2, and neither the update nor GoToFirstFrame moves it. Its current frame has delay 0,
    // as for an index past the end.
    sprite->SetCurrentAnimationName("none", false);
    EXPECT_EQ(2u, sprite->GetCurrentAnimationIndex());
    EXPECT_EQ(2u, sprite->GetCurrentFrameIndex());
    sprite->Play(true);
    sprite->UpdateAnimation(1.0f);
    sprite->GoToFirstFrame(true);
    EXPECT_EQ(2u, sprite->GetCurrentFrameIndex());
    EXPECT_EQ(0.0f, sprite->GetCurrentFrame().delay);
}

// With no animations, every call returns without changing anything, and the getters give null or
// empty.
TEST(Sprite, WithoutAnimationsEverythingIsHarmless)
{
    SmartPointer<Sprite> sprite(LUMORA_NEW Sprite);
    sprite->Play(true);
    sprite->UpdateAnimation(1.0f);
    sprite->GoToLastFrame(true);
    sprite->SetCurrentAnimationName("x", true);
    EXPECT_EQ(nullptr, sprite->GetCurrentAnimation().Get());
    EXPECT_EQ(nullptr, sprite->GetAnimation(0).Get());
    EXPECT_EQ("", sprite->GetCurrentAnimationName().ToStdString());
    Math::Matrix4x4 matrix = Math::Matrix4x4::Scale(3, 3, 3);
    // The given matrix is overwritten: m[0] goes from 3 to 1.
    sprite->GetFrameTextureMatrix(matrix);
    EXPECT_EQ(1.0f, matrix.m[0]);
    sprite->Render();
}

TEST(Sprite, FrameTextureMatrixMapsTheQuadOntoTheCell)
{
    SmartPointer<Renderer::ITexture> sheet(LUMORA_NEW Testing::FakeTexture(64, 64));
    SmartPointer<Sprite> sprite = MakeSprite({MakeAnimation(4, 0.1f, "", sheet)});
    // With 32 by 16 frames on a 64 by 64 sheet, a cell is 0.5 by 0.25 of the texture. Frame 3, at
    // column 1 and row 1, starts at (0.5, 0.25), which gives the translation and scale below.
    sprite->SetCurrentFrameIndex(3, false); // column 1, row 1
    Math::Matrix4x4 matrix;
    sprite->GetFrameTextureMatrix(matrix);
    const Math::Matrix4x4 expected =
        Math::Matrix4x4::Translation(0.5f, 0.25f, 0) * Math::Matrix4x4::Scale(0.5f, 0.25f, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.m[i], matrix.m[i]) << i;
    // A horizontal flip leaves this matrix exactly the same, so the flip is not carried by the
    // texture matrix.
    sprite->SetFlipHorizontal(true);
    Math::Matrix4x4 flipped;
    sprite->GetFrameTextureMatrix(flipped);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix.m[i], flipped.m[i]);
}

namespace
{
    // scene, renderer, Queue and AddCamera come from RecordingScene.
    class SpriteScene : public SceneTest::RecordingScene
    {
    protected:
        // Each sprite gets its own 64 by 64 sheet and four-frame animation, under a holder placed
        // by the given matrix.
        SmartPointer<Sprite> AddSprite(const Math::Matrix4x4& placement)
        {
            SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
            holder->SetTransformation(placement);
            SmartPointer<Renderer::ITexture> sheet(LUMORA_NEW Testing::FakeTexture(64, 64));
            SmartPointer<Sprite> sprite = MakeSprite({MakeAnimation(4, 0.1f, "", sheet)});
            holder->AddChild(sprite);
            scene->AddChild(holder);
            return sprite;
        }

        // Sets the camera up for an 800 by 600 viewport and the scene's frustum from it.
        void Look(const SmartPointer<Camera>& camera)
        {
            // The scene is updated before the viewport is rendered. Clearing the log afterwards
            // leaves only the calls the test itself causes.
            scene->UpdateScene(0.0f);
            SmartPointer<Viewport> viewport(LUMORA_NEW Viewport(0, 0, 800, 600));
            scene->viewportCount = 1;
            scene->RenderViewport(camera, viewport);
            renderer->ClearLog();
        }
    };
}

// Collect queues one blended entry. Its colour is the modulation's RGB with the opacity as alpha;
// the modulation's alpha of 0 plays no part. Its world matrix is the parent's translation times
// the 32 by 16 frame size, with y negated by the vertical flip.
TEST_F(SpriteScene, QueuesOneSpriteEntryAtItsParentsMatrix)
{
    SmartPointer<Sprite> sprite = AddSprite(Math::Matrix4x4::Translation(100, 50, 2));
    sprite->SetModulationColor(Math::Color(0.5f, 0.25f, 1.0f, 0.0f));
    sprite->SetOpacity(0.75f);
    sprite->SetFlipVertical(true);
    scene->UpdateScene(0.0f);
    scene->Collect(nullptr);
    ASSERT_EQ(1u, Queue().GetBlendedEntries().size());
    const RenderEntry& entry = Queue().GetBlendedEntries()[0];
    EXPECT_TRUE(entry.sprite);
    EXPECT_EQ(Math::Color(0.5f, 0.25f, 1.0f, 0.75f), entry.color);
    const Math::Matrix4x4 expected = Math::Matrix4x4::Translation(100, 50, 2) * Math::Matrix4x4::Scale(32, -16, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.m[i], entry.worldMatrix.m[i]) << i;
    EXPECT_EQ(sprite->GetCurrentAnimation()->GetTexture().Get(), entry.texture.Get());
    EXPECT_EQ(0, entry.meshPart);

    Math::BoundingBox box;
    sprite->GetWorldBoundingVolume(box);
    // The box's smallest x is 100 minus half the 32-unit width, which is 84.
    EXPECT_FLOAT_EQ(84.0f, std::min(box.corners[0].x, box.corners[1].x));

    sprite->SetVisible(false, false);
    // The queue is not cleared, so still having one entry means the hidden sprite added nothing.
    scene->Collect(nullptr);
    EXPECT_EQ(1u, Queue().GetBlendedEntries().size());
}

// The sprite 5000 units to the side is culled, leaving the one at x 0 (m[12] is the translation's
// x). Once in screen space, it is queued among the screen-space entries even though it lies
// outside the frustum, and the blended count stays 1.
TEST_F(SpriteScene, OutsideTheFrustumOnlyScreenSpaceSpritesAreQueued)
{
    SmartPointer<Camera> camera = AddCamera();
    SmartPointer<Sprite> inside = AddSprite(Math::Matrix4x4::Translation(0, 0, 0));
    SmartPointer<Sprite> outside = AddSprite(Math::Matrix4x4::Translation(5000, 0, 0));
    Look(camera);
    scene->Collect(nullptr);
    ASSERT_EQ(1u, Queue().GetBlendedEntries().size());
    EXPECT_FLOAT_EQ(0.0f, Queue().GetBlendedEntries()[0].worldMatrix.m[12]);

    Queue().Clear();
    outside->SetScreenSpace(true);
    scene->Collect(nullptr);
    EXPECT_EQ(1u, Queue().GetBlendedEntries().size());
    EXPECT_EQ(1u, Queue().GetScreenSpaceEntries().size());
}

TEST_F(SpriteScene, WithoutAParentNothingIsQueued)
{
    SmartPointer<Renderer::ITexture> sheet(LUMORA_NEW Testing::FakeTexture(64, 64));
    SmartPointer<Sprite> orphan = MakeSprite({MakeAnimation(4, 0.1f, "", sheet)});
    orphan->SetScreenSpace(true);
    // Even with a viewport count set, a sprite with no parent queues nothing from Render or
    // Collect.
    scene->viewportCount = 1;
    orphan->Render();
    orphan->SetScreenSpace(false);
    orphan->Collect(nullptr);
    EXPECT_TRUE(Queue().GetBlendedEntries().empty());
    EXPECT_TRUE(Queue().GetScreenSpaceEntries().empty());
    // Its box is the frame-sized quad at the origin.
    Math::BoundingBox box;
    orphan->GetWorldBoundingVolume(box);
    // Its largest x is half the 32-unit frame width, which is 16.
    EXPECT_FLOAT_EQ(16.0f, std::max(box.corners[0].x, box.corners[1].x));
}

TEST_F(SpriteScene, UpdateTakesNoMatrixButRunsTheAnimation)
{
    SmartPointer<Sprite> sprite = AddSprite(Math::Matrix4x4::Translation(10, 0, 0));
    sprite->Play(true);
    // 0.15 seconds passes the 0.1 delay, so the sprite reaches frame 1. The world matrix's x stays
    // 0 although the parent is placed at 10.
    scene->UpdateScene(0.15f);
    EXPECT_EQ(1u, sprite->GetCurrentFrameIndex());
    EXPECT_FLOAT_EQ(0.0f, sprite->GetWorldMatrix().m[12]);
}

TEST(Sprite, StreamsShareTheirAnimations)
{
    // Both sprites hold the same "idle" animation. Written inside one group, it must come back as
    // a single object shared by both.
    SmartPointer<SpriteAnimation> shared = MakeAnimation(3, 0.25f, "idle");
    shared->SetLoopStartingFrame(1);
    SmartPointer<Sprite> first = MakeSprite({shared});
    SmartPointer<Sprite> second = MakeSprite({shared, MakeAnimation(2, 0.5f, "jump")});
    second->SetCurrentAnimationIndex(1, false);
    second->SetCurrentFrameIndex(1, false);
    second->SetFlipHorizontal(true);
    second->SetOpacity(0.5f);
    SmartPointer<Group> group(LUMORA_NEW Group);
    group->AddChild(first);
    group->AddChild(second);

    Core::MemoryFile file;
    file.WriteObject(group.Get());
    Core::MemoryFile one;
    one.WriteObject(first.Get());
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    SmartPointer<Group> loaded(dynamic_cast<Group*>(reader.ReadObject()));
    ASSERT_NE(nullptr, loaded.Get());
    EXPECT_FALSE(reader.HasError());
    ASSERT_EQ(2, loaded->GetChildCount());
    auto* a = dynamic_cast<Sprite*>(loaded->GetChild(0).Get());
    auto* b = dynamic_cast<Sprite*>(loaded->GetChild(1).Get());
    ASSERT_TRUE(a && b);
    ASSERT_EQ(2u, b->GetAnimationsCount());
    EXPECT_EQ(a->GetAnimation(0).Get(), b->GetAnimation(0).Get());
    EXPECT_EQ("idle", a->GetAnimation(0)->GetName().ToStdString());
    EXPECT_EQ(1, a->GetAnimation(0)->GetLoopStartingFrame());
    // Frame 2 sits at column 0, row 1 (2 / 2), with the 0.25 delay.
    EXPECT_EQ(0.25f, a->GetAnimation(0)->GetFrame(2).delay);
    EXPECT_EQ(1, a->GetAnimation(0)->GetFrame(2).row);
    EXPECT_EQ(1u, b->GetCurrentAnimationIndex());
    EXPECT_EQ(1u, b->GetCurrentFrameIndex());
    EXPECT_TRUE(b->GetFlipHorizontal());
    EXPECT_EQ(0.5f, b->GetOpacity());
    // "jump" was made without a texture and loads with none.
    EXPECT_EQ(nullptr, b->GetAnimation(1)->GetTexture().Get());
}

TEST(Sprite, IndicesFromAStreamThatNameNothingBecomeZero)
{
    SmartPointer<Sprite> sprite = MakeSprite({MakeAnimation(2, 0.1f)});
    Core::MemoryFile file;
    sprite->Save(&file);
    // The current frame and animation indices sit 6 + 8 bytes before the end.
    std::vector<std::uint8_t> bytes(file.GetData(), file.GetData() + file.GetSize());
    // The current frame and animation indices, 4 bytes apart, are set to 7 and 9. These name no
    // frame of the two and no animation of the one, so loading must take both as 0 without an
    // error.
    const std::size_t frameAt = bytes.size() - 6 - 8;
    bytes[frameAt] = 7;
    bytes[frameAt + 4] = 9;
    Core::MemoryFile reader(bytes.data(), std::uint32_t(bytes.size()));
    SmartPointer<Sprite> loaded(LUMORA_NEW Sprite);
    loaded->Load(&reader);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(0u, loaded->GetCurrentFrameIndex());
    EXPECT_EQ(0u, loaded->GetCurrentAnimationIndex());
    EXPECT_EQ(1u, loaded->GetAnimationsCount());
}
