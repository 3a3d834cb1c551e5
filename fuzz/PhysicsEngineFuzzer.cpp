// A saved physics engine: loaded, stepped once, saved again.
#include "FuzzSupport.h"

#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Physics_PhysicsEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    Core::SmartPointer<Physics2D::PhysicsEngine> engine(LUMORA_NEW Physics2D::PhysicsEngine);
    {
        Core::MemoryFile reader(data, uint32_t(size));
        // The reader lives only inside this block, so the step and the save below run after the
        // stream that Load read is gone.
        engine->Load(&reader);
    }
    // One step of a sixtieth of a second, over whatever Load made of the bytes.
    engine->Update(1.0f / 60.0f);
    Core::MemoryFile out;
    engine->Save(&out);
    return 0;
}
