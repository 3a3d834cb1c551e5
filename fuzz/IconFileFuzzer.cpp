// A window icon file.
#include "FuzzSupport.h"

#include "PAL_IconFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    PAL::IconImage image;
    // The return value is dropped. Each input only runs through the decoder, into an image made
    // fresh for it.
    PAL::DecodeIconFile(data, size, image);
    return 0;
}
