// Saving and loading the whole game, replays recorded and played back, and
// the listings of the saves folder. The saves folder is the one beside the
// test program; the tests that use it run apart (this folder's APART filter).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Core_MemoryFile.h"
#include "FakeInputSource.h"
#include "GameTestSupport.h"
#include "KilledReplace.h"
#include "KilledWriter.h"
#include "Lumora_Camera.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"
#include "PAL_FileSystem.h"
#include "PAL_ReplaceFile.h"
#include "Physics_PhysicsEngine.h"
#include "Physics_RigidBody.h"
#include "ReplaceFaults.h"

namespace
{
using GameTest::ManualClock;
using GameTest::TestFactory;
using GameTest::TestGame;
using GameTest::Trace;
using Math::Vector2D;

std::string SystemPath(const Core::String& path)
{
    return std::string(PAL::ToSystemPath(path).c_str());
}

std::string SavesFolder()
{
    return SystemPath(Lumora::Game::GetSavesDirectory());
}

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Every object's pose, by id, as bit patterns.
struct Pose
{
    std::uint32_t x, y, angle;
    bool operator==(const Pose& other) const { return x == other.x && y == other.y && angle == other.angle; }
};
typedef std::map<std::uint32_t, Pose> Poses;

std::uint32_t Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

Poses PosesOf(Lumora::Game& game)
{
    Poses poses;
    Lumora::GameObjectList objects;
    if (Lumora::Level* level = game.GetCurrentLevel())
        level->GetGameObjects(objects);
    for (Lumora::GameObject* object : objects)
        poses[object->GetID()] = {Bits(object->GetPosition().x), Bits(object->GetPosition().y),
                                  Bits(object->GetRotationAngle())};
    return poses;
}

// A level of falling and resting boxes on a static one, a falling box that
// carries a rider, two objects named "man", a listener camera, a jukebox, and
// an object added by the game in the frame of the save (still pending then).
class SaveFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mkdir(SavesFolder().c_str(), 0755);
        PAL::SetInputSource(&input);
        factory->build = [](Lumora::Level& level, std::uint32_t) {
            // Sprites, as the game's levels have: a loaded sprite gives its
            // collision object the shape of its asset again.
            Collision2D::CollisionActor* actor = GameTest::MakeBoxActor(16.0f, 16.0f);
            Lumora::GetGame()->AddCollisionAssets(actor);
            const std::int32_t asset = std::int32_t(Lumora::GetGame()->GetCollisionAssetList().size() - 1);
            Lumora::Layer& layer = *level.GetLayer(1);
            auto box = [&](const Vector2D& place, float mass) {
                Lumora::Sprite* sprite = LUMORA_NEW Lumora::Sprite;
                sprite->SetCollisionActorIndex(asset);
                GameTest::AddBox(layer, sprite, actor, place, mass);
                return sprite;
            };
            box(Vector2D(0.0f, 0.0f), 0.0f);
            const Vector2D places[] = {Vector2D(0.0f, 33.0f), Vector2D(5.0f, 80.0f), Vector2D(300.0f, 50.0f)};
            Lumora::Sprite* carrier = nullptr;
            for (const Vector2D& place : places)
                carrier = box(place, 1.0f);
            // A mounted pair: the last box, falling, carries a rider.
            carrier->SetName("carrier");
            Lumora::GameObject* rider = LUMORA_NEW Lumora::GameObject;
            rider->SetName("rider");
            rider->SetPosition(Vector2D(300.0f, 70.0f));
            layer.AddGameObject(rider);
            carrier->Mount(rider);
            // The level's jukebox with its playlists (no music files: only
            // its "Default" playlist, which every jukebox has).
            Lumora::JukeBox* jukebox = LUMORA_NEW Lumora::JukeBox(Core::StringVector());
            jukebox->AddPlaylist("calm");
            jukebox->AddPlaylist("boss");
            jukebox->SetCurrentPlaylist("boss");
            jukebox->SetRepeat(true);
            jukebox->SetFadeTime(2.0f);
            level.CreateJukeBox(jukebox);
            for (int i = 0; i < 2; ++i)
            {
                Lumora::GameObject* man = LUMORA_NEW Lumora::GameObject;
                man->SetName("man");
                man->SetPosition(Vector2D(40.0f * float(i), 10.0f));
                level.GetLayer(0)->AddGameObject(man);
            }
            Lumora::Camera* camera = LUMORA_NEW Lumora::Camera;
            camera->SetName("listener");
            level.GetLayer(0)->AddGameObject(camera);
            camera->MakeActiveListener();
        };
        game = LUMORA_NEW TestGame(factory.Get(), trace);
        game->traceContacts = false;
    }

    void TearDown() override
    {
        game = nullptr;
        PAL::SetInputSource(nullptr);
        for (const std::string& name : written)
            std::remove((SavesFolder() + "/" + name).c_str());
    }

    // One Tick; the clock then moves by an irregular step (12 to 20 ms).
    void Tick()
    {
        game->Tick();
        ManualClock::now += 12.0 + double((ticks++ * 7) % 9);
    }

    void Step(std::size_t count)
    {
        const std::size_t target = game->steps.size() + count;
        for (int guard = 0; game->steps.size() < target && guard < int(count) + 4; ++guard)
            Tick();
    }

    std::string SavePath(const char* name)
    {
        written.push_back(name);
        return SavesFolder() + "/" + name;
    }

    // Records `frames` frame steps as the replay `name`, with a key that
    // changes every frame, and stops it (the next frame step writes it).
    // The poses after each recorded frame.
    std::vector<Poses> Record(const char* name, int frames)
    {
        game->ReplayRecordingStart(name);
        std::vector<Poses> poses;
        for (int frame = 0; frame < frames; ++frame)
        {
            input.SetKey(0x41, frame % 2 == 0);
            Step(1);
            poses.push_back(PosesOf(*game));
        }
        input.SetKey(0x41, false);
        game->ReplayRecordingStop();
        return poses;
    }

    ManualClock clock;
    InputTest::FakeInputSource input;
    Trace trace;
    Core::SmartPointer<TestFactory> factory{LUMORA_NEW TestFactory(trace)};
    Core::SmartPointer<TestGame> game;
    std::vector<std::string> written;
    int ticks = 0;
};

// --- save and load -----------------------------------------------------------

