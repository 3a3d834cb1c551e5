// The GUI drawing object: the state Reset restores, the quad DrawImage fills
// (clipping, flips, colour and opacity, effect), what Submit queues, the
// drawing-state record, and the image effect with its filter.
#include "Core_MemoryFile.h"
#include "GUITestSupport.h"
#include "GUI_Graphics.h"
#include "GUI_ImageEffect.h"
#include "GUI_ImageRenderContext.h"
#include "GUI_ResourceFolders.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_LightingState.h"

#include <gtest/gtest.h>

using Core::SmartPointer;
using GUI::Graphics;
using GUI::NRectangle;
using GUI::TRectangle;

namespace
{
    class GUIGraphics : public GUITest::GUIFixture
    {
    protected:
        // A drawing-state record with the given flips and font name.
        static void WriteRecord(Core::File& file, bool flipHorizontal, bool flipVertical, const char* font)
        {
            // The colour's alpha is written as 0 on purpose: DrawImage is expected to put the
            // opacity 0.75 in its place, and a nonzero alpha here could not show that. The fields
            // go in the order Save writes them, and their sizes add up to the total checked in the
            // round-trip test.
            file << Math::Color(0.1f, 0.2f, 0.3f, 0.0f) << NRectangle(0, 0, 800, 600);
            file.WriteValue(2.5f);  // depth
            file.WriteValue(0.75f); // opacity
            // The stipple factor takes 4 bytes and the pattern 2. Nothing below reads them back.
            file.WriteValue<std::int32_t>(3);
            file.WriteValue<std::uint16_t>(0x0F0F);
            file.WriteValue(true); // stipple on
            file.WriteValue(flipHorizontal);
            file.WriteValue(flipVertical);
            file.WriteValue(false); // not smooth
            // An empty name is only its 4-byte length. Load turns any other name into a font
            // lookup.
            Core::WriteString(file, font);
        }
    };
}

TEST_F(GUIGraphics, ResetRestoresTheDisplayClipAndDefaultsButKeepsTheFont)
{
    // A fresh Graphics takes its clip and screen size from the fixture's hidden 800 by 600 window.
    // It starts with no font, and its white texture is the skins folder's White.png.
    Graphics graphics;
    EXPECT_EQ(NRectangle(0, 0, 800, 600), graphics.GetClipRectangle());
    EXPECT_EQ(800, graphics.GetScreenWidth());
    EXPECT_EQ(600, graphics.GetScreenHeight());
    EXPECT_EQ(nullptr, graphics.GetFont().Get());
    EXPECT_EQ(GUI::GetSkinFilePath(Core::String("White.png")), graphics.GetWhiteTexture()->GetFileName());

    // Every field that Reset might touch is changed first, so each check after Reset shows a
    // restore and not just an untouched default.
    SmartPointer<Engine::BitmapFont> font(LUMORA_NEW Engine::BitmapFont(Core::String("\\no\\font")));
    graphics.SetFont(font);
    graphics.SetClipRectangle(NRectangle(1, 2, 3, 4));
    graphics.SetColor(Math::Color(0, 0, 0, 0));
    graphics.SetOpacity(0.5f);
    graphics.SetDepth(9.0f);
    graphics.SetSmooth(true);
    graphics.Reset();
    EXPECT_EQ(NRectangle(0, 0, 800, 600), graphics.GetClipRectangle());
    EXPECT_EQ(Math::Color(1, 1, 1, 1), graphics.GetColor());
    EXPECT_EQ(1.0f, graphics.GetOpacity());
    EXPECT_EQ(0.0f, graphics.GetDepth());
    EXPECT_FALSE(graphics.IsSmooth());
    // The font is kept by identity: it is the same object, not a reload.
    EXPECT_EQ(font.Get(), graphics.GetFont().Get());
}

