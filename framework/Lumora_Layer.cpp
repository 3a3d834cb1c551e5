/*
 * Manages a layer's game objects in stages: queued for addition, live in a map keyed by id, and
 * queued for removal, while the name index changes at once. Update moves objects between these
 * stages in a fixed order. Save and Load stream the properties, the index, the map and both queues
 * in one fixed order. The collision functions create static shapes in the collision engine under
 * m_CollisionId. They can also mirror those shapes as Circle and Line objects added to this layer.
 */
#include "Lumora_Layer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

#include "Collision_Engine.h"
#include "Core_File.h"
#include "Core_FileReport.h"
#include "Lumora_Circle.h"
#include "Lumora_Engines.h"
#include "Lumora_Line.h"
#include "Lumora_LoadedLinks.h"
#include "Lumora_LumNet.h"
#include "Lumora_LumPlayer.h"
#include "Lumora_StreamCounts.h"
#include "Math_Matrix4x4.h"
#include "PAL_FileSystem.h"

LUMORA_IMPLEMENT_CLASS(Lumora::Layer, "Lumora::Layer")

namespace Lumora
{

namespace
{
const Math::Color OpaqueBlack(0.0f, 0.0f, 0.0f, 1.0f);
} // namespace

std::int64_t Layer::TruncateToInt64(double value)
{
    // 2^63: the first value a 64-bit integer cannot hold. NaN fails both
    // tests.
    const double limit = 9223372036854775808.0;
    // The strict tests reject ±2^63 and beyond. Inside the range, static_cast drops the fraction
    // toward zero: 3.7 gives 3, -3.7 gives -3.
    if (!(value > -limit && value < limit))
        return 0;
    return static_cast<std::int64_t>(value);
}

std::uint8_t Layer::ToZCollision(double z)
{
    // The unsigned cast keeps the two's complement bits, so only the low byte survives. For
    // example, 300.5 gives 300, and 300 & 0xFF gives 44.
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(TruncateToInt64(z)) & 0xFFu);
}

Layer::Layer()
    : m_Node(LUMORA_NEW Engine::TransformationGroup), m_ZOrder(0.0f), m_ScaleX(1.0f), m_ScaleY(1.0f),
      m_Rotation(0.0f), m_Index(0), m_Unloaded(0), m_CollisionId(0), m_CollisionDataVisible(0),
      m_LayerPartitionVisible(0), m_CollisionDataColor(OpaqueBlack), m_LayerPartitionColor(OpaqueBlack),
      m_GridOrigin(0.0f, 0.0f), m_GridWidth(1), m_GridHeight(1), m_GridCellSize(1), m_ShownCircles(0),
      m_ShownLineSegments(0)
{
    // m_Node is declared first, so it exists before the matrix is written.
    UpdateTransform();
}

Layer::Layer(float zOrder) : Layer()
{
    m_ZOrder = zOrder;
    if (Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine())
        m_CollisionId = static_cast<std::uint8_t>(collision->AddLayer() & 0xFF);
    // Repeated because the delegated constructor built the matrix with z order 0.
    UpdateTransform();
}

Layer::~Layer()
{
    // Unload does nothing if the layer was already unloaded, including one loaded with the
    // unloaded flag set.
    Unload();
    // Objects that were never cleaned up here (still waiting to start, or
    // held by a layer read as unloaded) must not keep pointing at this layer
    // once it is gone.
    const auto forget = [this](const ObjectReference& object) {
        // An object that has since moved to another layer keeps that layer.
        if (object->GetLayer() == this)
            object->SetLayer(nullptr);
    };
    for (const ObjectReference& object : m_PendingAdditions)
        forget(object);
    for (const ObjectReference& object : m_PendingRemovals)
        forget(object);
    for (const LiveObjectMap::value_type& entry : m_LiveObjects)
        forget(entry.second);
    for (const NameIndex::value_type& entry : m_NameIndex)
        for (const ObjectReference& object : entry.second)
            forget(object);
}

void Layer::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Layer");
}

void Layer::OnUpdate(float /*dt*/)
{
}

void Layer::Unload()
{
    if (m_Unloaded)
        return;
    // Objects are cleaned up but stay in the live map.
    for (LiveObjectMap::value_type& entry : m_LiveObjects)
        entry.second->Cleanup();
    if (Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine())
        collision->ClearStaticGeometry(m_CollisionId);
    m_Unloaded = 1;
}

