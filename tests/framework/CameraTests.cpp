// Cameras: the engine camera under the node, the active sound listener
// through construction, copies, clean-up and streams, the shared free look
// driven by the keyboard, and the stream form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

#include <lua.hpp>

#include "Core_MemoryFile.h"
#include "DrawableTestSupport.h"
#include "FakeInputSource.h"
#include "FrameworkTestSupport.h"
#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "Lua_MethodTable.h"
#include "Lumora_Camera.h"
#include "Lumora_Layer.h"
#include "Lumora_Registrations.h"
#include "Lumora_ResourcePaths.h"
#include "Lumora_Viewport.h"
#include "Math_Matrix4x4.h"
#include "PAL_InputState.h"
#include "ScriptTestSupport.h"

namespace
{

using Core::SmartPointer;
using FrameworkTest::ScopedEngines;
using Lumora::Camera;
using Lumora::Layer;

using DrawableTest::Bytes;

std::vector<float> Elements(const Math::Matrix4x4& matrix)
{
    // Copies the 16 floats, so EXPECT_EQ compares whole matrices and prints them all on failure.
    return std::vector<float>(matrix.m, matrix.m + 16);
}

TEST(CameraObject, HoldsAnEngineCameraWithItsFieldOfView)
{
    SmartPointer<Camera> camera(LUMORA_NEW Camera(60.0f));
    Engine::Camera* engine = camera->GetEngineCamera();
    ASSERT_NE(nullptr, engine);
    // The engine camera hangs under the object's own scene node. Its defaults are near 0.1 and far
    // 10000.
    EXPECT_EQ(camera->GetSceneNode(), static_cast<Engine::Node*>(engine->GetParent()));
    EXPECT_EQ(60.0f, engine->GetFOV());
    EXPECT_EQ(0.1f, engine->GetNear());
    EXPECT_EQ(10000.0f, engine->GetFar());
    camera->SetFOV(30.0f);
    EXPECT_EQ(30.0f, camera->GetFOV());
    EXPECT_EQ(30.0f, engine->GetFOV());

    // A clone gets its own engine camera, placed under its own node, and carries over the field of
    // view, 30.
    SmartPointer<Camera> copy(static_cast<Camera*>(camera->Clone()));
    ASSERT_NE(nullptr, copy->GetEngineCamera());
    EXPECT_NE(engine, copy->GetEngineCamera());
    EXPECT_EQ(copy->GetSceneNode(), static_cast<Engine::Node*>(copy->GetEngineCamera()->GetParent()));
    EXPECT_EQ(30.0f, copy->GetFOV());

    // Built by class name from the registry, the camera has the default field of view, 45, in both
    // the object and the engine camera.
    SmartPointer<Core::Object> registered(Core::CreateObject("Lumora::Camera"));
    const Camera* standard = dynamic_cast<Camera*>(registered.Get());
    ASSERT_NE(nullptr, standard);
    EXPECT_EQ(45.0f, standard->GetFOV());
    EXPECT_EQ(45.0f, standard->GetEngineCamera()->GetFOV());
}

// --- the active listener ------------------------------------------------------------

TEST(CameraListener, TheFirstCameraListensUntilAnotherIsMadeTheListener)
{
    // Requires that no earlier test left a listener behind, since the checks below depend on there
    // being none.
    ASSERT_EQ(nullptr, Camera::GetActiveListener());
    SmartPointer<Camera> first(LUMORA_NEW Camera(45.0f));
    SmartPointer<Camera> second(LUMORA_NEW Camera(45.0f));
    // A camera made while there is no listener becomes the listener. Later cameras do not take it
    // over.
    EXPECT_EQ(first.Get(), Camera::GetActiveListener());
    EXPECT_TRUE(first->IsActiveListener());
    EXPECT_FALSE(second->IsActiveListener());

    SmartPointer<Camera> copy(static_cast<Camera*>(first->Clone()));
    EXPECT_EQ(first.Get(), Camera::GetActiveListener()) << "a copy never takes it";

    second->MakeActiveListener();
    EXPECT_EQ(second.Get(), Camera::GetActiveListener());
    // The listener goes: nobody listens, not even the other cameras.
    second.Reset();
    EXPECT_EQ(nullptr, Camera::GetActiveListener());
    SmartPointer<Camera> third(LUMORA_NEW Camera(45.0f));
    EXPECT_EQ(third.Get(), Camera::GetActiveListener()) << "made while there was none";
}

TEST(CameraListener, RemovingTheListenerFromItsLayerLeavesNone)
{
    ScopedEngines engines;
    SmartPointer<Layer> layer(LUMORA_NEW Layer(0.0f));
    SmartPointer<Camera> camera(LUMORA_NEW Camera(45.0f));
    layer->AddGameObject(camera.Get());
    // The Update applies the pending add. The removal below likewise takes effect only at the next
    // Update.
    layer->Update(0.0f);
    ASSERT_TRUE(camera->IsActiveListener());

    layer->RemoveGameObject(camera.Get());
    EXPECT_TRUE(camera->IsActiveListener()) << "until the layer applies the removal";
    layer->Update(0.0f);
    EXPECT_EQ(nullptr, Camera::GetActiveListener());
    EXPECT_TRUE(camera->IsCleaned());
    EXPECT_TRUE(camera->IsCleanedUp());

    // Cleaned once: making it the listener again sticks until it goes.
    camera->MakeActiveListener();
    // After its first clean-up, a later Cleanup no longer drops the listener. Only destroying the
    // camera clears it.
    camera->Cleanup();
    EXPECT_TRUE(camera->IsActiveListener());
    camera.Reset();
    EXPECT_EQ(nullptr, Camera::GetActiveListener());
}

Bytes Listener()
{
    Core::MemoryFile file;
    Camera::SaveActiveListener(&file);
    // Copies exactly what SaveActiveListener wrote, so the test compares whole streams.
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

TEST(CameraListener, TheListenerIsWrittenAndReadAsOneReference)
{
    EXPECT_EQ(Bytes{0}, Listener()) << "no listener: a null reference";

    SmartPointer<Camera> camera(LUMORA_NEW Camera(20.0f));
    // The camera made just above became the listener, so the saved stream refers to it. It is
    // saved before the camera is destroyed.
    const Bytes saved = Listener();
    camera.Reset();
    ASSERT_EQ(nullptr, Camera::GetActiveListener());

    {
        Core::MemoryFile reader(saved.data(), std::uint32_t(saved.size()));
        // Loading rebuilds the camera from the stream and makes it the listener.
        Camera::LoadActiveListener(&reader);
        Camera* loaded = Camera::GetActiveListener();
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(20.0f, loaded->GetFOV());
        // The stream holds the camera until it closes; the listener goes with it.
    }
    EXPECT_EQ(nullptr, Camera::GetActiveListener());

    // A reference to anything else leaves no listener.
    SmartPointer<Camera> current(LUMORA_NEW Camera(45.0f));
    SmartPointer<Lumora::Viewport> stranger(LUMORA_NEW Lumora::Viewport);
    Core::MemoryFile file;
    // The stream holds a reference to a viewport, not a camera. Loading it must set the error
    // flag, and the camera that was listening loses the role.
    file.WriteObject(stranger.Get());
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    Camera::LoadActiveListener(&reader);
    EXPECT_EQ(nullptr, Camera::GetActiveListener());
    EXPECT_TRUE(reader.HasError());
}

// --- stream form --------------------------------------------------------------------

TEST(CameraStream, CleanedFlagAndFieldOfViewComeBack)
{
    for (bool cleaned : {false, true})
    {
        SmartPointer<Camera> camera(LUMORA_NEW Camera(33.0f));
        if (cleaned)
            camera->Cleanup();
        // The camera is saved in the same form as the other drawable objects.
        const Bytes first = DrawableTest::Saved({camera.Get()});
        // The last bytes: the cleaned flag, then the field of view.
        ASSERT_GE(first.size(), 5u);
        // The last five bytes are one flag byte and a four-byte float. For a 30-byte stream, the
        // flag is at index 25 and the field of view fills 26 to 29.
        EXPECT_EQ(cleaned ? 1 : 0, first[first.size() - 5]);

        SmartPointer<Camera> loaded = DrawableTest::Loaded<Camera>(first);
        ASSERT_NE(nullptr, loaded.Get());
        EXPECT_EQ(33.0f, loaded->GetFOV());
        EXPECT_EQ(33.0f, loaded->GetEngineCamera()->GetFOV());
        EXPECT_EQ(cleaned, loaded->IsCleaned());
        // Saving the loaded copy must give the very same bytes, so nothing is lost or added in a
        // round trip.
        EXPECT_EQ(first, DrawableTest::Saved({loaded.Get()})) << cleaned;
    }
    // Each iteration's cameras are destroyed when it ends, and so is any camera the load made the
    // listener.
    EXPECT_EQ(nullptr, Camera::GetActiveListener());
}

// --- free look ----------------------------------------------------------------------

// A keyboard over a source the test sets, and the free look back at its
// start.
class CameraFreeLook : public ::testing::Test
{
protected:
    CameraFreeLook() : keyboard(Input::CreateKeyboard())
    {
        // The fake source is installed before any key is read. The free-look state is shared by
        // every camera, so it is reset at both ends of each test.
        PAL::SetInputSource(&source);
        keyboard->ClearWaitForRelease();
        Camera::ResetFreeLook();
    }
    ~CameraFreeLook() override
    {
        // Runs in the destructor body, before the member source is destroyed, so the input layer
        // never keeps a pointer to a dead source.
        PAL::SetInputSource(nullptr);
        Camera::ResetFreeLook();
    }

    // Holds exactly these engine keys.
    void Hold(std::initializer_list<int> keys)
    {
        // Releases every key first, so each call holds exactly the listed keys and no key from a
        // previous call.
        source.ReleaseAll();
        for (int key : keys)
        {
            const int virtualKey = Input::ToVirtualKey(key);
            ASSERT_GE(virtualKey, 0);
            // Only the low byte of the virtual key is used by the fake source.
            source.SetKey(virtualKey & 0xFF, true);
        }
        // The keyboard takes its snapshot here; UpdateFromKeyboard reads that snapshot.
        keyboard->Update();
    }

    static void ExpectPosition(float x, float y, float z)
    {
        const Math::Vector3D p = Camera::GetFreeLookPosition();
        EXPECT_NEAR(x, p.x, 1e-4f);
        EXPECT_NEAR(y, p.y, 1e-4f);
        EXPECT_NEAR(z, p.z, 1e-4f);
    }

    InputTest::FakeInputSource source;
    SmartPointer<Input::Keyboard> keyboard;
};

TEST_F(CameraFreeLook, HeldKeysMoveAlongTheViewAxes)
{
    SmartPointer<Camera> camera(LUMORA_NEW Camera(45.0f));
    struct Case
    {
        std::initializer_list<int> keys;
        float x, y, z;
    };
    const Case cases[] = {
        {{Input::Key_Up}, 0, 0, -4},          {{Input::Key_Down}, 0, 0, 4},
        {{Input::Key_Up, Input::Key_Down}, 0, 0, 0},
        {{Input::Key_A + 16}, 0, 4, 0},       // Q: up
        {{Input::Key_A}, 0, -4, 0},           // A: down
        {{Input::Key_A + 25}, -4, 0, 0},      // Z: left
        {{Input::Key_A + 23}, 4, 0, 0},       // X: right
        {{Input::Key_A + 23, Input::Key_A + 16}, 4, 4, 0},
    };
    for (const Case& c : cases)
    {
        // Resetting before each case keeps moves from adding up across cases. Each single step
        // moves 4 units, and Up with Down together cancel out.
        Camera::ResetFreeLook();
        Hold(c.keys);
        camera->UpdateFromKeyboard();
        ExpectPosition(c.x, c.y, c.z);
        // With no turn, the node's transform must be exactly the translation, so the shared
        // position replaces anything else.
        EXPECT_EQ(Elements(Math::Matrix4x4::Translation(c.x, c.y, c.z)),
                  Elements(camera->GetSceneNode()->GetTransformation()));
    }
}

TEST_F(CameraFreeLook, TurnsTakeEffectAtTheNextStepAndRResets)
{
    SmartPointer<Camera> camera(LUMORA_NEW Camera(45.0f));
    // This position is expected to be ignored: free look puts the node at the shared position
    // instead.
    camera->SetPosition(50.0f, 60.0f);
    Hold({Input::Key_Right});
    camera->UpdateFromKeyboard();
    // Placed at the shared position with the orientation of before the turn,
    // in place of the object's own transform.
    EXPECT_EQ(Elements(Math::Matrix4x4::Identity()), Elements(camera->GetSceneNode()->GetTransformation()))
        << "not yet turned";
    // Right has already turned the shared orientation, though the node placed in this step still
    // shows the old one.
    EXPECT_NE(Math::Quaternion(), Camera::GetFreeLookOrientation());

    Hold({Input::Key_Up});
    camera->UpdateFromKeyboard();
    // Turned 4 degrees right about the up axis: the view axis leans to +x.
    const Math::Vector3D p = Camera::GetFreeLookPosition();
    // Up now moves 4 units along the turned view axis: x is 4 sin 4° (about 0.279) in magnitude,
    // and z is -4 cos 4° (about -3.990). The x check ignores the sign, which depends on the turn
    // direction.
    EXPECT_NEAR(4.0f * std::sin(4.0f * 3.14159265f / 180.0f), std::fabs(p.x), 1e-3f);
    EXPECT_NEAR(-4.0f * std::cos(4.0f * 3.14159265f / 180.0f), p.z, 1e-3f);
    EXPECT_NE(Math::Matrix4x4::Identity().At(0, 0), camera->GetSceneNode()->GetTransformation().At(0, 0));

    Hold({Input::Key_A + 17}); // R
    camera->UpdateFromKeyboard();
    ExpectPosition(0, 0, 0);
    EXPECT_EQ(Math::Quaternion(), Camera::GetFreeLookOrientation());
}

TEST_F(CameraFreeLook, AllCamerasShareOnePositionAndOrientation)
{
    SmartPointer<Camera> one(LUMORA_NEW Camera(45.0f));
    SmartPointer<Camera> two(LUMORA_NEW Camera(45.0f));
    Hold({Input::Key_Up});
    one->UpdateFromKeyboard();
    two->UpdateFromKeyboard();
    // Both cameras stepped with Up held, so the shared position moved twice. Each node took the
    // position at its own step: -4 for one and -8 for two. As these values show, m[14] holds the z
    // translation.
    ExpectPosition(0, 0, -8);
    EXPECT_FLOAT_EQ(-8.0f, two->GetSceneNode()->GetTransformation().m[14]);
    EXPECT_FLOAT_EQ(-4.0f, one->GetSceneNode()->GetTransformation().m[14]);

    Hold({Input::Key_A + 22}); // W
    one->UpdateFromKeyboard();
    const Math::Quaternion turned = Camera::GetFreeLookOrientation();
    Hold({});
    // Nothing is held, so this step must keep the orientation one had set. Two's rotation entries
    // (1,1) and (2,2) are then equal and differ from 1, as a turn about the x axis gives.
    two->UpdateFromKeyboard();
    EXPECT_EQ(turned, Camera::GetFreeLookOrientation());
    EXPECT_EQ(two->GetSceneNode()->GetTransformation().At(1, 1), two->GetSceneNode()->GetTransformation().At(2, 2));
    EXPECT_NE(1.0f, two->GetSceneNode()->GetTransformation().At(1, 1)) << "W turned the shared view";
}

} // namespace

// --- the script table ----------------------------------------------------------------

namespace
{

class CameraScript : public ::testing::Test
{
protected:
    // Members are built in declaration order: linked, then the script state, then the camera. The
    // body then binds the camera to the global "camera".
    CameraScript() : linked(Lumora::KeepFrameworkClassesLinked()), camera(LUMORA_NEW Camera(45.0f))
    {
        DrawableTest::SetGlobal(script.Get(), "camera", camera.Get());
    }