TEST_F(GUIGraphics, DrawImageMirrorsTheTextureCornersByTheFlips)
{
    struct Case
    {
        bool horizontal, vertical;
        // The corners are numbered as the quad's corners are: left bottom, right bottom, right
        // top, left top.
        int order[4]; // the source corner shown at each quad corner
    };
    // A horizontal flip swaps left with right (0 and 1, 3 and 2). A vertical flip swaps bottom
    // with top (0 and 3, 1 and 2). Both together give a half turn.
    const Case cases[] = {
        {false, false, {0, 1, 2, 3}},
        {true, false, {1, 0, 3, 2}},
        {false, true, {3, 2, 1, 0}},
        {true, true, {2, 3, 0, 1}}, // half a turn
    };
    // The rectangle is (left 10, bottom 20, width 30, height 40), so its corners are (10,20),
    // (40,20), (40,60) and (10,60). Each corner's texture coordinate is (i, 10i), so the u read
    // back names the source corner and v confirms it.
    TRectangle rectangle(10, 20, 30, 40);
    for (int corner = 0; corner < 4; ++corner)
        rectangle.SetTexCoord(corner, Math::Vector2D(float(corner), float(corner) * 10));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.horizontal) + std::to_string(c.vertical));
        Graphics graphics;
        Core::MemoryFile record;
        // The record supplies the flips, colour, opacity 0.75, depth 2.5, smooth off and an empty
        // font name, all at once.
        WriteRecord(record, c.horizontal, c.vertical, "");
        graphics.Load(record);
        ASSERT_FALSE(record.HasError());
        Engine::TextRenderContext context;
        SmartPointer<Renderer::ITexture> texture = graphics.GetWhiteTexture();
        graphics.DrawImage(context, rectangle, texture);
        // The quad lies inside the record's 800 by 600 clip, so it stays drawable.
        EXPECT_TRUE(context.visible);
        EXPECT_EQ(texture.Get(), context.texture.Get());
        // The record says not smooth, so the plain image effect is chosen.
        EXPECT_EQ(graphics.GetImageEffect().Get(), context.effect.Get());
        // The colour's own alpha (0 here) plays no part: the opacity is the alpha.
        EXPECT_EQ(Math::Color(0.1f, 0.2f, 0.3f, 0.75f), context.color);
        EXPECT_EQ(2.5f, context.depth);
        const Math::Vector3D corners[4] = {{10, 20, 0}, {40, 20, 0}, {40, 60, 0}, {10, 60, 0}};
        for (int corner = 0; corner < 4; ++corner)
        {
            EXPECT_EQ(corners[corner].x, context.corners[corner].x);
            EXPECT_EQ(corners[corner].y, context.corners[corner].y);
            EXPECT_EQ(0.0f, context.corners[corner].z);
            EXPECT_EQ(float(c.order[corner]), context.texCoords[corner].u) << corner;
            EXPECT_EQ(float(c.order[corner]) * 10, context.texCoords[corner].v) << corner;
        }
    }
}

TEST_F(GUIGraphics, OnlyDrawnImagesAreQueued)
{
    Graphics graphics;
    // This clip spans x and y 100..300. The first quad (150..170) lies inside it, and the second
    // (starting at 350) lies wholly to the right.
    graphics.SetClipRectangle(NRectangle(100, 100, 200, 200));
    // An ImageRenderContext is passed where a TextRenderContext is taken. The same context is
    // reused for both draws.
    SmartPointer<Engine::TextRenderContext> context(LUMORA_NEW GUI::ImageRenderContext);
    graphics.SetSmooth(true);
    graphics.DrawImage(*context, TRectangle(150, 150, 20, 20), graphics.GetWhiteTexture());
    // Smooth on selects the smooth effect rather than the plain one.
    EXPECT_EQ(graphics.GetSmoothImageEffect().Get(), context->effect.Get());
    graphics.Submit(context);
    EXPECT_EQ(1, QueuedScreenObjects());

    // Wholly outside the clip rectangle: left undrawable, and not queued.
    graphics.DrawImage(*context, TRectangle(350, 150, 20, 20), graphics.GetWhiteTexture());
    EXPECT_FALSE(context->visible);
    graphics.Submit(context);
    // The count is still 1: Submit skips a context that DrawImage left invisible.
    EXPECT_EQ(1, QueuedScreenObjects());
}

