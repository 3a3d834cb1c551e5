// The memory a frame works in stays in the process: with the program
// entry's heap setting, a scene drawn frame after frame faults no new pages
// in once it has warmed up. When freed memory goes back to the system every
// frame instead, the next frame faults it in again: hundreds of faults a
// frame, most of the frame's time. The scene is the 200 sprites of the game's
// size, and 3,000 specks besides: drawn as one stream each frame, a scene
// needs some thousands of sprites before the driver's frame memory reaches
// the size that the C library would map and unmap, or trim, every frame.
#include "Engine_FrameMemory.h"
#include "Engine_Sprite.h"
#include "Renderer_TextureOGL.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <random>
#include <vector>

using Core::SmartPointer;
using namespace Engine;

namespace
{
    long MinorFaults()
    {
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }

#if defined(__SANITIZE_ADDRESS__)
    const bool SanitizerHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    const bool SanitizerHeap = true;
#else
    const bool SanitizerHeap = false;
#endif
#else
    const bool SanitizerHeap = false;
#endif
}

TEST(FrameMemory, SixHundredFramesOfASceneFaultNoPagesInAfterWarmUp)
{
    if (SanitizerHeap)
        GTEST_SKIP() << "the sanitizer's heap holds freed blocks back and hands out fresh ones";
    Engine::KeepHeapAcrossFrames();

    SceneTest::GLScene gl(400, 300);
    const std::string path = SceneTest::TemporaryFolder() + "\\frame-memory-disc.png";
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const int dx = 2 * x - 31, dy = 2 * y - 31;
            rgba.insert(rgba.end(), {200, 150, 90, std::uint8_t(dx * dx + dy * dy < 900 ? 255 : 0)});
        }
    SceneTest::WritePng(path, 32, 32, rgba);
    {
        SmartPointer<Renderer::ITexture> texture = Renderer::CreateTexture(Core::String(path), true);
        SmartPointer<SpriteAnimation> animation(
            LUMORA_NEW SpriteAnimation(texture, 32, 32, SpriteFrameVector{{0, 0, 1.0f}}));
        SmartPointer<TransformationGroup> eye(LUMORA_NEW TransformationGroup);
        eye->SetTransformation(Math::Matrix4x4::Translation(0, 0, SceneTest::PixelDistance(300)));
        SmartPointer<Camera> camera(LUMORA_NEW Camera(45.0f, 0.1f, 10000.0f));
        eye->AddChild(camera);
        gl.scene->AddChild(eye);
        SmartPointer<SpriteAnimation> speck(LUMORA_NEW SpriteAnimation(texture, 2, 2, SpriteFrameVector{{0, 0, 1.0f}}));
        std::mt19937 random(7);
        for (int i = 0; i < 3200; ++i)
        {
            SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
            holder->SetTransformation(Math::Matrix4x4::Translation(float(int(random() % 368) - 184),
                                                                   float(int(random() % 268) - 134), 0.0f));
            holder->AddChild(SmartPointer<Sprite>(LUMORA_NEW Sprite(SpriteAnimationVector{i < 200 ? animation : speck})));
            gl.scene->AddChild(holder);
        }
        SmartPointer<Viewport> viewport(LUMORA_NEW Viewport(0, 0, 400, 300));
        gl.scene->viewportCount = 1;

        auto frame = [&] {
            gl.scene->UpdateScene(1.0f / 60.0f);
            gl.scene->RenderViewport(camera, viewport);
            gl.R().Present();
        };
        for (int i = 0; i < 60; ++i)
            frame();
        const long before = MinorFaults();
        for (int i = 0; i < 600; ++i)
            frame();
        const long faults = MinorFaults() - before;
        // Nothing a frame: a stray fault now and then (the system's own
        // bookkeeping) is all there may be.
        EXPECT_LT(faults, 120) << faults << " minor page faults in 600 frames";
        gl.scene.Reset();
    }
}
