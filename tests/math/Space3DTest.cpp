// Plane, frustum, bounding box, quaternion and the scratch storage.

#include "Math_BoundingBox.h"
#include "Math_Frustum.h"
#include "Math_Matrix4x4.h"
#include "Math_Plane.h"
#include "Math_Quaternion.h"
#include "Math_Scratch.h"
#include "Math_Vector3D.h"
#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Math;

namespace
{
    // Corner i of the seed takes high.x when bit 1 of i is set, high.y for bit 2 and high.z for
    // bit 4, so i = 5 gives (high.x, low.y, high.z); Enclose over this single box with zero margin
    // then rebuilds the corners in its own table order, along with centre and faces.
    BoundingBox MakeBox(const Vector3D& low, const Vector3D& high)
    {
        BoundingBox seed;
        for (int i = 0; i < 8; ++i)
            seed.corners[i] = Vector3D((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
        return BoundingBox::Enclose(&seed, 1, 0.0f);
    }

    // In the table Enclose writes, corner 6 is the minimum and corner 0 the maximum (see
    // EncloseFollowsTheCornerTable), so this only works on boxes that came out of Enclose.
    BoundingBox Shifted(const BoundingBox& box, const Vector3D& offset)
    {
        Vector3D low = box.corners[6], high = box.corners[0];
        low += offset;
        high += offset;
        return MakeBox(low, high);
    }

    // A 90-degree field with aspect 1 makes the half-width at any depth equal to that depth, so
    // the near rectangle spans ±1 at z = -1 and the far one ±100 at z = -100, looking down -z.
    Frustum StandardFrustum()
    {
        Frustum frustum;
        frustum.SetFromProjection(Matrix4x4::Perspective(90.0f, 1.0f, 1.0f, 100.0f));
        return frustum;
    }
}

struct PlaneSideCase
{
    Vector3D point;
    Classification expected;
};

class ClassifyToPlaneTest : public ::testing::TestWithParam<PlaneSideCase>
{
};

// The cases show the answer is not signed distance alone: 0.04 off the plane counts as Intersect
// at the plane's reference point, the origin, but as InFront or Behind ten units from it, and a
// point lying in the plane ten units off is Intersect.
TEST_P(ClassifyToPlaneTest, SideOfNormalAwayFromReferencePoint)
{
    Plane plane;
    plane.Set(Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(GetParam().point.ClassifyToPlane(plane), GetParam().expected) << GetParam().point;
}

INSTANTIATE_TEST_SUITE_P(Plane, ClassifyToPlaneTest,
                         ::testing::Values(PlaneSideCase{Vector3D(0.0f, 0.0f, 0.04f), Intersect},
                                           PlaneSideCase{Vector3D(0.0f, 0.0f, -0.04f), Intersect},
                                           PlaneSideCase{Vector3D(10.0f, 0.0f, 0.04f), InFront},
                                           PlaneSideCase{Vector3D(10.0f, 0.0f, -0.04f), Behind},
                                           PlaneSideCase{Vector3D(0.0f, 0.0f, 1.0f), InFront},
                                           PlaneSideCase{Vector3D(0.0f, 0.0f, -1.0f), Behind},
                                           PlaneSideCase{Vector3D(10.0f, 5.0f, 0.0f), Intersect}));

struct PlaneSetCase
{
    float a, b, c, d;
    Vector3D expectedPoint;
};

class PlaneSetTest : public ::testing::TestWithParam<PlaneSetCase>
{
};

// Presetting the point shows whether Set replaced it. The cases show the axes tried as z, then y,
// then x, with 0.0001 too small to use: (1, 3, 0.0001, 6) gives y = -6 / 3 = -2 rather than x =
// -6. The normal is stored unnormalised.
TEST_P(PlaneSetTest, ReferencePointOnTheFirstUsableAxis)
{
    const PlaneSetCase& p = GetParam();
    Plane plane;
    plane.point = Vector3D(7.0f, 8.0f, 9.0f);
    plane.Set(p.a, p.b, p.c, p.d);
    EXPECT_TRUE(Near(plane.point, p.expectedPoint));
    EXPECT_EQ(plane.normal, Vector3D(p.a, p.b, p.c));
    EXPECT_EQ(plane.d, p.d);
}

INSTANTIATE_TEST_SUITE_P(Plane, PlaneSetTest,
                         ::testing::Values(PlaneSetCase{0.0f, 0.0f, 2.0f, 4.0f, Vector3D(0.0f, 0.0f, -2.0f)},
                                           PlaneSetCase{1.0f, 3.0f, 0.0001f, 6.0f, Vector3D(0.0f, -2.0f, 0.0f)},
                                           PlaneSetCase{4.0f, 0.0f, 0.0f, 8.0f, Vector3D(-2.0f, 0.0f, 0.0f)},
                                           // No usable coefficient: the old reference point stays.
                                           PlaneSetCase{0.0f, 0.0f, 0.0001f, 5.0f, Vector3D(7.0f, 8.0f, 9.0f)}));

// The normal is kept at length 2, and d = -(normal · point) = -(2 × 2) = -4.
TEST(Plane, SetFromPointAndNormal)
{
    Plane plane;
    plane.Set(Vector3D(1.0f, 2.0f, 3.0f), Vector3D(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(plane.a, 0.0f);
    EXPECT_EQ(plane.b, 2.0f);
    EXPECT_EQ(plane.c, 0.0f);
    EXPECT_EQ(plane.d, -4.0f);
    EXPECT_EQ(plane.point, Vector3D(1.0f, 2.0f, 3.0f));
}

TEST(Frustum, CornersAndPlanesOfAPerspective)
{
    const Frustum frustum = StandardFrustum();
    // Corners 0 to 3 lie at y = +depth and 4 to 7 at y = -depth; within each group the order is
    // near +x, near -x, far -x, far +x, the same pattern as the bounding box table.
    const Vector3D expected[8] = {{1, 1, -1},        {-1, 1, -1},        {-100, 100, -100}, {100, 100, -100},
                                  {1, -1, -1},       {-1, -1, -1},       {-100, -100, -100}, {100, -100, -100}};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Near(frustum.corners[i], expected[i], 1e-3f)) << "corner " << i;

    // Unit normals pointing inside: the point on the axis halfway in is in
    // front of every plane.
    const Vector3D middle(0.0f, 0.0f, -50.0f);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(frustum.planes[i].normal.Length(), 1.0f, 1e-5f) << "plane " << i;
        EXPECT_EQ(middle.ClassifyToPlane(frustum.planes[i]), InFront) << "plane " << i;
    }
    // The near plane faces down -z with its reference point at the near centre, and the side
    // planes face inward, so the top plane's normal has negative y and the right plane's has
    // negative x.
    EXPECT_TRUE(Near(frustum.planes[Frustum::NearPlane].normal, Vector3D(0.0f, 0.0f, -1.0f)));
    EXPECT_TRUE(Near(frustum.planes[Frustum::NearPlane].point, Vector3D(0.0f, 0.0f, -1.0f)));
    EXPECT_TRUE(Near(frustum.planes[Frustum::FarPlane].point, Vector3D(0.0f, 0.0f, -100.0f), 1e-3f));
    EXPECT_LT(frustum.planes[Frustum::TopPlane].normal.y, 0.0f);
    EXPECT_GT(frustum.planes[Frustum::BottomPlane].normal.y, 0.0f);
    EXPECT_LT(frustum.planes[Frustum::RightPlane].normal.x, 0.0f);
    EXPECT_GT(frustum.planes[Frustum::LeftPlane].normal.x, 0.0f);
}

struct FrustumBoxCase
{
    const char* name;
    Vector3D low;
    Vector3D high;
    Classification expected;
};

PRINT_CASE_BY_NAME(FrustumBoxCase)

class FrustumBoxTest : public ::testing::TestWithParam<FrustumBoxCase>
{
};

TEST_P(FrustumBoxTest, ClassifiesBeforeAndAfterTransform)
{
    const FrustumBoxCase& c = GetParam();
    // The near plane at z = -1 cuts a box spanning z -2 to 0, so it intersects; at depth about 10
    // the half-width is 10, so a box at x -40 to -30 lies outside the left plane.
    const BoundingBox box = MakeBox(c.low, c.high);
    Frustum frustum = StandardFrustum();
    EXPECT_EQ(frustum.ClassifyBox(box), c.expected) << c.name;

    // Moving the camera and the box together keeps the answer.
    const Vector3D offset(5.0f, -3.0f, 10.0f);
    // Keeping a copy shows that Transform moves the corners and planes but leaves the stored
    // projection matrix untouched.
    const Matrix4x4 projection = frustum.matrix;
    frustum.Transform(Matrix4x4::Translation(offset.x, offset.y, offset.z));
    EXPECT_EQ(frustum.ClassifyBox(Shifted(box, offset)), c.expected) << c.name << " after Transform";
    // Corner 0 starts at (1, 1, -1); adding the offset (5, -3, 10) gives (6, -2, 9).
    EXPECT_TRUE(Near(frustum.corners[0], Vector3D(6.0f, -2.0f, 9.0f)));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(frustum.matrix.m[i], projection.m[i]) << "the stored projection stays";
}

INSTANTIATE_TEST_SUITE_P(
    Frustum, FrustumBoxTest,
    ::testing::Values(FrustumBoxCase{"inside", Vector3D(-1, -1, -11), Vector3D(1, 1, -9), Inside},
                      FrustumBoxCase{"straddling near", Vector3D(-0.5f, -0.5f, -2), Vector3D(0.5f, 0.5f, 0), Intersect},
                      FrustumBoxCase{"behind the camera", Vector3D(-1, -1, 1), Vector3D(1, 1, 3), Outside},
                      FrustumBoxCase{"beyond far", Vector3D(-1, -1, -130), Vector3D(1, 1, -120), Outside},
                      FrustumBoxCase{"off to the left", Vector3D(-40, -1, -11), Vector3D(-30, 1, -9), Outside}));

TEST(Frustum, TransformMovesPlanesAwayFromOldSpace)
{
    Frustum frustum = StandardFrustum();
    const BoundingBox box = MakeBox(Vector3D(-1, -1, -11), Vector3D(1, 1, -9));
    // After the move of 50 along x, the box at x ±1 and depth 10 is 50 units off an axis whose
    // half-width there is 10, so it falls outside.
    frustum.Transform(Matrix4x4::Translation(50.0f, 0.0f, 0.0f));
    EXPECT_EQ(frustum.ClassifyBox(box), Outside);
    // A rotation turns the view: after 90 degrees about z the planes keep unit normals.
    Frustum turned = StandardFrustum();
    // The view looks down -z, so turning about z spins the frustum about its own axis, and the box
    // on that axis stays inside.
    turned.Transform(Matrix4x4::RotationZ(90.0f));
    for (const Plane& plane : turned.planes)
        EXPECT_NEAR(plane.normal.Length(), 1.0f, 1e-5f);
    EXPECT_EQ(turned.ClassifyBox(box), Inside);
}

TEST(BoundingBox, EncloseFollowsTheCornerTable)
{
    // Corners 0 to 3 take high y and 4 to 7 take low y; within each four the order is (+x, +z),
    // (-x, +z), (-x, -z), (+x, -z), and the centre is the midpoint.
    const BoundingBox box = MakeBox(Vector3D(-1, -2, -3), Vector3D(1, 2, 3));
    const Vector3D expected[8] = {{1, 2, 3},   {-1, 2, 3},   {-1, 2, -3},  {1, 2, -3},
                                  {1, -2, 3},  {-1, -2, 3},  {-1, -2, -3}, {1, -2, -3}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(box.corners[i], expected[i]) << "corner " << i;
    EXPECT_EQ(box.center, Vector3D(0, 0, 0));
}

TEST(BoundingBox, FaceNormalsPointOutwardUnnormalised)
{
    // For a 2 × 4 × 6 box the faces come as +y, -y, +z, -z, +x, -x, so the y faces have length 2 ×
    // 6 = 12, the z faces 2 × 4 = 8 and the x faces 4 × 6 = 24; the centre lies behind every face
    // because the normals point out.
    const BoundingBox box = MakeBox(Vector3D(0, 0, 0), Vector3D(2, 4, 6));
    // Outward axis and length: product of the two edge lengths.
    const Vector3D expectedNormals[6] = {{0, 12, 0}, {0, -12, 0}, {0, 0, 8}, {0, 0, -8}, {24, 0, 0}, {-24, 0, 0}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(Near(box.faces[i].normal, expectedNormals[i])) << "face " << i;
        EXPECT_EQ(box.center.ClassifyToPlane(box.faces[i]), Behind) << "face " << i;
        // The face's plane passes through its corner.
        const Plane& f = box.faces[i];
        EXPECT_FLOAT_EQ(f.a * f.point.x + f.b * f.point.y + f.c * f.point.z + f.d, 0.0f);
    }
}

TEST(BoundingBox, MarginGrowsCornersAndNegativeCountsAsZero)
{
    const BoundingBox boxes[2] = {MakeBox(Vector3D(0, 0, 0), Vector3D(1, 1, 1)),
                                  MakeBox(Vector3D(3, -2, 0.5f), Vector3D(4, 0, 2))};
    // The two boxes reach from (0, -2, 0) to (4, 1, 2), giving centre (2, -0.5, 1); a margin of 1
    // pushes each corner one unit out on every axis, to (5, 2, 3) and (-1, -3, -1), and leaves the
    // centre where it was.
    const BoundingBox plain = BoundingBox::Enclose(boxes, 2, 0.0f);
    const BoundingBox negative = BoundingBox::Enclose(boxes, 2, -3.0f);
    const BoundingBox grown = BoundingBox::Enclose(boxes, 2, 1.0f);
    EXPECT_EQ(plain.center, Vector3D(2.0f, -0.5f, 1.0f));
    EXPECT_EQ(plain.corners[0], Vector3D(4, 1, 2));
    EXPECT_EQ(plain.corners[6], Vector3D(0, -2, 0));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(negative.corners[i], plain.corners[i]) << "corner " << i;
    EXPECT_EQ(grown.center, plain.center);
    EXPECT_EQ(grown.corners[0], Vector3D(5, 2, 3));
    EXPECT_EQ(grown.corners[6], Vector3D(-1, -3, -1));

    // Any contiguous container works.
    const std::vector<BoundingBox> list(boxes, boxes + 2);
    EXPECT_EQ(BoundingBox::Enclose(list, 1.0f).corners[0], grown.corners[0]);
    // No boxes: a default box rather than a read past the end.
    EXPECT_EQ(BoundingBox::Enclose(boxes, 0, 1.0f).corners[0], Vector3D());
}

TEST(BoundingBox, MergeEqualsEncloseWithAndWithoutScratch)
{
    const BoundingBox a = MakeBox(Vector3D(0, 0, 0), Vector3D(1, 1, 1));
    const BoundingBox b = MakeBox(Vector3D(-5, 2, 0), Vector3D(-4, 3, 7));
    const BoundingBox pair[2] = {a, b};
    // Merge must match Enclose over the pair whether or not the scratch storage is set up, so it
    // is called once between InitializeScratch and ShutdownScratch and once after them.
    const BoundingBox expected = BoundingBox::Enclose(pair, 2, 0.5f);

    InitializeScratch();
    const BoundingBox merged = BoundingBox::Merge(a, b, 0.5f);
    ShutdownScratch();
    const BoundingBox mergedAfter = BoundingBox::Merge(a, b, 0.5f);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(merged.corners[i], expected.corners[i]);
        EXPECT_EQ(mergedAfter.corners[i], expected.corners[i]);
    }
    EXPECT_EQ(merged.center, expected.center);
    // Shutting down twice is harmless.
    ShutdownScratch();
}

struct ProductCase
{
    Quaternion a, b, expected;
};

class QuaternionProductTest : public ::testing::TestWithParam<ProductCase>
{
};

TEST_P(QuaternionProductTest, HamiltonProduct)
{
    // The constructor order is (w, x, y, z), so Quaternion(0, 1, 0, 0) is i and the cases check
    // i·j = k and j·i = -k. q *= b gives a·b with a on the left; for example, (1,2,3,4)(5,6,7,8)
    // has w = 5 - 12 - 21 - 32 = -60. A default quaternion is the identity.
    Quaternion q = GetParam().a;
    q *= GetParam().b;
    const Quaternion& e = GetParam().expected;
    EXPECT_NEAR(q.w, e.w, 1e-6f);
    EXPECT_NEAR(q.x, e.x, 1e-6f);
    EXPECT_NEAR(q.y, e.y, 1e-6f);
    EXPECT_NEAR(q.z, e.z, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Quaternion, QuaternionProductTest,
    ::testing::Values(ProductCase{Quaternion(), Quaternion(0.5f, -1, 2, 3), Quaternion(0.5f, -1, 2, 3)},
                      ProductCase{Quaternion(0.5f, -1, 2, 3), Quaternion(), Quaternion(0.5f, -1, 2, 3)},
                      ProductCase{Quaternion(0, 1, 0, 0), Quaternion(0, 0, 1, 0), Quaternion(0, 0, 0, 1)},
                      ProductCase{Quaternion(0, 0, 1, 0), Quaternion(0, 1, 0, 0), Quaternion(0, 0, 0, -1)},
                      ProductCase{Quaternion(1, 2, 3, 4), Quaternion(5, 6, 7, 8), Quaternion(-60, 12, 30, 24)}));

TEST(Quaternion, SelfProductReadsBothOperandsFirst)
{
    Quaternion q(0, 1, 0, 0);
    q *= q; // i * i = -1
    EXPECT_EQ(q, Quaternion(-1, 0, 0, 0));
    // Squaring (1, 2, 3, 4) gives w = 1 - 4 - 9 - 16 = -28, and each vector part doubles to (4, 6,
    // 8); overwriting w before reading it would spoil x, y and z.
    Quaternion r(1, 2, 3, 4);
    r *= r;
    EXPECT_EQ(r, Quaternion(-28, 4, 6, 8));
}

TEST(Quaternion, FromAxisAngleNormalisesTheAxisArgument)
{
    Vector3D axis(0.0f, 0.0f, 2.0f);
    // The axis is taken by reference and normalised in place, (0, 0, 2) becoming (0, 0, 1). The
    // angle is in degrees, so 180 gives w = cos 90° = 0 and z = sin 90° = 1.
    const Quaternion q = Quaternion::FromAxisAngle(axis, 180.0f);
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 1.0f, 1e-6f);
    EXPECT_EQ(axis, Vector3D(0.0f, 0.0f, 1.0f));

    Vector3D none;
    // A zero axis stays zero and yields w = 1, the identity, not the cos 45° a 90-degree turn
    // would give; a zero quaternion likewise comes through Normalize unchanged.
    const Quaternion still = Quaternion::FromAxisAngle(none, 90.0f);
    EXPECT_EQ(none, Vector3D());
    EXPECT_NEAR(still.w, 1.0f, 1e-6f);

    Quaternion zero(0, 0, 0, 0);
    zero.Normalize();
    EXPECT_EQ(zero, Quaternion(0, 0, 0, 0));
}

TEST(Quaternion, ToMatrixFollowsItsFormula)
{
    Vector3D z(0.0f, 0.0f, 1.0f);
    float out[16];
    // Filling the array with 99 first shows that ToMatrix writes all 16 floats.
    for (float& f : out)
        f = 99.0f;
    Quaternion::ToMatrix(Quaternion::FromAxisAngle(z, 90.0f), out);
    // The element formulas give the transpose of RotationZ for the same angle.
    Matrix4x4 rotation = Matrix4x4::RotationZ(90.0f);
    rotation.Transpose();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(out[i], rotation.m[i], 1e-6f) << "float " << i;

    Matrix4x4 identity;
    // The Matrix4x4 form of ToMatrix turns the identity quaternion into the identity matrix, with
    // ones at indices 0, 5, 10 and 15.
    Quaternion::ToMatrix(Quaternion(), identity);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity.m[i], (i % 5 == 0) ? 1.0f : 0.0f);
}

TEST(Vector3D, CrossNormalizeAndOperators)
{
    // Cross follows the right-hand rule. Unlike Vector2D::Normalize, which keeps vectors shorter
    // than 0.0005, the 3D form also divides a length of 0.0001.
    EXPECT_EQ(Cross(Vector3D(1, 0, 0), Vector3D(0, 1, 0)), Vector3D(0, 0, 1));
    EXPECT_EQ(Cross(Vector3D(0, 1, 0), Vector3D(1, 0, 0)), Vector3D(0, 0, -1));
    Vector3D v(0.0f, 3.0f, 4.0f);
    v.Normalize();
    EXPECT_TRUE(Near(v, Vector3D(0.0f, 0.6f, 0.8f)));
    Vector3D tiny(0.0001f, 0.0f, 0.0f);
    tiny.Normalize(); // only length 0 is spared
    EXPECT_TRUE(Near(tiny, Vector3D(1.0f, 0.0f, 0.0f)));
    Vector3D zero;
    zero.Normalize();
    EXPECT_EQ(zero, Vector3D());
    EXPECT_EQ(Vector3D(1, 2, 3) - Vector3D(3, 2, 1), Vector3D(-2, 0, 2));
    EXPECT_EQ(Vector3D(1, 2, 3) * 2.0f, Vector3D(2, 4, 6));
}
