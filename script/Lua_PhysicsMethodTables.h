#pragma once
// Script method tables of the physics classes: "PhysicsEngine", "RigidBody",
// "MassProperties", "Forces", "Force" (whose table the force kinds
// "ConstantForce", "GravityForce" and "DragForce" take) and "Joint" (whose
// table the joint kinds "JointNail" ... "JointAngularMotor" and "Contact"
// take). Bodies are named by their engine handles; results that say whether
// an operation succeeded are the numbers 1 and 0. A missing body is pushed as
// nil. Objects handed out stay the engine's; the mass properties a body hands
// out are a copy the script owns.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetPhysicsEngineMethodTable();
const MethodTable& GetRigidBodyMethodTable();
const MethodTable& GetMassPropertiesMethodTable();
const MethodTable& GetForcesMethodTable();
const MethodTable& GetForceMethodTable();
const MethodTable& GetJointMethodTable();

extern const ScriptClassRegistration g_PhysicsEngineScriptClass;
extern const ScriptClassRegistration g_RigidBodyScriptClass;
extern const ScriptClassRegistration g_MassPropertiesScriptClass;
extern const ScriptClassRegistration g_ForcesScriptClass;
extern const ScriptClassRegistration g_ForceScriptClass;
extern const ScriptClassRegistration g_ConstantForceScriptClass;
extern const ScriptClassRegistration g_GravityForceScriptClass;
extern const ScriptClassRegistration g_DragForceScriptClass;
extern const ScriptClassRegistration g_JointScriptClass;
extern const ScriptClassRegistration g_JointNailScriptClass;
extern const ScriptClassRegistration g_JointHingeScriptClass;
extern const ScriptClassRegistration g_JointSpringScriptClass;
extern const ScriptClassRegistration g_JointSliderScriptClass;
extern const ScriptClassRegistration g_JointFixedScriptClass;
extern const ScriptClassRegistration g_JointAngularMotorScriptClass;
extern const ScriptClassRegistration g_ContactScriptClass;
} // namespace Script
} // namespace Lumora
