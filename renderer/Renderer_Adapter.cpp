/*
 * Turns the display's reported modes into a searchable index, probes the window system's OpenGL
 * extensions through a throwaway context, and switches the rendering window into and out of a
 * full-screen mode. Modes and switches go through the installed DisplaySystem, or the
 * window-system one when none is installed. The first AdapterUser creates the shared Adapter,
 * whose constructor indexes the modes, reads the desktop mode and checks extension names while a
 * DummyRenderContext is current. SetDisplayRequest sets what the best-mode search looks for, and
 * SetFullScreen acts only on a window given through SetWindow, remembering whether it changed the
 * display so that only a changed mode is restored.
 */
#include "Renderer_Adapter.h"
#include "Renderer_Diagnostics.h"
#include "Renderer_GLExtensions.h"

#include "Core_Memory.h"
#include "PAL_DisplayModes.h"
#include "PAL_ErrorReport.h"
#include "PAL_GLContext.h"
#include "PAL_Window.h"

namespace
{
    // Source name handed to every error-report call in this file.
    const char* const SourceName = "Renderer_Adapter";

    Renderer::ModeRecord FromPAL(const PAL::DisplayModeInfo& info)
    {
        // ModeRecord is filled by position, so its members must stay in the order width, height,
        // colour bits, refresh rate.
        Renderer::ModeRecord mode = {info.width, info.height, info.colorBits, info.refreshRate};
        return mode;
    }

    PAL::DisplayModeInfo ToPAL(const Renderer::ModeRecord& mode)
    {
        PAL::DisplayModeInfo info = {mode.width, mode.height, mode.colorBits, mode.refreshRate};
        return info;
    }

    // The display as the window system reports it: the first display's modes,
    // and SDL's full-screen switch on the rendering window.
    class WindowSystemDisplay : public Renderer::DisplaySystem
    {
    public:
        // Appends without clearing, so records already in the vector stay; BuildDisplayModes
        // passes an empty one.
        void EnumerateModes(Renderer::ModeRecordVector& modes) override
        {
            std::vector<PAL::DisplayModeInfo> list;
            PAL::GetDisplayModes(list);
            for (const PAL::DisplayModeInfo& info : list)
                modes.push_back(FromPAL(info));
        }

        // On failure the record is left as the caller set it, which for GetCurrentDisplayMode is
        // the zeroed record it starts with.
        bool GetCurrentMode(Renderer::ModeRecord& mode) override
        {
            PAL::DisplayModeInfo info;
            if (!PAL::GetCurrentDisplayMode(info))
                return false;
            mode = FromPAL(info);
            return true;
        }

        // A null window fails without calling the window system, so Adapter::SetFullScreen then
        // leaves its changed flag false.
        bool ChangeMode(PAL::Window* window, const Renderer::ModeRecord& mode) override
        {
            return window != nullptr && PAL::SetWindowFullScreenMode(*window, ToPAL(mode));
        }

        // Same rule as ChangeMode: without a window nothing is restored and false comes back.
        bool RestoreMode(PAL::Window* window) override
        {
            return window != nullptr && PAL::RestoreWindowDesktopMode(*window);
        }
    };

    WindowSystemDisplay g_WindowSystemDisplay;
    // The installed override; while it is null GetDisplaySystem falls back to the window-system
    // display above.
    Renderer::DisplaySystem* g_DisplaySystem = nullptr;

    Renderer::Adapter* g_Adapter = nullptr;
    // Counts live AdapterUser objects; only the step from zero creates an adapter.
    int g_AdapterUsers = 0;

    // Walks a null-terminated name array and stops at the first name the list holds; an array
    // holding only the terminator gives false.
    bool HasAny(const Core::StringVector& list, const char* const* names)
    {
        for (; *names != nullptr; ++names)
            if (Renderer::ListHasExtension(list, *names))
                return true;
        return false;
    }
}

Renderer::DisplaySystem::~DisplaySystem()
{
}

