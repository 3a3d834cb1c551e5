#pragma once
// The camera of a play level ("camera0"): it follows one object, the player,
// framing it with an offset, so that at rest the camera stands at the
// target's position plus the offset. Small moves of the target inside a
// dead-zone box leave the camera still; once the target leaves the box on an
// axis the camera catches up on that axis with an eased approach, until it
// has settled for ten frames in a row. A hard window keeps the target within
// 250 units of the camera's height at all times. The framing offset eases
// too, so a trigger that changes it pans the view smoothly.
//
// The easing is counted per frame, not per second: its timing assumes the
// game's 60 frames per second. The follow state is not written to streams.

#include <cstddef>
#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Lumora_Camera.h"
#include "Math_Vector2D.h"

class GameCamera : public Lumora::Camera
{
    // Create (what the class registry makes), GetClassName ("GameCamera") and
    // GetSize; the record is in the game's registration unit.
    LUMORA_DECLARE_CLASS(GameCamera)

public:
    // Field of view 45 degrees.
    GameCamera();
    explicit GameCamera(float fieldOfView);
    // The camera part is copied; the follow state starts afresh.
    GameCamera(const GameCamera& other);
    GameCamera& operator=(const GameCamera&) = delete;
    ~GameCamera() override;

    Core::Object* Clone() const override;

    // The object to follow (not owned); null stops following.
    void Follow(Lumora::GameObject* object) { target = object; }
    // The framing jumps to `value`: both the wanted and the eased offset.
    void SetOffset(const Math::Vector2D& value);
    // One component of the wanted offset; the framing eases there.
    void SetOffsetX(float x) { offset.x = x; }
    void SetOffsetY(float y) { offset.y = y; }
    float GetOffsetX() const { return offset.x; }
    float GetOffsetY() const { return offset.y; }

    // The follow step, once per frame in the layer update (dt unused: the
    // easing is per frame).
    void Update(float dt) override;

    // Moves `current` a step towards `goal`: with d = (goal - current) x
    // rate, arrival (true, `current` unchanged) when |d|^2 < 2, else
    // current += d x rate. The step is thus the gap times rate squared, and
    // arrival comes once the gap is under sqrt(2) / rate.
    static bool Approach(Math::Vector2D& current, const Math::Vector2D& goal, float rate);

    // Read-outs of the follow state.
    Lumora::GameObject* GetTarget() const { return target; }
    float GetFollowRate() const { return followRate; }
    std::int32_t GetCatchUpFrames() const { return catchUpFrames; }
    const Math::Vector2D& GetSmoothedOffset() const { return smoothedOffset; }
    const Math::Vector2D& GetDeadZoneMin() const { return deadZoneMin; }
    const Math::Vector2D& GetDeadZoneMax() const { return deadZoneMax; }

    // Whether the catch-up moves cameras on that axis. Shared by every
    // camera: they outlive a level and are cleared only when a camera has
    // settled.
    static bool followX;
    static bool followY;

private:
    // The initial follow state (shared by the constructors).
    void ResetFollowState();
    // Approach from the camera's position; the position is written back,
    // also on arrival.
    bool StepCameraTo(const Math::Vector2D& goal, float rate);
    // The dead zone in world units around the point the camera frames.
    void UpdateDeadZone();

    float followRate;                 // rate of the catch-up approach
    Lumora::GameObject* target;       // followed; not owned
    Math::Vector2D offset;            // wanted framing offset
    std::int32_t catchUpFrames;       // 0 idle; else 1 + frames settled in a row
    Math::Vector2D deadZoneMinOffset; // dead zone's lower-left corner from the framed point
    Math::Vector2D deadZoneMaxOffset; // dead zone's upper-right corner from the framed point
    Math::Vector2D smoothedOffset;    // the offset in use, eased to `offset`
    Math::Vector2D deadZoneMin;       // the dead zone in world units, rebuilt each frame
    Math::Vector2D deadZoneMax;
};
