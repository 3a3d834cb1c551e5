/*
 * Builds the script method table of game objects. Each binding takes the object and the Lua state,
 * reads its arguments from stack index 1 on, calls the GameObject member and returns how many
 * results it pushed. Too few arguments, or an argument of the wrong object kind, mean nothing is
 * called and no result comes back. Templates over member pointers serve the many plain float, id
 * and boolean accessors, and small helpers turn null objects or failed pushes into nil or no
 * result. The table is built once inside GetGameObjectMethodTable and handed to the registration
 * at the end.
 */
#include "Lumora_GameObjectMethodTable.h"

#include <cmath>

#include <lua.hpp>

#include "Collision_DynamicObject.h"
#include "Collision_TileMap.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lua_BindingHelpers.h"
#include "Lua_ContactRecordTables.h"
#include "Lua_Marshalling.h"
#include "Lua_ScriptEngine.h"
#include "Lumora_CollisionInfo.h"
#include "Lumora_Engines.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_LumNet.h"
#include "Lumora_LumPlayer.h"
#include "Lumora_NetObjectID.h"
#include "Physics_Force.h"
#include "Physics_MassProperties.h"
#include "Physics_PhysicsEngine.h"

namespace Lumora
{
namespace Script
{
namespace
{
// The object's own conversions between degrees and radians.
const float DegreesToRadians = 0.017453292f;
// The two constants are reciprocal up to float rounding, so the direction setters and getters
// agree: 90 degrees becomes about 1.5708 radians, and atan2 results turn back into degrees.
const float RadiansToDegrees = 57.29578f;



// An object result through its own push; nil for none.
int PushObjectOrNil(lua_State* state, Core::Base* object)
{
    // Always one result, so a script that reads results by position gets nil in its place.
    if (object)
        object->PushToScript(state);
    else
        lua_pushnil(state);
    return 1;
}

// An object result through its own push; no result for none.
int PushObjectIfAny(lua_State* state, Core::Base* object)
{
    // Zero results for null: the script still reads nil from the call, but select('#') counts
    // nothing.
    if (!object)
        return 0;
    object->PushToScript(state);
    return 1;
}

// A point argument, or two numbers x and y; false when neither was given.
bool PointOrNumbers(lua_State* state, Math::Vector2D& point)
{
    // A table at index 1 is read as a point whatever follows it; otherwise two arguments are
    // needed, so SetPosition(3, 4) and SetPosition(point) both work while SetPosition(3) changes
    // nothing.
    if (!HasArguments(state, 1))
        return false;
    if (lua_istable(state, 1))
    {
        point = ToPoint2D(state, 1);
        return true;
    }
    if (!HasArguments(state, 2))
        return false;
    const float x = CheckFloat(state, 1);
    const float y = CheckFloat(state, 2);
    point = Math::Vector2D(x, y);
    return true;
}

// A contact record as its script table; nil for none.
template <class Record>
int PushRecordOrNil(lua_State* state, const Record* record, int (*push)(lua_State*, const Record*))
{
    // A null record and a push that reports a negative count both end in nil.
    if (!record || push(state, record) < 0)
        lua_pushnil(state);
    return 1;
}

// --- generic forms ---------------------------------------------------------------------

template <void (GameObject::*Setter)(float)>
int SetNumber(GameObject& object, lua_State* state)
{
    // One template serves every float setter of the table (life time, z order, angle, scale,
    // opacity and others); without an argument the setter is not called and nothing is returned.
    if (HasArguments(state, 1))
        (object.*Setter)(CheckFloat(state, 1));
    return 0;
}

// Pushes the getter's float as a Lua number; one result in every case.
template <float (GameObject::*Getter)() const>
int GetNumber(GameObject& object, lua_State* state)
{
    lua_pushnumber(state, (object.*Getter)());
    return 1;
}

// A 32-bit id fits exactly in Lua's default double number type, so the script reads the id
// unchanged.
template <std::uint32_t (GameObject::*Getter)() const>
int GetId(GameObject& object, lua_State* state)
{
    lua_pushnumber(state, lua_Number((object.*Getter)()));
    return 1;
}

// Used for visibility and for ObjectInCollision; the C++ bool becomes a Lua boolean.
template <bool (GameObject::*Getter)() const>
int GetBoolean(GameObject& object, lua_State* state)
{
    PushBoolean(state, (object.*Getter)());
    return 1;
}

// --- script and managed objects --------------------------------------------------------------

int ObjectFunction(GameObject& object, lua_State* state)
{
    // Hands the call on to LuaScript::ObjectFunction with whatever script GetScript returns, the
    // stack left as the caller gave it.
    return LuaScript::ObjectFunction(state, object.GetScript());
}

int AddManagedObject(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    // ToEngineObject gives an engine base object; only a Core::Object can be managed, so any other
    // kind fails the cast and is refused.
    Core::Object* managed = dynamic_cast<Core::Object*>(ToEngineObject(state, 1));
    // A copy the script owns goes when the script lets it go, whoever holds
    // it; and an object cannot keep itself alive.
    if (!managed || managed == &object || Core::Base::IsOwnedByScript(state, 1))
        return 0;
    // The second argument is the script global name the object is kept under.
    object.AddManagedObject(managed, CheckString(state, 2));
    return 0;
}

int SetScript(GameObject& object, lua_State* state)
{
    // Only stores the file name; loading and running wait for RunScript.
    if (HasArguments(state, 1))
        object.SetScript(CheckString(state, 1));
    return 0;
}

int RunScript(GameObject& object, lua_State* /*state*/)
{
    // The script's "Constructor" always runs from this binding, since skipConstructor is passed as
    // false.
    object.RunScript(false);
    return 0;
}

// --- mounts and layer ------------------------------------------------------------------------

int Mount(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // ToObject checks the argument against the "GameObject" type name; anything else yields null
    // and the call is ignored, as are the refusals of Mount itself.
    if (GameObject* child = ToObject<GameObject>(state, 1, "GameObject"))
        object.Mount(child);
    return 0;
}

int UnMount(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    if (GameObject* child = ToObject<GameObject>(state, 1, "GameObject"))
        object.UnMount(child);
    return 0;
}

int GetMount(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const std::int64_t index = CheckInt64(state, 1);
    const GameObjectList& mounted = object.GetMountedObjects();
    // The index counts from 0 and its sign is tested before the unsigned comparison, so with two
    // mounted objects GetMount(1) gives the second while GetMount(2) and GetMount(-1) give no
    // result.
    if (index < 0 || std::uint64_t(index) >= mounted.size())
        return 0;
    // The mounted object is pushed under the "GameObject" type name rather than through its own
    // PushToScript.
    Core::Base::PushPointerToScript(state, mounted[std::size_t(index)], "GameObject");
    return 1;
}

int GetMountsCount(GameObject& object, lua_State* state)
{
    lua_pushnumber(state, lua_Number(object.GetMountedObjects().size()));
    return 1;
}

int IsMounted(GameObject& object, lua_State* state)
{
    // True only while another object carries this one.
    PushBoolean(state, object.GetMountParent() != nullptr);
    return 1;
}

int GetMountSupport(GameObject& object, lua_State* state)
{
    // The carrying object, or nil for an object carried by none.
    return PushObjectOrNil(state, object.GetMountParent());
}

int GetLayer(GameObject& object, lua_State* state)
{
    // Nil before a layer has taken the object and after Cleanup.
    return PushObjectOrNil(state, object.GetLayer());
}

// --- name and life -----------------------------------------------------------------------------

int SetName(GameObject& object, lua_State* state)
{
    if (HasArguments(state, 1))
        object.SetName(CheckString(state, 1));
    return 0;
}

int GetName(GameObject& object, lua_State* state)
{
    // The stored name as a Lua string; one result always.
    PushString(state, object.GetName());
    return 1;
}

int ResetAge(GameObject& object, lua_State* /*state*/)
{
    // The age restarts at 0, so a life time of 5 seconds again lasts 5 seconds from this call.
    object.ResetAge();
    return 0;
}

int SetVisible(GameObject& object, lua_State* state)
{
    // lua_toboolean follows Lua truth: only nil and false hide the object, so SetVisible(0) shows
    // it.
    if (HasArguments(state, 1))
        object.SetVisible(lua_toboolean(state, 1) != 0);
    return 0;
}

int Destroy(GameObject& object, lua_State* /*state*/)
{
    object.Destroy();
    return 0;
}

int IsDestroyed(GameObject& object, lua_State* state)
{
    PushBoolean(state, object.IsDestroyed());
    return 1;
}

// --- transform ---------------------------------------------------------------------------------

int SetPosition(GameObject& object, lua_State* state)
{
    // Accepts a point or two numbers; a call the helper rejects moves nothing.
    Math::Vector2D point;
    if (PointOrNumbers(state, point))
        object.SetPosition(point);
    return 0;
}

int SetOldPosition(GameObject& object, lua_State* state)
{
    Math::Vector2D point;
    // Same argument forms as SetPosition.
    if (PointOrNumbers(state, point))
        object.SetOldPosition(point);
    return 0;
}

int SetPositionX(GameObject& object, lua_State* state)
{
    // Keeps the current y and goes through SetPosition, so the engines and mounted objects follow
    // as with any other move.
    if (HasArguments(state, 1))
        object.SetPosition(CheckFloat(state, 1), object.GetPositionY());
    return 0;
}

int GetPosition(GameObject& object, lua_State* state)
{
    // No result when PushPoint2D cannot build the point table.
    return PushPoint2D(state, object.GetPosition()) ? 1 : 0;
}

int SetDirection(GameObject& object, lua_State* state)
{
    // Only a table is accepted; its length does not matter since atan2 uses the ratio: (0, 1)
    // gives 90 degrees, (2, 2) gives 45, (-1, 0) gives 180 and (0, 0) gives 0.
    if (!HasArguments(state, 1) || !lua_istable(state, 1))
        return 0;
    const Math::Vector2D direction = ToVector2D(state, 1);
    object.SetRotationAngle(std::atan2(direction.y, direction.x) * RadiansToDegrees);
    return 0;
}

Math::Vector2D DirectionOf(const GameObject& object)
{
    // A unit vector from the stored angle whatever the scale: 90 degrees gives about (0, 1), 180
    // about (-1, 0).
    const float radians = object.GetRotationAngle() * DegreesToRadians;
    return Math::Vector2D(std::cos(radians), std::sin(radians));
}

int GetDirection(GameObject& object, lua_State* state)
{
    const Math::Vector2D direction = DirectionOf(object);
    return PushVector2D(state, direction.x, direction.y) ? 1 : 0;
}

int GetDirectionX(GameObject& object, lua_State* state)
{
    // Recomputes the whole direction on each call; GetDirectionY does the same.
    lua_pushnumber(state, DirectionOf(object).x);
    return 1;
}

int GetDirectionY(GameObject& object, lua_State* state)
{
    lua_pushnumber(state, DirectionOf(object).y);
    return 1;
}

int SetScale(GameObject& object, lua_State* state)
{
    // Both factors are required: a single number changes nothing, while SetScaleX or SetScaleY
    // change one axis.
    if (!HasArguments(state, 2))
        return 0;
    const float x = CheckFloat(state, 1);
    const float y = CheckFloat(state, 2);
    object.SetScale(x, y);
    return 0;
}

int GetScale(GameObject& object, lua_State* state)
{
    // The two scale factors come back as one vector value, or nothing when it cannot be pushed.
    return PushVector2D(state, object.GetScaleX(), object.GetScaleY()) ? 1 : 0;
}

int SetCenter(GameObject& object, lua_State* state)
{
    // Only a point table is read here, unlike SetPosition, which also takes two numbers.
    if (HasArguments(state, 1) && lua_istable(state, 1))
        object.SetCenter(ToPoint2D(state, 1));
    return 0;
}

int SetCenterX(GameObject& object, lua_State* state)
{
    // Keeps the centre's y; SetCenterY below keeps its x.
    if (HasArguments(state, 1))
        object.SetCenter(Math::Vector2D(CheckFloat(state, 1), object.GetCenter().y));
    return 0;
}

int SetCenterY(GameObject& object, lua_State* state)
{
    if (HasArguments(state, 1))
        object.SetCenter(Math::Vector2D(object.GetCenter().x, CheckFloat(state, 1)));
    return 0;
}

int GetCenter(GameObject& object, lua_State* state)
{
    // The centre as a point; GetCenterX and GetCenterY below give single numbers.
    return PushPoint2D(state, object.GetCenter()) ? 1 : 0;
}

int GetCenterX(GameObject& object, lua_State* state)
{
    lua_pushnumber(state, object.GetCenter().x);
    return 1;
}

int GetCenterY(GameObject& object, lua_State* state)
{
    lua_pushnumber(state, object.GetCenter().y);
    return 1;
}

// --- colour ------------------------------------------------------------------------------------

int SetModulationColor(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1) || !lua_istable(state, 1))
        return 0;
    // The stack top is restored after ToColor, so whatever reading the table left behind is
    // dropped before the binding returns no result.
    const int top = lua_gettop(state);
    const Math::Color color = ToColor(state, 1);
    lua_settop(state, top);
    object.SetModulationColor(color);
    return 0;
}

int GetModulationColor(GameObject& object, lua_State* state)
{
    // No result when the colour table cannot be pushed.
    return PushColor(state, object.GetModulationColor()) ? 1 : 0;
}

template <float Math::Color::*Channel>
int SetModulationChannel(GameObject& object, lua_State* state)
{
    // Read, change one channel, write back: SetModulationR(0.5) on white sets only r to 0.5 and
    // leaves g and b at 1.
    if (!HasArguments(state, 1))
        return 0;
    Math::Color color = object.GetModulationColor();
    color.*Channel = CheckFloat(state, 1);
    object.SetModulationColor(color);
    return 0;
}

template <float Math::Color::*Channel>
int GetModulationChannel(GameObject& object, lua_State* state)
{
    lua_pushnumber(state, object.GetModulationColor().*Channel);
    return 1;
}

// --- collision object ----------------------------------------------------------------------------

int AddCollision(GameObject& object, lua_State* state)
{
    // Both the moving object and the collision layer number are required; a first argument that is
    // not a "DynamicObject" is ignored.
    if (!HasArguments(state, 2))
        return 0;
    Collision2D::DynamicObject* moving = ToObject<Collision2D::DynamicObject>(state, 1, "DynamicObject");
    if (!moving)
        return 0;
    object.AddCollision(moving, CheckInt32(state, 2));
    return 0;
}

int RemoveCollision(GameObject& object, lua_State* /*state*/)
{
    object.RemoveCollision();
    return 0;
}

int GetCollisionObject(GameObject& object, lua_State* state)
{
    // Nil when no moving object is found for the object's id.
    return PushObjectOrNil(state, object.GetCollisionObject());
}

int GetTileMapCollisionObject(GameObject& object, lua_State* state)
{
    return PushObjectOrNil(state, object.GetTileMapCollisionObject());
}

// --- rigid body ------------------------------------------------------------------------------------

int AddPhysicalProperties(GameObject& object, lua_State* state)
{
    // A first argument that is not "MassProperties" gives no result at all rather than false.
    if (!HasArguments(state, 2))
        return 0;
    const Physics2D::MassProperties* mass = ToObject<Physics2D::MassProperties>(state, 1, "MassProperties");
    if (!mass)
        return 0;
    PushBoolean(state, object.AddPhysicalProperties(*mass, CheckInt32(state, 2)));
    return 1;
}

int RemovePhysicalProperties(GameObject& object, lua_State* state)
{
    PushBoolean(state, object.RemovePhysicalProperties());
    return 1;
}

int SetMassProperties(GameObject& object, lua_State* state)
{
    // Goes straight to the physics engine by the body's id; without a body (id 0), without an
    // engine or without valid mass properties nothing changes.
    if (!HasArguments(state, 1))
        return 0;
    const Physics2D::MassProperties* mass = ToObject<Physics2D::MassProperties>(state, 1, "MassProperties");
    Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    if (mass && physics && object.GetPhysicsId() != 0)
        physics->SetMassProperties(object.GetPhysicsId(), *mass);
    return 0;
}

int GetMassProperties(GameObject& object, lua_State* state)
{
    const Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    Physics2D::MassProperties mass;
    // The engine fills a local copy, and the script gets it as a new object it owns, so editing
    // that object changes the body only once it is passed to SetMassProperties.
    if (!physics || object.GetPhysicsId() == 0 || !physics->GetMassProperties(object.GetPhysicsId(), mass))
        return 0;
    return PushScriptOwnedCopy(state, mass, "MassProperties");
}

int GetCenterOfMass(GameObject& object, lua_State* state)
{
    const Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    Math::Vector2D center;
    // No result without a body, without an engine, or when the engine reports no centre.
    if (!physics || object.GetPhysicsId() == 0 || !physics->GetRigidBodyCenterOfMass(object.GetPhysicsId(), center))
        return 0;
    return PushPoint2D(state, center) ? 1 : 0;
}

int SetVelocity(GameObject& object, lua_State* state)
{
    // Only a vector table is taken; the result is SetVelocity's boolean.
    if (!HasArguments(state, 1) || !lua_istable(state, 1))
        return 0;
    PushBoolean(state, object.SetVelocity(ToVector2D(state, 1)));
    return 1;
}

int GetVelocity(GameObject& object, lua_State* state)
{
    Math::Vector2D velocity;
    // Without a rigid body there is no result at all, whereas GetSpeed and GetAngularVelocity
    // answer 0.
    if (!object.GetVelocity(velocity))
        return 0;
    return PushVector2D(state, velocity.x, velocity.y) ? 1 : 0;
}

int SetAngularVelocity(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    PushBoolean(state, object.SetAngularVelocity(CheckFloat(state, 1)));
    return 1;
}

int GetAngularVelocity(GameObject& object, lua_State* state)
{
    float degreesPerSecond = 0.0f;
    if (!object.GetAngularVelocity(degreesPerSecond))
        degreesPerSecond = 0.0f;
    lua_pushnumber(state, degreesPerSecond);
    return 1;
}

int SetSpeed(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    PushBoolean(state, object.SetSpeed(CheckFloat(state, 1)));
    return 1;
}

int GetSpeed(GameObject& object, lua_State* state)
{
    float speed = 0.0f;
    // As with the angular velocity, 0 stands for no rigid body as well as for a body at rest.
    if (!object.GetSpeed(speed))
        speed = 0.0f;
    lua_pushnumber(state, speed);
    return 1;
}

int SetVelocityDirection(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1) || !lua_istable(state, 1))
        return 0;
    PushBoolean(state, object.SetVelocityDirection(ToVector2D(state, 1)));
    return 1;
}

