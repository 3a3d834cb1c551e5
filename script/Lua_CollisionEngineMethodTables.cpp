/*
 * Binds the collision engine and its layers to Lua: each binding gets the object its method table
 * resolved plus the script's arguments, finds moving objects or layers through the engine, and
 * pushes results with the shared list and copy helpers. A moving object is found by decoding its
 * id into kind, layer and slot. For an id of another kind or an empty slot, flag and thickness
 * getters push false or zero, shape getters push nothing, and setters do nothing. Most bindings
 * first test their argument count with HasArguments and return no values when it fails.
 */
#include "Lua_CollisionEngineMethodTables.h"

#include "Collision_Engine.h"
#include "Lua_BindingHelpers.h"
#include "Lua_Marshalling.h"

#include <lua.hpp>

namespace Lumora
{
namespace Script
{
namespace
{
using Collision2D::CollisionEngine;
using Collision2D::CollisionLayer;
using Collision2D::DynamicObject;
using Collision2D::LumRect;

// The moving object an id names: a moving-object code whose slot holds an
// object; null for any other id.
DynamicObject* MovingObject(const CollisionEngine& engine, uint32_t id)
{
    // Splits the id into kind, layer and slot index; only the moving-object kind is looked up
    // further.
    const Collision2D::DecodedCollisionId decoded = Collision2D::DecodeCollisionId(id);
    if (decoded.kind != Collision2D::CollisionIdKind::DynamicObject)
        return nullptr;
    const CollisionLayer* layer = engine.GetLayer(decoded.layer);
    // A layer index the engine does not know gives null before any slot is looked up.
    return layer ? layer->GetDynamicObject(decoded.index) : nullptr;
}

// The moving object named by the id at argument 1, when there is one.
DynamicObject* MovingObjectArgument(const CollisionEngine& engine, lua_State* state)
{
    // Every moving-object binding takes its id from argument 1.
    return MovingObject(engine, CheckLow32(state, 1));
}

// The layer's static segments or circles in index order; emptied slots take
// no key.
int PushStaticLineSegments(lua_State* state, const CollisionLayer& layer)
{
    const int32_t count = layer.GetStaticLineSegmentsNumber();
    // Slot 0 is passed over: slots run from 1 to count - 1, so a count of 4 reads slots 1, 2 and
    // 3, and a count of 0 or 1 gives an empty table.
    return PushListTable(state, count > 1 ? std::size_t(count - 1) : 0, [&](std::size_t i) {
        Collision2D::StaticCollisionLineSegment* segment = layer.GetStaticLineSegment(int32_t(i + 1));
        if (!segment)
            return false;
        segment->PushToScript(state);
        return true;
    });
}

int PushStaticCircles(lua_State* state, const CollisionLayer& layer)
{
    const int32_t count = layer.GetStaticCirclesNumber();
    // Same slot range as the segments: step i of the walk reads circle slot i + 1.
    return PushListTable(state, count > 1 ? std::size_t(count - 1) : 0, [&](std::size_t i) {
        Collision2D::StaticCollisionCircle* circle = layer.GetStaticCircle(int32_t(i + 1));
        if (!circle)
            return false;
        circle->PushToScript(state);
        return true;
    });
}

// --- "CollisionEngine" -------------------------------------------------------

int SetMaximumInterpolationValue(CollisionEngine&, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // Only counts above 1 are stored: 3 sets the maximum to 3, while 1, 0 or a negative value
    // leaves it as it was. The value is static and shared by every engine, so the bound engine is
    // not used.
    const int32_t count = int32_t(CheckLow32(state, 1));
    if (count > 1)
        CollisionEngine::SetMaximumInterpolationValue(count);
    return 0;
}

int GetMaximumInterpolationValue(CollisionEngine&, lua_State* state)
{
    // Reads the same static value, whichever engine the call came from.
    lua_pushinteger(state, CollisionEngine::GetMaximumInterpolationValue());
    return 1;
}

int ObjectInCollision(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // The id goes to the engine as it is, of whatever kind, unlike the moving-object bindings
    // below.
    PushBoolean(state, engine.ObjectInCollision(CheckLow32(state, 1)));
    return 1;
}

int SetObjectZCollision(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    const uint32_t id = CheckLow32(state, 1);
    const uint8_t plane = CheckLowByte(state, 2);
    lua_pushnumber(state, engine.SetObjectZCollision(id, plane));
    return 1;
}

// The plane byte of the id itself, not the object's present plane.
int GetObjectZCollision(CollisionEngine&, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // Takes bits 16 to 23 of the id: for id 0x00030005 the result is 3. The engine is not
    // consulted.
    lua_pushinteger(state, (CheckLow32(state, 1) >> 16) & 0xFFu);
    return 1;
}

int SetDynamicObjectCanCollid(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 3))
        return 0;
    DynamicObject* object = MovingObjectArgument(engine, state);
    const uint8_t plane = CheckLowByte(state, 2);
    // Any script value but nil and false turns the flag on; when no object is found, the call does
    // nothing.
    if (object)
        object->SetCanCollid(plane, lua_toboolean(state, 3) != 0);
    return 0;
}

int GetDynamicObjectCanCollid(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    const DynamicObject* object = MovingObjectArgument(engine, state);
    const uint8_t plane = CheckLowByte(state, 2);
    // An id that names no moving object reads as false for every plane.
    PushBoolean(state, object && object->GetCanCollid(plane));
    return 1;
}

int SetDynamicObjectCollisionType(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    // The type is stored as 1 for a true script value and 0 otherwise.
    if (DynamicObject* object = MovingObjectArgument(engine, state))
        object->SetCollisionType(lua_toboolean(state, 2) ? 1 : 0);
    return 0;
}

int GetDynamicObjectCollisionType(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const DynamicObject* object = MovingObjectArgument(engine, state);
    // Any non-zero type, however it was set, reads back as true.
    PushBoolean(state, object && object->GetCollisionType() != 0);
    return 1;
}

// The flag is false when it is not given.
int SetDynamicObjectUpdateOnIdle(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    if (DynamicObject* object = MovingObjectArgument(engine, state))
        object->SetUpdateOnIdle(lua_toboolean(state, 2) != 0);
    return 0;
}

int GetDynamicObjectUpdateOnIdle(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const DynamicObject* object = MovingObjectArgument(engine, state);
    // Reads false both when the flag is off and when the id names no object.
    PushBoolean(state, object && object->GetUpdateOnIdle());
    return 1;
}

int SetDynamicObjectCollisionThickness(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    DynamicObject* object = MovingObjectArgument(engine, state);
    // The thickness is read even when no object matches, and is then dropped.
    const float thickness = CheckFloat(state, 2);
    if (object)
        object->SetCollisionThickness(thickness);
    return 0;
}

int GetDynamicObjectCollisionThickness(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const DynamicObject* object = MovingObjectArgument(engine, state);
    // Gives zero when no object matches, so a missing object and a zero thickness look the same to
    // the script.
    lua_pushnumber(state, object ? object->GetCollisionThickness() : 0.0f);
    return 1;
}

int SetDynamicObjectBoundingRectangleCheckingTileMap(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    // Any script value but nil and false turns the check on.
    if (DynamicObject* object = MovingObjectArgument(engine, state))
        object->SetBoundingRectangleCheckingTileMap(lua_toboolean(state, 2) != 0);
    return 0;
}

int GetDynamicObjectBoundingRectangleCheckingTileMap(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const DynamicObject* object = MovingObjectArgument(engine, state);
    PushBoolean(state, object && object->GetBoundingRectangleCheckingTileMap());
    return 1;
}

// The layer of the index at argument 1 (its low byte), or null.
const CollisionLayer* LayerArgument(const CollisionEngine& engine, lua_State* state)
{
    // An unknown index gives null, and the callers then push nothing.
    return engine.GetLayer(CheckLowByte(state, 1));
}

int GetStaticLineSegments(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const CollisionLayer* layer = LayerArgument(engine, state);
    // Without a layer the binding returns no values, so the script receives nil.
    return layer ? PushStaticLineSegments(state, *layer) : 0;
}

int GetStaticCircles(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const CollisionLayer* layer = LayerArgument(engine, state);
    // Uses the same layer lookup as the segments, with the same empty result for an unknown index.
    return layer ? PushStaticCircles(state, *layer) : 0;
}

int GetStaticLineSegmentsNumber(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const CollisionLayer* layer = LayerArgument(engine, state);
    if (!layer)
        return 0;
    // Pushes the raw count, one above the highest slot, so the table from GetStaticLineSegments
    // holds at most this many less one.
    lua_pushnumber(state, layer->GetStaticLineSegmentsNumber());
    return 1;
}

int GetStaticCirclesNumber(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const CollisionLayer* layer = LayerArgument(engine, state);
    if (!layer)
        return 0;
    // Counts are pushed as Lua numbers, not integers, like the segment count.
    lua_pushnumber(state, layer->GetStaticCirclesNumber());
    return 1;
}

// The shapes of the current frame of the moving object the id names: one
// binding per shape list (GetLineSegments, GetCircles, GetHotSpots).
template <class Shape, const std::vector<Shape*>& (DynamicObject::*List)() const>
int GetDynamicObjectShapes(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const DynamicObject* object = MovingObjectArgument(engine, state);
    // Without a current collision frame nothing is pushed, even when the object exists.
    if (!object || !object->GetCurrentCollisionFrame())
        return 0;
    // List names the object's member, such as GetCircles for the circle binding.
    return PushObjectListTable(state, (object->*List)());
}

// Every element of a world list at the current pose, the elements beyond the
// current frame's shapes included.
template <class Geometry, const std::vector<Geometry*>& (DynamicObject::*List)() const>
int GetCurrentDynamicObjectShapes(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const DynamicObject* object = MovingObjectArgument(engine, state);
    // There is no frame test here: the world lists are pushed whenever the object exists.
    return object ? PushObjectListTable(state, (object->*List)()) : 0;
}

int GetCurrentDynamicObjectHotSpots(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const DynamicObject* object = MovingObjectArgument(engine, state);
    return object ? PushPointListTable(state, object->GetCurrentHotSpots()) : 0;
}

// A rectangle of another class counts as a missing argument.
int SetObjectBoundingRectangle(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    // The id is read before the rectangle, and the engine receives it whatever its kind.
    const uint32_t id = CheckLow32(state, 1);
    const LumRect* rectangle = ToObject<LumRect>(state, 2, "LumRect");
    // A nil value or a value of another class leaves the engine's rectangle unchanged.
    if (rectangle)
        engine.SetObjectBoundingRectangle(id, *rectangle);
    return 0;
}

int GetObjectBoundingRectangle(CollisionEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // The script gets its own copy, so changing it does not touch the engine's rectangle;
    // SetObjectBoundingRectangle is what writes one back.
    return PushScriptOwnedCopy(state, engine.GetObjectBoundingRectangle(CheckLow32(state, 1)), "LumRect");
}

// Reads its id without counting the arguments: a missing id is an error.
int GetCurrentObjectBoundingRectangle(CollisionEngine& engine, lua_State* state)
{
    return PushScriptOwnedCopy(state, engine.GetCurrentObjectBoundingRectangle(CheckLow32(state, 1)), "LumRect");
}

// --- "CollisionLayer" --------------------------------------------------------

int GetLineSegments(CollisionLayer& layer, lua_State* state)
{
    // The layer methods share the engine bindings' helpers, so the same slot range applies.
    return PushStaticLineSegments(state, layer);
}

int GetCircles(CollisionLayer& layer, lua_State* state)
{
    return PushStaticCircles(state, layer);
}

int GetLineSegmentsNumber(CollisionLayer& layer, lua_State* state)
{
    // Also pushes the raw count, one above the highest slot.
    lua_pushnumber(state, layer.GetStaticLineSegmentsNumber());
    return 1;
}

int GetCirclesNumber(CollisionLayer& layer, lua_State* state)
{
    lua_pushnumber(state, layer.GetStaticCirclesNumber());
    return 1;
}
} // namespace

