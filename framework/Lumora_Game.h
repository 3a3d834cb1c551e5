#pragma once
// The game application: it creates and owns every engine (the GUI HUD, the
// scene graph, the collision, physics and sound engines and the network
// layer), holds the level factory and the current level, and runs one frame
// of the game, in a fixed order of passes, each time the frame loop calls
// Tick. The game's own class derives from it and fills in its hooks. There is
// one game, reachable from everywhere through GetGame.
//
// Each engine is published in the engine access (Lumora_Engines.h) while it
// exists, so the framework's objects reach it there; an object that outlives
// the game (a managed object, a clone held elsewhere) then finds empty slots
// and does nothing.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "Core_Memory.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_RenderingApplication.h"
#include "Input_KeyRecord.h"
#include "Input_Mouse.h"
#include "Lumora_Engines.h"
#include "Lumora_FramePhaseClock.h"
#include "Lumora_Level.h"
#include "Lumora_LumBroadcast.h"
#include "Lumora_NetGameLink.h"

class LuaScript;

namespace Collision2D
{
class CollisionActor;
class CollisionEngine;
} // namespace Collision2D
namespace Engine
{
class SceneGraph;
}
namespace GUI
{
class HUD;
}
namespace PAL
{
struct FileContent;
}
namespace Physics2D
{
class PhysicsEngine;
}
namespace Sound
{
class SoundEngine;
}

namespace Lumora
{

class GameObject;
class LumNet;
class LumPlayer;
class NetMessage;

// Set by the contact hook (or a script) to make the contact being asked about
// one-sided: only the first object is pushed. Cleared before every call of
// the hook.
extern bool g_OneWayCollision;

class Game : public Engine::RenderingApplication, public NetGameLink
{
public:
    // The pending request of saving, loading and replays, executed at the
    // start of the next frame step.
    enum Request : std::int32_t
    {
        NoRequest = 0,
        SaveRequest = 1,
        LoadRequest = 2,
        WriteReplayRequest = 3,
        StartReplayRequest = 4
    };

    // The input lists of one device in one recorded frame.
    struct InputChanges
    {
        Input::KeyCodeVector codes;
        Input::KeyRecordVector records;
    };

    // One recorded frame of a replay. The record owns its change lists.
    struct ReplayFrame
    {
        ReplayFrame();
        ~ReplayFrame();
        ReplayFrame(ReplayFrame&& other) noexcept;
        ReplayFrame& operator=(ReplayFrame&& other) noexcept;
        ReplayFrame(const ReplayFrame&) = delete;
        ReplayFrame& operator=(const ReplayFrame&) = delete;

        bool keyboardChanged;
        bool mouseChanged;
        Input::MouseChangeHeader mouseHeader;
        InputChanges* keyboardChanges;
        InputChanges* mouseChanges;
        float dt;
    };
    typedef std::vector<ReplayFrame> ReplayFrameList;

    typedef CollisionAssetList CollisionAssets;
    typedef std::vector<LumBroadcast, Core::PoolAllocator<LumBroadcast>> SessionList;
    typedef std::vector<Core::SmartPointer<Core::Object>, Core::PoolAllocator<Core::SmartPointer<Core::Object>>>
        ManagedObjectList;

    // The rendering application with the settings, the HUD, the scene graph,
    // the collision and physics engines (the contact callback installed), the
    // sound engine on the default device and the network layer. A starting
    // index not below the factory's level count starts at 0.
    Game(LevelFactory* factory, const Engine::ApplicationSettings& settings, std::uint32_t startingLevelIndex);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    // Shutdown unless it ran; GetGame no longer answers this game.
    ~Game() override;

    // --- the operations of the application -----------------------------------
    LuaScript* GetScript() override { return m_Script; }
    void PushToScript(lua_State* state) override; // metatable "Game"
    // Builds the first level when there is none, then steps the frame with
    // the time measured between the two previous Tick ends.
    void Tick() override;
    // Presents the frame; the phase clock's Present ends here.
    void EndFrame() override;
    // The HUD, the network session, the level, the collision assets, the
    // factory, the engines (network, sound, physics, collision), the managed
    // objects; once.
    void Shutdown() override;

