#include "Engine_Run.h"

#include "Core_Initializer.h"
#include "Math_Scratch.h"
#include "PAL_MessagePump.h"

namespace
{
    // Frees the math library's scratch storage also when an exception unwinds
    // past it.
    class ScratchGuard
    {
    public:
        ScratchGuard() : m_Active(true) { Math::InitializeScratch(); }
        ~ScratchGuard() { Release(); }
        void Release()
        {
            if (m_Active)
                Math::ShutdownScratch();
            m_Active = false;
        }

    private:
        bool m_Active;
    };
}

int Engine::Run(const char* commandLine)
{
    return Run(commandLine, nullptr, nullptr);
}

int Engine::Run(const char* commandLine, FrameObserver observer, void* context)
{
    Core::Initializer core;
    ScratchGuard scratch;
    bool created = false;
    {
        Core::SmartPointer<Application> application;
        CreateGame(application, commandLine);
        created = application.Get() != nullptr;
        if (created)
        {
            while (PAL::PumpMessages())
            {
                application->BeginFrame();
                application->Tick();
                application->EndFrame();
                if (observer != nullptr && !observer(*application, context))
                    break;
            }
            application->Shutdown();
        }
        // The last reference goes here, and with it the game.
    }
    scratch.Release();
    // Without a game nothing ran: the program failed.
    return created ? 0 : 1;
}
