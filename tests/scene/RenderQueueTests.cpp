// The render queue against a recording renderer: where each entry goes, the
// order of the draws, what each draw is made with, and the screen objects.
#include "Engine_RenderQueue.h"
#include "Engine_TextRenderContext.h"
#include "Renderer_EffectFactories.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Core::SmartPointer;
using namespace Engine;

namespace
{
    // Each value indexes the counts array in the routing test; Dropped is 0 and that slot is
    // always 0, so a Dropped case passes only when all three lists stay empty.
    enum Destination
    {
        Dropped,
        Opaque,
        Blended,
        ScreenSpace
    };

    // One row of the routing table: the flags set up the scene and the entry before Add, and
    // expected names the single list that should end up holding it.
    struct RoutingCase
    {
        const char* name;
        bool sprite;
        bool screenSpace;
        int viewportIndex; // of two viewports
        bool mesh;
        bool partBlended;
        bool transparent;
        int primitiveType;
        int meshPart;
        Destination expected;
    };

    // Builds a mesh with one part whose blended flag is the argument, plus three vertices; i % 2
    // gives them y = 0, 1, 0, so they sit at (0,0,0), (1,1,0) and (2,0,0).
    SmartPointer<Mesh> MeshWithPart(bool blended)
    {
        SmartPointer<Mesh> mesh(LUMORA_NEW Mesh);
        mesh->AddPart(MeshPart(0, 2, blended));
        for (int i = 0; i < 3; ++i)
            mesh->AddVertex(Math::Vector3D(float(i), float(i % 2), 0));
        return mesh;
    }

    // Makes an entry with no mesh, drawn from a raw point array; z goes into the translation, and
    // the tests read it back from world.m[14] of the recorded draw.
    RenderEntry EntryAt(float z, const Math::Color& color = Math::Color(1, 1, 1, 1))
    {
        RenderEntry entry;
        entry.worldMatrix = Math::Matrix4x4::Translation(0, 0, z);
        entry.color = color;
        entry.primitiveType = Renderer::PrimitiveLines;
        // The array is static, so the pointer stored in the entry stays valid after this function
        // returns and while the entry sits in the queue.
        static const float points[6] = {0, 0, 0, 1, 1, 0};
        entry.vertexArray = points;
        entry.elementCount = 2;
        return entry;
    }

    // Adds no members of its own: it joins the recording scene fixture with a RoutingCase
    // parameter for the table below.
    class Routing : public SceneTest::RecordingScene, public ::testing::WithParamInterface<RoutingCase>
    {
    };

    // Flush forwards to the scene, which draws and empties the queue's lists; tests check the
    // recorded draws after calling it.
    class QueueTest : public SceneTest::RecordingScene
    {
    protected:
        void Flush()
        {
            scene->FlushRenderQueue();
        }
    };

    // A quad context that counts its BeforeDraw calls and can claim any index count.
    class CountingContext : public TextRenderContext
    {
    public:
        // Counts calls, so tests can tell whether the queue prepared this object for drawing at
        // all.
        void BeforeDraw() override { ++beforeDraws; }
        std::int32_t GetIndexCount() override { return indexCount; }
        int beforeDraws = 0;
        std::int32_t indexCount = 6;
    };
}

// For each case, the scene has two viewports with the case's index current, and the effect comes
// from the transparent flag: the default effect when set, the textured effect otherwise.
TEST_P(Routing, EntryGoesToItsList)
{
    const RoutingCase& c = GetParam();
    scene->viewportCount = 2;
    scene->currentViewportIndex = c.viewportIndex;
    SmartPointer<Renderer::Effect> effect =
        c.transparent ? Renderer::CreateDefaultEffect() : Renderer::CreateTexturedEffect();
    RenderEntry entry;
    entry.sprite = c.sprite;
    entry.screenSpace = c.screenSpace;
    entry.effect = effect;
    entry.primitiveType = c.primitiveType;
    entry.meshPart = c.meshPart;
    if (c.mesh)
        entry.mesh = MeshWithPart(c.partBlended);
    Queue().Add(entry);

    // Slot 0 is a fixed zero, so a Destination value indexes the array directly; the loop starts
    // at Opaque, so each list is checked against 1 when it is the expected one and against 0
    // otherwise.
    const int counts[4] = {0, int(Queue().GetOpaqueEntries().size()), int(Queue().GetBlendedEntries().size()),
                           int(Queue().GetScreenSpaceEntries().size())};
    for (int list = Opaque; list <= ScreenSpace; ++list)
        EXPECT_EQ(list == c.expected ? 1 : 0, counts[list]) << "list " << list;
}

