/*
 * A game object carrying an engine camera under its scene node, plus two kinds of static state:
 * the pointer to the one active sound listener, and a keyboard free look shared by all cameras.
 * Cleanup and the destructor both clear the listener pointer through LeaveListener.
 * UpdateFromKeyboard turns held keys into moves and turns and writes the scene node's transform.
 */
#include "Lumora_Camera.h"

#include "Core_File.h"
#include "Input_Keyboard.h"
#include "Lumora_GameObjectClone.h"
#include "Math_Matrix4x4.h"

LUMORA_IMPLEMENT_CLASS(Lumora::Camera, "Lumora::Camera")

namespace Lumora
{
namespace
{
const float NearPlane = 0.1f;
const float FarPlane = 10000.0f;
const float DefaultFieldOfView = 45.0f;

// Free-look steps: world units per move, degrees per turn.
const float MoveStep = 4.0f;
const float TurnStep = 4.0f;

// Engine key codes of the free-look keys.
enum FreeLookKey
{
    // Passed unchanged to the keyboard's IsPressed, so they must match its key codes.
    KeyLeft = 32,
    KeyUp = 33,
    KeyRight = 34,
    KeyDown = 35,
    KeyA = 53,
    KeyC = 55,
    KeyQ = 69,
    KeyR = 70,
    KeyS = 71,
    KeyV = 74,
    KeyW = 75,
    KeyX = 76,
    KeyZ = 78
};

// The free look every camera shares.
Math::Vector3D s_FreeLookPosition;
Math::Quaternion s_FreeLookOrientation;

Math::Quaternion NoRotation()
{
    Math::Vector3D axis(0.0f, 0.0f, -1.0f);
    return Math::Quaternion::FromAxisAngle(axis, 0.0f);
}

// The direction the rotation gives the unit vector.
Math::Vector3D Axis(const Math::Matrix4x4& rotation, const Math::Vector3D& unit)
{
    // Subtracting the transformed origin cancels any translation in the matrix, so only the
    // rotated direction remains before normalising.
    Math::Vector3D axis = rotation * unit - rotation * Math::Vector3D(0.0f, 0.0f, 0.0f);
    axis.Normalize();
    return axis;
}

void Turn(Math::Vector3D axis, float degrees)
{
    // Renormalising after each step keeps repeated 4-degree turns from drifting the quaternion
    // away from unit length.
    s_FreeLookOrientation *= Math::Quaternion::FromAxisAngle(axis, degrees);
    s_FreeLookOrientation.Normalize();
}
} // namespace

Camera* Camera::s_ActiveListener = nullptr;

Camera::Camera() : Camera(DefaultFieldOfView)
{
}

Camera::Camera(float fieldOfView)
    : m_Camera(LUMORA_NEW Engine::Camera(fieldOfView, NearPlane, FarPlane)), m_FieldOfView(fieldOfView), m_Cleaned(0)
{
    GetSceneNode()->AddChild(m_Camera.Get());
    // Only the first camera made while no listener exists takes the role; later ones leave it
    // alone.
    if (!s_ActiveListener)
        s_ActiveListener = this;
}

Camera::Camera(const Camera& other)
    : GameObject(other), m_Camera(static_cast<Engine::Camera*>(other.m_Camera->Clone())),
      m_FieldOfView(other.m_FieldOfView), m_Cleaned(other.m_Cleaned)
{
    GetSceneNode()->AddChild(m_Camera.Get());
    // Runs after the cloned engine camera is attached, so the script hook sees a complete copy.
    RunCloneHook(*this, const_cast<Camera&>(other));
}

Camera::~Camera()
{
    // m_Cleaned may come from Load, so a camera loaded as cleaned skips Cleanup here.
    if (!m_Cleaned)
        Cleanup();
    // Also for a camera whose stream said it was cleaned: the listener never
    // names a camera that is gone.
    LeaveListener();
}

void Camera::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Camera");
}

Core::Object* Camera::Clone() const
{
    return LUMORA_NEW Camera(*this);
}

