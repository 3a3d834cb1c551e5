// The cursor on screen through OpenGL: the whole image stretched over a 32 by
// 32 square whose top-left corner is at the mouse, top side up.
#include "GUITestSupport.h"
#include "GUI_HUD.h"
#include "Renderer_IRenderer.h"

#include <gtest/gtest.h>

namespace
{
    class HUDPixels : public GUITest::GUIFixture
    {
    protected:
        ~HUDPixels() override { GUITest::RemoveProgramFile(GUITest::ArrowPng); }
    };
}

TEST_F(HUDPixels, CursorSquareShowsTheImageUnderTheHotSpot)
{
    // 16 by 16: the top half red, the bottom half blue.
    std::vector<std::uint8_t> arrow = GUITest::Solid(16, 8, 255, 0, 0);
    const std::vector<std::uint8_t> bottom = GUITest::Solid(16, 8, 0, 0, 255);
    arrow.insert(arrow.end(), bottom.begin(), bottom.end());
    GUITest::WriteProgramPng(GUITest::ArrowPng, 16, 16, arrow);

    GUI::HUD hud;
    MoveMouse(100, 100);
    gl.R().ClearBuffers(Math::Color(0, 0, 0, 1), 1.0f, 0);
    hud.Update(0.016f);
    hud.Update(0.016f);
    hud.Render();

    const std::vector<int> red = {255, 0, 0};
    const std::vector<int> blue = {0, 0, 255};
    const std::vector<int> black = {0, 0, 0};
    // The square spans x 100..131 and y 68..99: the mouse is its top-left
    // corner.
    for (int x : {100, 115, 131})
    {
        EXPECT_EQ(red, gl.Pixel(x, 99)) << x;
        EXPECT_EQ(red, gl.Pixel(x, 84)) << x;
        EXPECT_EQ(blue, gl.Pixel(x, 83)) << x;
        EXPECT_EQ(blue, gl.Pixel(x, 68)) << x;
    }
    EXPECT_EQ(black, gl.Pixel(99, 80));
    EXPECT_EQ(black, gl.Pixel(132, 80));
    EXPECT_EQ(black, gl.Pixel(115, 67));
    EXPECT_EQ(black, gl.Pixel(115, 100));
}
