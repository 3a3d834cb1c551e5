/*
 * Implements the game object: a posed, scaled and tinted entity whose transform drives a scene
 * node and is mirrored into an optional collision object and rigid body, both referred to by
 * engine ids. Every pose change goes through PlaceAt or TurnTo, which tell the engines, carry
 * mounted objects along by the same offset or turn, and rebuild the node matrix. Physics moves
 * come back through the static body callbacks, which reuse the same setters. Scripting is
 * optional: SetScript records a file name, RunScript loads it and calls its Constructor hook, and
 * later hooks run only while the script runs. Cleanup runs at most once, from the destructor if
 * not earlier, and releases mounts, engine objects, the script and managed objects in that order.
 */
#include "Lumora_GameObject.h"

#include <algorithm>
#include <cmath>

#include <lua.hpp>

#include "Collision_Engine.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lua_ScriptEngine.h"
#include "Lumora_Engines.h"
#include "Lumora_Layer.h"
#include "Lumora_LumComponentManager.h"
#include "Lumora_LumNet.h"
#include "Lumora_LumPlayer.h"
#include "Lumora_NetObjectID.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3D.h"
#include "PAL_FileSystem.h"
#include "Physics_PhysicsEngine.h"

LUMORA_IMPLEMENT_CLASS(Lumora::GameObject, "Lumora::GameObject")

