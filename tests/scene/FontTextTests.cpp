// Bitmap fonts and texts over a real renderer (fonts load their atlas as a
// texture): the glyph file's layout, texture coordinates, layout and
// measurement, culling, streams and the font cache.
#include "Core_MemoryFile.h"
#include "Engine_BitmapFont.h"
#include "Engine_FontCache.h"
#include "Engine_Text.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using Core::SmartPointer;
using namespace Engine;

namespace
{
    // Eight 32-bit values written after the font name. The tests read them back as GetHeader(1) to
    // GetHeader(8). The 7th, 30, is expected as the line height and the 4th, 25, as the cell size.
    const std::int32_t Headers[8] = {11, 3, 13, 25, 15, 4, 30, 17};

    // The synthetic metrics of character 32 + k.
    Glyph Metrics(int k)
    {
        // Every field depends on k through a different modulus, so neighbouring characters differ
        // and a record read from the wrong place is caught. For 'A' (k = 33): width 13, advance
        // 12, xOffset 0.5, spacing 2, yOffset 5.
        Glyph glyph;
        glyph.code = std::uint16_t(32 + k);
        glyph.width = 10 + k % 5;
        glyph.advance = 12 + k % 3;
        glyph.height = 20;
        // The two unused fields carry -1 and -2 only to fill their slots; ExpectGlyph does not
        // compare them.
        glyph.unused1 = -1;
        glyph.unused2 = -2;
        glyph.xOffset = 0.5f * float(k % 4);
        glyph.spacing = 1 + k % 2;
        glyph.yOffset = k % 7;
        return glyph;
    }

    void Put(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size = 4)
    {
        // Writes the value little-endian, lowest byte first, in size bytes.
        for (int i = 0; i < size; ++i)
            bytes.push_back(std::uint8_t(value >> (8 * i)));
    }

    // A glyph file written field by field: N name units, the headers, 96 records.
    std::vector<std::uint8_t> GlyphFile(std::uint32_t nameUnits)
    {
        // Layout: a 4-byte unit count, that many 2-byte 'N' units, eight 4-byte headers, then 96
        // records of 2 + 8 x 4 = 34 bytes. With no name the records start at 4 + 32 = 36.
        std::vector<std::uint8_t> bytes;
        Put(bytes, nameUnits);
        for (std::uint32_t i = 0; i < nameUnits; ++i)
            Put(bytes, 'N', 2);
        for (std::int32_t header : Headers)
            Put(bytes, std::uint32_t(header));
        for (int k = 0; k < 96; ++k)
        {
            const Glyph g = Metrics(k);
            std::uint32_t offset;
            // Copying the float's bits, not converting its value, stores xOffset as its raw 4-byte
            // pattern.
            std::memcpy(&offset, &g.xOffset, 4);
            Put(bytes, g.code, 2);
            // Record order after the 2-byte code: width, advance, height, unused1, unused2,
            // xOffset, spacing, yOffset.
            for (std::uint32_t value : {std::uint32_t(g.width), std::uint32_t(g.advance), std::uint32_t(g.height),
                                        std::uint32_t(g.unused1), std::uint32_t(g.unused2), offset,
                                        std::uint32_t(g.spacing), std::uint32_t(g.yOffset)})
                Put(bytes, value);
        }
        return bytes;
    }

    void ExpectGlyph(const Glyph& expected, const Glyph& actual)
    {
        EXPECT_EQ(expected.code, actual.code);
        EXPECT_EQ(expected.width, actual.width);
        EXPECT_EQ(expected.advance, actual.advance);
        EXPECT_EQ(expected.height, actual.height);
        EXPECT_EQ(expected.xOffset, actual.xOffset);
        EXPECT_EQ(expected.spacing, actual.spacing);
        EXPECT_EQ(expected.yOffset, actual.yOffset);
    }

