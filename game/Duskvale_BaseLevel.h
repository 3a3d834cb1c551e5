#pragma once
// The frame around the title screen and every play level. A start-up machine
// ("InitSM") waits a tenth of a second, then starts the level: it finds the
// player and the camera, restores the last checkpoint and lets the level wire
// its triggers. From then on each frame runs, in this order, the death check,
// the exit check, the end-of-level handling and the fade machine
// ("ScreenTransitionSM"), which uncovers the level at its start, covers it
// again at its end and then asks for the next level. A dim flicker overlay
// follows a countdown the levels run themselves.
//
// The levels add their rules through the hooks (the four Setup...Triggers
// and OnLevelEnd). The splash screen, the cutscene and the credits are not
// built on this class.
//
// The object pointers are looked up by name at start and not owned: the
// layers own the objects.

#include <cstddef>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Duskvale_GameTimer.h"
#include "Lumora_Level.h"
#include "Lumora_StateMachine.h"

class GameCamera;
class PlayerBehavior;

namespace Lumora
{
class Sprite;
}

class BaseLevel : public Lumora::Level
{
    // Create (what the class registry makes), GetClassName ("BaseLevel") and
    // GetSize; the record is in the game's registration unit.
    LUMORA_DECLARE_CLASS(BaseLevel)

public:
    typedef Lumora::StateMachine<BaseLevel> Machine;

    // The timer, then "ScreenTransitionSM" and "InitSM", both run by this
    // level; flags clear, no objects found yet.
    BaseLevel();
    BaseLevel(const BaseLevel&) = delete;
    BaseLevel& operator=(const BaseLevel&) = delete;
    ~BaseLevel() override;

    // The level, then "ScreenTransitionSM", then "InitSM".
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // The start of the level, run once after it is built: not ended, no
    // players or gravity bodies listed (the new level's objects list
    // themselves when they start), gravity (0, 0).
    void OnStart() override;
    // "InitSM"; then, once the level is initialised and the game not paused,
    // the death check, the exit check, the end handling and
    // "ScreenTransitionSM"; otherwise the player "man" is held frozen.
    void Update(float dt) override;

    // The player touching "spikes" (bounding rectangles) or one of
    // "falling_spikes1" ... "falling_spikes6" (geometry): the player dies,
    // the music fades out over a second, OnLevelEnd runs and the level is no
    // longer ending. Again on every frame the contact lasts.
    virtual void CheckPlayerDeath();
    // The player touching "door" (bounding rectangles) while the level is
    // not ending and the player is not dying: "door_opening" plays, the
    // music fades out over a second, OnLevelEnd runs and the level ends.
    virtual void CheckLevelExit();
    // Hooks of the levels: bind the sound triggers to their sounds.
    virtual void SetupSoundTriggers();
    // Runs when the player dies or leaves, e.g. to fade the level's sounds.
    virtual void OnLevelEnd();
    // Bind the caption triggers to their captions.
    virtual void SetupCaptionTriggers();
    // Bind the camera triggers to the camera.
    virtual void SetupCameraTriggers();
    // Run once by "InitSM" on entering "INIT": finds the player, raises the
    // music from silence over four seconds, hides the caption, makes
    // "camera0" follow the player, dims the flicker, restores a valid
    // checkpoint, then calls the four Setup hooks.
    virtual void StartLevel();
    // Bind the checkpoint triggers.
    virtual void SetupCheckpointTriggers();

    // While the level is ending, every frame: the player frozen and the
    // checkpoint given up, so the next level starts at its beginning.
    void HandleLevelEnded();
    // For the levels' own per-frame code: the flicker's opacity follows the
    // time left on flickerTimer, from 0.2 up to at most 0.5.
    void UpdateFlicker();

    // --- the machines' callbacks and conditions (dt unused) ------------------
    // "InitSM".
    void OnEnterDone(float dt);
    void OnEnterInit(float dt);
    bool Always(float dt);
    // "ScreenTransitionSM": the fade box's steps.
    void OnEnterIdle(float dt);
    void OnUpdateFadeOut(float dt);
    void OnEnterFadeIn(float dt);
    void OnUpdateFadeIn(float dt);
    bool IdleToFadeIn(float dt);
    bool FadeOutToIdle(float dt);
    // The hand-over once the screen is dark: "credits" when toCredits,
    // "level8" when toLevel8, else the next index, except from "level8",
    // which returns to "title".
    void RequestNextLevel();

    // --- state ------------------------------------------------------------------
    GameTimer flickerTimer;                  // drives the flicker; run by the levels
    bool levelEnded;                         // the level is ending: fade out, player frozen
    bool toCredits;                          // the end fade goes to "credits"
    bool toLevel8;                           // the end fade goes to "level8"
    Core::SmartPointer<Machine> screenTransitionSM; // "ScreenTransitionSM"
    Core::SmartPointer<Machine> initSM;             // "InitSM"
    GameCamera* camera;                      // "camera0", found at start
    Lumora::Sprite* flicker;                 // "flicker", found at start; null without one
    PlayerBehavior* player;                  // "man", found at start
    bool initialised;                        // "InitSM" has reached "DONE"

protected:
    // The music fades out over a second, when the level has a jukebox.
    void FadeMusicOut();

private:
    // The generated machine builders.
    void BuildScreenTransitionSM();
    void BuildInitSM();
};
