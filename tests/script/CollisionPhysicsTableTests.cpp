// The method and property tables of the collision and physics classes: their
// names in order, the families of the force and joint kinds, and their
// registration wherever the script engine is linked.

#include "Lua_CollisionEngineMethodTables.h"
#include "Lua_CollisionShapeMethodTables.h"
#include "Lua_DynamicObjectMethodTable.h"
#include "Lua_MethodTable.h"
#include "Lua_PhysicsMethodTables.h"
#include "Lua_TileMapMethodTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Lumora::Script;

// Collects the method names of a table in the order its entries are stored, so that two tables
// compare equal only when they have the same names in the same order.
std::vector<std::string> Names(const MethodTable& table)
{
    std::vector<std::string> names;
    // The entry array ends with a sentinel whose name is null. A table with no methods has only
    // that sentinel, so it yields an empty vector; the LumRect row below expects exactly that.
    for (const MethodEntry* e = table.GetEntries(); e->name; ++e)
        names.push_back(e->name);
    return names;
}

// This is the property-table counterpart of the overload above. It walks the entries up to the
// null-named sentinel and keeps their order.
std::vector<std::string> Names(const PropertyTable& table)
{
    std::vector<std::string> names;
    for (const PropertyEntry* e = table.GetEntries(); e->name; ++e)
        names.push_back(e->name);
    return names;
}