// ---------------------------------------------------------------------------
// Record

namespace
{
// The fewest bytes an entry of the live objects (its id and a null
// reference) and a name of the name index (an empty name and a count of 0)
// take.
const std::uint32_t MinimumLiveEntryBytes = 4 + 1;
const std::uint32_t MinimumNameBytes = 4 + 4;

void WriteQueue(Core::File& file, const Layer::ObjectQueue& queue)
{
    file.WriteValue(std::uint32_t(queue.size()));
    for (const Layer::ObjectReference& object : queue)
        file.WriteObject(object.Get());
}

} // namespace

// Load reads the same fields in the same order, with no tags between them, so any write that moves
// needs its matching read moved too.
void Layer::Save(Core::File* file)
{
    if (!file)
        return;
    Core::File& out = *file;
    Core::WriteString(out, m_Name);
    out.WriteValue(m_ZOrder);
    out.WriteValue(m_ScaleX);
    out.WriteValue(m_ScaleY);
    out.WriteValue(m_Rotation);
    out.WriteValue(m_Index);
    out.WriteValue(m_Unloaded);
    out.WriteValue(m_CollisionId);
    // Names come out in map order: count first, then each name with its object queue.
    out.WriteValue(std::uint32_t(m_NameIndex.size()));
    for (const NameIndex::value_type& entry : m_NameIndex)
    {
        Core::WriteString(out, entry.first);
        WriteQueue(out, entry.second);
    }
    out.WriteValue(std::uint32_t(m_LiveObjects.size()));
    for (const LiveObjectMap::value_type& entry : m_LiveObjects)
    {
        out.WriteValue(entry.first);
        out.WriteObject(entry.second.Get());
    }
    WriteQueue(out, m_PendingAdditions);
    WriteQueue(out, m_PendingRemovals);
    out.WriteValue(m_CollisionDataVisible);
    out.WriteValue(m_LayerPartitionVisible);
    out << m_CollisionDataColor << m_LayerPartitionColor << m_GridOrigin;
    out.WriteValue(m_GridWidth);
    out.WriteValue(m_GridHeight);
    out.WriteValue(m_GridCellSize);
}

void Layer::Load(Core::File* file)
{
    if (!file)
        return;
    // The scope is a local, so it covers every object reference read until Load returns.
    LoadedLinks::Scope links(this);
    Core::File& in = *file;
    Core::ReadString(in, m_Name);
    in.ReadValue(m_ZOrder);
    in.ReadValue(m_ScaleX);
    in.ReadValue(m_ScaleY);
    in.ReadValue(m_Rotation);
    in.ReadValue(m_Index);
    std::uint8_t unloaded = 0;
    in.ReadValue(unloaded);
    // Any nonzero byte becomes 1.
    m_Unloaded = unloaded != 0 ? 1 : 0;
    in.ReadValue(m_CollisionId);
    // The node's matrix follows the loaded z order, scale and rotation before any object is read.
    UpdateTransform();

    std::uint32_t names = 0;
    in.ReadValue(names);
    // When CountFits rejects the count, no names are read, but reading goes on with the
    // live-object count.
    if (CountFits(in, names, MinimumNameBytes))
    {
        for (std::uint32_t i = 0; i < names && !in.HasError(); ++i)
        {
            Core::String name;
            Core::ReadString(in, name);
            if (!in.HasError())
                ReadObjectList<GameObject>(in, m_NameIndex[name]);
        }
    }
    std::uint32_t live = 0;
    in.ReadValue(live);
    if (CountFits(in, live, MinimumLiveEntryBytes))
    {
        // An entry read with a null object is skipped but still consumes its id. A repeated id
        // overwrites the earlier entry.
        for (std::uint32_t i = 0; i < live; ++i)
        {
            std::uint32_t id = 0;
            GameObject* object = nullptr;
            in.ReadValue(id);
            Core::ReadObject(in, object);
            if (in.HasError())
                break;
            // The node is attached once the links are checked.
            if (object)
                m_LiveObjects[id] = object;
        }
    }
    ReadObjectList<GameObject>(in, m_PendingAdditions);
    ReadObjectList<GameObject>(in, m_PendingRemovals);
    std::uint8_t visible = 0;
    in.ReadValue(visible);
    m_CollisionDataVisible = visible != 0 ? 1 : 0;
    in.ReadValue(visible);
    m_LayerPartitionVisible = visible != 0 ? 1 : 0;
    in >> m_CollisionDataColor >> m_LayerPartitionColor >> m_GridOrigin;
    in.ReadValue(m_GridWidth);
    in.ReadValue(m_GridHeight);
    in.ReadValue(m_GridCellSize);
}

