/*
 * Test fixtures and resource writers for the GUI tests. The fixtures drive a fake window input
 * source: they map GUI coordinates, whose y grows upward, onto screen pixels in a client area at
 * (100, 50) that is 800 by 600. They poll the mouse and keyboard, then update and render a HUD
 * once per Frame. PointAt, SetButton and SetKey only change the source, so a change takes effect
 * at the next Frame, whereas MoveMouse and HoldLeftButton poll at once. EventLog records control
 * events as one string. The writers put skins, a font and pictures under the executable's
 * directory. Most of them write to a temporary sibling file that is then renamed over the target.
 */
#include "GUITestSupport.h"

#include "Engine_RenderQueue.h"
#include "GUI_Form.h"
#include "PAL_FileSystem.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace GUITest
{
    // Program-relative engine paths. ProgramPath prefixes them with the executable's directory.
    const char* const WhitePng = "\\Resources\\Skins\\White.png";
    const char* const ArrowPng = "\\Resources\\Cursors\\Arrow.png";

    namespace
    {
        // The fake source's client area: left 100, top 50, 800 by 600.
        const int ClientLeft = 100;
        const int ClientTop = 50;
        const int ClientHeight = 600;

        // Creates each directory above the file, one prefix per '/'. For "/a/b/c.png" that is
        // "/a", then "/a/b". The search starts at index 1 so a leading '/' yields no empty prefix.
        // The last component has no slash after it, so it is never created, and mkdir failures
        // such as an existing folder are ignored.
        void MakeFolders(const std::string& hostFile)
        {
            for (std::size_t slash = hostFile.find('/', 1); slash != std::string::npos;
                 slash = hostFile.find('/', slash + 1))
                mkdir(hostFile.substr(0, slash).c_str(), 0755);
        }
    }

    GUIFixture::GUIFixture() : gl(800, 600)
    {
        input.source.left = ClientLeft;
        input.source.top = ClientTop;
        input.source.width = 800;
        input.source.height = ClientHeight;
        mouse = Input::CreateMouse();
        mouse->SetWindow(input.source.window);
        // Starts the pointer at the centre of the 800 by 600 client area.
        MoveMouse(400, 300);
        // A new mouse waits for one idle poll before it takes input.
        mouse->Update();
    }

    GUIFixture::~GUIFixture()
    {
        // Releases the mouse in the body, so it goes before any member of this fixture is
        // destroyed.
        mouse.Reset();
    }

    int GUIFixture::ScreenX(int x) const
    {
        return ClientLeft + x;
    }

    int GUIFixture::ScreenY(int y) const
    {
        // Flips y, because screen rows count down from the top. GUI y 0 maps to 50 + 599 = 649 and
        // y 599 maps to 50.
        return ClientTop + (ClientHeight - 1 - y);
    }

    void GUIFixture::MoveMouse(int x, int y)
    {
        input.source.cursorX = ScreenX(x);
        input.source.cursorY = ScreenY(y);
        // Polls at once, unlike PointAt, which waits for the next Frame.
        mouse->Update();
    }

    void GUIFixture::HoldLeftButton(bool held)
    {
        input.source.buttons[PAL::VK_LeftButton] = held;
        mouse->Update();
    }

    int GUIFixture::QueuedScreenObjects() const
    {
        // Reads the shared render queue, so the count covers whatever has been queued there so
        // far, not only this fixture's controls.
        return Engine::GetRenderQueue()->GetScreenObjectCount();
    }

    // The scene graph is built over the recorder, which captures the rendering.
    RecordingFixture::RecordingFixture()
        : recorder(LUMORA_NEW Testing::RecordingRenderer(800, 600)),
          recordingScene(LUMORA_NEW Engine::SceneGraph(recorder.Get()))
    {
    }

    RecordingFixture::~RecordingFixture()
    {
        // Drops the scene graph in the body, before the recorder it was built over.
        recordingScene.Reset();
    }

    ControlFixture::ControlFixture() : hud(new GUI::HUD), keyboard(Input::CreateKeyboard())
    {
        // A new keyboard waits for one idle poll before it takes input.
        keyboard->Update();
    }

    ControlFixture::~ControlFixture()
    {
        hud.reset();
        // The HUD is destroyed before the keyboard.
        keyboard.Reset();
    }

    // Makes a root w by h at (x, y). With formsAsRoots set it is a form with the close button
    // hidden and no caption or borders, so its whole area is client area. Otherwise it is a plain
    // control, registered with the HUD and activated as a root.
    Core::SmartPointer<GUI::Control> ControlFixture::AddRoot(float x, float y, float w, float h)
    {
        if (formsAsRoots)
        {
            Core::SmartPointer<GUI::Form> form(LUMORA_NEW GUI::Form);
            form->SetCloseButtonVisible(false);
            form->SetCaptionHeight(0);
            form->SetBottomBorderHeight(0);
            form->SetLeftBorderWidth(0);
            form->SetRightBorderWidth(0);
            form->SetControlSize(Math::Vector2D(w, h));
            form->SetPosition(x, y);
            hud->AddForm(form.Get());
            // The HUD was given a raw pointer to the form; the returned pointer is what the caller
            // keeps.
            return Core::SmartPointer<GUI::Control>(form.Get());
        }
        Core::SmartPointer<GUI::Control> root(LUMORA_NEW GUI::Control(Math::Vector2D(x, y), w, h));
        hud->RegisterControl(root.Get());
        GUI::Control::ActivateRoot(root.Get());
        return root;
    }

    Core::SmartPointer<GUI::Control> ControlFixture::AddChild(GUI::Control& parent, float x, float y, float w,
                                                              float h)
    {
        Core::SmartPointer<GUI::Control> child(LUMORA_NEW GUI::Control(Math::Vector2D(x, y), w, h));
        // The parent is given the child; the caller gets a second pointer to it.
        parent.AddControl(child);
        return child;
    }

    WidgetFixture::WidgetFixture()
    {
        // Every widget test rewrites the skins, font and pictures before it runs.
        WriteWidgetResources();
    }

    void ControlFixture::Frame(float dt)
    {
        mouse->Update();
        keyboard->Update();
        hud->Update(dt);
        // Render runs after Update, so each frame draws what that update changed.
        hud->Render();
    }

    void ControlFixture::PointAt(int x, int y)
    {
        input.source.cursorX = ScreenX(x);
        // Only changes the fake source; the mouse reads it at the next Frame.
        input.source.cursorY = ScreenY(y);
    }

    void ControlFixture::SetButton(int virtualKey, bool held)
    {
        input.source.buttons[virtualKey] = held;
    }

    void ControlFixture::SetKey(int virtualKey, bool held)
    {
        input.source.SetKey(virtualKey, held);
    }

    // Press and release fall in two separate frames, so one frame sees the key held down.
    void ControlFixture::TapKey(int virtualKey)
    {
        SetKey(virtualKey, true);
        Frame();
        SetKey(virtualKey, false);
        Frame();
    }

    void EventLog::Attach(GUI::Control& control)
    {
        // Every handler funnels into Add, so a single log records all events from this control in
        // the order they fired.
        GUI::AddHandler(control.GetClickEvent(), this, &EventLog::Click);
        GUI::AddHandler(control.GetDoubleClickEvent(), this, &EventLog::DoubleClick);
        GUI::AddHandler(control.GetReservedEvent(), this, &EventLog::Reserved);
        GUI::AddHandler(control.GetMouseClickEvent(), this, &EventLog::MouseClick);
        GUI::AddHandler(control.GetMouseDoubleClickEvent(), this, &EventLog::MouseDoubleClick);
        GUI::AddHandler(control.GetMouseEnterEvent(), this, &EventLog::MouseEnter);
        GUI::AddHandler(control.GetMouseHoverEvent(), this, &EventLog::MouseHover);
        GUI::AddHandler(control.GetMouseLeaveEvent(), this, &EventLog::MouseLeave);
        GUI::AddHandler(control.GetMouseMoveEvent(), this, &EventLog::MouseMove);
        GUI::AddHandler(control.GetMouseUpEvent(), this, &EventLog::MouseUp);
        GUI::AddHandler(control.GetMouseDownEvent(), this, &EventLog::MouseDown);
        GUI::AddHandler(control.GetReservedMouseEvent(), this, &EventLog::ReservedMouse);
        GUI::AddHandler(control.GetResizeEvent(), this, &EventLog::Resize);
    }

    std::string EventLog::Take()
    {
        std::string taken;
        // Swapping hands back the text and leaves the log empty for the next check.
        taken.swap(log);
        return taken;
    }

    // Names are separated by single spaces, and a mouse event's button number follows its name
    // with no gap. Add("a", nullptr) followed by Add("b", args whose button is 2) gives "a b2".
    void EventLog::Add(const char* name, const GUI::MouseEventArgs* args)
    {
        if (!log.empty())
            log += ' ';
        log += name;
        if (args != nullptr)
            log += std::to_string(args->button);
    }

    std::string ProgramPath(const std::string& relative)
    {
        // Plain concatenation, so `relative` must begin with its own separator, as the path
        // constants here do.
        return std::string(PAL::GetExecutableDirectory()) + relative;
    }

    // Writes straight to the target with no temporary file, unlike the Whole writers.
    void WriteProgramPng(const std::string& relative, int width, int height, const std::vector<std::uint8_t>& rgba)
    {
        const std::string path = ProgramPath(relative);
        MakeFolders(SceneTest::HostPath(path));
        SceneTest::WritePng(path, width, height, rgba);
    }

    void RemoveProgramFile(const std::string& relative)
    {
        // A file that is absent is not an error; the result of remove is ignored.
        std::remove(SceneTest::HostPath(ProgramPath(relative)).c_str());
    }

    // The colour of Gray.png, the default form picture.
    const std::vector<int> GrayPicture = {128, 128, 128};
    // Frame counts per FixtureSkin, in the same order as SkinNames. The form skin's 7 frames cover
    // its caption (0), borders (1 to 3) and close button (4 to 6).
    const int FixtureFrameCounts[3] = {7, 5, 10};

    namespace
    {
        const char* const SkinNames[3] = {"DefaultFormSkin", "DefaultButtonSkin", "DefaultRadioButtonSkin"};
        // One row of frames, each 32 square. A 512-wide texture holds up to 16 frames; the largest
        // skin uses 10, which is 320 columns.
        const int SkinTextureWidth = 512;
        const int FrameSide = 32;
        // Cell boundaries within a frame: 0, 8, 24, 32.
        const int CellEdges[4] = {0, 8, 24, 32};

        // Appends `size` bytes, low byte first. Put(bytes, 0x0102, 2) appends 02 then 01.
        void Put(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size = 4)
        {
            for (int i = 0; i < size; ++i)
                bytes.push_back(std::uint8_t(value >> (8 * i)));
        }

        void PutFloat(std::vector<std::uint8_t>& bytes, float value)
        {
            std::uint32_t bits;
            // Copies the float's bits so they can be written as a little-endian integer.
            std::memcpy(&bits, &value, 4);
            Put(bytes, bits);
        }

        // The engine path of a sibling file that is renamed over the target.
        std::string AsidePath(const std::string& relative)
        {
            // The process id keeps two test processes that write the same resource from sharing
            // one temporary name.
            return ProgramPath(relative) + "." + std::to_string(getpid()) + ".tmp";
        }

        void RenameIntoPlace(const std::string& relative)
        {
            // Renaming over the target replaces it in one step, so a reader sees either the old
            // file or the complete new one, never a partial write.
            std::rename(SceneTest::HostPath(AsidePath(relative)).c_str(),
                        SceneTest::HostPath(ProgramPath(relative)).c_str());
        }

        void WritePngWhole(const std::string& relative, int width, int height, const std::vector<std::uint8_t>& rgba)
        {
            MakeFolders(SceneTest::HostPath(ProgramPath(relative)));
            SceneTest::WritePng(AsidePath(relative), width, height, rgba);
            RenameIntoPlace(relative);
        }

        // Writes a skin texture and its description. The description is a frame count followed by
        // eight floats per frame: the frame's x (32 per frame), 0, its 32 by 32 size, then the
        // inner cell edges 8, 24, 8, 24 that CellEdges also uses. Each frame's nine cells get
        // their own colour from SkinCellColor.
        void WriteSkin(FixtureSkin skin)
        {
            const int frames = FixtureFrameCounts[skin];
            std::vector<std::uint8_t> rgba(std::size_t(SkinTextureWidth) * FrameSide * 4, 0);
            std::vector<std::uint8_t> description;
            Put(description, std::uint32_t(frames));
            for (int f = 0; f < frames; ++f)
            {
                for (float value : {float(FrameSide * f), 0.0f, float(FrameSide), float(FrameSide), 8.0f, 24.0f, 8.0f,
                                    24.0f})
                    PutFloat(description, value);
                for (int cell = 0; cell < 9; ++cell)
                {
                    const std::vector<int> colour = SkinCellColor(skin, f, cell);
                    // Cell rows count from the top; image rows are written top
                    // first, and the frame fills the image's height.
                    const int row = cell / 3;
                    const int column = cell % 3;
                    for (int y = CellEdges[row]; y < CellEdges[row + 1]; ++y)
                        for (int x = CellEdges[column]; x < CellEdges[column + 1]; ++x)
                        {
                            // Frame f occupies columns 32f to 32f + 31. Frame 2's centre cell (row
                            // 1, column 1) fills x 72 to 87 and y 8 to 23.
                            std::uint8_t* pixel = &rgba[(std::size_t(y) * SkinTextureWidth + FrameSide * f + x) * 4];
                            pixel[0] = std::uint8_t(colour[0]);
                            pixel[1] = std::uint8_t(colour[1]);
                            pixel[2] = std::uint8_t(colour[2]);
                            pixel[3] = 255;
                        }
                }
            }
            // Each skin lives in a folder of its own name, with a .png and a .gui that share that
            // name.
            const std::string base = std::string("\\Resources\\Skins\\") + SkinNames[skin] + "\\" + SkinNames[skin];
            WritePngWhole(base + ".png", SkinTextureWidth, FrameSide, rgba);
            WriteProgramFileWhole(base + ".gui", description);
        }

        void WriteFont()
        {
            const std::string base = "\\Resources\\Fonts\\DefaultFont\\DefaultFont";
            // The glyph texture is solid opaque white.
            WritePngWhole(base + ".png", 256, 256, std::vector<std::uint8_t>(256 * 256 * 4, 255));
            std::vector<std::uint8_t> bytes;
            Put(bytes, 0); // no display name
            for (std::int32_t header : {0, 0, 0, 16, 0, 0, 20, 0})
                Put(bytes, std::uint32_t(header));
            // One entry for each character code from 32 to 127: a 2-byte code, then eight 4-byte
            // values.
            for (int k = 0; k < 96; ++k)
            {
                Put(bytes, std::uint32_t(32 + k), 2);
                // width, advance, height, two unused, x offset, spacing, y offset
                for (std::uint32_t value : {8u, 8u, 16u, 0u, 0u, 0u, 1u, 0u})
                    Put(bytes, value);
            }
            WriteProgramFileWhole(base + ".lbf", bytes);
        }
    }

    std::vector<int> SkinCellColor(FixtureSkin skin, int frame, int cell)
    {
        // The three channels depend on skin, frame and cell separately, so a sampled colour
        // identifies all three. Skin value 1, frame 3, cell 4 gives {90, 82, 118}. With at most 3
        // skins, 10 frames and 9 cells, each channel stays below 256.
        return {20 + 70 * int(skin), 10 + 24 * frame, 10 + 27 * cell};
    }

    void WriteProgramFileWhole(const std::string& relative, const std::vector<std::uint8_t>& bytes)
    {
        MakeFolders(SceneTest::HostPath(ProgramPath(relative)));
        // Same temporary-then-rename scheme as WritePngWhole, for files that are not PNGs.
        SceneTest::WriteFile(AsidePath(relative), bytes);
        RenameIntoPlace(relative);
    }

    void WriteWidgetResources()
    {
        // One skin each for forms, buttons and radio buttons.
        for (FixtureSkin skin : {FormSkin, ButtonSkin, RadioButtonSkin})
            WriteSkin(skin);
        WritePngWhole("\\Resources\\Skins\\Gray.png", 4, 4,
                      Solid(4, 4, std::uint8_t(GrayPicture[0]), std::uint8_t(GrayPicture[1]),
                            std::uint8_t(GrayPicture[2])));
        WritePngWhole("\\Resources\\Skins\\Overlays\\ComboDown.png", 16, 16, Solid(16, 16, 250, 250, 0));
        WritePngWhole("\\Resources\\Skins\\Overlays\\ComboDownDisabled.png", 16, 16, Solid(16, 16, 90, 90, 90));
        WriteFont();
    }

    std::vector<std::uint8_t> Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        std::vector<std::uint8_t> pixels;
        // Row-major opaque RGBA, 4 bytes per pixel for width × height pixels.
        for (int i = 0; i < width * height; ++i)
            pixels.insert(pixels.end(), {r, g, b, 255});
        return pixels;
    }
}
