/*
 * Wraps fixed-function OpenGL state calls in a shadow copy of the context's state, so that a call
 * reaches the driver only when the cache does not already hold its value. Each setter asks its
 * Known slot to Update. When Update returns false, the setter returns without calling GL;
 * otherwise it calls Count and then the GL function. Per-unit state lives in m_Units and is
 * reached through the active (server) unit or the client unit. Texture parameters live in
 * m_Textures, indexed by texture name. Forget, ForgetTexture and ForgetMatrix drop what the cache
 * knows after the context changed behind its back, and FindDifferences reads the context back and
 * names every cached value that disagrees with it.
 */
#include "Renderer_GLStateCache.h"

#include "Renderer_GLExtensions.h"

#include <algorithm>

namespace
{
    // Copies an alpha-function enum's bit pattern into a float, so that the function and the float
    // reference share one Floats<2> slot. memcpy keeps this free of the aliasing problem that a
    // pointer cast would have, and FindDifferences packs the queried function the same way, so
    // both sides compare bit for bit.
    GLfloat Bits(GLenum value)
    {
        GLfloat bits;
        // If GLenum and GLfloat ever differ in size, the build fails instead of copying part of
        // the value.
        static_assert(sizeof bits == sizeof value, "an enum fits a float's bits");
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
}

Renderer::GLStateCache::GLStateCache() : m_Calls(0), m_SingleUnit(false)
{
}

// Drops every cached value by assigning a fresh cache. It keeps the running call count and
// re-applies the single-unit assumption, so a driver without multitexture still resolves per-unit
// state to unit 0 afterwards.
void Renderer::GLStateCache::Forget()
{
    // Both values must be read before the assignment below overwrites them.
    const std::uint64_t calls = m_Calls;
    const bool singleUnit = m_SingleUnit;
    *this = GLStateCache();
    m_Calls = calls;
    if (singleUnit)
        AssumeSingleUnit();
}

// Records unit 0 as both the active unit and the client unit without any GL call, so that
// ActiveUnit and ClientUnit find unit 0 even though ActiveTexture and ClientActiveTexture never
// send anything without their entry points. FindDifferences then skips comparing the unit
// selection with the context.
void Renderer::GLStateCache::AssumeSingleUnit()
{
    m_SingleUnit = true;
    m_ActiveUnit.Update(0);
    m_ClientUnit.Update(0);
}

void Renderer::GLStateCache::ForgetTexture(GLuint name)
{
    // A name at or past the end of m_Textures never had parameters recorded, so only names inside
    // the table are reset.
    if (name < m_Textures.size())
        m_Textures[name] = TextureParameters();
    // A deleted texture leaves the units it was bound to.
    for (Unit& unit : m_Units)
    {
        // A unit bound to the name loses its known binding, so the next BindTexture on that unit
        // is sent whatever name it binds.
        if (unit.binding1D.value == name)
            unit.binding1D.known = false;
        if (unit.binding2D.value == name)
            unit.binding2D.known = false;
    }
}

std::uint64_t Renderer::GLStateCache::TakeCallCount()
{
    // Returns the count and zeroes it, so each call reports only what was gathered since the
    // previous call.
    const std::uint64_t calls = m_Calls;
    m_Calls = 0;
    return calls;
}

// Maps a GL capability to its cached flag. Global capabilities map to m_Capabilities, lights map
// by offset, and texture capabilities map to the active unit's slots. Null means the capability is
// not cached, or that no active unit is known; Enable then always sends the call.
Renderer::GLStateCache::Known<bool>* Renderer::GLStateCache::Capability(GLenum capability)
{
    switch (capability)
    {
    case GL_NORMALIZE: return &m_Capabilities[CapNormalize];
    case GL_LIGHTING: return &m_Capabilities[CapLighting];
    case GL_DITHER: return &m_Capabilities[CapDither];
    case GL_POLYGON_OFFSET_FILL: return &m_Capabilities[CapPolygonOffsetFill];
    case GL_STENCIL_TEST: return &m_Capabilities[CapStencilTest];
    case GL_DEPTH_TEST: return &m_Capabilities[CapDepthTest];
    case GL_FOG: return &m_Capabilities[CapFog];
    case GL_CULL_FACE: return &m_Capabilities[CapCullFace];
    case GL_ALPHA_TEST: return &m_Capabilities[CapAlphaTest];
    case GL_BLEND: return &m_Capabilities[CapBlend];
    case GL_SCISSOR_TEST: return &m_Capabilities[CapScissorTest];
    case GL_LINE_STIPPLE: return &m_Capabilities[CapLineStipple];
    case GL_LINE_SMOOTH: return &m_Capabilities[CapLineSmooth];
    case GL_POINT_SMOOTH: return &m_Capabilities[CapPointSmooth];
    default: break;
    }
    // Eight lights: for example, GL_LIGHT0 + 3 maps to slot CapLight0 + 3. GL_LIGHT0 + 8 falls
    // through to the texture switch and returns null.
    if (capability >= GL_LIGHT0 && capability < GL_LIGHT0 + 8)
        return &m_Capabilities[CapLight0 + (capability - GL_LIGHT0)];
    Unit* unit = ActiveUnit();
    if (unit == nullptr)
        return nullptr;
    switch (capability)
    {
    case GL_TEXTURE_1D: return &unit->texture1D;
    case GL_TEXTURE_2D: return &unit->texture2D;
    case GL_TEXTURE_GEN_S: return &unit->generation[0];
    case GL_TEXTURE_GEN_T: return &unit->generation[1];
    case GL_TEXTURE_GEN_R: return &unit->generation[2];
    case GL_TEXTURE_GEN_Q: return &unit->generation[3];
    default: return nullptr;
    }
}

void Renderer::GLStateCache::Enable(GLenum capability, bool enabled)
{
    Known<bool>* cached = Capability(capability);
    // A null slot skips the check, so uncached capabilities reach GL every time.
    if (cached != nullptr && !cached->Update(enabled))
        return;
    Count();
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

void Renderer::GLStateCache::ActiveTexture(int unit)
{
    // An out-of-range unit, or a driver without the entry point, is ignored entirely: m_ActiveUnit
    // keeps its old value and nothing is counted.
    if (unit < 0 || unit >= MaxUnits || g_GLEntryPoints.activeTextureARB == nullptr)
        return;
    if (!m_ActiveUnit.Update(unit))
        return;
    Count();
    // Unit indexes become enums by offset: unit 2 becomes GL_TEXTURE0_ARB + 2.
    g_GLEntryPoints.activeTextureARB(GL_TEXTURE0_ARB + GLenum(unit));
}

void Renderer::GLStateCache::ClientActiveTexture(int unit)
{
    // The same rule as ActiveTexture, applied to the client-side unit used by the coordinate
    // arrays.
    if (unit < 0 || unit >= MaxUnits || g_GLEntryPoints.clientActiveTextureARB == nullptr)
        return;
    if (!m_ClientUnit.Update(unit))
        return;
    Count();
    g_GLEntryPoints.clientActiveTextureARB(GL_TEXTURE0_ARB + GLenum(unit));
}

void Renderer::GLStateCache::BindTexture(GLenum target, GLuint name)
{
    if (Unit* unit = ActiveUnit())
    {
        // Any target other than GL_TEXTURE_1D is recorded as the 2D binding.
        Known<GLuint>& binding = target == GL_TEXTURE_1D ? unit->binding1D : unit->binding2D;
        if (!binding.Update(name))
            return;
    }
    // Reached either on a change or when no active unit is known; in the second case the binding
    // is sent without being recorded.
    Count();
    glBindTexture(target, name);
}

// Finds the parameter record of the texture bound to target on the active unit. Returns null when
// no unit is known or the binding is unknown or 0.
Renderer::GLStateCache::TextureParameters* Renderer::GLStateCache::BoundParameters(GLenum target)
{
    Unit* unit = ActiveUnit();
    if (unit == nullptr)
        return nullptr;
    const Known<GLuint>& binding = target == GL_TEXTURE_1D ? unit->binding1D : unit->binding2D;
    // Texture 0 is the default texture of each unit, not one object: its
    // parameters are not kept.
    if (!binding.known || binding.value == 0)
        return nullptr;
    // The table grows so that the name can index it: binding 40 with 10 records resizes it to 41.
    // Names are used directly as indexes, so large names make a large table.
    if (binding.value >= m_Textures.size())
        m_Textures.resize(std::size_t(binding.value) + 1);
    return &m_Textures[binding.value];
}

void Renderer::GLStateCache::TexParameter(GLenum target, GLenum parameter, GLint value)
{
    if (TextureParameters* parameters = BoundParameters(target))
    {
        Known<GLint>* cached = nullptr;
        // Only the two filters and the S and T wraps are cached; every other parameter is always
        // sent.
        switch (parameter)
        {
        case GL_TEXTURE_MAG_FILTER: cached = &parameters->magnification; break;
        case GL_TEXTURE_MIN_FILTER: cached = &parameters->minification; break;
        case GL_TEXTURE_WRAP_S: cached = &parameters->wrapS; break;
        case GL_TEXTURE_WRAP_T: cached = &parameters->wrapT; break;
        default: break;
        }
        // Without a bound record, or for an uncached parameter, the call goes through unchecked.
        if (cached != nullptr && !cached->Update(value))
            return;
    }
    Count();
    glTexParameteri(target, parameter, value);
}

void Renderer::GLStateCache::TexEnvMode(GLint mode)
{
    // The environment mode is kept per unit, because GL_TEXTURE_ENV belongs to the active unit.
    if (Unit* unit = ActiveUnit())
    {
        if (!unit->environment.Update(mode))
            return;
    }
    Count();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

void Renderer::GLStateCache::BlendFunc(GLenum source, GLenum destination)
{
    // Padded with zeros to fill the four-int record, which FindDifferences rebuilds the same way
    // from the context.
    if (!m_BlendFunc.Update(Ints{GLint(source), GLint(destination), 0, 0}))
        return;
    Count();
    glBlendFunc(source, destination);
}

void Renderer::GLStateCache::DepthFunc(GLenum function)
{
    if (!m_DepthFunc.Update(function))
        return;
    Count();
    glDepthFunc(function);
}

void Renderer::GLStateCache::DepthMask(GLboolean write)
{
    if (!m_DepthMask.Update(write))
        return;
    Count();
    glDepthMask(write);
}

void Renderer::GLStateCache::AlphaFunc(GLenum function, GLfloat reference)
{
    // The function and reference are cached as one value, so changing either one sends both.
    if (!m_AlphaFunc.Update(Floats<2>{{Bits(function), reference}}))
        return;
    Count();
    glAlphaFunc(function, reference);
}

void Renderer::GLStateCache::CullFace(GLenum face)
{
    if (!m_CullFace.Update(face))
        return;
    Count();
    glCullFace(face);
}

void Renderer::GLStateCache::ShadeModel(GLenum model)
{
    if (!m_ShadeModel.Update(model))
        return;
    Count();
    glShadeModel(model);
}

void Renderer::GLStateCache::PolygonMode(GLenum mode)
{
    if (!m_PolygonMode.Update(mode))
        return;
    Count();
    // Always sets both faces, which is why a single mode is cached and FindDifferences checks
    // front and back against it.
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void Renderer::GLStateCache::PolygonOffset(GLfloat factor, GLfloat units)
{
    if (!m_PolygonOffset.Update(Floats<2>{{factor, units}}))
        return;
    Count();
    glPolygonOffset(factor, units);
}

void Renderer::GLStateCache::Scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (!m_Scissor.Update(Ints{x, y, width, height}))
        return;
    Count();
    glScissor(x, y, width, height);
}

void Renderer::GLStateCache::ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    if (!m_ColorMask.Update(Ints{red, green, blue, alpha}))
        return;
    Count();
    glColorMask(red, green, blue, alpha);
}

void Renderer::GLStateCache::LineWidth(GLfloat width)
{
    if (!m_LineWidth.Update(width))
        return;
    Count();
    glLineWidth(width);
}

void Renderer::GLStateCache::PointSize(GLfloat size)
{
    if (!m_PointSize.Update(size))
        return;
    Count();
    glPointSize(size);
}

void Renderer::GLStateCache::LineStipple(GLint factor, GLushort pattern)
{
    // The 16-bit pattern is widened into the int record alongside the repeat factor.
    if (!m_LineStipple.Update(Ints{factor, pattern, 0, 0}))
        return;
    Count();
    glLineStipple(factor, pattern);
}

void Renderer::GLStateCache::StencilMask(GLuint mask)
{
    if (!m_StencilMask.Update(mask))
        return;
    Count();
    glStencilMask(mask);
}

void Renderer::GLStateCache::StencilFunc(GLenum function, GLint reference, GLuint mask)
{
    // Function, reference and mask are cached together, so changing any of them resends all three.
    if (!m_StencilFunc.Update(Ints{GLint(function), reference, GLint(mask), 0}))
        return;
    Count();
    glStencilFunc(function, reference, mask);
}

void Renderer::GLStateCache::StencilOp(GLenum fail, GLenum depthFail, GLenum depthPass)
{
    if (!m_StencilOp.Update(Ints{GLint(fail), GLint(depthFail), GLint(depthPass), 0}))
        return;
    Count();
    glStencilOp(fail, depthFail, depthPass);
}

void Renderer::GLStateCache::FogMode(GLint mode)
{
    if (!m_FogMode.Update(mode))
        return;
    Count();
    glFogi(GL_FOG_MODE, mode);
}

void Renderer::GLStateCache::FogColor(const GLfloat* color)
{
    // color must point to four floats, which are copied into the cache before the call.
    if (!m_FogColor.Update(Floats<4>{{color[0], color[1], color[2], color[3]}}))
        return;
    Count();
    glFogfv(GL_FOG_COLOR, color);
}

void Renderer::GLStateCache::FogValue(GLenum parameter, GLfloat value)
{
    // Only density, start and end are cached; any other fog parameter is sent each time.
    Known<GLfloat>* cached = parameter == GL_FOG_DENSITY ? &m_FogDensity
                             : parameter == GL_FOG_START ? &m_FogStart
                             : parameter == GL_FOG_END   ? &m_FogEnd
                                                         : nullptr;
    if (cached != nullptr && !cached->Update(value))
        return;
    Count();
    glFogf(parameter, value);
}

void Renderer::GLStateCache::LightModelLocalViewer(GLfloat value)
{
    if (!m_LocalViewer.Update(value))
        return;
    Count();
    glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, value);
}

void Renderer::GLStateCache::LightModelAmbient(const GLfloat* color)
{
    if (!m_LightAmbient.Update(Floats<4>{{color[0], color[1], color[2], color[3]}}))
        return;
    Count();
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, color);
}