    class FontTest : public ::testing::Test
    {
    protected:
        // The GL scene is 800 by 600 pixels.
        FontTest() : gl(800, 600) {}

        // A font "name" in the test folder: a 256-texel atlas and a glyph
        // file (whole, or cut to its first bytes).
        Core::String WriteFont(const std::string& name, std::uint32_t nameUnits, std::size_t cut = 0)
        {
            // The font is identified by the base path without an extension. The atlas goes to
            // base.png and the glyph file to base.lbf beside it.
            const std::string base = SceneTest::TemporaryFolder() + "\\" + name;
            // A 256x256 RGBA atlas with every byte 200. The tests depend only on its 256-texel
            // width.
            SceneTest::WritePng(base + ".png", 256, 256, std::vector<std::uint8_t>(256 * 256 * 4, 200));
            std::vector<std::uint8_t> bytes = GlyphFile(nameUnits);
            // A cut of 0 keeps the whole file; any other value truncates it to that many bytes.
            if (cut)
                bytes.resize(cut);
            SceneTest::WriteFile(base + ".lbf", bytes);
            return Core::String(base);
        }

        SmartPointer<Text> MakeText(const char* text, const SmartPointer<BitmapFont>& font)
        {
            // The holder gives the text a parent in the scene. A text without a parent is shown
            // below to queue nothing.
            SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
            SmartPointer<Text> node(LUMORA_NEW Text(text, false));
            node->SetFont(font);
            holder->AddChild(node);
            gl.scene->AddChild(holder);
            return node;
        }

        // The left edge (x of the first vertex) of the quad of character i.
        static float QuadLeft(const Text& text, int i)
        {
            // Each character owns six vertices, so character i starts at vertex 6 x i.
            return text.GetMesh()->GetVertices()[std::size_t(6 * i)].x;
        }

        SceneTest::GLScene gl;
    };
}

TEST_F(FontTest, HeadersAndRecordsFollowTheName)
{
    // A name of 0 or 8 units must not shift the headers or records, so the reader has to skip the
    // name by its count.
    for (std::uint32_t units : {0u, 8u})
    {
        const Core::String base = WriteFont("named" + std::to_string(units), units);
        SmartPointer<BitmapFont> font(LUMORA_NEW BitmapFont(base));
        for (int h = 0; h < 8; ++h)
            EXPECT_EQ(Headers[h], font->GetHeader(h + 1)) << units;
        EXPECT_EQ(30.0f, font->GetLineHeight());
        EXPECT_EQ(25, font->GetCellSize());
        // ' ', 'A', '~' and 0x7f are the first record, a middle one and the last two of the 96
        // (codes 32 to 127).
        for (char c : {' ', 'A', '~', '\x7f'})
        {
            Glyph glyph;
            font->GetGlyph(c, glyph);
            ExpectGlyph(Metrics(c - 32), glyph);
        }
        EXPECT_EQ(base.ToStdString(), font->GetFontName().ToStdString());
    }
}

TEST_F(FontTest, CellsComeFromTheAtlasWidthWithRowZeroAtTheTop)
{
    SmartPointer<BitmapFont> font(LUMORA_NEW BitmapFont(WriteFont("atlas", 0)));
    GlyphTexCoords a;
    // The cell index is code - 32, so 'A' is 33. With 256 / 25 = 10 cells per row, that is column
    // 3 and row 3, giving u from 75 to 100. With row 0 at the top, v runs from 256 - 75 - 25 = 156
    // to 256 - 75 = 181, over 256.
    font->GetGlyphTexCoords('A', a);
    EXPECT_FLOAT_EQ(75.0f / 256, a.corners[0].u);
    EXPECT_FLOAT_EQ(156.0f / 256, a.corners[0].v);
    EXPECT_FLOAT_EQ(100.0f / 256, a.corners[1].u);
    EXPECT_FLOAT_EQ(156.0f / 256, a.corners[1].v);
    EXPECT_FLOAT_EQ(100.0f / 256, a.corners[2].u);
    EXPECT_FLOAT_EQ(181.0f / 256, a.corners[2].v);
    EXPECT_FLOAT_EQ(75.0f / 256, a.corners[3].u);
    EXPECT_FLOAT_EQ(181.0f / 256, a.corners[3].v);
    GlyphTexCoords space;
    font->GetGlyphTexCoords(' ', space);
    // The space is cell 0, row 0, so its top edge is at v = 256/256 = 1.
    EXPECT_FLOAT_EQ(1.0f, space.corners[3].v);
}

