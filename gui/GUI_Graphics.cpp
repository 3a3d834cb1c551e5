/*
 * Implements the GUI drawing object: it keeps the current drawing state, turns textured rectangles
 * and strings into clipped screen quads inside render contexts, and hands those contexts to the
 * render queue. DrawImage and DrawText only fill a context the caller owns. Submit and SubmitText
 * queue that context, and only if the fill left it visible, so a caller resets, sets the state,
 * fills and then submits. Reset restores every drawing setting except the font, and the
 * constructor calls it after it builds the effects and the white texture. Save and Load carry the
 * state as one flat record, and Load applies it only when the whole record was read.
 */
#include "GUI_Graphics.h"

#include "Core_File.h"
#include "Core_Memory.h"
#include "Core_String.h"
#include "Engine_RenderQueue.h"
#include "GUI_ResourceFolders.h"
#include "Renderer_EffectFactories.h"
#include "Renderer_IRenderer.h"
#include "Renderer_TextureOGL.h"

#include <algorithm>
#include <cmath>

namespace GUI
{
Graphics* CurrentGraphics = nullptr;

namespace
{
const Math::Color White(1.0f, 1.0f, 1.0f, 1.0f);
const std::int32_t FilterLinear = 1;
const std::int32_t DefaultStippleFactor = 1;
const std::uint16_t DefaultStipplePattern = 0xAAAA;

// The texture corner shown at each quad corner, by flip: none, horizontal,
// vertical, both. Corners run bottom left, bottom right, top right, top left.
const int FlippedCorner[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};

// A glyph quad's two triangles over its corners.
const std::uint32_t QuadCorners[6] = {0, 1, 2, 0, 2, 3};
} // namespace

Graphics::Graphics()
    : color(White), imageEffect(LUMORA_NEW ImageEffect), smoothImageEffect(LUMORA_NEW ImageEffect),
      texturedEffect(Renderer::CreateTexturedEffect()),
      whiteTexture(Renderer::CreateTexture(GetSkinFilePath(Core::String("White.png")), true)), depth(0.0f),
      opacity(1.0f), stippleFactor(DefaultStippleFactor), stipplePattern(DefaultStipplePattern),
      stippleEnabled(false), flipHorizontal(false), flipVertical(false), smooth(false)
{
    // Only the smooth effect gets the linear filter. The plain effect keeps its own mode, and
    // DrawImage picks it whenever smooth is off.
    smoothImageEffect->filterMode = FilterLinear;
    smoothImageEffect->ApplyFilterMode();
    // Reset reads the display size from the renderer, so a drawing object built before any
    // renderer exists starts with a 0 by 0 clip rectangle.
    Reset();
}

Graphics::~Graphics()
{
}

void Graphics::Reset()
{
    // The display size is read again on each Reset, so a change of display mode takes effect at
    // the next Reset.
    clipRectangle = NRectangle(0.0f, 0.0f, float(GetScreenWidth()), float(GetScreenHeight()));
    flipHorizontal = false;
    flipVertical = false;
    depth = 0.0f;
    opacity = 1.0f;
    color = White;
    stippleFactor = DefaultStippleFactor;
    stipplePattern = DefaultStipplePattern;
    stippleEnabled = false;
    smooth = false;
}

void Graphics::SetClipRectangle(const NRectangle& rectangle)
{
    // Stored as given: a zero or negative size is not checked or normalised here.
    clipRectangle.left = rectangle.left;
    clipRectangle.bottom = rectangle.bottom;
    clipRectangle.width = rectangle.width;
    clipRectangle.height = rectangle.height;
}

int Graphics::GetScreenWidth() const
{
    Core::SmartPointer<Renderer::IRenderer> renderer = Renderer::GetRenderer();
    // A missing renderer gives 0 rather than an error, and the same holds for the height.
    return renderer ? int(renderer->GetDisplayMode().width) : 0;
}

int Graphics::GetScreenHeight() const
{
    Core::SmartPointer<Renderer::IRenderer> renderer = Renderer::GetRenderer();
    return renderer ? int(renderer->GetDisplayMode().height) : 0;
}

void Graphics::DrawImage(Engine::TextRenderContext& context, const TRectangle& rectangle,
                         const Core::SmartPointer<Renderer::ITexture>& texture)
{
    TRectangle clipped;
    // The clipped rectangle carries its own texture coordinates, and those are used below instead
    // of the input's.
    if (!TRectangle::ClipTexturedRectangle(clipped, rectangle, clipRectangle))
    {
        context.visible = false;
        return;
    }

    context.visible = true;
    context.effect = smooth ? smoothImageEffect.Get() : imageEffect.Get();
    context.texture = texture;
    // The colour's own alpha is dropped: the alpha always comes from the opacity.
    context.color = Math::Color(color.r, color.g, color.b, opacity);

    const float left = clipped.left;
    const float bottom = clipped.bottom;
    const float right = left + clipped.width;
    const float top = bottom + clipped.height;
    context.corners[0] = Math::Vector3D(left, bottom, 0.0f);
    context.corners[1] = Math::Vector3D(right, bottom, 0.0f);
    context.corners[2] = Math::Vector3D(right, top, 0.0f);
    context.corners[3] = Math::Vector3D(left, top, 0.0f);
    context.depth = depth;

    // For example, vertical flip alone picks the row {3, 2, 1, 0}. The bottom-left corner then
    // shows the texture's top-left corner, so the image is upside down.
    const int* order = FlippedCorner[(flipHorizontal ? 1 : 0) + (flipVertical ? 2 : 0)];
    for (int corner = 0; corner < 4; ++corner)
    {
        const Math::Vector2D& texCoord = clipped.texCoords[order[corner]];
        context.texCoords[corner] = Engine::TexCoord(texCoord.x, texCoord.y);
    }
}

void Graphics::Submit(const Core::SmartPointer<Engine::TextRenderContext>& context)
{
    Engine::RenderQueue* queue = Engine::GetRenderQueue();
    // A null context, a context cleared by a fully clipped draw, or a missing render queue all
    // mean nothing is queued, and no error is given.
    if (context && context->visible && queue != nullptr)
        queue->AddScreenObject(context);
}

void Graphics::DrawText(Engine::StringRenderContext& context, float x, float y, const Core::BasicString& text,
                        const Engine::BitmapFont* font)
{
    // Clearing first means a context reused every frame holds only this call's glyphs, and an
    // early return leaves it empty.
    context.vertices.clear();
    context.texCoords.clear();
    context.indices.clear();

    float width = 0.0f;
    float height = 0.0f;
    if (font != nullptr)
        font->MeasureText(text, width, height);
    NRectangle overlap;
    // The measured box of the whole text is tested once here. Glyphs of a text that is only partly
    // inside are clipped one at a time below.
    if (font == nullptr || !NRectangle::Intersect(overlap, NRectangle(x, y, width, height), clipRectangle))
    {
        context.visible = false;
        return;
    }
    context.visible = true;
    // The reservation counts every character, tabs and newlines included, and is capped at the
    // glyph limit.
    const std::size_t room = std::min<std::size_t>(text.size(), MaxGlyphsPerRun);
    context.vertices.reserve(4 * room);
    context.texCoords.reserve(4 * room);
    context.indices.reserve(6 * room);

    Engine::Glyph space;
    font->GetGlyph(' ', space);
    const float cell = float(font->GetCellSize());
    float penX = x;
    float penY = y;
    std::uint32_t quads = 0;
    for (const char character : text)
    {
        switch (character)
        {
        case '\t':
            // A tab moves the pen by four space advances; it does not jump to a tab stop.
            penX += 4.0f * float(space.advance);
            continue;
        case ' ':
            penX += float(space.advance);
            continue;
        case '\n':
            // y grows upward here, so a new line subtracts the line height and sends the pen back
            // to the starting x.
            penY -= font->GetLineHeight();
            penX = x;
            continue;
        case '\r':
            continue;
        default:
            break;
        }

        Engine::Glyph glyph;
        Engine::GlyphTexCoords cellCoords;
        font->GetGlyph(character, glyph);
        font->GetGlyphTexCoords(character, cellCoords);
        // A glyph at pen position 0 sits at its own offset; any other is
        // snapped to whole pixels and set apart by the spacing.
        float offset = glyph.xOffset;
        float left = penX;
        // Worked example: pen 10, xOffset 1.3, spacing 1, advance 8 gives offset 2, left 11, a
        // quad edge at 9 and a next pen of 18. At pen 0 the offset stays 1.3, left is 0, the quad
        // edge is at -1.3 and the next pen is 7.
        if (penX != 0.0f)
        {
            offset = std::ceil(glyph.xOffset);
            left = penX + float(glyph.spacing);
        }
        penX = left + float(glyph.advance);
        if (penX != 0.0f)
            penX -= float(glyph.spacing);

        // Each glyph quad is a full atlas cell square with its bottom on the pen's line.
        TRectangle quad(left - offset, penY, cell, cell);
        for (int corner = 0; corner < 4; ++corner)
            quad.SetTexCoord(corner, Math::Vector2D(cellCoords.corners[corner].u, cellCoords.corners[corner].v));
        TRectangle clipped;
        // A glyph that is clipped away has still moved the pen, so the glyphs after it keep their
        // places.
        if (!TRectangle::ClipTexturedRectangle(clipped, quad, clipRectangle))
            continue;

        // These fields are set for each surviving glyph, always to the same values. If every glyph
        // is clipped, the context stays visible but has no vertices.
        context.effect = imageEffect.Get();
        context.texture = font->GetTexture();
        context.color = Math::Color(color.r, color.g, color.b, opacity);
        context.depth = depth;
        const float right = clipped.left + clipped.width;
        const float top = clipped.bottom + clipped.height;
        context.vertices.push_back(Math::Vector3D(clipped.left, clipped.bottom, 0.0f));
        context.vertices.push_back(Math::Vector3D(right, clipped.bottom, 0.0f));
        context.vertices.push_back(Math::Vector3D(right, top, 0.0f));
        context.vertices.push_back(Math::Vector3D(clipped.left, top, 0.0f));
        for (const Math::Vector2D& texCoord : clipped.texCoords)
            context.texCoords.push_back(Engine::TexCoord(texCoord.x, texCoord.y));
        for (const std::uint32_t corner : QuadCorners)
            context.indices.push_back(std::uint16_t(4 * quads + corner));
        // Past this many glyphs the indices would wrap to the first ones.
        if (++quads == MaxGlyphsPerRun)
            break;
    }
}

void Graphics::SubmitText(const Core::SmartPointer<Engine::StringRenderContext>& context)
{
    Engine::RenderQueue* queue = Engine::GetRenderQueue();
    if (context && context->visible && queue != nullptr)
        queue->AddScreenObject(context);
}

void Graphics::Save(Core::File& file) const
{
    // Load reads these fields in exactly this order, so the two must change together.
    file << color << clipRectangle;
    file.WriteValue(depth);
    file.WriteValue(opacity);
    file.WriteValue(stippleFactor);
    file.WriteValue(stipplePattern);
    file.WriteValue(stippleEnabled);
    file.WriteValue(flipHorizontal);
    file.WriteValue(flipVertical);
    file.WriteValue(smooth);
    // Only the font's file name is stored; Load rebuilds the folder part with GetFontPath.
    Core::WriteString(file, font ? Core::GetFileName(font->GetFontName()) : Core::String());
}

void Graphics::Load(Core::File& file)
{
    Math::Color loadedColor;
    NRectangle loadedClip;
    float loadedDepth = 0.0f;
    float loadedOpacity = 0.0f;
    std::int32_t loadedStippleFactor = 0;
    std::uint16_t loadedStipplePattern = 0;
    // In Save's order: stipple enabled, flip horizontal, flip vertical, smooth.
    bool flags[4] = {};
    Core::String fontName;
    file >> loadedColor >> loadedClip;
    file.ReadValue(loadedDepth);
    file.ReadValue(loadedOpacity);
    file.ReadValue(loadedStippleFactor);
    file.ReadValue(loadedStipplePattern);
    for (bool& flag : flags)
        file.ReadValue(flag);
    Core::ReadString(file, fontName);
    // Every field is read into locals first, so a short or damaged record leaves the current state
    // unchanged.
    if (file.HasError())
        return;

    color = loadedColor;
    clipRectangle = loadedClip;
    depth = loadedDepth;
    opacity = loadedOpacity;
    stippleFactor = loadedStippleFactor;
    stipplePattern = loadedStipplePattern;
    stippleEnabled = flags[0];
    flipHorizontal = flags[1];
    flipVertical = flags[2];
    smooth = flags[3];
    // A stored font name is a file-name part; one that names a folder would
    // reach outside the fonts folder.
    if (fontName.empty() || !IsPlainName(fontName))
        font.Reset();
    else
        font = Engine::GetFont(GetFontPath(fontName));
}
} // namespace GUI
