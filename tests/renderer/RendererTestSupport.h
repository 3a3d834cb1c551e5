#ifndef RENDERER_TEST_SUPPORT_H
#define RENDERER_TEST_SUPPORT_H

// A real OpenGL renderer on a hidden window, and display systems that tests
// fill with mode lists of their own and that record the switches asked of them.

#include "Renderer_Adapter.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ITexture.h"
#include "Renderer_OGLRenderer.h"

#include "PAL_Window.h"

#include <memory>
#include <vector>

namespace RendererTest
{
    // Modes from a list, switches recorded.
    class RecordingDisplay : public Renderer::DisplaySystem
    {
    public:
        RecordingDisplay();
        ~RecordingDisplay() override;

        void EnumerateModes(Renderer::ModeRecordVector& modes) override;
        bool GetCurrentMode(Renderer::ModeRecord& mode) override;
        bool ChangeMode(PAL::Window* window, const Renderer::ModeRecord& mode) override;
        bool RestoreMode(PAL::Window* window) override;

        // Every combination of the sizes, depths and rates.
        void SetModes(const std::vector<std::pair<unsigned, unsigned>>& sizes, const std::vector<unsigned>& depths,
                      const std::vector<unsigned>& rates);

        Renderer::ModeRecordVector modes;
        Renderer::ModeRecord desktop;
        bool acceptChange;
        bool acceptRestore;
        std::vector<Renderer::ModeRecord> changes;
        int restores;
    };

    // The three sizes at 16 and 32 bits and 60 and 75 Hz.
    void SetStandardModes(RecordingDisplay& display);

    // An adapter user, a hidden window and a renderer on it.
    class GLWindow
    {
    public:
        explicit GLWindow(int width = 640, int height = 480, bool fullScreen = false, bool verticalSync = false);
        ~GLWindow();

        Renderer::OGLRenderer& Get() { return *static_cast<Renderer::OGLRenderer*>(renderer.Get()); }

        Renderer::AdapterUser adapter;
        std::unique_ptr<PAL::Window> window;
        Core::SmartPointer<Renderer::IRenderer> renderer;
    };

    // A texture with a real texture name whose mipmap answer the test chooses.
    class FakeTexture : public Renderer::ITexture
    {
    public:
        explicit FakeTexture(bool mipmaps, int dimension = 1);
        ~FakeTexture() override;

        int GetWidth() override { return 4; }
        int GetHeight() override { return 4; }
        int GetPixelFormat() override { return 0; }
        int GetDimension() override { return m_Dimension; }
        unsigned int GetHandle() override { return m_Handle; }
        void Reload() override {}
        void ReleaseHandle() override {}
        bool HasMipmaps() override { return m_Mipmaps; }
        const Core::String& GetFileName() override { return m_Name; }

    private:
        bool m_Mipmaps;
        int m_Dimension;
        unsigned int m_Handle;
        Core::String m_Name;
    };

    // Reads one pixel (R, G, B) of the back buffer.
    void ReadPixel(int x, int y, unsigned char* rgb);

    // A file in the test's own temporary folder; removed by the fixture that
    // made the folder.
    std::string TemporaryPath(const char* name);
}

#endif
