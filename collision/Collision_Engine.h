#pragma once
// The collision engine: the game's one collision service. It owns the
// collision layers, offers every operation on a collision object through its
// collision id, and runs the per-frame pass of every layer. It reports no
// events: each moving object's contacts land in its results, which game
// objects read after the pass.

#include "Collision_DynamicObject.h"
#include "Collision_GeometricCollision.h"
#include "Collision_Layer.h"
#include "Collision_Utilities.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Core
{
class File;
}

namespace Collision2D
{

class CollisionEngine
{
public:
    CollisionEngine() = default;
    ~CollisionEngine();
    CollisionEngine(const CollisionEngine&) = delete;
    CollisionEngine& operator=(const CollisionEngine&) = delete;

    // Pushes a userdata holding the engine's address with the metatable
    // "CollisionEngine" (a plain member: the engine has no virtual
    // operations). The engine keeps ownership.
    void PushToScript(lua_State* state);

    // Deletes every layer; running ids restart at 1, layer indices at 0.
    void Clear();
    // Appends a new layer; returns its position, the layer index of its ids.
    int32_t AddLayer();
    size_t GetLayerCount() const { return m_Layers.size(); }
    // The layer at a position, or null.
    CollisionLayer* GetLayer(uint32_t index) const;
    const std::vector<CollisionLayer*>& GetLayers() const { return m_Layers; }

    // Rebuilds a layer's grid: cell size at least 50, rows height / cell + 1,
    // columns width / cell + 1. Nothing for a layer index beyond the layers.
    void SetCollisionProperties(uint32_t layerIndex, const Math::Vector2D& origin, int32_t width, int32_t height,
                                int32_t cellSize);

    // Every layer's pass, in layer order.
    void Update(float dt);

    // i32 layer count, then each layer.
    void Save(Core::File& file) const;
    // Appends the layers it reads; the game clears the engine first.
    void Load(Core::File& file);

    static void SetMaximumInterpolationValue(int32_t value) { Collision2D::SetMaximumInterpolationValue(value); }
    static int32_t GetMaximumInterpolationValue() { return Collision2D::GetMaximumInterpolationValue(); }

    // --- operations by collision id ------------------------------------------
    // An id that names no object (0, no kind, index 0, an emptied slot, a
    // layer byte beyond the layers, an index beyond its table) does nothing
    // and gives the empty result.

    // Adds the object to the layer named by the low byte of layerIndex; the
    // layer owns it from then on. 0 when there is no such layer, or when the
    // layer refuses the object (the caller then keeps it).
    uint32_t AddCollisionObject(MainCollisionObject* object, uint32_t layerIndex, const Math::Vector2D& position);
    uint32_t CloneCollisionObject(uint32_t id, const Math::Vector2D& position, void* userData);
    void RemoveCollisionObject(uint32_t id);
    // Deletes the layer's static circles and segments.
    void ClearStaticGeometry(uint32_t layerIndex);

    CollisionResults* GetCollisionResults(uint32_t id) const;
    bool ObjectInCollision(uint32_t id) const;
    MainCollisionObject* GetCollisionObject(uint32_t id) const;

    void SetObjectPosition(uint32_t id, const Math::Vector2D& position);
    void SetObjectOldPosition(uint32_t id, const Math::Vector2D& position);
    void SetObjectOrientation(uint32_t id, float degrees);
    void SetObjectOldOrientation(uint32_t id, float degrees);
    void SetObjectCenter(uint32_t id, const Math::Vector2D& centre);
    // Sets the plane of the object the id names. The result is packed like
    // an id from the given id's layer and plane bytes and, as code, the given
    // code less its kind's base (0 when that leaves 0); codes below 535 stay.
    uint32_t SetObjectZCollision(uint32_t id, uint8_t plane);
    void SetObjectBoundingRectangle(uint32_t id, const LumRect& rectangle);
    // Moving object: its local rectangle; tile map: its rectangle relative to
    // its position; otherwise zeros.
    LumRect GetObjectBoundingRectangle(uint32_t id) const;
    // Moving object: its current-pose bounds; tile map: its current
    // rectangle; otherwise zeros.
    LumRect GetCurrentObjectBoundingRectangle(uint32_t id) const;

private:
    struct Target
    {
        CollisionLayer* layer = nullptr;
        CollisionIdKind kind = CollisionIdKind::None;
        int32_t index = 0;
        DynamicObject* dynamicObject = nullptr;
        StaticCollisionCircle* staticCircle = nullptr;
        StaticCollisionLineSegment* staticLineSegment = nullptr;
        TileMap* tileMap = nullptr;
    };
    // Decodes an id and finds the object it names, if any.
    Target Resolve(uint32_t id) const;

    std::vector<CollisionLayer*> m_Layers;
};

} // namespace Collision2D
