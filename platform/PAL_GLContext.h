#pragma once

#include <string>

namespace PAL
{
class Window;

// An OpenGL context of the window system; null when there is none.
typedef void* GLContext;

// The framebuffer a window is to have. The window system fixes a window's
// visual when the window is created, so these must be set before the
// window that will carry OpenGL is constructed.
struct GLAttributes
{
    int redBits;
    int greenBits;
    int blueBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
    bool doubleBuffer;
    int samples; // 0: no multisample buffer
};

// Framebuffer bits for a colour depth: 5/6/5 for 16 bits and below,
// 8/8/8 otherwise; no alpha.
GLAttributes MakeGLAttributes(int colorBits, int depthBits, int stencilBits, int samples);

// Applies the attributes to every window created from now on. Also asks for
// a compatibility context, so that the fixed-function pipeline and GLU work.
bool SetGLAttributes(const GLAttributes& attributes);

// Creates a context on the window and makes it current. Null on failure
// (also without a window), with the reason in GetGLErrorText.
GLContext CreateGLContext(Window* window);

// Makes the context current on the window; a null context (or window)
// leaves no context current.
bool MakeGLContextCurrent(Window* window, GLContext context);

void DeleteGLContext(GLContext context);

// Presents the back buffer of the window.
void SwapGLWindow(Window& window);

// Buffer swaps wait for interval vertical retraces (0: none). False when
// the driver offers no swap control.
bool SetGLSwapInterval(int interval);

// Address of an OpenGL or window-system entry point of the current
// driver; null when the driver does not have it.
void* GetGLProcAddress(const char* name);

// Copies the window-system OpenGL extension string of the screen the
// current context was made for into extensions; the driver's own string
// belongs to the display connection and is never handed out. False, with
// extensions empty, when no context is current, the driver cannot name the
// context's screen or answers with no string; why (when given) then says
// which. It sets no error text of its own.
bool GetWindowSystemGLExtensions(std::string& extensions, const char** why = nullptr);

// The visual id of the current context's framebuffer, the window system's
// counterpart of a pixel-format number; 0 without one.
int GetCurrentGLFormatId();

// The last error text of the window system, for error reports.
const char* GetGLErrorText();
} // namespace PAL