int GetVelocityDirection(GameObject& object, lua_State* state)
{
    Math::Vector2D direction;
    // No result without a rigid body.
    if (!object.GetVelocityDirection(direction))
        return 0;
    return PushVector2D(state, direction.x, direction.y) ? 1 : 0;
}

int AddForce(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    Physics2D::Force* force = ToObject<Physics2D::Force>(state, 1, "Force");
    if (!force)
        return 0;
    // Uses the form without an index, so the script learns only whether the force was added, not
    // the index RemoveForce takes.
    PushBoolean(state, object.AddForce(force));
    return 1;
}

int RemoveForce(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // The index is read as a 32-bit integer and the call's boolean is returned.
    PushBoolean(state, object.RemoveForce(CheckInt32(state, 1)));
    return 1;
}

int RemoveAllForces(GameObject& object, lua_State* /*state*/)
{
    // The boolean of RemoveAllForces is dropped; the script gets no result.
    object.RemoveAllForces();
    return 0;
}

// --- network --------------------------------------------------------------------------------------

int GetNetworkKeyboard(GameObject& object, lua_State* state)
{
    // No result instead of nil when no keyboard is available; GetNetworkMouse below does the same.
    return PushObjectIfAny(state, object.GetNetworkKeyboard());
}

int GetNetworkMouse(GameObject& object, lua_State* state)
{
    return PushObjectIfAny(state, object.GetNetworkMouse());
}

