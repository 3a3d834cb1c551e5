#pragma once
// One depth plane of a level. A layer owns the game objects placed in it,
// starts them, steps them every frame and removes them, keeps them findable by
// id and by name, and carries the layer's static collision geometry (line
// segments and circles) in a collision layer of its own.
//
// Objects never enter or leave the live set in the middle of a frame: adding
// and removing only queue the object, and Update applies the queues at its
// start, before it steps the objects (in ascending id order). The name index
// changes at once.
//
// Every live object's scene node hangs under the layer's node, so the layer's
// z order, scale and rotation move all of its objects.

#include <cstdint>
#include <map>
#include <vector>

#include "Core_ClassRegistry.h"
#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_TransformationGroup.h"
#include "Lumora_GameObject.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"

namespace Lumora
{

class Circle;
class Line;
class LumPlayer;

class Layer : public Core::Object
{
    LUMORA_DECLARE_CLASS(Layer)
    friend class LoadedLinks;

public:
    typedef Core::SmartPointer<GameObject> ObjectReference;
    typedef std::vector<ObjectReference, Core::PoolAllocator<ObjectReference>> ObjectQueue;
    typedef std::map<std::uint32_t, ObjectReference, std::less<std::uint32_t>,
                     Core::PoolAllocator<std::pair<const std::uint32_t, ObjectReference>>>
        LiveObjectMap;
    typedef std::map<Core::String, ObjectQueue, std::less<Core::String>,
                     Core::PoolAllocator<std::pair<const Core::String, ObjectQueue>>>
        NameIndex;

    // Empty, z order 0, no collision layer of its own (collision-layer id 0).
    Layer();
    // The same at that z order, with a new collision layer in the collision
    // engine whose index becomes the collision-layer id.
    explicit Layer(float zOrder);
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    // Unload; objects that outlive the layer forget it.
    ~Layer() override;

    LuaScript* GetScript() override { return nullptr; }
    void PushToScript(lua_State* state) override; // metatable "Layer"
    // The layer's record: its properties, its name index, its live objects
    // by id, both queues (object references), the display switches and
    // colours and the grid. The display objects and the collision layer are
    // not part of it (the collision engine keeps its own record).
    void Save(Core::File* file) override;
    // Reads what Save wrote into a new layer: the objects it names are placed
    // again as they were (the live ones hang under the layer's node, without
    // a second OnStart; the queues wait for the next Update), after the links
    // between them are checked (Lumora_LoadedLinks.h). A stream that fails
    // ends the read.
    void Load(Core::File* file) override;

    // The layer's own per-frame step, run by Update before the objects tick;
    // nothing here.
    virtual void OnUpdate(float dt);
    // Once: cleans up every live object and deletes the static geometry of
    // the collision layer.
    virtual void Unload();

    // --- properties --------------------------------------------------------------
    const Core::String& GetName() const { return m_Name; }
    void SetName(const Core::String& name) { m_Name = name; }
    // Each setter rebuilds the node's matrix T(0, 0, z) Rz(rotation) S(sx, sy, 1).
    float GetZOrder() const { return m_ZOrder; }
    void SetZOrder(float zOrder);
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }
    void SetScale(float x, float y);
    float GetRotation() const { return m_Rotation; }
    void SetRotation(float degrees);
    // The layer's position in its level; set by the level.
    std::int32_t GetIndex() const { return m_Index; }
    void SetIndex(std::int32_t index) { m_Index = index; }
    std::uint8_t GetCollisionId() const { return m_CollisionId; }
    bool IsUnloaded() const { return m_Unloaded != 0; }
    Engine::TransformationGroup* GetNode() const { return m_Node.Get(); }

    // --- objects -------------------------------------------------------------------
    // Places the object, to be started at the next Update: its collision
    // object learns its pose and sweeps from there. A networked add goes
    // through the network layer, which refuses it but on the host of a
    // network game. Nothing for null, placed or dead objects.
    void AddGameObject(GameObject* object, bool networked = false, LumPlayer* owner = nullptr);
    // Places the object without the collision and network steps.
    void AddGameObjectUnchecked(GameObject* object);
    // On the host of a network game: a clone of the prototype registered
    // under that network class name, added as networked. Null otherwise.
    GameObject* AddNetworkGameObject(const Core::String& networkClassName, LumPlayer* owner);
    // Queues the removal of one of this layer's objects (a networked one
    // only on the host). Nothing for null, foreign or dead objects.
    void RemoveGameObject(GameObject* object);
    // Queues the removal and takes the object out of the name index at once.
    void QueueRemoveGameObject(GameObject* object);
    // Moves the object in the name index from the old name to the end of the
    // new name's list.
    void UpdateNameIndex(GameObject* object, const Core::String& oldName, const Core::String& newName);
    // The live objects in ascending id order (not those added this frame).
    void GetGameObjects(GameObjectList& objects) const;
    // Every object of that name, live or added this frame, in the order they
    // took the name; those queued for removal are gone already.
    void GetGameObjectsByName(GameObjectList& objects, const Core::String& name) const;
    std::uint32_t GetGameObjectsCount() const { return std::uint32_t(m_LiveObjects.size()); }

