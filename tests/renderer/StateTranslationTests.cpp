// Each render state applied through the renderer on a real context, then read
// back from OpenGL; and the renderer's record of the states.

#include "RendererTestSupport.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_ColorMaskState.h"
#include "Renderer_CullingState.h"
#include "Renderer_CurrentColorState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_DitheringState.h"
#include "Renderer_FillingState.h"
#include "Renderer_FogState.h"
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
#include <gtest/gtest.h>

#include <vector>

using namespace Renderer;

namespace
{
    GLint GetInt(GLenum name)
    {
        // Starts at -1 so that a query which writes nothing shows up as a mismatch rather than a
        // plausible zero.
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    GLfloat GetFloat(GLenum name)
    {
        // Same sentinel idea as GetInt, for float queries.
        GLfloat value = -1.0f;
        glGetFloatv(name, &value);
        return value;
    }

    // One engine code and the OpenGL enum the renderer is expected to turn it into.
    struct CodeCase
    {
        int code;
        GLenum expected;
    };

    // Codes 0 to 7 map in order. The out-of-range codes 8, 9 and -1 are expected to fall back to
    // GL_NEVER.
    const CodeCase ComparisonCases[] = {{0, GL_NEVER},   {1, GL_LESS},     {2, GL_EQUAL},
                                        {3, GL_LEQUAL},  {4, GL_GREATER},  {5, GL_GEQUAL},
                                        {6, GL_NOTEQUAL}, {7, GL_ALWAYS},  {8, GL_NEVER},
                                        {9, GL_NEVER},   {-1, GL_NEVER}};
    // Codes 0 to 10 map in order; 11 is past the end and is expected to give GL_ZERO.
    const CodeCase BlendCases[] = {{0, GL_ZERO},
                                   {1, GL_ONE},
                                   {2, GL_SRC_COLOR},
                                   {3, GL_ONE_MINUS_SRC_COLOR},
                                   {4, GL_DST_COLOR},
                                   {5, GL_ONE_MINUS_DST_COLOR},
                                   {6, GL_SRC_ALPHA},
                                   {7, GL_ONE_MINUS_SRC_ALPHA},
                                   {8, GL_DST_ALPHA},
                                   {9, GL_ONE_MINUS_DST_ALPHA},
                                   {10, GL_SRC_ALPHA_SATURATE},
                                   {11, GL_ZERO}};
    // 6 and 7 are past the last operation and are expected to give GL_KEEP.
    const CodeCase StencilCases[] = {{0, GL_KEEP}, {1, GL_ZERO},   {2, GL_REPLACE}, {3, GL_INCR},
                                     {4, GL_DECR}, {5, GL_INVERT}, {6, GL_KEEP},    {7, GL_KEEP}};
    const CodeCase EnvironmentCases[] = {{0, GL_REPLACE}, {1, GL_DECAL}, {2, GL_MODULATE}, {3, GL_BLEND}};
    // 4 is past the end and is expected to give GL_CLAMP.
    const CodeCase WrapCases[] = {{0, GL_REPEAT}, {1, GL_CLAMP}, {2, GL_CLAMP_TO_EDGE}, {3, GL_CLAMP_TO_BORDER},
                                  {4, GL_CLAMP}};
    // The out-of-range 5 gives GL_EXP2, the same as 2.
    const CodeCase FogCases[] = {{0, GL_LINEAR}, {1, GL_EXP}, {2, GL_EXP2}, {5, GL_EXP2}};
    // The out-of-range 2 gives flat.
    const CodeCase ShadingCases[] = {{0, GL_FLAT}, {1, GL_SMOOTH}, {2, GL_FLAT}};
    // The out-of-range 7 gives fill.
    const CodeCase FillingCases[] = {{0, GL_POINT}, {1, GL_LINE}, {2, GL_FILL}, {7, GL_FILL}};
}

class StateTranslation : public ::testing::Test
{
protected:
    // A 64 × 64 hidden window with a real context, built fresh for each test.
    StateTranslation() : gl(64, 64) {}

    OGLRenderer& renderer() { return gl.Get(); }

