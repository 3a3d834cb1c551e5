#pragma once
// Stopwatch in milliseconds over the core clock.

namespace PAL
{

class Timer
{
public:
    Timer();

    // Starts the stopwatch; does nothing while it runs. A paused stopwatch
    // resumes with its old start.
    void Start();
    // Stops it and zeroes every reading.
    void Reset();
    // Milliseconds since the start while running; otherwise stop - start.
    double GetElapsed() const;

    bool IsRunning() const { return m_Running; }

private:
    double m_Start;
    double m_Stop;
    bool m_Running;
    bool m_Paused;
};

} // namespace PAL