int GetNetworkOwner(GameObject& object, lua_State* state)
{
    const LumNet* net = Engines::GetNetworkEngine();
    const NetObjectID* identity = object.GetNetworkID();
    // Needs both a network engine and a network identity; the identity's owner id is looked up
    // among the players, and no result comes back when none matches.
    if (!net || !identity)
        return 0;
    return PushObjectIfAny(state, net->QueryPlayer(identity->GetOwner()));
}

int ChangeNetworkOwner(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // nil names the local player.
    LumPlayer* owner = nullptr;
    if (!lua_isnil(state, 1))
    {
        owner = ToObject<LumPlayer>(state, 1, "LumPlayer");
        // A non-nil argument that is not a player gives no result rather than false.
        if (!owner)
            return 0;
    }
    PushBoolean(state, object.ChangeNetworkOwner(owner));
    return 1;
}

// --- contacts -------------------------------------------------------------------------------------

int GetNumberOfCollidedSprites(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // The boolean argument is passed to the count unchanged, by Lua truth.
    lua_pushnumber(state, object.GetCollisionInfo().GetNumberOfCollidedSprites(lua_toboolean(state, 1) != 0));
    return 1;
}

template <std::int32_t (CollisionInfo::*Count)() const>
int GetContactCount(GameObject& object, lua_State* state)
{
    // One template for the circle, line segment and tile map counts, which need no argument.
    lua_pushnumber(state, (object.GetCollisionInfo().*Count)());
    return 1;
}

