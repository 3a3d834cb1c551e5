// The image decode path of a surface: the first byte picks the file's
// extension (PNG, BMP, JPG), the rest is the file.
#include "FuzzSupport.h"

#include "Renderer_Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    if (size == 0)
        return 0;
    static const char* const names[3] = {"image.png", "image.bmp", "image.jpg"};
    const std::string path = Fuzz::WriteScratchFile(names[data[0] % 3], data + 1, size - 1);
    Renderer::Surface surface(Core::String(path.c_str()));
    return 0;
}