TEST_F(FontTest, CharactersOutsideTheTableAreTheSpace)
{
    SmartPointer<BitmapFont> font(LUMORA_NEW BitmapFont(WriteFont("outside", 0)));
    GlyphTexCoords space;
    font->GetGlyphTexCoords(' ', space);
    // Codes 200, 1, 0 and 128 all lie outside 32 to 127; each falls back to the space's metrics
    // and texture cell.
    for (char c : {char(200), '\x01', '\0', char(128)})
    {
        Glyph glyph;
        font->GetGlyph(c, glyph);
        ExpectGlyph(Metrics(0), glyph);
        GlyphTexCoords coordinates;
        font->GetGlyphTexCoords(c, coordinates);
        EXPECT_EQ(space.corners[2], coordinates.corners[2]);
    }
}

TEST_F(FontTest, MissingOrShortGlyphFilesReadAsZeros)
{
    const std::string missing = SceneTest::TemporaryFolder() + "\\missing";
    SceneTest::WritePng(missing + ".png", 64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 255));
    // With no .lbf file, headers, line height and glyph metrics read as zero, yet the atlas
    // texture still loads.
    SmartPointer<BitmapFont> none(LUMORA_NEW BitmapFont(Core::String(missing)));
    EXPECT_EQ(0, none->GetHeader(4));
    EXPECT_EQ(0.0f, none->GetLineHeight());
    Glyph glyph;
    none->GetGlyph('A', glyph);
    EXPECT_EQ(0, glyph.advance);
    EXPECT_NE(nullptr, none->GetTexture().Get());

    // Cut inside the record of 'A' (record 33 starts at 36 + 33 x 34).
    const std::size_t cut = 36 + 33 * 34 + 10;
    SmartPointer<BitmapFont> shortFont(LUMORA_NEW BitmapFont(WriteFont("short", 0, cut)));
    // '@' is record 32, which lies wholly before the cut, so it reads in full.
    shortFont->GetGlyph('@', glyph);
    ExpectGlyph(Metrics('@' - 32), glyph);
    shortFont->GetGlyph('A', glyph);
    EXPECT_EQ(Metrics(33).width, glyph.width);
    EXPECT_EQ(Metrics(33).advance, glyph.advance);
    EXPECT_EQ(0, glyph.height);
    // 'B' lies wholly after the cut, so even its width is zero.
    shortFont->GetGlyph('B', glyph);
    EXPECT_EQ(0, glyph.width);

    // A name longer than the file only makes the reads after it fail.
    std::vector<std::uint8_t> huge;
    // A unit count of 0xFFFFFFFF in a 4-byte file: the name cannot be skipped, and the header
    // reads after it yield zero.
    Put(huge, 0xFFFFFFFFu);
    const std::string hugeBase = SceneTest::TemporaryFolder() + "\\huge";
    SceneTest::WritePng(hugeBase + ".png", 64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 255));
    SceneTest::WriteFile(hugeBase + ".lbf", huge);
    SmartPointer<BitmapFont> hugeFont(LUMORA_NEW BitmapFont(Core::String(hugeBase)));
    EXPECT_EQ(0, hugeFont->GetHeader(7));
}

