// The per-frame pass of a layer: registration, the pair filter, the
// rectangle test, the static-shape walk, the commit; checked case by case,
// against a brute-force pass over random layers, and end to end.

#include "CollisionTestSupport.h"

#include "Collision_Engine.h"
#include "Collision_Layer.h"

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <tuple>
#include <vector>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

namespace
{
// Describes one moving object for AddMover: its pose after the last pass, its pose now, its
// collision type, the plane it sits on and whether it is updated while standing still; type, plane
// and idle default to 0, 0 and false, so most tests list only the first three fields.
struct MoverSpec
{
    CollisionActor* actor;
    Vector2D from;
    Vector2D to;
    uint8_t type = 0;
    uint8_t plane = 0;
    bool idle = false;
};

// Adds a moving object that stood at `from` after the last pass and stands at
// `to` now; returns its table index.
int32_t AddMover(CollisionLayer& layer, const MoverSpec& spec)
{
    // The object gets the actor's shape, its type and its plane, and is made able to collide with
    // its own plane, so two movers on one plane meet without further calls; tests that put a
    // partner on another plane enable that plane by hand.
    DynamicObject* object = LUMORA_NEW DynamicObject();
    object->AddCollisionData(spec.actor, 0, 0);
    object->SetCollisionType(spec.type);
    object->SetZCollision(spec.plane);
    object->SetCanCollid(spec.plane, true);
    object->SetUpdateOnIdle(spec.idle);
    // Order matters: the object is placed at `from`, ResetOldState takes that as the pose of the
    // last pass, and only then does SetPosition move it to `to`. Setting the position first would
    // make both poses `to`, and the object would not count as moved.
    const uint32_t id = layer.AddObject(object, spec.from);
    object->ResetOldState();
    object->SetPosition(spec.to);
    // The packed id is decoded to the table index, which is what GetDynamicObject and the
    // candidate lists use.
    return DecodeCollisionId(id).index;
}

// Hands a static segment to the layer; the layer's position argument is the origin, since the
// shape already holds its end points. Returns the table index of the segment.
int32_t AddSegment(CollisionLayer& layer, const Vector2D& a, const Vector2D& b, uint8_t plane = 0, int32_t userId = 0)
{
    return DecodeCollisionId(layer.AddObject(MakeStaticSegment(a, b, userId, plane).release(), Vector2D())).index;
}

// Same as AddSegment, for a static circle of the given centre and radius.
int32_t AddCircle(CollisionLayer& layer, const Vector2D& centre, float radius, uint8_t plane = 0, int32_t userId = 0)
{
    return DecodeCollisionId(layer.AddObject(MakeStaticCircle(centre, radius, userId, plane).release(), Vector2D()))
        .index;
}

// Shorthand for the record lists of a moving object, looked up by table index.
const CollisionResults& ResultsOf(const CollisionLayer& layer, int32_t index)
{
    return layer.GetDynamicObject(index)->GetCollisionResults();
}
} // namespace

// Each test draws its shapes from the fixture's ActorShelf.
class LayerPassTest : public CollisionFixture
{
protected:
    ActorShelf actors;
};

// --- pair filter ------------------------------------------------------------------

TEST_F(LayerPassTest, BothMovedTheSmallerIndexHoldsThePair)
{
    CollisionLayer layer;
    // A moves 5 units right and B moves 15 units left towards it. B sits on plane 2, so the pair
    // is found only because A is also allowed to collide with plane 2 just below.
    const int32_t a = AddMover(layer, {actors.Box(10, 10), Vector2D(100, 100), Vector2D(105, 100)});
    const int32_t b = AddMover(layer, {actors.Box(10, 10), Vector2D(128, 100), Vector2D(113, 100), 0, 2});
    layer.GetDynamicObject(a)->SetCanCollid(2, true);
    layer.Update(0.016f);
    EXPECT_EQ(1, layer.GetDynamicObject(a)->GetCandidateCount());
    EXPECT_EQ(b, layer.GetDynamicObject(a)->GetCandidate(0));
    // The pair is kept once, in the candidate list of the smaller index, yet both objects get a
    // record: the holder's test also writes the mirrored record into the partner. Each record's id
    // carries the other object's plane, 2 for A's record and 0 for B's.
    EXPECT_EQ(0, layer.GetDynamicObject(b)->GetCandidateCount());
    ASSERT_EQ(1, ResultsOf(layer, a).brectCount);
    ASSERT_EQ(1, ResultsOf(layer, b).brectCount);
    EXPECT_EQ(PackCollisionId(9535 + b, 0, 2), ResultsOf(layer, a).brectContacts[0].id);
    EXPECT_EQ(PackCollisionId(9535 + a, 0, 0), ResultsOf(layer, b).brectContacts[0].id);
}

// One row of the pair-filter table: which of A and B move or update on idle, their types, whether
// each may collide with the other's plane, and the expected candidate counts and rectangle record
// counts.
struct FilterCase
{
    const char* name;
    // A moving object moves 3 units: A to the right, B to the left, so they close in on each
    // other.
    bool aMoves, bMoves;
    bool aIdle, bIdle;
    uint8_t aType, bType;
    // Each flag sets the owner's table entry for the partner's plane: A on plane 1 looks at plane
    // 2, and B on plane 2 looks at plane 1.
    bool aCanCollideWithB, bCanCollideWithA;
    int32_t aCandidates, bCandidates;
    // The same count is checked on both objects, since a rectangle record is always mirrored.
    int brects; // records in each object
};

class PairFilterTest : public CollisionFixture, public ::testing::WithParamInterface<FilterCase>
{
protected:
    ActorShelf actors;
};

