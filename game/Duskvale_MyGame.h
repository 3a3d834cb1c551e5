#pragma once
// The game: the framework's game with Duskvale's frame rate, volume, physics
// tuning, caption and icon; its hot keys; and the contact material rules of
// the current level.

#include <cstdint>

#include "Lumora_Game.h"

class MyGame : public Lumora::Game
{
public:
    MyGame(Lumora::LevelFactory* factory, const Engine::ApplicationSettings& settings,
           std::uint32_t startingLevelIndex);

    // Scripts reach the game through the framework's "Game" table.
    void PushToScript(lua_State* state) override;

    // The players and gravity bodies of the level being left are forgotten
    // before a saved game is read: the load starts no level.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // The GUI cursor stays hidden: the menus are sprites and texts.
    void OnStart() override;
    // The hot keys: F12 full screen, F11 restart, Shift + digit a level.
    void Update(float dt) override;
    // The current level's contact rules decide.
    bool OnPhysicsContact(Lumora::GameObject* object, Lumora::GameObject* other, float* coefficient1,
                          float* coefficient2) override;

    // One rule set each, by the level it serves.
    bool TitleMaterialRules(Lumora::GameObject* object, Lumora::GameObject* other, float* restitution,
                            float* friction);
    bool CommonMaterialRules(Lumora::GameObject* object, Lumora::GameObject* other, float* restitution,
                             float* friction);
    bool Level4MaterialRules(Lumora::GameObject* object, Lumora::GameObject* other, float* restitution,
                             float* friction);
    bool Level6MaterialRules(Lumora::GameObject* object, Lumora::GameObject* other, float* restitution,
                             float* friction);
    bool Level7MaterialRules(Lumora::GameObject* object, Lumora::GameObject* other, float* restitution,
                             float* friction);
    bool Level8MaterialRules(Lumora::GameObject* object, Lumora::GameObject* other, float* restitution,
                             float* friction);
};
