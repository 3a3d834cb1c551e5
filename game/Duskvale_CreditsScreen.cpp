/*
 * Each update drives the credits level. It finds the picture named "credits" and sets its upward
 * velocity. It starts the music fade once the picture's y passes half the height of its first
 * frame, and goes to the title level once y is OutOfSight further on. Escape raises the speed and
 * shortens the fade; because the fade starts only once, a press after it has begun changes only
 * the speed.
 */
#include "Duskvale_CreditsScreen.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Duskvale_Keys.h"
#include "Lumora_Game.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Sprite.h"

namespace
{
const float StartSpeed = 8.5f;
const float FastSpeed = 25.0f;
const float StartFadeTime = 2.0f;
const float FastFadeTime = 1.0f;
// The picture has scrolled out this far past its half height.
const float OutOfSight = 350.0f;
} // namespace

CreditsScreen::CreditsScreen() : scrollSpeed(StartSpeed), fadeStarted(false), fadeTime(StartFadeTime) {}

CreditsScreen::~CreditsScreen() = default;

DUSKVALE_CLASS_FUNCTIONS(CreditsScreen)

void CreditsScreen::OnStart()
{
    fadeStarted = false;
    scrollSpeed = StartSpeed;
    fadeTime = StartFadeTime;
}

void CreditsScreen::Update(float /*dt*/)
{
    Lumora::Sprite* picture = FindObject<Lumora::Sprite>("credits");
    // Without the picture nothing happens, and an Escape press in that update is also ignored.
    if (picture == nullptr)
        return;
    if (Duskvale::IsNewlyPressed(Input::Key_Escape))
    {
        scrollSpeed = FastSpeed;
        fadeTime = FastFadeTime;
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
    // For example, a frame height of 600 gives a half of 300: the fade starts past y 300 and the
    // title follows past y 650.
    if (y > half + OutOfSight)
        if (Lumora::Game* game = Lumora::GetGame())
            game->GoToLevel(TitleLevelIndex);
}