    // --- per-frame passes ----------------------------------------------------------
    // Starts the objects added since the last update (objects added while
    // they start are started too), removes and cleans up those queued for
    // removal, runs OnUpdate, then ticks every live object by ascending id.
    void Update(float dt);
    // PreUpdate / PostUpdate of every live object that is not remotely
    // controlled, by ascending id.
    void PreUpdateObjects(float dt);
    void PostUpdateObjects(float dt);
    // Every live object writes its transform into its node.
    void UpdateTransforms();

    // --- collision geometry ----------------------------------------------------------
    // The collision layer's grid; the values are kept.
    void SetCollisionProperties(const Math::Vector2D& origin, std::int32_t width, std::int32_t height,
                                std::int32_t cellSize);
    // A static segment or circle in the collision layer; its collision id, or
    // 0 when the engine is missing or refuses it.
    std::uint32_t AddStaticLineSegment(const Math::Vector2D& a, const Math::Vector2D& b, std::uint8_t zCollision,
                                       std::uint32_t userId);
    std::uint32_t AddStaticCircle(const Math::Vector2D& center, float radius, std::uint8_t zCollision,
                                  std::uint32_t userId);
    // Reads a static-collision file and adds every segment and circle of it,
    // in file order. A file that cannot be opened adds nothing; reading stops
    // at the first value that cannot be read, and nothing half read is added.
    void ReadStaticCollision(const Core::String& path);

    // Shows the static geometry as line and circle objects of this layer
    // (made for the shapes not shown yet), or destroys those objects.
    void SetVisibleCollisionData(bool visible);
    bool GetVisibleCollisionData() const { return m_CollisionDataVisible != 0; }
    void SetCollisionDataColor(const Math::Color& color);
    const Math::Color& GetCollisionDataColor() const { return m_CollisionDataColor; }
    // The layer partition's display switch is kept and streamed only.
    bool GetVisibleLayerPartition() const { return m_LayerPartitionVisible != 0; }
    void SetLayerPartitionColor(const Math::Color& color);
    const Math::Color& GetLayerPartitionColor() const { return m_LayerPartitionColor; }

    // A number of a static-collision record or a script made an integer: the
    // fraction dropped, through 64 bits; NaN, infinities and values beyond
    // the 64-bit range give 0.
    static std::int64_t TruncateToInt64(double value);
    // The collision plane of a z value: the low 8 bits of its integer part
    // (1.9 gives 1, -1 gives 255, 256 gives 0).
    static std::uint8_t ToZCollision(double z);

    const ObjectQueue& GetPendingAdditions() const { return m_PendingAdditions; }
    const ObjectQueue& GetPendingRemovals() const { return m_PendingRemovals; }
    const LiveObjectMap& GetLiveObjects() const { return m_LiveObjects; }
    const NameIndex& GetNameIndex() const { return m_NameIndex; }
    std::size_t GetCollisionDataLineCount() const { return m_CollisionDataLines.size(); }
    std::size_t GetCollisionDataCircleCount() const { return m_CollisionDataCircles.size(); }
    const Math::Vector2D& GetGridOrigin() const { return m_GridOrigin; }
    std::int32_t GetGridWidth() const { return m_GridWidth; }
    std::int32_t GetGridHeight() const { return m_GridHeight; }
    std::int32_t GetGridCellSize() const { return m_GridCellSize; }

private:
    typedef std::vector<Core::SmartPointer<Line>, Core::PoolAllocator<Core::SmartPointer<Line>>> LineList;
    typedef std::vector<Core::SmartPointer<Circle>, Core::PoolAllocator<Core::SmartPointer<Circle>>> CircleList;

    void UpdateTransform();
    // Drops every occurrence of the object from the list of that name.
    void RemoveFromNameIndex(GameObject* object, const Core::String& name);

    Core::SmartPointer<Engine::TransformationGroup> m_Node;
    ObjectQueue m_PendingAdditions;
    ObjectQueue m_PendingRemovals;
    LiveObjectMap m_LiveObjects;
    NameIndex m_NameIndex;
    Core::String m_Name;
    float m_ZOrder;
    float m_ScaleX;
    float m_ScaleY;
    float m_Rotation;
    std::int32_t m_Index;
    std::uint8_t m_Unloaded;
    std::uint8_t m_CollisionId;
    LineList m_CollisionDataLines;
    CircleList m_CollisionDataCircles;
    ObjectQueue m_LayerPartitionObjects;
    std::uint8_t m_CollisionDataVisible;
    std::uint8_t m_LayerPartitionVisible;
    Math::Color m_CollisionDataColor;
    Math::Color m_LayerPartitionColor;
    Math::Vector2D m_GridOrigin;
    std::int32_t m_GridWidth;
    std::int32_t m_GridHeight;
    std::int32_t m_GridCellSize;
    // The last table index of the collision layer's circles and segments
    // that the display objects have been made for (entries removed from the
    // tables leave gaps, so the count of display objects cannot say it).
    std::int32_t m_ShownCircles;
    std::int32_t m_ShownLineSegments;
};

} // namespace Lumora
