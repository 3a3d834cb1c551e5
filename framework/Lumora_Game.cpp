/*
 * Runs the game application. The constructor creates each engine and publishes it in the engine
 * access; Tick builds the first level and calls FrameStep with the previous tick's duration.
 * FrameStep runs requests, input, level passes, physics, collision, post-collision, network,
 * transforms and render in a fixed order, closing each phase on the phase clock; EndFrame closes
 * Present. Shutdown unloads the level before withdrawing and deleting the engines. Network events
 * arrive through the static OnNetworkEvent, which reaches the game through the global pointer the
 * constructor sets and the destructor clears.
 */
#include "Lumora_Game.h"

#include <algorithm>
#include <cstring>

#include "Collision_Engine.h"
#include "Collision_Utilities.h"
#include "Core_Clock.h"
#include "Engine_SceneGraph.h"
#include "GUI_HUD.h"
#include "Lumora_Engines.h"
#include "Lumora_LumNet.h"
#include "Lumora_LumPlayer.h"
#include "Lumora_NetMessage.h"
#include "Lumora_Registrations.h"
#include "PAL_FileSystem.h"
#include "Physics_PhysicsEngine.h"
#include "Sound_Engine.h"

namespace Lumora
{
namespace
{
// The game that GetGame and the static callbacks reach; set by the constructor, and cleared by the
// destructor only while it still points at that game.
Game* g_Game = nullptr;

// The frame step's contact coefficients before the hook changes them.
constexpr float DefaultCoefficient1 = 0.3f;
constexpr float DefaultCoefficient2 = 0.5f;
} // namespace

Game* GetGame()
{
    return g_Game;
}

void GameObject::GetGameObjectsByName(const Core::String& name, GameObjectList& objects)
{
    // Cleared first, so without a game or a current level the caller gets an empty list.
    objects.clear();
    if (g_Game != nullptr)
        if (Level* level = g_Game->GetCurrentLevel())
            level->GetGameObjectsByName(name, objects);
}

Game::Game(LevelFactory* factory, const Engine::ApplicationSettings& settings, std::uint32_t startingLevelIndex)
    : Engine::RenderingApplication(settings), m_Script(nullptr), m_CollisionEngine(nullptr), m_PhysicsEngine(nullptr),
      m_SoundEngine(nullptr), m_NetworkEngine(nullptr), m_LastTickTime(0.0), m_LastFrameTime(0.0),
      m_ResolutionWidth(0), m_ResolutionHeight(0), m_CurrentLevelIndex(0), m_StartingLevelIndex(0),
      m_PendingLevelIndex(0), m_LevelSwitchPending(0), m_PendingRequest(0), m_Recording(0), m_PlayingBack(0),
      m_HUD(nullptr), m_ShutDown(0), m_Started(0), m_ReplayFrameIndex(0), m_RecordingArmed(0)
{
    // Every framework class stays creatable by name in a program that runs a
    // game: saved games and scripts ask for them.
    KeepFrameworkClassesLinked();

    // A raw pointer the game owns; Shutdown deletes it before anything else.
    m_HUD = LUMORA_NEW GUI::HUD;
    g_Game = this;

    m_LevelFactory = factory;
    m_LastTickTime = Core::GetTime();
    // Zero makes the first Tick skip the frame step, since a dt of 0 runs no FrameStep.
    m_LastFrameTime = 0.0;

    // Held through a counted pointer and built over the application's renderer.
    m_SceneGraph = LUMORA_NEW Engine::SceneGraph(GetRenderer().Get());
    Engines::SetSceneGraph(m_SceneGraph.Get());

    // An index the factory does not have starts at its first level.
    m_StartingLevelIndex = startingLevelIndex < std::uint32_t(GetLevelsCount()) ? startingLevelIndex : 0;
    m_CurrentLevelIndex = m_StartingLevelIndex;

    Engines::SetCollisionAssets(&m_CollisionAssets);
    m_CollisionEngine = LUMORA_NEW Collision2D::CollisionEngine;
    Engines::SetCollisionEngine(m_CollisionEngine);
    m_PhysicsEngine = LUMORA_NEW Physics2D::PhysicsEngine;
    // The physics engine is counted: the game takes a reference here, and Shutdown drops it with
    // ReleaseReference rather than deleting the engine.
    m_PhysicsEngine->AddReference();
    // The callback is static, so the game itself is passed as its data pointer.
    m_PhysicsEngine->SetContactListUpdate(&Game::UpdateContactList);
    m_PhysicsEngine->SetContactListUpdateData(this);
    Engines::SetPhysicsEngine(m_PhysicsEngine);

    m_SoundEngine = LUMORA_NEW Sound::SoundEngine;
    m_SoundEngine->Initialize(-1, 30);
    m_SoundEngine->SetDistanceModel(2);
    Engines::SetSoundEngine(m_SoundEngine);

    m_NetworkEngine = LUMORA_NEW LumNet;
    // The network layer calls back into the game through its NetGameLink side.
    m_NetworkEngine->SetGameLink(this);
    Engines::SetNetworkEngine(m_NetworkEngine);

    m_ResolutionWidth = settings.width;
    m_ResolutionHeight = settings.height;
}

Game::~Game()
{
    // Guarded by m_ShutDown, so this does nothing after an explicit Shutdown.
    Shutdown();
    // The scene graph goes with the last counted reference, after the level
    // that hung its layers under it.
    if (Engines::GetSceneGraph() == m_SceneGraph.Get())
        Engines::SetSceneGraph(nullptr);
    m_SceneGraph = nullptr;
    // Only cleared while it still names this game, so destroying another game leaves GetGame's
    // answer alone.
    if (g_Game == this)
        g_Game = nullptr;
}

void Game::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Game");
}

