#pragma once
// Fixtures of the drawable game objects' tests: a rendering application (its
// window, renderer, font cache and keyboard) with a scene graph and the real
// engines in the engine access, and pictures written into the program's
// resource folders.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Engine_RenderingApplication.h"
#include "Engine_SceneGraph.h"
#include "FrameworkTestSupport.h"
#include "Lumora_Camera.h"
#include "Lumora_Layer.h"
#include "Lumora_Viewport.h"

struct lua_State;

namespace DrawableTest
{

// Runs the chunk in protected mode and gives its one result as text: "nil"
// (or the type's name) for a value that is no string or number, "error: "
// and the message when the chunk fails.
std::string ScriptResult(lua_State* state, const char* code);

// Pushes the object through its PushToScript into the script's global of
// that name.
void SetGlobal(lua_State* state, const char* name, Core::Base* object);

// The application (800 by 600), a scene graph over its renderer drawing one
// viewport, and the engines, all in the engine access for the test.
class DrawableFixture : public ::testing::Test
{
protected:
    DrawableFixture();
    ~DrawableFixture() override;

    Renderer::IRenderer& R() { return *application->GetRenderer(); }

    Core::SmartPointer<Engine::RenderingApplication> application;
    FrameworkTest::ScopedEngines engines;
    Core::SmartPointer<Engine::SceneGraph> scene;
};

typedef std::vector<std::uint8_t> Bytes;

// The objects written one after the other into one stream.
Bytes Saved(std::initializer_list<Core::Object*> objects);

// The first object of the stream, read as a T; the stream must read without
// error.
template <class T>
Core::SmartPointer<T> Loaded(const Bytes& bytes)
{
    Core::MemoryFile file(bytes.data(), std::uint32_t(bytes.size()));
    T* object = nullptr;
    Core::ReadObject(file, object);
    EXPECT_FALSE(file.HasError());
    return Core::SmartPointer<T>(object);
}

// A level's view as the builders make it: a layer at z order 0 for the
// objects, a camera of 45 degrees at (0, 0) in a layer at z order 724.264
// (one world unit shows as one pixel at z 0) and a viewport (0, 0, 800, 600)
// through it, both layer nodes under the scene graph.
class ViewFixture : public DrawableFixture
{
protected:
    ViewFixture();
    ~ViewFixture() override;

    // A frame's drawing: the layers' Update and UpdateTransforms, the scene
    // update and the viewport's Render. Nothing is swapped: the picture stays
    // in the back buffer for pixel reads.
    void Draw();

    Core::SmartPointer<Lumora::Layer> objects;
    Core::SmartPointer<Lumora::Layer> eye;
    Core::SmartPointer<Lumora::Camera> camera;
    Core::SmartPointer<Lumora::Viewport> viewport;
};

// The z order of the camera's layer: 300 / tan(22.5 degrees).
const float CameraLayerZ = 724.264f;

// RGBA rows, top row first, as image files store them.
typedef std::vector<std::uint8_t> Image;

Image SolidImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// The lower half of one colour, the upper half of another.
Image HalvesImage(int width, int height, const std::uint8_t lower[3], const std::uint8_t upper[3]);

// A file below the program's "Resources" folder for a test; the relative
// path uses backslashes ("Animations\\x.png"). The file and its folders stay:
// tests running side by side share it, so one name has one content only.
class ResourceFile
{
public:
    ResourceFile(const std::string& relative, int width, int height, const Image& rgba);
    ResourceFile(const std::string& relative, const std::vector<std::uint8_t>& bytes);
    ~ResourceFile();
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

    // The engine path: the game's folder, "\Resources\", the relative path.
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

} // namespace DrawableTest
