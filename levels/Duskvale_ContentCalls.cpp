/*
 * Implements each ContentCalls virtual as one direct call on the framework, so a subclass that
 * notes a step and then calls the base keeps the same effect. Every object allocated here goes
 * through CONTENT_NEW, which hands the allocator the current allocation tag (or this file's name
 * when none is set) and the line. Sprite and text construction map a row's class enum to the
 * game's behaviour classes. The collision, physics and layer calls forward to the object they are
 * given. AddCollision and AddGravityForce delete what was created when the framework does not take
 * it.
 */
#include "Duskvale_ContentCalls.h"

#include "Collision_DynamicObject.h"
#include "Duskvale_BGMTrigger.h"
#include "Duskvale_Blocks.h"
#include "Duskvale_CheckPointTrigger.h"
#include "Duskvale_FallingSpikeTrigger.h"
#include "Duskvale_GUICaptionTrigger.h"
#include "Duskvale_GUIElement.h"
#include "Duskvale_GUIMainMenu.h"
#include "Duskvale_GUIOptionsMenu.h"
#include "Duskvale_GUIPauseMenu.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameCameraTrigger.h"
#include "Duskvale_LadyBehavior.h"
#include "Duskvale_MovingPlatform.h"
#include "Duskvale_PlayerBehavior.h"
#include "Duskvale_SoundTrigger.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Lumora_LumNet.h"
#include "Lumora_Sound.h"
#include "Lumora_Sprite.h"
#include "Lumora_Text.h"
#include "Physics_Force.h"
#include "Physics_MassProperties.h"

// Allocations carry the content unit's name and this file's line.
#define CONTENT_NEW new (m_Tag != nullptr ? m_Tag : __FILE__, __LINE__)