void Renderer::GLStateCache::Material(GLenum parameter, const GLfloat* values)
{
    // Shininess is a single float with a slot of its own; the colour parameters take four floats.
    if (parameter == GL_SHININESS)
    {
        if (!m_Shininess.Update(values[0]))
            return;
        Count();
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, values[0]);
        return;
    }
    // Ambient, diffuse, specular and emission map to slots 0 to 3. Any other parameter gets -1,
    // skips the cache check and is sent as given.
    const int index = parameter == GL_AMBIENT    ? 0
                      : parameter == GL_DIFFUSE  ? 1
                      : parameter == GL_SPECULAR ? 2
                      : parameter == GL_EMISSION ? 3
                                                 : -1;
    if (index >= 0 && !m_Material[index].Update(Floats<4>{{values[0], values[1], values[2], values[3]}}))
        return;
    Count();
    // Always applied to both faces; FindDifferences reads back only the front.
    glMaterialfv(GL_FRONT_AND_BACK, parameter, values);
}

void Renderer::GLStateCache::Color(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    if (!m_Color.Update(Floats<4>{{red, green, blue, alpha}}))
        return;
    Count();
    glColor4f(red, green, blue, alpha);
}

void Renderer::GLStateCache::MatrixMode(GLenum mode)
{
    if (!m_MatrixMode.Update(mode))
        return;
    Count();
    glMatrixMode(mode);
}

