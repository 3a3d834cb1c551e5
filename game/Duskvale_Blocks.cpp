/*
 * Four props built on PhysicsBody, each reacting to the shared GravityDirection in ApplyGravity
 * and to the body's current collision record in Update. HeavyBlock copies the velocity of a moving
 * platform it touches. FloatBlock is pushed against gravity. FallingSpike runs four flags (held,
 * falling, rising, resting) that Release, a gravity flip, and floor or cover contacts switch
 * between. ShiftingSpikes jumps a fixed distance on each gravity re-application. Copies keep only
 * the PhysicsBody part, and their own fields start at their constructed values.
 */
#include "Duskvale_Blocks.h"

#include <algorithm>

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Lumora_CollisionInfo.h"

DUSKVALE_CLASS_FUNCTIONS(HeavyBlock)
DUSKVALE_CLASS_FUNCTIONS(FloatBlock)
DUSKVALE_CLASS_FUNCTIONS(FallingSpike)
DUSKVALE_CLASS_FUNCTIONS(ShiftingSpikes)

namespace
{
// The user ids of the level's collision shapes the spikes look for.
const std::int32_t FloorSegmentId = 0;
// Update tests this id with IsCollidedWithSpriteLineSegment, so it matches a segment belonging to
// another object. FloorSegmentId is tested with IsCollidedWithLineSegment instead.
const std::int32_t CoverSegmentId = 11;
} // namespace

// --- HeavyBlock ------------------------------------------------------------------

HeavyBlock::HeavyBlock() : gravityForceIndex(0), velocity(0.0f, 0.0f) {}

HeavyBlock::HeavyBlock(const Lumora::SpriteAnimationList& animations)
    : PhysicsBody(animations), gravityForceIndex(0), velocity(0.0f, 0.0f)
{
}

// The clone's gravityForceIndex and velocity start at zero, as in the other constructors, rather
// than being copied from `other`.
HeavyBlock::HeavyBlock(const HeavyBlock& other) : PhysicsBody(other), gravityForceIndex(0), velocity(0.0f, 0.0f) {}

HeavyBlock::~HeavyBlock() = default;

Core::Object* HeavyBlock::Clone() const
{
    return LUMORA_NEW HeavyBlock(*this);
}

void HeavyBlock::OnStart()
{
    gravityForceIndex = 0;
}

void HeavyBlock::Update(float /*dt*/)
{
    // The result is ignored, so a block with no platform under it keeps its own physics.
    FollowPlatform();
}

void HeavyBlock::ApplyGravity()
{
    ReplaceGravityForce(gravityForceIndex, GravityDirection);
}

bool HeavyBlock::FollowPlatform()
{
    // Reading the body's velocity first means that when no platform is found, the member still
    // holds the block's own current velocity.
    GetVelocity(velocity);
    const Lumora::CollisionInfo info = GetCollisionInfo();
    // Contacts are scanned in the collision record's order, and the first "platform" wins. For
    // example, with contacts [wall, platform, platform] index 1 is taken and index 2 is never
    // looked at.
    for (std::int32_t i = 0; i < info.GetNumberOfCollidedSprites(true); ++i)
    {
        // A contact whose object has gone since the collision step reads as
        // null and is passed over.
        const Lumora::GameObject* other = info.GetCollidedSprite(i, true);
        if (other == nullptr || other->GetName() != "platform")
            continue;
        // The whole platform velocity replaces the block's own, the vertical part included, so any
        // fall speed the block had is overwritten.
        other->GetVelocity(velocity);
        SetVelocity(velocity);
        return true;
    }
    return false;
}

// --- FloatBlock ------------------------------------------------------------------

FloatBlock::FloatBlock() : gravityForceIndex(0) {}

FloatBlock::FloatBlock(const Lumora::SpriteAnimationList& animations) : PhysicsBody(animations), gravityForceIndex(0)
{
}

FloatBlock::FloatBlock(const FloatBlock& other) : PhysicsBody(other), gravityForceIndex(0) {}

FloatBlock::~FloatBlock() = default;

Core::Object* FloatBlock::Clone() const
{
    return LUMORA_NEW FloatBlock(*this);
}

void FloatBlock::OnStart()
{
    gravityForceIndex = 0;
}

void FloatBlock::Update(float /*dt*/) {}

void FloatBlock::ApplyGravity()
{
    // The force is the negated direction: gravity (0, -1) gives a push along (0, 1), so the block
    // moves opposite to everything else.
    ReplaceGravityForce(gravityForceIndex, Math::Vector2D(-GravityDirection.x, -GravityDirection.y));
}

