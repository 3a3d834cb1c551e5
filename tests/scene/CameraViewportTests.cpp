// The camera's projection, view and frustum, and the viewport's brackets.
#include "Core_MemoryFile.h"
#include "Engine_Camera.h"
#include "Engine_Viewport.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using Core::SmartPointer;
using namespace Engine;

namespace
{
    // Compares all 16 elements one by one, each within the tolerance, and names the failing
    // element's index. Callers pass a tolerance of 0 where the matrix must come back exactly, not
    // merely close.
    void ExpectMatrix(const Math::Matrix4x4& expected, const Math::Matrix4x4& actual, float tolerance = 1e-4f)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << "element " << i;
    }

    // Adds nothing of its own. The renderer, scene, AddCamera and Queue used by the tests below
    // are reached through SceneTest::RecordingScene.
    class CameraTest : public SceneTest::RecordingScene
    {
    };
}

TEST_F(CameraTest, AspectComesFromWidthOverHeight)
{
    struct Case
    {
        int width, height;
        float aspect;
    };
    // The first two cases are plain width over height: 800/600 = 1.3333334 and 600/800 = 0.75. The
    // last two check degenerate sizes. A zero height gives the width itself (800), not an
    // infinity, and 0x0 gives 1, not a NaN.
    for (const Case& c : {Case{800, 600, 1.3333334f}, Case{600, 800, 0.75f}, Case{800, 0, 800.0f}, Case{0, 0, 1.0f}})
    {
        SmartPointer<Camera> camera(LUMORA_NEW Camera(45.0f, 0.1f, 10000.0f));
        // Setup is where the aspect is taken from the pixel size; the camera's constructor only
        // fixes fov 45, near 0.1 and far 10000.
        camera->Setup(*renderer, c.width, c.height);
        ExpectMatrix(Math::Matrix4x4::Perspective(45.0f, c.aspect, 0.1f, 10000.0f), renderer->GetProjectionMatrix());
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(renderer->GetProjectionMatrix().m[i])) << c.width << "x" << c.height;
        // End restores the renderer's matrices, so each loop iteration starts from the same
        // renderer state.
        camera->End(*renderer);
    }
}

TEST_F(CameraTest, EndPutsBackProjectionAndView)
{
    // The projection and view are deliberately non-identity. A restore to identity or to the
    // camera's own matrices would then show up as a mismatch.
    const Math::Matrix4x4 projection = Math::Matrix4x4::Orthographic(0, 10, 0, 20);
    const Math::Matrix4x4 view = Math::Matrix4x4::Translation(3, 4, 5);
    renderer->SetProjectionMatrix(projection);
    renderer->SetViewMatrix(view);
    SmartPointer<Camera> camera = AddCamera();
    // The update gives the camera its world matrix before Setup reads it.
    scene->UpdateScene(0.0f);
    camera->Setup(*renderer, 800, 600);
    camera->End(*renderer);
    // A tolerance of 0 requires End to put back the exact matrices that were set before Setup.
    ExpectMatrix(projection, renderer->GetProjectionMatrix(), 0.0f);
    ExpectMatrix(view, renderer->GetViewMatrix(), 0.0f);
}

TEST_F(CameraTest, ViewIsTheInverseOfTheWorldMatrix)
{
    SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
    // A pure translation has an easy inverse: (12, -7, 300) inverts to (-12, 7, -300). This is
    // what the view matrix is expected to be.
    holder->SetTransformation(Math::Matrix4x4::Translation(12, -7, 300));
    SmartPointer<Camera> camera(LUMORA_NEW Camera(45.0f, 0.1f, 10000.0f));
    holder->AddChild(camera);
    scene->AddChild(holder);
    scene->UpdateScene(0.0f);

    camera->Setup(*renderer, 800, 600);
    ExpectMatrix(Math::Matrix4x4::Translation(-12, 7, -300), renderer->GetViewMatrix());
    // The world position is the translation part of the world matrix, so it equals the holder's
    // offset.
    const Math::Vector3D position = camera->GetWorldPosition();
    EXPECT_FLOAT_EQ(12.0f, position.x);
    EXPECT_FLOAT_EQ(-7.0f, position.y);
    EXPECT_FLOAT_EQ(300.0f, position.z);

    // The frustum is in the world: its near corners lie 0.1 in front of the camera.
    EXPECT_NEAR(299.9f, camera->GetFrustum().corners[0].z, 1e-3f);
    Math::Frustum frustum;
    // Filling a separate frustum for the same 800x600 size must reproduce the one Setup stored in
    // the camera, corner by corner.
    camera->SetupFrustum(frustum, 800, 600);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(camera->GetFrustum().corners[i].x, frustum.corners[i].x, 1e-3f);
}

