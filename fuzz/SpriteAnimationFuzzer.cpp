// A saved sprite animation: loaded, its frames and loop range read back, and
// saved again. (Without a renderer a named sheet loads as the test pattern.)
#include "FuzzSupport.h"

#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Engine_SpriteAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    Core::SmartPointer<Engine::SpriteAnimation> animation(LUMORA_NEW Engine::SpriteAnimation);
    {
        Core::MemoryFile reader(data, uint32_t(size));
        animation->Load(&reader);
    }
    std::uint32_t start = 0, end = 0;
    animation->GetLoopRange(start, end);
    animation->GetFrame(start);
    animation->GetFrame(end);
    Core::MemoryFile out;
    animation->Save(&out);
    return 0;
}