int GetCollidedSprite(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    const std::int32_t index = CheckInt32(state, 1);
    // A sprite index and a boolean flag are both needed; a null sprite gives no result.
    return PushObjectIfAny(state, object.GetCollisionInfo().GetCollidedSprite(index, lua_toboolean(state, 2) != 0));
}

int GetCollidedTileMap(GameObject& /*object*/, lua_State* /*state*/)
{
    return 0;
}

int IsCollidedWithSprite(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    // Searches by sprite name with the same boolean flag as the sprite count.
    const Core::String name = CheckString(state, 1);
    PushBoolean(state, object.GetCollisionInfo().IsCollidedWithSprite(name, lua_toboolean(state, 2) != 0));
    return 1;
}

int IsCollidedWithTileMap(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // Searches the tile map contacts by name; this search takes no flag.
    PushBoolean(state, object.GetCollisionInfo().IsCollidedWithTileMap(CheckString(state, 1)));
    return 1;
}

// A search by a user id (its low 32 bits).
template <bool (CollisionInfo::*Search)(std::int32_t) const>
int SearchUserId(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    PushBoolean(state, (object.GetCollisionInfo().*Search)(std::int32_t(CheckLow32(state, 1))));
    return 1;
}

// My id, and the other shape's user id when given.
template <bool (CollisionInfo::*One)(std::int32_t) const, bool (CollisionInfo::*Two)(std::int32_t, std::int32_t) const>
int SearchMyShape(GameObject& object, lua_State* state)
{
    // The table passes one overloaded name as both One and Two; each template parameter's type
    // selects the one-id or the two-id overload.
    if (!HasArguments(state, 1))
        return 0;
    const std::int32_t myId = std::int32_t(CheckLow32(state, 1));
    // The contacts are fetched once, so both forms search the same copy.
    const CollisionInfo info = object.GetCollisionInfo();
    if (HasArguments(state, 2))
        PushBoolean(state, (info.*Two)(myId, std::int32_t(CheckLow32(state, 2))));
    else
        PushBoolean(state, (info.*One)(myId));
    return 1;
}

