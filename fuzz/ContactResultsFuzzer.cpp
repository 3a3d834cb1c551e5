// Saved contact results of one moving object: loaded, saved, copied.
#include "FuzzSupport.h"

#include "Collision_Utilities.h"
#include "Core_MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    Collision2D::CollisionResults results;
    Core::MemoryFile reader(data, uint32_t(size));
    results.Load(reader);
    Core::MemoryFile out;
    results.Save(out);
    Collision2D::CollisionResults copy;
    copy = results;
    return 0;
}
