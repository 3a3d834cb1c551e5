// A program of its own that names no GUI class but the HUD, as the game
// does: the GUI classes a saved GUI state names must still be creatable by
// name. (The GUI test program names every class itself, so it cannot show
// this.)

#include <gtest/gtest.h>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "GUI_HUD.h"
#include "Lua_MethodTable.h"

#include <cstring>

TEST(GUIRegistry, SavedClassesAreCreatableWhereTheHUDIsLinked)
{
    EXPECT_EQ(nullptr, GUI::HUD::GetInstance());
    for (const char* name : {"GUI::Cursor", "GUI::CursorManager"})
    {
        Core::SmartPointer<Core::Object> object(Core::CreateObject(name));
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(name, object->GetClassName());
    }
    // A control loads its cursor's image as it is made, which takes a
    // renderer this program has not: its entry is looked up instead.
    const Core::ClassRegistry& registry = Core::GetClassRegistry();
    const Core::ClassRegistry::const_iterator control = registry.find("GUI::Control");
    ASSERT_NE(registry.end(), control);
    EXPECT_NE(nullptr, control->second.GetCreateFunction());
}

TEST(GUIRegistry, ScriptClassesAreKnownWhereTheHUDIsLinked)
{
    for (const char* name : {"Control", "NRectangle"})
    {
        bool found = false;
        for (const Lumora::Script::ScriptClassRegistration* registration : Lumora::Script::GetScriptClasses())
            found = found || std::strcmp(registration->GetMethods().GetScriptName(), name) == 0;
        EXPECT_TRUE(found) << name;
    }
}