// The lambda names each generated test after its case, so these names must stay unique and use
// only characters gtest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    RenderQueue, Routing,
    ::testing::Values(
        // name, sprite, screen space, viewport, mesh, part flag, transparent, type, part, list
        RoutingCase{"Sprite", true, false, 0, true, false, false, 4, 0, Blended},
        RoutingCase{"ScreenSpriteFirstViewport", true, true, 0, false, false, false, 4, 0, Dropped},
        RoutingCase{"ScreenSpriteLastViewport", true, true, 1, false, false, false, 4, 0, ScreenSpace},
        RoutingCase{"TextPartFlagged", false, false, 0, true, true, false, 4, 0, Blended},
        RoutingCase{"OpaqueMesh", false, false, 0, true, false, false, 4, 0, Opaque},
        RoutingCase{"TransparentMesh", false, false, 0, true, false, true, 4, 0, Blended},
        RoutingCase{"NoMeshTriangles", false, false, 0, false, false, false, 4, -1, Dropped},
        RoutingCase{"NoMeshLines", false, false, 0, false, false, false, 1, -1, Blended},
        RoutingCase{"NoMeshPoints", false, false, 0, false, false, false, 0, -1, Blended},
        RoutingCase{"MeshPartMissing", false, false, 0, true, false, false, 4, -1, Dropped},
        RoutingCase{"MeshPartPastTheEnd", false, false, 0, true, true, false, 4, 1, Dropped},
        RoutingCase{"ScreenMeshFirstViewport", false, true, 0, true, true, false, 4, 0, Dropped},
        RoutingCase{"ScreenMeshLastViewport", false, true, 1, true, false, false, 4, 0, ScreenSpace},
        RoutingCase{"ScreenLinesLastViewport", false, true, 1, false, false, false, 1, -1, ScreenSpace}),
    [](const ::testing::TestParamInfo<RoutingCase>& info) { return std::string(info.param.name); });

// Although the entry brings its own textured effect, a mesh and the override flag, being a sprite
// is enough: it lands in the blended list, holding the queue's sprite effect and quad mesh in
// place of its own.
TEST_F(QueueTest, SpriteAlwaysGetsTheSpriteEffectAndQuad)
{
    SmartPointer<Renderer::ITexture> texture(LUMORA_NEW Testing::FakeTexture(32, 32));
    RenderEntry entry;
    entry.sprite = true;
    entry.effect = Renderer::CreateTexturedEffect();
    entry.mesh = MeshWithPart(false);
    entry.texture = texture;
    entry.meshPart = 0;
    entry.effectOverride = true;
    entry.color = Math::Color(0.5f, 0.25f, 1.0f, 0.75f);
    entry.worldMatrix = Math::Matrix4x4::Translation(10, 20, 0) * Math::Matrix4x4::Scale(32, 32, 1);
    Queue().Add(entry);
    ASSERT_EQ(1u, Queue().GetBlendedEntries().size());
    EXPECT_EQ(Queue().GetSpriteEffect().Get(), Queue().GetBlendedEntries()[0].effect.Get());
    EXPECT_EQ(Queue().GetQuadMesh().Get(), Queue().GetBlendedEntries()[0].mesh.Get());

    Flush();
    ASSERT_EQ(1u, renderer->draws.size());
    const Testing::RecordingRenderer::Draw& draw = renderer->draws[0];
    EXPECT_EQ(texture.Get(), draw.texture0);
    // The draw points at the quad's own first vertex, so the expected value is the address inside
    // the queue's quad mesh.
    EXPECT_EQ(&Queue().GetQuadMesh()->GetVertices()[0].x, draw.vertices);
    EXPECT_EQ(entry.color, draw.color);
    // The world matrix is translation times scale, and the test expects m[12] to keep the
    // translation's x of 10 after the scale.
    EXPECT_FLOAT_EQ(10.0f, draw.world.m[12]);
    EXPECT_EQ("2 1 2 2 1 0 0", draw.states.at("TextureUnit0State"));
    EXPECT_EQ("6 7 1", draw.states.at("AlphaBlendingState"));
    // First 0 and last 5 span the quad's six vertices, two triangles of three.
    EXPECT_EQ(0, draw.first);
    EXPECT_EQ(5, draw.last);
    // Unit 0 is unbound and the sprite states are restored after the draw.
    EXPECT_EQ(nullptr, renderer->BoundTexture(0));
    EXPECT_EQ("6 7 0", Testing::Values(renderer->BlendingRecord()));
}

