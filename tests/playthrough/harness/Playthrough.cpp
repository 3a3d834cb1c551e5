/*
 * Runs the real game under test one frame at a time on a fake clock and fake keyboard, keeping a
 * trace row per frame, PNG shots of chosen frames and a record of each level visit. The
 * constructor installs the clock and key source before the game is created and the destructor
 * shuts the game down before restoring them. Frame is the hub: it advances the shared clock, ticks
 * the game, starts a new Visit when the level index changes, appends a TraceRow, takes a pending
 * or automatic visit shot through Keep, then calls the hook and the watch.
 */
#include "Playthrough.h"

#include "Collision_Engine.h"
#include "Duskvale_BaseLevel.h"
#include "Duskvale_Cutscene.h"
#include "Duskvale_GameState.h"
#include "Duskvale_PlayerBehavior.h"
#include "Duskvale_SplashScreen.h"
#include "FrameDrawing.h"
#include "Lumora_Engines.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Lumora_Sprite.h"
#include "Math_Scratch.h"
#include "PAL_FileSystem.h"
#include "PAL_MessagePump.h"
#include "Physics_PhysicsEngine.h"
#include "Renderer_IRenderer.h"
#include "Sound_Engine.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace PlaythroughTest
{
namespace
{
// Read by the sound engine's refill thread too.
TestSupport::SharedMilliseconds g_Now{0.0};
// The game's only time source while a Playthrough lives; Frame adds one sixtieth of a second to it
// per frame, so after 60 frames it reads 1000 ms.
double FixedClock()
{
    return g_Now;
}

// A visit's own shot waits this long after the level is entered, so that a
// screen that has no fade box shows its first pictures.
constexpr int VisitShotDelay = 30;
// A fade box at or below this opacity counts as cleared for visit shots and for a shot counting
// towards its visit.
constexpr float FadeClear = 0.01f;

// Creates each prefix ending at a slash, then the whole path: "a/b/c" makes "a", "a/b", "a/b/c".
// The search starts at 1 so a leading '/' is not taken as an empty prefix; mkdir failing on an
// existing folder is ignored.
void MakeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1))
    {
        mkdir(path.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos)
            return;
    }
}

// A folder beside the test program named after the running test: the test
// programs run side by side (and other builds of the tree beside them), and
// a folder that they shared would have one run's shots written over or
// removed by another's.
std::string DefaultShotFolder()
{
    std::string name = "run";
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterised test names hold slashes; replacing them keeps the folder one level deep under
    // "shots".
    std::replace(name.begin(), name.end(), '/', '-');
    return std::string(PAL::GetExecutableDirectory()) + "/shots/" + name;
}

std::string MachineState(const Core::SmartPointer<Lumora::StateMachine<PlayerBehavior>>& machine)
{
    return machine ? machine->GetCurrentStateName().ToStdString() : std::string();
}
} // namespace

Playthrough::Playthrough()
{
    // The clock is switched to the fixed one before the game is created, so the game never reads
    // the real clock.
    Math::InitializeScratch();
    m_PreviousClock = Core::GetClockSource();
    // Every run starts at the same time: the game's time steps are the
    // differences of the clock's readings, so that a second run in the same
    // program plays to the same numbers as the first.
    g_Now = 0.0;
    Core::SetClockSource(&FixedClock);
    PAL::SetInputSource(&m_Keys);
    CreateGame(m_Application, "");
    m_Game = dynamic_cast<Lumora::Game*>(m_Application.Get());
    SetShotFolder(DefaultShotFolder());
}

Playthrough::~Playthrough()
{
    // Shutdown runs while the fake clock and key source are still installed; only then are they
    // put back and drawing turned on again.
    if (m_Application)
        m_Application->Shutdown();
    m_Application = nullptr;
    PAL::SetInputSource(nullptr);
    Core::SetClockSource(m_PreviousClock);
    SetFrameDrawing(true);
    Math::ShutdownScratch();
}

