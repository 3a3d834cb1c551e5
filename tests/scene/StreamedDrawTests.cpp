// Entries drawn together: how many draws a list of sprites becomes, what the
// stream holds, what the renderer is left with, and, through OpenGL, the
// calls a frame of sprites costs and the records against the context after
// frames of a mixed scene.
#include "ContextRecordCheck.h"
#include "Engine_RenderQueue.h"
#include "Engine_Sprite.h"
#include "GLCallCounter.h"
#include "Renderer_EffectFactories.h"
#include "Renderer_OGLRenderer.h"
#include "Renderer_TextureOGL.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using Core::SmartPointer;
using namespace Engine;

namespace
{
    class StreamTest : public SceneTest::RecordingScene
    {
    protected:
        StreamTest()
            : textures{SmartPointer<Renderer::ITexture>(LUMORA_NEW Testing::FakeTexture(64, 64, "A")),
                       SmartPointer<Renderer::ITexture>(LUMORA_NEW Testing::FakeTexture(64, 64, "B"))}
        {
        }

        // A sprite entry of a 16 by 8 frame at (x, y, z), its cell the
        // sheet's upper right quarter, in a colour of its own.
        RenderEntry Sprite(int texture, float x, float y, float z, float red = 1.0f)
        {
            RenderEntry entry;
            entry.sprite = true;
            entry.texture = textures[texture];
            entry.meshPart = 0;
            entry.worldMatrix = Math::Matrix4x4::Translation(x, y, z) * Math::Matrix4x4::Scale(16, 8, 1);
            entry.textureMatrix = Math::Matrix4x4::Translation(0.5f, 0.5f, 0) * Math::Matrix4x4::Scale(0.5f, 0.5f, 1);
            entry.color = Math::Color(red, 0.5f, 0.25f, 0.75f);
            return entry;
        }

        SmartPointer<Renderer::ITexture> textures[2];
    };

    bool Same(const Math::Matrix4x4& a, const Math::Matrix4x4& b)
    {
        return std::memcmp(a.m, b.m, sizeof a.m) == 0;
    }

    std::string TextureName(const Renderer::ITexture* texture)
    {
        return texture ? const_cast<Renderer::ITexture*>(texture)->GetFileName().c_str() : "none";
    }
}

TEST_F(StreamTest, AThousandSpritesOfOneTextureAreOneDraw)
{
    for (int i = 0; i < 1000; ++i)
        Queue().Add(Sprite(0, float(i % 40) * 20.0f, float(i / 40) * 10.0f, 0.0f, float(i) / 1000.0f));
    scene->FlushRenderQueue();

    ASSERT_EQ(1u, renderer->draws.size());
    const Testing::RecordingRenderer::Draw& draw = renderer->draws[0];
    EXPECT_EQ("DrawPrimitives", draw.call);
    EXPECT_EQ(6000, draw.count);
    EXPECT_EQ(Renderer::PrimitiveTriangles, draw.primitiveType);
    EXPECT_EQ(textures[0].Get(), draw.texture0);
    EXPECT_EQ("2 1 2 2 1 0 0", draw.states.at("TextureUnit0State"));
    EXPECT_EQ("6 7 1", draw.states.at("AlphaBlendingState"));
    EXPECT_TRUE(Same(Math::Matrix4x4(), draw.world));
    EXPECT_TRUE(Same(Math::Matrix4x4(), draw.textureMatrix0));
    ASSERT_NE(nullptr, draw.vertices);
    ASSERT_NE(nullptr, draw.texCoords0);
    ASSERT_NE(nullptr, draw.colors);

    // Sprite i's six corners, in the quad's order, in world space; its
    // texture coordinates in its cell; its colour on each.
    const float corners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    for (int i : {0, 1, 573, 999})
        for (int corner = 0; corner < 6; ++corner)
        {
            SCOPED_TRACE("sprite " + std::to_string(i) + " corner " + std::to_string(corner));
            const std::size_t v = std::size_t(6 * i + corner);
            EXPECT_FLOAT_EQ(float(i % 40) * 20.0f + 16.0f * corners[corner][0], draw.vertices[3 * v]);
            EXPECT_FLOAT_EQ(float(i / 40) * 10.0f + 8.0f * corners[corner][1], draw.vertices[3 * v + 1]);
            EXPECT_FLOAT_EQ(0.0f, draw.vertices[3 * v + 2]);
            EXPECT_FLOAT_EQ(0.5f + 0.5f * (corners[corner][0] + 0.5f), draw.texCoords0[2 * v]);
            EXPECT_FLOAT_EQ(0.5f + 0.5f * (corners[corner][1] + 0.5f), draw.texCoords0[2 * v + 1]);
            EXPECT_FLOAT_EQ(float(i) / 1000.0f, draw.colors[4 * v]);
            EXPECT_FLOAT_EQ(0.75f, draw.colors[4 * v + 3]);
        }
}

