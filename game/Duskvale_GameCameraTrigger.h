#pragma once
// A zone that shifts the follow camera's framing while the player is in it:
// on entry it remembers the camera's offset and sets its own; on leaving it
// gives the old offset back (unless told not to). The camera eases to the
// offset by itself. These zones always re-arm: once is not kept.

#include <string>

#include "Duskvale_ITrigger.h"

class GameCamera;

class GameCameraTrigger : public ITrigger
{
    LUMORA_DECLARE_CLASS(GameCameraTrigger)

public:
    GameCameraTrigger();
    explicit GameCameraTrigger(const Lumora::SpriteAnimationList& animations);
    GameCameraTrigger(const GameCameraTrigger& other);

    Core::Object* Clone() const override;
    // The camera: the first follow camera of that name ("camera0").
    void Setup(const std::string& name, bool once) override;
    // Saves the camera's offset and sets this zone's; nothing (and not
    // fired) without a camera.
    void OnEnter() override;
    // Re-arms and, when asked, gives the camera its saved offset back.
    void OnLeave() override;

    void SetOffsetX(float x) { offsetX = x; }
    void SetOffsetY(float y) { offsetY = y; }
    GameCamera* GetCamera() const { return camera; }

    // Levels write it after start.
    bool restoreOnLeave;

private:
    GameCamera* camera; // not owned: an object of the same level
    float savedOffsetX;
    float savedOffsetY;
    float offsetX;
    float offsetY;
};
