#pragma once
// The base of everything placed in a level: sprites, cameras, texts, lines,
// circles and the game's own classes.
//
// A game object carries a 2D transform (position of its rotation centre, the
// centre in its scaled local space, an angle in degrees, a scale and a z
// order) that it writes into its own scene node; a modulation colour and an
// opacity that drawables below it apply; a name, an id and an optional life
// time; optional links to one moving collision object and one rigid body,
// held by identifier in the engines (Lumora_Engines.h); a list of objects
// mounted on it that follow its moves; an optional network identity; and
// optional script hooks.
//
// Its layer starts it (OnStart), steps it every frame (Tick) and, once it is
// destroyed, removes it and cleans it up (Cleanup). The level's passes call
// PreUpdate, PostUpdate and UpdateTransform every frame.
//
// Every transform setter but SetZOrder assigns the field, tells the engines
// (by id: an id of 0, or an engine that is not there, makes that call do
// nothing), moves the mounted objects, then rebuilds the node's matrix.

#include <cstdint>
#include <vector>

#include "Core_ClassRegistry.h"
#include "Core_Memory.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_TransformationGroup.h"
#include "Lumora_CollisionInfo.h"
#include "Lumora_NetworkedObject.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"

class LuaScript;

namespace Collision2D
{
class DynamicObject;
class TileMap;
} // namespace Collision2D

namespace Input
{
class Keyboard;
class Mouse;
} // namespace Input

namespace Physics2D
{
class Force;
class MassProperties;
class RigidBody;
} // namespace Physics2D

namespace Lumora
{

class Layer;
class LumComponentManager;
class LumPlayer;

class GameObject;
typedef std::vector<GameObject*, Core::PoolAllocator<GameObject*>> GameObjectList;

class GameObject : public NetworkedObject
{
    LUMORA_DECLARE_CLASS(GameObject)
    friend class LoadedLinks;

public:
    typedef std::vector<Core::SmartPointer<Core::Object>, Core::PoolAllocator<Core::SmartPointer<Core::Object>>>
        ManagedObjectList;
    typedef std::vector<Core::SmartPointer<Physics2D::RigidBody>,
                        Core::PoolAllocator<Core::SmartPointer<Physics2D::RigidBody>>>
        BodyList;

    // A new scene node, the next id, the identity transform (scale 1, 1),
    // opaque white, no life time, no engines, no script, no name.
    GameObject();
    // A new node (with the source's visibility) and a new id; the transform,
    // colour, life time, age, name, flags and script file copied; the
    // collision object and the rigid body cloned through the engines for the
    // copy; no mount, layer or network identity. A source with a script gets
    // a new, not yet loaded script holding clones of its managed objects.
    GameObject(const GameObject& other);
    GameObject& operator=(const GameObject&) = delete;
    // Cleanup unless it ran, then the rest.
    ~GameObject() override;

    // --- the eight operations of Core::Object ------------------------------
    LuaScript* GetScript() override;              // the object's own script
    void PushToScript(lua_State* state) override; // metatable "GameObject"
    Core::Object* Clone() const override;         // a copy-constructed game object
    // The object's record in a saved game or replay (Lumora_GameObjectRecords.cpp):
    // the transform, the mounts, the layer (object references), the name, the
    // appearance, life, ids (the collision id while it is attached, else 0),
    // flags and script file; then, for an object whose script runs, each
    // managed object's own record and the script's "Save". Derived classes
    // append their own data after it.
    void Save(Core::File* file) override;
    // Reads what Save wrote. The links to other objects are checked once the
    // stream has delivered them all (Lumora_LoadedLinks.h); the collision
    // object named by the id read is this object's again. An object whose
    // script had run runs it again (with its constructor), then reads its
    // managed objects' records and calls the script's "Load". A stream that
    // fails ends the read; its error state tells the caller.
    void Load(Core::File* file) override;

