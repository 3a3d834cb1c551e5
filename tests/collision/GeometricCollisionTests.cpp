// Collision ids, the object header, the process-wide counters and the shapes.

#include "CollisionTestSupport.h"

#include "Collision_GeometricCollision.h"
#include "Collision_TileMap.h"
#include "Core_MemoryFile.h"

#include <limits>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

// --- ids ----------------------------------------------------------------------

struct PackCase
{
    // The rows keep the code in the low 16 bits; the 65536 row shows that a larger code is not
    // masked and carries into the plane byte.
    int32_t code;
    uint8_t layer;
    uint8_t plane;
    // The expected packed value is the layer times 16777216, plus the plane times 65536, plus the
    // code. For the first row that is 1 * 16777216 + 7 * 65536 + 9538 = 17245506.
    uint32_t id;
};

class PackCollisionIdTest : public ::testing::TestWithParam<PackCase>
{
};

TEST_P(PackCollisionIdTest, PacksCodePlaneAndLayer)
{
    const PackCase& c = GetParam();
    EXPECT_EQ(c.id, PackCollisionId(c.code, c.layer, c.plane));
}

INSTANTIATE_TEST_SUITE_P(Rows, PackCollisionIdTest,
                         ::testing::Values(PackCase{9538, 1, 7, 17245506u}, PackCase{536, 0, 0, 536u},
                                           PackCase{65536, 0, 0, 65536u},
                                           PackCase{9547, 3, 1, 9547u + 65536u + 3u * 16777216u}));

TEST(CollisionIdTest, UnpackSeparatesTheThreeFields)
{
    uint32_t code = 0;
    uint8_t layer = 0, plane = 0;
    // Unpacking reverses the first PackCase row: 17245506 splits into layer 1 from the top byte,
    // plane 7 from the next byte and code 9538 from the low 16 bits.
    UnpackCollisionId(17245506u, code, layer, plane);
    EXPECT_EQ(9538u, code);
    EXPECT_EQ(1, layer);
    EXPECT_EQ(7, plane);
}

TEST(CollisionIdTest, CodeBeyondTheRangeSpillsIntoThePlaneAndNamesNothing)
{
    // 65536 is one past the 16-bit code field, so it decodes as code 0 on plane 1, and code 0 lies
    // in the lowest range, which names no kind.
    const uint32_t id = PackCollisionId(65536, 0, 0);
    const DecodedCollisionId decoded = DecodeCollisionId(id);
    EXPECT_EQ(0u, decoded.code);
    EXPECT_EQ(1, decoded.plane);
    EXPECT_EQ(0, decoded.layer);
    EXPECT_EQ(CollisionIdKind::None, decoded.kind);
}

struct DecodeCase
{
    int32_t code;
    CollisionIdKind kind;
    // The index is compared only for rows whose kind is not None.
    int32_t index;
};

class DecodeCollisionIdTest : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(DecodeCollisionIdTest, NamesKindAndIndexByCodeRange)
{
    const DecodeCase& c = GetParam();
    // Packing every code with layer 9 and plane 4 shows that the kind and index come from the code
    // bits alone and the other two bytes pass through unchanged.
    const DecodedCollisionId decoded = DecodeCollisionId(PackCollisionId(c.code, 9, 4));
    EXPECT_EQ(c.kind, decoded.kind) << "code " << c.code;
    if (c.kind != CollisionIdKind::None)
    {
        EXPECT_EQ(c.index, decoded.index) << "code " << c.code;
    }
    EXPECT_EQ(9, decoded.layer);
    EXPECT_EQ(4, decoded.plane);
}