const MethodTable& GetCollisionEngineMethodTable()
{
    typedef CollisionEngine E;
    typedef DynamicObject D;
    // Built once, on the first call, as a function-local static; each entry maps a script name to
    // its binding, which Bind adapts for the engine class.
    static const MethodTable table(
        "CollisionEngine", PlainClass<E>(),
        {
            {"SetMaximumInterpolationValue", &Bind<E, &SetMaximumInterpolationValue>},
            {"GetMaximumInterpolationValue", &Bind<E, &GetMaximumInterpolationValue>},
            {"ObjectInCollision", &Bind<E, &ObjectInCollision>},
            {"SetObjectZCollision", &Bind<E, &SetObjectZCollision>},
            {"GetObjectZCollision", &Bind<E, &GetObjectZCollision>},
            {"SetDynamicObjectCanCollid", &Bind<E, &SetDynamicObjectCanCollid>},
            {"GetDynamicObjectCanCollid", &Bind<E, &GetDynamicObjectCanCollid>},
            {"SetDynamicObjectCollisionType", &Bind<E, &SetDynamicObjectCollisionType>},
            {"GetDynamicObjectCollisionType", &Bind<E, &GetDynamicObjectCollisionType>},
            {"SetDynamicObjectUpdateOnIdle", &Bind<E, &SetDynamicObjectUpdateOnIdle>},
            {"GetDynamicObjectUpdateOnIdle", &Bind<E, &GetDynamicObjectUpdateOnIdle>},
            {"SetDynamicObjectCollisionThickness", &Bind<E, &SetDynamicObjectCollisionThickness>},
            {"GetDynamicObjectCollisionThickness", &Bind<E, &GetDynamicObjectCollisionThickness>},
            {"SetDynamicObjectBoundingRectangleCheckingTileMap",
             &Bind<E, &SetDynamicObjectBoundingRectangleCheckingTileMap>},
            {"GetDynamicObjectBoundingRectangleCheckingTileMap",
             &Bind<E, &GetDynamicObjectBoundingRectangleCheckingTileMap>},
            {"GetStaticLineSegments", &Bind<E, &GetStaticLineSegments>},
            {"GetStaticCircles", &Bind<E, &GetStaticCircles>},
            {"GetStaticLineSegmentsNumber", &Bind<E, &GetStaticLineSegmentsNumber>},
            {"GetStaticCirclesNumber", &Bind<E, &GetStaticCirclesNumber>},
            {"GetDynamicObjectLineSegments",
             &Bind<E, &GetDynamicObjectShapes<Collision2D::DynamicCollisionLineSegment, &D::GetLineSegments>>},
            {"GetDynamicObjectCircles",
             &Bind<E, &GetDynamicObjectShapes<Collision2D::DynamicCollisionCircle, &D::GetCircles>>},
            {"GetDynamicObjectHotSpots",
             &Bind<E, &GetDynamicObjectShapes<Collision2D::DynamicCollisionHotSpot, &D::GetHotSpots>>},
            {"GetCurrentDynamicObjectLineSegments",
             &Bind<E, &GetCurrentDynamicObjectShapes<Math::LineSegment2D, &D::GetCurrentLineSegments>>},
            {"GetCurrentDynamicObjectCircles",
             &Bind<E, &GetCurrentDynamicObjectShapes<Math::Circle2D, &D::GetCurrentCircles>>},
            {"GetCurrentDynamicObjectHotSpots", &Bind<E, &GetCurrentDynamicObjectHotSpots>},
            {"SetObjectBoundingRectangle", &Bind<E, &SetObjectBoundingRectangle>},
            {"GetObjectBoundingRectangle", &Bind<E, &GetObjectBoundingRectangle>},
            {"GetCurrentObjectBoundingRectangle", &Bind<E, &GetCurrentObjectBoundingRectangle>},
        });
    return table;
}

const MethodTable& GetCollisionLayerMethodTable()
{
    typedef CollisionLayer L;
    // The layer table is built the same way, on its first call.
    static const MethodTable table("CollisionLayer", PlainClass<L>(),
                                   {
                                       {"GetLineSegments", &Bind<L, &GetLineSegments>},
                                       {"GetCircles", &Bind<L, &GetCircles>},
                                       {"GetLineSegmentsNumber", &Bind<L, &GetLineSegmentsNumber>},
                                       {"GetCirclesNumber", &Bind<L, &GetCirclesNumber>},
                                   });
    return table;
}

// Both registrations are made during static initialisation and call the getters, which build the
// tables at that point.
const ScriptClassRegistration g_CollisionEngineScriptClass(GetCollisionEngineMethodTable());
const ScriptClassRegistration g_CollisionLayerScriptClass(GetCollisionLayerMethodTable());
} // namespace Script
} // namespace Lumora
