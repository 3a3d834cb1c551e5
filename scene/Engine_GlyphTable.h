#pragma once
// The metrics half of a bitmap font: every character's record and the eight
// headers of the glyph file, and the measurement of text laid out with them.
// It reads the glyph file and needs no atlas or renderer.
//
// Glyph file, little-endian, no padding: u32 N; N UTF-16 units of display
// name (skipped); eight i32 headers (2 and 6: vertical offsets used by
// measurement, 4: cell size, 7: line advance); 96 records of 34 bytes: u16
// code, i32 width, advance, height, two unused i32, f32 x offset, i32
// spacing, i32 y offset. A file that is missing or cut short reads as zeros
// from where it stops. The values are kept as read; arithmetic on them is
// done wide enough that no value a file holds can overflow it.
#include "Core_String.h"
#include <cstdint>
#include <cstdio>

namespace Engine
{
    struct Glyph
    {
        std::uint16_t code; // as stored; look-ups go by the record's position
        std::int32_t width;
        std::int32_t advance;
        std::int32_t height;
        std::int32_t unused1;
        std::int32_t unused2;
        float xOffset;
        std::int32_t spacing;
        std::int32_t yOffset;
    };

    class GlyphTable
    {
    public:
        enum
        {
            FirstCharacter = 32,
            GlyphCount = 96,
            HeaderCount = 8
        };

        // Every record and header zero.
        GlyphTable();

        // Reads a glyph file from its start; a null file leaves everything
        // zero. False when the file was cut short (the fields past the cut
        // read as zero).
        bool Read(std::FILE* file);
        // Reads the glyph file at an engine path; a file that is missing or
        // cut short is reported on standard error (Core_FileReport.h).
        void Read(const Core::String& path);

        // The character's record; characters outside 32 to 127 (bytes are
        // signed, so 128 to 255 too) give the space's.
        void GetGlyph(char character, Glyph& glyph) const;
        // Header 1 to 8 of the glyph file, else 0.
        std::int32_t GetHeader(int number) const;

        // The extent of the string as the GUI lays it out. Measuring differs
        // from drawing: '\r' returns to the line start, '\n' moves up, and a
        // space or tab not starting a line adds the space's spacing first.
        void MeasureText(const Core::BasicString& text, float& width, float& height) const;

        // The record index of a character (0, the space, for those outside).
        static int IndexOf(char character);

    private:
        Glyph m_Glyphs[GlyphCount];
        std::int32_t m_Headers[HeaderCount];
    };
}
