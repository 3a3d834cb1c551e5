// Saved sprites, cameras, texts and viewports read back from damaged
// streams: every cut of a saved object, and counts far beyond what the
// stream holds, load without harm (the sanitizer build watches the reads).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Core_MemoryFile.h"
#include "DrawableTestSupport.h"
#include "Engine_BitmapFont.h"
#include "Lumora_Camera.h"
#include "Lumora_Layer.h"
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
    // The object's own record, as Save writes it.
    static Bytes RecordOf(Core::Object* object)
    {
        Core::MemoryFile file;
        object->Save(&file);
        return Bytes(file.GetData(), file.GetData() + file.GetSize());
    }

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

// The record of each class starts with the game object's record; the pose,
// name and visibility of that part come back, and a hidden object's new
// picture node is hidden too.
TEST_F(DrawableStreams, TheGameObjectsRecordComesFirst)
{
    const std::size_t gameObjectRecord = RecordOf(SmartPointer<Lumora::GameObject>(LUMORA_NEW Lumora::GameObject).Get()).size();
    const Core::String defaultFont = Core::GetFileName(Engine::BitmapFont::GetDefaultFontPath());

    SmartPointer<Lumora::Sprite> sprite(LUMORA_NEW Lumora::Sprite);
    SmartPointer<Lumora::Camera> camera(LUMORA_NEW Lumora::Camera(45.0f));
    SmartPointer<Lumora::Text> text(LUMORA_NEW Lumora::Text("", ""));
    const struct
    {
        Lumora::GameObject* object;
        std::size_t ownBytes;
    } rows[] = {
        // animations 4; flips and loop 3; speed 4; paused, playing 2;
        // animation and frame 8; HUD 1; actor 4; display flags 2; counts 8;
        // colour 16; circles 4; lines 4
        {sprite.Get(), 4 + 3 + 4 + 2 + 8 + 1 + 4 + 2 + 8 + 16 + 4 + 4},
        // cleaned 1; field of view 4
        {camera.Get(), 1 + 4},
        // the string, the font's file name, HUD 1
        {text.Get(), 4 + 0 + 4 + defaultFont.size() + 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.object->GetClassName());
        EXPECT_EQ(gameObjectRecord + row.ownBytes, RecordOf(row.object).size());

        row.object->SetName("named");
        row.object->SetPosition(Math::Vector2D(5, -6));
        row.object->SetVisible(false);
        const Bytes first = DrawableTest::Saved({row.object});
        SmartPointer<Lumora::GameObject> loaded = DrawableTest::Loaded<Lumora::GameObject>(first);
        ASSERT_NE(nullptr, loaded.Get());
        EXPECT_STREQ(row.object->GetClassName(), loaded->GetClassName());
        EXPECT_EQ("named", loaded->GetName());
        EXPECT_EQ(Math::Vector2D(5, -6), loaded->GetPosition());
        EXPECT_FALSE(loaded->GetVisible());
        ASSERT_EQ(1, loaded->GetSceneNode()->GetChildCount());
        EXPECT_FALSE(loaded->GetSceneNode()->GetChild(0)->GetVisible())
            << "the picture made on loading is hidden with its object";
        EXPECT_EQ(first, DrawableTest::Saved({loaded.Get()}));
    }
}

// A layer's record carries its sprites, cameras and texts whole: the graph
// reads back to the same bytes, each object of its class with its picture
// under its node and its node under the layer's, and a text carried by a
// sprite is carried again.
TEST_F(DrawableStreams, ALayerOfDrawablesReadsBackWhole)
{
    const Lumora::SpriteAnimation::DelayVector delays = {0.5f, 0.5f};
    SmartPointer<Lumora::SpriteAnimation> animation(
        LUMORA_NEW Lumora::SpriteAnimation(Core::String(sheet.Path()), 2, 1, delays));
    SmartPointer<Lumora::Layer> layer(LUMORA_NEW Lumora::Layer(0.0f));
    SmartPointer<Lumora::Sprite> sprite(LUMORA_NEW Lumora::Sprite(Lumora::SpriteAnimationList{animation}));
    sprite->SetName("hero");
    SmartPointer<Lumora::Camera> camera(LUMORA_NEW Lumora::Camera(30.0f));
    camera->SetName("eye");
    SmartPointer<Lumora::Text> text(LUMORA_NEW Lumora::Text("caption", ""));
    text->SetName("caption");
    for (Lumora::GameObject* object : {static_cast<Lumora::GameObject*>(sprite.Get()),
                                       static_cast<Lumora::GameObject*>(camera.Get()),
                                       static_cast<Lumora::GameObject*>(text.Get())})
        layer->AddGameObject(object);
    layer->Update(0.0f);
    sprite->Mount(text.Get());
    ASSERT_EQ(3u, layer->GetGameObjectsCount());

    const Bytes bytes = DrawableTest::Saved({layer.Get()});
    SmartPointer<Lumora::Layer> loaded = DrawableTest::Loaded<Lumora::Layer>(bytes);
    ASSERT_NE(nullptr, loaded.Get());
    EXPECT_EQ(bytes, DrawableTest::Saved({loaded.Get()}));
    ASSERT_EQ(3u, loaded->GetGameObjectsCount());

    Lumora::GameObjectList found;
    loaded->GetGameObjectsByName(found, "hero");
    ASSERT_EQ(1u, found.size());
    const Lumora::Sprite* hero = dynamic_cast<const Lumora::Sprite*>(found[0]);
    ASSERT_NE(nullptr, hero);
    EXPECT_EQ(loaded->GetNode(), hero->GetSceneNode()->GetParent());
    ASSERT_NE(nullptr, hero->GetEngineSprite());
    EXPECT_EQ(hero->GetSceneNode(), static_cast<Engine::Node*>(hero->GetEngineSprite()->GetParent()));
    EXPECT_EQ(1u, hero->GetEngineSprite()->GetAnimationsCount());

    loaded->GetGameObjectsByName(found, "eye");
    ASSERT_EQ(1u, found.size());
    const Lumora::Camera* eye = dynamic_cast<const Lumora::Camera*>(found[0]);
    ASSERT_NE(nullptr, eye);
    EXPECT_EQ(30.0f, eye->GetFOV());
    EXPECT_EQ(loaded->GetNode(), eye->GetSceneNode()->GetParent());

    loaded->GetGameObjectsByName(found, "caption");
    ASSERT_EQ(1u, found.size());
    const Lumora::Text* caption = dynamic_cast<const Lumora::Text*>(found[0]);
    ASSERT_NE(nullptr, caption);
    EXPECT_EQ("caption", caption->GetText());
    EXPECT_EQ(hero, caption->GetMountParent());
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