// ---------------------------------------------------------------------------
// Properties

void Layer::UpdateTransform()
{
    // Applied to a point, the scale comes first, then the rotation about z, then the shift along
    // z.
    m_Node->SetTransformation(Math::Matrix4x4::Translation(0.0f, 0.0f, m_ZOrder) *
                              Math::Matrix4x4::RotationZ(m_Rotation) *
                              Math::Matrix4x4::Scale(m_ScaleX, m_ScaleY, 1.0f));
}

void Layer::SetZOrder(float zOrder)
{
    m_ZOrder = zOrder;
    UpdateTransform();
}

void Layer::SetScale(float x, float y)
{
    m_ScaleX = x;
    m_ScaleY = y;
    UpdateTransform();
}

void Layer::SetRotation(float degrees)
{
    m_Rotation = degrees;
    UpdateTransform();
}

// ---------------------------------------------------------------------------
// Objects

void Layer::AddGameObject(GameObject* object, bool networked, LumPlayer* owner)
{
    // Checking GetLayer turns away objects already placed in any layer, including this one.
    if (!object || object->GetLayer() || object->IsDestroyed())
        return;

    Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    const std::uint32_t collisionId = object->GetAttachedCollisionId();
    // A collision id of 0 is treated as no collision object.
    if (collision && collisionId != 0)
    {
        collision->SetObjectPosition(collisionId, object->GetPosition());
        collision->SetObjectOrientation(collisionId, object->GetRotationAngle());
        // A newly placed object sweeps from where it stands, not from where
        // it was built.
        const Collision2D::DecodedCollisionId decoded = Collision2D::DecodeCollisionId(collisionId);
        // Only codes strictly above DynamicObjectCodeBase name a dynamic object, whose index is
        // the difference. Code base+3 looks up dynamic object 3.
        if (decoded.code >= std::uint32_t(Collision2D::DynamicObjectCodeBase) &&
            decoded.code != std::uint32_t(Collision2D::DynamicObjectCodeBase))
        {
            const Collision2D::CollisionLayer* layer = collision->GetLayer(m_CollisionId);
            Collision2D::DynamicObject* moving =
                layer ? layer->GetDynamicObject(std::int32_t(decoded.code) - Collision2D::DynamicObjectCodeBase)
                      : nullptr;
            if (moving)
                moving->ResetOldState();
        }
    }

    // The collision pose above is already written even when the network step then refuses the
    // object.
    if (networked)
    {
        LumNet* net = Engines::GetNetworkEngine();
        if (!net || !net->AddNetObject(object, m_Index, owner))
            return;
    }
    AddGameObjectUnchecked(object);
}

void Layer::AddGameObjectUnchecked(GameObject* object)
{
    if (!object)
        return;
    // The layer is set first, so a second AddGameObject for the same object returns early.
    object->SetLayer(this);
    m_PendingAdditions.push_back(object);
    // Indexed by name at once, so GetGameObjectsByName finds the object before Update starts it.
    m_NameIndex[object->GetName()].push_back(object);
}

GameObject* Layer::AddNetworkGameObject(const Core::String& networkClassName, LumPlayer* owner)
{
    LumNet* net = Engines::GetNetworkEngine();
    // Only the server of a network game may create networked objects.
    if (!net || !net->IsNetworkGame() || !net->IsServer())
        return nullptr;
    GameObject* prototype = dynamic_cast<GameObject*>(net->FindBaseNetObject(networkClassName));
    if (!prototype)
        return nullptr;
    Core::SmartPointer<GameObject> clone = dynamic_cast<GameObject*>(prototype->Clone());
    if (!clone)
        return nullptr;
    clone->SetNetworkClassName(prototype->GetNetworkClassName());
    AddGameObject(clone, true, owner);
    // A clone the layer did not take goes with this reference.
    return clone->GetLayer() == this ? clone.Get() : nullptr;
}