void Renderer::GLStateCache::LoadMatrix(GLenum mode, const GLfloat* matrix)
{
    Known<Floats<16>>* cached = nullptr;
    // Model-view and projection have their own slots. Any other mode is cached as the active
    // unit's texture matrix, and with no active unit known it is not cached.
    if (mode == GL_MODELVIEW)
        cached = &m_ModelView;
    else if (mode == GL_PROJECTION)
        cached = &m_Projection;
    else if (Unit* unit = ActiveUnit())
        cached = &unit->matrix;
    if (cached != nullptr)
    {
        Floats<16> next;
        std::memcpy(next.v, matrix, sizeof next.v);
        // The whole matrix is compared, so loading the same 16 values again costs no GL call at
        // all.
        if (!cached->Update(next))
            return;
    }
    // The mode switch comes after the cache check, so an unchanged matrix does not even select its
    // mode. MatrixMode itself sends nothing when the mode is already current, and it leaves that
    // mode selected afterwards.
    MatrixMode(mode);
    Count();
    glLoadMatrixf(matrix);
}

void Renderer::GLStateCache::ForgetMatrix(GLenum mode)
{
    // For a texture matrix with no active unit known, the affected unit cannot be told, so every
    // unit's matrix is forgotten.
    if (mode == GL_MODELVIEW)
        m_ModelView.known = false;
    else if (mode == GL_PROJECTION)
        m_Projection.known = false;
    else if (Unit* unit = ActiveUnit())
        unit->matrix.known = false;
    else
        for (Unit& each : m_Units)
            each.matrix.known = false;
}