// The rows place each kind's range after a gap, with its index counting from 1 at the first code:
// static circles 536 to 3534 (code - 535), line segments 3536 to 6534 (code - 3535), tile maps
// 8536 to 9534 (code - 8535) and moving objects 9536 to 65535 (code - 9535, so 65535 gives 56000).
// Codes such as 3535, 6535 to 8535 and 9535 name nothing.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, DecodeCollisionIdTest,
    ::testing::Values(DecodeCase{0, CollisionIdKind::None, 0}, DecodeCase{534, CollisionIdKind::None, 0},
                      DecodeCase{535, CollisionIdKind::None, 0}, DecodeCase{536, CollisionIdKind::StaticCircle, 1},
                      DecodeCase{3534, CollisionIdKind::StaticCircle, 2999},
                      DecodeCase{3535, CollisionIdKind::None, 0},
                      DecodeCase{3536, CollisionIdKind::StaticLineSegment, 1},
                      DecodeCase{6534, CollisionIdKind::StaticLineSegment, 2999},
                      DecodeCase{6535, CollisionIdKind::None, 0}, DecodeCase{7534, CollisionIdKind::None, 0},
                      DecodeCase{7535, CollisionIdKind::None, 0}, DecodeCase{8534, CollisionIdKind::None, 0},
                      DecodeCase{8535, CollisionIdKind::None, 0}, DecodeCase{8536, CollisionIdKind::TileMap, 1},
                      DecodeCase{9534, CollisionIdKind::TileMap, 999}, DecodeCase{9535, CollisionIdKind::None, 0},
                      DecodeCase{9536, CollisionIdKind::DynamicObject, 1},
                      DecodeCase{65535, CollisionIdKind::DynamicObject, 56000}));

// --- header and counters -------------------------------------------------------

class StaticShapeTest : public CollisionFixture
{
};

TEST_F(StaticShapeTest, HeaderKindsAndUserDataAfterReading)
{
    // A bare header has no kind and no user data, while each shape sets its own kind when it is
    // constructed.
    MainCollisionObject header;
    EXPECT_EQ(KindNotSet, header.GetKind());
    EXPECT_EQ(nullptr, header.GetUserData());

    StaticCollisionCircle circle;
    StaticCollisionLineSegment segment;
    EXPECT_EQ(KindStaticCircle, circle.GetKind());
    EXPECT_EQ(KindStaticLineSegment, segment.GetKind());

    // User data is set on both the saved and the loaded circle, yet after Load it is null: reading
    // clears it even when it was set beforehand.
    int owner = 0;
    circle.SetUserData(&owner);
    circle.SetCircle(LUMORA_NEW Math::Circle2D(Vector2D(1, 2), 3));
    const Bytes bytes = SaveBytes(circle);
    StaticCollisionCircle loaded;
    loaded.SetUserData(&owner);
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    EXPECT_EQ(nullptr, loaded.GetUserData());
    EXPECT_EQ(KindStaticCircle, loaded.GetKind());
}

TEST_F(StaticShapeTest, RunningIdsComeFromTheCountersAndCopiesTakeANewOne)
{
    StaticCollisionCircle* first = LUMORA_NEW StaticCollisionCircle();
    StaticCollisionCircle second;
    first->SetCircle(LUMORA_NEW Math::Circle2D(Vector2D(4, 5), 6));
    first->SetUserId(12);
    first->SetZCollision(3);
    first->SetVisited(true);
    // Each construction, on the heap or the stack, takes the counter's current value and advances
    // it, so the two circles get 1 and then 2.
    EXPECT_EQ(1, first->GetId());
    EXPECT_EQ(2, second.GetId());

    // The copy constructor draws a fresh id, 3, instead of sharing 1. It copies the user id, z
    // collision, visited flag and kind, and gives the copy a circle of its own at a different
    // address.
    StaticCollisionCircle copy(*first);
    EXPECT_EQ(3, copy.GetId());
    EXPECT_EQ(12, copy.GetUserId());
    EXPECT_EQ(3, copy.GetZCollision());
    EXPECT_TRUE(copy.IsVisited());
    EXPECT_EQ(KindStaticCircle, copy.GetKind());
    ASSERT_NE(nullptr, copy.GetCircle());
    EXPECT_NE(first->GetCircle(), copy.GetCircle());

    delete first; // the copy keeps a circle of its own
    // Reading the copy's circle after the original is deleted shows that it holds a separate
    // Circle2D with the same center and radius.
    EXPECT_EQ(Vector2D(4, 5), copy.GetCircle()->center);
    EXPECT_EQ(6.0f, copy.GetCircle()->radius);

    StaticCollisionLineSegment segment;
    EXPECT_EQ(1, segment.GetId()) << "each kind has its own counter";
}

