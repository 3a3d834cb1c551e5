/*
 * Read-only queries over the result container of one moving collision object. Every public method
 * first checks the container pointer. It then reads only the current records through Current,
 * RecordAt or AnyCurrent, which clamp each stored count to the records actually held. Other
 * parties are resolved by collision id through the collision engine with OwnerOf, and own-shape
 * tests go through MyShapeCollided. The tile-map entry queries share FilterEntries, and the
 * bounding-rectangle forms call the hot-spot forms with the hot-spot filter off.
 */
#include "Lumora_CollisionInfo.h"

#include <algorithm>

#include "Collision_Engine.h"
#include "Collision_Utilities.h"
#include "Lumora_Engines.h"
#include "Lumora_GameObject.h"

namespace Lumora
{

namespace
{
using Collision2D::CollisionIdKind;
using Collision2D::CollisionResults;
using Collision2D::ShapeContactRecord;

// The number of current records of a list: its count, kept within what the
// list holds (a container read from a stream may say more).
template <class Record, class Count>
std::size_t Current(const std::vector<Record>& list, Count count)
{
    // Count(0) works for signed and unsigned counts. Example: a count of -3 gives 0; a count of 10
    // over a list of 4 records gives 4.
    if (count <= Count(0))
        return 0;
    return std::min<std::size_t>(std::size_t(count), list.size());
}

// The record `index` of a list when it is a current one, else null.
template <class Record, class Count>
const Record* RecordAt(const std::vector<Record>& list, Count count, std::int32_t index)
{
    // A negative index is rejected before the cast, which would otherwise turn -1 into a huge
    // unsigned value.
    if (index < 0 || std::size_t(index) >= Current(list, count))
        return nullptr;
    return &list[std::size_t(index)];
}

// The game object owning the moving object or tile map that a collision id
// names, when the engine still holds that object.
GameObject* OwnerOf(std::uint32_t id, CollisionIdKind kind)
{
    const Collision2D::CollisionEngine* engine = Engines::GetCollisionEngine();
    // The kind check keeps a tile-map id from being looked up as a moving object, and the other
    // way round; no engine means no owner.
    if (!engine || Collision2D::DecodeCollisionId(id).kind != kind)
        return nullptr;
    const Collision2D::MainCollisionObject* object = engine->GetCollisionObject(id);
    // The collision object's user data is read as its owning game object; an id the engine no
    // longer holds gives null.
    return object ? static_cast<GameObject*>(object->GetUserData()) : nullptr;
}

bool OwnerIsNamed(std::uint32_t id, CollisionIdKind kind, const Core::String& name)
{
    const GameObject* owner = OwnerOf(id, kind);
    // Exact name comparison; a vanished owner never matches.
    return owner && owner->GetName() == name;
}

// The points a shape contact found: 0 to 4.
std::int32_t PointCount(const ShapeContactRecord& record)
{
    // Clamped to the four id slots of a record: 7 reads as 4, -1 as 0.
    return std::max(0, std::min(record.numberOfIntersectedPoints, 4));
}

template <class Record, class Count, class Test>
bool AnyCurrent(const std::vector<Record>& list, Count count, Test test)
{
    // Stops at the first record that passes.
    for (std::size_t i = 0, n = Current(list, count); i < n; ++i)
    {
        if (test(list[i]))
            return true;
    }
    return false;
}

// Whether one of this object's own shapes, named by its user id in the id
// slots `ids` of the records, took part in a contact (with a shape of user id
// *otherUserId, when given).
bool MyShapeCollided(const CollisionResults& results, std::int32_t (ShapeContactRecord::*ids)[4], std::int32_t myId,
                     const std::uint32_t* otherUserId)
{
    const auto listed = [&](const ShapeContactRecord& record, std::int32_t slots) {
        // The other-party filter is tested before the id slots, so a record of the wrong user id
        // is skipped whatever its slots hold.
        if (otherUserId && record.userId != *otherUserId)
            return false;
        for (std::int32_t k = 0; k < slots; ++k)
        {
            // ids is a pointer to member, picking either the segment or the circle id array of the
            // same record type.
            if ((record.*ids)[k] == myId)
                return true;
        }
        return false;
    };
    // Static shapes: only the slots of the points found.
    const auto staticContact = [&](const ShapeContactRecord& record) { return listed(record, PointCount(record)); };
    // Example: a circle contact with 2 intersected points checks slots 0 and 1 only, even if slots
    // 2 and 3 hold myId.
    if (AnyCurrent(results.circleContacts, results.circleCount, staticContact) ||
        AnyCurrent(results.lineSegmentContacts, results.lineSegmentCount, staticContact))
        return true;
    // Shapes of other moving objects: the first slot of each record.
    const auto firstSlot = [&](const ShapeContactRecord& record) { return listed(record, 1); };
    // Each geometric contact holds its own segment and circle record lists with their own counts,
    // clamped the same way.
    return AnyCurrent(results.dgeoContacts, results.dgeoCount, [&](const Collision2D::DGEO_C& contact) {
        return AnyCurrent(contact.lineSegments, contact.currentLineSegmentsNumber, firstSlot) ||
               AnyCurrent(contact.circles, contact.currentCirclesNumber, firstSlot);
    });
}

// The filter of the tile-map entry queries over one entry list.
template <class Entry>
bool FilterEntries(const std::vector<Entry>& list, std::uint32_t count, std::uint8_t id, std::int32_t hotSpotIndex,
                   std::int32_t cellX, std::int32_t cellY, std::int32_t collisionSide, CollisionInfo::EntryList& out,
                   std::int32_t start)
{
    // A start before the first entry starts at the first.
    const std::size_t first = start > 0 ? std::size_t(start) : 0;
    // A start at or past the count yields no entries. Example: start 3 over 5 current entries
    // tests indices 3 and 4.
    for (std::size_t i = first, n = Current(list, count); i < n; ++i)
    {
        const Collision2D::TMAP_DATA_BASE& entry = list[i];
        // Each filter skips the entry only when active; all five must pass for it to be listed.
        if (id != CollisionInfo::AnyId && entry.id != id)
            continue;
        if (hotSpotIndex >= 0 && entry.hotSpotIndex != hotSpotIndex)
            continue;
        if (cellX >= 0 && entry.cellX != cellX)
            continue;
        if (cellY >= 0 && entry.cellY != cellY)
            continue;
        if (collisionSide != CollisionInfo::AnySide && entry.collisionSide != collisionSide)
            continue;
        // The list position is stored, not the entry's id, so indices come out in increasing
        // order.
        out.push_back(std::uint32_t(i));
    }
    // Callers clear out first, so this reports whether any entry passed.
    return !out.empty();
}

// The bounding-rectangle forms have no hot-spot filter.
const std::int32_t AnyHotSpot = -1;
} // namespace

// ---------------------------------------------------------------------------
// Counts

std::int32_t CollisionInfo::GetNumberOfCollidedSprites(bool byGeometry) const
{
    // A null container counts as no contacts.
    if (!m_Results)
        return 0;
    // byGeometry picks the geometric list, else the bounding-rectangle list.
    return std::int32_t(byGeometry ? Current(m_Results->dgeoContacts, m_Results->dgeoCount)
                                   : Current(m_Results->brectContacts, m_Results->brectCount));
}

std::int32_t CollisionInfo::GetNumberOfCollidedCircles() const
{
    return m_Results ? std::int32_t(Current(m_Results->circleContacts, m_Results->circleCount)) : 0;
}

std::int32_t CollisionInfo::GetNumberOfCollidedLineSegments() const
{
    return m_Results ? std::int32_t(Current(m_Results->lineSegmentContacts, m_Results->lineSegmentCount)) : 0;
}

std::int32_t CollisionInfo::GetNumberOfCollidedTileMaps() const
{
    return m_Results ? std::int32_t(Current(m_Results->tileMapContacts, m_Results->tileMapCount)) : 0;
}

// ---------------------------------------------------------------------------
// Records

CollisionInfo::SpriteContact CollisionInfo::GetCollidedSpriteData(std::int32_t index, bool byGeometry) const
{
    // Default-constructed with both pointers null, the result when there are no results or the
    // index is out of range.
    SpriteContact contact;
    if (!m_Results)
        return contact;
    // Only the pointer of the list asked for is filled; the other stays null.
    if (byGeometry)
        contact.geometry = RecordAt(m_Results->dgeoContacts, m_Results->dgeoCount, index);
    else
        contact.boundingRectangle = RecordAt(m_Results->brectContacts, m_Results->brectCount, index);
    return contact;
}

const Collision2D::CIR_C* CollisionInfo::GetCollidedCircleData(std::int32_t index) const
{
    return m_Results ? RecordAt(m_Results->circleContacts, m_Results->circleCount, index) : nullptr;
}

const Collision2D::LNS_C* CollisionInfo::GetCollidedLineSegmentData(std::int32_t index) const
{
    return m_Results ? RecordAt(m_Results->lineSegmentContacts, m_Results->lineSegmentCount, index) : nullptr;
}

const Collision2D::TMAP_C* CollisionInfo::GetCollidedTileMapData(std::int32_t index) const
{
    return m_Results ? RecordAt(m_Results->tileMapContacts, m_Results->tileMapCount, index) : nullptr;
}

GameObject* CollisionInfo::GetCollidedSprite(std::int32_t index, bool byGeometry) const
{
    const SpriteContact contact = GetCollidedSpriteData(index, byGeometry);
    // Both record kinds carry the moving object's collision id, so the owner is found the same way
    // for either.
    if (contact.geometry)
        return OwnerOf(contact.geometry->id, CollisionIdKind::DynamicObject);
    if (contact.boundingRectangle)
        return OwnerOf(contact.boundingRectangle->id, CollisionIdKind::DynamicObject);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Searches

bool CollisionInfo::IsCollidedWithSprite(const Core::String& name, bool byGeometry) const
{
    if (!m_Results)
        return false;
    // Walks the list byGeometry selects, asking each contact's owner for the name.
    if (byGeometry)
        return AnyCurrent(m_Results->dgeoContacts, m_Results->dgeoCount, [&](const Collision2D::DGEO_C& contact) {
            return OwnerIsNamed(contact.id, CollisionIdKind::DynamicObject, name);
        });
    return AnyCurrent(m_Results->brectContacts, m_Results->brectCount, [&](const Collision2D::BRECT_C& contact) {
        return OwnerIsNamed(contact.id, CollisionIdKind::DynamicObject, name);
    });
}

bool CollisionInfo::IsCollidedWithTileMap(const Core::String& name) const
{
    // Only tile-map contacts are searched, and the id must name a tile map.
    return m_Results &&
           AnyCurrent(m_Results->tileMapContacts, m_Results->tileMapCount, [&](const Collision2D::TMAP_C& contact) {
               return OwnerIsNamed(contact.id, CollisionIdKind::TileMap, name);
           });
}

bool CollisionInfo::IsCollidedWithSpriteLineSegment(std::int32_t userId) const
{
    // The id is compared as unsigned: -1 matches a record user id of 4294967295.
    const auto named = [&](const ShapeContactRecord& record) { return record.userId == std::uint32_t(userId); };
    return m_Results &&
           AnyCurrent(m_Results->dgeoContacts, m_Results->dgeoCount, [&](const Collision2D::DGEO_C& contact) {
               // Looks inside each geometric contact's own segment records, not the static segment
               // list.
               return AnyCurrent(contact.lineSegments, contact.currentLineSegmentsNumber, named);
           });
}

bool CollisionInfo::IsCollidedWithSpriteCircle(std::int32_t userId) const
{
    const auto named = [&](const ShapeContactRecord& record) { return record.userId == std::uint32_t(userId); };
    return m_Results &&
           AnyCurrent(m_Results->dgeoContacts, m_Results->dgeoCount, [&](const Collision2D::DGEO_C& contact) {
               // Same walk as the segment search, over each geometric contact's circle records.
               return AnyCurrent(contact.circles, contact.currentCirclesNumber, named);
           });
}

bool CollisionInfo::IsCollidedWithLineSegment(std::int32_t userId) const
{
    const auto named = [&](const ShapeContactRecord& record) { return record.userId == std::uint32_t(userId); };
    // Static segments only; segments of moving objects go through IsCollidedWithSpriteLineSegment.
    return m_Results && AnyCurrent(m_Results->lineSegmentContacts, m_Results->lineSegmentCount, named);
}

bool CollisionInfo::IsCollidedWithCircle(std::int32_t userId) const
{
    const auto named = [&](const ShapeContactRecord& record) { return record.userId == std::uint32_t(userId); };
    // Static circles only.
    return m_Results && AnyCurrent(m_Results->circleContacts, m_Results->circleCount, named);
}

bool CollisionInfo::IsMyLineSegmentCollided(std::int32_t myId) const
{
    // Null for the other-party id turns its filter off.
    return m_Results && MyShapeCollided(*m_Results, &ShapeContactRecord::myLineSegmentUserId, myId, nullptr);
}

bool CollisionInfo::IsMyLineSegmentCollided(std::int32_t myId, std::int32_t otherUserId) const
{
    // Held in a local so MyShapeCollided can take its address.
    const std::uint32_t other = std::uint32_t(otherUserId);
    return m_Results && MyShapeCollided(*m_Results, &ShapeContactRecord::myLineSegmentUserId, myId, &other);
}

bool CollisionInfo::IsMyCircleCollided(std::int32_t myId) const
{
    // Searches circle id slots; the segment form shows how the slots are chosen.
    return m_Results && MyShapeCollided(*m_Results, &ShapeContactRecord::myCircleUserId, myId, nullptr);
}

bool CollisionInfo::IsMyCircleCollided(std::int32_t myId, std::int32_t otherUserId) const
{
    const std::uint32_t other = std::uint32_t(otherUserId);
    return m_Results && MyShapeCollided(*m_Results, &ShapeContactRecord::myCircleUserId, myId, &other);
}

// ---------------------------------------------------------------------------
// Tile-map entries

bool CollisionInfo::GetTileMapNewEntries_UsingBoundingRectangle(std::uint8_t id, std::int32_t cellX,
                                                                std::int32_t cellY, std::int32_t collisionSide,
                                                                std::int32_t contactIndex, EntryList& entries,
                                                                std::int32_t start) const
{
    // AnyHotSpot, -1, switches the hot-spot filter off, leaving the other filters as given.
    return GetTileMapNewEntries_UsingHotSpot(id, AnyHotSpot, cellX, cellY, collisionSide, contactIndex, entries,
                                             start);
}

bool CollisionInfo::GetTileMapStaticEntries_UsingBoundingRectangle(std::uint8_t id, std::int32_t cellX,
                                                                   std::int32_t cellY, std::int32_t collisionSide,
                                                                   std::int32_t contactIndex, EntryList& entries,
                                                                   std::int32_t start) const
{
    return GetTileMapStaticEntries_UsingHotSpot(id, AnyHotSpot, cellX, cellY, collisionSide, contactIndex, entries,
                                                start);
}

bool CollisionInfo::GetTileMapNewEntries_UsingHotSpot(std::uint8_t id, std::int32_t hotSpotIndex, std::int32_t cellX,
                                                      std::int32_t cellY, std::int32_t collisionSide,
                                                      std::int32_t contactIndex, EntryList& entries,
                                                      std::int32_t start) const
{
    // Cleared first, so every false return leaves an empty list.
    entries.clear();
    // The bounds-checked getter turns a bad index or missing results into null, and so into false.
    const Collision2D::TMAP_C* contact = GetCollidedTileMapData(contactIndex);
    // Filters the new entries up to the contact's current count of new ids.
    return contact && FilterEntries(contact->newEntries, contact->currentNewIdsNumber, id, hotSpotIndex, cellX,
                                    cellY, collisionSide, entries, start);
}

bool CollisionInfo::GetTileMapStaticEntries_UsingHotSpot(std::uint8_t id, std::int32_t hotSpotIndex,
                                                         std::int32_t cellX, std::int32_t cellY,
                                                         std::int32_t collisionSide, std::int32_t contactIndex,
                                                         EntryList& entries, std::int32_t start) const
{
    entries.clear();
    const Collision2D::TMAP_C* contact = GetCollidedTileMapData(contactIndex);
    // Same as the new-entry form, but over the static entries and their count.
    return contact && FilterEntries(contact->staticEntries, contact->currentStaticIdsNumber, id, hotSpotIndex, cellX,
                                    cellY, collisionSide, entries, start);
}

} // namespace Lumora
