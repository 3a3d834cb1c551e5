/*
 * Follows a target with a dead-zone box and an eased catch-up, while the per-axis follow switches
 * are shared by all cameras. Each Update eases the framing offset and rebuilds the box around the
 * framed point. It then steps the catch-up on the followed axes, marks the axes the target has
 * left, and finally clamps the camera's height to the target.
 */
#include "Duskvale_GameCamera.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"

namespace
{
// The framing offset eases at a fixed rate, whatever the follow rate.
const float OffsetRate = 0.2f;
// Frames of arrival in a row after which the catch-up ends.
const std::int32_t SettledFrames = 10;
// The largest height between the target and the camera.
const float VerticalWindow = 250.0f;
} // namespace

// Both axes start unfollowed, and a catch-up moves an axis only once some camera has seen the
// target leave its box on that axis.
bool GameCamera::followX = false;
bool GameCamera::followY = false;

DUSKVALE_CLASS_FUNCTIONS(GameCamera)

GameCamera::GameCamera() : Lumora::Camera(45.0f)
{
    ResetFollowState();
}

GameCamera::GameCamera(float fieldOfView) : Lumora::Camera(fieldOfView)
{
    ResetFollowState();
}

GameCamera::GameCamera(const GameCamera& other) : Lumora::Camera(other)
{
    ResetFollowState();
}

GameCamera::~GameCamera() = default;

void GameCamera::ResetFollowState()
{
    followRate = 0.2f;
    target = nullptr;
    offset = Math::Vector2D(0.0f, 0.0f);
    // Starting at 1 puts a new camera in catch-up. With no axis followed, the goal is its own
    // position, so it arrives at once and goes idle after ten frames.
    catchUpFrames = 1;
    // The box is 140 wide (-70 to +70 on x) and spans -120 to +150 on y around the framed point.
    deadZoneMinOffset = Math::Vector2D(-70.0f, -120.0f);
    deadZoneMaxOffset = Math::Vector2D(70.0f, 150.0f);
    smoothedOffset = Math::Vector2D(0.0f, 0.0f);
    deadZoneMin = Math::Vector2D(0.0f, 0.0f);
    deadZoneMax = Math::Vector2D(0.0f, 0.0f);
}

Core::Object* GameCamera::Clone() const
{
    return LUMORA_NEW GameCamera(*this);
}

void GameCamera::SetOffset(const Math::Vector2D& value)
{
    offset = value;
    smoothedOffset = value;
}

bool GameCamera::Approach(Math::Vector2D& current, const Math::Vector2D& goal, float rate)
{
    const float dx = (goal.x - current.x) * rate;
    const float dy = (goal.y - current.y) * rate;
    if (dx * dx + dy * dy < 2.0f)
        return true;
    current.x += dx * rate;
    current.y += dy * rate;
    return false;
}

bool GameCamera::StepCameraTo(const Math::Vector2D& goal, float rate)
{
    Math::Vector2D position = GetPosition();
    const bool arrived = Approach(position, goal, rate);
    SetPosition(position);
    return arrived;
}

void GameCamera::UpdateDeadZone()
{
    const Math::Vector2D& position = GetPosition();
    // Example: a camera at (500, 300) with eased offset (0, 50) frames (500, 250), so the box is x
    // 430 to 570 and y 130 to 400.
    deadZoneMin = Math::Vector2D(position.x - smoothedOffset.x + deadZoneMinOffset.x,
                                 position.y - smoothedOffset.y + deadZoneMinOffset.y);
    deadZoneMax = Math::Vector2D(position.x - smoothedOffset.x + deadZoneMaxOffset.x,
                                 position.y - smoothedOffset.y + deadZoneMaxOffset.y);
}

void GameCamera::Update(float /*dt*/)
{
    if (target == nullptr)
        return;
    Approach(smoothedOffset, offset, OffsetRate);
    // The target's position is read once, before the camera moves.
    const float tx = target->GetPositionX();
    const float ty = target->GetPositionY();
    UpdateDeadZone();

    const bool outsideX = tx < deadZoneMin.x || tx > deadZoneMax.x;
    const bool outsideY = ty < deadZoneMin.y || ty > deadZoneMax.y;
    if (catchUpFrames != 0)
    {
        Math::Vector2D goal = GetPosition();
        if (followX)
            goal.x = smoothedOffset.x + tx;
        if (followY)
            goal.y = ty + smoothedOffset.y;
        // Each frame of arrival adds one and any frame still moving resets the count to 1, so it
        // passes 10 only after ten arrivals in a row.
        if (StepCameraTo(goal, followRate))
            ++catchUpFrames;
        else
            catchUpFrames = 1;
        if (catchUpFrames > SettledFrames)
        {
            followX = false;
            followY = false;
            catchUpFrames = 0;
        }
    }
    else if (outsideX || outsideY)
    {
        catchUpFrames = 1;
    }
    // Once set, an axis stays followed until the camera has settled.
    if (!followX)
        followX = outsideX;
    if (!followY)
        followY = outsideY;

    // The window compares heights directly, without the offset.
    const float cameraY = GetPositionY();
    // Example: with the camera at height 0 and the target at 300, d is 300, so the camera moves to
    // 50 and the gap becomes exactly 250.
    const float d = ty - cameraY;
    if (d > VerticalWindow)
        SetPositionY(cameraY + d - VerticalWindow);
    else if (d < -VerticalWindow)
        SetPositionY(cameraY + d + VerticalWindow);
}