    // --- the object's own operations, in this order --------------------------
    // Does nothing when the object is dead or a destroy was already asked
    // for. Otherwise runs the script hook "Destroy", marks the request and
    // asks the layer to remove the object at its next update.
    void Destroy() override;
    // The network records (Lumora_GameObjectRecords.cpp). NetworkSave sends
    // the object to a peer: name, pose, appearance, life, identity and script
    // file; NetworkLoad rebuilds it there without a rigid body, taking the
    // received pose as its target too, so that the first sync places it
    // exactly. The sync records carry the pose (as the target the remote copy
    // eases to), the appearance and, once the script runs, its file. Each
    // reads exactly what its partner wrote; a record cut short changes
    // nothing more. Derived classes append their own data.
    void NetworkSave(NetworkFile* file) override;
    void NetworkLoad(NetworkFile* file) override;
    void NetworkSyncSend(NetworkFile* file) override;
    void NetworkSyncReceive(NetworkFile* file) override;
    // Called by the layer once, when it starts the object: the script hook
    // "OnStart".
    virtual void OnStart();
    // Called by the layer every frame: a remotely controlled object eases
    // halfway to its last received pose; any other object ages (and is
    // destroyed instead of updated once past its life time) and updates.
    // ApplyColor ends both.
    virtual void Tick(float dt);
    // The object's behaviour each frame: the script hook "Update" (dt).
    virtual void Update(float dt);
    // A new component manager; true when this peer is the server.
    virtual bool CreateComponentManager();
    // Once: leaves the layer, dies, unlinks its mounts, gives up its
    // collision object, rigid body, script and managed objects.
    virtual void Cleanup();
    virtual void PreUpdate(float dt);
    virtual void PostUpdate(float dt);
    // Copies opacity and modulation colour into the drawables below the
    // node; nothing here.
    virtual void ApplyColor(float dt);

    // --- identity ------------------------------------------------------------
    std::uint32_t GetID() const { return m_ID; }
    const Core::String& GetName() const { return m_Name; }
    // A new name moves the object in its layer's name index first.
    void SetName(const Core::String& name);
    Layer* GetLayer() const { return m_Layer; }
    // Set by the layer when it takes the object; cleared by Cleanup.
    void SetLayer(Layer* layer) { m_Layer = layer; }

    // The id the next game object takes, and the way back to 0 (each level
    // numbers its objects from 0).
    static std::uint32_t GetIdCounter();
    static void ResetIdCounter();
    // A loaded game continues the numbering where the saved one stood.
    static void SetIdCounter(std::uint32_t counter);
    // Every object of that name in every layer of the current level, layer
    // by layer; empty without a game or a level.
    static void GetGameObjectsByName(const Core::String& name, GameObjectList& objects);

    // --- transform -------------------------------------------------------------
    const Math::Vector2D& GetPosition() const { return m_Position; }
    void GetPosition(float& x, float& y) const;
    float GetPositionX() const { return m_Position.x; }
    float GetPositionY() const { return m_Position.y; }
    void SetPosition(const Math::Vector2D& position);
    void SetPosition(float x, float y);
    void SetPositionY(float y);
    // As SetPosition, but the collision object takes it as its previous
    // position (the start of its next swept test).
    void SetOldPosition(const Math::Vector2D& position);

    float GetRotationAngle() const { return m_RotationAngle; }
    void SetRotationAngle(float degrees);
    void SetOldRotationAngle(float degrees);
    // Turn the object so that its direction (cos a, sin a) gets the given
    // x or y component, the other one kept.
    void SetDirectionX(float x);
    void SetDirectionY(float y);

    const Math::Vector2D& GetCenter() const { return m_Center; }
    void SetCenter(const Math::Vector2D& center);

    // Scale reaches neither the collision object nor the rigid body.
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }
    void SetScale(float x, float y);
    void SetScaleX(float x);
    void SetScaleY(float y);

    // Stored only; the node takes it at the next UpdateTransform.
    float GetZOrder() const { return m_ZOrder; }
    void SetZOrder(float zOrder) { m_ZOrder = zOrder; }

    // Run on a mounted object when the object carrying it moves: turns about
    // the pivot by angleDelta degrees, moves by offset, carries its own
    // mounted objects along and rebuilds its matrix.
    void MoveMounted(const Math::Vector2D& pivot, const Math::Vector2D& offset, float angleDelta);
    // Writes T(p - c, z) T(c) Rz(a) T(-c) S(sx, sy, 1) into the node, so a
    // local point q lands at p + R(a)(S q - c). Nothing while the transform
    // is disabled.
    void UpdateTransform();
    bool IsTransformEnabled() const { return m_TransformEnabled != 0; }

    Engine::TransformationGroup* GetSceneNode() const { return m_SceneNode.Get(); }

    // --- appearance and life ---------------------------------------------------
    void SetVisible(bool visible);
    bool GetVisible() const;
    const Math::Color& GetModulationColor() const { return m_ModulationColor; }
    void SetModulationColor(const Math::Color& color) { m_ModulationColor = color; }
    float GetOpacity() const { return m_Opacity; }
    void SetOpacity(float opacity) { m_Opacity = opacity; }
    // Seconds; 0 or less: unlimited.
    float GetLifeTime() const { return m_LifeTime; }
    void SetLifeTime(float seconds) { m_LifeTime = seconds; }
    float GetAge() const { return m_Age; }
    void ResetAge() { m_Age = 0.0f; }
    bool IsDestroyRequested() const { return m_DestroyRequested != 0; }
    bool IsCleanedUp() const { return m_CleanedUp != 0; }

