// Lines, circles and bounding volumes.
#include "Engine_BoundingVolume.h"
#include "Engine_Circle.h"
#include "Engine_Lines.h"
#include "Engine_Random.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using Core::SmartPointer;
using namespace Engine;

namespace
{
    // Adds nothing to the recording scene fixture; the tests below use its scene and Queue() to
    // see what a Collect pass puts in the render queue.
    class DrawableTest : public SceneTest::RecordingScene
    {
    };

    // Compares component by component with an absolute tolerance, since points built from sine and
    // cosine differ from exact values in the last bits.
    void ExpectNear(const Math::Vector3D& expected, const Math::Vector3D& actual, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance);
        EXPECT_NEAR(expected.y, actual.y, tolerance);
        EXPECT_NEAR(expected.z, actual.z, tolerance);
    }
}

// Step 5 gives end angles 0, 5, ..., 360, that is 360 / 5 + 1 = 73 segments of two points each,
// 146 in all. The first segment runs from 0 to 0 degrees and so has zero length, and the last one
// ends back at 0 degrees.
TEST(Circle, StepFiveGivesSeventyThreeSegmentsClosingTheCircle)
{
    SmartPointer<Circle> circle(LUMORA_NEW Circle(10.0f, 5));
    const PointVector& points = circle->GetPoints();
    ASSERT_EQ(146u, points.size());
    ExpectNear(Math::Vector3D(10, 0, 0), points[0]);
    ExpectNear(Math::Vector3D(10, 0, 0), points[1]);
    ExpectNear(Math::Vector3D(10, 0, 0), points.back());
    // Counter-clockwise: the second segment ends at 5 degrees.
    ExpectNear(Math::Vector3D(10 * std::cos(0.0872665f), 10 * std::sin(0.0872665f), 0), points[3]);
    // Each segment starts where the previous one ended, so the outline is one unbroken chain.
    for (std::size_t i = 2; i < points.size(); i += 2)
        EXPECT_EQ(points[i - 1], points[i]) << i;
}

// With step 7 the last angle not past 360 is 7 × 51 = 357, so end angles 0 to 357 give 52 segments
// and the outline stops 3 degrees short of closing. The looser tolerance covers the larger angle
// in radians.
TEST(Circle, StepSevenStopsAt357Degrees)
{
    SmartPointer<Circle> circle(LUMORA_NEW Circle(10.0f, 7));
    const PointVector& points = circle->GetPoints();
    ASSERT_EQ(2u * 52u, points.size());
    const float radians = 357.0f * 0.017453292f;
    ExpectNear(Math::Vector3D(10 * std::cos(radians), 10 * std::sin(radians), 0), points.back(), 1e-3f);
}

TEST(Circle, StepOfZeroOrLessGivesAnEmptyOutline)
{
    for (int step : {0, -5})
    {
        SmartPointer<Circle> circle(LUMORA_NEW Circle(10.0f, step));
        EXPECT_TRUE(circle->GetPoints().empty()) << step;
    }
    // With the largest int as the step, every angle after 0 is past 360, so only the zero-length
    // first segment remains: two points.
    SmartPointer<Circle> huge(LUMORA_NEW Circle(1.0f, 2147483647));
    EXPECT_EQ(2u, huge->GetPoints().size());
}

// Circle's Clone carries the colour and opacity across, unlike Lines' Clone below, which keeps
// only the points.
TEST(Circle, CloneCopiesPointsColourAndOpacity)
{
    SmartPointer<Circle> circle(LUMORA_NEW Circle(3.0f, 90));
    circle->SetColor(Math::Color(1, 0, 0, 1));
    circle->SetOpacity(0.5f);
    SmartPointer<Circle> copy(static_cast<Circle*>(circle->Clone()));
    EXPECT_EQ(circle->GetPoints(), copy->GetPoints());
    EXPECT_EQ(Math::Color(1, 0, 0, 1), copy->GetColor());
    EXPECT_EQ(0.5f, copy->GetOpacity());
}