void Layer::RemoveGameObject(GameObject* object)
{
    // Foreign and destroyed objects are ignored.
    if (!object || object->GetLayer() != this || object->IsDestroyed())
        return;
    if (object->IsNetworkObject())
    {
        LumNet* net = Engines::GetNetworkEngine();
        // If the network layer refuses, the object stays in the layer.
        if (!net || !net->RemoveNetObject(object))
            return;
    }
    QueueRemoveGameObject(object);
}

void Layer::QueueRemoveGameObject(GameObject* object)
{
    if (!object)
        return;
    m_PendingRemovals.push_back(object);
    // The object is dropped under its current name. A later rename would look in the wrong list.
    RemoveFromNameIndex(object, object->GetName());
}

void Layer::RemoveFromNameIndex(GameObject* object, const Core::String& name)
{
    NameIndex::iterator entry = m_NameIndex.find(name);
    if (entry == m_NameIndex.end())
        return;
    ObjectQueue& list = entry->second;
    // Every occurrence is dropped. An emptied list stays in the map.
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

void Layer::UpdateNameIndex(GameObject* object, const Core::String& oldName, const Core::String& newName)
{
    // operator[] creates the old name's entry if it is missing. The object is appended under the
    // new name even if it was not found under the old one.
    ObjectQueue& oldList = m_NameIndex[oldName];
    oldList.erase(std::remove(oldList.begin(), oldList.end(), object), oldList.end());
    m_NameIndex[newName].push_back(object);
}

void Layer::GetGameObjects(GameObjectList& objects) const
{
    objects.clear();
    // Map order, so ascending id.
    for (const LiveObjectMap::value_type& entry : m_LiveObjects)
        objects.push_back(entry.second.Get());
}

void Layer::GetGameObjectsByName(GameObjectList& objects, const Core::String& name) const
{
    objects.clear();
    NameIndex::const_iterator entry = m_NameIndex.find(name);
    if (entry == m_NameIndex.end())
        return;
    for (const ObjectReference& object : entry->second)
        objects.push_back(object.Get());
}

// ---------------------------------------------------------------------------
// Per-frame passes

void Layer::Update(float dt)
{
    // 1-2. Start what was added; an OnStart may add more, which starts in
    // this same pass.
    for (std::size_t i = 0; i < m_PendingAdditions.size(); ++i)
    {
        // Indexed loop with a copied reference, because OnStart may push_back onto this vector.
        // That can reallocate it and invalidate iterators and references into it.
        const ObjectReference object = m_PendingAdditions[i];
        m_Node->AddChild(object->GetSceneNode());
        // Keyed by GetID, so a second object with the same id replaces the first in the map.
        m_LiveObjects[object->GetID()] = object;
        object->OnStart();
    }
    // Cleared only after the loop, so objects queued by OnStart are started before this point.
    m_PendingAdditions.clear();

    // 3-4. Remove what was queued. A removal queued while removing is
    // carried out too.
    for (std::size_t i = 0; i < m_PendingRemovals.size(); ++i)
    {
        // Same pattern: Cleanup may queue further removals.
        const ObjectReference object = m_PendingRemovals[i];
        m_Node->RemoveChild(object->GetSceneNode());
        // Erasing by id also removes a different live object that shares the id.
        m_LiveObjects.erase(object->GetID());
        object->Cleanup();
    }
    m_PendingRemovals.clear();

    // 5.
    OnUpdate(dt);

    // 6. Whatever the ticks add or remove waits for the next update.
    for (LiveObjectMap::value_type& entry : m_LiveObjects)
        entry.second->Tick(dt);
}

void Layer::PreUpdateObjects(float dt)
{
    for (LiveObjectMap::value_type& entry : m_LiveObjects)
    {
        // Remotely controlled objects get no PreUpdate; the same rule applies in
        // PostUpdateObjects.
        if (!entry.second->IsRemotelyControlled())
            entry.second->PreUpdate(dt);
    }
}

void Layer::PostUpdateObjects(float dt)
{
    for (LiveObjectMap::value_type& entry : m_LiveObjects)
    {
        if (!entry.second->IsRemotelyControlled())
            entry.second->PostUpdate(dt);
    }
}

void Layer::UpdateTransforms()
{
    for (LiveObjectMap::value_type& entry : m_LiveObjects)
        entry.second->UpdateTransform();
}

// ---------------------------------------------------------------------------
// Collision geometry

void Layer::SetCollisionProperties(const Math::Vector2D& origin, std::int32_t width, std::int32_t height,
                                   std::int32_t cellSize)
{
    // The grid is stored even without a collision engine, so Save still records it.
    if (Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine())
        collision->SetCollisionProperties(m_CollisionId, origin, width, height, cellSize);
    m_GridOrigin = origin;
    m_GridWidth = width;
    m_GridHeight = height;
    m_GridCellSize = cellSize;
}

std::uint32_t Layer::AddStaticLineSegment(const Math::Vector2D& a, const Math::Vector2D& b,
                                          std::uint8_t zCollision, std::uint32_t userId)
{
    Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    if (!collision)
        return 0;
    Collision2D::StaticCollisionLineSegment* segment = LUMORA_NEW Collision2D::StaticCollisionLineSegment;
    segment->SetLineSegment(LUMORA_NEW Math::LineSegment2D(a, b));
    segment->SetZCollision(zCollision);
    // Ids above 2^31 - 1 wrap to negative values; 4294967295 becomes -1.
    segment->SetUserId(static_cast<std::int32_t>(userId));
    // On a nonzero id the collision engine keeps the shape. On 0 the shape is deleted here.
    const std::uint32_t id = collision->AddCollisionObject(segment, m_CollisionId, Math::Vector2D(0.0f, 0.0f));
    // A refused shape stays with its maker.
    if (id == 0)
        delete segment;
    return id;
}

std::uint32_t Layer::AddStaticCircle(const Math::Vector2D& center, float radius, std::uint8_t zCollision,
                                     std::uint32_t userId)
{
    Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    if (!collision)
        return 0;
    Collision2D::StaticCollisionCircle* circle = LUMORA_NEW Collision2D::StaticCollisionCircle;
    circle->SetCircle(LUMORA_NEW Math::Circle2D(center, radius));
    circle->SetZCollision(zCollision);
    circle->SetUserId(static_cast<std::int32_t>(userId));
    const std::uint32_t id = collision->AddCollisionObject(circle, m_CollisionId, Math::Vector2D(0.0f, 0.0f));
    if (id == 0)
        delete circle;
    return id;
}

namespace
{
// One record of a static-collision file: numbers, each but the last followed
// by a one-character separator. False when any item could not be read.
bool ReadRecord(std::istream& in, float* numbers, int count, std::uint32_t& id)
{
    // operator>> into a char skips whitespace, so the separator must be a non-blank character.
    // "0,0,10,0,1,42" reads 0, 0, 10, 0, 1 and id 42. In "0 0", the space is skipped and the
    // second 0 is taken as the separator.
    char separator = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!(in >> numbers[i] >> separator))
            return false;
    }
    return bool(in >> id);
}

