// The player's two machines: their builders and every callback they run.
// "PlayerSM" moves the player (FALL, JOG, DIE, JUMP, IDLE, RUN);
// "PlayerGravitySM" owns the game's gravity direction (DOWN, UP).

#include <cstddef>

#include "Core_Memory.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameState.h"
#include "Duskvale_Keys.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_PlayerBehavior.h"
#include "Duskvale_PlayerTuning.h"
#include "Lumora_Sprite.h"

namespace
{
// Builds two state machines over PlayerBehavior, one for movement starting in IDLE and one for
// gravity starting in DOWN, and defines the conditions and callbacks they run on the owner. A
// state's index is its enum value, so the state lists, the transition targets, IsInMove and the
// name tables all depend on the order of PlayerMove and PlayerGravity. The machines share the
// behaviour's fields: entering a gravity state calls Flip, which sets the global GravityDirection
// and the gravity sign and forces the movement machine into FALL, while entering IDLE clears
// flippedSinceLanding so that another flip can happen. Keys are read directly in conditions and
// callbacks, and inputLocked makes each one that reads Right, Left or Space act as if none were
// held.
typedef Lumora::State<PlayerBehavior> PlayerState;

// One state with minimum time 0 and no OnExit.
PlayerState* MakeState(const char* name, Lumora::StateAction<PlayerBehavior> onEnter,
                       Lumora::StateAction<PlayerBehavior> onUpdate)
{
    PlayerState* state = LUMORA_NEW PlayerState(0.0f);
    // The name is what SetState looks up and what OnEnterJump compares previousState against, so
    // it must stay the string PlayerMoveName or PlayerGravityName returns.
    state->name = name;
    state->SetOnEnter(onEnter);
    state->SetOnUpdate(onUpdate);
    return state;
}

// A transition that fires in the first update its condition holds.
template <typename Target>
void AddTransition(PlayerState* state, Target target, Lumora::StateCondition<PlayerBehavior> condition)
{
    // The target is stored as its enum value cast to an index into the state list, so it names the
    // right state only while the builders fill each list in enum order.
    state->transitions.push_back({static_cast<std::int32_t>(target), condition, 0.0f, 0.0f});
}

// Looked up by the enum's value, so each table follows its enum's order, as the state lists in the
// builders do.
const char* const MoveNames[] = {"FALL", "JOG", "DIE", "JUMP", "IDLE", "RUN"};
const char* const GravityNames[] = {"DOWN", "UP"};

// Shown by ShowNearBoxCaption when a flip key is newly pressed while nearBox holds.
const char* const NearBoxMessage = "Not when I'm this close to the box...";
} // namespace

using namespace Duskvale::PlayerTuning;

const char* PlayerMoveName(PlayerMove move)
{
    return MoveNames[static_cast<std::size_t>(move)];
}

const char* PlayerGravityName(PlayerGravity gravity)
{
    return GravityNames[static_cast<std::size_t>(gravity)];
}

// The index comparison works because BuildPlayerSM pushes the states in PlayerMove order;
// reordering that list would make this report the wrong move.
bool PlayerBehavior::IsInMove(PlayerMove move) const
{
    return playerSM->GetCurrentIndex() == static_cast<std::int32_t>(move);
}

