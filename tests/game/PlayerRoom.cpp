/*
 * Builds and drives a test fixture around the real game. Room writes a box-room collision file and
 * plain BMP sheets into a temporary folder, passes their paths to RoomFactory, and installs the
 * fake key source. Start creates a RoomGame whose first Tick asks the factory for level 2.
 * CreateLevel then assembles the HUD, the room layer (with driver, player and probe in that order)
 * and the camera layer, and keeps the room layer so the fixture can find objects in it. Frame and
 * FramesUntil then step the game one 1/60 s step at a time with chosen keys down. The Stage
 * functions write collision results by hand for tests that call player operations directly.
 */
#include "PlayerRoom.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "Collision_DynamicObject.h"
#include "Duskvale_GameState.h"
#include "Lumora_Camera.h"
#include "Lumora_Engines.h"
#include "Lumora_Level.h"
#include "Lumora_SpriteAnimation.h"
#include "Lumora_Viewport.h"
#include "Math_Scratch.h"
#include "PAL_MessagePump.h"
#include "Physics_Force.h"
#include "Physics_Forces.h"
#include "Physics_MassProperties.h"
#include "Physics_PhysicsEngine.h"
#include "Physics_RigidBody.h"

namespace PlayerTest
{

namespace
{

// The room's static geometry, each segment's front (its left side) facing
// into the room: "x1,y1,x2,y2,plane,user id".
const char* const RoomFile = "LineSegments 4\n"
                             "-2000,-200,2000,-200,0,0\n" // floor, front up
                             "2000,200,-2000,200,0,0\n"   // ceiling, front down
                             "-2000,200,-2000,-200,0,1\n" // left wall, front right
                             "2000,-200,2000,200,0,1\n"   // right wall, front left
                             "Circles 0\n";

// A small 24-bit sheet of one colour, as a BMP the image loader reads.
std::string SheetBytes(int width, int height, std::uint8_t shade)
{
    // Each BMP row of 24-bit pixels is padded to a multiple of 4 bytes: width 48 gives 144,
    // already aligned, while width 5 gives 15 + 3 = 18, masked down to 16.
    const int row = (width * 3 + 3) & ~3;
    const std::uint32_t pixels = std::uint32_t(row * height);
    // The 14-byte file header and 40-byte info header come before the pixels: a 48 by 70 sheet has
    // 144 × 70 = 10080 pixel bytes, 10134 in all.
    const std::uint32_t size = 54 + pixels;
    std::string bytes(size, '\0');
    // BMP header fields are little-endian, so the lowest byte goes first.
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The compression field at offset 30 stays 0, which means uncompressed pixels.
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    bytes[26] = 1;  // planes
    bytes[28] = 24; // bits per pixel
    put32(34, pixels);
    // Every colour byte gets the same shade, so each pixel is grey (200) or white (255); the
    // padding bytes past width × 3 stay zero.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            bytes[54 + std::size_t(y * row + x)] = char(shade);
    return bytes;
}

class RoomLevel : public Lumora::Level
{
public:
    void OnStart() override
    {
        // The base start runs first; then the game-wide body lists and gravity are reset, so the
        // rebuild after a death starts from the same state as the first build.
        Lumora::Level::OnStart();
        Duskvale::ForgetLevelBodies();
        GravityDirection = Math::Vector2D(0.0f, 0.0f);
    }
};

} // namespace

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp rewrites the X's in place, so the pattern must be a writable array, not a pointer to
    // a literal.
    char pattern[] = "/tmp/duskvale-room-XXXXXX";
    const char* made = mkdtemp(pattern);
    // If mkdtemp fails, the files are written straight into /tmp.
    m_Path = made != nullptr ? made : "/tmp";
}

TemporaryFolder::~TemporaryFolder()
{
    // The files are removed first, because rmdir only removes an empty directory.
    for (const std::string& file : m_Files)
        std::remove(file.c_str());
    rmdir(m_Path.c_str());
}

std::string TemporaryFolder::Write(const std::string& name, const std::string& content)
{
    const std::string path = m_Path + "/" + name;
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    m_Files.push_back(path);
    return path;
}