TEST_F(GUIGraphics, StateRecordRoundTripsAndAWholeRecordIsNeeded)
{
    Graphics saved;
    saved.SetColor(Math::Color(0.5f, 0.25f, 1.0f, 0.5f));
    saved.SetClipRectangle(NRectangle(4, 3, 2, 1));
    saved.SetDepth(6.0f);
    saved.SetOpacity(0.125f);
    saved.SetSmooth(true);
    Core::MemoryFile written;
    saved.Save(written);
    // Colour, clip, depth, opacity, stipple factor and pattern, four flags,
    // an empty font name.
    EXPECT_EQ(16u + 16u + 4u + 4u + 4u + 2u + 4u + 4u, written.GetSize());

    // Each strict prefix, including the empty one, is tried. A record cut anywhere must leave
    // colour, clip and opacity at their defaults, so Load applies nothing from a partial record.
    for (std::uint32_t size = 0; size < written.GetSize(); ++size)
    {
        Graphics cut;
        Core::MemoryFile reading(written.GetData(), size);
        cut.Load(reading);
        EXPECT_EQ(Math::Color(1, 1, 1, 1), cut.GetColor()) << size;
        EXPECT_EQ(NRectangle(0, 0, 800, 600), cut.GetClipRectangle()) << size;
        EXPECT_EQ(1.0f, cut.GetOpacity()) << size;
    }

    Graphics loaded;
    Core::MemoryFile reading(written.GetData(), written.GetSize());
    loaded.Load(reading);
    EXPECT_EQ(Math::Color(0.5f, 0.25f, 1.0f, 0.5f), loaded.GetColor());
    EXPECT_EQ(NRectangle(4, 3, 2, 1), loaded.GetClipRectangle());
    EXPECT_EQ(6.0f, loaded.GetDepth());
    EXPECT_EQ(0.125f, loaded.GetOpacity());
    EXPECT_TRUE(loaded.IsSmooth());
}