TEST_F(SaveFixture, ALoadRestoresTheSavedGameAndEveryBodyMovesItsOwnObject)
{
    Step(8);
    // An object the game adds in the frame of the save waits in its queue.
    // Added after the layers' pass: it waits in the queue until the next.
    Lumora::GameObject* late = nullptr;
    game->onPostUpdate = [&late](TestGame& g) {
        if (late)
            return;
        late = LUMORA_NEW Lumora::GameObject;
        late->SetName("late");
        g.GetCurrentLevel()->GetLayer(1)->AddGameObject(late);
        late->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 0.0f, Vector2D()), 0);
    };
    Step(1);
    game->onPostUpdate = nullptr;
    ASSERT_NE(nullptr, late);
    ASSERT_NE(0u, late->GetPhysicsId());
    game->SetTitle("Saved title");
    game->SaveGame("slot1");
    const std::string path = SavePath("slot1");
    Step(1);
    const std::vector<std::uint8_t> saved = FileBytes(path);
    ASSERT_FALSE(saved.empty());
    game->GoToLevel(2);
    Step(1);
    EXPECT_EQ("level2", game->GetCurrentLevel()->GetName());

    game->SetTitle("Other");
    game->LoadGame("slot1");
    Step(1);
    ASSERT_NE(nullptr, game->GetCurrentLevel());
    EXPECT_EQ("level0", game->GetCurrentLevel()->GetName());
    EXPECT_EQ(0u, game->GetCurrentLevelIndex());
    EXPECT_FALSE(game->IsLevelSwitchPending()) << "the switch of the saved frame ran before the load";
    EXPECT_EQ("Saved title", game->GetTitle());
    ASSERT_NE(nullptr, Lumora::Camera::GetActiveListener());
    EXPECT_EQ("listener", Lumora::Camera::GetActiveListener()->GetName());
    Lumora::GameObjectList men;
    game->GetCurrentLevel()->GetGameObjectsByName("man", men);
    EXPECT_EQ(2u, men.size());

    // Every body's data is the object of its handle, the pending one too.
    Physics2D::PhysicsEngine* physics = game->GetPhysicsEngine();
    ASSERT_NE(nullptr, physics);
    EXPECT_EQ(reinterpret_cast<void*>(&Lumora::Game::UpdateContactList),
              reinterpret_cast<void*>(physics->GetContactListUpdate()));
    EXPECT_EQ(static_cast<void*>(game.Get()), physics->GetContactListUpdateData());
    Lumora::GameObjectList objects;
    game->GetCurrentLevel()->GetGameObjects(objects);
    int bodies = 0;
    for (Lumora::GameObject* object : objects)
    {
        if (object->GetPhysicsId() == 0)
            continue;
        ++bodies;
        Core::SmartPointer<Physics2D::RigidBody> body = physics->GetRigidBody(object->GetPhysicsId());
        ASSERT_TRUE(body);
        EXPECT_EQ(static_cast<void*>(object), body->GetData()) << object->GetName().c_str();
        // The object follows its body.
        EXPECT_EQ(body->GetPosition().x, object->GetPosition().x);
        EXPECT_EQ(body->GetPosition().y, object->GetPosition().y);
    }
    EXPECT_EQ(4, bodies) << "three boxes and the object that was pending";

    // The mounted pair is linked again, and the rider still follows.
    Lumora::GameObjectList found;
    game->GetCurrentLevel()->GetGameObjectsByName("carrier", found);
    ASSERT_EQ(1u, found.size());
    Lumora::GameObject* carrier = found[0];
    game->GetCurrentLevel()->GetGameObjectsByName("rider", found);
    ASSERT_EQ(1u, found.size());
    Lumora::GameObject* rider = found[0];
    ASSERT_EQ(1u, carrier->GetMountedObjects().size());
    EXPECT_EQ(rider, carrier->GetMountedObjects()[0]);
    EXPECT_EQ(carrier, rider->GetMountParent());
    const float gap = carrier->GetPosition().y - rider->GetPosition().y;
    Step(5);
    EXPECT_NEAR(gap, carrier->GetPosition().y - rider->GetPosition().y, 1e-3f) << "the rider follows its carrier";

    // The level's jukebox with its playlists and settings.
    Lumora::JukeBox* jukebox = game->GetCurrentLevel()->GetJukeBox();
    ASSERT_NE(nullptr, jukebox);
    std::vector<std::string> playlists;
    for (const auto& playlist : jukebox->GetPlaylists())
        playlists.push_back(playlist->GetName().c_str());
    EXPECT_EQ((std::vector<std::string>{"Default", "calm", "boss"}), playlists);
    ASSERT_NE(nullptr, jukebox->GetCurrentPlaylist());
    EXPECT_EQ("boss", jukebox->GetCurrentPlaylist()->GetName());
    EXPECT_TRUE(jukebox->GetRepeat());
    EXPECT_FLOAT_EQ(2.0f, jukebox->GetFadeTime());

    // The next object takes the saved counter.
    const std::uint32_t counter = Lumora::GameObject::GetIdCounter();
    Core::SmartPointer<Lumora::GameObject> fresh(LUMORA_NEW Lumora::GameObject);
    EXPECT_EQ(counter, fresh->GetID());

    // Save, load and save again give the same bytes.
    Core::MemoryFile first;
    game->Save(&first);
    game->ReleaseLevel();
    Core::MemoryFile in(first.GetData(), first.GetSize());
    game->Load(&in);
    EXPECT_FALSE(in.HasError());
    Core::MemoryFile second;
    game->Save(&second);
    ASSERT_EQ(first.GetSize(), second.GetSize());
    EXPECT_EQ(0, std::memcmp(first.GetData(), second.GetData(), first.GetSize()));
}