// Checks the quad's layout: two triangles wound counter-clockwise, texture coordinates equal to
// position plus 0.5 (a vertex at x = -0.5 gets u = 0), and part 0 flagged blended.
TEST_F(QueueTest, QuadIsAUnitSquareOfTwoCounterClockwiseTriangles)
{
    SmartPointer<Mesh> quad = Queue().GetQuadMesh();
    ASSERT_EQ(6u, quad->GetVertices().size());
    for (int t = 0; t < 2; ++t)
    {
        const Math::Vector3D& a = quad->GetVertices()[std::size_t(3 * t)];
        const Math::Vector3D& b = quad->GetVertices()[std::size_t(3 * t + 1)];
        const Math::Vector3D& c = quad->GetVertices()[std::size_t(3 * t + 2)];
        // This is the z of (b - a) x (c - a); for a = (0,0), b = (1,0), c = (0,1) it is 1 * 1 - 0
        // * 0 = 1, positive, so the turn is counter-clockwise.
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << t;
    }
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(quad->GetVertices()[i].x + 0.5f, quad->GetTexCoords()[i].u);
        EXPECT_FLOAT_EQ(quad->GetVertices()[i].y + 0.5f, quad->GetTexCoords()[i].v);
    }
    EXPECT_TRUE(quad->GetPart(0)->blended);
}

// The default effect assigned here is ignored: the entry is drawn through DrawPrimitives with the
// lines primitive, and the count of 2 comes from the elementCount set in EntryAt.
TEST_F(QueueTest, LineEntryIsDrawnWithTheLinesEffectWhateverItCarries)
{
    RenderEntry entry = EntryAt(0.0f, Math::Color(1, 0, 0, 1));
    entry.effect = Renderer::CreateDefaultEffect(); // would turn culling off
    Queue().Add(entry);
    Flush();
    ASSERT_EQ(1u, renderer->draws.size());
    const Testing::RecordingRenderer::Draw& draw = renderer->draws[0];
    EXPECT_EQ("DrawPrimitives", draw.call);
    EXPECT_EQ(2, draw.count);
    EXPECT_EQ(Renderer::PrimitiveLines, draw.primitiveType);
    EXPECT_EQ("0 1", draw.states.at("CullingState"));
    EXPECT_EQ("6 0 1", draw.states.at("AlphaTestingState"));
    EXPECT_EQ(Math::Color(1, 0, 0, 1), draw.color);
    // The last SetVertexArray call passes null, so the static point array is not left set on the
    // renderer after the draw.
    EXPECT_EQ("null", renderer->LastValues("SetVertexArray"));
}

// Entries added at z 5, -3 and 0 must come out ordered by world z, lowest first: -3, 0, then 5.
TEST_F(QueueTest, BlendedEntriesAreDrawnBackToFront)
{
    for (float z : {5.0f, -3.0f, 0.0f})
        Queue().Add(EntryAt(z));
    Flush();
    ASSERT_EQ(3u, renderer->draws.size());
    EXPECT_FLOAT_EQ(-3.0f, renderer->draws[0].world.m[14]);
    EXPECT_FLOAT_EQ(0.0f, renderer->draws[1].world.m[14]);
    EXPECT_FLOAT_EQ(5.0f, renderer->draws[2].world.m[14]);
}

