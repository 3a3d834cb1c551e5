/*
 * Builds the fixtures that the scene tests run against: a scene graph over a recording renderer, a
 * scene graph over a real renderer on its own window, a one-time read of the back buffer, and
 * helpers that place image and raw files in a per-process temporary folder. Each fixture builds
 * its renderer first, then the scene graph over it, and tears them down in reverse order. Pixel
 * reads go through Snapshot, which keeps the padded bottom-up rows the renderer returns and
 * indexes into them directly. File helpers take engine paths and turn them into host paths before
 * writing.
 */
#include "SceneTestSupport.h"
#include "PAL_FileSystem.h"
#include "PAL_GLContext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stb_image_write.h>
#include <unistd.h>

SceneTest::RecordingScene::RecordingScene()
    : renderer(LUMORA_NEW Testing::RecordingRenderer(800, 600)),
      scene(LUMORA_NEW Engine::SceneGraph(renderer.Get()))
{
}

// The renderer member is declared first, so it is destroyed after this body and outlives the scene
// graph built over it.
SceneTest::RecordingScene::~RecordingScene()
{
    scene.Reset();
}

Core::SmartPointer<Engine::Camera> SceneTest::RecordingScene::AddCamera(int viewportHeight)
{
    Core::SmartPointer<Engine::TransformationGroup> holder(LUMORA_NEW Engine::TransformationGroup);
    // For the default height of 600 the group sits at about z = 724.26, since 600 / (2 ·
    // tan(0.3927)) ≈ 600 / 0.8284.
    holder->SetTransformation(Math::Matrix4x4::Translation(0, 0, PixelDistance(viewportHeight)));
    Core::SmartPointer<Engine::Camera> camera(LUMORA_NEW Engine::Camera(45.0f, 0.1f, 10000.0f));
    holder->AddChild(camera);
    scene->AddChild(holder);
    return camera;
}

// Distance grows in proportion to the height: doubling viewportHeight doubles the result, so one
// world unit keeps mapping to one pixel.
float SceneTest::PixelDistance(int viewportHeight)
{
    return float(double(viewportHeight) / (2.0 * std::tan(0.39269908169872414)));
}

SceneTest::GLScene::GLScene(int width, int height)
{
    PAL::SetGLAttributes(PAL::MakeGLAttributes(32, 24, 8, 0));
    window.reset(new PAL::Window(width, height));
    Renderer::DisplayMode mode(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    mode.window = window.get();
    mode.fullScreen = false;
    mode.verticalSync = false;
    renderer = Renderer::CreateRenderer(mode);
    scene = LUMORA_NEW Engine::SceneGraph(renderer.Get());
}

// The order is the reverse of construction: the scene graph before the renderer it draws with, and
// the renderer before the window it was made on.
SceneTest::GLScene::~GLScene()
{
    scene.Reset();
    renderer.Reset();
    window.reset();
}

std::vector<int> SceneTest::GLScene::Pixel(int x, int y)
{
    // Reads the whole back buffer for each call, so tests that look at many pixels should keep one
    // Snapshot instead.
    return Snapshot(*renderer).At(x, y);
}

SceneTest::Snapshot::Snapshot(Renderer::IRenderer& renderer)
{
    const Renderer::DisplayMode mode = renderer.GetDisplayMode();
    // Rows are rounded up to a multiple of 4 bytes to match the renderer's layout: width 800 gives
    // 2400 bytes, width 801 gives 2403 rounded up to 2404.
    m_Row = (mode.width * 3 + 3) / 4 * 4;
    m_Pixels.resize(m_Row * mode.height);
    renderer.ReadPixels(m_Pixels);
}

std::vector<int> SceneTest::Snapshot::At(int x, int y) const
{
    // Row y is counted from the bottom because that is the order the buffer holds; x and y are not
    // range-checked.
    const std::uint8_t* p = m_Pixels.data() + std::size_t(y) * m_Row + std::size_t(x) * 3;
    return {p[0], p[1], p[2]};
}

std::string SceneTest::TemporaryFolder()
{
    // Kept for the life of the process, so every call after the first returns the same folder.
    static std::string folder;
    if (folder.empty())
    {
        char pattern[] = "/tmp/lumora-scene-XXXXXX";
        const char* made = mkdtemp(pattern);
        // When mkdtemp fails, the files land in /tmp itself rather than in a folder of their own.
        folder = made != nullptr ? made : "/tmp";
    }
    return folder;
}

std::string SceneTest::HostPath(const std::string& enginePath)
{
    return PAL::ToSystemPath(enginePath.c_str()).ToStdString();
}

void SceneTest::WritePng(const std::string& enginePath, int width, int height, const std::vector<std::uint8_t>& rgba)
{
    // The row stride is width · 4 because the pixels are unpadded RGBA; the return value of the
    // write is not checked.
    stbi_write_png(HostPath(enginePath).c_str(), width, height, 4, rgba.data(), width * 4);
}

void SceneTest::WriteFile(const std::string& enginePath, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(HostPath(enginePath).c_str(), "wb");
    // A fatal gtest assertion: on failure it returns from this function before anything is
    // written.
    ASSERT_NE(nullptr, file);
    // An empty vector still leaves an empty file behind.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