TEST(CollisionPhysicsTableTest, TablesHoldTheirMethodsInOrder)
{
    // Each row binds a method table to the script name it must report and to its full method list
    // in declaration order. Because the comparison covers the whole vector, adding, dropping,
    // renaming or reordering a method fails the row, and so does fixing a misspelling such as
    // "SetCanCollid" or "GetZ_Collision".
    const struct
    {
        const MethodTable& table;
        const char* scriptName;
        std::vector<std::string> names;
    } faces[] = {
        {GetCollisionEngineMethodTable(),
         "CollisionEngine",
         {"SetMaximumInterpolationValue", "GetMaximumInterpolationValue", "ObjectInCollision", "SetObjectZCollision",
          "GetObjectZCollision", "SetDynamicObjectCanCollid", "GetDynamicObjectCanCollid",
          "SetDynamicObjectCollisionType", "GetDynamicObjectCollisionType", "SetDynamicObjectUpdateOnIdle",
          "GetDynamicObjectUpdateOnIdle", "SetDynamicObjectCollisionThickness", "GetDynamicObjectCollisionThickness",
          "SetDynamicObjectBoundingRectangleCheckingTileMap", "GetDynamicObjectBoundingRectangleCheckingTileMap",
          "GetStaticLineSegments", "GetStaticCircles", "GetStaticLineSegmentsNumber", "GetStaticCirclesNumber",
          "GetDynamicObjectLineSegments", "GetDynamicObjectCircles", "GetDynamicObjectHotSpots",
          "GetCurrentDynamicObjectLineSegments", "GetCurrentDynamicObjectCircles", "GetCurrentDynamicObjectHotSpots",
          "SetObjectBoundingRectangle", "GetObjectBoundingRectangle", "GetCurrentObjectBoundingRectangle"}},
        {GetCollisionLayerMethodTable(),
         "CollisionLayer",
         {"GetLineSegments", "GetCircles", "GetLineSegmentsNumber", "GetCirclesNumber"}},
        {GetDynamicObjectMethodTable(),
         "DynamicObject",
         {"SetZCollision", "SetPosition", "SetOldPosition", "SetOrientation", "SetOldOrientation", "SetUpdateOnIdle",
          "AddCollisionData", "SetBoundingRectangle", "SetCollisionType", "SetCanCollid", "SetCollisionActor",
          "SetCurrentCollisionFrame", "SetCollisionThickness", "SetBoundingRectangleCheckingTileMap",
          "GetCurrentHotSpot", "GetBoundingRectangle", "GetBoundingRectangleCheckingTileMap", "GetCanCollid",
          "GetCircles", "GetCurrentBoundingRectangle", "GetCurrentCircles", "GetCurrentHotSpots",
          "GetCurrentLineSegments", "GetHotSpots", "GetLineSegments"}},
        {GetLumRectMethodTable(), "LumRect", {}},
        {GetDynamicCollisionLineSegmentMethodTable(), "DynamicCollisionLineSegment", {"SetUserId", "GetUserId"}},
        {GetDynamicCollisionCircleMethodTable(), "DynamicCollisionCircle", {"SetUserId", "GetUserId"}},
        {GetDynamicCollisionHotSpotMethodTable(),
         "DynamicCollisionHotSpot",
         {"GetHotSpotNoFlip", "GetHotSpotHVFlip", "GetHotSpotHFlip", "GetHotSpotVFlip", "SetHotSpotNoFlip",
          "SetHotSpotHVFlip", "SetHotSpotHFlip", "SetHotSpotVFlip"}},
        {GetStaticCollisionCircleMethodTable(),
         "StaticCollisionCircle",
         {"SetZCollision", "GetZ_Collision", "GetId", "SetUserId", "GetUserId", "SetCircle", "GetCircle"}},
        {GetStaticCollisionLineSegmentMethodTable(),
         "StaticCollisionLineSegment",
         {"SetZCollision", "GetZ_Collision", "GetId", "SetUserId", "GetUserId", "SetLineSegment", "GetLineSegment"}},
        {GetCollisionFrameMethodTable(), "CollisionFrame", {"AddCollisionData", "SetBoundingRectangle"}},
        {GetCollisionAnimationMethodTable(), "CollisionAnimation", {"AddCollisionFrame"}},
        {GetCollisionActorMethodTable(), "CollisionActor", {"AddCollisionAnimation"}},
        {GetCollisionTileMapMethodTable(),
         "CollisionTileMap",
         {"ReadInformation", "SetPosition", "SetZCollision", "Dimension", "Width", "Height", "NumberOfRows",
          "NumberOfColumns", "SetBoundingRectangle", "GetBoundingRectangle", "GetCurrentBoundingRectangle", "GetCell",
          "GetCellUsed", "GetCollidedCellId", "GetCollidedCellsIDWithBoundingRectangle",
          "GetCollidedCellsIDWithHotSpots"}},
        {GetTileMethodTable(), "Tile", {"CurrentId", "CurrentImage"}},
        {GetCellMethodTable(), "Cell", {"Id", "MyImage"}},
        {GetPhysicsEngineMethodTable(),
         "PhysicsEngine",
         {"AddRigidBody", "CloneRigidBody", "RemoveRigidBody", "AddJoint", "RemoveJoint", "AddContact",
          "RemoveContact", "GetRigidBody", "GetRigidBodyList", "SetMassProperties", "GetMassProperties",
          "SetRigidBodyOrientation", "GetRigidBodyOrientation", "SetRigidBodyVelocity", "GetRigidBodyVelocity",
          "SetRigidBodyAngularVelocity", "GetRigidBodyAngularVelocity", "GetRigidBodyCenterOfMass",
          "AddRigidBodyForce", "RemoveRigidBodyForce", "RemoveAllRigidBodyForces", "Update", "PostCollisionUpdate",
          "SetContactListUpdate", "SetContactListUpdateData", "GetContactListUpdateData", "Reset", "GetPlusInfinity",
          "GetMinusInfinity", "GetSimulationStep", "GetSimulationInverseStep", "GetMaximumSimulationStep", "GetScale",
          "GetEpsilon", "SetMaximumSimulationStep", "SetAccuracy", "GetAccuracy", "SetScale", "GetStaticBody"}},
        {GetMassPropertiesMethodTable(),
         "MassProperties",
         {"SetMass", "GetMass", "GetInverseMass", "SetInertia", "GetInertia", "GetInverseInertia", "SetCenterOfMass",
          "GetCenterOfMass"}},
        {GetRigidBodyMethodTable(),
         "RigidBody",
         {"SetMassProperties", "GetMassProperties", "SetVelocity", "GetVelocity", "SetAngularVelocity",
          "GetAngularVelocity", "SetPosition", "GetPosition", "SetOrientation", "GetOrientation", "GetMatrix",
          "GetRotationMatrix", "GetInverseMatrix", "GetCenterOfMass", "AddForce", "RemoveForce", "RemoveAllForces",
          "SetData", "GetData"}},
        {GetForcesMethodTable(),
         "Forces",
         {"SetBody", "GetBody", "AddForce", "RemoveForce", "RemoveAllForces", "UpdateForces"}},
        {GetForceMethodTable(),
         "Force",
         {"Initialize", "Evaluate", "Update", "SetPosition", "GetPosition", "GetVector", "GetBody", "GetTime",
          "SetTimeToLive", "GetTimeToLive", "GetEvaluatedForce", "GetEvaluatedTorque"}},
        {GetJointMethodTable(), "Joint", {"SetActive", "IsActive", "IsLimit", "GetBody1", "GetBody2"}},
    };
    // Every row is checked even after one fails, so a single run reports every table that drifted.
    for (const auto& face : faces)
    {
        // STREQ compares the text, so the table may return any pointer as long as its characters
        // match.
        EXPECT_STREQ(face.scriptName, face.table.GetScriptName());
        // The script name is streamed into the failure message because the vectors alone do not
        // say which table failed.
        EXPECT_EQ(face.names, Names(face.table)) << face.scriptName;
    }
    // "IsLimit" is the same operation as "IsActive".
    EXPECT_EQ(GetJointMethodTable().Find("IsActive")->operation, GetJointMethodTable().Find("IsLimit")->operation);
}