TEST_F(StaticShapeTest, ReadingRestoresTheCounterItWasWrittenWith)
{
    StaticCollisionCircle circles[4]; // running ids 1 to 4; the counter stands at 5
    StaticCollisionCircle& circle = circles[3];
    circle.SetUserId(12);
    circle.SetCircle(LUMORA_NEW Math::Circle2D(Vector2D(1, 1), 2));
    ASSERT_EQ(5, g_StaticCircleRunningId);
    // The saved stream carries both the counter, 5, and this shape's running id, 4.
    const Bytes bytes = SaveBytes(circle);

    ResetProcessState(); // a fresh process state
    StaticCollisionCircle loaded; // takes 1, counter 2
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    // Load overwrites the process-wide counter with the saved 5, replacing the 2 left by the
    // construction above. The shape takes the saved id 4 in place of the 1 it was built with.
    EXPECT_EQ(5, g_StaticCircleRunningId);
    EXPECT_EQ(4, loaded.GetId());
    EXPECT_EQ(12, loaded.GetUserId());
}

// A stream can leave a counter at the top of its range: the next shapes take
// it and then wrap to the bottom, with no signed overflow (the sanitizer build
// stops on one). The tile map's counter follows the same rule.
TEST_F(StaticShapeTest, CounterReadAtTheTopOfItsRangeWraps)
{
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    constexpr int32_t kBottom = std::numeric_limits<int32_t>::min();
    // Starting at kTop - 1 lets the saved circle take that value and leave the counter at kTop, so
    // the stream carries the top of the range.
    g_StaticCircleRunningId = kTop - 1;
    StaticCollisionCircle saved; // takes kTop - 1, the counter stands at kTop
    saved.SetCircle(LUMORA_NEW Math::Circle2D(Vector2D(1, 1), 2));
    const Bytes bytes = SaveBytes(saved);
    ResetProcessState();
    StaticCollisionCircle loaded;
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    ASSERT_EQ(kTop, g_StaticCircleRunningId);
    // last takes kTop, and wrapped then takes kBottom because the counter wraps. The copy of last
    // draws the next value, kBottom + 1, rather than last's id.
    StaticCollisionCircle last, wrapped;
    const StaticCollisionCircle copy(last);
    EXPECT_EQ(kTop, last.GetId());
    EXPECT_EQ(kBottom, wrapped.GetId());
    EXPECT_EQ(kBottom + 1, copy.GetId());

    // The segment and tile-map counters are set straight to kTop with no stream: the first shape
    // of each kind takes it, and the second wraps to kBottom.
    g_StaticLineSegmentRunningId = kTop;
    g_TileMapRunningId = kTop;
    StaticCollisionLineSegment segment, nextSegment;
    TileMap map, nextMap;
    EXPECT_EQ(kTop, segment.GetId());
    EXPECT_EQ(kBottom, nextSegment.GetId());
    EXPECT_EQ(kTop, map.GetId());
    EXPECT_EQ(kBottom, nextMap.GetId());
}

TEST_F(StaticShapeTest, SettingGeometryReplacesTheOldOne)
{
    StaticCollisionLineSegment segment;
    Math::LineSegment2D* first = LUMORA_NEW Math::LineSegment2D(Vector2D(0, 0), Vector2D(1, 0));
    segment.SetLineSegment(first);
    segment.SetLineSegment(first); // the same object stays
    EXPECT_EQ(first, segment.GetLineSegment());
    // Passing a different segment makes it the held geometry. Because passing the held pointer
    // again kept it, the setter cannot delete a pointer equal to the one it already holds.
    segment.SetLineSegment(LUMORA_NEW Math::LineSegment2D(Vector2D(2, 0), Vector2D(3, 0)));
    EXPECT_EQ(Vector2D(2, 0), segment.GetLineSegment()->pointA);
    // The leak checker of the sanitizer build sees the first segment if it
    // was not deleted.
}

struct StreamSizeCase
{
    const char* name;
    size_t size;
    // Builds one shape with its geometry set and returns the saved bytes; the size checked against
    // it does not depend on the geometry's values.
    Bytes (*save)();
};

class ShapeStreamSizeTest : public CollisionFixture, public ::testing::WithParamInterface<StreamSizeCase>
{
};

TEST_P(ShapeStreamSizeTest, WritesItsFixedSize)
{
    EXPECT_EQ(GetParam().size, GetParam().save().size()) << GetParam().name;
}