TEST_P(PairFilterTest, HolderAndTest)
{
    const FilterCase& c = GetParam();
    CollisionLayer layer;
    // The two 10-unit boxes start 15 units apart, so their rectangles overlap whether or not
    // either moves.
    const Vector2D aStart(100, 100), bStart(115, 100);
    const int32_t a = AddMover(layer, {actors.Box(10, 10), aStart, aStart + Vector2D(c.aMoves ? 3.0f : 0.0f, 0),
                                       c.aType, 1, c.aIdle});
    const int32_t b = AddMover(layer, {actors.Box(10, 10), bStart, bStart - Vector2D(c.bMoves ? 3.0f : 0.0f, 0),
                                       c.bType, 2, c.bIdle});
    layer.GetDynamicObject(a)->SetCanCollid(2, c.aCanCollideWithB);
    layer.GetDynamicObject(b)->SetCanCollid(1, c.bCanCollideWithA);
    layer.Update(0.016f);
    EXPECT_EQ(c.aCandidates, layer.GetDynamicObject(a)->GetCandidateCount()) << c.name;
    EXPECT_EQ(c.bCandidates, layer.GetDynamicObject(b)->GetCandidateCount()) << c.name;
    EXPECT_EQ(c.brects, ResultsOf(layer, a).brectCount) << c.name;
    EXPECT_EQ(c.brects, ResultsOf(layer, b).brectCount) << c.name;
    // Geometric records come only from a pair of shape-colliding objects.
    const bool geometric = c.aType == 1 && c.bType == 1 && c.aCandidates + c.bCandidates > 0;
    // For the type-1 pair only the absence of geometric records is checked elsewhere; the
    // geometric result itself depends on the shapes and is not fixed by the table.
    if (!geometric)
    {
        EXPECT_EQ(0, ResultsOf(layer, a).dgeoCount) << c.name;
        EXPECT_EQ(0, ResultsOf(layer, b).dgeoCount) << c.name;
    }
}

// The rows pin down the holder rule: A holds the pair if it moved, else B if it moved, else A if
// it updates on idle, else B if it does, else nobody. Only A's table entry for B's plane counts,
// B's entry for A's plane being ignored. The rectangle test runs when either object is of type 0,
// and two type-1 objects get the geometric test instead, so that row has a candidate but no
// rectangle records.
INSTANTIATE_TEST_SUITE_P(
    Rows, PairFilterTest,
    ::testing::Values(
        // name, a moves, b moves, a idle, b idle, a type, b type, a->b, b->a, candidates a, b, records
        FilterCase{"both moved", true, true, false, false, 0, 0, true, true, 1, 0, 1},
        FilterCase{"only the second moved", false, true, false, false, 0, 0, true, true, 0, 1, 1},
        FilterCase{"first cannot collide with the second's plane", true, true, false, false, 0, 0, false, true, 0, 0,
                   0},
        FilterCase{"only the first's table counts", true, true, false, false, 0, 0, true, false, 1, 0, 1},
        FilterCase{"neither moved nor updates on idle", false, false, false, false, 0, 0, true, true, 0, 0, 0},
        FilterCase{"second updates on idle", false, false, false, true, 0, 0, true, true, 0, 1, 1},
        FilterCase{"holder of type 1, partner of type 0", true, false, false, false, 1, 0, true, true, 1, 0, 1},
        FilterCase{"both of type 1: the geometric test", true, false, false, false, 1, 1, true, true, 1, 0, 0},
        FilterCase{"holder of type 2", true, false, false, false, 2, 0, true, true, 1, 0, 0},
        FilterCase{"holder of type 0, partner of type 1", true, false, false, false, 0, 1, true, true, 1, 0, 1}));

TEST_F(LayerPassTest, PairSharingSeveralCellsIsTestedOnce)
{
    CollisionLayer layer;
    // Both straddle the corner of four cells.
    const int32_t a = AddMover(layer, {actors.Box(10, 10), Vector2D(95, 95), Vector2D(98, 98)});
    const int32_t b = AddMover(layer, {actors.Box(10, 10), Vector2D(108, 108), Vector2D(105, 105)});
    layer.Update(0.016f);
    EXPECT_EQ(1, layer.GetDynamicObject(a)->GetCandidateCount());
    EXPECT_EQ(1, ResultsOf(layer, a).brectCount);
    EXPECT_EQ(1, ResultsOf(layer, b).brectCount);
    // The cell ranges show that each box spans two columns and two rows, so the pair really is
    // shared by more than one cell.
    EXPECT_EQ(0, layer.GetDynamicObject(a)->GetFirstColumn());
    EXPECT_EQ(1, layer.GetDynamicObject(a)->GetLastColumn());
    EXPECT_EQ(0, layer.GetDynamicObject(b)->GetFirstRow());
    EXPECT_EQ(1, layer.GetDynamicObject(b)->GetLastRow());
}

// --- the rectangle test ------------------------------------------------------------

TEST_F(LayerPassTest, RectangleRecordFields)
{
    CollisionLayer layer;
    // H runs 40 units in 20 sub-steps of 2 towards O, which stands still.
    const int32_t h = AddMover(layer, {actors.Box(5, 5), Vector2D(0, 50), Vector2D(40, 50), 0, 0});
    const int32_t o = AddMover(layer, {actors.Box(5, 5), Vector2D(30, 50), Vector2D(30, 50), 0, 4, true});
    layer.GetDynamicObject(h)->SetCanCollid(4, true);
    int owner = 0;
    // O's user data must turn up in H's record as the other object's user data. H has none, so the
    // mirrored record holds null.
    layer.GetDynamicObject(o)->SetUserData(&owner);
    layer.Update(0.016f);
    ASSERT_EQ(1, ResultsOf(layer, h).brectCount);
    const BRECT_C& record = ResultsOf(layer, h).brectContacts[0];
    // H's right edge (5 at the start) passes O's left edge (25) by a whole
    // unit after 11 sub-steps: t = 0.55.
    EXPECT_EQ(PackCollisionId(9535 + o, 0, 4), record.id);
    EXPECT_EQ(&owner, record.otherUserData);
    // H's position at t = 0.55 is 40 * 0.55 = 22. The rectangle is read as top, left, right,
    // bottom: top 55 and bottom 45 from the shared height, left 25 from O's left edge, and right
    // 27 from H's right edge at 22 + 5. That gives an overlap of 2 units; at t = 0.5 the overlap
    // would be 0.
    EXPECT_TRUE(Near(record.contactPosition, Vector2D(22, 50)));
    EXPECT_EQ(LumRect(55, 25, 27, 45), record.rectangleIntersection);
    EXPECT_EQ(0.0f, record.contactOrientation);
    const BRECT_C& mirrored = ResultsOf(layer, o).brectContacts[0];
    EXPECT_EQ(PackCollisionId(9535 + h, 0, 0), mirrored.id);
    EXPECT_EQ(nullptr, mirrored.otherUserData);
    // O stands still, so its mirrored record gives its own unchanged position, and the
    // intersection rectangle is shared between the two records.
    EXPECT_EQ(Vector2D(30, 50), mirrored.contactPosition);
    EXPECT_EQ(record.rectangleIntersection, mirrored.rectangleIntersection);
}

