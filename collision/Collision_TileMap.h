#pragma once
// A tile map as a collision-layer object: a grid of square cells over a
// rectangle of the level, placed at a position, animated once per pass and
// tested against the layer's moving objects.
//
// This is the face the layer and the engine use: its header, running id,
// plane, position and centre, rectangles, per-pass update, cloning and
// stream form. The cells with their tiles, the tile-map text reader and the
// contact tests against moving objects come with the tile maps themselves;
// until then a map has no cells and meets nothing.

#include "Collision_GeometricCollision.h"
#include "Collision_Utilities.h"
#include "Math_Vector2D.h"

#include <cstdint>

namespace Core
{
class File;
}

namespace Collision2D
{

class DynamicObject;

class TileMap : public MainCollisionObject
{
public:
    // Takes its running id from the process-wide tile-map counter.
    TileMap();
    // The copy takes a new running id; it starts without cell contents.
    TileMap(const TileMap& source);
    TileMap& operator=(const TileMap&) = delete;
    ~TileMap() override;

    void PushToScript(lua_State* state) override;

    TileMap* Clone() const;

    int32_t GetId() const { return m_RunningId; }
    uint8_t GetZCollision() const { return m_ZCollision; }
    void SetZCollision(uint8_t plane) { m_ZCollision = plane; }

    // Position of the map's origin (the lower-left corner of cell (0, 0)):
    // the given point minus the centre.
    void SetPosition(const Math::Vector2D& position);
    // Moves the centre and keeps the point the owner names where it was.
    void SetCenter(const Math::Vector2D& centre);
    const Math::Vector2D& GetPosition() const { return m_Position; }
    const Math::Vector2D& GetCenter() const { return m_Center; }

    // Relative to the map's position.
    LumRect GetBoundingRectangle() const { return m_BoundingRectangle; }
    void SetBoundingRectangle(const LumRect& rectangle) { m_BoundingRectangle = rectangle; }
    // In world coordinates; recomputed by every Update.
    const LumRect& GetCurrentBoundingRectangle() const { return m_CurrentBoundingRectangle; }
    void SetCurrentBoundingRectangle(const LumRect& rectangle) { m_CurrentBoundingRectangle = rectangle; }

    // Once per pass: the current bounding rectangle follows the position.
    void Update(float dt);
    // The pass's test of one moving object against the map.
    void TestDynamicObject(DynamicObject& object, uint8_t layerIndex);

    // Header kind, the tile-map counter, the running id, the bounding
    // rectangle, the position, the plane, then dimension, width, height, rows,
    // columns and tile count (all 0 for a map without cells). Reading stores
    // the counter back.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

private:
    LumRect m_CurrentBoundingRectangle;
    int32_t m_RunningId;
    LumRect m_BoundingRectangle;
    Math::Vector2D m_Position;
    Math::Vector2D m_Center;
    uint8_t m_ZCollision = 0;
    int32_t m_Dimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Rows = 0;
    int32_t m_Columns = 0;
    int32_t m_TileCount = 0;
};

} // namespace Collision2D