Collision2D::CollisionActor* MakeBoxActor(float halfWidth, float halfHeight, std::int32_t userId, int animations,
                                          int frames)
{
    using Math::Vector2D;
    // The same box goes into each frame of each animation, so whatever animation and frame index
    // the sprite shows, it has collision lines.
    auto* actor = LUMORA_NEW Collision2D::CollisionActor();
    const float w = halfWidth;
    const float h = halfHeight;
    for (int a = 0; a < animations; ++a)
    {
        auto* animation = LUMORA_NEW Collision2D::CollisionAnimation();
        for (int f = 0; f < frames; ++f)
        {
            auto* frame = LUMORA_NEW Collision2D::CollisionFrame();
            frame->SetBoundingRectangle(Collision2D::LumRect(h, -w, w, -h), true);
            // The corners are traced clockwise, so each segment's left side faces out of the box,
            // unlike the room's walls, whose left sides face in.
            frame->AddCollisionLineSegment(Vector2D(w, -h), Vector2D(-w, -h), userId, true);
            frame->AddCollisionLineSegment(Vector2D(-w, -h), Vector2D(-w, h), userId, true);
            frame->AddCollisionLineSegment(Vector2D(-w, h), Vector2D(w, h), userId, true);
            frame->AddCollisionLineSegment(Vector2D(w, h), Vector2D(w, -h), userId, true);
            animation->AddCollisionFrame(frame);
        }
        actor->AddCollisionAnimation(animation);
    }
    return actor;
}

void PlaceMoving(Lumora::Layer& layer, Lumora::GameObject* object, const char* name, const Math::Vector2D& position,
                 Collision2D::CollisionActor* actor, float mass)
{
    object->SetName(name);
    object->SetPosition(position);
    auto* moving = LUMORA_NEW Collision2D::DynamicObject();
    // Plane 0 is the plane of all four segments in the room file, so the object meets the floor,
    // ceiling and walls.
    moving->SetZCollision(0);
    moving->SetCanCollid(0, true);
    moving->SetUpdateOnIdle(true);
    moving->SetCollisionType(1);
    moving->SetCollisionThickness(4.0f);
    moving->AddCollisionData(actor, 0, 0);
    // The collision is registered under this layer's collision id, so the object has to join this
    // same layer, as the last line does.
    object->AddCollision(moving, layer.GetCollisionId());
    object->AddPhysicalProperties(Physics2D::MassProperties(mass, 0.0f, Math::Vector2D()), 0);
    layer.AddGameObject(object);
}

void Probe::Update(float)
{
    Math::Vector2D velocity(0.0f, 0.0f);
    watched->GetVelocity(velocity);
    // Body units are scaled by VelocityScale: a body velocity of 8 is recorded as 120 world units
    // per second, the jog's first speed.
    velocities.push_back(velocity * VelocityScale);
}

RoomFactory::RoomFactory(std::string staticFile, std::string sheetFolder)
    : m_StaticFile(std::move(staticFile)), m_SheetFolder(std::move(sheetFolder))
{
}

