#include "Duskvale_BaseLevel.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameCamera.h"
#include "Duskvale_GameState.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_PlayerBehavior.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Sound.h"
#include "Lumora_Sprite.h"

#include <algorithm>

namespace
{
// The objects the checks test the player's contacts against.
const char* const FallingSpikes[] = {"falling_spikes1", "falling_spikes2", "falling_spikes3",
                                     "falling_spikes4", "falling_spikes5", "falling_spikes6"};

PlayerBehavior* FindPlayer()
{
    return FindObject<PlayerBehavior>("man");
}

void FreezePlayer(bool frozen)
{
    if (PlayerBehavior* player = FindPlayer())
        player->SetFrozen(frozen);
}
} // namespace

DUSKVALE_CLASS_FUNCTIONS(BaseLevel)

BaseLevel::BaseLevel()
    : flickerTimer(), levelEnded(false), toCredits(false), toLevel8(false), camera(nullptr), flicker(nullptr),
      player(nullptr), initialised(false)
{
    BuildScreenTransitionSM();
    BuildInitSM();
}

// Members go in reverse order of declaration: both machines are released
// before the timer, and the timer before the level part.
BaseLevel::~BaseLevel() = default;

void BaseLevel::Save(Core::File* file)
{
    Lumora::Level::Save(file);
    screenTransitionSM->Save(file);
    initSM->Save(file);
}

void BaseLevel::Load(Core::File* file)
{
    Lumora::Level::Load(file);
    screenTransitionSM->Load(file);
    initSM->Load(file);
}

void BaseLevel::OnStart()
{
    levelEnded = false;
    GravityBodyList.clear();
    PlayerList.clear();
    GravityDirection = Math::Vector2D(0.0f, 0.0f);
}

void BaseLevel::Update(float dt)
{
    initSM->Run(dt);
    if (initialised && !GamePaused)
    {
        CheckPlayerDeath();
        CheckLevelExit();
        HandleLevelEnded();
        screenTransitionSM->Run(dt);
    }
    else
    {
        FreezePlayer(true);
    }
}

void BaseLevel::CheckPlayerDeath()
{
    Lumora::Sprite* man = FindObject<Lumora::Sprite>("man");
    if (man == nullptr)
        return;
    const Lumora::CollisionInfo info = man->GetCollisionInfo();
    bool hit = info.IsCollidedWithSprite("spikes", false);
    for (const char* name : FallingSpikes)
    {
        if (hit)
            break;
        hit = info.IsCollidedWithSprite(name, true);
    }
    if (!hit)
        return;
    if (PlayerBehavior* dying = FindPlayer())
        dying->Die();
    FadeMusicOut();
    OnLevelEnd();
    levelEnded = false;
}

void BaseLevel::CheckLevelExit()
{
    if (levelEnded)
        return;
    Lumora::Sprite* man = FindObject<Lumora::Sprite>("man");
    if (man == nullptr || !man->GetCollisionInfo().IsCollidedWithSprite("door", false))
        return;
    const PlayerBehavior* leaving = FindPlayer();
    if (leaving != nullptr && leaving->IsInMove(PlayerMove::Die))
        return;
    if (Lumora::Sound* sound = FindObject<Lumora::Sound>("door_opening"))
        sound->Play(true);
    FadeMusicOut();
    OnLevelEnd();
    levelEnded = true;
}

void BaseLevel::HandleLevelEnded()
{
    if (!levelEnded)
        return;
    FreezePlayer(true);
    Checkpoint.valid = false;
}

void BaseLevel::SetupSoundTriggers() {}

void BaseLevel::OnLevelEnd() {}

void BaseLevel::SetupCaptionTriggers() {}

void BaseLevel::SetupCameraTriggers() {}

void BaseLevel::SetupCheckpointTriggers() {}