TEST_F(CameraTest, BoxFollowsTheCameraAndGrowsItsParent)
{
    SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
    holder->SetTransformation(Math::Matrix4x4::Translation(1000, 0, 0));
    SmartPointer<Camera> camera(LUMORA_NEW Camera(45.0f, 0.1f, 10000.0f));
    // Before any update, the world box and the local box differ in x (10 versus 1).
    EXPECT_FLOAT_EQ(10.0f, camera->GetBoundingVolume().GetWorldBox().corners[0].x);
    EXPECT_FLOAT_EQ(1.0f, camera->GetBoundingVolume().GetLocalBox().corners[0].x);
    holder->AddChild(camera);
    scene->AddChild(holder);
    scene->UpdateScene(0.0f);
    // After the update, the world box is the local box moved by the holder's 1000 in x: 1 + 1000 =
    // 1001.
    EXPECT_FLOAT_EQ(1001.0f, camera->GetBoundingVolume().GetWorldBox().corners[0].x);
    // The holder has no other child, so its box is shaped only by the camera's.
    EXPECT_FLOAT_EQ(1005.0f, holder->GetBoundingVolume().GetWorldBox().corners[0].x);
}

TEST_F(CameraTest, CameraQueuesNothingInTheScenePass)
{
    SmartPointer<Camera> camera = AddCamera();
    scene->UpdateScene(0.0f);
    // Collecting the scene with a camera in it must queue no blended entry; the camera has nothing
    // to draw in the normal scene pass.
    scene->Collect(nullptr);
    EXPECT_TRUE(Queue().GetBlendedEntries().empty());
    camera->SetShowFrustum(true);
    camera->SetBoundingVolumeShown(true, false);
    // Setup runs before RenderRecursive so that the frustum mesh is built from current corners.
    camera->Setup(*renderer, 800, 600);
    camera->RenderRecursive();
    // With the frustum and the bounding volume both shown, two blended entries are queued; the
    // frustum's is the second one.
    ASSERT_EQ(2u, Queue().GetBlendedEntries().size());
    const RenderEntry& frustum = Queue().GetBlendedEntries()[1];
    EXPECT_EQ(camera->GetFrustumMesh().Get(), frustum.mesh.Get());
    EXPECT_EQ(camera->GetEffect().Get(), frustum.effect.Get());
    EXPECT_EQ(Math::Color(1, 1, 1, 0.5f), camera->GetFrustumMesh()->GetColors()[3]);
    // The mesh vertices are the frustum's world corners themselves. This is why the entry's world
    // matrix below must be exactly the identity.
    EXPECT_EQ(camera->GetFrustum().corners[5], camera->GetFrustumMesh()->GetVertices()[5]);
    // 36 indices are 12 triangles, two for each of the 6 faces.
    EXPECT_EQ(36u, camera->GetFrustumMesh()->GetIndices().size());
    ExpectMatrix(Math::Matrix4x4(), frustum.worldMatrix, 0.0f);
}

TEST_F(CameraTest, CloneSharesTheEffectAndCopiesTheMesh)
{
    SmartPointer<Camera> camera(LUMORA_NEW Camera(60.0f, 1.0f, 500.0f));
    // The clone shares the effect object but gets its own frustum mesh, while fov, near and far
    // are copied by value.
    SmartPointer<Camera> copy(static_cast<Camera*>(camera->Clone()));
    EXPECT_EQ(camera->GetEffect().Get(), copy->GetEffect().Get());
    EXPECT_NE(camera->GetFrustumMesh().Get(), copy->GetFrustumMesh().Get());
    EXPECT_EQ(60.0f, copy->GetFOV());
    EXPECT_EQ(1.0f, copy->GetNear());
    EXPECT_EQ(500.0f, copy->GetFar());
}

