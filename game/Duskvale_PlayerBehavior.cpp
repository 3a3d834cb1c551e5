/*
 * Drives the player character each frame. It reads the contacts of the previous collision step to
 * decide standing, riding and crushing, then runs the gravity machine and then the movement
 * machine. After that, the fall and wall checks may still change the state, the speed or the
 * horizontal velocity before the working velocity is written to the body. The constructors only
 * build or clone the two machines, and every other field gets its value in OnStart. The helpers in
 * the anonymous namespace classify contacts by segment user id and by object name.
 */
#include "Duskvale_PlayerBehavior.h"

#include <cmath>
#include <string_view>

#include "Collision_Utilities.h"
#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_ContactRules.h"
#include "Duskvale_GameState.h"
#include "Duskvale_Keys.h"
#include "Duskvale_PlayerTuning.h"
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

using namespace Duskvale::PlayerTuning;

// How far a contact normal, made unit length (a very short one stays as it
// is), turns away from up: 0 along it, 2 against it.
float DeviationFromUp(Math::Vector2D normal, const Math::Vector2D& up)
{
    // Up (0, 1) with normal (0, 1) gives 0, with (1, 0) gives 1, and with (0, -1) gives 2; when
    // gravity is up, `up` is (0, -1), so a ceiling's (0, -1) gives 0.
    normal.Normalize();
    return std::fabs(1.0f - normal.Dot(up));
}

bool IsBlockName(const Core::String& name)
{
    return name == "block" || name == "heavyblock" || name == "floatblock";
}

// The objects a player can stand on without anything else happening: those
// of every level, then those the levels' contact rules name.
bool IsPlainSupportName(const Core::String& name)
{
    return name == "heavyblock_interact" || name == "spikes" ||
           Duskvale::IsLevelPlainSupport(std::string_view(name.data(), name.size()));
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
        // Any single segment with the id is enough, and the first match ends the search.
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
    playerSM.TakeCloneOf(other.playerSM, this);
    gravitySM.TakeCloneOf(other.gravitySM, this);
}

#undef DUSKVALE_PLAYER_FIELDS

PlayerBehavior::~PlayerBehavior() = default;

Core::Object* PlayerBehavior::Clone() const
{
    return LUMORA_NEW PlayerBehavior(*this);
}

void PlayerBehavior::Save(Core::File* file)
{
    // Load reads in exactly this order, so the two must change together or the stream falls out of
    // step.
    Lumora::Sprite::Save(file);
    playerSM.Save(file);
    gravitySM.Save(file);
}

void PlayerBehavior::Load(Core::File* file)
{
    Lumora::Sprite::Load(file);
    playerSM.Load(file);
    gravitySM.Load(file);
}

void PlayerBehavior::OnStart()
{
    speed = BaseSpeed;
    // Reset to 0 before any gravity force exists, so the first ReplaceGravityForce removes force
    // number 0.
    gravityForceIndex = 0;
    facing = 1;
    isDead = false;
    notOnObject = false;
    maxSpeed = MaxSpeed;
    baseSpeed = BaseSpeed;
    jumpHoldCount = 0;
    acceleration = Acceleration;
    noFloorFrames = 0;
    carriedVelocity = Math::Vector2D(0.0f, 0.0f);
    previousState = PlayerMoveName(PlayerMove::Idle);
    inputLocked = false;
    boostPhase = 0;
    velocity = Math::Vector2D(0.0f, 0.0f);
    onGround = false;
    flipLocked = false;
    flippedSinceLanding = false;
    jumpLatch = false;
    nearBox = false;
    boxCaptionShown = false;
    // There is no check for an existing entry, so a second OnStart without an intervening destroy
    // lists the player twice.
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
    // The body's current velocity is read first, so the machines adjust it instead of starting
    // from zero.
    GetVelocity(velocity);
    // Only static segments count here; moving objects that support the player can still set
    // onGround just below.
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

    // Both are recorded after the machines have run, so the next update compares against this
    // update's final values.
    facing = GetFacing();
    previousState = playerSM->GetCurrentStateName();
    // These checks run after the machines and before SetVelocity, so their changes to state, speed
    // and velocity.x take effect in this same frame.
    CheckFall();
    CheckWalls();
    SetVelocity(velocity);
    // Once cleared, the latch stays cleared until something sets it again; it survives only while
    // Space is held and input is free.
    if (jumpLatch)
        jumpLatch = !inputLocked && Duskvale::IsKeyHeld(Input::Key_Space);
}

void PlayerBehavior::ApplyGravity()
{
    ReplaceGravityForce(gravityForceIndex, GravityDirection);
}

// --- operations ----------------------------------------------------------------------

