/*
 * Builds method and property tables as vectors closed by an entry with a null name, which every
 * lookup walks up to. It also keeps every registration in one list, and turns a script userdata
 * back into its method table and object. A userdata is recognised by the ClassField entry of its
 * metatable, a light userdata holding the MethodTable address. Class checks then walk the table's
 * base chain.
 */
#include "Lua_MethodTable.h"

#include <cstring>
#include <utility>

#include <lua.hpp>

namespace Lumora
{
namespace Script
{
const char* const ClassField = "__lumoraclass";

namespace
{
bool SameName(const char* a, const char* b)
{
    // Null never equals anything, not even null, so an end marker never matches a name.
    return a && b && std::strcmp(a, b) == 0;
}

bool IsOmitted(const char* name, std::initializer_list<const char*> omitted)
{
    for (const char* o : omitted)
        if (SameName(name, o))
            return true;
    return false;
}

ScriptClassList& ClassList()
{
    // A function-local static is built on first use, so registrations in other files that run
    // before this file's globals still find a constructed list.
    static ScriptClassList classes;
    return classes;
}
} // namespace

MethodTable::MethodTable(const char* scriptName, const ObjectKind* kind, std::initializer_list<MethodEntry> entries)
    : m_ScriptName(scriptName), m_Kind(kind), m_Base(nullptr), m_Entries(entries)
{
    // Find and the users of GetEntries stop on this terminator, and GetCount subtracts it.
    m_Entries.push_back(MethodEntry{nullptr, nullptr});
}

MethodTable::MethodTable(const char* scriptName, const ObjectKind* kind, const MethodTable& base,
                         std::initializer_list<const char*> omitted, std::initializer_list<MethodEntry> entries)
    : m_ScriptName(scriptName), m_Kind(kind), m_Base(&base)
{
    // Reserves room for every base entry even when some are omitted, so the count is an upper
    // bound.
    m_Entries.reserve(base.GetCount() + entries.size() + 1);
    // The copies keep the base's operation pointers, which work on derived objects only because
    // those share the base object's address.
    for (const MethodEntry* e = base.GetEntries(); e->name; ++e)
        if (!IsOmitted(e->name, omitted))
            m_Entries.push_back(*e);
    m_Entries.insert(m_Entries.end(), entries.begin(), entries.end());
    m_Entries.push_back(MethodEntry{nullptr, nullptr});
}

MethodTable::MethodTable(const char* scriptName, const ObjectKind* kind, const MethodTable& base,
                         EntryVector entries)
    : m_ScriptName(scriptName), m_Kind(kind), m_Base(&base), m_Entries(std::move(entries))
{
    // Here the base serves only IsA; none of its entries are copied.
    m_Entries.push_back(MethodEntry{nullptr, nullptr});
}

const MethodEntry* MethodTable::Find(const char* name) const
{
    for (const MethodEntry* e = GetEntries(); e->name; ++e)
        if (SameName(e->name, name))
            return e;
    return nullptr;
}

bool MethodTable::IsA(const char* scriptName) const
{
    // For a ConstantForce table this checks "ConstantForce", then its base "Force", then stops at
    // the null base.
    for (const MethodTable* t = this; t; t = t->m_Base)
        if (SameName(t->m_ScriptName, scriptName))
            return true;
    return false;
}

PropertyTable::PropertyTable(const char* scriptName, std::initializer_list<PropertyEntry> entries)
    : m_ScriptName(scriptName), m_Entries(entries)
{
    m_Entries.push_back(PropertyEntry{nullptr, nullptr, nullptr, 0});
}

const PropertyEntry* PropertyTable::Find(const char* name) const
{
    for (const PropertyEntry* e = GetEntries(); e->name; ++e)
        if (SameName(e->name, name))
            return e;
    return nullptr;
}

ScriptClassRegistration::ScriptClassRegistration(const MethodTable& methods, const PropertyTable* properties)
    : m_Methods(methods), m_Properties(properties)
{
    ClassList().push_back(this);
}

const ScriptClassList& GetScriptClasses()
{
    return ClassList();
}

const MethodTable* GetScriptClass(lua_State* state, int index)
{
    // A script-layer userdata holds exactly one pointer, so any other size is rejected before its
    // metatable is touched.
    if (!state || lua_type(state, index) != LUA_TUSERDATA || lua_objlen(state, index) != sizeof(void*))
        return nullptr;
    // Two slots hold the metatable and then the key, which rawget replaces with the value. With no
    // metatable nothing is pushed, so the early return leaves the stack as it was.
    if (!lua_checkstack(state, 2) || !lua_getmetatable(state, index))
        return nullptr;
    // A raw read: the field lives in the metatable itself, out of reach of
    // the scripts (the metatable is protected by its __metatable field).
    lua_pushstring(state, ClassField);
    lua_rawget(state, -2);
    const MethodTable* table = nullptr;
    if (lua_type(state, -1) == LUA_TLIGHTUSERDATA)
        table = static_cast<const MethodTable*>(lua_touserdata(state, -1));
    lua_pop(state, 2);
    return table;
}

void* ToObject(lua_State* state, int index, const char* scriptName)
{
    const MethodTable* table = GetScriptClass(state, index);
    if (!table || !table->IsA(scriptName))
        return nullptr;
    // The userdata's block is the pointer itself, and this reads that pointer, which may be null.
    return *static_cast<void**>(lua_touserdata(state, index));
}

Core::Base* ToEngineObject(lua_State* state, int index)
{
    const MethodTable* table = GetScriptClass(state, index);
    if (!table || !table->GetObjectKind().toEngineObject)
        return nullptr;
    void* object = *static_cast<void**>(lua_touserdata(state, index));
    // A userdata holding null gives null without calling the conversion.
    return object ? table->GetObjectKind().toEngineObject(object) : nullptr;
}

} // namespace Script
} // namespace Lumora