void Renderer::GLStateCache::ClientState(GLenum array, bool enabled)
{
    Known<bool>* cached = nullptr;
    switch (array)
    {
    case GL_VERTEX_ARRAY: cached = &m_VertexArray; break;
    case GL_NORMAL_ARRAY: cached = &m_NormalArray; break;
    case GL_COLOR_ARRAY: cached = &m_ColorArray; break;
    case GL_SECONDARY_COLOR_ARRAY: cached = &m_SecondaryColorArray; break;
    case GL_TEXTURE_COORD_ARRAY:
        // The texture-coordinate array belongs to the client unit, not the active unit; with no
        // client unit known, it is not cached.
        if (Unit* unit = ClientUnit())
            cached = &unit->coordinateArray;
        break;
    default: break;
    }
    if (cached != nullptr && !cached->Update(enabled))
        return;
    Count();
    if (enabled)
        glEnableClientState(array);
    else
        glDisableClientState(array);
}

void Renderer::GLStateCache::VertexPointer(const GLvoid* pointer)
{
    // Only the pointer is cached, because the format is fixed here: three floats per vertex,
    // tightly packed.
    if (!m_VertexPointer.Update(pointer))
        return;
    Count();
    glVertexPointer(3, GL_FLOAT, 0, pointer);
}

void Renderer::GLStateCache::NormalPointer(const GLvoid* pointer)
{
    if (!m_NormalPointer.Update(pointer))
        return;
    Count();
    // Normals are always three floats, tightly packed.
    glNormalPointer(GL_FLOAT, 0, pointer);
}

