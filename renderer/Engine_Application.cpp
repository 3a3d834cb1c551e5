/*
 * Publishes the most recently constructed application through a file-level pointer; the frame
 * hooks do nothing by default.
 */
#include "Engine_Application.h"

#include "PAL_MessagePump.h"

namespace
{
    Engine::Application* g_Application = nullptr;
}

Engine::Application::Application()
{
    g_Application = this;
}

Engine::Application::~Application()
{
    // A newer application may have replaced this one; only its own entry is cleared.
    if (g_Application == this)
        g_Application = nullptr;
}

void Engine::Application::BeginFrame()
{
}

void Engine::Application::Tick()
{
}

void Engine::Application::EndFrame()
{
}

void Engine::Application::Shutdown()
{
}

void Engine::Application::Exit()
{
    PAL::PostQuit();
}

Engine::Application* Engine::GetApplication()
{
    return g_Application;
}
