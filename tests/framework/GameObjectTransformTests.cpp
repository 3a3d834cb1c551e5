// A game object's transform: the matrix written into its node, the setters'
// order of work, and the objects mounted on it.

#include <gtest/gtest.h>

#include <cmath>

#include "Core_SmartPointer.h"
#include "FrameworkTestSupport.h"
#include "Lumora_GameObject.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3D.h"

namespace
{

using Core::SmartPointer;
using Lumora::GameObject;
using Math::Vector2D;
using Math::Vector3D;

Vector3D NodePoint(const GameObject& object, float x, float y)
{
    // Maps a local point at depth 0 through the node's matrix, so the result's z is only the depth
    // the matrix adds, which the rows below expect to equal the z order.
    return object.GetSceneNode()->GetTransformation() * Vector3D(x, y, 0.0f);
}

void ExpectNear(const Vector2D& expected, const Vector2D& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
}

// One pose per row: the setters' inputs, a local point, and where that point should land. The
// angle is in degrees, and the scale is per axis.
struct TransformRow
{
    const char* what;
    Vector2D position;
    float zOrder;
    Vector2D center;
    float angle;
    float scaleX, scaleY;
    Vector2D local;
    Vector3D expected; // p + R(a) (S q - c), at depth z
};

TEST(GameObjectTransform, LocalPointsLandAtPositionPlusTheTurnedScaledOffsetFromTheCentre)
{
    // Worked row three: S q = (2, 3), minus c = (0, 2), a quarter turn gives (-2, 0), and adding p
    // gives (8, 20) at depth 5. Row four picks q so that S q equals c, which lands exactly on p.
    const TransformRow rows[] = {
        {"identity pose", {3, -4}, 2, {0, 0}, 0, 1, 1, {0, 0}, {3, -4, 2}},
        {"identity pose, a local point", {3, -4}, 2, {0, 0}, 0, 1, 1, {1, 2}, {4, -2, 2}},
        {"centre, quarter turn and scale", {10, 20}, 5, {2, 1}, 90, 2, 3, {1, 1}, {8, 20, 5}},
        {"centre lands on the position", {10, 20}, 0, {2, 1}, 90, 2, 3, {1, 1.0f / 3.0f}, {10, 20, 0}},
        {"half turn about the centre", {0, 0}, 0, {1, 0}, 180, 1, 1, {0, 0}, {1, 0, 0}},
        {"scale before turn", {0, 0}, 0, {0, 0}, 90, 2, 1, {1, 0}, {0, 2, 0}},
    };
    for (const TransformRow& row : rows)
    {
        // Each row's name is attached to any failure in this pass, so a failing row can be told
        // apart from the others.
        SCOPED_TRACE(row.what);
        SmartPointer<GameObject> object = LUMORA_NEW GameObject;
        // The z order is set first and the position last, because the position setter rebuilds the
        // matrix and the z order alone does not.
        object->SetZOrder(row.zOrder);
        object->SetCenter(row.center);
        object->SetScale(row.scaleX, row.scaleY);
        object->SetRotationAngle(row.angle);
        object->SetPosition(row.position);
        const Vector3D landed = NodePoint(*object, row.local.x, row.local.y);
        EXPECT_NEAR(row.expected.x, landed.x, 1e-4f);
        EXPECT_NEAR(row.expected.y, landed.y, 1e-4f);
        EXPECT_NEAR(row.expected.z, landed.z, 1e-4f);
    }
}

TEST(GameObjectTransform, WithoutCentreTurnOrScaleTheMatrixIsExactlyTheTranslation)
{
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    object->SetZOrder(7.5f);
    object->SetPosition(12.25f, -3.5f);
    // Without a centre, turn or scale, every one of the 16 entries is compared exactly rather than
    // within a tolerance.
    const Math::Matrix4x4 expected = Math::Matrix4x4::Translation(12.25f, -3.5f, 7.5f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected.m[i], object->GetSceneNode()->GetTransformation().m[i]) << i;
}

TEST(GameObjectTransform, ZOrderWaitsForTheNextRebuild)
{
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    object->SetPosition(1, 2);
    object->SetZOrder(9);
    // Setting the z order after the position leaves the matrix's depth entry at 0 until
    // UpdateTransform, even though the getter already reports 9.
    EXPECT_EQ(0.0f, object->GetSceneNode()->GetTransformation().m[14]);
    EXPECT_EQ(9.0f, object->GetZOrder());
    object->UpdateTransform();
    EXPECT_EQ(9.0f, object->GetSceneNode()->GetTransformation().m[14]);
}

TEST(GameObjectTransform, DirectionSettersKeepTheOtherComponent)
{
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    object->SetRotationAngle(90);
    // Direction (cos 90, sin 90) = (0, 1): x -1 turns it to (-1, 1).
    object->SetDirectionX(-1);
    // The angle is the direction's atan2 in degrees: atan2(1, -1) is 135.
    EXPECT_NEAR(135.0f, object->GetRotationAngle(), 1e-3f);
    object->SetRotationAngle(0);
    // (1, 0) with y -1: (1, -1).
    object->SetDirectionY(-1);
    // atan2(-1, 1) gives -45, so the expected angle is signed, not 315.
    EXPECT_NEAR(-45.0f, object->GetRotationAngle(), 1e-3f);
}

// --- mounting ------------------------------------------------------------------

TEST(GameObjectMounting, AQuarterTurnCarriesAChildFromTheRightToAbove)
{
    SmartPointer<GameObject> parent = LUMORA_NEW GameObject;
    SmartPointer<GameObject> child = LUMORA_NEW GameObject;
    parent->SetPosition(5, 5);
    child->SetPosition(15, 5);
    child->SetRotationAngle(10);
    // The child is mounted at an offset of (10, 0) from the parent.
    parent->Mount(child);

    parent->SetRotationAngle(90);
    // The quarter turn carries the offset (10, 0) to (0, 10), placing the child at (5, 15). The
    // child's own 10 degrees gain the parent's 90 degrees.
    ExpectNear(Vector2D(5, 15), child->GetPosition());
    EXPECT_NEAR(100.0f, child->GetRotationAngle(), 1e-4f);
    // The child's node follows at once.
    const Vector3D origin = NodePoint(*child, 0, 0);
    EXPECT_NEAR(5.0f, origin.x, 1e-4f);
    EXPECT_NEAR(15.0f, origin.y, 1e-4f);
}

TEST(GameObjectMounting, AChainOfThreeMovesByOneOffset)
{
    SmartPointer<GameObject> a = LUMORA_NEW GameObject;
    SmartPointer<GameObject> b = LUMORA_NEW GameObject;
    SmartPointer<GameObject> c = LUMORA_NEW GameObject;
    b->SetPosition(10, 0);
    c->SetPosition(20, 0);
    a->Mount(b);
    // The chain is a carrying b, and b carrying c; b and c keep offsets of 10 and 20 from a.
    b->Mount(c);

    a->SetPosition(3, 4);
    ExpectNear(Vector2D(3, 4), a->GetPosition());
    ExpectNear(Vector2D(13, 4), b->GetPosition());
    ExpectNear(Vector2D(23, 4), c->GetPosition());

    // A turn of the root turns the grandchild about the root, too.
    a->SetRotationAngle(180);
    // A half turn about a at (3, 4) sends the offsets to (-10, 0) and (-20, 0), giving (-7, 4) and
    // (-17, 4).
    ExpectNear(Vector2D(-7, 4), b->GetPosition());
    ExpectNear(Vector2D(-17, 4), c->GetPosition());
}

TEST(GameObjectMounting, MountingItselfAndUnmountingAStrangerChangeNothing)
{
    SmartPointer<GameObject> a = LUMORA_NEW GameObject;
    SmartPointer<GameObject> b = LUMORA_NEW GameObject;
    SmartPointer<GameObject> stranger = LUMORA_NEW GameObject;
    b->Mount(stranger);

    // Mounting an object on itself must add no entry and set no parent.
    a->Mount(a);
    EXPECT_TRUE(a->GetMountedObjects().empty());
    EXPECT_EQ(nullptr, a->GetMountParent());

    // The stranger is carried by b, so a's unmount must leave b's link and list untouched.
    a->UnMount(stranger);
    EXPECT_EQ(b.Get(), stranger->GetMountParent());
    ASSERT_EQ(1u, b->GetMountedObjects().size());
}

TEST(GameObjectMounting, ACycleIsRefused)
{
    SmartPointer<GameObject> a = LUMORA_NEW GameObject;
    SmartPointer<GameObject> b = LUMORA_NEW GameObject;
    SmartPointer<GameObject> c = LUMORA_NEW GameObject;
    a->Mount(b);
    b->Mount(c);
    // c is refused because it is already carried by a through b. b is refused next because a
    // already carries b directly.
    c->Mount(a); // a carries c through b
    b->Mount(a);
    EXPECT_EQ(nullptr, a->GetMountParent());
    EXPECT_TRUE(c->GetMountedObjects().empty());
    ASSERT_EQ(1u, b->GetMountedObjects().size());

    // Moving any of them ends.
    c->SetPosition(1, 1);
    a->SetPosition(2, 2);
    // Moving a by (2, 2) carries c from (1, 1) to (3, 3). This returns only because no cycle was
    // linked.
    ExpectNear(Vector2D(3, 3), c->GetPosition());
}

TEST(GameObjectMounting, AChildMountedElsewhereLeavesItsFormerCarrier)
{
    SmartPointer<GameObject> first = LUMORA_NEW GameObject;
    SmartPointer<GameObject> second = LUMORA_NEW GameObject;
    SmartPointer<GameObject> child = LUMORA_NEW GameObject;
    first->Mount(child);
    // Mounting on a second carrier removes the child from the first one's list, so moving the
    // first carrier no longer moves the child.
    second->Mount(child);
    EXPECT_TRUE(first->GetMountedObjects().empty());
    EXPECT_EQ(second.Get(), child->GetMountParent());

    first->SetPosition(100, 0);
    ExpectNear(Vector2D(0, 0), child->GetPosition());
    second->SetPosition(0, 5);
    ExpectNear(Vector2D(0, 5), child->GetPosition());
}

TEST(GameObjectMounting, AChildMountedTwiceMovesTwiceAndStaysUntilItsLastUnmount)
{
    SmartPointer<GameObject> parent = LUMORA_NEW GameObject;
    SmartPointer<GameObject> child = LUMORA_NEW GameObject;
    parent->Mount(child);
    // A duplicate mount keeps two entries, so one move of (1, 0) reaches the child twice and it
    // ends at (2, 0).
    parent->Mount(child);
    parent->SetPosition(1, 0);
    ExpectNear(Vector2D(2, 0), child->GetPosition());

    // Each unmount removes one entry, and the parent link is cleared only when the last entry
    // goes.
    parent->UnMount(child);
    EXPECT_EQ(parent.Get(), child->GetMountParent()) << "still carried once";
    parent->UnMount(child);
    EXPECT_EQ(nullptr, child->GetMountParent());
    EXPECT_TRUE(parent->GetMountedObjects().empty());
}

TEST(GameObjectMounting, AChildThatGoesAwayLeavesNoPointerBehind)
{
    SmartPointer<GameObject> parent = LUMORA_NEW GameObject;
    {
        // Twice on one carrier, then cleaned up and released.
        SmartPointer<GameObject> child = LUMORA_NEW GameObject;
        parent->Mount(child);
        parent->Mount(child);
        // Cleanup removes both entries for the child, not just one.
        child->Cleanup();
        EXPECT_TRUE(parent->GetMountedObjects().empty());
    }
    {
        // Mounted after its cleanup: its release still unlinks it.
        SmartPointer<GameObject> child = LUMORA_NEW GameObject;
        child->Cleanup();
        // Mounting after Cleanup still adds an entry, and releasing the child removes that entry
        // as it goes.
        parent->Mount(child);
    }
    EXPECT_TRUE(parent->GetMountedObjects().empty());
    parent->SetPosition(4, 4); // would reach freed children

    // A carrier that goes away frees its children.
    SmartPointer<GameObject> child = LUMORA_NEW GameObject;
    {
        SmartPointer<GameObject> carrier = LUMORA_NEW GameObject;
        carrier->Mount(child);
    }
    // Releasing the carrier clears the child's parent link, so the child's later move touches no
    // freed carrier.
    EXPECT_EQ(nullptr, child->GetMountParent());
    child->SetPosition(1, 1);
}

} // namespace
