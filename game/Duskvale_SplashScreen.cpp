#include "Duskvale_SplashScreen.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameState.h"
#include "Duskvale_MyGame.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lumora_GameObject.h"

namespace
{
// Engine key codes and mouse buttons.
const std::int32_t kKeyEnter = 9;
const std::int32_t kKeyEscape = 22;
const std::int32_t kKeySpace = 27;
const std::int32_t kLeftButton = 0;
const std::int32_t kRightButton = 2;

const float kFadeStep = 0.02f;

// What a skip does in each state; the others ignore it.
struct SkipForm
{
    const char* from;
    const char* to;
};
const SkipForm kSkips[] = {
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
    movementSM->Save(file);
}

void SplashScreen::Load(Core::File* file)
{
    Lumora::Level::Load(file);
    movementSM->Load(file);
}

void SplashScreen::OnStart() {}

void SplashScreen::Update(float dt)
{
    movementSM->Run(dt);

    const Input::Keyboard* keyboard = Input::GetKeyboard();
    const Input::Mouse* mouse = Input::GetMouse();
    const bool leave = (keyboard != nullptr && (keyboard->IsTriggered(kKeyEscape) ||
                                                keyboard->IsTriggered(kKeySpace) ||
                                                keyboard->IsTriggered(kKeyEnter))) ||
                       (mouse != nullptr && mouse->IsTriggered(kLeftButton));
    if (leave)
    {
        if (MyGame* game = GetMyGame())
            game->GoToNextLevel();
    }

    std::int32_t key = 0;
    const bool skip = (keyboard != nullptr && keyboard->GetTriggered(key)) ||
                      (mouse != nullptr && mouse->IsTriggered(kRightButton));
    if (!skip)
        return;
    const Core::String current = movementSM->GetCurrentStateName();
    for (const SkipForm& form : kSkips)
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
        object->SetOpacity(opacity - kFadeStep);
    else if (opacity < 1.0f)
        object->SetOpacity(opacity + kFadeStep);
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
    if (GUIText* caption = FindObject<GUIText>("caption"))
        caption->SetFadeOut(true);
}

void SplashScreen::OnUpdateCorvantisOut(float /*dt*/)
{
    FadeSprite("corvantis", false);
}

void SplashScreen::OnEnterToTitle(float /*dt*/)
{
    if (MyGame* game = GetMyGame())
        game->GoToNextLevel();
}

bool SplashScreen::Always(float /*dt*/)
{
    return true;
}
