// The draw protocol of effects on a real OpenGL context: what an effect's
// pass does not touch stays as it was, and what it touches comes back.
#include "RendererTestSupport.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_CullingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_EffectFactories.h"
#include "Renderer_LightingState.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

using Core::SmartPointer;
using namespace Renderer;

namespace
{
    class EffectGL : public ::testing::Test
    {
    protected:
        // Each test gets its own 64 by 64 window, which matches the quad's corners and the
        // orthographic projection in DrawQuad.
        EffectGL() : gl(64, 64) {}

        IRenderer& R() { return *gl.renderer; }

        // A quad over the whole window in pixel coordinates, both triangles
        // counter-clockwise, drawn with the effect through the current
        // renderer as the render queue does.
        void DrawQuad(Effect& effect, const Math::Color& color)
        {
            // Six vertices of x, y and z: (0,0), (64,0), (64,64), then (64,64), (0,64), (0,0).
            // Together they cover every pixel of the window, so the pixel read at (32,32) lies
            // inside the drawn area.
            static const float vertices[] = {0, 0, 0, 64, 0, 0, 64, 64, 0, 64, 64, 0, 0, 64, 0, 0, 0, 0};
            R().SetProjectionMatrix(Math::Matrix4x4::Orthographic(0, 64, 0, 64));
            SmartPointer<Technique> technique = effect.GetTechnique(0);
            // The order matters. The slot texture is bound first. UpdateStates then lets an effect
            // write its own fields into its pass. SaveStates must run before Apply so that
            // RestoreStates puts back the values from before the pass, not the pass's own values.
            R().SetTexture(0, effect.GetTexture(Effect::DiffuseTextureSlot));
            effect.UpdateStates();
            technique->SaveStates();
            technique->GetPass(0)->Apply();
            R().SetColor(color);
            R().SetVertexArray(vertices);
            R().SetPrimitiveType(PrimitiveTriangles);
            R().DrawPrimitives(6);
            // Detaches the vertex array once the draw is done, so no later draw reads this array.
            R().SetVertexArray(nullptr);
            technique->RestoreStates();
            R().SetTexture(0, SmartPointer<ITexture>());
        }

        // Sets only the enabled flag of four state classes. Every other field keeps the default
        // that its state type gives it.
        void SetFlags(bool on)
        {
            CullingState culling;
            culling.enabled = on;
            R().SetCullingState(culling);
            AlphaBlendingState blending;
            blending.enabled = on;
            R().SetAlphaBlendingState(blending);
            AlphaTestingState alphaTest;
            alphaTest.enabled = on;
            R().SetAlphaTestingState(alphaTest);
            LightingState lighting;
            lighting.enabled = on;
            R().SetLightingState(lighting);
        }

        RendererTest::GLWindow gl;
    };
}

// Both settings are run, so a pass that forced either value on a class it does not list fails in
// one round. The TexturedScreen pass has no CullingState, and the ScreenObject pass has no
// blending, alpha testing or lighting state, so these must come back unchanged.
TEST_F(EffectGL, ClassesOutsideThePassKeepTheirSetting)
{
    for (bool on : {false, true})
    {
        SetFlags(on);
        SmartPointer<Effect> screenText = CreateTexturedScreenEffect();
        DrawQuad(*screenText, Math::Color(1, 1, 1, 1));
        EXPECT_EQ(on, glIsEnabled(GL_CULL_FACE) == GL_TRUE) << on;

        SmartPointer<Effect> background = CreateScreenObjectEffect();
        DrawQuad(*background, Math::Color(1, 1, 1, 1));
        EXPECT_EQ(on, glIsEnabled(GL_BLEND) == GL_TRUE) << on;
        EXPECT_EQ(on, glIsEnabled(GL_ALPHA_TEST) == GL_TRUE) << on;
        EXPECT_EQ(on, glIsEnabled(GL_LIGHTING) == GL_TRUE) << on;
    }
}

// The sprite pass turns blending and alpha testing on and depth writes off. After the draw, the
// first two are off again as SetFlags left them, and depth writes are back on.
TEST_F(EffectGL, PassClassesComeBackAfterTheDraw)
{
    SetFlags(false);
    SmartPointer<Effect> sprite = CreateSpriteEffect();
    DrawQuad(*sprite, Math::Color(1, 1, 1, 1));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(GL_TRUE, depthWrites);
}

TEST_F(EffectGL, ParticleEffectWithFactorsOneOneAddsColours)
{
    // The factors here differ from the effect's, so a restore that kept the pass's factors would
    // show in the checks at the end.
    AlphaBlendingState before;
    before.source = 2;      // source colour
    before.destination = 0; // zero
    before.enabled = false;
    R().SetAlphaBlendingState(before);
    // Clears to grey 0.3 so that the blend has a known destination colour.
    R().ClearBuffers(Math::Color(0.3f, 0.3f, 0.3f, 1.0f), 1.0f, 0);

    SmartPointer<ParticleEffect> effect = CreateParticleEffect();
    effect->sourceFactor = 1;
    effect->destinationFactor = 1;
    DrawQuad(*effect, Math::Color(0.4f, 0.4f, 0.4f, 1.0f));

    unsigned char rgb[3] = {};
    RendererTest::ReadPixel(32, 32, rgb);
    // The colours add: 0.3 + 0.4 = 0.7, and int(0.7 * 255) = 178, which must match within 3. The
    // next check rules out a plain overwrite with 0.4, which gives 102 and falls below 102 + 10.
    EXPECT_NEAR(int(0.7 * 255), int(rgb[0]), 3);
    EXPECT_GT(rgb[0], int(0.4 * 255) + 10);

    // After the draw, the blend factors and the disabled flag must be the ones set before the
    // draw, not the pass's one-one values.
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(GL_SRC_COLOR, source);
    EXPECT_EQ(GL_ZERO, destination);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}
