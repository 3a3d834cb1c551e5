// A saved collision engine: loaded, stepped once, saved again.
#include "FuzzSupport.h"

#include "Collision_Engine.h"
#include "Core_MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    Collision2D::CollisionEngine engine;
    Core::MemoryFile reader(data, uint32_t(size));
    engine.Load(reader);
    engine.Update(1.0f / 60.0f);
    Core::MemoryFile out;
    engine.Save(out);
    return 0;
}
