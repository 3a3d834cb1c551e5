/*
 * A zone that swaps the follow camera's wanted offset on entry and restores it on leaving, while
 * the camera does the easing itself.
 */
#include "Duskvale_GameCameraTrigger.h"

#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameCamera.h"
#include "Duskvale_GameState.h"

DUSKVALE_CLASS_FUNCTIONS(GameCameraTrigger)

GameCameraTrigger::GameCameraTrigger()
    : restoreOnLeave(true), camera(nullptr), savedOffsetX(0.0f), savedOffsetY(0.0f), offsetX(0.0f), offsetY(0.0f)
{
}

GameCameraTrigger::GameCameraTrigger(const Lumora::SpriteAnimationList& animations)
    : ITrigger(animations), restoreOnLeave(true), camera(nullptr), savedOffsetX(0.0f), savedOffsetY(0.0f),
      offsetX(0.0f), offsetY(0.0f)
{
}

// A copy has no camera until Setup runs for it.
GameCameraTrigger::GameCameraTrigger(const GameCameraTrigger& other)
    : ITrigger(other), restoreOnLeave(true), camera(nullptr), savedOffsetX(0.0f), savedOffsetY(0.0f),
      offsetX(0.0f), offsetY(0.0f)
{
}

Core::Object* GameCameraTrigger::Clone() const
{
    return LUMORA_NEW GameCameraTrigger(*this);
}

void GameCameraTrigger::Setup(const std::string& name, bool /*once*/)
{
    camera = FindObject<GameCamera>(name);
}

void GameCameraTrigger::OnEnter()
{
    if (camera == nullptr)
        return;
    // The wanted offset is saved, not the eased one, so leaving restores the framing the camera
    // was heading to.
    savedOffsetX = camera->GetOffsetX();
    savedOffsetY = camera->GetOffsetY();
    camera->SetOffsetX(offsetX);
    camera->SetOffsetY(offsetY);
    // While this is set, the base Update does not call OnEnter again as the player stays inside.
    fired = true;
}

void GameCameraTrigger::OnLeave()
{
    fired = false;
    if (restoreOnLeave && camera != nullptr)
    {
        camera->SetOffsetX(savedOffsetX);
        camera->SetOffsetY(savedOffsetY);
    }
}
