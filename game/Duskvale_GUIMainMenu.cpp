/*
 * Runs the title screen's menu as a two-state machine whose enter callbacks show or hide the
 * sprite and its items and freeze or free the player. Update first counts out the start delay,
 * then runs the machine, and only while the menu is visible animates the pop-in, moves the
 * selection and acts on Enter. The selection and the quit question pass through the shared menu
 * helpers, which the pause menu calls the same way.
 */
#include "Duskvale_GUIMainMenu.h"

#include <algorithm>

#include "Duskvale_BaseLevel.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Duskvale_MenuControls.h"
#include "Engine_Application.h"

DUSKVALE_CLASS_FUNCTIONS(GUIMainMenu)

namespace
{
const Duskvale::MenuItem Items[] = {
    {"fullscreen", "FULLSCREEN"}, {"mute", "MUTE"}, {"credits", "CREDITS"}, {"quit", "QUIT"}};
// The index constants below must follow the order of Items, since Act switches on the selection
// index.
constexpr std::size_t ItemCount = sizeof(Items) / sizeof(Items[0]);
constexpr std::int16_t FullScreen = 0;
constexpr std::int16_t Mute = 1;
constexpr std::int16_t Credits = 2;
constexpr std::int16_t Quit = 3;
// Frames the menu waits after its start, so that the Escape that may still be
// held from the screen before cannot open it.
constexpr std::uint32_t InputDelay = 60;
} // namespace

GUIMainMenu::GUIMainMenu() : selection(0), inputDelay(0), confirmQuit(false)
{
    BuildMenuSM();
}

GUIMainMenu::GUIMainMenu(const Lumora::SpriteAnimationList& animations)
    : GUIElement(animations), selection(0), inputDelay(0), confirmQuit(false)
{
    BuildMenuSM();
}

GUIMainMenu::GUIMainMenu(const GUIMainMenu& other)
    : GUIElement(other), selection(other.selection), inputDelay(other.inputDelay), confirmQuit(other.confirmQuit),
      menuSM(other.menuSM, this)
{}

GUIMainMenu::~GUIMainMenu() = default;

Core::Object* GUIMainMenu::Clone() const
{
    return LUMORA_NEW GUIMainMenu(*this);
}

void GUIMainMenu::Save(Core::File* file)
{
    GUIElement::Save(file);
    menuSM.Save(file);
}

void GUIMainMenu::Load(Core::File* file)
{
    GUIElement::Load(file);
    menuSM.Load(file);
}

void GUIMainMenu::BuildMenuSM()
{
    typedef Lumora::State<GUIMainMenu> MenuState;
    MachineType::StateList states;

    MenuState* on = LUMORA_NEW MenuState(0.0f);
    on->name = "ON";
    on->SetOnEnter(&GUIMainMenu::EnterOn);
    on->SetOnUpdate(&GUIMainMenu::UpdateOn);
    // Transition targets are indices in push order: 0 is "ON", 1 is "OFF".
    on->transitions.push_back({1, &GUIMainMenu::IsCloseRequested, 0.0f, 0.0f});
    states.push_back(on);

    MenuState* off = LUMORA_NEW MenuState(0.0f);
    off->name = "OFF";
    off->SetOnEnter(&GUIMainMenu::EnterOff);
    off->transitions.push_back({0, &GUIMainMenu::IsOpenRequested, 0.0f, 0.0f});
    states.push_back(off);

    // The machine starts in state 1, "OFF", so the menu stays closed until an open request.
    menuSM = LUMORA_NEW MachineType(states, 1, 0.0f, this);
    menuSM->name = "MenuSM";
}

void GUIMainMenu::OnStart()
{
    selection = 0;
    inputDelay = 0;
    confirmQuit = false;
}

void GUIMainMenu::Hide()
{
    GUIElement::Hide();
    confirmQuit = false;
    Duskvale::WithdrawMenuQuestion();
}

void GUIMainMenu::ShowItems(bool show)
{
    Duskvale::ShowMenuItems(Items, ItemCount, show);
}

void GUIMainMenu::UpdateSelection()
{
    Duskvale::UpdateQuittingMenuSelection(selection, Items, ItemCount, Quit, confirmQuit);
}

void GUIMainMenu::Update(float dt)
{
    // The delay counts Update calls: calls 1 to 60 only raise it to 60, and the machine first runs
    // on the 61st. During the delay no key is read, so a closed menu cannot open.
    if (inputDelay < InputDelay)
    {
        ++inputDelay;
        return;
    }
    // Runs even while the menu is hidden, since only the OFF state's transition can see an open
    // request.
    menuSM->Run(dt);
    if (!GetVisible())
        return;
    Grow();
    FadeIn();
    // Enter acts on the selection as UpdateSelection leaves it on this frame.
    UpdateSelection();
    if (!Duskvale::IsNewlyPressed(Input::Key_Enter))
        return;
    Act();
}

void GUIMainMenu::Act()
{
    switch (selection)
    {
    case FullScreen:
        Duskvale::ToggleFullScreen();
        break;
    case Mute:
        // SoundMuted is the shared flag the pause menu also reads; unmuting here sets the volume
        // to 1.0, unlike the options box's 0.2.
        SoundMuted = !SoundMuted;
        Duskvale::SetMasterVolume(SoundMuted ? 0.0f : 1.0f);
        break;
    case Credits:
        // A level of another class has no fade to the credits to start.
        if (BaseLevel* level = Duskvale::GetCurrentBaseLevel())
        {
            // Both flags are set on the current BaseLevel; with no BaseLevel, the menu and its
            // items are only hidden.
            level->toCredits = true;
            level->levelEnded = true;
        }
        // Hide also clears confirmQuit and withdraws any quit question.
        Hide();
        ShowItems(false);
        // Its opacity is the level's closing fade's.
        if (Lumora::Sprite* fadeBox = FindObject<Lumora::Sprite>("fadebox"))
            fadeBox->SetVisible(true);
        break;
    case Quit:
        // The first Enter on QUIT only asks; a second Enter while confirmQuit holds exits. With no
        // application object, the second Enter does nothing and the question stays.
        if (confirmQuit)
        {
            if (Engine::Application* application = Engine::GetApplication())
                application->Exit();
        }
        else
        {
            // Set even when there is no caption to ask in: a second Enter
            // still quits.
            confirmQuit = true;
            Duskvale::AskMenuQuestion(*this, "Are you sure? \nPress <Enter> to confirm.");
        }
        break;
    default:
        break;
    }
}

void GUIMainMenu::EnterOn(float /*dt*/)
{
    SetVisible(true);
    ShowItems(true);
    // Paired with the unfreeze in EnterOff.
    Duskvale::FreezePlayer(true);
}

void GUIMainMenu::UpdateOn(float /*dt*/)
{
    // Counts the frames the menu has been open, capped at 20; IsCloseRequested is given this
    // count, and EnterOff sets it back to 0.
    shownFrames = std::min(shownFrames + 1, 20);
}

void GUIMainMenu::EnterOff(float /*dt*/)
{
    // Hide comes before ShowItems(false): the backdrop and the quit question go first, then the
    // items.
    Hide();
    ShowItems(false);
    shownFrames = 0;
    Duskvale::FreezePlayer(false);
}

bool GUIMainMenu::IsOpenRequested(float /*dt*/)
{
    return Duskvale::IsMenuOpenRequested();
}

bool GUIMainMenu::IsCloseRequested(float /*dt*/)
{
    return Duskvale::IsMenuCloseRequested(shownFrames);
}
