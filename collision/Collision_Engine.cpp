/*
 * Owns a list of heap-allocated collision layers and turns each 32-bit collision id into the
 * object it names. Most id operations call Resolve. Resolve decodes the id with DecodeCollisionId,
 * picks the layer by the id's layer byte, and asks that layer for the object in the table for the
 * id's kind. Each operation then acts only on the kinds it handles and does nothing otherwise.
 * Clear, the destructor and Load manage layer lifetime, and Clear also resets the shared
 * running-id and layer counters. Save and Load use a layer count followed by each layer's own
 * record.
 */
#include "Collision_Engine.h"

#include "Core_File.h"
#include "Core_Memory.h"

#include <algorithm>

namespace Collision2D
{

namespace
{
// Layer indices are one byte.
constexpr int32_t MaxLayers = 256;
} // namespace

CollisionEngine::~CollisionEngine()
{
    // Layers are owned raw pointers, so the destructor must delete them through Clear.
    Clear();
}

void CollisionEngine::PushToScript(lua_State* state)
{
    Core::Base::PushPointerToScript(state, this, "CollisionEngine");
}

void CollisionEngine::Clear()
{
    // Iterating by reference lets each slot be nulled right after its delete, so no dangling
    // pointer sits in the vector before it is cleared.
    for (CollisionLayer*& layer : m_Layers)
    {
        delete layer;
        layer = nullptr;
    }
    m_Layers.clear();
    // The counters can restart because every object numbered by them was deleted along with its
    // layer.
    ResetCollisionCounters();
}

int32_t CollisionEngine::AddLayer()
{
    m_Layers.push_back(LUMORA_NEW CollisionLayer());
    // The vector has just grown by one, so the last position is the new layer: the third call on
    // an empty engine returns 2.
    return int32_t(m_Layers.size()) - 1;
}

CollisionLayer* CollisionEngine::GetLayer(uint32_t index) const
{
    // The index is unsigned, so there is no negative case: any value at or past the size gives
    // null.
    return index < m_Layers.size() ? m_Layers[index] : nullptr;
}

void CollisionEngine::SetCollisionProperties(uint32_t layerIndex, const Math::Vector2D& origin, int32_t width,
                                             int32_t height, int32_t cellSize)
{
    CollisionLayer* layer = GetLayer(layerIndex);
    if (!layer)
        return;
    // Cell sizes below 50, including zero or negative ones, become 50, which also keeps the
    // divisions below from dividing by zero.
    cellSize = std::max(cellSize, 50);
    // One row and one column more than fit, so that the grid reaches past
    // the given extent.
    const int32_t rows = height / cellSize + 1;
    // Example: width 1000 with cell 64 gives 15 + 1 = 16 columns; width 40 with cell 10 (raised to
    // 50) gives 0 + 1 = 1.
    const int32_t columns = width / cellSize + 1;
    layer->SetCollisionProperties(origin, width, height, rows, columns, cellSize);
}

void CollisionEngine::Update(float dt)
{
    // Layers run in vector order, and a null slot is skipped.
    for (CollisionLayer* layer : m_Layers)
        if (layer)
            layer->Update(dt);
}

void CollisionEngine::Save(Core::File& file) const
{
    // Written as int32_t to match Load's read width; each layer is dereferenced, so every slot
    // must be non-null here.
    file.WriteValue(int32_t(m_Layers.size()));
    for (const CollisionLayer* layer : m_Layers)
        layer->Save(file);
}

void CollisionEngine::Load(Core::File& file)
{
    int32_t count = 0;
    file.ReadValue(count);
    // The stored count is clamped to 0..256, so a negative count reads nothing and a huge one
    // cannot allocate without bound.
    count = std::max(0, std::min(count, MaxLayers));
    // Reading stops at the first file error; layers read before it stay appended.
    for (int32_t i = 0; i < count && !file.HasError(); ++i)
    {
        // Built with the ForLoading tag and filled by its own Load before it joins the vector.
        CollisionLayer* layer = LUMORA_NEW CollisionLayer(ForLoading());
        layer->Load(file);
        m_Layers.push_back(layer);
    }
}

CollisionEngine::Target CollisionEngine::Resolve(uint32_t id) const
{
    Target target;
    const DecodedCollisionId decoded = DecodeCollisionId(id);
    // Codes below the static-circle base, the reserved kinds and index 0 all decode as None and
    // resolve to nothing.
    if (decoded.kind == CollisionIdKind::None)
        return target;
    CollisionLayer* layer = GetLayer(decoded.layer);
    if (!layer)
        return target;
    switch (decoded.kind)
    {
    case CollisionIdKind::StaticCircle:
        target.staticCircle = layer->GetStaticCircle(decoded.index);
        break;
    case CollisionIdKind::StaticLineSegment:
        target.staticLineSegment = layer->GetStaticLineSegment(decoded.index);
        break;
    case CollisionIdKind::TileMap:
        target.tileMap = layer->GetTileMap(decoded.index);
        break;
    case CollisionIdKind::DynamicObject:
        target.dynamicObject = layer->GetDynamicObject(decoded.index);
        break;
    case CollisionIdKind::None:
        break;
    }
    // Layer, kind and index are set only when the layer's lookup returned an object, so callers
    // test target.layer or a typed pointer to learn whether the id named anything.
    if (target.staticCircle || target.staticLineSegment || target.tileMap || target.dynamicObject)
    {
        target.layer = layer;
        target.kind = decoded.kind;
        target.index = decoded.index;
    }
    return target;
}

uint32_t CollisionEngine::AddCollisionObject(MainCollisionObject* object, uint32_t layerIndex,
                                             const Math::Vector2D& position)
{
    // Only the low byte selects the layer, matching the one-byte layer field of an id: 0x105
    // selects layer 5.
    CollisionLayer* layer = GetLayer(layerIndex & 0xFFu);
    return layer ? layer->AddObject(object, position) : 0;
}

uint32_t CollisionEngine::CloneCollisionObject(uint32_t id, const Math::Vector2D& position, void* userData)
{
    const DecodedCollisionId decoded = DecodeCollisionId(id);
    CollisionLayer* layer = GetLayer(decoded.layer);
    // The raw 16-bit code, kind base included, is passed on rather than the decoded table index;
    // the layer comes from the id's top byte.
    return layer ? layer->CloneObject(int32_t(decoded.code), position, userData) : 0;
}

void CollisionEngine::RemoveCollisionObject(uint32_t id)
{
    // Resolve has already found an object in the slot, so each branch removes only something that
    // exists.
    const Target target = Resolve(id);
    if (!target.layer)
        return;
    switch (target.kind)
    {
    case CollisionIdKind::StaticCircle:
        target.layer->RemoveStaticCircle(target.index);
        break;
    case CollisionIdKind::StaticLineSegment:
        target.layer->RemoveStaticLineSegment(target.index);
        break;
    case CollisionIdKind::TileMap:
        target.layer->RemoveTileMap(target.index);
        break;
    case CollisionIdKind::DynamicObject:
        target.layer->RemoveDynamicObject(target.index);
        break;
    case CollisionIdKind::None:
        break;
    }
}

void CollisionEngine::ClearStaticGeometry(uint32_t layerIndex)
{
    if (CollisionLayer* layer = GetLayer(layerIndex))
    {
        // Only static circles and segments are deleted; the layer's tile maps and dynamic objects
        // stay.
        layer->DeleteStaticCircles();
        layer->DeleteStaticLineSegments();
    }
}

CollisionResults* CollisionEngine::GetCollisionResults(uint32_t id) const
{
    const Target target = Resolve(id);
    // Only dynamic objects carry results, so other kinds and unknown ids give null.
    return target.dynamicObject ? &target.dynamicObject->GetCollisionResults() : nullptr;
}

bool CollisionEngine::ObjectInCollision(uint32_t id) const
{
    const CollisionResults* results = GetCollisionResults(id);
    return results && results->HasContacts();
}

MainCollisionObject* CollisionEngine::GetCollisionObject(uint32_t id) const
{
    const Target target = Resolve(id);
    // Each case in Resolve fills at most one typed pointer, so the first non-null one is the
    // object; an empty target ends with the null tileMap.
    if (target.dynamicObject)
        return target.dynamicObject;
    if (target.staticCircle)
        return target.staticCircle;
    if (target.staticLineSegment)
        return target.staticLineSegment;
    return target.tileMap;
}

void CollisionEngine::SetObjectPosition(uint32_t id, const Math::Vector2D& position)
{
    const Target target = Resolve(id);
    // Only dynamic objects and tile maps are moved here; static shapes are left as they are.
    if (target.dynamicObject)
        target.dynamicObject->SetPosition(position);
    else if (target.tileMap)
        target.tileMap->SetPosition(position);
}

void CollisionEngine::SetObjectOldPosition(uint32_t id, const Math::Vector2D& position)
{
    // The old pose applies only to dynamic objects.
    if (DynamicObject* object = Resolve(id).dynamicObject)
        object->SetOldPosition(position);
}

void CollisionEngine::SetObjectOrientation(uint32_t id, float degrees)
{
    if (DynamicObject* object = Resolve(id).dynamicObject)
        object->SetOrientation(degrees);
}

void CollisionEngine::SetObjectOldOrientation(uint32_t id, float degrees)
{
    if (DynamicObject* object = Resolve(id).dynamicObject)
        object->SetOldOrientation(degrees);
}

void CollisionEngine::SetObjectCenter(uint32_t id, const Math::Vector2D& centre)
{
    const Target target = Resolve(id);
    if (target.dynamicObject)
        target.dynamicObject->SetCenter(centre);
    else if (target.tileMap)
        target.tileMap->SetCenter(centre);
}

uint32_t CollisionEngine::SetObjectZCollision(uint32_t id, uint8_t plane)
{
    const Target target = Resolve(id);
    // All four kinds accept a plane.
    if (target.dynamicObject)
        target.dynamicObject->SetZCollision(plane);
    else if (target.staticCircle)
        target.staticCircle->SetZCollision(plane);
    else if (target.staticLineSegment)
        target.staticLineSegment->SetZCollision(plane);
    else if (target.tileMap)
        target.tileMap->SetZCollision(plane);

    uint32_t code = 0;
    uint8_t layer = 0, idPlane = 0;
    // The return value is built from the raw id, whether or not Resolve found an object.
    UnpackCollisionId(id, code, layer, idPlane);
    if (code >= uint32_t(StaticCircleCodeBase))
    {
        uint32_t base = uint32_t(StaticCircleCodeBase);
        // Bases are tried in the same ascending order as DecodeCollisionId's chain, and the last
        // one not above the code wins. Example: code TileMapCodeBase + 3 ends with base
        // TileMapCodeBase and code 3. The reserved kinds also lose their base here.
        for (int32_t start : {StaticLineSegmentCodeBase, ReservedKind4CodeBase, ReservedKind5CodeBase,
                              TileMapCodeBase, DynamicObjectCodeBase})
            if (code >= uint32_t(start))
                base = uint32_t(start);
        code -= base;
        // A code exactly on a base means index 0, which names nothing, so 0 is returned instead of
        // a packed id.
        if (code == 0)
            return 0;
    }
    // The layer and plane bytes are those of the given id.
    return PackCollisionId(int32_t(code), layer, idPlane);
}

void CollisionEngine::SetObjectBoundingRectangle(uint32_t id, const LumRect& rectangle)
{
    const Target target = Resolve(id);
    if (target.dynamicObject)
        target.dynamicObject->SetBoundingRectangle(rectangle);
    else if (target.tileMap)
        target.tileMap->SetCurrentBoundingRectangle(rectangle);
}

LumRect CollisionEngine::GetObjectBoundingRectangle(uint32_t id) const
{
    const Target target = Resolve(id);
    if (target.dynamicObject)
        return target.dynamicObject->GetBoundingRectangle();
    if (target.tileMap)
        return target.tileMap->GetBoundingRectangle();
    // Any other kind, or an unknown id, yields a default-constructed rectangle.
    return LumRect();
}

LumRect CollisionEngine::GetCurrentObjectBoundingRectangle(uint32_t id) const
{
    const Target target = Resolve(id);
    if (target.dynamicObject)
        return target.dynamicObject->GetCurrentBoundingRectangle();
    if (target.tileMap)
        return target.tileMap->GetCurrentBoundingRectangle();
    return LumRect();
}

} // namespace Collision2D
