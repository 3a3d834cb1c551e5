// A skin's image description file (".gui"), read as a skin image reads it.
#include "FuzzSupport.h"

#include "Core_MemoryFile.h"
#include "GUI_GuiImage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    Core::MemoryFile file(data, uint32_t(size));
    GUI::ImageFrameVector frames;
    GUI::GuiImage::ReadDescription(file, frames);
    // No more frames than the cap, and nothing that is not a number.
    if (frames.size() > GUI::GuiImage::MaxFrames || frames.capacity() > GUI::GuiImage::MaxFrames)
        std::abort();
    for (const GUI::ImageFrame& frame : frames)
        if (!frame.IsFinite())
            std::abort();
    return 0;
}
