#pragma once
// Shapes, colour sums and lettering shared by every painter of the
// generator. Painters of sprite frames work in actor coordinates (origin at
// the frame's centre, y up, one unit a pixel); these helpers work in any
// user space, so they serve the interface art (y down) as well.
#include "ContentGen_Canvas.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace ContentGen
{
    struct Point
    {
        double x;
        double y;
    };

    // An axis-aligned box in actor coordinates.
    struct Box
    {
        double left;
        double bottom;
        double right;
        double top;

        double Width() const { return right - left; }
        double Height() const { return top - bottom; }
        double CentreX() const { return (left + right) / 2; }
        double CentreY() const { return (top + bottom) / 2; }
        // The box moved in by d on every side.
        Box Inset(double d) const { return Box{left + d, bottom + d, right - d, top - d}; }
    };

    // a when t is 0, b when t is 1; alpha mixes too.
    Colour Mix(const Colour& a, const Colour& b, double t);

    void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r);
    void BoxPath(cairo_t* cr, const Box& box);
    void PolygonPath(cairo_t* cr, const std::vector<Point>& points);

    // Fills the current path with a linear gradient: c0 at height y0, c1 at
    // height y1 (heights in the current user space).
    void FillBetween(cairo_t* cr, double y0, const Colour& c0, double y1, const Colour& c1);
    // The same, across: c0 at x0, c1 at x1.
    void FillAcross(cairo_t* cr, double x0, const Colour& c0, double x1, const Colour& c1);

    // A soft round light: the colour at the centre fading to nothing at the
    // radius, painted over what is there.
    void Glow(cairo_t* cr, double x, double y, double radius, const Colour& colour);

    // A polyline stroked with round ends and joins, first in the outline
    // colour a little wider, then in its own colour.
    void StrokeLimb(cairo_t* cr, const std::vector<Point>& points, double width, const Colour& colour,
                    const Colour& outline, double outlineWidth = 1.5);

    // Letter-spaced text: each character drawn on its own, tracking pixels
    // between neighbours. The baseline starts at (x, y), or is centred on x.
    double SpacedTextWidth(cairo_t* cr, const std::string& text, Face face, double pixelSize, double tracking);
    void DrawSpacedText(cairo_t* cr, const std::string& text, double x, double y, Face face, double pixelSize,
                        const Colour& colour, double tracking, Align align = Align::Left);
    // Text set so that its capitals stand centred on height y (y up).
    void DrawCentredCaps(cairo_t* cr, const std::string& text, double x, double y, Face face, double pixelSize,
                         const Colour& colour, double tracking = 0.0);
}
