/*
 * Checks that the renderer's cached render-state records, colour, matrices and texture bindings
 * match what OpenGL reports through glGet, and can push those records back to the context.
 * SendRecords reads each record through the renderer's getter into a scratch value and hands it
 * straight to the matching setter. RecordDifferences reads each record the same way and compares
 * it, field by field, with the context after mapping engine codes to OpenGL enums through the
 * lookup tables below. It collects the name of every mismatch in a Differences object. It also
 * switches the active texture unit itself and sets it back before returning.
 */
#include "ContextRecordCheck.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_ColorMaskState.h"
#include "Renderer_CullingState.h"
#include "Renderer_DepthBufferState.h"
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
#include "Renderer_ScissorState.h"
#include "Renderer_ShadingState.h"
#include "Renderer_StencilBufferState.h"
#include "Renderer_TexturingState.h"
#include "Renderer_TriangleOffsetState.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace
{
    // The OpenGL values of the engine's codes.
    GLint Comparison(int code)
    {
        // Indexed by the engine's comparison code, so code 3 gives GL_LEQUAL and code 4 gives
        // GL_GREATER.
        static const GLint values[8] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_NOTEQUAL,
                                        GL_ALWAYS};
        // Any code outside 0..7, negative ones included, maps to GL_NEVER. A bad record therefore
        // passes only if the context also holds GL_NEVER.
        return code >= 0 && code < 8 ? values[code] : GL_NEVER;
    }

    GLint Blend(int code)
    {
        // Code 6 gives GL_SRC_ALPHA and code 7 gives GL_ONE_MINUS_SRC_ALPHA. The order follows the
        // engine's blend codes.
        static const GLint values[11] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                                         GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                         GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
        // Codes outside 0..10 fall back to GL_ZERO.
        return code >= 0 && code < 11 ? values[code] : GL_ZERO;
    }

    GLint StencilOperation(int code)
    {
        // Codes 0..5 in the engine's order. For example, code 2 means GL_REPLACE.
        static const GLint values[6] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
        // Codes outside 0..5 fall back to GL_KEEP.
        return code >= 0 && code < 6 ? values[code] : GL_KEEP;
    }

    GLint Environment(int code)
    {
        // Only three codes are mapped: 0 replace, 1 decal, 2 modulate.
        static const GLint values[3] = {GL_REPLACE, GL_DECAL, GL_MODULATE};
        // Any other code, negative or 3 and above, is expected to appear as GL_BLEND in the
        // context.
        return code >= 0 && code < 3 ? values[code] : GL_BLEND;
    }

    GLint Wrap(int code)
    {
        // Code 2 gives GL_CLAMP_TO_EDGE and code 3 gives GL_CLAMP_TO_BORDER.
        static const GLint values[4] = {GL_REPEAT, GL_CLAMP, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER};
        // Codes outside 0..3 fall back to GL_CLAMP.
        return code >= 0 && code < 4 ? values[code] : GL_CLAMP;
    }

    // Fit only for names that return a single integer. Names with several values, such as
    // GL_POLYGON_MODE or GL_SCISSOR_BOX, are read into arrays where they are used.
    GLint Integer(GLenum name)
    {
        // Starts at 0, so a query that writes nothing reads as 0.
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    // Same single-value rule as Integer, for float state.
    GLfloat Float(GLenum name)
    {
        GLfloat value = 0.0f;
        glGetFloatv(name, &value);
        return value;
    }

    bool Enabled(GLenum capability)
    {
        // Only an exact GL_TRUE counts as enabled.
        return glIsEnabled(capability) == GL_TRUE;
    }

    // Gathers the names of mismatching records into one comma-separated line. An empty line means
    // every compared value agreed.
    class Differences
    {
    public:
        // Needs only operator== between the two sides, so it compares ints with GLints, floats
        // with floats, or whole vectors. Floats are compared exactly, with no tolerance.
        template <class A, class B>
        void Expect(const char* what, const A& record, const B& context)
        {
            if (!(record == context))
                Add(what);
        }
        void ExpectColor(const char* what, const Math::Color& record, const GLfloat* context)
        {
            // Copies the four channels into a plain array so the byte comparison does not depend
            // on how Math::Color lays out its members.
            const GLfloat values[4] = {record.r, record.g, record.b, record.a};
            // Bitwise comparison: 0.0f and -0.0f count as different, and any rounding in the
            // context's copy is reported.
            if (std::memcmp(values, context, sizeof values) != 0)
                Add(what);
        }
        void ExpectColor(const char* what, const Math::Color& record, GLenum name)
        {
            // Zero-filled, so channels the query leaves unwritten compare as 0.
            GLfloat context[4] = {};
            glGetFloatv(name, context);
            ExpectColor(what, record, context);
        }
        // Compares all 16 floats bitwise. record.Data() must therefore hold them in the order
        // glGetFloatv returns, which is column-major.
        void ExpectMatrix(const char* what, const Math::Matrix4x4& record, GLenum name)
        {
            GLfloat context[16] = {};
            glGetFloatv(name, context);
            if (std::memcmp(record.Data(), context, sizeof context) != 0)
                Add(what);
        }
        // The first name is added alone and later ones after ", ". Adding "fog" then "fog mode"
        // yields "fog, fog mode".
        void Add(const std::string& what) { m_Text += (m_Text.empty() ? "" : ", ") + what; }
        const std::string& Text() const { return m_Text; }

    private:
        std::string m_Text;
    };

    // Reads the state of whichever unit is active in the context. The caller must already have
    // made unit `unit` active and bound `texture` there. Only unit 0 reads the unit 0 record; any
    // other value reads unit 1's.
    void CompareTexturing(Differences& out, Renderer::IRenderer& renderer, int unit, Renderer::ITexture& texture)
    {
        Renderer::TextureUnit0State unit0;
        Renderer::TextureUnit1State unit1;
        // Points at unit 0's record unless the unit-1 branch below redirects it.
        Renderer::TexturingState* state = &unit0;
        if (unit == 0)
            renderer.GetTextureUnit0State(unit0);
        else
        {
            renderer.GetTextureUnit1State(unit1);
            state = &unit1;
        }
        const std::string prefix = "texture unit " + std::to_string(unit) + " ";
        // The enable flag and the texture parameters are checked on the target the record names:
        // 1D if oneDimensional, otherwise 2D.
        const GLenum target = state->oneDimensional ? GL_TEXTURE_1D : GL_TEXTURE_2D;
        out.Expect((prefix + "enable").c_str(), bool(state->enabled), Enabled(target));
        GLint mode = 0;
        // The environment mode belongs to the active unit, not to the bound texture.
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        out.Expect((prefix + "environment").c_str(), Environment(state->environmentMode), mode);
        // Both filters start at GL_NEAREST, which is also what any filter code other than 0 or 1
        // expects.
        GLint magnification = GL_NEAREST, minification = GL_NEAREST;
        // Code 0 keeps nearest magnification. Minification becomes GL_NEAREST_MIPMAP_NEAREST when
        // the texture has mipmaps.
        if (state->filter == 0)
            minification = texture.HasMipmaps() ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
        else if (state->filter == 1)
        {
            // Code 1 expects linear magnification, and trilinear minification when mipmaps exist.
            magnification = GL_LINEAR;
            minification = texture.HasMipmaps() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
        }
        GLint value = 0;
        glGetTexParameteriv(target, GL_TEXTURE_MAG_FILTER, &value);
        out.Expect((prefix + "magnification").c_str(), magnification, value);
        glGetTexParameteriv(target, GL_TEXTURE_MIN_FILTER, &value);
        out.Expect((prefix + "minification").c_str(), minification, value);
        glGetTexParameteriv(target, GL_TEXTURE_WRAP_S, &value);
        out.Expect((prefix + "wrap s").c_str(), Wrap(state->wrapS), value);
        // Wrap T is compared only for 2D targets; a 1D texture has no T coordinate to check.
        if (target == GL_TEXTURE_2D)
        {
            glGetTexParameteriv(target, GL_TEXTURE_WRAP_T, &value);
            out.Expect((prefix + "wrap t").c_str(), Wrap(state->wrapT), value);
        }
    }
}

