#pragma once

#include "Core_Object.h"

namespace Engine
{
// The program's one application: the frame loop calls BeginFrame, Tick and
// EndFrame once per frame, and Shutdown once after the loop.
class Application : public Core::Object
{
public:
    // Publishes this object as the application.
    Application();
    ~Application() override = 0;

    virtual void BeginFrame();
    virtual void Tick();
    virtual void EndFrame();
    virtual void Shutdown();

    // Ends the frame loop: the quit request reaches the next message pump.
    void Exit();
};

// The single application; null before it exists and again once it goes.
Application* GetApplication();
} // namespace Engine