// The red channel holds each entry's index i; with z = i % 3 the expected order is 0, 3, ..., 48,
// then 1, 4, ..., 49, then 2, 5, ..., 47, so the sort must be stable.
TEST_F(QueueTest, EqualDepthsKeepTheirInsertionOrder)
{
    // More entries than one insertion run, so that the merges take part.
    for (int i = 0; i < 50; ++i)
        Queue().Add(EntryAt(float(i % 3), Math::Color(float(i), 0, 0, 1)));
    Flush();
    ASSERT_EQ(50u, renderer->draws.size());
    std::vector<float> order;
    for (const auto& draw : renderer->draws)
        order.push_back(draw.color.r);
    std::vector<float> expected;
    for (int z = 0; z < 3; ++z)
        for (int i = 0; i < 50; ++i)
            if (i % 3 == z)
                expected.push_back(float(i));
    EXPECT_EQ(expected, order);
}

// Six opaque entries alternate between two effects and two meshes; a change of vertex pointer
// between neighbouring draws marks a new batch.
TEST_F(QueueTest, OpaqueEntriesSharingEffectAndMeshComeTogether)
{
    SmartPointer<Renderer::Effect> effects[2] = {Renderer::CreateTexturedEffect(), Renderer::CreateTexturedEffect()};
    SmartPointer<Mesh> meshes[2] = {MeshWithPart(false), MeshWithPart(false)};
    for (int i = 0; i < 6; ++i)
    {
        RenderEntry entry;
        entry.effect = effects[i % 2];
        entry.mesh = meshes[i % 2];
        entry.meshPart = 0;
        entry.color = Math::Color(float(i), 0, 0, 1);
        Queue().Add(entry);
    }
    ASSERT_EQ(6u, Queue().GetOpaqueEntries().size());
    Flush();
    ASSERT_EQ(6u, renderer->draws.size());
    int changes = 0;
    for (std::size_t i = 1; i < 6; ++i)
        changes += renderer->draws[i].vertices != renderer->draws[i - 1].vertices;
    // Drawn in insertion order the pointer would change five times; grouped by effect and mesh it
    // changes once, three draws per batch.
    EXPECT_EQ(1, changes);
    // Within a batch the order of addition stays.
    EXPECT_LT(renderer->draws[0].color.r, renderer->draws[1].color.r);
}

// An entry with no effect is still queued in the opaque list, yet Flush draws nothing for it; the
// second half repeats this with a default-constructed Effect.
TEST_F(QueueTest, EntriesWithoutEffectAreSkipped)
{
    RenderEntry entry;
    entry.mesh = MeshWithPart(false);
    entry.meshPart = 0;
    Queue().Add(entry);
    ASSERT_EQ(1u, Queue().GetOpaqueEntries().size());
    Flush();
    EXPECT_TRUE(renderer->draws.empty());
    // Flush emptied the lists, so adding the same entry again is a fresh case.
    SmartPointer<Renderer::Effect> empty(LUMORA_NEW Renderer::Effect);
    entry.effect = empty;
    Queue().Add(entry);
    Flush();
    EXPECT_TRUE(renderer->draws.empty());
}

// With the override flag on a plain mesh, the entry stays in the opaque list but takes the queue's
// particle effect in place of its own.
TEST_F(QueueTest, ParticleOverrideDrawsWithTheEntrysFactors)
{
    RenderEntry entry;
    entry.mesh = MeshWithPart(false);
    entry.meshPart = 0;
    entry.effect = Renderer::CreateTexturedEffect();
    entry.effectOverride = true;
    entry.sourceBlend = 1;
    entry.destinationBlend = 1;
    Queue().Add(entry);
    ASSERT_EQ(1u, Queue().GetOpaqueEntries().size());
    EXPECT_EQ(Queue().GetParticleEffect().Get(), Queue().GetOpaqueEntries()[0].effect.Get());
    Flush();
    ASSERT_EQ(1u, renderer->draws.size());
    // The recorded blending state carries the entry's source and destination factors of 1, and
    // afterwards the blending record matches the same restored value as in the sprite test.
    EXPECT_EQ("1 1 1", renderer->draws[0].states.at("AlphaBlendingState"));
    EXPECT_EQ("6 7 0", Testing::Values(renderer->BlendingRecord()));
}

// The renderer's view is moved to z -50 beforehand; the draw must see an identity view (m[14] = 0)
// and the -50 must be back once the flush ends.
TEST_F(QueueTest, IdentityViewIsUsedForTheDrawAndPutBack)
{
    renderer->SetViewMatrix(Math::Matrix4x4::Translation(0, 0, -50));
    RenderEntry entry = EntryAt(1.0f);
    entry.identityView = true;
    Queue().Add(entry);
    Flush();
    ASSERT_EQ(1u, renderer->draws.size());
    EXPECT_FLOAT_EQ(0.0f, renderer->draws[0].view.m[14]);
    EXPECT_FLOAT_EQ(-50.0f, renderer->GetViewMatrix().m[14]);
}