TEST_F(GUIGraphics, LoadedFontIsLookedUpInTheFontsFolderByItsPlainName)
{
    struct Case
    {
        const char* name;
        bool font;
    };
    // Only a plain name gives a font from the fonts folder. Empty, parent-step and slashed names
    // give none.
    const Case cases[] = {{"Caption", true}, {"", false}, {"..\\..\\Caption", false}, {"x/Caption", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Graphics graphics;
        // A font is set before loading, so the cases without a font show that Load clears it and
        // does not merely leave it unset.
        graphics.SetFont(SmartPointer<Engine::BitmapFont>(LUMORA_NEW Engine::BitmapFont(Core::String("\\old"))));
        Core::MemoryFile record;
        WriteRecord(record, false, false, c.name);
        graphics.Load(record);
        ASSERT_EQ(c.font, graphics.GetFont().Get() != nullptr);
        if (c.font)
        {
            EXPECT_EQ(GUI::GetFontPath(Core::String(c.name)), graphics.GetFont()->GetFontName());
        }
    }
}

TEST(ImageEffect, OnePassOfTheGUIsStatesWithTheFilterAsAParameter)
{
    SmartPointer<GUI::ImageEffect> effect(LUMORA_NEW GUI::ImageEffect);
    ASSERT_EQ(1, effect->GetTechniqueCount());
    ASSERT_EQ(1, effect->GetTechnique(0)->GetPassCount());
    SmartPointer<Renderer::Pass> pass = effect->GetTechnique(0)->GetPass(0);
    // The five states come in this order: texture unit 0, depth buffer, alpha blending, alpha
    // testing, lighting.
    ASSERT_EQ(5, pass->GetStateCount());
    EXPECT_GT(effect->GetTechnique(0)->GetRestoreStateCount(), 0);

    auto* texture = dynamic_cast<Renderer::TextureUnit0State*>(pass->GetState(0).Get());
    auto* depth = dynamic_cast<Renderer::DepthBufferState*>(pass->GetState(1).Get());
    auto* blending = dynamic_cast<Renderer::AlphaBlendingState*>(pass->GetState(2).Get());
    auto* alphaTest = dynamic_cast<Renderer::AlphaTestingState*>(pass->GetState(3).Get());
    auto* lighting = dynamic_cast<Renderer::LightingState*>(pass->GetState(4).Get());
    ASSERT_TRUE(texture && depth && blending && alphaTest && lighting);
    // The effect's textureState is the pass's own first state. That is why UpdateStates below
    // changes what the pass applies.
    EXPECT_EQ(effect->textureState.Get(), texture);
    // The fields are compared as plain ints in one vector, so a mismatch prints them all at once.
    EXPECT_EQ(std::vector<int>({2, 0, 2, 2, 1, 0, 0}),
              std::vector<int>({texture->environmentMode, texture->filter, texture->wrapS, texture->wrapT,
                                texture->enabled, texture->coordinateGeneration, texture->oneDimensional}));
    EXPECT_EQ(std::vector<int>({1, 1, 0}), std::vector<int>({depth->function, depth->testEnabled, depth->writeEnabled}));
    EXPECT_EQ(std::vector<int>({6, 7, 1}),
              std::vector<int>({blending->source, blending->destination, blending->enabled}));
    EXPECT_EQ(6, alphaTest->function);
    EXPECT_EQ(0.0f, alphaTest->reference);
    EXPECT_TRUE(alphaTest->enabled);
    EXPECT_FALSE(lighting->enabled);
    EXPECT_TRUE(lighting->localViewer);
    EXPECT_EQ(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), lighting->ambient);

    // Setting filterMode alone changes nothing. UpdateStates copies it into the texture state.
    effect->filterMode = 1;
    EXPECT_EQ(0, texture->filter);
    effect->UpdateStates();
    EXPECT_EQ(1, texture->filter);
}

TEST_F(GUIGraphics, ImageContextsDrawWithTheirOwnFilterPlainQuadsWithTheEffects)
{
    Graphics graphics;
    const SmartPointer<GUI::ImageEffect>& smooth = graphics.GetSmoothImageEffect();
    // Graphics holds two effects: the smooth one with filter 1 and the plain one with filter 0.
    EXPECT_EQ(1, smooth->filterMode);
    EXPECT_EQ(1, smooth->textureState->filter);
    EXPECT_EQ(0, graphics.GetImageEffect()->textureState->filter);

    graphics.SetSmooth(true);
    Engine::TextRenderContext plain;
    graphics.DrawImage(plain, TRectangle(0, 0, 10, 10), graphics.GetWhiteTexture());
    // A plain text context's BeforeDraw leaves the shared smooth effect's filter as it was.
    plain.BeforeDraw();
    EXPECT_EQ(1, smooth->textureState->filter);

    GUI::ImageRenderContext image;
    graphics.DrawImage(image, TRectangle(0, 0, 10, 10), graphics.GetWhiteTexture());
    // An image context's BeforeDraw writes its own filterMode (0 by default) into the effect it
    // was given. The shared smooth effect therefore drops to 0 until something sets it again.
    image.BeforeDraw();
    EXPECT_EQ(0, smooth->textureState->filter);

    image.filterMode = 1;
    image.Reset();
    EXPECT_EQ(0, image.filterMode);
    EXPECT_EQ(nullptr, image.effect.Get());
    // With a null effect, BeforeDraw must return without touching anything.
    image.BeforeDraw(); // without an effect: nothing to set
}