TEST_F(LayerPassTest, ObjectWithFewerSubStepsRunsAheadOfItsOwnMotion)
{
    // H moves 10 units (10 sub-steps) upwards through O's height; O moves 2
    // units (2 sub-steps) to the right, but its rectangle advances 1 unit in
    // each of the pair's 10 sub-steps: it meets H's rectangle (left edge 5)
    // by a whole unit only after 6 of them, far beyond its own motion.
    Body h(LumRect(50, 5, 15, -50));
    // H's rectangle runs from x 5 to 15 and is tall enough to cover O's rows throughout. O's
    // rectangle spans x -10 to 0, one unit above and below its centre.
    h.Attach();
    h.Move(Vector2D(0, 0), Vector2D(0, 10));
    Body o(LumRect(1, -10, 0, -1));
    o.Attach();
    o.Move(Vector2D(0, 0), Vector2D(2, 0));
    h->SetLayerIndex(1);
    o->SetLayerIndex(2);
    // The sub-step counts follow from the distances: 10 units give 10 sub-steps and 2 units give
    // 2. The pair is stepped 10 times.
    ASSERT_EQ(10, h->GetSubStepCount());
    ASSERT_EQ(2, o->GetSubStepCount());
    // The rectangle test is called directly, with no layer pass and no filter, to isolate how the
    // two sub-step counts combine.
    h->TestBoundingRectangles(o.Object(), 0);
    ASSERT_EQ(1, h->GetCollisionResults().brectCount);
    const BRECT_C& record = o->GetCollisionResults().brectContacts[0];
    // After 6 pair steps O's right edge is at 0 + 6 = 6, one unit past H's left edge at 5, so t =
    // 0.6. O's own position is 2 * 0.6 = 1.2 and H's is 10 * 0.6 = 6, giving the intersection of
    // top 1, left 5, right 6, bottom -1.
    EXPECT_TRUE(Near(record.contactPosition, Vector2D(1.2f, 0))) << "O's own position at t = 0.6";
    EXPECT_TRUE(Near(record.rectangleIntersection, LumRect(1, 5, 6, -1)));
    EXPECT_TRUE(Near(h->GetCollisionResults().brectContacts[0].contactPosition, Vector2D(0, 6)));
}

TEST_F(LayerPassTest, IntersectionUnderOneUnitGivesNoRecord)
{
    CollisionLayer layer;
    // Half-extents of 10 put A at 90..110 and B at 109.5..129.5. The 0.5-unit overlap is enough to
    // make them candidates but falls short of a record. Both only update on idle, so A holds the
    // pair as the smaller index.
    const int32_t a = AddMover(layer, {actors.Box(10, 10), Vector2D(100, 100), Vector2D(100, 100), 0, 0, true});
    const int32_t b = AddMover(layer, {actors.Box(10, 10), Vector2D(119.5f, 100), Vector2D(119.5f, 100), 0, 0, true});
    layer.Update(0.016f);
    EXPECT_EQ(1, layer.GetDynamicObject(a)->GetCandidateCount()) << "the rectangles overlap";
    EXPECT_EQ(0, ResultsOf(layer, a).brectCount);
    EXPECT_EQ(0, ResultsOf(layer, b).brectCount);
}

// --- static shapes ----------------------------------------------------------------------

TEST_F(LayerPassTest, StaticShapeInSeveralCellsIsTestedOncePerObject)
{
    CollisionLayer layer;
    // The box's half-width of 40 puts it at x 60..140 on the segment's line. The segment crosses
    // both of its side edges, hence two intersection points, and it passes through several cells.
    const int32_t floor = AddSegment(layer, Vector2D(20, 50), Vector2D(180, 50), 0, 5);
    const int32_t box = AddMover(layer, {actors.Box(40, 10), Vector2D(100, 50), Vector2D(100, 50), 1, 0, true});
    layer.Update(0.016f);
    ASSERT_EQ(1, ResultsOf(layer, box).lineSegmentCount);
    EXPECT_EQ(2, ResultsOf(layer, box).lineSegmentContacts[0].numberOfIntersectedPoints);
    // A static segment's record id is built from the segment's own id rather than its table index,
    // and the visited flag is set once the walk has reached it.
    EXPECT_EQ(PackCollisionId(3535 + layer.GetStaticLineSegment(floor)->GetId(), 0, 0),
              ResultsOf(layer, box).lineSegmentContacts[0].id);
    EXPECT_TRUE(layer.GetStaticLineSegment(floor)->IsVisited());
}

TEST_F(LayerPassTest, MovingObjectOfTypeZeroGetsNoStaticContactsButVisits)
{
    CollisionLayer layer;
    const int32_t floor = AddSegment(layer, Vector2D(20, 50), Vector2D(180, 50));
    const int32_t circle = AddCircle(layer, Vector2D(60, 20), 5);
    // The box sweeps from y 80 down to y 20, through the segment at y 50 and onto the circle at
    // (60, 20). Being of type 0, it gets no static records, but the shapes it passes are still
    // marked visited.
    const int32_t box = AddMover(layer, {actors.Box(10, 10), Vector2D(60, 80), Vector2D(60, 20), 0});
    layer.Update(0.016f);
    EXPECT_EQ(0, ResultsOf(layer, box).lineSegmentCount);
    EXPECT_EQ(0, ResultsOf(layer, box).circleCount);
    EXPECT_TRUE(layer.GetStaticLineSegment(floor)->IsVisited());
    EXPECT_TRUE(layer.GetStaticCircle(circle)->IsVisited());
}

