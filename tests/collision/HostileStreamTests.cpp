// Damaged streams: every prefix and many random mutations of saved engines,
// moving objects, contact results, actors and tile maps load without a crash,
// a hang or a write out of bounds, and leave objects that save and (for the
// engine and the maps) run a pass. Damaged tile-map files are read or change
// nothing. The sanitizer build is where this test earns its keep.

#include "CollisionTestSupport.h"
#include "TileMapTestSupport.h"

#include "Collision_Engine.h"
#include "Collision_Layer.h"
#include "Collision_StreamLimits.h"

#include <random>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

namespace
{
DynamicObject* NewMover(CollisionActor* actor, uint8_t type)
{
    DynamicObject* object = LUMORA_NEW DynamicObject();
    object->AddCollisionData(actor, 0, 0);
    object->SetCollisionType(type);
    object->SetCanCollid(0, true);
    object->SetUpdateOnIdle(true);
    return object;
}

// An engine with every kind of table entry, free slots, and moving objects
// that touch each other and the static shapes, after a few passes.
void FillEngine(CollisionEngine& engine, ActorShelf& actors)
{
    engine.AddLayer();
    engine.SetCollisionProperties(0, Vector2D(-200, -100), 400, 300, 60);
    for (int i = 0; i < 4; ++i)
    {
        engine.AddCollisionObject(MakeStaticSegment(Vector2D(-150, float(i) * 10 - 20), Vector2D(150, float(i) * 10 - 20))
                                      .release(),
                                  0, Vector2D());
        engine.AddCollisionObject(MakeStaticCircle(Vector2D(float(i) * 30 - 40, 0), 8, i).release(), 0, Vector2D());
        engine.AddCollisionObject(NewMover(i % 2 ? actors.Ball(6) : actors.Box(6, 6), 1), 0,
                                  Vector2D(float(i) * 8, 30));
    }
    engine.RemoveCollisionObject(PackCollisionId(9537, 0, 0));
    engine.RemoveCollisionObject(PackCollisionId(537, 0, 0));
    engine.GetLayer(0)->AddObject(LUMORA_NEW TileMap(), Vector2D(3, 4));
    // A map with tiles under the moving objects; one of them tests its hot
    // spots instead of its bounds.
    TileMap* map = LUMORA_NEW TileMap();
    ASSERT_TRUE(ReadMapText(*map, kSampleMapText));
    map->SetBoundingRectangle(LumRect(96, 0, 128, 0));
    engine.GetLayer(0)->AddObject(map, Vector2D(-60, -40));
    engine.GetLayer(0)->GetDynamicObject(3)->SetBoundingRectangleCheckingTileMap(false);
    for (int frame = 0; frame < 3; ++frame)
    {
        for (int i = 0; i < 4; ++i)
            engine.SetObjectPosition(PackCollisionId(9536 + i, 0, 0), Vector2D(float(i) * 6, 20 - float(frame) * 15));
        engine.Update(1.0f / 60);
    }
}

// Every prefix (in strides for long streams) and random mutations of a
// stream, each handed to `load`.
template <class Load>
void Batter(const Bytes& bytes, std::mt19937& random, int mutations, Load load)
{
    const size_t stride = std::max<size_t>(1, bytes.size() / 600);
    for (size_t length = 0; length < bytes.size(); length += stride)
        load(Bytes(bytes.begin(), bytes.begin() + long(length)));
    const uint8_t specials[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0x40};
    for (int round = 0; round < mutations; ++round)
    {
        Bytes edited = bytes;
        for (int k = int(random() % 6) + 1; k > 0; --k)
        {
            const size_t at = random() % edited.size();
            edited[at] = random() % 2 ? specials[random() % 6] : uint8_t(random());
        }
        if (random() % 4 == 0)
            edited.resize(random() % edited.size());
        load(edited);
    }
}
} // namespace

class HostileStreamTest : public CollisionFixture
{
};

TEST_F(HostileStreamTest, DamagedEnginesLoadRunAndSave)
{
    ActorShelf actors;
    Bytes bytes;
    {
        CollisionEngine engine;
        FillEngine(engine, actors);
        bytes = SaveBytes(engine);
    }
    std::mt19937 random(4242);
    Batter(bytes, random, 400, [&](const Bytes& damaged) {
        ResetProcessState();
        CollisionEngine loaded;
        Core::MemoryFile reader = ReaderOf(damaged);
        loaded.Load(reader);
        loaded.Update(1.0f / 60);
        SaveBytes(loaded);
    });
}

