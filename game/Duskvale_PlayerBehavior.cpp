#include "Duskvale_PlayerBehavior.h"

#include <cmath>

#include "Collision_Utilities.h"
#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Input_Keyboard.h"
#include "Lumora_CollisionInfo.h"
#include "Lumora_Game.h"
#include "Lumora_Sound.h"

DUSKVALE_CLASS_FUNCTIONS(PlayerBehavior)

namespace
{
// User ids of the level's collision shapes.
const std::int32_t FloorSegmentId = 0;
const std::int32_t WallSegmentId = 1;
const std::int32_t BoxSideSegmentId = 10;

// A normal counts as pointing along `up` when |1 - n.up| is below this.
const float NormalTolerance = 0.1f;
// A block faster than this crushes a player it pins.
const float CrushSpeed = 10.0f;
// Updates without floor before the player falls.
const std::int32_t FallAfterUpdates = 5;
// Half-extents of the box around the player in which a box is near.
const float NearBoxX = 65.0f;
const float NearBoxY = 100.0f;
// The speed a box side cuts a fast player down to, and what counts as fast.
const float BoxSideSpeedLimit = 18.0f;
const float BoxSideSpeed = 12.0f;

// How far a contact normal, made unit length (a very short one stays as it
// is), turns away from up: 0 along it, 2 against it.
float DeviationFromUp(Math::Vector2D normal, const Math::Vector2D& up)
{
    normal.Normalize();
    return std::fabs(1.0f - normal.Dot(up));
}

bool IsBlockName(const Core::String& name)
{
    return name == "block" || name == "heavyblock" || name == "floatblock";
}

// The objects a player can stand on without anything else happening.
bool IsPlainSupportName(const Core::String& name)
{
    return name == "heavyblock_interact" || name == "spikes" || name == "falling_spikes1" ||
           name == "manTrigger2_3" || name == "gate8_1" || name == "falling_spikes_cover";
}

// Whether a segment with that user id of another object still in the game
// is touched: a record whose object has gone is passed over.
bool TouchesObjectSegment(const Lumora::CollisionInfo& info, std::int32_t userId)
{
    for (std::int32_t i = 0; i < info.GetNumberOfCollidedSprites(true); ++i)
    {
        const Collision2D::DGEO_C* contact = info.GetCollidedSpriteData(i, true).geometry;
        if (contact == nullptr || info.GetCollidedSprite(i, true) == nullptr)
            continue;
        for (std::int32_t j = 0; j < contact->currentLineSegmentsNumber; ++j)
            if (contact->lineSegments[std::size_t(j)].userId == std::uint32_t(userId))
                return true;
    }
    return false;
}
} // namespace

// --- construction ------------------------------------------------------------------

#define DUSKVALE_PLAYER_FIELDS                                                                             \
    speed(0.0f), gravityForceIndex(0), facing(0), isDead(false), notOnObject(false), maxSpeed(0.0f),       \
        baseSpeed(0.0f), jumpHoldCount(0), acceleration(0.0f), noFloorFrames(0), carriedVelocity(0.0f, 0.0f), \
        inputLocked(false), boostPhase(0), velocity(0.0f, 0.0f), onGround(false), flipLocked(false),       \
        flippedSinceLanding(false), jumpLatch(false), nearBox(false), boxCaptionShown(false)

PlayerBehavior::PlayerBehavior() : DUSKVALE_PLAYER_FIELDS
{
    playerSM = BuildPlayerSM(this);
    gravitySM = BuildPlayerGravitySM(this);
}

PlayerBehavior::PlayerBehavior(const Lumora::SpriteAnimationList& animations)
    : PhysicsBody(animations), DUSKVALE_PLAYER_FIELDS
{
    playerSM = BuildPlayerSM(this);
    gravitySM = BuildPlayerGravitySM(this);
}

PlayerBehavior::PlayerBehavior(const PlayerBehavior& other) : PhysicsBody(other), DUSKVALE_PLAYER_FIELDS
{
    playerSM = LUMORA_NEW PlayerStateMachine(*other.playerSM);
    playerSM->SetOwner(this);
    gravitySM = LUMORA_NEW PlayerStateMachine(*other.gravitySM);
    gravitySM->SetOwner(this);
}

#undef DUSKVALE_PLAYER_FIELDS

PlayerBehavior::~PlayerBehavior() = default;

Core::Object* PlayerBehavior::Clone() const
{
    return LUMORA_NEW PlayerBehavior(*this);
}

