// A saved rigid body: loaded and saved again.
#include "FuzzSupport.h"

#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Physics_RigidBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    Core::SmartPointer<Physics2D::RigidBody> body(LUMORA_NEW Physics2D::RigidBody);
    {
        Core::MemoryFile reader(data, uint32_t(size));
        // The reader's scope ends before the save, so Save runs without the stream that Load read
        // from.
        body->Load(&reader);
    }
    Core::MemoryFile out;
    // Every loaded body is saved again, whatever Load made of the bytes.
    body->Save(&out);
    return 0;
}
