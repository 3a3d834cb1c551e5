#pragma once
// Collision ids, the header every collision-layer object carries, the
// process-wide counters that number static shapes and layers, and the shapes:
// the four-variant shapes of a collision frame and the static circles and line
// segments of a layer.

#include "Core_Base.h"
#include "Core_Memory.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Vector2D.h"

#include <cstdint>

namespace Core
{
class File;
}

namespace Collision2D
{

// ---------------------------------------------------------------------------
// Collision ids
//
// A collision id packs the object code (kind base + 1-based table index) in
// bits 0-15, the collision plane in bits 16-23 and the layer index in bits
// 24-31. Id 0 names nothing.

constexpr int32_t StaticCircleCodeBase = 535;
constexpr int32_t StaticLineSegmentCodeBase = 3535;
constexpr int32_t ReservedKind4CodeBase = 6535;
constexpr int32_t ReservedKind5CodeBase = 7535;
constexpr int32_t TileMapCodeBase = 8535;
constexpr int32_t DynamicObjectCodeBase = 9535;

// Largest table index per kind and layer; a larger index would produce a code
// of the next range, so layers refuse to hand one out.
constexpr int32_t MaxStaticCircles = 2999;
constexpr int32_t MaxStaticLineSegments = 2999;
constexpr int32_t MaxTileMaps = 999;
constexpr int32_t MaxDynamicObjects = 56000;

uint32_t PackCollisionId(int32_t code, uint8_t layer, uint8_t plane);
void UnpackCollisionId(uint32_t id, uint32_t& code, uint8_t& layer, uint8_t& plane);

// What an id names, by its code range.
enum class CollisionIdKind
{
    None,
    StaticCircle,
    StaticLineSegment,
    TileMap,
    DynamicObject
};

struct DecodedCollisionId
{
    CollisionIdKind kind = CollisionIdKind::None;
    int32_t index = 0; // table index; 0 when the id names nothing
    uint32_t code = 0;
    uint8_t layer = 0;
    uint8_t plane = 0;
};

// The one decode routine of every operation by id: the code ranges are tested
// from the lowest up; index 0 and the reserved kinds 4 and 5 name nothing.
DecodedCollisionId DecodeCollisionId(uint32_t id);

// Kind stored in the header of each collision-layer object.
enum ObjectKind : int32_t
{
    KindNotSet = -1,
    KindDynamicObject = 0,
    KindStaticCircle = 2,
    KindStaticLineSegment = 3,
    KindTileMap = 6
};

// ---------------------------------------------------------------------------
// Process-wide counters (not members of any engine or layer). The engine's
// Clear puts them back to their start values.

extern int32_t g_StaticCircleRunningId;      // starts at 1
extern int32_t g_StaticLineSegmentRunningId; // starts at 1
extern int32_t g_TileMapRunningId;           // starts at 1
extern uint8_t g_LayerIndexCounter;          // starts at 0

void ResetCollisionCounters();

// Returns the counter's value and moves it on. A counter can come from a
// stream, so it steps in unsigned arithmetic and wraps instead of overflowing.
inline int32_t TakeRunningId(int32_t& counter)
{
    const int32_t id = counter;
    counter = int32_t(uint32_t(id) + 1u);
    return id;
}

// Tag of the constructors that build an object only to be filled by Load.
struct ForLoading
{
};

// ---------------------------------------------------------------------------
// Header of every collision-layer object: moving objects, static circles and
// segments, tile maps.
class MainCollisionObject : public Core::Base
{
public:
    MainCollisionObject() = default;
    MainCollisionObject(const MainCollisionObject&) = default;
    MainCollisionObject& operator=(const MainCollisionObject&) = default;

    int32_t GetKind() const { return m_Kind; }

    // The owning game object; not owned, never streamed.
    void SetUserData(void* userData) { m_UserData = userData; }
    void* GetUserData() const { return m_UserData; }

    // Stream form of the header: the kind as i32. The user data is not
    // written and is null after reading.
    void SaveHeader(Core::File& file) const;
    void LoadHeader(Core::File& file);

protected:
    int32_t m_Kind = KindNotSet;
    void* m_UserData = nullptr;
};

// ---------------------------------------------------------------------------
// Frame shapes: each holds its geometry once per flip variant, in the order
// NoFlip, HVFlip, HFlip, VFlip, so that a mirrored sprite collides mirrored
// without any work at run time.

enum FlipVariant : int32_t
{
    NoFlip = 0,
    HVFlip = 1,
    HFlip = 2,
    VFlip = 3
};
constexpr int FlipVariantCount = 4;

// The variant a pair of flip flags selects.
FlipVariant SelectFlipVariant(bool horizontalFlip, bool verticalFlip);

template <class Geometry>
class FrameShape : public Core::Base
{
public:
    FrameShape() = default;
    FrameShape(const FrameShape&) = delete;
    FrameShape& operator=(const FrameShape&) = delete;
    ~FrameShape() override
    {
        for (Geometry*& variant : m_Variants)
        {
            delete variant;
            variant = nullptr;
        }
    }

