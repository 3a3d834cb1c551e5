// What the game does at the end of each frame and at shut-down, seen through
// probes the engines already take: a scene node that notes the viewport it is
// drawn in, a screen object that notes when the HUD draws it, a jukebox
// playing on a loopback device (it counts its track's play time), and objects
// handed to each engine that note, as they go, which engines remain.

#include <gtest/gtest.h>

#include <AL/alc.h>

#include <functional>
#include <string>
#include <utility>

#include "AudioTestSupport.h"
#include "Collision_Engine.h"
#include "Collision_GeometricCollision.h"
#include "Collision_Layer.h"
#include "Engine_Node.h"
#include "Engine_RenderQueue.h"
#include "Engine_SceneGraph.h"
#include "Engine_ScreenObject.h"
#include "GameTestSupport.h"
#include "Lumora_Camera.h"
#include "Lumora_Engines.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Layer.h"
#include "Lumora_LumNet.h"
#include "Lumora_Viewport.h"
#include "NetTestBox.h"
#include "Physics_PhysicsEngine.h"
#include "Physics_RigidBody.h"

namespace
{
using GameTest::ManualClock;
using GameTest::TestFactory;
using GameTest::TestGame;
using GameTest::Trace;

class GameProbeFixture : public ::testing::Test
{
protected:
    void Make() { game = LUMORA_NEW TestGame(factory.Get(), trace); }

    // One Tick, then the clock moves 16 ms.
    void Tick()
    {
        game->Tick();
        ManualClock::now += 16.0;
    }

    // Ticks until one more frame step ran.
    void StepOnce()
    {
        const std::size_t target = game->steps.size() + 1;
        for (int guard = 0; game->steps.size() < target && guard < 4; ++guard)
            Tick();
        ASSERT_EQ(target, game->steps.size());
    }

    void TearDown() override { game = nullptr; }

