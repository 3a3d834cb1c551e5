#pragma once
// The capture runner: the real game, from a level index, frame by frame
// under a fixed time step, with the keys of each frame given in a list, and
// the back buffer read at chosen frames (after the frame is drawn, before it
// is presented).

#include "ScreenShot.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Lumora
{
class Game;
}

namespace Capture
{

// Virtual-key codes the scripts hold.
constexpr int KeyEnter = 0x0D;
constexpr int KeyEscape = 0x1B;
constexpr int KeyLeft = 0x25;
constexpr int KeyUp = 0x26;
constexpr int KeyRight = 0x27;
constexpr int KeyDown = 0x28;

// One frame's picture: RGB, rows from the top.
using ScreenTest::Shot;

class Script
{
public:
    explicit Script(std::uint32_t levelIndex) : m_LevelIndex(levelIndex) {}

    // The key is down during frames first..last (frames count from 1).
    Script& Hold(int key, int first, int last);
    // A tap: down for one frame.
    Script& Tap(int key, int frame) { return Hold(key, frame, frame); }
    // The back buffer of this frame is kept under the name.
    Script& Shoot(int frame, const std::string& name);
    // Called after each frame's Tick, before its picture is taken.
    Script& OnFrame(std::function<void(int frame, Lumora::Game& game)> hook);
    // Frames to run (at least the last shot).
    Script& RunFor(int frames);

    std::uint32_t GetLevelIndex() const { return m_LevelIndex; }
    int GetFrameCount() const;
    bool IsDown(int key, int frame) const;

private:
    friend std::vector<Shot> Run(const Script& script);
    struct Held
    {
        int key;
        int first;
        int last;
    };
    std::uint32_t m_LevelIndex;
    std::vector<Held> m_Keys;
    std::vector<std::pair<int, std::string>> m_Shots;
    std::function<void(int, Lumora::Game&)> m_Hook;
    int m_Frames = 0;
};

// The fixed time step: 60 frames a second.
constexpr double FrameMilliseconds = 1000.0 / 60.0;

// Makes the program's game over its factory, starting at the script's level,
// runs the frames (the clock advancing exactly one step a frame, the keys
// from the script), shuts the game down and gives the shots in frame order.
std::vector<Shot> Run(const Script& script);

} // namespace Capture