Lumora::Level* RoomFactory::CreateLevel(std::uint32_t index)
{
    // Only index 2 builds the room; every other index goes to the game's own levels.
    if (index != 2)
        return MyLevelFactory::CreateLevel(index);
    // Counted per build, so a restart after the player dies shows up as a second build.
    ++roomBuilds;
    Lumora::Level* level = LUMORA_NEW RoomLevel;
    level->SetName("level1");
    level->SetClearBackBuffer(false);
    // The grid origin lies 100 left of and 100 below the room's corner at (-2000, -200).
    const Math::Vector2D gridOrigin(-2100.0f, -300.0f);
    Lumora::Layer* hud = LUMORA_NEW Lumora::Layer(0.0f);
    hud->SetName("level1_HUD");
    // Kept in the factory so Room::Start can reach the layer after the game has built it.
    room = LUMORA_NEW Lumora::Layer(0.0f);
    room->SetName("layer1");
    room->SetCollisionProperties(gridOrigin, 4200, 600, 100);
    Lumora::Layer* far = LUMORA_NEW Lumora::Layer(724.26398f);
    far->SetName("layer2");
    Lumora::Camera* camera = LUMORA_NEW Lumora::Camera(45.0f);
    camera->SetName("camera0");
    far->AddGameObject(camera);
    Lumora::Viewport* view = LUMORA_NEW Lumora::Viewport(0, 0, 800, 600);
    view->SetCamera(camera);
    level->AddLayer(hud);
    level->AddLayer(room);
    level->AddLayer(far);
    level->AddViewport(view);
    room->ReadStaticCollision(m_StaticFile.c_str());

    // The caption in the HUD, the white-out hidden and transparent.
    GUICaption* caption = LUMORA_NEW GUICaption("", "");
    caption->SetName("caption");
    hud->AddGameObject(caption);

    Lumora::SpriteAnimationList whiteSheets;
    whiteSheets.push_back(LUMORA_NEW Lumora::SpriteAnimation((m_SheetFolder + "/WHITE.bmp").c_str(), 1, 1, {1.0f}));
    Lumora::Sprite* whitebox = LUMORA_NEW Lumora::Sprite(whiteSheets);
    whitebox->SetName("whitebox");
    whitebox->SetVisible(false);
    whitebox->SetOpacity(0.0f);
    hud->AddGameObject(whitebox);

    // The driver ticks before every other object of the room.
    Driver* driver = LUMORA_NEW Driver;
    driver->SetName("driver");
    room->AddGameObject(driver);

    // "man" as the builders make it: its five animations, its actor, a body
    // of mass 1 and, first, the builders' gravity of 9.8 downwards.
    PlayerBehavior* man = MakeBuiltPlayer(m_SheetFolder);
    // Five animations of two frames each mirror MakeBuiltPlayer's five two-frame sheets; half
    // sizes 12 and 35 give the 24 by 70 box, with user id 5 on every side.
    Collision2D::CollisionActor* actor = MakeBoxActor(12.0f, 35.0f, 5, 5, 2);
    Lumora::GetGame()->AddCollisionAssets(actor);
    PlaceMoving(*room, man, "man", StartPosition, actor);
    man->AddForce(LUMORA_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));

    // The probe is added after man, and objects tick in id order, so it reads the velocity man's
    // update wrote in the same step.
    Probe* probe = LUMORA_NEW Probe(man);
    probe->SetName("probe");
    room->AddGameObject(probe);

    // Objects added here join after the probe, so they tick after it.
    if (extraContent)
        extraContent(*room);
    OnLevelBuilt(2);
    return level;
}

PlayerBehavior* MakeBuiltPlayer(const std::string& sheetFolder)
{
    Lumora::SpriteAnimationList animations;
    // Each sheet name also names its animation, which is how "MAN_IDLE" is found below.
    for (const char* name : {"MAN_IDLE", "MAN_JOG", "MAN_RUN", "MAN_JUMP", "MAN_DIE"})
    {
        Lumora::SpriteAnimation* animation =
            LUMORA_NEW Lumora::SpriteAnimation((sheetFolder + "/" + name + ".bmp").c_str(), 2, 1, {0.1f, 0.1f});
        animation->SetName(name);
        animations.push_back(animation);
    }
    PlayerBehavior* man = LUMORA_NEW PlayerBehavior(animations);
    man->SetCurrentAnimationName("MAN_IDLE", true);
    man->Play(true);
    return man;
}

Room::Room()
{
    // The scratch state is set up before anything else and shut down last in the destructor.
    Math::InitializeScratch();
    // Only the paths go to the factory; the game that reads the files is made later, in Start.
    const std::string staticFile = folder.Write("room.txt", RoomFile);
    for (const char* name : {"MAN_IDLE", "MAN_JOG", "MAN_RUN", "MAN_JUMP", "MAN_DIE"})
        folder.Write(std::string(name) + ".bmp", SheetBytes(48, 70, 200));
    folder.Write("WHITE.bmp", SheetBytes(8, 8, 255));
    factory = LUMORA_NEW RoomFactory(staticFile, folder.Path());
    PAL::SetInputSource(&keys);
}

Room::~Room()
{
    // Undoes the constructor in reverse: the input source is unhooked, the game is shut down, and
    // then the shared pointers are dropped.
    PAL::SetInputSource(nullptr);
    if (game)
        game->Shutdown();
    game = nullptr;
    factory = nullptr;
    // The game-wide values as the program started, for the tests after.
    GravityDirection = Math::Vector2D(0.0f, 0.0f);
    Duskvale::ForgetLevelBodies();
    Math::ShutdownScratch();
}

void Room::Start(std::function<void(Lumora::Layer&)> extra)
{
    // Set before the game exists, because the game's first Tick calls CreateLevel, which runs
    // extraContent.
    factory->extraContent = std::move(extra);
    game = LUMORA_NEW RoomGame(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, 2);
    sound.Attach(*game);
    game->LockFrameRate(false);
    // The first tick builds the level and starts it; no frame step yet.
    PAL::PumpMessages();
    game->BeginFrame();
    game->Tick();
    game->EndFrame();
    // Read only after the Tick, since the room layer exists only once CreateLevel has run.
    layer = factory->room;
    ASSERT_NE(nullptr, layer);
    man = FindObject<PlayerBehavior>("man");
    probe = FindObject<Probe>("probe");
    whitebox = FindObject<Lumora::Sprite>("whitebox");
    caption = FindObject<GUICaption>("caption");
    ASSERT_TRUE(man && probe && whitebox && caption);
    // This first step runs with no keys down; after it the tests expect gravity DOWN and the state
    // FALL.
    Frame();
}

