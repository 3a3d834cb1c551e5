// What the renderer sends the driver, counted at the OpenGL library: a value
// the context already holds costs no call, a change sends only the calls it
// needs, and after any mix of calls the renderer's records and what it knows
// of the context both agree with what the context reports.
#include "ContextRecordCheck.h"
#include "GLCallCounter.h"
#include "RendererTestSupport.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_ColorMaskState.h"
#include "Renderer_CullingState.h"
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
#include "Renderer_Surface.h"
#include "Renderer_TexturingState.h"
#include "Renderer_TriangleOffsetState.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>

using namespace Renderer;

namespace
{
    // What a case needs besides the renderer: two textures and two arrays.
    struct Fixture
    {
        // A reference to the renderer that `gl` owns, so a Fixture must not outlive the window it
        // was built from.
        OGLRenderer& renderer;
        // Two distinct textures, so the texture cases can pass `textures[v]` and give values 0 and
        // 1 different textures. Both are built in the test constructor, before the counting object
        // exists.
        Core::SmartPointer<ITexture> textures[2];
        // Two separate arrays, so the array cases hand the renderer a different address for value
        // 0 than for value 1.
        float arrays[2][16];
    };

    // One kind of setting the renderer sends to the driver. Its `set` function must make values 0
    // and 1 differ in something that reaches the driver, or the check that a new value costs calls
    // fails.
    struct RepeatCase
    {
        const char* name;
        // Sets one value (0 or 1) of the case's kind.
        void (*set)(Fixture&, int value);
    };

    // Googletest finds this overload by argument-dependent lookup, so a failing case is printed by
    // its name and not as raw bytes.
    void PrintTo(const RepeatCase& c, std::ostream* out)
    {
        *out << c.name;
    }

