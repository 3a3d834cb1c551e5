#pragma once
// The lady of level one ("lady"): she sits while the player cannot flip
// gravity, points up at the ceiling once the player has stood in
// "gui_trigger3" (the player frozen meanwhile), then takes her last pose,
// frees the player and fades away. Her machine "Level1SM" is stepped by the
// level, not by her own update.

#include <cstddef>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Lumora_Sprite.h"
#include "Lumora_StateMachine.h"

class PlayerBehavior;

class LadyBehavior : public Lumora::Sprite
{
    // Create (what the class registry makes), GetClassName ("LadyBehavior")
    // and GetSize; the record is in the game's registration unit.
    LUMORA_DECLARE_CLASS(LadyBehavior)

public:
    typedef Lumora::StateMachine<LadyBehavior> Machine;

    // An empty sprite with "Level1SM".
    LadyBehavior();
    // The sprite of these animations ("LADY_SIT", "LADY_SIT_POINT_UP",
    // "LADY_SIT_POINT_UP2") with "Level1SM".
    explicit LadyBehavior(const Lumora::SpriteAnimationList& animations);
    // The sprite, and a clone of the machine owned by the new lady; the
    // player is looked up again when the copy starts.
    LadyBehavior(const LadyBehavior& other);
    LadyBehavior& operator=(const LadyBehavior&) = delete;
    ~LadyBehavior() override;

    Core::Object* Clone() const override;
    // The sprite, then "Level1SM".
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // Finds the player "man" (null when there is none).
    void OnStart() override;

    // --- "Level1SM"'s callbacks and conditions (dt unused) ----------------------
    void OnEnterFade(float dt);
    void OnUpdateFade(float dt);
    void OnEnterPoint(float dt);
    void OnEnterSit(float dt);
    void OnUpdateSit(float dt);
    bool PointToFade(float dt);
    bool SitToPoint(float dt);

    Lumora::OwnedStateMachine<LadyBehavior> level1SM; // "Level1SM"
    PlayerBehavior* player;               // "man", found on start; not owned

private:
    // The generated machine builder.
    void BuildLevel1SM();
};