// ---------------------------------------------------------------------------
// The frame

void Game::CreateCurrentLevel()
{
    // The old level is released before the factory is asked; a null answer leaves the game without
    // a level.
    m_CurrentLevel = nullptr;
    if (m_LevelFactory)
        m_CurrentLevel = m_LevelFactory->CreateLevel(m_CurrentLevelIndex);
}

void Game::Tick()
{
    // Checked every tick, so a factory that made no level is asked again on each one.
    if (!m_CurrentLevel)
    {
        CreateCurrentLevel();
        if (m_CurrentLevel)
        {
            // The game starts once, with its first level; a level made again
            // after a factory that had none does not start the game again.
            if (!m_Started)
            {
                m_Started = 1;
                OnStart();
            }
            m_CurrentLevel->OnStart();
        }
        // Restarts the tick clock after the build, so the time spent creating the level does not
        // become the next frame's dt.
        m_LastTickTime = Core::GetTime();
    }

    // m_LastFrameTime divided by 1000 gives FrameStep its seconds; 16.0 becomes a dt of 0.016.
    const float dt = float(m_LastFrameTime / 1000.0);
    // On the first tick no time has been measured yet, so no frame step runs; the phase clock
    // never opens, and it ignores that tick's EndFrame.
    if (dt != 0.0f)
        FrameStep(dt);

    const double now = Core::GetTime();
    // Measured from the previous tick's end, or from the level build, to this one; it becomes the
    // next tick's dt.
    m_LastFrameTime = now - m_LastTickTime;
    m_LastTickTime = now;
}

