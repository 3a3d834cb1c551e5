#include "PAL_Window.h"

#include "PAL_ErrorReport.h"
#include "PAL_FileSystem.h"
#include "PAL_IconFile.h"
#include "PAL_MessagePump.h"
#include "PAL_SDLSupport.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace PAL
{
const char* const WindowClassName = "LUM3DRenderingWindow";

namespace
{
// Key of the engine window in the SDL window's data.
const char* const WindowDataKey = "PAL::Window";

// Every engine window that has a live native window. Handles are looked up
// here first so that a handle whose window is gone is never dereferenced.
std::vector<Window*>& LiveWindows()
{
    static std::vector<Window*> windows;
    return windows;
}

// The title cut to at most Window::MaxTitleBytes. A cut that falls inside a
// UTF-8 character moves back to the character's first byte (a character has
// at most three continuation bytes, 10xxxxxx); a longer run of continuation
// bytes is no character, and the cut stays at the bound.
Core::String BoundedTitle(const Core::String& title)
{
    if (title.size() <= Window::MaxTitleBytes)
        return title;
    std::size_t cut = Window::MaxTitleBytes;
    for (std::size_t back = 0; back < 4; ++back)
    {
        if ((static_cast<uint8_t>(title[cut - back]) & 0xC0) != 0x80)
        {
            cut -= back;
            break;
        }
    }
    return title.substr(0, cut);
}

bool ReadWholeFile(const Core::String& path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = OpenFile(path, "rb");
    if (!file)
        return false;
    uint8_t buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + count);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}
} // namespace

Window::Window(int32_t clientWidth, int32_t clientHeight)
    : m_Handle(nullptr), m_MinimizeBox(true), m_MaximizeBox(true), m_Caption(true), m_Border(true),
      m_Visible(false), m_Resizable(true), m_OnMinimizeRequest(nullptr), m_OnMaximizeRequest(nullptr),
      m_OnRestoreRequest(nullptr), m_OnMinimized(nullptr), m_OnMaximized(nullptr), m_OnRestored(nullptr),
      m_OnSizing(nullptr), m_OnShown(nullptr), m_OnPaint(nullptr), m_OnCloseRequest(nullptr),
      m_OnCreated(nullptr), m_OnDestroyed(nullptr), m_OnActivated(nullptr), m_PixelFormat(0),
      m_SizeState(Restored), m_PendingUndoEvent(SDL_WINDOWEVENT_NONE)
{
    if (!Internal::EnsureVideo())
        return;

    SDL_Rect area = {0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0)
        SDL_GetDisplayBounds(0, &area);
    int x = 0;
    int y = 0;
    if (clientWidth < area.w && clientHeight < area.h)
    {
        x = area.x + (area.w - clientWidth) / 2;
        y = area.y + (area.h - clientHeight) / 2;
    }

    m_Handle = SDL_CreateWindow("", x, y, clientWidth, clientHeight,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!m_Handle)
        return;
    SDL_SetWindowData(m_Handle, WindowDataKey, this);
    LiveWindows().push_back(this);
    if (m_OnCreated)
        m_OnCreated(this);
}

Window::~Window()
{
    Destory();
}

void Window::Destory()
{
    if (m_Handle)
    {
        if (SDL_GL_GetCurrentContext() && SDL_GL_GetCurrentWindow() == m_Handle)
        {
            BeginWin32Call("SDL_GL_MakeCurrent", "PAL::Window::Destory", __LINE__, "PAL_Window");
            bool failed = SDL_GL_MakeCurrent(m_Handle, nullptr) != 0;
            CheckWin32Call(failed);
        }
        if (m_OnDestroyed)
            m_OnDestroyed(this);
        std::vector<Window*>& windows = LiveWindows();
        windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
        SDL_SetWindowData(m_Handle, WindowDataKey, nullptr);
        SDL_DestroyWindow(m_Handle);
        m_Handle = nullptr;
    }
    m_PixelFormat = 0;
}

Window* Window::FromHandle(WindowHandle handle)
{
    if (!handle)
        return nullptr;
    for (Window* window : LiveWindows())
        if (window->m_Handle == handle)
            return window;
    return nullptr;
}

void Window::SetTitle(const Core::String& title)
{
    m_Title = BoundedTitle(title);
    if (m_Handle)
        SDL_SetWindowTitle(m_Handle, m_Title.c_str());
}

void Window::SetIcon(const Core::String& path)
{
    m_IconPath = path;
    if (!m_Handle)
        return;
    std::vector<uint8_t> bytes;
    IconImage icon;
    if (!ReadWholeFile(path, bytes) || !DecodeIconFile(bytes.data(), bytes.size(), icon))
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    // One image serves as the small and the big icon alike.
    SDL_SetWindowIcon(m_Handle, surface);
    SDL_FreeSurface(surface);
}

void Window::SetMaximizeBox(bool enabled)
{
    m_MaximizeBox = enabled;
    UpdateStyle();
}

void Window::SetBorder(bool enabled)
{
    m_Border = enabled;
    UpdateStyle();
}

