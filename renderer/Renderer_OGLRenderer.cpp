/*
 * Drives a fixed-function OpenGL context for the engine. The constructor brings up the window
 * mode, pixel format, context, extension lists, capabilities and fixed GL settings in a set order,
 * and the destructor releases textures before the context goes. Each Set*State copies the caller's
 * state into a heap-held record, then sends translated values through m_GL, the state cache; each
 * Get*State copies that record back without asking GL. Small switch helpers turn the states'
 * integer codes into GL enums, sending out-of-range codes to a fixed default. A file-scope pointer
 * and PublishGLContext expose the current renderer, its extension list and its state cache to
 * other code.
 */
#include "Renderer_OGLRenderer.h"

#include "Renderer_Adapter.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_ColorMaskState.h"
#include "Renderer_CullingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_Diagnostics.h"
#include "Renderer_DitheringState.h"
#include "Renderer_FillingState.h"
#include "Renderer_FogState.h"
#include "Renderer_GLExtensions.h"
#include "Renderer_ITexture.h"
#include "Renderer_LightingState.h"
#include "Renderer_LineState.h"
#include "Renderer_MaterialState.h"
#include "Renderer_NormalizeNormalsState.h"
#include "Renderer_PointState.h"
#include "Renderer_RenderingContext.h"
#include "Renderer_ScissorState.h"
#include "Renderer_ShadingState.h"
#include "Renderer_StencilBufferState.h"
#include "Renderer_TextureRegistry.h"
#include "Renderer_TexturingState.h"
#include "Renderer_TriangleOffsetState.h"

