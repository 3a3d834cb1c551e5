// Counted objects, the counted pointer, the class registry and the script push.

#include <gtest/gtest.h>

#include <lua.hpp>

#include "Core_ClassRegistry.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"

namespace
{

// Counts its destructions; can hold a counted reference to another object.
class Counted : public Core::Object
{
public:
    // Counts destructor runs; the fixture resets it before each test.
    static int s_Destroyed;
    ~Counted() override { ++s_Destroyed; }
    // Lets one Counted hold the only reference to another, for the chain test below.
    Core::SmartPointer<Counted> next;
};
int Counted::s_Destroyed = 0;

class SmartPointerTest : public ::testing::Test
{
protected:
    void SetUp() override { Counted::s_Destroyed = 0; }
};

TEST_F(SmartPointerTest, CountsReferencesAndDeletesOnceAtTheLastRelease)
{
    // A raw new holds no reference, so the count starts at 0.
    Counted* object = new Counted;
    EXPECT_EQ(object->GetReferenceCount(), 0);
    {
        Core::SmartPointer<Counted> first(object);
        EXPECT_EQ(object->GetReferenceCount(), 1);
        {
            Core::SmartPointer<Counted> second(first);
            // A pointer of the base type shares the same count, so three references are held here.
            Core::SmartPointer<Core::Object> asBase(first);
            EXPECT_EQ(object->GetReferenceCount(), 3);
        }
        EXPECT_EQ(object->GetReferenceCount(), 1);
        EXPECT_EQ(Counted::s_Destroyed, 0);
    }
    // The object is destroyed exactly once, when the last pointer leaves its scope.
    EXPECT_EQ(Counted::s_Destroyed, 1);
}

TEST_F(SmartPointerTest, ResetAndReassignReleaseTheOldPointee)
{
    Core::SmartPointer<Counted> pointer(new Counted);
    // Assigning a new pointee drops the old one's only reference, which destroys it.
    pointer = new Counted;
    EXPECT_EQ(Counted::s_Destroyed, 1);
    pointer.Reset();
    EXPECT_EQ(Counted::s_Destroyed, 2);
    EXPECT_EQ(pointer.Get(), nullptr);
    // Resetting an empty pointer destroys nothing further, so the count stays at 2.
    pointer.Reset();
    EXPECT_EQ(Counted::s_Destroyed, 2);
}

// Self-assignment, both from the same smart pointer and from its own raw pointer, must leave the
// count at 1. Releasing before adding the new reference would destroy the object here.
TEST_F(SmartPointerTest, SelfAssignmentKeepsTheCount)
{
    Core::SmartPointer<Counted> pointer(new Counted);
    Core::SmartPointer<Counted>& alias = pointer;
    pointer = alias;
    pointer = pointer.Get();
    EXPECT_EQ(pointer->GetReferenceCount(), 1);
    EXPECT_EQ(Counted::s_Destroyed, 0);
}

TEST_F(SmartPointerTest, AssigningAnObjectReachableOnlyThroughTheOldPointee)
{
    // head -> tail; the only reference to tail is head's.
    Core::SmartPointer<Counted> pointer(new Counted);
    pointer->next = new Counted;
    Counted* tail = pointer->next.Get();
    // The tail must gain its new reference before the head is released, because destroying the
    // head also destroys its next, the tail's only other reference. Afterwards only the head has
    // gone (one destruction), and the tail's count is 1.
    pointer = pointer->next;
    EXPECT_EQ(Counted::s_Destroyed, 1);
    EXPECT_EQ(pointer.Get(), tail);
    EXPECT_EQ(tail->GetReferenceCount(), 1);
}

TEST_F(SmartPointerTest, ACopiedObjectStartsUnshared)
{
    Core::SmartPointer<Counted> a(new Counted), b(a.Get()), c(a.Get());
    ASSERT_EQ(a->GetReferenceCount(), 3);
    // Neither copying nor copy-assigning an Object copies its count. The copy stays at 0, and the
    // source keeps its 3.
    Counted copy(*a);
    EXPECT_EQ(copy.GetReferenceCount(), 0);
    copy = *a;
    EXPECT_EQ(copy.GetReferenceCount(), 0);
    EXPECT_EQ(a->GetReferenceCount(), 3);
}

TEST(Object, DefaultOperations)
{
    Core::SmartPointer<Core::Object> object(new Core::Object);
    EXPECT_STREQ(object->GetClassName(), "Object");
    EXPECT_EQ(object->GetSize(), sizeof(Core::Object));
    EXPECT_EQ(object->GetScript(), nullptr);
    // Save and Load accept a null argument.
    object->Save(nullptr);
    object->Load(nullptr);

    // Clone returns a distinct object with a count of 0, so the smart pointer that takes it brings
    // the count to 1.
    Core::SmartPointer<Core::Object> clone(object->Clone());
    ASSERT_NE(clone.Get(), nullptr);
    EXPECT_NE(clone.Get(), object.Get());
    EXPECT_EQ(clone->GetReferenceCount(), 1);
    EXPECT_STREQ(clone->GetClassName(), "Object");
}

// A subclass that overrides neither method reports Object's size and name.
TEST(Object, SizeOfAClassThatDoesNotOverrideIt)
{
    Counted counted;
    EXPECT_EQ(counted.GetSize(), sizeof(Core::Object));
    EXPECT_STREQ(counted.GetClassName(), "Object");
}

// PushToScript pushes a full userdata that holds the object's address, so its length is one
// pointer. A metatable is attached only when one is registered under the class name, and each push
// leaves exactly one value, so the stack ends empty.
TEST(Object, PushToScriptHoldsTheAddressWithTheRegisteredMetatable)
{
    lua_State* state = luaL_newstate();
    ASSERT_NE(state, nullptr);
    Core::Object object;

    // Without a registered metatable the userdata has none.
    object.PushToScript(state);
    ASSERT_TRUE(lua_isuserdata(state, -1));
    EXPECT_EQ(*static_cast<Core::Object**>(lua_touserdata(state, -1)), &object);
    EXPECT_EQ(lua_getmetatable(state, -1), 0);
    lua_pop(state, 1);

    luaL_newmetatable(state, "Object");
    // The table's address is kept so that the metatable attached later can be checked for
    // identity, not just for presence.
    const void* metatable = lua_topointer(state, -1);
    lua_pop(state, 1);
    object.PushToScript(state);
    EXPECT_EQ(lua_objlen(state, -1), sizeof(void*));
    ASSERT_EQ(lua_getmetatable(state, -1), 1);
    EXPECT_EQ(lua_topointer(state, -1), metatable);
    lua_pop(state, 2);
    EXPECT_EQ(lua_gettop(state), 0);
    lua_close(state);
}

// ---------------------------------------------------------------------------
// Class registry

class Registered : public Core::Object
{
    LUMORA_DECLARE_CLASS(Registered)
public:
    int value = 42;
};
LUMORA_IMPLEMENT_CLASS(Registered, "Tests::Registered")

Core::Object* CreateSomethingElse()
{
    // Returns null, so if the duplicate registration below had replaced the first one,
    // CreateObject would give null and the registry tests would fail.
    return nullptr;
}
// A second registration under a taken name changes nothing.
const Core::ClassRegistration s_Duplicate("Tests::Registered", &CreateSomethingElse);

TEST(ClassRegistry, CreatesRegisteredClassesByName)
{
    Core::SmartPointer<Core::Object> object(Core::CreateObject("Tests::Registered"));
    ASSERT_NE(object.Get(), nullptr);
    Registered* registered = dynamic_cast<Registered*>(object.Get());
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->value, 42);
    EXPECT_STREQ(object->GetClassName(), "Tests::Registered");
    // The class name is compared as a pointer here, so the object reports the registration's own
    // string, not a copy of it.
    EXPECT_EQ(object->GetClassName(), Registered::s_ClassRegistration.GetClassName());
    EXPECT_EQ(object->GetSize(), sizeof(Registered));

