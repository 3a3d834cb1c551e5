#pragma once
// Fixtures of the GUI tests: a real renderer on a hidden window (textures and
// the display size), an injected mouse in an 800 by 600 client area, and the
// HUD's resource files written beside the test program.
#include "Core_SmartPointer.h"
#include "Engine_SceneGraph.h"
#include "FakeInputSource.h"
#include "GUI_HUD.h"
#include "Input_Mouse.h"
#include "RecordingRenderer.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GUITest
{
    // A renderer and scene graph over a hidden 800 by 600 window, the local
    // mouse reading an injected source, and no HUD yet.
    class GUIFixture : public ::testing::Test
    {
    protected:
        GUIFixture();
        ~GUIFixture() override;

        // Puts the injected pointer at a GUI position (client pixels from the
        // bottom left; outside the client area when out of 0..799, 0..599)
        // and polls the mouse.
        void MoveMouse(int x, int y);
        // Holds or releases the left button and polls the mouse.
        void HoldLeftButton(bool held);
        // The screen position of a GUI position.
        int ScreenX(int x) const;
        int ScreenY(int y) const;

        // The screen objects the render queue holds for this frame.
        int QueuedScreenObjects() const;

        InputTest::ScopedFakeSource input;
        SceneTest::GLScene gl;
        Core::SmartPointer<Input::Mouse> mouse;
    };

    // The same, with the render queue drawing through a recording renderer,
    // so that the HUD's draws can be read back without pixels.
    class RecordingFixture : public GUIFixture
    {
    protected:
        RecordingFixture();
        ~RecordingFixture() override;

        Core::SmartPointer<Testing::RecordingRenderer> recorder;
        Core::SmartPointer<Engine::SceneGraph> recordingScene;
    };

    // An engine path beside the test program: its folder + relative, which
    // starts with a backslash.
    std::string ProgramPath(const std::string& relative);
    // Writes an RGBA PNG there (rows top first), making the folders.
    void WriteProgramPng(const std::string& relative, int width, int height, const std::vector<std::uint8_t>& rgba);
    // Removes the file there, if any.
    void RemoveProgramFile(const std::string& relative);
    // A width by height image of one colour.
    std::vector<std::uint8_t> Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);

    // The two images the HUD loads, as the tests name them.
    extern const char* const WhitePng;  // "\Resources\Skins\White.png"
    extern const char* const ArrowPng;  // "\Resources\Cursors\Arrow.png"
}
