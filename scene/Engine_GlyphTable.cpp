/*
 * Reads a glyph file into fixed tables of headers and per-character records, and measures text
 * with them. FieldReader decodes little-endian fields and turns any short read into zeros from
 * then on, so Read fills every field whatever the file holds; the path overload only opens the
 * file and reports problems. IndexOf sends out-of-range characters to the space's record.
 * MeasureText walks a string, builds one box per character and unites the boxes into the extent.
 */
#include "Engine_GlyphTable.h"
#include "Core_FileReport.h"
#include "PAL_FileSystem.h"
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
    // Reads little-endian fields one by one; once a read comes up short,
    // that field and every later one read as zero.
    class FieldReader
    {
    public:
        // A null file starts out failed, so every field reads as zero without touching the file.
        explicit FieldReader(std::FILE* file) : m_File(file), m_Failed(file == nullptr) {}

        std::uint32_t Unsigned(int bytes)
        {
            unsigned char data[4] = {};
            // A partial read also fails: the bytes that were read are dropped and the field is
            // zero, never half-filled.
            if (!m_Failed && std::fread(data, 1, std::size_t(bytes), m_File) != std::size_t(bytes))
                m_Failed = true;
            if (m_Failed)
                return 0;
            std::uint32_t value = 0;
            // The loop starts at the last byte, the most significant; for example, bytes 0x34 0x12
            // with a size of 2 give 0x1234.
            for (int i = bytes - 1; i >= 0; --i)
                value = (value << 8) | data[i];
            return value;
        }
        std::int32_t Signed() { return std::int32_t(Unsigned(4)); }
        float Float()
        {
            const std::uint32_t bits = Unsigned(4);
            float value;
            std::memcpy(&value, &bits, sizeof(value));
            return value;
        }
        bool Failed() const { return m_Failed; }
        void Skip(std::uint64_t bytes)
        {
            // A skip past the end only makes the reads after it fail.
            if (!m_Failed && std::fseek(m_File, long(std::min<std::uint64_t>(bytes, 0x7FFFFFFFu)), SEEK_CUR) != 0)
                m_Failed = true;
        }

    private:
        std::FILE* m_File;
        bool m_Failed;
    };

    struct Box
    {
        float left, bottom, width, height;
    };

    // The smallest box holding both; for example, {0, 0, 2, 1} and {1, -1, 2, 1} give {0, -1, 3,
    // 2}.
    Box Unite(const Box& a, const Box& b)
    {
        const float left = std::min(a.left, b.left);
        const float bottom = std::min(a.bottom, b.bottom);
        const float right = std::max(a.left + a.width, b.left + b.width);
        const float top = std::max(a.bottom + a.height, b.bottom + b.height);
        return Box{left, bottom, right - left, top - bottom};
    }
}

Engine::GlyphTable::GlyphTable()
{
    // Zeroed, so a font whose file never opens still gives defined, all-zero metrics.
    std::memset(m_Glyphs, 0, sizeof(m_Glyphs));
    std::memset(m_Headers, 0, sizeof(m_Headers));
}

void Engine::GlyphTable::Read(const Core::String& path)
{
    std::FILE* file = PAL::OpenFile(path, "rb");
    if (!file)
    {
        const Core::String reason = Core::String("the font's glyph file cannot be opened (") + std::strerror(errno) +
                                    "); its texts take no room and show nothing";
        Core::ReportFileErrorOnce(path.c_str(), reason.c_str());
        return;
    }
    const bool whole = Read(file);
    // Closed before reporting, whether or not the read finished.
    std::fclose(file);
    if (!whole)
        Core::ReportFileErrorOnce(path.c_str(), "the font's glyph file is cut short; the glyphs past the cut take no "
                                                "room and show nothing");
}