void Camera::Save(Core::File* file)
{
    GameObject::Save(file);
    file->WriteValue<std::uint8_t>(m_Cleaned);
    file->WriteValue<float>(m_FieldOfView);
}

void Camera::Load(Core::File* file)
{
    GameObject::Load(file);
    file->ReadValue(m_Cleaned);
    file->ReadValue(m_FieldOfView);
    // The member alone would not reach the engine camera, so the loaded value is pushed on.
    m_Camera->SetFOV(m_FieldOfView);
}

void Camera::LeaveListener()
{
    if (s_ActiveListener == this)
        s_ActiveListener = nullptr;
}

void Camera::Cleanup()
{
    if (m_Cleaned)
        return;
    LeaveListener();
    m_Cleaned = 1;
    GameObject::Cleanup();
}

void Camera::SaveActiveListener(Core::File* file)
{
    file->WriteObject(s_ActiveListener);
}

void Camera::LoadActiveListener(Core::File* file)
{
    Camera* camera = nullptr;
    Core::ReadObject(*file, camera);
    s_ActiveListener = camera;
}

void Camera::SetFOV(float degrees)
{
    m_FieldOfView = degrees;
    m_Camera->SetFOV(degrees);
}

void Camera::SetupFrustum(Math::Frustum& frustum, std::int32_t width, std::int32_t height) const
{
    m_Camera->SetupFrustum(frustum, width, height);
}

void Camera::ResetFreeLook()
{
    s_FreeLookPosition = Math::Vector3D(0.0f, 0.0f, 0.0f);
    s_FreeLookOrientation = NoRotation();
}

Math::Vector3D Camera::GetFreeLookPosition()
{
    return s_FreeLookPosition;
}

Math::Quaternion Camera::GetFreeLookOrientation()
{
    return s_FreeLookOrientation;
}

void Camera::UpdateFromKeyboard()
{
    s_FreeLookOrientation.Normalize();
    Math::Matrix4x4 rotation;
    // This matrix is taken before any turn below, so moves use the old axes and the final
    // transform shows this step's turns only on the next call.
    Math::Quaternion::ToMatrix(s_FreeLookOrientation, rotation);
    const Math::Vector3D front = Axis(rotation, Math::Vector3D(0.0f, 0.0f, -1.0f));
    const Math::Vector3D right = Axis(rotation, Math::Vector3D(1.0f, 0.0f, 0.0f));
    const Math::Vector3D up = Axis(rotation, Math::Vector3D(0.0f, 1.0f, 0.0f));

    const Input::Keyboard* keyboard = Input::GetKeyboard();
    // Without a keyboard every key reads as released, and the step only rewrites the transform.
    auto held = [keyboard](FreeLookKey key) { return keyboard && keyboard->IsPressed(key); };

    // Example: with no rotation front is (0, 0, -1), so Up alone moves the position by (0, 0, -4).
    if (held(KeyUp))
        s_FreeLookPosition += front * MoveStep;
    if (held(KeyDown))
        s_FreeLookPosition += front * -MoveStep;
    if (held(KeyQ))
        s_FreeLookPosition += up * MoveStep;
    if (held(KeyA))
        s_FreeLookPosition += up * -MoveStep;
    if (held(KeyZ))
        s_FreeLookPosition += right * -MoveStep;
    if (held(KeyX))
        s_FreeLookPosition += right * MoveStep;

    if (held(KeyW))
        Turn(right, -TurnStep);
    if (held(KeyS))
        Turn(right, TurnStep);
    if (held(KeyRight))
        Turn(up, TurnStep);
    if (held(KeyLeft))
        Turn(up, -TurnStep);
    if (held(KeyV))
        Turn(front, TurnStep);
    if (held(KeyC))
        Turn(front, -TurnStep);

    // Checked last, so it discards this step's moves and turns; the position written below is then
    // the origin.
    if (held(KeyR))
        ResetFreeLook();

    GetSceneNode()->SetTransformation(
        Math::Matrix4x4::Translation(s_FreeLookPosition.x, s_FreeLookPosition.y, s_FreeLookPosition.z) * rotation);
}

} // namespace Lumora