// DIE gets no transitions and no transition targets it, so the machine enters it only through
// SetState and then stays in it.
Core::SmartPointer<PlayerStateMachine> BuildPlayerSM(PlayerBehavior* owner)
{
    using Move = PlayerMove;
    PlayerState* fall =
        MakeState(PlayerMoveName(Move::Fall), &PlayerBehavior::OnEnterFall, &PlayerBehavior::UpdateFall);
    // FALL leaves only on ground contact and always to IDLE; IDLE then moves on to JOG or JUMP if
    // a key is held.
    AddTransition(fall, Move::Idle, &PlayerBehavior::IsOnGround);
    PlayerState* jog = MakeState(PlayerMoveName(Move::Jog), &PlayerBehavior::OnEnterJog, &PlayerBehavior::UpdateJog);
    AddTransition(jog, Move::Idle, &PlayerBehavior::HasNoDirectionInput);
    // JOG hands over to RUN once speed exceeds RunSpeed (25); at exactly 25 it stays in JOG.
    AddTransition(jog, Move::Run, &PlayerBehavior::IsFastEnough);
    AddTransition(jog, Move::Jump, &PlayerBehavior::WantsJump);
    PlayerState* die = MakeState(PlayerMoveName(Move::Die), &PlayerBehavior::OnEnterDie, &PlayerBehavior::UpdateDie);
    PlayerState* jump =
        MakeState(PlayerMoveName(Move::Jump), &PlayerBehavior::OnEnterJump, &PlayerBehavior::UpdateJump);
    // JUMP's only exit is FALL once the vertical velocity points along gravity; landing is then
    // handled by FALL's own transition.
    AddTransition(jump, Move::Fall, &PlayerBehavior::IsDescending);
    PlayerState* idle =
        MakeState(PlayerMoveName(Move::Idle), &PlayerBehavior::OnEnterIdle, &PlayerBehavior::UpdateIdle);
    AddTransition(idle, Move::Jog, &PlayerBehavior::HasDirectionInput);
    AddTransition(idle, Move::Jump, &PlayerBehavior::WantsJump);
    PlayerState* run = MakeState(PlayerMoveName(Move::Run), &PlayerBehavior::OnEnterRun, &PlayerBehavior::UpdateRun);
    AddTransition(run, Move::Idle, &PlayerBehavior::HasNoDirectionInput);
    AddTransition(run, Move::Jump, &PlayerBehavior::WantsJump);
    // RUN also returns to JOG on a turn; UpdateRun makes the same switch itself in the update
    // where it sees the turn.
    AddTransition(run, Move::Jog, &PlayerBehavior::HasTurned);

    // In the order of PlayerMove.
    PlayerStateMachine::StateList states;
    for (PlayerState* state : {fall, jog, die, jump, idle, run})
        states.push_back(state);
    // Starts at IDLE's index; the owner is the object the member-function callbacks and conditions
    // are run on.
    Core::SmartPointer<PlayerStateMachine> machine(
        LUMORA_NEW PlayerStateMachine(states, static_cast<std::int32_t>(Move::Idle), 0.0f, owner));
    machine->name = "PlayerSM";
    return machine;
}

Core::SmartPointer<PlayerStateMachine> BuildPlayerGravitySM(PlayerBehavior* owner)
{
    using Gravity = PlayerGravity;
    PlayerState* down =
        MakeState(PlayerGravityName(Gravity::Down), &PlayerBehavior::OnEnterDown, &PlayerBehavior::UpdateDown);
    // Each gravity state's transition needs the opposite key, so holding Up while in UP or Down
    // while in DOWN does nothing.
    AddTransition(down, Gravity::Up, &PlayerBehavior::CanFlipUp);
    PlayerState* up = MakeState(PlayerGravityName(Gravity::Up), &PlayerBehavior::OnEnterUp, &PlayerBehavior::UpdateUp);
    AddTransition(up, Gravity::Down, &PlayerBehavior::CanFlipDown);

    // In the order of PlayerGravity.
    PlayerStateMachine::StateList states;
    states.push_back(down);
    states.push_back(up);
    Core::SmartPointer<PlayerStateMachine> machine(
        LUMORA_NEW PlayerStateMachine(states, static_cast<std::int32_t>(Gravity::Down), 0.0f, owner));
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
    return speed > RunSpeed;
}

bool PlayerBehavior::WantsJump(float)
{
    // OnEnterJump sets jumpLatch, so a Space held through the jump cannot start another one until
    // jumpLatch is cleared again; IDLE, JOG and RUN all use this condition.
    return !jumpLatch && !inputLocked && Duskvale::IsKeyHeld(Input::Key_Space);
}

