#pragma once
// Core start-up and shut-down as a scoped object. The program body holds one
// around everything it does; nested instances do nothing, only the first
// starts the core and only the last shuts it down.
//
// Start-up creates the global allocation mutex (through Core::g_ThreadManager)
// and chooses the clock source; shut-down takes the mutex out of use and
// destroys it, after which allocation runs unlocked again.

namespace Core
{

class Initializer
{
public:
    Initializer();
    ~Initializer();
    Initializer(const Initializer&) = delete;
    Initializer& operator=(const Initializer&) = delete;

    bool UsesPerformanceCounter() const { return m_UsesPerformanceCounter; }

    // Number of live initializers (0: the core is down).
    static int GetStartCount();

private:
    bool m_UsesPerformanceCounter;
};

} // namespace Core