TEST_F(FontTest, EveryCharacterOwnsSixVertices)
{
    SmartPointer<BitmapFont> font(LUMORA_NEW BitmapFont(WriteFont("six", 0)));
    // Each string is five characters, including line feed, tab, return, space and codes outside
    // the table. Every one of them still gets six vertices: 5 x 6 = 30.
    for (const char* string : {"ABCDE", "\n\t\r x", "a\x01\xc8z."})
    {
        SmartPointer<Text> text = MakeText(string, font);
        float extents[4];
        text->Layout(extents);
        EXPECT_EQ(30u, text->GetMesh()->GetVertices().size()) << string;
        EXPECT_EQ(30u, text->GetMesh()->GetTexCoords().size()) << string;
        ASSERT_EQ(1, text->GetMesh()->GetPartCount());
        // One blended part covers all vertices, so its last index is 30 - 1 = 29.
        EXPECT_EQ(29, text->GetMesh()->GetPart(0)->last);
        EXPECT_TRUE(text->GetMesh()->GetPart(0)->blended);
    }
}

TEST_F(FontTest, PenAndSpacingRules)
{
    SmartPointer<BitmapFont> font(LUMORA_NEW BitmapFont(WriteFont("pen", 0)));
    const Glyph a = Metrics('A' - 32), b = Metrics('B' - 32), space = Metrics(0);
    float extents[4];

    SmartPointer<Text> ab = MakeText("AB", font);
    ab->Layout(extents);
    // The first quad starts at -xOffset, without rounding: -0.5 for 'A'.
    EXPECT_FLOAT_EQ(-a.xOffset, QuadLeft(*ab, 0));
    // The pen moves by A's advance minus A's spacing plus B's spacing. The quad then shifts left
    // by the rounded-up xOffset: (12 - 2 + 1) - ceil(1.0) = 10.
    EXPECT_FLOAT_EQ(float(a.advance - a.spacing + b.spacing) - std::ceil(b.xOffset), QuadLeft(*ab, 1));
    EXPECT_FLOAT_EQ(-a.xOffset, extents[0]);
    EXPECT_FLOAT_EQ(0.0f, extents[1]);
    // The extents span from the first quad's left (-0.5), with 0 and 25 in slots 1 and 3.
    EXPECT_FLOAT_EQ(25.0f, extents[3]);
    // The quad is the whole cell: 25 wide and high, texture cell 'A'.
    EXPECT_FLOAT_EQ(QuadLeft(*ab, 0) + 25.0f, ab->GetMesh()->GetVertices()[1].x);
    EXPECT_FLOAT_EQ(25.0f, ab->GetMesh()->GetVertices()[2].y);
    EXPECT_FLOAT_EQ(75.0f / 256, ab->GetMesh()->GetTexCoords()[0].u);

    SmartPointer<Text> lines = MakeText("A\nB", font);
    lines->Layout(extents);
    EXPECT_FLOAT_EQ(-b.xOffset, QuadLeft(*lines, 2));
    // 'B' is quad 2 after the line feed's quad 1. It starts back at -1.0 and one line height (30)
    // lower.
    EXPECT_FLOAT_EQ(-30.0f, lines->GetMesh()->GetVertices()[12].y);
    // The line feed's own quad is left at the origin.
    EXPECT_EQ(Math::Vector3D(), lines->GetMesh()->GetVertices()[6]);

    SmartPointer<Text> tab = MakeText("\tA", font);
    tab->Layout(extents);
    // A tab advances four spaces plus A's spacing, then subtracts the rounded xOffset: 4 x 12 + 2
    // - ceil(0.5) = 49.
    EXPECT_FLOAT_EQ(float(4 * space.advance + a.spacing) - std::ceil(a.xOffset), QuadLeft(*tab, 1));

    SmartPointer<Text> ret = MakeText("\rA", font);
    ret->Layout(extents);
    // A return puts the pen back at the line start, so 'A' sits exactly as a first character at
    // -0.5.
    EXPECT_FLOAT_EQ(-a.xOffset, QuadLeft(*ret, 1));

    // No spacing is added before a space, nor after it.
    SmartPointer<Text> spaced = MakeText("A B", font);
    spaced->Layout(extents);
    // A space adds its advance but no spacing of its own. For "A B": (12 - 2 + 12 + 1) - ceil(1.0)
    // = 22.
    EXPECT_FLOAT_EQ(float(a.advance - a.spacing + space.advance + b.spacing) - std::ceil(b.xOffset),
                    QuadLeft(*spaced, 2));
}