// With two viewports, Clear at index 0 empties the blended list but keeps the screen-space entry;
// only Clear at the last index, 1, empties the screen-space list.
TEST_F(QueueTest, ClearKeepsTheScreenSpaceListUntilTheLastViewport)
{
    scene->viewportCount = 2;
    scene->currentViewportIndex = 1;
    RenderEntry screen = EntryAt(0.0f);
    screen.screenSpace = true;
    Queue().Add(screen);
    Queue().Add(EntryAt(1.0f));
    scene->currentViewportIndex = 0;
    Queue().Clear();
    EXPECT_TRUE(Queue().GetBlendedEntries().empty());
    EXPECT_EQ(1u, Queue().GetScreenSpaceEntries().size());
    scene->currentViewportIndex = 1;
    Queue().Clear();
    EXPECT_TRUE(Queue().GetScreenSpaceEntries().empty());
}

// Each of the two viewports queues a screen-space sprite and a line whose red channel is the
// viewport index; green 1 marks the sprite in the draw log.
TEST_F(QueueTest, ScreenSpaceSpriteIsDrawnOnceAfterTheLastViewportsLists)
{
    SmartPointer<Camera> camera = AddCamera();
    SmartPointer<Viewport> viewport(LUMORA_NEW Viewport(0, 0, 800, 600));
    SmartPointer<Renderer::ITexture> texture(LUMORA_NEW Testing::FakeTexture(8, 8));
    scene->viewportCount = 2;
    scene->UpdateScene(0.0f);
    for (int index = 0; index < 2; ++index)
    {
        scene->currentViewportIndex = index;
        RenderEntry sprite;
        sprite.sprite = true;
        sprite.screenSpace = true;
        sprite.texture = texture;
        sprite.meshPart = 0;
        sprite.color = Math::Color(0, 1, 0, 1);
        Queue().Add(sprite);
        Queue().Add(EntryAt(0.0f, Math::Color(float(index), 0, 0, 1)));
        scene->RenderViewport(camera, viewport);
    }
    std::vector<std::string> drawn;
    for (const auto& draw : renderer->draws)
        drawn.push_back(draw.color.g == 1.0f ? "sprite" : "line" + std::to_string(int(draw.color.r)));
    // The sprite added at index 0 is dropped, as in the routing table, and the one from index 1 is
    // drawn once, after both viewports' lines.
    EXPECT_EQ((std::vector<std::string>{"line0", "line1", "sprite"}), drawn);
}

// Three backgrounds are offered, but the one with no texture is not kept; the two kept ones get
// the screen-object effect in place of the textured effect they were given.
TEST_F(QueueTest, TwoBackgroundsWithOneTextureAreBoundOnce)
{
    SmartPointer<Renderer::ITexture> texture(LUMORA_NEW Testing::FakeTexture(8, 8));
    for (int i = 0; i < 2; ++i)
    {
        TextRenderContext background;
        background.texture = texture;
        background.effect = Renderer::CreateTexturedEffect();
        Queue().AddBackground(background);
    }
    TextRenderContext bare;
    Queue().AddBackground(bare);
    ASSERT_EQ(2u, Queue().GetBackgrounds().size());
    for (const TextRenderContext& background : Queue().GetBackgrounds())
        EXPECT_EQ(Queue().GetScreenObjectEffect().Get(), background.effect.Get());

    // Clearing the log first means the counts below cover only DrawBackgrounds.
    renderer->ClearLog();
    Queue().DrawBackgrounds();
    EXPECT_EQ(2u, renderer->draws.size());
    EXPECT_EQ(2, renderer->Count("SetTexture"));
    // One fetch of each saved state for both draws shows the states are saved once around the
    // whole run rather than per background.
    EXPECT_EQ(1, renderer->Count("GetTextureUnit0State"));
    EXPECT_EQ(1, renderer->Count("GetDepthBufferState"));
    EXPECT_EQ(2, renderer->Count("SetDepthBufferState")); // applied once, restored once
}

