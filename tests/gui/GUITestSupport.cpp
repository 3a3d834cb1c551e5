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