TEST(Lines, SegmentAccessorsAndTheirBounds)
{
    SmartPointer<Lines> lines(LUMORA_NEW Lines);
    lines->AddLine(Math::Vector3D(1, 2, 3), Math::Vector3D(4, 5, 6));
    EXPECT_EQ(1, lines->GetLineCount());
    EXPECT_EQ(Math::Vector3D(1, 2, 3), lines->GetStartPoint(0));
    EXPECT_EQ(Math::Vector3D(4, 5, 6), lines->GetEndPoint(0));
    lines->SetStartPoint(0, Math::Vector3D(7, 8, 9));
    lines->SetEndPoint(0, Math::Vector3D(0, 1, 0));
    EXPECT_EQ(Math::Vector3D(7, 8, 9), lines->GetPoints()[0]);
    EXPECT_EQ(Math::Vector3D(0, 1, 0), lines->GetPoints()[1]);
    // Indices -1, 1 and 5 are outside the single line. The setters ignore them, the getters return
    // a default vector, and the point array keeps its two entries.
    for (int i : {-1, 1, 5})
    {
        lines->SetStartPoint(i, Math::Vector3D(9, 9, 9));
        lines->SetEndPoint(i, Math::Vector3D(9, 9, 9));
        EXPECT_EQ(Math::Vector3D(), lines->GetStartPoint(i));
        EXPECT_EQ(Math::Vector3D(), lines->GetEndPoint(i));
    }
    EXPECT_EQ(2u, lines->GetPoints().size());
}

// The clone comes back with the default white colour and opacity 1, not the source's green and
// 0.25.
TEST(Lines, CloneTakesOnlyThePoints)
{
    SmartPointer<Lines> lines(LUMORA_NEW Lines);
    lines->AddLine(Math::Vector3D(1, 0, 0), Math::Vector3D(2, 0, 0));
    lines->SetColor(Math::Color(0, 1, 0, 1));
    lines->SetOpacity(0.25f);
    SmartPointer<Lines> copy(static_cast<Lines*>(lines->Clone()));
    EXPECT_EQ(lines->GetPoints(), copy->GetPoints());
    EXPECT_EQ(Math::Color(1, 1, 1, 1), copy->GetColor());
    EXPECT_EQ(1.0f, copy->GetOpacity());
}

TEST_F(DrawableTest, LinesDrawTheirPointsAtTheParentsMatrix)
{
    SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
    holder->SetTransformation(Math::Matrix4x4::Translation(50, 60, 0));
    SmartPointer<Lines> lines(LUMORA_NEW Lines);
    holder->AddChild(lines);
    scene->AddChild(holder);
    scene->UpdateScene(0.0f);

    // Lines with no points queue nothing.
    scene->Collect(nullptr);
    EXPECT_TRUE(Queue().GetBlendedEntries().empty());

    lines->AddLine(Math::Vector3D(0, 0, 0), Math::Vector3D(10, 0, 0));
    lines->SetColor(Math::Color(1, 0, 0, 0.2f));
    lines->SetOpacity(0.5f);
    lines->SetScreenSpace(false);
    scene->Collect(nullptr);
    // One line queues one blended entry of two elements whose vertex array points into the Lines'
    // own point storage, so those points must stay in place until the queue is drawn.
    ASSERT_EQ(1u, Queue().GetBlendedEntries().size());
    const RenderEntry& entry = Queue().GetBlendedEntries()[0];
    EXPECT_EQ(2, entry.elementCount);
    EXPECT_EQ(&lines->GetPoints()[0].x, entry.vertexArray);
    EXPECT_EQ(Renderer::PrimitiveLines, entry.primitiveType);
    // The entry's alpha is the opacity, 0.5, not the colour's own 0.2 nor their product 0.1; red,
    // green and blue come from the colour.
    EXPECT_EQ(Math::Color(1, 0, 0, 0.5f), entry.color);
    // Element 12 holds the x translation, taken from the parent's translation of 50, 60, 0 because
    // the Lines sit under it.
    EXPECT_FLOAT_EQ(50.0f, entry.worldMatrix.m[12]);
    EXPECT_EQ(nullptr, entry.mesh.Get());

    lines->SetVisible(false, false);
    scene->Collect(nullptr);
    EXPECT_EQ(1u, Queue().GetBlendedEntries().size());
}

// The box entry uses the holder's effect and its bounding volume mesh with an identity world
// matrix, because the mesh vertices are already in world space: local corner (5, 5, 5) plus the
// translation of 100 gives (105, 5, 5).
TEST_F(DrawableTest, ShownVolumeQueuesOneBoxInWorldSpace)
{
    SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
    holder->SetTransformation(Math::Matrix4x4::Translation(100, 0, 0));
    holder->SetBoundingVolumeShown(true, false);
    scene->AddChild(holder);
    scene->UpdateScene(0.0f);
    scene->Collect(nullptr);
    ASSERT_EQ(1u, Queue().GetBlendedEntries().size());
    const RenderEntry& entry = Queue().GetBlendedEntries()[0];
    EXPECT_EQ(holder->GetEffect().Get(), entry.effect.Get());
    EXPECT_EQ(holder->GetBoundingVolume().GetMesh().Get(), entry.mesh.Get());
    EXPECT_EQ(0, entry.meshPart);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Math::Matrix4x4().m[i], entry.worldMatrix.m[i]);
    EXPECT_EQ(Math::Vector3D(105, 5, 5), entry.mesh->GetVertices()[0]);
}