#include "Core_Memory.h"
#include "PAL_GLContext.h"
#include "PAL_Window.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace
{
    // Passed to FillWindowSystemExtensions along with the calling function's name and __LINE__.
    const char* const SourceName = "Renderer_OGLRenderer";

    // Set by CreateRenderer and cleared by the destructor only when it still points at the
    // renderer being destroyed, so GetRenderer answers null once that renderer is gone.
    Renderer::OGLRenderer* g_Renderer = nullptr;

    // The flag, not the string, decides whether the override is used, so a non-null empty string
    // still replaces the driver's list.
    bool g_HasExtensionsOverride = false;
    Core::String g_ExtensionsOverride;

    // Codes 0 to 7 map in order from GL_NEVER to GL_ALWAYS; any other code, such as 8 or -1, gives
    // GL_NEVER, so that test passes no fragment.
    GLenum CompareFunction(int code)
    {
        switch (code)
        {
        case 0: return GL_NEVER;
        case 1: return GL_LESS;
        case 2: return GL_EQUAL;
        case 3: return GL_LEQUAL;
        case 4: return GL_GREATER;
        case 5: return GL_GEQUAL;
        case 6: return GL_NOTEQUAL;
        case 7: return GL_ALWAYS;
        default: return GL_NEVER;
        }
    }

    // Codes 0 to 10 follow GL's factor order; for example source 6 and destination 7 give
    // GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA. Any other code gives GL_ZERO.
    GLenum BlendFactor(int code)
    {
        switch (code)
        {
        case 0: return GL_ZERO;
        case 1: return GL_ONE;
        case 2: return GL_SRC_COLOR;
        case 3: return GL_ONE_MINUS_SRC_COLOR;
        case 4: return GL_DST_COLOR;
        case 5: return GL_ONE_MINUS_DST_COLOR;
        case 6: return GL_SRC_ALPHA;
        case 7: return GL_ONE_MINUS_SRC_ALPHA;
        case 8: return GL_DST_ALPHA;
        case 9: return GL_ONE_MINUS_DST_ALPHA;
        case 10: return GL_SRC_ALPHA_SATURATE;
        default: return GL_ZERO;
        }
    }

    // Codes 0 to 5 map in order; any other code gives GL_KEEP, which leaves the stencil value
    // unchanged.
    GLenum StencilOperation(int code)
    {
        switch (code)
        {
        case 0: return GL_KEEP;
        case 1: return GL_ZERO;
        case 2: return GL_REPLACE;
        case 3: return GL_INCR;
        case 4: return GL_DECR;
        case 5: return GL_INVERT;
        default: return GL_KEEP;
        }
    }

    // An out-of-range code falls to GL_CLAMP, not to GL_REPEAT, which is code 0.
    GLint TextureWrap(int code)
    {
        switch (code)
        {
        case 0: return GL_REPEAT;
        case 1: return GL_CLAMP;
        case 2: return GL_CLAMP_TO_EDGE;
        case 3: return GL_CLAMP_TO_BORDER;
        default: return GL_CLAMP;
        }
    }

    // Only codes 0 to 2 are checked; every other code, 3 included, gives GL_BLEND.
    GLint TextureEnvironment(int code)
    {
        switch (code)
        {
        case 0: return GL_REPLACE;
        case 1: return GL_DECAL;
        case 2: return GL_MODULATE;
        default: return GL_BLEND;
        }
    }

    // out must hold four floats; the r, g, b, a order is the one the material, light-model and fog
    // colour calls take.
    void ColorToArray(const Math::Color& color, GLfloat* out)
    {
        out[0] = color.r;
        out[1] = color.g;
        out[2] = color.b;
        out[3] = color.a;
    }

    // Title and underline are printed as given, so they must carry their own newline; a blank line
    // closes each section.
    void WriteList(std::FILE* file, const char* title, const char* underline, const Core::StringVector& list)
    {
        std::fprintf(file, "%s", title);
        std::fprintf(file, "%s", underline);
        for (const Core::String& entry : list)
            std::fprintf(file, "%s\n", entry.c_str());
        std::fprintf(file, "\n");
    }

    // glGetString and gluGetString can return null, for example with no current context; an empty
    // string keeps fprintf's %s off a null pointer.
    const char* Text(const GLubyte* text)
    {
        return text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
}

// ---------------------------------------------------------------------------
// Creation

Core::SmartPointer<Renderer::IRenderer> Renderer::CreateRenderer(const DisplayMode& mode)
{
    // The global is set before publishing, and the addresses handed to PublishGLContext stay valid
    // until the destructor withdraws them.
    OGLRenderer* renderer = LUMORA_NEW OGLRenderer(mode);
    g_Renderer = renderer;
    PublishGLContext(&renderer->GetGLExtensions(), &renderer->GetGLStateCache());
    return Core::SmartPointer<IRenderer>(renderer);
}

Core::SmartPointer<Renderer::IRenderer> Renderer::GetRenderer()
{
    // Null before the first CreateRenderer and after the renderer's destructor has run.
    return Core::SmartPointer<IRenderer>(g_Renderer);
}

void Renderer::TestHooks::SetGLExtensionsOverride(const char* extensions)
{
    // FillExtensions reads this only during construction, so a change made afterwards reaches only
    // the next renderer.
    g_HasExtensionsOverride = extensions != nullptr;
    g_ExtensionsOverride = extensions != nullptr ? extensions : "";
}

// Steps run in order: the state records (3) are built without being sent, and no gl or glu call is
// made before the context is current (6).
Renderer::OGLRenderer::OGLRenderer(const DisplayMode& mode)
    : m_DisplayMode(mode), m_CurrentTextureUnit(0), m_Positions(nullptr), m_Colors(nullptr),
      m_SecondaryColors(nullptr), m_TextureCoordinates(nullptr), m_Normals(nullptr), m_Indices(nullptr),
      m_Indices16(false), m_DrawCount(0), m_DrawFirst(0), m_DrawLast(0), m_PrimitiveType(PrimitiveTriangles),
      m_TexCoordRates{0.0f, 0.0f, 0.0f, 0.0f}, m_TexCoordRatesKnown(false),
      m_Color(0.0f, 0.0f, 0.0f, 1.0f), m_SavedWindowX(0), m_SavedWindowY(0), m_LineStipple(false),
      m_LineStipplePattern(0xAAAA), m_LineStippleFactor(1), m_ErrorLog(nullptr)
{
    // 1. Records.
    m_Capabilities.multitexture = false;
    // Stays 1 unless the multitexture check at step 8 finds more.
    m_Capabilities.textureUnits = 1;
    m_Capabilities.swapControl = false;
    m_Viewport.x = 0;
    m_Viewport.y = 0;
    m_Viewport.width = static_cast<std::int32_t>(mode.width);
    m_Viewport.height = static_cast<std::int32_t>(mode.height);
    m_Viewport.nearZ = 0.0f;
    m_Viewport.farZ = 1.0f;
    // Used as the object plane for 1D texture generation; until SetTextureGenerationPlane changes
    // it, every S coordinate generated from it is 0.
    for (float& value : m_TextureGenerationPlane)
        value = 0.0f;

    Adapter* adapter = GetAdapter();
    // Until the window is first made full screen here, leaving full screen
    // puts it where a windowed start would have: centred on the desktop.
    if (adapter != nullptr)
    {
        const ModeRecord& desktop = adapter->GetDesktopMode();
        // Only a desktop strictly larger in both directions moves the position: desktop 1920x1080
        // with mode 800x600 gives (560, 240); otherwise it stays (0, 0).
        if (desktop.width > mode.width && desktop.height > mode.height)
        {
            m_SavedWindowX = static_cast<int>((desktop.width - mode.width) / 2);
            m_SavedWindowY = static_cast<int>((desktop.height - mode.height) / 2);
        }
    }

    // 2. Error log.
    if (IsDiagnosticsEnabled())
        m_ErrorLog = OpenDiagnosticsFile("\\OpenGLErrors.txt", "w");

    // 3. The state record.
    CreateCachedStates();

    // 4. Full screen, when the display can take the best mode for the request.
    if (m_DisplayMode.fullScreen)
    {
        if (adapter != nullptr)
        {
            adapter->SetWindow(m_DisplayMode.window);
            adapter->SetDisplayRequest(mode.width, mode.height, mode.colorBits, mode.refreshRate);
        }
        // With no adapter or no usable mode, fullScreen is cleared, so the destructor will not try
        // to leave full screen.
        if (adapter != nullptr && adapter->CanSetBestMode())
            adapter->SetFullScreen(true);
        else
            m_DisplayMode.fullScreen = false;
    }
    else if (adapter != nullptr)
        adapter->SetWindow(m_DisplayMode.window);

    // 5. Pixel format. The window's visual was fixed when it was made; the
    // choice names the configuration a window of this request gets.
    if (adapter != nullptr && m_DisplayMode.window != nullptr)
    {
        // Built from the request's colour, depth, stencil and sample counts, plus whether any
        // samples were asked for; the other slots are fixed constants.
        PixelFormat request = {0,
                               static_cast<int>(mode.colorBits),
                               0,
                               0,
                               0,
                               0,
                               static_cast<int>(mode.depthBits),
                               static_cast<int>(mode.stencilBits),
                               static_cast<int>(mode.sampleCount),
                               mode.sampleCount != 0,
                               1};
        // The format goes to the window before the context is made at step 6.
        const int format = adapter->ChoosePixelFormat(request);
        m_DisplayMode.window->SetPixelFormat(format);
    }

    // 6. Context.
    m_RenderingContext = LUMORA_NEW RenderingContext(m_DisplayMode.window);
    // Every gl and glu call below, FillExtensions' string reads included, needs this context to be
    // current.
    m_RenderingContext->MakeCurrent(nullptr);

    // 7. Extensions.
    FillExtensions();
    // Written after FillExtensions because the file lists the extension strings it filled.
    if (IsDiagnosticsEnabled())
        WriteInformationFile();

    // 8. Capabilities. Swap control counts only when the driver takes an
    // interval: a listed extension that refuses it (as on a virtual display)
    // is no swap control.
    if (HasGLExtension("GL_ARB_multitexture") && g_GLEntryPoints.activeTextureARB != nullptr)
    {
        // Multitexture needs both the listed extension and a loaded activeTextureARB entry point;
        // if the unit query writes nothing, the count stays 1.
        m_Capabilities.multitexture = true;
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
        m_Capabilities.textureUnits = units;
    }
    else
        m_GL.AssumeSingleUnit();
    // Records whether setting the interval succeeded: 1 with vertical sync, 0 without.
    m_Capabilities.swapControl = PAL::SetGLSwapInterval(m_DisplayMode.verticalSync ? 1 : 0);

    // 9. Vertical sync.
    ApplyVSync();

    // 10. Fixed settings.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    // Separate specular colour makes GL add specular after texturing. These light-model and hint
    // calls go straight to GL, and no state record holds them.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glHint(GL_FOG_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    // Sent through m_GL so that the cache knows both smoothing modes are on.
    m_GL.Enable(GL_LINE_SMOOTH, true);
    m_GL.Enable(GL_POINT_SMOOTH, true);

    // 11. Matrices.
    SetWorldMatrix(Math::Matrix4x4::Identity());
    // All three matrices start at identity, so their records match a fresh context.
    SetViewMatrix(Math::Matrix4x4::Identity());
    SetProjectionMatrix(Math::Matrix4x4::Identity());
    // Unit 0 must be active so that the texture matrix loaded below lands on it.
    if (m_Capabilities.multitexture && m_Capabilities.textureUnits > 0)
    {
        m_CurrentTextureUnit = 0;
        m_GL.ActiveTexture(0);
    }
    // Only unit 0's texture matrix is reset here.
    m_TextureMatrices[0].SetIdentity();
    m_GL.LoadMatrix(GL_TEXTURE, m_TextureMatrices[0].Data());
    // Leaves unit 0 active, matching m_CurrentTextureUnit.
    if (m_Capabilities.multitexture && m_Capabilities.textureUnits > 0)
    {
        m_CurrentTextureUnit = 0;
        m_GL.ActiveTexture(0);
    }

    // 12. Viewport.
    Viewport viewport = {0, 0, static_cast<std::int32_t>(mode.width), static_cast<std::int32_t>(mode.height), 0.0f,
                         1.0f};
    // Covers the whole requested size with a depth range from 0 to 1.
    SetViewport(viewport);

    // 13. Textures.
    TextureRegistry::Create();
}

Renderer::OGLRenderer::~OGLRenderer()
{
    // Whoever asks for the renderer once it is gone finds none, rather than
    // the memory it stood in.
    if (g_Renderer == this)
    {
        // Withdrawn only when this renderer is the published one; otherwise the published pointers
        // still belong to another renderer.
        g_Renderer = nullptr;
        PublishGLContext(nullptr, nullptr);
    }
    // The registry and bound textures go while the context still exists.
    TextureRegistry::Destroy();
    // Textures still bound here hold names of the context about to go.
    for (Core::SmartPointer<ITexture>& texture : m_Textures)
        texture.Reset();
    // The context is dropped only after every texture holding its names has been released.
    m_RenderingContext.Reset();
    Adapter* adapter = GetAdapter();
    // Leaves full screen only when construction or later code left fullScreen set.
    if (m_DisplayMode.fullScreen && adapter != nullptr)
        adapter->SetFullScreen(false);
    // Null when diagnostics were off or the file could not be opened.
    if (m_ErrorLog != nullptr)
        std::fclose(m_ErrorLog);
    m_ErrorLog = nullptr;
}

void Renderer::OGLRenderer::CreateCachedStates()
{
    // Ambient 0.2 grey, diffuse 0.8 grey, black specular and emission, shininess 0: the material
    // OpenGL gives a fresh context.
    m_Material = LUMORA_NEW Material(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), Math::Color(0.8f, 0.8f, 0.8f, 1.0f),
                                     Math::Color(0.0f, 0.0f, 0.0f, 1.0f), Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    m_ColorMaskState = LUMORA_NEW ColorMaskState;
    m_ScissorState = LUMORA_NEW ScissorState;
    m_AlphaBlendingState = LUMORA_NEW AlphaBlendingState;
    m_AlphaTestingState = LUMORA_NEW AlphaTestingState;
    m_CullingState = LUMORA_NEW CullingState;
    m_FogState = LUMORA_NEW FogState;
    m_FillingState = LUMORA_NEW FillingState;
    m_ShadingState = LUMORA_NEW ShadingState;
    m_DepthBufferState = LUMORA_NEW DepthBufferState;
    m_StencilBufferState = LUMORA_NEW StencilBufferState;
    m_TriangleOffsetState = LUMORA_NEW TriangleOffsetState;
    m_DitheringState = LUMORA_NEW DitheringState;
    m_PointState = LUMORA_NEW PointState;
    m_LineState = LUMORA_NEW LineState;
    // The slot index is what the SetTextureUnitN and GetTextureUnitN methods use; the GL unit
    // comes from GetUnit on the stored object.
    m_TextureUnitStates[0] = LUMORA_NEW TextureUnit0State;
    m_TextureUnitStates[1] = LUMORA_NEW TextureUnit1State;
    m_TextureUnitStates[2] = LUMORA_NEW TextureUnit2State;
    m_TextureUnitStates[3] = LUMORA_NEW TextureUnit3State;
    m_TextureUnitStates[4] = LUMORA_NEW TextureUnit4State;
    m_TextureUnitStates[5] = LUMORA_NEW TextureUnit5State;
    m_TextureUnitStates[6] = LUMORA_NEW TextureUnit6State;
    m_TextureUnitStates[7] = LUMORA_NEW TextureUnit7State;
    m_LightingState = LUMORA_NEW LightingState;
    m_NormalizeNormalsState = LUMORA_NEW NormalizeNormalsState;
    // Matches the constructor's initial values.
    m_LineStipple = false;
    m_LineStipplePattern = 0xAAAA;
    m_LineStippleFactor = 1;
}

void Renderer::OGLRenderer::FillExtensions()
{
    // The override replaces only the GL list; the GLU and window-system lists always come from the
    // driver.
    if (g_HasExtensionsOverride)
        SplitExtensionString(g_ExtensionsOverride.c_str(), m_GLExtensions);
    else
        SplitExtensionString(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), m_GLExtensions);
    SplitExtensionString(reinterpret_cast<const char*>(gluGetString(GLU_EXTENSIONS)), m_GLUExtensions);
    FillWindowSystemExtensions(m_WGLExtensions, "Renderer::OGLRenderer::FillWGLExtensions", __LINE__, SourceName);
}