    RendererTest::GLWindow gl;
};

TEST_F(StateTranslation, ComparisonCodesOfDepthAlphaAndStencilTests)
{
    for (const CodeCase& c : ComparisonCases)
    {
        SCOPED_TRACE(c.code);
        // A new state on each pass of the loop, so only the function differs from the defaults.
        DepthBufferState depth;
        depth.function = c.code;
        renderer().SetDepthBufferState(depth);
        EXPECT_EQ(static_cast<GLint>(c.expected), GetInt(GL_DEPTH_FUNC));

        AlphaTestingState alpha;
        alpha.function = c.code;
        alpha.reference = 0.25f;
        renderer().SetAlphaTestingState(alpha);
        EXPECT_EQ(static_cast<GLint>(c.expected), GetInt(GL_ALPHA_TEST_FUNC));
        // The reference is checked as well, because the function and reference go to the context
        // together.
        EXPECT_FLOAT_EQ(0.25f, GetFloat(GL_ALPHA_TEST_REF));

        StencilBufferState stencil;
        stencil.function = c.code;
        renderer().SetStencilBufferState(stencil);
        EXPECT_EQ(static_cast<GLint>(c.expected), GetInt(GL_STENCIL_FUNC));
    }
}

TEST_F(StateTranslation, BlendFactorCodes)
{
    for (const CodeCase& c : BlendCases)
    {
        SCOPED_TRACE(c.code);
        AlphaBlendingState blending;
        blending.source = c.code;
        // Saturate is a source factor only.
        blending.destination = c.code == 10 ? 0 : c.code;
        blending.enabled = true;
        renderer().SetAlphaBlendingState(blending);
        EXPECT_EQ(static_cast<GLint>(c.expected), GetInt(GL_BLEND_SRC));
        if (c.code != 10)
        {
            // The destination is skipped for saturate, because code 10 was turned into 0 for it
            // above.
            EXPECT_EQ(static_cast<GLint>(c.expected), GetInt(GL_BLEND_DST));
        }
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
    }
}

TEST_F(StateTranslation, StencilOperationsMasksAndReference)
{
    for (const CodeCase& c : StencilCases)
    {
        SCOPED_TRACE(c.code);
        StencilBufferState stencil;
        stencil.failOperation = c.code;
        stencil.depthFailOperation = c.code;
        stencil.depthPassOperation = c.code;
        stencil.reference = 3;
        // The two masks use different bits, so a swap of compare mask and write mask would fail
        // the checks.
        stencil.compareMask = 0x0F;
        stencil.writeMask = 0x3C;
        stencil.enabled = true;
        renderer().SetStencilBufferState(stencil);
        EXPECT_EQ(static_cast<GLint>(c.expected), GetInt(GL_STENCIL_FAIL));
        EXPECT_EQ(static_cast<GLint>(c.expected), GetInt(GL_STENCIL_PASS_DEPTH_FAIL));
        EXPECT_EQ(static_cast<GLint>(c.expected), GetInt(GL_STENCIL_PASS_DEPTH_PASS));
        EXPECT_EQ(3, GetInt(GL_STENCIL_REF));
        EXPECT_EQ(0x0F, GetInt(GL_STENCIL_VALUE_MASK));
        EXPECT_EQ(0x3C, GetInt(GL_STENCIL_WRITEMASK));
        EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    }
}

TEST_F(StateTranslation, SmallCodeTablesOfFogShadingAndFilling)
{
    for (const CodeCase& c : FogCases)
    {
        FogState fog;
        fog.mode = c.code;
        fog.color = Math::Color(0.5f, 0.25f, 0.75f, 1.0f);
        fog.start = 2.0f;
        fog.end = 30.0f;
        fog.density = 0.5f;
        fog.enabled = true;
        renderer().SetFogState(fog);
        EXPECT_EQ(static_cast<GLint>(c.expected), GetInt(GL_FOG_MODE)) << c.code;
        GLfloat color[4];
        glGetFloatv(GL_FOG_COLOR, color);
        // Only green is checked. Its 0.25 differs from the other channels, so a mix-up of channels
        // shows.
        EXPECT_FLOAT_EQ(0.25f, color[1]);
        EXPECT_FLOAT_EQ(2.0f, GetFloat(GL_FOG_START));
        EXPECT_FLOAT_EQ(30.0f, GetFloat(GL_FOG_END));
        EXPECT_FLOAT_EQ(0.5f, GetFloat(GL_FOG_DENSITY));
        EXPECT_TRUE(glIsEnabled(GL_FOG));
    }
    for (const CodeCase& c : ShadingCases)
    {
        ShadingState shading;
        shading.shading = c.code;
        renderer().SetShadingState(shading);
        EXPECT_EQ(static_cast<GLint>(c.expected), GetInt(GL_SHADE_MODEL)) << c.code;
    }
    for (const CodeCase& c : FillingCases)
    {
        FillingState filling;
        filling.mode = c.code;
        renderer().SetFillingState(filling);
        GLint modes[2] = {-1, -1};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(static_cast<GLint>(c.expected), modes[0]) << c.code;
        EXPECT_EQ(static_cast<GLint>(c.expected), modes[1]) << c.code;
    }
}

TEST_F(StateTranslation, EnableFlagsSwitchTheirCapabilitiesBothWays)
{
    // On, off, on: the second round shows that each setter turns its capability off, and the third
    // that it turns it back on after that.
    for (bool on : {true, false, true})
    {
        SCOPED_TRACE(on);
        NormalizeNormalsState normalize;
        normalize.enabled = on;
        renderer().SetNormalizeNormalsState(normalize);
        EXPECT_EQ(on, glIsEnabled(GL_NORMALIZE) == GL_TRUE);

        LightingState lighting;
        lighting.enabled = on;
        renderer().SetLightingState(lighting);
        EXPECT_EQ(on, glIsEnabled(GL_LIGHTING) == GL_TRUE);

        DitheringState dithering;
        dithering.enabled = on;
        renderer().SetDitheringState(dithering);
        EXPECT_EQ(on, glIsEnabled(GL_DITHER) == GL_TRUE);

        TriangleOffsetState offset;
        offset.enabled = on;
        renderer().SetTriangleOffsetState(offset);
        EXPECT_EQ(on, glIsEnabled(GL_POLYGON_OFFSET_FILL) == GL_TRUE);

        StencilBufferState stencil;
        stencil.enabled = on;
        renderer().SetStencilBufferState(stencil);
        EXPECT_EQ(on, glIsEnabled(GL_STENCIL_TEST) == GL_TRUE);

        DepthBufferState depth;
        depth.testEnabled = on;
        depth.writeEnabled = on;
        renderer().SetDepthBufferState(depth);
        EXPECT_EQ(on, glIsEnabled(GL_DEPTH_TEST) == GL_TRUE);
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        // The depth write mask follows writeEnabled independently of the test flag.
        EXPECT_EQ(on, mask == GL_TRUE);

        FogState fog;
        fog.enabled = on;
        renderer().SetFogState(fog);
        EXPECT_EQ(on, glIsEnabled(GL_FOG) == GL_TRUE);

        CullingState culling;
        culling.enabled = on;
        renderer().SetCullingState(culling);
        EXPECT_EQ(on, glIsEnabled(GL_CULL_FACE) == GL_TRUE);

        AlphaTestingState alpha;
        alpha.enabled = on;
        renderer().SetAlphaTestingState(alpha);
        EXPECT_EQ(on, glIsEnabled(GL_ALPHA_TEST) == GL_TRUE);

        AlphaBlendingState blending;
        blending.enabled = on;
        renderer().SetAlphaBlendingState(blending);
        EXPECT_EQ(on, glIsEnabled(GL_BLEND) == GL_TRUE);

        ScissorState scissor;
        scissor.enabled = on;
        renderer().SetScissorState(scissor);
        EXPECT_EQ(on, glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE);
    }
}

TEST_F(StateTranslation, ValuesReachTheContext)
{
    Material material(Math::Color(0.1f, 0.2f, 0.3f, 1.0f), Math::Color(0.4f, 0.5f, 0.6f, 1.0f),
                      Math::Color(0.7f, 0.8f, 0.9f, 1.0f), Math::Color(0.05f, 0.0f, 0.0f, 1.0f), 12.0f);
    renderer().SetMaterial(material);
    GLfloat values[4];
    // Reading the back face shows that the material reaches both faces. The second colour given to
    // the constructor is the diffuse one.
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, values);
    EXPECT_FLOAT_EQ(0.5f, values[1]);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, values);
    EXPECT_FLOAT_EQ(0.9f, values[2]);
    glGetMaterialfv(GL_FRONT, GL_EMISSION, values);
    EXPECT_FLOAT_EQ(0.05f, values[0]);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, values);
    EXPECT_FLOAT_EQ(12.0f, values[0]);

    LightingState lighting;
    lighting.localViewer = false;
    lighting.ambient = Math::Color(0.3f, 0.3f, 0.3f, 1.0f);
    renderer().SetLightingState(lighting);
    // Local viewer off is read back as 0.
    EXPECT_EQ(0, GetInt(GL_LIGHT_MODEL_LOCAL_VIEWER));
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, values);
    EXPECT_FLOAT_EQ(0.3f, values[0]);

    LineState line;
    line.width = 3.0f;
    renderer().SetLineState(line);
    EXPECT_FLOAT_EQ(3.0f, GetFloat(GL_LINE_WIDTH));

    PointState point;
    point.size = 4.0f;
    renderer().SetPointState(point);
    EXPECT_FLOAT_EQ(4.0f, GetFloat(GL_POINT_SIZE));

    TriangleOffsetState offset;
    offset.factor = 1.5f;
    offset.units = 2.5f;
    renderer().SetTriangleOffsetState(offset);
    EXPECT_FLOAT_EQ(1.5f, GetFloat(GL_POLYGON_OFFSET_FACTOR));
    EXPECT_FLOAT_EQ(2.5f, GetFloat(GL_POLYGON_OFFSET_UNITS));

    ScissorState scissor;
    scissor.x = 1;
    scissor.y = 2;
    scissor.width = 30;
    scissor.height = 40;
    renderer().SetScissorState(scissor);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(1, box[0]);
    EXPECT_EQ(2, box[1]);
    EXPECT_EQ(30, box[2]);
    EXPECT_EQ(40, box[3]);

    ColorMaskState mask;
    mask.green = false;
    mask.alpha = false;
    renderer().SetColorMaskState(mask);
    GLboolean writes[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, writes);
    EXPECT_EQ(GL_TRUE, writes[0]);
    EXPECT_EQ(GL_FALSE, writes[1]);
    EXPECT_EQ(GL_TRUE, writes[2]);
    EXPECT_EQ(GL_FALSE, writes[3]);

    CullingState culling;
    culling.face = 0;
    renderer().SetCullingState(culling);
    // Face code 0 gives back-face culling and code 3 gives front-face culling.
    EXPECT_EQ(GL_BACK, GetInt(GL_CULL_FACE_MODE));
    culling.face = 3;
    renderer().SetCullingState(culling);
    EXPECT_EQ(GL_FRONT, GetInt(GL_CULL_FACE_MODE));

    CurrentColorState color;
    color.color = Math::Color(0.25f, 0.5f, 0.75f, 1.0f);
    // Applied through the state's own Apply and then read back with Fetch, which reports the
    // renderer's record.
    color.Apply(renderer());
    glGetFloatv(GL_CURRENT_COLOR, values);
    EXPECT_FLOAT_EQ(0.75f, values[2]);
    CurrentColorState fetched;
    fetched.Fetch(renderer());
    EXPECT_EQ(color.color, fetched.color);
}

