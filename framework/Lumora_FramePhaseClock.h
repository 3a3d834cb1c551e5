#pragma once
// Where the time of a frame goes. The game's frame step stamps the monotonic
// clock at each boundary between its phases, and once more when the frame has
// been presented: nine clock reads a frame, always on. The game's own clock is
// never used, so a game whose clock is held or replayed still measures real
// time. Benches and tools read the last complete frame, or take every frame
// through a listener.
//
// Main thread only.

#include <cstdint>

namespace Lumora
{
class FramePhaseClock
{
public:
    // The phases in the frame step's order.
    enum Phase
    {
        // The frame's save, load and replay requests, the level switch (which
        // may build a level), the mouse and keyboard, the recorded input, the
        // HUD's update.
        Input,
        // The game's Update, the level's layers, its objects' updates before
        // and after.
        LevelUpdate,
        // The physics engine's step.
        Physics,
        // The collision engine's update.
        Collision,
        // The game's PostUpdate, the physics engine's post-collision pass, the
        // network and its sessions.
        PostCollision,
        // The level's transform rebuild and the scene graph's update.
        Transforms,
        // The clear, the viewports, the HUD.
        Render,
        // The renderer's present; with the frame rate locked, the limiter's
        // wait after it.
        Present,
        PhaseCount
    };

    // One complete frame, in nanoseconds per phase.
    struct Frame
    {
        std::int64_t phases[PhaseCount];
        // Everything before the transform rebuild: input, level update,
        // physics, collision and post-collision.
        std::int64_t Simulation() const;
        std::int64_t Total() const;
    };
    typedef void (*Listener)(const Frame& frame, void* context);

    FramePhaseClock();

    // The frame step starts: Input starts.
    void BeginFrame();
    // The phase ends and the next one starts; the end of Present completes
    // the frame. Ignored when no frame step began (a tick that ran no step).
    void EndPhase(Phase phase);

    // The last complete frame (all zeros before the first).
    const Frame& GetLastFrame() const { return m_Last; }
    // Complete frames so far.
    std::uint64_t GetFrameCount() const { return m_Count; }
    // Called with every complete frame; null removes it.
    void SetListener(Listener listener, void* context);

    // The monotonic clock in nanoseconds.
    static std::int64_t Now();

private:
    // The start of each phase, then the end of Present.
    std::int64_t m_Stamps[PhaseCount + 1];
    bool m_Open;
    Frame m_Last;
    std::uint64_t m_Count;
    Listener m_Listener;
    void* m_ListenerContext;
};
} // namespace Lumora
