/*
 * Sets up the framework game with Duskvale's fixed frame rate, volume, physics tuning, title and
 * icon, reads the hot keys each frame, and decides every physics contact through a named rule set.
 * OnPhysicsContact picks the set by the current level index, while each MaterialRules method
 * always evaluates one fixed set. Both paths end in Evaluate, which hands the two objects' names
 * to the rule evaluator and switches the framework's one-way collision on when a matching rule is
 * one-sided. Load clears the level body lists before the framework reads the save.
 */
#include "Duskvale_MyGame.h"

#include <string_view>

#include "Duskvale_ContactRules.h"
#include "Duskvale_GameState.h"
#include "Duskvale_Registrations.h"
#include "GUI_HUD.h"
#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "Physics_PhysicsEngine.h"

namespace
{

// The view points into the object's own name string, so it is only usable while that object lives
// and keeps that name.
std::string_view NameOf(const Lumora::GameObject* object)
{
    const Core::String& name = object->GetName();
    return std::string_view(name.data(), name.size());
}

// Returns whether the contact is made; restitution and friction are passed through for the rules
// to overwrite. A null `other` reaches the rules as a null name pointer, not as an empty name.
bool Evaluate(const Duskvale::ContactRuleSet& rules, Lumora::GameObject* object, Lumora::GameObject* other,
              float* restitution, float* friction)
{
    std::string_view otherName;
    if (other != nullptr)
        otherName = NameOf(other);
    bool oneSided = false;
    const bool result = Duskvale::EvaluateContactRules(rules, NameOf(object), other ? &otherName : nullptr,
                                                       restitution, friction, &oneSided);
    // Here the switch is only ever turned on, never off.
    if (oneSided)
        Lumora::Game::SetOneWayCollision(true);
    return result;
}

} // namespace

MyGame::MyGame(Lumora::LevelFactory* factory, const Engine::ApplicationSettings& settings,
               std::uint32_t startingLevelIndex)
    : Lumora::Game(factory, settings, startingLevelIndex)
{
    Duskvale::KeepGameClassesLinked();
    SetDesiredFrameRate(60.0);
    LockFrameRate(true);
    SetMasterVolume(1.0f);
    GetPhysicsEngine()->SetScale(15.0f);
    GetPhysicsEngine()->SetAccuracy(150);
    SetTitle("Duskvale");
    SetIcon(GetDirectory() + "\\Resources\\GameIcon\\GameIcon.ico");
}

void MyGame::PushToScript(lua_State* state)
{
    // The userdata holds the framework game's address, on which the "Game"
    // table's operations run.
    Lumora::Game::PushToScript(state);
}

void MyGame::Save(Core::File* file)
{
    Lumora::Game::Save(file);
}

void MyGame::Load(Core::File* file)
{
    Duskvale::ForgetLevelBodies();
    Lumora::Game::Load(file);
}

void MyGame::OnStart()
{
    if (GUI::HUD* hud = GUI::HUD::GetInstance())
        hud->ShowCursor(false);
}

void MyGame::Update(float)
{
    Input::Keyboard* keyboard = GetKeyboard();
    if (keyboard == nullptr)
        return;
    if (keyboard->IsTriggered(Input::Key_F12))
        AutoToggleFullScreen();
    if (keyboard->IsTriggered(Input::Key_F11))
    {
        // The checkpoint is cleared before the restart, so the restarted level does not find it
        // valid.
        Checkpoint.valid = false;
        RestartLevel();
    }
    // Shift must be held down, while the digit must go down in this very frame.
    if (!keyboard->IsPressed(Input::Key_Shift))
        return;
    // '1' to '9' are levels 0 to 8 and '0' is level 9; the first digit that
    // went down, in that order, wins.
    for (std::uint32_t level = 0; level < 10; ++level)
    {
        // Digit keys are taken to follow Key_0 in order. Level 0 maps to Key_0 + 1, the '1' key;
        // level 8 maps to Key_0 + 9; level 9 falls to Key_0 itself.
        const std::int32_t key = level < 9 ? Input::Key_0 + 1 + std::int32_t(level) : Input::Key_0;
        if (keyboard->IsTriggered(key))
        {
            Checkpoint.valid = false;
            GoToLevel(level);
            return;
        }
    }
}

bool MyGame::OnPhysicsContact(Lumora::GameObject* object, Lumora::GameObject* other, float* coefficient1,
                              float* coefficient2)
{
    // No rules in the splash, the cutscene, the credits or an unknown level:
    // the presets stand and the contact is made.
    const Duskvale::ContactRuleSet* rules = Duskvale::ContactRulesForLevel(GetCurrentLevelIndex());
    // Evaluate runs only when a rule set exists, because of the short-circuit.
    return rules == nullptr || Evaluate(*rules, object, other, coefficient1, coefficient2);
}

// Unlike OnPhysicsContact, these ignore the current level: each one always evaluates its own set.
bool MyGame::TitleMaterialRules(Lumora::GameObject* object, Lumora::GameObject* other, float* restitution,
                                float* friction)
{
    return Evaluate(Duskvale::TitleContactRules(), object, other, restitution, friction);
}

bool MyGame::CommonMaterialRules(Lumora::GameObject* object, Lumora::GameObject* other, float* restitution,
                                 float* friction)
{
    return Evaluate(Duskvale::CommonContactRules(), object, other, restitution, friction);
}

bool MyGame::Level4MaterialRules(Lumora::GameObject* object, Lumora::GameObject* other, float* restitution,
                                 float* friction)
{
    return Evaluate(Duskvale::Level4ContactRules(), object, other, restitution, friction);
}

bool MyGame::Level6MaterialRules(Lumora::GameObject* object, Lumora::GameObject* other, float* restitution,
                                 float* friction)
{
    return Evaluate(Duskvale::Level6ContactRules(), object, other, restitution, friction);
}

bool MyGame::Level7MaterialRules(Lumora::GameObject* object, Lumora::GameObject* other, float* restitution,
                                 float* friction)
{
    return Evaluate(Duskvale::Level7ContactRules(), object, other, restitution, friction);
}

bool MyGame::Level8MaterialRules(Lumora::GameObject* object, Lumora::GameObject* other, float* restitution,
                                 float* friction)
{
    return Evaluate(Duskvale::Level8ContactRules(), object, other, restitution, friction);
}