void Game::FrameStep(float dt)
{
    // Opens the frame on the phase clock; each EndPhase below closes one phase in the enum's
    // order.
    m_PhaseClock.BeginFrame();
    // Saving, loading and replays, requested since the last frame step.
    WriteReplayFile();
    ReadReplayFile();
    ProcessSaveLoadRequest();
    // Cleared whatever the outcome, so a failed request is not retried. A request made later in
    // this step survives to the next one.
    m_PendingRequest = NoRequest;

    // A pending level switch runs before any input or update reaches the level.
    SwitchLevel();

    // During playback the mouse is not updated from the device; the keyboard still is.
    if (!m_PlayingBack)
        GetMouse()->Update();
    GetKeyboard()->Update();
    // The recorded input and time step of this frame replace the real ones.
    PlayFrame(dt);

    if (m_HUD)
        m_HUD->Update(dt);

    // Records the dt after PlayFrame may have replaced it.
    RecordFrame(dt);

    m_PhaseClock.EndPhase(FramePhaseClock::Input);

    Update(dt);

    // Without a level (a factory that made none) the level's passes and the
    // render are skipped; the next Tick asks the factory again.
    Level* level = m_CurrentLevel.Get();
    if (level)
    {
        level->UpdateLayers(dt);
        level->PreUpdateObjects(dt);
        level->PostUpdateObjects(dt);
    }
    m_PhaseClock.EndPhase(FramePhaseClock::LevelUpdate);

    if (m_PhysicsEngine)
        m_PhysicsEngine->Update(dt);
    m_PhaseClock.EndPhase(FramePhaseClock::Physics);
    if (m_CollisionEngine)
        m_CollisionEngine->Update(dt);
    m_PhaseClock.EndPhase(FramePhaseClock::Collision);
    PostUpdate(dt);
    if (m_PhysicsEngine)
        m_PhysicsEngine->PostCollisionUpdate(dt);

    if (m_NetworkEngine)
    {
        m_NetworkEngine->UpdateInputs(dt);
        m_NetworkEngine->Update(dt);
    }
    UpdateOnlineSessions();
    m_PhaseClock.EndPhase(FramePhaseClock::PostCollision);

    // Read again instead of reusing the earlier pointer, so the transform and render passes see
    // the level as it stands after the post-collision pass.
    level = m_CurrentLevel.Get();
    if (level)
        level->UpdateTransforms();
    // Unlike the engines, the scene graph has no null check: it exists from the constructor until
    // the destructor.
    m_SceneGraph->UpdateScene(dt);
    m_PhaseClock.EndPhase(FramePhaseClock::Transforms);
    if (level)
    {
        // Only a level that asks for it clears the back buffer, using its own colour.
        if (level->GetClearBackBuffer())
            m_SceneGraph->ClearScreen(level->GetClearColor());
        level->RenderViewports(dt);
    }

    if (m_HUD)
        m_HUD->Render();
    // Present stays open until EndFrame, after the renderer presents.
    m_PhaseClock.EndPhase(FramePhaseClock::Render);
}

void Game::EndFrame()
{
    Engine::RenderingApplication::EndFrame();
    // Completes the frame on the phase clock after the base class presents; ignored when this tick
    // ran no frame step.
    m_PhaseClock.EndPhase(FramePhaseClock::Present);
}

