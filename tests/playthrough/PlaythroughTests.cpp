// Scripted playthroughs of the real game: a clock that advances exactly one
// sixtieth of a second per frame, keys from a script through the injectable
// key source, and a per-frame trace written out when a run fails.

#include <gtest/gtest.h>

#include "Core_Clock.h"
#include "Engine_Run.h"
#include "FakeInputSource.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Math_Scratch.h"
#include "PAL_MessagePump.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

double g_Now = 0.0;
double FixedClock()
{
    return g_Now;
}

enum : int
{
    Space = 0x20,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
};

struct TraceRow
{
    int frame;
    std::uint32_t level;
    std::string name;
    float x, y;
};

// The game, its keys and its clock, frame by frame.
class Playthrough
{
public:
    Playthrough()
    {
        Math::InitializeScratch();
        m_PreviousClock = Core::GetClockSource();
        Core::SetClockSource(&FixedClock);
        PAL::SetInputSource(&m_Keys);
        CreateGame(m_Application, "");
        m_Game = dynamic_cast<Lumora::Game*>(m_Application.Get());
    }
    ~Playthrough()
    {
        if (m_Application)
            m_Application->Shutdown();
        m_Application = nullptr;
        PAL::SetInputSource(nullptr);
        Core::SetClockSource(m_PreviousClock);
        Math::ShutdownScratch();
    }

    Lumora::Game* GetGame() const { return m_Game; }

    bool Frame()
    {
        if (!PAL::PumpMessages())
            return false;
        // No limiter: its wait reads the same fixed clock.
        m_Game->LockFrameRate(false);
        g_Now += 1000.0 / 60.0;
        m_Application->BeginFrame();
        m_Application->Tick();
        m_Application->EndFrame();
        ++m_Frame;
        const std::uint32_t level = m_Game->GetCurrentLevelIndex();
        // A reset keyboard ignores keys held through a level switch.
        if (level != m_LastLevel)
            ReleaseAll();
        m_LastLevel = level;
        TraceRow row{m_Frame, level, LevelName(), 0, 0};
        if (Lumora::GameObject* man = Player())
        {
            row.x = man->GetPositionX();
            row.y = man->GetPositionY();
        }
        m_Trace.push_back(row);
        return true;
    }

    void Hold(int key) { m_Keys.SetKey(key, true); }
    void Release(int key) { m_Keys.SetKey(key, false); }
    void ReleaseAll()
    {
        for (int key : {Space, Left, Up, Right, Down})
            m_Keys.SetKey(key, false);
    }
    void Wait(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Frame();
    }
    // Runs frames until the condition holds; false when the budget runs out.
    bool Until(const std::function<bool()>& condition, int budget)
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

    std::uint32_t LevelIndex() const { return m_Game->GetCurrentLevelIndex(); }
    std::string LevelName() const
    {
        Lumora::Level* level = m_Game->GetCurrentLevel();
        return level != nullptr ? level->GetName().ToStdString() : std::string("(none)");
    }
    Lumora::GameObject* Player() const
    {
        Lumora::Level* level = m_Game->GetCurrentLevel();
        if (level == nullptr || level->GetLayersCount() < 2)
            return nullptr;
        Lumora::GameObjectList found;
        level->GetLayer(1)->GetGameObjectsByName(found, "man");
        return found.empty() ? nullptr : found.front();
    }
    float PlayerX() const { return m_Trace.empty() ? 0 : m_Trace.back().x; }
    float PlayerY() const { return m_Trace.empty() ? 0 : m_Trace.back().y; }
    int GetFrame() const { return m_Frame; }

    // The trace as CSV, for a failed run.
    std::string WriteTrace(const std::string& name) const
    {
        const std::string path = ::testing::TempDir() + "playthrough-" + name + ".csv";
        if (std::FILE* file = std::fopen(path.c_str(), "w"))
        {
            std::fprintf(file, "frame,level,name,x,y\n");
            for (const TraceRow& row : m_Trace)
                std::fprintf(file, "%d,%u,%s,%.2f,%.2f\n", row.frame, row.level, row.name.c_str(), row.x, row.y);
            std::fclose(file);
        }
        return path;
    }

private:
    Core::SmartPointer<Engine::Application> m_Application;
    Lumora::Game* m_Game = nullptr;
    InputTest::FakeInputSource m_Keys;
    Core::ClockSource m_PreviousClock = nullptr;
    int m_Frame = 0;
    std::uint32_t m_LastLevel = 0xFFFFFFFFu;
    std::vector<TraceRow> m_Trace;
};

