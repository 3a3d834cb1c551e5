// The scene drawn through OpenGL and read back: the screen-space mapping of
// one unit per pixel, and a whole viewport with background and a line.
#include "Engine_Lines.h"
#include "Renderer_ScissorState.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>


using Core::SmartPointer;
using namespace Engine;

namespace
{
    // Each test gets a fresh 800 by 600 GL scene. The helpers hang every camera and line under its
    // own TransformationGroup on the scene root, so the scene still holds them after the returned
    // pointers are dropped.
    class SceneGL : public ::testing::Test
    {
    protected:
        SceneGL() : gl(800, 600) {}

        SmartPointer<Camera> AddCamera()
        {
            SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
            // At this distance one world unit at z = 0 covers one pixel. The second test checks
            // this with a 200-unit line that must be drawn 200 pixels long.
            holder->SetTransformation(Math::Matrix4x4::Translation(0, 0, SceneTest::PixelDistance(600)));
            SmartPointer<Camera> camera(LUMORA_NEW Camera(45.0f, 0.1f, 10000.0f));
            holder->AddChild(camera);
            gl.scene->AddChild(holder);
            return camera;
        }

        SmartPointer<Lines> AddLine(const Math::Vector3D& from, const Math::Vector3D& to, bool screenSpace)
        {
            SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
            SmartPointer<Lines> lines(LUMORA_NEW Lines);
            lines->AddLine(from, to);
            lines->SetColor(Math::Color(1, 0, 0, 1));
            lines->SetScreenSpace(screenSpace);
            holder->AddChild(lines);
            gl.scene->AddChild(holder);
            return lines;
        }

        // The red of the two rows that a smoothed line on the boundary
        // between rows y - 1 and y shares out, added up.
        int RedAt(int x, int y)
        {
            // A line at world y = 0 meets the boundary between rows 299 and 300, so RedAt(x, 300)
            // adds both halves. The tests want more than 220 on the line and under 20 off it.
            return gl.Pixel(x, y)[0] + gl.Pixel(x, y - 1)[0];
        }

        SceneTest::GLScene gl;
    };
}

TEST_F(SceneGL, ScreenSpaceShowsOneUnitPerPixelAroundTheCentre)
{
    SmartPointer<Camera> camera = AddCamera();
    // The viewport is only 400 by 300, yet the screen-space lines are read across the whole 800 by
    // 600 buffer, up to column 799.
    SmartPointer<Viewport> viewport(LUMORA_NEW Viewport(0, 0, 400, 300));
    // Centre of the display, and the display's right edge (its last column).
    AddLine(Math::Vector3D(-20, 0.5f, 0), Math::Vector3D(20, 0.5f, 0), true);
    // The horizontal line's y of 0.5 centres it on row 300. In the same way, x 399.5 centres this
    // line on column 799, and its ends at y ±20 leave row 340 outside it.
    AddLine(Math::Vector3D(399.5f, -20, 0), Math::Vector3D(399.5f, 20, 0), true);
    gl.scene->viewportCount = 1;
    gl.scene->currentViewportIndex = 0;
    gl.scene->UpdateScene(0.0f);
    gl.R().ClearBuffers(Math::Color(0, 0, 0, 1), 1.0f, 0);

    Renderer::ScissorState scissor;
    // The scissor, viewport and projection get distinct values before rendering, so the checks
    // afterwards can see what RenderViewport left behind.
    scissor.x = 3;
    scissor.y = 4;
    scissor.width = 500;
    scissor.height = 400;
    gl.R().SetScissorState(scissor);
    gl.R().SetViewport(Renderer::Viewport{0, 0, 800, 600, 0, 1});
    const Math::Matrix4x4 projection = Math::Matrix4x4::Orthographic(0, 1, 0, 1);
    gl.R().SetProjectionMatrix(projection);
    gl.scene->RenderViewport(camera, viewport);

    // Column 385 is 15 pixels left of the centre, inside the line's half-length of 20. Column 430
    // is 30 to the right, past the line's end at 420.
    EXPECT_GT(gl.Pixel(400, 300)[0], 150);
    EXPECT_GT(gl.Pixel(385, 300)[0], 150);
    EXPECT_LT(gl.Pixel(430, 300)[0], 50);
    EXPECT_GT(gl.Pixel(799, 300)[0], 150);
    EXPECT_LT(gl.Pixel(799, 340)[0], 50);

    const Renderer::Viewport after = gl.R().GetViewport();
    EXPECT_EQ(0, after.x);
    EXPECT_EQ(800, after.width);
    EXPECT_EQ(600, after.height);
    Renderer::ScissorState scissorAfter;
    gl.R().GetScissorState(scissorAfter);
    EXPECT_EQ(3, scissorAfter.x);
    EXPECT_EQ(500, scissorAfter.width);
    EXPECT_FALSE(scissorAfter.enabled);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(projection.m[i], gl.R().GetProjectionMatrix().m[i]);
        // The projection must equal the one set above, element by element, and the view matrix
        // must equal a default-constructed one.
        EXPECT_EQ(Math::Matrix4x4().m[i], gl.R().GetViewMatrix().m[i]);
    }
}

TEST_F(SceneGL, ViewportWithBackgroundAndALine)
{
    const std::string background = SceneTest::TemporaryFolder() + "\\background.png";
    std::vector<std::uint8_t> blue;
    for (int i = 0; i < 16 * 16; ++i)
        blue.insert(blue.end(), {0, 0, 255, 255});
    // This is a 16 by 16 opaque blue image: each of its 256 texels is 0, 0, 255, 255.
    SceneTest::WritePng(background, 16, 16, blue);

    SmartPointer<Camera> camera = AddCamera();
    SmartPointer<Viewport> viewport(LUMORA_NEW Viewport(0, 0, 800, 600));
    viewport->SetBackground(background);
    // The clear colour is green, so blue at the samples shows the background was drawn after the
    // clear and stretched over the whole 800 by 600 viewport.
    viewport->SetClearColor(Math::Color(0, 1, 0, 1));
    // This line is not in screen space. It is 200 world units long at y = 0, so it covers columns
    // 300 to 500 on the row boundary at 300.
    AddLine(Math::Vector3D(-100, 0, 0), Math::Vector3D(100, 0, 0), false);
    gl.scene->viewportCount = 1;
    gl.scene->UpdateScene(0.0f);
    gl.scene->RenderViewport(camera, viewport);

    // The background covers the viewport (the clear came first) ...
    for (int xy : {5, 100, 590})
    {
        const std::vector<int> pixel = gl.Pixel(xy, xy);
        EXPECT_LT(pixel[0], 10) << xy;
        EXPECT_LT(pixel[1], 10) << xy;
        EXPECT_GT(pixel[2], 245) << xy;
    }
    // ... and the line lies over it, 200 pixels long around the centre.
    for (int x : {305, 400, 495})
        EXPECT_GT(RedAt(x, 300), 220) << x;
    for (int x : {290, 510})
        EXPECT_LT(RedAt(x, 300), 20) << x;
}