namespace
{
    // State is taken by value and used only as scratch space. The getter overwrites it, then the
    // setter sends the renderer's own record to the context. The member-function pointers let one
    // template serve every getter and setter pair.
    template <class State, class Get, class Set>
    void Resend(Renderer::IRenderer& renderer, State state, Get get, Set set)
    {
        (renderer.*get)(state);
        (renderer.*set)(state);
    }
}

// After this, every record listed below has been sent to the context once, whatever the context
// held before. Texture units are resent from 7 down to 0, so unit 0's record is sent last.
void RendererTest::SendRecords(Renderer::IRenderer& renderer)
{
    using R = Renderer::IRenderer;
    // Material has no default constructor, so it is built with zero colours that GetMaterial then
    // overwrites.
    Resend(renderer, Renderer::Material(Math::Color(), Math::Color(), Math::Color(), Math::Color(), 0.0f),
           &R::GetMaterial, &R::SetMaterial);
    Resend(renderer, Renderer::NormalizeNormalsState(), &R::GetNormalizeNormalsState, &R::SetNormalizeNormalsState);
    Resend(renderer, Renderer::LightingState(), &R::GetLightingState, &R::SetLightingState);
    Resend(renderer, Renderer::TextureUnit7State(), &R::GetTextureUnit7State, &R::SetTextureUnit7State);
    Resend(renderer, Renderer::TextureUnit6State(), &R::GetTextureUnit6State, &R::SetTextureUnit6State);
    Resend(renderer, Renderer::TextureUnit5State(), &R::GetTextureUnit5State, &R::SetTextureUnit5State);
    Resend(renderer, Renderer::TextureUnit4State(), &R::GetTextureUnit4State, &R::SetTextureUnit4State);
    Resend(renderer, Renderer::TextureUnit3State(), &R::GetTextureUnit3State, &R::SetTextureUnit3State);
    Resend(renderer, Renderer::TextureUnit2State(), &R::GetTextureUnit2State, &R::SetTextureUnit2State);
    Resend(renderer, Renderer::TextureUnit1State(), &R::GetTextureUnit1State, &R::SetTextureUnit1State);
    Resend(renderer, Renderer::TextureUnit0State(), &R::GetTextureUnit0State, &R::SetTextureUnit0State);
    Resend(renderer, Renderer::LineState(), &R::GetLineState, &R::SetLineState);
    Resend(renderer, Renderer::PointState(), &R::GetPointState, &R::SetPointState);
    Resend(renderer, Renderer::DitheringState(), &R::GetDitheringState, &R::SetDitheringState);
    Resend(renderer, Renderer::TriangleOffsetState(), &R::GetTriangleOffsetState, &R::SetTriangleOffsetState);
    Resend(renderer, Renderer::StencilBufferState(), &R::GetStencilBufferState, &R::SetStencilBufferState);
    Resend(renderer, Renderer::DepthBufferState(), &R::GetDepthBufferState, &R::SetDepthBufferState);
    Resend(renderer, Renderer::ShadingState(), &R::GetShadingState, &R::SetShadingState);
    Resend(renderer, Renderer::FillingState(), &R::GetFillingState, &R::SetFillingState);
    Resend(renderer, Renderer::FogState(), &R::GetFogState, &R::SetFogState);
    Resend(renderer, Renderer::CullingState(), &R::GetCullingState, &R::SetCullingState);
    Resend(renderer, Renderer::AlphaTestingState(), &R::GetAlphaTestingState, &R::SetAlphaTestingState);
    Resend(renderer, Renderer::AlphaBlendingState(), &R::GetAlphaBlendingState, &R::SetAlphaBlendingState);
    Resend(renderer, Renderer::ScissorState(), &R::GetScissorState, &R::SetScissorState);
    Resend(renderer, Renderer::ColorMaskState(), &R::GetColorMaskState, &R::SetColorMaskState);
    // The stipple enable and pattern live outside the state records, so they are re-applied
    // through their own accessors.
    renderer.SetLineStipple(renderer.IsLineStipple());
    renderer.SetLineStipplePattern(renderer.GetLineStipplePattern());
}

