/*
 * Runs the in-game pause menu as a two-state machine, "OFF" at start and "ON". Opening it pauses
 * the game, freezes the player and dips the master volume step by step to 0.1. Closing it undoes
 * the pause and the freeze, and Update then lets the volume climb back by 0.01 a frame to 1. Its
 * items resume, quit to the "title" level after a second Enter, restart the level from its
 * beginning, or open the options box, which then takes the keys. Nothing runs during the first 60
 * frames after the start.
 */
#include "Duskvale_GUIPauseMenu.h"

#include <algorithm>

#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GUIOptionsMenu.h"
#include "Duskvale_GameState.h"
#include "Duskvale_MenuControls.h"

DUSKVALE_CLASS_FUNCTIONS(GUIPauseMenu)

namespace
{
const Duskvale::MenuItem Items[] = {
    {"resume", "RESUME"}, {"quit", "QUIT"}, {"restart", "RESTART"}, {"options", "OPTIONS"}};
constexpr std::size_t ItemCount = sizeof(Items) / sizeof(Items[0]);
constexpr std::int16_t Resume = 0;
constexpr std::int16_t Quit = 1;
constexpr std::int16_t Restart = 2;
constexpr std::int16_t Options = 3;
constexpr std::uint32_t InputDelay = 60;
// The volume steps per frame and where the dip while paused stops.
constexpr float VolumeStep = 0.01f;
// From 1.0, the dip takes about 90 open frames to reach 0.1, and the climb after closing takes
// about 90 closed frames to get back to 1.0.
constexpr float PausedVolume = 0.1f;

// Leaving the level at full volume, unless the player muted the game.
void RestoreFullVolume()
{
    // When muted, the volume is left untouched.
    if (!SoundMuted)
        Duskvale::SetMasterVolume(1.0f);
}
} // namespace

GUIPauseMenu::GUIPauseMenu() : selection(0), inputDelay(0), confirmQuit(false)
{
    BuildPauseMenuSM();
}

GUIPauseMenu::GUIPauseMenu(const Lumora::SpriteAnimationList& animations)
    : GUIElement(animations), selection(0), inputDelay(0), confirmQuit(false)
{
    BuildPauseMenuSM();
}

GUIPauseMenu::GUIPauseMenu(const GUIPauseMenu& other)
    : GUIElement(other), selection(other.selection), inputDelay(other.inputDelay), confirmQuit(other.confirmQuit),
      pauseMenuSM(other.pauseMenuSM, this)
{}

GUIPauseMenu::~GUIPauseMenu() = default;

Core::Object* GUIPauseMenu::Clone() const
{
    return LUMORA_NEW GUIPauseMenu(*this);
}

void GUIPauseMenu::Save(Core::File* file)
{
    GUIElement::Save(file);
    pauseMenuSM.Save(file);
}

void GUIPauseMenu::Load(Core::File* file)
{
    GUIElement::Load(file);
    pauseMenuSM.Load(file);
}

void GUIPauseMenu::BuildPauseMenuSM()
{
    typedef Lumora::State<GUIPauseMenu> PauseState;
    MachineType::StateList states;

    PauseState* off = LUMORA_NEW PauseState(0.0f);
    off->name = "OFF";
    off->SetOnEnter(&GUIPauseMenu::EnterOff);
    off->transitions.push_back({1, &GUIPauseMenu::IsOpenRequested, 0.0f, 0.0f});
    states.push_back(off);

    PauseState* on = LUMORA_NEW PauseState(0.0f);
    on->name = "ON";
    on->SetOnEnter(&GUIPauseMenu::EnterOn);
    on->SetOnUpdate(&GUIPauseMenu::UpdateOn);
    on->transitions.push_back({0, &GUIPauseMenu::IsCloseRequested, 0.0f, 0.0f});
    states.push_back(on);

    pauseMenuSM = LUMORA_NEW MachineType(states, 0, 0.0f, this);
    pauseMenuSM->name = "PauseMenuSM";
}

void GUIPauseMenu::OnStart()
{
    selection = 0;
    inputDelay = 0;
    confirmQuit = false;
}

void GUIPauseMenu::Hide()
{
    GUIElement::Hide();
    confirmQuit = false;
    Duskvale::WithdrawMenuQuestion();
}