void Renderer::GLStateCache::ColorPointer(const GLvoid* pointer)
{
    if (!m_ColorPointer.Update(pointer))
        return;
    Count();
    // Four floats per colour, tightly packed.
    glColorPointer(4, GL_FLOAT, 0, pointer);
}

// The caller chooses the core or EXT entry point and must pass one that is not null. Only the
// pointer is cached, so switching entries with the same pointer sends nothing.
void Renderer::GLStateCache::SecondaryColorPointer(void (*entry)(GLint, GLenum, GLsizei, const GLvoid*),
                                                   const GLvoid* pointer)
{
    if (!m_SecondaryColorPointer.Update(pointer))
        return;
    Count();
    entry(3, GL_FLOAT, 0, pointer);
}

void Renderer::GLStateCache::TexCoordPointer(const GLvoid* pointer)
{
    if (Unit* unit = ClientUnit())
    {
        if (!unit->coordinatePointer.Update(pointer))
            return;
    }
    Count();
    // Two floats per coordinate, tightly packed, for the client unit's array.
    glTexCoordPointer(2, GL_FLOAT, 0, pointer);
}

void Renderer::GLStateCache::Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (!m_Viewport.Update(Ints{x, y, width, height}))
        return;
    Count();
    glViewport(x, y, width, height);
}

void Renderer::GLStateCache::DepthRange(GLclampd nearZ, GLclampd farZ)
{
    // Kept as doubles, the type GL takes, so FindDifferences compares them without conversion.
    if (!m_DepthRange.Update(Doubles{nearZ, farZ}))
        return;
    Count();
    glDepthRange(nearZ, farZ);
}

void Renderer::GLStateCache::ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    if (!m_ClearColor.Update(Floats<4>{{red, green, blue, alpha}}))
        return;
    Count();
    glClearColor(red, green, blue, alpha);
}

void Renderer::GLStateCache::ClearDepth(GLclampd depth)
{
    if (!m_ClearDepth.Update(depth))
        return;
    Count();
    glClearDepth(depth);
}

void Renderer::GLStateCache::ClearStencil(GLint value)
{
    if (!m_ClearStencil.Update(value))
        return;
    Count();
    glClearStencil(value);
}

// ---------------------------------------------------------------------------
// The check against the context

namespace
{
    // Collects the names of mismatching values into one comma-separated text.
    class DifferenceList
    {
    public:
        template <class T>
        void Compare(const char* what, const T& cached, const T& actual)
        {
            // The comparison is bytewise, so floats match only when their bits match: 0.0 and -0.0
            // count as different.
            if (std::memcmp(&cached, &actual, sizeof(T)) != 0)
                Add(what);
        }
        void Add(const char* what)
        {
            if (!m_Text.empty())
                m_Text += ", ";
            m_Text += what;
        }
        void Add(const std::string& what) { Add(what.c_str()); }
        const std::string& Text() const { return m_Text; }

    private:
        std::string m_Text;
    };