TEST_F(HostileStreamTest, DamagedMovingObjectsAndResultsLoadAndSave)
{
    ActorShelf actors;
    CollisionEngine engine;
    FillEngine(engine, actors);
    const DynamicObject* source = engine.GetLayer(0)->GetDynamicObject(1);
    ASSERT_NE(nullptr, source);
    std::mt19937 random(99);
    Batter(SaveBytes(*source), random, 600, [&](const Bytes& damaged) {
        ResetProcessState();
        DynamicObject loaded{ForLoading()};
        Core::MemoryFile reader = ReaderOf(damaged);
        loaded.Load(reader);
        loaded.AddCollisionData(actors.Box(2, 2), 0, 0);
        loaded.PrepareStep();
        SaveBytes(loaded);
    });
    Batter(SaveBytes(source->GetCollisionResults()), random, 600, [&](const Bytes& damaged) {
        CollisionResults loaded;
        Core::MemoryFile reader = ReaderOf(damaged);
        loaded.Load(reader);
        SaveBytes(loaded);
        loaded.Reset();
    });
}

TEST_F(HostileStreamTest, DamagedActorsLoadAndSave)
{
    CollisionActor* actor = LUMORA_NEW CollisionActor();
    CollisionAnimation* animation = LUMORA_NEW CollisionAnimation();
    for (int f = 0; f < 3; ++f)
    {
        CollisionFrame* frame = LUMORA_NEW CollisionFrame();
        frame->SetBoundingRectangle(LumRect(10, -10, 10, -10), true);
        AddOutwardBox(*frame, -5, -5, 5, 5);
        frame->AddCollisionCircle(Vector2D(1, 2), 3, 7, true);
        frame->AddCollisionHotSpot(Vector2D(4, 5), true);
        animation->AddCollisionFrame(frame);
    }
    actor->AddCollisionAnimation(animation);
    const Bytes bytes = SaveBytes(*actor);
    DeleteActorTree(actor);
    std::mt19937 random(5);
    Batter(bytes, random, 600, [&](const Bytes& damaged) {
        CollisionActor* loaded = LUMORA_NEW CollisionActor();
        Core::MemoryFile reader = ReaderOf(damaged);
        loaded->Load(reader);
        SaveBytes(*loaded);
        DeleteActorTree(loaded);
    });
}

// A map's own stream, with tiles, frames and cells: what loads is tested
// against a box and a set of hot spots, queried, cloned and saved.
TEST_F(HostileStreamTest, DamagedTileMapsLoadRunAndSave)
{
    Bytes bytes;
    {
        TileMap source;
        ASSERT_TRUE(ReadMapText(source, kSampleMapText));
        source.SetBoundingRectangle(LumRect(96, 0, 128, 0));
        source.Update(0.3f);
        source.Update(0.3f);
        bytes = SaveBytes(source);
    }
    Body box(LumRect(20, -20, 20, -20));
    box.Attach();
    Body spots(LumRect(20, -20, 20, -20));
    for (const Vector2D& spot : {Vector2D(0, 0), Vector2D(15, 15), Vector2D(-15, 10)})
        spots.Frame().AddCollisionHotSpot(spot, true);
    spots.Attach();
    spots->SetBoundingRectangleCheckingTileMap(false);
    std::mt19937 random(77);
    std::vector<uint8_t> ids;
    Batter(bytes, random, 800, [&](const Bytes& damaged) {
        ResetProcessState();
        TileMap loaded;
        Core::MemoryFile reader = ReaderOf(damaged);
        loaded.Load(reader);
        loaded.Update(0.3f);
        for (Body* body : {&box, &spots})
        {
            body->Move(Vector2D(30, 30), Vector2D(70, 50));
            loaded.TestDynamicObject(body->Object(), 0);
            loaded.GetCollidedCellsIDWithBoundingRectangle(body->Object(), 5, ids);
            loaded.GetCollidedCellsIDWithHotSpots(body->Object(), 8, ids);
        }
        loaded.GetCollidedCellId(Vector2D(50, 40), 4);
        std::unique_ptr<TileMap> clone(loaded.Clone());
        SaveBytes(*clone);
        SaveBytes(loaded);
    });
}