void PlayerBehavior::Save(Core::File* file)
{
    Lumora::Sprite::Save(file);
    playerSM->Save(file);
    gravitySM->Save(file);
}

void PlayerBehavior::Load(Core::File* file)
{
    Lumora::Sprite::Load(file);
    playerSM->Load(file);
    gravitySM->Load(file);
}

void PlayerBehavior::OnStart()
{
    speed = 8.0f;
    gravityForceIndex = 0;
    facing = 1;
    isDead = false;
    notOnObject = false;
    maxSpeed = 30.0f;
    baseSpeed = 8.0f;
    jumpHoldCount = 0;
    acceleration = 0.35f;
    noFloorFrames = 0;
    carriedVelocity = Math::Vector2D(0.0f, 0.0f);
    previousState = "IDLE";
    inputLocked = false;
    boostPhase = 0;
    velocity = Math::Vector2D(0.0f, 0.0f);
    onGround = false;
    flipLocked = false;
    flippedSinceLanding = false;
    jumpLatch = false;
    nearBox = false;
    boxCaptionShown = false;
    PlayerList.push_back(this);
}

// --- the per-frame step ------------------------------------------------------------

void PlayerBehavior::Update(float dt)
{
    // A dead player only plays its death.
    if (isDead)
    {
        playerSM->Run(dt);
        return;
    }
    GetVelocity(velocity);
    onGround = IsStandingOnFloor();
    const bool supported = HandleObjectContacts();
    CheckNearBox();
    if (supported)
    {
        onGround = true;
        notOnObject = false;
    }
    else
        notOnObject = true;

    // The gravity machine first: its first step enters a gravity state,
    // which requests FALL before the movement machine has ever run.
    gravitySM->Run(dt);
    playerSM->Run(dt);
    // DIE has set the body's velocity itself.
    if (isDead)
        return;

    facing = GetFacing();
    previousState = playerSM->GetCurrentStateName();
    CheckFall();
    CheckWalls();
    SetVelocity(velocity);
    if (jumpLatch)
        jumpLatch = !inputLocked && KeyHeld(KeySpace);
}

void PlayerBehavior::ApplyGravity()
{
    ReplaceGravityForce(gravityForceIndex, GravityDirection);
}

// --- operations ----------------------------------------------------------------------

void PlayerBehavior::Die()
{
    playerSM->SetState("DIE");
    Lumora::Sound* sound = FindObject<Lumora::Sound>("death");
    if (sound != nullptr && !sound->IsPlaying())
        sound->Play(true);
}

void PlayerBehavior::SetFrozen(bool frozen)
{
    inputLocked = frozen;
    flipLocked = frozen;
}

void PlayerBehavior::SetGravityFlipLocked(bool locked)
{
    flipLocked = locked;
}

void PlayerBehavior::SetFacing(std::int32_t direction)
{
    SetScaleX(static_cast<float>(direction));
}

std::int32_t PlayerBehavior::GetFacing() const
{
    return static_cast<std::int32_t>(GetScaleX());
}

std::int32_t PlayerBehavior::GetGravitySign() const
{
    return GetFlipVertical() ? -1 : 1;
}

void PlayerBehavior::SetGravitySign(std::int32_t sign)
{
    SetFlipVertical(sign != 1);
}

bool PlayerBehavior::IsStandingOnFloor() const
{
    const Lumora::CollisionInfo info = GetCollisionInfo();
    const Math::Vector2D up(0.0f, static_cast<float>(GetGravitySign()));
    for (std::int32_t i = 0; i < info.GetNumberOfCollidedLineSegments(); ++i)
        if (DeviationFromUp(info.GetCollidedLineSegmentData(i)->normal[0], up) < NormalTolerance)
            return true;
    return false;
}

void PlayerBehavior::ApplyJumpBoost()
{
    if (!KeyHeld(KeySpace) || jumpHoldCount >= 10)
        return;
    // Every third held update after the first three: updates 4, 7 and 10.
    if (boostPhase > 2)
    {
        boostPhase = 0;
        velocity.y += 8.0f * static_cast<float>(GetGravitySign());
    }
    ++jumpHoldCount;
    ++boostPhase;
}

void PlayerBehavior::AccelerateJog(std::int16_t direction)
{
    velocity = Math::Vector2D(speed * direction, velocity.y) + carriedVelocity;
    // No limit here: JOG hands over to RUN once the speed passes 25.
    speed += acceleration;
}