namespace
{
Bytes FrameSegmentBytes()
{
    CollisionFrame frame;
    // Frame shapes are reached through the frame's lists, where the shape just added is the first
    // entry.
    frame.AddCollisionLineSegment(Vector2D(1, 2), Vector2D(3, 4), 9, true);
    return SaveBytes(*frame.collisionLineSegments[0]);
}
Bytes FrameCircleBytes()
{
    CollisionFrame frame;
    frame.AddCollisionCircle(Vector2D(1, 2), 3, 9, true);
    return SaveBytes(*frame.collisionCircles[0]);
}
Bytes FrameHotSpotBytes()
{
    CollisionFrame frame;
    frame.AddCollisionHotSpot(Vector2D(1, 2), true);
    return SaveBytes(*frame.collisionHotSpots[0]);
}
Bytes StaticCircleBytes()
{
    StaticCollisionCircle circle;
    // A default Circle2D is enough, since the size written does not depend on the circle's values.
    circle.SetCircle(LUMORA_NEW Math::Circle2D());
    return SaveBytes(circle);
}
Bytes StaticSegmentBytes()
{
    StaticCollisionLineSegment segment;
    segment.SetLineSegment(LUMORA_NEW Math::LineSegment2D());
    return SaveBytes(segment);
}
} // namespace

// The static sizes follow the field order checked below. A segment writes the kind, four floats,
// the counter, running id and user id as 4-byte values, then the z collision and visited bytes: 4
// + 16 + 12 + 2 = 34. The circle's 30 is four bytes, one float, fewer.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeStreamSizeTest,
                         ::testing::Values(StreamSizeCase{"frame segment", 68, FrameSegmentBytes},
                                           StreamSizeCase{"frame circle", 52, FrameCircleBytes},
                                           StreamSizeCase{"hot spot", 32, FrameHotSpotBytes},
                                           StreamSizeCase{"static circle", 30, StaticCircleBytes},
                                           StreamSizeCase{"static segment", 34, StaticSegmentBytes}));

TEST_F(StaticShapeTest, StaticSegmentStreamFieldOrder)
{
    // Setting the counter to 7 makes the stream hold different counter and id values (8 and 7), so
    // their order, counter first, can be told apart.
    g_StaticLineSegmentRunningId = 7;
    StaticCollisionLineSegment segment; // running id 7, counter 8
    segment.SetLineSegment(LUMORA_NEW Math::LineSegment2D(Vector2D(1, 2), Vector2D(3, 4)));
    segment.SetUserId(-1);
    segment.SetZCollision(200);
    segment.SetVisited(true);
    const Bytes bytes = SaveBytes(segment);
    ByteReader in(bytes);
    EXPECT_EQ(KindStaticLineSegment, in.Next<int32_t>());
    EXPECT_EQ(1.0f, in.Next<float>());
    EXPECT_EQ(2.0f, in.Next<float>());
    EXPECT_EQ(3.0f, in.Next<float>());
    EXPECT_EQ(4.0f, in.Next<float>());
    EXPECT_EQ(8, in.Next<int32_t>());  // the counter
    EXPECT_EQ(7, in.Next<int32_t>());  // the running id
    EXPECT_EQ(-1, in.Next<int32_t>()); // the user id
    // A z collision of 200 is written as one unsigned byte, and the visited flag as the byte 1.
    EXPECT_EQ(200, in.Next<uint8_t>());
    EXPECT_EQ(1, in.Next<uint8_t>());
    // Reaching the end right after these fields shows that the stream holds nothing else.
    EXPECT_EQ(bytes.size(), in.Position());
}

TEST_F(StaticShapeTest, FrameShapeLoadsItsFourVariantsAndUserId)
{
    CollisionFrame frame;
    // The user id -5 checks that a negative value survives the stream; the frame's segment
    // supplies each of the FlipVariantCount variants compared below.
    frame.AddCollisionLineSegment(Vector2D(1, 2), Vector2D(3, 4), -5, true);
    const Bytes bytes = SaveBytes(*frame.collisionLineSegments[0]);
    DynamicCollisionLineSegment loaded;
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    EXPECT_EQ(-5, loaded.GetUserId());
    for (int v = 0; v < FlipVariantCount; ++v)
    {
        const Math::LineSegment2D* original = frame.collisionLineSegments[0]->GetLineSegment(FlipVariant(v));
        ASSERT_NE(nullptr, loaded.GetLineSegment(FlipVariant(v)));
        EXPECT_EQ(original->pointA, loaded.GetLineSegment(FlipVariant(v))->pointA);
        EXPECT_EQ(original->pointB, loaded.GetLineSegment(FlipVariant(v))->pointB);
    }
    // Saving the loaded shape again reproduces the stream byte for byte, so Load reads every field
    // that Save writes.
    EXPECT_EQ(bytes, SaveBytes(loaded));
}
