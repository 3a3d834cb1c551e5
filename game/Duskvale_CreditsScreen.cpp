#include "Duskvale_CreditsScreen.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Input_Keyboard.h"
#include "Lumora_Game.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Sprite.h"

namespace
{
const std::int32_t kKeyEscape = 22;
const float kStartSpeed = 8.5f;
const float kFastSpeed = 25.0f;
const float kStartFadeTime = 2.0f;
const float kFastFadeTime = 1.0f;
// The picture has scrolled out this far past its half height.
const float kOutOfSight = 350.0f;
} // namespace

CreditsScreen::CreditsScreen() : scrollSpeed(kStartSpeed), fadeStarted(false), fadeTime(kStartFadeTime) {}

CreditsScreen::~CreditsScreen() = default;

DUSKVALE_CLASS_FUNCTIONS(CreditsScreen)

void CreditsScreen::OnStart()
{
    fadeStarted = false;
    scrollSpeed = kStartSpeed;
    fadeTime = kStartFadeTime;
}

void CreditsScreen::Update(float /*dt*/)
{
    Lumora::Sprite* picture = FindObject<Lumora::Sprite>("credits");
    if (picture == nullptr)
        return;
    const Input::Keyboard* keyboard = Input::GetKeyboard();
    if (keyboard != nullptr && keyboard->IsTriggered(kKeyEscape))
    {
        scrollSpeed = kFastSpeed;
        fadeTime = kFastFadeTime;
    }
    picture->SetVelocity(Math::Vector2D(0.0f, scrollSpeed));
    const float half = static_cast<float>(picture->GetFrameHeight(0)) * 0.5f;
    const float y = picture->GetPositionY();
    if (!fadeStarted && y > half)
    {
        if (Lumora::JukeBox* jukebox = GetJukeBox())
            jukebox->SetMusicVolume(0.0f, fadeTime);
        fadeStarted = true;
    }
    if (y > half + kOutOfSight)
        if (Lumora::Game* game = Lumora::GetGame())
            game->GoToLevel(kTitleLevelIndex);
}
