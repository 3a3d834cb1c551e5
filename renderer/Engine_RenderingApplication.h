#pragma once

#include "Engine_Application.h"
#include "Engine_FontCache.h"
#include "Engine_RenderingWindow.h"

#include "Renderer_Adapter.h"
#include "Renderer_IRenderer.h"

#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "PAL_Timer.h"

#include <cstdint>

namespace Engine
{
// What the game asks of the display.
struct ApplicationSettings
{
    std::int32_t width; // client width, and the display width asked for
    std::int32_t height;
    std::int32_t refreshRate;      // Hz asked for
    std::int32_t multisampleCount; // 0: no multisampling
    bool fullScreen;
    bool verticalSync;
};

// The application that owns the window, the renderer, the keyboard, the
// mouse, the font cache, the frame timer and the frame-rate limiter.
class RenderingApplication : public Application
{
public:
    explicit RenderingApplication(const ApplicationSettings& settings);
    ~RenderingApplication() override;

    // Starts the frame timer.
    void BeginFrame() override;
    // Presents the frame, then, with the limiter on, waits (yielding)
    // until the frame has lasted the target time; measures the rate.
    void EndFrame() override;
    // Gives up the rest of the time slice.
    virtual void Idle();

    // Ignored unless the rate is positive.
    void SetDesiredFrameRate(double framesPerSecond);
    double GetDesiredFrameRate() const { return m_DesiredFrameRate; }
    // Milliseconds a frame lasts at the desired rate.
    double GetTargetFrameTime() const { return m_TargetFrameTime; }
    // Measured at the end of the last frame.
    double GetCurrentFrameRate() const { return m_CurrentFrameRate; }
    void LockFrameRate(bool locked) { m_FrameRateLocked = locked; }
    bool IsFrameRateLocked() const { return m_FrameRateLocked; }

    void SetVSync(bool enabled);
    bool IsVSync();
    // Switches only when the renderer's mode differs from the request.
    void ToggleFullScreen(bool fullScreen);
    bool IsFullScreen();
    // Switches whatever the current mode.
    void AutoToggleFullScreen();

    RenderingWindow& GetWindow() { return m_Window; }
    const Core::SmartPointer<Renderer::IRenderer>& GetRenderer() const { return m_Renderer; }
    const Core::SmartPointer<Input::Keyboard>& GetKeyboard() const { return m_Keyboard; }
    const Core::SmartPointer<Input::Mouse>& GetMouse() const { return m_Mouse; }
    FontCache& GetFontCache() { return m_FontCache; }

    // Where sprite animations read from a stream find their sheet images.
    const Core::String& GetAnimationImageDirectory() const { return m_AnimationImageDirectory; }
    void SetAnimationImageDirectory(const Core::String& directory) { m_AnimationImageDirectory = directory; }

    // The window's close callback: closing the window always ends the loop.
    static void OnWindowClose(PAL::Window* window, bool* cancel);

private:
    // Sets the OpenGL framebuffer of the window about to be made: the
    // window system fixes it when the window is created.
    struct FramebufferRequest
    {
        explicit FramebufferRequest(const ApplicationSettings& settings);
    };

    Renderer::AdapterUser m_AdapterUser;
    PAL::Timer m_FrameTimer;
    FramebufferRequest m_FramebufferRequest;
    RenderingWindow m_Window;
    FontCache m_FontCache;
    Core::SmartPointer<Input::Mouse> m_Mouse;
    Core::SmartPointer<Input::Keyboard> m_Keyboard;
    Core::SmartPointer<Renderer::IRenderer> m_Renderer;
    Core::String m_AnimationImageDirectory;
    double m_TargetFrameTime;
    double m_DesiredFrameRate;
    double m_CurrentFrameRate;
    bool m_FrameRateLocked;
};

// The single rendering application; null before it exists and again once
// it goes.
RenderingApplication* GetRenderingApplication();
} // namespace Engine
