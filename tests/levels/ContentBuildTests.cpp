// The content of the splash, title, levels one and two, cutscene and credits
// as the factory builds it: the creators' call order, the network guard,
// when each layer's collision file is read, the actors' life cycle and the
// roster facts the game relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Collision_DynamicObject.h"
#include "ContentBuildFixture.h"
#include "Duskvale_ContentUnits.h"
#include "PAL_FileSystem.h"
#include "Duskvale_MyLevelFactory.h"
#include "FileOpenRecorder.h"
#include "Lumora_Camera.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Lumora_Sound.h"
#include "Lumora_Sprite.h"
#include "Lumora_Text.h"
#include "Math_Scratch.h"

namespace
{

// Builds each level kind through the fixture's Build and checks what the factory made, using three
// sources: the recorded creator calls (calls.log, CallsOf), the objects on layers 0 to 2, and the
// game's collision assets. ContentFixture adds name lookups on one layer, and HasBody and
// HasCollision read nonzero ids. The tests cover the exact call sequence per object, which objects
// get the HUD flag, how the network guard changes a build per role, and when each layer's
// collision file is read. They also cover fresh collision actors per build, camera mounts,
// allocation tags and the expected rosters. The tests expect calls.log and calls.tags to hold only
// the latest build's entries. kBuiltKinds lists kinds 0 to 11; kind 12 is tested on its own.
const std::uint32_t kBuiltKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Lookup helpers over the fixture's current level; they see only the most recently built level.
class ContentFixture : public ContentBuildFixture
{
protected:
    // Gathers every object on the layer whose name matches exactly, in the layer's own order;
    // returns an empty vector when none match.
    std::vector<Lumora::GameObject*> Named(std::uint32_t layer, const std::string& name) const
    {
        std::vector<Lumora::GameObject*> found;
        for (Lumora::GameObject* object : Objects(level->GetLayer(layer)))
            if (name == object->GetName().c_str())
                found.push_back(object);
        return found;
    }
    // Records a non-fatal failure unless exactly one object has the name, then returns the first
    // match or nullptr, so callers guard with if or ASSERT_NE.
    Lumora::GameObject* One(std::uint32_t layer, const std::string& name) const
    {
        const std::vector<Lumora::GameObject*> found = Named(layer, name);
        // EXPECT rather than ASSERT so the calling test keeps running; the name is streamed so the
        // failure says which lookup broke.
        EXPECT_EQ(1u, found.size()) << name;
        return found.empty() ? nullptr : found[0];
    }
};

// A physics id of 0 means no body was attached; any nonzero id counts.
bool HasBody(const Lumora::GameObject* object)
{
    return object->GetPhysicsId() != 0;
}
// Same convention for collision: 0 means no collision object was attached to the game object.
bool HasCollision(const Lumora::GameObject* object)
{
    return object->GetAttachedCollisionId() != 0;
}

// Pins the whole creator sequence for one object of each family: sprite with collision and body,
// HUD text, sound, and a body without gravity.
TEST_F(ContentFixture, EachFamilyIsBuiltInItsFixedCallOrder)
{
    ASSERT_TRUE(Build(1));
    // The id goes through int so its string matches how the recorder logs GetCollisionId and
    // AddCollision.
    const std::string id = std::to_string(int(level->GetLayer(1)->GetCollisionId()));
    // Order is animations, ConstructSprite, guard, collision block, properties, a second guard,
    // body, then AddGameObject. SetCurrentAnimationIndex 2 selects the third animation created,
    // MAN_IDLE.
    const std::vector<std::string> man = {
        "CreateAnimation 3 2 6", "SetAnimationName MAN_WALK", "CreateAnimation 3 2 6", "SetAnimationName MAN_RUN",
        "CreateAnimation 2 2 4", "SetAnimationName MAN_IDLE", "CreateAnimation 3 2 6", "SetAnimationName MAN_JOG",
        "CreateAnimation 1 1 1", "SetAnimationName MAN_JUMP", "CreateAnimation 1 1 1", "SetAnimationName MAN_DIE",
        "ConstructSprite 6", "IsNetworkGame",
        // Collision block.
        "CreateDynamicObject", "AddCollisionData", "SetCollisionType 1", "SetCollisionThickness 4",
        "SetBoundingRectangleCheckingTileMap 1", "SetZCollision 0", "SetCanCollid 0 1", "SetUpdateOnIdle 1",
        "GetCollisionId " + id, "AddCollision " + id,
        // Properties.
        "SetName man", "SetCollisionActorIndex 12", "SetOpacity 1", "Play 1", "SetPosition -75 -162",
        "SetCurrentAnimationIndex 2 0", "SetCurrentFrameIndex 0 0", "SetLoop 1", "SetAnimationSpeed 1",
        "SetFlipHorizontal 0", "SetFlipVertical 0", "SetLifeTime 0", "SetVisible 1", "SetRotationAngle 0",
        "SetScale 1 1", "SetCenter 0 0", "SetZOrder 1",
        // Body after the properties, before the add; the guard is asked anew.
        "IsNetworkGame", "AddPhysicalProperties 1", "AddGravityForce", "SetVelocity 0 0", "SetAngularVelocity 0",
        "AddGameObject layer1"};
    EXPECT_EQ(man, CallsOf("man"));
    const std::vector<std::string> menuCaption = {
        "ConstructText", "SetName menucaption", "SetPosition -157 4", "SetLifeTime 0", "SetVisible 0",
        "SetRotationAngle 0", "SetScale 1 1", "SetCenter 0 0", "SetOpacity 1", "SetZOrder 4",
        "SetHUDObject 1", "SetModulationColor 1 1 0 1", "AddGameObject title_HUD"};
    EXPECT_EQ(menuCaption, CallsOf("menucaption"));

    ASSERT_TRUE(Build(2));
    const std::vector<std::string> chant = {"ConstructSound", "SetName failure2", "SetPosition -3072 0",
                                            "SetVolume 1",    "SetPitch 1",       "SetLifeTime 0",
                                            "AddGameObject layer1"};
    EXPECT_EQ(chant, CallsOf("failure2"));
    // The door: a body of mass 0 and no gravity force.
    const std::vector<std::string> door = CallsOf("door");
    // Guards the slice below: door.end() - 4 needs at least four calls.
    ASSERT_GE(door.size(), 4u);
    // The last four calls show mass 0 followed directly by velocity, with no AddGravityForce in
    // between.
    EXPECT_EQ((std::vector<std::string>{"AddPhysicalProperties 0", "SetVelocity 0 0", "SetAngularVelocity 0",
                                        "AddGameObject layer1"}),
              std::vector<std::string>(door.end() - 4, door.end()));
}

// For each kind, cuts the log into one segment per object, each ending at its AddGameObject. It
// then checks the flags both in the calls and in the objects' state.
TEST_F(ContentFixture, OnlyHudObjectsAreMadeHudObjects)
{
    for (std::uint32_t kind : kBuiltKinds)
    {
        ASSERT_TRUE(Build(kind));
        // Layer 0 is the HUD layer, so its name is what AddGameObject logs for HUD objects.
        const std::string hud = std::string(level->GetLayer(0)->GetName().c_str());
        std::vector<std::string> segment;
        for (const std::string& line : calls.log)
        {
            segment.push_back(line);
            // rfind with position 0 is a starts-with test; lines other than AddGameObject just
            // extend the current segment.
            if (line.rfind("AddGameObject", 0) != 0)
                continue;
            const bool onHud = line == "AddGameObject " + hud;
            // Sounds are exempt: a segment opening with ConstructSound must carry no HUD flag even
            // on the HUD layer.
            const bool sound = segment[0] == "ConstructSound";
            // Counts SetHUDObject 1 calls: exactly one for a non-sound added to the HUD layer,
            // none otherwise. For example, menucaption on title_HUD has one.
            int flags = 0;
            for (const std::string& call : segment)
                flags += call == "SetHUDObject 1" ? 1 : 0;
            EXPECT_EQ(onHud && !sound ? 1 : 0, flags) << kind << ": " << segment[0] << " ... " << line;
            // Starts the next object's segment empty.
            segment.clear();
        }
        for (Lumora::GameObject* object : Objects(level->GetLayer(0)))
        {
            if (auto* sprite = dynamic_cast<Lumora::Sprite*>(object))
            {
                EXPECT_TRUE(sprite->IsHUDObject()) << object->GetName().c_str();
            }
            if (auto* text = dynamic_cast<Lumora::Text*>(object))
            {
                EXPECT_TRUE(text->IsHUDObject()) << object->GetName().c_str();
            }
        }
        // Layers 1 and 2 are world and camera layers; no sprite or text there may be a HUD object.
        for (std::uint32_t layer = 1; layer < 3; ++layer)
            for (Lumora::GameObject* object : Objects(level->GetLayer(layer)))
            {
                if (auto* sprite = dynamic_cast<Lumora::Sprite*>(object))
                {
                    EXPECT_FALSE(sprite->IsHUDObject()) << object->GetName().c_str();
                }
                if (auto* text = dynamic_cast<Lumora::Text*>(object))
                {
                    EXPECT_FALSE(text->IsHUDObject()) << object->GetName().c_str();
                }
            }
    }
}

// What a build gives each object, but its collision object and body.
struct Seen
{
    // The name is copied out of the engine string so records stay comparable after the level is
    // replaced.
    std::string name;
    std::string objectClass;
    // Exact float equality is intended: the same content built under another role must produce
    // identical values.
    float x, y, sx, sy, z, opacity;
    bool visible;
    // Collision actor index for sprites; -1 marks objects that are not sprites.
    int actor;
    bool operator==(const Seen& o) const
    {
        return name == o.name && objectClass == o.objectClass && x == o.x && y == o.y && sx == o.sx && sy == o.sy &&
               z == o.z && opacity == o.opacity && visible == o.visible && actor == o.actor;
    }
};

// Builds every kind as single player, host and client. Everything but collision and bodies must
// match the host, and the client must have neither.
TEST_F(ContentFixture, ANetworkClientBuildsNoCollisionOrBodyAndAllElseAsTheHost)
{
    struct Role
    {
        const char* name;
        bool networkGame;
        bool server;
    };
    // Single player answers no to the guard; host and client both answer yes and differ only in
    // the server flag.
    const Role roles[] = {{"single player", false, false}, {"host", true, true}, {"client", true, false}};
    for (std::uint32_t kind : kBuiltKinds)
    {
        std::map<std::string, std::vector<Seen>> seen;
        // Per role: first counts objects with collision, second counts objects with a body.
        std::map<std::string, std::pair<int, int>> blocks; // collisions, bodies
        for (const Role& role : roles)
        {
            // Set before Build so the guard queries made during the build see this role.
            calls.networkGame = role.networkGame;
            calls.server = role.server;
            ASSERT_TRUE(Build(kind));
            for (std::uint32_t layer = 0; layer < 3; ++layer)
                for (Lumora::GameObject* object : Objects(level->GetLayer(layer)))
                {
                    auto* sprite = dynamic_cast<Lumora::Sprite*>(object);
                    // Records are appended in layer and object order, so the vector comparison
                    // below also checks order.
                    seen[role.name].push_back(Seen{object->GetName().c_str(), object->GetClassName(),
                                                   object->GetPosition().x, object->GetPosition().y,
                                                   object->GetScaleX(), object->GetScaleY(), object->GetZOrder(),
                                                   object->GetOpacity(), object->GetVisible(),
                                                   sprite ? sprite->GetCollisionActorIndex() : -1});
                    blocks[role.name].first += HasCollision(object) ? 1 : 0;
                    blocks[role.name].second += HasBody(object) ? 1 : 0;
                }
        }
        // Declared after the builds, so it labels only the comparisons that follow.
        SCOPED_TRACE(kind);
        EXPECT_FALSE(seen["host"].empty());
        // Compared with EXPECT_TRUE because Seen has no printer for EXPECT_EQ to show.
        EXPECT_TRUE(seen["single player"] == seen["host"]);
        EXPECT_TRUE(seen["client"] == seen["host"]);
        EXPECT_EQ(blocks["single player"], blocks["host"]);
        EXPECT_EQ(0, blocks["client"].first);
        EXPECT_EQ(0, blocks["client"].second);
    }
    // Restores the single-player answers after the loop.
    calls.networkGame = calls.server = false;
}

// Checks two things per kind. The three layer collision files must open in layer order. Each
// layer's objects must be created after the previous layer's file opened and added before their
// own layer's file opens.
TEST_F(ContentFixture, EachLayerReadsItsCollisionFileAfterItsObjects)
{
    for (std::uint32_t kind : kBuiltKinds)
    {
        SCOPED_TRACE(kind);
        FileOpenRecorder files;
        // The recorder is hooked in only for this build; it is detached before it goes out of
        // scope.
        calls.files = &files;
        ASSERT_TRUE(Build(kind));
        calls.files = nullptr;
        long previous = -1;
        for (std::uint32_t layer = 0; layer < 3; ++layer)
        {
            const std::string file = "\\Resources\\Layers Collisions\\level" + std::to_string(kind) + "_layer" +
                                     std::to_string(layer) + ".txt";
            // The index of the first recorded path ending with this file, or negative if none.
            const long at = files.FindFirstEnding(file);
            ASSERT_GE(at, 0) << file;
            EXPECT_GT(at, previous) << file;
            const std::string layerName = level->GetLayer(layer)->GetName().c_str();
            for (const RecordingContentCalls::Added& object : calls.added)
            {
                if (object.layer == layerName)
                {
                    // openedAtAdd is how many paths were recorded at the add. If the file sits at
                    // index 7, an object added with 7 recorded (indices 0 to 6) passes.
                    EXPECT_LE(object.openedAtAdd, std::size_t(at)) << object.name << " opened after " << file;
                    // openedAtStart must exceed the previous layer file's index, so no object of
                    // this layer began before that file was read; previous starts at -1 for layer
                    // 0.
                    EXPECT_GT(long(object.openedAtStart), previous) << object.name << " before the last file";
                }
            }
            // The next layer's file must come later than this one.
            previous = at;
        }
    }
}

// Each build must leave exactly 104 collision assets, the same pointers as the factory's
// collisionActors and in the same order. That rules out reusing or accumulating them.
TEST_F(ContentFixture, EveryBuildMakesTheActorsAfresh)
{
    for (std::uint32_t kind = 0; kind < 13; ++kind)
    {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(Build(kind));
        const Lumora::Game::CollisionAssets assets = game->GetCollisionAssets();
        // ASSERT so the indexed loop below never reads past a shorter list.
        ASSERT_EQ(104u, assets.size());
        for (std::size_t k = 0; k < 104; ++k)
            EXPECT_EQ(assets[k], factory->collisionActors[k]) << k;
    }
    // A restart through the game's own clean-up: 104 again, not 208.
    ASSERT_TRUE(Build(2));
    EXPECT_EQ(104u, game->GetCollisionAssets().size());
    level = nullptr;
    factory->Reset();
    game->ClearCollisionAssets();
    // Kind 13 yields no level, yet 104 assets are expected after the clear, so actor creation must
    // happen before the kind is rejected.
    EXPECT_EQ(nullptr, factory->CreateLevel(13));
    EXPECT_EQ(104u, game->GetCollisionAssets().size());
}

TEST_F(ContentFixture, RostersHoldWhatTheGameLooksFor)
{
    // Splash: two hidden HUD texts, the caption coloured.
    ASSERT_TRUE(Build(0));
    // Splash HUD holds exactly two objects; caption is one of them.
    EXPECT_EQ(2u, Objects(level->GetLayer(0)).size());
    if (Lumora::GameObject* caption = One(0, "caption"))
    {
        const Math::Color colour = caption->GetModulationColor();
        EXPECT_FLOAT_EQ(0.8f, colour.r);
        EXPECT_FLOAT_EQ(0.0f, colour.g);
        EXPECT_FLOAT_EQ(0.4f, colour.b);
        EXPECT_FLOAT_EQ(1.0f, colour.a);
        EXPECT_FALSE(caption->GetVisible());
    }
    // The logos start fully transparent yet already have collision.
    for (const char* logo : {"corvantis", "lumora", "pelbrook"})
        if (Lumora::GameObject* sprite = One(1, logo))
        {
            EXPECT_FLOAT_EQ(0.0f, sprite->GetOpacity()) << logo;
            EXPECT_TRUE(HasCollision(sprite)) << logo;
        }

    // Title: the text is the first "copyright"; the player as given.
    ASSERT_TRUE(Build(1));
    const std::vector<Lumora::GameObject*> copyright = Named(0, "copyright");
    ASSERT_EQ(2u, copyright.size());
    EXPECT_NE(nullptr, dynamic_cast<Lumora::Text*>(copyright[0]));
    EXPECT_NE(nullptr, dynamic_cast<Lumora::Sprite*>(copyright[1]));
    const auto& index = level->GetLayer(0)->GetNameIndex();
    ASSERT_TRUE(index.count("copyright"));
    EXPECT_EQ(copyright[0], index.at("copyright").front().Get());
    if (Lumora::GameObject* man = One(1, "man"))
    {
        EXPECT_FLOAT_EQ(-75.0f, man->GetPosition().x);
        EXPECT_FLOAT_EQ(-162.0f, man->GetPosition().y);
        auto* collision = man->GetCollisionObject();
        ASSERT_NE(nullptr, collision);
        EXPECT_EQ(1, int(collision->GetCollisionType()));
        EXPECT_TRUE(collision->GetUpdateOnIdle());
        EXPECT_TRUE(HasBody(man));
        // Index 2 matches the SetCurrentAnimationIndex 2 0 call pinned in the call-order test.
        EXPECT_EQ(2u, static_cast<Lumora::Sprite*>(man)->GetCurrentAnimationIndex());
    }

    // Level one: the fourteen HUD objects before the first update, the
    // colliding ones, the prompt's line break and the world roster.
    const char* const hudNames[14] = {"debug",   "caption", "menucaption", "flicker",    "pause",
                                      "resume",  "quit",    "restart",     "options",    "optionsbox",
                                      "fadebox", "resume2", "fullscreen",  "mute"};
    ASSERT_TRUE(Build(2));
    // Level one's HUD holds exactly the fourteen named objects, with no extras.
    EXPECT_EQ(14u, Objects(level->GetLayer(0)).size());
    for (const char* name : hudNames)
    {
        Lumora::GameObject* object = One(0, name);
        ASSERT_NE(nullptr, object) << name;
        const std::string n = name;
        // Only quit, mute and flicker carry collision on level one's HUD.
        EXPECT_EQ(n == "quit" || n == "mute" || n == "flicker", HasCollision(object)) << name;
    }
    if (auto* prompt = dynamic_cast<Lumora::Text*>(One(0, "menucaption")))
    {
        // find returning 0 means the prompt text begins with this line, break included.
        EXPECT_EQ(0u, prompt->GetText().find("Are you sure? \n"));
    }
    const char* const world1[16] = {"door_opening", "failure2",     "background1_1", "door",         "gui_trigger2",
                                    "gui_trigger3", "lady",         "cam_trigger1",  "background1_0", "bgm_trigger1",
                                    "gui_trigger4", "gui_trigger5", "gui_trigger6",  "gui_trigger7", "man",
                                    "gui_trigger1"};
    EXPECT_EQ(16u, Objects(level->GetLayer(1)).size());
    // One is called only for its exactly-one check; the object itself is not used.
    for (const char* name : world1)
        One(1, name);
    // The camera layer holds a single object.
    EXPECT_TRUE(Objects(level->GetLayer(2)).size() == 1u); // the camera alone
    if (Lumora::GameObject* trigger = One(1, "bgm_trigger1"))
    {
        EXPECT_TRUE(trigger->GetVisible());
    }
    if (Lumora::GameObject* door = One(1, "door"))
    {
        EXPECT_FLOAT_EQ(642.0f, door->GetPosition().x);
        EXPECT_FLOAT_EQ(-1.0f, door->GetScaleY());
        EXPECT_TRUE(HasBody(door));
    }
    if (Lumora::GameObject* lady = One(1, "lady"))
    {
        EXPECT_FLOAT_EQ(-1.0f, lady->GetScaleX());
    }
    if (Lumora::GameObject* man = One(1, "man"))
    {
        EXPECT_FLOAT_EQ(-2963.0f, man->GetPosition().x);
        EXPECT_FLOAT_EQ(-118.0f, man->GetPosition().y);
    }
    // Across the whole level-one build exactly one AddGravityForce is logged.
    const std::size_t gravity1 = std::count(calls.log.begin(), calls.log.end(), "AddGravityForce");
    EXPECT_EQ(1u, gravity1);

    // Level two: the HUD set with its differences; the player without force.
    ASSERT_TRUE(Build(3));
    // Level two keeps all fourteen HUD names; only flicker's collision, debug's x and pause's
    // depth differ.
    EXPECT_EQ(14u, Objects(level->GetLayer(0)).size());
    for (const char* name : hudNames)
        One(0, name);
    if (Lumora::GameObject* flicker = One(0, "flicker"))
    {
        EXPECT_FALSE(HasCollision(flicker));
    }
    if (Lumora::GameObject* debug = One(0, "debug"))
    {
        EXPECT_FLOAT_EQ(0.0f, debug->GetPosition().x);
    }
    if (Lumora::GameObject* pause = One(0, "pause"))
    {
        EXPECT_FLOAT_EQ(0.0f, pause->GetZOrder());
    }
    const char* const world2[11] = {"door_opening", "bg_0",         "door",         "gui_trigger1",
                                    "gui_trigger2", "cam_trigger1", "gui_trigger3", "cam_trigger2",
                                    "cam_trigger3", "cam_trigger4", "man"};
    EXPECT_EQ(11u, Objects(level->GetLayer(1)).size());
    for (const char* name : world2)
        One(1, name);
    if (Lumora::GameObject* man = One(1, "man"))
    {
        EXPECT_FLOAT_EQ(-468.0f, man->GetPosition().x);
        EXPECT_FLOAT_EQ(-461.0f, man->GetPosition().y);
        EXPECT_TRUE(HasBody(man));
    }
    // Level two logs no gravity force at all, yet its man still has a body.
    EXPECT_EQ(0, std::count(calls.log.begin(), calls.log.end(), "AddGravityForce"));

    // Cutscene: no collision objects, no bodies.
    ASSERT_TRUE(Build(10));
    // Every object on all three layers of the cutscene lacks both collision and body.
    for (std::uint32_t layer = 0; layer < 3; ++layer)
        for (Lumora::GameObject* object : Objects(level->GetLayer(layer)))
        {
            EXPECT_FALSE(HasCollision(object)) << object->GetName().c_str();
            EXPECT_FALSE(HasBody(object)) << object->GetName().c_str();
        }

    // Credits: no HUD objects; the sheet a body at its start.
    ASSERT_TRUE(Build(11));
    // Credits put nothing on the HUD layer.
    EXPECT_TRUE(Objects(level->GetLayer(0)).empty());
    if (Lumora::GameObject* sheet = One(1, "credits"))
    {
        EXPECT_FLOAT_EQ(0.0f, sheet->GetPosition().x);
        EXPECT_FLOAT_EQ(-1304.0f, sheet->GetPosition().y);
        EXPECT_TRUE(HasBody(sheet));
    }
}

} // namespace