namespace Duskvale
{

ContentCalls::~ContentCalls() = default;

// CreateSprite passes the sheet's full path and the row's delay array copied into delays, then
// wraps the result in a smart pointer.
Lumora::SpriteAnimation* ContentCalls::CreateAnimation(const Core::String& sheetPath, std::int32_t columns,
                                                       std::int32_t rows,
                                                       const Lumora::SpriteAnimation::DelayVector& delays)
{
    return CONTENT_NEW Lumora::SpriteAnimation(sheetPath, columns, rows, delays);
}

// CreateSprite passes the bare sheet name here, not the file path.
void ContentCalls::SetAnimationName(Lumora::SpriteAnimation* animation, const Core::String& name)
{
    animation->SetName(name);
}

// SpriteClass::Sprite breaks out of the switch, and so would any value that no case names, so both
// fall through to a plain Lumora::Sprite.
Lumora::Sprite* ContentCalls::ConstructSprite(SpriteClass objectClass, const Lumora::SpriteAnimationList& animations)
{
    switch (objectClass)
    {
    case SpriteClass::PlayerBehavior:
        return CONTENT_NEW PlayerBehavior(animations);
    case SpriteClass::GUIElement:
        return CONTENT_NEW GUIElement(animations);
    case SpriteClass::GUIMainMenu:
        return CONTENT_NEW GUIMainMenu(animations);
    case SpriteClass::GUIPauseMenu:
        return CONTENT_NEW GUIPauseMenu(animations);
    case SpriteClass::GUIOptionsMenu:
        return CONTENT_NEW GUIOptionsMenu(animations);
    case SpriteClass::GUICaptionTrigger:
        return CONTENT_NEW GUICaptionTrigger(animations);
    case SpriteClass::GameCameraTrigger:
        return CONTENT_NEW GameCameraTrigger(animations);
    case SpriteClass::BGMTrigger:
        return CONTENT_NEW BGMTrigger(animations);
    case SpriteClass::LadyBehavior:
        return CONTENT_NEW LadyBehavior(animations);
    case SpriteClass::SoundTrigger:
        return CONTENT_NEW SoundTrigger(animations);
    case SpriteClass::CheckPointTrigger:
        return CONTENT_NEW CheckPointTrigger(animations);
    case SpriteClass::MovingPlatform:
        return CONTENT_NEW MovingPlatform(animations);
    case SpriteClass::HeavyBlock:
        return CONTENT_NEW HeavyBlock(animations);
    case SpriteClass::FloatBlock:
        return CONTENT_NEW FloatBlock(animations);
    case SpriteClass::FallingSpike:
        return CONTENT_NEW FallingSpike(animations);
    case SpriteClass::FallingSpikeTrigger:
        return CONTENT_NEW FallingSpikeTrigger(animations);
    case SpriteClass::Sprite:
        break;
    }
    return CONTENT_NEW Lumora::Sprite(animations);
}

// Only GUICaption has its own class; every other TextClass, Text included, builds a plain
// Lumora::Text.
Lumora::Text* ContentCalls::ConstructText(TextClass objectClass, const Core::String& text, const Core::String& fontPath)
{
    if (objectClass == TextClass::GUICaption)
        return CONTENT_NEW GUICaption(text, fontPath);
    return CONTENT_NEW Lumora::Text(text, fontPath);
}

// The path arrives already joined by ResourcePath; every other argument comes unchanged from the
// sound row.
Lumora::Sound* ContentCalls::ConstructSound(const Core::String& path, std::int32_t mode, float intensity, bool looping,
                                            float loopPoint, bool forceStatic)
{
    return CONTENT_NEW Lumora::Sound(path, mode, intensity, looping, loopPoint, forceStatic);
}

namespace
{
// Returns null when there is no game, so the two role queries below answer false instead of
// dereferencing it.
Lumora::LumNet* NetworkEngine()
{
    Lumora::Game* game = Lumora::GetGame();
    return game != nullptr ? game->GetNetworkEngine() : nullptr;
}
} // namespace

bool ContentCalls::IsNetworkGame()
{
    Lumora::LumNet* network = NetworkEngine();
    return network != nullptr && network->IsNetworkGame();
}

// With no engine this is false; IsNetworkGame is then also false, so BuildsPhysics still builds
// collision and physics.
bool ContentCalls::IsServer()
{
    Lumora::LumNet* network = NetworkEngine();
    return network != nullptr && network->IsServer();
}

// The caller owns this object until AddCollision hands it to the game object.
Collision2D::DynamicObject* ContentCalls::CreateDynamicObject()
{
    return CONTENT_NEW Collision2D::DynamicObject;
}

// Every actor is added with the same two zero arguments, so content rows cannot vary them.
void ContentCalls::AddCollisionData(Collision2D::DynamicObject* object, Collision2D::CollisionActor* actor)
{
    object->AddCollisionData(actor, 0, 0);
}

void ContentCalls::SetCollisionType(Collision2D::DynamicObject* object, std::uint8_t type)
{
    object->SetCollisionType(type);
}

void ContentCalls::SetCollisionThickness(Collision2D::DynamicObject* object, float thickness)
{
    object->SetCollisionThickness(thickness);
}

void ContentCalls::SetBoundingRectangleCheckingTileMap(Collision2D::DynamicObject* object, bool check)
{
    object->SetBoundingRectangleCheckingTileMap(check);
}

// AddCollisionBlock always puts objects on plane 0 and enables collision on plane 0 through
// SetCanCollid.
void ContentCalls::SetZCollision(Collision2D::DynamicObject* object, std::uint8_t plane)
{
    object->SetZCollision(plane);
}

void ContentCalls::SetCanCollid(Collision2D::DynamicObject* object, std::uint32_t plane, bool canCollide)
{
    object->SetCanCollid(plane, canCollide);
}

void ContentCalls::SetUpdateOnIdle(Collision2D::DynamicObject* object, bool updateOnIdle)
{
    object->SetUpdateOnIdle(updateOnIdle);
}

// AddCollisionBlock reads the layer's id here and passes it straight to AddCollision.
std::uint8_t ContentCalls::GetCollisionId(Lumora::Layer* layer)
{
    return layer->GetCollisionId();
}

// The engine counts as having taken the collision when the object reports a nonzero attached id
// afterwards. On 0 the collision is deleted here, so the caller must not touch it after this
// returns.
void ContentCalls::AddCollision(Lumora::GameObject* object, Collision2D::DynamicObject* collision, int collisionId)
{
    object->AddCollision(collision, collisionId);
    // A collision object the engine did not take stays the caller's.
    if (object->GetAttachedCollisionId() == 0)
        delete collision;
}

// CreateSprite sets this on every sprite, whether or not a collision block was built.
void ContentCalls::SetCollisionActorIndex(Lumora::Sprite* sprite, std::int32_t index)
{
    sprite->SetCollisionActorIndex(index);
}

void ContentCalls::Play(Lumora::Sprite* sprite, bool play)
{
    sprite->Play(play);
}

void ContentCalls::SetCurrentAnimationIndex(Lumora::Sprite* sprite, std::uint32_t index, bool force)
{
    sprite->SetCurrentAnimationIndex(index, force);
}

void ContentCalls::SetCurrentFrameIndex(Lumora::Sprite* sprite, std::uint32_t index, bool force)
{
    sprite->SetCurrentFrameIndex(index, force);
}

void ContentCalls::SetLoop(Lumora::Sprite* sprite, bool loop)
{
    sprite->SetLoop(loop);
}

void ContentCalls::SetAnimationSpeed(Lumora::Sprite* sprite, float speed)
{
    sprite->SetAnimationSpeed(speed);
}

void ContentCalls::SetFlipHorizontal(Lumora::Sprite* sprite, bool flip)
{
    sprite->SetFlipHorizontal(flip);
}

void ContentCalls::SetFlipVertical(Lumora::Sprite* sprite, bool flip)
{
    sprite->SetFlipVertical(flip);
}

void ContentCalls::SetName(Lumora::GameObject* object, const Core::String& name)
{
    object->SetName(name);
}

void ContentCalls::SetOpacity(Lumora::GameObject* object, float opacity)
{
    object->SetOpacity(opacity);
}

void ContentCalls::SetPosition(Lumora::GameObject* object, float x, float y)
{
    object->SetPosition(x, y);
}

void ContentCalls::SetLifeTime(Lumora::GameObject* object, float seconds)
{
    object->SetLifeTime(seconds);
}

void ContentCalls::SetVisible(Lumora::GameObject* object, bool visible)
{
    object->SetVisible(visible);
}

void ContentCalls::SetRotationAngle(Lumora::GameObject* object, float degrees)
{
    object->SetRotationAngle(degrees);
}

void ContentCalls::SetScale(Lumora::GameObject* object, float x, float y)
{
    object->SetScale(x, y);
}

// The two floats are packed into one vector for the framework.
void ContentCalls::SetCenter(Lumora::GameObject* object, float x, float y)
{
    object->SetCenter(Math::Vector2D(x, y));
}

void ContentCalls::SetZOrder(Lumora::GameObject* object, float zOrder)
{
    object->SetZOrder(zOrder);
}

void ContentCalls::SetVolume(Lumora::Sound* sound, float volume)
{
    sound->SetVolume(volume);
}

void ContentCalls::SetPitch(Lumora::Sound* sound, float pitch)
{
    sound->SetPitch(pitch);
}

// Sprites and texts each have their own HUD setter, since Sprite and Text are separate framework
// types.
void ContentCalls::SetSpriteHUDObject(Lumora::Sprite* sprite, bool hud)
{
    sprite->SetHUDObject(hud);
}

void ContentCalls::SetTextHUDObject(Lumora::Text* text, bool hud)
{
    text->SetHUDObject(hud);
}

// ContentColor's fields are passed in red, green, blue, alpha order.
void ContentCalls::SetModulationColor(Lumora::GameObject* object, const ContentColor& color)
{
    object->SetModulationColor(Math::Color(color.red, color.green, color.blue, color.alpha));
}

// Only the mass comes from the row; the other properties are the same for every body.
void ContentCalls::AddPhysicalProperties(Lumora::GameObject* object, float mass)
{
    // Inertia 0, centre of mass at the origin, solver kind 0 (Euler).
    object->AddPhysicalProperties(Physics2D::MassProperties(mass, 0.0f, Math::Vector2D(0.0f, 0.0f)), 0);
}

void ContentCalls::AddGravityForce(Lumora::GameObject* object)
{
    // Gravity pulls along (0, -1), straight down the y axis, with strength 9.8, the same for every
    // body.
    Physics2D::GravityForce* force = CONTENT_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f);
    // A force that no body took stays the caller's.
    if (!object->AddForce(force))
        delete force;
}

void ContentCalls::SetVelocity(Lumora::GameObject* object, float x, float y)
{
    object->SetVelocity(Math::Vector2D(x, y));
}

void ContentCalls::SetAngularVelocity(Lumora::GameObject* object, float degreesPerSecond)
{
    object->SetAngularVelocity(degreesPerSecond);
}

// The two trailing arguments are false and null for every object, so no content row can change
// them.
void ContentCalls::AddGameObject(Lumora::Layer* layer, Lumora::GameObject* object)
{
    layer->AddGameObject(object, false, nullptr);
}

} // namespace Duskvale
