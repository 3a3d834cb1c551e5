/*
 * Builds Cairo paths, gradient fills, outlined polylines and letter-spaced text in whatever user
 * space the caller has set, so the same calls serve y-up cells and y-down interface art. The path
 * helpers only add to the current path, and the fill helpers use it up because cairo_fill clears
 * it, so callers build a path first and then fill it. Each gradient pattern is created and
 * destroyed within a single call. The text helpers measure and draw one character at a time
 * through TextWidth and DrawText.
 */
#include "ContentGen_ArtKit.h"

#include "ContentGen_Synth.h"

namespace ContentGen
{
    Colour Mix(const Colour& a, const Colour& b, double t)
    {
        // Plain linear interpolation on every channel with no clamping: t = 0.25 between r 0.2 and
        // r 0.6 gives 0.3, and t outside 0 to 1 extrapolates.
        return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }

    void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r)
    {
        cairo_new_sub_path(cr);
        // Quarter arcs go corner by corner; cairo_arc joins each one to the end of the previous
        // arc with a straight edge, so the four straight sides come for free.
        cairo_arc(cr, x + w - r, y + r, r, -Pi / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, Pi / 2);
        cairo_arc(cr, x + r, y + h - r, r, Pi / 2, Pi);
        cairo_arc(cr, x + r, y + r, r, Pi, 3 * Pi / 2);
        cairo_close_path(cr);
    }

    void BoxPath(cairo_t* cr, const Box& box)
    {
        cairo_rectangle(cr, box.left, box.bottom, box.Width(), box.Height());
    }

    void PolygonPath(cairo_t* cr, const std::vector<Point>& points)
    {
        // A new sub-path leaves no current point, so the first line_to acts as a move and no edge
        // is drawn from an earlier path.
        cairo_new_sub_path(cr);
        for (const Point& p : points)
            cairo_line_to(cr, p.x, p.y);
        cairo_close_path(cr);
    }

    namespace
    {
        void AddStop(cairo_pattern_t* pattern, double offset, const Colour& c)
        {
            cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
        }

        void FillWith(cairo_t* cr, cairo_pattern_t* pattern, const Colour& c0, const Colour& c1)
        {
            AddStop(pattern, 0, c0);
            AddStop(pattern, 1, c1);
            cairo_set_source(cr, pattern);
            cairo_fill(cr);
            // The context has already filled with the pattern, so the pattern can be released
            // here. Beyond the two stops the gradient keeps the end colours, since Cairo's default
            // extend for gradients pads.
            cairo_pattern_destroy(pattern);
        }
    }

    void FillBetween(cairo_t* cr, double y0, const Colour& c0, double y1, const Colour& c1)
    {
        // Only y varies along the gradient axis, so the 0 for x has no effect on the colours.
        FillWith(cr, cairo_pattern_create_linear(0, y0, 0, y1), c0, c1);
    }

    void FillAcross(cairo_t* cr, double x0, const Colour& c0, double x1, const Colour& c1)
    {
        FillWith(cr, cairo_pattern_create_linear(x0, 0, x1, 0), c0, c1);
    }

    void Glow(cairo_t* cr, double x, double y, double radius, const Colour& colour)
    {
        cairo_pattern_t* pattern = cairo_pattern_create_radial(x, y, 0, x, y, radius);
        AddStop(pattern, 0, colour);
        // The midway stop softens the falloff. A colour with alpha 0.8 is 0.8 at the centre, 0.36
        // at 45% of the radius and 0 at the edge.
        AddStop(pattern, 0.45, WithAlpha(colour, colour.a * 0.45));
        AddStop(pattern, 1, WithAlpha(colour, 0));
        // The disc is appended to the current path and filled, which clears the path.
        cairo_arc(cr, x, y, radius, 0, 2 * Pi);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
    }

    void StrokeLimb(cairo_t* cr, const std::vector<Point>& points, double width, const Colour& colour,
                    const Colour& outline, double outlineWidth)
    {
        cairo_save(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Any pending path is dropped so only the limb is stroked; the first line_to then acts as
        // a move.
        cairo_new_path(cr);
        for (const Point& p : points)
            cairo_line_to(cr, p.x, p.y);
        if (outlineWidth > 0)
        {
            SetColour(cr, outline);
            cairo_set_line_width(cr, width + 2 * outlineWidth);
            // The path is kept for the second stroke. With width 6 and outline 1.5 the outline
            // stroke is 9 wide, so 1.5 of it shows on each side of the coloured stroke.
            cairo_stroke_preserve(cr);
        }
        SetColour(cr, colour);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    double SpacedTextWidth(cairo_t* cr, const std::string& text, Face face, double pixelSize, double tracking)
    {
        double width = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            width += TextWidth(cr, std::string(1, text[i]), face, pixelSize) + (i + 1 < text.size() ? tracking : 0);
        return width;
    }

    void DrawSpacedText(cairo_t* cr, const std::string& text, double x, double y, Face face, double pixelSize,
                        const Colour& colour, double tracking, Align align)
    {
        double pen = x;
        const double width = SpacedTextWidth(cr, text, face, pixelSize, tracking);
        if (align == Align::Centre)
            pen -= width / 2;
        else if (align == Align::Right)
            pen -= width;
        // The pen advances by the same per-character width plus tracking that SpacedTextWidth
        // sums, so centred and right-aligned text lands on x.
        for (char c : text)
        {
            const std::string glyph(1, c);
            DrawText(cr, glyph, pen, y, face, pixelSize, colour);
            pen += TextWidth(cr, glyph, face, pixelSize) + tracking;
        }
    }

    void DrawCentredCaps(cairo_t* cr, const std::string& text, double x, double y, Face face, double pixelSize,
                         const Colour& colour, double tracking)
    {
        // DejaVu's capitals stand about 0.73 of the size above the baseline.
        DrawSpacedText(cr, text, x, y - 0.365 * pixelSize, face, pixelSize, colour, tracking, Align::Centre);
    }
}