TEST_F(StreamTest, OneDrawPerRunOfEqualTexture)
{
    struct Case
    {
        const char* textures; // in drawing order
        std::vector<std::string> draws;
    };
    const Case cases[] = {
        {"AAAA", {"A x4"}},
        {"ABAB", {"A x1", "B x1", "A x1", "B x1"}},
        {"AAABBA", {"A x3", "B x2", "A x1"}},
        {"ABBBBB", {"A x1", "B x5"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.textures);
        renderer->ClearLog();
        const std::string order = c.textures;
        for (std::size_t i = 0; i < order.size(); ++i)
            Queue().Add(Sprite(order[i] - 'A', float(i), 0.0f, 0.0f));
        scene->FlushRenderQueue();
        std::vector<std::string> drawn;
        for (const auto& draw : renderer->draws)
        {
            // Six vertices a sprite, in a stream or (alone) from the quad.
            drawn.push_back(TextureName(draw.texture0) + " x" + std::to_string(draw.count / 6));
        }
        EXPECT_EQ(c.draws, drawn);
    }
}

TEST_F(StreamTest, RunsFollowTheDepthOrderAndTheOrderOfAddition)
{
    // Added far and near in turn: the depth sort brings equal textures
    // together only where the depths allow it.
    Queue().Add(Sprite(0, 0, 0, 5.0f, 0.1f));
    Queue().Add(Sprite(1, 0, 0, -5.0f, 0.2f));
    Queue().Add(Sprite(0, 0, 0, 0.0f, 0.3f));
    Queue().Add(Sprite(0, 0, 0, 5.0f, 0.4f));
    Queue().Add(Sprite(1, 0, 0, 0.0f, 0.5f));
    Queue().Add(Sprite(0, 0, 0, -5.0f, 0.6f));
    scene->FlushRenderQueue();

    // Drawn: z -5 (B 0.2, A 0.6), z 0 (A 0.3, B 0.5), z 5 (A 0.1, A 0.4); the
    // neighbours A 0.6 and A 0.3 share a draw across their depths, as do
    // A 0.1 and A 0.4.
    std::vector<std::string> drawn;
    for (const auto& draw : renderer->draws)
    {
        const int vertices = draw.count;
        for (int v = 0; v < vertices; v += 6)
        {
            const float red = draw.colors ? draw.colors[4 * v] : draw.color.r;
            drawn.push_back(TextureName(draw.texture0) + std::to_string(int(red * 10.0f + 0.5f)));
        }
    }
    EXPECT_EQ((std::vector<std::string>{"B2", "A6", "A3", "B5", "A1", "A4"}), drawn);
    EXPECT_EQ(4u, renderer->draws.size());
}

TEST_F(StreamTest, AfterAStreamTheRendererHoldsWhatDrawingOneByOneLeaves)
{
    renderer->SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    const std::map<std::string, std::string> before = renderer->Snapshot();
    Queue().Add(Sprite(0, 1, 2, 0));
    Queue().Add(Sprite(0, 3, 4, 0));
    scene->FlushRenderQueue();
    ASSERT_EQ(1u, renderer->draws.size());

    // The sprite states are restored, unit 0 is unbound, the arrays are put
    // away, and the matrices are those of the last sprite drawn.
    EXPECT_EQ(before, renderer->Snapshot());
    EXPECT_EQ(nullptr, renderer->BoundTexture(0));
    EXPECT_EQ("null", renderer->LastValues("SetVertexArray"));
    EXPECT_EQ("null", renderer->LastValues("SetColorArray"));
    EXPECT_EQ("0 null", renderer->LastValues("SetTextureCoordinateArray"));
    EXPECT_TRUE(Same(Sprite(0, 3, 4, 0).worldMatrix, renderer->GetWorldMatrix()));
    EXPECT_TRUE(Same(Sprite(0, 3, 4, 0).textureMatrix, renderer->GetTextureMatrix(0)));
}

TEST_F(StreamTest, EntriesThatCannotShareAStreamAreDrawnOneByOne)
{
    struct Case
    {
        const char* name;
        void (*change)(RenderEntry&);
    };
    const Case cases[] = {
        {"projective world matrix", [](RenderEntry& e) { e.worldMatrix.m[3] = 0.001f; }},
        {"projective texture matrix", [](RenderEntry& e) { e.textureMatrix.m[15] = 2.0f; }},
        {"identity view", [](RenderEntry& e) { e.identityView = true; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        renderer->ClearLog();
        for (int i = 0; i < 3; ++i)
        {
            RenderEntry entry = Sprite(0, float(i), 0, 0);
            c.change(entry);
            Queue().Add(entry);
        }
        scene->FlushRenderQueue();
        EXPECT_EQ(3u, renderer->draws.size());
    }

    // Their own blend factors: the particle effect changes per entry.
    renderer->ClearLog();
    SmartPointer<Mesh> quad = Queue().GetQuadMesh();
    for (int i = 0; i < 3; ++i)
    {
        RenderEntry entry;
        entry.mesh = quad;
        entry.meshPart = 0;
        entry.effect = Renderer::CreateTexturedEffect();
        entry.effectOverride = true;
        entry.sourceBlend = 1 + i;
        Queue().Add(entry);
    }
    scene->FlushRenderQueue();
    EXPECT_EQ(3u, renderer->draws.size());
}

TEST_F(StreamTest, EntriesThatCanChangeNoPixelAreLeftOut)
{
    // Sprites: the middle one of three in colour alpha 0 is left out, and its
    // neighbours share one draw; the faintest colour above 0 is drawn.
    struct SpriteCase
    {
        float middleAlpha;
        std::vector<int> spritesPerDraw;
    };
    const SpriteCase sprites[] = {{0.0f, {2}}, {1.0f / 255.0f, {3}}, {0.75f, {3}}};
    for (const SpriteCase& c : sprites)
    {
        SCOPED_TRACE("middle alpha " + std::to_string(c.middleAlpha));
        renderer->ClearLog();
        for (int i = 0; i < 3; ++i)
        {
            RenderEntry entry = Sprite(0, float(i), 0, 0, 0.1f * float(i + 1));
            if (i == 1)
                entry.color.a = c.middleAlpha;
            Queue().Add(entry);
        }
        scene->FlushRenderQueue();
        std::vector<int> spritesPerDraw;
        for (const auto& draw : renderer->draws)
            spritesPerDraw.push_back(draw.count / 6);
        EXPECT_EQ(c.spritesPerDraw, spritesPerDraw);
        for (const auto& draw : renderer->draws)
            for (int v = 0; draw.colors && v < draw.count; ++v)
                EXPECT_NE(0.0f, draw.colors[4 * v + 3]);
    }

    // Mesh entries of colour alpha 0: left out only where the fragment's
    // alpha is the colour's times the texel's and the pass discards alpha 0.
    struct MeshCase
    {
        const char* name;
        SmartPointer<Renderer::Effect> effect;
        bool ownColours;
        bool drawn;
    };
    const MeshCase meshes[] = {
        {"textured: modulate, alpha test", Renderer::CreateTexturedEffect(), false, false},
        {"mesh colours of their own", Renderer::CreateTexturedEffect(), true, true},
        {"texel replaces the colour, no alpha test", Renderer::CreateScreenObjectEffect(), false, true},
        {"no alpha test", Renderer::CreateDefaultEffect(), false, true},
    };
    for (const MeshCase& c : meshes)
    {
        SCOPED_TRACE(c.name);
        renderer->ClearLog();
        SmartPointer<Mesh> mesh(LUMORA_NEW Mesh(*Queue().GetQuadMesh()));
        if (c.ownColours)
            for (int i = 0; i < 6; ++i)
                mesh->AddColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
        RenderEntry entry;
        entry.mesh = mesh;
        entry.meshPart = 0;
        entry.effect = c.effect;
        entry.color = Math::Color(1.0f, 1.0f, 1.0f, 0.0f);
        Queue().Add(entry);
        scene->FlushRenderQueue();
        EXPECT_EQ(c.drawn ? 1u : 0u, renderer->draws.size());
    }
}

// ---------------------------------------------------------------------------
// Through OpenGL

namespace
{
    class StreamGL : public ::testing::Test
    {
    protected:
        StreamGL() : gl(400, 300)
        {
            const std::string path = SceneTest::TemporaryFolder() + "\\stream-dot.png";
            std::vector<std::uint8_t> rgba(8 * 8 * 4, 255);
            SceneTest::WritePng(path, 8, 8, rgba);
            texture = Renderer::CreateTexture(Core::String(path), true);
            animation = LUMORA_NEW SpriteAnimation(texture, 8, 8, SpriteFrameVector{{0, 0, 1.0f}});
            SmartPointer<TransformationGroup> eye(LUMORA_NEW TransformationGroup);
            eye->SetTransformation(Math::Matrix4x4::Translation(0, 0, SceneTest::PixelDistance(300)));
            camera = LUMORA_NEW Camera(45.0f, 0.1f, 10000.0f);
            eye->AddChild(camera);
            gl.scene->AddChild(eye);
            viewport = LUMORA_NEW Viewport(0, 0, 400, 300);
            gl.scene->viewportCount = 1;
        }
        ~StreamGL() override
        {
            gl.scene.Reset();
            animation.Reset();
            texture.Reset();
        }

        void AddSprites(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
                holder->SetTransformation(
                    Math::Matrix4x4::Translation(float(i % 40) * 9.0f - 180.0f, float(i / 40) * 9.0f - 120.0f, 0));
                holder->AddChild(SmartPointer<Engine::Sprite>(LUMORA_NEW Engine::Sprite(SpriteAnimationVector{animation})));
                gl.scene->AddChild(holder);
            }
        }

        void Frame()
        {
            gl.scene->UpdateScene(1.0f / 60.0f);
            gl.scene->RenderViewport(camera, viewport);
        }

        SceneTest::GLScene gl;
        SmartPointer<Renderer::ITexture> texture;
        SmartPointer<SpriteAnimation> animation;
        SmartPointer<Camera> camera;
        SmartPointer<Viewport> viewport;
    };
}

TEST_F(StreamGL, AFrameOfAThousandSpritesCostsAHandfulOfCalls)
{
    AddSprites(1000);
    Frame();
    GLCallCounter::Counting counting;
    GLCallCounter::Reset();
    Frame();
    EXPECT_EQ(1, GLCallCounter::Draws()) << GLCallCounter::Summary();
    // The viewport, the camera's matrices, one save, apply and restore of the
    // sprite states, the stream's arrays: a few dozen calls, not per sprite.
    EXPECT_LT(GLCallCounter::Total(), 60) << GLCallCounter::Summary();
    // Every sprite is on screen: the frame is not empty.
    EXPECT_GT(gl.Pixel(20, 30)[0] + gl.Pixel(200, 100)[0], 300);
}