void Renderer::OGLRenderer::WriteInformationFile()
{
    // Without a file the method returns quietly; each section below is a heading, an underline,
    // the value and a blank line.
    std::FILE* file = OpenDiagnosticsFile("\\OpenGL Information.txt", "w");
    if (file == nullptr)
        return;
    std::fprintf(file, "Vendor\n");
    std::fprintf(file, "------\n");
    std::fprintf(file, "%s\n\n", Text(glGetString(GL_VENDOR)));
    std::fprintf(file, "Renderer\n");
    std::fprintf(file, "--------\n");
    std::fprintf(file, "%s\n\n", Text(glGetString(GL_RENDERER)));
    std::fprintf(file, "OpenGL Version\n");
    std::fprintf(file, "--------------\n");
    std::fprintf(file, "%s\n\n", Text(glGetString(GL_VERSION)));
    WriteList(file, "GL Extensions\n", "-------------\n", m_GLExtensions);
    std::fprintf(file, "GLU Version\n");
    std::fprintf(file, "-----------\n");
    std::fprintf(file, "%s\n\n", Text(gluGetString(GLU_VERSION)));
    WriteList(file, "GLU Extensions\n", "--------------\n", m_GLUExtensions);
    WriteList(file, "WGL Extensions\n", "--------------\n", m_WGLExtensions);
    std::fclose(file);
}

