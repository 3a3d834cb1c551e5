#pragma once
// Script method tables of the 2D shapes: "LineSegment2D", "Circle2D",
// "Ray2D" and "Line2D". Classification results are the codes of
// Math::Classification; points the tests do not write come back as (0, 0).

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetLineSegment2DMethodTable();
const MethodTable& GetCircle2DMethodTable();
const MethodTable& GetRay2DMethodTable();
const MethodTable& GetLine2DMethodTable();

extern const ScriptClassRegistration g_LineSegment2DScriptClass;
extern const ScriptClassRegistration g_Circle2DScriptClass;
extern const ScriptClassRegistration g_Ray2DScriptClass;
extern const ScriptClassRegistration g_Line2DScriptClass;
} // namespace Script
} // namespace Lumora