TEST(Camera, StreamsAsAPlainNode)
{
    SmartPointer<Camera> camera(LUMORA_NEW Camera(45.0f, 0.1f, 10000.0f));
    camera->SetName("eye");
    Core::MemoryFile file;
    file.WriteObject(camera.Get());
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    // The camera streams back as a plain Engine::Node: the dynamic_cast to Camera fails, but the
    // name survives.
    SmartPointer<Core::Object> loaded(reader.ReadObject());
    ASSERT_NE(nullptr, loaded.Get());
    EXPECT_EQ(std::string("Engine::Node"), loaded->GetClassName());
    EXPECT_EQ(nullptr, dynamic_cast<Camera*>(loaded.Get()));
    EXPECT_EQ("eye", static_cast<Node*>(loaded.Get())->GetName().ToStdString());
}

TEST_F(CameraTest, ViewportBeginAndEndBracketViewportAndScissor)
{
    // These viewport and scissor values, including a disabled scissor, are distinctive. End must
    // return to them rather than to any default.
    renderer->SetViewport(Renderer::Viewport{5, 6, 700, 500, 0.25f, 0.75f});
    Renderer::ScissorState scissor;
    scissor.x = 1;
    scissor.y = 2;
    scissor.width = 3;
    scissor.height = 4;
    scissor.enabled = false;
    renderer->SetScissorState(scissor);

    SmartPointer<Viewport> viewport(LUMORA_NEW Viewport(100, 50, 320, 240));
    viewport->Begin(*renderer);
    // Begin sets the viewport to the Viewport's rectangle with depth range 0 to 1. It also sets
    // the scissor to the same rectangle, enabled (the last value is 1).
    EXPECT_EQ("100 50 320 240 0 1", Testing::Values(renderer->ViewportRecord()));
    EXPECT_EQ("100 50 320 240 1", Testing::Values(renderer->ScissorRecord()));
    viewport->End(*renderer);
    EXPECT_EQ("5 6 700 500 0.25 0.75", Testing::Values(renderer->ViewportRecord()));
    EXPECT_EQ("1 2 3 4 0", Testing::Values(renderer->ScissorRecord()));
}

TEST_F(CameraTest, ViewportClearsAllThreeBuffersOrOnlyColour)
{
    SmartPointer<Viewport> viewport(LUMORA_NEW Viewport(0, 0, 10, 10));
    // A new Viewport clears to opaque black.
    EXPECT_EQ(Math::Color(0, 0, 0, 1), viewport->GetClearColor());
    viewport->SetClearColor(Math::Color(0.5f, 0, 1, 1));
    viewport->Clear(*renderer);
    // Clear records the four colour components followed by two more values, 1 and 0.
    // ClearColorBuffer records the colour alone.
    EXPECT_EQ("0.5 0 1 1 1 0", renderer->LastValues("ClearBuffers"));
    viewport->ClearColorBuffer(*renderer);
    EXPECT_EQ("0.5 0 1 1", renderer->LastValues("ClearColorBuffer"));
}