    // --- the game's hooks, in this order -----------------------------------
    // Once, after the first level was made and before its OnStart.
    virtual void OnStart();
    // Every frame step, before the level passes.
    virtual void Update(float dt);
    // For every contact point (other is null for static geometry): false
    // drops the point; the coefficients arrive as 0.3 and 0.5.
    virtual bool OnPhysicsContact(GameObject* object, GameObject* other, float* coefficient1, float* coefficient2);
    // Every frame step after the collision update.
    virtual void PostUpdate(float dt);
    // The network events.
    virtual bool OnPlayerJoinRequest(LumPlayer* player);
    virtual void OnJoinReply(std::int32_t reply);
    virtual void OnSessionJoined();
    virtual void OnSessionHosted();
    virtual void OnSessionLeft();
    virtual void OnPlayerJoined(LumPlayer* player);
    virtual void OnPlayerLeft(LumPlayer* player);
    virtual void OnTextMessage(LumPlayer* sender, const Core::String& text);
    virtual void OnDataMessage(LumPlayer* sender, std::int32_t dataType, std::int32_t size, const void* data);

    // --- engines and level -----------------------------------------------------
    Collision2D::CollisionEngine* GetCollisionEngine() const { return m_CollisionEngine; }
    Physics2D::PhysicsEngine* GetPhysicsEngine() const { return m_PhysicsEngine; }
    ::Sound::SoundEngine* GetSoundEngine() const { return m_SoundEngine; }
    LumNet* GetNetworkEngine() const { return m_NetworkEngine; }
    Engine::SceneGraph* GetSceneGraph() const { return m_SceneGraph.Get(); }
    GUI::HUD* GetHUD() const { return m_HUD; }
    LevelFactory* GetLevelFactory() const { return m_LevelFactory.Get(); }
    Level* GetCurrentLevel() const { return m_CurrentLevel.Get(); }
    std::uint32_t GetCurrentLevelIndex() const { return m_CurrentLevelIndex; }
    std::uint32_t GetStartingLevelIndex() const { return m_StartingLevelIndex; }
    std::int32_t GetResolutionWidth() const { return m_ResolutionWidth; }
    std::int32_t GetResolutionHeight() const { return m_ResolutionHeight; }

    // --- sound, window, program ------------------------------------------------
    // Clamped to 0..10; the sound engine's listener gain.
    void SetMasterVolume(float volume);
    float GetMasterVolume() const;
    void SetTitle(const Core::String& title);
    const Core::String& GetTitle();
    void SetIcon(const Core::String& path);
    const Core::String& GetIcon();
    // The program's folder without a trailing separator; every resource path
    // is this folder followed by a part that starts with a backslash.
    static Core::String GetDirectory();
    static Core::String GetExecutableName();
    // The file name without a trailing ".exe" (an upper-case extension
    // stays).
    static Core::String GetExecutableNameNoExtension();
    // The same rule over a given name.
    static Core::String StripExeExtension(const Core::String& name);

    // --- collision assets --------------------------------------------------------
    // The game owns the actor from now on; its position in the list is its
    // index for the sprites. Null and an actor already listed are refused.
    void AddCollisionAssets(Collision2D::CollisionActor* actor);
    CollisionAssets GetCollisionAssets() const { return m_CollisionAssets; }
    const CollisionAssets& GetCollisionAssetList() const { return m_CollisionAssets; }
    // Deletes every actor with its animations and frames; empties the list.
    void ClearCollisionAssets();

    // --- network ------------------------------------------------------------------
    // The network layer's event callback: the event to the hook of its kind.
    static bool OnNetworkEvent(NetMessage* message);
    // The discovered sessions with this game's network id.
    void UpdateOnlineSessions();
    const SessionList& GetOnlineSessions() const { return m_OnlineSessions; }
    // Stops the network layer and starts it again as a client that browses
    // for sessions on the broadcast port; on success only the sessions that
    // carry `networkId` are offered to the game. Whether the start succeeded.
    bool NetworkStart(const Core::String& networkId);
    // Stops the network layer, starts it as host and hosts a game there.
    // False when the start or the hosting failed.
    bool HostNetworkGame(const Core::String& hostName, const Core::String& playerName,
                         const Core::String& password, std::int32_t maxPlayers);

