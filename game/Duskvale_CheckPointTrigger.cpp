/*
 * On entry, the trigger writes the shared Checkpoint record from its own position and the facing
 * and gravity that levels set on it. OnStart and Setup both force once, so each start records the
 * checkpoint at most once.
 */
#include "Duskvale_CheckPointTrigger.h"

#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"

DUSKVALE_CLASS_FUNCTIONS(CheckPointTrigger)

namespace
{
// How far behind the player, against his facing, the camera is put back.
constexpr float CameraLead = 350.0f;
} // namespace

CheckPointTrigger::CheckPointTrigger() : facing(1), gravity(1) {}

CheckPointTrigger::CheckPointTrigger(const Lumora::SpriteAnimationList& animations)
    : ITrigger(animations), facing(1), gravity(1)
{}

CheckPointTrigger::CheckPointTrigger(const CheckPointTrigger& other) : ITrigger(other), facing(1), gravity(1) {}

Core::Object* CheckPointTrigger::Clone() const
{
    return LUMORA_NEW CheckPointTrigger(*this);
}

void CheckPointTrigger::OnStart()
{
    ITrigger::OnStart();
    // This is set after the base start, so the zone fires only once whatever ITrigger::OnStart
    // left in place.
    once = true;
    facing = 1;
    gravity = 1;
}

void CheckPointTrigger::Setup(const std::string& /*name*/, bool /*once*/)
{
    once = true;
}

void CheckPointTrigger::OnEnter()
{
    const Math::Vector2D& position = GetPosition();
    Checkpoint.valid = true;
    Checkpoint.facing = facing;
    Checkpoint.gravity = gravity;
    Checkpoint.playerPosition = position;
    // The camera is placed against the facing. At x 1000, facing 1 gives a camera x of 650, and
    // facing -1 gives 1350.
    Checkpoint.cameraPosition = Math::Vector2D(position.x - float(facing) * CameraLead, position.y);
    fired = true;
}
