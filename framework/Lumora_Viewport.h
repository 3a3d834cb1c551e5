#pragma once
// A rectangle of the window into which the level is drawn as one camera
// sees it, with its own clear colour and an optional background picture. A
// level holds a list of viewports and renders each of them every frame.
//
// Sizes are never negative: every setter stores 0 for a negative width or
// height. Background pictures are kept per level, in
// "\Resources\Viewports Backgrounds\<level name>\".

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_Viewport.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"

namespace Core
{
class File;
}

namespace Lumora
{

class Camera;

class Viewport : public Core::Object
{
    LUMORA_DECLARE_CLASS(Viewport)

public:
    // What the class registry makes: (0, 0, 800, 600).
    Viewport();
    // The rectangle in window pixels, origin at the bottom left; no name, no
    // background, no camera.
    Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;
    ~Viewport() override;

    LuaScript* GetScript() override { return nullptr; }
    void PushToScript(lua_State* state) override; // metatable "Viewport"
    // The name, the camera (an object reference), the rectangle, the clear
    // colour, the current level's name and the background's file name.
    void Save(Core::File* file) override;
    // Reads what Save wrote. The background becomes the picture of that file
    // name in the folder of that level; a name that would reach outside the
    // backgrounds folder gives no background.
    void Load(Core::File* file) override;

    // The scene graph draws one view through the camera into the rectangle.
    // Nothing without a camera, with a camera that was cleaned up or
    // destroyed, or without a scene graph.
    void Render(float dt);

    void Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void SetPosition(std::int32_t x, std::int32_t y);
    void SetWidth(std::int32_t width);
    void SetHeight(std::int32_t height);
    std::int32_t GetX() const { return m_Viewport->x; }
    std::int32_t GetY() const { return m_Viewport->y; }
    std::int32_t GetWidth() const { return m_Viewport->width; }
    std::int32_t GetHeight() const { return m_Viewport->height; }
    Math::Vector2D GetPosition() const;

    void SetClearColor(const Math::Color& color);
    const Math::Color& GetClearColor() const;

    // The viewport keeps its camera alive.
    void SetCamera(Camera* camera);
    Camera* GetCamera() const { return m_Camera.Get(); }

    void SetName(const Core::String& name) { m_Name = name; }
    const Core::String& GetName() const { return m_Name; }

    // Stores the path as given and loads that picture as the background.
    void SetBackground(const Core::String& path);
    const Core::String& GetBackground() const { return m_Background; }

    Engine::Viewport* GetEngineViewport() const { return m_Viewport.Get(); }

private:
    Core::SmartPointer<Engine::Viewport> m_Viewport;
    Core::String m_Name;
    Core::String m_Background;
    Core::SmartPointer<Camera> m_Camera;
};

} // namespace Lumora