    // The game's sound engine opens a loopback device, which plays only as
    // far as a test renders it: music started stays playing, and silent.
    AudioTest::LoopbackSeam seam;
    ManualClock clock;
    Trace trace;
    Core::SmartPointer<TestFactory> factory{LUMORA_NEW TestFactory(trace)};
    Core::SmartPointer<TestGame> game;
};

// --- the end of the frame -----------------------------------------------------

// Notes each viewport it is drawn in, by the x of the renderer's viewport.
class ViewportProbe : public Engine::Node
{
public:
    ViewportProbe(Engine::SceneGraph& scene, Trace& trace) : m_Scene(scene), m_Trace(trace) {}
    void RenderRecursive() override
    {
        m_Trace.push_back("viewport at x " + std::to_string(m_Scene.GetRenderer()->GetViewport().x));
    }

private:
    Engine::SceneGraph& m_Scene;
    Trace& m_Trace;
};

// Notes "hud" when the render queue draws it; it draws nothing itself.
class HUDProbe : public Engine::ScreenObject
{
public:
    explicit HUDProbe(Trace& trace) : m_Trace(trace) {}
    std::int32_t GetKind() override { return 0; }
    Core::SmartPointer<Renderer::Effect> GetEffect() override { return {}; }
    Core::SmartPointer<Renderer::ITexture> GetTexture() override { return {}; }
    const Math::Matrix4x4* GetTransformation() override { return &m_Identity; }
    const Math::Matrix4x4* GetTextureMatrix() override { return &m_Identity; }
    const float* GetVertices() override { return nullptr; }
    const float* GetTexCoords() override { return nullptr; }
    Math::Color GetColor() override { return Math::Color(1.0f, 1.0f, 1.0f, 1.0f); }
    const std::uint16_t* GetIndices() override { return nullptr; }
    std::int32_t GetIndexCount() override { return 0; }
    float GetDepth() override { return 0.0f; }
    void Reset() override {}
    bool IsVisible() override { return true; }
    bool IsDrawable() override { return true; }
    void BeforeDraw() override { m_Trace.push_back("hud"); }
    std::int32_t GetPrimitiveKind() override { return 4; }

private:
    Trace& m_Trace;
    Math::Matrix4x4 m_Identity;
};

TEST_F(GameProbeFixture, EachFrameDrawsTheViewportsInTheirOrderThenTheHUD)
{
    // Two viewports over one camera, the right half added first.
    factory->build = [&](Lumora::Level& level, std::uint32_t) {
        Lumora::Camera* camera = LUMORA_NEW Lumora::Camera(45.0f);
        level.GetLayer(1)->AddGameObject(camera);
        for (std::int32_t x : {400, 0})
        {
            Lumora::Viewport* viewport = LUMORA_NEW Lumora::Viewport(x, 0, 400, 600);
            viewport->SetCamera(camera);
            level.AddViewport(viewport);
        }
    };
    Make();
    Tick();
    Engine::SceneGraph& scene = *game->GetSceneGraph();
    scene.AddChild(Core::SmartPointer<Engine::Node>(LUMORA_NEW ViewportProbe(scene, trace)));
    // Queued afresh every frame: the HUD's render draws the frame's screen
    // objects and lets them go.
    Core::SmartPointer<HUDProbe> hud(LUMORA_NEW HUDProbe(trace));
    ASSERT_EQ(&scene.GetQueue(), Engine::GetRenderQueue());
    game->onUpdate = [&](TestGame&) { scene.GetQueue().AddScreenObject(hud); };

    for (int frame = 0; frame < 2; ++frame)
    {
        trace.clear();
        StepOnce();
        Trace seen;
        for (const std::string& entry : trace)
            if (entry.rfind("game:", 0) == 0 || entry.rfind("viewport", 0) == 0 || entry == "hud")
                seen.push_back(entry);
        EXPECT_EQ((Trace{"game:Update", "game:PostUpdate", "viewport at x 400", "viewport at x 0", "hud"}), seen)
            << "frame " << frame;
    }
}

TEST_F(GameProbeFixture, TheJukeboxAdvancesEveryFrameByThatFramesTime)
{
    AudioTest::TempDirectory files;
    AudioTest::WavFormat format;
    ASSERT_TRUE(AudioTest::WriteWav(files.File("music.wav"), format,
                                    AudioTest::ToBytes(AudioTest::ToneBlocks(format.rate, 1, 2.0))));
    const std::string path = files.GetPath() + "\\music.wav";
    Lumora::JukeBox* jukebox = nullptr;
    factory->build = [&](Lumora::Level& level, std::uint32_t) {
        jukebox = LUMORA_NEW Lumora::JukeBox(Core::StringVector{Core::String(path.c_str())});
        level.CreateJukeBox(jukebox);
        jukebox->PlayMusic(-1);
    };
    Make();
    Tick();
    ASSERT_NE(nullptr, jukebox);
    ASSERT_TRUE(jukebox->IsPlaying());

    // Frames of unequal length: after each Tick the play time is the sum of
    // the frames stepped so far.
    for (double ms : {40.0, 25.0, 10.0, 16.0})
    {
        game->Tick();
        ManualClock::now += ms;
        float played = 0.0f;
        for (float dt : game->steps)
            played += dt;
        EXPECT_FLOAT_EQ(played, jukebox->GetElapsed()) << "after " << game->steps.size() << " frames";
    }
    ASSERT_EQ(3u, game->steps.size());
    EXPECT_NE(game->steps[0], game->steps[1]);
}

// --- shut-down ---------------------------------------------------------------------

// The engines still reachable, in the order the game deletes them: the
// network layer, the sound engine (its slot, and the OpenAL context it keeps
// current while it lives), the physics engine, the collision engine.
std::string EnginesLeft()
{
    std::string left;
    if (Lumora::Engines::GetNetworkEngine())
        left += " network";
    if (Lumora::Engines::GetSoundEngine())
        left += " sound";
    if (alcGetCurrentContext())
        left += " openal";
    if (Lumora::Engines::GetPhysicsEngine())
        left += " physics";
    if (Lumora::Engines::GetCollisionEngine())
        left += " collision";
    return left;
}

// An object of the engine's own kind that calls `gone` as it goes.
template <class Base>
class GoneWitness : public Base
{
public:
    explicit GoneWitness(std::function<void()> gone) : m_Gone(std::move(gone)) {}
    ~GoneWitness() override { m_Gone(); }

private:
    std::function<void()> m_Gone;
};

TEST_F(GameProbeFixture, ShutdownDeletesTheEnginesNetworkSoundPhysicsCollisionThenReleasesManagedObjects)
{
    Make();
    Tick();
    StepOnce(); // obj0 starts, so the level's unload cleans it up
    const auto note = [&](const char* what) {
        return [this, what] { trace.push_back(std::string(what) + " gone; left:" + EnginesLeft()); };
    };
    // Each engine alone holds its witness, so the witness goes with it.
    ASSERT_TRUE(game->GetNetworkEngine()->AddBaseNetObject(LUMORA_NEW GoneWitness<NetTest::Box>(note("network")),
                                                           "witness"));
    ASSERT_NE(0u, game->GetPhysicsEngine()->AddRigidBody(Core::SmartPointer<Physics2D::RigidBody>(
                      LUMORA_NEW GoneWitness<Physics2D::RigidBody>(note("physics")))));
    Collision2D::CollisionEngine* collision = game->GetCollisionEngine();
    Collision2D::CollisionLayer* layer = collision->GetLayer(std::uint32_t(collision->AddLayer()));
    ASSERT_NE(nullptr, layer);
    ASSERT_NE(0u, layer->AddObject(LUMORA_NEW GoneWitness<Collision2D::StaticCollisionCircle>(note("collision")),
                                   Math::Vector2D()));
    game->AddManagedObject(LUMORA_NEW GoneWitness<Core::Object>(note("managed")), "witness");
    ASSERT_EQ(" network sound openal physics collision", EnginesLeft());

    trace.clear();
    game->Shutdown();
    EXPECT_EQ((Trace{"obj0:Cleanup", "network gone; left: sound openal physics collision",
                     "physics gone; left: collision", "collision gone; left:", "managed gone; left:"}),
              trace);
}

} // namespace
