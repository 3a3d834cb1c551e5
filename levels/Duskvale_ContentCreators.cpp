/*
 * Turns content rows into framework objects and sends every step through ContentCalls, so a
 * subclass can watch or replace each one. CreateLayerObjects walks a layer's rows in order with
 * the allocation tag set to the unit's name. It hands each row by family to CreateSprite,
 * CreateText or CreateSound, which store the new object in the matching slot, configure it in a
 * fixed order and add it to the layer last. A sprite gets its animation list, then an optional
 * collision block, its properties and an optional physics block; both blocks are skipped on a
 * network client. The recipe form decides where the HUD flag is set and whether a body's centre is
 * reset.
 */
#include "Duskvale_ContentCreators.h"

#include "Lumora_Game.h"
#include "Lumora_Sound.h"
#include "Lumora_Sprite.h"
#include "Lumora_Text.h"

namespace Duskvale
{

namespace
{

// The collision block: skipped on a network client.
void AddCollisionBlock(const SpriteRow& row, const LayerBuild& build, Lumora::Sprite* sprite)
{
    ContentCalls& calls = build.calls;
    Collision2D::DynamicObject* collision = calls.CreateDynamicObject();
    // row.actor indexes build.actors directly and has to lie within it; the same index reaches
    // SetCollisionActorIndex later.
    calls.AddCollisionData(collision, build.actors[std::size_t(row.actor)]);
    calls.SetCollisionType(collision, row.collisionType);
    calls.SetCollisionThickness(collision, row.thickness);
    // Tile map checking, plane 0 and collision on plane 0 are fixed; only type, thickness and idle
    // update come from the row.
    calls.SetBoundingRectangleCheckingTileMap(collision, true);
    calls.SetZCollision(collision, 0);
    calls.SetCanCollid(collision, 0, true);
    calls.SetUpdateOnIdle(collision, row.updateOnIdle);
    // The handover comes last because AddCollision may delete the collision; nothing here touches
    // it afterwards.
    calls.AddCollision(sprite, collision, calls.GetCollisionId(build.layer));
}

// The physics block: skipped on a network client. The body is created at
// the position and angle the properties set.
void AddPhysicsBlock(const SpriteRow& row, ContentCalls& calls, Lumora::GameObject* object)
{
    calls.AddPhysicalProperties(object, row.mass);
    // Gravity is added only for rows that ask for it, while every body starts with zero velocity
    // and spin.
    if (row.gravity)
        calls.AddGravityForce(object);
    calls.SetVelocity(object, 0.0f, 0.0f);
    calls.SetAngularVelocity(object, 0.0f);
}

// The network guard, asked anew before each block: a peer that joined
// someone else's game builds no collision object and no body.
bool BuildsPhysics(ContentCalls& calls)
{
    // Single player gives !false, true; a network host gives false || true, true; a network client
    // gives false || false, false.
    return !calls.IsNetworkGame() || calls.IsServer();
}

} // namespace

// The paths are joined by plain concatenation, so each relative path here starts with its own
// backslash.
Core::String ResourcePath(const Core::String& relative)
{
    return Lumora::Game::GetDirectory() + relative;
}

void CreateSprite(const SpriteRow& row, const LayerBuild& build, ContentSlot& slot, RecipeForm form)
{
    ContentCalls& calls = build.calls;
    Lumora::SpriteAnimationList animations;
    for (std::size_t i = 0; i < row.animations.count; ++i)
    {
        const AnimationRow& animation = row.animations.rows[i];
        // Copies delayCount delays from the row's array into the framework's vector.
        const Lumora::SpriteAnimation::DelayVector delays(animation.delays, animation.delays + animation.delayCount);
        const Core::String sheet(animation.sheet);
        // For example, sheet MAN_WALK loads <game directory>\Resources\Animations\MAN_WALK.png.
        Lumora::SpriteAnimation* made = calls.CreateAnimation(ResourcePath("\\Resources\\Animations\\" + sheet + ".png"),
                                                              animation.columns, animation.rows, delays);
        calls.SetAnimationName(made, sheet);
        animations.push_back(Core::SmartPointer<Lumora::SpriteAnimation>(made));
    }

    Lumora::Sprite* sprite = calls.ConstructSprite(row.objectClass, animations);
    // The slot receives the sprite before any setter runs; slot i belongs to row i in
    // CreateLayerObjects.
    slot = sprite;
    // The collision block comes right after construction, before the name, position or any other
    // property is set.
    if (row.hasCollision && BuildsPhysics(calls))
        AddCollisionBlock(row, build, sprite);

    calls.SetName(sprite, row.name);
    calls.SetCollisionActorIndex(sprite, row.actor);
    calls.SetOpacity(sprite, row.opacity);
    calls.Play(sprite, row.play);
    calls.SetPosition(sprite, row.position.x, row.position.y);
    calls.SetCurrentAnimationIndex(sprite, row.startAnimation, false);
    calls.SetCurrentFrameIndex(sprite, 0, false);
    calls.SetLoop(sprite, row.loop);
    calls.SetAnimationSpeed(sprite, 1.0f);
    calls.SetFlipHorizontal(sprite, row.flipHorizontal);
    calls.SetFlipVertical(sprite, row.flipVertical);
    calls.SetLifeTime(sprite, 0.0f);
    calls.SetVisible(sprite, row.visible);
    calls.SetRotationAngle(sprite, row.rotation);
    calls.SetScale(sprite, row.scale.x, row.scale.y);
    calls.SetCenter(sprite, row.center.x, row.center.y);
    calls.SetZOrder(sprite, row.zOrder);
    // When the layer is a HUD layer, the HUD flag is set exactly once: after z order normally, or
    // after the physics block with HudFlagLast.
    const bool hudFlagLast = form == RecipeForm::HudFlagLast;
    if (build.hud && !hudFlagLast)
        calls.SetSpriteHUDObject(sprite, true);
    if (row.hasBody && BuildsPhysics(calls))
    {
        // Any form but Plain resets the centre to 0, 0 just before the body is made, overriding
        // row.center set above; Plain keeps row.center.
        if (form != RecipeForm::Plain)
            calls.SetCenter(sprite, 0.0f, 0.0f);
        AddPhysicsBlock(row, calls, sprite);
    }
    if (build.hud && hudFlagLast)
        calls.SetSpriteHUDObject(sprite, true);
    // Adding to the layer is the final step, after every property and block.
    calls.AddGameObject(build.layer, sprite);
    // The animations list releases its references here; the sprite holds its own.
}

// Texts get fixed rotation 0, scale 1 and centre 0, 0; the rest comes from the row.
void CreateText(const TextRow& row, const LayerBuild& build, ContentSlot& slot, RecipeForm form)
{
    ContentCalls& calls = build.calls;
    const Core::String font(row.font);
    Lumora::Text* text =
        calls.ConstructText(row.objectClass, row.text, ResourcePath("\\Resources\\Fonts\\" + font + "\\" + font));
    slot = text;
    calls.SetName(text, row.name);
    calls.SetPosition(text, row.position.x, row.position.y);
    calls.SetLifeTime(text, 0.0f);
    calls.SetVisible(text, row.visible);
    calls.SetRotationAngle(text, 0.0f);
    calls.SetScale(text, 1.0f, 1.0f);
    calls.SetCenter(text, 0.0f, 0.0f);
    calls.SetOpacity(text, row.opacity);
    calls.SetZOrder(text, row.zOrder);
    const bool hudFlagLast = form == RecipeForm::HudFlagLast;
    if (build.hud && !hudFlagLast)
        calls.SetTextHUDObject(text, true);
    // The colour is applied only when the row carries one; otherwise the framework default stays.
    if (row.hasColor)
        calls.SetModulationColor(text, row.color);
    if (build.hud && hudFlagLast)
        calls.SetTextHUDObject(text, true);
    calls.AddGameObject(build.layer, text);
}

// Sounds take no HUD flag, no collision, no body and no recipe form.
void CreateSound(const SoundRow& row, const LayerBuild& build, ContentSlot& slot)
{
    ContentCalls& calls = build.calls;
    const Core::String file(row.file);
    Lumora::Sound* sound = calls.ConstructSound(ResourcePath("\\Resources\\Sounds\\" + file), row.mode, row.intensity,
                                                row.looping, row.loopPoint, row.forceStatic);
    slot = sound;
    calls.SetName(sound, row.name);
    calls.SetPosition(sound, row.position.x, row.position.y);
    calls.SetVolume(sound, row.volume);
    calls.SetPitch(sound, row.pitch);
    calls.SetLifeTime(sound, 0.0f);
    calls.AddGameObject(build.layer, sound);
}

// slots must hold at least rows.count entries, since slot i receives the object of row i.
void CreateLayerObjects(const LayerRows& rows, ContentSlot* slots, const LayerBuild& build)
{
    // The unit's allocations carry its name; the tag goes with the walk.
    struct TagScope
    {
        ContentCalls& calls;
        const char* previous;
        // Restores the tag that was current before the walk. Because this is a destructor, it also
        // runs when a creator throws, so later builds keep their own tag.
        ~TagScope() { calls.SetAllocationTag(previous); }
    } scope{build.calls, build.calls.GetAllocationTag()};
    // The old tag is saved in scope before this overwrite.
    build.calls.SetAllocationTag(rows.unit);
    for (std::size_t i = 0; i < rows.count; ++i)
    {
        const ContentRow& row = rows.rows[i];
        // A family that no case names builds nothing and leaves its slot untouched.
        switch (row.family)
        {
        case RowFamily::Sprite:
            CreateSprite(row.sprite, build, slots[i], rows.form);
            break;
        case RowFamily::Text:
            CreateText(row.text, build, slots[i], rows.form);
            break;
        case RowFamily::Sound:
            CreateSound(row.sound, build, slots[i]);
            break;
        }
    }
}

} // namespace Duskvale
