/*
 * Sets up the drawable tests' shared world. The fixture builds a rendering application and a scene
 * graph over its renderer, and puts that graph into the engine access for the test's lifetime,
 * taking it out again before the graph is released. ViewFixture adds an object layer, a camera
 * layer with its camera, and a viewport on top of that, and Draw runs one frame through them in a
 * fixed order. Saved writes objects into one memory stream. The image builders make RGBA buffers
 * that ResourceFile writes under the game's Resources folder, each one published by a rename.
 */
#include "DrawableTestSupport.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <lua.hpp>

#include "Lumora_Engines.h"
#include "Lumora_Registrations.h"
#include "Lumora_ResourcePaths.h"
#include "SceneTestSupport.h"
#include "ScriptTestSupport.h"

namespace DrawableTest
{

DrawableFixture::DrawableFixture()
    : application(LUMORA_NEW Engine::RenderingApplication(Engine::ApplicationSettings{800, 600, 85, 0, false, false})),
      scene(LUMORA_NEW Engine::SceneGraph(application->GetRenderer().Get()))
{
    // The script states of these tests have the metatables of every
    // framework class, as the game's would.
    Lumora::KeepFrameworkClassesLinked();
    // The scene draws with exactly one viewport, and that first one is selected.
    scene->viewportCount = 1;
    scene->currentViewportIndex = 0;
    // The graph is registered only after its fields are set, so objects a test builds find a ready
    // scene graph through the engine access.
    Lumora::Engines::SetSceneGraph(scene.Get());
}

DrawableFixture::~DrawableFixture()
{
    // The access is cleared before the graph is released, so it never points at a freed graph.
    Lumora::Engines::SetSceneGraph(nullptr);
    scene.Reset();
}

Bytes Saved(std::initializer_list<Core::Object*> objects)
{
    Core::MemoryFile file;
    // Objects follow one another in the list's order, so Loaded reads back the first; an empty
    // list gives empty bytes.
    for (Core::Object* object : objects)
        file.WriteObject(object);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

void SetGlobal(lua_State* state, const char* name, Core::Base* object)
{
    // PushToScript leaves the object's value on top of the stack, and lua_setglobal pops it into
    // the named global.
    object->PushToScript(state);
    lua_setglobal(state, name);
}

std::string ScriptResult(lua_State* state, const char* code)
{
    const std::string error = ScriptTest::RunChunk(state, code, 1);
    if (!error.empty())
        return "error: " + error;
    // lua_tostring gives null for anything but a string or number, and then the type's name is
    // returned instead.
    const char* text = lua_tostring(state, -1);
    const std::string result = text ? text : luaL_typename(state, -1);
    // Popping the one result leaves the stack as it was before the call.
    lua_pop(state, 1);
    return result;
}

ViewFixture::ViewFixture()
    : objects(LUMORA_NEW Lumora::Layer(0.0f)), eye(LUMORA_NEW Lumora::Layer(CameraLayerZ)),
      camera(LUMORA_NEW Lumora::Camera(45.0f)), viewport(LUMORA_NEW Lumora::Viewport(0, 0, 800, 600))
{
    scene->AddChild(objects->GetNode());
    scene->AddChild(eye->GetNode());
    // The camera lives in the eye layer, whose z order is CameraLayerZ, not in the object layer.
    eye->AddGameObject(camera.Get());
    viewport->SetCamera(camera.Get());
}

ViewFixture::~ViewFixture()
{
    // The viewport is released first, then the camera it was given, then the layers; all of this
    // happens before the base destructor removes the scene graph.
    viewport.Reset();
    camera.Reset();
    objects.Reset();
    eye.Reset();
}

void ViewFixture::Draw()
{
    for (Lumora::Layer* layer : {objects.Get(), eye.Get()})
    {
        // With dt 0 nothing advances in time; the transforms are final before the scene update and
        // the render read them.
        layer->Update(0.0f);
        layer->UpdateTransforms();
    }
    scene->UpdateScene(0.0f);
    viewport->Render(0.0f);
}

Image SolidImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Image rgba;
    rgba.reserve(std::size_t(width) * std::size_t(height) * 4);
    // Example: a 2 by 1 image of (1, 2, 3) gives 1,2,3,255,1,2,3,255; a zero size gives an empty
    // image.
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {r, g, b, 255});
    return rgba;
}

Image HalvesImage(int width, int height, const std::uint8_t lower[3], const std::uint8_t upper[3])
{
    Image rgba;
    for (int row = 0; row < height; ++row)
    {
        // Rows before height / 2 are the top rows and take the upper colour; with height 5, rows 0
        // and 1 are upper and rows 2 to 4 lower.
        const std::uint8_t* colour = row < height / 2 ? upper : lower;
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {colour[0], colour[1], colour[2], 255});
    }
    return rgba;
}

namespace
{
// Makes every folder of the engine path's parent.
void MakeFolders(const std::string& enginePath)
{
    // The search starts at index 1, so a leading backslash never yields an empty folder name. For
    // "a\\b\\c.png" it makes "a" and then "a\\b", and it stops at the last backslash, so the file
    // name itself is never made a folder. A mkdir that fails because the folder exists is ignored.
    std::size_t at = enginePath.find('\\', 1);
    const std::size_t last = enginePath.rfind('\\');
    while (at != std::string::npos && at <= last)
    {
        ::mkdir(SceneTest::HostPath(enginePath.substr(0, at)).c_str(), 0755);
        at = enginePath.find('\\', at + 1);
    }
}

std::string ResourcePath(const std::string& relative)
{
    return Lumora::GetGameDirectory().ToStdString() + "\\Resources\\" + relative;
}

// The tests of one fixture run side by side in processes of their own and
// write the same file: each writes its copy under a name of its own and
// renames it into place, so no reader ever sees a file half written, and no
// test removes a file that another may be reading.
std::string PartPath(const std::string& enginePath)
{
    // The process id keeps the part files of processes running side by side apart.
    return enginePath + "." + std::to_string(::getpid()) + ".part";
}

void Publish(const std::string& part, const std::string& enginePath)
{
    // On POSIX a rename over an existing file replaces it in one step; any failure fails the test.
    EXPECT_EQ(0, std::rename(SceneTest::HostPath(part).c_str(), SceneTest::HostPath(enginePath).c_str()))
        << enginePath;
}
} // namespace

ResourceFile::ResourceFile(const std::string& relative, int width, int height, const Image& rgba)
    : m_Path(ResourcePath(relative))
{
    // The folders must exist first, because the part file is written beside the final path.
    MakeFolders(m_Path);
    const std::string part = PartPath(m_Path);
    SceneTest::WritePng(part, width, height, rgba);
    Publish(part, m_Path);
}

ResourceFile::ResourceFile(const std::string& relative, const std::vector<std::uint8_t>& bytes)
    : m_Path(ResourcePath(relative))
{
    MakeFolders(m_Path);
    const std::string part = PartPath(m_Path);
    SceneTest::WriteFile(part, bytes);
    Publish(part, m_Path);
}

ResourceFile::~ResourceFile() = default;

} // namespace DrawableTest
