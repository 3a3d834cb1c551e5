// Contact records and the per-object results: defaults, the open-record
// growth rule, the per-step reset and the stream forms.

#include "CollisionTestSupport.h"

#include "Collision_Utilities.h"
#include "ResultsDigest.h"

#include <algorithm>
#include <functional>
#include <random>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

// Fixture with nothing added; each test builds its own containers and records.
class ContactRecordTest : public CollisionFixture
{
};

TEST_F(ContactRecordTest, DefaultsOfAFreshContainer)
{
    const CollisionResults results;
    // Each top-level list starts with as many records as its initial buffer size: 5 for the four
    // shape kinds and 20 for tile maps. So the open record at index 0 already exists before
    // anything is added.
    EXPECT_EQ(5u, results.brectContacts.size());
    EXPECT_EQ(5u, results.dgeoContacts.size());
    EXPECT_EQ(5u, results.circleContacts.size());
    EXPECT_EQ(5u, results.lineSegmentContacts.size());
    EXPECT_EQ(20u, results.tileMapContacts.size());
    // With every count at 0, a fresh container reports no contacts.
    EXPECT_FALSE(results.HasContacts());
    // Nested lists inside geometric records also start at 5 records. Their inner segment records
    // start with NoUserId in all four id slots.
    for (const DGEO_C& record : results.dgeoContacts)
    {
        EXPECT_EQ(5u, record.lineSegments.size());
        EXPECT_EQ(5u, record.circles.size());
        for (const LNS_C& inner : record.lineSegments)
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_EQ(NoUserId, inner.myLineSegmentUserId[slot]);
    }
    // Tile-map records start both entry lists at 20, the same as the top-level tile-map list.
    for (const TMAP_C& record : results.tileMapContacts)
    {
        EXPECT_EQ(20u, record.newEntries.size());
        EXPECT_EQ(20u, record.staticEntries.size());
    }
    for (const CIR_C& record : results.circleContacts)
        for (int slot = 0; slot < 4; ++slot)
        {
            EXPECT_EQ(192038273, record.myCircleUserId[slot]);
            EXPECT_EQ(192038273, record.myLineSegmentUserId[slot]);
        }
    // The first bounding-rectangle record starts with id 0 and an all-zero intersection rectangle.
    EXPECT_EQ(0u, results.brectContacts[0].id);
    EXPECT_EQ(LumRect(0, 0, 0, 0), results.brectContacts[0].rectangleIntersection);
}

// Growth rule: when an add brings the count up to the buffer size, the buffer grows by 5 and the
// list is resized to match. Traced: four adds give count 4 and buffer 5; the fifth makes count 5
// equal the buffer, so it becomes 10; after ten adds the buffer is 15.
TEST_F(ContactRecordTest, OpenRecordGrowthSteps)
{
    CollisionResults results;
    for (int i = 0; i < 4; ++i)
        results.AddCircleContact();
    EXPECT_EQ(4, results.circleCount);
    EXPECT_EQ(5, results.circleBuffer);
    EXPECT_EQ(5u, results.circleContacts.size());
    results.AddCircleContact();
    EXPECT_EQ(5, results.circleCount);
    EXPECT_EQ(10, results.circleBuffer);
    EXPECT_EQ(10u, results.circleContacts.size());
    for (int i = 0; i < 5; ++i)
        results.AddCircleContact();
    EXPECT_EQ(15, results.circleBuffer);

    // Tile-map entry lists grow by 5 from 20. The 20th entry makes the count 20, so buffer and
    // length become 25, and the entry written just before the growth stays at index 19.
    TMAP_C tileMap;
    for (int i = 0; i < 19; ++i)
        tileMap.AddNewEntry(TMAP_DATA());
    EXPECT_EQ(20u, tileMap.newEntries.size());
    TMAP_DATA twentieth;
    twentieth.cellX = 77;
    tileMap.AddNewEntry(twentieth);
    EXPECT_EQ(20u, tileMap.currentNewIdsNumber);
    EXPECT_EQ(77, tileMap.newEntries[19].cellX);
    EXPECT_EQ(25u, tileMap.newEntries.size());
    EXPECT_EQ(25u, tileMap.buffer_NewIds);
}