namespace
{

// Kind 12 mounts Duskvale::Kind12Whitebox on its camera only when that pointer is set before the
// build. Kinds 4, 5 and 8 mount their own whitebox object.
TEST_F(ContentFixture, TheKindsWhiteboxIsMountedOnItsCameraWhenItsContentMadeOne)
{
    // The placeholder content of kind 12 makes none: nothing is mounted.
    ASSERT_TRUE(Build(12));
    EXPECT_TRUE(factory->cameras[12]->GetMountedObjects().empty());

    level = nullptr;
    factory->Reset();
    // The sprite is created and published through the global before CreateLevel, so the kind-12
    // content finds it during the build.
    Core::SmartPointer<Lumora::Sprite> whitebox(LUMORA_NEW Lumora::Sprite);
    Duskvale::Kind12Whitebox = whitebox.Get();
    level = factory->CreateLevel(12);
    ASSERT_TRUE(level);
    // The mount parent must be the camera the factory keeps for kind 12.
    EXPECT_EQ(factory->cameras[12], whitebox->GetMountParent());
    level = nullptr;
    // Releases the level and resets the factory before the loop builds other kinds.
    factory->Reset();

    // Levels three, four and seven mount their own death overlay.
    for (std::uint32_t kind : {4u, 5u, 8u})
    {
        ASSERT_TRUE(Build(kind));
        // The whitebox is a world-layer object, yet its mount parent is the kind's camera.
        Lumora::GameObject* overlay = One(1, "whitebox");
        ASSERT_NE(nullptr, overlay);
        EXPECT_EQ(factory->cameras[kind], overlay->GetMountParent()) << kind;
    }
}

// The later play levels build their body rows in the second recipe form.
TEST_F(ContentFixture, BodyRowsOfTheLaterLevelsAreCentredOnceMoreBeforeTheirBody)
{
    // In kind 5 the man's last calls repeat SetCenter after the guard, immediately before the body
    // is added.
    ASSERT_TRUE(Build(5));
    const std::vector<std::string> man = CallsOf("man");
    const std::vector<std::string> tail = {"SetScale 1 1",      "SetCenter 0 0", "SetZOrder 2",
                                           "IsNetworkGame",     "SetCenter 0 0", "AddPhysicalProperties 1",
                                           "SetVelocity 0 0",   "SetAngularVelocity 0", "AddGameObject layer1"};
    ASSERT_GE(man.size(), tail.size());
    // The cast to long keeps the iterator offset signed.
    EXPECT_EQ(tail, std::vector<std::string>(man.end() - long(tail.size()), man.end()));
    // No gravity force: the level's logic gives the player its gravity.
    EXPECT_EQ(0, std::count(man.begin(), man.end(), "AddGravityForce"));

    // The guard is asked once per block the row has.
    const std::pair<const char*, long> queries[] = {{"man", 2}, {"platform4_1", 2}, {"bg_0", 1}, {"cam_trigger1", 0},
                                                    {"whitebox", 0}};
    for (const auto& query : queries)
    {
        const std::vector<std::string> made = CallsOf(query.first);
        EXPECT_EQ(query.second, std::count(made.begin(), made.end(), "IsNetworkGame")) << query.first;
    }

    // The row's own values reach the setters.
    const std::vector<std::string> whitebox = CallsOf("whitebox");
    // Each value must reach its setter exactly once, so a row default cannot be set a second time
    // over it.
    for (const char* call : {"Play 0", "SetLoop 0", "SetOpacity 0", "SetScale 26 19", "SetZOrder 1"})
        EXPECT_EQ(1, std::count(whitebox.begin(), whitebox.end(), call)) << call;
    const std::vector<std::string> door = CallsOf("door");
    EXPECT_EQ(1, std::count(door.begin(), door.end(), "SetFlipVertical 1"));
    EXPECT_EQ(1, std::count(door.begin(), door.end(), "SetFlipHorizontal 0"));
}

// Each kind's allocations are tagged first with its HUD unit's name and then only with its world
// unit's name. The tag is cleared once the build ends.
TEST_F(ContentFixture, EveryUnitTagsItsAllocationsWithItsOwnName)
{
    // Every kind whose units create objects: the HUD's allocations, then the
    // world's, each under its own unit's name (never the creators' file).
    const struct
    {
        std::uint32_t kind;
        bool hud; // the HUD layer creates objects too
    } kinds[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {10, true}, {11, false}};
    for (const auto& row : kinds)
    {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        ASSERT_TRUE(Build(row.kind));
        // Tag names join the factory's name, the kind and the layer number.
        const std::string hud = "Duskvale_MyLevelFactory_" + std::to_string(row.kind) + "_0";
        const std::string world = "Duskvale_MyLevelFactory_" + std::to_string(row.kind) + "_1";
        ASSERT_FALSE(calls.tags.empty());
        const auto firstWorld = std::find(calls.tags.begin(), calls.tags.end(), world);
        ASSERT_NE(calls.tags.end(), firstWorld);
        // When the HUD creates objects, at least one tag comes before the first world tag.
        EXPECT_EQ(row.hud, firstWorld != calls.tags.begin());
        // Everything before the first world tag is the HUD tag, and everything from it on is the
        // world tag, so the two never interleave.
        EXPECT_TRUE(std::all_of(calls.tags.begin(), firstWorld, [&](const std::string& t) { return t == hud; }));
        EXPECT_TRUE(std::all_of(firstWorld, calls.tags.end(), [&](const std::string& t) { return t == world; }));
        // The tag ends with its walk.
        EXPECT_EQ(nullptr, calls.GetAllocationTag());
    }
}

TEST_F(ContentFixture, PlayLevelHudsDifferFromTheBaseOnlyWhereTheLevelSaysSo)
{
    struct Case
    {
        std::uint32_t kind;
        bool caption;
        float pauseZ;
        bool pauseCollision;
        float debugX;
    };
    // Per kind: whether caption exists, pause's depth and collision, and debug's x. Kind 2 has
    // debug at -13 and pause at depth 1.
    const Case cases[] = {{2, true, 1, false, -13}, {3, true, 0, false, 0}, {4, true, 0, false, 0},
                          {5, false, 0, false, 0},  {6, true, 1, false, 0}, {7, true, 1, true, 0}};
    const std::vector<std::string> base = {"debug",   "caption",    "menucaption", "flicker", "pause",
                                           "resume",  "quit",       "restart",     "options", "optionsbox",
                                           "fadebox", "resume2",    "fullscreen",  "mute"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(Build(c.kind));
        std::vector<std::string> expected = base;
        // Index 1 is caption, so kind 5 expects thirteen names.
        if (!c.caption)
            expected.erase(expected.begin() + 1);
        std::vector<std::string> names;
        for (Lumora::GameObject* object : Objects(level->GetLayer(0)))
            names.push_back(object->GetName().c_str());
        // Compares the full name order, so a reordered HUD fails even with the same members.
        EXPECT_EQ(expected, names);
        Lumora::GameObject* pause = One(0, "pause");
        ASSERT_NE(nullptr, pause);
        EXPECT_EQ(c.pauseZ, pause->GetZOrder());
        EXPECT_EQ(c.pauseCollision, HasCollision(pause));
        Lumora::GameObject* debug = One(0, "debug");
        ASSERT_NE(nullptr, debug);
        EXPECT_EQ(c.debugX, debug->GetPosition().x);
        // Debug's y is 250 on every play level listed.
        EXPECT_EQ(250.0f, debug->GetPosition().y);
    }
}

// For kinds 4 and 5, checks the world roster in order, the number of sounds, and that all sounds
// come before other objects. Each sound's path must name the sounds folder only once.
TEST_F(ContentFixture, LevelsThreeAndFourHoldTheirRostersSoundsFirst)
{
    struct Case
    {
        std::uint32_t kind;
        std::vector<std::string> names;
        std::size_t sounds;
    };
    const Case cases[] = {
        {4,
         {"door_opening", "death", "bg_0", "spikes", "spikes", "cam_trigger1", "spikes", "gui_trigger1", "gui_trigger2",
          "checkpt_trigger1", "door", "man", "whitebox"},
         2},
        {5,
         {"door_opening", "death", "failure", "bg_0", "spikes", "platform", "platform4_1", "bg_1", "spikes", "spikes",
          "platform4_2", "platform4_3", "platform4_4", "cam_trigger1", "cam_trigger2", "spikes", "spikes", "spikes",
          "sound_trigger1", "sound_trigger3", "sound_trigger4", "cam_trigger3", "checkpt_trigger1",
          "checkpt_trigger2", "whitebox", "door", "man"},
         3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // The recorder captures file activity while it lives, without being attached to calls.
        FileOpenRecorder files;
        ASSERT_TRUE(Build(c.kind));
        std::vector<std::string> names;
        std::size_t sounds = 0;
        for (Lumora::GameObject* object : Objects(level->GetLayer(1)))
        {
            names.push_back(object->GetName().c_str());
            if (dynamic_cast<Lumora::Sound*>(object) != nullptr)
            {
                // A sound's index must equal the sounds seen so far. In kind 4, door_opening is at
                // 0 and death at 1, so any sound after a non-sound fails.
                EXPECT_EQ(sounds, names.size() - 1) << "sound after a sprite: " << names.back();
                ++sounds;
            }
        }
        EXPECT_EQ(c.names, names);
        EXPECT_EQ(c.sounds, sounds);
        EXPECT_TRUE(Objects(level->GetLayer(2)).size() == 1u) << "layer 2 holds only the camera";
        // Each sound's path names the sounds folder once.
        const std::string folder = "\\Resources\\Sounds\\";
        std::size_t soundPaths = 0;
        for (const std::string& path : files.Paths())
        {
            const std::size_t first = path.find(folder);
            if (first == std::string::npos)
                continue;
            ++soundPaths;
            // Looks for a second occurrence after the first; finding one means the folder was
            // joined twice.
            EXPECT_EQ(std::string::npos, path.find(folder, first + 1)) << path;
        }
        // At least one sound path per sound object; other files under the folder may add more.
        EXPECT_GE(soundPaths, c.sounds);
    }
}

// A recorder records only while it exists. Opens, directory checks and listings appear in call
// order.
TEST(FileOpenRecorderTest, SeesEveryOpenStatAndListingWhileItLives)
{
    {
        // A recorder that has already been destroyed must not catch the next open.
        FileOpenRecorder first;
    }
    // A path mapped with no recorder reaches nobody.
    EXPECT_EQ(nullptr, PAL::OpenFile("\\no such folder\\a.txt", "r"));
    FileOpenRecorder files;
    EXPECT_EQ(nullptr, PAL::OpenFile("\\no such folder\\b.txt", "r"));
    PAL::IsDirectory("\\no such folder");
    Core::StringVector names;
    PAL::ListDirectory("\\no such folder\\list", names);
    const std::vector<std::string> expected = {"\\no such folder\\b.txt", "\\no such folder",
                                               "\\no such folder\\list"};
    EXPECT_EQ(expected, files.Paths());
    // The directory check is recorded at index 1, the first path ending with folder; a.txt was
    // never recorded, hence -1.
    EXPECT_EQ(1, files.FindFirstEnding("folder"));
    EXPECT_EQ(-1, files.FindFirstEnding("a.txt"));
}

} // namespace