    // --- collision ---------------------------------------------------------------
    // Gives the moving object this game object as its user data and adds it
    // to the collision engine's layer at the object's position; a collision
    // object added before is removed first. The id is 0 when the engine
    // refuses the layer (the caller then keeps the moving object). A moving
    // object that a collision layer holds already is refused and nothing
    // changes: the engine deletes what its layers hold, so a second slot, or
    // the removal of the first collision object when it is that same one,
    // would leave it deleted twice or used after its deletion.
    void AddCollision(Collision2D::DynamicObject* object, int collisionLayer);
    // Removes the collision object from the engine. The id stays readable
    // but no longer reaches the engine (the layer reuses its slot).
    void RemoveCollision();
    // The id given by the engine, even once detached.
    std::uint32_t GetCollisionId() const { return m_CollisionId; }
    // The id while it names this object's collision object; 0 once removed.
    std::uint32_t GetAttachedCollisionId() const { return m_CollisionAttached ? m_CollisionId : 0; }
    // Takes an id read from a stream: it reaches the engine when it names a
    // collision object there.
    void RestoreCollisionId(std::uint32_t id);
    // The moving object or tile map the id names, else null.
    Collision2D::DynamicObject* GetCollisionObject() const;
    Collision2D::TileMap* GetTileMapCollisionObject() const;
    // Whether any contact list of the collision results holds a contact.
    bool ObjectInCollision() const;
    // This frame's contacts of the collision object (none without one).
    CollisionInfo GetCollisionInfo() const;

    // --- physics -----------------------------------------------------------------
    // A rigid body at the object's pose whose moves come back through the
    // setters; false when the object has one (or there is no physics engine).
    bool AddPhysicalProperties(const Physics2D::MassProperties& massProperties, int integratorKind);
    // Removes the rigid body; true when there was one.
    bool RemovePhysicalProperties();
    bool SetVelocity(const Math::Vector2D& velocity);
    bool GetVelocity(Math::Vector2D& velocity) const;
    bool SetAngularVelocity(float degreesPerSecond);
    bool GetAngularVelocity(float& degreesPerSecond) const;
    bool SetSpeed(float speed);
    bool GetSpeed(float& speed) const;
    bool SetVelocityDirection(Math::Vector2D direction);
    bool GetVelocityDirection(Math::Vector2D& direction) const;
    bool AddForce(Physics2D::Force* force);
    bool AddForce(Physics2D::Force* force, int* index);
    bool RemoveForce(int index);
    bool RemoveAllForces();
    std::uint32_t GetPhysicsId() const { return m_PhysicsId; }

    // The rigid body's callbacks after a velocity step and after a position
    // correction: the body's pose through SetPosition and SetRotationAngle,
    // or through their Old forms. A body without user data is left alone.
    static int OnBodyMoved(Physics2D::RigidBody* body, void* userData);
    static int OnBodyMovedOld(Physics2D::RigidBody* body, void* userData);
    // Gives both callbacks to every body of the list (a physics engine read
    // from a stream has bodies without them).
    static void AttachBodyCallbacks(const BodyList& bodies);

    // --- mounting ------------------------------------------------------------------
    // Carries the child: it follows this object's moves from now on. Refused
    // for this object itself and for an object that carries this one; a
    // child carried by another object leaves it first.
    void Mount(GameObject* child);
    // Drops one occurrence of the child; a child that is not mounted here
    // changes nothing.
    void UnMount(GameObject* child);
    const GameObjectList& GetMountedObjects() const { return m_MountedObjects; }
    GameObject* GetMountParent() const { return m_MountParent; }

    // --- network ---------------------------------------------------------------------
    bool IsNetworkObject() const { return GetNetworkID() != nullptr; }
    // Networked, and this peer is not the server.
    bool IsRemotelyControlled() const;
    // A new identity with the owner's player id (the local player's for
    // null) and the same object number; false without an identity.
    bool ChangeNetworkOwner(LumPlayer* owner);
    // The owning player's devices on the server of a network game, else the
    // local ones.
    Input::Keyboard* GetNetworkKeyboard() const;
    Input::Mouse* GetNetworkMouse() const;
    LumComponentManager* GetComponentManager() const;
    const Math::Vector2D& GetNetworkTargetPosition() const { return m_NetworkTargetPosition; }
    float GetNetworkTargetAngle() const { return m_NetworkTargetAngle; }
    // Whether the next received pose is taken at once instead of eased to.
    bool GetSnapToTarget() const { return m_SnapToTarget != 0; }
    void SetSnapToTarget(bool snap) { m_SnapToTarget = snap ? 1 : 0; }