namespace
{
// The invariant every list keeps: its count below its buffer size, the buffer
// size at most the list's length.
template <class Record, class Count>
::testing::AssertionResult ListHolds(const std::vector<Record>& records, Count count, Count buffer, const char* name)
{
    // The count must stay strictly below the buffer so that a record at index count, the open one,
    // always exists to be written.
    if (!(count < buffer))
        return ::testing::AssertionFailure() << name << ": count " << count << " not below buffer " << buffer;
    // A negative signed buffer converts to a very large size_t and fails here, as does a buffer
    // longer than the list.
    if (!(size_t(buffer) <= records.size()))
        return ::testing::AssertionFailure() << name << ": buffer " << buffer << " beyond length " << records.size();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ContainerHolds(const CollisionResults& r)
{
    ::testing::AssertionResult checks[] = {
        ListHolds(r.brectContacts, r.brectCount, r.brectBuffer, "brect"),
        ListHolds(r.dgeoContacts, r.dgeoCount, r.dgeoBuffer, "dgeo"),
        ListHolds(r.circleContacts, r.circleCount, r.circleBuffer, "circle"),
        ListHolds(r.lineSegmentContacts, r.lineSegmentCount, r.lineSegmentBuffer, "segment"),
        ListHolds(r.tileMapContacts, r.tileMapCount, r.tileMapBuffer, "tile map")};
    // The checks run in list order and the first failure is returned, so the message names the
    // list that broke.
    for (auto& check : checks)
        if (!check)
            return check;
    // Every geometric record is checked, not only the counted ones, because records past the count
    // are reused as open records after later adds or resets.
    for (const DGEO_C& d : r.dgeoContacts)
    {
        auto a = ListHolds(d.lineSegments, d.currentLineSegmentsNumber, d.buffer_LineSegments, "dgeo segments");
        if (!a)
            return a;
        auto b = ListHolds(d.circles, d.currentCirclesNumber, d.buffer_Circles, "dgeo circles");
        if (!b)
            return b;
    }
    // Both entry lists of every tile-map record must keep the same invariant.
    for (const TMAP_C& t : r.tileMapContacts)
    {
        auto a = ListHolds(t.newEntries, t.currentNewIdsNumber, t.buffer_NewIds, "new entries");
        if (!a)
            return a;
        auto b = ListHolds(t.staticEntries, t.currentStaticIdsNumber, t.buffer_StaticIds, "static entries");
        if (!b)
            return b;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST_F(ContactRecordTest, RandomOperationSequencesKeepTheOpenRecord)
{
    // A fixed seed makes a failing round and step reproducible.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20; ++round)
    {
        CollisionResults results;
        std::vector<int> history;
        for (int step = 0; step < 400; ++step)
        {
            // Ten equally likely operations; only operation 9, the default branch, resets, so
            // about one step in ten clears the container.
            const int operation = int(random() % 10);
            history.push_back(operation);
            switch (operation)
            {
            case 0:
                results.AddBoundingRectangleContact();
                break;
            case 1:
                results.AddGeometricContact();
                break;
            case 2:
                results.AddCircleContact();
                break;
            case 3:
                results.AddLineSegmentContact();
                break;
            case 4:
                results.AddTileMapContact();
                break;
            case 5:
                // Nested adds go to whatever record sits at the open index, which may be left over
                // from before a reset.
                results.GetOpenGeometricContact().AddLineSegmentRecord();
                break;
            case 6:
                results.GetOpenGeometricContact().AddCircleRecord();
                break;
            case 7:
                results.GetOpenTileMapContact().AddNewEntry(TMAP_DATA());
                break;
            case 8:
                results.GetOpenTileMapContact().AddStaticEntry(TMAP_DATA_BASE());
                break;
            default:
                results.Reset();
                EXPECT_FALSE(results.HasContacts());
                break;
            }
            const ::testing::AssertionResult holds = ContainerHolds(results);
            // ASSERT stops the test at the first broken step; the message names the round, the
            // operation and the step.
            ASSERT_TRUE(holds) << "round " << round << ", after operation " << operation << " at step " << step;
        }
    }
}

TEST_F(ContactRecordTest, ResetClearsOnlyWhatReadersCompare)
{
    CollisionResults results;
    // The open circle record is written and then added, so it sits at index 0 as a counted record
    // when Reset runs.
    CIR_C& circle = results.GetOpenCircleContact();
    circle.numberOfIntersectedPoints = 2;
    circle.contactPoint[0] = Vector2D(1, 2);
    circle.contactPoint[1] = Vector2D(3, 4);
    circle.myCircleUserId[0] = 11;
    circle.myLineSegmentUserId[1] = 12;
    results.AddCircleContact();

    DGEO_C& geometric = results.GetOpenGeometricContact();
    // Every slot of the inner segment record is given a distinct id, so the test can tell which
    // slots Reset touches.
    LNS_C& inner = geometric.GetOpenLineSegmentRecord();
    for (int slot = 0; slot < 4; ++slot)
    {
        inner.myCircleUserId[slot] = 20 + slot;
        inner.myLineSegmentUserId[slot] = 30 + slot;
    }
    inner.numberOfIntersectedPoints = 3;
    geometric.AddLineSegmentRecord();
    geometric.AddCircleRecord();
    results.AddGeometricContact();

    TMAP_C& tileMap = results.GetOpenTileMapContact();
    tileMap.AddNewEntry(TMAP_DATA());
    tileMap.AddStaticEntry(TMAP_DATA_BASE());
    results.AddTileMapContact();
    results.AddBoundingRectangleContact();
    results.AddLineSegmentContact();

    // Reset runs once after every list holds a counted or open record with data in it.
    results.Reset();

    EXPECT_EQ(0, results.brectCount);
    EXPECT_EQ(0, results.dgeoCount);
    EXPECT_EQ(0, results.circleCount);
    EXPECT_EQ(0, results.lineSegmentCount);
    EXPECT_EQ(0, results.tileMapCount);

    // Top-level circle records get point count 0 and NoUserId in every slot. Their contact points
    // keep the written values.
    const CIR_C& resetCircle = results.circleContacts[0];
    EXPECT_EQ(0, resetCircle.numberOfIntersectedPoints);
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(NoUserId, resetCircle.myCircleUserId[slot]);
        EXPECT_EQ(NoUserId, resetCircle.myLineSegmentUserId[slot]);
    }
    EXPECT_EQ(Vector2D(1, 2), resetCircle.contactPoint[0]) << "points stay";
    EXPECT_EQ(Vector2D(3, 4), resetCircle.contactPoint[1]);

    const DGEO_C& resetGeometric = results.dgeoContacts[0];
    EXPECT_EQ(0, resetGeometric.currentLineSegmentsNumber);
    EXPECT_EQ(0, resetGeometric.currentCirclesNumber);
    // Inner segment records of a geometric record have only slot 0 reset. Slots 1 to 3 keep 21..23
    // and 31..33, and the point count keeps 3.
    const LNS_C& resetInner = resetGeometric.lineSegments[0];
    EXPECT_EQ(NoUserId, resetInner.myCircleUserId[0]);
    EXPECT_EQ(NoUserId, resetInner.myLineSegmentUserId[0]);
    for (int slot = 1; slot < 4; ++slot)
    {
        EXPECT_EQ(20 + slot, resetInner.myCircleUserId[slot]);
        EXPECT_EQ(30 + slot, resetInner.myLineSegmentUserId[slot]);
    }
    EXPECT_EQ(3, resetInner.numberOfIntersectedPoints) << "inner point counts stay";

    EXPECT_EQ(0u, results.tileMapContacts[0].currentNewIdsNumber);
    EXPECT_EQ(0u, results.tileMapContacts[0].currentStaticIdsNumber);
}

namespace
{
// What a reset leaves, done the long way: every record within its list's
// buffer size is visited, whatever was written since the last reset.
void ClearEveryRecordWithinTheBuffers(CollisionResults& r)
{
    // within clamps a buffer to between 0 and the list's length. For example, size 5 with buffer
    // 10 visits 5 records, and buffer -3 visits none.
    const auto within = [](size_t size, int32_t buffer) { return std::min(size, size_t(std::max(buffer, 0))); };
    // Records up to the buffer, not the count, are visited, since open records and records left
    // behind by earlier, larger counts lie past the count.
    for (size_t i = 0; i < within(r.dgeoContacts.size(), r.dgeoBuffer); ++i)
    {
        DGEO_C& record = r.dgeoContacts[i];
        for (size_t k = 0; k < within(record.lineSegments.size(), record.buffer_LineSegments); ++k)
            record.lineSegments[k].myCircleUserId[0] = record.lineSegments[k].myLineSegmentUserId[0] = NoUserId;
        for (size_t k = 0; k < within(record.circles.size(), record.buffer_Circles); ++k)
            record.circles[k].myCircleUserId[0] = record.circles[k].myLineSegmentUserId[0] = NoUserId;
        record.currentLineSegmentsNumber = record.currentCirclesNumber = 0;
    }
    // A generic lambda so circle and segment lists share one pass: all four slots of both id
    // arrays and the point count are cleared.
    const auto resetPoints = [&](auto& list, int32_t buffer) {
        for (size_t i = 0; i < within(list.size(), buffer); ++i)
        {
            std::fill(std::begin(list[i].myCircleUserId), std::end(list[i].myCircleUserId), NoUserId);
            std::fill(std::begin(list[i].myLineSegmentUserId), std::end(list[i].myLineSegmentUserId), NoUserId);
            list[i].numberOfIntersectedPoints = 0;
        }
    };
    resetPoints(r.circleContacts, r.circleBuffer);
    resetPoints(r.lineSegmentContacts, r.lineSegmentBuffer);
    // Tile-map records are all visited regardless of buffer, and only their two entry counts are
    // zeroed.
    for (TMAP_C& record : r.tileMapContacts)
        record.currentNewIdsNumber = record.currentStaticIdsNumber = 0;
    // Top-level counts are zeroed last, after the records they index have been cleared.
    r.brectCount = r.dgeoCount = r.circleCount = r.lineSegmentCount = r.tileMapCount = 0;
}

uint64_t DigestOf(const CollisionResults& results)
{
    TestDigest::Digest digest;
    // The lambda turns each pointer it is given into 1 or 0. So two containers whose pointer
    // fields differ only in address, not in being set, digest alike.
    TestDigest::AddResults(digest, results, [](const void* p) { return int64_t(p != nullptr); });
    return digest.Value();
}

// Writes what the contact tests write into a shape record: a point count and
// shape ids in some slots.
void Scribble(ShapeContactRecord& record, std::mt19937& random)
{
    // The point count is 0..4. A random slot gets a circle id and a contact point, and an
    // independent slot gets a segment id, all ids in 0..49.
    record.numberOfIntersectedPoints = int32_t(random() % 5);
    const int slot = int(random() % 4);
    record.myCircleUserId[slot] = int32_t(random() % 50);
    record.myLineSegmentUserId[int(random() % 4)] = int32_t(random() % 50);
    record.contactPoint[slot] = Vector2D(float(random() % 100), 1.0f);
}
} // namespace

// The reset visits only what was written since the last one: after any
// history of writes (open records written and added or left open, inner
// lists dropped back to 0 within a step, lists grown past their buffers,
// containers loaded from a stream) it leaves what visiting every record
// leaves.
TEST_F(ContactRecordTest, ResetLeavesWhatClearingEveryRecordLeaves)
{
    // A different fixed seed from the sequence test, so the two tests walk different histories.
    std::mt19937 random(977);
    int resets = 0;
    for (int round = 0; round < 30; ++round)
    {
        CollisionResults results;
        for (int step = 0; step < 300; ++step)
        {
            // Twelve operations: 0 to 5 write, add, grow or reload, and the six values 6 to 11 all
            // reset.
            const int operation = int(random() % 12);
            switch (operation)
            {
            case 0:
                Scribble(results.GetOpenCircleContact(), random);
                if (random() % 2)
                    results.AddCircleContact();
                break;
            case 1:
                Scribble(results.GetOpenLineSegmentContact(), random);
                if (random() % 2)
                    results.AddLineSegmentContact();
                break;
            case 2:
            {
                DGEO_C& record = results.GetOpenGeometricContact();
                // 0 to 7 inner writes. Each is added with chance 2/3; otherwise it stays open and
                // the next write may land on the same record.
                for (int k = int(random() % 8); k > 0; --k)
                {
                    const bool segment = random() % 2 == 0;
                    // The cast gives both branches of ?: the same type, ShapeContactRecord&, so
                    // either inner record can be passed.
                    Scribble(segment ? static_cast<ShapeContactRecord&>(record.GetOpenLineSegmentRecord())
                                     : record.GetOpenCircleRecord(),
                             random);
                    if (random() % 3 != 0)
                        segment ? record.AddLineSegmentRecord() : record.AddCircleRecord();
                }
                if (random() % 3 == 0) // a sub-step with an earlier contact drops the points so far
                    record.currentLineSegmentsNumber = record.currentCirclesNumber = 0;
                if (random() % 2)
                    results.AddGeometricContact();
                break;
            }
            case 3:
            {
                TMAP_C& record = results.GetOpenTileMapContact();
                for (int k = int(random() % 4); k > 0; --k)
                    random() % 2 ? record.AddNewEntry(TMAP_DATA()) : record.AddStaticEntry(TMAP_DATA_BASE());
                if (random() % 2)
                    results.AddTileMapContact();
                break;
            }
            case 4:
                results.AddBoundingRectangleContact();
                break;
            case 5:
            {
                // Through the stream: the loaded lists count as written.
                const Bytes bytes = SaveBytes(results);
                CollisionResults loaded;
                Core::MemoryFile reader = ReaderOf(bytes);
                // The loaded container replaces results below. Everything it read must then be
                // cleared by later resets just as written records are.
                loaded.Load(reader);
                if (random() % 3 == 0)
                {
                    // As a stream that gives buffer sizes below its counts
                    // would leave it: records beyond the buffers, which a
                    // reset reaches only once the buffers grow over them.
                    loaded.circleBuffer = std::min(loaded.circleBuffer, 1);
                    loaded.lineSegmentBuffer = std::min(loaded.lineSegmentBuffer, 1);
                    loaded.dgeoBuffer = std::min(loaded.dgeoBuffer, 1);
                    // Only the first geometric record's inner buffer is shrunk, so records beyond
                    // it stay unreachable until that inner list grows.
                    int32_t& innerBuffer = loaded.dgeoContacts[0].buffer_LineSegments;
                    innerBuffer = std::min(innerBuffer, 1);
                }
                results = loaded;
                break;
            }
            default:
            {
                // The expected state is built on a copy taken before Reset, so both sides start
                // from the same history.
                CollisionResults expected = results;
                ClearEveryRecordWithinTheBuffers(expected);
                results.Reset();
                ++resets;
                // Digests compare every stored field, so any record Reset skipped that the full
                // pass cleared shows up here.
                ASSERT_EQ(DigestOf(expected), DigestOf(results)) << "round " << round << ", step " << step;
                break;
            }
            }
        }
    }
    // Six of twelve operations reset over 30 × 300 steps, so about 4500 resets are expected. The
    // bound fails if the operation mix stops reaching the reset branch.
    EXPECT_GT(resets, 1000);
}

// --- streams ------------------------------------------------------------------------

struct RecordSizeCase
{
    // Label printed when the size check fails.
    const char* name;
    // Expected byte count of the saved form.
    size_t size;
    // Builds a default object and returns its saved bytes.
    std::function<Bytes()> save;
};

class RecordStreamSizeTest : public CollisionFixture, public ::testing::WithParamInterface<RecordSizeCase>
{
};

TEST_P(RecordStreamSizeTest, GoldenSize)
{
    // Each save is run fresh, so the sizes describe default-built objects only.
    EXPECT_EQ(GetParam().size, GetParam().save().size()) << GetParam().name;
}

// Golden sizes: a COLLISION_C head is 20 bytes, and a fresh DGEO_C is that head plus five int32
// fields and no records. A fresh TMAP_C is the head plus 20 bytes. Fresh results are 48 bytes,
// twelve int32 values, because every count is 0 and no records are written.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordStreamSizeTest,
    ::testing::Values(RecordSizeCase{"head", 20, [] { return SaveBytes(COLLISION_C()); }},
                      RecordSizeCase{"CIR_C", 124, [] { return SaveBytes(CIR_C()); }},
                      RecordSizeCase{"LNS_C", 124, [] { return SaveBytes(LNS_C()); }},
                      RecordSizeCase{"BRECT_C", 32, [] { return SaveBytes(BRECT_C()); }},
                      RecordSizeCase{"TMAP_DATA", 37, [] { return SaveBytes(TMAP_DATA()); }},
                      RecordSizeCase{"TMAP_DATA_BASE", 17, [] { return SaveBytes(TMAP_DATA_BASE()); }},
                      RecordSizeCase{"fresh DGEO_C", 20 + 4 + 4 + 4 + 4 + 4, [] { return SaveBytes(DGEO_C()); }},
                      RecordSizeCase{"fresh TMAP_C", 20 + 20, [] { return SaveBytes(TMAP_C()); }},
                      RecordSizeCase{"fresh results", 48, [] { return SaveBytes(CollisionResults()); }}));

TEST_F(ContactRecordTest, FreshContainerStreamValues)
{
    const Bytes bytes = SaveBytes(CollisionResults());
    ByteReader in(bytes);
    // In order: buffer then count for the bounding-rectangle, geometric, circle and segment lists
    // (5, 0 each), then the tile-map list (20, 0), then 5 and 20. The buffer-before-count order
    // matches the hand-built stream further down, where 5 then 7 loads as buffer 5, count 7.
    for (int32_t expected : {5, 0, 5, 0, 5, 0, 5, 0, 20, 0, 5, 20})
        EXPECT_EQ(expected, in.Next<int32_t>());
}

TEST_F(ContactRecordTest, CountedRecordsOnlyWhateverTheBufferSize)
{
    CollisionResults results;
    // The fifth add brings the count to the buffer of 5, so the buffer is 10 by the seventh. Reset
    // keeps it at 10.
    for (int i = 0; i < 7; ++i) // the buffer grows to 10
        results.AddCircleContact();
    results.Reset();
    for (int i = 0; i < 2; ++i)
    {
        CIR_C& record = results.GetOpenCircleContact();
        record.numberOfIntersectedPoints = 1;
        record.contactPoint[0] = Vector2D(float(i), 1);
        // A non-null pointer is saved so the test can show loading clears it.
        record.otherUserData = &results;
        results.AddCircleContact();
    }
    const Bytes bytes = SaveBytes(results);
    // Only counted records are streamed: 48 + 2 × 124 = 296 bytes, not ten records for the buffer
    // of 10.
    EXPECT_EQ(48u + 2u * 124u, bytes.size());

    CollisionResults loaded;
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    EXPECT_EQ(2, loaded.circleCount);
    // The buffer comes back as saved, and the list is sized to hold at least that many records.
    EXPECT_EQ(10, loaded.circleBuffer);
    EXPECT_GE(loaded.circleContacts.size(), 10u);
    EXPECT_EQ(Vector2D(1, 1), loaded.circleContacts[1].contactPoint[0]);
    // otherUserData reads back as null for both records, whatever pointer was saved.
    EXPECT_EQ(nullptr, loaded.circleContacts[0].otherUserData);
    EXPECT_EQ(nullptr, loaded.circleContacts[1].otherUserData);
}

TEST_F(ContactRecordTest, GeometricRecordLoadsAtLeastItsBufferSizes)
{
    DGEO_C record;
    for (int i = 0; i < 3; ++i)
    {
        record.GetOpenLineSegmentRecord().userId = uint32_t(100 + i);
        record.AddLineSegmentRecord();
    }
    // The list is resized along with the buffer to keep the buffer at most the length. With a
    // circle count of 0, no circle records are written.
    record.buffer_Circles = 8; // as a grown list would have it
    record.circles.resize(8);
    record.otherUserData = &record;
    const Bytes bytes = SaveBytes(record);
    // 20-byte head, two int32 fields, three 124-byte segment records, then three more int32
    // fields: 404 bytes.
    EXPECT_EQ(20u + 4 + 4 + 3 * 124 + 4 + 4 + 4, bytes.size());

    DGEO_C loaded;
    loaded.otherUserData = &loaded;
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    EXPECT_EQ(nullptr, loaded.otherUserData);
    EXPECT_EQ(3, loaded.currentLineSegmentsNumber);
    EXPECT_GE(loaded.lineSegments.size(), size_t(loaded.buffer_LineSegments));
    // Loading sizes the circle list to at least the streamed buffer of 8, even though no circle
    // records were in the stream.
    EXPECT_GE(loaded.circles.size(), 8u);
    EXPECT_EQ(102u, loaded.lineSegments[2].userId);
    // Re-saving gives the same bytes, so buffers, counts and the three segment records all
    // survive.
    EXPECT_EQ(bytes, SaveBytes(loaded));
}

TEST_F(ContactRecordTest, StreamCountNotBelowItsBufferStillLeavesAnOpenRecord)
{
    // A list head claiming 7 records in a buffer of 5 (not what a save
    // writes): the list grows so that the counted records and the open one exist.
    Core::MemoryFile file;
    // Buffer 5, then count 7: a count not below its buffer.
    file.WriteValue<int32_t>(5);
    file.WriteValue<int32_t>(7);
    // Seven records follow to match the count.
    for (int i = 0; i < 7; ++i)
        BRECT_C().Save(file);
    for (int list = 0; list < 4; ++list)
    {
        // For each of the other four lists, -3 is the buffer and -1 the count.
        file.WriteValue<int32_t>(-3); // a negative buffer and count read as empty
        file.WriteValue<int32_t>(-1);
    }
    file.WriteValue<int32_t>(0); // deltaBuffer 0 still grows the lists
    // The trailing value that a fresh container saves as 20.
    file.WriteValue<int32_t>(20);

    CollisionResults results;
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    results.Load(reader);
    EXPECT_EQ(7, results.brectCount);
    // The list grows to at least 8 records, so records 0..6 and the open record 7 all exist.
    EXPECT_GE(results.brectContacts.size(), 8u);
    EXPECT_EQ(0, results.circleCount);
    // Adding on both kinds of loaded lists, then resetting, must keep each list longer than its
    // count.
    results.AddBoundingRectangleContact();
    results.AddCircleContact();
    results.AddCircleContact();
    EXPECT_GT(results.brectContacts.size(), size_t(results.brectCount));
    EXPECT_GT(results.circleContacts.size(), size_t(results.circleCount));
    results.Reset();
}

namespace
{
Vector2D RandomPoint(std::mt19937& random)
{
    // Coordinates are drawn from [-1000, 1000).
    std::uniform_real_distribution<float> value(-1000, 1000);
    return Vector2D(value(random), value(random));
}

void FillPointRecord(ShapeContactRecord& record, std::mt19937& random)
{
    // Every saved field gets a value, so the round trip covers all of them. otherUserData points
    // at the record itself, a non-null value that loading must drop.
    record.id = uint32_t(random());
    record.contactPosition = RandomPoint(random);
    record.contactOrientation = RandomPoint(random).x;
    record.penetrationDistance = RandomPoint(random).y;
    record.numberOfIntersectedPoints = int32_t(random() % 5);
    record.userId = uint32_t(random());
    record.otherUserData = &record;
    for (int slot = 0; slot < 4; ++slot)
    {
        record.contactPoint[slot] = RandomPoint(random);
        record.normal[slot] = RandomPoint(random);
        record.myCircleUserId[slot] = int32_t(random());
        record.myLineSegmentUserId[slot] = int32_t(random());
    }
}

void FillRandomResults(CollisionResults& results, std::mt19937& random)
{
    // 0..6 records per shape list and 0..21 tile maps with 0..24 entries each. Inner lists past 5
    // and entry lists past 20 therefore sometimes grow during the fill.
    for (int i = int(random() % 7); i > 0; --i)
    {
        BRECT_C& record = results.GetOpenBoundingRectangleContact();
        record.id = uint32_t(random());
        record.rectangleIntersection = LumRect(RandomPoint(random).x, RandomPoint(random).x, RandomPoint(random).y,
                                               RandomPoint(random).y);
        record.contactPosition = RandomPoint(random);
        record.contactOrientation = RandomPoint(random).x;
        results.AddBoundingRectangleContact();
    }
    for (int i = int(random() % 7); i > 0; --i)
    {
        DGEO_C& record = results.GetOpenGeometricContact();
        record.id = uint32_t(random());
        for (int k = int(random() % 8); k > 0; --k)
        {
            FillPointRecord(record.GetOpenLineSegmentRecord(), random);
            record.AddLineSegmentRecord();
        }
        for (int k = int(random() % 8); k > 0; --k)
        {
            FillPointRecord(record.GetOpenCircleRecord(), random);
            record.AddCircleRecord();
        }
        results.AddGeometricContact();
    }
    for (int i = int(random() % 7); i > 0; --i)
    {
        FillPointRecord(results.GetOpenCircleContact(), random);
        results.AddCircleContact();
    }
    for (int i = int(random() % 7); i > 0; --i)
    {
        FillPointRecord(results.GetOpenLineSegmentContact(), random);
        results.AddLineSegmentContact();
    }
    for (int i = int(random() % 22); i > 0; --i)
    {
        TMAP_C& record = results.GetOpenTileMapContact();
        record.id = uint32_t(random());
        for (int k = int(random() % 25); k > 0; --k)
        {
            TMAP_DATA entry;
            // The entry id is a single byte, so the draw is truncated to uint8_t.
            entry.id = uint8_t(random());
            entry.cellX = int32_t(random());
            entry.position = RandomPoint(random);
            entry.zAngle = RandomPoint(random).x;
            record.AddNewEntry(entry);
        }
        for (int k = int(random() % 25); k > 0; --k)
        {
            TMAP_DATA_BASE entry;
            entry.cellY = int32_t(random());
            entry.hotSpotIndex = int32_t(random());
            record.AddStaticEntry(entry);
        }
        results.AddTileMapContact();
    }
}
} // namespace

TEST_F(ContactRecordTest, RandomResultSetsRoundTripByteForByte)
{
    std::mt19937 random(777);
    for (int round = 0; round < 40; ++round)
    {
        CollisionResults results;
        FillRandomResults(results, random);
        const Bytes bytes = SaveBytes(results);
        CollisionResults loaded;
        Core::MemoryFile reader = ReaderOf(bytes);
        loaded.Load(reader);
        // A read error would mean the stream ended early or sizes disagreed.
        EXPECT_FALSE(reader.HasError()) << "round " << round;
        // Byte-for-byte equality of the re-save shows that load and save read and write the same
        // fields in the same order.
        EXPECT_EQ(bytes, SaveBytes(loaded)) << "round " << round;
        // The loaded lists must keep the count-below-buffer-within-length invariant.
        EXPECT_TRUE(ContainerHolds(loaded)) << "round " << round;
        // Counted circle records and inner segment records all load with null otherUserData.
        for (int i = 0; i < loaded.circleCount; ++i)
            EXPECT_EQ(nullptr, loaded.circleContacts[size_t(i)].otherUserData);
        for (int i = 0; i < loaded.dgeoCount; ++i)
            for (int k = 0; k < loaded.dgeoContacts[size_t(i)].currentLineSegmentsNumber; ++k)
                EXPECT_EQ(nullptr, loaded.dgeoContacts[size_t(i)].lineSegments[size_t(k)].otherUserData);
    }
}

TEST_F(ContactRecordTest, AssignmentCopiesEveryRecord)
{
    std::mt19937 random(99);
    CollisionResults source;
    FillRandomResults(source, random);
    CollisionResults copy;
    copy = source;
    EXPECT_EQ(SaveBytes(source), SaveBytes(copy));
    // The copy's list has the source's length, so grown lists are copied in full.
    EXPECT_EQ(source.circleContacts.size(), copy.circleContacts.size());
    // Self-assignment through a reference must leave the contents unchanged.
    CollisionResults& same = copy; // assignment to itself
    copy = same;
    EXPECT_EQ(SaveBytes(source), SaveBytes(copy));
}