    // Order matters: the long mixed test draws `random() % 17` from the front of this table. The
    // first 17 entries, DepthBuffer through NormalizeNormals, must stay the state classes. Adding
    // a case ahead of TextureUnitWithATexture changes what that test exercises.
    const RepeatCase RepeatCases[] = {
        {"DepthBuffer",
         [](Fixture& s, int v) {
             // Value 0 gives function 1, the test off and writing on. Value 1 gives function 3,
             // the test on and writing off, so three fields change at once.
             DepthBufferState state;
             state.function = v ? 3 : 1;
             state.testEnabled = v != 0;
             state.writeEnabled = v == 0;
             s.renderer.SetDepthBufferState(state);
         }},
        {"AlphaBlending",
         [](Fixture& s, int v) {
             AlphaBlendingState state;
             state.source = v ? 1 : 6;
             state.destination = v ? 1 : 7;
             // Enabled for both values, so only the two factors change between 0 and 1.
             state.enabled = true;
             s.renderer.SetAlphaBlendingState(state);
         }},
        {"AlphaTesting",
         [](Fixture& s, int v) {
             AlphaTestingState state;
             state.function = v ? 4 : 6;
             state.reference = 0.5f * float(v);
             state.enabled = true;
             s.renderer.SetAlphaTestingState(state);
         }},
        {"Culling",
         [](Fixture& s, int v) {
             CullingState state;
             // The face and the enabled flag both change. Value 0 turns culling on, value 1 turns
             // it off.
             state.face = v;
             state.enabled = v == 0;
             s.renderer.SetCullingState(state);
         }},
        {"Scissor",
         [](Fixture& s, int v) {
             ScissorState state;
             // Only x changes, from 0 to 3; the scissor stays enabled.
             state.x = 3 * v;
             state.enabled = true;
             s.renderer.SetScissorState(state);
         }},
        {"ColorMask",
         [](Fixture& s, int v) {
             ColorMaskState state;
             state.red = v != 0;
             s.renderer.SetColorMaskState(state);
         }},
        {"Lighting",
         [](Fixture& s, int v) {
             LightingState state;
             // The ambient red goes from 0 to 0.5, and the local-viewer flag flips with it.
             state.ambient = Math::Color(0.5f * float(v), 0.2f, 0.2f, 1.0f);
             state.localViewer = v != 0;
             s.renderer.SetLightingState(state);
         }},
        {"Fog",
         [](Fixture& s, int v) {
             FogState state;
             state.start = 10.0f * float(v);
             state.mode = v;
             s.renderer.SetFogState(state);
         }},
        {"Stencil",
         [](Fixture& s, int v) {
             StencilBufferState state;
             state.reference = v;
             state.failOperation = v;
             s.renderer.SetStencilBufferState(state);
         }},
        {"Material",
         [](Fixture& s, int v) {
             // Value 1 changes the second colour's alpha from 0 to 1 and the last argument from 0
             // to 10.
             Material state(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), Math::Color(0.8f, 0.8f, 0.8f, float(v)),
                            Math::Color(0, 0, 0, 1), Math::Color(0, 0, 0, 1), 10.0f * float(v));
             s.renderer.SetMaterial(state);
         }},
        {"Line",
         [](Fixture& s, int v) {
             LineState state;
             state.width = 1.0f + float(v);
             s.renderer.SetLineState(state);
         }},
        {"Point",
         [](Fixture& s, int v) {
             PointState state;
             state.size = 1.0f + float(v);
             s.renderer.SetPointState(state);
         }},
        {"Shading",
         [](Fixture& s, int v) {
             ShadingState state;
             state.shading = v;
             s.renderer.SetShadingState(state);
         }},
        {"Filling",
         [](Fixture& s, int v) {
             FillingState state;
             // The mode goes from 2 to 1.
             state.mode = 2 - v;
             s.renderer.SetFillingState(state);
         }},
        {"TriangleOffset",
         [](Fixture& s, int v) {
             TriangleOffsetState state;
             state.factor = float(v);
             state.enabled = v != 0;
             s.renderer.SetTriangleOffsetState(state);
         }},
        {"Dithering",
         [](Fixture& s, int v) {
             DitheringState state;
             state.enabled = v != 0;
             s.renderer.SetDitheringState(state);
         }},
        {"NormalizeNormals",
         [](Fixture& s, int v) {
             NormalizeNormalsState state;
             state.enabled = v != 0;
             s.renderer.SetNormalizeNormalsState(state);
         }},
        {"TextureUnitWithATexture",
         [](Fixture& s, int v) {
             // The same texture is bound for both values, so repeating the case must also skip
             // rebinding it. The unit state is then applied with a texture on unit 0.
             s.renderer.SetTexture(0, s.textures[0]);
             TextureUnit0State state;
             state.environmentMode = 2;
             state.filter = v;
             state.wrapS = 2 * v;
             state.enabled = true;
             s.renderer.SetTextureUnit0State(state);
         }},
        {"Texture", [](Fixture& s, int v) { s.renderer.SetTexture(0, s.textures[v]); }},
        {"TextureOnUnit1", [](Fixture& s, int v) { s.renderer.SetTexture(1, s.textures[v]); }},
        {"Color", [](Fixture& s, int v) { s.renderer.SetColor(Math::Color(float(v), 0.5f, 0.0f, 1.0f)); }},
        {"WorldMatrix",
         [](Fixture& s, int v) { s.renderer.SetWorldMatrix(Math::Matrix4x4::Translation(float(v), 2.0f, 0.0f)); }},
        {"ViewMatrix",
         [](Fixture& s, int v) { s.renderer.SetViewMatrix(Math::Matrix4x4::Translation(0.0f, float(v), -5.0f)); }},
        {"ProjectionMatrix",
         [](Fixture& s, int v) {
             // Only the right edge moves, from 64 to 65.
             s.renderer.SetProjectionMatrix(Math::Matrix4x4::Orthographic(0.0f, 64.0f + float(v), 0.0f, 64.0f));
         }},
        {"TextureMatrix",
         [](Fixture& s, int v) { s.renderer.SetTextureMatrix(0, Math::Matrix4x4::Scale(1.0f + float(v), 1.0f, 1.0f)); }},
        {"Viewport", [](Fixture& s, int v) { s.renderer.SetViewport(Viewport{0, 0, 64 - v, 64, 0.0f, 1.0f}); }},
        {"VertexArray", [](Fixture& s, int v) { s.renderer.SetVertexArray(s.arrays[v]); }},
        {"ColorArray", [](Fixture& s, int v) { s.renderer.SetColorArray(s.arrays[v]); }},
        {"TextureCoordinateArray", [](Fixture& s, int v) { s.renderer.SetTextureCoordinateArray(0, s.arrays[v]); }},
        {"LineStipple",
         [](Fixture& s, int v) {
             // The flag and the pattern (0xAAAA or 0xAAAB) both change, so two setters are counted
             // together.
             s.renderer.SetLineStipple(v != 0);
             s.renderer.SetLineStipplePattern(std::uint16_t(0xAAAA + v));
         }},
    };

    class DriverCalls : public ::testing::Test
    {
    protected:
        // The members are built in declaration order: `gl` first, then `setup` from `gl.Get()`.
        // The counting object is made only after the fixture's textures exist.
        DriverCalls()
            : gl(64, 64), setup{gl.Get(),
                                {Core::SmartPointer<ITexture>(LUMORA_NEW RendererTest::FakeTexture(true)),
                                 Core::SmartPointer<ITexture>(LUMORA_NEW RendererTest::FakeTexture(false))},
                                {{0.0f}, {1.0f}}}
        {
            counting.reset(new GLCallCounter::Counting);
        }
        ~DriverCalls() override
        {
            // The counting object is ended before the unbinding calls below run.
            counting.reset();
            // Both units are unbound so the renderer holds none of the fixture's textures when
            // `setup` and then `gl` are destroyed.
            setup.renderer.SetTexture(0, Core::SmartPointer<ITexture>());
            setup.renderer.SetTexture(1, Core::SmartPointer<ITexture>());
        }

        // `gl` must stay declared before `setup`, since `setup`'s initializer reads it.
        RendererTest::GLWindow gl;
        Fixture setup;
        // Held through `unique_ptr` so the destructor can end it before the other members go.
        std::unique_ptr<GLCallCounter::Counting> counting;
    };

    class RepeatedValues : public DriverCalls, public ::testing::WithParamInterface<RepeatCase>
    {
    };
}