void BaseLevel::StartLevel()
{
    player = FindPlayer();
    if (Lumora::JukeBox* jukebox = GetJukeBox())
    {
        // From silence up to full volume over four seconds. The jukebox
        // applies a volume set "at once" only at its next step, and the rise
        // takes its rate from the gain the music has then: without the step
        // between them the rise would start from the full gain, so the
        // music would neither drop nor rise.
        jukebox->SetMusicVolume(0.0f, 0.0f);
        jukebox->Update(0.0f);
        jukebox->SetMusicVolume(1.0f, 4.0f);
    }
    // The caption starts hidden.
    if (GUICaption* caption = FindObject<GUICaption>("caption"))
    {
        caption->SetOpacity(0.0f);
        caption->SetFadeOut(true);
    }
    camera = FindObject<GameCamera>("camera0");
    if (camera != nullptr)
    {
        camera->Follow(FindObject<Lumora::Sprite>("man"));
        camera->SetOffset(Math::Vector2D(100.0f, 100.0f));
    }
    flicker = FindObject<Lumora::Sprite>("flicker");
    if (flicker != nullptr)
        flicker->SetOpacity(0.2f);
    if (player != nullptr && camera != nullptr && Checkpoint.valid)
    {
        // The old position first, so that the collision object sees no
        // sweep from where the level put the player.
        player->SetOldPosition(Checkpoint.playerPosition);
        player->SetPosition(Checkpoint.playerPosition);
        player->SetFacing(Checkpoint.facing);
        player->gravitySM->SetState(
            PlayerGravityName(Checkpoint.gravity == -1 ? PlayerGravity::Up : PlayerGravity::Down));
        camera->SetPosition(Checkpoint.cameraPosition);
    }
    SetupCaptionTriggers();
    SetupCameraTriggers();
    SetupSoundTriggers();
    SetupCheckpointTriggers();
}

void BaseLevel::FadeMusicOut()
{
    if (Lumora::JukeBox* jukebox = GetJukeBox())
        jukebox->SetMusicVolume(0.0f, 1.0f);
}

void BaseLevel::UpdateFlicker()
{
    if (flicker == nullptr)
        return;
    const double fraction = flickerTimer.GetFraction();
    flicker->SetOpacity(float(std::min(0.2 + 0.3 * (1.0 - fraction), 0.5)));
}

// --- "InitSM" ------------------------------------------------------------------

void BaseLevel::OnEnterDone(float /*dt*/)
{
    initialised = true;
}

void BaseLevel::OnEnterInit(float /*dt*/)
{
    FreezePlayer(false);
    StartLevel();
}

bool BaseLevel::Always(float /*dt*/)
{
    return true;
}

// --- "ScreenTransitionSM" --------------------------------------------------------
// The fade box is looked up on every step: a level without one does nothing
// here, and its "FADEOUT" never ends.

void BaseLevel::OnEnterIdle(float /*dt*/)
{
    if (Lumora::Sprite* box = FindObject<Lumora::Sprite>("fadebox"))
        box->SetVisible(false);
}

void BaseLevel::OnUpdateFadeOut(float /*dt*/)
{
    if (Lumora::Sprite* box = FindObject<Lumora::Sprite>("fadebox"))
        box->SetOpacity(box->GetOpacity() - 0.02f);
}

void BaseLevel::OnEnterFadeIn(float /*dt*/)
{
    if (Lumora::Sprite* box = FindObject<Lumora::Sprite>("fadebox"))
        box->SetVisible(true);
}

void BaseLevel::OnUpdateFadeIn(float /*dt*/)
{
    Lumora::Sprite* box = FindObject<Lumora::Sprite>("fadebox");
    if (box == nullptr)
        return;
    box->SetOpacity(box->GetOpacity() + 0.02f);
    // Asked again on every step until the switch, which the game makes at
    // the start of its next frame step.
    if (box->GetOpacity() > 0.99f)
        RequestNextLevel();
}

bool BaseLevel::IdleToFadeIn(float /*dt*/)
{
    return levelEnded && FindObject<Lumora::Sprite>("fadebox") != nullptr;
}

bool BaseLevel::FadeOutToIdle(float /*dt*/)
{
    const Lumora::Sprite* box = FindObject<Lumora::Sprite>("fadebox");
    return box != nullptr && box->GetOpacity() < 0.0f;
}

void BaseLevel::RequestNextLevel()
{
    MyGame* game = GetMyGame();
    if (game == nullptr)
        return;
    if (toCredits)
    {
        game->GoToLevelByName("credits");
        return;
    }
    if (toLevel8)
    {
        game->GoToLevelByName("level8");
        return;
    }
    const Lumora::Level* current = game->GetCurrentLevel();
    if (current == nullptr || current->GetName() != "level8")
        game->GoToNextLevel();
    else
        game->GoToLevelByName("title");
}
