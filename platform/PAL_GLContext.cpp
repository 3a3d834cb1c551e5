#include "PAL_GLContext.h"
#include "PAL_SDLSupport.h"
#include "PAL_Window.h"

#include <GL/glx.h>

namespace
{
    SDL_Window* ToSDL(PAL::Window* window)
    {
        return window != nullptr ? window->GetHandle() : nullptr;
    }

    typedef Display* (*GetCurrentDisplayProc)();
    typedef GLXContext (*GetCurrentContextProc)();
    typedef int (*QueryContextProc)(Display*, GLXContext, int, int*);
    typedef const char* (*QueryExtensionsStringProc)(Display*, int);

    // The GLX entry points are looked up through the loaded driver, so the
    // platform library needs no link-time dependency on the GL libraries.
    template <typename Proc>
    Proc Lookup(const char* name)
    {
        return reinterpret_cast<Proc>(SDL_GL_GetProcAddress(name));
    }

    // GLX_VISUAL_ID_EXT of the context-import extension, which glXQueryContext
    // also answers.
    const int VisualIdAttribute = 0x800B;

    bool CurrentContext(Display*& display, GLXContext& context)
    {
        if (SDL_GL_GetCurrentContext() == nullptr)
            return false;
        GetCurrentDisplayProc getDisplay = Lookup<GetCurrentDisplayProc>("glXGetCurrentDisplay");
        GetCurrentContextProc getContext = Lookup<GetCurrentContextProc>("glXGetCurrentContext");
        if (getDisplay == nullptr || getContext == nullptr)
            return false;
        display = getDisplay();
        context = getContext();
        return display != nullptr && context != nullptr;
    }

    // Copies the extension string of the current context's screen; null,
    // or why not.
    const char* CopyWindowSystemExtensions(std::string& extensions)
    {
        Display* display = nullptr;
        GLXContext context = nullptr;
        if (!CurrentContext(display, context))
            return "no OpenGL context is current";
        QueryContextProc queryContext = Lookup<QueryContextProc>("glXQueryContext");
        QueryExtensionsStringProc queryExtensions = Lookup<QueryExtensionsStringProc>("glXQueryExtensionsString");
        if (queryContext == nullptr || queryExtensions == nullptr)
            return "the driver has no glXQueryContext or glXQueryExtensionsString";
        // The context's own screen, which need not be the display's default
        // one: the list of any other screen would be a guess.
        int screen = -1;
        if (queryContext(display, context, GLX_SCREEN, &screen) != Success)
            return "the driver does not name the current context's screen";
        // The string lives in the driver's state for the connection; it is
        // copied before anything else can touch that state.
        const char* text = queryExtensions(display, screen);
        if (text == nullptr)
            return "the driver answers with no extension string";
        extensions.assign(text);
        return nullptr;
    }
}

PAL::GLAttributes PAL::MakeGLAttributes(int colorBits, int depthBits, int stencilBits, int samples)
{
    GLAttributes attributes;
    if (colorBits <= 16)
    {
        attributes.redBits = 5;
        attributes.greenBits = 6;
        attributes.blueBits = 5;
    }
    else
    {
        attributes.redBits = 8;
        attributes.greenBits = 8;
        attributes.blueBits = 8;
    }
    attributes.alphaBits = 0;
    attributes.depthBits = depthBits;
    attributes.stencilBits = stencilBits;
    attributes.doubleBuffer = true;
    attributes.samples = samples > 0 ? samples : 0;
    return attributes;
}

bool PAL::SetGLAttributes(const GLAttributes& attributes)
{
    if (!Internal::EnsureVideo())
        return false;
    bool ok = true;
    ok = SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.redBits) == 0 && ok;
    ok = SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.greenBits) == 0 && ok;
    ok = SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blueBits) == 0 && ok;
    ok = SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alphaBits) == 0 && ok;
    ok = SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depthBits) == 0 && ok;
    ok = SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencilBits) == 0 && ok;
    ok = SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, attributes.doubleBuffer ? 1 : 0) == 0 && ok;
    ok = SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attributes.samples > 0 ? 1 : 0) == 0 && ok;
    ok = SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attributes.samples) == 0 && ok;
    // Version 2.1 without a profile makes SDL create the context the classic
    // way on the window's own visual, which the drivers answer with their
    // compatibility profile: the whole fixed-function pipeline stays there.
    ok = SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2) == 0 && ok;
    ok = SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1) == 0 && ok;
    ok = SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0) == 0 && ok;
    return ok;
}

PAL::GLContext PAL::CreateGLContext(Window* window)
{
    SDL_Window* sdlWindow = ToSDL(window);
    if (sdlWindow == nullptr)
    {
        SDL_SetError("the window has no window-system handle");
        return nullptr;
    }
    return SDL_GL_CreateContext(sdlWindow);
}

bool PAL::MakeGLContextCurrent(Window* window, GLContext context)
{
    SDL_Window* sdlWindow = ToSDL(window);
    if (context == nullptr || sdlWindow == nullptr)
        return SDL_GL_MakeCurrent(sdlWindow, nullptr) == 0;
    return SDL_GL_MakeCurrent(sdlWindow, static_cast<SDL_GLContext>(context)) == 0;
}

void PAL::DeleteGLContext(GLContext context)
{
    if (context != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

void PAL::SwapGLWindow(Window& window)
{
    SDL_Window* sdlWindow = ToSDL(&window);
    if (sdlWindow != nullptr)
        SDL_GL_SwapWindow(sdlWindow);
}

bool PAL::SetGLSwapInterval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void* PAL::GetGLProcAddress(const char* name)
{
    if (name == nullptr || SDL_GL_GetCurrentContext() == nullptr)
        return nullptr;
    void* address = SDL_GL_GetProcAddress(name);
    // Looking up a missing entry point leaves an error text behind; it is no
    // failure of anything the caller asked for.
    if (address == nullptr)
        SDL_ClearError();
    return address;
}

bool PAL::GetWindowSystemGLExtensions(std::string& extensions, const char** why)
{
    extensions.clear();
    const char* reason = CopyWindowSystemExtensions(extensions);
    if (why != nullptr)
        *why = reason;
    return reason == nullptr;
}

int PAL::GetCurrentGLFormatId()
{
    Display* display = nullptr;
    GLXContext context = nullptr;
    if (!CurrentContext(display, context))
        return 0;
    QueryContextProc queryContext = Lookup<QueryContextProc>("glXQueryContext");
    if (queryContext == nullptr)
        return 0;
    // The visual of the context's framebuffer; the window system fixes it
    // when the window is made.
    int id = 0;
    if (queryContext(display, context, VisualIdAttribute, &id) != Success || id < 0)
        return 0;
    return id;
}

const char* PAL::GetGLErrorText()
{
    return SDL_GetError();
}