// Damaged map files: a file is read whole or refused, and a refused file
// leaves the map as it was.
TEST_F(HostileStreamTest, DamagedTileMapFilesReadOrChangeNothing)
{
    const std::string text = kSampleMapText;
    std::mt19937 random(31);
    Body box(LumRect(20, -20, 20, -20));
    box.Attach();
    const std::string firstPath =
        WriteTemporaryFile("first map.txt", SingleFrameMapText(2, 2, 16, {3}, {{0, 1, 0}}));
    Batter(Bytes(text.begin(), text.end()), random, 400, [&](const Bytes& damaged) {
        TileMap map;
        ASSERT_TRUE(map.ReadInformation(firstPath.c_str()));
        const Bytes before = SaveBytes(map);
        if (!ReadMapText(map, std::string(damaged.begin(), damaged.end())))
        {
            EXPECT_EQ(before, SaveBytes(map));
            return;
        }
        EXPECT_GT(map.GetDimension(), 0);
        map.Update(0.3f);
        box.Move(Vector2D(30, 30), Vector2D(70, 50));
        map.TestDynamicObject(box.Object(), 0);
        TileMap loaded;
        Core::MemoryFile reader = ReaderOf(SaveBytes(map));
        loaded.Load(reader);
        EXPECT_FALSE(reader.HasError());
    });
}

// A grid closes the layer stream: origin, width, height, rows, columns, cell
// size, then per cell three lists (capacity, count, entries) and four borders.
TEST_F(HostileStreamTest, GridAllocatesOnlyWhatTheStreamHolds)
{
    CollisionLayer layer; // empty cell lists: every cell takes 88 bytes
    const Bytes bytes = SaveBytes(layer);
    const size_t cells = size_t(layer.GetGrid().GetRows() * layer.GetGrid().GetColumns());
    const size_t grid = bytes.size() - 28 - cells * 88;
    const size_t firstList = grid + 28;

    // A capacity far beyond the count is kept for the next save but takes no
    // room; an entry added later keeps that capacity.
    Bytes edited = bytes;
    const uint32_t claimed = 60000;
    std::memcpy(edited.data() + firstList, &claimed, 4);
    {
        CollisionLayer loaded{ForLoading()};
        Core::MemoryFile reader = ReaderOf(edited);
        loaded.Load(reader);
        EXPECT_FALSE(reader.HasError());
        const CellIndexList& list = loaded.GetGrid().GetCell(0, 0).dynamicObjects;
        EXPECT_EQ(claimed, list.capacity);
        EXPECT_LE(list.entries.size(), size_t(list.count));
        EXPECT_EQ(edited, SaveBytes(loaded));
        CellIndexList grown = list;
        grown.Append(7);
        EXPECT_EQ(claimed, grown.capacity);
        EXPECT_TRUE(grown.Contains(7));
        EXPECT_EQ(1, grown.count);
    }

    // A header naming a million cells, followed by one: no million cells are
    // made, and the cut grid falls back to one cell that the pass can use.
    Bytes cut(bytes.begin(), bytes.begin() + long(firstList + 88));
    const int32_t thousand = 1000;
    std::memcpy(cut.data() + grid + 16, &thousand, 4);
    std::memcpy(cut.data() + grid + 20, &thousand, 4);
    CollisionLayer loaded{ForLoading()};
    Core::MemoryFile reader = ReaderOf(cut);
    loaded.Load(reader);
    EXPECT_TRUE(reader.HasError());
    EXPECT_EQ(1, loaded.GetGrid().GetRows());
    EXPECT_EQ(1, loaded.GetGrid().GetColumns());
    loaded.AddObject(MakeStaticCircle(Vector2D(10, 10), 1).release(), Vector2D());
    loaded.Update(1.0f / 60);
}