// Texture units, with a texture bound on the unit the state addresses.
class TextureUnitTranslation : public StateTranslation
{
protected:
    void Bind(int unit, bool mipmaps, int dimension = 1)
    {
        // Assigning drops the fixture's reference to any earlier fake before the new one is bound
        // on the unit.
        texture = new (__FILE__, __LINE__) RendererTest::FakeTexture(mipmaps, dimension);
        renderer().SetTexture(unit, texture);
    }

    Core::SmartPointer<ITexture> texture;
};

TEST_F(TextureUnitTranslation, FiltersFollowTheTexturesMipmaps)
{
    struct FilterCase
    {
        int filter;
        bool mipmaps;
        GLenum magnification;
        GLenum minification;
    };
    // Filters 0 and 1 use a mipmap minification filter only when the texture has mipmaps. Filter 2
    // is expected to give nearest either way.
    const FilterCase cases[] = {{0, false, GL_NEAREST, GL_NEAREST},
                                {0, true, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
                                {1, false, GL_LINEAR, GL_LINEAR},
                                {1, true, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
                                {2, true, GL_NEAREST, GL_NEAREST},
                                {2, false, GL_NEAREST, GL_NEAREST}};
    for (const FilterCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " mipmaps " << c.mipmaps);
        // A new texture for each case, so filters set by earlier cases do not carry over.
        Bind(0, c.mipmaps);
        TextureUnit0State state;
        state.filter = c.filter;
        state.enabled = true;
        renderer().SetTextureUnit0State(state);
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(static_cast<GLint>(c.magnification), value);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(static_cast<GLint>(c.minification), value);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    }
}

TEST_F(TextureUnitTranslation, EnvironmentAndWrapCodes)
{
    Bind(2, false);
    for (const CodeCase& c : EnvironmentCases)
    {
        TextureUnit2State state;
        state.environmentMode = c.code;
        renderer().SetTextureUnit2State(state);
        GLint value = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
        EXPECT_EQ(static_cast<GLint>(c.expected), value) << c.code;
    }
    for (const CodeCase& c : WrapCases)
    {
        TextureUnit2State state;
        state.wrapS = c.code;
        state.wrapT = c.code;
        renderer().SetTextureUnit2State(state);
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(static_cast<GLint>(c.expected), value) << c.code;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
        EXPECT_EQ(static_cast<GLint>(c.expected), value) << c.code;
    }
    // After unit 2's state is set, both the renderer's current unit and the context's active unit
    // are unit 2.
    EXPECT_EQ(2, renderer().GetCurrentTextureUnit());
    EXPECT_EQ(GL_TEXTURE2, GetInt(GL_ACTIVE_TEXTURE));
}

TEST_F(TextureUnitTranslation, CoordinateGenerationOnTwoDimensionalUnit)
{
    Bind(1, false);
    TextureUnit1State state;
    state.coordinateGeneration = 1;
    renderer().SetTextureUnit1State(state);
    const GLenum enables[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    const GLenum coordinates[] = {GL_S, GL_T, GL_R, GL_Q};
    // Generation mode 1 on a 2D unit turns on all four coordinates in eye-linear mode with
    // identity planes: S uses (1,0,0,0), T uses (0,1,0,0) and so on.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(glIsEnabled(enables[i])) << i;
        GLint mode = 0;
        glGetTexGeniv(coordinates[i], GL_TEXTURE_GEN_MODE, &mode);
        EXPECT_EQ(GL_EYE_LINEAR, mode) << i;
        GLfloat plane[4];
        glGetTexGenfv(coordinates[i], GL_EYE_PLANE, plane);
        for (int j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ(i == j ? 1.0f : 0.0f, plane[j]) << i << "," << j;
    }

    // Mode 2 turns all four generated coordinates back off.
    state.coordinateGeneration = 2;
    renderer().SetTextureUnit1State(state);
    for (GLenum capability : enables)
        EXPECT_FALSE(glIsEnabled(capability));
}

TEST_F(TextureUnitTranslation, CoordinateGenerationOnOneDimensionalUnit)
{
    // A dimension of 2 makes the fake a 1D texture.
    Bind(0, false, 2);
    // The plane is set before the state so that S's object-linear plane can be checked for its x
    // of 0.5 and w of 0.25.
    renderer().SetTextureGenerationPlane(0.5f, 0.0f, 0.0f, 0.25f);
    TextureUnit0State state;
    state.oneDimensional = true;
    state.enabled = true;
    state.coordinateGeneration = 1;
    state.wrapT = 1;
    renderer().SetTextureUnit0State(state);
    // For a one-dimensional unit only S is generated, in object-linear mode, and the 1D target is
    // enabled in place of 2D.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_1D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_R));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_Q));
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(GL_OBJECT_LINEAR, mode);
    GLfloat plane[4];
    glGetTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
    EXPECT_FLOAT_EQ(0.5f, plane[0]);
    EXPECT_FLOAT_EQ(0.25f, plane[3]);

    state.coordinateGeneration = 0;
    renderer().SetTextureUnit0State(state);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
}

TEST_F(TextureUnitTranslation, UnitWithoutTextureOnlyUpdatesTheRecord)
{
    TextureUnit3State state;
    state.enabled = true;
    state.filter = 1;
    state.coordinateGeneration = 1;
    renderer().SetTextureUnit3State(state);
    // With no texture on unit 3, nothing is enabled in the context even though the state asks for
    // it, yet the record still takes every field.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));

    TextureUnit3State record;
    renderer().GetTextureUnit3State(record);
    EXPECT_TRUE(record.enabled);
    EXPECT_EQ(1, record.filter);
    EXPECT_EQ(1, record.coordinateGeneration);
}

// The renderer's record of the states.
TEST_F(StateTranslation, RecordStartsWithItsOwnValuesWithoutTouchingTheContext)
{
    // Fields are set away from the defaults so the Get has to overwrite them.
    DepthBufferState depth;
    depth.function = 6;
    depth.testEnabled = false;
    renderer().GetDepthBufferState(depth);
    EXPECT_EQ(1, depth.function);
    EXPECT_TRUE(depth.testEnabled);
    EXPECT_TRUE(depth.writeEnabled);
    // The record has the depth test on while the context still has GL's own default of off, so the
    // record is not read from the context.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    CullingState culling;
    culling.enabled = false;
    renderer().GetCullingState(culling);
    EXPECT_TRUE(culling.enabled);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    // The renderer's material differs from the class default in its diffuse.
    Material material(Math::Color(), Math::Color(), Math::Color(), Math::Color(), 1.0f);
    renderer().GetMaterial(material);
    // The diffuse is 0.8 grey, unlike the black of the class reset.
    EXPECT_EQ(Math::Color(0.8f, 0.8f, 0.8f, 1.0f), material.diffuse);
    EXPECT_EQ(0.0f, material.shininess);

    TextureUnit6State unit;
    unit.environmentMode = 0;
    renderer().GetTextureUnit6State(unit);
    EXPECT_EQ(1, unit.environmentMode);

    FogState fog;
    fog.end = 1.0f;
    renderer().GetFogState(fog);
    EXPECT_EQ(100.0f, fog.end);

    ScissorState scissor;
    renderer().GetScissorState(scissor);
    EXPECT_EQ(640, scissor.width);
    EXPECT_FALSE(scissor.enabled);
}

TEST_F(StateTranslation, SetCopiesEveryFieldIntoTheRecord)
{
    StencilBufferState stencil;
    stencil.function = 3;
    stencil.failOperation = 1;
    stencil.depthFailOperation = 2;
    stencil.depthPassOperation = 5;
    stencil.reference = 7;
    stencil.compareMask = 0xF0;
    stencil.writeMask = 0x0F;
    stencil.enabled = true;
    renderer().SetStencilBufferState(stencil);

    StencilBufferState record;
    renderer().GetStencilBufferState(record);
    EXPECT_EQ(3, record.function);
    EXPECT_EQ(1, record.failOperation);
    EXPECT_EQ(2, record.depthFailOperation);
    EXPECT_EQ(5, record.depthPassOperation);
    EXPECT_EQ(7, record.reference);
    EXPECT_EQ(0xF0u, record.compareMask);
    EXPECT_EQ(0x0Fu, record.writeMask);
    EXPECT_TRUE(record.enabled);

    // The record is the renderer's own copy.
    stencil.reference = 1;
    renderer().GetStencilBufferState(record);
    EXPECT_EQ(7, record.reference);
}

TEST_F(StateTranslation, FetchThenApplyLeavesTheRecordAsItWas)
{
    FogState changed;
    changed.mode = 1;
    changed.start = 4.0f;
    changed.enabled = true;
    renderer().SetFogState(changed);

    std::vector<Core::SmartPointer<State>> states = {
        new (__FILE__, __LINE__) FogState, new (__FILE__, __LINE__) DepthBufferState,
        new (__FILE__, __LINE__) TextureUnit4State, new (__FILE__, __LINE__) ScissorState,
        new (__FILE__, __LINE__) LightingState, new (__FILE__, __LINE__) ColorMaskState};
    // Fetch copies the current record into each state, as a save would.
    for (Core::SmartPointer<State>& state : states)
        state->Fetch(renderer());
    // Something else is applied in between, as a pass would.
    FogState other;
    // A default fog state overwrites the changed one in the record.
    renderer().SetFogState(other);
    for (Core::SmartPointer<State>& state : states)
        state->Apply(renderer());

    FogState record;
    renderer().GetFogState(record);
    // Applying the fetched states brings back mode 1, start 4 and enabled.
    EXPECT_EQ(1, record.mode);
    EXPECT_EQ(4.0f, record.start);
    EXPECT_TRUE(record.enabled);
    DepthBufferState depth;
    renderer().GetDepthBufferState(depth);
    EXPECT_EQ(1, depth.function);
    EXPECT_TRUE(depth.testEnabled);
}

TEST_F(StateTranslation, StatesApplyThroughTheirBaseClass)
{
    Core::SmartPointer<State> state(new (__FILE__, __LINE__) AlphaTestingState);
    static_cast<AlphaTestingState&>(*state).function = 4;
    // Function 4 reaches GL_GREATER through the virtual Apply called on the base pointer.
    state->Apply(renderer());
    AlphaTestingState record;
    renderer().GetAlphaTestingState(record);
    EXPECT_EQ(4, record.function);
    EXPECT_EQ(GL_GREATER, GetInt(GL_ALPHA_TEST_FUNC));
}
