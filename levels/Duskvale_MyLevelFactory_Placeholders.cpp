// TEMPORARY: the content drivers of kinds 4 to 9 and 12 (levels three to
// seven, the final level and level eight) that no content unit defines yet
// only read their layers' static collision files until those levels' units
// replace them. Their "whitebox" slots stay null, so the frame builder mounts
// nothing for them.

#include "Duskvale_ContentUnits.h"
#include "Duskvale_MyLevelFactory.h"

namespace Duskvale
{

ContentSlot Kind4Whitebox;
ContentSlot Kind5Whitebox;
ContentSlot Kind8Whitebox;
ContentSlot Kind12Whitebox;

} // namespace Duskvale

void MyLevelFactory::BuildKind4Layer0()
{
    LoadKind4Layer0Collision();
}

void MyLevelFactory::LoadKind4Layer0Collision()
{
    LoadLayerCollision(4, 0);
}

void MyLevelFactory::BuildKind4Layer1()
{
    LoadKind4Layer1Collision();
}

void MyLevelFactory::LoadKind4Layer1Collision()
{
    LoadLayerCollision(4, 1);
}

void MyLevelFactory::BuildKind4Layer2()
{
    LoadKind4Layer2Collision();
}

void MyLevelFactory::LoadKind4Layer2Collision()
{
    LoadLayerCollision(4, 2);
}

void MyLevelFactory::BuildKind5Layer0()
{
    LoadKind5Layer0Collision();
}

void MyLevelFactory::LoadKind5Layer0Collision()
{
    LoadLayerCollision(5, 0);
}

void MyLevelFactory::BuildKind5Layer1()
{
    LoadKind5Layer1Collision();
}

void MyLevelFactory::LoadKind5Layer1Collision()
{
    LoadLayerCollision(5, 1);
}

void MyLevelFactory::BuildKind5Layer2()
{
    LoadKind5Layer2Collision();
}

void MyLevelFactory::LoadKind5Layer2Collision()
{
    LoadLayerCollision(5, 2);
}

void MyLevelFactory::BuildKind6Layer0()
{
    LoadKind6Layer0Collision();
}

void MyLevelFactory::LoadKind6Layer0Collision()
{
    LoadLayerCollision(6, 0);
}

void MyLevelFactory::BuildKind7Layer0()
{
    LoadKind7Layer0Collision();
}

void MyLevelFactory::LoadKind7Layer0Collision()
{
    LoadLayerCollision(7, 0);
}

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
