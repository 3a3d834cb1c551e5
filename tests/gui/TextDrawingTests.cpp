// Text drawn by the GUI drawing object: the pen rules (the pen-at-zero rule,
// tabs, spaces, line breaks), glyph quads clipped on the CPU with their
// texture coordinates, the indices of the quads, the effect and colour of the
// run, what is queued, and the string render context itself.
#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Engine_BitmapFont.h"
#include "Engine_RenderQueue.h"
#include "Engine_StringRenderContext.h"
#include "GUITestSupport.h"
#include "GUI_Graphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Core::SmartPointer;
using Engine::StringRenderContext;
using GUI::Graphics;
using GUI::NRectangle;

namespace
{
    // Appends value in little-endian order, size bytes long.
    void Put(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size = 4)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(std::uint8_t(value >> (8 * i)));
    }

    // A font whose cells are 16 pixels in a 256-texel atlas, with lines 20
    // apart; every glyph advances 8, is spaced 1 and offset 0.5.
    Core::String WriteFont()
    {
        const std::string base = SceneTest::TemporaryFolder() + "\\Cells";
        SceneTest::WritePng(base + ".png", 256, 256, std::vector<std::uint8_t>(256 * 256 * 4, 255));
        std::vector<std::uint8_t> bytes;
        Put(bytes, 0); // no display name
        for (std::int32_t header : {0, 0, 0, 16, 0, 0, 20, 0})
            Put(bytes, std::uint32_t(header));
        const float offset = 0.5f;
        std::uint32_t offsetBits;
        // memcpy gives the float's bit pattern without breaking aliasing rules.
        std::memcpy(&offsetBits, &offset, 4);
        // Glyphs cover character codes 32 to 127, each a 2-byte code followed by eight 32-bit
        // fields.
        for (int k = 0; k < 96; ++k)
        {
            Put(bytes, std::uint32_t(32 + k), 2);
            for (std::uint32_t value : {8u, 8u, 16u, 0u, 0u, offsetBits, 1u, 0u})
                Put(bytes, value); // width, advance, height, two unused, x offset, spacing, y offset
        }
        SceneTest::WriteFile(base + ".lbf", bytes);
        // Returns the path without an extension; the font loads Cells.png and Cells.lbf from it.
        return Core::String(base);
    }

    struct Quad
    {
        float left, bottom, right, top;
    };

    class TextDrawing : public GUITest::GUIFixture
    {
    protected:
        TextDrawing() : font(LUMORA_NEW Engine::BitmapFont(WriteFont())), context(LUMORA_NEW StringRenderContext) {}

        // The quads of the context, from its corners.
        std::vector<Quad> Quads() const
        {
            std::vector<Quad> quads;
            // Vertices are read four at a time as one quad: 0 bottom-left, 1 bottom-right, 2
            // top-right, 3 top-left, all at z 0; a trailing partial group is ignored.
            for (std::size_t i = 0; i + 3 < context->vertices.size(); i += 4)
            {
                const Math::Vector3D* v = &context->vertices[i];
                EXPECT_EQ(v[0].x, v[3].x);
                EXPECT_EQ(v[1].x, v[2].x);
                EXPECT_EQ(v[0].y, v[1].y);
                EXPECT_EQ(v[2].y, v[3].y);
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(0.0f, v[c].z);
                quads.push_back(Quad{v[0].x, v[0].y, v[1].x, v[2].y});
            }
            return quads;
        }

        // Indices 4n, 4n + 1, 4n + 2, 4n, 4n + 2, 4n + 3 for n quads.
        void ExpectIndices(std::size_t quads) const
        {
            // There must be six indices and four texture coordinates per quad; index 7, for
            // example, is 4 * 1 + pattern[1] = 5.
            ASSERT_EQ(6 * quads, context->indices.size());
            ASSERT_EQ(4 * quads, context->texCoords.size());
            const std::uint16_t pattern[6] = {0, 1, 2, 0, 2, 3};
            for (std::size_t i = 0; i < context->indices.size(); ++i)
                ASSERT_EQ(4 * (i / 6) + pattern[i % 6], context->indices[i]) << i;
        }

        Graphics graphics;
        SmartPointer<Engine::BitmapFont> font;
        SmartPointer<StringRenderContext> context;
    };

    // Character 32 + k sits in cell k: ten a row, row 0 at the top.
    const float CellU = 16.0f / 256.0f;
    // 'A' is 65, cell 33: column 3 and row 3, so its left u is 3 * 0.0625 = 0.1875 and its top v
    // is 1 - 0.1875 = 0.8125.
    float LeftU(char c) { return float((c - 32) % 10) * CellU; }
    float TopV(char c) { return 1.0f - float((c - 32) / 10) * CellU; }
}