// Searches m_GLExtensions, which holds the test override when one was set, so the override also
// decides the multitexture check.
bool Renderer::OGLRenderer::HasGLExtension(const char* name) const
{
    return ListHasExtension(m_GLExtensions, name);
}

// ---------------------------------------------------------------------------
// States

void Renderer::OGLRenderer::SetMaterial(const Material& state)
{
    *m_Material = state;
    // One buffer serves all four colours; each colour is converted just before its own Material
    // call.
    GLfloat values[4];
    ColorToArray(state.ambient, values);
    m_GL.Material(GL_AMBIENT, values);
    ColorToArray(state.diffuse, values);
    m_GL.Material(GL_DIFFUSE, values);
    ColorToArray(state.specular, values);
    m_GL.Material(GL_SPECULAR, values);
    ColorToArray(state.emission, values);
    m_GL.Material(GL_EMISSION, values);
    // Shininess is a single float, passed by address.
    m_GL.Material(GL_SHININESS, &state.shininess);
}

void Renderer::OGLRenderer::SetNormalizeNormalsState(const NormalizeNormalsState& state)
{
    *m_NormalizeNormalsState = state;
    // GL_NORMALIZE rescales normals after the model-view transform, which keeps lighting right
    // under a scaling world matrix.
    m_GL.Enable(GL_NORMALIZE, state.enabled);
}