bool Engine::GlyphTable::Read(std::FILE* file)
{
    if (!file)
        return false;
    FieldReader reader(file);
    // The display name: N 16-bit units, whatever the host's wide character.
    const std::uint32_t nameLength = reader.Unsigned(4);
    // Two bytes per unit, done in 64 bits so a length near 2^32 cannot wrap; for example, a name
    // of 5 units skips 10 bytes.
    reader.Skip(2ull * nameLength);
    for (std::int32_t& header : m_Headers)
        header = reader.Signed();
    for (Glyph& glyph : m_Glyphs)
    {
        // The stored code is not checked: record k always stands for character 32 + k.
        glyph.code = std::uint16_t(reader.Unsigned(2));
        glyph.width = reader.Signed();
        glyph.advance = reader.Signed();
        glyph.height = reader.Signed();
        glyph.unused1 = reader.Signed();
        glyph.unused2 = reader.Signed();
        glyph.xOffset = reader.Float();
        glyph.spacing = reader.Signed();
        glyph.yOffset = reader.Signed();
    }
    return !reader.Failed();
}

int Engine::GlyphTable::IndexOf(char character)
{
    // Going through signed char makes bytes 128 to 255 negative whatever the signedness of plain
    // char; for example, 'A' (65) gives 33 and 0x80 gives -128, so it maps to 0.
    const int code = static_cast<signed char>(character);
    return code < FirstCharacter || code >= FirstCharacter + GlyphCount ? 0 : code - FirstCharacter;
}

void Engine::GlyphTable::GetGlyph(char character, Glyph& glyph) const
{
    glyph = m_Glyphs[IndexOf(character)];
}

std::int32_t Engine::GlyphTable::GetHeader(int number) const
{
    // Numbers outside 1 to 8 give 0 rather than reading past the table.
    return number >= 1 && number <= HeaderCount ? m_Headers[number - 1] : 0;
}

void Engine::GlyphTable::MeasureText(const Core::BasicString& text, float& width, float& height) const
{
    width = 0.0f;
    height = 0.0f;
    if (text.empty())
        return;
    // Headers 7, 2 and 6 of the file sit in slots 6, 1 and 5.
    const float lineAdvance = float(m_Headers[6]);
    const float offset2 = float(m_Headers[1]);
    const float offset6 = float(m_Headers[5]);
    // Tab (code 9) also maps to record 0, so a tab takes the space's spacing and four spaces'
    // width.
    const float space = float(m_Glyphs[0].advance);
    const float tab = 4.0f * space;
    float x = 0.0f;
    // The first line starts at header 4, the cell size, and each newline raises y by the line
    // advance.
    float y = float(m_Headers[3]);
    Box extent{0.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        Box box;
        if (c == '\r')
        {
            // A leading '\r' adds no box, so the next character is united with the zero start box
            // instead of replacing it, which pulls the origin into the extent.
            x = 0.0f;
            continue;
        }
        if (c == '\n')
        {
            // A newline adds a column one unit wide and one line high at the current point; x is
            // kept.
            box = Box{x, y, 1.0f, lineAdvance};
            y += lineAdvance;
        }
        else
        {
            Glyph glyph;
            GetGlyph(c, glyph);
            // The spacing added here for an ordinary glyph is taken back from its advance below,
            // so past the line start x moves by exactly the advance, and at x = 0 by the advance
            // less the spacing.
            if (x != 0.0f)
                x += float(glyph.spacing);
            if (c == ' ')
            {
                box = Box{x, y - offset2, space, 1.0f};
                x += space;
            }
            else if (c == '\t')
            {
                box = Box{x, y - offset2, tab, 1.0f};
                x += tab;
            }
            else
            {
                // For example, with y 32, header 6 at 4, header 2 at 2 and a y offset of 3, the
                // bottom is 32 - 6 + 3 = 29.
                box = Box{x, y - (offset6 + offset2) + float(glyph.yOffset), float(glyph.width),
                          float(glyph.height)};
                // Both values come from the file as they are: their difference
                // is taken in 64 bits, where no pair of them overflows.
                x += float(std::int64_t(glyph.advance) - std::int64_t(glyph.spacing));
            }
        }
        // The first character's box replaces the start; the others unite with it.
        extent = i == 0 ? box : Unite(extent, box);
    }
    // Only the size is returned; the extent's left and bottom, which may be nonzero, are dropped.
    width = extent.width;
    height = extent.height;
}
