// The player's two machines: their builders and every callback they run.
// "PlayerSM" moves the player (FALL, JOG, DIE, JUMP, IDLE, RUN);
// "PlayerGravitySM" owns the game's gravity direction (DOWN, UP).


#include "Core_Memory.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameState.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_PlayerBehavior.h"
#include "Lumora_Sprite.h"

namespace
{
typedef Lumora::State<PlayerBehavior> PlayerState;

// One state with minimum time 0 and no OnExit.
PlayerState* MakeState(const char* name, Lumora::StateAction<PlayerBehavior> onEnter,
                       Lumora::StateAction<PlayerBehavior> onUpdate)
{
    PlayerState* state = LUMORA_NEW PlayerState(0.0f);
    state->name = name;
    state->SetOnEnter(onEnter);
    state->SetOnUpdate(onUpdate);
    return state;
}

// A transition that fires in the first update its condition holds.
void AddTransition(PlayerState* state, std::int32_t target, Lumora::StateCondition<PlayerBehavior> condition)
{
    state->transitions.push_back({target, condition, 0.0f, 0.0f});
}

// The jump's vertical speed, against gravity, and each boost's.
const float JumpSpeed = 25.0f;
// The slow drift of a dead player against gravity.
const float DeathDrift = 3.0f;
// Per update while dead: the white-out's gain, the player's fade, and the
// white-out beyond which the player fades.
const float WhiteOutStep = 0.01f;
const float PlayerFadeStep = 0.02f;
const float WhiteOutBeforeFade = 0.7f;
const float FadedOut = 0.001f;

const char* const NearBoxMessage = "Not when I'm this close to the box...";
const float NearBoxMessageSeconds = 2.0f;
} // namespace

Core::SmartPointer<PlayerStateMachine> BuildPlayerSM(PlayerBehavior* owner)
{
    enum
    {
        Fall,
        Jog,
        Die,
        Jump,
        Idle,
        Run
    };
    PlayerState* fall = MakeState("FALL", &PlayerBehavior::OnEnterFall, &PlayerBehavior::UpdateFall);
    AddTransition(fall, Idle, &PlayerBehavior::IsOnGround);
    PlayerState* jog = MakeState("JOG", &PlayerBehavior::OnEnterJog, &PlayerBehavior::UpdateJog);
    AddTransition(jog, Idle, &PlayerBehavior::HasNoDirectionInput);
    AddTransition(jog, Run, &PlayerBehavior::IsFastEnough);
    AddTransition(jog, Jump, &PlayerBehavior::WantsJump);
    PlayerState* die = MakeState("DIE", &PlayerBehavior::OnEnterDie, &PlayerBehavior::UpdateDie);
    PlayerState* jump = MakeState("JUMP", &PlayerBehavior::OnEnterJump, &PlayerBehavior::UpdateJump);
    AddTransition(jump, Fall, &PlayerBehavior::IsDescending);
    PlayerState* idle = MakeState("IDLE", &PlayerBehavior::OnEnterIdle, &PlayerBehavior::UpdateIdle);
    AddTransition(idle, Jog, &PlayerBehavior::HasDirectionInput);
    AddTransition(idle, Jump, &PlayerBehavior::WantsJump);
    PlayerState* run = MakeState("RUN", &PlayerBehavior::OnEnterRun, &PlayerBehavior::UpdateRun);
    AddTransition(run, Idle, &PlayerBehavior::HasNoDirectionInput);
    AddTransition(run, Jump, &PlayerBehavior::WantsJump);
    AddTransition(run, Jog, &PlayerBehavior::HasTurned);

    PlayerStateMachine::StateList states;
    for (PlayerState* state : {fall, jog, die, jump, idle, run})
        states.push_back(state);
    Core::SmartPointer<PlayerStateMachine> machine(LUMORA_NEW PlayerStateMachine(states, Idle, 0.0f, owner));
    machine->name = "PlayerSM";
    return machine;
}