TEST_F(SaveFixture, AnObjectsCentreReachesItsCollisionObjectAgainWithoutMovingIt)
{
    Step(3);
    Lumora::GameObjectList objects;
    game->GetCurrentLevel()->GetGameObjects(objects);
    Lumora::GameObject* box = nullptr;
    for (Lumora::GameObject* object : objects)
        if (object->GetCollisionObject() && object->GetPhysicsId() != 0)
            box = object;
    ASSERT_NE(nullptr, box);
    box->SetCenter(Vector2D(5.0f, 3.0f));
    const std::uint32_t id = box->GetID();
    const Vector2D centre = box->GetCollisionObject()->GetCenter();
    const Vector2D stored = box->GetCollisionObject()->GetPosition();
    ASSERT_EQ(5.0f, centre.x);

    Core::MemoryFile saved;
    game->Save(&saved);
    game->ReleaseLevel();
    Core::MemoryFile in(saved.GetData(), saved.GetSize());
    game->Load(&in);
    ASSERT_FALSE(in.HasError());
    game->GetCurrentLevel()->GetGameObjects(objects);
    Lumora::GameObject* loaded = nullptr;
    for (Lumora::GameObject* object : objects)
        if (object->GetID() == id)
            loaded = object;
    ASSERT_NE(nullptr, loaded);
    ASSERT_NE(nullptr, loaded->GetCollisionObject());
    EXPECT_EQ(centre.x, loaded->GetCollisionObject()->GetCenter().x);
    EXPECT_EQ(centre.y, loaded->GetCollisionObject()->GetCenter().y);
    EXPECT_EQ(stored.x, loaded->GetCollisionObject()->GetPosition().x);
    EXPECT_EQ(stored.y, loaded->GetCollisionObject()->GetPosition().y);
}

TEST_F(SaveFixture, RequestsRefuseNamesThatLeaveTheSavesFolder)
{
    Step(2);
    for (const char* name : {"../x", "a/b", "", "a\\b", "/abs", "..", "c:x", "slot.writing", "run.WRITING"})
    {
        game->SaveGame(name);
        game->LoadGame(name);
        game->ReplayRecordingStart(name);
        game->ReplayStart(name);
        EXPECT_EQ(Lumora::Game::NoRequest, game->GetPendingRequest()) << name;
        EXPECT_FALSE(game->IsRecording()) << name;
        EXPECT_FALSE(game->IsPlayingBack()) << name;
    }
    // The later request wins; the earlier path stays.
    game->SaveGame("keep");
    game->LoadGame("other");
    EXPECT_EQ(Lumora::Game::LoadRequest, game->GetPendingRequest());
    SavePath("keep");
    Step(1);
    EXPECT_NE(nullptr, game->GetCurrentLevel()) << "a load of a missing file keeps the level";
    EXPECT_EQ(Lumora::Game::NoRequest, game->GetPendingRequest());
}

TEST_F(SaveFixture, WithoutASavesFolderSavingDoesNothingAndCreatesNoFolder)
{
    Step(2);
    const std::string folder = SavesFolder();
    const std::string away = folder + ".away";
    ASSERT_EQ(0, std::rename(folder.c_str(), away.c_str()));
    struct PutBack
    {
        std::string from, to;
        ~PutBack() { std::rename(from.c_str(), to.c_str()); }
    } putBack{away, folder};

    game->SaveGame("nofolder");
    ::testing::internal::CaptureStderr();
    Step(1);
    // Nothing was saved, and the game says so.
    EXPECT_EQ("Lumora: " + folder + "/nofolder: the game was not saved: cannot create the temporary file: " +
                  std::strerror(ENOENT) + "\n",
              ::testing::internal::GetCapturedStderr());
    struct stat info;
    EXPECT_NE(0, stat(folder.c_str(), &info)) << "the game made the saves folder";
    EXPECT_NE(nullptr, game->GetCurrentLevel());
    game->LoadGame("nofolder");
    Step(1);
    EXPECT_EQ("level0", game->GetCurrentLevel()->GetName()) << "a failed load keeps the level";
}

// A game whose role query answers a network game.
class NetworkTestGame : public TestGame
{
public:
    using TestGame::TestGame;
    bool networkGame = true;

protected:
    bool InNetworkGame() const override { return networkGame; }
};

TEST_F(SaveFixture, ANetworkGameSetsNoSaveLoadOrReplayRequest)
{
    game = nullptr;
    Core::SmartPointer<NetworkTestGame> net(LUMORA_NEW NetworkTestGame(factory.Get(), trace));
    net->Tick();
    net->SaveGame("n");
    EXPECT_EQ(Lumora::Game::NoRequest, net->GetPendingRequest());
    net->LoadGame("n");
    EXPECT_EQ(Lumora::Game::NoRequest, net->GetPendingRequest());
    net->ReplayRecordingStart("n");
    EXPECT_TRUE(net->IsRecording());
    net->ReplayRecordingStop();
    EXPECT_FALSE(net->IsRecording());
    EXPECT_EQ(Lumora::Game::NoRequest, net->GetPendingRequest());
    net->ReplayStart("n");
    EXPECT_EQ(Lumora::Game::NoRequest, net->GetPendingRequest());
    EXPECT_TRUE(net->IsPlayingBack());
    // No record was read: the first playback frame stops at once.
    ManualClock::now += 16.0;
    net->Tick();
    ManualClock::now += 16.0;
    net->Tick();
    EXPECT_FALSE(net->IsPlayingBack());
}

TEST_F(SaveFixture, DamagedSavesLeaveAGameThatRunsOn)
{
    Step(4);
    game->SaveGame("good");
    const std::string path = SavePath("good");
    Step(1);
    const std::vector<std::uint8_t> saved = FileBytes(path);
    ASSERT_GT(saved.size(), 64u);
    const std::string damagedPath = SavePath("damaged");

    std::vector<std::vector<std::uint8_t>> cases;
    for (std::size_t cut = 0; cut < saved.size(); cut += 1 + saved.size() / 24)
        cases.emplace_back(saved.begin(), saved.begin() + std::ptrdiff_t(cut));
    for (std::size_t at = 0; at < saved.size(); at += 1 + saved.size() / 16)
    {
        std::vector<std::uint8_t> flipped = saved;
        flipped[at] ^= 0xFF;
        cases.push_back(flipped);
    }
    std::vector<std::uint8_t> counts = saved;
    const std::uint32_t huge = 0xFFFFFFFFu;
    std::memcpy(counts.data(), &huge, 4);
    cases.push_back(counts);
    // The level's class name changed to one nobody registered.
    std::vector<std::uint8_t> unknown = saved;
    const char level[] = "Lumora::Level";
    auto found = std::search(unknown.begin(), unknown.end(), level, level + sizeof(level) - 1);
    ASSERT_NE(found, unknown.end());
    *(found + 8) = 'X';
    cases.push_back(unknown);

    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        WriteBytes(damagedPath, cases[i]);
        game->LoadGame("damaged");
        Step(1);
        Step(1);
        ASSERT_NE(nullptr, game->GetCurrentLevel()) << "case " << i;
        ASSERT_NE(nullptr, game->GetPhysicsEngine()) << "case " << i;
    }
    // Still a working game: the good save loads.
    game->LoadGame("good");
    Step(1);
    EXPECT_EQ("level0", game->GetCurrentLevel()->GetName());
}