std::string RendererTest::RecordDifferences(Renderer::IRenderer& renderer, const std::vector<int>& texturingUnits)
{
    Differences out;

    // Zero colours are placeholders only; GetMaterial overwrites them.
    Renderer::Material material(Math::Color(), Math::Color(), Math::Color(), Math::Color(), 0.0f);
    renderer.GetMaterial(material);
    GLfloat values[4];
    // Only the front-face material is read, so back-face material is never compared.
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, values);
    out.ExpectColor("material ambient", material.ambient, values);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, values);
    out.ExpectColor("material diffuse", material.diffuse, values);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, values);
    out.ExpectColor("material specular", material.specular, values);
    glGetMaterialfv(GL_FRONT, GL_EMISSION, values);
    out.ExpectColor("material emission", material.emission, values);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, values);
    // GL_SHININESS fills only values[0]; the other three entries still hold the emission colour.
    out.Expect("material shininess", material.shininess, values[0]);

    Renderer::NormalizeNormalsState normalize;
    renderer.GetNormalizeNormalsState(normalize);
    out.Expect("normalize", bool(normalize.enabled), Enabled(GL_NORMALIZE));

    Renderer::LightingState lighting;
    renderer.GetLightingState(lighting);
    out.Expect("lighting", bool(lighting.enabled), Enabled(GL_LIGHTING));
    // OpenGL reports the local-viewer flag as a float, so the record's bool is turned into 0.0f or
    // 1.0f first.
    out.Expect("local viewer", lighting.localViewer ? 1.0f : 0.0f, Float(GL_LIGHT_MODEL_LOCAL_VIEWER));
    out.ExpectColor("light model ambient", lighting.ambient, GL_LIGHT_MODEL_AMBIENT);

    Renderer::LineState line;
    renderer.GetLineState(line);
    out.Expect("line width", line.width, Float(GL_LINE_WIDTH));
    Renderer::PointState point;
    renderer.GetPointState(point);
    out.Expect("point size", point.size, Float(GL_POINT_SIZE));
    Renderer::DitheringState dithering;
    renderer.GetDitheringState(dithering);
    out.Expect("dithering", bool(dithering.enabled), Enabled(GL_DITHER));

    Renderer::TriangleOffsetState offset;
    renderer.GetTriangleOffsetState(offset);
    out.Expect("offset", bool(offset.enabled), Enabled(GL_POLYGON_OFFSET_FILL));
    out.Expect("offset factor", offset.factor, Float(GL_POLYGON_OFFSET_FACTOR));
    out.Expect("offset units", offset.units, Float(GL_POLYGON_OFFSET_UNITS));

    Renderer::StencilBufferState stencil;
    renderer.GetStencilBufferState(stencil);
    out.Expect("stencil test", bool(stencil.enabled), Enabled(GL_STENCIL_TEST));
    // The context keeps as many bits of the masks and the reference as the
    // stencil buffer has.
    const GLint bits = Integer(GL_STENCIL_BITS);
    // With 8 stencil bits, kept is 0xFF. With 32 or more bits, all ones are used directly, because
    // shifting 1u by 32 is undefined.
    const GLuint kept = bits >= 32 ? ~0u : (1u << bits) - 1u;
    // Both sides are masked, so bits beyond the stencil depth never count as a difference.
    out.Expect("stencil write mask", stencil.writeMask & kept, GLuint(Integer(GL_STENCIL_WRITEMASK)) & kept);
    out.Expect("stencil function", Comparison(stencil.function), Integer(GL_STENCIL_FUNC));
    // The reference is clamped to 0..kept as the context stores it. With 8 bits, 300 becomes 255
    // and -5 becomes 0.
    out.Expect("stencil reference", std::max<GLint>(0, std::min<GLint>(stencil.reference, GLint(kept))),
               Integer(GL_STENCIL_REF));
    out.Expect("stencil compare mask", stencil.compareMask & kept, GLuint(Integer(GL_STENCIL_VALUE_MASK)) & kept);
    out.Expect("stencil fail", StencilOperation(stencil.failOperation), Integer(GL_STENCIL_FAIL));
    out.Expect("stencil depth fail", StencilOperation(stencil.depthFailOperation), Integer(GL_STENCIL_PASS_DEPTH_FAIL));
    out.Expect("stencil depth pass", StencilOperation(stencil.depthPassOperation), Integer(GL_STENCIL_PASS_DEPTH_PASS));

    Renderer::DepthBufferState depth;
    renderer.GetDepthBufferState(depth);
    out.Expect("depth test", bool(depth.testEnabled), Enabled(GL_DEPTH_TEST));
    // GL_DEPTH_WRITEMASK is read as an integer, and any non-zero value counts as writes on.
    out.Expect("depth writes", bool(depth.writeEnabled), Integer(GL_DEPTH_WRITEMASK) != 0);
    out.Expect("depth function", Comparison(depth.function), Integer(GL_DEPTH_FUNC));

    Renderer::ShadingState shading;
    renderer.GetShadingState(shading);
    // Shading code 1 means smooth; every other code expects flat.
    out.Expect("shading", shading.shading == 1 ? GL_SMOOTH : GL_FLAT, Integer(GL_SHADE_MODEL));
    Renderer::FillingState filling;
    renderer.GetFillingState(filling);
    GLint modes[2] = {0, 0};
    // GL_POLYGON_MODE returns two values, front then back, so it needs the two-element array.
    glGetIntegerv(GL_POLYGON_MODE, modes);
    // Code 0 is points, 1 is lines, and any other code is filled. The same mode is expected for
    // both faces.
    const GLint fill = filling.mode == 0 ? GL_POINT : filling.mode == 1 ? GL_LINE : GL_FILL;
    out.Expect("filling", fill, modes[0]);
    out.Expect("filling of back faces", fill, modes[1]);

    Renderer::FogState fog;
    renderer.GetFogState(fog);
    out.Expect("fog", bool(fog.enabled), Enabled(GL_FOG));
    // Fog code 0 is linear, 1 is exponential, and any other code is squared exponential.
    out.Expect("fog mode", fog.mode == 0 ? GL_LINEAR : fog.mode == 1 ? GL_EXP : GL_EXP2, Integer(GL_FOG_MODE));
    out.ExpectColor("fog colour", fog.color, GL_FOG_COLOR);
    out.Expect("fog density", fog.density, Float(GL_FOG_DENSITY));
    out.Expect("fog start", fog.start, Float(GL_FOG_START));
    out.Expect("fog end", fog.end, Float(GL_FOG_END));

    Renderer::CullingState culling;
    renderer.GetCullingState(culling);
    out.Expect("culling", bool(culling.enabled), Enabled(GL_CULL_FACE));
    // Face code 0 culls back faces; any other code expects front.
    out.Expect("cull face", culling.face == 0 ? GL_BACK : GL_FRONT, Integer(GL_CULL_FACE_MODE));

    Renderer::AlphaTestingState alpha;
    renderer.GetAlphaTestingState(alpha);
    out.Expect("alpha test", bool(alpha.enabled), Enabled(GL_ALPHA_TEST));
    out.Expect("alpha function", Comparison(alpha.function), Integer(GL_ALPHA_TEST_FUNC));
    out.Expect("alpha reference", alpha.reference, Float(GL_ALPHA_TEST_REF));

    Renderer::AlphaBlendingState blending;
    renderer.GetAlphaBlendingState(blending);
    out.Expect("blending", bool(blending.enabled), Enabled(GL_BLEND));
    out.Expect("blend source", Blend(blending.source), Integer(GL_BLEND_SRC));
    out.Expect("blend destination", Blend(blending.destination), Integer(GL_BLEND_DST));

    Renderer::ScissorState scissor;
    renderer.GetScissorState(scissor);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    out.Expect("scissor test", bool(scissor.enabled), Enabled(GL_SCISSOR_TEST));
    // Packing the box into vectors makes a mismatch in any of the four values report as the single
    // name "scissor box".
    out.Expect("scissor box", std::vector<GLint>{scissor.x, scissor.y, scissor.width, scissor.height},
               std::vector<GLint>(box, box + 4));

    Renderer::ColorMaskState mask;
    renderer.GetColorMaskState(mask);
    GLboolean writes[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, writes);
    // GLboolean values are turned into bool so that any non-zero channel reads as writable.
    out.Expect("colour mask", std::vector<bool>{bool(mask.red), bool(mask.green), bool(mask.blue), bool(mask.alpha)},
               std::vector<bool>{writes[0] != 0, writes[1] != 0, writes[2] != 0, writes[3] != 0});

    out.Expect("line stipple", renderer.IsLineStipple(), Enabled(GL_LINE_STIPPLE));
    out.Expect("line stipple pattern", GLint(renderer.GetLineStipplePattern()), Integer(GL_LINE_STIPPLE_PATTERN));
    // The stipple factor is compared here, though SendRecords resends only the enable flag and the
    // pattern.
    out.Expect("line stipple factor", renderer.GetLineStippleFactor(), Integer(GL_LINE_STIPPLE_REPEAT));

    out.ExpectColor("current colour", renderer.GetColor(), GL_CURRENT_COLOR);
    // The product is compared bit for bit, so the context must hold exactly view times world. Any
    // other order or rounding is reported.
    out.ExpectMatrix("model-view matrix", renderer.GetViewMatrix() * renderer.GetWorldMatrix(), GL_MODELVIEW_MATRIX);
    out.ExpectMatrix("projection matrix", renderer.GetProjectionMatrix(), GL_PROJECTION_MATRIX);

    // Each unit the context has, selected behind the renderer's back and
    // put back.
    const GLint active = Integer(GL_ACTIVE_TEXTURE);
    // Without the multitexture entry point, only the currently active unit is checked, as unit 0.
    const bool multitexture = Renderer::g_GLEntryPoints.activeTextureARB != nullptr;
    // At most eight units are checked. A context reporting 4 checks units 0..3; one reporting 16
    // still checks 0..7.
    const int units = multitexture ? std::min(Integer(GL_MAX_TEXTURE_UNITS), 8) : 1;
    for (int unit = 0; unit < units; ++unit)
    {
        if (multitexture)
            Renderer::g_GLEntryPoints.activeTextureARB(GLenum(GL_TEXTURE0 + unit));
        Core::SmartPointer<Renderer::ITexture> texture = renderer.GetTexture(unit);
        // A dimension value of 1, or no texture at all, checks the 2D binding; any other dimension
        // checks the 1D binding.
        const bool twoDimensional = !texture || texture->GetDimension() == 1;
        const GLint bound = Integer(twoDimensional ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_1D);
        // With no texture bound in the renderer, the context is expected to have 0 bound on that
        // target.
        out.Expect(("texture of unit " + std::to_string(unit)).c_str(), GLint(texture ? texture->GetHandle() : 0),
                   bound);
        // Only unit 0's texture matrix is compared. GL_TEXTURE_MATRIX reads the active unit's
        // matrix, and unit 0 is active at this point.
        if (unit == 0)
            out.ExpectMatrix("texture matrix of unit 0", renderer.GetTextureMatrix(0), GL_TEXTURE_MATRIX);
        // Texturing state is compared only for units the caller listed that also have a texture,
        // because the expected minification filter depends on texture->HasMipmaps().
        if (texture && std::find(texturingUnits.begin(), texturingUnits.end(), unit) != texturingUnits.end())
            CompareTexturing(out, renderer, unit, *texture);
    }
    // Puts back the unit that was active on entry, so the loop leaves the context's unit selection
    // as the renderer last set it.
    if (multitexture)
        Renderer::g_GLEntryPoints.activeTextureARB(GLenum(active));
    // Empty when nothing differed.
    return out.Text();
}
