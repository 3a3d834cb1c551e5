#pragma once
// The real game played on a fixed clock that advances exactly one sixtieth of
// a second per frame, keys fed through the injectable key source, and a
// per-frame trace that a failed run writes out as CSV.

#include "Core_Clock.h"
#include "Engine_Run.h"
#include "FakeInputSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Lumora
{
class Game;
class GameObject;
}

namespace PlaythroughTest
{
enum Key : int
{
    Enter = 0x0D,
    Escape = 0x1B,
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
    std::string note; // what the script was doing, when it said
};

class Playthrough
{
public:
    Playthrough();
    ~Playthrough();
    Playthrough(const Playthrough&) = delete;
    Playthrough& operator=(const Playthrough&) = delete;

    Lumora::Game* GetGame() const { return m_Game; }

    // One frame of the game; false once the window has been closed.
    bool Frame();

    void Hold(int key) { m_Keys.SetKey(key, true); }
    void Release(int key) { m_Keys.SetKey(key, false); }
    void ReleaseAll();
    void Wait(int frames);
    // Runs frames until the condition holds; false when the budget runs out.
    bool Until(const std::function<bool()>& condition, int budget);
    // Called after every frame (before the trace row is kept), e.g. by a
    // script's standing key rules; an empty function removes it.
    void SetFrameHook(std::function<void()> hook) { m_Hook = std::move(hook); }
    // Called after every frame too, after the hook, and left alone by the
    // scripts: a test watches the game with it while a script plays.
    void SetFrameWatch(std::function<void()> watch) { m_Watch = std::move(watch); }
    // Marks the next trace rows with what the script is doing.
    void Note(const std::string& note) { m_Note = note; }

    std::uint32_t LevelIndex() const;
    std::string LevelName() const;
    // "man" in the current level's layer 1, or null.
    Lumora::GameObject* Player() const;
    // The first object of that name in the current level's layer, or null.
    Lumora::GameObject* Find(const std::string& name, std::uint32_t layer = 1) const;
    // The x of the object named "platform" in layer 1 nearest the player;
    // NaN when there is none (or no player).
    double NearestPlatformX() const;
    float PlayerX() const { return m_Trace.empty() ? 0 : m_Trace.back().x; }
    float PlayerY() const { return m_Trace.empty() ? 0 : m_Trace.back().y; }
    int GetFrame() const { return m_Frame; }
    const std::vector<TraceRow>& GetTrace() const { return m_Trace; }

    // The trace as CSV in the test's temporary folder; returns its path.
    std::string WriteTrace(const std::string& name) const;

private:
    Core::SmartPointer<Engine::Application> m_Application;
    Lumora::Game* m_Game = nullptr;
    InputTest::FakeInputSource m_Keys;
    Core::ClockSource m_PreviousClock = nullptr;
    int m_Frame = 0;
    std::uint32_t m_LastLevel = 0xFFFFFFFFu;
    std::vector<TraceRow> m_Trace;
    std::function<void()> m_Hook;
    std::function<void()> m_Watch;
    std::string m_Note;
};
} // namespace PlaythroughTest

#define PLAY_UNTIL(run, condition, budget, what)                                                             \
    ASSERT_TRUE((run).Until([&] { return (condition); }, (budget)))                                          \
        << what << " not reached by frame " << (run).GetFrame() << " (level " << (run).LevelName() << ", man at " \
        << (run).PlayerX() << ", " << (run).PlayerY() << "); trace in " << (run).WriteTrace(what)
