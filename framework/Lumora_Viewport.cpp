/*
 * Implements the viewport object around an engine viewport, which holds the rectangle and the
 * clear colour, while the name, the background path and the camera are kept here. Every width and
 * height passes through Size, which clamps negative values to zero. Save and Load write and read
 * the same field order. Load rebuilds the background path from the saved level name and file name,
 * not from the level currently being played. Render hands the camera and the engine viewport to
 * the scene graph.
 */
#include "Lumora_Viewport.h"

#include <algorithm>

#include "Core_File.h"
#include "Engine_SceneGraph.h"
#include "Lumora_Camera.h"
#include "Lumora_Engines.h"
#include "Lumora_Game.h"
#include "Lumora_Level.h"
#include "Lumora_ResourcePaths.h"

LUMORA_IMPLEMENT_CLASS(Lumora::Viewport, "Lumora::Viewport")

namespace Lumora
{
namespace
{
// Clamps at zero: -5 becomes 0, and 300 stays 300.
std::int32_t Size(std::int32_t value)
{
    return std::max<std::int32_t>(value, 0);
}

// The name of the level being played; empty while there is none.
Core::String CurrentLevelName()
{
    const Game* game = GetGame();
    const Level* level = game ? game->GetCurrentLevel() : nullptr;
    return level ? level->GetName() : Core::String();
}
} // namespace

Viewport::Viewport() : Viewport(0, 0, 800, 600)
{
}

Viewport::Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
    : m_Viewport(LUMORA_NEW Engine::Viewport(x, y, Size(width), Size(height)))
{
}

Viewport::~Viewport()
{
}

void Viewport::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Viewport");
}

void Viewport::Save(Core::File* file)
{
    Core::WriteString(*file, m_Name);
    file->WriteObject(m_Camera.Get());
    file->WriteValue<std::int32_t>(m_Viewport->x);
    file->WriteValue<std::int32_t>(m_Viewport->y);
    file->WriteValue<std::int32_t>(m_Viewport->width);
    file->WriteValue<std::int32_t>(m_Viewport->height);
    *file << m_Viewport->GetClearColor();
    // The level name is saved so that Load can rebuild the background's folder from it.
    Core::WriteString(*file, CurrentLevelName());
    // Only the picture's file name is kept. For example, "...\Viewports Backgrounds\Intro\sky.png"
    // saves as "sky.png".
    Core::WriteString(*file, Core::GetFileName(m_Background));
}

void Viewport::Load(Core::File* file)
{
    Core::ReadString(*file, m_Name);
    Camera* camera = nullptr;
    Core::ReadObject(*file, camera);
    // The camera comes back as an object reference, and a null reference leaves the viewport
    // without a camera.
    m_Camera = camera;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    file->ReadValue(x);
    file->ReadValue(y);
    file->ReadValue(width);
    file->ReadValue(height);
    // Load goes through Set, not through direct stores, so negative saved sizes are clamped to
    // zero.
    Set(x, y, width, height);
    Math::Color color;
    *file >> color;
    m_Viewport->SetClearColor(color);
    Core::String level;
    Core::String fileName;
    Core::ReadString(*file, level);
    Core::ReadString(*file, fileName);

    // Both names come from the stream: together they name one picture of the
    // backgrounds folder and nothing outside it.
    m_Background.clear();
    // Any earlier background is dropped first, so a rejected name leaves no background rather than
    // keeping the old one.
    m_Viewport->SetBackgroundTexture(nullptr);
    if (fileName.empty() || !IsPlainResourceName(fileName) || !IsPlainResourceName(level))
        return;
    SetBackground(GetGameDirectory() + "\\Resources\\Viewports Backgrounds\\" + level + "\\" + fileName);
}

void Viewport::Render(float /*dt*/)
{
    // A camera that left its level draws nothing, even while this viewport
    // still holds it.
    if (!m_Camera || m_Camera->IsCleanedUp() || m_Camera->IsDestroyed())
        return;
    Engine::SceneGraph* scene = Engines::GetSceneGraph();
    if (!scene)
        return;
    scene->RenderViewport(m_Camera->GetEngineCamera(), m_Viewport);
}

void Viewport::Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    m_Viewport->x = x;
    m_Viewport->y = y;
    m_Viewport->width = Size(width);
    m_Viewport->height = Size(height);
}

void Viewport::SetPosition(std::int32_t x, std::int32_t y)
{
    m_Viewport->x = x;
    m_Viewport->y = y;
}

void Viewport::SetWidth(std::int32_t width)
{
    m_Viewport->width = Size(width);
}

void Viewport::SetHeight(std::int32_t height)
{
    m_Viewport->height = Size(height);
}

Math::Vector2D Viewport::GetPosition() const
{
    return Math::Vector2D(float(m_Viewport->x), float(m_Viewport->y));
}

void Viewport::SetClearColor(const Math::Color& color)
{
    m_Viewport->SetClearColor(color);
}

const Math::Color& Viewport::GetClearColor() const
{
    return m_Viewport->GetClearColor();
}

void Viewport::SetCamera(Camera* camera)
{
    m_Camera = camera;
}

void Viewport::SetBackground(const Core::String& path)
{
    m_Background = path;
    // m_Background keeps the full path, and Save trims it to the file name.
    m_Viewport->SetBackground(path);
}

} // namespace Lumora
