// A saved moving collision object: loaded and saved again.
#include "FuzzSupport.h"

#include "Collision_DynamicObject.h"
#include "Core_MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    Collision2D::DynamicObject object{Collision2D::ForLoading()};
    Core::MemoryFile reader(data, uint32_t(size));
    object.Load(reader);
    Core::MemoryFile out;
    object.Save(out);
    return 0;
}