// --- writes that fail or are cut off --------------------------------------------

// The replace step (and write block) at which the injected fault fails.
struct WriteFault
{
    PAL::ReplaceStep step;
    std::size_t block;
    int asked;
};

int FailAt(PAL::ReplaceStep step, std::size_t index, void* context)
{
    WriteFault& fault = *static_cast<WriteFault*>(context);
    if (step != fault.step || (step == PAL::ReplaceStep::Write && index != fault.block))
        return 0;
    ++fault.asked;
    return ENOSPC;
}

struct FaultScope
{
    explicit FaultScope(WriteFault& fault) { PAL::SetReplaceFault(&FailAt, &fault); }
    ~FaultScope() { PAL::SetReplaceFault(nullptr, nullptr); }
};

std::size_t Blocks(std::size_t bytes)
{
    return (bytes + PAL::ReplaceBlockSize - 1) / PAL::ReplaceBlockSize;
}

// The first, a middle and the last write of `blocks`, and the close.
std::vector<WriteFault> FaultsOver(std::size_t blocks)
{
    return {{PAL::ReplaceStep::Write, 0, 0},
            {PAL::ReplaceStep::Write, blocks / 2, 0},
            {PAL::ReplaceStep::Write, blocks - 1, 0},
            {PAL::ReplaceStep::Close, 0, 0}};
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string Label(const WriteFault& fault)
{
    return "step " + std::to_string(int(fault.step)) + " block " + std::to_string(fault.block);
}

// One frame with the fault injected into its writes: the fault was met once,
// the old file stays whole and no temporary file is left. What the frame
// said on standard error.
template <class Frame>
std::string FailedWrite(WriteFault fault, const std::vector<std::uint8_t>& good, const std::string& path, Frame frame)
{
    ::testing::internal::CaptureStderr();
    {
        FaultScope scope(fault);
        frame();
    }
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, fault.asked) << Label(fault);
    EXPECT_EQ(good, FileBytes(path)) << Label(fault);
    EXPECT_FALSE(Exists(path + PAL::TemporarySuffix)) << Label(fault);
    return errors;
}

TEST_F(SaveFixture, AFailedSaveLeavesTheOldFileAndSaysWhy)
{
    Step(4);
    ASSERT_TRUE(game->SaveGame("slot"));
    const std::string path = SavePath("slot");
    Step(1);
    const std::vector<std::uint8_t> good = FileBytes(path);
    ASSERT_GT(good.size(), 2 * PAL::ReplaceBlockSize) << "a save of a first, a middle and a last write";
    Step(3);

    for (std::size_t row = 0; row < 4; ++row)
    {
        // The same state is written by the frame step that follows; each
        // frame may change its size.
        Core::MemoryFile probe;
        game->Save(&probe);
        const WriteFault fault = FaultsOver(Blocks(probe.GetSize()))[row];
        ASSERT_TRUE(game->SaveGame("slot"));
        const std::string errors = FailedWrite(fault, good, path, [this] { Tick(); });
        EXPECT_EQ("Lumora: " + path + ": the game was not saved: " +
                      (fault.step == PAL::ReplaceStep::Close ? "cannot close: " : "cannot write: ") +
                      std::strerror(ENOSPC) + "\n",
                  errors)
            << Label(fault);
        EXPECT_NE(nullptr, game->GetCurrentLevel()) << Label(fault);
    }
    // Without a fault the save lands, and nothing is said.
    ASSERT_TRUE(game->SaveGame("slot"));
    ::testing::internal::CaptureStderr();
    Tick();
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    EXPECT_NE(good, FileBytes(path));
    game->LoadGame("slot");
    Step(1);
    EXPECT_EQ("level0", game->GetCurrentLevel()->GetName());
}

TEST_F(SaveFixture, AFailedReplayWriteLeavesTheOldReplayAndSaysWhy)
{
    Step(2);
    // Recorded with a key that changes every frame, so that its file takes
    // a few blocks.
    const auto record = [this](int frames) {
        game->ReplayRecordingStart("run");
        for (int frame = 0; frame < frames; ++frame)
        {
            input.SetKey(0x41, frame % 2 == 0);
            Step(1);
        }
        input.SetKey(0x41, false);
        game->ReplayRecordingStop();
    };
    SavePath("run_gameSaved");
    const std::string path = SavePath("run_replayData");
    record(40);
    Step(1);
    const std::vector<std::uint8_t> good = FileBytes(path);
    ASSERT_GT(good.size(), 4u);

    record(320);
    Core::MemoryFile probe;
    Lumora::Game::WriteReplayFrames(probe, game->GetReplayFrames());
    ASSERT_GT(probe.GetSize(), 2 * PAL::ReplaceBlockSize) << "a replay of a first, a middle and a last write";
    for (const WriteFault& fault : FaultsOver(Blocks(probe.GetSize())))
    {
        // The stopped recording's frames wait for the next frame step.
        EXPECT_EQ(Lumora::Game::WriteReplayRequest, game->GetPendingRequest());
        const std::string errors = FailedWrite(fault, good, path, [this] { Tick(); });
        EXPECT_NE(std::string::npos, errors.find("Lumora: " + path + ": the replay was not saved: ")) << errors;
        EXPECT_NE(std::string::npos, errors.find(std::strerror(ENOSPC))) << errors;
        // Listed as before.
        const Core::StringVector replays = game->GetReplayFiles();
        EXPECT_EQ(1u, replays.size()) << Label(fault);
        record(320);
    }
}

