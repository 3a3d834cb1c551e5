/*
 * Creates, switches and releases the window's OpenGL context through the PAL layer, wrapping each
 * call in PAL's begin and check error-reporting pair.
 */
#include "Renderer_RenderingContext.h"
#include "Renderer_GLExtensions.h"

#include "PAL_ErrorReport.h"
#include "PAL_GLContext.h"
#include "PAL_Window.h"

namespace
{
    // Source name passed with each error report.
    const char* const SourceName = "Renderer_RenderingContext";
}

void Renderer::OpenGLExtensions::Fill()
{
    gl.clear();
    FillWindowSystemExtensions(wgl, "Renderer::OpenGLExtensions::Fill", __LINE__, SourceName);
}

Renderer::RenderingContext::RenderingContext(PAL::Window* window)
    : m_Window(window), m_Context(nullptr), m_PixelFormat(window != nullptr ? window->GetPixelFormat() : 0)
{
    PAL::BeginWin32Call("SDL_GL_CreateContext", "Renderer::RenderingContext::RenderingContext", __LINE__,
                        SourceName);
    m_Context = PAL::CreateGLContext(window);
    PAL::CheckWin32Call(m_Context == nullptr);
}

Renderer::RenderingContext::~RenderingContext()
{
    if (m_Context == nullptr)
        return;
    PAL::BeginWin32Call("SDL_GL_MakeCurrent", "Renderer::RenderingContext::~RenderingContext", __LINE__,
                        SourceName);
    // The context is released from its window before it is deleted.
    const bool released = PAL::MakeGLContextCurrent(m_Window, nullptr);
    PAL::CheckWin32Call(!released);
    PAL::DeleteGLContext(m_Context);
}

bool Renderer::RenderingContext::MakeCurrent(PAL::Window* window)
{
    if (window != nullptr)
    {
        PAL::BeginWin32Call("SDL_GL_MakeCurrent", "Renderer::RenderingContext::MakeCurrent", __LINE__, SourceName);
        // The release goes to the old window before m_Window changes, so it reaches the window the
        // context was current on.
        const bool released = PAL::MakeGLContextCurrent(m_Window, nullptr);
        PAL::CheckWin32Call(!released);
        m_Window = window;
    }

    PAL::BeginWin32Call("SDL_GL_MakeCurrent", "Renderer::RenderingContext::MakeCurrent", __LINE__, SourceName);
    const bool current = PAL::MakeGLContextCurrent(m_Window, m_Context);
    PAL::CheckWin32Call(!current);
    // On failure the entry points and extension lists keep whatever the last successful call left.
    if (!current)
        return false;

    // Both steps query the context that has just been made current, so they must follow the
    // successful switch.
    LoadExtensionEntryPoints();
    m_Extensions.Fill();
    return true;
}
