#pragma once
// The content units' pointers that the level builders read back: the
// "whitebox" sprite of the kinds that mount it on their camera (4 to 8 and
// 12). Each is defined by the world unit (layer 1) of its kind.

#include "Duskvale_ContentCreators.h"

namespace Duskvale
{

extern ContentSlot Kind4Whitebox;
extern ContentSlot Kind5Whitebox;
extern ContentSlot Kind6Whitebox;
extern ContentSlot Kind7Whitebox;
extern ContentSlot Kind8Whitebox;
extern ContentSlot Kind12Whitebox;

} // namespace Duskvale