void Renderer::OGLRenderer::SetLightingState(const LightingState& state)
{
    *m_LightingState = state;
    // Local viewer goes as 1 or 0; the ambient colour is the global light-model ambient.
    m_GL.Enable(GL_LIGHTING, state.enabled);
    m_GL.LightModelLocalViewer(state.localViewer ? 1.0f : 0.0f);
    GLfloat ambient[4];
    ColorToArray(state.ambient, ambient);
    m_GL.LightModelAmbient(ambient);
}

// Each unit setter passes its own fixed slot, so no index check is needed.
void Renderer::OGLRenderer::SetTextureUnit7State(const TextureUnit7State& state)
{
    ApplyTexturingState(*m_TextureUnitStates[7], state);
}

void Renderer::OGLRenderer::SetTextureUnit6State(const TextureUnit6State& state)
{
    ApplyTexturingState(*m_TextureUnitStates[6], state);
}

void Renderer::OGLRenderer::SetTextureUnit5State(const TextureUnit5State& state)
{
    ApplyTexturingState(*m_TextureUnitStates[5], state);
}

void Renderer::OGLRenderer::SetTextureUnit4State(const TextureUnit4State& state)
{
    ApplyTexturingState(*m_TextureUnitStates[4], state);
}

void Renderer::OGLRenderer::SetTextureUnit3State(const TextureUnit3State& state)
{
    ApplyTexturingState(*m_TextureUnitStates[3], state);
}

void Renderer::OGLRenderer::SetTextureUnit2State(const TextureUnit2State& state)
{
    ApplyTexturingState(*m_TextureUnitStates[2], state);
}

void Renderer::OGLRenderer::SetTextureUnit1State(const TextureUnit1State& state)
{
    ApplyTexturingState(*m_TextureUnitStates[1], state);
}

void Renderer::OGLRenderer::SetTextureUnit0State(const TextureUnit0State& state)
{
    ApplyTexturingState(*m_TextureUnitStates[0], state);
}