void GUIPauseMenu::ShowItems(bool show)
{
    Duskvale::ShowMenuItems(Items, ItemCount, show);
}

void GUIPauseMenu::UpdateSelection()
{
    Duskvale::UpdateQuittingMenuSelection(selection, Items, ItemCount, Quit, confirmQuit);
}

void GUIPauseMenu::Update(float dt)
{
    if (inputDelay < InputDelay)
    {
        ++inputDelay;
        return;
    }
    // While the menu is closed the volume climbs back to full by itself.
    if (!SoundMuted && pauseMenuSM->GetCurrentStateName() == "OFF")
        Duskvale::SetMasterVolume(std::min(Duskvale::GetMasterVolume() + VolumeStep, 1.0f));
    // The options box open on top takes the keys.
    const GUIOptionsMenu* optionsBox = FindObject<GUIOptionsMenu>("optionsbox");
    // While the box's machine is ON, the pause machine, pop-in and selection all stand still. The
    // volume neither dips nor climbs, since the pause menu stays ON but UpdateOn does not run.
    if (optionsBox != nullptr && optionsBox->GetOptionsSM()->GetCurrentStateName() == "ON")
        return;
    // Runs even when hidden, so the OFF state can see an open request.
    pauseMenuSM->Run(dt);
    if (!GetVisible())
        return;
    // Unlike the title menu, a frame with Enter skips the pop-in and the selection step and only
    // acts.
    if (!Duskvale::IsNewlyPressed(Input::Key_Enter))
    {
        Grow();
        FadeIn();
        UpdateSelection();
        return;
    }
    Act();
}

void GUIPauseMenu::Act()
{
    switch (selection)
    {
    case Resume:
        // Resume forces the machine to "OFF" directly instead of going through the close
        // transition.
        pauseMenuSM->SetState("OFF");
        break;
    case Quit:
        if (confirmQuit)
        {
            // GamePaused is a shared flag, so it is cleared before leaving, and the dipped volume
            // is restored.
            GamePaused = false;
            RestoreFullVolume();
            if (Lumora::Game* game = Lumora::GetGame())
                game->GoToLevelByName("title");
        }
        else
        {
            // Set even when there is no caption to ask in: a second Enter
            // still quits.
            confirmQuit = true;
            Duskvale::AskMenuQuestion(*this, "Exit current game? \nPress <Enter> again to confirm.");
        }
        break;
    case Restart:
        GamePaused = false;
        // From the level's beginning, not from the last checkpoint.
        Checkpoint.valid = false;
        RestoreFullVolume();
        if (Lumora::Game* game = Lumora::GetGame())
            game->RestartLevel();
        break;
    case Options:
        if (GUIOptionsMenu* optionsBox = FindObject<GUIOptionsMenu>("optionsbox"))
        {
            // The box is made visible before its machine goes ON, since its Update returns at once
            // while it is invisible. It then skips its first two visible frames, so this Enter
            // does not act inside the box.
            optionsBox->SetVisible(true);
            optionsBox->GetOptionsSM()->SetState("ON");
        }
        break;
    default:
        break;
    }
}

void GUIPauseMenu::EnterOff(float /*dt*/)
{
    Hide();
    ShowItems(false);
    // GamePaused is cleared here and set in EnterOn, so the global flag follows the machine's
    // state.
    GamePaused = false;
    shownFrames = 0;
    Duskvale::FreezePlayer(false);
}

void GUIPauseMenu::EnterOn(float /*dt*/)
{
    SetVisible(true);
    ShowItems(true);
    GamePaused = true;
    Duskvale::FreezePlayer(true);
}

void GUIPauseMenu::UpdateOn(float /*dt*/)
{
    // The dip stops at 0.1, and with SoundMuted set the volume is not touched.
    shownFrames = std::min(shownFrames + 1, 20);
    // The music dips slowly while the game is paused.
    if (!SoundMuted)
        Duskvale::SetMasterVolume(std::max(Duskvale::GetMasterVolume() - VolumeStep, PausedVolume));
}

bool GUIPauseMenu::IsOpenRequested(float /*dt*/)
{
    return Duskvale::IsMenuOpenRequested();
}

bool GUIPauseMenu::IsCloseRequested(float /*dt*/)
{
    return Duskvale::IsMenuCloseRequested(shownFrames);
}
