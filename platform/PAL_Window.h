#pragma once
// The platform window: one SDL window made for OpenGL, with its title, icon
// path and style flags, whose window events reach optional callbacks. Some of
// the callbacks can veto the action they announce.

#include "Core_String.h"

#include <cstddef>
#include <cstdint>

struct SDL_Window;

namespace PAL
{
class Window;

// The native window under a PAL::Window (an SDL window). Code above the
// platform layer only passes it around.
typedef ::SDL_Window* WindowHandle;

// The window class name the window system knows the engine's windows by.
extern const char* const WindowClassName; // "LUM3DRenderingWindow"

// Veto callbacks get a cancel flag that starts false; setting it to true
// cancels the action.
typedef void (*WindowVetoCallback)(Window* window, bool* cancel);
typedef void (*WindowCallback)(Window* window);
typedef void (*WindowSizeCallback)(Window* window, int32_t clientWidth, int32_t clientHeight);
typedef void (*WindowFlagCallback)(Window* window, bool flag);

class Window
{
public:
    // Makes the window, hidden, with a client area of the given size: centred
    // in the display's usable area when both sides are strictly smaller, else
    // at (0, 0). When no window can be made the object has no handle and its
    // operations only keep their stored values.
    Window(int32_t clientWidth, int32_t clientHeight);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Destroys the window (detaching the OpenGL context first when it is
    // current on this window). The object stays usable without a handle.
    void Destory();

    // The longest title the window keeps and hands the window system, in
    // bytes. A caption shows a few hundred characters at most, while a title
    // read from a damaged or hostile save can be megabytes. The X server
    // takes no request beyond its largest (256 KiB without the big-requests
    // extension, 16 MiB with it): it answers with an error and reads the rest
    // of such a title's bytes as requests of their own. The title goes out in
    // more than one property; 4 KiB is far beyond any caption and far below
    // that limit.
    static const std::size_t MaxTitleBytes = 4096;

    // Keeps and shows at most MaxTitleBytes of the title, cut before the
    // UTF-8 character the bound would split; GetTitle answers what was kept.
    void SetTitle(const Core::String& title);
    const Core::String& GetTitle() const { return m_Title; }
    // Loads the largest usable image of an .ico file as the window's icon.
    // The path is an engine path; an unreadable file sets no icon.
    void SetIcon(const Core::String& path);
    const Core::String& GetIcon() const { return m_IconPath; }

    void SetMaximizeBox(bool enabled);
    // Without a border the window has neither caption nor sizing frame; the
    // client size stays as it was.
    void SetBorder(bool enabled);
    void SetResizable(bool enabled);
    void SetTopMost(bool enabled);
    void SetVisible(bool visible);

    bool HasMinimizeBox() const { return m_MinimizeBox; }
    bool HasMaximizeBox() const { return m_MaximizeBox; }
    bool HasCaption() const { return m_Caption; }
    bool HasBorder() const { return m_Border; }
    bool IsVisible() const { return m_Visible; }
    bool IsResizable() const { return m_Resizable; }

    // Keeps the window's top-left corner.
    void SetClientSize(int32_t width, int32_t height);
    // The window's top-left corner (its frame, where it has one) in screen
    // pixels.
    void SetPosition(int32_t x, int32_t y);
    void GetPosition(int32_t& x, int32_t& y) const;

    // Only recorded: the window system fixes the pixel format when the window
    // is made, from the OpenGL attributes set before.
    void SetPixelFormat(int32_t format) { m_PixelFormat = format; }
    int32_t GetPixelFormat() const { return m_PixelFormat; }

    WindowHandle GetHandle() const { return m_Handle; }
    // The live engine window over a native window, or null.
    static Window* FromHandle(WindowHandle handle);

    void SetMinimizeRequestCallback(WindowVetoCallback callback) { m_OnMinimizeRequest = callback; }
    void SetMaximizeRequestCallback(WindowVetoCallback callback) { m_OnMaximizeRequest = callback; }
    void SetRestoreRequestCallback(WindowVetoCallback callback) { m_OnRestoreRequest = callback; }
    void SetMinimizedCallback(WindowCallback callback) { m_OnMinimized = callback; }
    void SetMaximizedCallback(WindowCallback callback) { m_OnMaximized = callback; }
    void SetRestoredCallback(WindowCallback callback) { m_OnRestored = callback; }
    void SetSizingCallback(WindowSizeCallback callback) { m_OnSizing = callback; }
    void SetShownCallback(WindowFlagCallback callback) { m_OnShown = callback; }
    void SetPaintCallback(WindowCallback callback) { m_OnPaint = callback; }
    void SetCloseCallback(WindowVetoCallback callback) { m_OnCloseRequest = callback; }
    void SetCreatedCallback(WindowCallback callback) { m_OnCreated = callback; }
    void SetDestroyedCallback(WindowCallback callback) { m_OnDestroyed = callback; }
    void SetActivatedCallback(WindowFlagCallback callback) { m_OnActivated = callback; }

    // The window procedure: the message pump hands it every window event of
    // this window (SDL window-event id and its two data words).
    void HandleWindowEvent(int32_t eventId, int32_t data1, int32_t data2);

private:
    enum SizeState
    {
        Restored,
        Minimized,
        Maximized
    };

    void UpdateStyle();
    // Calls a veto callback; a null callback does not cancel.
    bool IsCancelled(WindowVetoCallback callback);
    // Handles a completed minimise, maximise or restore: asks the matching
    // request callback and undoes the change when it cancels.
    void OnSizeStateChanged(SizeState state);

    WindowHandle m_Handle;
    Core::String m_Title;
    Core::String m_IconPath;
    bool m_MinimizeBox;
    bool m_MaximizeBox;
    bool m_Caption;
    bool m_Border;
    bool m_Visible;
    bool m_Resizable;

    WindowVetoCallback m_OnMinimizeRequest;
    WindowVetoCallback m_OnMaximizeRequest;
    WindowVetoCallback m_OnRestoreRequest;
    WindowCallback m_OnMinimized;
    WindowCallback m_OnMaximized;
    WindowCallback m_OnRestored;
    WindowSizeCallback m_OnSizing;
    WindowFlagCallback m_OnShown;
    WindowCallback m_OnPaint;
    WindowVetoCallback m_OnCloseRequest;
    WindowCallback m_OnCreated;
    WindowCallback m_OnDestroyed;
    WindowFlagCallback m_OnActivated;

    int32_t m_PixelFormat;

    // The window system reports size-state changes only once done, so a
    // vetoed one is undone; the state before it and the undo's own echo are
    // kept here.
    SizeState m_SizeState;
    int32_t m_PendingUndoEvent;
};
} // namespace PAL