bool Playthrough::Frame()
{
    if (!PAL::PumpMessages())
        return false;
    // No limiter: its wait reads the same fixed clock.
    m_Game->LockFrameRate(false);
    // The fixed step makes every run's time steps equal, so the same keys give the same trace.
    g_Now += 1000.0 / 60.0;
    // Drawing is on only for frames that a shot may read or when every frame is wanted; it is
    // switched back on after EndFrame.
    SetFrameDrawing(m_DrawEveryFrame || ShotMayRead());
    m_Application->BeginFrame();
    m_Application->Tick();
    ++m_Frame;
    // m_LastLevel starts at 0xFFFFFFFF, so the first frame always begins a visit; m_Visits.back()
    // below and in Keep rely on that.
    const std::uint32_t level = m_Game->GetCurrentLevelIndex();
    if (level != m_LastLevel)
    {
        // A reset keyboard ignores keys held through a level switch.
        ReleaseAll();
        m_Visits.push_back(Visit{level, LevelName(), m_Frame});
    }
    m_LastLevel = level;
    TraceRow row{m_Frame, level, LevelName(), 0, 0, 0, 0, "", "", GravityDirection.x, GravityDirection.y, 0, 0,
                 FadeOpacity(), m_Note};
    if (Lumora::GameObject* man = Player())
    {
        row.x = man->GetPositionX();
        row.y = man->GetPositionY();
        Math::Vector2D velocity;
        if (man->GetVelocity(velocity))
        {
            row.vx = velocity.x;
            row.vy = velocity.y;
        }
        row.playerState = StateOf("PlayerSM");
        row.gravityState = StateOf("PlayerGravitySM");
    }
    if (Lumora::GameObject* camera = FindObject<Lumora::GameObject>("camera0"))
    {
        row.cameraX = camera->GetPositionX();
        row.cameraY = camera->GetPositionY();
    }
    m_Trace.push_back(row);
    // The picture is read before the frame is presented.
    Visit& visit = m_Visits.back();
    if (!m_PendingShot.empty())
    {
        Keep(ScreenTest::ReadBackBuffer(*m_Game->GetRenderer(), m_PendingShot, m_Frame));
        m_PendingShot.clear();
    }
    else if (m_VisitShots && !visit.scripted && visit.shots == 0 && m_Frame - visit.firstFrame >= VisitShotDelay && row.fade <= FadeClear)
    {
        Keep(ScreenTest::ReadBackBuffer(*m_Game->GetRenderer(), visit.name, m_Frame));
    }
    m_Application->EndFrame();
    SetFrameDrawing(true);
    if (m_Hook)
        m_Hook();
    if (m_Watch)
        m_Watch();
    return true;
}

bool Playthrough::ShotMayRead() const
{
    // Called before m_Frame is incremented, hence the +1 below: with firstFrame 100 and m_Frame
    // 129 the coming frame is 130 and may be read. Whether the fade is clear is unknown until the
    // frame runs, so every frame from then on is drawn until the visit's shot is taken.
    if (!m_PendingShot.empty())
        return true;
    // A visit's own shot comes on its first frame this far in with the fade
    // clear, which only the frame itself tells; a level entered in this frame
    // begins a visit that is not shot in it.
    if (!m_VisitShots || m_Visits.empty())
        return false;
    const Visit& visit = m_Visits.back();
    return !visit.scripted && visit.shots == 0 && m_Frame + 1 - visit.firstFrame >= VisitShotDelay;
}

void Playthrough::Keep(ScreenTest::Shot shot)
{
    Visit& visit = m_Visits.back();
    // Only a shot taken with the fade clear counts for the visit, and the visit's objects are
    // counted at the first such shot alone.
    if (m_Trace.back().fade <= FadeClear)
    {
        if (visit.shots == 0)
            CountInto(visit);
        ++visit.shots;
    }
    char number[16];
    // The prefix is the shot's index in the run, two digits: the third shot becomes "02-name.png".
    // A failed write is a test failure that does not stop the run.
    std::snprintf(number, sizeof number, "%02zu-", m_Shots.size());
    const std::string path = m_ShotFolder + "/" + number + shot.name + ".png";
    EXPECT_TRUE(ScreenTest::WritePng(shot, path)) << "cannot write " << path;
    m_Shots.push_back(std::move(shot));
}

