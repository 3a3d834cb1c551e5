#pragma once
// The real game played on a fixed clock that advances exactly one sixtieth of
// a second per frame, keys fed through the injectable key source, and a
// per-frame trace that a failed run writes out as CSV beside a screenshot.
// Shots of the screen are taken inside a frame, after it is drawn and before
// it is presented; with visit shots on, every visit of a level takes one by
// itself once its fade has cleared. Only the frames that a shot reads are
// drawn (FrameDrawing.h): the game runs the same either way, and most of a
// frame's cost under the software renderer is its drawing.

#include "Core_Clock.h"
#include "Engine_Run.h"
#include "FakeInputSource.h"
#include "ScreenShot.h"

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
    float x, y;       // the player's centre (0, 0 without a player)
    float vx, vy;     // the player's velocity
    std::string playerState;  // "PlayerSM"; empty without a player
    std::string gravityState; // "PlayerGravitySM"
    float gravityX, gravityY; // GravityDirection
    float cameraX, cameraY;   // "camera0"
    float fade;               // the fade box's opacity; 0 while hidden or without one
    std::string note; // what the script was doing, when it said
};

// What a level visit (the frames from entering a level index to leaving it)
// held and showed.
struct Visit
{
    std::uint32_t level;
    std::string name;
    int firstFrame;
    int shots = 0; // taken after its fade had cleared
    bool scripted = false; // its script takes its shots itself
    // Counted at its first shot: the current level's game objects, the
    // collision engine's moving objects, the physics engine's bodies and the
    // sound engine's sources.
    std::size_t objects = 0, collisionObjects = 0, bodies = 0, soundSources = 0;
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
    // Called after every frame (after its trace row is kept), e.g. by a
    // script's standing key rules; an empty function removes it.
    void SetFrameHook(std::function<void()> hook) { m_Hook = std::move(hook); }
    // Called after every frame too, after the hook, and left alone by the
    // scripts: a test watches the game with it while a script plays.
    void SetFrameWatch(std::function<void()> watch) { m_Watch = std::move(watch); }
    // Every frame drawn and shown, as the program does, not only those that
    // a shot reads (a measure of the game's frame time wants them all).
    void SetDrawEveryFrame(bool on) { m_DrawEveryFrame = on; }
    // Marks the next trace rows with what the script is doing.
    void Note(const std::string& note) { m_Note = note; }

    // Runs one frame and keeps its picture, written as "<NN>-<name>.png" into
    // the shot folder (NN counts the run's shots).
    const ScreenTest::Shot& Shoot(const std::string& name);
    // Where shots go: unless set, "shots/<suite>.<test>" beside the test
    // program, a folder of the running test's own (created here, and emptied
    // of the PNG files of an earlier run).
    void SetShotFolder(const std::string& folder);
    const std::string& GetShotFolder() const { return m_ShotFolder; }
    // Every visit takes a shot by itself, named after its level, on its first
    // frame at least 30 frames in with the fade clear (unless the script has
    // already taken one, or shoots by itself: a script with a "shot" step
    // shoots for the visit it begins in).
    void SetVisitShots(bool on) { m_VisitShots = on; }
    // The current visit takes no shot by itself: its script shoots.
    void LeaveShotsToScript() { m_Visits.back().scripted = true; }
    const std::vector<ScreenTest::Shot>& GetShots() const { return m_Shots; }
    const std::vector<Visit>& GetVisits() const { return m_Visits; }

    // The state name of a machine: "PlayerSM" and "PlayerGravitySM" of the
    // player, "ScreenTransitionSM" and "InitSM" of a play level or the title,
    // "movementSM" of the splash and the cutscene; empty where there is none.
    std::string StateOf(const std::string& machine) const;
    // The fade box's opacity, 0 while it is hidden or where there is none.
    float FadeOpacity() const;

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
    // The level indices of the run's visits, in order.
    std::vector<std::uint32_t> VisitedLevels() const;
    int GetFrame() const { return m_Frame; }
    const std::vector<TraceRow>& GetTrace() const { return m_Trace; }

    // The trace as CSV in the shot folder; returns its path.
    std::string WriteTrace(const std::string& name) const;
    // The trace and a screenshot of the next frame, for a failed run; returns
    // what was written.
    std::string WriteFailure(const std::string& name);

private:
    void Keep(ScreenTest::Shot shot);
    // Whether the coming frame may be read by a shot.
    bool ShotMayRead() const;
    void CountInto(Visit& visit) const;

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
    std::string m_ShotFolder;
    std::string m_PendingShot; // taken in the next frame
    bool m_VisitShots = false;
    bool m_DrawEveryFrame = false;
    std::vector<ScreenTest::Shot> m_Shots;
    std::vector<Visit> m_Visits;
};
} // namespace PlaythroughTest

#define PLAY_UNTIL(run, condition, budget, what)                                                             \
    ASSERT_TRUE((run).Until([&] { return (condition); }, (budget)))                                          \
        << what << " not reached by frame " << (run).GetFrame() << " (level " << (run).LevelName() << ", man at " \
        << (run).PlayerX() << ", " << (run).PlayerY() << "); " << (run).WriteFailure(what)
