/*
 * Builds the story tests' levels in code. RoomFile writes the box room's collision once into the
 * temporary folder. Sheets and Strip lay animations over generated grey sheets. GameActor makes
 * box actors owned by the running game, and AttachCollision hangs them on an object in a moving
 * collision object without a body. PutMan assembles the player from these. The fixture's factory
 * builds the story level with AddStandardSet's HUD and room, or PlainLevel for any other index.
 * UntilInitialised then steps frames until that level's start-up has finished.
 */
#include "StoryLevelSupport.h"

#include <cstdio>

#include "Collision_Utilities.h"
#include "Collision_DynamicObject.h"
#include "Duskvale_BaseLevel.h"
#include "Duskvale_GUIText.h"
#include "Lumora_Game.h"
#include "Lumora_Sound.h"
#include "Lumora_Text.h"
#include "Physics_Forces.h"
#include "TriggerTestSupport.h"

namespace StoryTest
{
namespace
{
// The room's static geometry: "x1,y1,x2,y2,plane,user id", fronts inwards.
const char* const kRoomFile = "LineSegments 4\n"
                              "-2000,-200,2000,-200,0,0\n"
                              "2000,200,-2000,200,0,0\n"
                              "-2000,200,-2000,-200,0,1\n"
                              "2000,-200,2000,200,0,1\n"
                              "Circles 0\n";

// The path is kept in a function-local static, so the room file is written on the first call and
// later calls return the same file.
std::string RoomFile()
{
    static std::string path;
    if (path.empty())
    {
        path = TriggerTest::TemporaryFolder() + "/story_room.txt";
        if (std::FILE* file = std::fopen(path.c_str(), "wb"))
        {
            std::fputs(kRoomFile, file);
            std::fclose(file);
        }
    }
    return path;
}
} // namespace

// The sheet's single animation is renamed so a sprite can select it by name.
Lumora::SpriteAnimationList Sheets(int width, int height, const std::string& animation)
{
    Lumora::SpriteAnimationList list = TriggerTest::OneFrameSheet(width, height);
    list[0]->SetName(Core::String(animation));
    return list;
}

// The strip depends on Sheet's file naming. Width 40 with 12 frames writes "sheet480x60.png", and
// this path names the same file, cut into 12 columns and one row.
Core::SmartPointer<Lumora::SpriteAnimation> Strip(const std::string& name, int width, int height, int frames,
                                                  const std::vector<float>& delays)
{
    // The generated sheet of the whole strip's size, cut into its frames.
    TriggerTest::Sheet(width * frames, height);
    const std::string path = TriggerTest::TemporaryFolder() + "\\sheet" + std::to_string(width * frames) + "x" +
                             std::to_string(height) + ".png";
    Lumora::SpriteAnimation::DelayVector frameDelays(delays.begin(), delays.end());
    Core::SmartPointer<Lumora::SpriteAnimation> strip(
        LUMORA_NEW Lumora::SpriteAnimation(Core::String(path), frames, 1, frameDelays));
    strip->SetName(Core::String(name));
    return strip;
}

Collision2D::CollisionActor* GameActor(float halfWidth, float halfHeight, std::int32_t userId)
{
    // The actor is handed to the game's collision assets, so the game, not the caller, holds it.
    Collision2D::CollisionActor* actor = PlayerTest::MakeBoxActor(halfWidth, halfHeight, userId, 5, 2);
    Lumora::GetGame()->AddCollisionAssets(actor);
    return actor;
}

void AttachCollision(Lumora::Layer& layer, Lumora::GameObject& object, Collision2D::CollisionActor* actor,
                     bool geometry)
{
    auto* moving = LUMORA_NEW Collision2D::DynamicObject();
    moving->SetZCollision(0);
    moving->SetCanCollid(0, true);
    moving->SetUpdateOnIdle(true);
    // Type 1 when `geometry` is set, 0 otherwise.
    moving->SetCollisionType(geometry ? 1 : 0);
    moving->SetCollisionThickness(4.0f);
    moving->AddCollisionData(actor, 0, 0);
    object.AddCollision(moving, layer.GetCollisionId());
}

PlayerBehavior* PutMan(Lumora::Layer& layer, const Math::Vector2D& position)
{
    Lumora::SpriteAnimationList animations;
    for (const char* name : {"MAN_IDLE", "MAN_JOG", "MAN_RUN", "MAN_JUMP", "MAN_DIE"})
        animations.push_back(Strip(name, 48, 70, 2, {0.1f, 0.1f}));
    PlayerBehavior* man = LUMORA_NEW PlayerBehavior(animations);
    man->SetCurrentAnimationName("MAN_IDLE", true);
    man->Play(true);
    // The box has half sizes 12 × 35, a 24 × 70 box as tall as the sprite.
    PlayerTest::PlaceMoving(layer, man, "man", position, GameActor(12.0f, 35.0f, 5));
    // Gravity pulls towards -y.
    man->AddForce(LUMORA_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    return man;
}

Lumora::GameObject* PutSound(Lumora::Layer& layer, const std::string& name)
{
    // A 0.2 s tone whose file is named after the object.
    const std::string path = TriggerTest::WriteTone("story_" + name, 0.2);
    Lumora::Sound* sound = LUMORA_NEW Lumora::Sound(Core::String(path), 0, 1.0f, false, 0.0f, true);
    return Put(layer, sound, name, Math::Vector2D(0.0f, 0.0f));
}

Lumora::JukeBox* GiveJukeBox(Lumora::Level& level, double seconds)
{
    // The file name uses only the whole seconds: 2.5 and 2.9 both write "story_music2", and the
    // later call rewrites it.
    const std::string path = TriggerTest::WriteTone("story_music" + std::to_string(int(seconds)), seconds);
    Lumora::JukeBox* jukebox = LUMORA_NEW Lumora::JukeBox(Core::StringVector{Core::String(path)});
    level.CreateJukeBox(jukebox);
    jukebox->PlayMusic(0);
    return jukebox;
}

Lumora::Level* StoryFixture::PlainLevel(std::uint32_t index)
{
    Lumora::Level* level = LUMORA_NEW Lumora::Level;
    LevelTest::AddFrame(level, index);
    return level;
}

void StoryFixture::AddStandardSet(Content& parts)
{
    Lumora::Layer& hud = *parts.frame.hud;
    GUICaption* caption = LUMORA_NEW GUICaption("", "");
    caption->SetName("caption");
    hud.AddGameObject(caption);
    Lumora::Text* debug = LUMORA_NEW Lumora::Text("", "");
    debug->SetName("debug");
    hud.AddGameObject(debug);
    for (const char* name : {"fadebox", "flicker", "whitebox"})
    {
        Lumora::Sprite* overlay = LUMORA_NEW Lumora::Sprite(Sheets(8, 8));
        overlay->SetName(name);
        // Only "fadebox" starts opaque. "flicker" and "whitebox" start at 0.
        overlay->SetOpacity(std::string(name) == "fadebox" ? 1.0f : 0.0f);
        hud.AddGameObject(overlay);
    }
    parts.frame.layer1->ReadStaticCollision(Core::String(RoomFile()));
}

// The level is checked before each step, so an already initialised level costs no frame. FAIL ends
// only this helper, and the caller's next lines still run.
void StoryFixture::UntilInitialised()
{
    for (int i = 0; i < 30; ++i)
    {
        const BaseLevel* level = Current<BaseLevel>();
        if (level != nullptr && level->initialised)
            return;
        Step();
    }
    FAIL() << "the level never finished its start-up";
}

} // namespace StoryTest
