#include "CollisionTestSupport.h"

namespace CollisionTest
{

void ResetProcessState()
{
    Collision2D::ResetCollisionCounters();
}

SingleFrameActor::SingleFrameActor(const Collision2D::LumRect& rectangle)
{
    actor = LUMORA_NEW Collision2D::CollisionActor();
    Collision2D::CollisionAnimation* animation = LUMORA_NEW Collision2D::CollisionAnimation();
    frame = LUMORA_NEW Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(rectangle, true);
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
}

SingleFrameActor::~SingleFrameActor()
{
    Collision2D::DeleteActorTree(actor);
}

void AddOutwardBox(Collision2D::CollisionFrame& frame, float left, float bottom, float right, float top, bool flip)
{
    using Math::Vector2D;
    // Clockwise with y up: bottom right to left, left side upwards, top left
    // to right, right side downwards. The left normal (-d.y, d.x) of each
    // then points away from the box.
    frame.AddCollisionLineSegment(Vector2D(right, bottom), Vector2D(left, bottom), 1, flip);
    frame.AddCollisionLineSegment(Vector2D(left, bottom), Vector2D(left, top), 2, flip);
    frame.AddCollisionLineSegment(Vector2D(left, top), Vector2D(right, top), 3, flip);
    frame.AddCollisionLineSegment(Vector2D(right, top), Vector2D(right, bottom), 4, flip);
}

} // namespace CollisionTest