bool PlayerBehavior::IsDescending(float)
{
    // A vertical velocity of exactly 0 is not a descent.
    const std::int32_t sign = GetGravitySign();
    // Under DOWN Flip sets the sign to 1 and gravity points to -y, so a descent is velocity.y
    // below 0; under UP the sign is -1 and a descent is velocity.y above 0; for example velocity.y
    // -0.5 with sign 1 returns true.
    return (sign > 0 && velocity.y < 0.0f) || (sign < 0 && velocity.y > 0.0f);
}

bool PlayerBehavior::HasDirectionInput(float)
{
    // Exact complement of HasNoDirectionInput, so with inputLocked set IDLE never leaves for JOG
    // while JOG and RUN drop back to IDLE.
    return !inputLocked && (Duskvale::IsKeyHeld(Input::Key_Right) || Duskvale::IsKeyHeld(Input::Key_Left));
}

bool PlayerBehavior::HasNoDirectionInput(float)
{
    return inputLocked || (!Duskvale::IsKeyHeld(Input::Key_Right) && !Duskvale::IsKeyHeld(Input::Key_Left));
}

bool PlayerBehavior::HasTurned(float)
{
    // GetFacing is what SetFacing last stored, while facing is a separate field that this file
    // only reads, so a turn shows as the two disagreeing.
    return GetFacing() != facing;
}

// --- movement machine: callbacks --------------------------------------------------------

void PlayerBehavior::AirControl()
{
    if (!inputLocked)
    {
        // With neither key held, or input locked, velocity.x stays as the physics left it; Right
        // wins when both keys are held.
        if (Duskvale::IsKeyHeld(Input::Key_Right))
        {
            SetFacing(1);
            velocity.x = speed;
        }
        else if (Duskvale::IsKeyHeld(Input::Key_Left))
        {
            SetFacing(-1);
            velocity.x = -speed;
        }
    }
    // Turning in the air loses half the speed above the base.
    if (GetFacing() != facing)
        speed = baseSpeed + (speed - baseSpeed) * AirTurnKeep;
}

void PlayerBehavior::FacingFromKeys()
{
    if (inputLocked)
        return;
    if (Duskvale::IsKeyHeld(Input::Key_Right))
        SetFacing(1);
    else if (Duskvale::IsKeyHeld(Input::Key_Left))
        SetFacing(-1);
}

void PlayerBehavior::OnEnterFall(float)
{
    // FALL reuses the jump animation and, like IDLE, clears the held-jump counters so they start
    // from zero at the next jump.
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
    // With input locked or Right not held the player faces left (-1); speed resets only when that
    // facing differs from the facing field.
    SetFacing(!inputLocked && Duskvale::IsKeyHeld(Input::Key_Right) ? 1 : -1);
    if (GetFacing() != facing)
        speed = baseSpeed;
}

void PlayerBehavior::UpdateJog(float)
{
    FacingFromKeys();
    if (GetFacing() != facing)
        speed = baseSpeed;
    // The turn check comes before accelerating, so a reversal builds up from baseSpeed rather than
    // from the old speed.
    AccelerateJog(static_cast<std::int16_t>(GetFacing()));
}

void PlayerBehavior::OnEnterRun(float)
{
    SetCurrentAnimationName("MAN_RUN", false);
}

void PlayerBehavior::UpdateRun(float)
{
    FacingFromKeys();
    // Acceleration comes first; on a turn, speed is reset and the machine switched to JOG by name
    // at once rather than through the HasTurned transition.
    AccelerateRun(static_cast<std::int16_t>(GetFacing()));
    if (GetFacing() != facing)
    {
        speed = baseSpeed;
        playerSM->SetState(PlayerMoveName(PlayerMove::Jog));
    }
}