TEST_F(LayerPassTest, ShapesOnPlanesTheObjectCannotCollideWithStayUnvisited)
{
    CollisionLayer layer;
    // Plane 255 is the segment's plane; the box is enabled for 255, and for its own plane 0 by
    // AddMover, but not for 7. Neither segment is marked visited, so the plane check comes before
    // the visit.
    const int32_t high = AddSegment(layer, Vector2D(20, 50), Vector2D(180, 50), 255);
    const int32_t other = AddSegment(layer, Vector2D(20, 40), Vector2D(180, 40), 7);
    const int32_t box = AddMover(layer, {actors.Box(10, 10), Vector2D(60, 80), Vector2D(60, 20), 1});
    layer.GetDynamicObject(box)->SetCanCollid(255, true); // names no entry
    layer.Update(0.016f);
    EXPECT_EQ(0, ResultsOf(layer, box).lineSegmentCount);
    EXPECT_FALSE(layer.GetStaticLineSegment(high)->IsVisited());
    EXPECT_FALSE(layer.GetStaticLineSegment(other)->IsVisited());
}

TEST_F(LayerPassTest, StillObjectsWithoutIdleUpdatesAreNotTestedButCommit)
{
    CollisionLayer layer;
    AddSegment(layer, Vector2D(20, 50), Vector2D(180, 50));
    // The box stands on the segment without moving and without idle updates, so it is skipped by
    // the static walk and gets no contact.
    const int32_t box = AddMover(layer, {actors.Box(10, 10), Vector2D(60, 50), Vector2D(60, 50), 1});
    const int32_t moved = AddMover(layer, {actors.Box(10, 10), Vector2D(300, 300), Vector2D(310, 290), 1});
    layer.Update(0.016f);
    EXPECT_EQ(0, ResultsOf(layer, box).lineSegmentCount);
    const DynamicObject& object = *layer.GetDynamicObject(moved);
    // After the pass the moved object's old pose equals its current one, so the next frame starts
    // with the object at rest unless it is moved again.
    EXPECT_EQ(object.GetPosition(), object.GetOldPosition());
    EXPECT_EQ(object.GetOrientation(), object.GetOldOrientation());
}

TEST_F(LayerPassTest, LayerStillWorksAfterItsStaticGeometryIsCleared)
{
    CollisionEngine engine;
    engine.AddLayer();
    engine.AddCollisionObject(MakeStaticSegment(Vector2D(20, 50), Vector2D(180, 50)).release(), 0, Vector2D());
    engine.AddCollisionObject(MakeStaticCircle(Vector2D(60, 20), 5).release(), 0, Vector2D());
    DynamicObject* box = LUMORA_NEW DynamicObject();
    box->AddCollisionData(actors.Box(10, 10), 0, 0);
    box->SetCollisionType(1);
    box->SetCanCollid(0, true);
    // The box starts above the segment and is then moved down through where the segment was, after
    // the static geometry has been cleared.
    const uint32_t id = engine.AddCollisionObject(box, 0, Vector2D(60, 80));
    box->ResetOldState();
    engine.ClearStaticGeometry(0);
    engine.SetObjectPosition(id, Vector2D(60, 20));
    engine.Update(0.016f);
    EXPECT_FALSE(engine.ObjectInCollision(id));
    // The count includes the unused slot 0 that every table walk starts after. Cleared slots stay
    // in the table, and the next segment gets a fresh number instead of reusing one.
    EXPECT_EQ(2, engine.GetLayer(0)->GetStaticLineSegmentsNumber()) << "indices are not handed out again";
    EXPECT_EQ(PackCollisionId(3537, 0, 0),
              engine.AddCollisionObject(MakeStaticSegment(Vector2D(0, 0), Vector2D(1, 1)).release(), 0, Vector2D()));
    // Saving, loading and saving again must give the same bytes, holes in the tables included.
    const Bytes bytes = SaveBytes(engine);
    CollisionEngine loaded;
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(bytes, SaveBytes(loaded));
}

// --- grid = brute force -------------------------------------------------------------------

