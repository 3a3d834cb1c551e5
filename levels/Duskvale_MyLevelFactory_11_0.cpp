// Credits screen, HUD layer: no objects.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

} // namespace

void MyLevelFactory::BuildKind11Layer0()
{
    // No objects: only the layer's collision file.
    LoadKind11Layer0Collision();
}

void MyLevelFactory::LoadKind11Layer0Collision()
{
    LoadLayerCollision(11, 0);
}
