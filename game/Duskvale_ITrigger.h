#pragma once
// A rectangular trigger zone: an invisible sprite whose first animation's
// frame, times its scale, is the zone. Each frame it watches one object (the
// player "man" in every level), notices when that object enters and leaves
// the zone, and calls OnEnter and OnLeave, which the concrete zones fill. It
// can also fire a number of frames after the watched object first entered
// (`delayFrames`), and can be made to fire on the first entry only (`once`).
//
// The level wires a trigger after it has started: Setup with the name of the
// object it acts on and the once flag, SetTarget with "man", then the
// trigger's own settings. The zone is fixed when the trigger starts; moving
// the trigger later keeps the zone where it was. None of the trigger's fields
// is saved: the sprite's records are the trigger's.

#include <cstdint>
#include <string>

#include "Core_ClassRegistry.h"
#include "Lumora_Sprite.h"
#include "Math_Vector2D.h"

class ITrigger : public Lumora::Sprite
{
    LUMORA_DECLARE_CLASS(ITrigger)

public:
    // All three leave the trigger's own fields at their start values; the
    // copy copies the sprite part only.
    ITrigger();
    explicit ITrigger(const Lumora::SpriteAnimationList& animations);
    ITrigger(const ITrigger& other);

    Core::Object* Clone() const override;
    // Hides the trigger, then fixes the zone.
    void OnStart() override;
    // The edge detection: enter, leave and the delay count; dt is not used.
    void Update(float dt) override;

    // Looks up the object the trigger acts on; empty here.
    virtual void Setup(const std::string& name, bool once);
    // The watched object entered (or the delay ran out); empty here.
    virtual void OnEnter();
    // The watched object left: re-arms the trigger unless it fires once.
    virtual void OnLeave();

    // The watched object: the first sprite of that name in the current level;
    // none when there is no such sprite, and the zone is then never tested.
    void SetTarget(const std::string& name);
    // Whether the watched object was inside at the latest test.
    bool IsInside() const { return inside; }
    // Tests the watched object's position against the zone, borders included.
    bool IsTargetInside() const;
    // The zone from the first animation's frame size, the scale and the
    // position.
    void ComputeBounds();

    Lumora::Sprite* GetTarget() const { return target; }
    bool IsFired() const { return fired; }
    bool IsOnce() const { return once; }
    bool IsActive() const { return active; }
    const Math::Vector2D& GetBoundsMin() const { return boundsMin; }
    const Math::Vector2D& GetBoundsMax() const { return boundsMax; }

    // Frames left before a delayed OnEnter; -1 for no delay. Levels write it.
    std::int32_t delayFrames;

protected:
    Lumora::Sprite* target; // not owned: an object of the same level
    bool fired;             // set by OnEnter; entering does not fire while set
    bool once;              // leaving does not re-arm
    bool inside;
    bool wasInside;
    bool active; // the watched object has been inside at least once
    Math::Vector2D boundsMin;
    Math::Vector2D boundsMax;

private:
    void InitTriggerFields();
};
