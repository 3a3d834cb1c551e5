/*
 * Builds and frees the assets, moving objects and static shapes the collision tests share, and
 * checks the records they produce. SingleFrameActor, Body and ActorShelf each chain a new frame
 * into a new animation and then into a new actor. Each frees that actor with DeleteActorTree,
 * which reaches every frame linked this way. Body adds a DynamicObject that Attach links to its
 * actor and that Move gives a previous and a current pose. FractionOf and RecordIsFinite read back
 * what a collision query produced.
 */
#include "CollisionTestSupport.h"

#include "Collision_DynamicObject.h"

namespace CollisionTest
{

void ResetProcessState()
{
    // Counters first, then the maximum interpolation value back to its default, so no test sees
    // what an earlier one left behind.
    Collision2D::ResetCollisionCounters();
    Collision2D::SetMaximumInterpolationValue(Collision2D::DefaultMaximumInterpolationValue);
}

SingleFrameActor::SingleFrameActor(const Collision2D::LumRect& rectangle)
{
    // The frame is linked into the animation and the animation into the actor, so the destructor's
    // DeleteActorTree reaches all three; the frame pointer stays valid for the caller until then.
    actor = LUMORA_NEW Collision2D::CollisionActor();
    Collision2D::CollisionAnimation* animation = LUMORA_NEW Collision2D::CollisionAnimation();
    frame = LUMORA_NEW Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(rectangle, true);
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
}

SingleFrameActor::~SingleFrameActor()
{
    // Frees the actor, its animation, the frame and every shape the caller added to that frame.
    Collision2D::DeleteActorTree(actor);
}

void AddOutwardBox(Collision2D::CollisionFrame& frame, float left, float bottom, float right, float top, bool flip)
{
    using Math::Vector2D;
    // Clockwise with y up: bottom right to left, left side upwards, top left
    // to right, right side downwards. The left normal (-d.y, d.x) of each
    // then points away from the box.
    frame.AddCollisionLineSegment(Vector2D(right, bottom), Vector2D(left, bottom), 1, flip);
    // Left side, for left -10, bottom -5, top 5: (-10,-5) to (-10,5) gives d (0,10) and left
    // normal (-10,0), pointing to negative x, away from the box.
    frame.AddCollisionLineSegment(Vector2D(left, bottom), Vector2D(left, top), 2, flip);
    frame.AddCollisionLineSegment(Vector2D(left, top), Vector2D(right, top), 3, flip);
    frame.AddCollisionLineSegment(Vector2D(right, top), Vector2D(right, bottom), 4, flip);
}

Body::Body(const Collision2D::LumRect& rectangle) : m_Actor(rectangle) {}

void Body::Move(const Math::Vector2D& from, const Math::Vector2D& to, float fromDegrees, float toDegrees)
{
    // Both old and new pose are set before PrepareStep, which runs last on the finished pair.
    m_Object.SetOldPosition(from);
    m_Object.SetPosition(to);
    m_Object.SetOldOrientation(fromDegrees);
    m_Object.SetOrientation(toDegrees);
    m_Object.PrepareStep();
}

ActorShelf::~ActorShelf()
{
    // Every actor handed out by Box or Ball is freed here, with its animation, frame and shapes.
    for (Collision2D::CollisionActor* actor : m_Actors)
        Collision2D::DeleteActorTree(actor);
}

Collision2D::CollisionActor* ActorShelf::Shelve(Collision2D::CollisionFrame* frame)
{
    // Wraps the frame in a new animation and actor and records the actor; callers get a pointer
    // they must not delete.
    Collision2D::CollisionActor* actor = LUMORA_NEW Collision2D::CollisionActor();
    Collision2D::CollisionAnimation* animation = LUMORA_NEW Collision2D::CollisionAnimation();
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
    m_Actors.push_back(actor);
    return actor;
}

Collision2D::CollisionActor* ActorShelf::Box(float halfWidth, float halfHeight)
{
    Collision2D::CollisionFrame* frame = LUMORA_NEW Collision2D::CollisionFrame();
    // LumRect takes top, left, right, bottom: Box(10, 5) gives top 5, left -10, right 10, bottom
    // -5, with the four segments on those edges.
    frame->SetBoundingRectangle(Collision2D::LumRect(halfHeight, -halfWidth, halfWidth, -halfHeight), true);
    AddOutwardBox(*frame, -halfWidth, -halfHeight, halfWidth, halfHeight);
    return Shelve(frame);
}

Collision2D::CollisionActor* ActorShelf::Ball(float radius)
{
    Collision2D::CollisionFrame* frame = LUMORA_NEW Collision2D::CollisionFrame();
    // A square of side 2 * radius centred on the origin, around the circle.
    frame->SetBoundingRectangle(Collision2D::LumRect(radius, -radius, radius, -radius), true);
    frame->AddCollisionCircle(Math::Vector2D(), radius, 1, true);
    return Shelve(frame);
}

std::unique_ptr<Collision2D::StaticCollisionLineSegment> MakeStaticSegment(const Math::Vector2D& a,
                                                                          const Math::Vector2D& b, int32_t userId,
                                                                          uint8_t plane)
{
    // Geometry, user id and z plane are set on a new shape returned in a unique_ptr, so the test
    // frees it when the pointer goes out of scope.
    std::unique_ptr<Collision2D::StaticCollisionLineSegment> shape(LUMORA_NEW Collision2D::StaticCollisionLineSegment());
    shape->SetLineSegment(LUMORA_NEW Math::LineSegment2D(a, b));
    shape->SetUserId(userId);
    shape->SetZCollision(plane);
    return shape;
}

std::unique_ptr<Collision2D::StaticCollisionCircle> MakeStaticCircle(const Math::Vector2D& centre, float radius,
                                                                    int32_t userId, uint8_t plane)
{
    std::unique_ptr<Collision2D::StaticCollisionCircle> shape(LUMORA_NEW Collision2D::StaticCollisionCircle());
    shape->SetCircle(LUMORA_NEW Math::Circle2D(centre, radius));
    shape->SetUserId(userId);
    shape->SetZCollision(plane);
    return shape;
}

float FractionOf(const Collision2D::DynamicObject& object, const Collision2D::COLLISION_C& record)
{
    const Math::Vector2D motion = object.GetDisplacement();
    // Projects the contact position's offset from the old position onto the displacement and
    // divides by its squared length: old (0,0), displacement (10,0), contact (4,3) gives 40 / 100
    // = 0.4. Zero displacement returns 0 instead of dividing by zero.
    const float lengthSquared = Math::Dot(motion, motion);
    if (lengthSquared == 0.0f)
        return 0.0f;
    return Math::Dot(record.contactPosition - object.GetOldPosition(), motion) / lengthSquared;
}

namespace
{
bool Finite(const Math::Vector2D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

::testing::AssertionResult RecordIsFinite(const Collision2D::ShapeContactRecord& record)
{
    // The count is checked first because it bounds the slot loop below that indexes contactPoint
    // and normal.
    if (record.numberOfIntersectedPoints < 0 || record.numberOfIntersectedPoints > 4)
        return ::testing::AssertionFailure() << "point count " << record.numberOfIntersectedPoints;
    if (!Finite(record.contactPosition) || !std::isfinite(record.contactOrientation) ||
        !std::isfinite(record.penetrationDistance))
        return ::testing::AssertionFailure() << "pose " << record.contactPosition << " " << record.contactOrientation
                                             << " penetration " << record.penetrationDistance;
    // Only the slots below the point count are checked; entries past it may hold anything.
    for (int slot = 0; slot < record.numberOfIntersectedPoints; ++slot)
        if (!Finite(record.contactPoint[slot]) || !Finite(record.normal[slot]))
            return ::testing::AssertionFailure() << "slot " << slot << " point " << record.contactPoint[slot]
                                                 << " normal " << record.normal[slot];
    return ::testing::AssertionSuccess();
}

} // namespace CollisionTest
