/*
 * Exposes the moving collision object to scripts as the method table "DynamicObject". Each entry
 * pairs a script method name with a handler, wrapped by Bind, that reads its arguments from the
 * stack, calls the object and returns how many results it pushed. Setters return 0 and change
 * nothing when too few arguments arrive. Numbers pass through the Marshalling checks, so a
 * non-number argument raises a script error. Several getters push nothing when the object has no
 * current collision frame. The table is built once, on first request, and a global registers it at
 * start-up.
 */
#include "Lua_DynamicObjectMethodTable.h"

#include "Collision_DynamicObject.h"
#include "Lua_BindingHelpers.h"
#include "Lua_Marshalling.h"

#include <lua.hpp>

namespace Lumora
{
namespace Script
{
namespace
{
using Collision2D::CollisionActor;
using Collision2D::CollisionFrame;
using Collision2D::DynamicObject;
using Collision2D::LumRect;
using Math::Vector2D;

// Script truth: only nil and false read as false, so a number 0 passed as a flag reads as true.
bool Flag(lua_State* state, int index)
{
    return lua_toboolean(state, index) != 0;
}

int SetZCollision(DynamicObject& object, lua_State* state)
{
    // The byte is the low 8 bits of the number: 257 gives 1, and -1 gives 255.
    if (HasArguments(state, 1))
        object.SetZCollision(CheckLowByte(state, 1));
    return 0;
}

// The point is the last argument; a world position, stored less the centre
// offset.
template <void (DynamicObject::*Set)(const Vector2D&)>
int SetPositionFromLast(DynamicObject& object, lua_State* state)
{
    // Left at its default when the check fails, and passed on only after both fields were read.
    Vector2D position;
    // lua_gettop is the last argument's position, so with (a, b, point) the point comes from
    // position 3 and the earlier arguments are ignored. A non-table last argument sets nothing. A
    // table whose X or Y is not a number raises a script error.
    if (HasArguments(state, 1) && CheckPoint2D(state, lua_gettop(state), position))
        (object.*Set)(position);
    return 0;
}

template <void (DynamicObject::*Set)(float)>
int SetAngle(DynamicObject& object, lua_State* state)
{
    // The first argument as a float: a non-number raises a script error, and a value beyond the
    // float range becomes infinite.
    if (HasArguments(state, 1))
        (object.*Set)(CheckFloat(state, 1));
    return 0;
}

template <void (DynamicObject::*Set)(bool)>
int SetFlag(DynamicObject& object, lua_State* state)
{
    if (HasArguments(state, 1))
        (object.*Set)(Flag(state, 1));
    return 0;
}

// (actor): animation 0, frame 0; (actor, animation): frame 0;
// (actor, animation, frame, ...): both given.
int AddCollisionData(DynamicObject& object, lua_State* state)
{
    // The argument count, taken before anything is read, decides which of animation and frame come
    // from the stack.
    const int count = lua_gettop(state);
    CollisionActor* actor = ToObject<CollisionActor>(state, 1, "CollisionActor");
    // A first argument that is not a CollisionActor adds nothing, and the later arguments are then
    // not checked.
    if (!actor)
        return 0;
    // Only the low 32 bits are kept and read as signed: 4294967295 gives -1, and 4294967296 + 3
    // gives 3.
    const int32_t animation = count >= 2 ? int32_t(CheckLow32(state, 2)) : 0;
    const int32_t frame = count >= 3 ? int32_t(CheckLow32(state, 3)) : 0;
    object.AddCollisionData(actor, animation, frame);
    return 0;
}

// The current frame's rectangle: mirrored by the flip rule with one argument,
// else when the flag is true. Nothing without a current frame.
int SetBoundingRectangle(DynamicObject& object, lua_State* state)
{
    const LumRect* rectangle = ToObject<LumRect>(state, 1, "LumRect");
    CollisionFrame* frame = object.GetCurrentCollisionFrame();
    if (!rectangle || !frame)
        return 0;
    // With only the rectangle passed, the flag is true. With a second argument it is that
    // argument's truth, so (rect, nil) and (rect, false) both pass false.
    frame->SetBoundingRectangle(*rectangle, lua_gettop(state) == 1 || Flag(state, 2));
    return 0;
}

int SetCollisionType(DynamicObject& object, lua_State* state)
{
    if (HasArguments(state, 1))
        object.SetCollisionType(Flag(state, 1) ? 1 : 0);
    return 0;
}

int SetCanCollid(DynamicObject& object, lua_State* state)
{
    // Both the byte and the flag are needed, so a call with one argument changes nothing.
    if (HasArguments(state, 2))
        object.SetCanCollid(CheckLowByte(state, 1), Flag(state, 2));
    return 0;
}

int SetCollisionActor(DynamicObject& object, lua_State* state)
{
    // All three arguments are read before the actor is tested. A non-number animation or frame
    // therefore raises a script error even when the first argument is not a CollisionActor, which
    // then changes nothing.
    if (!HasArguments(state, 3))
        return 0;
    CollisionActor* actor = ToObject<CollisionActor>(state, 1, "CollisionActor");
    const int32_t animation = int32_t(CheckLow32(state, 2));
    const int32_t frame = int32_t(CheckLow32(state, 3));
    if (actor)
        object.SetCollisionActor(actor, animation, frame);
    return 0;
}

int SetCurrentCollisionFrame(DynamicObject& object, lua_State* state)
{
    // Four arguments are required, the last two read as flags. Fewer leave the current frame as it
    // was.
    if (!HasArguments(state, 4))
        return 0;
    const int32_t animation = int32_t(CheckLow32(state, 1));
    const int32_t frame = int32_t(CheckLow32(state, 2));
    object.SetCurrentCollisionFrame(animation, frame, Flag(state, 3), Flag(state, 4));
    return 0;
}

int SetCollisionThickness(DynamicObject& object, lua_State* state)
{
    if (HasArguments(state, 1))
        object.SetCollisionThickness(CheckFloat(state, 1));
    return 0;
}

int GetCurrentHotSpot(DynamicObject& object, lua_State* state)
{
    // The first argument's low byte selects the hot spot. There is no result when the stack cannot
    // grow for the point table.
    if (!HasArguments(state, 1))
        return 0;
    return PushPoint2D(state, object.GetCurrentHotSpot(CheckLowByte(state, 1))) ? 1 : 0;
}

// A copy of the rectangle the last step selected; nothing without a frame.
int GetBoundingRectangle(DynamicObject& object, lua_State* state)
{
    if (!object.GetCurrentCollisionFrame())
        return 0;
    return PushScriptOwnedCopy(state, object.GetBoundingRectangle(), "LumRect");
}

int GetBoundingRectangleCheckingTileMap(DynamicObject& object, lua_State* state)
{
    // Always one result, with or without a current frame.
    PushBoolean(state, object.GetBoundingRectangleCheckingTileMap());
    return 1;
}

int GetCanCollid(DynamicObject& object, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    PushBoolean(state, object.GetCanCollid(CheckLowByte(state, 1)));
    return 1;
}

// Unlike GetBoundingRectangle, this pushes its copy without asking for a current frame.
int GetCurrentBoundingRectangle(DynamicObject& object, lua_State* state)
{
    return PushScriptOwnedCopy(state, object.GetCurrentBoundingRectangle(), "LumRect");
}

// The shapes of the current frame; nothing without one.
template <class Shape, const std::vector<Shape*>& (DynamicObject::*List)() const>
int GetFrameShapes(DynamicObject& object, lua_State* state)
{
    if (!object.GetCurrentCollisionFrame())
        return 0;
    return PushObjectListTable(state, (object.*List)());
}

// Every element of a world list at the current pose.
template <class Geometry, const std::vector<Geometry*>& (DynamicObject::*List)() const>
int GetWorldShapes(DynamicObject& object, lua_State* state)
{
    return PushObjectListTable(state, (object.*List)());
}

int GetCurrentHotSpots(DynamicObject& object, lua_State* state)
{
    // A table of points, one per current hot spot.
    return PushPointListTable(state, object.GetCurrentHotSpots());
}
} // namespace

const MethodTable& GetDynamicObjectMethodTable()
{
    // Built on first call as a function-local static, so the registration global below finds it
    // complete whatever order globals are initialised in. The GetCircles, GetHotSpots and
    // GetLineSegments entries go through GetFrameShapes and need a current frame. The GetCurrent
    // list entries use GetWorldShapes and push whatever the object lists.
    typedef DynamicObject D;
    static const MethodTable table(
        "DynamicObject", EngineClass<D>(),
        {
            {"SetZCollision", &Bind<D, &SetZCollision>},
            {"SetPosition", &Bind<D, &SetPositionFromLast<&D::SetPosition>>},
            {"SetOldPosition", &Bind<D, &SetPositionFromLast<&D::SetOldPosition>>},
            {"SetOrientation", &Bind<D, &SetAngle<&D::SetOrientation>>},
            {"SetOldOrientation", &Bind<D, &SetAngle<&D::SetOldOrientation>>},
            {"SetUpdateOnIdle", &Bind<D, &SetFlag<&D::SetUpdateOnIdle>>},
            {"AddCollisionData", &Bind<D, &AddCollisionData>},
            {"SetBoundingRectangle", &Bind<D, &SetBoundingRectangle>},
            {"SetCollisionType", &Bind<D, &SetCollisionType>},
            {"SetCanCollid", &Bind<D, &SetCanCollid>},
            {"SetCollisionActor", &Bind<D, &SetCollisionActor>},
            {"SetCurrentCollisionFrame", &Bind<D, &SetCurrentCollisionFrame>},
            {"SetCollisionThickness", &Bind<D, &SetCollisionThickness>},
            {"SetBoundingRectangleCheckingTileMap", &Bind<D, &SetFlag<&D::SetBoundingRectangleCheckingTileMap>>},
            {"GetCurrentHotSpot", &Bind<D, &GetCurrentHotSpot>},
            {"GetBoundingRectangle", &Bind<D, &GetBoundingRectangle>},
            {"GetBoundingRectangleCheckingTileMap", &Bind<D, &GetBoundingRectangleCheckingTileMap>},
            {"GetCanCollid", &Bind<D, &GetCanCollid>},
            {"GetCircles", &Bind<D, &GetFrameShapes<Collision2D::DynamicCollisionCircle, &D::GetCircles>>},
            {"GetCurrentBoundingRectangle", &Bind<D, &GetCurrentBoundingRectangle>},
            {"GetCurrentCircles", &Bind<D, &GetWorldShapes<Math::Circle2D, &D::GetCurrentCircles>>},
            {"GetCurrentHotSpots", &Bind<D, &GetCurrentHotSpots>},
            {"GetCurrentLineSegments", &Bind<D, &GetWorldShapes<Math::LineSegment2D, &D::GetCurrentLineSegments>>},
            {"GetHotSpots", &Bind<D, &GetFrameShapes<Collision2D::DynamicCollisionHotSpot, &D::GetHotSpots>>},
            {"GetLineSegments",
             &Bind<D, &GetFrameShapes<Collision2D::DynamicCollisionLineSegment, &D::GetLineSegments>>},
        });
    return table;
}

// Constructed at start-up, it hands the table above to the class registration; the header's extern
// declaration lets other files name it.
const ScriptClassRegistration g_DynamicObjectScriptClass(GetDynamicObjectMethodTable());
} // namespace Script
} // namespace Lumora