void Room::Frame(const std::vector<int>& down)
{
    // Releasing every key first means a key held last frame but missing from `down` reads as up,
    // which is how a held Space is released between jumps.
    keys.ReleaseAll();
    for (int key : down)
        keys.SetKey(key, true);
    // Messages are pumped before the step, so the step reads the keys set above.
    PAL::PumpMessages();
    game->BeginFrame();
    game->Step(FrameTime);
    game->EndFrame();
    sound.Frame();
}

int Room::FramesUntil(const std::function<bool()>& done, int limit, const std::vector<int>& down)
{
    for (int frame = 1; frame <= limit; ++frame)
    {
        Frame(down);
        if (done())
            return frame;
    }
    // If `done` never holds, the result is limit + 1 (for example 121 for a limit of 120), which
    // callers check with <= limit.
    return limit + 1;
}

Math::Vector2D Room::LastProbe() const
{
    // Before the probe has updated at all, the result is (0, 0).
    return probe->velocities.empty() ? Math::Vector2D(0.0f, 0.0f) : probe->velocities.back();
}

std::vector<Room::ForceView> Room::Forces(const Lumora::GameObject& object) const
{
    std::vector<ForceView> forces;
    const Core::SmartPointer<Physics2D::RigidBody> body =
        Lumora::Engines::GetPhysicsEngine()->GetRigidBody(object.GetPhysicsId());
    // An object without a rigid body gives an empty list.
    if (!body)
        return forces;
    const Physics2D::Forces& list = body->GetForces();
    // Slots can be empty; null slots are skipped, so the list holds only the forces present, in
    // slot order.
    for (std::size_t i = 0; i < list.GetSlotCount(); ++i)
    {
        const Physics2D::Force* force = list.GetForce(int(i));
        if (force == nullptr)
            continue;
        if (const auto* gravity = dynamic_cast<const Physics2D::GravityForce*>(force))
            forces.push_back({gravity->GetDirection(), gravity->GetMagnitude()});
        else
            forces.push_back({Math::Vector2D(0.0f, 0.0f), -1.0f});
    }
    return forces;
}

// --- staged contacts ------------------------------------------------------------------

void ClearContacts(Lumora::GameObject& object)
{
    // Drops every result, including what the last collision pass left, before the Stage functions
    // add their own.
    object.GetCollisionObject()->GetCollisionResults().Reset();
}

void StageObjectContact(Lumora::GameObject& object, const Lumora::GameObject& other,
                        const std::vector<StagedSegment>& segments)
{
    Collision2D::CollisionResults& results = object.GetCollisionObject()->GetCollisionResults();
    // The open contact is filled in place, and AddGeometricContact adds it after its records.
    Collision2D::DGEO_C& contact = results.GetOpenGeometricContact();
    contact.id = other.GetCollisionId();
    contact.currentLineSegmentsNumber = 0;
    contact.currentCirclesNumber = 0;
    for (const StagedSegment& segment : segments)
    {
        Collision2D::LNS_C& record = contact.GetOpenLineSegmentRecord();
        record.id = other.GetCollisionId();
        record.userId = segment.userId;
        record.normal[0] = segment.normal;
        // One intersection point, matching the single normal written in slot 0.
        record.numberOfIntersectedPoints = 1;
        contact.AddLineSegmentRecord();
    }
    results.AddGeometricContact();
}

void StageStaticSegment(Lumora::GameObject& object, std::uint32_t userId, const Math::Vector2D& normal)
{
    Collision2D::CollisionResults& results = object.GetCollisionObject()->GetCollisionResults();
    // A static contact carries no collision id, only the segment's user id: in this room 0 for the
    // floor and ceiling, 1 for the walls.
    Collision2D::LNS_C& record = results.GetOpenLineSegmentContact();
    record.userId = userId;
    record.normal[0] = normal;
    record.numberOfIntersectedPoints = 1;
    results.AddLineSegmentContact();
}

} // namespace PlayerTest