    // --- scripting -------------------------------------------------------------------
    // The file under "\Resources\Scripts\"; naming one turns the script
    // hooks on (they run once the script runs).
    void SetScript(const Core::String& file);
    // Whether a script file name names a file of the scripts folder only:
    // never empty, never absolute, never a way out of the folder.
    static bool IsScriptFileName(const Core::String& name);
    const Core::String& GetScriptFile() const { return m_ScriptFile; }
    bool HasScript() const { return m_HasScript != 0; }
    bool IsScriptConstructed() const { return m_ScriptConstructed != 0; }
    bool IsScriptCloned() const { return m_ClonedScript != 0; }
    LuaScript* GetSharedScript() const { return m_SharedScript; }
    // Loads and runs the script file (reusing the compiled chunk of a script
    // already loaded from it) with this object as its global "self", then
    // calls its "Constructor" unless told not to. A file name that is empty,
    // absolute or leads out of the scripts folder is refused.
    void RunScript(bool skipConstructor);
    // Objects kept alive with this one, each under a script global name.
    void AddManagedObject(Core::Object* object, const Core::String& name);
    const ManagedObjectList& GetManagedObjects() const { return m_ManagedObjects; }
    const Core::StringVector& GetManagedObjectNames() const { return m_ManagedObjectNames; }

    // Script methods of the network records, for scripts' "NetworkSave" ...
    // hooks: each does nothing (and returns nothing) unless a network record
    // is being written or read. SaveNetworkData writes its arguments into the
    // record: a count, then per value a kind tag and its payload (numbers as
    // doubles, strings, booleans, and the fields of point, vector and colour
    // tables; other tables, functions and userdata as their tag only; thread
    // arguments not at all). LoadNetworkData reads such values back and
    // pushes them (nil, booleans, numbers, strings, and points, vectors and
    // colours made by the script's constructors); it returns their number and
    // stops where the record or the script's stack ends.
    int SaveNetworkData(lua_State* state);
    int LoadNetworkData(lua_State* state);

protected:
    // The pose a remote peer sent last (the sync records).
    void SetNetworkTarget(const Math::Vector2D& position, float angle);
    // Whether the script hooks may run now: the hooks are on, the script
    // exists and it is running.
    bool ScriptHooksRun() const;

private:
    // Hand the position or angle to the collision object (as its current or
    // previous pose) and to the rigid body.
    void TellCollisionPosition(bool old);
    void TellCollisionOrientation(bool old);
    void TellPhysicsPosition();
    void TellPhysicsOrientation();
    // The setters' common course: the field, the engines (the collision
    // object's previous pose for `old`), the mounted objects, the matrix.
    void PlaceAt(const Math::Vector2D& position, bool old);
    void TurnTo(float degrees, bool old);
    // The start both network records share: name, position, centre, angle,
    // scale and the visible flag.
    void WriteNetworkPose(Core::File& out) const;
    // Gives the collision object that the id names (a moving object or a
    // tile map) this object as its owner again; a stream does not carry it.
    void ClaimCollisionObject();
    // Drops every occurrence of the child from the mounted objects.
    void DropMounted(GameObject* child);
    // Clears the mount parent of every carried object and leaves the carrier.
    void UnlinkMounts();

    // What every frame reads comes first, in one cache line: the script,
    // the node, the transform, the life time and two switches.
    LuaScript* m_Script;
    Core::SmartPointer<Engine::TransformationGroup> m_SceneNode;
    Math::Vector2D m_Position;
    Math::Vector2D m_Center;
    float m_RotationAngle;
    float m_ScaleX;
    float m_ScaleY;
    float m_ZOrder;
    float m_LifeTime;
    float m_Age;
    std::uint8_t m_HasScript;
    std::uint8_t m_TransformEnabled;
    // The rest, in the order of the object's description.
    ManagedObjectList m_ManagedObjects;
    Core::StringVector m_ManagedObjectNames;
    std::uint8_t m_ClonedScript;
    LuaScript* m_SharedScript;
    Core::String m_ScriptFile;
    std::uint8_t m_ScriptConstructed;
    Core::SmartPointer<LumComponentManager> m_ComponentManager;
    GameObjectList m_MountedObjects;
    GameObject* m_MountParent;
    Layer* m_Layer;
    Core::String m_Name;
    float m_Opacity;
    Math::Color m_ModulationColor;
    std::uint32_t m_ID;
    std::uint32_t m_CollisionId;
    std::uint32_t m_PhysicsId;
    std::uint8_t m_DestroyRequested;
    std::uint8_t m_CleanedUp;
    // Whether the collision id still names this object's collision object.
    std::uint8_t m_CollisionAttached;
    Math::Vector2D m_NetworkTargetPosition;
    float m_NetworkTargetAngle;
    std::uint8_t m_SnapToTarget;
};

} // namespace Lumora
