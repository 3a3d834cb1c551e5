/*
 * Holds the shared running-id counters and the bit layout of collision ids, plus save and load
 * code for the object header, frame shapes and static shapes. An id packs a 16-bit code in the low
 * half, the plane in bits 16–23 and the layer in bits 24–31. DecodeCollisionId splits the code
 * into a kind, by comparing it against ascending kind bases, and an index relative to that base.
 * Each static-shape template instance is bound by reference to one global counter, which its Save
 * writes and its Load restores.
 */
#include "Collision_GeometricCollision.h"

#include "Core_File.h"

namespace Collision2D
{

// Counters start at 1 because index 0 never names an object.
int32_t g_StaticCircleRunningId = 1;
int32_t g_StaticLineSegmentRunningId = 1;
int32_t g_TileMapRunningId = 1;
uint8_t g_LayerIndexCounter = 0;

void ResetCollisionCounters()
{
    g_StaticCircleRunningId = 1;
    g_StaticLineSegmentRunningId = 1;
    g_TileMapRunningId = 1;
    g_LayerIndexCounter = 0;
}

uint32_t PackCollisionId(int32_t code, uint8_t layer, uint8_t plane)
{
    // The code is taken whole: a code of 65536 or more spills into the plane
    // byte, which is why layers never hand out such a code.
    const uint32_t high = (uint32_t(layer) << 8) | uint32_t(plane);
    // Example: code 600, layer 2, plane 1 gives (0x0201 << 16) | 600 = 0x02010258.
    return uint32_t(code) | (high << 16);
}

void UnpackCollisionId(uint32_t id, uint32_t& code, uint8_t& layer, uint8_t& plane)
{
    // Reverses the packing: 0x02010258 gives code 600, plane 1, layer 2.
    code = id & 0xFFFFu;
    plane = uint8_t((id >> 16) & 0xFFu);
    layer = uint8_t((id >> 24) & 0xFFu);
}

DecodedCollisionId DecodeCollisionId(uint32_t id)
{
    DecodedCollisionId decoded;
    UnpackCollisionId(id, decoded.code, decoded.layer, decoded.plane);
    const int32_t code = int32_t(decoded.code);

    int32_t base = 0;
    // Codes below the first base leave the decoded value as constructed.
    if (code < StaticCircleCodeBase)
        return decoded;
    else if (code < StaticLineSegmentCodeBase)
    {
        decoded.kind = CollisionIdKind::StaticCircle;
        base = StaticCircleCodeBase;
    }
    else if (code < ReservedKind4CodeBase)
    {
        decoded.kind = CollisionIdKind::StaticLineSegment;
        base = StaticLineSegmentCodeBase;
    }
    else if (code < TileMapCodeBase)
        return decoded; // kinds 4 and 5: no class has them
    else if (code < DynamicObjectCodeBase)
    {
        decoded.kind = CollisionIdKind::TileMap;
        base = TileMapCodeBase;
    }
    else
    {
        decoded.kind = CollisionIdKind::DynamicObject;
        base = DynamicObjectCodeBase;
    }

    // Example: StaticCircleCodeBase + 4 decodes as static circle index 4.
    decoded.index = code - base;
    // Tables are 1-based: index 0 is never handed out.
    if (decoded.index == 0)
        decoded.kind = CollisionIdKind::None;
    return decoded;
}

void MainCollisionObject::SaveHeader(Core::File& file) const
{
    file.WriteValue<int32_t>(m_Kind);
}

void MainCollisionObject::LoadHeader(Core::File& file)
{
    file.ReadValue(m_Kind);
    // SaveHeader writes only the kind, so a loaded object starts with no user data.
    m_UserData = nullptr;
}

FlipVariant SelectFlipVariant(bool horizontalFlip, bool verticalFlip)
{
    if (horizontalFlip && verticalFlip)
        return HVFlip;
    if (horizontalFlip)
        return HFlip;
    if (verticalFlip)
        return VFlip;
    return NoFlip;
}

// ---------------------------------------------------------------------------
// Frame shapes

template <class Geometry>
void IdentifiedFrameShape<Geometry>::Save(Core::File& file) const
{
    // Variants come first, then the user id; Load reads them in the same order.
    this->SaveVariants(file);
    file.WriteValue<int32_t>(m_UserId);
}

template <class Geometry>
void IdentifiedFrameShape<Geometry>::Load(Core::File& file)
{
    this->LoadVariants(file);
    file.ReadValue(m_UserId);
}

// The member templates are defined in this file, so these explicit instantiations are the ones
// other files can link against.
template class IdentifiedFrameShape<Math::LineSegment2D>;
template class IdentifiedFrameShape<Math::Circle2D>;

void DynamicCollisionLineSegment::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "DynamicCollisionLineSegment");
}

void DynamicCollisionCircle::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "DynamicCollisionCircle");
}

void DynamicCollisionHotSpot::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "DynamicCollisionHotSpot");
}

void DynamicCollisionHotSpot::Save(Core::File& file) const
{
    SaveVariants(file);
}

void DynamicCollisionHotSpot::Load(Core::File& file)
{
    LoadVariants(file);
}

// ---------------------------------------------------------------------------
// Static shapes

template <class Geometry, int32_t Kind, int32_t& RunningIdCounter>
void StaticCollisionShape<Geometry, Kind, RunningIdCounter>::Save(Core::File& file) const
{
    SaveHeader(file);
    // A shape without geometry still writes a default one, so every record has the same layout and
    // Load can read it unconditionally.
    if (m_Geometry)
        m_Geometry->Write(file);
    else
        Geometry().Write(file);
    // The kind's shared counter is stored with every shape; on load each shape sets it back, so
    // the last shape read decides where new running ids continue.
    file.WriteValue<int32_t>(RunningIdCounter);
    file.WriteValue<int32_t>(m_RunningId);
    file.WriteValue<int32_t>(m_UserId);
    file.WriteValue<uint8_t>(m_Plane);
    file.WriteValue<uint8_t>(m_Visited);
}

template <class Geometry, int32_t Kind, int32_t& RunningIdCounter>
void StaticCollisionShape<Geometry, Kind, RunningIdCounter>::Load(Core::File& file)
{
    LoadHeader(file);
    // Geometry is allocated only when the shape has none yet.
    if (!m_Geometry)
        m_Geometry = LUMORA_NEW Geometry();
    m_Geometry->Read(file);
    // The counter continues where it stood when the shape was written.
    file.ReadValue(RunningIdCounter);
    file.ReadValue(m_RunningId);
    file.ReadValue(m_UserId);
    file.ReadValue(m_Plane);
    file.ReadValue(m_Visited);
}

// Each instance ties a geometry and kind to its own counter, so circles and segments are numbered
// independently.
template class StaticCollisionShape<Math::Circle2D, KindStaticCircle, g_StaticCircleRunningId>;
template class StaticCollisionShape<Math::LineSegment2D, KindStaticLineSegment, g_StaticLineSegmentRunningId>;

void StaticCollisionCircle::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "StaticCollisionCircle");
}

void StaticCollisionLineSegment::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "StaticCollisionLineSegment");
}

} // namespace Collision2D