// Transform rebuilds the world box from the local box on each call instead of applying the matrix
// to the last result, so two moves of 10 leave corner 0 at 5 + 10 = 15, not 25.
TEST(BoundingVolume, TransformStartsFromTheLocalBoxEveryTime)
{
    BoundingVolume volume;
    const Math::Matrix4x4 move = Math::Matrix4x4::Translation(10, 0, 0);
    volume.Transform(move);
    const Math::BoundingBox once = volume.GetWorldBox();
    volume.Transform(move);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(once.corners[i], volume.GetWorldBox().corners[i]);
    EXPECT_EQ(Math::Vector3D(15, 5, 5), once.corners[0]);
}

// b is moved to span y from 15 to 25, so the merged box runs from -5 to 25 in y, with corner 0 the
// maximum and corner 6 the minimum.
TEST(BoundingVolume, MergeEnclosesBothAndSetBoxShowsTheBox)
{
    BoundingVolume a;
    BoundingVolume b;
    b.Transform(Math::Matrix4x4::Translation(0, 20, 0));
    a.Merge(b);
    EXPECT_EQ(Math::Vector3D(5, 25, 5), a.GetWorldBox().corners[0]);
    EXPECT_EQ(Math::Vector3D(-5, -5, -5), a.GetWorldBox().corners[6]);

    const Math::Vector3D corners[8] = {Math::Vector3D(1, 1, 0),  Math::Vector3D(-1, 1, 0), Math::Vector3D(-1, 1, -1),
                                       Math::Vector3D(1, 1, -1), Math::Vector3D(1, -1, 0), Math::Vector3D(-1, -1, 0),
                                       Math::Vector3D(-1, -1, -1), Math::Vector3D(1, -1, -1)};
    // SetBox copies the given corners, index for index, into the local box, the world box and the
    // debug mesh's vertices.
    a.SetBox(MakeBox(corners));
    EXPECT_EQ(corners[3], a.GetLocalBox().corners[3]);
    EXPECT_EQ(corners[3], a.GetWorldBox().corners[3]);
    EXPECT_EQ(corners[3], a.GetMesh()->GetVertices()[3]);
}

// Reseeding with 7 makes the volume's constructor draw the same three values as r, g and b. Each
// is divided by 32767 to give a channel, and alpha is fixed at 0.5.
TEST(BoundingVolume, DebugMeshIsATranslucentBoxInARandomColour)
{
    SeedRandom(7);
    const int r = Random(), g = Random(), b = Random();
    SeedRandom(7);
    BoundingVolume volume;
    SmartPointer<Mesh> mesh = volume.GetMesh();
    // There is one colour per corner. The 36 indices are 12 triangles, two for each of the six
    // faces, held in one blended part ending at index 35.
    ASSERT_EQ(8u, mesh->GetColors().size());
    EXPECT_EQ(Math::Color(float(r) / 32767, float(g) / 32767, float(b) / 32767, 0.5f), mesh->GetColors()[0]);
    EXPECT_EQ(36u, mesh->GetIndices().size());
    ASSERT_EQ(1, mesh->GetPartCount());
    EXPECT_EQ(35, mesh->GetPart(0)->last);
    EXPECT_TRUE(mesh->GetPart(0)->blended);

    // The copy builds its own mesh but gives it the same colours.
    BoundingVolume copy(volume);
    EXPECT_NE(volume.GetMesh().Get(), copy.GetMesh().Get());
    EXPECT_EQ(volume.GetMesh()->GetColors(), copy.GetMesh()->GetColors());
}

// Ten thousand draws all fall within 0 to RandomMaximum and reach above 30000, and reseeding with
// the same value repeats the first ten.
TEST(Random, StaysWithinItsRangeAndRepeatsFromASeed)
{
    SeedRandom(12345);
    std::vector<int> first;
    int highest = 0;
    for (int i = 0; i < 10000; ++i)
    {
        const int value = Random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, RandomMaximum);
        highest = std::max(highest, value);
        if (i < 10)
            first.push_back(value);
    }
    EXPECT_GT(highest, 30000);
    SeedRandom(12345);
    for (int expected : first)
        EXPECT_EQ(expected, Random());
}