int PushEntries(lua_State* state, const CollisionInfo::EntryList& entries)
{
    // A list table with one entry per element, each converted to a Lua number.
    return PushListTable(state, entries.size(), [&](std::size_t i) {
        lua_pushnumber(state, lua_Number(entries[i]));
        return true;
    });
}

// id, cellX, cellY, side, contact index, start.
template <bool (CollisionInfo::*Entries)(std::uint8_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                         CollisionInfo::EntryList&, std::int32_t) const>
int TileEntriesByRectangle(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 6))
        return 0;
    // All six arguments are required; the first is read as its low byte.
    const std::uint8_t id = CheckLowByte(state, 1);
    const std::int32_t cellX = CheckInt32(state, 2);
    const std::int32_t cellY = CheckInt32(state, 3);
    const std::int32_t side = CheckInt32(state, 4);
    const std::int32_t contact = CheckInt32(state, 5);
    const std::int32_t start = CheckInt32(state, 6);
    CollisionInfo::EntryList entries;
    (object.GetCollisionInfo().*Entries)(id, cellX, cellY, side, contact, entries, start);
    // The search's boolean is not passed on: the script gets the list table, filled or not, in
    // either case.
    return PushEntries(state, entries);
}

// id, hot spot, cellX, cellY, side, contact index, start.
template <bool (CollisionInfo::*Entries)(std::uint8_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                         std::int32_t, CollisionInfo::EntryList&, std::int32_t) const>
int TileEntriesByHotSpot(GameObject& object, lua_State* state)
{
    // As the rectangle form with a hot spot as the second argument, seven arguments in all.
    if (!HasArguments(state, 7))
        return 0;
    const std::uint8_t id = CheckLowByte(state, 1);
    const std::int32_t hotSpot = CheckInt32(state, 2);
    const std::int32_t cellX = CheckInt32(state, 3);
    const std::int32_t cellY = CheckInt32(state, 4);
    const std::int32_t side = CheckInt32(state, 5);
    const std::int32_t contact = CheckInt32(state, 6);
    const std::int32_t start = CheckInt32(state, 7);
    CollisionInfo::EntryList entries;
    (object.GetCollisionInfo().*Entries)(id, hotSpot, cellX, cellY, side, contact, entries, start);
    return PushEntries(state, entries);
}

