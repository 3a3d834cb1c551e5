#pragma once
// The game object a viewport sees the level through. It hangs an engine
// camera under its scene node, so moving, turning or mounting the object
// moves the view. With a field of view of 45 degrees in a layer at z order
// 724.264 (300 / tan 22.5 degrees), a 600-pixel-high viewport shows 600 world
// units of the layers at z order 0: one unit per pixel.
//
// One camera at a time is the active sound listener: the level sends its
// position to the sound engine every frame. The first camera made while
// there is none becomes it; MakeActiveListener moves it; a camera that is
// cleaned up or destroyed stops being it.
//
// A free-look mode driven by the keyboard, shared by every camera, helps
// when debugging a level.

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Engine_Camera.h"
#include "Lumora_GameObject.h"
#include "Math_Frustum.h"
#include "Math_Quaternion.h"
#include "Math_Vector3D.h"

namespace Core
{
class File;
}

namespace Lumora
{

class Camera : public GameObject
{
    LUMORA_DECLARE_CLASS(Camera)

public:
    // What the class registry makes: a field of view of 45 degrees.
    Camera();
    // An engine camera with the field of view (degrees), near plane 0.1 and
    // far plane 10000 under the scene node; the active listener when there
    // is none.
    explicit Camera(float fieldOfView);
    // The game object part, a clone of the engine camera, the field of view
    // and the cleaned flag; then the "OnClone" hook of the copy's script. A
    // copy never becomes the active listener by being made.
    Camera(const Camera& other);
    Camera& operator=(const Camera&) = delete;
    // Cleans up unless that ran; stops being the active listener.
    ~Camera() override;

    void PushToScript(lua_State* state) override; // metatable "Camera"
    Core::Object* Clone() const override;
    // The game object part, the cleaned flag (1 byte), the field of view.
    void Save(Core::File* file) override;
    // Reads what Save wrote; the engine camera takes the field of view.
    void Load(Core::File* file) override;
    // Once: stops being the active listener, then the game object's Cleanup.
    void Cleanup() override;

    static Camera* GetActiveListener() { return s_ActiveListener; }
    void MakeActiveListener() { s_ActiveListener = this; }
    bool IsActiveListener() const { return s_ActiveListener == this; }
    // The active listener as one object reference, and back. A reference to
    // anything but a camera leaves no active listener.
    static void SaveActiveListener(Core::File* file);
    static void LoadActiveListener(Core::File* file);

    void SetFOV(float degrees);
    float GetFOV() const { return m_FieldOfView; }
    // The view frustum of the engine camera (as its last update placed it)
    // for a viewport of that size.
    void SetupFrustum(Math::Frustum& frustum, std::int32_t width, std::int32_t height) const;
    Engine::Camera* GetEngineCamera() const { return m_Camera.Get(); }
    bool IsCleaned() const { return m_Cleaned != 0; }

    // One step of the free look. Held keys move the shared position by 4
    // units (Up and Down arrows along the view, Q and A up and down, Z and X
    // left and right) and turn the shared orientation by 4 degrees (W and S
    // about the right axis, Left and Right arrows about the up axis, C and V
    // about the view axis); R resets both. The scene node then takes
    // Translation(position) x Rotation as it stood before this step's turns,
    // in place of the transform the object last built.
    void UpdateFromKeyboard();
    // Back to position (0, 0, 0), no rotation.
    static void ResetFreeLook();
    static Math::Vector3D GetFreeLookPosition();
    static Math::Quaternion GetFreeLookOrientation();

private:
    // Where the camera stops being the active listener.
    void LeaveListener();

    static Camera* s_ActiveListener;

    Core::SmartPointer<Engine::Camera> m_Camera;
    float m_FieldOfView;
    std::uint8_t m_Cleaned;
};

} // namespace Lumora
