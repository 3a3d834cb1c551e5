#pragma once

#include "Core_Object.h"
#include "Core_String.h"

namespace PAL
{
class Window;
} // namespace PAL

namespace Renderer
{
// The extension lists a context keeps: GL names and window-system names.
class OpenGLExtensions
{
public:
    // Clears both lists and fills the window-system list from the current
    // context; the GL list stays empty.
    void Fill();

    Core::StringVector gl;
    Core::StringVector wgl;
};

// The OpenGL context of the rendering window.
class RenderingContext : public Core::Object
{
public:
    // Records the window and its pixel format and creates a context on it.
    explicit RenderingContext(PAL::Window* window);
    // Detaches the context from the window, then deletes it.
    ~RenderingContext() override;

    // With a window given, the context leaves its old window and takes the
    // new one. Makes the context current, loads the extension entry points
    // and refills the extension lists. False when it cannot be made current.
    bool MakeCurrent(PAL::Window* window);

    const OpenGLExtensions& GetExtensions() const { return m_Extensions; }
    PAL::Window* GetWindow() const { return m_Window; }
    int GetPixelFormat() const { return m_PixelFormat; }

private:
    OpenGLExtensions m_Extensions;
    PAL::Window* m_Window;
    void* m_Context;
    int m_PixelFormat;
};
} // namespace Renderer