Renderer::DisplaySystem& Renderer::GetDisplaySystem()
{
    return g_DisplaySystem != nullptr ? *g_DisplaySystem : g_WindowSystemDisplay;
}

void Renderer::SetDisplaySystem(DisplaySystem* system)
{
    // Not owned: the installed system must outlive every call that reaches it, and null returns to
    // the window-system display.
    g_DisplaySystem = system;
}

// ---------------------------------------------------------------------------
// Display modes

void Renderer::DisplayModes::Build(const ModeRecordVector& modes)
{
    // The list keeps every record, duplicates included, while the index collapses them: two
    // records of 32 bits, 800 by 600, 60 Hz leave one rate 60 in one set.
    m_Modes = modes;
    m_Index.clear();
    for (const ModeRecord& mode : m_Modes)
        m_Index[mode.colorBits][Resolution(mode.width, mode.height)].insert(mode.refreshRate);
}

bool Renderer::DisplayModes::IsListed(const ModeRecord& mode) const
{
    // Exact match on all four fields through three lookups; a miss at any level means not listed.
    DepthMap::const_iterator depth = m_Index.find(mode.colorBits);
    if (depth == m_Index.end())
        return false;
    ResolutionMap::const_iterator resolution = depth->second.find(Resolution(mode.width, mode.height));
    if (resolution == depth->second.end())
        return false;
    return resolution->second.count(mode.refreshRate) != 0;
}

bool Renderer::DisplayModes::FindBestMode(const ModeRecord& request, ModeRecord& best) const
{
    // An empty list has nothing to choose from; the caller stays on the
    // desktop mode.
    if (m_Index.empty())
        return false;

    // The smallest depth at or above the request, else the deepest: with depths 16 and 32, a
    // request of 24 picks 32 and a request of 48 also picks 32.
    DepthMap::const_iterator depth = m_Index.lower_bound(request.colorBits);
    if (depth == m_Index.end())
        --depth;

    const ResolutionMap& resolutions = depth->second;
    ResolutionMap::const_iterator resolution = resolutions.begin();
    // Linear scan in width-then-height order for the first size not below the request; height only
    // counts when widths tie, so with 800 by 500 and 1024 by 400 listed, a request for 800 by 600
    // gets 1024 by 400.
    for (; resolution != resolutions.end(); ++resolution)
    {
        const Resolution& size = resolution->first;
        if (size.first > request.width || (size.first == request.width && size.second >= request.height))
            break;
    }
    // Build only creates depth entries by inserting a resolution, so each depth holds at least one
    // and stepping back from the end is valid; a request larger than all sizes takes the last one.
    if (resolution == resolutions.end())
        --resolution;

    const RateSet& rates = resolution->second;
    // The lowest rate at or above the request, else the highest: with rates 60 and 75, a request
    // of 70 gives 75, 85 gives 75 and 0 gives 60.
    RateSet::const_iterator rate = rates.lower_bound(request.refreshRate);
    if (rate == rates.end())
        --rate;

    // Every field is read from one chain of index entries, so the combination returned is one that
    // Build inserted.
    best.width = resolution->first.first;
    best.height = resolution->first.second;
    best.colorBits = depth->first;
    best.refreshRate = *rate;
    return true;
}

// Each depth stands on its own line, then one line per resolution: width right-aligned in 17
// columns, " X ", height in 4, then the rates in ascending order; an empty index prints only the
// two heading lines.
void Renderer::DisplayModes::WriteReport(std::FILE* file) const
{
    std::fprintf(file, "Color Bits    Resolution    Refresh Rates\n");
    std::fprintf(file, "==========    ==========    =============\n");
    for (const DepthMap::value_type& depth : m_Index)
    {
        std::fprintf(file, "%d\n", static_cast<int>(depth.first));
        for (const ResolutionMap::value_type& resolution : depth.second)
        {
            std::fprintf(file, "%17d", static_cast<int>(resolution.first.first));
            std::fprintf(file, " X ");
            std::fprintf(file, "%4d", static_cast<int>(resolution.first.second));
            std::fprintf(file, "    ");
            for (std::uint32_t rate : resolution.second)
                std::fprintf(file, "%d ", static_cast<int>(rate));
            std::fprintf(file, "\n");
        }
    }
}

