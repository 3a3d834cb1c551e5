#pragma once
// Fixtures of the GUI tests: a real renderer on a hidden window (textures and
// the display size), an injected mouse in an 800 by 600 client area, and the
// HUD's resource files written beside the test program.
#include "Core_SmartPointer.h"
#include "Engine_SceneGraph.h"
#include "FakeInputSource.h"
#include "GUI_Control.h"
#include "GUI_HUD.h"
#include "Input_Keyboard.h"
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

    // A HUD over the fixture's devices with a keyboard as well, and the
    // frame step of the game: the devices are polled, then the HUD updates
    // (driving its forms), then it renders. Input is set on the source and
    // takes effect at the next frame's poll.
    class ControlFixture : public GUIFixture
    {
    protected:
        ControlFixture();
        ~ControlFixture() override;

        // A control at (x, y) of w by h, registered with the HUD and
        // activated as a root: the HUD takes it among its forms at the next
        // frame and drives it from then on, as it drives a form. With
        // formsAsRoots, a real form of that size instead, added to the HUD,
        // without caption, borders or close button (so that its children sit
        // where a plain root's would).
        Core::SmartPointer<GUI::Control> AddRoot(float x, float y, float w, float h);
        bool formsAsRoots = false;
        // A control at (x, y) of w by h added to the parent.
        Core::SmartPointer<GUI::Control> AddChild(GUI::Control& parent, float x, float y, float w, float h);

        // One frame of dt seconds.
        void Frame(float dt = 0.05f);
        // Sets the pointer (GUI position) or a button (PAL::VK_LeftButton ...)
        // or a key (virtual-key code) on the source.
        void PointAt(int x, int y);
        void SetButton(int virtualKey, bool held);
        void SetKey(int virtualKey, bool held);
        // Presses and releases the key across two frames.
        void TapKey(int virtualKey);

        std::unique_ptr<GUI::HUD> hud;
        Core::SmartPointer<Input::Keyboard> keyboard;
    };

    // The control fixture with the resources of forms, buttons and radio
    // buttons in place.
    class WidgetFixture : public ControlFixture
    {
    protected:
        WidgetFixture();
    };

    // Records the events of the controls it is attached to, in order, as
    // names separated by spaces ("click mouseclick ..."); mouse events add
    // their button ("down0", "move3" ...).
    class EventLog
    {
    public:
        // Adds a handler for each of the thirteen events of the control.
        void Attach(GUI::Control& control);
        // The names recorded since the last Take, and forgets them.
        std::string Take();

        void Click(GUI::Control*) { Add("click"); }
        void DoubleClick(GUI::Control*) { Add("doubleclick"); }
        void Reserved(GUI::Control*) { Add("reserved"); }
        void MouseClick(GUI::Control*) { Add("mouseclick"); }
        void MouseDoubleClick(GUI::Control*) { Add("mousedoubleclick"); }
        void MouseEnter(GUI::Control*) { Add("enter"); }
        void MouseHover(GUI::Control*) { Add("hover"); }
        void MouseLeave(GUI::Control*) { Add("leave"); }
        void MouseMove(GUI::Control*, GUI::MouseEventArgs* args) { Add("move", args); }
        void MouseUp(GUI::Control*, GUI::MouseEventArgs* args) { Add("up", args); }
        void MouseDown(GUI::Control*, GUI::MouseEventArgs* args) { Add("down", args); }
        void ReservedMouse(GUI::Control*, GUI::MouseEventArgs* args) { Add("reservedmouse", args); }
        void Resize(GUI::Control*) { Add("resize"); }

    private:
        void Add(const char* name, const GUI::MouseEventArgs* args = nullptr);
        std::string log;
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

    // The resources of forms, buttons and radio buttons, written beside the
    // test program (each file written aside and renamed into place, so that
    // tests running side by side never read one half written):
    // - the skins "DefaultFormSkin" (7 frames), "DefaultButtonSkin" (5) and
    //   "DefaultRadioButtonSkin" (10) over one 512 by 32 texture each: frame
    //   f spans x 32f .. 32f + 32 and the whole height, with the inner edges
    //   at 8 and 24, and every one of its nine cells is one flat colour of
    //   its own (SkinCellColor);
    // - the skins folder's "Gray.png" (flat GrayPicture);
    // - the overlays "ComboDown.png" and "ComboDownDisabled.png", 16 by 16;
    // - the font "DefaultFont": 16-pixel cells, each glyph advancing 8 and
    //   spaced 1, lines 20 apart.
    void WriteWidgetResources();

    enum FixtureSkin
    {
        FormSkin = 0,
        ButtonSkin = 1,
        RadioButtonSkin = 2
    };
    // The colour of a cell of a fixture skin's frame; cells are numbered as
    // an image's patches (0 top left ... 4 centre ... 8 bottom right).
    std::vector<int> SkinCellColor(FixtureSkin skin, int frame, int cell);
    extern const std::vector<int> GrayPicture;
    // The frame counts of the fixture skins.
    extern const int FixtureFrameCounts[3];

    // Writes a file of bytes beside the test program, aside and renamed.
    void WriteProgramFileWhole(const std::string& relative, const std::vector<std::uint8_t>& bytes);

    // The two images the HUD loads, as the tests name them.
    extern const char* const WhitePng;  // "\Resources\Skins\White.png"
    extern const char* const ArrowPng;  // "\Resources\Cursors\Arrow.png"
}