#define PLAY_UNTIL(run, condition, budget, what)                                                             \
    ASSERT_TRUE((run).Until([&] { return (condition); }, (budget)))                                          \
        << what << " not reached by frame " << (run).GetFrame() << " (level " << (run).LevelName() << ", man at " \
        << (run).PlayerX() << ", " << (run).PlayerY() << "); trace in " << (run).WriteTrace(what)

TEST(Playthrough, SplashWithoutInputReachesTheTitle)
{
    Playthrough run;
    ASSERT_NE(nullptr, run.GetGame());
    run.Frame();
    EXPECT_EQ(0u, run.LevelIndex());
    // About 13 s of splash; a budget of 16 s.
    PLAY_UNTIL(run, run.LevelIndex() == 1, 16 * 60, "title-after-splash");
    EXPECT_GT(run.GetFrame(), 10 * 60);
}

TEST(Playthrough, WalkingLeftOnTheTitleAsksForTheCredits)
{
    Playthrough run;
    run.Frame();
    run.Hold(Space);
    PLAY_UNTIL(run, run.LevelIndex() == 1, 5 * 60, "title");
    run.Wait(90); // nothing held while the title starts
    run.Hold(Left);
    PLAY_UNTIL(run, run.LevelIndex() == 12, 20 * 60, "credits-request");
}

TEST(Playthrough, TitleThroughLevelsOneAndTwoToTheThird)
{
    Playthrough run;
    run.Frame();
    run.Hold(Space);
    PLAY_UNTIL(run, run.LevelIndex() == 1, 5 * 60, "title");
    run.Wait(90);
    run.Hold(Right);
    PLAY_UNTIL(run, run.LevelIndex() == 2, 20 * 60, "level-one");
    run.Wait(90);
    // Level one: along the floor to the lady, up to the ceiling, back to the door.
    run.Hold(Right);
    // The jumps: over the block, over the pit, and out of it if it falls in
    // (Space let go now and then, since a jump takes a fresh press).
    const auto jumpWhereNeeded = [&] {
        const float x = run.PlayerX(), y = run.PlayerY();
        const bool fresh = (run.GetFrame() / 25) % 2 == 0;
        const bool jump = (x > -2370 && x < -2300) || (x > -1230 && x < -1150) || (y < -160 && fresh);
        if (jump)
            run.Hold(Space);
        else
            run.Release(Space);
        return x > 850;
    };
    PLAY_UNTIL(run, jumpWhereNeeded(), 60 * 60, "lady");
    run.Release(Space);
    run.Release(Right);
    run.Wait(30);
    run.Hold(Up);
    run.Wait(2);
    run.Release(Up);
    PLAY_UNTIL(run, run.PlayerY() > 120, 10 * 60, "ceiling");
    run.Hold(Left);
    PLAY_UNTIL(run, run.LevelIndex() == 3, 20 * 60, "level-two");
    run.Wait(90);
    // Level two: up to the top ceiling, along it to above the door's slab,
    // down onto the slab and into the door. The run ends at the switch.
    run.Hold(Up);
    run.Wait(2);
    run.Release(Up);
    PLAY_UNTIL(run, run.PlayerY() > 400, 10 * 60, "top-ceiling");
    run.Hold(Right);
    PLAY_UNTIL(run, run.PlayerX() > -200, 20 * 60, "above-the-slab");
    run.Release(Right);
    run.Wait(60); // come to a stop over the slab
    run.Hold(Down);
    run.Wait(2);
    run.Release(Down);
    PLAY_UNTIL(run, run.PlayerY() < -40 && run.PlayerY() > -70, 10 * 60, "on-the-slab");
    run.Hold(Right);
    PLAY_UNTIL(run, run.LevelIndex() == 4, 20 * 60, "level-three");
}

} // namespace
