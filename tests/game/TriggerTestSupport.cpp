/*
 * Writes the tests' generated files into a per-process temporary folder: grey BMP sheets, mono WAV
 * tones and platform path files. Each file is written under a temporary name and renamed into
 * place. Sheet and OneFrameSheet turn the bitmaps into one-frame animations. GameFixture runs a
 * SteppedGame over BareFrameFactory, which gives each level kind only its three layers, camera and
 * viewport. The constructor builds the game and ticks once, Frame advances one step of kDt and
 * pumps the sound, and the destructor ends the game and resets the game-wide values, so tests in
 * one process do not see each other's state.
 */
#include "TriggerTestSupport.h"

#include "Lumora_Camera.h"
#include "Lumora_Viewport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "Collision_DynamicObject.h"
#include "Duskvale_GameState.h"
#include "Lumora_Game.h"
#include "Physics_Force.h"
#include "Physics_MassProperties.h"
#include "Math_Scratch.h"
#include "PAL_FileSystem.h"

namespace TriggerTest
{
namespace
{

typedef std::vector<std::uint8_t> Bytes;

// Little-endian, low byte first: 0x12345678 is written as 78 56 34 12.
void Put32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(std::uint8_t(value >> (8 * i)));
}

void Put16(Bytes& bytes, std::uint16_t value)
{
    bytes.push_back(std::uint8_t(value));
    bytes.push_back(std::uint8_t(value >> 8));
}

// The float's bits are copied with memcpy rather than a pointer cast, then written like any 32-bit
// value.
void PutFloat(Bytes& bytes, float value)
{
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value, "32-bit float");
    std::memcpy(&bits, &value, sizeof bits);
    Put32(bytes, bits);
}

// Writes the bytes under a temporary name, then renames it over the host
// path, so that a reader sees the old file or the new one, never a part.
void WriteWhole(const std::string& enginePath, const Bytes& bytes)
{
    // Callers pass engine paths. The host path is the one fopen and rename use.
    const std::string host = PAL::ToSystemPath(enginePath.c_str()).ToStdString();
    // The process id in the temporary name keeps two test processes from writing the same partial
    // file.
    const std::string temporary = host + ".part" + std::to_string(getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    ASSERT_NE(nullptr, file) << temporary;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // A failing ASSERT in a void helper returns from the helper only.
    ASSERT_EQ(0, std::rename(temporary.c_str(), host.c_str())) << host;
}

void MakeFolder(const std::string& enginePath)
{
    const std::string host = PAL::ToSystemPath(enginePath.c_str()).ToStdString();
    // mkdir -p succeeds when the folder already exists, so repeated calls are harmless.
    std::string command = "mkdir -p '" + host + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
}

// A 24-bit BMP (bottom row first) of one grey.
Bytes GreyBitmap(int width, int height)
{
    // Each BMP row is padded to a multiple of 4 bytes: width 10 gives 30 bytes, rounded up to 32.
    const std::uint32_t stride = std::uint32_t((width * 3 + 3) / 4 * 4);
    const std::uint32_t pixels = stride * std::uint32_t(height);
    Bytes bytes;
    bytes.push_back('B');
    bytes.push_back('M');
    // The file size is the 54 header bytes plus the pixel data.
    Put32(bytes, 54 + pixels);
    Put32(bytes, 0);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    Put32(bytes, 54);
    Put32(bytes, 40);
    Put32(bytes, std::uint32_t(width));
    Put32(bytes, std::uint32_t(height));
    Put16(bytes, 1);
    // One plane, 24 bits per pixel, with no compression on the next line.
    Put16(bytes, 24);
    Put32(bytes, 0);
    Put32(bytes, pixels);
    Put32(bytes, 2835);
    Put32(bytes, 2835);
    Put32(bytes, 0);
    Put32(bytes, 0);
    // Every byte, padding included, is 0x80, so all three channels are the same grey.
    bytes.insert(bytes.end(), pixels, 0x80);
    return bytes;
}

// The count, then x and y of each point as little-endian floats: two points take 4 + 16 = 20
// bytes.
Bytes PathBytes(const std::vector<Math::Vector2D>& points)
{
    Bytes bytes;
    Put32(bytes, std::uint32_t(points.size()));
    for (const Math::Vector2D& point : points)
    {
        PutFloat(bytes, point.x);
        PutFloat(bytes, point.y);
    }
    return bytes;
}

} // namespace