void PlayerBehavior::AccelerateRun(std::int16_t direction)
{
    speed += acceleration * 0.1f;
    if (speed > maxSpeed)
        speed = maxSpeed;
    velocity = Math::Vector2D(speed * direction, velocity.y) + carriedVelocity;
}

void PlayerBehavior::CheckFall()
{
    const Lumora::CollisionInfo info = GetCollisionInfo();
    if (playerSM->GetCurrentStateName() != "JUMP" && !info.IsCollidedWithLineSegment(FloorSegmentId) &&
        !info.IsCollidedWithSpriteLineSegment(FloorSegmentId) && !onGround)
    {
        ++noFloorFrames;
        // Requested again on every such update.
        if (noFloorFrames >= FallAfterUpdates)
            playerSM->SetState("FALL");
    }
    else
        noFloorFrames = 0;
}

void PlayerBehavior::CheckWalls()
{
    const Lumora::CollisionInfo info = GetCollisionInfo();
    const bool wall =
        info.IsCollidedWithLineSegment(WallSegmentId) || TouchesObjectSegment(info, WallSegmentId);
    if (wall)
        speed = baseSpeed;
    bool airborne = false;
    if (TouchesObjectSegment(info, BoxSideSegmentId))
    {
        if (speed > BoxSideSpeedLimit)
            speed = BoxSideSpeed;
        const Core::String state = playerSM->GetCurrentStateName();
        airborne = state == "JUMP" || state == "FALL";
    }
    if ((airborne || wall) && !info.IsCollidedWithLineSegment(FloorSegmentId))
        velocity.x = 0.0f;
}

void PlayerBehavior::CheckNearBox()
{
    nearBox = false;
    Lumora::GameObjectList boxes;
    Lumora::GameObject::GetGameObjectsByName("heavyblock_interact", boxes);
    for (const Lumora::GameObject* box : boxes)
        if (std::fabs(box->GetPositionX() - GetPositionX()) < NearBoxX &&
            std::fabs(box->GetPositionY() - GetPositionY()) < NearBoxY)
            nearBox = true;
}

bool PlayerBehavior::HandleObjectContacts()
{
    carriedVelocity = Math::Vector2D(0.0f, 0.0f);
    const Lumora::CollisionInfo info = GetCollisionInfo();
    const Math::Vector2D up(0.0f, static_cast<float>(GetGravitySign()));
    for (std::int32_t i = 0; i < info.GetNumberOfCollidedSprites(true); ++i)
    {
        const Collision2D::DGEO_C* contact = info.GetCollidedSpriteData(i, true).geometry;
        // A record whose object has gone since the collision step (or whose
        // body a load left without an owner) decides nothing.
        const Lumora::GameObject* other = info.GetCollidedSprite(i, true);
        if (contact == nullptr || other == nullptr)
            continue;
        const Core::String& name = other->GetName();

        // Blocks support from any side; a fast one crushes a pinned player.
        if (IsBlockName(name))
        {
            Math::Vector2D blockVelocity(0.0f, 0.0f);
            other->GetVelocity(blockVelocity);
            if (blockVelocity.Length() > CrushSpeed &&
                (info.IsCollidedWithLineSegment(FloorSegmentId) || info.IsCollidedWithSprite("platform", true)))
                Die();
            return true;
        }

        bool underfoot = true;
        for (std::int32_t j = 0; j < contact->currentLineSegmentsNumber && underfoot; ++j)
            underfoot = DeviationFromUp(contact->lineSegments[std::size_t(j)].normal[0], up) <= NormalTolerance;
        if (!underfoot)
            continue;

        if (name == "platform" && playerSM->GetCurrentStateName() != "JUMP")
        {
            Math::Vector2D platformVelocity(0.0f, 0.0f);
            other->GetVelocity(platformVelocity);
            velocity = platformVelocity;
            carriedVelocity = platformVelocity;
            return true;
        }
        if (IsPlainSupportName(name))
            return true;
    }
    return false;
}

// --- keys ----------------------------------------------------------------------------

bool PlayerBehavior::KeyHeld(std::int32_t key)
{
    const Lumora::Game* game = Lumora::GetGame();
    const Input::Keyboard* keyboard = game != nullptr ? game->GetKeyboard() : nullptr;
    return keyboard != nullptr && keyboard->IsPressed(key);
}

bool PlayerBehavior::KeyPressed(std::int32_t key)
{
    const Lumora::Game* game = Lumora::GetGame();
    const Input::Keyboard* keyboard = game != nullptr ? game->GetKeyboard() : nullptr;
    return keyboard != nullptr && keyboard->IsTriggered(key);
}
