#include "Duskvale_GUIOptionsMenu.h"

#include <algorithm>

#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Duskvale_MenuControls.h"

DUSKVALE_CLASS_FUNCTIONS(GUIOptionsMenu)

namespace
{
// "resume2" wears the pause menu's "RESUME" pictures.
const Duskvale::MenuItem Items[] = {{"resume2", "RESUME"}, {"fullscreen", "FULLSCREEN"}, {"mute", "MUTE"}};
constexpr std::size_t ItemCount = sizeof(Items) / sizeof(Items[0]);
constexpr std::int16_t Resume = 0;
constexpr std::int16_t FullScreen = 1;
constexpr std::int16_t Mute = 2;
} // namespace

GUIOptionsMenu::GUIOptionsMenu() : selection(0)
{
    BuildOptionsSM();
}

GUIOptionsMenu::GUIOptionsMenu(const Lumora::SpriteAnimationList& animations) : GUIElement(animations), selection(0)
{
    BuildOptionsSM();
}

GUIOptionsMenu::GUIOptionsMenu(const GUIOptionsMenu& other)
    : GUIElement(other), selection(other.selection), optionsSM(other.optionsSM, this)
{}

GUIOptionsMenu::~GUIOptionsMenu() = default;

Core::Object* GUIOptionsMenu::Clone() const
{
    return LUMORA_NEW GUIOptionsMenu(*this);
}

void GUIOptionsMenu::Save(Core::File* file)
{
    GUIElement::Save(file);
    optionsSM.Save(file);
}

void GUIOptionsMenu::Load(Core::File* file)
{
    GUIElement::Load(file);
    optionsSM.Load(file);
}

void GUIOptionsMenu::BuildOptionsSM()
{
    typedef Lumora::State<GUIOptionsMenu> OptionsState;
    MachineType::StateList states;

    // No way out of "OFF" of its own: the pause menu asks for "ON".
    OptionsState* off = LUMORA_NEW OptionsState(0.0f);
    off->name = "OFF";
    off->SetOnEnter(&GUIOptionsMenu::EnterOff);
    states.push_back(off);

    OptionsState* on = LUMORA_NEW OptionsState(0.0f);
    on->name = "ON";
    on->SetOnEnter(&GUIOptionsMenu::EnterOn);
    on->SetOnUpdate(&GUIOptionsMenu::UpdateOn);
    on->transitions.push_back({0, &GUIOptionsMenu::IsCloseRequested, 0.0f, 0.0f});
    states.push_back(on);

    optionsSM = LUMORA_NEW MachineType(states, 0, 0.0f, this);
    optionsSM->name = "OptionsSM";
}

void GUIOptionsMenu::OnStart()
{
    popScaleX = 0.0f;
    popScaleY = 0.0f;
    shownFrames = 0;
    selection = 0;
}

void GUIOptionsMenu::Hide()
{
    GUIElement::Hide();
    if (Lumora::Sprite* fadeBox = FindObject<Lumora::Sprite>("fadebox"))
    {
        fadeBox->SetOpacity(0.0f);
        fadeBox->SetVisible(false);
    }
}

void GUIOptionsMenu::ShowItems(bool show)
{
    Duskvale::ShowMenuItems(Items, ItemCount, show);
    Lumora::Sprite* fadeBox = FindObject<Lumora::Sprite>("fadebox");
    if (fadeBox == nullptr)
        return;
    SetVisible(show);
    fadeBox->SetVisible(show);
    fadeBox->SetOpacity(show ? 0.5f : 0.0f);
}

void GUIOptionsMenu::Update(float dt)
{
    if (!GetVisible())
        return;
    // The first two frames after the box became visible are skipped, so that
    // the Enter that opened it from the pause menu does not act here too.
    const std::int32_t before = shownFrames++;
    if (before < 2)
        return;
    optionsSM->Run(dt);
    if (Duskvale::IsNewlyPressed(Input::Key_Enter))
    {
        Act();
        return;
    }
    Grow();
    FadeIn();
    // The box fades on past the other menus' 0.9 to full opacity: opened
    // over the pause menu, it lets none of that menu's items show through.
    const float opacity = GetOpacity();
    if (opacity >= 0.9f && opacity < 1.0f)
        SetOpacity(std::min(1.0f, opacity + 0.05f));
    Duskvale::UpdateMenuSelection(selection, Items, ItemCount);
}

void GUIOptionsMenu::Act()
{
    switch (selection)
    {
    case Resume:
        optionsSM->SetState("OFF");
        break;
    case FullScreen:
        Duskvale::ToggleFullScreen();
        break;
    case Mute:
        // Unmuted from here the game plays at 0.2, not at full volume.
        SoundMuted = !SoundMuted;
        Duskvale::SetMasterVolume(SoundMuted ? 0.0f : 0.2f);
        break;
    default:
        break;
    }
}

void GUIOptionsMenu::EnterOn(float /*dt*/)
{
    SetVisible(true);
    ShowItems(true);
}

void GUIOptionsMenu::UpdateOn(float /*dt*/)
{
    shownFrames = std::min(shownFrames + 1, 20);
}

void GUIOptionsMenu::EnterOff(float /*dt*/)
{
    Hide();
    ShowItems(false);
    shownFrames = 0;
}

bool GUIOptionsMenu::IsCloseRequested(float /*dt*/)
{
    return shownFrames > 15 && Duskvale::IsNewlyPressed(Input::Key_Escape);
}
