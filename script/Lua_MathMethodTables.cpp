/*
 * Binds the four 2D shape structures to script method tables, one table per shape, and each entry
 * is a Bind adapter around a template or free function below. Accessors read and write the shapes'
 * point, direction and radius fields through pointers to members, so one template serves every
 * shape that has such a field. Classification bindings take another shape, checked by its script
 * name, and call the shape's test with zeroed output variables. They push the Classification code,
 * then the points, and for some tests copies of result shapes. The tables are function-local
 * statics, built once when the registrations at the end of the file run.
 */
#include "Lua_MathMethodTables.h"

#include "Lua_Marshalling.h"
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"

#include <lua.hpp>

namespace Lumora
{
namespace Script
{
namespace
{
using Math::Circle2D;
using Math::Classification;
using Math::Line2D;
using Math::LineSegment2D;
using Math::Ray2D;
using Math::Vector2D;

// The script name of each shape, for checked object arguments.
template <class Shape>
struct ShapeName;
template <>
struct ShapeName<LineSegment2D>
{
    // Each string must equal the name its table is built with below, because ToObject compares the
    // two; with a mismatch every argument of that shape would count as absent.
    static constexpr const char* value = "LineSegment2D";
};
template <>
struct ShapeName<Circle2D>
{
    static constexpr const char* value = "Circle2D";
};
template <>
struct ShapeName<Ray2D>
{
    static constexpr const char* value = "Ray2D";
};
template <>
struct ShapeName<Line2D>
{
    static constexpr const char* value = "Line2D";
};

// The shape argument at `index`, or null when there is none of that class.
template <class Shape>
Shape* ShapeArgument(lua_State* state, int index)
{
    // A userdata of another class, a non-userdata value and a missing argument all give null, and
    // every caller turns that into an empty result.
    return ToObject<Shape>(state, index, ShapeName<Shape>::value);
}

// Results of a classification: the code and up to three further values.
const int ResultRoom = 8;

// Scripts see the enumerator's integer value, not its name, so reordering Math::Classification
// changes the numbers scripts receive.
void PushCode(lua_State* state, Classification code)
{
    lua_pushinteger(state, static_cast<lua_Integer>(code));
}

// One pair of functions serves the first point of every shape (pointA,
// center, origin, point) and the segment's pointB: read as a point table,
// written from one.
template <class Shape, Vector2D Shape::*Point>
int GetPoint(Shape& shape, lua_State* state)
{
    // A failed push returns no results, which a script reads as nil.
    return PushPoint2D(state, shape.*Point) ? 1 : 0;
}

// A missing or non-table argument leaves the field unchanged; only a table is read as a point.
template <class Shape, Vector2D Shape::*Point>
int SetPoint(Shape& shape, lua_State* state)
{
    if (HasArguments(state, 1) && lua_istable(state, 1))
        shape.*Point = ToPoint2D(state, 1);
    return 0;
}

// Needs a `direction` member, which Ray2D and Line2D have; it goes out as a vector table, not a
// point table.
template <class Shape>
int GetDirection(Shape& shape, lua_State* state)
{
    return PushVector2D(state, shape.direction.x, shape.direction.y) ? 1 : 0;
}

template <class Shape>
int SetDirection(Shape& shape, lua_State* state)
{
    if (HasArguments(state, 1) && lua_istable(state, 1))
        shape.direction = ToVector2D(state, 1);
    return 0;
}

// A ray called without an argument gets the zero direction.
int SetRayDirection(Ray2D& ray, lua_State* state)
{
    // Zeroing first means a call with no argument reaches SetDirection, which then returns without
    // writing, so the ray keeps (0, 0); a Line2D called the same way keeps its old direction.
    if (!HasArguments(state, 1))
        ray.direction = Vector2D(0.0f, 0.0f);
    return SetDirection(ray, state);
}

// A yes/no relation with another shape of the same class.
template <class Shape, bool (Shape::*Relation)(const Shape&) const>
int BooleanRelation(Shape& shape, lua_State* state)
{
    // Only the same class is accepted, so passing a ray to a segment's Parallel yields no result
    // at all.
    const Shape* other = ShapeArgument<Shape>(state, 1);
    if (!other)
        return 0;
    PushBoolean(state, (shape.*Relation)(*other));
    return 1;
}

// The angle is pushed as a plain Lua number, exactly as the shape's method returns it.
template <class Shape, float (Shape::*Angle)(const Shape&) const>
int AngleRelation(Shape& shape, lua_State* state)
{
    const Shape* other = ShapeArgument<Shape>(state, 1);
    if (!other)
        return 0;
    lua_pushnumber(state, (shape.*Angle)(*other));
    return 1;
}

// code, first point, second point.
int PushTwoPoints(lua_State* state, Classification code, const Vector2D points[2])
{
    PushCode(state, code);
    PushPoint2D(state, points[0]);
    PushPoint2D(state, points[1]);
    // Always three results, whatever the code; points the test left alone come from the caller's
    // zeroed array.
    return 3;
}

template <class Shape, class Other, Classification (Shape::*Test)(const Other&, Vector2D*) const>
int TwoPointTest(Shape& shape, lua_State* state)
{
    const Other* other = ShapeArgument<Other>(state, 1);
    // The argument is checked before the reservation, so a wrong argument returns without touching
    // the stack.
    if (!other || !ReserveStack(state, ResultRoom))
        return 0;
    // The test may leave either slot unwritten, and zeroing keeps indeterminate values out of the
    // pushed results.
    Vector2D points[2] = {Vector2D(0.0f, 0.0f), Vector2D(0.0f, 0.0f)};
    // The test runs as an argument expression, so it has filled `points` before PushTwoPoints
    // reads them.
    return PushTwoPoints(state, (shape.*Test)(*other, points), points);
}

// code, point: `Test` of this shape with the argument.
template <class Shape, class Other, Classification (Shape::*Test)(const Other&, Vector2D&) const>
int PointTest(Shape& shape, lua_State* state)
{
    const Other* other = ShapeArgument<Other>(state, 1);
    if (!other || !ReserveStack(state, ResultRoom))
        return 0;
    Vector2D point(0.0f, 0.0f);
    // The test must write `point` before PushPoint2D reads it; these two statements keep that
    // order.
    PushCode(state, (shape.*Test)(*other, point));
    PushPoint2D(state, point);
    return 2;
}

// code, point: `Test` of the argument with this shape.
template <class Shape, class Other, Classification (Other::*Test)(const Shape&, Vector2D&) const>
int ReversePointTest(Shape& shape, lua_State* state)
{
    const Other* other = ShapeArgument<Other>(state, 1);
    if (!other || !ReserveStack(state, ResultRoom))
        return 0;
    Vector2D point(0.0f, 0.0f);
    // The roles swap here: the argument's Test runs with this shape as its operand. For example,
    // Ray2D's ClassifyToLine returns what Line2D::ClassifyToRay gives for that ray.
    PushCode(state, (other->*Test)(shape, point));
    PushPoint2D(state, point);
    return 2;
}

template <class Shape>
int Tangent(Shape& shape, lua_State* state)
{
    // Takes a circle whatever Shape is; the results are the test's boolean, then the point.
    const Circle2D* circle = ShapeArgument<Circle2D>(state, 1);
    if (!circle || !ReserveStack(state, ResultRoom))
        return 0;
    Vector2D point(0.0f, 0.0f);
    PushBoolean(state, shape.Tangent(*circle, point));
    PushPoint2D(state, point);
    return 2;
}

// code, point, overlap segment (a copy the script owns).
int PushPointAndSegment(lua_State* state, Classification code, const Vector2D& point, const LineSegment2D& segment)
{
    PushCode(state, code);
    PushPoint2D(state, point);
    LineSegment2D::PushCopyToScript(state, segment);
    return 3;
}

// Another segment, or two point tables from its first point to its second.
int SegmentClassifyToLineSegment(LineSegment2D& segment, lua_State* state)
{
    // Default-constructed, then overwritten by one of the two argument forms; any other argument
    // returns no results.
    LineSegment2D other;
    // A segment userdata is tried first, so it wins even when a second argument is also given.
    if (const LineSegment2D* given = ShapeArgument<LineSegment2D>(state, 1))
        other = *given;
    else if (HasArguments(state, 2) && lua_istable(state, 1) && lua_istable(state, 2))
        other = LineSegment2D(ToPoint2D(state, 1), ToPoint2D(state, 2));
    else
        return 0;
    // Reserved only after the argument is settled, as in the other classification bindings.
    if (!ReserveStack(state, ResultRoom))
        return 0;
    Vector2D point(0.0f, 0.0f);
    // The overlap is pushed as a copy whatever the code, so the third result is a segment even
    // when the test left it as constructed.
    LineSegment2D overlap;
    const Classification code = segment.ClassifyToLineSegment(other, point, overlap);
    return PushPointAndSegment(state, code, point, overlap);
}

int SegmentClassifyToRay(LineSegment2D& segment, lua_State* state)
{
    const Ray2D* ray = ShapeArgument<Ray2D>(state, 1);
    if (!ray || !ReserveStack(state, ResultRoom))
        return 0;
    Vector2D point(0.0f, 0.0f);
    LineSegment2D overlap;
    const Classification code = segment.ClassifyToRay(*ray, point, overlap);
    return PushPointAndSegment(state, code, point, overlap);
}

int GetRadius(Circle2D& circle, lua_State* state)
{
    lua_pushnumber(state, circle.radius);
    return 1;
}

int SetRadius(Circle2D& circle, lua_State* state)
{
    if (HasArguments(state, 1))
        circle.radius = CheckFloat(state, 1);
    return 0;
}

// Another circle, or a centre point and a radius.
int CircleClassifyToCircle(Circle2D& circle, lua_State* state)
{
    // There is no fallback: a non-table first argument returns nothing, and a table followed by a
    // non-number makes CheckFloat raise a script error.
    Circle2D other;
    if (const Circle2D* given = ShapeArgument<Circle2D>(state, 1))
        other = *given;
    else if (HasArguments(state, 2) && lua_istable(state, 1))
        other = Circle2D(ToPoint2D(state, 1), CheckFloat(state, 2));
    else
        return 0;
    if (!ReserveStack(state, ResultRoom))
        return 0;
    Vector2D points[2] = {Vector2D(0.0f, 0.0f), Vector2D(0.0f, 0.0f)};
    return PushTwoPoints(state, circle.ClassifyToCircle(other, points), points);
}

// code, point, overlap segment, ray ahead (both copies the script owns).
int RayClassifyToRay(Ray2D& ray, lua_State* state)
{
    const Ray2D* other = ShapeArgument<Ray2D>(state, 1);
    if (!other || !ReserveStack(state, ResultRoom))
        return 0;
    Vector2D point(0.0f, 0.0f);
    LineSegment2D overlap;
    Ray2D ahead;
    // Three outputs: the point, the overlap segment and the ray ahead, each pushed whatever the
    // code.
    const Classification code = ray.ClassifyToRay(*other, point, overlap, ahead);
    // Its return count of three is dropped, and the fourth value follows it on the stack.
    PushPointAndSegment(state, code, point, overlap);
    Ray2D::PushCopyToScript(state, ahead);
    return 4;
}

// The segment's test against this ray.
int RayClassifyToLineSegment(Ray2D& ray, lua_State* state)
{
    const LineSegment2D* segment = ShapeArgument<LineSegment2D>(state, 1);
    if (!segment || !ReserveStack(state, ResultRoom))
        return 0;
    Vector2D point(0.0f, 0.0f);
    LineSegment2D overlap;
    // Runs the segment's test with this ray, so the point and overlap are as the segment sees
    // them.
    const Classification code = segment->ClassifyToRay(ray, point, overlap);
    return PushPointAndSegment(state, code, point, overlap);
}
} // namespace

// Built on the first call as a function-local static and returned by reference; the registration
// below makes that first call during static initialization.
const MethodTable& GetLineSegment2DMethodTable()
{
    typedef LineSegment2D S;
    static const MethodTable table(
        "LineSegment2D", EngineClass<S>(),
        {
            {"GetPointA", &Bind<S, &GetPoint<S, &S::pointA>>},
            {"SetPointA", &Bind<S, &SetPoint<S, &S::pointA>>},
            {"GetPointB", &Bind<S, &GetPoint<S, &S::pointB>>},
            {"SetPointB", &Bind<S, &SetPoint<S, &S::pointB>>},
            {"ClassifyToLineSegment", &Bind<S, &SegmentClassifyToLineSegment>},
            {"Perpendicular", &Bind<S, &BooleanRelation<S, &S::Perpendicular>>},
            {"Parallel", &Bind<S, &BooleanRelation<S, &S::Parallel>>},
            {"Alligned", &Bind<S, &BooleanRelation<S, &S::Alligned>>},
            {"AngleBetween", &Bind<S, &AngleRelation<S, &S::AngleBetween>>},
            {"ClassifyToCircle", &Bind<S, &TwoPointTest<S, Circle2D, &S::ClassifyToCircle>>},
            {"Tangent", &Bind<S, &Tangent<S>>},
            {"ClassifyToRay", &Bind<S, &SegmentClassifyToRay>},
            {"ClassifyToLine", &Bind<S, &PointTest<S, Line2D, &S::ClassifyToLine>>},
        });
    return table;
}

const MethodTable& GetCircle2DMethodTable()
{
    typedef Circle2D C;
    // ClassifyToCircle here accepts either a circle or a centre and a radius, while the segment,
    // ray and line versions take only a circle object.
    static const MethodTable table(
        "Circle2D", EngineClass<C>(),
        {
            {"GetCenter", &Bind<C, &GetPoint<C, &C::center>>},
            {"SetCenter", &Bind<C, &SetPoint<C, &C::center>>},
            {"GetRadius", &Bind<C, &GetRadius>},
            {"SetRadius", &Bind<C, &SetRadius>},
            {"ClassifyToCircle", &Bind<C, &CircleClassifyToCircle>},
            {"ClassifyToLineSegment", &Bind<C, &TwoPointTest<C, LineSegment2D, &C::ClassifyToLineSegment>>},
        });
    return table;
}

const MethodTable& GetRay2DMethodTable()
{
    typedef Ray2D R;
    // SetDirection maps to SetRayDirection, which zeroes the direction on a call with no argument;
    // Line2D's table maps the same name to the plain SetDirection.
    static const MethodTable table(
        "Ray2D", EngineClass<R>(),
        {
            {"GetOrigin", &Bind<R, &GetPoint<R, &R::origin>>},
            {"SetOrigin", &Bind<R, &SetPoint<R, &R::origin>>},
            {"GetDirection", &Bind<R, &GetDirection<R>>},
            {"SetDirection", &Bind<R, &SetRayDirection>},
            {"ClassifyToRay", &Bind<R, &RayClassifyToRay>},
            {"Perpendicular", &Bind<R, &BooleanRelation<R, &R::Perpendicular>>},
            {"Parallel", &Bind<R, &BooleanRelation<R, &R::Parallel>>},
            {"AngleBetween", &Bind<R, &AngleRelation<R, &R::AngleBetween>>},
            {"ClassifyToCircle", &Bind<R, &TwoPointTest<R, Circle2D, &R::ClassifyToCircle>>},
            {"Tangent", &Bind<R, &Tangent<R>>},
            {"ClassifyToLineSegment", &Bind<R, &RayClassifyToLineSegment>},
            {"ClassifyToLine", &Bind<R, &ReversePointTest<R, Line2D, &Line2D::ClassifyToRay>>},
        });
    return table;
}

const MethodTable& GetLine2DMethodTable()
{
    typedef Line2D L;
    // ClassifyToLine compares two lines, so Other is Line2D itself; ClassifyToLineSegment uses
    // LineSegment2D::ClassifyToLine with the line as its operand.
    static const MethodTable table(
        "Line2D", EngineClass<L>(),
        {
            {"GetPoint", &Bind<L, &GetPoint<L, &L::point>>},
            {"SetPoint", &Bind<L, &SetPoint<L, &L::point>>},
            {"GetDirection", &Bind<L, &GetDirection<L>>},
            {"SetDirection", &Bind<L, &SetDirection<L>>},
            {"ClassifyToLine", &Bind<L, &PointTest<L, L, &L::ClassifyToLine>>},
            {"Perpendicular", &Bind<L, &BooleanRelation<L, &L::Perpendicular>>},
            {"Parallel", &Bind<L, &BooleanRelation<L, &L::Parallel>>},
            {"AngleBetween", &Bind<L, &AngleRelation<L, &L::AngleBetween>>},
            {"ClassifyToCircle", &Bind<L, &TwoPointTest<L, Circle2D, &L::ClassifyToCircle>>},
            {"Tangent", &Bind<L, &Tangent<L>>},
            {"ClassifyToRay", &Bind<L, &PointTest<L, Ray2D, &L::ClassifyToRay>>},
            {"ClassifyToLineSegment", &Bind<L, &ReversePointTest<L, LineSegment2D, &LineSegment2D::ClassifyToLine>>},
        });
    return table;
}

// These four run during this file's static initialization, in declaration order, and each one
// enters one shape into the script class list.
const ScriptClassRegistration g_LineSegment2DScriptClass(GetLineSegment2DMethodTable());
const ScriptClassRegistration g_Circle2DScriptClass(GetCircle2DMethodTable());
const ScriptClassRegistration g_Ray2DScriptClass(GetRay2DMethodTable());
const ScriptClassRegistration g_Line2DScriptClass(GetLine2DMethodTable());
} // namespace Script
} // namespace Lumora