    // --- level switching -------------------------------------------------------------
    // Each request only records the target, and only when it lies below the
    // factory's level count; the next frame step switches. A later request
    // replaces an earlier one.
    void GoToLevel(std::uint32_t index);
    // The factory's index for the name; nothing for a name it does not know.
    void GoToLevelByName(const Core::String& name) override;
    void GoToNextLevel();
    void GoToPreviousLevel();
    void GoToLastLevel();
    void GoToFirstLevel();
    void GoToStartingLevel();
    void RestartLevel();
    std::int32_t GetLevelsCount() const;
    bool IsLevelSwitchPending() const { return m_LevelSwitchPending != 0; }
    std::uint32_t GetPendingLevelIndex() const { return m_PendingLevelIndex; }
    // Performs a pending switch; nothing when none is pending.
    void SwitchLevel();
    // Tears the current level down without making another.
    void ReleaseLevel();

    // --- what the network layer asks of the game --------------------------------
    // The current level's name; empty without a level.
    Core::String GetCurrentLevelName() const override;
    // The current level's layer of that index; null without a level or for
    // an index out of range.
    Layer* GetCurrentLevelLayer(std::int32_t index) const override;
    // The game's own devices (the application's).
    Input::Keyboard* GetKeyboard() const override;
    Input::Mouse* GetMouse() const override;

    // --- contacts -------------------------------------------------------------------
    // The physics engine's contact-list callback: every contact point the
    // collision engine found for an object with a rigid body, as a physics
    // contact, when the contact hook accepts it.
    static void UpdateContactList(Physics2D::PhysicsEngine* engine, void* game);
    static void SetOneWayCollision(bool oneWay) { g_OneWayCollision = oneWay; }

    // --- managed objects --------------------------------------------------------------
    void AddManagedObject(Core::Object* object, const Core::String& name);
    const ManagedObjectList& GetManagedObjects() const { return m_ManagedObjects; }

    // --- saving, loading and replays -------------------------------------------
    // Each only stores a request and its path; the next frame step executes
    // it. Save and load are refused in a network game, and a name that is
    // empty, absolute or leaves the saves folder ('/', '\\', "..") makes no
    // request; a name ending in the temporary suffix of files being written
    // (".writing") neither. SaveGame answers whether it made its request; a
    // save that then fails in the frame step leaves the old file as it was
    // and writes one line on standard error naming the file and the reason.
    // A recording keeps its starting state in memory; when it stops, its
    // input and that start replace the replay's two files together, or both
    // old files stay as they were. A replacement cut off on the way (a crash,
    // a kill) is put right wherever a replay is listed, loaded or written
    // over, so that the replay is its old or its new pair, whole and listed.
    bool SaveGame(const Core::String& name);
    void LoadGame(const Core::String& name);
    void ReplayRecordingStart(const Core::String& name);
    void ReplayRecordingStop();
    void ReplayStart(const Core::String& name);
    void ReplayStop();
    // The saved games and the replays of the saves folder.
    Core::StringVector GetSavedGames() const;
    Core::StringVector GetReplayFiles() const;
    // The whole game state into one stream, and back.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    // The saves folder: the program's folder + "\\Saves".
    static Core::String GetSavesDirectory();
    // A name the requests accept.
    static bool IsSaveName(const Core::String& name);

    std::int32_t GetPendingRequest() const { return m_PendingRequest; }
    bool IsRecording() const { return m_Recording != 0; }
    bool IsPlayingBack() const { return m_PlayingBack != 0; }
    const ReplayFrameList& GetReplayFrames() const { return m_ReplayFrames; }
    std::uint32_t GetReplayFrameIndex() const { return m_ReplayFrameIndex; }
    // The replay data file's form over any stream.
    static void WriteReplayFrames(Core::File& file, const ReplayFrameList& frames);
    // Appends the records the stream holds; false when it was cut or damaged.
    static bool ReadReplayFrames(Core::File& file, ReplayFrameList& frames);