int GetCollidedCircleData(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // The contact index selects one record, and a null record gives nil.
    return PushRecordOrNil(state, object.GetCollisionInfo().GetCollidedCircleData(CheckInt32(state, 1)),
                           &Collision2D::PushCIR_C);
}

int GetCollidedLineSegmentData(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // The same pattern for line segments and, below, tile maps, each with its own record pusher.
    return PushRecordOrNil(state, object.GetCollisionInfo().GetCollidedLineSegmentData(CheckInt32(state, 1)),
                           &Collision2D::PushLNS_C);
}

int GetCollidedTileMapData(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    return PushRecordOrNil(state, object.GetCollisionInfo().GetCollidedTileMapData(CheckInt32(state, 1)),
                           &Collision2D::PushTMAP_C);
}

int GetCollidedSpriteData(GameObject& object, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    const std::int32_t index = CheckInt32(state, 1);
    const CollisionInfo::SpriteContact contact =
        object.GetCollisionInfo().GetCollidedSpriteData(index, lua_toboolean(state, 2) != 0);
    // The detailed geometry is preferred; without it the bounding rectangle is pushed, and nil
    // comes back when neither exists.
    if (contact.geometry)
        return PushRecordOrNil(state, contact.geometry, &Collision2D::PushDGEO_C);
    return PushRecordOrNil(state, contact.boundingRectangle, &Collision2D::PushBRECT_C);
}

} // namespace

int SaveNetworkData(void* object, lua_State* state)
{
    // Script callbacks that get the object untyped; the pointer must point at a GameObject, as a
    // static_cast from void* checks nothing.
    return static_cast<GameObject*>(object)->SaveNetworkData(state);
}

int LoadNetworkData(void* object, lua_State* state)
{
    return static_cast<GameObject*>(object)->LoadNetworkData(state);
}

