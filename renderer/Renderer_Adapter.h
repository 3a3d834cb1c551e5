#pragma once

// What the graphics adapter offers and how the display is switched: the list
// of display modes with the best-mode search, the window-system OpenGL
// extensions, the choice of the rendering window's pixel format and the
// full-screen switch. One adapter is shared through Renderer::AdapterUser.

#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace PAL
{
class Window;
} // namespace PAL

namespace Renderer
{
// One display mode: size in pixels, colour bits per pixel, refresh rate
// in Hz (0 when the display states none; it is kept and never divided by).
struct ModeRecord
{
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t colorBits;
    std::uint32_t refreshRate;

    bool operator==(const ModeRecord& other) const
    {
        return width == other.width && height == other.height && colorBits == other.colorBits &&
               refreshRate == other.refreshRate;
    }
    bool operator!=(const ModeRecord& other) const { return !(*this == other); }
};

typedef std::vector<ModeRecord, Core::PoolAllocator<ModeRecord>> ModeRecordVector;

// Where display modes come from and where the switch goes. The window
// system's own is used unless another is installed (tests install lists
// and recording switchers of their own).
class DisplaySystem
{
public:
    virtual ~DisplaySystem();
    // Appends the modes of the display, in the window system's order.
    virtual void EnumerateModes(ModeRecordVector& modes) = 0;
    // The display's current mode; false when it cannot be read.
    virtual bool GetCurrentMode(ModeRecord& mode) = 0;
    // Switches the display to the mode with the window full screen.
    virtual bool ChangeMode(PAL::Window* window, const ModeRecord& mode) = 0;
    // Back to the desktop mode, the window windowed.
    virtual bool RestoreMode(PAL::Window* window) = 0;
};

DisplaySystem& GetDisplaySystem();
// Installs a display system (not owned); null restores the window system's.
void SetDisplaySystem(DisplaySystem* system);

// The modes the display offers, kept as listed and as an index: colour
// bits (ascending) to resolution (by width, then height) to the set of
// refresh rates (ascending).
class DisplayModes
{
public:
    typedef std::set<std::uint32_t, std::less<std::uint32_t>, Core::PoolAllocator<std::uint32_t>> RateSet;
    typedef std::pair<std::uint32_t, std::uint32_t> Resolution;
    typedef std::map<Resolution, RateSet, std::less<Resolution>,
                     Core::PoolAllocator<std::pair<const Resolution, RateSet>>>
        ResolutionMap;
    typedef std::map<std::uint32_t, ResolutionMap, std::less<std::uint32_t>,
                     Core::PoolAllocator<std::pair<const std::uint32_t, ResolutionMap>>>
        DepthMap;

    // Replaces the list and rebuilds the index.
    void Build(const ModeRecordVector& modes);

    const ModeRecordVector& GetModes() const { return m_Modes; }
    const DepthMap& GetIndex() const { return m_Index; }
    bool IsEmpty() const { return m_Modes.empty(); }
    bool IsListed(const ModeRecord& mode) const;

    // The best listed mode for a request: the smallest depth not below the
    // requested one (else the largest); the first resolution not smaller in
    // width-then-height order (else the largest); the lowest rate not below
    // the requested one (else the highest). False when nothing is listed.
    bool FindBestMode(const ModeRecord& request, ModeRecord& best) const;

    // The list as "\DisplayModes.txt" holds it.
    void WriteReport(std::FILE* file) const;

    // The display's current mode, through the installed display system.
    static ModeRecord GetCurrentDisplayMode();

private:
    ModeRecordVector m_Modes;
    DepthMap m_Index;
};

// A pixel-format request or description. On X11 the number is the
// framebuffer configuration of the window's visual.
struct PixelFormat
{
    int index;
    int colorBits;
    int redBits;
    int greenBits;
    int blueBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
    int samples;
    bool sampleBuffers;
    int swapMethod; // 1 exchange, 2 copy, 3 undefined, 0 not stated
};

typedef std::vector<PixelFormat, Core::PoolAllocator<PixelFormat>> PixelFormatVector;

// A hidden 100 by 100 window with a temporary OpenGL context made current
// on it, for questions that need a context before the real one exists.
class DummyRenderContext
{
public:
    // The window is made with the framebuffer of the request.
    explicit DummyRenderContext(const PixelFormat& request);
    ~DummyRenderContext();

private:
    DummyRenderContext(const DummyRenderContext&) = delete;
    DummyRenderContext& operator=(const DummyRenderContext&) = delete;

    PAL::Window* m_Window;
    void* m_Context;
};

class Adapter : public Core::Object
{
public:
    Adapter();
    ~Adapter() override;

    void SetDisplayRequest(std::uint32_t width, std::uint32_t height, std::uint32_t colorBits,
                           std::uint32_t refreshRate);
    // The best mode for the request exists and passes the mode test (the
    // display lists it).
    bool CanSetBestMode();
    // True: switches the display to the best mode unless it is already
    // switched; when the best mode is the desktop mode nothing changes
    // (the window system's switch is never asked for a mode change that
    // is not one). False: restores the desktop mode when it was changed.
    void SetFullScreen(bool fullScreen);
    // The pixel-format number for the request: the framebuffer
    // configuration a window made with the request's attributes gets.
    int ChoosePixelFormat(const PixelFormat& request);

    // The window the full-screen switch acts on.
    void SetWindow(PAL::Window* window) { m_Window = window; }
    PAL::Window* GetWindow() const { return m_Window; }

    bool IsSwapControlAvailable() const { return m_SwapControl; }
    bool IsDisplayModeChanged() const { return m_DisplayModeChanged; }
    bool IsMultisampleAvailable() const { return m_Multisample; }
    const DisplayModes& GetDisplayModes() const { return m_DisplayModes; }
    const ModeRecord& GetRequest() const { return m_Request; }
    const ModeRecord& GetDesktopMode() const { return m_DesktopMode; }
    const Core::StringVector& GetWGLExtensions() const { return m_WGLExtensions; }
    const PixelFormatVector& GetPixelFormats() const { return m_PixelFormats; }

private:
    void BuildDisplayModes();
    void FillWGLExtensions();

    bool m_SwapControl;
    bool m_DisplayModeChanged;
    bool m_Multisample;
    DisplayModes m_DisplayModes;
    ModeRecord m_Request;
    ModeRecord m_DesktopMode;
    // No reader needs the configuration inventory or the sample counts;
    // they stay empty.
    PixelFormatVector m_PixelFormats;
    std::vector<int, Core::PoolAllocator<int>> m_SampleCounts;
    Core::StringVector m_WGLExtensions;
    PAL::Window* m_Window;
};

// The shared adapter, or null while nobody uses it.
Adapter* GetAdapter();

// A counted use of the shared adapter: the first user creates it, the
// last one's release destroys it.
class AdapterUser
{
public:
    AdapterUser();
    ~AdapterUser();

    Adapter* Get() const { return m_Adapter.Get(); }
    Adapter* operator->() const { return m_Adapter.Get(); }

    static int GetUserCount();

private:
    AdapterUser(const AdapterUser&) = delete;
    AdapterUser& operator=(const AdapterUser&) = delete;

    Core::SmartPointer<Adapter> m_Adapter;
};
} // namespace Renderer
