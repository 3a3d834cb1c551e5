#pragma once
// A 64-bit digest (FNV-1a) of values, and of the whole state of a moving
// object's collision results: every record of every list, the ones beyond
// the counts too, with every field that a reader or a later step can see.
// Two runs that give the same digests step after step leave their results
// in the same state, whatever the lists look like in memory.

#include "Collision_Utilities.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

namespace TestDigest
{

class Digest
{
public:
    void Bytes(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
        {
            m_Value ^= bytes[i];
            m_Value *= 1099511628211ull;
        }
    }

    // Integers and floats by their bytes (a float's bit pattern, so -0 and
    // NaN payloads count too).
    template <class T>
    void Add(T value)
    {
        static_assert(std::is_arithmetic<T>::value, "a number");
        Bytes(&value, sizeof value);
    }

    void Add(const Math::Vector2D& v)
    {
        Add(v.x);
        Add(v.y);
    }

    std::uint64_t Value() const { return m_Value; }

private:
    std::uint64_t m_Value = 14695981039346656037ull;
};

// Names a user-data pointer by a number that stays the same from run to run
// (heap addresses do not): 0 for null.
using UserDataName = std::function<std::int64_t(const void*)>;

inline void AddHead(Digest& d, const Collision2D::COLLISION_C& r)
{
    d.Add(r.id);
    d.Add(r.contactPosition);
    d.Add(r.contactOrientation);
    d.Add(r.penetrationDistance);
}

inline void AddShapeRecord(Digest& d, const Collision2D::ShapeContactRecord& r, const UserDataName& name)
{
    AddHead(d, r);
    d.Add(name(r.otherUserData));
    for (int slot = 0; slot < 4; ++slot)
    {
        d.Add(r.contactPoint[slot]);
        d.Add(r.normal[slot]);
        d.Add(r.myCircleUserId[slot]);
        d.Add(r.myLineSegmentUserId[slot]);
    }
    d.Add(r.numberOfIntersectedPoints);
    d.Add(r.userId);
}

template <class Record, class AddRecord>
void AddList(Digest& d, const std::vector<Record>& records, AddRecord add)
{
    d.Add(std::uint64_t(records.size()));
    for (const Record& record : records)
        add(record);
}

inline void AddTileEntry(Digest& d, const Collision2D::TMAP_DATA_BASE& e)
{
    d.Add(e.id);
    d.Add(e.cellX);
    d.Add(e.cellY);
    d.Add(e.collisionSide);
    d.Add(e.hotSpotIndex);
}

inline void AddResults(Digest& d, const Collision2D::CollisionResults& r, const UserDataName& name)
{
    using namespace Collision2D;
    const auto shape = [&](const ShapeContactRecord& record) { AddShapeRecord(d, record, name); };
    AddList(d, r.brectContacts, [&](const BRECT_C& b) {
        d.Add(name(b.otherUserData));
        d.Add(b.id);
        d.Add(b.rectangleIntersection.top);
        d.Add(b.rectangleIntersection.left);
        d.Add(b.rectangleIntersection.right);
        d.Add(b.rectangleIntersection.bottom);
        d.Add(b.contactPosition);
        d.Add(b.contactOrientation);
    });
    AddList(d, r.dgeoContacts, [&](const DGEO_C& g) {
        AddHead(d, g);
        d.Add(name(g.otherUserData));
        AddList(d, g.lineSegments, shape);
        AddList(d, g.circles, shape);
        d.Add(g.currentLineSegmentsNumber);
        d.Add(g.currentCirclesNumber);
        d.Add(g.deltaBuffer);
        d.Add(g.buffer_LineSegments);
        d.Add(g.buffer_Circles);
    });
    AddList(d, r.circleContacts, shape);
    AddList(d, r.lineSegmentContacts, shape);
    AddList(d, r.tileMapContacts, [&](const TMAP_C& t) {
        AddHead(d, t);
        d.Add(name(t.otherUserData));
        d.Add(t.deltaBuffer);
        d.Add(t.currentNewIdsNumber);
        d.Add(t.currentStaticIdsNumber);
        d.Add(t.buffer_NewIds);
        d.Add(t.buffer_StaticIds);
        AddList(d, t.newEntries, [&](const TMAP_DATA& e) {
            AddTileEntry(d, e);
            d.Add(e.position);
            d.Add(e.normal);
            d.Add(e.zAngle);
        });
        AddList(d, t.staticEntries, [&](const TMAP_DATA_BASE& e) { AddTileEntry(d, e); });
    });
    for (std::int32_t value : {r.brectBuffer, r.dgeoBuffer, r.circleBuffer, r.lineSegmentBuffer, r.tileMapBuffer,
                               r.brectCount, r.dgeoCount, r.circleCount, r.lineSegmentCount, r.tileMapCount,
                               r.deltaBuffer, r.spareDeltaBuffer})
        d.Add(value);
    d.Add(r.HasContacts());
}

} // namespace TestDigest
