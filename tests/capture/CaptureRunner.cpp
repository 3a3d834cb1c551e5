/*
 * Runs the real game frame by frame for a test script. Script collects held-key ranges, named
 * shots and one per-frame hook through chained setters, and Run replays them. Run swaps in a fake
 * input source and a clock that reads a shared counter. Each frame it sets all 256 keys, advances
 * the counter one fixed step, ticks, calls the hook, then reads the back buffer for every shot
 * due, before ending the frame.
 */
#include "CaptureRunner.h"

#include "Core_Clock.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "FakeInputSource.h"
#include "Lumora_Game.h"
#include "Math_Scratch.h"
#include "PAL_InputState.h"
#include "PAL_MessagePump.h"
#include "Renderer_IRenderer.h"
#include "TestClock.h"

#include <algorithm>

namespace Capture
{

namespace
{
// Read by the sound engine's refill thread too.
TestSupport::SharedMilliseconds g_Now{0.0};
// The engine's clock; it moves only when Run adds a step, so each frame sees exactly one step of
// time.
double FixedClock() { return g_Now; }

} // namespace

Script& Script::Hold(int key, int first, int last)
{
    m_Keys.push_back({key, first, last});
    return *this;
}

Script& Script::Shoot(int frame, const std::string& name)
{
    m_Shots.emplace_back(frame, name);
    return *this;
}

Script& Script::OnFrame(std::function<void(int, Lumora::Game&)> hook)
{
    m_Hook = std::move(hook);
    return *this;
}

Script& Script::RunFor(int frames)
{
    m_Frames = frames;
    return *this;
}

int Script::GetFrameCount() const
{
    // The larger of RunFor's count and the latest shot's frame: RunFor(0) with shots at 60 and 240
    // runs 240 frames.
    int frames = m_Frames;
    for (const auto& shot : m_Shots)
        frames = std::max(frames, shot.first);
    return frames;
}

bool Script::IsDown(int key, int frame) const
{
    // Ranges may overlap; any one that covers the frame makes the key down.
    for (const Held& held : m_Keys)
        if (held.key == key && frame >= held.first && frame <= held.last)
            return true;
    return false;
}

std::vector<Shot> Run(const Script& script)
{
    std::vector<Shot> shots;
    InputTest::FakeInputSource keys;
    PAL::InputSource* previousKeys = PAL::SetInputSource(&keys);
    const Core::ClockSource previousClock = Core::GetClockSource();
    g_Now = 0.0;
    Core::SetClockSource(&FixedClock);
    Math::InitializeScratch();
    {
        // The program's game and factory, as its CreateGame makes them, but
        // in a window and from the script's level.
        const Engine::ApplicationSettings settings = {800, 600, 85, 0, false, false};
        Core::SmartPointer<Lumora::LevelFactory> factory(LUMORA_NEW MyLevelFactory);
        Core::SmartPointer<MyGame> application(LUMORA_NEW MyGame(factory.Get(), settings, script.GetLevelIndex()));
        Lumora::Game* game = application.Get();
        // The clock stands still between steps: a locked frame rate would
        // wait for it forever.
        game->LockFrameRate(false);
        const int frames = script.GetFrameCount();
        // The loop stops early once the message pump returns false, so fewer shots may come back.
        for (int frame = 1; frame <= frames && PAL::PumpMessages(); ++frame)
        {
            // Every key is set each frame, so a key the script no longer holds goes up again.
            for (int key = 0; key < 256; ++key)
                keys.SetKey(key, script.IsDown(key, frame));
            g_Now += FrameMilliseconds;
            application->BeginFrame();
            application->Tick();
            if (script.m_Hook)
                script.m_Hook(frame, *game);
            for (const auto& wanted : script.m_Shots)
            {
                // Several shots may share a frame; each is read in list order.
                if (wanted.first != frame)
                    continue;
                Shot shot = ScreenTest::ReadBackBuffer(*game->GetRenderer(), wanted.second, frame);
                shots.push_back(std::move(shot));
            }
            application->EndFrame();
        }
        // Runs before the scope ends and the smart pointers release the game and factory.
        application->Shutdown();
    }
    Math::ShutdownScratch();
    Core::SetClockSource(previousClock);
    PAL::SetInputSource(previousKeys);
    return shots;
}

} // namespace Capture