void Window::SetResizable(bool enabled)
{
    m_Resizable = enabled;
    UpdateStyle();
}

void Window::UpdateStyle()
{
    if (!m_Handle)
        return;
    // Caption and minimise/maximise boxes have no control of their own here:
    // the flags are kept, the frame follows border and resizable.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_Handle, &width, &height);
    SDL_SetWindowBordered(m_Handle, m_Border ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(m_Handle, (m_Border && m_Resizable) ? SDL_TRUE : SDL_FALSE);
    // A frame change may take the client area with it: give it back its size.
    SDL_SetWindowSize(m_Handle, width, height);
}

void Window::SetTopMost(bool enabled)
{
    if (m_Handle)
        SDL_SetWindowAlwaysOnTop(m_Handle, enabled ? SDL_TRUE : SDL_FALSE);
}

void Window::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!m_Handle)
        return;
    if (visible)
        SDL_ShowWindow(m_Handle);
    else
        SDL_HideWindow(m_Handle);
}

void Window::SetClientSize(int32_t width, int32_t height)
{
    if (m_Handle)
        SDL_SetWindowSize(m_Handle, width, height);
}

void Window::SetPosition(int32_t x, int32_t y)
{
    if (!m_Handle)
        return;
    // SDL places the client area; the frame (where a window manager adds one)
    // lies above and left of it.
    int top = 0;
    int left = 0;
    if (SDL_GetWindowBordersSize(m_Handle, &top, &left, nullptr, nullptr) != 0)
        top = left = 0;
    SDL_SetWindowPosition(m_Handle, x + left, y + top);
}

void Window::GetPosition(int32_t& x, int32_t& y) const
{
    x = 0;
    y = 0;
    if (!m_Handle)
        return;
    int clientX = 0;
    int clientY = 0;
    SDL_GetWindowPosition(m_Handle, &clientX, &clientY);
    int top = 0;
    int left = 0;
    if (SDL_GetWindowBordersSize(m_Handle, &top, &left, nullptr, nullptr) != 0)
        top = left = 0;
    x = clientX - left;
    y = clientY - top;
}

bool Window::IsCancelled(WindowVetoCallback callback)
{
    bool cancel = false;
    if (callback)
        callback(this, &cancel);
    return cancel;
}

void Window::OnSizeStateChanged(SizeState state)
{
    static const int32_t EventOf[3] = {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED};
    // The echo of our own undo is no new request.
    if (m_PendingUndoEvent == EventOf[state])
    {
        m_PendingUndoEvent = SDL_WINDOWEVENT_NONE;
        m_SizeState = state;
        return;
    }
    m_PendingUndoEvent = SDL_WINDOWEVENT_NONE;

    WindowVetoCallback request =
        state == Minimized ? m_OnMinimizeRequest : (state == Maximized ? m_OnMaximizeRequest : m_OnRestoreRequest);
    if (IsCancelled(request))
    {
        // The change already happened: put the previous state back. SDL
        // acts (and reports back) only when its own state differs.
        if (!m_Handle)
            return;
        Uint32 flags = SDL_GetWindowFlags(m_Handle);
        bool acts;
        if (m_SizeState == Minimized)
            acts = !(flags & SDL_WINDOW_MINIMIZED);
        else if (m_SizeState == Maximized)
            acts = !(flags & SDL_WINDOW_MAXIMIZED);
        else
            acts = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0;
        if (!acts)
            return;
        m_PendingUndoEvent = EventOf[m_SizeState];
        if (m_SizeState == Minimized)
            SDL_MinimizeWindow(m_Handle);
        else if (m_SizeState == Maximized)
            SDL_MaximizeWindow(m_Handle);
        else
            SDL_RestoreWindow(m_Handle);
        return;
    }

    m_SizeState = state;
    WindowCallback done = state == Minimized ? m_OnMinimized : (state == Maximized ? m_OnMaximized : m_OnRestored);
    if (done)
        done(this);
}

void Window::HandleWindowEvent(int32_t eventId, int32_t data1, int32_t data2)
{
    switch (eventId)
    {
    case SDL_WINDOWEVENT_MINIMIZED:
        OnSizeStateChanged(Minimized);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        OnSizeStateChanged(Maximized);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        OnSizeStateChanged(Restored);
        break;
    case SDL_WINDOWEVENT_RESIZED:
        // Sent for size changes the program did not make itself: the user
        // dragging the frame.
        if (m_OnSizing)
            m_OnSizing(this, data1, data2);
        break;
    case SDL_WINDOWEVENT_SHOWN:
        if (m_OnShown)
            m_OnShown(this, true);
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        if (m_OnShown)
            m_OnShown(this, false);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        if (m_OnPaint)
            m_OnPaint(this);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // The window stays; only the loop is asked to end.
        if (!IsCancelled(m_OnCloseRequest))
            PostQuit();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (m_OnActivated)
            m_OnActivated(this, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (m_OnActivated)
            m_OnActivated(this, false);
        break;
    default:
        break;
    }
}
} // namespace PAL