Renderer::ModeRecord Renderer::DisplayModes::GetCurrentDisplayMode()
{
    // Zeroed so that a failed read returns defined fields rather than indeterminate ones.
    ModeRecord mode = {0, 0, 0, 0};
    PAL::BeginWin32Call("SDL_GetCurrentDisplayMode", "Renderer::DisplayModes::GetCurrentDisplayMode", __LINE__,
                        SourceName);
    const bool ok = GetDisplaySystem().GetCurrentMode(mode);
    // The failure flag passed is the negation of the read's result, true when the mode could not
    // be read.
    PAL::CheckWin32Call(!ok);
    return mode;
}

// ---------------------------------------------------------------------------
// Temporary context

Renderer::DummyRenderContext::DummyRenderContext(const PixelFormat& request)
    : m_Window(nullptr), m_Context(nullptr)
{
    // The attributes must be set before the window is made, since the window system fixes the
    // framebuffer when the window is created.
    PAL::SetGLAttributes(PAL::MakeGLAttributes(request.colorBits, request.depthBits, request.stencilBits,
                                               request.samples));
    // Owned by this object and deleted in the destructor, after the context is released from it.
    m_Window = LUMORA_NEW PAL::Window(100, 100);

    PAL::BeginWin32Call("SDL_GL_CreateContext", "Renderer::DummyRenderContext::DummyRenderContext", __LINE__,
                        SourceName);
    m_Context = PAL::CreateGLContext(m_Window);
    PAL::CheckWin32Call(m_Context == nullptr);

    PAL::BeginWin32Call("SDL_GL_MakeCurrent", "Renderer::DummyRenderContext::DummyRenderContext", __LINE__,
                        SourceName);
    const bool current = PAL::MakeGLContextCurrent(m_Window, m_Context);
    PAL::CheckWin32Call(!current);

    LoadExtensionEntryPoints();
}

Renderer::DummyRenderContext::~DummyRenderContext()
{
    // The context is made non-current before it is deleted; with no context only the window goes.
    if (m_Context != nullptr)
    {
        PAL::BeginWin32Call("SDL_GL_MakeCurrent", "Renderer::DummyRenderContext::~DummyRenderContext", __LINE__,
                            SourceName);
        const bool released = PAL::MakeGLContextCurrent(m_Window, nullptr);
        PAL::CheckWin32Call(!released);
        PAL::DeleteGLContext(m_Context);
    }
    delete m_Window;
}

// ---------------------------------------------------------------------------
// Adapter

Renderer::Adapter::Adapter()
    : m_SwapControl(false), m_DisplayModeChanged(false), m_Multisample(false), m_Window(nullptr)
{
    BuildDisplayModes();

    // The request starts at 100 by 100, 16 bits, 60 Hz; the desktop mode is then replaced by the
    // display's reading, which is all zeros when that read fails.
    m_Request = ModeRecord{100, 100, 16, 60};
    m_DesktopMode = m_Request;
    m_DesktopMode = DisplayModes::GetCurrentDisplayMode();

    {
        // The probe asks for the desktop's colour depth with 24 depth and 8 stencil bits and no
        // multisampling, the same depth and stencil the rendering window asks for.
        PixelFormat request = {0, static_cast<int>(m_DesktopMode.colorBits), 0, 0, 0, 0, 24, 8, 0, false, 0};
        // The temporary context exists only inside this block: the extension list is read while it
        // is current, and it is gone before the constructor returns.
        DummyRenderContext dummy(request);
        FillWGLExtensions();

        static const char* const swapControl[] = {"GLX_EXT_swap_control", "GLX_MESA_swap_control",
                                                  "GLX_SGI_swap_control", nullptr};
        static const char* const multisample[] = {"GLX_ARB_multisample", nullptr};
        // Swap control counts as available when any one of the three names is listed.
        m_SwapControl = HasAny(m_WGLExtensions, swapControl);
        m_Multisample = HasAny(m_WGLExtensions, multisample);
    }
}