void Game::Shutdown()
{
    // Makes repeated calls, explicit or from the destructor, do nothing.
    if (m_ShutDown)
        return;
    m_ShutDown = 1;

    delete m_HUD;
    m_HUD = nullptr;

    // Stopped here, but deleted only after the level has unloaded.
    if (m_NetworkEngine)
        m_NetworkEngine->Stop();

    // Every object's Cleanup runs here, while the engines still exist.
    if (m_CurrentLevel)
    {
        m_CurrentLevel->Unload();
        m_CurrentLevel = nullptr;
    }

    // The actors are deleted after the level unloads. The slot is emptied only if it still names
    // this game's list.
    ClearCollisionAssets();
    if (Engines::GetCollisionAssets() == &m_CollisionAssets)
        Engines::SetCollisionAssets(nullptr);
    m_LevelFactory = nullptr;

    // Each engine leaves the engine access as it goes, so that an object
    // outliving the game finds no engine rather than a deleted one.
    if (m_NetworkEngine)
    {
        if (Engines::GetNetworkEngine() == m_NetworkEngine)
            Engines::SetNetworkEngine(nullptr);
        delete m_NetworkEngine;
        m_NetworkEngine = nullptr;
    }
    // Not guarded: deleting a null pointer does nothing, and an empty slot only gets emptied
    // again.
    if (Engines::GetSoundEngine() == m_SoundEngine)
        Engines::SetSoundEngine(nullptr);
    delete m_SoundEngine;
    m_SoundEngine = nullptr;
    if (m_PhysicsEngine)
    {
        if (Engines::GetPhysicsEngine() == m_PhysicsEngine)
            Engines::SetPhysicsEngine(nullptr);
        // Drops the reference taken in the constructor; the engine goes with its last reference.
        m_PhysicsEngine->ReleaseReference();
        m_PhysicsEngine = nullptr;
    }
    if (m_CollisionEngine)
    {
        if (Engines::GetCollisionEngine() == m_CollisionEngine)
            Engines::SetCollisionEngine(nullptr);
        delete m_CollisionEngine;
        m_CollisionEngine = nullptr;
    }

    // Frees the recorded replay frames and their change lists.
    ClearReplayFrames();

    // Held counted: one kept elsewhere outlives the game.
    m_ManagedObjects.clear();
    // The names list runs parallel to the objects, so both are cleared together.
    m_ManagedObjectNames.clear();
}

// ---------------------------------------------------------------------------
// Hooks

void Game::OnStart()
{
}

// The hooks' default bodies do nothing; the game's own class overrides the ones it needs.
void Game::Update(float /*dt*/)
{
}

// By default every contact is accepted, and each coefficient is written only when its pointer is
// given.
bool Game::OnPhysicsContact(GameObject* /*object*/, GameObject* /*other*/, float* coefficient1, float* coefficient2)
{
    if (coefficient1)
        *coefficient1 = DefaultCoefficient1;
    if (coefficient2)
        *coefficient2 = DefaultCoefficient2;
    return true;
}

void Game::PostUpdate(float /*dt*/)
{
}

// By default every join request is accepted.
bool Game::OnPlayerJoinRequest(LumPlayer* /*player*/)
{
    return true;
}

void Game::OnJoinReply(std::int32_t /*reply*/)
{
}

void Game::OnSessionJoined()
{
}

void Game::OnSessionHosted()
{
}

void Game::OnSessionLeft()
{
}

void Game::OnPlayerJoined(LumPlayer* /*player*/)
{
}

void Game::OnPlayerLeft(LumPlayer* /*player*/)
{
}

void Game::OnTextMessage(LumPlayer* /*sender*/, const Core::String& /*text*/)
{
}

void Game::OnDataMessage(LumPlayer* /*sender*/, std::int32_t /*dataType*/, std::int32_t /*size*/,
                         const void* /*data*/)
{
}

// ---------------------------------------------------------------------------
// Sound, window, program

void Game::SetMasterVolume(float volume)
{
    // Written as !(volume >= 0) so that NaN also becomes 0; -2 gives 0, 12 gives 10, and 4.5
    // stays.
    if (!(volume >= 0.0f))
        volume = 0.0f;
    if (volume > 10.0f)
        volume = 10.0f;
    if (m_SoundEngine)
        m_SoundEngine->SetListenerGain(volume);
}

float Game::GetMasterVolume() const
{
    // Reads 0 without a sound engine, as after Shutdown.
    return m_SoundEngine ? m_SoundEngine->GetListenerGain() : 0.0f;
}

void Game::SetTitle(const Core::String& title)
{
    GetWindow().SetTitle(title);
}

const Core::String& Game::GetTitle()
{
    return GetWindow().GetTitle();
}

void Game::SetIcon(const Core::String& path)
{
    GetWindow().SetIcon(path);
}

const Core::String& Game::GetIcon()
{
    return GetWindow().GetIcon();
}

Core::String Game::GetDirectory()
{
    Core::String directory = PAL::GetExecutableDirectory();
    // Strips every trailing backslash, so "Games\Run\\" becomes "Games\Run"; a trailing '/' stays.
    while (!directory.empty() && directory.back() == '\\')
        directory.pop_back();
    return directory;
}