// Buffer sizes around nested lists: a result set whose geometric contacts
// each name the largest buffers for their inner lists. Every record the load
// makes beyond those the stream holds is a spare one, and few are made.
TEST_F(HostileStreamTest, HugeBuffersAroundNestedListsAllocateLittle)
{
    constexpr int32_t kRecords = 200;
    Core::MemoryFile file;
    file.WriteValue<int32_t>(5); // bounding-rectangle list: buffer, count
    file.WriteValue<int32_t>(0);
    file.WriteValue<int32_t>(MaxLoadedRecords);
    file.WriteValue<int32_t>(kRecords);
    for (int32_t i = 0; i < kRecords; ++i)
    {
        COLLISION_C().Save(file);
        for (int list = 0; list < 2; ++list)
        {
            file.WriteValue<int32_t>(MaxLoadedRecords);
            file.WriteValue<int32_t>(0);
        }
        file.WriteValue<int32_t>(5);
    }
    for (int list = 0; list < 2; ++list)
    {
        file.WriteValue<int32_t>(MaxLoadedRecords);
        file.WriteValue<int32_t>(0);
    }
    file.WriteValue<int32_t>(MaxLoadedRecords); // tile-map list: one record
    file.WriteValue<int32_t>(1);
    COLLISION_C().Save(file);
    for (int32_t value : {int32_t(5), int32_t(0), int32_t(0), MaxLoadedRecords, MaxLoadedRecords})
        file.WriteValue(value);
    file.WriteValue<int32_t>(5);
    file.WriteValue<int32_t>(20);

    CollisionResults loaded;
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    loaded.Load(reader);
    EXPECT_FALSE(reader.HasError());
    ASSERT_EQ(kRecords, loaded.dgeoCount);
    EXPECT_EQ(1, loaded.tileMapCount);
    size_t made = loaded.dgeoContacts.size() + loaded.circleContacts.size() + loaded.lineSegmentContacts.size() +
                  loaded.tileMapContacts.size();
    for (const DGEO_C& record : loaded.dgeoContacts)
        made += record.lineSegments.size() + record.circles.size();
    for (const TMAP_C& record : loaded.tileMapContacts)
        made += record.newEntries.size() + record.staticEntries.size();
    // Each list holds its stream records and a bounded spare part, far from
    // the buffer sizes named (kRecords * 2 * MaxLoadedRecords inner records).
    EXPECT_LT(made, size_t(kRecords) * 4 * size_t(MaxEagerSpareRecords + 2));
    // The buffer sizes themselves are kept for the next save.
    EXPECT_EQ(BytesOf(file), SaveBytes(loaded));
    // Steps fill the lists beyond what was made.
    for (int i = 0; i < 3 * MaxEagerSpareRecords; ++i)
        loaded.AddCircleContact();
    loaded.Reset();
    EXPECT_EQ(0, loaded.circleCount);
}

// A tile-map contact whose counts name more entries than its stream holds
// makes only the entries that arrive (and its bounded spare part), not the
// counts' worth; a whole one reads back to the same bytes.
struct TileMapContactCountCase
{
    const char* name;
    uint32_t newCount, staticCount;     // as the stream names them
    uint32_t newEntries, staticEntries; // as the stream holds them
};

std::ostream& operator<<(std::ostream& out, const TileMapContactCountCase& c)
{
    return out << c.name;
}

class TileMapContactCountTest : public CollisionFixture,
                                public ::testing::WithParamInterface<TileMapContactCountCase>
{
};

TEST_P(TileMapContactCountTest, EntriesAreMadeAsTheStreamDeliversThem)
{
    const TileMapContactCountCase& c = GetParam();
    Core::MemoryFile file;
    COLLISION_C().Save(file);
    for (uint32_t value : {5u, c.newCount, c.staticCount, uint32_t(MaxLoadedRecords), uint32_t(MaxLoadedRecords)})
        file.WriteValue(value);
    for (uint32_t i = 0; i < c.newEntries; ++i)
    {
        TMAP_DATA entry;
        entry.cellX = int32_t(i);
        entry.Save(file);
    }
    for (uint32_t i = 0; i < c.staticEntries; ++i)
        TMAP_DATA_BASE().Save(file);

    TMAP_C loaded;
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    loaded.Load(reader);
    const bool whole = c.newEntries == c.newCount && c.staticEntries == c.staticCount;
    EXPECT_EQ(!whole, reader.HasError());
    const size_t spare = size_t(MaxEagerSpareRecords) + 1;
    EXPECT_LE(loaded.newEntries.size(), std::max<size_t>(20, c.newEntries + spare));
    EXPECT_LE(loaded.staticEntries.size(), std::max<size_t>(20, c.staticEntries + spare));
    if (whole)
    {
        EXPECT_EQ(c.newCount, loaded.currentNewIdsNumber);
        EXPECT_EQ(int32_t(c.newCount) - 1, loaded.newEntries[c.newCount - 1].cellX);
        EXPECT_EQ(BytesOf(file), SaveBytes(loaded));
    }
    else
    {
        EXPECT_EQ(0u, loaded.currentNewIdsNumber);
        EXPECT_EQ(0u, loaded.currentStaticIdsNumber);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TileMapContactCountTest,
    ::testing::Values(TileMapContactCountCase{"counts at the limit, no entries", uint32_t(MaxLoadedRecords),
                                              uint32_t(MaxLoadedRecords), 0, 0},
                      TileMapContactCountCase{"three of the new entries", uint32_t(MaxLoadedRecords), 0, 3, 0},
                      TileMapContactCountCase{"static entries cut short", 40, uint32_t(MaxLoadedRecords), 40, 2},
                      TileMapContactCountCase{"whole, beyond the first buffers", 40, 30, 40, 30}));
