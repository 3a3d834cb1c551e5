#pragma once
// The game object that shows an animated picture: every visible actor of the
// game is a sprite or derives from it. It hangs one engine sprite under its
// scene node (the engine sprite owns the animations and does the frame
// timing, playing, looping and flipping) and adds the framework's side:
// - every frame it hands the current animation frame and flips to its moving
//   collision object, so that the collision shapes follow the picture;
// - on request it shows its collision shapes and bounding rectangle as line
//   and circle objects of its layer;
// - it saves and loads itself, keeps remote copies in step over the network,
//   and offers its animation controls to scripts (table "Sprite").
//
// The HUD flag (drawn in screen space, never culled) is the engine sprite's
// screen-space flag.

#include <cstdint>
#include <vector>

#include "Core_ClassRegistry.h"
#include "Core_Memory.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_Sprite.h"
#include "Lumora_GameObject.h"
#include "Lumora_SpriteAnimation.h"
#include "Math_Color.h"

namespace Lumora
{

class Level;
class Circle;
class Line;
class Viewport;

class Sprite : public GameObject
{
    LUMORA_DECLARE_CLASS(Sprite)

public:
    typedef std::vector<Core::SmartPointer<Line>, Core::PoolAllocator<Core::SmartPointer<Line>>> LineList;
    typedef std::vector<Core::SmartPointer<Circle>, Core::PoolAllocator<Core::SmartPointer<Circle>>> CircleList;

    // No engine sprite (Load makes one), no collision actor (-1), nothing
    // shown, both display colours black.
    Sprite();
    // An engine sprite playing the animations' engine animations, in list
    // order, under the scene node; otherwise as the default constructor.
    explicit Sprite(const SpriteAnimationList& animations);
    // The game object part copied; a clone of the source's engine sprite
    // (sharing its animations, playing on its own); the collision-actor
    // index, both display switches and colours copied; no display objects.
    // Then the "OnClone" hook of the copy's script.
    Sprite(const Sprite& other);
    Sprite& operator=(const Sprite&) = delete;
    ~Sprite() override;

    void PushToScript(lua_State* state) override; // metatable "Sprite"
    Core::Object* Clone() const override;
    // The game object part, then the engine animations (each as an object
    // reference), flips, loop, speed, playback state, animation and frame,
    // the HUD flag, the collision-actor index and the collision display.
    void Save(Core::File* file) override;
    // Reads what Save wrote. The animations take their sheets from the game's
    // "\Resources\Animations" folder; the moving collision object gets this
    // sprite as its owner and the collision actor the index names.
    void Load(Core::File* file) override;

    // The game object part, then the current animation's name and index,
    // the frame, both flips and the HUD flag.
    void NetworkSyncSend(NetworkFile* file) override;
    // Stops the engine sprite's own playing first, so that a remote copy
    // shows the frames it is sent and no others; then reads what
    // NetworkSyncSend wrote and sets what differs.
    void NetworkSyncReceive(NetworkFile* file) override;

    // Hands the animation frame and flips to the moving collision object and
    // refreshes the collision display, then the game object's Tick.
    void Tick(float dt) override;
    // The engine sprite takes the object's opacity and modulation colour.
    void ApplyColor(float dt) override;

    // --- animation controls ----------------------------------------------------
    // Each reaches the engine sprite only when it changes something, so that
    // re-selecting the current animation or frame never restarts it.
    void Play(bool play);
    void Pause();
    void SetLoop(bool loop);
    // A negative speed is stored as 0.
    void SetAnimationSpeed(float speed);
    void SetCurrentAnimationIndex(std::uint32_t index, bool force);
    void SetCurrentAnimationName(const Core::String& name, bool force);
    void SetCurrentFrameIndex(std::uint32_t index, bool force);
    void SetFlipHorizontal(bool flip);
    void SetFlipVertical(bool flip);
    bool GetFlipHorizontal() const;
    bool GetFlipVertical() const;
    std::uint32_t GetCurrentFrameIndex() const;
    std::uint32_t GetCurrentAnimationIndex() const;
    // The delay of that frame of that animation; 0 when either is out of
    // range.
    float GetFrameDelay(std::uint32_t animationIndex, std::uint32_t frameIndex) const;
    // The frame size of that animation; 0 when it is out of range.
    std::int32_t GetFrameWidth(std::uint32_t animationIndex) const;
    std::int32_t GetFrameHeight(std::uint32_t animationIndex) const;
    // The screen-space flag of the engine sprite.
    void SetHUDObject(bool hud);
    bool IsHUDObject() const;