Core::SmartPointer<PlayerStateMachine> BuildPlayerGravitySM(PlayerBehavior* owner)
{
    enum
    {
        Down,
        Up
    };
    PlayerState* down = MakeState("DOWN", &PlayerBehavior::OnEnterDown, &PlayerBehavior::UpdateDown);
    AddTransition(down, Up, &PlayerBehavior::CanFlipUp);
    PlayerState* up = MakeState("UP", &PlayerBehavior::OnEnterUp, &PlayerBehavior::UpdateUp);
    AddTransition(up, Down, &PlayerBehavior::CanFlipDown);

    PlayerStateMachine::StateList states;
    states.push_back(down);
    states.push_back(up);
    Core::SmartPointer<PlayerStateMachine> machine(LUMORA_NEW PlayerStateMachine(states, Down, 0.0f, owner));
    machine->name = "PlayerGravitySM";
    return machine;
}

// --- movement machine: conditions ------------------------------------------------------

bool PlayerBehavior::IsOnGround(float)
{
    return onGround;
}

bool PlayerBehavior::IsFastEnough(float)
{
    return speed > 25.0f;
}

bool PlayerBehavior::WantsJump(float)
{
    return !jumpLatch && !inputLocked && KeyHeld(KeySpace);
}

bool PlayerBehavior::IsDescending(float)
{
    // A vertical velocity of exactly 0 is not a descent.
    const std::int32_t sign = GetGravitySign();
    return (sign > 0 && velocity.y < 0.0f) || (sign < 0 && velocity.y > 0.0f);
}

bool PlayerBehavior::HasDirectionInput(float)
{
    return !inputLocked && (KeyHeld(KeyRight) || KeyHeld(KeyLeft));
}

bool PlayerBehavior::HasNoDirectionInput(float)
{
    return inputLocked || (!KeyHeld(KeyRight) && !KeyHeld(KeyLeft));
}

bool PlayerBehavior::HasTurned(float)
{
    return GetFacing() != facing;
}

// --- movement machine: callbacks --------------------------------------------------------

void PlayerBehavior::AirControl()
{
    if (!inputLocked)
    {
        if (KeyHeld(KeyRight))
        {
            SetFacing(1);
            velocity.x = speed;
        }
        else if (KeyHeld(KeyLeft))
        {
            SetFacing(-1);
            velocity.x = -speed;
        }
    }
    // Turning in the air loses half the speed above the base.
    if (GetFacing() != facing)
        speed = baseSpeed + (speed - baseSpeed) * 0.5f;
}

void PlayerBehavior::FacingFromKeys()
{
    if (inputLocked)
        return;
    if (KeyHeld(KeyRight))
        SetFacing(1);
    else if (KeyHeld(KeyLeft))
        SetFacing(-1);
}

void PlayerBehavior::OnEnterFall(float)
{
    SetCurrentAnimationName("MAN_JUMP", false);
    jumpHoldCount = 0;
    boostPhase = 0;
}

void PlayerBehavior::UpdateFall(float)
{
    AirControl();
}

void PlayerBehavior::OnEnterJog(float)
{
    SetCurrentAnimationName("MAN_JOG", false);
    SetFacing(!inputLocked && KeyHeld(KeyRight) ? 1 : -1);
    if (GetFacing() != facing)
        speed = baseSpeed;
}

void PlayerBehavior::UpdateJog(float)
{
    FacingFromKeys();
    if (GetFacing() != facing)
        speed = baseSpeed;
    AccelerateJog(static_cast<std::int16_t>(GetFacing()));
}

void PlayerBehavior::OnEnterRun(float)
{
    SetCurrentAnimationName("MAN_RUN", false);
}

void PlayerBehavior::UpdateRun(float)
{
    FacingFromKeys();
    AccelerateRun(static_cast<std::int16_t>(GetFacing()));
    if (GetFacing() != facing)
    {
        speed = baseSpeed;
        playerSM->SetState("JOG");
    }
}

void PlayerBehavior::OnEnterIdle(float)
{
    SetCurrentAnimationName("MAN_IDLE", false);
    if (HasNoDirectionInput(0.0f))
        speed = baseSpeed;
    jumpHoldCount = 0;
    boostPhase = 0;
    flippedSinceLanding = false;
}

void PlayerBehavior::UpdateIdle(float)
{
    // Friction and the contacts slow or carry the body; only the speed resets.
    if (HasNoDirectionInput(0.0f))
        speed = baseSpeed;
}

