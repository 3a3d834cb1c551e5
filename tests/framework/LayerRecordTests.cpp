// A layer's record with everything it holds: a graph written and read back
// gives the same bytes and the same layer, waiting queues included; and
// damaged or hostile streams of such a graph load without a crash, a hang or a
// huge allocation, and leave objects that update, move and save. The
// sanitizer build is where the second half earns its keep.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "FrameworkTestSupport.h"
#include "Lumora_Circle.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Line.h"

namespace FrameworkTest
{
// A game object that counts its starts, under a class name of its own.
class StartCounter : public Lumora::GameObject
{
    LUMORA_DECLARE_CLASS(StartCounter)

public:
    static int starts;
    void OnStart() override
    {
        ++starts;
        GameObject::OnStart();
    }
};
int StartCounter::starts = 0;
} // namespace FrameworkTest

LUMORA_IMPLEMENT_CLASS(FrameworkTest::StartCounter, "FrameworkTest::StartCounter")

namespace
{

using Core::SmartPointer;
using FrameworkTest::BytesOf;
using FrameworkTest::ScopedEngines;
using FrameworkTest::StartCounter;
using Lumora::GameObject;
using Lumora::GameObjectList;
using Lumora::Layer;
using Math::Vector2D;

typedef std::vector<std::uint8_t> ByteVector;

SmartPointer<StartCounter> Counter(const char* name)
{
    SmartPointer<StartCounter> object = LUMORA_NEW StartCounter;
    object->SetName(name);
    return object;
}

// A layer with a child mounted on its carrier, two objects named "man", the
// display objects of its static geometry (one line hidden), an object waiting
// to start and one waiting to leave.
SmartPointer<Layer> BuildGraph()
{
    SmartPointer<Layer> layer = LUMORA_NEW Layer(2.0f);
    layer->SetName("front");
    layer->SetScale(2, 3);
    layer->SetRotation(15);
    layer->SetIndex(1);
    layer->SetCollisionProperties(Vector2D(-10, -20), 800, 600, 100);
    layer->SetCollisionDataColor(Math::Color(0.5f, 0, 0, 1));

    SmartPointer<StartCounter> carrier = Counter("carrier");
    SmartPointer<StartCounter> child = Counter("child");
    carrier->SetPosition(5, 5);
    carrier->Mount(child);
    layer->AddGameObject(carrier);
    layer->AddGameObject(child);
    layer->AddGameObject(Counter("man"));
    SmartPointer<StartCounter> second = Counter("man");
    layer->AddGameObject(second);
    layer->AddStaticLineSegment(Vector2D(0, 0), Vector2D(10, 0), 0, 1);
    layer->AddStaticCircle(Vector2D(3, 3), 2, 0, 2);
    layer->SetVisibleCollisionData(true);
    layer->Update(0.0f);

    GameObjectList lines;
    layer->GetGameObjects(lines);
    for (GameObject* object : lines)
    {
        if (dynamic_cast<Lumora::Line*>(object))
            object->SetVisible(false);
    }
    layer->AddGameObject(Counter("waiting"));
    second->Destroy();
    return layer;
}

ByteVector Write(Core::Object* object)
{
    Core::MemoryFile file;
    file.WriteObject(object);
    return BytesOf(file);
}

TEST(LayerRecord, WritesItsItemsInOrder)
{
    ScopedEngines engines;
    engines.Collision().AddLayer();
    SmartPointer<Layer> layer = LUMORA_NEW Layer(2.0f); // the engine's second collision layer
    layer->SetName("L");
    layer->SetScale(3, 4);
    layer->SetRotation(5);
    layer->SetIndex(6);
    layer->SetVisibleCollisionData(true);
    layer->SetCollisionDataColor(Math::Color(0.5f, 0.25f, 0.125f, 1));
    layer->SetLayerPartitionColor(Math::Color(1, 0.5f, 0.25f, 0.125f));
    layer->SetCollisionProperties(Vector2D(-7, 8), 800, 600, 100);
    const FrameworkTest::Bytes expected = FrameworkTest::Bytes()
                                              .Str("L")
                                              .F(2).F(3).F(4).F(5) // z order, scale, rotation
                                              .U32(6)              // index
                                              .U8(0).U8(1)         // unloaded, collision-layer id
                                              .U32(0).U32(0).U32(0).U32(0)
                                              .U8(1).U8(0) // collision data shown, partition not
                                              .F(0.5f).F(0.25f).F(0.125f).F(1)
                                              .F(1).F(0.5f).F(0.25f).F(0.125f)
                                              .F(-7).F(8)
                                              .U32(800).U32(600).U32(100);
    Core::MemoryFile file;
    layer->Save(&file);
    EXPECT_EQ(expected.data, BytesOf(file));
}

TEST(LayerRecord, AGraphReadBackWritesTheSameBytesAndWaitsForItsUpdate)
{
    ScopedEngines engines;
    SmartPointer<Layer> layer = BuildGraph();
    const ByteVector bytes = Write(layer.Get());
    ASSERT_EQ(1u, layer->GetPendingAdditions().size());
    ASSERT_EQ(1u, layer->GetPendingRemovals().size());

    const int starts = StartCounter::starts;
    Core::MemoryFile reader(bytes.data(), std::uint32_t(bytes.size()));
    SmartPointer<Layer> loaded = dynamic_cast<Layer*>(reader.ReadObject());
    ASSERT_NE(nullptr, loaded.Get());
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(bytes.size(), reader.GetBuffer().readPosition);
    EXPECT_EQ(bytes, Write(loaded.Get()));
    EXPECT_EQ(starts, StartCounter::starts) << "a loaded object is not started again";

    // The live objects hang under the layer's node, the queues wait.
    EXPECT_EQ(layer->GetGameObjectsCount(), loaded->GetGameObjectsCount());
    EXPECT_EQ(int(loaded->GetGameObjectsCount()), loaded->GetNode()->GetChildCount());
    for (const Layer::LiveObjectMap::value_type& entry : loaded->GetLiveObjects())
    {
        EXPECT_EQ(loaded->GetNode(), entry.second->GetSceneNode()->GetParent());
        EXPECT_EQ(loaded.Get(), entry.second->GetLayer());
        EXPECT_EQ(entry.first, entry.second->GetID());
    }
    EXPECT_EQ(loaded->GetNode()->GetTransformation().m[14], 2.0f);
    EXPECT_EQ(0u, loaded->GetCollisionDataLineCount()) << "display objects are not restored";
    EXPECT_TRUE(loaded->GetVisibleCollisionData());

    // Each side of the mount names the other.
    GameObjectList found;
    loaded->GetGameObjectsByName(found, "carrier");
    ASSERT_EQ(1u, found.size());
    GameObject* carrier = found[0];
    loaded->GetGameObjectsByName(found, "child");
    ASSERT_EQ(1u, found.size());
    GameObject* child = found[0];
    ASSERT_EQ(1u, carrier->GetMountedObjects().size());
    EXPECT_EQ(child, carrier->GetMountedObjects()[0]);
    EXPECT_EQ(carrier, child->GetMountParent());
    carrier->SetPosition(6, 5);
    EXPECT_EQ(Vector2D(1, 0), child->GetPosition());
    loaded->GetGameObjectsByName(found, "man");
    EXPECT_EQ(1u, found.size()) << "the man waiting to leave is out of the index already";

    // A hidden object is hidden down its subtree.
    for (const Layer::LiveObjectMap::value_type& entry : loaded->GetLiveObjects())
    {
        if (const Lumora::Line* line = dynamic_cast<const Lumora::Line*>(entry.second.Get()))
        {
            EXPECT_FALSE(line->GetVisible());
            ASSERT_NE(nullptr, line->GetLines());
            EXPECT_FALSE(line->GetLines()->GetVisible());
        }
    }

    // The first update applies both queues.
    ASSERT_EQ(1u, loaded->GetPendingRemovals().size());
    GameObject* leaving = loaded->GetPendingRemovals()[0].Get();
    const std::uint32_t before = loaded->GetGameObjectsCount();
    loaded->Update(0.0f);
    EXPECT_EQ(starts + 1, StartCounter::starts);
    EXPECT_TRUE(leaving->IsDestroyed());
    EXPECT_EQ(before, loaded->GetGameObjectsCount()) << "one came, one went";
    loaded->GetGameObjectsByName(found, "waiting");
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(loaded->GetNode(), found[0]->GetSceneNode()->GetParent());
}

TEST(LayerRecord, AnObjectSavedAloneBringsItsLayerAlong)
{
    ScopedEngines engines;
    SmartPointer<Layer> layer = BuildGraph();
    GameObjectList found;
    layer->GetGameObjectsByName(found, "child");
    ASSERT_EQ(1u, found.size());
    const ByteVector bytes = Write(found[0]);

    Core::MemoryFile reader(bytes.data(), std::uint32_t(bytes.size()));
    SmartPointer<GameObject> child = dynamic_cast<GameObject*>(reader.ReadObject());
    ASSERT_NE(nullptr, child.Get());
    EXPECT_FALSE(reader.HasError());
    ASSERT_NE(nullptr, child->GetLayer());
    ASSERT_NE(nullptr, child->GetMountParent());
    EXPECT_EQ(child->GetLayer()->GetNode(), child->GetSceneNode()->GetParent());
    EXPECT_EQ(bytes, Write(child.Get()));
}

// --- links a stream gets wrong -----------------------------------------------------------

// Pieces of hand-made streams of game objects.
using FrameworkTest::Bytes;

Bytes& ObjectReference(Bytes& bytes, std::uint32_t id)
{
    return bytes.U8(1).Str("Lumora::GameObject").U32(id);
}

// A game object's record up to its mounted objects (at the origin).
Bytes& RecordHead(Bytes& bytes, std::uint32_t mounted)
{
    return bytes.F(0).F(0).F(0).F(0).F(0).U32(mounted);
}

// The rest of a game object's record after its layer: a visible object of
// that name and id, no engines, no script.
Bytes& RecordTail(Bytes& bytes, const char* name, std::uint32_t id)
{
    return bytes.Str(name)
        .F(1).F(1).F(1)
        .F(1).F(1).F(1).F(1)
        .U8(1)
        .F(0).F(0).F(0)
        .U32(id).U32(0).U32(0)
        .U8(0).U8(0).U8(1).U8(0)
        .U8(0).Str("").U8(0).U8(0);
}

// The two game objects a stream names first, each read whole.
struct TwoObjects
{
    SmartPointer<GameObject> a;
    SmartPointer<GameObject> b;
};

TwoObjects ReadTwo(const Bytes& bytes)
{
    Core::MemoryFile reader(bytes.data.data(), std::uint32_t(bytes.data.size()));
    TwoObjects read;
    read.a = dynamic_cast<GameObject*>(reader.ReadObject());
    read.b = dynamic_cast<GameObject*>(reader.ReadObject());
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(bytes.data.size(), reader.GetBuffer().readPosition);
    EXPECT_NE(nullptr, read.a.Get());
    EXPECT_NE(nullptr, read.b.Get());
    return read;
}

TEST(LoadedLinks, AMountLoopIsBrokenWhereItCloses)
{
    // A carries B, and B carries A.
    Bytes bytes;
    ObjectReference(bytes, 1);
    RecordHead(bytes, 1);
    {
        ObjectReference(bytes, 2);
        RecordHead(bytes, 1);
        ObjectReference(bytes, 1); // B carries A
        ObjectReference(bytes, 1); // B is carried by A
        bytes.Null();              // no layer
        RecordTail(bytes, "B", 2);
    }
    ObjectReference(bytes, 2); // A is carried by B
    bytes.Null();
    RecordTail(bytes, "A", 1);
    // A second reference to B.
    ObjectReference(bytes, 2);

    const TwoObjects read = ReadTwo(bytes);
    ASSERT_TRUE(read.a && read.b);
    GameObject* a = read.a.Get();
    GameObject* b = read.b.Get();
    // Checked before anything walks the mounts, which would never end
    // round a loop.
    ASSERT_EQ(nullptr, a->GetMountParent());
    EXPECT_EQ(a, b->GetMountParent());
    ASSERT_EQ(1u, a->GetMountedObjects().size());
    EXPECT_EQ(b, a->GetMountedObjects()[0]);
    ASSERT_TRUE(b->GetMountedObjects().empty());
    a->SetPosition(3, 4);
    EXPECT_EQ(Vector2D(3, 4), b->GetPosition());
}

TEST(LoadedLinks, OneSidedLinksAreDropped)
{
    // A names B as its carrier, B names A as its carrier; neither lists the
    // other. A names a layer that does not hold it.
    Bytes bytes;
    ObjectReference(bytes, 1);
    RecordHead(bytes, 0);
    {
        ObjectReference(bytes, 2);
        RecordHead(bytes, 0);
        ObjectReference(bytes, 1);
        bytes.Null();
        RecordTail(bytes, "B", 2);
    }
    bytes.U8(1).Str("Lumora::Layer").U32(3);
    bytes.Str("")
        .F(0).F(1).F(1).F(0)
        .U32(0).U8(0).U8(0)
        .U32(0).U32(0).U32(0).U32(0)
        .U8(0).U8(0)
        .F(0).F(0).F(0).F(1)
        .F(0).F(0).F(0).F(1)
        .F(0).F(0)
        .U32(1).U32(1).U32(1);
    RecordTail(bytes, "A", 1);
    ObjectReference(bytes, 2);

    const TwoObjects read = ReadTwo(bytes);
    ASSERT_TRUE(read.a && read.b);
    GameObject* a = read.a.Get();
    GameObject* b = read.b.Get();
    EXPECT_EQ(nullptr, a->GetMountParent());
    EXPECT_EQ(nullptr, b->GetMountParent());
    EXPECT_EQ(nullptr, a->GetLayer()) << "the layer went with the stream";
    a->Destroy();
    EXPECT_TRUE(a->IsDestroyRequested());
}

// --- damaged and hostile streams ----------------------------------------------------------

// Reads a stream that should hold a layer, then does with whatever came out
// what a game does: updates, moves and renames objects, saves, lets it go.
// Returns whether the stream reported an error.
bool LoadAndUse(const ByteVector& bytes)
{
    SmartPointer<Core::Object> object;
    bool error = false;
    {
        Core::MemoryFile reader(bytes.data(), std::uint32_t(bytes.size()));
        object = reader.ReadObject();
        error = reader.HasError();
    }
    Layer* layer = dynamic_cast<Layer*>(object.Get());
    if (!layer)
        return error;
    GameObjectList objects;
    layer->GetGameObjects(objects);
    for (GameObject* each : objects)
    {
        each->SetPosition(1, 2);
        each->SetRotationAngle(30);
        each->SetName("renamed");
    }
    layer->Update(0.25f);
    layer->PreUpdateObjects(0.25f);
    layer->UpdateTransforms();
    layer->Update(0.25f);
    Write(layer);
    return error;
}

// The bytes with the first class name `from` replaced by `to` (its length
// written again).
ByteVector SwapClassName(const ByteVector& bytes, const std::string& from, const std::string& to)
{
    std::string text(bytes.begin(), bytes.end());
    const std::size_t at = text.find(from);
    if (at == std::string::npos || at < 4)
        return bytes;
    ByteVector swapped(bytes.begin(), bytes.begin() + long(at - 4));
    const std::uint32_t length = std::uint32_t(to.size());
    const std::uint8_t* lengthBytes = reinterpret_cast<const std::uint8_t*>(&length);
    swapped.insert(swapped.end(), lengthBytes, lengthBytes + 4);
    swapped.insert(swapped.end(), to.begin(), to.end());
    swapped.insert(swapped.end(), bytes.begin() + long(at + from.size()), bytes.end());
    return swapped;
}

class LayerHostileStream : public ::testing::Test
{
protected:
    ScopedEngines engines;
    ByteVector bytes = Write(BuildGraph().Get());
};

TEST_F(LayerHostileStream, EveryPrefixStopsTheLoad)
{
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        const ByteVector prefix(bytes.begin(), bytes.begin() + long(length));
        EXPECT_TRUE(LoadAndUse(prefix)) << "prefix of " << length << " bytes";
    }
}

