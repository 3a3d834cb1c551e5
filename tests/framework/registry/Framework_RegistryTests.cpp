// A program of its own that names no framework class, as the game's program
// does: it only calls the framework's keep-linked list, and every framework
// class must still be creatable by name, since saved games and scripts name
// them. (The framework test program names the classes itself, so it cannot
// show this.)

#include <gtest/gtest.h>

#include "Core_ClassRegistry.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Lua_MethodTable.h"
#include "Lumora_Registrations.h"
#include "SceneTestSupport.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <typeinfo>

TEST(FrameworkRegistry, EveryListedClassIsCreatableByName)
{
    // As in the game, a renderer exists before any object is made: a text
    // made by name loads the default font's atlas.
    SceneTest::GLScene graphics(64, 64);
    const std::size_t count = Lumora::KeepFrameworkClassesLinked();
    ASSERT_GE(count, 1u);
    for (std::size_t i = 0; i < count; ++i)
    {
        const Core::ClassRegistration* registration = Lumora::g_FrameworkClassRegistrations[i];
        ASSERT_NE(nullptr, registration) << i;
        const char* name = registration->GetClassName();
        EXPECT_EQ(0, std::strncmp(name, "Lumora::", 8)) << name;
        Core::SmartPointer<Core::Object> object(Core::CreateObject(name));
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(name, object->GetClassName());
    }
}

TEST(FrameworkRegistry, PathIsCreatableByName)
{
    Lumora::KeepFrameworkClassesLinked();
    Core::SmartPointer<Core::Object> path(Core::CreateObject("Lumora::PolylinePath"));
    ASSERT_TRUE(path);
    EXPECT_STREQ("Lumora::PolylinePath", path->GetClassName());
}

TEST(FrameworkRegistry, EveryListedScriptTableIsRegistered)
{
    Lumora::KeepFrameworkClassesLinked();
    const Lumora::Script::ScriptClassList& classes = Lumora::Script::GetScriptClasses();
    for (std::size_t i = 0; i < Lumora::CountFrameworkScriptClasses(); ++i)
    {
        const Lumora::Script::ScriptClassRegistration* listed = Lumora::g_FrameworkScriptClasses[i];
        bool found = false;
        for (const Lumora::Script::ScriptClassRegistration* registered : classes)
            found = found || registered == listed;
        EXPECT_TRUE(found) << listed->GetMethods().GetScriptName();
    }
    bool layer = false;
    for (const Lumora::Script::ScriptClassRegistration* registered : classes)
        layer = layer || std::strcmp("Layer", registered->GetMethods().GetScriptName()) == 0;
    EXPECT_TRUE(layer);
}

// The whole registry a game program needs: the framework's classes, "Object",
// and the scene, physics and GUI classes its saved games hold. The game's own
// classes come with the game's logic (not built yet).
const char* const ProgramRegistryNames[] = {
    "Lumora::GameObject", "Lumora::Level", "Lumora::Playlist", "Lumora::JukeBox", "Lumora::Sound",
    "Lumora::Sprite", "Lumora::Camera", "Lumora::Text", "Lumora::PolylinePath", "Lumora::Viewport",
    "Lumora::Layer", "Lumora::Line", "Lumora::Circle", "Object",
    "Engine::Node", "Engine::TransformationGroup", "Engine::Group", "Engine::SpriteAnimation", "Engine::Sprite",
    "Engine::Text",
    "Physics2D::ConstantForce", "Physics2D::GravityForce", "Physics2D::DragForce", "Physics2D::PhysicsEngine",
    "Physics2D::RigidBody", "Physics2D::JointNail", "Physics2D::JointHinge", "Physics2D::JointSpring",
    "Physics2D::JointSlider", "Physics2D::JointFixed", "Physics2D::JointAngularMotor", "Physics2D::Contact",
    "Physics2D::ODESolverEuler", "Physics2D::ODESolverHeun", "Physics2D::ODESolverRungeKuttaN4",
    "GUI::Form", "GUI::Control", "GUI::Cursor", "GUI::CursorManager", "GUI::GuiImage", "GUI::Button",
    "GUI::RadioButton"};

TEST(FrameworkRegistry, EveryNameOfTheProgramsRegistryIsCreatable)
{
    SceneTest::GLScene graphics(64, 64);
    Lumora::KeepFrameworkClassesLinked();
    EXPECT_EQ(42u, sizeof(ProgramRegistryNames) / sizeof(ProgramRegistryNames[0]))
        << "79 names less the 37 classes of the game's logic";
    for (const char* name : ProgramRegistryNames)
    {
        Core::SmartPointer<Core::Object> object(Core::CreateObject(name));
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(name, object->GetClassName());
    }
}

// The C++ class of an object as written in the source ("Lumora::Sprite").
std::string ClassOf(const Core::Object& object)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    const std::string result = status == 0 && name ? name : typeid(object).name();
    std::free(name);
    return result;
}

// Each name makes an object of exactly the class it names (a create function
// copied from a neighbour makes the neighbour's class, whose name may still
// match when the class inherits its GetClassName). The check goes through the
// object's run-time type: a dynamic_cast here would name each class and link
// its file into this program, which would hide a dropped registration.
// And the registry holds no name beyond the program's list.
TEST(FrameworkRegistry, EachNameMakesItsOwnClassAndTheRegistryHoldsNoOther)
{
    SceneTest::GLScene graphics(64, 64);
    Lumora::KeepFrameworkClassesLinked();
    std::set<std::string> expected;
    for (const char* name : ProgramRegistryNames)
    {
        expected.insert(name);
        Core::SmartPointer<Core::Object> object(Core::CreateObject(name));
        ASSERT_TRUE(object) << name;
        const std::string cppName = std::strcmp(name, "Object") == 0 ? "Core::Object" : name;
        EXPECT_EQ(cppName, ClassOf(*object)) << name;
    }
    std::set<std::string> registered;
    for (const auto& entry : Core::GetClassRegistry())
        registered.insert(entry.first);
    EXPECT_EQ(expected, registered);
}
