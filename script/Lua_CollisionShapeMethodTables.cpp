/*
 * Builds the script method and property tables for the collision rectangle, the frame shapes, the
 * static shapes and the collision assets, and registers each table as a script class. Each table
 * is a function-local static, built on the first call to its getter, and the registrations at the
 * end of the file make those calls during static initialization. Method entries wrap free
 * functions through Bind, which hands them the engine object and the Lua state. Property entries
 * take the object as a void pointer and cast it to the shape. Geometry coming from a script goes
 * through CopyIntoVariant or CopyIntoGeometry, so the values are written into the shape's own
 * geometry, which is allocated the first time it is needed.
 */
#include "Lua_CollisionShapeMethodTables.h"

#include "Collision_GeometricCollision.h"
#include "Collision_Utilities.h"
#include "Lua_Marshalling.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"

#include <cstddef>

#include <lua.hpp>

namespace Lumora
{
namespace Script
{
namespace
{
using namespace Collision2D;
using Math::Circle2D;
using Math::LineSegment2D;
using Math::Vector2D;

// The script class of each geometry, for checked object arguments.
template <class Geometry>
const char* GeometryName();
// Only Circle2D and LineSegment2D have a specialization, and the primary template is declared but
// never defined, so using any other geometry here fails at link time.
template <>
const char* GeometryName<Circle2D>()
{
    // The returned string is the class name that ToObject checks the script argument against.
    return "Circle2D";
}
template <>
const char* GeometryName<LineSegment2D>()
{
    return "LineSegment2D";
}

// Copies the values of a script's geometry into the variant the shape owns,
// making the variant when the shape has none.
template <class Shape, class Geometry>
void CopyIntoVariant(Shape& shape, FlipVariant variant, const Geometry& given)
{
    // When the variant already exists it is overwritten in place, so the shape keeps the same
    // geometry object. Otherwise a fresh copy is allocated with LUMORA_NEW and handed to
    // SetVariant.
    if (Geometry* own = shape.GetVariant(variant))
        *own = given;
    else
        shape.SetVariant(variant, LUMORA_NEW Geometry(given));
}

// The same for the geometry of a static shape.
template <class Shape, class Geometry>
void CopyIntoGeometry(Shape& shape, const Geometry& given)
{
    // The static-shape counterpart of CopyIntoVariant: the geometry is assigned in place when
    // present, and a new copy is passed to SetGeometry otherwise.
    if (Geometry* own = shape.GetGeometry())
        *own = given;
    else
        shape.SetGeometry(LUMORA_NEW Geometry(given));
}

// --- frame shapes ------------------------------------------------------------

// Properties of the four variants. The accessors are given the shape itself
// (offset 0) and pick the variant.
template <class Shape, class Geometry, FlipVariant Variant>
int GetVariantProperty(lua_State* state, void* object)
{
    // The property entries use offset 0, so `object` is the shape itself. The template argument
    // selects one of the four flip variants.
    Geometry* geometry = static_cast<Shape*>(object)->GetVariant(Variant);
    // A variant that was never set makes the property read return no value, which a script sees as
    // nil.
    if (!geometry)
        return 0;
    geometry->PushToScript(state);
    return 1;
}

// A value of another class is ignored.
template <class Shape, class Geometry, FlipVariant Variant>
int SetVariantProperty(lua_State* state, void* object)
{
    // The assigned value is read from stack slot 3. Anything that is not the geometry's class
    // leaves the variant untouched.
    if (const Geometry* given = ToObject<Geometry>(state, 3, GeometryName<Geometry>()))
        CopyIntoVariant(*static_cast<Shape*>(object), Variant, *given);
    return 0;
}

// The user id keeps the low 32 bits of the number; it reads back unsigned.
template <class Shape>
int SetUserId(Shape& shape, lua_State* state)
{
    // Called with no argument, the stored id stays as it was.
    if (HasArguments(state, 1))
        shape.SetUserId(int32_t(CheckLow32(state, 1)));
    return 0;
}

template <class Shape>
int GetUserId(Shape& shape, lua_State* state)
{
    // The stored id is read back through uint32_t, so the round trip is unsigned. For example, a
    // stored int32 of -1 comes back as 4294967295.
    lua_pushnumber(state, uint32_t(shape.GetUserId()));
    return 1;
}

template <FlipVariant Variant>
int GetHotSpot(DynamicCollisionHotSpot& shape, lua_State* state)
{
    // The method returns nothing when the variant has no hot spot or when PushPoint2D fails.
    const Vector2D* point = shape.GetHotSpot(Variant);
    return point && PushPoint2D(state, *point) ? 1 : 0;
}

template <FlipVariant Variant>
int SetHotSpot(DynamicCollisionHotSpot& shape, lua_State* state)
{
    // Only a table argument is converted by ToPoint2D, so for a hot spot the variant's geometry is
    // a Vector2D. Any non-table argument is ignored.
    if (HasArguments(state, 1) && lua_istable(state, 1))
        CopyIntoVariant(shape, Variant, ToPoint2D(state, 1));
    return 0;
}

// --- static shapes -----------------------------------------------------------

template <class Shape, class Geometry>
int GetGeometryProperty(lua_State* state, void* object)
{
    // Works like GetVariantProperty, but for the single geometry of a static shape. A shape
    // without geometry yields no value.
    Geometry* geometry = static_cast<Shape*>(object)->GetGeometry();
    if (!geometry)
        return 0;
    geometry->PushToScript(state);
    return 1;
}

template <class Shape, class Geometry>
int SetGeometryProperty(lua_State* state, void* object)
{
    // Like SetVariantProperty, the value comes from slot 3, and a value of the wrong class is
    // ignored.
    if (const Geometry* given = ToObject<Geometry>(state, 3, GeometryName<Geometry>()))
        CopyIntoGeometry(*static_cast<Shape*>(object), *given);
    return 0;
}

template <class Shape>
int SetZCollision(Shape& shape, lua_State* state)
{
    // The number passes through CheckLowByte before it is stored. With no argument, nothing
    // changes.
    if (HasArguments(state, 1))
        shape.SetZCollision(CheckLowByte(state, 1));
    return 0;
}

template <class Shape>
int GetZCollision(Shape& shape, lua_State* state)
{
    // The result is pushed as an integer, unlike the ids, which are pushed as numbers.
    lua_pushinteger(state, shape.GetZCollision());
    return 1;
}

template <class Shape>
int GetId(Shape& shape, lua_State* state)
{
    // The id is read back unsigned, the same way as the user id.
    lua_pushnumber(state, uint32_t(shape.GetId()));
    return 1;
}

// SetCircle and SetLineSegment: the shape keeps its own geometry and takes
// the values of the one given.
template <class Shape, class Geometry>
int SetGeometry(Shape& shape, lua_State* state)
{
    // Here the geometry is taken from argument 1, not slot 3 as in the property setter. An
    // argument of another class leaves the shape unchanged.
    if (const Geometry* given = ToObject<Geometry>(state, 1, GeometryName<Geometry>()))
        CopyIntoGeometry(shape, *given);
    return 0;
}

template <class Shape, class Geometry>
int GetGeometry(Shape& shape, lua_State* state)
{
    // When the shape has no geometry the method returns nothing.
    Geometry* geometry = shape.GetGeometry();
    if (!geometry)
        return 0;
    geometry->PushToScript(state);
    return 1;
}

// --- assets ------------------------------------------------------------------

// (point, flip): a hot spot; (point, point, user id, flip): a segment;
// (point, radius, user id, flip): a circle; any other count: nothing.
int AddCollisionData(CollisionFrame& frame, lua_State* state)
{
    // The stack count decides the form, and so does the type of slot 2 once there are four
    // arguments. For example, (p, 5, 7, true) adds a circle of radius 5 with user id 7, flipped,
    // while (p, q, 7, false) adds a segment from p to q. If argument 1 is not a point, nothing is
    // added.
    const int count = lua_gettop(state);
    Vector2D first;
    if ((count != 2 && count != 4) || !CheckPoint2D(state, 1, first))
        return 0;
    if (count == 2)
    {
        // Because lua_toboolean treats only nil and false as false, a flag of 0 still counts as
        // flipped.
        frame.AddCollisionHotSpot(first, lua_toboolean(state, 2) != 0);
        return 0;
    }
    const bool flip = lua_toboolean(state, 4) != 0;
    if (lua_istable(state, 2))
    {
        Vector2D second;
        // Once slot 2 is a table it is read as the segment's second end point.
        CheckPoint2D(state, 2, second);
        const int32_t userId = int32_t(CheckLow32(state, 3));
        frame.AddCollisionLineSegment(first, second, userId, flip);
        return 0;
    }
    // A slot 2 that is not a table is read as the circle's radius, through CheckFloat.
    const float radius = CheckFloat(state, 2);
    const int32_t userId = int32_t(CheckLow32(state, 3));
    frame.AddCollisionCircle(first, radius, userId, flip);
    return 0;
}

// (rectangle): the mirrored variants by the flip rule; (rectangle, flip):
// as the flag says; any other count, or no "LumRect": nothing.
int SetBoundingRectangle(CollisionFrame& frame, lua_State* state)
{
    const int count = lua_gettop(state);
    // A call with no arguments, or with three or more, does nothing.
    if (count < 1 || count > 2)
        return 0;
    const LumRect* rectangle = ToObject<LumRect>(state, 1, "LumRect");
    if (rectangle)
        frame.SetBoundingRectangle(*rectangle, count == 1 || lua_toboolean(state, 2));
    return 0;
}

// Only a frame, or an animation, of the script layer's class is appended.
int AddCollisionFrame(CollisionAnimation& animation, lua_State* state)
{
    // An argument that is not a CollisionFrame is ignored. The frame is passed to the animation as
    // a pointer.
    if (CollisionFrame* frame = ToObject<CollisionFrame>(state, 1, "CollisionFrame"))
        animation.AddCollisionFrame(frame);
    return 0;
}

int AddCollisionAnimation(CollisionActor& actor, lua_State* state)
{
    // The actor-level counterpart: an argument that is not a CollisionAnimation adds nothing.
    if (CollisionAnimation* animation = ToObject<CollisionAnimation>(state, 1, "CollisionAnimation"))
        actor.AddCollisionAnimation(animation);
    return 0;
}
} // namespace

// LumRect has no methods. Scripts reach its fields only through the property table below.
const MethodTable& GetLumRectMethodTable()
{
    static const MethodTable table("LumRect", PlainClass<LumRect>(), {});
    return table;
}

const PropertyTable& GetLumRectPropertyTable()
{
    // Each offsetof gives the position of one float field inside LumRect, which the shared float
    // accessors use.
    static const PropertyTable table("LumRect",
                                     {
                                         {"top", &SetFloatProperty, &GetFloatProperty, offsetof(LumRect, top)},
                                         {"left", &SetFloatProperty, &GetFloatProperty, offsetof(LumRect, left)},
                                         {"right", &SetFloatProperty, &GetFloatProperty, offsetof(LumRect, right)},
                                         {"bottom", &SetFloatProperty, &GetFloatProperty, offsetof(LumRect, bottom)},
                                     });
    return table;
}

const MethodTable& GetDynamicCollisionLineSegmentMethodTable()
{
    typedef DynamicCollisionLineSegment S;
    // The only methods are for the user id. The four geometry variants are reached through the
    // property table.
    static const MethodTable table("DynamicCollisionLineSegment", EngineClass<S>(),
                                   {
                                       {"SetUserId", &Bind<S, &SetUserId<S>>},
                                       {"GetUserId", &Bind<S, &GetUserId<S>>},
                                   });
    return table;
}

const PropertyTable& GetDynamicCollisionLineSegmentPropertyTable()
{
    typedef DynamicCollisionLineSegment S;
    typedef LineSegment2D G;
    // Every entry has offset 0 because the accessors cast the object pointer to the shape
    // directly.
    static const PropertyTable table(
        "DynamicCollisionLineSegment",
        {
            {"lineSegmentNoFlip", &SetVariantProperty<S, G, NoFlip>, &GetVariantProperty<S, G, NoFlip>, 0},
            {"lineSegmentHVFlip", &SetVariantProperty<S, G, HVFlip>, &GetVariantProperty<S, G, HVFlip>, 0},
            {"lineSegmentHFlip", &SetVariantProperty<S, G, HFlip>, &GetVariantProperty<S, G, HFlip>, 0},
            {"lineSegmentVFlip", &SetVariantProperty<S, G, VFlip>, &GetVariantProperty<S, G, VFlip>, 0},
        });
    return table;
}

const MethodTable& GetDynamicCollisionCircleMethodTable()
{
    typedef DynamicCollisionCircle S;
    static const MethodTable table("DynamicCollisionCircle", EngineClass<S>(),
                                   {
                                       {"SetUserId", &Bind<S, &SetUserId<S>>},
                                       {"GetUserId", &Bind<S, &GetUserId<S>>},
                                   });
    return table;
}

const PropertyTable& GetDynamicCollisionCirclePropertyTable()
{
    typedef DynamicCollisionCircle S;
    typedef Circle2D G;
    static const PropertyTable table(
        "DynamicCollisionCircle",
        {
            {"circleNoFlip", &SetVariantProperty<S, G, NoFlip>, &GetVariantProperty<S, G, NoFlip>, 0},
            {"circleHVFlip", &SetVariantProperty<S, G, HVFlip>, &GetVariantProperty<S, G, HVFlip>, 0},
            {"circleHFlip", &SetVariantProperty<S, G, HFlip>, &GetVariantProperty<S, G, HFlip>, 0},
            {"circleVFlip", &SetVariantProperty<S, G, VFlip>, &GetVariantProperty<S, G, VFlip>, 0},
        });
    return table;
}

const MethodTable& GetDynamicCollisionHotSpotMethodTable()
{
    typedef DynamicCollisionHotSpot S;
    // The hot spot has no property table, so its four variants are readable and writable only
    // through these eight methods.
    static const MethodTable table("DynamicCollisionHotSpot", EngineClass<S>(),
                                   {
                                       {"GetHotSpotNoFlip", &Bind<S, &GetHotSpot<NoFlip>>},
                                       {"GetHotSpotHVFlip", &Bind<S, &GetHotSpot<HVFlip>>},
                                       {"GetHotSpotHFlip", &Bind<S, &GetHotSpot<HFlip>>},
                                       {"GetHotSpotVFlip", &Bind<S, &GetHotSpot<VFlip>>},
                                       {"SetHotSpotNoFlip", &Bind<S, &SetHotSpot<NoFlip>>},
                                       {"SetHotSpotHVFlip", &Bind<S, &SetHotSpot<HVFlip>>},
                                       {"SetHotSpotHFlip", &Bind<S, &SetHotSpot<HFlip>>},
                                       {"SetHotSpotVFlip", &Bind<S, &SetHotSpot<VFlip>>},
                                   });
    return table;
}

const MethodTable& GetStaticCollisionCircleMethodTable()
{
    typedef StaticCollisionCircle S;
    // The getter is registered as "GetZ_Collision" while the setter is "SetZCollision"; scripts
    // have to use these exact keys.
    static const MethodTable table("StaticCollisionCircle", EngineClass<S>(),
                                   {
                                       {"SetZCollision", &Bind<S, &SetZCollision<S>>},
                                       {"GetZ_Collision", &Bind<S, &GetZCollision<S>>},
                                       {"GetId", &Bind<S, &GetId<S>>},
                                       {"SetUserId", &Bind<S, &SetUserId<S>>},
                                       {"GetUserId", &Bind<S, &GetUserId<S>>},
                                       {"SetCircle", &Bind<S, &SetGeometry<S, Circle2D>>},
                                       {"GetCircle", &Bind<S, &GetGeometry<S, Circle2D>>},
                                   });
    return table;
}

const PropertyTable& GetStaticCollisionCirclePropertyTable()
{
    typedef StaticCollisionCircle S;
    static const PropertyTable table(
        "StaticCollisionCircle",
        {
            {"circle", &SetGeometryProperty<S, Circle2D>, &GetGeometryProperty<S, Circle2D>, 0},
        });
    return table;
}

const MethodTable& GetStaticCollisionLineSegmentMethodTable()
{
    typedef StaticCollisionLineSegment S;
    static const MethodTable table("StaticCollisionLineSegment", EngineClass<S>(),
                                   {
                                       {"SetZCollision", &Bind<S, &SetZCollision<S>>},
                                       {"GetZ_Collision", &Bind<S, &GetZCollision<S>>},
                                       {"GetId", &Bind<S, &GetId<S>>},
                                       {"SetUserId", &Bind<S, &SetUserId<S>>},
                                       {"GetUserId", &Bind<S, &GetUserId<S>>},
                                       {"SetLineSegment", &Bind<S, &SetGeometry<S, LineSegment2D>>},
                                       {"GetLineSegment", &Bind<S, &GetGeometry<S, LineSegment2D>>},
                                   });
    return table;
}

const PropertyTable& GetStaticCollisionLineSegmentPropertyTable()
{
    typedef StaticCollisionLineSegment S;
    static const PropertyTable table(
        "StaticCollisionLineSegment",
        {
            {"lineSegment", &SetGeometryProperty<S, LineSegment2D>, &GetGeometryProperty<S, LineSegment2D>, 0},
        });
    return table;
}

const MethodTable& GetCollisionFrameMethodTable()
{
    typedef CollisionFrame F;
    // Scripts build a frame from its collision data and bounding rectangle, then add it to an
    // animation, and add animations to an actor.
    static const MethodTable table("CollisionFrame", EngineClass<F>(),
                                   {
                                       {"AddCollisionData", &Bind<F, &AddCollisionData>},
                                       {"SetBoundingRectangle", &Bind<F, &SetBoundingRectangle>},
                                   });
    return table;
}

const MethodTable& GetCollisionAnimationMethodTable()
{
    typedef CollisionAnimation A;
    static const MethodTable table("CollisionAnimation", EngineClass<A>(),
                                   {
                                       {"AddCollisionFrame", &Bind<A, &AddCollisionFrame>},
                                   });
    return table;
}

const MethodTable& GetCollisionActorMethodTable()
{
    typedef CollisionActor A;
    static const MethodTable table("CollisionActor", EngineClass<A>(),
                                   {
                                       {"AddCollisionAnimation", &Bind<A, &AddCollisionAnimation>},
                                   });
    return table;
}

// These namespace-scope registrations call the getters, which builds every table during static
// initialization. Since the tables are function-local statics, they exist by the time they are
// used, whatever order the registrations run in.
const ScriptClassRegistration g_LumRectScriptClass(GetLumRectMethodTable(), &GetLumRectPropertyTable());
const ScriptClassRegistration g_DynamicCollisionLineSegmentScriptClass(
    GetDynamicCollisionLineSegmentMethodTable(), &GetDynamicCollisionLineSegmentPropertyTable());
const ScriptClassRegistration g_DynamicCollisionCircleScriptClass(GetDynamicCollisionCircleMethodTable(),
                                                                  &GetDynamicCollisionCirclePropertyTable());
// A registration with only one argument has no property table. This is true of the hot spot and of
// the three asset classes.
const ScriptClassRegistration g_DynamicCollisionHotSpotScriptClass(GetDynamicCollisionHotSpotMethodTable());
const ScriptClassRegistration g_StaticCollisionCircleScriptClass(GetStaticCollisionCircleMethodTable(),
                                                                 &GetStaticCollisionCirclePropertyTable());
const ScriptClassRegistration g_StaticCollisionLineSegmentScriptClass(
    GetStaticCollisionLineSegmentMethodTable(), &GetStaticCollisionLineSegmentPropertyTable());
const ScriptClassRegistration g_CollisionFrameScriptClass(GetCollisionFrameMethodTable());
const ScriptClassRegistration g_CollisionAnimationScriptClass(GetCollisionAnimationMethodTable());
const ScriptClassRegistration g_CollisionActorScriptClass(GetCollisionActorMethodTable());
} // namespace Script
} // namespace Lumora