namespace
{
// A random layer, built the same way twice from the same seed.
struct RandomLayerSpec
{
    // One moving object of the random layer: a box or a ball of the given size, two poses and two
    // orientations, its type, plane and idle flag, and one collide flag (0 or 1) for each of
    // planes 0 to 2.
    struct Mover
    {
        bool box;
        float size;
        Vector2D from, to;
        float fromDegrees, toDegrees;
        uint8_t type, plane;
        bool idle;
        std::vector<uint8_t> planes;
    };
    std::vector<std::pair<Vector2D, Vector2D>> segments;
    std::vector<uint8_t> segmentPlanes;
    std::vector<std::pair<Vector2D, float>> circles;
    std::vector<uint8_t> circlePlanes;
    std::vector<Mover> movers;
};

RandomLayerSpec MakeRandomLayerSpec(std::mt19937& random)
{
    // All draws go through the one generator in a fixed order, so a given seed always yields the
    // same spec.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto range = [&](float low, float high) { return low + (high - low) * unit(random); };
    RandomLayerSpec spec;
    // The grid: 800 x 600 from (-400, -300), cells of 100 (9 x 7 cells).
    for (int i = int(random() % 40); i > 0; --i)
    {
        const Vector2D a(range(-395, 495), range(-295, 395));
        const Vector2D b = a + Vector2D(range(-150, 150), range(-150, 150));
        // The clamped end is stored first and the drawn end second.
        spec.segments.push_back({Vector2D(std::min(std::max(b.x, -395.0f), 495.0f), std::min(std::max(b.y, -295.0f), 395.0f)), a});
        spec.segmentPlanes.push_back(uint8_t(random() % 3));
    }
    for (int i = int(random() % 25); i > 0; --i)
    {
        spec.circles.push_back({Vector2D(range(-380, 480), range(-280, 380)), range(0, 25)});
        spec.circlePlanes.push_back(uint8_t(random() % 3));
    }
    // There is at least one mover. Movers may start up to 20 units outside the cells, so clipping
    // at the grid edges is exercised too.
    for (int i = 1 + int(random() % 14); i > 0; --i)
    {
        RandomLayerSpec::Mover mover;
        mover.box = random() % 2 == 0;
        mover.size = range(3, 30);
        mover.from = Vector2D(range(-420, 520), range(-320, 420));
        const int motion = int(random() % 4);
        // One mover in four stands still; the rest move up to 60 units on each axis.
        mover.to = motion == 0 ? mover.from : mover.from + Vector2D(range(-60, 60), range(-60, 60));
        // A third of the movers get a starting angle, and a third of those get a turn of up to 20
        // degrees during the frame.
        mover.fromDegrees = random() % 3 == 0 ? range(-30, 30) : 0.0f;
        mover.toDegrees = random() % 3 == 0 ? mover.fromDegrees + range(-20, 20) : mover.fromDegrees;
        // One mover in five is of type 0, so both the rectangle and the geometric pair tests
        // occur.
        mover.type = uint8_t(random() % 5 == 0 ? 0 : 1);
        mover.plane = uint8_t(random() % 3);
        mover.idle = random() % 2 == 0;
        for (uint8_t p = 0; p < 3; ++p)
            mover.planes.push_back(uint8_t(random() % 4 != 0));
        spec.movers.push_back(mover);
    }
    return spec;
}

// Builds the random layer description into a fresh layer (index 0, running ids from 1).
std::unique_ptr<CollisionLayer> BuildLayer(const RandomLayerSpec& spec, ActorShelf& actors)
{
    // The running id counters are reset so that both layers built from one spec hand out the same
    // ids. RecordsOf keys records by those ids.
    ResetCollisionCounters();
    std::unique_ptr<CollisionLayer> layer(LUMORA_NEW CollisionLayer());
    // The origin, size, 7 rows, 9 columns and cell size of 100 match the bounds
    // MakeRandomLayerSpec draws within.
    layer->SetCollisionProperties(Vector2D(-400, -300), 800, 600, 7, 9, 100);
    for (size_t i = 0; i < spec.segments.size(); ++i)
        AddSegment(*layer, spec.segments[i].first, spec.segments[i].second, spec.segmentPlanes[i], int32_t(i));
    for (size_t i = 0; i < spec.circles.size(); ++i)
        AddCircle(*layer, spec.circles[i].first, spec.circles[i].second, spec.circlePlanes[i], int32_t(i));
    for (const RandomLayerSpec::Mover& m : spec.movers)
    {
        const int32_t index =
            AddMover(*layer, {m.box ? actors.Box(m.size, m.size * 0.6f) : actors.Ball(m.size), m.from, m.to, m.type,
                              m.plane, m.idle});
        DynamicObject& object = *layer->GetDynamicObject(index);
        for (uint8_t p = 0; p < 3; ++p)
            object.SetCanCollid(p, m.planes[p] != 0);
        // The angles are set after AddMover has fixed the old pose, old orientation first, so that
        // the orientation sweep runs from fromDegrees to toDegrees.
        object.SetOldOrientation(m.fromDegrees);
        object.SetOrientation(m.toDegrees);
    }
    return layer;
}

// The reference pass: every static shape and every pair offered directly,
// with the pass's filter, holder and visited rules and no grid.
void BruteForcePass(CollisionLayer& layer)
{
    // The count includes the unused slot 0, so every loop below starts at 1.
    const int32_t count = layer.GetDynamicObjectsNumber();
    auto object = [&](int32_t index) { return layer.GetDynamicObject(index); };
    // Every object is prepared before any pair is tested, because the filter reads the swept
    // rectangles of both objects.
    for (int32_t i = 1; i < count; ++i)
        object(i)->PrepareStep();
    for (int32_t i = 1; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
        {
            DynamicObject* a = object(i);
            DynamicObject* b = object(j);
            // With i < j, only the smaller index's table is checked against the other's plane,
            // which is the rule the filter table above records.
            if (!a->GetCanCollid(b->GetZCollision()) ||
                !RectanglesOverlap(a->GetSweptBoundingRectangle(), b->GetSweptBoundingRectangle()))
                continue;
            // The same holder order as the pass uses: moved first, then idle update, the first of
            // the pair winning each tie. A pair where neither moved nor updates on idle is
            // dropped.
            DynamicObject* holder = a->HasMoved()         ? a
                                    : b->HasMoved()       ? b
                                    : a->GetUpdateOnIdle() ? a
                                    : b->GetUpdateOnIdle() ? b
                                                           : nullptr;
            if (holder)
                holder->AddCandidate((holder == a ? b : a)->GetLayerIndex());
        }
    uint8_t layerIndex = layer.GetLayerIndex();
    for (int32_t i = 1; i < count; ++i)
    {
        DynamicObject* holder = object(i);
        for (int32_t c = 0; c < holder->GetCandidateCount(); ++c)
        {
            DynamicObject* other = object(holder->GetCandidate(c));
            // Either object of type 0 gives the rectangle test; two non-zero types give the
            // geometric test, which takes the layer index by pointer.
            if (holder->GetCollisionType() == 0 || other->GetCollisionType() == 0)
                holder->TestBoundingRectangles(*other, layerIndex);
            else
                holder->TestGeometry(*other, &layerIndex);
        }
    }
    for (int32_t i = 1; i < count; ++i)
    {
        DynamicObject& m = *object(i);
        // Objects that neither moved nor update on idle, and objects of type 0, get no static
        // contacts. This pass does not mark shapes visited, which is fine because only records are
        // compared.
        if ((!m.HasMoved() && !m.GetUpdateOnIdle()) || m.GetCollisionType() == 0)
            continue;
        for (int32_t s = 1; s < layer.GetStaticCirclesNumber(); ++s)
        {
            StaticCollisionCircle& shape = *layer.GetStaticCircle(s);
            if (!m.GetCanCollid(shape.GetZCollision()))
                continue;
            // A moved object is swept against the shape over its motion; an idle one is tested at
            // its single pose.
            if (m.HasMoved())
                m.SweepStaticCircle(shape, layerIndex);
            else
                m.TestStaticCircle(shape, layerIndex);
        }
        for (int32_t s = 1; s < layer.GetStaticLineSegmentsNumber(); ++s)
        {
            StaticCollisionLineSegment& shape = *layer.GetStaticLineSegment(s);
            if (!m.GetCanCollid(shape.GetZCollision()))
                continue;
            if (m.HasMoved())
                m.SweepStaticLineSegment(shape, layerIndex);
            else
                m.TestStaticLineSegment(shape, layerIndex);
        }
    }
}

// An object's records keyed by kind and id, each as its stream bytes.
std::map<std::pair<char, uint32_t>, Bytes> RecordsOf(const DynamicObject& object)
{
    // Maps kind and id to the record's stream bytes. Comparing these maps makes the check
    // independent of the order in which either pass wrote its records.
    std::map<std::pair<char, uint32_t>, Bytes> records;
    const CollisionResults& r = object.GetCollisionResults();
    auto add = [&](char kind, uint32_t id, Bytes bytes, const void* userData) {
        // The owner pointer is not streamed: compare whether it is set.
        bytes.push_back(uint8_t(userData == nullptr));
        // A second record of one kind for the same id fails the test, so duplicate tests from
        // shared cells are caught.
        EXPECT_TRUE(records.emplace(std::make_pair(kind, id), bytes).second) << "two records for one id " << id;
    };
    for (int32_t i = 0; i < r.brectCount; ++i)
        add('B', r.brectContacts[size_t(i)].id, SaveBytes(r.brectContacts[size_t(i)]),
            r.brectContacts[size_t(i)].otherUserData);
    for (int32_t i = 0; i < r.dgeoCount; ++i)
        add('D', r.dgeoContacts[size_t(i)].id, SaveBytes(r.dgeoContacts[size_t(i)]),
            r.dgeoContacts[size_t(i)].otherUserData);
    for (int32_t i = 0; i < r.circleCount; ++i)
        add('C', r.circleContacts[size_t(i)].id, SaveBytes(r.circleContacts[size_t(i)]),
            r.circleContacts[size_t(i)].otherUserData);
    for (int32_t i = 0; i < r.lineSegmentCount; ++i)
        add('L', r.lineSegmentContacts[size_t(i)].id, SaveBytes(r.lineSegmentContacts[size_t(i)]),
            r.lineSegmentContacts[size_t(i)].otherUserData);
    return records;
}
} // namespace

TEST_F(LayerPassTest, GridPassFindsWhatABruteForcePassFinds)
{
    // A fixed seed makes every failure repeatable; the round and object index in each message
    // locate it.
    std::mt19937 random(31337);
    int compared = 0, withRecords = 0;
    for (int round = 0; round < 300; ++round)
    {
        const RandomLayerSpec spec = MakeRandomLayerSpec(random);
        std::unique_ptr<CollisionLayer> gridLayer = BuildLayer(spec, actors);
        std::unique_ptr<CollisionLayer> bruteLayer = BuildLayer(spec, actors);
        gridLayer->Update(0.016f);
        // The grid layer runs the real pass while the brute-force layer gets the reference pass.
        // Identical ids let records be matched across the two layers.
        BruteForcePass(*bruteLayer);
        for (int32_t i = 1; i < gridLayer->GetDynamicObjectsNumber(); ++i)
        {
            const auto expected = RecordsOf(*bruteLayer->GetDynamicObject(i));
            const auto actual = RecordsOf(*gridLayer->GetDynamicObject(i));
            ++compared;
            withRecords += expected.empty() ? 0 : 1;
            // The size check catches extra records in the grid pass; the loop below catches
            // missing or differing ones.
            EXPECT_EQ(expected.size(), actual.size()) << "round " << round << ", object " << i;
            for (const auto& entry : expected)
            {
                const auto found = actual.find(entry.first);
                if (found == actual.end())
                {
                    ADD_FAILURE() << "round " << round << ", object " << i << ": the grid pass misses "
                                  << entry.first.first << " " << entry.first.second;
                    continue;
                }
                EXPECT_EQ(entry.second, found->second)
                    << "round " << round << ", object " << i << ", record " << entry.first.first << " "
                    << entry.first.second;
            }
        }
    }
    // These lower bounds guard against random layers too sparse to test anything.
    EXPECT_GT(withRecords, 100);
    EXPECT_GT(compared, 500);
}

// --- end to end --------------------------------------------------------------------------

TEST_F(LayerPassTest, KinematicBoxLandsOnTheFloor)
{
    CollisionEngine engine;
    const uint32_t layer = uint32_t(engine.AddLayer());
    engine.SetCollisionProperties(layer, Vector2D(-400, -300), 800, 600, 100);
    // A floor at y 0 spanning x -300 to 300, with user id 1, and walls at x -120 and 120 that the
    // box never reaches.
    const uint32_t floor =
        engine.AddCollisionObject(MakeStaticSegment(Vector2D(-300, 0), Vector2D(300, 0), 1).release(), layer, Vector2D());
    engine.AddCollisionObject(MakeStaticSegment(Vector2D(-120, 250), Vector2D(-120, 0), 2).release(), layer, Vector2D());
    engine.AddCollisionObject(MakeStaticSegment(Vector2D(120, 0), Vector2D(120, 250), 3).release(), layer, Vector2D());
    ASSERT_NE(0u, floor);

    DynamicObject* box = LUMORA_NEW DynamicObject();
    box->AddCollisionData(actors.Box(10, 10), 0, 0);
    box->SetCollisionType(1);
    box->SetCollisionThickness(4);
    // The box, of half-height 10, updates on idle and collides only with plane 0, where all three
    // segments lie.
    box->SetUpdateOnIdle(true);
    box->SetCanCollid(0, true);
    const uint32_t id = engine.AddCollisionObject(box, layer, Vector2D(0, 200));
    box->ResetOldState();

    // Falling from rest under 600 units per second squared, 60 frames a second.
    auto height = [](int frame) { const float t = float(frame) / 60.0f; return 200.0f - 300.0f * t * t; };
    int landed = -1;
    // The loop stops at the first frame with a contact; 120 frames is far beyond the landing.
    for (int frame = 1; frame < 120 && landed < 0; ++frame)
    {
        engine.SetObjectPosition(id, Vector2D(0, height(frame)));
        engine.Update(1.0f / 60);
        const DynamicObject& object = *static_cast<DynamicObject*>(engine.GetCollisionObject(id));
        // After each engine update the committed pose is the current one.
        EXPECT_EQ(object.GetPosition(), object.GetOldPosition()) << "frame " << frame;
        const CollisionResults& results = *engine.GetCollisionResults(id);
        const float previousBottom = height(frame - 1) - 10, bottom = height(frame) - 10;
        if (bottom > 0)
        {
            EXPECT_EQ(0, results.lineSegmentCount) << "frame " << frame;
            EXPECT_FALSE(engine.ObjectInCollision(id)) << "frame " << frame;
            continue;
        }
        landed = frame;
        ASSERT_TRUE(engine.ObjectInCollision(id));
        ASSERT_EQ(1, results.lineSegmentCount);
        const LNS_C& record = results.lineSegmentContacts[0];
        // The floor is the first segment added, so its id is the first in the segment numbering,
        // and its record carries user id 1 and an upward normal.
        EXPECT_EQ(PackCollisionId(3536, 0, 0), record.id);
        EXPECT_EQ(1u, record.userId);
        EXPECT_EQ(Vector2D(0, 1), record.normal[0]);
        // The sweep is linear between the two poses of the frame.
        const float analytic = previousBottom / (previousBottom - bottom);
        const float t = (height(frame - 1) - record.contactPosition.y) / (height(frame - 1) - height(frame));
        EXPECT_NEAR(analytic, t, 1.0f / float(object.GetSubStepCount())) << "frame " << frame;
    }
    EXPECT_GT(landed, 1);
}

// --- operations by id ----------------------------------------------------------------------

TEST_F(LayerPassTest, OperationsByIdThatNameNothingDoNothing)
{
    CollisionEngine engine;
    // The circle is refused while there are no layers, so the test keeps ownership and frees it
    // itself.
    std::unique_ptr<StaticCollisionCircle> refused = MakeStaticCircle(Vector2D(), 1);
    EXPECT_EQ(0u, engine.AddCollisionObject(refused.get(), 0, Vector2D())) << "no layers";
    engine.Update(0.016f);
    engine.AddLayer();
    DynamicObject* box = LUMORA_NEW DynamicObject();
    box->AddCollisionData(actors.Box(10, 10), 0, 0);
    const uint32_t moving = engine.AddCollisionObject(box, 0, Vector2D(5, 5));
    const uint32_t circle = engine.AddCollisionObject(MakeStaticCircle(Vector2D(50, 50), 4).release(), 0, Vector2D());
    engine.RemoveCollisionObject(circle);

    // Ids that name nothing: zero, several values outside the numbering in use, the removed
    // circle, the index just past the one moving object, and layers that do not exist.
    const uint32_t nothing[] = {0u,
                                PackCollisionId(535, 0, 0),
                                PackCollisionId(100, 0, 0),
                                PackCollisionId(7000, 0, 0),
                                circle, // emptied
                                PackCollisionId(9537, 0, 0), // beyond the table
                                PackCollisionId(9536, 1, 0), // no such layer
                                PackCollisionId(9536, 255, 0)};
    // Every getter must give null, false or an empty rectangle, and every setter, remove and clone
    // must leave the real box untouched, as the checks after the loop confirm.
    for (uint32_t id : nothing)
    {
        EXPECT_EQ(nullptr, engine.GetCollisionObject(id)) << id;
        EXPECT_EQ(nullptr, engine.GetCollisionResults(id)) << id;
        EXPECT_FALSE(engine.ObjectInCollision(id)) << id;
        EXPECT_EQ(LumRect(), engine.GetObjectBoundingRectangle(id)) << id;
        EXPECT_EQ(LumRect(), engine.GetCurrentObjectBoundingRectangle(id)) << id;
        engine.SetObjectPosition(id, Vector2D(99, 99));
        engine.SetObjectOldPosition(id, Vector2D(99, 99));
        engine.SetObjectOrientation(id, 9);
        engine.SetObjectOldOrientation(id, 9);
        engine.SetObjectCenter(id, Vector2D(1, 1));
        engine.SetObjectZCollision(id, 3);
        engine.SetObjectBoundingRectangle(id, LumRect(1, 2, 3, 4));
        engine.RemoveCollisionObject(id);
        engine.CloneCollisionObject(id, Vector2D(), nullptr);
    }
    EXPECT_EQ(box, engine.GetCollisionObject(moving));
    EXPECT_EQ(Vector2D(5, 5), box->GetPosition());
    EXPECT_EQ(0.0f, box->GetOrientation());
    EXPECT_EQ(0, box->GetZCollision());
    EXPECT_EQ(0u, engine.AddCollisionObject(box, 1, Vector2D())) << "no layer 1";
}

TEST_F(LayerPassTest, OperationsById)
{
    CollisionEngine engine;
    engine.AddLayer();
    engine.AddLayer();
    DynamicObject* box = LUMORA_NEW DynamicObject();
    box->AddCollisionData(actors.Box(10, 10), 0, 0);
    // The low byte of the layer index is used.
    const uint32_t moving = engine.AddCollisionObject(box, 0x101, Vector2D(5, 5));
    EXPECT_EQ(PackCollisionId(9536, 1, 0), moving);
    TileMap* map = LUMORA_NEW TileMap();
    const uint32_t tileMap = engine.AddCollisionObject(map, 1, Vector2D(30, 40));
    const uint32_t circle = engine.AddCollisionObject(MakeStaticCircle(Vector2D(50, 50), 4).release(), 1, Vector2D());
    const uint32_t segment =
        engine.AddCollisionObject(MakeStaticSegment(Vector2D(0, 0), Vector2D(9, 9)).release(), 1, Vector2D());

    // The centre is an offset taken from positions given through the engine: (5, 5) - (2, 1) = (3,
    // 4), then (10, 5) - (2, 1) = (8, 4), and the old position setter applies it the same way.
    engine.SetObjectCenter(moving, Vector2D(2, 1));
    EXPECT_EQ(Vector2D(3, 4), box->GetPosition());
    engine.SetObjectPosition(moving, Vector2D(10, 5));
    EXPECT_EQ(Vector2D(8, 4), box->GetPosition());
    engine.SetObjectOldPosition(moving, Vector2D(10, 5));
    EXPECT_EQ(Vector2D(8, 4), box->GetOldPosition());
    engine.SetObjectOrientation(moving, 30);
    engine.SetObjectOldOrientation(moving, 20);
    EXPECT_EQ(30.0f, box->GetOrientation());
    EXPECT_EQ(20.0f, box->GetOldOrientation());
    engine.SetObjectBoundingRectangle(moving, LumRect(1, 2, 3, 4));
    EXPECT_EQ(LumRect(1, 2, 3, 4), engine.GetObjectBoundingRectangle(moving));
    EXPECT_EQ(box->GetCurrentBoundingRectangle(), engine.GetCurrentObjectBoundingRectangle(moving));

    // For the tile map, (30, 40) - (5, 5) = (25, 35), and (105, 55) - (5, 5) = (100, 50).
    engine.SetObjectCenter(tileMap, Vector2D(5, 5));
    EXPECT_EQ(Vector2D(25, 35), map->GetPosition());
    engine.SetObjectPosition(tileMap, Vector2D(105, 55));
    EXPECT_EQ(Vector2D(100, 50), map->GetPosition());
    map->SetBoundingRectangle(LumRect(64, 0, 128, 0));
    engine.Update(0.016f);
    // After the update the current rectangle is the stored one moved by the position (100, 50):
    // top 64 + 50 = 114, left 0 + 100, right 128 + 100, bottom 0 + 50. The stored rectangle itself
    // is left as set.
    EXPECT_EQ(LumRect(114, 100, 228, 50), engine.GetCurrentObjectBoundingRectangle(tileMap));
    EXPECT_EQ(LumRect(64, 0, 128, 0), engine.GetObjectBoundingRectangle(tileMap));
    engine.SetObjectBoundingRectangle(tileMap, LumRect(1, 1, 1, 1));
    EXPECT_EQ(LumRect(1, 1, 1, 1), map->GetCurrentBoundingRectangle());

    // Plane setters and their result.
    EXPECT_EQ(PackCollisionId(1, 1, 0), engine.SetObjectZCollision(moving, 255));
    EXPECT_EQ(254, box->GetZCollision());
    EXPECT_EQ(PackCollisionId(1, 1, 0), engine.SetObjectZCollision(circle, 9));
    EXPECT_EQ(9, static_cast<StaticCollisionCircle*>(engine.GetCollisionObject(circle))->GetZCollision());
    engine.SetObjectZCollision(segment, 8);
    EXPECT_EQ(8, static_cast<StaticCollisionLineSegment*>(engine.GetCollisionObject(segment))->GetZCollision());
    engine.SetObjectZCollision(tileMap, 7);
    EXPECT_EQ(7, map->GetZCollision());
    EXPECT_EQ(0u, engine.SetObjectZCollision(PackCollisionId(9535, 1, 3), 1)) << "index 0";
    EXPECT_EQ(PackCollisionId(100, 1, 3), engine.SetObjectZCollision(PackCollisionId(100, 1, 3), 1));
    EXPECT_EQ(PackCollisionId(12, 1, 3), engine.SetObjectZCollision(PackCollisionId(7547, 1, 3), 1));

    // Results and collisions.
    ASSERT_NE(nullptr, engine.GetCollisionResults(moving));
    EXPECT_EQ(&box->GetCollisionResults(), engine.GetCollisionResults(moving));
    // Static shapes have no result lists, so the engine gives null for them.
    EXPECT_EQ(nullptr, engine.GetCollisionResults(circle));
    EXPECT_FALSE(engine.ObjectInCollision(moving));
    // Any record, even a tile-map contact, makes the object count as in collision.
    box->GetCollisionResults().AddTileMapContact();
    EXPECT_TRUE(engine.ObjectInCollision(moving));

    // Cloning and removing.
    const uint32_t clone = engine.CloneCollisionObject(moving, Vector2D(1, 1), nullptr);
    EXPECT_EQ(PackCollisionId(9537, 1, 254), clone);
    engine.RemoveCollisionObject(clone);
    EXPECT_EQ(nullptr, engine.GetCollisionObject(clone));
    engine.RemoveCollisionObject(tileMap);
    EXPECT_EQ(nullptr, engine.GetCollisionObject(tileMap));
    engine.RemoveCollisionObject(segment);
    EXPECT_EQ(nullptr, engine.GetCollisionObject(segment));
}

TEST_F(LayerPassTest, ClearRestartsCountersAndLayers)
{
    CollisionEngine engine;
    engine.AddLayer();
    engine.AddLayer();
    engine.AddCollisionObject(MakeStaticCircle(Vector2D(), 1).release(), 1, Vector2D());
    // One circle has been added, so the circle counter has moved from 1 to 2.
    EXPECT_EQ(2, g_StaticCircleRunningId);
    // Clear removes every layer and restarts the running ids and the layer counter, so a rebuilt
    // engine numbers its layers and shapes from the start again.
    engine.Clear();
    EXPECT_EQ(0u, engine.GetLayerCount());
    EXPECT_EQ(1, g_StaticCircleRunningId);
    EXPECT_EQ(1, g_StaticLineSegmentRunningId);
    EXPECT_EQ(1, g_TileMapRunningId);
    EXPECT_EQ(0, g_LayerIndexCounter);
    EXPECT_EQ(0, engine.AddLayer());
    EXPECT_EQ(0, engine.GetLayer(0)->GetLayerIndex());
    // The first circle after the restart gets the same id as the first circle of a new engine.
    EXPECT_EQ(PackCollisionId(536, 0, 0),
              engine.AddCollisionObject(MakeStaticCircle(Vector2D(), 1).release(), 0, Vector2D()));
}

TEST_F(LayerPassTest, MaximumInterpolationValueThroughTheEngine)
{
    // A request of 1 reads back as 20, while a request of 8 is kept as given.
    CollisionEngine::SetMaximumInterpolationValue(1);
    EXPECT_EQ(20, CollisionEngine::GetMaximumInterpolationValue());
    CollisionEngine::SetMaximumInterpolationValue(8);
    EXPECT_EQ(8, CollisionEngine::GetMaximumInterpolationValue());
}