// --- FallingSpike ------------------------------------------------------------------

FallingSpike::FallingSpike()
    : fallDirection(0.0f, 0.0f), resting(false), falling(false), rising(false), held(false)
{
}

FallingSpike::FallingSpike(const Lumora::SpriteAnimationList& animations)
    : PhysicsBody(animations), fallDirection(0.0f, 0.0f), resting(false), falling(false), rising(false),
      held(false)
{
}

FallingSpike::FallingSpike(const FallingSpike& other)
    : PhysicsBody(other), fallDirection(0.0f, 0.0f), resting(false), falling(false), rising(false), held(false)
{
}

FallingSpike::~FallingSpike() = default;

Core::Object* FallingSpike::Clone() const
{
    return LUMORA_NEW FallingSpike(*this);
}

void FallingSpike::OnStart()
{
    resting = false;
    falling = false;
    rising = false;
    held = false;
    fallDirection = Math::Vector2D(0.0f, -1.0f);
}

void FallingSpike::Release()
{
    // The direction is reset to down even after a ceiling trip set (0, 1), so a later hold and
    // uncover resumes downward.
    fallDirection = Math::Vector2D(0.0f, -1.0f);
    held = false;
    resting = false;
    falling = true;
    // No gravity force of its own: it keeps this velocity until stopped.
    SetVelocity(Math::Vector2D(fallDirection.x * FallSpeed, fallDirection.y * FallSpeed));
}

void FallingSpike::ApplyGravity()
{
    // A flip back down leaves a spike on the ceiling where it is.
    if (!resting || GravityDirection.x != 0.0f || GravityDirection.y != 1.0f)
        return;
    // Only a resting spike with gravity exactly (0, 1) gets here. fallDirection becomes (0, 1), so
    // if a cover holds the spike mid-trip, it resumes upward once the cover goes.
    fallDirection = Math::Vector2D(0.0f, 1.0f);
    resting = false;
    falling = true;
    rising = true;
    held = false;
    SetVelocity(Math::Vector2D(0.0f, FallSpeed));
}

void FallingSpike::Update(float /*dt*/)
{
    const Lumora::CollisionInfo info = GetCollisionInfo();
    // A resting spike skips this branch and goes on to the cover checks. A resting spike can
    // therefore still be held by a cover and then released.
    if (!resting && info.IsCollidedWithLineSegment(FloorSegmentId))
    {
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        // A spike that rose still touches the floor it left: it settles only
        // at the next update that finds a floor segment.
        if (!rising)
        {
            falling = false;
            resting = true;
        }
        else
        {
            rising = false;
            falling = false;
        }
        return;
    }
    const bool covered = info.IsCollidedWithSpriteLineSegment(CoverSegmentId);
    // The stop happens only on the update where the cover first appears; after that, held keeps
    // this branch from running again.
    if (!held && covered)
    {
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        held = true;
    }
    // This runs after the hold check, so a spike that was covered in this same update is not
    // released. Once uncovered, it moves at FallSpeed along fallDirection, for example (0, -100)
    // when falling down.
    if (held && !covered)
    {
        held = false;
        resting = false;
        falling = true;
        SetVelocity(Math::Vector2D(fallDirection.x * FallSpeed, fallDirection.y * FallSpeed));
    }
}

// --- ShiftingSpikes ------------------------------------------------------------------

ShiftingSpikes::ShiftingSpikes() = default;

ShiftingSpikes::ShiftingSpikes(const ShiftingSpikes& other) : PhysicsBody(other) {}

ShiftingSpikes::~ShiftingSpikes() = default;

Core::Object* ShiftingSpikes::Clone() const
{
    return LUMORA_NEW ShiftingSpikes(*this);
}

void ShiftingSpikes::OnStart()
{
    // Being in GravityBodyList is what makes ApplyGravity run for this object when gravity is
    // re-applied.
    GravityBodyList.push_back(this);
}

void ShiftingSpikes::ApplyGravity()
{
    // Only exactly (0, -1) counts as down; every other direction, sideways included, moves the
    // spikes up. The move is relative to the current position: at y 200, down gives 150 and any
    // other direction gives 250, and two downward applications end at 100.
    const bool down = GravityDirection.x == 0.0f && GravityDirection.y == -1.0f;
    const Math::Vector2D& position = GetPosition();
    SetPosition(Math::Vector2D(position.x, position.y + (down ? -ShiftDistance : ShiftDistance)));
}