// The heading word and the count of a section.
bool ReadSection(std::istream& in, std::int32_t& count)
{
    std::string heading;
    // The heading word is read but never compared, so any word is accepted.
    return bool(in >> heading >> count);
}
} // namespace

void Layer::ReadStaticCollision(const Core::String& path)
{
    std::FILE* file = PAL::OpenFile(path, "r");
    if (!file)
    {
        // errno here is the one left by the failed open.
        const Core::String reason = Core::String("cannot be opened (") + std::strerror(errno) +
                                    "); the layer has no static collision shapes";
        Core::ReportFileErrorOnce(path.c_str(), reason.c_str());
        return;
    }
    // Whatever stops the reading early keeps the shapes read before it.
    const auto damaged = [&path] {
        Core::ReportFileErrorOnce(path.c_str(), "a damaged collision file; the layer keeps only the shapes read "
                                                "before the damage");
    };
    std::string text;
    char buffer[4096];
    std::size_t read;
    // The whole file is read into memory before any parsing.
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, read);
    std::fclose(file);

    std::istringstream in(text);
    // The classic locale keeps '.' as the decimal point whatever the global locale is.
    in.imbue(std::locale::classic());

    std::int32_t segments = 0;
    if (!ReadSection(in, segments))
        return damaged();
    // A negative count runs no iterations and moves on to the circle section.
    for (std::int32_t i = 0; i < segments; ++i)
    {
        // x1, y1, x2, y2, z; then the user id.
        float values[5];
        std::uint32_t id = 0;
        if (!ReadRecord(in, values, 5, id))
            return damaged();
        // The float z is widened to double for ToZCollision.
        AddStaticLineSegment(Math::Vector2D(values[0], values[1]), Math::Vector2D(values[2], values[3]),
                             ToZCollision(values[4]), id);
    }

    std::int32_t circles = 0;
    if (!ReadSection(in, circles))
        return damaged();
    for (std::int32_t i = 0; i < circles; ++i)
    {
        // x, y, r, z; then the user id.
        float values[4];
        std::uint32_t id = 0;
        if (!ReadRecord(in, values, 4, id))
            return damaged();
        AddStaticCircle(Math::Vector2D(values[0], values[1]), values[2], ToZCollision(values[3]), id);
    }
}