// The table that gives scripts their game object methods, keyed by the names the scripts call.
const MethodTable& GetGameObjectMethodTable()
{
    // A function-local static: built on the first call and shared by every later one, so the
    // registration below never sees it unbuilt, whatever order the statics are constructed in.
    static const MethodTable table(
        "GameObject", EngineClass<GameObject>(),
        {
            {"ObjectFunction", &Bind<GameObject, &ObjectFunction>},
            {"AddManagedObject", &Bind<GameObject, &AddManagedObject>},
            {"Mount", &Bind<GameObject, &Mount>},
            {"GetMount", &Bind<GameObject, &GetMount>},
            {"UnMount", &Bind<GameObject, &UnMount>},
            {"GetMountsCount", &Bind<GameObject, &GetMountsCount>},
            {"IsMounted", &Bind<GameObject, &IsMounted>},
            {"GetMountSupport", &Bind<GameObject, &GetMountSupport>},
            {"GetLayer", &Bind<GameObject, &GetLayer>},
            {"SetName", &Bind<GameObject, &SetName>},
            {"GetName", &Bind<GameObject, &GetName>},
            {"GetID", &Bind<GameObject, &GetId<&GameObject::GetID>>},
            {"SetLifeTime", &Bind<GameObject, &SetNumber<&GameObject::SetLifeTime>>},
            {"GetLifeTime", &Bind<GameObject, &GetNumber<&GameObject::GetLifeTime>>},
            {"GetAge", &Bind<GameObject, &GetNumber<&GameObject::GetAge>>},
            {"ResetAge", &Bind<GameObject, &ResetAge>},
            {"SetVisible", &Bind<GameObject, &SetVisible>},
            {"GetVisible", &Bind<GameObject, &GetBoolean<&GameObject::GetVisible>>},
            {"Destroy", &Bind<GameObject, &Destroy>},
            {"IsDestroyed", &Bind<GameObject, &IsDestroyed>},
            {"SetPosition", &Bind<GameObject, &SetPosition>},
            {"SetPositionX", &Bind<GameObject, &SetPositionX>},
            {"SetPositionY", &Bind<GameObject, &SetNumber<&GameObject::SetPositionY>>},
            {"GetPosition", &Bind<GameObject, &GetPosition>},
            {"GetPositionX", &Bind<GameObject, &GetNumber<&GameObject::GetPositionX>>},
            {"GetPositionY", &Bind<GameObject, &GetNumber<&GameObject::GetPositionY>>},
            {"SetOldPosition", &Bind<GameObject, &SetOldPosition>},
            {"SetZOrder", &Bind<GameObject, &SetNumber<&GameObject::SetZOrder>>},
            {"GetZOrder", &Bind<GameObject, &GetNumber<&GameObject::GetZOrder>>},
            {"SetRotationAngle", &Bind<GameObject, &SetNumber<&GameObject::SetRotationAngle>>},
            {"SetOldRotationAngle", &Bind<GameObject, &SetNumber<&GameObject::SetOldRotationAngle>>},
            {"GetRotationAngle", &Bind<GameObject, &GetNumber<&GameObject::GetRotationAngle>>},
            {"SetDirection", &Bind<GameObject, &SetDirection>},
            {"SetDirectionX", &Bind<GameObject, &SetNumber<&GameObject::SetDirectionX>>},
            {"SetDirectionY", &Bind<GameObject, &SetNumber<&GameObject::SetDirectionY>>},
            {"GetDirection", &Bind<GameObject, &GetDirection>},
            {"GetDirectionX", &Bind<GameObject, &GetDirectionX>},
            {"GetDirectionY", &Bind<GameObject, &GetDirectionY>},
            {"SetScale", &Bind<GameObject, &SetScale>},
            {"SetScaleX", &Bind<GameObject, &SetNumber<&GameObject::SetScaleX>>},
            {"SetScaleY", &Bind<GameObject, &SetNumber<&GameObject::SetScaleY>>},
            {"GetScale", &Bind<GameObject, &GetScale>},
            {"GetScaleX", &Bind<GameObject, &GetNumber<&GameObject::GetScaleX>>},
            {"GetScaleY", &Bind<GameObject, &GetNumber<&GameObject::GetScaleY>>},
            {"SetCenter", &Bind<GameObject, &SetCenter>},
            {"SetCenterX", &Bind<GameObject, &SetCenterX>},
            {"SetCenterY", &Bind<GameObject, &SetCenterY>},
            {"GetCenter", &Bind<GameObject, &GetCenter>},
            {"GetCenterX", &Bind<GameObject, &GetCenterX>},
            {"GetCenterY", &Bind<GameObject, &GetCenterY>},
            {"SetModulationColor", &Bind<GameObject, &SetModulationColor>},
            {"SetModulationR", &Bind<GameObject, &SetModulationChannel<&Math::Color::r>>},
            {"SetModulationG", &Bind<GameObject, &SetModulationChannel<&Math::Color::g>>},
            {"SetModulationB", &Bind<GameObject, &SetModulationChannel<&Math::Color::b>>},
            {"GetModulationColor", &Bind<GameObject, &GetModulationColor>},
            {"GetModulationR", &Bind<GameObject, &GetModulationChannel<&Math::Color::r>>},
            {"GetModulationG", &Bind<GameObject, &GetModulationChannel<&Math::Color::g>>},
            {"GetModulationB", &Bind<GameObject, &GetModulationChannel<&Math::Color::b>>},
            {"SetOpacity", &Bind<GameObject, &SetNumber<&GameObject::SetOpacity>>},
            {"GetOpacity", &Bind<GameObject, &GetNumber<&GameObject::GetOpacity>>},
            {"AddCollision", &Bind<GameObject, &AddCollision>},
            {"RemoveCollision", &Bind<GameObject, &RemoveCollision>},
            {"ObjectInCollision", &Bind<GameObject, &GetBoolean<&GameObject::ObjectInCollision>>},
            {"GetCollisionId", &Bind<GameObject, &GetId<&GameObject::GetCollisionId>>},
            {"GetCollisionObject", &Bind<GameObject, &GetCollisionObject>},
            {"GetTileMapCollisionObject", &Bind<GameObject, &GetTileMapCollisionObject>},
            {"AddPhysicalProperties", &Bind<GameObject, &AddPhysicalProperties>},
            {"RemovePhysicalProperties", &Bind<GameObject, &RemovePhysicalProperties>},
            {"SetMassProperties", &Bind<GameObject, &SetMassProperties>},
            {"GetMassProperties", &Bind<GameObject, &GetMassProperties>},
            {"GetCenterOfMass", &Bind<GameObject, &GetCenterOfMass>},
            {"SetVelocity", &Bind<GameObject, &SetVelocity>},
            {"GetVelocity", &Bind<GameObject, &GetVelocity>},
            {"SetAngularVelocity", &Bind<GameObject, &SetAngularVelocity>},
            {"GetAngularVelocity", &Bind<GameObject, &GetAngularVelocity>},
            {"SetSpeed", &Bind<GameObject, &SetSpeed>},
            {"GetSpeed", &Bind<GameObject, &GetSpeed>},
            {"SetVelocityDirection", &Bind<GameObject, &SetVelocityDirection>},
            {"GetVelocityDirection", &Bind<GameObject, &GetVelocityDirection>},
            {"AddForce", &Bind<GameObject, &AddForce>},
            {"RemoveForce", &Bind<GameObject, &RemoveForce>},
            {"RemoveAllForces", &Bind<GameObject, &RemoveAllForces>},
            {"GetPhysicsId", &Bind<GameObject, &GetId<&GameObject::GetPhysicsId>>},
            {"GetNetworkKeyboard", &Bind<GameObject, &GetNetworkKeyboard>},
            {"GetNetworkMouse", &Bind<GameObject, &GetNetworkMouse>},
            {"GetNetworkOwner", &Bind<GameObject, &GetNetworkOwner>},
            {"ChangeNetworkOwner", &Bind<GameObject, &ChangeNetworkOwner>},
            {"GetNumberOfCollidedSprites", &Bind<GameObject, &GetNumberOfCollidedSprites>},
            {"GetNumberOfCollidedCircles",
             &Bind<GameObject, &GetContactCount<&CollisionInfo::GetNumberOfCollidedCircles>>},
            {"GetNumberOfCollidedLineSegments",
             &Bind<GameObject, &GetContactCount<&CollisionInfo::GetNumberOfCollidedLineSegments>>},
            {"GetNumberOfCollidedTileMaps",
             &Bind<GameObject, &GetContactCount<&CollisionInfo::GetNumberOfCollidedTileMaps>>},
            {"GetCollidedSprite", &Bind<GameObject, &GetCollidedSprite>},
            {"GetCollidedTileMap", &Bind<GameObject, &GetCollidedTileMap>},
            {"IsCollidedWithSprite", &Bind<GameObject, &IsCollidedWithSprite>},
            {"IsCollidedWithSpriteLineSegment",
             &Bind<GameObject, &SearchUserId<&CollisionInfo::IsCollidedWithSpriteLineSegment>>},
            {"IsCollidedWithSpriteCircle",
             &Bind<GameObject, &SearchUserId<&CollisionInfo::IsCollidedWithSpriteCircle>>},
            {"IsCollidedWithLineSegment", &Bind<GameObject, &SearchUserId<&CollisionInfo::IsCollidedWithLineSegment>>},
            {"IsCollidedWithCircle", &Bind<GameObject, &SearchUserId<&CollisionInfo::IsCollidedWithCircle>>},
            {"IsCollidedWithTileMap", &Bind<GameObject, &IsCollidedWithTileMap>},
            {"IsMyLineSegmentCollided",
             &Bind<GameObject, &SearchMyShape<&CollisionInfo::IsMyLineSegmentCollided,
                                              &CollisionInfo::IsMyLineSegmentCollided>>},
            {"IsMyCircleCollided",
             &Bind<GameObject,
                   &SearchMyShape<&CollisionInfo::IsMyCircleCollided, &CollisionInfo::IsMyCircleCollided>>},
            {"GetTileMapNewEntries_UsingBoundingRectangle",
             &Bind<GameObject,
                   &TileEntriesByRectangle<&CollisionInfo::GetTileMapNewEntries_UsingBoundingRectangle>>},
            {"GetTileMapStaticEntries_UsingBoundingRectangle",
             &Bind<GameObject,
                   &TileEntriesByRectangle<&CollisionInfo::GetTileMapStaticEntries_UsingBoundingRectangle>>},
            {"GetTileMapNewEntries_UsingHotSpot",
             &Bind<GameObject, &TileEntriesByHotSpot<&CollisionInfo::GetTileMapNewEntries_UsingHotSpot>>},
            {"GetTileMapStaticEntries_UsingHotSpot",
             &Bind<GameObject, &TileEntriesByHotSpot<&CollisionInfo::GetTileMapStaticEntries_UsingHotSpot>>},
            {"GetCollidedCircleData", &Bind<GameObject, &GetCollidedCircleData>},
            {"GetCollidedLineSegmentData", &Bind<GameObject, &GetCollidedLineSegmentData>},
            {"GetCollidedTileMapData", &Bind<GameObject, &GetCollidedTileMapData>},
            {"GetCollidedSpriteData", &Bind<GameObject, &GetCollidedSpriteData>},
            {"SetScript", &Bind<GameObject, &SetScript>},
            {"RunScript", &Bind<GameObject, &RunScript>},
        });
    return table;
}

// Constructed with the program's statics; it takes the table from GetGameObjectMethodTable, which
// builds it at that moment unless an earlier call already did.
const ScriptClassRegistration g_GameObjectScriptClass(GetGameObjectMethodTable());

} // namespace Script
} // namespace Lumora
