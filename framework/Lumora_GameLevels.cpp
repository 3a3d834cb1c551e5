// Level switching: requests only record a target; the next frame step
// switches at its start, before any input is read or any object stepped, so
// the old level stays whole for the rest of the frame that asked.

#include "Collision_Engine.h"
#include "Core_Clock.h"
#include "GUI_HUD.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "Lumora_LumNet.h"
#include "Physics_PhysicsEngine.h"
#include "Renderer_TextureOGL.h"
#include "Sound_Engine.h"

namespace Lumora
{
std::int32_t Game::GetLevelsCount() const
{
    if (!m_LevelFactory)
        return 0;
    const std::int32_t count = m_LevelFactory->GetLevelsCount();
    return count > 0 ? count : 0;
}

void Game::GoToLevel(std::uint32_t index)
{
    // Unsigned: a negative index turned unsigned is never below the count.
    if (index < std::uint32_t(GetLevelsCount()))
    {
        m_PendingLevelIndex = index;
        m_LevelSwitchPending = 1;
    }
}

void Game::GoToLevelByName(const Core::String& name)
{
    std::int32_t index = 0;
    if (m_LevelFactory && m_LevelFactory->GetLevelIndex(name, &index))
        GoToLevel(std::uint32_t(index));
}

void Game::GoToNextLevel()
{
    GoToLevel(m_CurrentLevelIndex + 1);
}

void Game::GoToPreviousLevel()
{
    if (m_CurrentLevelIndex != 0)
        GoToLevel(m_CurrentLevelIndex - 1);
}

void Game::GoToLastLevel()
{
    if (GetLevelsCount() > 0)
        GoToLevel(std::uint32_t(GetLevelsCount() - 1));
}

void Game::GoToFirstLevel()
{
    GoToLevel(0);
}

void Game::GoToStartingLevel()
{
    GoToLevel(m_StartingLevelIndex);
}

void Game::RestartLevel()
{
    GoToLevel(m_CurrentLevelIndex);
}

void Game::TearDownLevel()
{
    if (m_HUD)
        m_HUD->Clear();

    if (m_CurrentLevel)
    {
        m_CurrentLevel->Unload();
        m_CurrentLevel = nullptr;
    }

    if (m_CollisionEngine)
        m_CollisionEngine->Clear();
    if (m_PhysicsEngine)
        m_PhysicsEngine->Clear();
    if (m_SoundEngine)
        m_SoundEngine->ReleaseAll();

    // Keys held across the switch are not news in the next level: they wait
    // to be released first.
    GetKeyboard()->Reset();
    GetMouse()->Reset();

    // The builders add the next level's actors again.
    ClearCollisionAssets();
}

void Game::SwitchLevel()
{
    if (!m_LevelSwitchPending)
        return;

    // The outgoing level's textures stay until the next level is built: one
    // that both show (on a restart, every one) is taken over instead of
    // decoded again; the others go once the new level has started.
    const std::vector<Core::SmartPointer<Renderer::ITexture>> outgoingTextures = Renderer::HoldFileTextures();
    TearDownLevel();
    m_CurrentLevelIndex = m_PendingLevelIndex;
    if (m_LevelFactory)
        m_LevelFactory->Reset();
    const bool networkGame = m_NetworkEngine != nullptr && m_NetworkEngine->IsNetworkGame();
    if (networkGame)
        m_NetworkEngine->ClearBaseNetObjects();
    GameObject::ResetIdCounter();

    CreateCurrentLevel();
    if (m_CurrentLevel)
        m_CurrentLevel->OnStart();
    m_LevelSwitchPending = 0;

    // A client asks the host for the new level's world (message 16 with its
    // player id).
    if (networkGame && !m_NetworkEngine->IsServer())
        m_NetworkEngine->RequestWorld();

    // The time the switch took is not stepped.
    m_LastTickTime = Core::GetTime();
}

void Game::ReleaseLevel()
{
    TearDownLevel();
    if (m_LevelFactory)
        m_LevelFactory->Reset();
    GameObject::ResetIdCounter();
    m_LevelSwitchPending = 0;
    m_LastTickTime = Core::GetTime();
}

} // namespace Lumora