void Layer::SetVisibleCollisionData(bool visible)
{
    m_CollisionDataVisible = visible ? 1 : 0;
    // Hiding destroys every display object and resets both counters, so the next showing rebuilds
    // from table index 1.
    if (!visible)
    {
        for (const Core::SmartPointer<Circle>& circle : m_CollisionDataCircles)
            circle->Destroy();
        for (const Core::SmartPointer<Line>& line : m_CollisionDataLines)
            line->Destroy();
        m_CollisionDataCircles.clear();
        m_CollisionDataLines.clear();
        m_ShownCircles = 0;
        m_ShownLineSegments = 0;
        return;
    }

    const Collision2D::CollisionEngine* collision = Engines::GetCollisionEngine();
    const Collision2D::CollisionLayer* layer = collision ? collision->GetLayer(m_CollisionId) : nullptr;
    if (!layer)
        return;
    // Only the shapes added since the last showing; tables keep gaps where
    // shapes were removed.
    for (std::int32_t i = m_ShownCircles + 1; i < layer->GetStaticCirclesNumber(); ++i)
    {
        // The counter advances before the null check, so an empty slot is never revisited.
        m_ShownCircles = i;
        const Collision2D::StaticCollisionCircle* shape = layer->GetStaticCircle(i);
        const Math::Circle2D* geometry = shape ? shape->GetCircle() : nullptr;
        if (!geometry)
            continue;
        Core::SmartPointer<Circle> circle = LUMORA_NEW Circle(geometry->radius);
        m_CollisionDataCircles.push_back(circle);
        circle->SetPosition(geometry->center);
        circle->SetVisible(true);
        circle->SetModulationColor(m_CollisionDataColor);
        // Added like any other object, so the display object becomes live at the next Update.
        AddGameObject(circle);
    }
    for (std::int32_t i = m_ShownLineSegments + 1; i < layer->GetStaticLineSegmentsNumber(); ++i)
    {
        m_ShownLineSegments = i;
        const Collision2D::StaticCollisionLineSegment* shape = layer->GetStaticLineSegment(i);
        const Math::LineSegment2D* geometry = shape ? shape->GetLineSegment() : nullptr;
        if (!geometry)
            continue;
        Core::SmartPointer<Line> line = LUMORA_NEW Line(geometry->pointA, geometry->pointB);
        m_CollisionDataLines.push_back(line);
        line->SetVisible(true);
        line->SetModulationColor(m_CollisionDataColor);
        AddGameObject(line);
    }
}

void Layer::SetCollisionDataColor(const Math::Color& color)
{
    m_CollisionDataColor = color;
    // Display objects that already exist take the new colour at once.
    for (const Core::SmartPointer<Circle>& circle : m_CollisionDataCircles)
        circle->SetModulationColor(color);
    for (const Core::SmartPointer<Line>& line : m_CollisionDataLines)
        line->SetModulationColor(color);
}

void Layer::SetLayerPartitionColor(const Math::Color& color)
{
    m_LayerPartitionColor = color;
    // Each object in m_LayerPartitionObjects is recoloured along with the stored colour.
    for (const ObjectReference& object : m_LayerPartitionObjects)
        object->SetModulationColor(color);
}

} // namespace Lumora