TEST_F(SaveFixture, ASaveOrReplayKilledMidWriteLeavesTheOldFileAndListsNoTemporaryOne)
{
    Step(2);
    SavePath("run_gameSaved");
    const std::string replayPath = SavePath("run_replayData");
    const std::string savePath = SavePath("slot");
    // A good save and a good replay first.
    ASSERT_TRUE(game->SaveGame("slot"));
    Step(1);
    game->ReplayRecordingStart("run");
    Step(3);
    game->ReplayRecordingStop();
    Step(1);
    const std::vector<std::uint8_t> goodSave = FileBytes(savePath);
    const std::vector<std::uint8_t> goodReplay = FileBytes(replayPath);
    ASSERT_GT(goodSave.size(), PAL::ReplaceBlockSize);
    ASSERT_GT(goodReplay.size(), 0u);

    // A longer recording, whose file takes more than one block.
    game->ReplayRecordingStart("run");
    for (int frame = 0; frame < 320; ++frame)
    {
        input.SetKey(0x41, frame % 2 == 0);
        Step(1);
    }
    input.SetKey(0x41, false);
    game->ReplayRecordingStop();

    const struct
    {
        const char* what;
        std::string path;
        std::vector<std::uint8_t> good;
        std::function<void()> request;
    } cases[] = {
        {"save", savePath, goodSave, [this] { game->SaveGame("slot"); }},
        // The stopped recording's request is pending already.
        {"replay", replayPath, goodReplay, [] {}},
    };
    for (const auto& c : cases)
    {
        // The frame step writes before anything else: the child is killed
        // within it, at its second write.
        ASSERT_TRUE(KilledWriter::RunAndKillAtBlock(1, [&] {
            c.request();
            Tick();
        })) << c.what << ": the child never reached its second write";
        EXPECT_EQ(c.good, FileBytes(c.path)) << c.what;
        EXPECT_TRUE(Exists(c.path + PAL::TemporarySuffix)) << c.what << ": the killed writer left its temporary file";
        written.push_back(c.path.substr(SavesFolder().size() + 1) + PAL::TemporarySuffix);

        Core::StringVector saves = game->GetSavedGames();
        Core::StringVector replays = game->GetReplayFiles();
        std::vector<std::string> s(saves.begin(), saves.end()), r(replays.begin(), replays.end());
        std::sort(s.begin(), s.end());
        EXPECT_EQ(std::vector<std::string>({"slot"}), s) << c.what;
        EXPECT_EQ(std::vector<std::string>({"run"}), r) << c.what;
    }
    // The parent's own write goes over the leftover: the old save loads,
    // and a save lands.
    game->LoadGame("slot");
    Step(1);
    EXPECT_EQ("level0", game->GetCurrentLevel()->GetName());
    ASSERT_TRUE(game->SaveGame("slot"));
    Step(1);
    EXPECT_FALSE(Exists(savePath + PAL::TemporarySuffix));
}

TEST_F(SaveFixture, ALeftoverTemporaryFileIsNeitherListedNorLoaded)
{
    Step(2);
    ASSERT_TRUE(game->SaveGame("slot"));
    SavePath("slot");
    Step(1);
    // What a crash mid-write leaves: complete-looking bytes under the
    // temporary name.
    WriteBytes(SavePath("slot.writing"), FileBytes(SavesFolder() + "/slot"));
    WriteBytes(SavePath("run_replayData.writing"), {0, 0, 0, 0});
    WriteBytes(SavePath("run_gameSaved.Writing"), {1});
    Core::StringVector saves = game->GetSavedGames();
    EXPECT_EQ(1u, saves.size());
    EXPECT_EQ("slot", saves.empty() ? std::string() : saves[0].ToStdString());
    EXPECT_TRUE(game->GetReplayFiles().empty());
    game->LoadGame("slot.writing");
    EXPECT_EQ(Lumora::Game::NoRequest, game->GetPendingRequest());
    EXPECT_FALSE(game->SaveGame("slot.writing"));
}

// A replay is its input and the start it plays from. A recording whose start
// cannot be saved, at any step of its file (or whose input cannot take its
// name after the start did), leaves the old replay whole: its old start with
// its old input, which plays as before. One line says so each time.
TEST_F(SaveFixture, AReplayWhoseStartCannotBeSavedLeavesTheOldReplayWholeAndSaysSoOnce)
{
    Step(2);
    const std::string dataPath = SavePath("run_replayData");
    const std::string startPath = SavePath("run_gameSaved");
    SavePath("gameSaved_OnReplayStart");
    const std::vector<Poses> recorded = Record("run", 12);
    Step(1);
    const std::vector<std::uint8_t> oldData = FileBytes(dataPath);
    const std::vector<std::uint8_t> oldStart = FileBytes(startPath);
    ASSERT_GT(oldStart.size(), PAL::ReplaceBlockSize) << "a start of more than one write";
    ASSERT_FALSE(oldData.empty());

    // The next recordings start on another level, with other input.
    game->GoToLevel(2);
    Step(1);
    ASSERT_EQ("level2", game->GetCurrentLevel()->GetName());
    const auto noLeftovers = [&](const std::string& label) {
        for (const std::string& path : {dataPath, startPath})
            for (const char* suffix : {".writing", ".previous.writing"})
                EXPECT_FALSE(Exists(path + suffix)) << label << ": " << path << suffix;
    };
    using PAL::ReplaceStep;
    const struct
    {
        ReplaceStep step;
        bool afterInputBlocks; // nth counts on from the input file's last write
        std::size_t nth;
        const std::string* path;
        const char* failure;
    } rows[] = {
        {ReplaceStep::Open, false, 1, &startPath, "cannot create the temporary file"},
        {ReplaceStep::Write, true, 1, &startPath, "cannot write"},
        {ReplaceStep::SyncFile, false, 1, &startPath, "cannot flush the file to the disk"},
        {ReplaceStep::Close, false, 1, &startPath, "cannot close"},
        // The last rename: the input's, after the new start took its name.
        {ReplaceStep::Rename, false, 3, &dataPath, "cannot rename the temporary file over it"},
    };
    for (const auto& row : rows)
    {
        const std::string label = "step " + std::to_string(int(row.step));
        Record("run", 20 + int(row.step));
        Core::MemoryFile input;
        Lumora::Game::WriteReplayFrames(input, game->GetReplayFrames());
        ReplaceFaults::NthStep fault{row.step, (row.afterInputBlocks ? Blocks(input.GetSize()) : 0) + row.nth, ENOSPC};
        ::testing::internal::CaptureStderr();
        {
            ReplaceFaults::Scope scope(fault);
            Tick();
        }
        EXPECT_EQ("Lumora: " + *row.path + ": the replay was not saved: " + row.failure + ": " + std::strerror(ENOSPC) +
                      "\n",
                  ::testing::internal::GetCapturedStderr())
            << label;
        EXPECT_EQ(1, fault.asked) << label;
        EXPECT_EQ(oldData, FileBytes(dataPath)) << label;
        EXPECT_EQ(oldStart, FileBytes(startPath)) << label;
        noLeftovers(label);
    }
    // Stopped in the frame it started in: no frame step took a start.
    game->ReplayRecordingStart("run");
    game->ReplayRecordingStop();
    ::testing::internal::CaptureStderr();
    Tick();
    EXPECT_EQ("Lumora: " + dataPath + ": the replay was not saved: it stopped before its recording started\n",
              ::testing::internal::GetCapturedStderr());
    EXPECT_EQ(oldData, FileBytes(dataPath));
    EXPECT_EQ(oldStart, FileBytes(startPath));

    // The old replay plays as it did: on its own level, pose for pose.
    game->ReplayStart("run");
    for (std::size_t frame = 0; frame + 1 < recorded.size(); ++frame)
    {
        Step(1);
        ASSERT_EQ("level0", game->GetCurrentLevel()->GetName()) << frame;
        ASSERT_EQ(recorded[frame], PosesOf(*game)) << frame;
    }
    EXPECT_FALSE(game->IsPlayingBack());
}