void PlayerBehavior::OnEnterIdle(float)
{
    SetCurrentAnimationName("MAN_IDLE", false);
    // Speed is kept when a direction key is still held on entry, so landing while moving keeps
    // momentum; clearing flippedSinceLanding lets CanFlipUp and CanFlipDown pass again.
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
    // From IDLE the carried motion is dropped; from JOG or RUN its x is mirrored to the facing
    // side, so facing 1 with carried.x -4 gives 4; any other previous state keeps it whole.
    if (previousState == PlayerMoveName(PlayerMove::Idle))
        carried = Math::Vector2D(0.0f, 0.0f);
    else if (previousState == PlayerMoveName(PlayerMove::Jog) || previousState == PlayerMoveName(PlayerMove::Run))
    {
        // A platform's horizontal motion is taken over only the way the
        // player faces.
        if ((facing == 1 && carried.x < 0.0f) || (facing == -1 && carried.x > 0.0f))
            carried.x = -carried.x;
    }
    Math::Vector2D bodyVelocity(0.0f, 0.0f);
    GetVelocity(bodyVelocity);
    // The body's direction keeps the horizontal heading, scaled by speed: a body velocity of (3,
    // 4) normalises to (0.6, 0.8), so speed 10 gives x = 6, while y is replaced by JumpSpeed
    // against gravity, 25 under DOWN and -25 under UP.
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
    // DeathDrift times the gravity sign points against gravity: +3 in y under DOWN, -3 under UP.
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
    // From a whitebox opacity of 0 it passes WhiteOutBeforeFade after about 71 updates at 0.01
    // each; the player then loses 0.02 per update, so from opacity 1 it reaches FadedOut after
    // about 50 more.
    whitebox->SetOpacity(whitebox->GetOpacity() + WhiteOutStep);
    const float fade = GetOpacity() - PlayerFadeStep;
    // fade is computed every update but applied only past the threshold, so before that the
    // restart check below sees the current opacity minus one step.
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
    // Flip sets flippedSinceLanding and only entering IDLE clears it, so a second flip needs a
    // landing; nearBox and flipLocked also block it, and inputLocked is not checked here.
    return !nearBox && !flipLocked && Duskvale::IsKeyHeld(Input::Key_Up) && !flippedSinceLanding;
}

bool PlayerBehavior::CanFlipDown(float)
{
    return !nearBox && !flipLocked && Duskvale::IsKeyHeld(Input::Key_Down) && !flippedSinceLanding;
}

// Both gravity OnEnter callbacks end here: DOWN passes (0, -1) with sign 1, UP passes (0, 1) with
// sign -1.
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
    // Every flip, even from IDLE or in the middle of a JUMP, puts the movement machine into FALL,
    // which returns to IDLE on ground contact.
    playerSM->SetState(PlayerMoveName(PlayerMove::Fall));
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
    // DOWN watches Up, the key that would flip away from it, so the message explains a flip
    // refused near a box; UP watches Down.
    ShowNearBoxCaption(Input::Key_Up);
}

void PlayerBehavior::UpdateUp(float)
{
    ShowNearBoxCaption(Input::Key_Down);
}

void PlayerBehavior::ShowNearBoxCaption(Input::KeyCode key)
{
    GUICaption* caption = FindObject<GUICaption>("caption");
    // A missing caption object returns before boxCaptionShown is touched, so the flag keeps its
    // value until a caption exists.
    if (caption == nullptr)
        return;
    if (nearBox && Duskvale::IsNewlyPressed(key))
    {
        boxCaptionShown = true;
        caption->SetFadeOut(false);
        caption->SetDuration(NearBoxMessageSeconds);
        caption->SetCaption(NearBoxMessage);
    }
    // Once away from the box the message may fade when its time is up.
    if (boxCaptionShown && !nearBox)
    {
        // Clearing the flag makes fading resume once, on the first update away from the box,
        // instead of being set every update.
        boxCaptionShown = false;
        caption->SetFadeOut(true);
    }
}