    // Null only after the default constructor.
    Engine::Sprite* GetEngineSprite() const { return m_Sprite.Get(); }

    // --- collision ------------------------------------------------------------------
    // The position, in the game's collision assets, of the actor whose shapes
    // are this sprite's; -1 for none.
    void SetCollisionActorIndex(std::int32_t index) { m_CollisionActorIndex = index; }
    std::int32_t GetCollisionActorIndex() const { return m_CollisionActorIndex; }

    // Whether any part of the picture lies inside the view of the viewport's
    // camera (a sprite across the edge counts); false for a null viewport or
    // one without camera.
    bool IsInViewport(const Viewport* viewport) const;

    // --- the level's record -----------------------------------------------------------
    // The ids of the sprites this one touched in this step: its
    // bounding-rectangle contacts, then its geometric ones, a u32 each in
    // contact order (NoSpriteId for a contact without a game object).
    void WriteCollidedSprites(Core::File* file) const;
    // Reads one id per contact record its results hold, in the same order,
    // and gives each record the sprite of that id: for a bounding-rectangle
    // contact from any layer of the current level, for a geometric one from
    // this sprite's own layer; null when none has the id.
    void ReadCollidedSprites(Core::File* file);
    // The live sprite of that id in the current level (or in the level being
    // read, while one is), searched layer by layer; null without a level or
    // when the id names no sprite.
    static Sprite* FindSpriteById(std::uint32_t id);
    // The level whose record is being read: a saved game reads its level
    // before the level becomes current. Returns the previous one.
    static const Level* SetLevelBeingRead(const Level* level);
    // What the record holds for a contact whose other object is no game
    // object: an id no object ever takes.
    static constexpr std::uint32_t NoSpriteId = 0xFFFFFFFFu;

    // --- collision display -------------------------------------------------------------
    // Showing takes effect at the next Tick; hiding destroys the display
    // objects at once.
    void SetVisibleCollisionData(bool visible);
    bool GetVisibleCollisionData() const { return m_CollisionDataVisible != 0; }
    void SetVisibleBoundingRectangle(bool visible);
    bool GetVisibleBoundingRectangle() const { return m_BoundingRectangleVisible != 0; }
    void SetCollisionDataColor(const Math::Color& color) { m_CollisionDataColor = color; }
    const Math::Color& GetCollisionDataColor() const { return m_CollisionDataColor; }
    void SetBoundingRectangleColor(const Math::Color& color) { m_BoundingRectangleColor = color; }
    const Math::Color& GetBoundingRectangleColor() const { return m_BoundingRectangleColor; }
    const LineList& GetCollisionDataLines() const { return m_CollisionDataLines; }
    const CircleList& GetCollisionDataCircles() const { return m_CollisionDataCircles; }
    std::int32_t GetLinesInUse() const { return m_LinesInUse; }
    std::int32_t GetCirclesInUse() const { return m_CirclesInUse; }
    // The edge lines top, right, bottom, left; null until first shown.
    Line* GetBoundingRectangleLine(int edge) const;

private:
    // Replaces the engine sprite under the scene node.
    void AttachEngineSprite(const Core::SmartPointer<Engine::Sprite>& sprite);
    // Brings the display objects to the moving collision object's current
    // world shapes and bounding rectangle.
    void RefreshCollisionDisplay();
    // A display line or circle, new in the sprite's layer in front of it.
    void Place(GameObject& display, const Math::Color& color);
    // Whether the collision-frame and display steps of Tick apply.
    Collision2D::DynamicObject* GetMovingCollisionObject() const;

    Core::SmartPointer<Engine::Sprite> m_Sprite;
    std::int32_t m_CollisionActorIndex;
    LineList m_CollisionDataLines;
    CircleList m_CollisionDataCircles;
    std::int32_t m_LinesInUse;
    std::int32_t m_CirclesInUse;
    std::uint8_t m_CollisionDataVisible;
    Core::SmartPointer<Line> m_BoundingRectangleLines[4];
    std::uint8_t m_BoundingRectangleVisible;
    Math::Color m_CollisionDataColor;
    Math::Color m_BoundingRectangleColor;
};

} // namespace Lumora