// The game killed while a replay's two files change, at any step of the
// replacement (or of putting such a replacement right, killed in turn): the
// next game lists the replay, and plays it, as the old replay or the new
// one, whole, pose for pose; never the new start with the old input. Either
// the listing or the replay's start is the first to look at it.
TEST_F(SaveFixture, AReplayKilledWhileItsFilesChangeIsListedAndPlaysAsTheOldOrTheNewOne)
{
    Step(2);
    const std::string dataPath = SavePath("run_replayData");
    const std::string startPath = SavePath("run_gameSaved");
    SavePath("gameSaved_OnReplayStart");
    for (const char* name : {"run_replayData", "run_gameSaved"})
        for (const char* suffix : {PAL::TemporarySuffix, PAL::AsideSuffix})
            SavePath((std::string(name) + suffix).c_str());
    // The old replay on level0; the new one, longer and with other input,
    // on level2.
    const std::vector<Poses> oldPoses = Record("run", 8);
    Step(1);
    const std::vector<std::uint8_t> oldData = FileBytes(dataPath);
    const std::vector<std::uint8_t> oldStart = FileBytes(startPath);
    game->GoToLevel(2);
    Step(1);
    const std::vector<Poses> newPoses = Record("run", 11);
    Step(1);
    const std::vector<std::uint8_t> newData = FileBytes(dataPath);
    const std::vector<std::uint8_t> newStart = FileBytes(startPath);
    ASSERT_NE(oldData, newData);
    ASSERT_NE(oldStart, newStart);
    // The new pair's bytes wait outside the saves folder for the killed
    // program.
    char sources[] = "/tmp/replay-kill-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(sources));
    const std::string newDataFile = std::string(sources) + "/input";
    const std::string newStartFile = std::string(sources) + "/start";
    WriteBytes(newDataFile, newData);
    WriteBytes(newStartFile, newStart);
    struct RemoveSources
    {
        std::string folder, files[2];
        ~RemoveSources()
        {
            for (const std::string& file : files)
                std::remove(file.c_str());
            rmdir(folder.c_str());
        }
    } removeSources{sources, {newDataFile, newStartFile}};

    using KilledReplace::At;
    using PAL::ReplaceStep;
    const At noRecoveryKill{ReplaceStep::Recover, 99};
    // Which looks first: the listing, the replay's start, or each in a run
    // of its own (where the replay is hidden until it is put right).
    enum First
    {
        Listing = 1,
        Start = 2,
        Each = 3,
    };
    struct Row
    {
        At kill;
        At recoveryKill;
        bool landed;
        int first;
    };
    std::vector<Row> rows = {
        // The input written, the start not yet.
        {{ReplaceStep::Open, 1}, noRecoveryKill, false, Listing},
        // Before the old input steps aside, before the old start does,
        // before the new start and before the new input take their names.
        {{ReplaceStep::Rename, 0}, noRecoveryKill, false, Start},
        {{ReplaceStep::Rename, 1}, noRecoveryKill, false, Each},
        {{ReplaceStep::Rename, 2}, noRecoveryKill, false, Each},
        {{ReplaceStep::Rename, 3}, noRecoveryKill, false, Each},
        // The new pair in, both old files still aside, then the old start.
        {{ReplaceStep::Remove, 0}, noRecoveryKill, true, Listing},
        {{ReplaceStep::Remove, 1}, noRecoveryKill, true, Start},
        // All done but the folder's flush.
        {{ReplaceStep::SyncFolder, 0}, noRecoveryKill, true, Listing},
    };
    // Killed after the new start took its name, the replay is put right in
    // five steps (that start back, the old start, the old input, the two
    // temporary files); each of them killed too.
    for (std::size_t step = 0; step < 5; ++step)
        rows.push_back(
            {{ReplaceStep::Rename, 3}, {ReplaceStep::Recover, step}, false, step % 2 == 0 ? Listing : Start});

    for (const Row& row : rows)
        for (const bool listFirst : {true, false})
        {
            if ((row.first & (listFirst ? Listing : Start)) == 0)
                continue;
            const std::string label = "killed at " + KilledReplace::Describe(row.kill) +
                                      (row.recoveryKill.index != noRecoveryKill.index
                                           ? ", then at " + KilledReplace::Describe(row.recoveryKill)
                                           : std::string()) +
                                      (listFirst ? ", listed first" : ", started first");
            for (const char* name : {"run_replayData", "run_gameSaved"})
                for (const char* suffix : {PAL::TemporarySuffix, PAL::AsideSuffix})
                    std::remove((SavesFolder() + "/" + name + suffix).c_str());
            WriteBytes(dataPath, oldData);
            WriteBytes(startPath, oldStart);
            ASSERT_EQ(KilledReplace::Outcome::Killed,
                      KilledReplace::Replace(dataPath, startPath, newDataFile, newStartFile, row.kill))
                << label;
            if (row.recoveryKill.index != noRecoveryKill.index)
            {
                ASSERT_EQ(KilledReplace::Outcome::Killed, KilledReplace::Recover(dataPath, startPath, row.recoveryKill))
                    << label;
            }

            const auto listed = [&] {
                const Core::StringVector replays = game->GetReplayFiles();
                return std::vector<std::string>(replays.begin(), replays.end());
            };
            if (listFirst)
            {
                EXPECT_EQ(std::vector<std::string>{"run"}, listed()) << label;
            }
            game->ReplayStart("run");
            Step(1);
            const bool isNew = FileBytes(dataPath) == newData;
            EXPECT_EQ(row.landed, isNew) << label;
            EXPECT_EQ(isNew ? newData : oldData, FileBytes(dataPath)) << label;
            EXPECT_EQ(isNew ? newStart : oldStart, FileBytes(startPath)) << label << ": the start of the other replay";
            const std::vector<Poses>& poses = isNew ? newPoses : oldPoses;
            const char* level = isNew ? "level2" : "level0";
            ASSERT_TRUE(game->IsPlayingBack()) << label;
            for (std::size_t frame = 0; frame + 1 < poses.size(); ++frame)
            {
                if (frame > 0)
                    Step(1);
                ASSERT_EQ(level, game->GetCurrentLevel()->GetName()) << label << ", frame " << frame;
                ASSERT_EQ(poses[frame], PosesOf(*game)) << label << ", frame " << frame;
            }
            EXPECT_FALSE(game->IsPlayingBack()) << label;
            Step(1);
            EXPECT_EQ(std::vector<std::string>{"run"}, listed()) << label;
            for (const char* name : {"run_replayData", "run_gameSaved"})
                EXPECT_FALSE(Exists(SavesFolder() + "/" + name + PAL::AsideSuffix)) << label << ": " << name;
        }
}

