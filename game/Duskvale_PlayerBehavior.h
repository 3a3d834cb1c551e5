#pragma once
// The character the player steers ("man" in every level). Each update it
// reads the contacts of the previous collision step, runs its gravity
// machine ("PlayerGravitySM": DOWN, UP) and then its movement machine
// ("PlayerSM": FALL, JOG, DIE, JUMP, IDLE, RUN), and writes the resulting
// velocity into its rigid body before the frame's physics step.
//
// Its tuning, with the units, is in Duskvale_PlayerTuning.h. The machines'
// builders and callbacks are in Duskvale_PlayerStateMachines.cpp.

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Duskvale_PhysicsBody.h"
#include "Input_KeyTable.h"
#include "Lumora_SpriteAnimation.h"
#include "Lumora_StateMachine.h"
#include "Math_Vector2D.h"

class PlayerBehavior;

typedef Lumora::StateMachine<PlayerBehavior> PlayerStateMachine;

// The movement machine's states and the gravity machine's, in their
// builders' order: each is its state's index in its machine.
enum class PlayerMove : std::int32_t
{
    Fall,
    Jog,
    Die,
    Jump,
    Idle,
    Run
};
enum class PlayerGravity : std::int32_t
{
    Down,
    Up
};
// The state names ("FALL", ..., "DOWN", "UP") the machines and scripts use.
const char* PlayerMoveName(PlayerMove move);
const char* PlayerGravityName(PlayerGravity gravity);

// The movement machine "PlayerSM" and the gravity machine "PlayerGravitySM",
// both owned by (calling back into) `owner`.
Core::SmartPointer<PlayerStateMachine> BuildPlayerSM(PlayerBehavior* owner);
Core::SmartPointer<PlayerStateMachine> BuildPlayerGravitySM(PlayerBehavior* owner);

class PlayerBehavior : public PhysicsBody
{
    LUMORA_DECLARE_CLASS(PlayerBehavior)

public:
    // Each builds both machines with this player as their owner; the fields
    // take their values in OnStart.
    PlayerBehavior();
    explicit PlayerBehavior(const Lumora::SpriteAnimationList& animations);
    // The sprite part and clones of both machines owned by the copy; no other
    // field is copied.
    PlayerBehavior(const PlayerBehavior& other);
    PlayerBehavior& operator=(const PlayerBehavior&) = delete;
    ~PlayerBehavior() override;

    Core::Object* Clone() const override;
    // The sprite part, then playerSM, then gravitySM; no own field.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    // Every field to its start value; joins PlayerList. The start position is
    // not recorded.
    void OnStart() override;
    // The per-frame step (contacts, both machines, checks, velocity).
    void Update(float dt) override;
    // Gravity along GravityDirection, magnitude 100.
    void ApplyGravity() override;

    // Requests DIE and starts the level's "death" sound unless it plays.
    void Die();
    // Locks (or frees) the direction and jump keys and gravity flips.
    void SetFrozen(bool frozen);
    void SetGravityFlipLocked(bool locked);
    // Horizontal scale: +1 right, -1 left.
    void SetFacing(std::int32_t direction);
    std::int32_t GetFacing() const;
    // -1 while the sprite is drawn upside down (gravity up), else +1.
    std::int32_t GetGravitySign() const;
    // 1: upright; anything else: upside down.
    void SetGravitySign(std::int32_t sign);

    // Whether the movement machine's current state is `move`.
    bool IsInMove(PlayerMove move) const;

    // A static segment contact's normal points against gravity.
    bool IsStandingOnFloor() const;
    // The held-jump boost: three boosts at most per jump.
    void ApplyJumpBoost();
    // Horizontal speed along `direction` (+1 or -1) plus the carried velocity.
    void AccelerateJog(std::int16_t direction);
    void AccelerateRun(std::int16_t direction);
    // FALL after some updates without a floor (outside JUMP).
    void CheckFall();
    // Walls (id 1) and box sides (id 10) stop or slow the player.
    void CheckWalls();
    // nearBox: a "heavyblock_interact" within the near-box extents.
    void CheckNearBox();
    // Standing on, riding or crushed by the moving objects touched; true
    // when something supports the player.
    bool HandleObjectContacts();

    // --- movement machine: conditions --------------------------------------------
    bool IsOnGround(float dt);
    bool IsFastEnough(float dt);
    bool WantsJump(float dt);
    bool IsDescending(float dt);
    bool HasDirectionInput(float dt);
    bool HasNoDirectionInput(float dt);
    bool HasTurned(float dt);

    // --- movement machine: callbacks ----------------------------------------------
    void OnEnterFall(float dt);
    void UpdateFall(float dt);
    void OnEnterJog(float dt);
    void UpdateJog(float dt);
    void OnEnterDie(float dt);
    void UpdateDie(float dt);
    void OnEnterJump(float dt);
    void UpdateJump(float dt);
    void OnEnterIdle(float dt);
    void UpdateIdle(float dt);
    void OnEnterRun(float dt);
    void UpdateRun(float dt);

    // --- gravity machine ---------------------------------------------------------------
    bool CanFlipUp(float dt);
    bool CanFlipDown(float dt);
    void OnEnterDown(float dt);
    void OnEnterUp(float dt);
    void UpdateDown(float dt);
    void UpdateUp(float dt);

    // --- fields, in the order of the character's description ----------------------------
    float speed;                     // horizontal speed (a magnitude)
    std::int32_t gravityForceIndex;  // the own gravity force's number
    std::int32_t facing;             // the facing at the end of the previous update
    bool isDead;
    bool notOnObject;                // nothing to stand on in this update
    Lumora::OwnedStateMachine<PlayerBehavior> playerSM;
    Lumora::OwnedStateMachine<PlayerBehavior> gravitySM;
    float maxSpeed;
    float baseSpeed;
    std::int32_t jumpHoldCount;      // boost updates counted with the key held
    float acceleration;
    std::int32_t noFloorFrames;
    Math::Vector2D carriedVelocity;  // the platform's velocity, else (0, 0)
    Core::String previousState;      // PlayerSM's state at the end of the previous update
    bool inputLocked;
    std::uint32_t boostPhase;
    Math::Vector2D velocity;         // working copy of the body's velocity
    bool onGround;
    bool flipLocked;
    bool flippedSinceLanding;
    bool jumpLatch;
    bool nearBox;
    bool boxCaptionShown;

private:
    // Air control of FALL and JUMP; facing from keys of JOG and RUN.
    void AirControl();
    void FacingFromKeys();
    // The flip into direction `direction` with sprite sign `sign`.
    void Flip(const Math::Vector2D& direction, std::int32_t sign);
    // The near-box caption, shown when `key` goes down next to a box.
    void ShowNearBoxCaption(Input::KeyCode key);
};
