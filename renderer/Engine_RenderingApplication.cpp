#include "Engine_RenderingApplication.h"

#include "PAL_GLContext.h"

#include <sched.h>

namespace
{
    Engine::RenderingApplication* g_RenderingApplication = nullptr;
}

Engine::RenderingApplication::FramebufferRequest::FramebufferRequest(const ApplicationSettings& settings)
{
    // The same request the renderer makes: the desktop's colour depth,
    // 24 depth bits, 8 stencil bits, the settings' samples.
    const Renderer::ModeRecord desktop = Renderer::DisplayModes::GetCurrentDisplayMode();
    PAL::SetGLAttributes(PAL::MakeGLAttributes(static_cast<int>(desktop.colorBits), 24, 8, settings.multisampleCount));
}

Engine::RenderingApplication::RenderingApplication(const ApplicationSettings& settings)
    : m_AdapterUser(), m_FrameTimer(), m_FramebufferRequest(settings), m_Window(settings.width, settings.height),
      m_TargetFrameTime(1.0), m_DesiredFrameRate(1000.0), m_CurrentFrameRate(0.0), m_FrameRateLocked(false)
{
    // 3. Font cache and instance.
    SetFontCache(&m_FontCache);
    g_RenderingApplication = this;

    // 5. Window.
    if (settings.fullScreen)
    {
        m_Window.SetBorder(false);
        m_Window.SetPosition(0, 0);
        m_Window.SetClientSize(settings.width, settings.height);
        m_Window.SetTopMost(true);
    }
    m_Window.SetResizable(false);
    m_Window.SetMaximizeBox(false);
    m_Window.SetVisible(true);
    m_Window.SetCloseCallback(&RenderingApplication::OnWindowClose);

    // 6, 7. Devices.
    m_Mouse = Input::CreateMouse();
    m_Mouse->SetWindow(m_Window.GetHandle());
    m_Keyboard = Input::CreateKeyboard();

    // 8. Renderer.
    Renderer::DisplayMode mode(static_cast<std::uint32_t>(settings.width), static_cast<std::uint32_t>(settings.height));
    mode.refreshRate = static_cast<std::uint32_t>(settings.refreshRate);
    mode.sampleCount = static_cast<std::uint32_t>(settings.multisampleCount > 0 ? settings.multisampleCount : 0);
    mode.window = &m_Window;
    mode.fullScreen = settings.fullScreen;
    mode.verticalSync = settings.verticalSync;
    m_Renderer = Renderer::CreateRenderer(mode);
}

Engine::RenderingApplication::~RenderingApplication()
{
    // The fonts hold textures, which must go before the renderer. The members
    // then go in reverse order: the animation directory, the renderer, the
    // keyboard, the mouse, the font cache, the window, the adapter user.
    m_FontCache.Clear();

    // Nothing may reach a destroyed application or its font cache through the
    // process-wide accessors.
    if (Engine::GetFontCache() == &m_FontCache)
        Engine::SetFontCache(nullptr);
    if (g_RenderingApplication == this)
        g_RenderingApplication = nullptr;
}

void Engine::RenderingApplication::BeginFrame()
{
    m_FrameTimer.Start();
}

void Engine::RenderingApplication::EndFrame()
{
    m_Renderer->Present();
    if (m_FrameRateLocked)
    {
        while (m_FrameTimer.GetElapsed() < m_TargetFrameTime)
            Idle();
    }
    m_CurrentFrameRate = 1000.0 / m_FrameTimer.GetElapsed();
    m_FrameTimer.Reset();
}

void Engine::RenderingApplication::Idle()
{
    // A yield, not a sleep: a sleep lasts at least a scheduler tick, far
    // coarser than the frame pacing needs.
    sched_yield();
}

void Engine::RenderingApplication::SetDesiredFrameRate(double framesPerSecond)
{
    // A rate of zero would make the frame last forever under the limiter
    // (and a negative one means nothing); scripts can ask for either, so
    // only a positive rate is taken.
    if (!(framesPerSecond > 0.0))
        return;
    m_DesiredFrameRate = framesPerSecond;
    m_TargetFrameTime = 1000.0 / framesPerSecond;
}

void Engine::RenderingApplication::SetVSync(bool enabled)
{
    m_Renderer->SetVSync(enabled);
}

bool Engine::RenderingApplication::IsVSync()
{
    return m_Renderer->GetVSync();
}

void Engine::RenderingApplication::ToggleFullScreen(bool fullScreen)
{
    if (m_Renderer->GetDisplayMode().fullScreen != fullScreen)
        m_Renderer->ToggleFullScreen();
}

bool Engine::RenderingApplication::IsFullScreen()
{
    return m_Renderer->GetDisplayMode().fullScreen;
}

void Engine::RenderingApplication::AutoToggleFullScreen()
{
    m_Renderer->ToggleFullScreen();
}

void Engine::RenderingApplication::OnWindowClose(PAL::Window*, bool* cancel)
{
    if (Application* application = GetApplication())
        application->Exit();
    if (cancel != nullptr)
        *cancel = false;
}

Engine::RenderingApplication* Engine::GetRenderingApplication()
{
    return g_RenderingApplication;
}