    std::string Run(const char* code) { return DrawableTest::ScriptResult(script.Get(), code); }

    std::size_t linked;
    ScriptTest::ScopedScriptState script;
    SmartPointer<Camera> camera;
};

TEST_F(CameraScript, FieldOfViewListenerAndClone)
{
    // Calling SetFOV without an argument leaves the earlier 30 in place. A non-numeric argument
    // gives error text instead of a value.
    EXPECT_EQ("30", Run("camera:SetFOV(30); camera:SetFOV(); return camera:GetFOV()"));
    EXPECT_EQ(30.0f, camera->GetEngineCamera()->GetFOV());
    EXPECT_NE(std::string::npos, Run("camera:SetFOV('wide')").find("error"));
    EXPECT_EQ("true", Run("return tostring(camera:IsActiveListener())"));

    lua_State* state = script.Get();
    // RunChunk returns "" on success. The 1 keeps the returned copy on the stack for ToObject.
    ASSERT_EQ("", ScriptTest::RunChunk(state, "copy = camera:Clone(); return copy", 1));
    Camera* copy = Lumora::Script::ToObject<Camera>(state, -1, "Camera");
    lua_pop(state, 1);
    ASSERT_NE(nullptr, copy);
    // The test takes its own reference to the copy. Releasing it must also clear the listener role
    // the copy took from the script.
    SmartPointer<Camera> held(copy);
    EXPECT_EQ(30.0f, copy->GetFOV());
    EXPECT_EQ("false true", Run("local a = copy:IsActiveListener(); copy:MakeActiveListener(); "
                                "return tostring(a) .. ' ' .. tostring(copy:IsActiveListener())"));
    EXPECT_FALSE(camera->IsActiveListener());
    held.Reset();
    EXPECT_EQ(nullptr, Camera::GetActiveListener());

    Camera::ResetFreeLook();
    // No input source is installed in this fixture, so no key is held and the position stays at
    // zero.
    Run("camera:UpdateFromKeyboard()");
    EXPECT_EQ(Math::Vector3D(0, 0, 0), Camera::GetFreeLookPosition());
}

TEST_F(CameraScript, ACopyCallsOnCloneWithItsSource)
{
    // Creates Resources/Scripts under the game directory. mkdir fails harmlessly when a folder
    // already exists.
    std::string folder = Lumora::GetGameDirectory().ToStdString() + "/Resources";
    ::mkdir(folder.c_str(), 0755);
    folder += "/Scripts";
    ::mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/CameraCloneScript.lua";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fputs("started = true\n", file);
    std::fclose(file);

    // OnClone is defined as a global in the shared state before the script runs. Clone must call
    // it with the source camera as its argument.
    ASSERT_EQ("", ScriptTest::RunChunk(script.Get(), "function OnClone(source) clonedFrom = source end"));
    camera->SetScript("CameraCloneScript.lua");
    camera->RunScript(true);
    SmartPointer<Camera> copy(static_cast<Camera*>(camera->Clone()));
    // The script file is needed only for RunScript and Clone, so it is deleted straight after.
    std::remove(path.c_str());

    lua_State* state = script.Get();
    lua_getglobal(state, "clonedFrom");
    EXPECT_EQ(camera.Get(), Lumora::Script::ToObject<Camera>(state, -1, "Camera"));
    lua_pop(state, 1);
}

// A viewport takes a camera from a script, and hands it back.
TEST_F(CameraScript, AViewportTakesOnlyACamera)
{
    SmartPointer<Lumora::Viewport> viewport(LUMORA_NEW Lumora::Viewport);
    DrawableTest::SetGlobal(script.Get(), "viewport", viewport.Get());
    // A non-camera is refused, and GetCamera then returns no values at all, so select('#') counts
    // 0.
    EXPECT_EQ("0", Run("viewport:SetCamera(viewport); return select('#', viewport:GetCamera())"));
    Run("viewport:SetCamera(camera)");
    EXPECT_EQ(camera.Get(), viewport->GetCamera());
    // SetCamera with no argument keeps the camera that was already set.
    Run("viewport:SetCamera()");
    EXPECT_EQ(camera.Get(), viewport->GetCamera());
    lua_State* state = script.Get();
    ASSERT_EQ("", ScriptTest::RunChunk(state, "return viewport:GetCamera()", 1));
    EXPECT_EQ(camera.Get(), Lumora::Script::ToObject<Camera>(state, -1, "Camera"));
    lua_pop(state, 1);
}

} // namespace
