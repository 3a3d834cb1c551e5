/*
 * Implements the lady's behaviour as the callbacks and conditions of her Level1SM machine, which
 * both constructors build and the copy constructor clones for the new object. OnStart looks up the
 * player once, and the machine's callbacks then change her animation, freeze or free that player,
 * keep his gravity flip locked while she sits, and lower her opacity on each update while she
 * fades. Save and Load handle the sprite before the machine, so the two must keep the same order.
 */
#include "Duskvale_LadyBehavior.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GUICaptionTrigger.h"
#include "Duskvale_GameState.h"
#include "Duskvale_PlayerBehavior.h"

namespace
{
// Opacity drops by this on each machine update, so from an opacity of 1.0 a fade takes about 100
// updates to reach 0.
const float FadeStep = 0.01f;
// The pointing animation's last frames: past this one she takes her last pose.
const std::uint32_t LastPointingFrame = 10;
} // namespace

LadyBehavior::LadyBehavior() : player(nullptr)
{
    BuildLevel1SM();
}

LadyBehavior::LadyBehavior(const Lumora::SpriteAnimationList& animations) : Lumora::Sprite(animations), player(nullptr)
{
    BuildLevel1SM();
}

LadyBehavior::LadyBehavior(const LadyBehavior& other)
    : Lumora::Sprite(other), level1SM(other.level1SM, this), player(nullptr)
{}

LadyBehavior::~LadyBehavior() = default;

DUSKVALE_CLASS_FUNCTIONS(LadyBehavior)

Core::Object* LadyBehavior::Clone() const
{
    return LUMORA_NEW LadyBehavior(*this);
}

void LadyBehavior::Save(Core::File* file)
{
    Lumora::Sprite::Save(file);
    level1SM.Save(file);
}

void LadyBehavior::Load(Core::File* file)
{
    Lumora::Sprite::Load(file);
    level1SM.Load(file);
}

void LadyBehavior::OnStart()
{
    Lumora::Sprite::OnStart();
    // Looked up only here, so a player created after the start is never seen, and each callback
    // checks for null.
    player = FindObject<PlayerBehavior>("man");
}

void LadyBehavior::OnEnterFade(float /*dt*/)
{
    SetCurrentAnimationName(Core::String("LADY_SIT_POINT_UP2"), false);
    if (player != nullptr)
        player->SetFrozen(false);
}

void LadyBehavior::OnUpdateFade(float /*dt*/)
{
    SetOpacity(GetOpacity() - FadeStep);
}

void LadyBehavior::OnEnterPoint(float /*dt*/)
{
    SetCurrentAnimationName(Core::String("LADY_SIT_POINT_UP"), false);
    if (player != nullptr)
        player->SetFrozen(true);
}

void LadyBehavior::OnEnterSit(float /*dt*/)
{
    SetCurrentAnimationName(Core::String("LADY_SIT"), false);
}

void LadyBehavior::OnUpdateSit(float /*dt*/)
{
    if (player != nullptr)
        player->SetGravityFlipLocked(true);
}

bool LadyBehavior::PointToFade(float /*dt*/)
{
    // True from frame 11 onward; frame 10 itself still counts as pointing.
    return GetCurrentFrameIndex() > LastPointingFrame;
}

bool LadyBehavior::SitToPoint(float /*dt*/)
{
    const GUICaptionTrigger* zone = FindObject<GUICaptionTrigger>("gui_trigger3");
    return zone != nullptr && zone->IsInside();
}