TEST_F(FontTest, MeasuringFollowsItsOwnRules)
{
    SmartPointer<BitmapFont> font(LUMORA_NEW BitmapFont(WriteFont("measure", 0)));
    float width = -1, height = -1;
    // An empty string measures 0 by 0, even though both outputs started at -1.
    font->MeasureText("", width, height);
    EXPECT_EQ(0.0f, width);
    EXPECT_EQ(0.0f, height);
    font->MeasureText("\n", width, height);
    // A lone line feed measures 1 wide and one line height (30) tall.
    EXPECT_EQ(1.0f, width);
    EXPECT_EQ(30.0f, height);

    const Glyph a = Metrics('A' - 32), b = Metrics('B' - 32);
    font->MeasureText("A", width, height);
    // Measuring uses the glyph's own width and height (13 by 20 for 'A'), not the 25-texel cell
    // that layout uses.
    EXPECT_EQ(float(a.width), width);
    EXPECT_EQ(float(a.height), height);
    // B starts at A's advance minus A's spacing plus B's spacing.
    font->MeasureText("AB", width, height);
    // 12 - 2 + 1 + 14 = 25 for "AB".
    EXPECT_EQ(float(a.advance - a.spacing + b.spacing + b.width), width);
    // '\r' returns to the line start: B then lies over A.
    font->MeasureText("A\rB", width, height);
    // 'B' overwrites 'A' from the line start, so the width is max(13, 14) = 14.
    EXPECT_EQ(float(std::max(a.width, b.width)), width);
    // A line feed moves up by the line advance.
    font->MeasureText("A\nA", width, height);
    // The second line adds 30 to 'A''s height of 20, giving 50.
    EXPECT_EQ(float(30 + a.height), height);
}

TEST_F(FontTest, MeshStorageIsKeptFromDrawToDraw)
{
    SmartPointer<BitmapFont> font(LUMORA_NEW BitmapFont(WriteFont("storage", 0)));
    SmartPointer<Text> text = MakeText("Hello, world", font);
    float extents[4];
    text->Layout(extents);
    const Math::Vector3D* vertices = text->GetMesh()->GetVertices().data();
    const TexCoord* coordinates = text->GetMesh()->GetTexCoords().data();
    text->Layout(extents);
    // Laying out the same text again must reuse the vertex and texture coordinate storage rather
    // than reallocate it.
    EXPECT_EQ(vertices, text->GetMesh()->GetVertices().data());
    EXPECT_EQ(coordinates, text->GetMesh()->GetTexCoords().data());
    // The text's effect draws from the font's atlas in texture unit 1.
    EXPECT_EQ(font->GetTexture().Get(), text->GetEffect()->GetTexture(1).Get());
}