void PlayerBehavior::OnEnterJump(float)
{
    SetCurrentAnimationName("MAN_JUMP", false);
    jumpLatch = true;
    Math::Vector2D carried = carriedVelocity;
    if (previousState == "IDLE")
        carried = Math::Vector2D(0.0f, 0.0f);
    else if (previousState == "JOG" || previousState == "RUN")
    {
        // A platform's horizontal motion is taken over only the way the
        // player faces.
        if ((facing == 1 && carried.x < 0.0f) || (facing == -1 && carried.x > 0.0f))
            carried.x = -carried.x;
    }
    Math::Vector2D bodyVelocity(0.0f, 0.0f);
    GetVelocity(bodyVelocity);
    const Math::Vector2D direction = Math::Normalized(bodyVelocity);
    velocity = Math::Vector2D(speed * direction.x, JumpSpeed * static_cast<float>(GetGravitySign())) + carried;
}

void PlayerBehavior::UpdateJump(float)
{
    ApplyJumpBoost();
    AirControl();
}

void PlayerBehavior::OnEnterDie(float)
{
    SetCurrentAnimationName("MAN_DIE", false);
    isDead = true;
    SetVelocity(Math::Vector2D(0.0f, DeathDrift * static_cast<float>(GetGravitySign())));
    RemoveAllForces();
    if (Lumora::Sprite* whitebox = FindObject<Lumora::Sprite>("whitebox"))
        whitebox->SetVisible(true);
}

void PlayerBehavior::UpdateDie(float)
{
    // Without a white-out the player stays dead.
    Lumora::Sprite* whitebox = FindObject<Lumora::Sprite>("whitebox");
    if (whitebox == nullptr)
        return;
    whitebox->SetOpacity(whitebox->GetOpacity() + WhiteOutStep);
    const float fade = GetOpacity() - PlayerFadeStep;
    if (whitebox->GetOpacity() > WhiteOutBeforeFade)
        SetOpacity(fade);
    // Asked again every update until the level goes.
    if (fade <= FadedOut)
        if (MyGame* game = GetMyGame())
            game->RestartLevel();
}

// --- gravity machine ---------------------------------------------------------------------

bool PlayerBehavior::CanFlipUp(float)
{
    return !nearBox && !flipLocked && KeyHeld(KeyUp) && !flippedSinceLanding;
}

bool PlayerBehavior::CanFlipDown(float)
{
    return !nearBox && !flipLocked && KeyHeld(KeyDown) && !flippedSinceLanding;
}

void PlayerBehavior::Flip(const Math::Vector2D& direction, std::int32_t sign)
{
    // Only a change re-applies gravity; the level start's (0, 0) always
    // differs, so the builders' forces are replaced at the first update.
    if (GravityDirection != direction)
    {
        GravityDirection = direction;
        ReapplyGravityToAll(false);
    }
    SetGravitySign(sign);
    playerSM->SetState("FALL");
    // One flip per landing: IDLE clears it.
    flippedSinceLanding = true;
}

void PlayerBehavior::OnEnterDown(float)
{
    Flip(Math::Vector2D(0.0f, -1.0f), 1);
}

void PlayerBehavior::OnEnterUp(float)
{
    Flip(Math::Vector2D(0.0f, 1.0f), -1);
}

void PlayerBehavior::UpdateDown(float)
{
    ShowNearBoxCaption(KeyUp);
}

void PlayerBehavior::UpdateUp(float)
{
    ShowNearBoxCaption(KeyDown);
}

void PlayerBehavior::ShowNearBoxCaption(std::int32_t key)
{
    GUICaption* caption = FindObject<GUICaption>("caption");
    if (caption == nullptr)
        return;
    if (nearBox && KeyPressed(key))
    {
        boxCaptionShown = true;
        caption->SetFadeOut(false);
        caption->SetDuration(NearBoxMessageSeconds);
        caption->SetCaption(NearBoxMessage);
    }
    // Once away from the box the message may fade when its time is up.
    if (boxCaptionShown && !nearBox)
    {
        boxCaptionShown = false;
        caption->SetFadeOut(true);
    }
}