namespace Lumora
{

namespace
{
// Every game object takes its id from here; each level starts again at 0.
std::uint32_t s_IdCounter = 0;

// Converts degrees to radians for the trigonometry in SetDirectionX and SetDirectionY; 90 degrees
// gives about 1.5708.
const float DegreesToRadians = 0.017453292f;
// The inverse factor turns the radians of atan2 back into the degrees that m_RotationAngle keeps.
const float RadiansToDegrees = 57.29578f;
} // namespace

// Accepts only a bare file name, so RunScript stays inside the scripts folder: "enemy.lua" passes,
// while "", "ai/enemy.lua", "..lua" and "C:x.lua" are rejected.
bool GameObject::IsScriptFileName(const Core::String& name)
{
    if (name.empty())
        return false;
    if (name.find('/') != Core::String::npos || name.find('\\') != Core::String::npos)
        return false;
    if (name.find("..") != Core::String::npos)
        return false;
    // A drive prefix ("C:x") makes a path absolute there.
    return name.find(':') == Core::String::npos;
}

std::uint32_t GameObject::GetIdCounter()
{
    return s_IdCounter;
}

void GameObject::ResetIdCounter()
{
    s_IdCounter = 0;
}

// The next object constructed takes this value as its id and raises it by one, so SetIdCounter(7)
// makes the next id 7.
void GameObject::SetIdCounter(std::uint32_t counter)
{
    s_IdCounter = counter;
}

// Starts with no script, no collision or physics ids, unit scale and opacity, white modulation and
// a new scene node; the id is the counter's value before the increment.
GameObject::GameObject()
    : m_Script(nullptr), m_SceneNode(LUMORA_NEW Engine::TransformationGroup), m_Position(0.0f, 0.0f),
      m_Center(0.0f, 0.0f), m_RotationAngle(0.0f), m_ScaleX(1.0f), m_ScaleY(1.0f), m_ZOrder(0.0f), m_LifeTime(0.0f),
      m_Age(0.0f), m_HasScript(0), m_TransformEnabled(1), m_ClonedScript(0), m_SharedScript(nullptr),
      m_ScriptConstructed(0), m_MountParent(nullptr), m_Layer(nullptr), m_Opacity(1.0f),
      m_ModulationColor(1.0f, 1.0f, 1.0f, 1.0f), m_ID(s_IdCounter++), m_CollisionId(0), m_PhysicsId(0),
      m_DestroyRequested(0), m_CleanedUp(0), m_CollisionAttached(0), m_NetworkTargetPosition(0.0f, 0.0f),
      m_NetworkTargetAngle(0.0f), m_SnapToTarget(0)
{
}

// Copies pose, appearance, name and script file, but never the mounts, layer or network target;
// collision and physics are cloned in their engines rather than shared, and the source's script is
// only recorded as m_SharedScript.
GameObject::GameObject(const GameObject& other)
    : NetworkedObject(other), m_Script(nullptr), m_SceneNode(LUMORA_NEW Engine::TransformationGroup),
      m_Position(other.m_Position), m_Center(other.m_Center), m_RotationAngle(other.m_RotationAngle),
      m_ScaleX(other.m_ScaleX), m_ScaleY(other.m_ScaleY), m_ZOrder(other.m_ZOrder), m_LifeTime(other.m_LifeTime),
      m_Age(other.m_Age), m_HasScript(other.m_HasScript), m_TransformEnabled(other.m_TransformEnabled),
      m_ClonedScript(0), m_SharedScript(other.m_Script), m_ScriptFile(other.m_ScriptFile),
      m_ScriptConstructed(other.m_ScriptConstructed), m_MountParent(nullptr), m_Layer(nullptr), m_Name(other.m_Name),
      m_Opacity(other.m_Opacity), m_ModulationColor(other.m_ModulationColor), m_ID(s_IdCounter++), m_CollisionId(0),
      m_PhysicsId(0), m_DestroyRequested(other.m_DestroyRequested), m_CleanedUp(other.m_CleanedUp),
      m_CollisionAttached(0), m_NetworkTargetPosition(0.0f, 0.0f), m_NetworkTargetAngle(0.0f), m_SnapToTarget(0)
{
    // Visibility lives in the scene node, so it has to be copied to the new node explicitly.
    m_SceneNode->SetVisible(other.GetVisible(), true);

    if (Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine())
    {
        const std::uint32_t source = other.GetAttachedCollisionId();
        if (source != 0)
        {
            // The clone is placed at the copied position and names this object as its owner; an id
            // of 0 leaves the copy unattached.
            m_CollisionId = collision->CloneCollisionObject(source, m_Position, this);
            m_CollisionAttached = m_CollisionId != 0 ? 1 : 0;
        }
    }
    if (Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine())
    {
        if (other.m_PhysicsId != 0)
            m_PhysicsId = physics->CloneRigidBody(other.m_PhysicsId, this);
    }

    if (other.m_HasScript && other.m_Script)
    {
        // A copy of a scripted object gets its own new script state; the managed objects are
        // copied into it below, but this constructor loads no file into it.
        m_ClonedScript = 1;
        m_Script = LuaScript::Create();
        // Names and objects are appended in pairs, a null entry standing for a source object that
        // was null, so index i of both lists keeps meaning the same object; each clone is also set
        // as a script global under its name.
        for (std::size_t i = 0; i < other.m_ManagedObjects.size(); ++i)
        {
            const Core::String& name = other.m_ManagedObjectNames[i];
            m_ManagedObjectNames.push_back(name);
            Core::Object* source = other.m_ManagedObjects[i].Get();
            Core::SmartPointer<Core::Object> clone = source ? source->Clone() : nullptr;
            m_ManagedObjects.push_back(clone);
            if (clone && m_Script)
            {
                lua_State* thread = m_Script->GetThread();
                // Room for two stack slots is checked before pushing the clone and setting the
                // global; without it the clone is kept but not exposed.
                if (lua_checkstack(thread, 2))
                {
                    clone->PushToScript(thread);
                    lua_setfield(thread, LUA_GLOBALSINDEX, name.c_str());
                }
            }
        }
    }
}

GameObject::~GameObject()
{
    // The qualified call runs this class's Cleanup, which its guard limits to once.
    if (!m_CleanedUp)
        GameObject::Cleanup();
    // A mount made after Cleanup would otherwise leave a pointer to this
    // object behind.
    UnlinkMounts();
}

LuaScript* GameObject::GetScript()
{
    return m_Script;
}

void GameObject::PushToScript(lua_State* state)
{
    // Scripts see the object under the type name "GameObject".
    PushPointerToScript(state, this, "GameObject");
}

Core::Object* GameObject::Clone() const
{
    // Goes through the copy constructor, so the clone gets its own id, engine objects and script
    // state.
    return LUMORA_NEW GameObject(*this);
}

// ---------------------------------------------------------------------------
// The object's own operations

void GameObject::Destroy()
{
    // A repeated request, or one for an object already dead, does nothing.
    if (IsDestroyed() || m_DestroyRequested)
        return;
    // The script's Destroy hook runs while the object is still in its layer; removal from the
    // layer follows once the flag is set.
    if (ScriptHooksRun())
        LuaScript::CallHook(m_Script, "Destroy");
    m_DestroyRequested = 1;
    if (m_Layer)
        m_Layer->RemoveGameObject(this);
}

void GameObject::OnStart()
{
    if (ScriptHooksRun())
        LuaScript::CallHook(m_Script, "OnStart");
}

void GameObject::Tick(float dt)
{
    const LumNet* net = Engines::GetNetworkEngine();
    // Only a client of a network game eases networked objects toward the received pose; the
    // server, local objects and games without a network run lifetime and Update instead.
    if (net && net->IsNetworkGame() && IsNetworkObject() && !net->IsServer())
    {
        // Half of the way to the last pose received, every frame. The fields
        // take the new pose before the setters run, so the setters see no
        // change to hand on to mounted objects.
        const Math::Vector2D toTarget = m_NetworkTargetPosition - m_Position;
        if (toTarget.Length() > 0.0f)
            m_Position += toTarget * 0.5f;
        if (std::fabs(m_NetworkTargetAngle - m_RotationAngle) > 0.0f)
            m_RotationAngle += (m_NetworkTargetAngle - m_RotationAngle) * 0.5f;
        SetRotationAngle(m_RotationAngle);
        SetPosition(m_Position);
    }
    else
    {
        // A lifetime of 0 or less means the object never expires. With a lifetime of 2 and dt of
        // 0.5 the age reaches 2.0 on the fourth tick, which is not past it, and 2.5 on the fifth,
        // which destroys the object and skips both Update and ApplyColor.
        if (m_LifeTime > 0.0f)
        {
            m_Age += dt;
            if (m_Age > m_LifeTime)
            {
                Destroy();
                return;
            }
        }
        Update(dt);
    }
    // Both branches end here, so colour is applied on clients too.
    ApplyColor(dt);
}

void GameObject::Update(float dt)
{
    // The frame time is the hook's only argument.
    if (ScriptHooksRun())
        LuaScript::CallHook(m_Script, "Update", [dt](lua_State* thread) {
            lua_pushnumber(thread, dt);
            return 1;
        });
}

bool GameObject::CreateComponentManager()
{
    // The manager is made on every machine; the result only reports whether this one is the
    // server, and is false with no network engine.
    m_ComponentManager = LUMORA_NEW LumComponentManager;
    const LumNet* net = Engines::GetNetworkEngine();
    return net != nullptr && net->IsServer();
}

void GameObject::Cleanup()
{
    if (m_CleanedUp)
        return;
    // The layer link is dropped first; a later Destroy then removes nothing from any layer.
    m_Layer = nullptr;
    SetDead(true);

    // Mounts are undone before the engine objects go.
    UnlinkMounts();

    RemoveCollision();
    RemovePhysicalProperties();

    LuaScript::Delete(m_Script);
    m_Script = nullptr;

    // Both parallel lists are cleared together, keeping their lengths equal.
    m_ManagedObjects.clear();
    m_ManagedObjectNames.clear();

    m_CleanedUp = 1;
}

// PreUpdate, PostUpdate and ApplyColor do nothing in this class.
void GameObject::PreUpdate(float /*dt*/)
{
}

void GameObject::PostUpdate(float /*dt*/)
{
}

void GameObject::ApplyColor(float /*dt*/)
{
}

// ---------------------------------------------------------------------------
// Identity

void GameObject::SetName(const Core::String& name)
{
    // The layer's name index is given the old and the new name before m_Name changes; an unchanged
    // name, or an object outside any layer, skips it.
    if (name != m_Name && m_Layer)
        m_Layer->UpdateNameIndex(this, m_Name, name);
    m_Name = name;
}

// ---------------------------------------------------------------------------
// Transform

void GameObject::TellCollisionPosition(bool old)
{
    // The old variant sets the engine's previous position, which OnBodyMovedOld reaches through
    // SetOldPosition; without a collision id or engine nothing is told.
    const std::uint32_t id = GetAttachedCollisionId();
    Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    if (id == 0 || !collision)
        return;
    if (old)
        collision->SetObjectOldPosition(id, m_Position);
    else
        collision->SetObjectPosition(id, m_Position);
}

void GameObject::TellCollisionOrientation(bool old)
{
    // Same split as for the position, for the angle in degrees.
    const std::uint32_t id = GetAttachedCollisionId();
    Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    if (id == 0 || !collision)
        return;
    if (old)
        collision->SetObjectOldOrientation(id, m_RotationAngle);
    else
        collision->SetObjectOrientation(id, m_RotationAngle);
}

void GameObject::TellPhysicsPosition()
{
    Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    // The rigid body follows every placement, including ones that came from the body itself
    // through OnBodyMoved.
    if (m_PhysicsId != 0 && physics)
        physics->SetRigidBodyPosition(m_PhysicsId, m_Position);
}

void GameObject::TellPhysicsOrientation()
{
    Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    if (m_PhysicsId != 0 && physics)
        physics->SetRigidBodyOrientation(m_PhysicsId, m_RotationAngle);
}

void GameObject::PlaceAt(const Math::Vector2D& position, bool old)
{
    // The offset is taken between the old and new position, so moving from (2, 3) to (5, 3) shifts
    // every mounted object by (3, 0) without turning it.
    const Math::Vector2D previous = m_Position;
    m_Position = position;
    TellCollisionPosition(old);
    TellPhysicsPosition();
    const Math::Vector2D offset = m_Position - previous;
    for (GameObject* mounted : m_MountedObjects)
        mounted->MoveMounted(m_Position, offset, 0.0f);
    UpdateTransform();
}

void GameObject::TurnTo(float degrees, bool old)
{
    // Mounted objects turn by the change in angle around this object's position: going from 30 to
    // 45 degrees turns each of them 15 degrees about it.
    const float previous = m_RotationAngle;
    m_RotationAngle = degrees;
    TellCollisionOrientation(old);
    TellPhysicsOrientation();
    const float delta = m_RotationAngle - previous;
    for (GameObject* mounted : m_MountedObjects)
        mounted->MoveMounted(m_Position, Math::Vector2D(0.0f, 0.0f), delta);
    UpdateTransform();
}

void GameObject::GetPosition(float& x, float& y) const
{
    x = m_Position.x;
    y = m_Position.y;
}

void GameObject::SetPosition(const Math::Vector2D& position)
{
    PlaceAt(position, false);
}

void GameObject::SetPosition(float x, float y)
{
    PlaceAt(Math::Vector2D(x, y), false);
}

// Only y changes; x keeps its current value.
void GameObject::SetPositionY(float y)
{
    PlaceAt(Math::Vector2D(m_Position.x, y), false);
}

// The position reaches the collision engine as its old position; physics and mounts are updated as
// for SetPosition.
void GameObject::SetOldPosition(const Math::Vector2D& position)
{
    PlaceAt(position, true);
}

void GameObject::SetRotationAngle(float degrees)
{
    TurnTo(degrees, false);
}

void GameObject::SetOldRotationAngle(float degrees)
{
    TurnTo(degrees, true);
}

void GameObject::SetDirectionX(float x)
{
    // The current sine is kept as y and the given x replaces the cosine: at 90 degrees,
    // SetDirectionX(1) gives atan2(1, 1), which is 45 degrees.
    const float radians = m_RotationAngle * DegreesToRadians;
    SetRotationAngle(std::atan2(std::sin(radians), x) * RadiansToDegrees);
}

void GameObject::SetDirectionY(float y)
{
    // Here the cosine is kept as x: at 0 degrees, SetDirectionY(1) gives atan2(1, 1), again 45
    // degrees.
    const float radians = m_RotationAngle * DegreesToRadians;
    SetRotationAngle(std::atan2(y, std::cos(radians)) * RadiansToDegrees);
}

void GameObject::SetCenter(const Math::Vector2D& center)
{
    // The center is the pivot of rotation in UpdateTransform, the collision object's center and
    // the body's center of mass.
    m_Center = center;
    const std::uint32_t id = GetAttachedCollisionId();
    Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    if (id != 0 && collision)
        collision->SetObjectCenter(id, m_Center);
    Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    Physics2D::MassProperties massProperties;
    // Mass properties are written back only when they could be read, so a failed read leaves the
    // body as it was.
    if (m_PhysicsId != 0 && physics && physics->GetMassProperties(m_PhysicsId, massProperties))
    {
        massProperties.SetCenterOfMass(m_Center);
        physics->SetMassProperties(m_PhysicsId, massProperties);
    }
    UpdateTransform();
}

void GameObject::SetScale(float x, float y)
{
    // Scale reaches only the scene node; the collision and physics engines are not told.
    m_ScaleX = x;
    m_ScaleY = y;
    UpdateTransform();
}

void GameObject::SetScaleX(float x)
{
    m_ScaleX = x;
    UpdateTransform();
}

void GameObject::SetScaleY(float y)
{
    m_ScaleY = y;
    UpdateTransform();
}

void GameObject::MoveMounted(const Math::Vector2D& pivot, const Math::Vector2D& offset, float angleDelta)
{
    // A zero turn skips the matrix work; otherwise the object is rotated about the pivot first,
    // and the offset is added after.
    if (angleDelta != 0.0f)
    {
        // Moving the pivot to the origin, rotating and moving back turns the position about the
        // pivot by the same delta that is added to m_RotationAngle.
        const Math::Matrix4x4 turn = Math::Matrix4x4::Translation(pivot.x, pivot.y, 0.0f) *
                                     Math::Matrix4x4::RotationZ(angleDelta) *
                                     Math::Matrix4x4::Translation(-pivot.x, -pivot.y, 0.0f);
        const Math::Vector3D turned = turn * Math::Vector3D(m_Position.x, m_Position.y, 0.0f);
        m_Position = Math::Vector2D(turned.x, turned.y);
        m_RotationAngle += angleDelta;
        TellCollisionOrientation(false);
        TellPhysicsOrientation();
    }
    m_Position += offset;
    TellCollisionPosition(false);
    TellPhysicsPosition();
    // Each level of the mount tree is passed the same pivot, offset and turn, so the whole subtree
    // moves as one rigid piece around the object that moved.
    for (GameObject* mounted : m_MountedObjects)
        mounted->MoveMounted(pivot, offset, angleDelta);
    UpdateTransform();
}

void GameObject::UpdateTransform()
{
    // With the transform disabled the scene node keeps its last matrix, although the pose fields
    // still change.
    if (!m_TransformEnabled)
        return;
    // Read right to left for a vertex: scale, turn about the center, then move by position minus
    // center and lift by the z order. A vertex at the center (1, 0) with the object at (5, 5)
    // stays at (1, 0) through the turn and lands on (5, 5), so the position marks where the center
    // is drawn.
    const Math::Matrix4x4 matrix =
        Math::Matrix4x4::Translation(m_Position.x - m_Center.x, m_Position.y - m_Center.y, m_ZOrder) *
        Math::Matrix4x4::Translation(m_Center.x, m_Center.y, 0.0f) * Math::Matrix4x4::RotationZ(m_RotationAngle) *
        Math::Matrix4x4::Translation(-m_Center.x, -m_Center.y, 0.0f) *
        Math::Matrix4x4::Scale(m_ScaleX, m_ScaleY, 1.0f);
    m_SceneNode->SetTransformation(matrix);
}

// ---------------------------------------------------------------------------
// Appearance

void GameObject::SetVisible(bool visible)
{
    m_SceneNode->SetVisible(visible, true);
}

bool GameObject::GetVisible() const
{
    return m_SceneNode->GetVisible();
}

// ---------------------------------------------------------------------------
// Collision

namespace
{
// Whether a collision layer of the engine holds the moving object.
bool HeldByEngine(const Collision2D::CollisionEngine& engine, const Collision2D::DynamicObject& object)
{
    // The object counts as held when some layer's slot at the object's own layer index holds this
    // very pointer; null layers are skipped.
    for (const Collision2D::CollisionLayer* layer : engine.GetLayers())
    {
        if (layer && layer->GetDynamicObject(object.GetLayerIndex()) == &object)
            return true;
    }
    return false;
}
} // namespace

void GameObject::AddCollision(Collision2D::DynamicObject* object, int collisionLayer)
{
    if (!object)
        return;
    Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    // An object the engine already holds is left alone, which keeps it from being added twice.
    if (collision && HeldByEngine(*collision, *object))
        return;
    // Any earlier collision of this object goes first; this object becomes the new one's user data
    // before it is added at the current position.
    RemoveCollision();
    object->SetUserData(this);
    // Without a collision engine the id and the attached flag are both cleared.
    m_CollisionId = collision ? collision->AddCollisionObject(object, std::uint32_t(collisionLayer), m_Position) : 0;
    m_CollisionAttached = m_CollisionId != 0 ? 1 : 0;
}

void GameObject::RemoveCollision()
{
    const std::uint32_t id = GetAttachedCollisionId();
    Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    if (id != 0 && collision)
        collision->RemoveCollisionObject(id);
    // Only the attached flag drops; m_CollisionId keeps its old number.
    m_CollisionAttached = 0;
}

void GameObject::RestoreCollisionId(std::uint32_t id)
{
    m_CollisionId = id;
    const Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    // The id counts as attached only if the engine still holds an object under it.
    m_CollisionAttached = (id != 0 && collision && collision->GetCollisionObject(id)) ? 1 : 0;
}

Collision2D::DynamicObject* GameObject::GetCollisionObject() const
{
    const Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    const std::uint32_t id = GetAttachedCollisionId();
    if (!collision || id == 0)
        return nullptr;
    // The kind encoded in the id is checked before the cast, so a tile-map id never comes back as
    // a moving object.
    if (Collision2D::DecodeCollisionId(id).kind != Collision2D::CollisionIdKind::DynamicObject)
        return nullptr;
    return static_cast<Collision2D::DynamicObject*>(collision->GetCollisionObject(id));
}

Collision2D::TileMap* GameObject::GetTileMapCollisionObject() const
{
    const Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    const std::uint32_t id = GetAttachedCollisionId();
    if (!collision || id == 0)
        return nullptr;
    if (Collision2D::DecodeCollisionId(id).kind != Collision2D::CollisionIdKind::TileMap)
        return nullptr;
    return static_cast<Collision2D::TileMap*>(collision->GetCollisionObject(id));
}

CollisionInfo GameObject::GetCollisionInfo() const
{
    const Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    const std::uint32_t id = GetAttachedCollisionId();
    // With no engine or no id the info wraps a null result.
    return CollisionInfo(collision && id != 0 ? collision->GetCollisionResults(id) : nullptr);
}

void GameObject::ClaimCollisionObject()
{
    Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    const std::uint32_t id = GetAttachedCollisionId();
    if (!collision || id == 0)
        return;
    const Collision2D::CollisionIdKind kind = Collision2D::DecodeCollisionId(id).kind;
    // Only moving objects and tile maps have their user data pointed back at this object.
    if (kind != Collision2D::CollisionIdKind::DynamicObject && kind != Collision2D::CollisionIdKind::TileMap)
        return;
    if (Collision2D::MainCollisionObject* object = collision->GetCollisionObject(id))
        object->SetUserData(this);
}

bool GameObject::ObjectInCollision() const
{
    const Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    const std::uint32_t id = GetAttachedCollisionId();
    return collision && id != 0 && collision->ObjectInCollision(id);
}

// ---------------------------------------------------------------------------
// Physics

bool GameObject::AddPhysicalProperties(const Physics2D::MassProperties& massProperties, int integratorKind)
{
    Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    // An object has at most one body; a second call returns false and changes nothing.
    if (m_PhysicsId != 0 || !physics)
        return false;
    // The body starts at the object's current pose and calls back into this object through
    // OnBodyMoved and OnBodyMovedOld.
    Core::SmartPointer<Physics2D::RigidBody> body =
        LUMORA_NEW Physics2D::RigidBody(massProperties, integratorKind, &OnBodyMoved, &OnBodyMovedOld, this);
    body->SetPosition(m_Position);
    body->SetOrientation(m_RotationAngle);
    m_PhysicsId = physics->AddRigidBody(body);
    return true;
}

bool GameObject::RemovePhysicalProperties()
{
    if (m_PhysicsId == 0)
        return false;
    if (Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine())
        physics->RemoveRigidBody(m_PhysicsId);
    m_PhysicsId = 0;
    return true;
}

bool GameObject::SetVelocity(const Math::Vector2D& velocity)
{
    Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    return physics && physics->SetRigidBodyVelocity(m_PhysicsId, velocity);
}

bool GameObject::GetVelocity(Math::Vector2D& velocity) const
{
    const Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    return physics && physics->GetRigidBodyVelocity(m_PhysicsId, velocity);
}

bool GameObject::SetAngularVelocity(float degreesPerSecond)
{
    Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    return physics && physics->SetRigidBodyAngularVelocity(m_PhysicsId, degreesPerSecond);
}

bool GameObject::GetAngularVelocity(float& degreesPerSecond) const
{
    const Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    return physics && physics->GetRigidBodyAngularVelocity(m_PhysicsId, degreesPerSecond);
}

bool GameObject::SetSpeed(float speed)
{
    Math::Vector2D velocity;
    if (!GetVelocity(velocity))
        return false;
    // Direction is kept and length replaced: a velocity of (3, 4) with speed 10 becomes (6, 8).
    velocity.Normalize();
    return SetVelocity(velocity * speed);
}

bool GameObject::GetSpeed(float& speed) const
{
    Math::Vector2D velocity;
    if (!GetVelocity(velocity))
        return false;
    speed = velocity.Length();
    return true;
}

bool GameObject::SetVelocityDirection(Math::Vector2D direction)
{
    Math::Vector2D velocity;
    if (!GetVelocity(velocity))
        return false;
    // Length is kept and direction replaced: a velocity of (3, 4) given direction (0, 2) becomes
    // (0, 5).
    const float length = velocity.Length();
    direction.Normalize();
    return SetVelocity(direction * length);
}

bool GameObject::GetVelocityDirection(Math::Vector2D& direction) const
{
    Math::Vector2D velocity;
    if (!GetVelocity(velocity))
        return false;
    velocity.Normalize();
    direction = velocity;
    return true;
}

bool GameObject::AddForce(Physics2D::Force* force)
{
    return AddForce(force, nullptr);
}

bool GameObject::AddForce(Physics2D::Force* force, int* index)
{
    Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    // Without a body the force is not taken, and stays the caller's.
    if (!physics || !force || !physics->GetRigidBody(m_PhysicsId))
        return false;
    // index receives whatever the engine wrote, or -1 if it wrote nothing.
    std::int32_t added = -1;
    const bool result = physics->AddRigidBodyForce(m_PhysicsId, force, &added);
    if (index)
        *index = added;
    return result;
}

bool GameObject::RemoveForce(int index)
{
    Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    return physics && physics->RemoveRigidBodyForce(m_PhysicsId, index);
}

bool GameObject::RemoveAllForces()
{
    Physics2D::PhysicsEngine* physics = Engines::GetPhysicsEngine();
    return physics && physics->RemoveAllRigidBodyForces(m_PhysicsId);
}

int GameObject::OnBodyMoved(Physics2D::RigidBody* body, void* userData)
{
    GameObject* object = static_cast<GameObject*>(userData);
    if (!body || !object)
        return 0;
    // The setters are used so that collision, mounted objects and the scene node follow the body;
    // the return value is always 0.
    object->SetPosition(body->GetPosition());
    object->SetRotationAngle(body->GetOrientation());
    return 0;
}

int GameObject::OnBodyMovedOld(Physics2D::RigidBody* body, void* userData)
{
    GameObject* object = static_cast<GameObject*>(userData);
    if (!body || !object)
        return 0;
    // As OnBodyMoved, but the pose reaches the collision engine as its old pose.
    object->SetOldPosition(body->GetPosition());
    object->SetOldRotationAngle(body->GetOrientation());
    return 0;
}

void GameObject::AttachBodyCallbacks(const BodyList& bodies)
{
    for (const Core::SmartPointer<Physics2D::RigidBody>& body : bodies)
    {
        // Null entries are skipped; user data on the bodies is not changed here.
        if (!body)
            continue;
        body->SetUpdateCallback(&OnBodyMoved);
        body->SetPostCollisionUpdateCallback(&OnBodyMovedOld);
    }
}

// ---------------------------------------------------------------------------
// Mounting

void GameObject::Mount(GameObject* child)
{
    if (!child || child == this)
        return;
    // A child that carries this object would carry itself round for ever.
    for (const GameObject* carrier = m_MountParent; carrier; carrier = carrier->m_MountParent)
    {
        if (carrier == child)
            return;
    }
    // A child carried elsewhere is first dropped by its old carrier; one already mounted here is
    // appended again, so the list can hold it twice.
    if (child->m_MountParent && child->m_MountParent != this)
        child->m_MountParent->DropMounted(child);
    m_MountedObjects.push_back(child);
    child->m_MountParent = this;
}

void GameObject::UnMount(GameObject* child)
{
    if (!child || child == this)
        return;
    // Only the first occurrence is removed.
    GameObjectList::iterator found = std::find(m_MountedObjects.begin(), m_MountedObjects.end(), child);
    if (found == m_MountedObjects.end())
        return;
    m_MountedObjects.erase(found);
    // A child mounted twice stays carried by the other occurrence.
    if (std::find(m_MountedObjects.begin(), m_MountedObjects.end(), child) == m_MountedObjects.end() &&
        child->m_MountParent == this)
        child->m_MountParent = nullptr;
}

void GameObject::DropMounted(GameObject* child)
{
    // Unlike UnMount, every occurrence of the child is removed at once.
    m_MountedObjects.erase(std::remove(m_MountedObjects.begin(), m_MountedObjects.end(), child),
                           m_MountedObjects.end());
    if (child->m_MountParent == this)
        child->m_MountParent = nullptr;
}

void GameObject::UnlinkMounts()
{
    // Children are released only if they still point at this object; then this object leaves its
    // own carrier.
    for (GameObject* mounted : m_MountedObjects)
    {
        if (mounted->m_MountParent == this)
            mounted->m_MountParent = nullptr;
    }
    m_MountedObjects.clear();
    if (m_MountParent && m_MountParent != this)
        m_MountParent->DropMounted(this);
    m_MountParent = nullptr;
}

// ---------------------------------------------------------------------------
// Network

bool GameObject::IsRemotelyControlled() const
{
    // Remote control means a networked object on any machine that is not the server, including
    // when no network engine exists.
    if (!IsNetworkObject())
        return false;
    const LumNet* net = Engines::GetNetworkEngine();
    return !(net && net->IsServer());
}

bool GameObject::ChangeNetworkOwner(LumPlayer* owner)
{
    const NetObjectID* identity = GetNetworkID();
    if (!identity)
        return false;
    if (!owner)
    {
        const LumNet* net = Engines::GetNetworkEngine();
        owner = net ? net->GetLocalPlayer() : nullptr;
        if (!owner)
            return false;
    }
    // The object number is kept and only the owner part changes; a null owner means the local
    // player, and with no local player the call fails.
    SetNetworkID(LUMORA_NEW NetObjectID(owner->GetID(), identity->GetObjectNumber()));
    return true;
}

namespace
{
// The known player owning a networked object, on the server of a network
// game; null in every other case.
LumPlayer* DrivingPlayer(const GameObject& object)
{
    const LumNet* net = Engines::GetNetworkEngine();
    const NetObjectID* identity = object.GetNetworkID();
    // An owner of 0 counts as no player.
    if (!net || !identity || !net->IsNetworkGame() || !net->IsServer() || identity->GetOwner() == 0)
        return nullptr;
    return net->QueryPlayer(identity->GetOwner());
}
} // namespace

Input::Keyboard* GameObject::GetNetworkKeyboard() const
{
    if (const LumPlayer* player = DrivingPlayer(*this))
        return player->GetKeyboard();
    // In every other case the local keyboard is used.
    return Input::GetKeyboard();
}

Input::Mouse* GameObject::GetNetworkMouse() const
{
    if (const LumPlayer* player = DrivingPlayer(*this))
        return player->GetMouse();
    return Input::GetMouse();
}

LumComponentManager* GameObject::GetComponentManager() const
{
    return m_ComponentManager.Get();
}

void GameObject::SetNetworkTarget(const Math::Vector2D& position, float angle)
{
    // Only stored here; Tick on a client eases the pose toward it.
    m_NetworkTargetPosition = position;
    m_NetworkTargetAngle = angle;
}

// ---------------------------------------------------------------------------
// Scripting

bool GameObject::ScriptHooksRun() const
{
    // Hooks need the script flag, a script state and a script that is running.
    return m_HasScript && m_Script && !m_Script->IsNotRunning();
}

void GameObject::SetScript(const Core::String& file)
{
    // Only records the name; RunScript does the loading.
    m_ScriptFile = file;
    m_HasScript = 1;
}

void GameObject::RunScript(bool skipConstructor)
{
    // The name may come from a saved game or a peer: it must stay a file of
    // the scripts folder.
    if (!IsScriptFileName(m_ScriptFile))
        return;
    if (!m_Script)
        m_Script = LuaScript::Create();
    if (!m_Script)
        return;

    // The file is looked up under the executable's Resources\Scripts folder, joined with backslash
    // separators.
    Core::String path = PAL::GetExecutableDirectory();
    path += "\\Resources\\Scripts\\";
    path += m_ScriptFile;
    m_SharedScript = LuaScript::Find(path);

    lua_State* thread = m_Script->GetThread();
    // self is set before loading; with no room on the stack it is left unset.
    if (lua_checkstack(thread, 2))
    {
        PushToScript(thread);
        lua_setfield(thread, LUA_GLOBALSINDEX, "self");
    }

    // A script already loaded from this file lends its compiled chunk.
    if (m_SharedScript)
        m_Script->LoadFrom(m_SharedScript);
    else
        m_Script->Load(path);

    // The constructed flag is set even when the Constructor hook is skipped.
    m_ScriptConstructed = 1;
    if (!skipConstructor)
        LuaScript::CallHook(m_Script, "Constructor");
}

void GameObject::AddManagedObject(Core::Object* object, const Core::String& name)
{
    // Name and object go in as a pair at the same index, which the copy constructor relies on;
    // nothing here exposes the object to the script.
    m_ManagedObjects.push_back(object);
    m_ManagedObjectNames.push_back(name);
}

} // namespace Lumora