    Geometry* GetVariant(FlipVariant variant) const { return m_Variants[variant]; }
    // Installs the variant; the shape owns it from then on.
    void SetVariant(FlipVariant variant, Geometry* geometry)
    {
        if (m_Variants[variant] != geometry)
            delete m_Variants[variant];
        m_Variants[variant] = geometry;
    }

protected:
    void SaveVariants(Core::File& file) const
    {
        for (Geometry* variant : m_Variants)
        {
            if (variant)
                variant->Write(file);
            else
                Geometry().Write(file);
        }
    }
    // Creates the four variants before reading them.
    void LoadVariants(Core::File& file)
    {
        for (int i = 0; i < FlipVariantCount; ++i)
        {
            SetVariant(FlipVariant(i), LUMORA_NEW Geometry());
            m_Variants[i]->Read(file);
        }
    }

private:
    Geometry* m_Variants[FlipVariantCount] = {nullptr, nullptr, nullptr, nullptr};
};

// A frame shape that game code recognises by a user id in contact records.
template <class Geometry>
class IdentifiedFrameShape : public FrameShape<Geometry>
{
public:
    int32_t GetUserId() const { return m_UserId; }
    void SetUserId(int32_t userId) { m_UserId = userId; }

    // Four variants in variant order, then the i32 user id.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

private:
    int32_t m_UserId = 0;
};

// A line segment of a collision frame, in the object's own coordinates
// (stream form 68 bytes).
class DynamicCollisionLineSegment : public IdentifiedFrameShape<Math::LineSegment2D>
{
public:
    void PushToScript(lua_State* state) override;
    Math::LineSegment2D* GetLineSegment(FlipVariant variant) const { return GetVariant(variant); }
};

// A circle of a collision frame (stream form 52 bytes).
class DynamicCollisionCircle : public IdentifiedFrameShape<Math::Circle2D>
{
public:
    void PushToScript(lua_State* state) override;
    Math::Circle2D* GetCircle(FlipVariant variant) const { return GetVariant(variant); }
};

// A hot spot of a collision frame: one point per variant, no user id.
class DynamicCollisionHotSpot : public FrameShape<Math::Vector2D>
{
public:
    void PushToScript(lua_State* state) override;

    Math::Vector2D* GetHotSpot(FlipVariant variant) const { return GetVariant(variant); }

    // Four points in variant order (32 bytes).
    void Save(Core::File& file) const;
    void Load(Core::File& file);
};

// ---------------------------------------------------------------------------
// Static shapes of a layer, in world coordinates. Each construction (plain,
// copy, or the empty one made for loading) takes the running id from its
// kind's counter and advances the counter.

template <class Geometry, int32_t Kind, int32_t& RunningIdCounter>
class StaticCollisionShape : public MainCollisionObject
{
public:
    StaticCollisionShape& operator=(const StaticCollisionShape&) = delete;
    ~StaticCollisionShape() override
    {
        delete m_Geometry;
        m_Geometry = nullptr;
    }

    // The running id (contact records carry it in place of the table index).
    int32_t GetId() const { return m_RunningId; }
    int32_t GetUserId() const { return m_UserId; }
    void SetUserId(int32_t userId) { m_UserId = userId; }
    uint8_t GetZCollision() const { return m_Plane; }
    void SetZCollision(uint8_t plane) { m_Plane = plane; }
    bool IsVisited() const { return m_Visited != 0; }
    void SetVisited(bool visited) { m_Visited = visited ? 1 : 0; }

    Geometry* GetGeometry() const { return m_Geometry; }
    // Installs the geometry; the shape owns it from then on. A geometry it
    // held before is deleted (unless it is the same object).
    void SetGeometry(Geometry* geometry)
    {
        if (m_Geometry != geometry)
            delete m_Geometry;
        m_Geometry = geometry;
    }

    // i32 kind, the geometry, i32 the counter's value at the time of writing,
    // i32 running id, i32 user id, byte plane, byte visited.
    void Save(Core::File& file) const;
    // Reading stores the saved counter value back into the process-wide
    // counter before the running id is read.
    void Load(Core::File& file);

protected:
    StaticCollisionShape() : m_RunningId(TakeRunningId(RunningIdCounter)) { m_Kind = Kind; }
    // The copy gets a new running id and a geometry of its own.
    StaticCollisionShape(const StaticCollisionShape& other)
        : MainCollisionObject(other), m_RunningId(TakeRunningId(RunningIdCounter)), m_UserId(other.m_UserId),
          m_Plane(other.m_Plane), m_Visited(other.m_Visited)
    {
        if (other.m_Geometry)
            m_Geometry = LUMORA_NEW Geometry(*other.m_Geometry);
    }

private:
    Geometry* m_Geometry = nullptr;
    int32_t m_RunningId;
    int32_t m_UserId = 0;
    uint8_t m_Plane = 0;
    uint8_t m_Visited = 0;
};

class StaticCollisionCircle
    : public StaticCollisionShape<Math::Circle2D, KindStaticCircle, g_StaticCircleRunningId>
{
public:
    StaticCollisionCircle() = default;
    StaticCollisionCircle(const StaticCollisionCircle& other) = default;

    void PushToScript(lua_State* state) override;

    Math::Circle2D* GetCircle() const { return GetGeometry(); }
    void SetCircle(Math::Circle2D* circle) { SetGeometry(circle); }
};

class StaticCollisionLineSegment
    : public StaticCollisionShape<Math::LineSegment2D, KindStaticLineSegment, g_StaticLineSegmentRunningId>
{
public:
    StaticCollisionLineSegment() = default;
    StaticCollisionLineSegment(const StaticCollisionLineSegment& other) = default;

    void PushToScript(lua_State* state) override;

    Math::LineSegment2D* GetLineSegment() const { return GetGeometry(); }
    void SetLineSegment(Math::LineSegment2D* segment) { SetGeometry(segment); }
};

} // namespace Collision2D