void PlayerBehavior::Die()
{
    playerSM->SetState(PlayerMoveName(PlayerMove::Die));
    Lumora::Sound* sound = FindObject<Lumora::Sound>("death");
    // A death sound that is already playing is not restarted.
    if (sound != nullptr && !sound->IsPlaying())
        sound->Play(true);
}

void PlayerBehavior::SetFrozen(bool frozen)
{
    // Unfreezing also clears a flip lock that SetGravityFlipLocked set on its own.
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
    // The cast truncates, so a scale of 0.5 reads as facing 0.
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
    if (!Duskvale::IsKeyHeld(Input::Key_Space) || jumpHoldCount >= JumpHoldUpdates)
        return;
    // Every third held update after the first three: updates 4, 7 and 10.
    if (boostPhase >= JumpBoostPeriod)
    {
        boostPhase = 0;
        // The boost follows the gravity sign, so with gravity up it is added as a negative value.
        velocity.y += JumpBoost * static_cast<float>(GetGravitySign());
    }
    ++jumpHoldCount;
    ++boostPhase;
}

void PlayerBehavior::AccelerateJog(std::int16_t direction)
{
    // The velocity uses the speed from before the increment: entering at speed s moves at s this
    // update and at s + acceleration the next.
    velocity = Math::Vector2D(speed * direction, velocity.y) + carriedVelocity;
    // No limit here: JOG hands over to RUN once the speed passes RunSpeed.
    speed += acceleration;
}

void PlayerBehavior::AccelerateRun(std::int16_t direction)
{
    // Run adds first, then clamps, then moves, which is the reverse of Jog's order, so its first
    // update already moves at the raised speed.
    speed += acceleration * RunAccelerationShare;
    if (speed > maxSpeed)
        speed = maxSpeed;
    velocity = Math::Vector2D(speed * direction, velocity.y) + carriedVelocity;
}

void PlayerBehavior::CheckFall()
{
    const Lumora::CollisionInfo info = GetCollisionInfo();
    // The counter grows only while the player is out of JUMP and touches neither a floor segment
    // nor onGround support; any such contact resets it to 0.
    if (!IsInMove(PlayerMove::Jump) && !info.IsCollidedWithLineSegment(FloorSegmentId) &&
        !info.IsCollidedWithSpriteLineSegment(FloorSegmentId) && !onGround)
    {
        ++noFloorFrames;
        // Requested again on every such update.
        if (noFloorFrames >= FallAfterUpdates)
            playerSM->SetState(PlayerMoveName(PlayerMove::Fall));
    }
    else
        noFloorFrames = 0;
}

void PlayerBehavior::CheckWalls()
{
    const Lumora::CollisionInfo info = GetCollisionInfo();
    const bool wall =
        info.IsCollidedWithLineSegment(WallSegmentId) || TouchesObjectSegment(info, WallSegmentId);
    // A wall drops speed to baseSpeed even on the ground, but velocity.x is zeroed only while no
    // static floor segment is touched.
    if (wall)
        speed = baseSpeed;
    bool airborne = false;
    if (TouchesObjectSegment(info, BoxSideSegmentId))
    {
        if (speed > BoxSideSpeedLimit)
            speed = BoxSideSpeed;
        airborne = IsInMove(PlayerMove::Jump) || IsInMove(PlayerMove::Fall);
    }
    if ((airborne || wall) && !info.IsCollidedWithLineSegment(FloorSegmentId))
        velocity.x = 0.0f;
}

void PlayerBehavior::CheckNearBox()
{
    // Recomputed every update; any box inside both extents, strictly, sets it.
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
    // Cleared every update, so stepping off a platform stops its carry at once.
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
            // The crush also needs the player to be pinned against a static floor segment or a
            // platform. A block ends the scan with support from any side, so later contacts are
            // not examined.
            if (blockVelocity.Length() > CrushSpeed &&
                (info.IsCollidedWithLineSegment(FloorSegmentId) || info.IsCollidedWithSprite("platform", true)))
                Die();
            return true;
        }

        bool underfoot = true;
        // All of the contact's segments must face up within tolerance; a contact with no segments
        // counts as underfoot.
        for (std::int32_t j = 0; j < contact->currentLineSegmentsNumber && underfoot; ++j)
            underfoot = DeviationFromUp(contact->lineSegments[std::size_t(j)].normal[0], up) <= NormalTolerance;
        if (!underfoot)
            continue;

        if (name == "platform" && !IsInMove(PlayerMove::Jump))
        {
            Math::Vector2D platformVelocity(0.0f, 0.0f);
            other->GetVelocity(platformVelocity);
            // The whole velocity is replaced, vertical component included, so the player moves
            // exactly with the platform.
            velocity = platformVelocity;
            carriedVelocity = platformVelocity;
            return true;
        }
        if (IsPlainSupportName(name))
            return true;
    }
    return false;
}