// When only the folder's flush fails, after the rename, the new file is in
// place: the line says it was saved, and why it may not survive a power
// loss; the save loads and the replay plays.
TEST_F(SaveFixture, AFileWhoseFolderCannotBeFlushedIsSavedAndSaysSo)
{
    Step(2);
    const std::string slot = SavePath("slot");
    const std::string dataPath = SavePath("run_replayData");
    const std::string startPath = SavePath("run_gameSaved");
    SavePath("gameSaved_OnReplayStart");
    const std::vector<std::uint8_t> stale{'s', 't', 'a', 'l', 'e'};
    for (const std::string& path : {slot, dataPath, startPath})
        WriteBytes(path, stale);
    const struct
    {
        const char* what;
        const std::string* path;
        std::function<void()> request;
    } rows[] = {
        {"the game", &slot, [this] { ASSERT_TRUE(game->SaveGame("slot")); }},
        {"the replay", &dataPath, [this] { Record("run", 3); }},
    };
    for (const auto& row : rows)
    {
        row.request();
        ReplaceFaults::NthStep fault{PAL::ReplaceStep::SyncFolder, 0, EIO};
        ::testing::internal::CaptureStderr();
        {
            ReplaceFaults::Scope scope(fault);
            Tick();
        }
        EXPECT_EQ("Lumora: " + *row.path + ": " + row.what +
                      " was saved, but its folder cannot be flushed to the disk: " + std::strerror(EIO) + "\n",
                  ::testing::internal::GetCapturedStderr());
        EXPECT_EQ(1, fault.asked) << row.what;
    }
    for (const std::string& path : {slot, dataPath, startPath})
        EXPECT_NE(stale, FileBytes(path)) << path;
    game->GoToLevel(2);
    Step(1);
    game->LoadGame("slot");
    Step(1);
    EXPECT_EQ("level0", game->GetCurrentLevel()->GetName());
    game->GoToLevel(2);
    Step(1);
    game->ReplayStart("run");
    Step(1);
    EXPECT_TRUE(game->IsPlayingBack());
    EXPECT_EQ("level0", game->GetCurrentLevel()->GetName());
}

// --- listings --------------------------------------------------------------------

TEST_F(SaveFixture, ListingsTellSavesFromReplaysByTheirMarkers)
{
    struct Case
    {
        std::vector<const char*> files;
        std::vector<std::string> saves;
        std::vector<std::string> replays;
    };
    const Case cases[] = {
        {{"run1_replayData", "run1_gameSaved"}, {}, {"run1"}},
        {{"slot1", "gameSaved_OnReplayStart"}, {"gameSaved_OnReplayStart", "slot1"}, {}},
        {{"Mixed_REPLAYDATA", "x_GameSaved"}, {}, {"Mixed"}},
        {{}, {}, {}},
    };
    for (const Case& c : cases)
    {
        for (const char* name : c.files)
            WriteBytes(SavePath(name), {1});
        mkdir((SavesFolder() + "/folder_replayData").c_str(), 0755);
        Core::StringVector saves = game->GetSavedGames();
        Core::StringVector replays = game->GetReplayFiles();
        std::vector<std::string> s(saves.begin(), saves.end()), r(replays.begin(), replays.end());
        std::sort(s.begin(), s.end());
        std::sort(r.begin(), r.end());
        EXPECT_EQ(c.saves, s);
        EXPECT_EQ(c.replays, r);
        rmdir((SavesFolder() + "/folder_replayData").c_str());
        for (const char* name : c.files)
            std::remove((SavesFolder() + "/" + name).c_str());
    }
}

// --- replays ------------------------------------------------------------------------

TEST_F(SaveFixture, AReplayFileHoldsEveryFrameButTheLast)
{
    Lumora::Game::ReplayFrameList frames(2);
    frames[0].keyboardChanges = new Lumora::Game::InputChanges;
    frames[0].keyboardChanges->codes.push_back(0x41);
    frames[0].keyboardChanges->records.push_back(Input::KeyRecord{1, 1, 0, 1, 0});
    frames[0].keyboardChanged = true;
    frames[0].mouseHeader = {3, 4, 1, 10, 20};
    frames[0].dt = 0.016f;
    Core::MemoryFile out;
    Lumora::Game::WriteReplayFrames(out, frames);
    EXPECT_EQ(32u, out.GetSize());

    Core::MemoryFile in(out.GetData(), out.GetSize());
    Lumora::Game::ReplayFrameList read;
    ASSERT_TRUE(Lumora::Game::ReadReplayFrames(in, read));
    ASSERT_EQ(1u, read.size());
    ASSERT_NE(nullptr, read[0].keyboardChanges);
    EXPECT_EQ(0x41, read[0].keyboardChanges->codes[0]);
    EXPECT_EQ(1, read[0].keyboardChanges->records[0].downEvent);
    EXPECT_EQ(nullptr, read[0].mouseChanges);
    EXPECT_EQ(10, read[0].mouseHeader.x);
    EXPECT_EQ(20, read[0].mouseHeader.y);
    EXPECT_EQ(0, read[0].mouseHeader.previousX);
    EXPECT_EQ(0, read[0].mouseHeader.moved);
    EXPECT_EQ(0.016f, read[0].dt);

    // No frame: N = 0. Damaged counts stop at the end of the stream.
    Core::MemoryFile empty;
    Lumora::Game::WriteReplayFrames(empty, Lumora::Game::ReplayFrameList());
    EXPECT_EQ(4u, empty.GetSize());
    std::vector<std::uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
    {
        Core::MemoryFile part(bytes.data(), std::uint32_t(cut));
        Lumora::Game::ReplayFrameList frames2;
        EXPECT_FALSE(Lumora::Game::ReadReplayFrames(part, frames2)) << cut;
    }
    std::vector<std::uint8_t> huge = bytes;
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
    Core::MemoryFile hugeFile(huge.data(), std::uint32_t(huge.size()));
    Lumora::Game::ReplayFrameList none;
    EXPECT_FALSE(Lumora::Game::ReadReplayFrames(hugeFile, none));
}

