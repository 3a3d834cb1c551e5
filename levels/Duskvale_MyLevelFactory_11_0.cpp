// Credits screen, HUD layer: no objects.

#include "Duskvale_MyLevelFactory.h"

DUSKVALE_EMPTY_LAYER_MEMBERS(11, 0)
