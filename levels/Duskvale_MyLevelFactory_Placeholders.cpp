// TEMPORARY: the drivers of kind 12 (level eight) only read its layers'
// static collision files until that level's content units replace this
// file. Its "whitebox" slot stays null, so the frame builder mounts nothing.

#include "Duskvale_ContentUnits.h"
#include "Duskvale_MyLevelFactory.h"

namespace Duskvale
{

ContentSlot Kind12Whitebox;

} // namespace Duskvale

void MyLevelFactory::BuildKind12Layer0()
{
    LoadKind12Layer0Collision();
}

void MyLevelFactory::LoadKind12Layer0Collision()
{
    LoadLayerCollision(12, 0);
}

void MyLevelFactory::BuildKind12Layer1()
{
    LoadKind12Layer1Collision();
}

void MyLevelFactory::LoadKind12Layer1Collision()
{
    LoadLayerCollision(12, 1);
}

void MyLevelFactory::BuildKind12Layer2()
{
    LoadKind12Layer2Collision();
}

void MyLevelFactory::LoadKind12Layer2Collision()
{
    LoadLayerCollision(12, 2);
}