// Adds into the visit's counts, which Keep calls once per visit. Collision slot 0 is skipped and
// empty slots are not counted; the sound count is assigned, not added.
void Playthrough::CountInto(Visit& visit) const
{
    if (Lumora::Level* level = m_Game->GetCurrentLevel())
        for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i)
            visit.objects += level->GetLayer(i)->GetGameObjectsCount();
    if (Collision2D::CollisionEngine* collision = Lumora::Engines::GetCollisionEngine())
        for (Collision2D::CollisionLayer* layer : collision->GetLayers())
            for (std::int32_t i = 1; i < layer->GetDynamicObjectsNumber(); ++i)
                visit.collisionObjects += layer->GetDynamicObject(i) != nullptr ? 1 : 0;
    if (Physics2D::PhysicsEngine* physics = Lumora::Engines::GetPhysicsEngine())
        for (const auto& body : physics->GetRigidBodyList())
            visit.bodies += body ? 1 : 0;
    if (Sound::SoundEngine* sound = Lumora::Engines::GetSoundEngine())
        visit.soundSources = sound->GetSources().size();
}

const ScreenTest::Shot& Playthrough::Shoot(const std::string& name)
{
    m_PendingShot = name.empty() ? std::string("shot") : name;
    const std::size_t before = m_Shots.size();
    // Frame reads and clears m_PendingShot when it runs; if it returns false at the message pump
    // nothing was read, so an empty picture is kept under the name and the returned reference
    // still points at a shot.
    Frame();
    if (m_Shots.size() == before)
        Keep(ScreenTest::Shot{m_PendingShot, m_Frame, 0, 0, {}});
    m_PendingShot.clear();
    return m_Shots.back();
}

void Playthrough::SetShotFolder(const std::string& folder)
{
    m_ShotFolder = folder;
    MakeFolders(folder);
    // The shots of an earlier run go: the folder shows this run's alone.
    if (DIR* entries = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(entries))
        {
            const std::string name = entry->d_name;
            // Only files ending in ".png" are removed; trace CSV files from an earlier run stay.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
                std::remove((folder + "/" + name).c_str());
        }
        closedir(entries);
    }
}

void Playthrough::ReleaseAll()
{
    // Only the seven keys of the Key enumeration are released.
    for (int key : {Enter, Escape, Space, Left, Up, Right, Down})
        m_Keys.SetKey(key, false);
}

void Playthrough::Wait(int frames)
{
    for (int i = 0; i < frames; ++i)
        Frame();
}

// The condition is tested before each frame and once more after the last, so a budget of 3 runs at
// most 3 frames and 4 tests; a budget of 0 only tests. A closed window ends it with false.
bool Playthrough::Until(const std::function<bool()>& condition, int budget)
{
    for (int i = 0; i < budget; ++i)
    {
        if (condition())
            return true;
        if (!Frame())
            return false;
    }
    return condition();
}

std::uint32_t Playthrough::LevelIndex() const
{
    return m_Game->GetCurrentLevelIndex();
}

std::string Playthrough::LevelName() const
{
    Lumora::Level* level = m_Game->GetCurrentLevel();
    return level != nullptr ? level->GetName().ToStdString() : std::string("(none)");
}

std::vector<std::uint32_t> Playthrough::VisitedLevels() const
{
    std::vector<std::uint32_t> levels;
    for (const Visit& visit : m_Visits)
        levels.push_back(visit.level);
    return levels;
}

Lumora::GameObject* Playthrough::Find(const std::string& name, std::uint32_t layer) const
{
    Lumora::Level* level = m_Game->GetCurrentLevel();
    // An index past the level's layers gives null rather than a layer lookup.
    if (level == nullptr || level->GetLayersCount() <= layer)
        return nullptr;
    Lumora::GameObjectList found;
    level->GetLayer(layer)->GetGameObjectsByName(found, name.c_str());
    return found.empty() ? nullptr : found.front();
}