Core::String Game::GetExecutableName()
{
    return Core::String(PAL::GetExecutableName());
}

Core::String Game::StripExeExtension(const Core::String& name)
{
    static const char extension[] = ".exe";
    // sizeof counts the terminating null, hence the minus one: length is 4.
    const std::size_t length = sizeof(extension) - 1;
    // Case-sensitive match at the end: "run.exe" gives "run", "RUN.EXE" stays, and "exe", being
    // shorter than 4, stays.
    if (name.size() >= length && name.compare(name.size() - length, length, extension) == 0)
        return name.substr(0, name.size() - length);
    return name;
}

Core::String Game::GetExecutableNameNoExtension()
{
    return StripExeExtension(GetExecutableName());
}

// ---------------------------------------------------------------------------
// Collision assets and managed objects

void Game::AddCollisionAssets(Collision2D::CollisionActor* actor)
{
    // An actor listed twice would be deleted twice when the list is cleared.
    if (!actor || std::find(m_CollisionAssets.begin(), m_CollisionAssets.end(), actor) != m_CollisionAssets.end())
        return;
    // Appended, so earlier actors keep their indices; the duplicate check above is linear in the
    // list's size.
    m_CollisionAssets.push_back(actor);
}

void Game::ClearCollisionAssets()
{
    // Frames, then animations, then the actor.
    for (Collision2D::CollisionActor* actor : m_CollisionAssets)
        Collision2D::DeleteActorTree(actor);
    // DeleteActorTree has freed every actor, so the list is emptied before its pointers can be
    // used again.
    m_CollisionAssets.clear();
}

void Game::AddManagedObject(Core::Object* object, const Core::String& name)
{
    // No null or duplicate check; the counted pointer keeps the object alive until Shutdown clears
    // the list.
    m_ManagedObjects.push_back(object);
    m_ManagedObjectNames.push_back(name);
}

// ---------------------------------------------------------------------------
// Network

bool Game::OnNetworkEvent(NetMessage* message)
{
    // Static callback: it finds the game through GetGame, so it returns false once the game is
    // gone or for a null message.
    Game* game = GetGame();
    if (game == nullptr || message == nullptr)
        return false;

    const NetPlayerMessage* playerMessage = dynamic_cast<const NetPlayerMessage*>(message);
    // Only player messages carry a player; for any other kind, the join and player hooks receive
    // null.
    LumPlayer* player = playerMessage ? playerMessage->GetPlayer() : nullptr;
    switch (message->GetKind())
    {
    case NetMessage::SessionHosted:
        game->OnSessionHosted();
        break;
    case NetMessage::SessionJoined:
        game->OnSessionJoined();
        break;
    case NetMessage::JoinRequest:
        // The only kind whose answer comes from a hook; every other kind, handled or not, answers
        // true.
        return game->OnPlayerJoinRequest(player);
    case NetMessage::JoinReply:
    {
        // The reply's value stands in the first four bytes of its data: an
        // assigned player id (any positive value) is an acceptance, 0.
        std::int32_t reply = 0;
        const NetDataMessage* data = dynamic_cast<const NetDataMessage*>(message);
        // A message without data leaves reply at 0.
        if (data && data->GetData())
            std::memcpy(&reply, data->GetData(), sizeof(reply));
        // Positive ids fold to 0, so the hook sees 0 for acceptance and any other value unchanged:
        // 7 gives 0, and -3 stays -3.
        game->OnJoinReply(reply > 0 ? 0 : reply);
        break;
    }
    case NetMessage::PlayerJoined:
        game->OnPlayerJoined(player);
        break;
    case NetMessage::PlayerLeft:
        game->OnPlayerLeft(player);
        break;
    case NetMessage::TextMessage:
        // Delivered only when the message really is a text message; otherwise nothing happens.
        if (const NetTextMessage* text = dynamic_cast<const NetTextMessage*>(message))
            game->OnTextMessage(text->GetSender(), text->GetText());
        break;
    case NetMessage::DataMessage:
        if (const NetDataMessage* data = dynamic_cast<const NetDataMessage*>(message))
            game->OnDataMessage(data->GetSender(), data->GetDataType(), data->GetDataSize(), data->GetData());
        break;
    case NetMessage::SessionLeft:
    {
        LumNet* net = game->GetNetworkEngine();
        // Only a client removes its networked objects before the hook and listens for broadcasts
        // again after it; a host only gets the hook.
        const bool client = net != nullptr && !net->IsServer();
        if (client)
            net->RemoveAllNetObjects();
        game->OnSessionLeft();
        if (client)
            net->ListenForBroadcasts();
        break;
    }
    default:
        break;
    }
    return true;
}

