// TEMPORARY: the drivers of kinds 8 and 9 (level seven and the final level)
// only read their layers' static collision files until those levels'
// content units replace this file. Their "whitebox" slots stay
// null, so the frame builder mounts nothing for them.

#include "Duskvale_ContentUnits.h"
#include "Duskvale_MyLevelFactory.h"

namespace Duskvale
{

ContentSlot Kind8Whitebox;

} // namespace Duskvale

void MyLevelFactory::BuildKind8Layer0()
{
    LoadKind8Layer0Collision();
}

void MyLevelFactory::LoadKind8Layer0Collision()
{
    LoadLayerCollision(8, 0);
}

void MyLevelFactory::BuildKind8Layer1()
{
    LoadKind8Layer1Collision();
}

void MyLevelFactory::LoadKind8Layer1Collision()
{
    LoadLayerCollision(8, 1);
}

void MyLevelFactory::BuildKind8Layer2()
{
    LoadKind8Layer2Collision();
}

void MyLevelFactory::LoadKind8Layer2Collision()
{
    LoadLayerCollision(8, 2);
}

void MyLevelFactory::BuildKind9Layer0()
{
    LoadKind9Layer0Collision();
}

void MyLevelFactory::LoadKind9Layer0Collision()
{
    LoadLayerCollision(9, 0);
}

void MyLevelFactory::BuildKind9Layer1()
{
    LoadKind9Layer1Collision();
}

void MyLevelFactory::LoadKind9Layer1Collision()
{
    LoadLayerCollision(9, 1);
}

void MyLevelFactory::BuildKind9Layer2()
{
    LoadKind9Layer2Collision();
}

void MyLevelFactory::LoadKind9Layer2Collision()
{
    LoadLayerCollision(9, 2);
}