TEST_F(SaveFixture, APlaybackRepeatsEveryPoseOfTheRecordingBitForBit)
{
    Step(3);
    game->ReplayRecordingStart("run1");
    SavePath("run1_gameSaved");
    SavePath("run1_replayData");
    SavePath("gameSaved_OnReplayStart");
    std::vector<Poses> recorded;
    for (int frame = 0; frame < 100; ++frame)
    {
        // Some input: a key held over a few frames, the cursor moving.
        input.SetKey(0x41, frame % 17 < 5);
        input.cursorX = 100 + frame;
        Step(1);
        recorded.push_back(PosesOf(*game));
    }
    game->ReplayRecordingStop();
    input.SetKey(0x41, false);
    Step(1);
    std::uint32_t count = 0;
    const std::vector<std::uint8_t> file = FileBytes(SavesFolder() + "/run1_replayData");
    ASSERT_GE(file.size(), 4u);
    std::memcpy(&count, file.data(), 4);
    EXPECT_EQ(99u, count);

    for (int playback = 0; playback < 2; ++playback)
    {
        Step(2);
        const Poses before = PosesOf(*game);
        game->ReplayStart("run1");
        for (std::size_t frame = 0; frame < 99; ++frame)
        {
            Step(1);
            ASSERT_TRUE(frame == 98 || game->IsPlayingBack()) << frame;
            ASSERT_EQ(recorded[frame], PosesOf(*game)) << "playback " << playback << " frame " << frame;
        }
        EXPECT_FALSE(game->IsPlayingBack());
        // The next step restores the state from before the playback.
        Poses restored;
        game->onUpdate = [&restored](TestGame& g) { restored = PosesOf(g); };
        Step(1);
        game->onUpdate = nullptr;
        EXPECT_EQ(before, restored) << "playback " << playback;
    }
}

// Bytes of a replay data file, little-endian.
struct ReplayBytes
{
    std::vector<std::uint8_t> bytes;

    template <class T>
    ReplayBytes& Put(T value)
    {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    // One device's lists: the codes, then `records` key records (which need
    // not match the codes in number).
    ReplayBytes& Changes(std::initializer_list<std::uint8_t> codes, std::uint32_t records)
    {
        Put<std::uint8_t>(1).Put(std::uint32_t(codes.size()));
        for (std::uint8_t code : codes)
            Put(code);
        Put(records);
        for (std::uint32_t i = 0; i < records; ++i)
            Put<std::uint8_t>(1).Put<std::uint8_t>(1).Put<std::uint8_t>(0).Put<std::uint8_t>(1).Put<std::uint8_t>(0);
        return *this;
    }
    ReplayBytes& Absent() { return Put<std::uint8_t>(0); }
    ReplayBytes& Tail(std::int32_t x, std::int32_t y, float dt) { return Put(x).Put(y).Put(dt); }
};

TEST_F(SaveFixture, HostileReplayFilesLeaveAGameThatRunsOn)
{
    Step(3);
    game->ReplayRecordingStart("hostile");
    SavePath("hostile_gameSaved");
    const std::string replayPath = SavePath("hostile_replayData");
    SavePath("gameSaved_OnReplayStart");
    Step(3);
    game->ReplayRecordingStop();
    Step(1);

    // More codes than records, more records than codes, mouse buttons far
    // beyond the three a mouse has, cursor positions off the window.
    ReplayBytes hostile;
    hostile.Put(std::uint32_t(4));
    hostile.Changes({0x41, 0x42, 0x43}, 1).Changes({7}, 1).Tail(-5000, 90000, 0.016f);
    hostile.Changes({}, 2).Changes({7, 200, 255}, 3).Tail(10, 10, 0.016f);
    hostile.Changes({0x1B, 0x1B}, 0).Absent().Tail(0, 0, 0.0f);
    hostile.Absent().Changes({3, 4, 5, 6, 7}, 2).Tail(1, 2, 0.02f);

    std::vector<std::vector<std::uint8_t>> files{hostile.bytes};
    for (std::size_t cut = 0; cut < hostile.bytes.size(); cut += 5)
        files.emplace_back(hostile.bytes.begin(), hostile.bytes.begin() + std::ptrdiff_t(cut));

    for (std::size_t i = 0; i < files.size(); ++i)
    {
        WriteBytes(replayPath, files[i]);
        game->ReplayStart("hostile");
        Step(8);
        EXPECT_FALSE(game->IsPlayingBack()) << "file " << i;
        ASSERT_NE(nullptr, game->GetCurrentLevel()) << "file " << i;
        ASSERT_NE(nullptr, game->GetPhysicsEngine()) << "file " << i;
    }
    // Frames still step, on the level the replays returned to.
    const std::size_t before = game->steps.size();
    Step(5);
    EXPECT_EQ(before + 5, game->steps.size());
    EXPECT_EQ("level0", game->GetCurrentLevel()->GetName());
}

TEST_F(SaveFixture, EscapeEndsAPlaybackAtOnceAndRestoresTheStateBeforeIt)
{
    Step(3);
    game->ReplayRecordingStart("esc");
    SavePath("esc_gameSaved");
    SavePath("esc_replayData");
    SavePath("gameSaved_OnReplayStart");
    Step(30);
    game->ReplayRecordingStop();
    Step(2);
    const Poses before = PosesOf(*game);
    game->ReplayStart("esc");
    Step(10);
    ASSERT_TRUE(game->IsPlayingBack());
    input.SetKey(0x1B, true);
    Step(1);
    EXPECT_FALSE(game->IsPlayingBack());
    input.SetKey(0x1B, false);
    Poses restored;
    game->onUpdate = [&restored](TestGame& g) { restored = PosesOf(g); };
    Step(1);
    game->onUpdate = nullptr;
    EXPECT_EQ(before, restored);
}

} // namespace