TEST_F(FontTest, TextsCullUnlessScreenSpaceAndScreenTextDrawsNothingHere)
{
    SmartPointer<BitmapFont> font(LUMORA_NEW BitmapFont(WriteFont("cull", 0)));
    SmartPointer<Camera> camera(LUMORA_NEW Camera(45.0f, 0.1f, 10000.0f));
    SmartPointer<TransformationGroup> eye(LUMORA_NEW TransformationGroup);
    // The camera looks down the z axis at the origin, where the unmoved texts sit.
    eye->SetTransformation(Math::Matrix4x4::Translation(0, 0, SceneTest::PixelDistance(600)));
    eye->AddChild(camera);
    gl.scene->AddChild(eye);

    SmartPointer<Text> near = MakeText("near", font);
    SmartPointer<Text> far = MakeText("far", font);
    // Moving "far" to x = 9000 puts it outside the camera's frustum.
    static_cast<TransformationGroup*>(far->GetParent())->SetTransformation(Math::Matrix4x4::Translation(9000, 0, 0));
    SmartPointer<TransformationGroup> hudHolder(LUMORA_NEW TransformationGroup);
    hudHolder->SetTransformation(Math::Matrix4x4::Translation(9000, 0, 0));
    SmartPointer<Text> hud(LUMORA_NEW Text("hud", false));
    hud->SetFont(font);
    // "hud" sits just as far out, but screen space exempts it from culling and sends it to the
    // screen-space list.
    hud->SetScreenSpace(true);
    hudHolder->AddChild(hud);
    gl.scene->AddChild(hudHolder);
    SmartPointer<Text> screenText(LUMORA_NEW Text("screen", true));
    screenText->SetFont(font);
    hudHolder->AddChild(screenText);

    // Drawing the viewport leaves the camera's frustum in the scene graph.
    gl.scene->viewportCount = 1;
    gl.scene->UpdateScene(0.0f);
    SmartPointer<Viewport> viewport(LUMORA_NEW Viewport(0, 0, 800, 600));
    // Rendering the viewport leaves the camera's frustum in the scene for the direct Render calls
    // below to cull against.
    gl.scene->RenderViewport(camera, viewport);
    RenderQueue& queue = gl.scene->GetQueue();

    near->Render();
    far->Render();
    hud->Render();
    screenText->Render();
    // Only "near" reaches the blended list; "far" is culled and the text built with true queues
    // nothing here.
    ASSERT_EQ(1u, queue.GetBlendedEntries().size());
    EXPECT_EQ(near->GetMesh().Get(), queue.GetBlendedEntries()[0].mesh.Get());
    ASSERT_EQ(1u, queue.GetScreenSpaceEntries().size());
    EXPECT_EQ(hud->GetMesh().Get(), queue.GetScreenSpaceEntries()[0].mesh.Get());
    EXPECT_EQ(near->GetEffect().Get(), queue.GetBlendedEntries()[0].effect.Get());
    // Clearing drops the queued entries.
    queue.Clear();
}

TEST_F(FontTest, TextEntryCarriesColourOpacityAndTheParentsMatrix)
{
    SmartPointer<BitmapFont> font(LUMORA_NEW BitmapFont(WriteFont("entry", 0)));
    SmartPointer<Text> text = MakeText("Hi", font);
    static_cast<TransformationGroup*>(text->GetParent())->SetTransformation(Math::Matrix4x4::Translation(5, 6, 7));
    text->SetColor(Math::Color(0.2f, 0.4f, 0.6f, 0.1f));
    text->SetOpacity(0.5f);
    gl.scene->UpdateScene(0.0f);
    text->Render();
    ASSERT_EQ(1u, gl.scene->GetQueue().GetBlendedEntries().size());
    const RenderEntry& entry = gl.scene->GetQueue().GetBlendedEntries()[0];
    // The opacity replaces the colour's alpha: 0.1 becomes 0.5, while RGB is kept.
    EXPECT_EQ(Math::Color(0.2f, 0.4f, 0.6f, 0.5f), entry.color);
    // The entry carries the parent's world matrix, whose z translation of 7 sits at element 14.
    EXPECT_FLOAT_EQ(7.0f, entry.worldMatrix.m[14]);
    EXPECT_EQ(0, entry.meshPart);
    EXPECT_FALSE(entry.sprite);

    // Nothing without a font, text or parent.
    SmartPointer<Text> orphan(LUMORA_NEW Text("x", false));
    orphan->SetFont(font);
    orphan->Render();
    text->SetText("");
    text->Render();
    text->SetText("x");
    text->SetFont(nullptr);
    text->Render();
    // The orphan, the empty text and the fontless text each queue nothing, so the count stays at
    // 1.
    EXPECT_EQ(1u, gl.scene->GetQueue().GetBlendedEntries().size());
    gl.scene->GetQueue().Clear();
}