std::string TemporaryFolder()
{
    // Made on first use, removed with its files when the program ends.
    struct Folder
    {
        // mkdtemp replaces the X's with a unique name. If it fails, the path is empty.
        Folder()
        {
            char pattern[] = "/tmp/duskvale-triggers-XXXXXX";
            const char* made = mkdtemp(pattern);
            path = made != nullptr ? made : "";
        }
        ~Folder()
        {
            std::error_code ignored;
            if (!path.empty())
                std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    };
    // A function-local static, made on the first call and destroyed, with its files, when the
    // program exits.
    static Folder folder;
    return folder.path;
}

Core::SmartPointer<Lumora::SpriteAnimation> Sheet(int width, int height)
{
    // The name depends only on the size, so two sheets of the same size rewrite one file. Strip
    // relies on this naming.
    const std::string path =
        TemporaryFolder() + "\\sheet" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    WriteWhole(path, GreyBitmap(width, height));
    Lumora::SpriteAnimation::DelayVector delays;
    delays.push_back(0.1f);
    Core::SmartPointer<Lumora::SpriteAnimation> animation(
        LUMORA_NEW Lumora::SpriteAnimation(Core::String(path), 1, 1, delays));
    animation->SetName("SHEET");
    return animation;
}

Lumora::SpriteAnimationList OneFrameSheet(int width, int height)
{
    Lumora::SpriteAnimationList list;
    list.push_back(Sheet(width, height));
    return list;
}

std::string WriteTone(const std::string& name, double seconds)
{
    const std::uint32_t rate = 22050;
    // 0.2 s at 22050 Hz gives 4410 samples, 8820 data bytes, and a RIFF size of 36 + 8820 = 8856.
    const std::uint32_t frames = std::uint32_t(seconds * rate);
    Bytes bytes;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    Put32(bytes, 36 + frames * 2);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(bytes, 16);
    Put16(bytes, 1); // PCM
    Put16(bytes, 1); // mono
    Put32(bytes, rate);
    // Byte rate and block align for 16-bit mono: 2 bytes per sample.
    Put32(bytes, rate * 2);
    Put16(bytes, 2);
    Put16(bytes, 16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put32(bytes, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        Put16(bytes, std::uint16_t(std::int16_t(8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate))));
    const std::string path = TemporaryFolder() + "\\" + name + ".wav";
    WriteWhole(path, bytes);
    return path;
}

void WritePlatformPath(const std::string& name, const std::vector<Math::Vector2D>& points)
{
    // Path files go under the game's directory, not the temporary folder, so the folder is made
    // first.
    const std::string folder = std::string(Lumora::Game::GetDirectory()) + "\\Resources\\Paths";
    MakeFolder(folder);
    WriteWhole(folder + "\\MovingPlatform_" + name, PathBytes(points));
}

std::string WritePathFile(const std::string& name, const std::vector<Math::Vector2D>& points)
{
    const std::string path = TemporaryFolder() + "\\" + name;
    WriteWhole(path, PathBytes(points));
    return path;
}

namespace
{
// The bare frame of a level, empty: named layers with the default grid, a
// plain camera "camera0" in "layer2" and one viewport. The tests place
// what they need; the game's own content of that kind stays out.
class BareFrameFactory : public MyLevelFactory
{
public:
    Lumora::Level* CreateLevel(std::uint32_t index) override
    {
        // The collision actors are created on every call, before the index is checked.
        CreateCollisionActors();
        // An index beyond the known kinds builds nothing.
        if (index >= Duskvale::LevelKindCount)
            return nullptr;
        const Core::String name = Duskvale::LevelKindNames[index];
        Lumora::Level* level = LUMORA_NEW Lumora::Level;
        level->SetName(name);
        level->SetClearBackBuffer(false);
        const Math::Vector2D origin(-400.0f, -300.0f);
        Lumora::Layer* layers[3] = {LUMORA_NEW Lumora::Layer(0.0f), LUMORA_NEW Lumora::Layer(0.0f),
                                    LUMORA_NEW Lumora::Layer(724.26398f)};
        const Core::String names[3] = {name + "_HUD", "layer1", "layer2"};
        for (int i = 0; i < 3; ++i)
        {
            layers[i]->SetName(names[i]);
            // Every layer gets the same collision grid, starting at (-400, -300) with 800, 600 and
            // 100 as its other arguments.
            layers[i]->SetCollisionProperties(origin, 800, 600, 100);
        }
        Lumora::Camera* camera = LUMORA_NEW Lumora::Camera(45.0f);
        camera->SetName("camera0");
        layers[2]->AddGameObject(camera);
        Lumora::Viewport* viewport = LUMORA_NEW Lumora::Viewport(0, 0, 800, 600);
        viewport->SetClearColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
        viewport->SetCamera(camera);
        for (Lumora::Layer* layer : layers)
            level->AddLayer(layer);
        level->AddViewport(viewport);
        return level;
    }
};
} // namespace

GameFixture::GameFixture(std::uint32_t levelIndex)
{
    // The scratch is set up before the game exists and shut down only after it is gone.
    Math::InitializeScratch();
    factory = LUMORA_NEW BareFrameFactory;
    game = LUMORA_NEW SteppedGame(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false},
                                  levelIndex);
    sound.Attach(*game);
    // With the frame rate unlocked, frames run only when the test steps the game.
    game->LockFrameRate(false);
    // The first pass builds the level and runs no frame step.
    game->Tick();
}

GameFixture::~GameFixture()
{
    game->Shutdown();
    game = nullptr;
    factory = nullptr;
    Math::ShutdownScratch();
    // The game-wide values outlive the game: the next test in this process
    // starts from the values the game starts with.
    Checkpoint = CheckpointRecord{false, 1, 1, Math::Vector2D(0.0f, 0.0f), Math::Vector2D(0.0f, 0.0f)};
    GravityDirection = Math::Vector2D(0.0f, 0.0f);
    Duskvale::ForgetLevelBodies();
}

void GameFixture::Frame()
{
    // Each frame advances the game by exactly kDt, then lets the attached sound run for that
    // frame.
    game->Step(kDt);
    sound.Frame();
}

Lumora::Layer& GameFixture::World()
{
    // Index 1 is "layer1" in the order BareFrameFactory adds the layers: HUD, layer1, layer2.
    return *game->GetCurrentLevel()->GetLayer(1);
}

Lumora::Sprite* GameFixture::PlaceMan(const Math::Vector2D& position)
{
    // A plain one-frame sprite named "man", not a PlayerBehavior.
    return Place(LUMORA_NEW Lumora::Sprite(OneFrameSheet()), "man", position);
}

void AddBody(Lumora::Layer& layer, Lumora::GameObject& object, Collision2D::CollisionActor* actor, float mass,
             bool gravity, std::uint8_t collisionType)
{
    auto* moving = LUMORA_NEW Collision2D::DynamicObject();
    moving->SetZCollision(0);
    moving->SetCanCollid(0, true);
    moving->SetUpdateOnIdle(true);
    moving->SetCollisionType(collisionType);
    moving->SetCollisionThickness(4.0f);
    moving->AddCollisionData(actor, 0, 0);
    object.AddCollision(moving, layer.GetCollisionId());
    // A mass of zero or less adds no mass properties, so the object gets collision but no body.
    if (mass > 0.0f)
        object.AddPhysicalProperties(Physics2D::MassProperties(mass, 0.0f, Math::Vector2D()), 0);
    if (gravity)
        object.AddForce(LUMORA_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
}

} // namespace TriggerTest
