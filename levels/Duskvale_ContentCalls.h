#pragma once
// The framework calls with which the content creators build an object, one
// virtual per call. ContentCalls itself makes each call on the framework; a
// subclass may watch them (a recorder that checks the creators' order calls
// the base after noting each step).

#include "Core_String.h"
// Before any declaration of Lumora::Sound: the game's header names the sound
// engine's namespace Sound from inside namespace Lumora.
#include "Lumora_Game.h"
#include "Lumora_SpriteAnimation.h"
#include "Duskvale_ContentRows.h"

namespace Collision2D
{
class CollisionActor;
class DynamicObject;
} // namespace Collision2D

namespace Lumora
{
class GameObject;
class Layer;
class Sound;
class Sprite;
class Text;
} // namespace Lumora

namespace Duskvale
{

class ContentCalls
{
public:
    virtual ~ContentCalls();

    // The name every allocation of these calls is tagged with (the content
    // unit building its layer); null tags them with this file's name.
    void SetAllocationTag(const char* unit) { m_Tag = unit; }
    const char* GetAllocationTag() const { return m_Tag; }

    // Animation list.
    virtual Lumora::SpriteAnimation* CreateAnimation(const Core::String& sheetPath, std::int32_t columns,
                                                     std::int32_t rows,
                                                     const Lumora::SpriteAnimation::DelayVector& delays);
    virtual void SetAnimationName(Lumora::SpriteAnimation* animation, const Core::String& name);

    // Constructors.
    virtual Lumora::Sprite* ConstructSprite(SpriteClass objectClass, const Lumora::SpriteAnimationList& animations);
    virtual Lumora::Text* ConstructText(TextClass objectClass, const Core::String& text, const Core::String& fontPath);
    virtual Lumora::Sound* ConstructSound(const Core::String& path, std::int32_t mode, float intensity, bool looping,
                                          float loopPoint, bool forceStatic);

    // The network role, asked of the game's network engine: the collision
    // and physics blocks are skipped on a network client (a network game
    // that this peer does not host). Both false without a game.
    virtual bool IsNetworkGame();
    virtual bool IsServer();

    // Collision block.
    virtual Collision2D::DynamicObject* CreateDynamicObject();
    virtual void AddCollisionData(Collision2D::DynamicObject* object, Collision2D::CollisionActor* actor);
    virtual void SetCollisionType(Collision2D::DynamicObject* object, std::uint8_t type);
    virtual void SetCollisionThickness(Collision2D::DynamicObject* object, float thickness);
    virtual void SetBoundingRectangleCheckingTileMap(Collision2D::DynamicObject* object, bool check);
    virtual void SetZCollision(Collision2D::DynamicObject* object, std::uint8_t plane);
    virtual void SetCanCollid(Collision2D::DynamicObject* object, std::uint32_t plane, bool canCollide);
    virtual void SetUpdateOnIdle(Collision2D::DynamicObject* object, bool updateOnIdle);
    virtual std::uint8_t GetCollisionId(Lumora::Layer* layer);
    virtual void AddCollision(Lumora::GameObject* object, Collision2D::DynamicObject* collision, int collisionId);

    // Properties (sprite setters first, then those every object has).
    virtual void SetCollisionActorIndex(Lumora::Sprite* sprite, std::int32_t index);
    virtual void Play(Lumora::Sprite* sprite, bool play);
    virtual void SetCurrentAnimationIndex(Lumora::Sprite* sprite, std::uint32_t index, bool force);
    virtual void SetCurrentFrameIndex(Lumora::Sprite* sprite, std::uint32_t index, bool force);
    virtual void SetLoop(Lumora::Sprite* sprite, bool loop);
    virtual void SetAnimationSpeed(Lumora::Sprite* sprite, float speed);
    virtual void SetFlipHorizontal(Lumora::Sprite* sprite, bool flip);
    virtual void SetFlipVertical(Lumora::Sprite* sprite, bool flip);
    virtual void SetName(Lumora::GameObject* object, const Core::String& name);
    virtual void SetOpacity(Lumora::GameObject* object, float opacity);
    virtual void SetPosition(Lumora::GameObject* object, float x, float y);
    virtual void SetLifeTime(Lumora::GameObject* object, float seconds);
    virtual void SetVisible(Lumora::GameObject* object, bool visible);
    virtual void SetRotationAngle(Lumora::GameObject* object, float degrees);
    virtual void SetScale(Lumora::GameObject* object, float x, float y);
    virtual void SetCenter(Lumora::GameObject* object, float x, float y);
    virtual void SetZOrder(Lumora::GameObject* object, float zOrder);
    virtual void SetVolume(Lumora::Sound* sound, float volume);
    virtual void SetPitch(Lumora::Sound* sound, float pitch);
    virtual void SetSpriteHUDObject(Lumora::Sprite* sprite, bool hud);
    virtual void SetTextHUDObject(Lumora::Text* text, bool hud);
    virtual void SetModulationColor(Lumora::GameObject* object, const ContentColor& color);

    // Physics block.
    virtual void AddPhysicalProperties(Lumora::GameObject* object, float mass);
    virtual void AddGravityForce(Lumora::GameObject* object);
    virtual void SetVelocity(Lumora::GameObject* object, float x, float y);
    virtual void SetAngularVelocity(Lumora::GameObject* object, float degreesPerSecond);

    // The add to the layer, as a local object.
    virtual void AddGameObject(Lumora::Layer* layer, Lumora::GameObject* object);

private:
    const char* m_Tag = nullptr;
};

} // namespace Duskvale
