#pragma once
// The game's props and hazards that move under the physics engine:
// - HeavyBlock: the pushable box; it rides a moving platform it stands on;
// - FloatBlock: a box that rises against gravity;
// - FallingSpike: hangs until released, falls, can be held up by a cover and
//   falls to the ceiling after gravity turns up;
// - ShiftingSpikes: jump 50 units along gravity at every re-application.
// Their gravity follows GravityDirection only while they are entries of
// GravityBodyList (ShiftingSpikes add themselves when they start).

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Duskvale_PhysicsBody.h"
#include "Lumora_SpriteAnimation.h"
#include "Math_Vector2D.h"

class HeavyBlock : public PhysicsBody
{
    LUMORA_DECLARE_CLASS(HeavyBlock)

public:
    HeavyBlock();
    explicit HeavyBlock(const Lumora::SpriteAnimationList& animations);
    // The PhysicsBody part; the own fields take their constructed values.
    HeavyBlock(const HeavyBlock& other);
    HeavyBlock& operator=(const HeavyBlock&) = delete;
    ~HeavyBlock() override;

    Core::Object* Clone() const override;
    // gravityForceIndex := 0; the start position is not recorded.
    void OnStart() override;
    // FollowPlatform.
    void Update(float dt) override;
    // Gravity along GravityDirection, magnitude 100.
    void ApplyGravity() override;

    // Takes the velocity of the first "platform" among the block's geometric
    // contacts and returns true; false (velocity untouched) without one.
    bool FollowPlatform();

    std::int32_t gravityForceIndex;
    Math::Vector2D velocity; // working copy of the body's velocity
};

class FloatBlock : public PhysicsBody
{
    LUMORA_DECLARE_CLASS(FloatBlock)

public:
    FloatBlock();
    explicit FloatBlock(const Lumora::SpriteAnimationList& animations);
    FloatBlock(const FloatBlock& other);
    FloatBlock& operator=(const FloatBlock&) = delete;
    ~FloatBlock() override;

    Core::Object* Clone() const override;
    // gravityForceIndex := 0; the start position is not recorded.
    void OnStart() override;
    // Nothing.
    void Update(float dt) override;
    // Gravity against GravityDirection, magnitude 100.
    void ApplyGravity() override;

    std::int32_t gravityForceIndex;
};

class FallingSpike : public PhysicsBody
{
    LUMORA_DECLARE_CLASS(FallingSpike)

public:
    // The speed of a falling or rising spike.
    static constexpr float FallSpeed = 100.0f;

    FallingSpike();
    explicit FallingSpike(const Lumora::SpriteAnimationList& animations);
    FallingSpike(const FallingSpike& other);
    FallingSpike& operator=(const FallingSpike&) = delete;
    ~FallingSpike() override;

    Core::Object* Clone() const override;
    // The four flags false, fallDirection (0, -1).
    void OnStart() override;
    // Stops on a floor segment (user id 0), is held by a cover segment of
    // another object (user id 11) and falls on when the cover goes.
    void Update(float dt) override;
    // A resting spike falls to the ceiling when gravity is now (0, 1).
    void ApplyGravity() override;

    // Starts the fall downwards at FallSpeed.
    void Release();

    Math::Vector2D fallDirection;
    bool resting;
    bool falling;
    bool rising;
    bool held;
};

class ShiftingSpikes : public PhysicsBody
{
    LUMORA_DECLARE_CLASS(ShiftingSpikes)

public:
    // How far the spikes move at each re-application.
    static constexpr float ShiftDistance = 50.0f;

    ShiftingSpikes();
    ShiftingSpikes(const ShiftingSpikes& other);
    ShiftingSpikes& operator=(const ShiftingSpikes&) = delete;
    ~ShiftingSpikes() override;

    Core::Object* Clone() const override;
    // Joins GravityBodyList; the start position is not recorded.
    void OnStart() override;
    // Moves ShiftDistance down when gravity is (0, -1), else up.
    void ApplyGravity() override;
};
