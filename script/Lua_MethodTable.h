#pragma once
// Script method tables and property tables: what a class shows to scripts.
//
// Every scriptable class has a script name, the key under which its
// PushToScript looks up the class's metatable in the script registry
// (Core::Base::PushPointerToScript), and a method table: the script-visible
// method names, each bound to an operation. A class may add a property table
// that binds fields of the object to script properties.
//
// An operation receives the object and the state of the calling script. It
// reads its arguments at stack positions 1 to n (the object is not among
// them), pushes its results and returns their number. The conventions every
// binding follows:
// - fewer arguments than it needs: it does nothing and returns 0;
// - numbers and strings go through the interpreter's checks
//   (CheckFloat, CheckInt32, luaL_checkstring), so a wrong kind raises a
//   script error; the C++ build of Lua unwinds it as an exception, so the
//   binding's locals are destroyed (never catch it without rethrowing);
// - an object argument is taken with ToObject, which accepts only a userdata
//   of the expected class or of a class derived from it; anything else makes
//   the operation do nothing;
// - a point, vector or colour argument that is not a table makes it do
//   nothing (Lua_Marshalling.h reads and pushes them);
// - booleans are taken as truth values;
// - a binding that pushes more than a few values reserves the room first
//   (ReserveStack) and pushes nothing when it cannot.
//
// A table is filled once, before the program's main routine, by a
// ScriptClassRegistration at namespace scope that calls the function holding
// the table as a function-local static:
//
//     const MethodTable& GetCircle2DMethodTable()
//     {
//         static const MethodTable table("Circle2D", EngineClass<Math::Circle2D>(),
//                                        {{"GetRadius", &GetRadius}, {"SetRadius", &SetRadius}});
//         return table;
//     }
//     const ScriptClassRegistration g_Circle2DScriptClass(GetCircle2DMethodTable());
//
// A static library links only the object files a program refers to: a file
// of tables is kept in the link by referring to its registrations from a file
// the program uses (the script engine refers to every table of script/;
// framework/ keeps its own list).
//
// An object's userdata holds the address the class's PushToScript passed.
// Operations of a base table run on objects of derived classes with that same
// address, so a class whose table derives another's keeps the base class as
// its first base (single inheritance, as every engine class has).

#include "Core_Base.h"
#include "Core_Memory.h"

#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

struct lua_State;

namespace Lumora
{
namespace Script
{
// The operation a method name calls: the object, the calling state.
typedef int (*Operation)(void* object, lua_State* state);

// {method name, operation}; a table's entries end with {null, null}.
struct MethodEntry
{
    const char* name;
    Operation operation;
};

// What the script layer does with the address a class's userdata holds:
// reach the engine object behind it (null for plain structures, which are no
// engine objects), and delete an object the script owns.
struct ObjectKind
{
    Core::Base* (*toEngineObject)(void* object);
    void (*destroy)(void* object);
};

template <class Class>
Core::Base* ToEngineObjectOf(void* object)
{
    return static_cast<Class*>(object);
}

template <class Class>
void DestroyObjectOf(void* object)
{
    delete static_cast<Class*>(object);
}

// The kind of a class derived from Core::Base.
template <class Class>
const ObjectKind* EngineClass()
{
    static_assert(std::is_base_of<Core::Base, Class>::value, "an engine class derives Core::Base");
    static const ObjectKind kind = {&ToEngineObjectOf<Class>, &DestroyObjectOf<Class>};
    return &kind;
}

// The kind of a plain structure (a rectangle, a tile).
template <class Class>
const ObjectKind* PlainClass()
{
    static const ObjectKind kind = {nullptr, &DestroyObjectOf<Class>};
    return &kind;
}

// Adapters from the forms a binding is written in to an Operation:
// a member `int Class::Method(lua_State*)`, or a free
// `int Function(Class& object, lua_State*)`.
template <class Class, int (Class::*Method)(lua_State*)>
int Member(void* object, lua_State* state)
{
    return (static_cast<Class*>(object)->*Method)(state);
}

template <class Class, int (*Function)(Class&, lua_State*)>
int Bind(void* object, lua_State* state)
{
    return Function(*static_cast<Class*>(object), state);
}

class MethodTable
{
public:
    typedef std::vector<MethodEntry, Core::PoolAllocator<MethodEntry>> EntryVector;

