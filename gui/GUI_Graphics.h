#pragma once
// The GUI drawing object: the current drawing state (colour, opacity, depth,
// clip rectangle, flips, filtering, font) and the routine that turns a
// textured rectangle into a screen quad for the render queue. The HUD owns
// the one drawing object and publishes it as CurrentGraphics.
//
// Every element draws the same way: Reset, set its colour, opacity, depth and
// clip rectangle, DrawImage (or DrawText) into a render context it owns,
// Submit (or SubmitText). The render queue sorts the submitted screen objects
// by depth and draws them when the HUD renders.

#include "Core_SmartPointer.h"
#include "Engine_BitmapFont.h"
#include "Engine_StringRenderContext.h"
#include "Engine_TextRenderContext.h"
#include "GUI_ImageEffect.h"
#include "GUI_NRectangle.h"
#include "GUI_TRectangle.h"
#include "Math_Color.h"
#include "Renderer_Effect.h"
#include "Renderer_ITexture.h"

#include <cstdint>

namespace Core
{
class File;
}

namespace GUI
{
class Graphics
{
public:
    // Builds the nearest and the linear image effect, the textured effect and
    // the white texture (the skins folder's "White.png", with mipmaps), and
    // the state Reset gives, with no font.
    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Clip rectangle = the whole display, no flips, depth 0, opacity 1,
    // colour white, stipple (1, 0xAAAA, off), not smooth. The font stays.
    void Reset();

    // Only red, green and blue are drawn with; the alpha comes from the
    // opacity.
    void SetColor(const Math::Color& color_) { color = color_; }
    void SetOpacity(float opacity_) { opacity = opacity_; }
    void SetDepth(float depth_) { depth = depth_; }
    void SetSmooth(bool smooth_) { smooth = smooth_; }
    void SetClipRectangle(const NRectangle& rectangle);
    void SetFont(const Core::SmartPointer<Engine::BitmapFont>& font_) { font = font_; }

    const Math::Color& GetColor() const { return color; }
    float GetOpacity() const { return opacity; }
    float GetDepth() const { return depth; }
    bool IsSmooth() const { return smooth; }
    const NRectangle& GetClipRectangle() const { return clipRectangle; }
    const Core::SmartPointer<Engine::BitmapFont>& GetFont() const { return font; }
    const Core::SmartPointer<ImageEffect>& GetImageEffect() const { return imageEffect; }
    const Core::SmartPointer<ImageEffect>& GetSmoothImageEffect() const { return smoothImageEffect; }
    const Core::SmartPointer<Renderer::ITexture>& GetWhiteTexture() const { return whiteTexture; }

    // The size of the renderer's current display mode (0 without a renderer).
    int GetScreenWidth() const;
    int GetScreenHeight() const;

    // Fills the context with the rectangle clipped to the clip rectangle:
    // the corners (z = 0), their texture coordinates (mirrored by the flips),
    // the colour with the opacity as alpha, the depth, the image effect (the
    // linear one when smooth) and the texture. A rectangle clipped away
    // entirely leaves the context not drawable (its visible flag cleared).
    void DrawImage(Engine::TextRenderContext& context, const TRectangle& rectangle,
                   const Core::SmartPointer<Renderer::ITexture>& texture);
    // Queues the context on the render queue when it is drawable.
    void Submit(const Core::SmartPointer<Engine::TextRenderContext>& context);

    // Lays the text out from (x, y) with the font, one quad per glyph, to the
    // right and line by line down the screen, and fills the context with the
    // glyphs left after clipping to the clip rectangle: always the nearest
    // image effect (neither smooth nor the flips apply), the font's atlas,
    // the colour with the opacity as alpha, the depth. A text whose measured
    // extent misses the clip rectangle, or no font, leaves the context not
    // drawable. A run stops after MaxGlyphsPerRun visible glyphs, the most
    // that 16-bit indices can reach.
    void DrawText(Engine::StringRenderContext& context, float x, float y, const Core::BasicString& text,
                  const Engine::BitmapFont* font);
    // Queues the string context on the render queue when it is drawable.
    void SubmitText(const Core::SmartPointer<Engine::StringRenderContext>& context);

    // Four vertices a glyph, numbered by 16-bit indices.
    static const int MaxGlyphsPerRun = 16384;

    // The drawing-state record: colour (4 x f32), clip rectangle (4 x f32),
    // depth, opacity (f32), stipple factor (i32), stipple pattern (u16), the
    // stipple, flip, flip and smooth flags (a byte each), then the font's
    // file name as a string (empty without a font). Load changes nothing
    // unless the whole record arrives; an empty font name loads no font.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

private:
    Math::Color color;
    Core::SmartPointer<ImageEffect> imageEffect;
    Core::SmartPointer<ImageEffect> smoothImageEffect;
    Core::SmartPointer<Renderer::Effect> texturedEffect;
    Core::SmartPointer<Engine::BitmapFont> font;
    Core::SmartPointer<Renderer::ITexture> whiteTexture;
    NRectangle clipRectangle;
    float depth;
    float opacity;
    // Line stipple settings: kept, saved and reset, drawn with by nothing.
    std::int32_t stippleFactor;
    std::uint16_t stipplePattern;
    bool stippleEnabled;
    bool flipHorizontal;
    bool flipVertical;
    bool smooth;
};

// The HUD's drawing object, which every drawing routine of the toolkit uses;
// null while no HUD exists.
extern Graphics* CurrentGraphics;
} // namespace GUI