    Core::Object* base = Core::CreateObject("Object");
    ASSERT_NE(base, nullptr);
    // An object made by name starts with no references, which is why it can be released with a
    // plain delete.
    EXPECT_EQ(base->GetReferenceCount(), 0);
    EXPECT_STREQ(base->GetClassName(), "Object");
    delete base;
}

TEST(ClassRegistry, TheFirstRegistrationOfANameStays)
{
    const Core::ClassRegistry& registry = Core::GetClassRegistry();
    Core::ClassRegistry::const_iterator found = registry.find("Tests::Registered");
    ASSERT_NE(found, registry.end());
    // The create function found is Registered::Create, not CreateSomethingElse.
    EXPECT_EQ(found->second.GetCreateFunction(), &Registered::Create);
}

TEST(ClassRegistry, UnknownNamesGiveNullAndLeaveTheRegistryAlone)
{
    const std::size_t before = Core::GetClassRegistry().size();
    // The names differ from registered ones by case, by a trailing space or by a suffix; the empty
    // name and null are tried as well. Each lookup is repeated so that a lookup which inserted its
    // name would show up in the size check.
    const char* names[] = {"Tests::NotRegistered", "", "object", "Object ", "Tests::Registered2"};
    for (const char* name : names)
    {
        EXPECT_EQ(Core::CreateObject(name), nullptr) << '"' << name << '"';
        EXPECT_EQ(Core::CreateObject(name), nullptr) << '"' << name << "\" again";
    }
    EXPECT_EQ(Core::CreateObject(nullptr), nullptr);
    EXPECT_EQ(Core::GetClassRegistry().size(), before);
}

TEST(ClassRegistry, NamesAreOrderedByTheirBytes)
{
    // Keys compare by content, not by pointer.
    const char name[] = "Tests::Registered";
    // A copy at another address still finds the entry, so keys compare by their bytes.
    char copy[sizeof(name)];
    std::memcpy(copy, name, sizeof(name));
    EXPECT_NE(Core::GetClassRegistry().find(copy), Core::GetClassRegistry().end());
    const char* previous = nullptr;
    for (const auto& entry : Core::GetClassRegistry())
    {
        if (previous)
        {
            // Iteration must be strictly increasing by strcmp, which also rules out two entries
            // with the same name.
            EXPECT_LT(std::strcmp(previous, entry.first), 0);
        }
        previous = entry.first;
    }
}

} // namespace
