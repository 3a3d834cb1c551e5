// A raw surface file (any file that is no PNG, BMP or JPEG image).
#include "FuzzSupport.h"

#include "Renderer_Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    const std::string path = Fuzz::WriteScratchFile("surface.raw", data, size);
    Renderer::Surface surface(Core::String(path.c_str()));
    return 0;
}
