/*
 * Binds the script method table "Layer": each entry forwards a script call to a free function that
 * takes the layer and the Lua state, reads its arguments from stack index 1 upward, calls the
 * layer or the collision engine, and returns how many values it pushed. Setters push nothing and
 * leave the layer unchanged when HasArguments refuses the call or an argument has the wrong type;
 * getters push one value. The table is built once, on first use, and registered through
 * g_LayerScriptClass. The layer-partition entries reuse the collision-data functions.
 */
#include "Lumora_LayerMethodTable.h"

#include <lua.hpp>

#include "Collision_Engine.h"
#include "Lua_Marshalling.h"
#include "Lumora_Engines.h"
#include "Lumora_Layer.h"
#include "Lumora_LumPlayer.h"

namespace Lumora
{
namespace Script
{
namespace
{
// An optional player argument: absent or nil gives null; anything but a
// player makes `valid` false.
LumPlayer* OptionalPlayer(lua_State* state, int index, bool& valid)
{
    // Set before the nil test so that an absent owner counts as a valid one.
    valid = true;
    if (lua_isnoneornil(state, index))
        return nullptr;
    // ToObject yields null for a value that is not a LumPlayer, which is how a wrong type is told
    // apart from a missing argument.
    LumPlayer* player = ToObject<LumPlayer>(state, index, "LumPlayer");
    valid = player != nullptr;
    return player;
}

int SetName(Layer& layer, lua_State* state)
{
    // With no argument the name stays as it is.
    if (HasArguments(state, 1))
        layer.SetName(CheckString(state, 1));
    return 0;
}

int GetName(Layer& layer, lua_State* state)
{
    PushString(state, layer.GetName());
    return 1;
}

int SetZOrder(Layer& layer, lua_State* state)
{
    if (HasArguments(state, 1))
        layer.SetZOrder(CheckFloat(state, 1));
    return 0;
}

int GetZOrder(Layer& layer, lua_State* state)
{
    lua_pushnumber(state, layer.GetZOrder());
    return 1;
}

int SetScale(Layer& layer, lua_State* state)
{
    // Both components are needed; a call with only x leaves the scale unchanged.
    if (!HasArguments(state, 2))
        return 0;
    const float x = CheckFloat(state, 1);
    const float y = CheckFloat(state, 2);
    layer.SetScale(x, y);
    return 0;
}

int GetScale(Layer& layer, lua_State* state)
{
    // Zero results when the push fails, so the returned count always matches what is on the stack.
    return PushVector2D(state, layer.GetScaleX(), layer.GetScaleY()) ? 1 : 0;
}

int SetRotation(Layer& layer, lua_State* state)
{
    if (HasArguments(state, 1))
        layer.SetRotation(CheckFloat(state, 1));
    return 0;
}

int GetRotation(Layer& layer, lua_State* state)
{
    lua_pushnumber(state, layer.GetRotation());
    return 1;
}

int GetIndex(Layer& layer, lua_State* state)
{
    lua_pushinteger(state, layer.GetIndex());
    return 1;
}

int GetLayerCollision(Layer& layer, lua_State* state)
{
    const Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    // No collision engine, or no collision layer for this layer's id, gives zero results and the
    // script sees nil.
    Collision2D::CollisionLayer* collisionLayer = collision ? collision->GetLayer(layer.GetCollisionId()) : nullptr;
    if (!collisionLayer)
        return 0;
    collisionLayer->PushToScript(state);
    return 1;
}

int AddGameObject(Layer& layer, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // A first argument that is not a GameObject makes the call a silent no-op.
    GameObject* object = ToObject<GameObject>(state, 1, "GameObject");
    if (!object)
        return 0;
    // Lua truth rules: an absent or nil second argument gives false, and any value but nil or
    // false gives true, so 0 counts as networked.
    const bool networked = lua_toboolean(state, 2) != 0;
    bool validOwner = true;
    // The owner is optional, but a third argument of the wrong type cancels the whole add.
    LumPlayer* owner = OptionalPlayer(state, 3, validOwner);
    if (!validOwner)
        return 0;
    layer.AddGameObject(object, networked, owner);
    return 0;
}

int AddNetworkGameObject(Layer& layer, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const Core::String name = CheckString(state, 1);
    bool validOwner = true;
    LumPlayer* owner = OptionalPlayer(state, 2, validOwner);
    if (!validOwner)
        return 0;
    GameObject* object = layer.AddNetworkGameObject(name, owner);
    // When the layer makes no object for that name, the script gets no result.
    if (!object)
        return 0;
    object->PushToScript(state);
    return 1;
}

int RemoveGameObject(Layer& layer, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    if (GameObject* object = ToObject<GameObject>(state, 1, "GameObject"))
        layer.RemoveGameObject(object);
    return 0;
}

// p, then a radius (circle) or a second point (segment), then z and an
// optional user id.
int AddCollisionData(Layer& layer, lua_State* state)
{
    // The shape is picked by the second argument, so three arguments and a table first are the
    // minimum for either shape.
    if (!HasArguments(state, 3) || !lua_istable(state, 1))
        return 0;
    const Math::Vector2D p = ToPoint2D(state, 1);
    const std::uint8_t z = Layer::ToZCollision(luaL_checknumber(state, 3));
    // An absent id is 0; otherwise the number goes through Layer::TruncateToInt64 and is then
    // narrowed to 32 bits, which keeps only the low 32 bits of the 64-bit value.
    const std::uint32_t userId =
        lua_isnoneornil(state, 4) ? 0 : static_cast<std::uint32_t>(Layer::TruncateToInt64(luaL_checknumber(state, 4)));
    // A number adds a circle of that radius, a table adds a segment to that point; any other type
    // adds nothing, though z and the id were already checked.
    if (lua_type(state, 2) == LUA_TNUMBER)
        layer.AddStaticCircle(p, CheckFloat(state, 2), z, userId);
    else if (lua_istable(state, 2))
        layer.AddStaticLineSegment(p, ToPoint2D(state, 2), z, userId);
    return 0;
}

int ReadInformationStaticCollision(Layer& layer, lua_State* state)
{
    if (HasArguments(state, 1))
        layer.ReadStaticCollision(CheckString(state, 1));
    return 0;
}

int SetCollisionProperties(Layer& layer, lua_State* state)
{
    if (!HasArguments(state, 3) || !lua_istable(state, 1))
        return 0;
    const Math::Vector2D origin = ToVector2D(state, 1);
    const std::int32_t width = CheckInt32(state, 2);
    const std::int32_t height = CheckInt32(state, 3);
    // The fourth value is fixed at 100; scripts cannot choose it.
    layer.SetCollisionProperties(origin, width, height, 100);
    return 0;
}

int GetCollisionId(Layer& layer, lua_State* state)
{
    lua_pushinteger(state, layer.GetCollisionId());
    return 1;
}

int GetGameObjects(Layer& layer, lua_State* state)
{
    // Room for the table and one pushed object at a time; without it nothing is pushed and the
    // script gets no result.
    if (!ReserveStack(state, 3))
        return 0;
    // Pre-sizes the array part for the object count; keys run 1..n in the live-object map's
    // iteration order.
    lua_createtable(state, int(layer.GetGameObjectsCount()), 0);
    int key = 1;
    for (const Layer::LiveObjectMap::value_type& entry : layer.GetLiveObjects())
    {
        entry.second->PushToScript(state);
        // lua_rawseti pops the object, so the table stays on top for the next entry and for the
        // return.
        lua_rawseti(state, -2, key++);
    }
    return 1;
}

int GetGameObjectsCount(Layer& layer, lua_State* state)
{
    lua_pushinteger(state, lua_Integer(layer.GetGameObjectsCount()));
    return 1;
}

int SetVisibleCollisionData(Layer& layer, lua_State* state)
{
    // Same truth rules as AddGameObject: only nil and false turn the display off.
    if (HasArguments(state, 1))
        layer.SetVisibleCollisionData(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetVisibleCollisionData(Layer& layer, lua_State* state)
{
    PushBoolean(state, layer.GetVisibleCollisionData());
    return 1;
}

// A colour table handed to one of the layer's colour setters.
template <void (Layer::*SetColor)(const Math::Color&)>
int SetColorTable(Layer& layer, lua_State* state)
{
    // The template parameter picks the layer's setter, so one body serves both colour entries.
    if (!HasArguments(state, 1) || !lua_istable(state, 1))
        return 0;
    // ToColor may leave values on the stack; restoring the top keeps the stack as the call found
    // it.
    const int top = lua_gettop(state);
    const Math::Color color = ToColor(state, 1);
    lua_settop(state, top);
    (layer.*SetColor)(color);
    return 0;
}

int GetCollisionDataColor(Layer& layer, lua_State* state)
{
    return PushColor(state, layer.GetCollisionDataColor()) ? 1 : 0;
}

} // namespace

const MethodTable& GetLayerMethodTable()
{
    // Built on the first call only; a function-local static, so registration during static
    // initialisation still finds the table complete.
    static const MethodTable table(
        "Layer", EngineClass<Layer>(),
        {
            {"SetName", &Bind<Layer, &SetName>},
            {"GetName", &Bind<Layer, &GetName>},
            {"SetZOrder", &Bind<Layer, &SetZOrder>},
            {"GetZOrder", &Bind<Layer, &GetZOrder>},
            {"SetScale", &Bind<Layer, &SetScale>},
            {"GetScale", &Bind<Layer, &GetScale>},
            {"SetRotation", &Bind<Layer, &SetRotation>},
            {"GetRotation", &Bind<Layer, &GetRotation>},
            {"GetIndex", &Bind<Layer, &GetIndex>},
            {"GetLayerCollision", &Bind<Layer, &GetLayerCollision>},
            {"AddGameObject", &Bind<Layer, &AddGameObject>},
            {"AddNetworkGameObject", &Bind<Layer, &AddNetworkGameObject>},
            {"RemoveGameObject", &Bind<Layer, &RemoveGameObject>},
            {"AddCollisionData", &Bind<Layer, &AddCollisionData>},
            {"ReadInformation_StaticCollision", &Bind<Layer, &ReadInformationStaticCollision>},
            {"SetCollisionProperties", &Bind<Layer, &SetCollisionProperties>},
            {"GetCollisionId", &Bind<Layer, &GetCollisionId>},
            {"GetGameObjects", &Bind<Layer, &GetGameObjects>},
            {"GetGameObjectsCount", &Bind<Layer, &GetGameObjectsCount>},
            {"SetVisibleCollisionData", &Bind<Layer, &SetVisibleCollisionData>},
            {"GetVisibleCollisionData", &Bind<Layer, &GetVisibleCollisionData>},
            {"SetCollisionDataColor", &Bind<Layer, &SetColorTable<&Layer::SetCollisionDataColor>>},
            {"GetCollisionDataColor", &Bind<Layer, &GetCollisionDataColor>},
            // The layer partition shares the collision data's display switch,
            // and its colour reads back as the collision data's.
            {"SetVisibleLayerPartition", &Bind<Layer, &SetVisibleCollisionData>},
            {"GetVisibleLayerPartition", &Bind<Layer, &GetVisibleCollisionData>},
            {"SetLayerPartitionColor", &Bind<Layer, &SetColorTable<&Layer::SetLayerPartitionColor>>},
            {"GetLayerPartitionColor", &Bind<Layer, &GetCollisionDataColor>},
        });
    return table;
}

// Constructed during static initialisation, so the "Layer" class is registered before any script
// runs.
const ScriptClassRegistration g_LayerScriptClass(GetLayerMethodTable());

} // namespace Script
} // namespace Lumora