TEST_F(LayerHostileStream, SingleByteChangesLoadAndRun)
{
    std::mt19937 random(2707);
    const std::uint8_t specials[] = {0x00, 0xFF, 0x01, 0x02, 0x7F, 0x80};
    for (std::size_t at = 0; at < bytes.size(); ++at)
    {
        ByteVector changed = bytes;
        changed[at] = random() % 2 ? specials[random() % 6] : std::uint8_t(changed[at] ^ (1u << (random() % 8)));
        LoadAndUse(changed);
    }
}

TEST_F(LayerHostileStream, HugeCountsAnywhereAllocateNothingBig)
{
    for (std::size_t at = 0; at + 4 <= bytes.size(); ++at)
    {
        ByteVector changed = bytes;
        std::memset(&changed[at], 0xFF, 4);
        LoadAndUse(changed);
    }
}

TEST_F(LayerHostileStream, ClassNamesSwappedForOtherRegisteredClassesAreRefused)
{
    const struct
    {
        const char* from;
        const char* to;
    } swaps[] = {
        {"FrameworkTest::StartCounter", "Lumora::Layer"},
        {"FrameworkTest::StartCounter", "Lumora::Circle"},
        {"FrameworkTest::StartCounter", "Engine::TransformationGroup"},
        {"Lumora::Layer", "Lumora::GameObject"},
        {"Lumora::Line", "Lumora::Circle"},
        {"Lumora::Circle", "Lumora::Layer"},
    };
    for (const auto& swap : swaps)
    {
        const ByteVector swapped = SwapClassName(bytes, swap.from, swap.to);
        ASSERT_NE(bytes, swapped) << swap.from;
        LoadAndUse(swapped);
    }
    // A layer's object reference that names a layer reads as nothing and
    // stops the load.
    const ByteVector swapped = SwapClassName(bytes, "FrameworkTest::StartCounter", "Lumora::Layer");
    Core::MemoryFile reader(swapped.data(), std::uint32_t(swapped.size()));
    SmartPointer<Core::Object> object = reader.ReadObject();
    EXPECT_TRUE(reader.HasError());
}

} // namespace
