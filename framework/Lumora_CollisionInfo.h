#pragma once
// A game object's view of its contacts in the current frame.
//
// The collision engine has no callbacks: every moving collision object owns a
// result container that each collision update empties and refills, and game
// code polls it. CollisionInfo holds a pointer to that container (null when
// the object has none) and answers, by name, by index or by the user ids of
// shapes, which other objects, static shapes and tile maps the object touches
// now. It owns nothing and is copied by value; take a fresh one from
// GameObject::GetCollisionInfo each frame.
//
// Only the current records of each list count (index 0 to the list's count
// minus 1): the records beyond belong to earlier frames or to a test still in
// progress. The other party of a contact is found through its collision id in
// the collision engine (Lumora_Engines.h), so an object removed since the
// contact reads as gone.

#include <cstdint>
#include <vector>

#include "Core_Memory.h"
#include "Core_String.h"

namespace Collision2D
{
struct BRECT_C;
class CIR_C;
class CollisionResults;
class DGEO_C;
class LNS_C;
class TMAP_C;
} // namespace Collision2D

namespace Lumora
{

class GameObject;

class CollisionInfo
{
public:
    // Indices of tile-map entries, in increasing order.
    typedef std::vector<std::uint32_t, Core::PoolAllocator<std::uint32_t>> EntryList;

    // A contact with another moving object: the record of the list asked for
    // (bounding rectangles or geometry), the other pointer null; both null
    // when there is no such record.
    struct SpriteContact
    {
        const Collision2D::BRECT_C* boundingRectangle = nullptr;
        const Collision2D::DGEO_C* geometry = nullptr;
        explicit operator bool() const { return boundingRectangle || geometry; }
    };

    // The "any" values of the tile-map entry filters.
    static const std::uint8_t AnyId = 255;
    static const std::int32_t AnySide = 0;

    explicit CollisionInfo(Collision2D::CollisionResults* results = nullptr) : m_Results(results) {}

    Collision2D::CollisionResults* GetResults() const { return m_Results; }

    // --- counts (0 without results) ----------------------------------------------
    // Contacts with moving objects: geometric ones, or bounding rectangles.
    std::int32_t GetNumberOfCollidedSprites(bool byGeometry) const;
    std::int32_t GetNumberOfCollidedCircles() const;
    std::int32_t GetNumberOfCollidedLineSegments() const;
    std::int32_t GetNumberOfCollidedTileMaps() const;

    // --- records by index (null unless 0 <= index < count) ------------------------
    SpriteContact GetCollidedSpriteData(std::int32_t index, bool byGeometry) const;
    const Collision2D::CIR_C* GetCollidedCircleData(std::int32_t index) const;
    const Collision2D::LNS_C* GetCollidedLineSegmentData(std::int32_t index) const;
    const Collision2D::TMAP_C* GetCollidedTileMapData(std::int32_t index) const;
    // The game object on the other side of that contact; null when its moving
    // object is no longer in the collision engine.
    GameObject* GetCollidedSprite(std::int32_t index, bool byGeometry) const;

    // --- searches (false without results) ------------------------------------------
    // A contact with a moving object, or a tile map, whose game object bears
    // exactly that name.
    bool IsCollidedWithSprite(const Core::String& name, bool byGeometry) const;
    bool IsCollidedWithTileMap(const Core::String& name) const;
    // A geometric contact holding a segment, or a circle, of the other object
    // with that user id.
    bool IsCollidedWithSpriteLineSegment(std::int32_t userId) const;
    bool IsCollidedWithSpriteCircle(std::int32_t userId) const;
    // A contact with a static segment, or circle, of that user id.
    bool IsCollidedWithLineSegment(std::int32_t userId) const;
    bool IsCollidedWithCircle(std::int32_t userId) const;
    // One of this object's own segments (or circles), by its user id, took
    // part in a contact: among the first (number of intersected points) ids of
    // a static circle or segment contact, or as the first id of a segment or
    // circle record of a geometric contact. The two-argument forms also ask
    // that record's user id to be otherUserId.
    bool IsMyLineSegmentCollided(std::int32_t myId) const;
    bool IsMyLineSegmentCollided(std::int32_t myId, std::int32_t otherUserId) const;
    bool IsMyCircleCollided(std::int32_t myId) const;
    bool IsMyCircleCollided(std::int32_t myId, std::int32_t otherUserId) const;

    // --- tile-map entries --------------------------------------------------------------
    // Fill `entries` with the indices, from `start` (0 when below) to the count
    // minus 1, of the new (or static) entries of tile-map contact
    // `contactIndex` that pass every active filter, tested in the order id,
    // hot spot, cellX, cellY, side. A filter is off at its "any" value: id 255,
    // hot spot, cellX or cellY below 0, side 0. True when any entry passed;
    // false with an empty list without results or for a contact index out of
    // range.
    bool GetTileMapNewEntries_UsingBoundingRectangle(std::uint8_t id, std::int32_t cellX, std::int32_t cellY,
                                                     std::int32_t collisionSide, std::int32_t contactIndex,
                                                     EntryList& entries, std::int32_t start) const;
    bool GetTileMapStaticEntries_UsingBoundingRectangle(std::uint8_t id, std::int32_t cellX, std::int32_t cellY,
                                                        std::int32_t collisionSide, std::int32_t contactIndex,
                                                        EntryList& entries, std::int32_t start) const;
    bool GetTileMapNewEntries_UsingHotSpot(std::uint8_t id, std::int32_t hotSpotIndex, std::int32_t cellX,
                                           std::int32_t cellY, std::int32_t collisionSide, std::int32_t contactIndex,
                                           EntryList& entries, std::int32_t start) const;
    bool GetTileMapStaticEntries_UsingHotSpot(std::uint8_t id, std::int32_t hotSpotIndex, std::int32_t cellX,
                                              std::int32_t cellY, std::int32_t collisionSide,
                                              std::int32_t contactIndex, EntryList& entries,
                                              std::int32_t start) const;

private:
    Collision2D::CollisionResults* m_Results;
};

} // namespace Lumora
