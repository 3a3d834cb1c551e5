// The records of a game object: its object-graph record (saved games and
// replays), its two network records, and the script values that scripts add
// to a network record. Every number is little-endian; strings are a u32
// length and the bytes.

#include "Lumora_GameObject.h"

#include <lua.hpp>

#include "Core_File.h"
#include "Lua_Marshalling.h"
#include "Lua_ScriptEngine.h"
#include "Lumora_Layer.h"
#include "Lumora_LoadedLinks.h"
#include "Lumora_NetObjectID.h"
#include "Lumora_NetworkFile.h"
#include "Lumora_StreamCounts.h"

namespace Lumora
{

namespace
{
std::uint8_t ReadFlag(Core::File& file)
{
    std::uint8_t value = 0;
    file.ReadValue(value);
    return value != 0 ? 1 : 0;
}

void WriteFlag(Core::File& file, bool value)
{
    file.WriteValue<std::uint8_t>(value ? 1 : 0);
}

// The kind tags of the script value record.
const char* const NilTag = "nil";
const char* const BooleanTag = "tbool";
const char* const LightUserDataTag = "tldata";
const char* const NumberTag = "tnum";
const char* const StringTag = "string";
const char* const TableTag = "ttable";
const char* const FunctionTag = "tfun";
const char* const UserDataTag = "tuser";
// The fewest bytes a script value takes: the tag "nil" alone.
const std::uint32_t MinimumValueBytes = 4 + 3;

// The table classes whose fields travel, with their fields and the script
// constructor that rebuilds them.
struct TableClass
{
    const char* className;
    const char* constructor;
    int fieldCount;
    const char* fields[4];
};
const TableClass TableClasses[] = {
    {"Point2D", "CreatePoint", 2, {"X", "Y", nullptr, nullptr}},
    {"Vector2D", "CreateVector", 2, {"X", "Y", nullptr, nullptr}},
    {"Color", "CreateColor", 4, {"R", "G", "B", "A"}},
};

const TableClass* FindTableClass(const Core::String& className)
{
    for (const TableClass& table : TableClasses)
    {
        if (className == table.className)
            return &table;
    }
    return nullptr;
}

// Writes the script value at the absolute index `index` (not a thread). The
// caller has made room for two more values.
void WriteScriptValue(Core::File& file, lua_State* state, int index)
{
    switch (lua_type(state, index))
    {
    case LUA_TNIL:
        Core::WriteString(file, NilTag);
        break;
    case LUA_TBOOLEAN:
        Core::WriteString(file, BooleanTag);
        WriteFlag(file, lua_toboolean(state, index) != 0);
        break;
    case LUA_TLIGHTUSERDATA:
        Core::WriteString(file, LightUserDataTag);
        break;
    case LUA_TNUMBER:
        Core::WriteString(file, NumberTag);
        file.WriteValue<double>(lua_tonumber(state, index));
        break;
    case LUA_TSTRING:
    {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        Core::WriteString(file, StringTag);
        Core::WriteString(file, Core::String(text, length));
        break;
    }
    case LUA_TTABLE:
    {
        Core::WriteString(file, TableTag);
        lua_getfield(state, index, "className");
        Core::String className;
        if (lua_type(state, -1) == LUA_TSTRING)
        {
            std::size_t length = 0;
            const char* text = lua_tolstring(state, -1, &length);
            className.assign(text, length);
        }
        lua_pop(state, 1);
        Core::WriteString(file, className);
        if (const TableClass* table = FindTableClass(className))
        {
            for (int i = 0; i < table->fieldCount; ++i)
            {
                lua_getfield(state, index, table->fields[i]);
                file.WriteValue<double>(lua_tonumber(state, -1));
                lua_pop(state, 1);
            }
        }
        break;
    }
    case LUA_TFUNCTION:
        Core::WriteString(file, FunctionTag);
        break;
    case LUA_TUSERDATA:
        Core::WriteString(file, UserDataTag);
        break;
    default:
        break;
    }
}

// Reads the payload of one script value of kind `tag` and pushes the value,
// if the kind has one. Returns how many values it pushed (0 or 1); -1 when
// the record ended inside the value.
int ReadScriptValue(Core::File& file, lua_State* state, const Core::String& tag)
{
    if (tag == NilTag)
    {
        lua_pushnil(state);
        return 1;
    }
    if (tag == BooleanTag)
    {
        const std::uint8_t value = ReadFlag(file);
        if (file.HasError())
            return -1;
        lua_pushboolean(state, value);
        return 1;
    }
    if (tag == NumberTag)
    {
        double value = 0.0;
        file.ReadValue(value);
        if (file.HasError())
            return -1;
        lua_pushnumber(state, value);
        return 1;
    }
    if (tag == StringTag)
    {
        Core::String text;
        Core::ReadString(file, text);
        if (file.HasError())
            return -1;
        Script::PushString(state, text);
        return 1;
    }
    if (tag == TableTag)
    {
        Core::String className;
        Core::ReadString(file, className);
        const TableClass* table = FindTableClass(className);
        if (!table)
            return file.HasError() ? -1 : 0;
        double fields[4] = {0.0, 0.0, 0.0, 0.0};
        for (int i = 0; i < table->fieldCount; ++i)
            file.ReadValue(fields[i]);
        if (file.HasError())
            return -1;
        const int at = Script::PushConstructed(state, table->constructor, table->fieldCount);
        if (at == 0)
            return 0;
        for (int i = 0; i < table->fieldCount; ++i)
        {
            lua_pushstring(state, table->fields[i]);
            lua_pushnumber(state, fields[i]);
            lua_rawset(state, at);
        }
        return 1;
    }
    // Light userdata, functions and full userdata carry nothing that means
    // anything to a peer; an unknown tag is skipped.
    return 0;
}
} // namespace

// ---------------------------------------------------------------------------
// Object-graph record

void GameObject::Save(Core::File* file)
{
    if (!file)
        return;
    Core::File& out = *file;
    out << m_Position << m_Center;
    out.WriteValue(m_RotationAngle);
    out.WriteValue(std::uint32_t(m_MountedObjects.size()));
    for (GameObject* mounted : m_MountedObjects)
        out.WriteObject(mounted);
    out.WriteObject(m_MountParent);
    out.WriteObject(m_Layer);
    Core::WriteString(out, m_Name);
    out.WriteValue(m_ScaleX);
    out.WriteValue(m_ScaleY);
    out.WriteValue(m_Opacity);
    out << m_ModulationColor;
    WriteFlag(out, GetVisible());
    out.WriteValue(m_LifeTime);
    out.WriteValue(m_Age);
    out.WriteValue(m_ZOrder);
    out.WriteValue(m_ID);
    // An id the object has given up (RemoveCollision, Cleanup) is written as
    // 0: read back, it would name whatever the engine has put in that slot
    // since, and the loaded object would take another's collision object.
    out.WriteValue(GetAttachedCollisionId());
    out.WriteValue(m_PhysicsId);
    WriteFlag(out, IsDestroyed());
    WriteFlag(out, m_DestroyRequested != 0);
    WriteFlag(out, m_TransformEnabled != 0);
    WriteFlag(out, m_CleanedUp != 0);
    WriteFlag(out, m_HasScript != 0);
    Core::WriteString(out, m_ScriptFile);
    WriteFlag(out, m_ClonedScript != 0);
    WriteFlag(out, m_ScriptConstructed != 0);

    // The managed objects are the script's: only a script that runs has them
    // to write, and its constructor makes them again on reading.
    if (m_ScriptConstructed && ScriptHooksRun())
    {
        for (const Core::SmartPointer<Core::Object>& managed : m_ManagedObjects)
        {
            if (managed)
                managed->Save(file);
        }
        LuaScript::CallHook(m_Script, "Save");
    }
}

void GameObject::Load(Core::File* file)
{
    if (!file)
        return;
    LoadedLinks::Scope links(this);
    Core::File& in = *file;
    // The stream says who carries this object and whom it carries.
    UnlinkMounts();

    in >> m_Position >> m_Center;
    in.ReadValue(m_RotationAngle);
    ReadObjectList<GameObject>(in, m_MountedObjects);
    Core::ReadObject(in, m_MountParent);
    Core::ReadObject(in, m_Layer);
    Core::ReadString(in, m_Name);
    in.ReadValue(m_ScaleX);
    in.ReadValue(m_ScaleY);
    in.ReadValue(m_Opacity);
    in >> m_ModulationColor;
    m_SceneNode->SetVisible(ReadFlag(in) != 0, true);
    in.ReadValue(m_LifeTime);
    in.ReadValue(m_Age);
    in.ReadValue(m_ZOrder);
    in.ReadValue(m_ID);
    std::uint32_t collisionId = 0;
    in.ReadValue(collisionId);
    in.ReadValue(m_PhysicsId);
    SetDead(ReadFlag(in) != 0);
    m_DestroyRequested = ReadFlag(in);
    m_TransformEnabled = ReadFlag(in);
    m_CleanedUp = ReadFlag(in);
    m_HasScript = ReadFlag(in);
    Core::ReadString(in, m_ScriptFile);
    m_ClonedScript = ReadFlag(in);
    m_ScriptConstructed = ReadFlag(in);
    m_SharedScript = nullptr;

    // A cleaned-up object has given its collision object up for good.
    RestoreCollisionId(m_CleanedUp ? 0 : collisionId);
    ClaimCollisionObject();

    if (in.HasError())
        return;
    if (m_HasScript && !m_ScriptFile.empty() && m_ScriptConstructed)
    {
        RunScript(false);
        if (ScriptHooksRun())
        {
            for (const Core::SmartPointer<Core::Object>& managed : m_ManagedObjects)
            {
                if (in.HasError())
                    break;
                if (managed)
                    managed->Load(file);
            }
            LuaScript::CallHook(m_Script, "Load");
        }
    }
}

// ---------------------------------------------------------------------------
// Network records

void GameObject::WriteNetworkPose(Core::File& out) const
{
    Core::WriteString(out, m_Name);
    out << m_Position << m_Center;
    out.WriteValue(m_RotationAngle);
    out.WriteValue(m_ScaleX);
    out.WriteValue(m_ScaleY);
    WriteFlag(out, GetVisible());
}

void GameObject::NetworkSave(NetworkFile* file)
{
    if (!file)
        return;
    Core::File& out = *file;
    WriteNetworkPose(out);
    out.WriteValue(m_LifeTime);
    out.WriteValue(m_Age);
    out.WriteValue(m_ZOrder);
    out << m_ModulationColor;
    // Two reserved words.
    out.WriteValue<std::uint32_t>(0);
    out.WriteValue<std::uint32_t>(0);
    const NetObjectID* identity = GetNetworkID();
    WriteFlag(out, identity != nullptr);
    if (identity)
    {
        out.WriteValue<std::int32_t>(identity->GetOwner());
        out.WriteValue<std::int32_t>(identity->GetObjectNumber());
    }
    WriteFlag(out, m_HasScript != 0);
    Core::WriteString(out, m_ScriptFile);
    WriteFlag(out, m_ClonedScript != 0);
    WriteFlag(out, m_ScriptConstructed != 0);

    if (m_ScriptConstructed && ScriptHooksRun())
        LuaScript::CallHook(m_Script, "NetworkSave");
}

void GameObject::NetworkLoad(NetworkFile* file)
{
    if (!file)
        return;
    Core::File& in = *file;
    Core::String name;
    Core::ReadString(in, name);
    SetName(name);
    in >> m_Position >> m_Center;
    in.ReadValue(m_RotationAngle);
    // The first sync after this takes the pose it receives as it stands.
    m_NetworkTargetPosition = m_Position;
    m_NetworkTargetAngle = m_RotationAngle;
    m_SnapToTarget = 1;
    in.ReadValue(m_ScaleX);
    in.ReadValue(m_ScaleY);
    m_SceneNode->SetVisible(ReadFlag(in) != 0, true);
    in.ReadValue(m_LifeTime);
    in.ReadValue(m_Age);
    in.ReadValue(m_ZOrder);
    in >> m_ModulationColor;
    std::uint32_t reserved = 0;
    in.ReadValue(reserved);
    in.ReadValue(reserved);

    // A copy received from a peer moves as the peer says, not by physics.
    RemovePhysicalProperties();

    std::uint8_t hasIdentity = 0;
    in.ReadValue(hasIdentity);
    if (hasIdentity == 1)
    {
        std::int32_t owner = 0;
        std::int32_t objectNumber = 0;
        in.ReadValue(owner);
        in.ReadValue(objectNumber);
        if (!in.HasError())
            SetNetworkID(LUMORA_NEW NetObjectID(owner, objectNumber));
    }

    m_SharedScript = nullptr;
    m_HasScript = ReadFlag(in);
    Core::ReadString(in, m_ScriptFile);
    m_ClonedScript = ReadFlag(in);
    m_ScriptConstructed = ReadFlag(in);

    if (in.HasError())
        return;
    if (m_HasScript && m_ScriptConstructed)
    {
        RunScript(false);
        if (ScriptHooksRun())
            LuaScript::CallHook(m_Script, "NetworkLoad");
    }
}

void GameObject::NetworkSyncSend(NetworkFile* file)
{
    if (!file)
        return;
    Core::File& out = *file;
    WriteNetworkPose(out);
    out << m_ModulationColor;
    WriteFlag(out, m_HasScript != 0);
    WriteFlag(out, m_ScriptConstructed != 0);
    // The file travels once the script runs here, so that the peer can run
    // it too.
    if (m_HasScript && m_ScriptConstructed)
    {
        Core::WriteString(out, m_ScriptFile);
        if (ScriptHooksRun())
            LuaScript::CallHook(m_Script, "NetworkSyncSend");
    }
}

void GameObject::NetworkSyncReceive(NetworkFile* file)
{
    if (!file)
        return;
    Core::File& in = *file;
    // Read whole before anything changes: a record cut short moves nothing.
    Core::String name;
    Core::ReadString(in, name);
    Math::Vector2D targetPosition;
    Math::Vector2D center;
    float targetAngle = 0.0f;
    in >> targetPosition >> center;
    in.ReadValue(targetAngle);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    in.ReadValue(scaleX);
    in.ReadValue(scaleY);
    const std::uint8_t visible = ReadFlag(in);
    Math::Color color;
    in >> color;
    const std::uint8_t hasScript = ReadFlag(in);
    const std::uint8_t senderConstructed = ReadFlag(in);
    Core::String scriptFile;
    if (hasScript && senderConstructed)
        Core::ReadString(in, scriptFile);
    if (in.HasError())
        return;

    // Through the layer's name index, so that the object stays findable
    // under its new name and no longer under the old one.
    SetName(name);
    m_Center = center;
    SetNetworkTarget(targetPosition, targetAngle);
    if (m_SnapToTarget)
    {
        SetPosition(targetPosition);
        SetRotationAngle(targetAngle);
        m_SnapToTarget = 0;
    }
    m_ScaleX = scaleX;
    m_ScaleY = scaleY;
    m_SceneNode->SetVisible(visible != 0, true);
    m_ModulationColor = color;
    m_HasScript = hasScript;

    if (hasScript && senderConstructed)
    {
        m_ScriptFile = scriptFile;
        if (!m_ScriptConstructed)
            RunScript(true);
        if (ScriptHooksRun())
            LuaScript::CallHook(m_Script, "NetworkSyncReceive");
    }
}

// ---------------------------------------------------------------------------
// Script values in network records

int GameObject::SaveNetworkData(lua_State* state)
{
    NetworkFile* file = GetNetworkFile();
    // Room for a table's field and the value read from it.
    if (!file || !state || !lua_checkstack(state, 2))
        return 0;
    const int top = lua_gettop(state);
    std::uint32_t count = 0;
    for (int i = 1; i <= top; ++i)
    {
        if (lua_type(state, i) != LUA_TTHREAD)
            ++count;
    }
    file->WriteValue(count);
    for (int i = 1; i <= top; ++i)
        WriteScriptValue(*file, state, i);
    return 0;
}

int GameObject::LoadNetworkData(lua_State* state)
{
    NetworkFile* file = GetNetworkFile();
    if (!file || !state)
        return 0;
    std::uint32_t count = 0;
    file->ReadValue(count);
    if (!CountFits(*file, count, MinimumValueBytes))
        return 0;
    int pushed = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Core::String tag;
        Core::ReadString(*file, tag);
        // The value, and a table's constructor call with a key and a value.
        if (file->HasError() || !lua_checkstack(state, 4))
            break;
        const int read = ReadScriptValue(*file, state, tag);
        if (read < 0)
            break;
        pushed += read;
    }
    return pushed;
}

} // namespace Lumora