// The property tables have no expected script name in their rows. Only the names and their order
// are pinned; "MyTile" keeps its capital letter next to "myTileIndex".
TEST(CollisionPhysicsTableTest, PropertiesInOrder)
{
    const struct
    {
        const PropertyTable& table;
        std::vector<std::string> names;
    } faces[] = {
        {GetLumRectPropertyTable(), {"top", "left", "right", "bottom"}},
        {GetDynamicCollisionCirclePropertyTable(), {"circleNoFlip", "circleHVFlip", "circleHFlip", "circleVFlip"}},
        {GetDynamicCollisionLineSegmentPropertyTable(),
         {"lineSegmentNoFlip", "lineSegmentHVFlip", "lineSegmentHFlip", "lineSegmentVFlip"}},
        {GetStaticCollisionCirclePropertyTable(), {"circle"}},
        {GetStaticCollisionLineSegmentPropertyTable(), {"lineSegment"}},
        {GetTilePropertyTable(), {"isActivated"}},
        {GetCellPropertyTable(), {"isUsed", "myTileIndex", "MyTile"}},
    };
    // The failure message takes the name from the table under test rather than from the row.
    for (const auto& face : faces)
        EXPECT_EQ(face.names, Names(face.table)) << face.table.GetScriptName();
}

// Every class the scripts reach is registered once, and the kinds of forces
// and joints take their family's table.
TEST(CollisionPhysicsTableTest, EveryClassIsRegisteredOnceAndKindsTakeTheirFamily)
{
    // A multiset counts duplicates, so a class registered twice shows up as a count of 2; a plain
    // set would hide it.
    std::multiset<std::string> registered;
    for (const ScriptClassRegistration* c : GetScriptClasses())
        registered.insert(c->GetMethods().GetScriptName());
    const char* const classes[] = {
        "LumRect", "CollisionFrame", "CollisionAnimation", "CollisionActor", "CollisionEngine", "CollisionLayer",
        "DynamicObject", "DynamicCollisionCircle", "DynamicCollisionLineSegment", "DynamicCollisionHotSpot",
        "StaticCollisionCircle", "StaticCollisionLineSegment", "CollisionTileMap", "Tile", "Cell",
        "MassProperties", "RigidBody", "PhysicsEngine", "Force", "ConstantForce", "GravityForce", "DragForce",
        "Forces", "Joint", "JointNail", "JointHinge", "JointSpring", "JointSlider", "JointFixed",
        "JointAngularMotor", "Contact"};
    // A count of exactly 1 catches both failures: 0 means the class never reached the registry,
    // and 2 or more means it was registered again.
    for (const char* name : classes)
        EXPECT_EQ(1u, registered.count(name)) << name;

    // This second pass looks at the registered tables themselves rather than the accessor
    // functions, so it checks what scripts will actually see.
    for (const ScriptClassRegistration* c : GetScriptClasses())
    {
        const MethodTable& table = c->GetMethods();
        const std::string name = table.GetScriptName();
        // Each kind of force must point back to the shared Force table as its base.
        if (name == "ConstantForce" || name == "GravityForce" || name == "DragForce")
        {
            EXPECT_EQ(&GetForceMethodTable(), table.GetBase()) << name;
            // A force kind must also expose the same names as Force in the same order. A method
            // added only to a kind, or left out of it, fails here.
            EXPECT_EQ(Names(GetForceMethodTable()), Names(table)) << name;
        }
        // This prefix test catches every name starting with "Joint", such as "JointHinge" or
        // "JointAngularMotor". The base "Joint" itself is excluded, since it cannot be its own
        // base.
        if (name.compare(0, 5, "Joint") == 0 && name != "Joint")
        {
            EXPECT_EQ(&GetJointMethodTable(), table.GetBase()) << name;
        }
        // Contact does not share the "Joint" prefix, so it is checked on its own. IsA only has to
        // find Joint somewhere in its ancestry, and no direct base pointer is demanded.
        if (name == "Contact")
        {
            EXPECT_TRUE(table.IsA("Joint"));
            // Even though Contact is checked through IsA rather than a direct base, it must list
            // exactly Joint's methods in Joint's order.
            EXPECT_EQ(Names(GetJointMethodTable()), Names(table));
        }
    }
}
} // namespace