Core::String Game::GetCurrentLevelName() const
{
    return m_CurrentLevel ? m_CurrentLevel->GetName() : Core::String();
}

Layer* Game::GetCurrentLevelLayer(std::int32_t index) const
{
    // A negative index is refused here, before the cast to unsigned would turn it into a large
    // one.
    if (!m_CurrentLevel || index < 0)
        return nullptr;
    return m_CurrentLevel->GetLayer(std::uint32_t(index));
}

Input::Keyboard* Game::GetKeyboard() const
{
    // Qualified so that it calls the application's accessor rather than this override.
    return Engine::RenderingApplication::GetKeyboard().Get();
}

Input::Mouse* Game::GetMouse() const
{
    return Engine::RenderingApplication::GetMouse().Get();
}

namespace
{
// What every session the game opens is started with: the pump limits, the
// synchronisation rate, the broadcast port and any free server port.
constexpr std::int32_t SessionPumpTotalLimit = 5;
constexpr std::int32_t SessionPumpIdleLimit = 3;
constexpr std::uint32_t SessionSyncRate = 60;
constexpr std::uint16_t SessionBroadcastPort = 3000;
constexpr std::uint16_t SessionServerPort = 0;
// How the host advertises its game, and how often (seconds).
constexpr std::int32_t HostAdvertisementKind = 1;
constexpr float HostAdvertisementInterval = 0.25f;
} // namespace

bool Game::NetworkStart(const Core::String& networkId)
{
    if (!m_NetworkEngine)
        return false;
    // Any running session, host or client, ends before the restart.
    m_NetworkEngine->Stop();
    // Starts as a client: no host name and no password.
    if (!m_NetworkEngine->Start(false, &Game::OnNetworkEvent, Core::String(), Core::String(), SessionPumpTotalLimit,
                                SessionPumpIdleLimit, SessionSyncRate, SessionBroadcastPort, SessionServerPort))
        return false;
    // The id is set only after a successful start.
    m_NetworkEngine->SetNetworkID(networkId);
    return true;
}

bool Game::HostNetworkGame(const Core::String& hostName, const Core::String& playerName,
                           const Core::String& password, std::int32_t maxPlayers)
{
    if (!m_NetworkEngine)
        return false;
    m_NetworkEngine->Stop();
    if (!m_NetworkEngine->Start(true, &Game::OnNetworkEvent, hostName, password, SessionPumpTotalLimit,
                                SessionPumpIdleLimit, SessionSyncRate, SessionBroadcastPort, SessionServerPort))
        return false;
    return m_NetworkEngine->HostGame(playerName, maxPlayers, HostAdvertisementKind, HostAdvertisementInterval);
}

void Game::UpdateOnlineSessions()
{
    // Rebuilt from scratch each frame step; without a network layer the list stays empty.
    m_OnlineSessions.clear();
    if (!m_NetworkEngine)
        return;
    for (const LumBroadcast& session : m_NetworkEngine->GetDiscoveredSessions())
        if (session.GetNetworkID() == m_NetworkEngine->GetNetworkID())
            m_OnlineSessions.push_back(session);
}

} // namespace Lumora