// With the viewport at x 100, y 50, size 400 by 300, the background's projection must be
// orthographic from 100 to 500 and 50 to 350, and the view's translation must be dropped for the
// draw.
TEST_F(QueueTest, BackgroundFillsTheCurrentViewport)
{
    renderer->SetViewport(Renderer::Viewport{100, 50, 400, 300, 0, 1});
    renderer->SetViewMatrix(Math::Matrix4x4::Translation(1, 2, 3));
    const Math::Matrix4x4 projection = Math::Matrix4x4::Perspective(45, 1, 1, 10);
    renderer->SetProjectionMatrix(projection);
    TextRenderContext background;
    background.texture = SmartPointer<Renderer::ITexture>(LUMORA_NEW Testing::FakeTexture(8, 8));
    Queue().AddBackground(background);
    Queue().DrawBackgrounds();
    ASSERT_EQ(1u, renderer->draws.size());
    const Math::Matrix4x4 expected = Math::Matrix4x4::Orthographic(100, 500, 50, 350);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.m[i], renderer->draws[0].projection.m[i]);
    EXPECT_FLOAT_EQ(0.0f, renderer->draws[0].view.m[12]);
    EXPECT_EQ(Renderer::PrimitiveTriangles, renderer->draws[0].primitiveType);
    // After the draw the view's x of 1 and the whole perspective projection are back to their
    // earlier values.
    EXPECT_FLOAT_EQ(1.0f, renderer->GetViewMatrix().m[12]);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(projection.m[i], renderer->GetProjectionMatrix().m[i]);
}

// Three HUD objects with depths 2, 0 and 1 carry that depth in red, so the draws must read 0, 1, 2
// in order; every renderer state changed for them must be put back.
TEST_F(QueueTest, HudDrawsByDepthAndEmptiesItsList)
{
    SmartPointer<Renderer::ITexture> texture(LUMORA_NEW Testing::FakeTexture(8, 8));
    for (float depth : {2.0f, 0.0f, 1.0f})
    {
        SmartPointer<TextRenderContext> object(LUMORA_NEW TextRenderContext);
        object->effect = Renderer::CreateTexturedScreenEffect();
        object->texture = texture;
        object->depth = depth;
        object->color = Math::Color(depth, 0, 0, 1);
        Queue().AddScreenObject(object);
    }
    renderer->SetViewport(Renderer::Viewport{10, 10, 100, 100, 0, 1});
    renderer->SetTextureMatrix(0, Math::Matrix4x4::Scale(2, 2, 1));
    renderer->SetViewMatrix(Math::Matrix4x4::Translation(0, 0, -50));
    const Math::Matrix4x4 projection = Math::Matrix4x4::Perspective(45, 1, 1, 10);
    renderer->SetProjectionMatrix(projection);
    // The snapshot and view are taken after all the setup calls, so the comparison below covers
    // only what RenderHUD changes.
    std::map<std::string, std::string> states = renderer->Snapshot();
    const Math::Matrix4x4 view = renderer->GetViewMatrix();
    Queue().RenderHUD();
    // The current colour is the last object's: each draw sets its own.
    states.erase("Color");
    std::map<std::string, std::string> after = renderer->Snapshot();
    after.erase("Color");

    ASSERT_EQ(3u, renderer->draws.size());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(float(i), renderer->draws[std::size_t(i)].color.r);
        EXPECT_EQ(0, renderer->draws[std::size_t(i)].first);
        EXPECT_EQ(5, renderer->draws[std::size_t(i)].last);
        EXPECT_NE(nullptr, renderer->draws[std::size_t(i)].indices16);
        // Each draw uses an 800 by 600 viewport at the origin rather than the 10, 10, 100, 100 set
        // above, which is restored afterwards.
        EXPECT_EQ("0 0 800 600 0 1", Testing::Values(renderer->draws[std::size_t(i)].viewport));
        // One unit per pixel from the bottom left of the display.
        const Math::Matrix4x4 pixels = Math::Matrix4x4::Orthographic(0, 800, 0, 600);
        for (int m = 0; m < 16; ++m)
        {
            EXPECT_FLOAT_EQ(pixels.m[m], renderer->draws[std::size_t(i)].projection.m[m]);
            EXPECT_EQ(Math::Matrix4x4().m[m], renderer->draws[std::size_t(i)].view.m[m]);
        }
    }
    // Each object on its own: three fetches of its states.
    EXPECT_EQ(3, renderer->Count("GetTextureUnit0State"));
    EXPECT_EQ(0, Queue().GetScreenObjectCount());
    EXPECT_EQ(states, after);
    EXPECT_EQ("10 10 100 100 0 1", Testing::Values(renderer->ViewportRecord()));
    for (int m = 0; m < 16; ++m)
    {
        EXPECT_EQ(view.m[m], renderer->GetViewMatrix().m[m]);
        EXPECT_EQ(projection.m[m], renderer->GetProjectionMatrix().m[m]);
    }
    // The texture matrix set to scale 2 before RenderHUD is expected to read m[0] = 1 afterwards.
    EXPECT_FLOAT_EQ(1.0f, renderer->GetTextureMatrix(0).m[0]);
}

