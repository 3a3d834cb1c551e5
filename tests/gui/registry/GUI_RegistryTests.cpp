// A program of its own that names no GUI class but the HUD, as the game
// does: the GUI classes a saved GUI state names must still be creatable by
// name. (The GUI test program names every class itself, so it cannot show
// this.)

#include <gtest/gtest.h>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "GUI_HUD.h"

TEST(GUIRegistry, SavedClassesAreCreatableWhereTheHUDIsLinked)
{
    EXPECT_EQ(nullptr, GUI::HUD::GetInstance());
    for (const char* name : {"GUI::Cursor", "GUI::CursorManager"})
    {
        Core::SmartPointer<Core::Object> object(Core::CreateObject(name));
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(name, object->GetClassName());
    }
}
