// Frame pacing of the rendering application's limiter: 600 frames at 60 a
// second, once with the yielding Idle and once with a short sleep instead,
// reporting the median frame period and the CPU time spent per second.
// Run it under a virtual X display (no vertical retrace there).

#include "Engine_RenderingApplication.h"
#include "Engine_Run.h"

#include "Core_Clock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
    // Count of frame periods per run; the first BeginFrame records none, so 601 frame starts yield
    // 600 periods.
    const int Frames = 600;
    // main sets this before each Engine::Run; Idle and Shutdown read it to choose the variant and
    // its label.
    bool g_SleepingIdle = false;

    // Covers CPU time for the whole process, not for one thread.
    double CpuMilliseconds()
    {
        timespec now;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return now.tv_sec * 1000.0 + now.tv_nsec / 1.0e6;
    }

    class PacedGame : public Engine::RenderingApplication
    {
    public:
        PacedGame()
            : Engine::RenderingApplication(Engine::ApplicationSettings{800, 600, 85, 0, false, false}),
              m_LastStart(0.0), m_WallStart(0.0), m_CpuStart(0.0)
        {
            SetDesiredFrameRate(60.0);
            LockFrameRate(true);
            m_Periods.reserve(Frames);
        }

        void BeginFrame() override
        {
            const double now = Core::GetTime();
            // The first frame has no previous start, so it opens the wall and CPU windows that
            // Shutdown divides.
            if (m_LastStart > 0.0)
                m_Periods.push_back(now - m_LastStart);
            else
            {
                m_WallStart = now;
                m_CpuStart = CpuMilliseconds();
            }
            m_LastStart = now;
            // Once the 600th period is stored, Exit is requested, and the frame still goes through
            // the base BeginFrame.
            if (static_cast<int>(m_Periods.size()) == Frames)
                Exit();
            Engine::RenderingApplication::BeginFrame();
        }

        void Tick() override { GetRenderer()->ClearBuffers(Math::Color(0, 0, 0, 1), 1.0f, 0); }

        void Idle() override
        {
            if (!g_SleepingIdle)
            {
                Engine::RenderingApplication::Idle();
                return;
            }
            // 200,000 ns is 0.2 ms; this replaces the base Idle rather than adding to it.
            timespec pause = {0, 200000};
            nanosleep(&pause, nullptr);
        }

        void Shutdown() override
        {
            const double wall = Core::GetTime() - m_WallStart;
            const double cpu = CpuMilliseconds() - m_CpuStart;
            std::vector<double> sorted = m_Periods;
            std::sort(sorted.begin(), sorted.end());
            // This takes the upper median, index 300 of 600 sorted periods, and reports 0 if no
            // period was recorded.
            const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
            const double target = 1000.0 / 60.0;
            // This is the percent off the 16.667 ms target; e.g. a median of 16.8 ms gives about
            // +0.8%, within 1%.
            const double deviation = (median - target) / target * 100.0;
            // Wall and CPU are both in milliseconds, so cpu / wall * 1000 is CPU ms per second,
            // e.g. 300 over 10,000 gives 30.
            std::printf("%-22s frames %zu  median %.3f ms (%+.2f%% of %.3f)  min %.3f  max %.3f  CPU %.0f ms/s %s\n",
                        g_SleepingIdle ? "Idle = 0.2 ms sleep" : "Idle = sched_yield", sorted.size(), median,
                        deviation, target, sorted.empty() ? 0.0 : sorted.front(),
                        sorted.empty() ? 0.0 : sorted.back(), wall > 0.0 ? cpu / wall * 1000.0 : 0.0,
                        deviation > -1.0 && deviation < 1.0 ? "(within 1%)" : "(OUTSIDE 1%)");
        }

    private:
        std::vector<double> m_Periods;
        double m_LastStart;
        double m_WallStart;
        double m_CpuStart;
    };
}

void CreateGame(Core::SmartPointer<Engine::Application>& application, const char*)
{
    application = new (__FILE__, __LINE__) PacedGame;
}

int main()
{
    // Both variants run in one process, yielding first, then sleeping.
    g_SleepingIdle = false;
    Engine::Run("");
    g_SleepingIdle = true;
    Engine::Run("");
    return 0;
}
