// A program of its own that names no scene class and refers only to the scene
// graph's file, as a game does: every scene class must still be creatable by
// name, since saved games name them. (The scene test program names every
// class itself, so it cannot show this.)

#include <gtest/gtest.h>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Engine_SceneGraph.h"

TEST(SceneRegistry, EveryClassIsCreatableWhereTheSceneGraphIsLinked)
{
    EXPECT_EQ(nullptr, Engine::GetCurrentSceneGraph());
    for (const char* name : {"Engine::Node", "Engine::Group", "Engine::TransformationGroup", "Engine::Sprite",
                             "Engine::SpriteAnimation", "Engine::Text"})
    {
        Core::SmartPointer<Core::Object> object(Core::CreateObject(name));
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(object->GetClassName(), name);
    }
}
