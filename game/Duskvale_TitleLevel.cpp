#include "Duskvale_TitleLevel.h"

#include "Core_Memory.h"
#include "Duskvale_GameState.h"
#include "Lumora_Jukebox.h"

namespace
{
// The edges of the room, both strict.
const float kRightEdge = 450.0f;
const float kLeftEdge = -450.0f;

// PENDING(player): the player's operations, until its class is merged.
PlayerBehavior* FindPlayer()
{
    return nullptr;
}
void LockGravityFlip(PlayerBehavior* /*player*/) {}
bool GetPlayerX(PlayerBehavior* /*player*/, float& /*x*/)
{
    return false;
}
void TypeHint() {}
} // namespace

TitleLevel::TitleLevel() = default;

TitleLevel::~TitleLevel() = default;

Core::Object* TitleLevel::Create()
{
    return LUMORA_NEW TitleLevel;
}

const char* TitleLevel::GetClassName() const
{
    return "TitleLevel";
}

std::size_t TitleLevel::GetSize() const
{
    return sizeof(TitleLevel);
}

void TitleLevel::OnStart()
{
    player = FindPlayer();
    LockGravityFlip(player);
    TypeHint();
    levelEnded = false;
    GravityBodyList.clear();
    PlayerList.clear();
    GravityDirection = Math::Vector2D(0.0f, 0.0f);
    Checkpoint.valid = false;
}

void TitleLevel::Update(float dt)
{
    screenTransitionSM->Run(dt);
    LockGravityFlip(player);
    float x = 0.0f;
    if (!GetPlayerX(player, x))
        return;
    if (x > kRightEdge || x < kLeftEdge)
    {
        if (Lumora::JukeBox* jukebox = GetJukeBox())
            jukebox->SetMusicVolume(0.0f, 1.0f);
        if (x < kLeftEdge)
            toLevel8 = true;
        levelEnded = true;
    }
}
