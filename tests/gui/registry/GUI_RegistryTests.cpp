// A program of its own that names no GUI class but the HUD, as the game
// does: the GUI classes a saved GUI state names must still be creatable by
// name. (The GUI test program names every class itself, so it cannot show
// this.)

#include <gtest/gtest.h>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "GUI_HUD.h"
#include "Lua_MethodTable.h"
#include "SceneTestSupport.h"

#include <cstring>

TEST(GUIRegistry, SavedClassesAreCreatableWhereTheHUDIsLinked)
{
    EXPECT_EQ(nullptr, GUI::HUD::GetInstance());
    // Controls and images load their pictures as they are made: a renderer
    // (from the test support, which names no GUI class) is there for them.
    SceneTest::GLScene gl(320, 240);
    for (const char* name : {"GUI::Form", "GUI::Control", "GUI::Cursor", "GUI::CursorManager", "GUI::GuiImage",
                             "GUI::Button", "GUI::RadioButton"})
    {
        Core::SmartPointer<Core::Object> object(Core::CreateObject(name));
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(name, object->GetClassName());
    }
}

TEST(GUIRegistry, ScriptClassesAreKnownWhereTheHUDIsLinked)
{
    for (const char* name : {"HUD", "Control", "Form", "Button", "RadioButton", "NRectangle"})
    {
        bool found = false;
        for (const Lumora::Script::ScriptClassRegistration* registration : Lumora::Script::GetScriptClasses())
            found = found || std::strcmp(registration->GetMethods().GetScriptName(), name) == 0;
        EXPECT_TRUE(found) << name;
    }
}