double Playthrough::NearestPlatformX() const
{
    Lumora::Level* level = m_Game->GetCurrentLevel();
    Lumora::GameObject* man = Player();
    // NaN marks "no platform seen yet", so the first platform is always taken and later ones
    // replace it only when nearer by squared distance.
    double nearest = std::nan("");
    if (level == nullptr || man == nullptr)
        return nearest;
    Lumora::GameObjectList platforms;
    level->GetLayer(1)->GetGameObjectsByName(platforms, "platform");
    double best = 0;
    for (Lumora::GameObject* platform : platforms)
    {
        const double dx = platform->GetPositionX() - man->GetPositionX();
        const double dy = platform->GetPositionY() - man->GetPositionY();
        if (std::isnan(nearest) || dx * dx + dy * dy < best)
        {
            best = dx * dx + dy * dy;
            nearest = platform->GetPositionX();
        }
    }
    return nearest;
}

Lumora::GameObject* Playthrough::Player() const
{
    return Find("man");
}

std::string Playthrough::StateOf(const std::string& machine) const
{
    Lumora::Level* level = m_Game->GetCurrentLevel();
    // The player's machines need "man" to be a PlayerBehavior; a level's machines are looked up by
    // the level's type; any other name gives "".
    if (machine == "PlayerSM" || machine == "PlayerGravitySM")
    {
        const PlayerBehavior* player = dynamic_cast<PlayerBehavior*>(Player());
        if (player == nullptr)
            return "";
        return MachineState(machine == "PlayerSM" ? player->playerSM : player->gravitySM);
    }
    if (const BaseLevel* play = dynamic_cast<BaseLevel*>(level))
    {
        if (machine == "ScreenTransitionSM" && play->screenTransitionSM)
            return play->screenTransitionSM->GetCurrentStateName().ToStdString();
        if (machine == "InitSM" && play->initSM)
            return play->initSM->GetCurrentStateName().ToStdString();
    }
    if (machine == "movementSM")
    {
        if (const SplashScreen* splash = dynamic_cast<SplashScreen*>(level))
            return splash->movementSM ? splash->movementSM->GetCurrentStateName().ToStdString() : "";
        if (const Cutscene* cutscene = dynamic_cast<Cutscene*>(level))
            return cutscene->movementSM ? cutscene->movementSM->GetCurrentStateName().ToStdString() : "";
    }
    return "";
}

float Playthrough::FadeOpacity() const
{
    const Lumora::Sprite* box = FindObject<Lumora::Sprite>("fadebox");
    // A visible box with negative opacity reads as 0.
    return box != nullptr && box->GetVisible() ? std::max(0.0f, box->GetOpacity()) : 0.0f;
}

std::string Playthrough::WriteTrace(const std::string& name) const
{
    const std::string path = m_ShotFolder + "/playthrough-" + name + ".csv";
    // The path is returned whether or not the file could be opened.
    if (std::FILE* file = std::fopen(path.c_str(), "w"))
    {
        std::fprintf(file, "frame,level,name,x,y,vx,vy,PlayerSM,PlayerGravitySM,gravityx,gravityy,camerax,cameray,"
                           "fade,note\n");
        for (const TraceRow& row : m_Trace)
            std::fprintf(file, "%d,%u,%s,%.2f,%.2f,%.2f,%.2f,%s,%s,%.0f,%.0f,%.2f,%.2f,%.3f,%s\n", row.frame, row.level,
                         row.name.c_str(), row.x, row.y, row.vx, row.vy, row.playerState.c_str(),
                         row.gravityState.c_str(), row.gravityX, row.gravityY, row.cameraX, row.cameraY, row.fade,
                         row.note.c_str());
        std::fclose(file);
    }
    return path;
}

std::string Playthrough::WriteFailure(const std::string& name)
{
    // The trace is written first, so it ends at the failing frame; Shoot then runs one more frame,
    // whose picture is kept both as a numbered shot and under the trace's name, and the message
    // mentions the screenshot only if that second write succeeded.
    const std::string trace = WriteTrace(name);
    const std::string picture = m_ShotFolder + "/playthrough-" + name + ".png";
    const ScreenTest::Shot& shot = Shoot("failure-" + name);
    return "trace in " + trace + (ScreenTest::WritePng(shot, picture) ? ", screenshot in " + picture : "");
}
} // namespace PlaythroughTest
