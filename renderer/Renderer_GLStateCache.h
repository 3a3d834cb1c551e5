#pragma once

// What the OpenGL context holds, as far as the renderer has set it, so that
// a call that would set a value the context already holds is not made. This
// is not the renderer's record of the render states (what callers read back):
// it only stands between the renderer and the driver, and every value starts
// unknown, so the first call for each is always made.
//
// Values are compared bit for bit. Anything that changes the context behind
// the cache's back must say so: Forget (everything), ForgetTexture (a texture
// name made or deleted), ForgetCurrentColor (a draw with a colour
// array, after which the current colour is undefined).
//
// Calls whose effect depends on more than their arguments are never filtered
// and are not here: light positions and eye planes (transformed by the
// model-view matrix at the call), draws, clears, pixel transfers.

#include <GL/gl.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Renderer
{
class GLStateCache
{
public:
    GLStateCache();

    // Everything unknown again.
    void Forget();
    // Without multitexture the one unit is always the active one.
    void AssumeSingleUnit();
    // A texture name was made or deleted: its parameters and every
    // binding to it are unknown.
    void ForgetTexture(GLuint name);
    // After a draw with the colour array on: the current colour is
    // whatever the driver left.
    void ForgetCurrentColor() { m_Color.known = false; }

    // Every value the cache takes as known, read back from the context:
    // the names of those that differ, comma-separated, or an empty
    // string when none does. For tests; it changes nothing.
    std::string FindDifferences();

    // The calls made into the driver through the cache since the count
    // was last taken (for benchmarks).
    std::uint64_t TakeCallCount();

    // Capabilities. Texture targets and coordinate generation are per
    // active texture unit; anything else not listed here is sent always.
    void Enable(GLenum capability, bool enabled);

    void ActiveTexture(int unit);
    void ClientActiveTexture(int unit);
    int GetActiveTexture() const { return m_ActiveUnit.known ? m_ActiveUnit.value : -1; }
    void BindTexture(GLenum target, GLuint name);
    // A parameter of the texture bound to target on the active unit.
    void TexParameter(GLenum target, GLenum parameter, GLint value);
    void TexEnvMode(GLint mode);

    void BlendFunc(GLenum source, GLenum destination);
    void DepthFunc(GLenum function);
    void DepthMask(GLboolean write);
    void AlphaFunc(GLenum function, GLfloat reference);
    void CullFace(GLenum face);
    void ShadeModel(GLenum model);
    void PolygonMode(GLenum mode);
    void PolygonOffset(GLfloat factor, GLfloat units);
    void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    void ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
    void LineWidth(GLfloat width);
    void PointSize(GLfloat size);
    void LineStipple(GLint factor, GLushort pattern);
    void StencilMask(GLuint mask);
    void StencilFunc(GLenum function, GLint reference, GLuint mask);
    void StencilOp(GLenum fail, GLenum depthFail, GLenum depthPass);
    void FogMode(GLint mode);
    void FogColor(const GLfloat* color);
    void FogValue(GLenum parameter, GLfloat value); // density, start or end
    void LightModelLocalViewer(GLfloat value);
    void LightModelAmbient(const GLfloat* color);
    void Material(GLenum parameter, const GLfloat* values); // four colours, or the shininess
    void Color(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);

    void MatrixMode(GLenum mode);
    // Loads the matrix into mode's stack top (the mode is selected
    // first); for GL_TEXTURE, the active unit's.
    void LoadMatrix(GLenum mode, const GLfloat* matrix);
    // The stack top of mode changed by a call that is not LoadMatrix.
    void ForgetMatrix(GLenum mode);

    void ClientState(GLenum array, bool enabled);
    void VertexPointer(const GLvoid* pointer);
    void NormalPointer(const GLvoid* pointer);
    void ColorPointer(const GLvoid* pointer);
    // Three floats per vertex through the given entry point.
    void SecondaryColorPointer(void (*entry)(GLint, GLenum, GLsizei, const GLvoid*), const GLvoid* pointer);
    void TexCoordPointer(const GLvoid* pointer);

    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void DepthRange(GLclampd nearZ, GLclampd farZ);
    void ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    void ClearDepth(GLclampd depth);
    void ClearStencil(GLint value);

    enum
    {
        MaxUnits = 32
    };

private:
    // A value and whether the context is known to hold it; compared bit
    // for bit, so that -0 and 0 or two NaNs are told apart the way the
    // driver may tell them apart.
    template <class T>
    struct Known
    {
        T value;
        bool known = false;

        // True when the value differs from what the context holds (the
        // call must be made); the new value is then recorded.
        bool Update(const T& next)
        {
            if (known && std::memcmp(&value, &next, sizeof(T)) == 0)
                return false;
            std::memcpy(&value, &next, sizeof(T));
            known = true;
            return true;
        }
    };
    template <int N>
    struct Floats
    {
        GLfloat v[N];
    };
    struct Ints
    {
        GLint a, b, c, d;
    };
    struct Doubles
    {
        GLdouble a, b;
    };
    struct TextureParameters
    {
        Known<GLint> magnification, minification, wrapS, wrapT;
    };
    struct Unit
    {
        Known<GLuint> binding1D, binding2D;
        Known<GLint> environment;
        Known<bool> texture1D, texture2D, generation[4];
        Known<Floats<16>> matrix;
        Known<bool> coordinateArray;
        Known<const GLvoid*> coordinatePointer;
    };

    // The cache entry of a capability, or null when it is not cached.
    Known<bool>* Capability(GLenum capability);
    Unit* ActiveUnit() { return m_ActiveUnit.known ? &m_Units[m_ActiveUnit.value] : nullptr; }
    Unit* ClientUnit() { return m_ClientUnit.known ? &m_Units[m_ClientUnit.value] : nullptr; }
    // The parameters of the texture bound to target on the active unit,
    // or null when the binding is unknown.
    TextureParameters* BoundParameters(GLenum target);
    void Count() { ++m_Calls; }

    enum Global
    {
        CapNormalize,
        CapLighting,
        CapDither,
        CapPolygonOffsetFill,
        CapStencilTest,
        CapDepthTest,
        CapFog,
        CapCullFace,
        CapAlphaTest,
        CapBlend,
        CapScissorTest,
        CapLineStipple,
        CapLineSmooth,
        CapPointSmooth,
        CapLight0,
        CapCount = CapLight0 + 8
    };

    std::uint64_t m_Calls;
    bool m_SingleUnit;
    Known<bool> m_Capabilities[CapCount];
    Known<int> m_ActiveUnit;
    Known<int> m_ClientUnit;
    Unit m_Units[MaxUnits];
    // Parameters of each texture name, indexed by name.
    std::vector<TextureParameters> m_Textures;

    Known<Ints> m_BlendFunc;
    Known<GLenum> m_DepthFunc;
    Known<GLboolean> m_DepthMask;
    Known<Floats<2>> m_AlphaFunc; // function (as a float's bits), reference
    Known<GLenum> m_CullFace;
    Known<GLenum> m_ShadeModel;
    Known<GLenum> m_PolygonMode;
    Known<Floats<2>> m_PolygonOffset;
    Known<Ints> m_Scissor;
    Known<Ints> m_ColorMask;
    Known<GLfloat> m_LineWidth;
    Known<GLfloat> m_PointSize;
    Known<Ints> m_LineStipple;
    Known<GLuint> m_StencilMask;
    Known<Ints> m_StencilFunc;
    Known<Ints> m_StencilOp;
    Known<GLint> m_FogMode;
    Known<Floats<4>> m_FogColor;
    Known<GLfloat> m_FogDensity, m_FogStart, m_FogEnd;
    Known<GLfloat> m_LocalViewer;
    Known<Floats<4>> m_LightAmbient;
    Known<Floats<4>> m_Material[4]; // ambient, diffuse, specular, emission
    Known<GLfloat> m_Shininess;
    Known<Floats<4>> m_Color;

    Known<GLenum> m_MatrixMode;
    Known<Floats<16>> m_ModelView;
    Known<Floats<16>> m_Projection;

    Known<bool> m_VertexArray, m_NormalArray, m_ColorArray, m_SecondaryColorArray;
    Known<const GLvoid*> m_VertexPointer, m_NormalPointer, m_ColorPointer, m_SecondaryColorPointer;

    Known<Ints> m_Viewport;
    Known<Doubles> m_DepthRange;
    Known<Floats<4>> m_ClearColor;
    Known<GLdouble> m_ClearDepth;
    Known<GLint> m_ClearStencil;
};
} // namespace Renderer
