#pragma once
// Script faces of the collision rectangle ("LumRect", four float
// properties), the frame shapes ("DynamicCollisionLineSegment",
// "DynamicCollisionCircle", "DynamicCollisionHotSpot"), the static shapes
// ("StaticCollisionCircle", "StaticCollisionLineSegment") and the collision
// assets ("CollisionFrame", "CollisionAnimation", "CollisionActor").
//
// Geometry given by a script is always copied into the shape's own geometry:
// a shape never takes over an object the script passes, since that object
// belongs to someone else (a moving object, another shape, a script).

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetLumRectMethodTable();
const PropertyTable& GetLumRectPropertyTable();
const MethodTable& GetDynamicCollisionLineSegmentMethodTable();
const PropertyTable& GetDynamicCollisionLineSegmentPropertyTable();
const MethodTable& GetDynamicCollisionCircleMethodTable();
const PropertyTable& GetDynamicCollisionCirclePropertyTable();
const MethodTable& GetDynamicCollisionHotSpotMethodTable();
const MethodTable& GetStaticCollisionCircleMethodTable();
const PropertyTable& GetStaticCollisionCirclePropertyTable();
const MethodTable& GetStaticCollisionLineSegmentMethodTable();
const PropertyTable& GetStaticCollisionLineSegmentPropertyTable();
const MethodTable& GetCollisionFrameMethodTable();
const MethodTable& GetCollisionAnimationMethodTable();
const MethodTable& GetCollisionActorMethodTable();

extern const ScriptClassRegistration g_LumRectScriptClass;
extern const ScriptClassRegistration g_DynamicCollisionLineSegmentScriptClass;
extern const ScriptClassRegistration g_DynamicCollisionCircleScriptClass;
extern const ScriptClassRegistration g_DynamicCollisionHotSpotScriptClass;
extern const ScriptClassRegistration g_StaticCollisionCircleScriptClass;
extern const ScriptClassRegistration g_StaticCollisionLineSegmentScriptClass;
extern const ScriptClassRegistration g_CollisionFrameScriptClass;
extern const ScriptClassRegistration g_CollisionAnimationScriptClass;
extern const ScriptClassRegistration g_CollisionActorScriptClass;
} // namespace Script
} // namespace Lumora
