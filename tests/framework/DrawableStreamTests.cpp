// Saved sprites, cameras, texts and viewports read back from damaged
// streams: every cut of a saved object, and counts far beyond what the
// stream holds, load without harm (the sanitizer build watches the reads).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Core_MemoryFile.h"
#include "DrawableTestSupport.h"
#include "Lumora_Camera.h"
#include "Lumora_Sprite.h"
#include "Lumora_SpriteAnimation.h"
#include "Lumora_Text.h"
#include "Lumora_Viewport.h"

namespace
{

using Core::SmartPointer;
using DrawableTest::Bytes;
using DrawableTest::ResourceFile;

class DrawableStreams : public DrawableTest::DrawableFixture
{
protected:
    DrawableStreams() : sheet("Animations\\DrawableStreams.png", 32, 16, DrawableTest::SolidImage(32, 16, 1, 2, 3))
    {
    }

    // Reads every prefix of the bytes, and the whole, as one object each.
    static void ReadEveryCut(const Bytes& bytes)
    {
        for (std::size_t size = 0; size <= bytes.size(); ++size)
        {
            Core::MemoryFile file(bytes.data(), std::uint32_t(size));
            SmartPointer<Core::Object> object(file.ReadObject());
            if (size == bytes.size())
            {
                EXPECT_NE(nullptr, object.Get());
            }
        }
    }

    ResourceFile sheet;
};

TEST_F(DrawableStreams, EveryCutOfASavedObjectLoadsSafely)
{
    const Lumora::SpriteAnimation::DelayVector delays = {0.5f, 0.5f};
    SmartPointer<Lumora::SpriteAnimation> animation(
        LUMORA_NEW Lumora::SpriteAnimation(Core::String(sheet.Path()), 2, 1, delays));
    SmartPointer<Lumora::Sprite> sprite(LUMORA_NEW Lumora::Sprite(Lumora::SpriteAnimationList{animation, animation}));
    sprite->SetCurrentFrameIndex(1, false);
    sprite->Play(true);
    SmartPointer<Lumora::Camera> camera(LUMORA_NEW Lumora::Camera(50.0f));
    SmartPointer<Lumora::Text> text(LUMORA_NEW Lumora::Text("words", ""));
    SmartPointer<Lumora::Viewport> viewport(LUMORA_NEW Lumora::Viewport(1, 2, 3, 4));
    viewport->SetCamera(camera.Get());
    viewport->SetName("view");

    for (Core::Object* object :
         std::initializer_list<Core::Object*>{sprite.Get(), camera.Get(), text.Get(), viewport.Get()})
    {
        SCOPED_TRACE(object->GetClassName());
        ReadEveryCut(DrawableTest::Saved({object}));
    }
}

TEST_F(DrawableStreams, HugeCountsEndTheRead)
{
    SmartPointer<Lumora::Sprite> sprite(LUMORA_NEW Lumora::Sprite);
    const Bytes saved = DrawableTest::Saved({sprite.Get()});
    // Every u32 of the record in turn made 0xFFFFFFFF: the animation and
    // display counts among them.
    for (std::size_t at = 0; at + 4 <= saved.size(); ++at)
    {
        Bytes bytes = saved;
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + i] = 0xFF;
        Core::MemoryFile file(bytes.data(), std::uint32_t(bytes.size()));
        SmartPointer<Core::Object> object(file.ReadObject());
    }
}

} // namespace
