#include "ContentGen_SheetRegistry.h"

namespace ContentGen
{
    // The actors' sheets take their frame sizes from the collision-actor
    // table; each is added here with its painter once that table exists.
    void RegisterActorSheets(SheetRegistry&)
    {
    }
}