    // A scalar query; if GL leaves the value unset, the result is 0.
    GLint Integer(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    GLfloat Float(GLenum name)
    {
        GLfloat value = 0.0f;
        glGetFloatv(name, &value);
        return value;
    }
}

std::string Renderer::GLStateCache::FindDifferences()
{
    DifferenceList differences;

    // The order must follow the Cap slots that Capability fills: entry i is checked against
    // m_Capabilities[i].
    static const GLenum capabilities[CapCount] = {
        GL_NORMALIZE,  GL_LIGHTING,     GL_DITHER,       GL_POLYGON_OFFSET_FILL, GL_STENCIL_TEST,
        GL_DEPTH_TEST, GL_FOG,          GL_CULL_FACE,    GL_ALPHA_TEST,          GL_BLEND,
        GL_SCISSOR_TEST, GL_LINE_STIPPLE, GL_LINE_SMOOTH, GL_POINT_SMOOTH,       GL_LIGHT0,
        GL_LIGHT1,     GL_LIGHT2,       GL_LIGHT3,       GL_LIGHT4,              GL_LIGHT5,
        GL_LIGHT6,     GL_LIGHT7};
    for (int i = 0; i < CapCount; ++i)
        if (m_Capabilities[i].known && m_Capabilities[i].value != (glIsEnabled(capabilities[i]) == GL_TRUE))
            differences.Add("capability 0x" + std::to_string(capabilities[i]));

    // GL reports the unit as an enum (GL_TEXTURE0 + index), so the cached index is offset the same
    // way before comparing. Single-unit mode skips this check.
    if (m_ActiveUnit.known && !m_SingleUnit && Integer(GL_ACTIVE_TEXTURE) != GLint(GL_TEXTURE0 + m_ActiveUnit.value))
        differences.Add("active texture unit");
    if (m_ClientUnit.known && !m_SingleUnit &&
        Integer(GL_CLIENT_ACTIVE_TEXTURE) != GLint(GL_TEXTURE0 + m_ClientUnit.value))
        differences.Add("client texture unit");

    // Each unit, selected in turn behind the cache's back and put back.
    const GLint activeUnit = Integer(GL_ACTIVE_TEXTURE);
    const GLint clientUnit = Integer(GL_CLIENT_ACTIVE_TEXTURE);
    // Checks as many units as both the cache and the driver have. Without the entry point, only
    // the currently selected unit, slot 0, is checked. Coordinate units are counted separately,
    // from GL_MAX_TEXTURE_COORDS.
    const GLint units = g_GLEntryPoints.activeTextureARB != nullptr ? std::min<GLint>(MaxUnits, Integer(GL_MAX_TEXTURE_UNITS)) : 1;
    const GLint coordinateUnits =
        g_GLEntryPoints.clientActiveTextureARB != nullptr ? std::min<GLint>(MaxUnits, Integer(GL_MAX_TEXTURE_COORDS)) : 1;
    for (GLint index = 0; index < units; ++index)
    {
        Unit& unit = m_Units[index];
        // The entry point is called directly, not through ActiveTexture, so m_ActiveUnit and the
        // call count stay as they were.
        if (g_GLEntryPoints.activeTextureARB != nullptr)
            g_GLEntryPoints.activeTextureARB(GL_TEXTURE0 + GLenum(index));
        const std::string prefix = "unit " + std::to_string(index) + " ";
        struct Binding
        {
            Known<GLuint>* cached;
            GLenum target;
            GLenum query;
        } bindings[2] = {{&unit.binding1D, GL_TEXTURE_1D, GL_TEXTURE_BINDING_1D},
                         {&unit.binding2D, GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D}};
        for (const Binding& binding : bindings)
        {
            if (!binding.cached->known)
                continue;
            // On a binding mismatch the parameters are not read, because the context would report
            // another texture's values.
            if (GLuint(Integer(binding.query)) != binding.cached->value)
            {
                differences.Add(prefix + "binding");
                continue;
            }
            // Texture 0 and names without a record have no parameters to check.
            if (binding.cached->value == 0 || binding.cached->value >= m_Textures.size())
                continue;
            const TextureParameters& parameters = m_Textures[binding.cached->value];
            const struct
            {
                const Known<GLint>* cached;
                GLenum name;
            } checks[4] = {{&parameters.magnification, GL_TEXTURE_MAG_FILTER},
                           {&parameters.minification, GL_TEXTURE_MIN_FILTER},
                           {&parameters.wrapS, GL_TEXTURE_WRAP_S},
                           {&parameters.wrapT, GL_TEXTURE_WRAP_T}};
            for (const auto& check : checks)
            {
                GLint value = 0;
                // Reads from the texture bound to target on the selected unit, which the check
                // above has just confirmed is the cached one.
                glGetTexParameteriv(binding.target, check.name, &value);
                if (check.cached->known && check.cached->value != value)
                    differences.Add(prefix + "texture parameter 0x" + std::to_string(check.name));
            }
        }
        if (unit.environment.known)
        {
            GLint mode = 0;
            // GL_TEXTURE_ENV is read for the unit selected in this iteration.
            glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
            if (mode != unit.environment.value)
                differences.Add(prefix + "environment");
        }
        const struct
        {
            const Known<bool>* cached;
            GLenum capability;
        } enables[6] = {{&unit.texture1D, GL_TEXTURE_1D},        {&unit.texture2D, GL_TEXTURE_2D},
                        {&unit.generation[0], GL_TEXTURE_GEN_S}, {&unit.generation[1], GL_TEXTURE_GEN_T},
                        {&unit.generation[2], GL_TEXTURE_GEN_R}, {&unit.generation[3], GL_TEXTURE_GEN_Q}};
        for (const auto& enable : enables)
            if (enable.cached->known && enable.cached->value != (glIsEnabled(enable.capability) == GL_TRUE))
                differences.Add(prefix + "capability 0x" + std::to_string(enable.capability));
        if (unit.matrix.known)
        {
            Floats<16> matrix;
            // Reads the selected unit's texture matrix without changing the matrix mode.
            glGetFloatv(GL_TEXTURE_MATRIX, matrix.v);
            differences.Compare((prefix + "texture matrix").c_str(), unit.matrix.value, matrix);
        }
    }
    // The coordinate arrays are selected through the client unit, which is separate from the
    // active unit used in the loop above.
    for (GLint index = 0; index < coordinateUnits; ++index)
    {
        Unit& unit = m_Units[index];
        if (g_GLEntryPoints.clientActiveTextureARB != nullptr)
            g_GLEntryPoints.clientActiveTextureARB(GL_TEXTURE0 + GLenum(index));
        if (unit.coordinateArray.known &&
            unit.coordinateArray.value != (glIsEnabled(GL_TEXTURE_COORD_ARRAY) == GL_TRUE))
            differences.Add("unit " + std::to_string(index) + " coordinate array");
        GLvoid* pointer = nullptr;
        // The pointer is always read but compared only when known.
        glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &pointer);
        if (unit.coordinatePointer.known && unit.coordinatePointer.value != pointer)
            differences.Add("unit " + std::to_string(index) + " coordinate pointer");
    }
    // Puts back the units selected before the check. The saved values are already
    // GL_TEXTURE0-based enums, so they are passed back as they are.
    if (g_GLEntryPoints.activeTextureARB != nullptr)
        g_GLEntryPoints.activeTextureARB(GLenum(activeUnit));
    if (g_GLEntryPoints.clientActiveTextureARB != nullptr)
        g_GLEntryPoints.clientActiveTextureARB(GLenum(clientUnit));

