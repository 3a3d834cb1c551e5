#include "GUITestSupport.h"

#include "Engine_RenderQueue.h"
#include "PAL_FileSystem.h"

#include <cstdio>
#include <sys/stat.h>

namespace GUITest
{
    const char* const WhitePng = "\\Resources\\Skins\\White.png";
    const char* const ArrowPng = "\\Resources\\Cursors\\Arrow.png";

    namespace
    {
        // The fake source's client area: left 100, top 50, 800 by 600.
        const int ClientLeft = 100;
        const int ClientTop = 50;
        const int ClientHeight = 600;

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
        MoveMouse(400, 300);
        // A new mouse waits for one idle poll before it takes input.
        mouse->Update();
    }

    GUIFixture::~GUIFixture()
    {
        mouse.Reset();
    }

    int GUIFixture::ScreenX(int x) const
    {
        return ClientLeft + x;
    }

    int GUIFixture::ScreenY(int y) const
    {
        return ClientTop + (ClientHeight - 1 - y);
    }

    void GUIFixture::MoveMouse(int x, int y)
    {
        input.source.cursorX = ScreenX(x);
        input.source.cursorY = ScreenY(y);
        mouse->Update();
    }

    void GUIFixture::HoldLeftButton(bool held)
    {
        input.source.buttons[PAL::VK_LeftButton] = held;
        mouse->Update();
    }

    int GUIFixture::QueuedScreenObjects() const
    {
        return Engine::GetRenderQueue()->GetScreenObjectCount();
    }

    RecordingFixture::RecordingFixture()
        : recorder(LUMORA_NEW Testing::RecordingRenderer(800, 600)),
          recordingScene(LUMORA_NEW Engine::SceneGraph(recorder.Get()))
    {
    }

    RecordingFixture::~RecordingFixture()
    {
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
        keyboard.Reset();
    }

    Core::SmartPointer<GUI::Control> ControlFixture::AddRoot(float x, float y, float w, float h)
    {
        Core::SmartPointer<GUI::Control> root(LUMORA_NEW GUI::Control(Math::Vector2D(x, y), w, h));
        hud->RegisterControl(root.Get());
        GUI::Control::ActivateRoot(root.Get());
        return root;
    }

    Core::SmartPointer<GUI::Control> ControlFixture::AddChild(GUI::Control& parent, float x, float y, float w,
                                                              float h)
    {
        Core::SmartPointer<GUI::Control> child(LUMORA_NEW GUI::Control(Math::Vector2D(x, y), w, h));
        parent.AddControl(child);
        return child;
    }

    void ControlFixture::Frame(float dt)
    {
        mouse->Update();
        keyboard->Update();
        hud->Update(dt);
        hud->Render();
    }

    void ControlFixture::PointAt(int x, int y)
    {
        input.source.cursorX = ScreenX(x);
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

    void ControlFixture::TapKey(int virtualKey)
    {
        SetKey(virtualKey, true);
        Frame();
        SetKey(virtualKey, false);
        Frame();
    }

    void EventLog::Attach(GUI::Control& control)
    {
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
        taken.swap(log);
        return taken;
    }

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
        return std::string(PAL::GetExecutableDirectory()) + relative;
    }

    void WriteProgramPng(const std::string& relative, int width, int height, const std::vector<std::uint8_t>& rgba)
    {
        const std::string path = ProgramPath(relative);
        MakeFolders(SceneTest::HostPath(path));
        SceneTest::WritePng(path, width, height, rgba);
    }

    void RemoveProgramFile(const std::string& relative)
    {
        std::remove(SceneTest::HostPath(ProgramPath(relative)).c_str());
    }

    std::vector<std::uint8_t> Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < width * height; ++i)
            pixels.insert(pixels.end(), {r, g, b, 255});
        return pixels;
    }
}