TEST_F(CameraTest, ViewportBackgroundIsQueuedOnlyWhenThereIsOne)
{
    SmartPointer<Viewport> viewport(LUMORA_NEW Viewport(10, 20, 300, 200));
    // Without a background texture, DrawBackground queues nothing.
    viewport->DrawBackground();
    EXPECT_TRUE(Queue().GetBackgrounds().empty());

    viewport->SetBackgroundTexture(SmartPointer<Renderer::ITexture>(LUMORA_NEW Testing::FakeTexture(4, 4)));
    viewport->DrawBackground();
    ASSERT_EQ(1u, Queue().GetBackgrounds().size());
    const TextRenderContext& background = Queue().GetBackgrounds()[0];
    // The background quad spans the viewport in pixels. Corner 0 is (x, y) = (10, 20), and corner
    // 2 is (x + width, y + height) = (10 + 300, 20 + 200) = (310, 220), with texture coordinate
    // (1, 1) there.
    EXPECT_EQ(Math::Vector3D(10, 20, 0), background.corners[0]);
    EXPECT_EQ(Math::Vector3D(310, 220, 0), background.corners[2]);
    EXPECT_EQ(TexCoord(1, 1), background.texCoords[2]);
    EXPECT_EQ(Math::Color(1, 1, 1, 1), background.color);
}

TEST_F(CameraTest, ClearScreenCoversTheDisplayAndPutsBackViewportAndScissor)
{
    renderer->SetViewport(Renderer::Viewport{5, 6, 70, 50, 0, 1});
    scene->ClearScreen(Math::Color(0, 1, 0, 1));
    // ClearScreen clears only the colour buffer; ClearBuffers is never called.
    EXPECT_EQ("0 1 0 1", renderer->LastValues("ClearColorBuffer"));
    EXPECT_EQ(0, renderer->Count("ClearBuffers"));
    std::vector<std::string> viewports;
    // The first recorded SetViewport is the test's own call. ClearScreen then sets the full
    // 800x600 display and afterwards the previous viewport again.
    for (const auto& call : renderer->calls)
        if (call.name == "SetViewport")
            viewports.push_back(call.values);
    EXPECT_EQ((std::vector<std::string>{"5 6 70 50 0 1", "0 0 800 600 0 1", "5 6 70 50 0 1"}), viewports);
    EXPECT_EQ("5 6 70 50 0 1", Testing::Values(renderer->ViewportRecord()));
    // The scissor record is expected to end as 0 0 640 480, disabled.
    EXPECT_EQ("0 0 640 480 0", Testing::Values(renderer->ScissorRecord()));
}

TEST_F(CameraTest, RenderViewportRunsItsStepsInOrder)
{
    SmartPointer<Camera> camera = AddCamera();
    SmartPointer<Viewport> viewport(LUMORA_NEW Viewport(0, 0, 800, 600));
    viewport->SetBackgroundTexture(SmartPointer<Renderer::ITexture>(LUMORA_NEW Testing::FakeTexture(4, 4)));
    SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
    holder->SetBoundingVolumeShown(true, false);
    scene->AddChild(holder);
    // A count of 1 makes this viewport the last one, which is what triggers the screen-space pass
    // checked below.
    scene->viewportCount = 1;
    scene->UpdateScene(0.0f);
    // Dropping the log of the setup calls lets the names below start with RenderViewport's own
    // work.
    renderer->ClearLog();
    scene->RenderViewport(camera, viewport);

    // The clear comes before anything is drawn; the background before the scene.
    const std::vector<std::string> names =
        renderer->Names({"ClearBuffers", "DrawIndexRange", "DrawPrimitives", "SetProjectionMatrix"});
    ASSERT_EQ(9u, names.size());
    EXPECT_EQ("SetProjectionMatrix", names[0]); // the camera
    EXPECT_EQ("ClearBuffers", names[1]);
    EXPECT_EQ("SetProjectionMatrix", names[2]); // the background's pixel projection
    EXPECT_EQ("DrawIndexRange", names[3]);      // the background
    EXPECT_EQ("SetProjectionMatrix", names[4]); // back to the camera's
    EXPECT_EQ("DrawIndexRange", names[5]);      // the debug box
    EXPECT_EQ("SetProjectionMatrix", names[6]); // the screen-space pass of the last viewport
    EXPECT_EQ("SetProjectionMatrix", names[7]); // and its restore
    EXPECT_EQ("SetProjectionMatrix", names[8]); // the camera's End
    EXPECT_EQ(camera.Get(), Queue().GetCamera().Get());
    // The frustum the scene culls against is the camera's.
    EXPECT_EQ(camera->GetFrustum().corners[7], scene->GetFrustum().corners[7]);
}