    // --- time ---------------------------------------------------------------------------
    double GetLastTickTime() const { return m_LastTickTime; }
    double GetLastFrameTime() const { return m_LastFrameTime; }
    // The real time of each phase of the frame step and of the present.
    FramePhaseClock& GetPhaseClock() { return m_PhaseClock; }

protected:
    // The frame step with dt in seconds.
    virtual void FrameStep(float dt);
    // Whether a network game runs (the network layer's role query).
    virtual bool InNetworkGame() const;

private:
    // The start of the frame step: the replay file, then the request.
    void WriteReplayFile();
    void ReadReplayFile();
    void ProcessSaveLoadRequest();
    // Saves into path through a temporary file renamed over it; a failure
    // is reported on standard error.
    bool SaveToPath(const Core::String& path);
    // Replaces the files as one set (PAL::ReplaceFiles); true when they are
    // in place. Anything that went wrong is one line on standard error:
    // "<what> was not saved: <reason>", or "<what> was saved, but <reason>".
    static bool ReplaceFilesReported(const PAL::FileContent* files, std::size_t count, const char* what);
    // Releases the level and loads path; false (nothing released) when the
    // file cannot be opened.
    bool LoadFromPath(const Core::String& path);
    static bool ReadWholeFile(const Core::String& path, std::vector<std::uint8_t>& bytes);
    // When path names a replay's input or start file, puts right a
    // replacement of the replay's two files that was cut off
    // (PAL::RecoverFiles); a failure is one line on standard error.
    static void RecoverReplayOf(const Core::String& path);
    // The same for every replay of the saves folder that has a file aside.
    static void RecoverUnfinishedReplays();
    // After a load that failed on the way: no level, a fresh physics engine.
    void RecoverFromFailedLoad();
    void RelinkBodies();
    // Keeps the state a recording starts from; when it cannot be written,
    // the recording ends there and one line says so.
    void KeepReplayStart();
    void RecordFrame(float dt);
    void PlayFrame(float& dt);
    void ClearReplayFrames();
    Core::String SavePath(const Core::String& name) const;

    // Asks the factory for the level of the current index.
    void CreateCurrentLevel();
    void AddContacts();
    // Unloads and releases the current level and resets the engines and the
    // devices (the common start of a switch and of a release).
    void TearDownLevel();

    LuaScript* m_Script;
    ManagedObjectList m_ManagedObjects;
    Core::StringVector m_ManagedObjectNames;
    Core::SmartPointer<LevelFactory> m_LevelFactory;
    SessionList m_OnlineSessions;
    Core::SmartPointer<Engine::SceneGraph> m_SceneGraph;
    Collision2D::CollisionEngine* m_CollisionEngine;
    Physics2D::PhysicsEngine* m_PhysicsEngine;
    ::Sound::SoundEngine* m_SoundEngine;
    LumNet* m_NetworkEngine;
    Core::SmartPointer<Level> m_CurrentLevel;
    double m_LastTickTime;
    double m_LastFrameTime;
    FramePhaseClock m_PhaseClock;
    std::int32_t m_ResolutionWidth;
    std::int32_t m_ResolutionHeight;
    std::uint32_t m_CurrentLevelIndex;
    std::uint32_t m_StartingLevelIndex;
    std::uint32_t m_PendingLevelIndex;
    std::uint8_t m_LevelSwitchPending;
    std::int32_t m_PendingRequest;
    CollisionAssets m_CollisionAssets;
    std::uint8_t m_Recording;
    std::uint8_t m_PlayingBack;
    GUI::HUD* m_HUD;
    std::uint8_t m_ShutDown;
    // Whether OnStart ran (it runs once, with the first level).
    std::uint8_t m_Started;
    Core::String m_SavePath;
    Core::String m_LoadPath;
    Core::String m_ReplayPath;
    ReplayFrameList m_ReplayFrames;
    std::uint32_t m_ReplayFrameIndex;
    // A recording records from the frame step that saved its starting state.
    std::uint8_t m_RecordingArmed;
    // That starting state, kept until the recording stops: the replay's
    // input and its start are written together, or neither.
    std::vector<std::uint8_t> m_ReplayStart;
};

// The single game; null before it exists and once it is gone.
Game* GetGame();

} // namespace Lumora