// A context with no effect or texture, and a null pointer, are both refused by AddScreenObject, so
// the count stays 0 and BeforeDraw is never called.
TEST_F(QueueTest, NonDrawableObjectIsNeverDrawnNorPrepared)
{
    SmartPointer<CountingContext> object(LUMORA_NEW CountingContext);
    Queue().AddScreenObject(object);
    Queue().AddScreenObject(SmartPointer<ScreenObject>());
    EXPECT_EQ(0, Queue().GetScreenObjectCount());
    Queue().RenderHUD();
    EXPECT_EQ(0, object->beforeDraws);
    EXPECT_TRUE(renderer->draws.empty());
}

// An object reporting zero indices is still prepared once and has its alpha-testing state fetched
// once and set twice, but no draw is issued.
TEST_F(QueueTest, ZeroIndicesStillSaveAndRestore)
{
    SmartPointer<CountingContext> object(LUMORA_NEW CountingContext);
    object->effect = Renderer::CreateTexturedScreenEffect();
    object->indexCount = 0;
    Queue().AddScreenObject(object);
    Queue().RenderHUD();
    EXPECT_EQ(1, object->beforeDraws);
    EXPECT_TRUE(renderer->draws.empty());
    EXPECT_EQ(1, renderer->Count("GetAlphaTestingState"));
    EXPECT_EQ(2, renderer->Count("SetAlphaTestingState"));
}

// The reference count goes from 2 (test plus queue) to 1 after ClearScreenObjects, so the queue
// has released the object, and RenderHUD then prepares nothing.
TEST_F(QueueTest, ClearScreenObjectsDropsWithoutDrawing)
{
    SmartPointer<CountingContext> object(LUMORA_NEW CountingContext);
    object->effect = Renderer::CreateTexturedScreenEffect();
    Queue().AddScreenObject(object);
    EXPECT_EQ(2, object->GetReferenceCount());
    Queue().ClearScreenObjects();
    EXPECT_EQ(1, object->GetReferenceCount());
    Queue().RenderHUD();
    EXPECT_EQ(0, object->beforeDraws);
}

// Logging is off so the 300 sprite draws are not recorded; each frame adds 100 sprites with z
// cycling through 0 to 6.
TEST_F(QueueTest, ListsKeepTheirStorageFromFrameToFrame)
{
    SmartPointer<Renderer::ITexture> texture(LUMORA_NEW Testing::FakeTexture(8, 8));
    renderer->logging = false;
    const RenderEntry* storage = nullptr;
    for (int frame = 0; frame < 3; ++frame)
    {
        for (int i = 0; i < 100; ++i)
        {
            RenderEntry sprite;
            sprite.sprite = true;
            sprite.texture = texture;
            sprite.meshPart = 0;
            sprite.worldMatrix = Math::Matrix4x4::Translation(0, 0, float(i % 7));
            Queue().Add(sprite);
        }
        if (frame == 2)
        {
            // Flush empties the blended list without freeing it, so the third frame's entries sit
            // in the same storage as the second frame's.
            EXPECT_EQ(storage, Queue().GetBlendedEntries().data());
        }
        storage = Queue().GetBlendedEntries().data();
        Flush();
        EXPECT_TRUE(Queue().GetBlendedEntries().empty());
        // Until the next batch the shared sprite effect holds the last texture.
        EXPECT_EQ(2, texture->GetReferenceCount());
    }
}