TEST_F(TextDrawing, PenRulesPlaceEachGlyph)
{
    // Nothing is clipped here: only the layout shows.
    graphics.SetClipRectangle(NRectangle(-1000, -1000, 3000, 3000));
    struct Case
    {
        const char* name;
        const char* text;
        float x, y;
        std::vector<std::pair<float, float>> corners; // left, bottom of each glyph
    };
    // A space advances the pen by 8 and draws nothing (B at 10 + 8 + 8 = 26); the tab here moves
    // the pen from 18 to 50; "\r\n" returns to x 10 and goes down by the line height of 20; a lone
    // "\r" is skipped.
    const Case cases[] = {
        // At pen 0 the glyph sits at its own offset, with no spacing.
        {"at 0", "AB", 0, 100, {{-0.5f, 100}, {7, 100}}},
        {"at 10", "AB", 10, 100, {{10, 100}, {18, 100}}},
        {"space", "A B", 10, 100, {{10, 100}, {26, 100}}},
        {"tab", "A\tB", 10, 100, {{10, 100}, {50, 100}}},
        {"line break", "A\r\nB", 10, 100, {{10, 100}, {10, 80}}},
        {"carriage return only", "A\rB", 10, 100, {{10, 100}, {18, 100}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same context is filled again for each case, so each case sees only its own run.
        graphics.DrawText(*context, c.x, c.y, Core::String(c.text), font.Get());
        EXPECT_TRUE(context->visible);
        const std::vector<Quad> quads = Quads();
        ASSERT_EQ(c.corners.size(), quads.size());
        for (std::size_t i = 0; i < quads.size(); ++i)
        {
            EXPECT_EQ(c.corners[i].first, quads[i].left) << i;
            EXPECT_EQ(c.corners[i].second, quads[i].bottom) << i;
            // Quads are the 16-unit cell, not the 8-unit advance, so neighbouring glyphs overlap.
            EXPECT_EQ(c.corners[i].first + 16, quads[i].right) << i;
            EXPECT_EQ(c.corners[i].second + 16, quads[i].top) << i;
        }
        ExpectIndices(quads.size());
    }
}

TEST_F(TextDrawing, TextureCoordinatesAreTheCellsCutWithTheQuad)
{
    graphics.SetClipRectangle(NRectangle(0, 0, 800, 600));
    graphics.DrawText(*context, 0, 100, Core::String("AB"), font.Get());
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(2u, quads.size());
    // "A" at -0.5 loses half a pixel, 1/32 of its cell, on the left.
    EXPECT_EQ(0.0f, quads[0].left);
    // The half pixel cut from "A" at -0.5 is 0.5 / 16 of the cell, which is 1/32 of CellU in u.
    const float a = LeftU('A') + CellU / 32.0f;
    // The bottom v is one cell below the top; the corners are in the order Quads reads them.
    const float expectedA[4][2] = {{a, TopV('A') - CellU},
                                   {LeftU('A') + CellU, TopV('A') - CellU},
                                   {LeftU('A') + CellU, TopV('A')},
                                   {a, TopV('A')}};
    const float expectedB[4][2] = {{LeftU('B'), TopV('B') - CellU},
                                   {LeftU('B') + CellU, TopV('B') - CellU},
                                   {LeftU('B') + CellU, TopV('B')},
                                   {LeftU('B'), TopV('B')}};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_FLOAT_EQ(expectedA[c][0], context->texCoords[std::size_t(c)].u) << c;
        EXPECT_FLOAT_EQ(expectedA[c][1], context->texCoords[std::size_t(c)].v) << c;
        EXPECT_FLOAT_EQ(expectedB[c][0], context->texCoords[std::size_t(4 + c)].u) << c;
        EXPECT_FLOAT_EQ(expectedB[c][1], context->texCoords[std::size_t(4 + c)].v) << c;
    }
}

TEST_F(TextDrawing, GlyphCutBelowOnePixelIsLeftOutButStillAdvances)
{
    // "A" covers -5 to 11 and keeps 0.5 of it; "B" (3 to 19) and "C" (11 to
    // 27) follow where A's advance put them.
    graphics.SetClipRectangle(NRectangle(10.5f, 0, 100, 600));
    graphics.DrawText(*context, -5, 100, Core::String("ABC"), font.Get());
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(2u, quads.size());
    EXPECT_EQ(10.5f, quads[0].left);
    EXPECT_EQ(19.0f, quads[0].right);
    EXPECT_EQ(11.0f, quads[1].left);
    EXPECT_EQ(27.0f, quads[1].right);
    ExpectIndices(2);
}

TEST_F(TextDrawing, RunIsNearestFilteredInTheColourWithTheOpacity)
{
    // Smoothing is on, yet the run below still uses the image effect.
    graphics.SetSmooth(true);
    graphics.SetColor(Math::Color(0.2f, 0.4f, 0.6f, 0.0f));
    graphics.SetOpacity(0.5f);
    graphics.SetDepth(7.0f);
    graphics.DrawText(*context, 10, 10, Core::String("Hi"), font.Get());
    EXPECT_EQ(graphics.GetImageEffect().Get(), context->effect.Get());
    EXPECT_EQ(font->GetTexture().Get(), context->texture.Get());
    // The alpha is the opacity 0.5, not the colour's alpha 0 times the opacity, which would be 0.
    EXPECT_EQ(Math::Color(0.2f, 0.4f, 0.6f, 0.5f), context->color);
    EXPECT_EQ(7.0f, context->depth);
    EXPECT_TRUE(context->IsDrawable());
    // Submitting a drawable run queues one screen object.
    graphics.SubmitText(context);
    EXPECT_EQ(1, QueuedScreenObjects());
}

TEST_F(TextDrawing, TextOutsideTheClipRectangleIsNotQueued)
{
    // A visible first run shows that each case below turns visible off.
    graphics.DrawText(*context, 10, 10, Core::String("Hi"), font.Get());
    ASSERT_TRUE(context->visible);
    struct Case
    {
        const char* name;
        float x;
        const char* text;
        const Engine::BitmapFont* font;
    };
    // Three ways to get no run: past the right edge of the display, no text, or no font.
    const Case cases[] = {
        {"right of the display", 900, "Hi", font.Get()},
        {"empty", 10, "", font.Get()},
        {"no font", 10, "Hi", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        graphics.DrawText(*context, c.x, 10, Core::String(c.text), c.font);
        EXPECT_FALSE(context->visible);
        // Earlier vertices, indices and coordinates are all cleared, not just hidden.
        EXPECT_TRUE(context->vertices.empty() && context->indices.empty() && context->texCoords.empty());
        graphics.SubmitText(context);
        EXPECT_EQ(0, QueuedScreenObjects());
    }
}

TEST_F(TextDrawing, LongRunStopsWhereSixteenBitIndicesEnd)
{
    graphics.SetClipRectangle(NRectangle(0, 0, 1.0e6f, 600));
    const std::string text(std::size_t(Graphics::MaxGlyphsPerRun + 10), 'A');
    graphics.DrawText(*context, 10, 10, Core::String(text.c_str()), font.Get());
    ASSERT_EQ(4u * Graphics::MaxGlyphsPerRun, context->vertices.size());
    ExpectIndices(std::size_t(Graphics::MaxGlyphsPerRun));
    // The last index of n quads is 4n - 1, so 65535 means 16384 glyphs, the most 16-bit indices
    // can reach.
    EXPECT_EQ(65535, context->indices.back());
    // The last glyph kept is where the pen put it.
    EXPECT_EQ(10.0f + 8.0f * float(Graphics::MaxGlyphsPerRun - 1), context->vertices[context->vertices.size() - 4].x);
}

TEST_F(TextDrawing, StringContextResetsToAnEmptyUndrawableRun)
{
    StringRenderContext fresh;
    EXPECT_EQ(1, fresh.GetKind());
    EXPECT_EQ(4, fresh.GetPrimitiveKind());
    EXPECT_EQ(Math::Color(0, 0, 0, 1), fresh.GetColor());
    EXPECT_TRUE(fresh.IsVisible());
    // A fresh context is visible but has nothing to draw, and all its array pointers are null.
    EXPECT_FALSE(fresh.IsDrawable());
    EXPECT_EQ(nullptr, fresh.GetVertices());
    EXPECT_EQ(nullptr, fresh.GetTexCoords());
    EXPECT_EQ(nullptr, fresh.GetIndices());

    graphics.SetDepth(3.0f);
    graphics.DrawText(*context, 10, 10, Core::String("Hi"), font.Get());
    // "Hi" is two quads, so twelve indices.
    EXPECT_EQ(12, context->GetIndexCount());
    EXPECT_EQ(&context->vertices[0].x, context->GetVertices());
    // Set to false so that Reset is seen to restore visible to true.
    context->visible = false;
    context->Reset();
    EXPECT_FALSE(context->IsDrawable());
    EXPECT_TRUE(context->IsVisible());
    EXPECT_EQ(0, context->GetIndexCount());
    EXPECT_EQ(nullptr, context->GetVertices());
    // The depth of 3 copied from the drawing object is reset to 0.
    EXPECT_EQ(0.0f, context->GetDepth());
    EXPECT_EQ(Math::Color(0, 0, 0, 1), context->GetColor());
    EXPECT_EQ(nullptr, context->texture.Get());
}

TEST_F(TextDrawing, DrawingStateRecordNamesTheFontByItsFileName)
{
    graphics.SetFont(font);
    Core::MemoryFile written;
    graphics.Save(written);
    // The record ends with the font's name: a u32 length and the bytes.
    const std::string bytes(reinterpret_cast<const char*>(written.GetData()), written.GetSize());
    // The font's name is "Cells", the file name without its folder; the literal holds zero bytes,
    // so its length of 9 is passed.
    EXPECT_EQ(std::string("\x05\0\0\0Cells", 9), bytes.substr(bytes.size() - 9));
}

namespace
{
    // Uses the recording renderer so the draw issued by the render queue can be inspected.
    class TextDrawingRecorded : public GUITest::RecordingFixture
    {
    };
}

TEST_F(TextDrawingRecorded, RunIsDrawnAsOneIndexedDraw)
{
    Graphics graphics;
    SmartPointer<Engine::BitmapFont> font(LUMORA_NEW Engine::BitmapFont(WriteFont()));
    SmartPointer<StringRenderContext> context(LUMORA_NEW StringRenderContext);
    graphics.DrawText(*context, 10, 10, Core::String("Hey"), font.Get());
    graphics.SubmitText(context);
    // Cleared so that only the queue's HUD pass is seen.
    recorder->draws.clear();
    Engine::GetRenderQueue()->RenderHUD();
    ASSERT_EQ(1u, recorder->draws.size());
    const Testing::RecordingRenderer::Draw& draw = recorder->draws[0];
    EXPECT_EQ("DrawIndexRange", draw.call);
    EXPECT_EQ(4, draw.primitiveType);
    EXPECT_EQ(0, draw.first);
    // "Hey" is three quads, 18 indices, so the range runs 0 to 17.
    EXPECT_EQ(17, draw.last);
    // The draw points at the context's own index, vertex and coordinate arrays.
    EXPECT_EQ(context->indices.data(), draw.indices16);
    EXPECT_EQ(&context->vertices[0].x, draw.vertices);
    EXPECT_EQ(&context->texCoords[0].u, draw.texCoords0);
}