// Copies seven fields rather than assigning, so nothing else in the cached object changes; GetUnit
// below is asked of the cached object.
void Renderer::OGLRenderer::ApplyTexturingState(TexturingState& cached, const TexturingState& state)
{
    cached.environmentMode = state.environmentMode;
    cached.filter = state.filter;
    cached.wrapS = state.wrapS;
    cached.wrapT = state.wrapT;
    cached.enabled = state.enabled;
    cached.coordinateGeneration = state.coordinateGeneration;
    cached.oneDimensional = state.oneDimensional;

    // Select the unit. Without multitexture (or past the units the context
    // has) every unit's state acts on unit 0.
    const int unit = cached.GetUnit();
    // A unit past the context's units falls back to slot 0's texture; with 4 units, a unit 6 state
    // is applied against m_Textures[0].
    if (unit == 0)
    {
        m_CurrentTextureUnit = 0;
        if (m_Capabilities.multitexture)
            m_GL.ActiveTexture(0);
    }
    else if (m_Capabilities.multitexture && unit < m_Capabilities.textureUnits)
    {
        m_CurrentTextureUnit = unit;
        m_GL.ActiveTexture(unit);
    }
    else
        m_CurrentTextureUnit = 0;

    // Nothing is bound there: the record is kept for when a texture comes.
    ITexture* texture = m_Textures[m_CurrentTextureUnit].Get();
    if (texture == nullptr)
        return;

    // The target picks which texture enable, filters and wrap modes this call sets.
    const GLenum target = state.oneDimensional ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    m_GL.Enable(target, state.enabled);

    const bool mipmaps = texture->HasMipmaps();
    GLint magnification = GL_NEAREST;
    GLint minification = GL_NEAREST;
    // Filter 0 gives nearest, 1 gives linear (trilinear with mipmaps), and any other code leaves
    // both nearest without mipmaps; for example filter 1 on a mipmapped texture gives mag
    // GL_LINEAR and min GL_LINEAR_MIPMAP_LINEAR.
    if (state.filter == 0)
        minification = mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    else if (state.filter == 1)
    {
        magnification = GL_LINEAR;
        minification = mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    }
    m_GL.TexParameter(target, GL_TEXTURE_MAG_FILTER, magnification);
    m_GL.TexParameter(target, GL_TEXTURE_MIN_FILTER, minification);
    // The environment mode acts on the active unit selected above.
    m_GL.TexEnvMode(TextureEnvironment(state.environmentMode));
    m_GL.TexParameter(target, GL_TEXTURE_WRAP_S, TextureWrap(state.wrapS));
    // A 1D texture has no T coordinate to wrap.
    if (target == GL_TEXTURE_2D)
        m_GL.TexParameter(target, GL_TEXTURE_WRAP_T, TextureWrap(state.wrapT));

    // Code 1 turns generation on; for 2D, each identity row makes one coordinate follow one
    // eye-space component (S from x, T from y, R from z, Q from w), taken relative to the
    // model-view matrix current at this call.
    if (state.coordinateGeneration == 1)
    {
        if (target == GL_TEXTURE_2D)
        {
            static const GLfloat planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
            static const GLenum coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
            static const GLenum enables[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                                              GL_TEXTURE_GEN_Q};
            for (int i = 0; i < 4; ++i)
            {
                m_GL.Enable(enables[i], true);
                glTexGenfv(coordinates[i], GL_EYE_PLANE, planes[i]);
                glTexGeni(coordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            }
        }
        else
        {
            // A 1D texture generates only S, as the dot product of m_TextureGenerationPlane with
            // object coordinates.
            m_GL.Enable(GL_TEXTURE_GEN_S, true);
            glTexGenfv(GL_S, GL_OBJECT_PLANE, m_TextureGenerationPlane);
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        }
    }
    else if (target == GL_TEXTURE_2D)
    {
        m_GL.Enable(GL_TEXTURE_GEN_S, false);
        m_GL.Enable(GL_TEXTURE_GEN_T, false);
        m_GL.Enable(GL_TEXTURE_GEN_R, false);
        m_GL.Enable(GL_TEXTURE_GEN_Q, false);
    }
    else
        m_GL.Enable(GL_TEXTURE_GEN_S, false);
}

void Renderer::OGLRenderer::SetLineState(const LineState& state)
{
    *m_LineState = state;
    // Line width goes to m_GL, which sends it only when changed.
    m_GL.LineWidth(state.width);
}

void Renderer::OGLRenderer::SetPointState(const PointState& state)
{
    *m_PointState = state;
    m_GL.PointSize(state.size);
}

void Renderer::OGLRenderer::SetDitheringState(const DitheringState& state)
{
    *m_DitheringState = state;
    m_GL.Enable(GL_DITHER, state.enabled);
}

void Renderer::OGLRenderer::SetTriangleOffsetState(const TriangleOffsetState& state)
{
    *m_TriangleOffsetState = state;
    // GL_POLYGON_OFFSET_FILL offsets filled polygons only, so polygons drawn as points or lines
    // get no offset; factor and units are sent even while offset is disabled.
    m_GL.Enable(GL_POLYGON_OFFSET_FILL, state.enabled);
    m_GL.PolygonOffset(state.factor, state.units);
}

void Renderer::OGLRenderer::SetStencilBufferState(const StencilBufferState& state)
{
    *m_StencilBufferState = state;
    m_GL.Enable(GL_STENCIL_TEST, state.enabled);
    // The write mask, compare function with its reference and mask, and the fail, depth-fail and
    // depth-pass operations are all sent on every call.
    m_GL.StencilMask(state.writeMask);
    m_GL.StencilFunc(CompareFunction(state.function), state.reference, state.compareMask);
    m_GL.StencilOp(StencilOperation(state.failOperation), StencilOperation(state.depthFailOperation),
                   StencilOperation(state.depthPassOperation));
}

void Renderer::OGLRenderer::SetDepthBufferState(const DepthBufferState& state)
{
    *m_DepthBufferState = state;
    m_GL.Enable(GL_DEPTH_TEST, state.testEnabled);
    // With the depth test disabled, GL writes no depth either, whatever the write mask says.
    m_GL.DepthMask(state.writeEnabled ? GL_TRUE : GL_FALSE);
    m_GL.DepthFunc(CompareFunction(state.function));
}

void Renderer::OGLRenderer::SetShadingState(const ShadingState& state)
{
    *m_ShadingState = state;
    // Only code 1 gives smooth shading; every other code gives flat.
    m_GL.ShadeModel(state.shading == 1 ? GL_SMOOTH : GL_FLAT);
}

void Renderer::OGLRenderer::SetFillingState(const FillingState& state)
{
    *m_FillingState = state;
    GLenum mode = GL_FILL;
    // Mode 0 draws points, 1 lines, and any other code fills.
    if (state.mode == 0)
        mode = GL_POINT;
    else if (state.mode == 1)
        mode = GL_LINE;
    m_GL.PolygonMode(mode);
}

void Renderer::OGLRenderer::SetFogState(const FogState& state)
{
    *m_FogState = state;
    m_GL.Enable(GL_FOG, state.enabled);
    // Mode 0 is linear and uses start and end, 1 is exponential, and any other code is squared
    // exponential; the last two use density, and all three values are sent whatever the mode.
    GLint mode = GL_EXP2;
    if (state.mode == 0)
        mode = GL_LINEAR;
    else if (state.mode == 1)
        mode = GL_EXP;
    m_GL.FogMode(mode);
    GLfloat color[4];
    ColorToArray(state.color, color);
    m_GL.FogColor(color);
    m_GL.FogValue(GL_FOG_DENSITY, state.density);
    m_GL.FogValue(GL_FOG_START, state.start);
    m_GL.FogValue(GL_FOG_END, state.end);
}

void Renderer::OGLRenderer::SetCullingState(const CullingState& state)
{
    *m_CullingState = state;
    m_GL.Enable(GL_CULL_FACE, state.enabled);
    // Face 0 culls back faces and any other code culls front faces.
    m_GL.CullFace(state.face == 0 ? GL_BACK : GL_FRONT);
}

void Renderer::OGLRenderer::SetAlphaTestingState(const AlphaTestingState& state)
{
    *m_AlphaTestingState = state;
    m_GL.Enable(GL_ALPHA_TEST, state.enabled);
    // The reference is sent alongside the function even while the test is disabled.
    m_GL.AlphaFunc(CompareFunction(state.function), state.reference);
}

void Renderer::OGLRenderer::SetAlphaBlendingState(const AlphaBlendingState& state)
{
    *m_AlphaBlendingState = state;
    m_GL.Enable(GL_BLEND, state.enabled);
    // Both factors go through BlendFactor, so a bad code becomes GL_ZERO.
    m_GL.BlendFunc(BlendFactor(state.source), BlendFactor(state.destination));
}

void Renderer::OGLRenderer::SetScissorState(const ScissorState& state)
{
    *m_ScissorState = state;
    m_GL.Enable(GL_SCISSOR_TEST, state.enabled);
    // The rectangle is sent even while the test is off, so it is already in place when the test is
    // enabled.
    m_GL.Scissor(state.x, state.y, state.width, state.height);
}

void Renderer::OGLRenderer::SetColorMaskState(const ColorMaskState& state)
{
    *m_ColorMaskState = state;
    // Each channel flag becomes GL_TRUE or GL_FALSE for its own mask.
    m_GL.ColorMask(state.red ? GL_TRUE : GL_FALSE, state.green ? GL_TRUE : GL_FALSE, state.blue ? GL_TRUE : GL_FALSE,
                   state.alpha ? GL_TRUE : GL_FALSE);
}

void Renderer::OGLRenderer::GetMaterial(Material& state)
{
    // Reads the record alone; no glGet call is made.
    state = *m_Material;
}

void Renderer::OGLRenderer::GetNormalizeNormalsState(NormalizeNormalsState& state)
{
    state = *m_NormalizeNormalsState;
}

void Renderer::OGLRenderer::GetLightingState(LightingState& state)
{
    state = *m_LightingState;
}

namespace
{
    // The same seven fields ApplyTexturingState copies, so the caller's object is otherwise left
    // as it was.
    void CopyTexturing(Renderer::TexturingState& target, const Renderer::TexturingState& source)
    {
        target.environmentMode = source.environmentMode;
        target.filter = source.filter;
        target.wrapS = source.wrapS;
        target.wrapT = source.wrapT;
        target.enabled = source.enabled;
        target.coordinateGeneration = source.coordinateGeneration;
        target.oneDimensional = source.oneDimensional;
    }
}

void Renderer::OGLRenderer::GetTextureUnit7State(TextureUnit7State& state)
{
    // Reads slot 7 of the record; the GL unit that slot reaches is irrelevant here.
    CopyTexturing(state, *m_TextureUnitStates[7]);
}

void Renderer::OGLRenderer::GetTextureUnit6State(TextureUnit6State& state)
{
    CopyTexturing(state, *m_TextureUnitStates[6]);
}

void Renderer::OGLRenderer::GetTextureUnit5State(TextureUnit5State& state)
{
    CopyTexturing(state, *m_TextureUnitStates[5]);
}

void Renderer::OGLRenderer::GetTextureUnit4State(TextureUnit4State& state)
{
    CopyTexturing(state, *m_TextureUnitStates[4]);
}

void Renderer::OGLRenderer::GetTextureUnit3State(TextureUnit3State& state)
{
    CopyTexturing(state, *m_TextureUnitStates[3]);
}

void Renderer::OGLRenderer::GetTextureUnit2State(TextureUnit2State& state)
{
    CopyTexturing(state, *m_TextureUnitStates[2]);
}

void Renderer::OGLRenderer::GetTextureUnit1State(TextureUnit1State& state)
{
    CopyTexturing(state, *m_TextureUnitStates[1]);
}

void Renderer::OGLRenderer::GetTextureUnit0State(TextureUnit0State& state)
{
    CopyTexturing(state, *m_TextureUnitStates[0]);
}

void Renderer::OGLRenderer::GetLineState(LineState& state)
{
    // Like every getter below, returns what the last SetLineState stored, not a value queried from
    // GL.
    state = *m_LineState;
}

void Renderer::OGLRenderer::GetPointState(PointState& state)
{
    state = *m_PointState;
}

void Renderer::OGLRenderer::GetDitheringState(DitheringState& state)
{
    state = *m_DitheringState;
}

void Renderer::OGLRenderer::GetTriangleOffsetState(TriangleOffsetState& state)
{
    state = *m_TriangleOffsetState;
}

void Renderer::OGLRenderer::GetStencilBufferState(StencilBufferState& state)
{
    state = *m_StencilBufferState;
}

void Renderer::OGLRenderer::GetDepthBufferState(DepthBufferState& state)
{
    state = *m_DepthBufferState;
}

void Renderer::OGLRenderer::GetShadingState(ShadingState& state)
{
    state = *m_ShadingState;
}

void Renderer::OGLRenderer::GetFillingState(FillingState& state)
{
    state = *m_FillingState;
}

void Renderer::OGLRenderer::GetFogState(FogState& state)
{
    state = *m_FogState;
}

void Renderer::OGLRenderer::GetCullingState(CullingState& state)
{
    state = *m_CullingState;
}

void Renderer::OGLRenderer::GetAlphaTestingState(AlphaTestingState& state)
{
    state = *m_AlphaTestingState;
}

void Renderer::OGLRenderer::GetAlphaBlendingState(AlphaBlendingState& state)
{
    state = *m_AlphaBlendingState;
}

void Renderer::OGLRenderer::GetScissorState(ScissorState& state)
{
    state = *m_ScissorState;
}

void Renderer::OGLRenderer::GetColorMaskState(ColorMaskState& state)
{
    state = *m_ColorMaskState;
}
