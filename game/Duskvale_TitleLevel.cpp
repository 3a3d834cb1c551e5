/*
 * Sets the title room up at start and then, every frame, runs the screen transition machine and
 * ends the level once the player's x leaves the open range from -450 to 450.
 */
#include "Duskvale_TitleLevel.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameState.h"
#include "Duskvale_PlayerBehavior.h"

namespace
{
// The edges of the room, both strict.
const float RightEdge = 450.0f;
const float LeftEdge = -450.0f;
} // namespace

DUSKVALE_CLASS_FUNCTIONS(TitleLevel)

TitleLevel::TitleLevel() = default;

TitleLevel::~TitleLevel() = default;

void TitleLevel::OnStart()
{
    player = FindObject<PlayerBehavior>("man");
    if (player != nullptr)
        player->SetGravityFlipLocked(true);
    if (GUICaption* caption = FindObject<GUICaption>("caption"))
        caption->SetCaption("PRESS LEFT/RIGHT ARROW TO MOVE");
    levelEnded = false;
    GravityBodyList.clear();
    PlayerList.clear();
    GravityDirection = Math::Vector2D(0.0f, 0.0f);
    Checkpoint.valid = false;
}

void TitleLevel::Update(float dt)
{
    // Runs before the player check, so transitions still advance when no "man" object was found.
    screenTransitionSM->Run(dt);
    // The title's content always has its player; without one there is no
    // edge to cross.
    if (player == nullptr)
        return;
    player->SetGravityFlipLocked(true);
    const float x = player->GetPositionX();
    if (x > RightEdge || x < LeftEdge)
    {
        FadeMusicOut();
        // Only the left side sets toLevel8. At x = 460 the level ends with the flag untouched, and
        // at x = 450 exactly nothing ends.
        if (x < LeftEdge)
            toLevel8 = true;
        levelEnded = true;
    }
}