TEST_F(FontTest, EffectFollowsTheTextsOwnFlag)
{
    SmartPointer<Text> world(LUMORA_NEW Text("w", false));
    SmartPointer<Text> screen(LUMORA_NEW Text("s", true));
    auto unit = [](const SmartPointer<Text>& text)
    {
        return static_cast<Renderer::TextureUnit0State*>(
                   text->GetEffect()->GetTechnique(0)->GetPass(0)->GetState(0).Get())
            ->filter;
    };
    // The flag given to the constructor selects the effect, which shows in texture unit 0's
    // filter: 1 for world text and 0 for screen text.
    EXPECT_EQ(1, unit(world));  // linear: the textured effect
    EXPECT_EQ(0, unit(screen)); // nearest: the textured screen effect
    EXPECT_EQ(std::string("Engine::Text"), world->GetClassName());
}

TEST_F(FontTest, StreamedTextGetsANewFontFromItsBasePath)
{
    const Core::String base = WriteFont("stream", 0);
    FontCache cache;
    SmartPointer<BitmapFont> cached = GetFont(cache, base);
    // A second lookup of the same base path returns the cached font, and the cache holds one
    // entry.
    EXPECT_EQ(cached.Get(), GetFont(cache, base).Get());
    EXPECT_EQ(1u, cache.GetFonts().size());

    SmartPointer<Text> text(LUMORA_NEW Text("Saved", true));
    text->SetFont(cached);
    text->SetColor(Math::Color(1, 0, 0, 1));
    text->SetOpacity(0.25f);
    SmartPointer<Text> fontless(LUMORA_NEW Text("none", false));
    Core::MemoryFile file;
    file.WriteObject(text.Get());
    file.WriteObject(fontless.Get());
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    // Both objects are read back in the order they were written.
    SmartPointer<Text> loaded(dynamic_cast<Text*>(reader.ReadObject()));
    SmartPointer<Text> loadedFontless(dynamic_cast<Text*>(reader.ReadObject()));
    ASSERT_TRUE(loaded && loadedFontless);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ("Saved", loaded->GetText().ToStdString());
    ASSERT_NE(nullptr, loaded->GetFont().Get());
    EXPECT_EQ(base.ToStdString(), loaded->GetFont()->GetFontName().ToStdString());
    // The streamed text gets a new font loaded from the saved base path, not the cached instance.
    EXPECT_NE(cached.Get(), loaded->GetFont().Get());
    EXPECT_TRUE(loaded->IsScreenSpaceText());
    EXPECT_EQ(0.25f, loaded->GetOpacity());
    EXPECT_EQ(Math::Color(1, 0, 0, 1), loaded->GetColor());
    // A text saved without a font comes back without one.
    EXPECT_EQ(nullptr, loadedFontless->GetFont().Get());
    cache.Clear();
}

TEST_F(FontTest, CloneSharesFontAndEffectAndCopiesTheMesh)
{
    SmartPointer<BitmapFont> font(LUMORA_NEW BitmapFont(WriteFont("clone", 0)));
    SmartPointer<Text> text(LUMORA_NEW Text("abc", false));
    text->SetFont(font);
    // The clone shares the font and the effect, but gets its own mesh and a copy of the text.
    SmartPointer<Text> copy(static_cast<Text*>(text->Clone()));
    EXPECT_EQ(font.Get(), copy->GetFont().Get());
    EXPECT_EQ(text->GetEffect().Get(), copy->GetEffect().Get());
    EXPECT_NE(text->GetMesh().Get(), copy->GetMesh().Get());
    EXPECT_EQ("abc", copy->GetText().ToStdString());
}
