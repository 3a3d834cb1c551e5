/*
 * Runs the splash level as the state machine movementSM, whose callbacks fade named objects by
 * fixed opacity steps, show the caption and move on to the next level. Each Update runs the
 * machine first and then reads input: a leave key or left click calls GoToNextLevel, and any other
 * triggered key or a right click moves the current state to its paired state through Skips. Save
 * and Load handle the level's data first and then the machine's, so the two must keep that order.
 * The machine is built in the constructor by BuildMovementSM.
 */
#include "Duskvale_SplashScreen.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameState.h"
#include "Duskvale_Keys.h"
#include "Duskvale_MyGame.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lumora_GameObject.h"

namespace
{
// Mouse buttons.
const std::int32_t LeftButton = 0;
const std::int32_t RightButton = 2;

const float FadeStep = 0.02f;

// What a skip does in each state; the others ignore it.
struct SkipForm
{
    const char* from;
    const char* to;
};
// Matched against the current state's name in order; a state not listed as a from ignores the
// skip, and CAPTION_IN jumps straight to TO_TITLE, whose entry leaves the screen.
const SkipForm Skips[] = {
    {"CORVANTIS_IN", "CORVANTIS_OUT"},
    {"LUMORA_IN", "LUMORA_OUT"},
    {"PELBROOK_IN", "PELBROOK_OUT"},
    {"CAPTION_IN", "TO_TITLE"},
};

} // namespace

DUSKVALE_CLASS_FUNCTIONS(SplashScreen)

SplashScreen::SplashScreen()
{
    BuildMovementSM();
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::Save(Core::File* file)
{
    Lumora::Level::Save(file);
    movementSM.Save(file);
}

void SplashScreen::Load(Core::File* file)
{
    Lumora::Level::Load(file);
    movementSM.Load(file);
}

void SplashScreen::OnStart() {}

void SplashScreen::Update(float dt)
{
    // The machine runs before input is read, so a skip acts on the state the machine is in after
    // this update's step.
    movementSM->Run(dt);

    const Input::Keyboard* keyboard = Duskvale::GetGameKeyboard();
    const Input::Mouse* mouse = Input::GetMouse();
    // Leaving is tested first but does not return, so the skip test below still runs in the same
    // update.
    const bool leave = Duskvale::IsNewlyPressed(Input::Key_Escape) || Duskvale::IsNewlyPressed(Input::Key_Space) ||
                       Duskvale::IsNewlyPressed(Input::Key_Enter) ||
                       (mouse != nullptr && mouse->IsTriggered(LeftButton));
    if (leave)
    {
        if (MyGame* game = GetMyGame())
            game->GoToNextLevel();
    }

    std::int32_t key = 0;
    const bool skip =
        (keyboard != nullptr && keyboard->GetTriggered(key)) || (mouse != nullptr && mouse->IsTriggered(RightButton));
    if (!skip)
        return;
    // Skips goes by the state name, so a renamed state in the generated builder silently stops
    // responding to skips.
    const Core::String current = movementSM->GetCurrentStateName();
    for (const SkipForm& form : Skips)
    {
        if (current == form.from)
        {
            movementSM->SetState(form.to);
            return;
        }
    }
}

void SplashScreen::FadeSprite(const std::string& name, bool fadeIn)
{
    Lumora::GameObject* object = FindObject<Lumora::GameObject>(name);
    if (object == nullptr)
        return;
    const float opacity = object->GetOpacity();
    if (!fadeIn)
        object->SetOpacity(opacity - FadeStep);
    else if (opacity < 1.0f)
        object->SetOpacity(opacity + FadeStep);
}

void SplashScreen::OnUpdateLumoraOut(float /*dt*/)
{
    FadeSprite("lumora", false);
}

void SplashScreen::OnUpdatePelbrookOut(float /*dt*/)
{
    FadeSprite("pelbrook", false);
}

void SplashScreen::OnUpdatePelbrookIn(float /*dt*/)
{
    FadeSprite("pelbrook", true);
}

void SplashScreen::OnUpdateLumoraIn(float /*dt*/)
{
    FadeSprite("lumora", true);
}

void SplashScreen::OnUpdateCorvantisIn(float /*dt*/)
{
    FadeSprite("corvantis", true);
}

void SplashScreen::OnEnterCaptionIn(float /*dt*/)
{
    if (GUICaption* caption = FindObject<GUICaption>("caption"))
    {
        caption->SetVisible(true);
        caption->SetCaption("Wake up... please wake up....!");
    }
}

void SplashScreen::OnEnterCaptionOut(float /*dt*/)
{
    // The same object is found as GUIText here and as GUICaption on entering CAPTION_IN; here only
    // its fade is switched on.
    if (GUIText* caption = FindObject<GUIText>("caption"))
        caption->SetFadeOut(true);
}

void SplashScreen::OnUpdateCorvantisOut(float /*dt*/)
{
    FadeSprite("corvantis", false);
}

void SplashScreen::OnEnterToTitle(float /*dt*/)
{
    // Reached from CAPTION_IN by a skip or through the machine's own transitions, and only if a
    // game object is found.
    if (MyGame* game = GetMyGame())
        game->GoToNextLevel();
}

bool SplashScreen::Always(float /*dt*/)
{
    return true;
}