TEST_P(RepeatedValues, AValueTheContextHoldsCostsNoCall)
{
    const RepeatCase& c = GetParam();
    // This first set is not counted, since the context's starting value may or may not already
    // equal it. It only fixes a known value 0.
    c.set(setup, 0);
    GLCallCounter::Reset();
    c.set(setup, 0);
    EXPECT_EQ(0, GLCallCounter::Total()) << "the same value again: " << GLCallCounter::Summary();

    // Each count is reset right before the call it measures, so only that one `set` is counted.
    GLCallCounter::Reset();
    c.set(setup, 1);
    EXPECT_GT(GLCallCounter::Total(), 0) << "a new value must reach the driver";
    GLCallCounter::Reset();
    c.set(setup, 1);
    EXPECT_EQ(0, GLCallCounter::Total()) << "the new value again: " << GLCallCounter::Summary();

    // And the context holds what was set last.
    EXPECT_EQ("", setup.renderer.GetGLStateCache().FindDifferences());
}

// The generator makes each case's name its test name. The names must stay unique and made only of
// letters and digits for googletest to accept them.
INSTANTIATE_TEST_SUITE_P(Renderer, RepeatedValues, ::testing::ValuesIn(RepeatCases),
                         [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

TEST_F(DriverCalls, AChangeSendsOnlyTheCallsOfWhatChanged)
{
    // `first` sets a starting value outside the count and `change` is counted. `calls` lists the
    // exact count per function, and the total must equal their sum, so any extra call fails.
    struct ChangeCase
    {
        const char* name;
        void (*first)(Fixture&);
        void (*change)(Fixture&);
        std::map<std::string, int> calls;
    };
    // The cases run in turn on one renderer, so state left by earlier ones carries on. Each
    // `first` must set the starting point its `change` is measured against.
    const ChangeCase cases[] = {
        {"depth function",
         [](Fixture& s) { s.renderer.SetDepthBufferState(DepthBufferState()); },
         [](Fixture& s) {
             DepthBufferState state;
             state.function = 3;
             s.renderer.SetDepthBufferState(state);
         },
         {{"glDepthFunc", 1}}},
        {"blending switched off",
         [](Fixture& s) {
             AlphaBlendingState state;
             state.enabled = true;
             s.renderer.SetAlphaBlendingState(state);
         },
         [](Fixture& s) { s.renderer.SetAlphaBlendingState(AlphaBlendingState()); },
         {{"glDisable", 1}}},
        {"wrap of the bound texture",
         [](Fixture& s) {
             s.renderer.SetTexture(0, s.textures[0]);
             TextureUnit0State state;
             state.enabled = true;
             s.renderer.SetTextureUnit0State(state);
         },
         [](Fixture& s) {
             TextureUnit0State state;
             state.enabled = true;
             state.wrapS = 2;
             state.wrapT = 2;
             s.renderer.SetTextureUnit0State(state);
         },
         {{"glTexParameteri", 2}}},
        {"the world matrix",
         [](Fixture& s) { s.renderer.SetWorldMatrix(Math::Matrix4x4::Translation(1, 2, 3)); },
         [](Fixture& s) { s.renderer.SetWorldMatrix(Math::Matrix4x4::Translation(1, 2, 4)); },
         {{"glLoadMatrixf", 1}}},
        {"another texture on the same unit",
         [](Fixture& s) { s.renderer.SetTexture(0, s.textures[0]); },
         [](Fixture& s) { s.renderer.SetTexture(0, s.textures[1]); },
         {{"glBindTexture", 1}}},
    };
    for (const ChangeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.first(setup);
        GLCallCounter::Reset();
        c.change(setup);
        int expectedTotal = 0;
        // Each listed function's count is checked and summed, so functions left out of the map
        // must not be called at all.
        for (const auto& call : c.calls)
        {
            EXPECT_EQ(call.second, GLCallCounter::Count(call.first)) << call.first;
            expectedTotal += call.second;
        }
        EXPECT_EQ(expectedTotal, GLCallCounter::Total()) << GLCallCounter::Summary();
    }
}

TEST_F(DriverCalls, TheColourIsSentAgainAfterADrawWithAColourArray)
{
    // After a draw from a colour array the current colour is whatever the
    // driver left: setting the same colour again must reach it.
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Four floats for each of the three vertices that `positions` gives with three floats each.
    const float colors[12] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    const Math::Color red(1, 0, 0, 1);
    setup.renderer.SetColor(red);
    setup.renderer.SetVertexArray(positions);
    setup.renderer.SetColorArray(colors);
    setup.renderer.DrawPrimitives(3);
    // The colour array is detached before the count starts, so the count covers only the
    // `SetColor` that follows.
    setup.renderer.SetColorArray(nullptr);
    GLCallCounter::Reset();
    setup.renderer.SetColor(red);
    EXPECT_EQ(1, GLCallCounter::Count("glColor4f"));
    GLfloat current[4] = {};
    // Read back from the driver itself, so the check does not depend on the renderer's own record
    // of the colour.
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_EQ(1.0f, current[0]);
    EXPECT_EQ(0.0f, current[1]);
}

TEST_F(DriverCalls, ATextureNameHandedOutAgainIsATextureOfItsOwn)
{
    TextureUnit0State state;
    state.enabled = true;
    state.filter = 0;
    Core::SmartPointer<ITexture> first(LUMORA_NEW RendererTest::FakeTexture(false));
    // Kept only for the failure message, to show whether the second texture got the same name.
    const unsigned int name = first->GetHandle();
    setup.renderer.SetTexture(0, first);
    setup.renderer.SetTextureUnit0State(state);
    // Deleting the texture unbinds it; the next texture made is likely given
    // the same name, with the parameters of a new texture.
    setup.renderer.SetTexture(0, Core::SmartPointer<ITexture>());
    // Rebound so that `first` is still bound on unit 0 when the test drops its own reference. The
    // renderer's binding then ends when `second` replaces it.
    setup.renderer.SetTexture(0, first);
    first.Reset();
    Core::SmartPointer<ITexture> second(LUMORA_NEW RendererTest::FakeTexture(false));
    setup.renderer.SetTexture(0, second);
    // The same state as before, with filter 0 both times. A renderer that judged by the texture
    // name alone would skip sending it to the new texture.
    setup.renderer.SetTextureUnit0State(state);

    EXPECT_EQ(GLint(second->GetHandle()), [] {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        return bound;
    }());
    GLint minification = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
    // The test expects filter 0 to leave `GL_NEAREST` as the bound texture's minification filter.
    EXPECT_EQ(GL_NEAREST, minification) << "name " << name << " then " << second->GetHandle();
    EXPECT_EQ("", setup.renderer.GetGLStateCache().FindDifferences());
    // Unbound here so `second` is not held by the renderer when it leaves scope.
    setup.renderer.SetTexture(0, Core::SmartPointer<ITexture>());
}

TEST_F(DriverCalls, RecordsAndContextAgreeAfterALongMixOfCalls)
{
    OGLRenderer& r = setup.renderer;
    // Records and context alike to start with.
    RendererTest::SendRecords(r);
    // The first 17 cases are the state classes.
    const RepeatCase* stateCases = RepeatCases;

    // Used only on unit 1, so unit 1's texture parameters are never also set from unit 0.
    Core::SmartPointer<ITexture> third(LUMORA_NEW RendererTest::FakeTexture(true));
    const Math::Matrix4x4 matrices[3] = {Math::Matrix4x4(), Math::Matrix4x4::Translation(1, 2, 3),
                                         Math::Matrix4x4::Scale(2, 3, 1)};
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float colors[12] = {0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1};
    const float coordinates[6] = {0, 0, 1, 0, 0, 1};
    // A 4 by 4 surface drawn in case 10.
    Core::SmartPointer<Surface> surface(LUMORA_NEW Surface(4, 4, 0));
    // Units whose texture-unit state was last applied with the texture now
    // bound there (unit 0 draws from the first two textures, unit 1 from the
    // third, so no texture's parameters are set from two units).
    bool synced[2] = {false, false};

    // A fixed seed makes the same 3000 steps run every time, so a failure reproduces.
    std::mt19937 random(20240611u);
    for (int step = 1; step <= 3000; ++step)
    {
        // Twelve choices: 0 to 2 give the state cases a quarter of the steps, and 11 falls to the
        // default.
        const int pick = int(random() % 12);
        const int value = int(random() % 2);
        switch (pick)
        {
        case 0:
        case 1:
        case 2: stateCases[random() % 17].set(setup, value); break;
        case 3:
        {
            ITexture* before = r.GetTexture(0).Get();
            r.SetTexture(0, value ? setup.textures[random() % 2] : Core::SmartPointer<ITexture>());
            // The unit stays in sync only if it was in sync and the binding did not change.
            // Binding the other texture, or none, clears it.
            synced[0] = synced[0] && r.GetTexture(0).Get() == before;
            break;
        }
        case 4:
        {
            TextureUnit0State state;
            state.filter = int(random() % 3);
            state.environmentMode = int(random() % 4);
            state.wrapS = int(random() % 3);
            state.enabled = value != 0;
            r.SetTextureUnit0State(state);
            // Applying the unit state syncs unit 0 only when a texture is bound there to take the
            // parameters.
            synced[0] = r.GetTexture(0).Get() != nullptr;
            break;
        }
        case 5:
        {
            ITexture* before = r.GetTexture(1).Get();
            r.SetTexture(1, value ? third : Core::SmartPointer<ITexture>());
            synced[1] = synced[1] && r.GetTexture(1).Get() == before;
            if (random() % 2)
            {
                TextureUnit1State state;
                state.filter = int(random() % 2);
                state.enabled = true;
                r.SetTextureUnit1State(state);
                // As for unit 0: only a bound texture can take the applied parameters.
                synced[1] = r.GetTexture(1).Get() != nullptr;
            }
            break;
        }
        case 6:
            r.SetWorldMatrix(matrices[random() % 3]);
            r.SetViewMatrix(matrices[random() % 3]);
            break;
        case 7:
            // Picks unit 0 or unit 1 for the texture matrix.
            r.SetTextureMatrix(int(random() % 2), matrices[random() % 3]);
            r.SetProjectionMatrix(matrices[random() % 3]);
            break;
        case 8:
        {
            r.SetVertexArray(positions);
            r.SetColorArray(value ? colors : nullptr);
            // The coordinate array is attached or not at random, apart from the colour array
            // chosen by `value`.
            r.SetTextureCoordinateArray(0, random() % 2 ? coordinates : nullptr);
            r.SetPrimitiveType(PrimitiveTriangles);
            r.DrawPrimitives(3);
            // The arrays are sometimes left attached and sometimes detached, so later steps and
            // checks meet both.
            if (random() % 2)
            {
                r.SetColorArray(nullptr);
                r.SetVertexArray(nullptr);
            }
            break;
        }
        case 9:
        {
            // A texture made and deleted: its name comes back later.
            Core::SmartPointer<ITexture> scratch(LUMORA_NEW RendererTest::FakeTexture(value != 0));
            // `scratch` leaves scope at the end of this block, so the texture is made and deleted
            // within one step.
            break;
        }
        case 10:
            // `value` picks the last flag. `RunRasterCommands` follows in the same step, so no
            // check meets a `DrawSurface` without it.
            r.DrawSurface(surface, 1, 1, 0, 0, 4, 4, false, value != 0);
            r.RunRasterCommands();
            break;
        default:
            // The red channel is one of 0, 0.25, 0.5 or 0.75, and blue is 0 or 1 from `value`.
            r.SetColor(Math::Color(0.25f * float(random() % 4), 0.5f, float(value), 1.0f));
            r.ClearBuffers(Math::Color(0, 0, 0.25f * float(value), 1), 1.0f, value);
            break;
        }
        // Checked every 500 steps, six times in all. `ASSERT` ends the test at the first mismatch,
        // and the trace shows the step.
        if (step % 500 == 0)
        {
            SCOPED_TRACE(step);
            // Only units whose state was last applied with the texture now bound are compared
            // against the records.
            std::vector<int> units;
            for (int unit = 0; unit < 2; ++unit)
                if (synced[unit])
                    units.push_back(unit);
            ASSERT_EQ("", r.GetGLStateCache().FindDifferences());
            ASSERT_EQ("", RendererTest::RecordDifferences(r, units));
        }
    }
    // Unit 1 may still hold `third`, so it is unbound before `third` leaves scope at the end of
    // the test.
    r.SetTexture(1, Core::SmartPointer<ITexture>());
}
