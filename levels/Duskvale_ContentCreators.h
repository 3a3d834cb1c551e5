#pragma once
// The three content creators (sprite, text, sound): each builds one object
// of a roster row with the fixed call sequence, stores it in its unit's slot
// and adds it to the layer. A layer's rows are walked in creation order.

#include "Duskvale_CollisionActorBuilder.h"
#include "Duskvale_ContentCalls.h"
#include "Duskvale_ContentPointer.h"
#include "Duskvale_ContentRows.h"

namespace Lumora
{
class GameObject;
class Layer;
} // namespace Lumora

namespace Duskvale
{

// A content unit's pointer to one object it created.
typedef ContentPointer<Lumora::GameObject> ContentSlot;

// Where the rows of one layer go.
struct LayerBuild
{
    ContentCalls& calls;
    const CollisionActorTable& actors;
    Lumora::Layer* layer;
    // Objects of the HUD layer are drawn in screen space.
    bool hud;
};

void CreateSprite(const SpriteRow& row, const LayerBuild& build, ContentSlot& slot,
                  RecipeForm form = RecipeForm::Plain);
void CreateText(const TextRow& row, const LayerBuild& build, ContentSlot& slot,
                RecipeForm form = RecipeForm::Plain);
void CreateSound(const SoundRow& row, const LayerBuild& build, ContentSlot& slot);

// Runs the creator of each row in order, in the rows' recipe form; row i goes
// to slots[i].
void CreateLayerObjects(const LayerRows& rows, ContentSlot* slots, const LayerBuild& build);

// The program's folder followed by a path that begins "\Resources\".
Core::String ResourcePath(const Core::String& relative);

} // namespace Duskvale