Renderer::Adapter::~Adapter()
{
}

void Renderer::Adapter::BuildDisplayModes()
{
    ModeRecordVector modes;
    // Modes come from the installed display system, so a test's list replaces the real display's
    // here.
    GetDisplaySystem().EnumerateModes(modes);
    m_DisplayModes.Build(modes);

    if (IsDiagnosticsEnabled())
    {
        std::FILE* report = OpenDiagnosticsFile("\\DisplayModes.txt", "w");
        // The report is written only with diagnostics on and an opened file; a failed open is
        // skipped without error.
        if (report != nullptr)
        {
            m_DisplayModes.WriteReport(report);
            std::fclose(report);
        }
    }
}

void Renderer::Adapter::FillWGLExtensions()
{
    FillWindowSystemExtensions(m_WGLExtensions, "Renderer::Adapter::FillWGLExtensions", __LINE__, SourceName);
}

void Renderer::Adapter::SetDisplayRequest(std::uint32_t width, std::uint32_t height, std::uint32_t colorBits,
                                          std::uint32_t refreshRate)
{
    // Only stores the request; nothing is checked until CanSetBestMode or switched until
    // SetFullScreen.
    m_Request = ModeRecord{width, height, colorBits, refreshRate};
}

bool Renderer::Adapter::CanSetBestMode()
{
    ModeRecord best;
    // An empty index fails here, so an adapter with no listed modes never reports a settable mode.
    if (!m_DisplayModes.FindBestMode(m_Request, best))
        return false;
    // The mode test: the display must list the mode.
    return m_DisplayModes.IsListed(best);
}

void Renderer::Adapter::SetFullScreen(bool fullScreen)
{
    DisplaySystem& display = GetDisplaySystem();
    if (fullScreen)
    {
        // Already switched: a second full-screen call does nothing, even if the request changed
        // meanwhile.
        if (m_DisplayModeChanged)
            return;
        ModeRecord best;
        if (!m_DisplayModes.FindBestMode(m_Request, best) || !m_DisplayModes.IsListed(best))
            return;
        // The display already shows that mode: there is nothing to switch, and
        // a full-screen switch without a mode change would only disturb the
        // window's size on some window systems.
        if (best == m_DesktopMode)
            return;
        // The flag is set only when the switch reports success, so a failed or windowless switch
        // leaves nothing to restore.
        if (display.ChangeMode(m_Window, best))
            m_DisplayModeChanged = true;
    }
    else if (m_DisplayModeChanged)
    {
        // The flag stays set when restoring fails, so a later windowed call tries again.
        if (display.RestoreMode(m_Window))
            m_DisplayModeChanged = false;
    }
}

int Renderer::Adapter::ChoosePixelFormat(const PixelFormat& request)
{
    // The format id is read while the temporary window made with the request's attributes has its
    // context current; window and context go when the call returns.
    DummyRenderContext dummy(request);
    return PAL::GetCurrentGLFormatId();
}

Renderer::Adapter* Renderer::GetAdapter()
{
    return g_Adapter;
}

// ---------------------------------------------------------------------------
// Adapter users

Renderer::AdapterUser::AdapterUser()
{
    if (g_AdapterUsers == 0)
        g_Adapter = LUMORA_NEW Adapter;
    m_Adapter = g_Adapter;
    ++g_AdapterUsers;
}

Renderer::AdapterUser::~AdapterUser()
{
    --g_AdapterUsers;
    Adapter* adapter = m_Adapter.Get();
    // Read before the reset: a count of one means this user holds the last reference, so the reset
    // ends the adapter.
    const bool last = adapter != nullptr && adapter->GetReferenceCount() == 1;
    m_Adapter.Reset();
    // The global pointer must not outlive the adapter it names.
    if (last && g_Adapter == adapter)
        g_Adapter = nullptr;
}

int Renderer::AdapterUser::GetUserCount()
{
    return g_AdapterUsers;
}