    // A table of its own entries.
    MethodTable(const char* scriptName, const ObjectKind* kind, std::initializer_list<MethodEntry> entries);
    // A derived table: the base's entries in their order, bound to the same
    // operations, except those named in `omitted`, then its own entries. The
    // class counts as derived from the base's class (ToObject).
    MethodTable(const char* scriptName, const ObjectKind* kind, const MethodTable& base,
                std::initializer_list<const char*> omitted, std::initializer_list<MethodEntry> entries);
    // A derived table whose entries are all listed, in an order of its own
    // (the base's operations among them where it shares them). The class
    // counts as derived from the base's class.
    MethodTable(const char* scriptName, const ObjectKind* kind, const MethodTable& base, EntryVector entries);

    MethodTable(const MethodTable&) = delete;
    MethodTable& operator=(const MethodTable&) = delete;

    const char* GetScriptName() const { return m_ScriptName; }
    // The entries, ending with {null, null}.
    const MethodEntry* GetEntries() const { return m_Entries.data(); }
    // Number of entries before the end marker.
    std::size_t GetCount() const { return m_Entries.size() - 1; }
    // The entry of that name (the first one when a name is listed twice), or
    // null.
    const MethodEntry* Find(const char* name) const;
    const MethodTable* GetBase() const { return m_Base; }
    const ObjectKind& GetObjectKind() const { return *m_Kind; }
    // Whether the class is the one named, or derives from it.
    bool IsA(const char* scriptName) const;

private:
    const char* m_ScriptName;
    const ObjectKind* m_Kind;
    const MethodTable* m_Base;
    EntryVector m_Entries;
};

// Reads or writes a field: the calling state and the field's address. A
// getter pushes the value and returns 1; a setter reads the value at stack
// position 3 (obj.property = value) and returns 0.
typedef int (*PropertyAccessor)(lua_State* state, void* field);

// {property name, setter, getter, field offset}; a table's entries end with
// a null name.
struct PropertyEntry
{
    const char* name;
    PropertyAccessor setter;
    PropertyAccessor getter;
    std::size_t offset;
};

class PropertyTable
{
public:
    typedef std::vector<PropertyEntry, Core::PoolAllocator<PropertyEntry>> EntryVector;

    PropertyTable(const char* scriptName, std::initializer_list<PropertyEntry> entries);

    PropertyTable(const PropertyTable&) = delete;
    PropertyTable& operator=(const PropertyTable&) = delete;

    const char* GetScriptName() const { return m_ScriptName; }
    // The entries, ending with a null name.
    const PropertyEntry* GetEntries() const { return m_Entries.data(); }
    std::size_t GetCount() const { return m_Entries.size() - 1; }
    const PropertyEntry* Find(const char* name) const;

private:
    const char* m_ScriptName;
    EntryVector m_Entries;
};

// One scriptable class: its method table and, when it has one, its property
// table. Constructing it enters the class into the list the opener
// (Lua_ScriptOpener.h) builds metatables from; the list is never read by the
// program itself.
class ScriptClassRegistration
{
public:
    explicit ScriptClassRegistration(const MethodTable& methods, const PropertyTable* properties = nullptr);

    ScriptClassRegistration(const ScriptClassRegistration&) = delete;
    ScriptClassRegistration& operator=(const ScriptClassRegistration&) = delete;

    const MethodTable& GetMethods() const { return m_Methods; }
    const PropertyTable* GetProperties() const { return m_Properties; }

private:
    const MethodTable& m_Methods;
    const PropertyTable* m_Properties;
};

typedef std::vector<const ScriptClassRegistration*, Core::PoolAllocator<const ScriptClassRegistration*>>
    ScriptClassList;

// Every registered class, in registration order.
const ScriptClassList& GetScriptClasses();

// The class of the userdata at `index`: the method table its metatable was
// built from, or null for anything else (not a full userdata, or no metatable
// of the script layer).
const MethodTable* GetScriptClass(lua_State* state, int index);

// The object held by the userdata at `index` when its class is `scriptName`
// or derives from it, else null (as for a userdata that holds null).
void* ToObject(lua_State* state, int index, const char* scriptName);

template <class Class>
Class* ToObject(lua_State* state, int index, const char* scriptName)
{
    return static_cast<Class*>(ToObject(state, index, scriptName));
}

// The engine object held by the userdata at `index`, whatever its class, or
// null when it is no userdata of an engine class.
Core::Base* ToEngineObject(lua_State* state, int index);

// Name of the metatable field that ties a metatable to its method table.
extern const char* const ClassField;

} // namespace Script
} // namespace Lumora
