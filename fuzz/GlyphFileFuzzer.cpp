// A bitmap font's glyph file, read and used to measure texts.
#include "FuzzSupport.h"

#include "Engine_GlyphTable.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    Engine::GlyphTable table;
    // An empty input skips Read, leaving the table as constructed.
    if (size != 0)
    {
        std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        table.Read(file);
        if (file)
            std::fclose(file);
    }
    float width = 0, height = 0;
    // Measured whatever Read did, including tabs, line breaks, punctuation and bytes above 127.
    for (const char* text : {"A", "Hello, world", "\tx y\r\nz\n", "~}|{ !\"#", "\x80\xff"})
        table.MeasureText(text, width, height);
    return 0;
}
