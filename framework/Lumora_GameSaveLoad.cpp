// Saving and loading the whole game, and the requests that ask for it. A
// request only stores its path; the frame step executes it at its start.

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "Collision_Engine.h"
#include "Collision_Utilities.h"
#include "Core_Clock.h"
#include "Core_FileReport.h"
#include "Core_MemoryFile.h"
#include "GUI_HUD.h"
#include "Lumora_Camera.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_LumNet.h"
#include "Lumora_StreamCounts.h"
#include "PAL_FileSystem.h"
#include "PAL_ReplaceFile.h"
#include "Physics_PhysicsEngine.h"

namespace Lumora
{

// The whole file in memory, so that every count read from it is bounded by
// the bytes that are really there. False when it cannot be opened.
bool Game::ReadWholeFile(const Core::String& path, std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = PAL::OpenFile(path, "rb");
    if (!file)
        return false;
    std::uint8_t buffer[16384];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + read);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// ---------------------------------------------------------------------------
// Requests

bool Game::InNetworkGame() const
{
    return m_NetworkEngine != nullptr && m_NetworkEngine->IsNetworkGame();
}

bool Game::IsSaveName(const Core::String& name)
{
    if (name.empty() || name.find('/') != Core::String::npos || name.find('\\') != Core::String::npos ||
        name.find("..") != Core::String::npos || name.find(':') != Core::String::npos)
        return false;
    // A file being written is no save of its own, nor may a save's
    // temporary file land on another one.
    if (PAL::IsTemporaryName(name))
        return false;
    return true;
}

Core::String Game::GetSavesDirectory()
{
    return GetDirectory() + "\\Saves";
}

Core::String Game::SavePath(const Core::String& name) const
{
    return GetSavesDirectory() + "\\" + name;
}

bool Game::SaveGame(const Core::String& name)
{
    if (InNetworkGame() || !IsSaveName(name))
        return false;
    m_PendingRequest = SaveRequest;
    m_SavePath = SavePath(name);
    return true;
}

void Game::LoadGame(const Core::String& name)
{
    if (InNetworkGame() || !IsSaveName(name))
        return;
    m_PendingRequest = LoadRequest;
    m_LoadPath = SavePath(name);
}

void Game::ReplayRecordingStart(const Core::String& name)
{
    if (m_PlayingBack || !IsSaveName(name))
        return;
    m_Recording = 1;
    // Frames are recorded from the frame step that saves the starting state.
    m_RecordingArmed = 0;
    ClearReplayFrames();
    m_ReplayPath = name;
    SaveGame(name + "_gameSaved");
}

void Game::ReplayRecordingStop()
{
    if (!m_Recording || m_PlayingBack)
        return;
    m_Recording = 0;
    m_RecordingArmed = 0;
    if (InNetworkGame())
        return;
    // The replay path keeps the name: the frame step writes both files.
    m_PendingRequest = WriteReplayRequest;
}

void Game::ReplayStart(const Core::String& name)
{
    if (!IsSaveName(name))
        return;
    m_PlayingBack = 1;
    ClearReplayFrames();
    SaveGame("gameSaved_OnReplayStart");
    LoadGame(name + "_gameSaved");
    if (!InNetworkGame())
    {
        m_PendingRequest = StartReplayRequest;
        m_ReplayPath = SavePath(name + "_replayData");
    }
    m_ReplayFrameIndex = 0;
}

void Game::ReplayStop()
{
    if (!m_PlayingBack)
        return;
    m_PlayingBack = 0;
    LoadGame("gameSaved_OnReplayStart");
}

// ---------------------------------------------------------------------------
// Listings

namespace
{
Core::String UpperCase(const Core::String& text)
{
    Core::String upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

bool EndsWith(const Core::String& text, const char* suffix)
{
    const Core::String tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The bare names of the files of the saves folder.
Core::StringVector SaveFolderFiles()
{
    const Core::String directory = Game::GetSavesDirectory();
    Core::StringVector names;
    PAL::ListDirectory(directory, names);
    Core::StringVector files;
    for (const Core::String& name : names)
    {
        const Core::String path = directory + "\\" + name;
        // A temporary file is what a save or a replay being written (or
        // cut off by a crash) left; it is neither.
        if (name == "." || name == ".." || PAL::IsTemporaryName(name) || PAL::IsDirectory(path) ||
            PAL::IsSystemFile(path))
            continue;
        files.push_back(name);
    }
    return files;
}
} // namespace

Core::StringVector Game::GetSavedGames() const
{
    Core::StringVector saves;
    for (const Core::String& name : SaveFolderFiles())
    {
        const Core::String upper = UpperCase(name);
        if (!EndsWith(upper, "_GAMESAVED") && !EndsWith(upper, "_REPLAYDATA"))
            saves.push_back(name);
    }
    return saves;
}

void Game::RecoverReplayOf(const Core::String& path)
{
    const Core::String upper = UpperCase(path);
    std::size_t marker = 0;
    if (EndsWith(upper, "_REPLAYDATA"))
        marker = sizeof("_REPLAYDATA") - 1;
    else if (EndsWith(upper, "_GAMESAVED"))
        marker = sizeof("_GAMESAVED") - 1;
    else
        return;
    const Core::String name = path.substr(0, path.size() - marker);
    // The input, by which the replay is listed, is the set's first file, as
    // the recording's stop wrote it.
    const Core::String input = name + "_replayData";
    const Core::String start = name + "_gameSaved";
    const char* const files[] = {input.c_str(), start.c_str()};
    Core::String reason;
    if (!PAL::RecoverFiles(files, 2, reason))
        Core::ReportFileError(input.c_str(), ("the replay cannot be put right: " + reason).c_str());
}

void Game::RecoverUnfinishedReplays()
{
    const Core::String directory = GetSavesDirectory();
    Core::StringVector names;
    PAL::ListDirectory(directory, names);
    const Core::String aside = UpperCase(PAL::AsideSuffix);
    for (const Core::String& name : names)
    {
        const Core::String upper = UpperCase(name);
        if (!EndsWith(upper, aside.c_str()))
            continue;
        const Core::String file = name.substr(0, name.size() - aside.size());
        if (IsSaveName(file))
            RecoverReplayOf(directory + "\\" + file);
    }
}

Core::StringVector Game::GetReplayFiles() const
{
    static const char marker[] = "_REPLAYDATA";
    // A replay whose files were being replaced when the game was cut off is
    // listed again, as its old or its new version.
    RecoverUnfinishedReplays();
    Core::StringVector replays;
    for (const Core::String& name : SaveFolderFiles())
    {
        const Core::String upper = UpperCase(name);
        if (EndsWith(upper, marker))
            replays.push_back(name.substr(0, upper.rfind(marker)));
    }
    return replays;
}

// ---------------------------------------------------------------------------
// The start of the frame step

bool Game::ReplaceFilesReported(const PAL::FileContent* files, std::size_t count, const char* what)
{
    std::size_t failed = 0;
    Core::String reason;
    const bool placed = PAL::ReplaceFiles(files, count, failed, reason);
    // In place with a reason: the folder was not flushed after the rename.
    if (!reason.empty())
        Core::ReportFileError(
            files[failed].path,
            (Core::String(what) + (placed ? " was saved, but " : " was not saved: ") + reason).c_str());
    return placed;
}

bool Game::SaveToPath(const Core::String& path)
{
    if (path.empty())
        return false;
    // The whole state first, then one replace: a save either lands whole or
    // leaves the previous file as it was.
    Core::MemoryFile out;
    Save(&out);
    if (out.HasError())
    {
        Core::ReportFileError(path.c_str(), "the game was not saved: its state could not be written");
        return false;
    }
    // A save over one of a replay's files goes over the replay as it stands.
    RecoverReplayOf(path);
    const PAL::FileContent file = {path.c_str(), out.GetData(), out.GetSize()};
    return ReplaceFilesReported(&file, 1, "the game");
}

bool Game::LoadFromPath(const Core::String& path)
{
    std::vector<std::uint8_t> bytes;
    RecoverReplayOf(path);
    if (path.empty() || !ReadWholeFile(path, bytes))
        return false;
    ReleaseLevel();
    Core::MemoryFile in(bytes.data(), std::uint32_t(bytes.size()));
    Load(&in);
    if (in.HasError() || !m_CurrentLevel || !m_PhysicsEngine)
        RecoverFromFailedLoad();
    return true;
}

void Game::RecoverFromFailedLoad()
{
    // What the damaged file made goes; the next Tick builds the current
    // index through the factory.
    ReleaseLevel();
    if (m_CurrentLevelIndex >= std::uint32_t(GetLevelsCount()))
        m_CurrentLevelIndex = m_StartingLevelIndex;
    if (!m_PhysicsEngine)
    {
        m_PhysicsEngine = LUMORA_NEW Physics2D::PhysicsEngine;
        m_PhysicsEngine->AddReference();
        m_PhysicsEngine->SetContactListUpdate(&Game::UpdateContactList);
        m_PhysicsEngine->SetContactListUpdateData(this);
        Engines::SetPhysicsEngine(m_PhysicsEngine);
    }
}

void Game::ProcessSaveLoadRequest()
{
    switch (m_PendingRequest)
    {
    case SaveRequest:
        // A recording's starting state is kept below and written with its
        // input when it stops; until then the old replay stays whole.
        if (!m_Recording || m_RecordingArmed || m_SavePath != SavePath(m_ReplayPath + "_gameSaved"))
            SaveToPath(m_SavePath);
        m_SavePath.clear();
        break;
    case LoadRequest:
        if (LoadFromPath(m_LoadPath))
            m_LastTickTime = Core::GetTime();
        m_LoadPath.clear();
        break;
    case StartReplayRequest:
        SaveToPath(m_SavePath);
        if (!LoadFromPath(m_LoadPath))
            m_PlayingBack = 0;
        else
        {
            m_Recording = 0;
            m_LastTickTime = Core::GetTime();
        }
        m_SavePath.clear();
        break;
    default:
        break;
    }
    // A recording records from the frame step that took its starting state.
    if (m_Recording && !m_RecordingArmed)
        KeepReplayStart();
    m_RecordingArmed = m_Recording;
}

// ---------------------------------------------------------------------------
// The game's state

void Game::Save(Core::File* file)
{
    Core::File& out = *file;
    out.WriteValue<std::uint32_t>(std::uint32_t(m_CollisionAssets.size()));
    for (Collision2D::CollisionActor* actor : m_CollisionAssets)
        actor->Save(out);
    if (m_CollisionEngine)
        m_CollisionEngine->Save(out);
    out.WriteObject(m_CurrentLevel.Get());
    out.WriteValue<double>(m_LastFrameTime);
    out.WriteValue<std::int32_t>(m_ResolutionWidth);
    out.WriteValue<std::int32_t>(m_ResolutionHeight);
    out.WriteValue<std::uint32_t>(m_CurrentLevelIndex);
    out.WriteValue<std::uint32_t>(m_StartingLevelIndex);
    out.WriteValue<std::uint32_t>(m_PendingLevelIndex);
    out.WriteValue<std::uint8_t>(m_LevelSwitchPending);
    out.WriteValue<std::uint8_t>(g_OneWayCollision ? 1 : 0);
    out.WriteValue<std::uint8_t>(m_Recording);
    if (m_HUD)
        m_HUD->Save(out);
    Core::WriteString(out, GetTitle());
    Camera::SaveActiveListener(file);
    out.WriteValue<std::uint32_t>(GameObject::GetIdCounter());
    const bool ownCallback = m_PhysicsEngine && m_PhysicsEngine->GetContactListUpdate() == &Game::UpdateContactList;
    const bool ownData = m_PhysicsEngine && m_PhysicsEngine->GetContactListUpdateData() == this;
    out.WriteValue<std::uint32_t>(ownCallback ? 1 : 0);
    out.WriteValue<std::uint32_t>(ownData ? 1 : 0);
    out.WriteObject(m_PhysicsEngine);
}

void Game::Load(Core::File* file)
{
    Core::File& in = *file;

    // A saved actor holds at least its animation count.
    std::uint32_t assetCount = 0;
    in.ReadValue(assetCount);
    if (CountFits(in, assetCount, 4))
        for (std::uint32_t i = 0; i < assetCount && !in.HasError(); ++i)
        {
            Collision2D::CollisionActor* actor = LUMORA_NEW Collision2D::CollisionActor;
            actor->Load(in);
            m_CollisionAssets.push_back(actor);
        }
    if (in.HasError())
        return;

    if (m_CollisionEngine)
        m_CollisionEngine->Load(in);
    if (in.HasError())
        return;

    Level* level = nullptr;
    Core::ReadObject(in, level);
    m_CurrentLevel = level;
    if (in.HasError() || !level)
        return;

    double lastFrameTime = 0.0;
    std::int32_t width = 0, height = 0;
    std::uint32_t current = 0, starting = 0, pending = 0;
    std::uint8_t switchPending = 0, oneWay = 0, recording = 0;
    in.ReadValue(lastFrameTime);
    in.ReadValue(width);
    in.ReadValue(height);
    in.ReadValue(current);
    in.ReadValue(starting);
    in.ReadValue(pending);
    in.ReadValue(switchPending);
    in.ReadValue(oneWay);
    in.ReadValue(recording);
    if (in.HasError())
        return;
    // Indices the factory does not have would build no level later.
    const std::uint32_t levels = std::uint32_t(GetLevelsCount());
    m_LastFrameTime = std::isfinite(lastFrameTime) ? lastFrameTime : 0.0;
    m_ResolutionWidth = width;
    m_ResolutionHeight = height;
    m_CurrentLevelIndex = current < levels ? current : 0;
    m_StartingLevelIndex = starting < levels ? starting : 0;
    m_PendingLevelIndex = pending < levels ? pending : 0;
    m_LevelSwitchPending = switchPending != 0 && pending < levels ? 1 : 0;
    g_OneWayCollision = oneWay != 0;
    m_Recording = recording != 0 ? 1 : 0;

    if (m_HUD && !m_HUD->Load(in))
        return;
    Core::String title;
    Core::ReadString(in, title);
    if (in.HasError())
        return;
    SetTitle(title);

    Camera::LoadActiveListener(file);
    std::uint32_t idCounter = 0;
    in.ReadValue(idCounter);
    std::uint32_t ownCallback = 0, ownData = 0;
    in.ReadValue(ownCallback);
    in.ReadValue(ownData);
    if (in.HasError())
        return;
    GameObject::SetIdCounter(idCounter);

    if (m_PhysicsEngine)
    {
        if (Engines::GetPhysicsEngine() == m_PhysicsEngine)
            Engines::SetPhysicsEngine(nullptr);
        m_PhysicsEngine->ReleaseReference();
        m_PhysicsEngine = nullptr;
    }
    Physics2D::PhysicsEngine* physics = nullptr;
    Core::ReadObject(in, physics);
    if (!physics)
        return;
    physics->AddReference();
    m_PhysicsEngine = physics;
    Engines::SetPhysicsEngine(physics);
    if (ownCallback == 1)
        physics->SetContactListUpdate(&Game::UpdateContactList);
    if (ownData == 1)
        physics->SetContactListUpdateData(this);
    RelinkBodies();
}

void Game::RelinkBodies()
{
    Physics2D::PhysicsEngine::BodyList& bodies = m_PhysicsEngine->GetRigidBodyList();
    GameObject::AttachBodyCallbacks(GameObject::BodyList(bodies.begin(), bodies.end()));

    // The objects of the level by physics id, layer by layer (a later one
    // wins, as a search of every layer would leave it), the pending ones too:
    // an object added in the frame of the save is still waiting in its queue.
    std::map<std::uint32_t, GameObject*> byHandle;
    Collision2D::CollisionEngine* collision = m_CollisionEngine;
    GameObjectList objects;
    for (const Core::SmartPointer<Layer>& layer : m_CurrentLevel->GetLayers())
    {
        if (!layer)
            continue;
        layer->GetGameObjects(objects);
        for (const Layer::ObjectReference& pending : layer->GetPendingAdditions())
            if (pending)
                objects.push_back(pending.Get());
        for (GameObject* object : objects)
        {
            if (object->GetPhysicsId() != 0)
                byHandle[object->GetPhysicsId()] = object;
            // The collision object's centre is not part of its record: give
            // it back without moving the object.
            if (collision && object->GetCollisionId() != 0 &&
                (object->GetCenter().x != 0.0f || object->GetCenter().y != 0.0f))
            {
                collision->SetObjectCenter(object->GetCollisionId(), object->GetCenter());
                collision->SetObjectPosition(object->GetCollisionId(), object->GetPosition());
            }
        }
    }
    for (std::size_t slot = 0; slot < bodies.size(); ++slot)
    {
        if (!bodies[slot])
            continue;
        const auto found = byHandle.find(std::uint32_t(slot + 1));
        if (found != byHandle.end())
            bodies[slot]->SetData(found->second);
    }
}

} // namespace Lumora