    if (m_BlendFunc.known)
        differences.Compare("blend function", m_BlendFunc.value,
                            Ints{Integer(GL_BLEND_SRC), Integer(GL_BLEND_DST), 0, 0});
    if (m_DepthFunc.known)
        differences.Compare("depth function", m_DepthFunc.value, GLenum(Integer(GL_DEPTH_FUNC)));
    if (m_DepthMask.known)
        differences.Compare("depth mask", m_DepthMask.value, GLboolean(Integer(GL_DEPTH_WRITEMASK)));
    if (m_AlphaFunc.known)
        differences.Compare("alpha function", m_AlphaFunc.value,
                            Floats<2>{{Bits(GLenum(Integer(GL_ALPHA_TEST_FUNC))), Float(GL_ALPHA_TEST_REF)}});
    if (m_CullFace.known)
        differences.Compare("cull face", m_CullFace.value, GLenum(Integer(GL_CULL_FACE_MODE)));
    if (m_ShadeModel.known)
        differences.Compare("shade model", m_ShadeModel.value, GLenum(Integer(GL_SHADE_MODEL)));
    if (m_PolygonMode.known)
    {
        GLint modes[2] = {0, 0}; // front and back
        glGetIntegerv(GL_POLYGON_MODE, modes);
        // Each face is compared with the one cached mode, so a context whose faces differ from it
        // can report "polygon mode" twice.
        differences.Compare("polygon mode", m_PolygonMode.value, GLenum(modes[0]));
        differences.Compare("polygon mode", m_PolygonMode.value, GLenum(modes[1]));
    }
    if (m_PolygonOffset.known)
        differences.Compare("polygon offset", m_PolygonOffset.value,
                            Floats<2>{{Float(GL_POLYGON_OFFSET_FACTOR), Float(GL_POLYGON_OFFSET_UNITS)}});
    if (m_Scissor.known)
    {
        Ints box;
        // The scissor query writes four ints starting at box's first member.
        glGetIntegerv(GL_SCISSOR_BOX, &box.a);
        differences.Compare("scissor box", m_Scissor.value, box);
    }
    if (m_ColorMask.known)
    {
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        // The booleans are widened into Ints in the same way ColorMask packs them.
        differences.Compare("colour mask", m_ColorMask.value, Ints{mask[0], mask[1], mask[2], mask[3]});
    }
    if (m_LineWidth.known)
        differences.Compare("line width", m_LineWidth.value, Float(GL_LINE_WIDTH));
    if (m_PointSize.known)
        differences.Compare("point size", m_PointSize.value, Float(GL_POINT_SIZE));
    if (m_LineStipple.known)
        differences.Compare("line stipple", m_LineStipple.value,
                            Ints{Integer(GL_LINE_STIPPLE_REPEAT), Integer(GL_LINE_STIPPLE_PATTERN), 0, 0});
    // The context keeps as many bits of the stencil masks and reference as
    // the stencil buffer has.
    const GLint stencilBits = Integer(GL_STENCIL_BITS);
    // For example, 8 stencil bits give 0xFF. For 32 bits or more the mask is all ones, which also
    // avoids shifting by 32.
    const GLuint stencilMask = stencilBits >= 32 ? ~0u : (1u << stencilBits) - 1u;
    if (m_StencilMask.known)
        differences.Compare("stencil mask", GLuint(m_StencilMask.value & stencilMask),
                            GLuint(GLuint(Integer(GL_STENCIL_WRITEMASK)) & stencilMask));
    if (m_StencilFunc.known)
        differences.Compare("stencil function",
                            Ints{m_StencilFunc.value.a,
                                 std::max<GLint>(0, std::min<GLint>(m_StencilFunc.value.b, GLint(stencilMask))),
                                 GLint(GLuint(m_StencilFunc.value.c) & stencilMask), 0},
                            Ints{Integer(GL_STENCIL_FUNC), Integer(GL_STENCIL_REF),
                                 GLint(GLuint(Integer(GL_STENCIL_VALUE_MASK)) & stencilMask), 0});
    if (m_StencilOp.known)
        differences.Compare("stencil operations", m_StencilOp.value,
                            Ints{Integer(GL_STENCIL_FAIL), Integer(GL_STENCIL_PASS_DEPTH_FAIL),
                                 Integer(GL_STENCIL_PASS_DEPTH_PASS), 0});
    if (m_FogMode.known)
        differences.Compare("fog mode", m_FogMode.value, Integer(GL_FOG_MODE));
    if (m_FogColor.known)
    {
        Floats<4> color;
        glGetFloatv(GL_FOG_COLOR, color.v);
        differences.Compare("fog colour", m_FogColor.value, color);
    }
    if (m_FogDensity.known)
        differences.Compare("fog density", m_FogDensity.value, Float(GL_FOG_DENSITY));
    if (m_FogStart.known)
        differences.Compare("fog start", m_FogStart.value, Float(GL_FOG_START));
    if (m_FogEnd.known)
        differences.Compare("fog end", m_FogEnd.value, Float(GL_FOG_END));
    if (m_LocalViewer.known)
        differences.Compare("local viewer", m_LocalViewer.value, Float(GL_LIGHT_MODEL_LOCAL_VIEWER));
    if (m_LightAmbient.known)
    {
        Floats<4> ambient;
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient.v);
        differences.Compare("light model ambient", m_LightAmbient.value, ambient);
    }
    const GLenum materials[4] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
    for (int i = 0; i < 4; ++i)
        if (m_Material[i].known)
        {
            Floats<4> values;
            // Only the front material is read, although Material sets both faces.
            glGetMaterialfv(GL_FRONT, materials[i], values.v);
            differences.Compare("material", m_Material[i].value, values);
        }
    if (m_Shininess.known)
    {
        GLfloat shininess = 0.0f;
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        differences.Compare("shininess", m_Shininess.value, shininess);
    }
    if (m_Color.known)
    {
        Floats<4> color;
        glGetFloatv(GL_CURRENT_COLOR, color.v);
        differences.Compare("current colour", m_Color.value, color);
    }

    if (m_MatrixMode.known)
        differences.Compare("matrix mode", m_MatrixMode.value, GLenum(Integer(GL_MATRIX_MODE)));
    if (m_ModelView.known)
    {
        Floats<16> matrix;
        glGetFloatv(GL_MODELVIEW_MATRIX, matrix.v);
        differences.Compare("model-view matrix", m_ModelView.value, matrix);
    }
    if (m_Projection.known)
    {
        Floats<16> matrix;
        glGetFloatv(GL_PROJECTION_MATRIX, matrix.v);
        differences.Compare("projection matrix", m_Projection.value, matrix);
    }

    const struct
    {
        const Known<bool>* enabled;
        const Known<const GLvoid*>* pointer;
        GLenum array;
        GLenum query;
        const char* name;
    } arrays[4] = {
        {&m_VertexArray, &m_VertexPointer, GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER, "vertex array"},
        {&m_NormalArray, &m_NormalPointer, GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER, "normal array"},
        {&m_ColorArray, &m_ColorPointer, GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER, "colour array"},
        {&m_SecondaryColorArray, &m_SecondaryColorPointer, GL_SECONDARY_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY_POINTER,
         "secondary colour array"}};
    for (const auto& array : arrays)
    {
        if (array.enabled->known && array.enabled->value != (glIsEnabled(array.array) == GL_TRUE))
            differences.Add(array.name);
        GLvoid* pointer = nullptr;
        glGetPointerv(array.query, &pointer);
        // As with the texture-coordinate arrays, the pointer is read every time but compared only
        // when known.
        if (array.pointer->known && array.pointer->value != pointer)
            differences.Add(std::string(array.name) + " pointer");
    }

    if (m_Viewport.known)
    {
        Ints viewport;
        glGetIntegerv(GL_VIEWPORT, &viewport.a);
        differences.Compare("viewport", m_Viewport.value, viewport);
    }
    if (m_DepthRange.known)
    {
        GLdouble range[2];
        // Read as doubles to match the doubles cached by DepthRange.
        glGetDoublev(GL_DEPTH_RANGE, range);
        differences.Compare("depth range", m_DepthRange.value, Doubles{range[0], range[1]});
    }
    if (m_ClearColor.known)
    {
        Floats<4> color;
        glGetFloatv(GL_COLOR_CLEAR_VALUE, color.v);
        differences.Compare("clear colour", m_ClearColor.value, color);
    }
    if (m_ClearDepth.known)
    {
        GLdouble depth = 0.0;
        glGetDoublev(GL_DEPTH_CLEAR_VALUE, &depth);
        differences.Compare("clear depth", m_ClearDepth.value, depth);
    }
    if (m_ClearStencil.known)
        differences.Compare("clear stencil", m_ClearStencil.value, Integer(GL_STENCIL_CLEAR_VALUE));
    // Empty when no known value differs from the context.
    return differences.Text();
}
