#pragma once
// Fixtures of the scene tests: a scene graph over a recording renderer, a
// real OpenGL renderer on a hidden window, image files written by the test,
// and pixel reads.
#include "Core_SmartPointer.h"
#include "Engine_Camera.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "PAL_Window.h"
#include "RecordingRenderer.h"
#include "Renderer_IRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SceneTest
{
    // A fresh scene graph (the current one, its queue the global one) over a
    // recording renderer of 800 by 600. The scene graph goes first.
    class RecordingScene : public ::testing::Test
    {
    protected:
        RecordingScene();
        ~RecordingScene() override;

        Engine::RenderQueue& Queue() { return scene->GetQueue(); }
        // A camera under a transformation group at (0, 0, distance) that shows
        // one unit per pixel at z = 0 for a viewport of the given height.
        Core::SmartPointer<Engine::Camera> AddCamera(int viewportHeight = 600);

        Core::SmartPointer<Testing::RecordingRenderer> renderer;
        Core::SmartPointer<Engine::SceneGraph> scene;
    };

    // The camera distance at which one world unit shows as one pixel.
    float PixelDistance(int viewportHeight);

    // A real renderer on a hidden window, and a scene graph over it.
    class GLScene
    {
    public:
        GLScene(int width, int height);
        ~GLScene();

        Renderer::IRenderer& R() { return *renderer; }
        // R, G, B of the back buffer's pixel at (x, y), origin bottom left.
        std::vector<int> Pixel(int x, int y);

        std::unique_ptr<PAL::Window> window;
        Core::SmartPointer<Renderer::IRenderer> renderer;
        Core::SmartPointer<Engine::SceneGraph> scene;
    };

    // The back buffer of a renderer, read once, for tests that look at many
    // pixels.
    class Snapshot
    {
    public:
        explicit Snapshot(Renderer::IRenderer& renderer);
        // R, G, B of the pixel at (x, y), origin bottom left.
        std::vector<int> At(int x, int y) const;

    private:
        Renderer::ByteVector m_Pixels;
        std::size_t m_Row;
    };

    // A folder of its own for the test's files, as an engine path (no
    // trailing separator); engine paths under it are written folder + "\name".
    std::string TemporaryFolder();
    // The host form of an engine path.
    std::string HostPath(const std::string& enginePath);
    // Writes an RGBA PNG (rows top first, as image files store them).
    void WritePng(const std::string& enginePath, int width, int height, const std::vector<std::uint8_t>& rgba);
    // Writes raw bytes.
    void WriteFile(const std::string& enginePath, const std::vector<std::uint8_t>& bytes);
}
