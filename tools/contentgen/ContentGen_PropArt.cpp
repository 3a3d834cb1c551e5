/*
 * Builds the painters that draw the level props (door, push block, heavy block, platform, spike
 * cover, gate, spike strip, falling spike, lever, pressure plate and trigger zone) with cairo.
 * Each public function copies its box and any name, label or flag into a lambda and returns it as
 * a FramePainter; nothing is drawn until the caller runs that lambda with a cairo context, and the
 * FrameContext argument is ignored, so every frame of a prop looks the same. Every painter first
 * clips to its box and then layers fills and strokes from back to front. Boxes are given as left,
 * bottom, right, top, with top the larger y. The file-local helpers supply the shared bevel,
 * rivet, stain and clip steps.
 */
#include "ContentGen_PropArt.h"

#include "ContentGen_Synth.h"

#include <algorithm>
#include <cmath>

namespace ContentGen
{
    namespace
    {
        void ClipTo(cairo_t* cr, const Box& box)
        {
            // cairo_clip intersects with any clip already set, and nothing here saves or restores
            // it, so the clip stays in force for the rest of the painter that called it.
            BoxPath(cr, box);
            cairo_clip(cr);
        }

        // A box drawn as a bevelled slab: face gradient, light top edge, dark
        // outline inside its bounds.
        void Slab(cairo_t* cr, const Box& box, const Colour& upper, const Colour& lower, double radius = 2)
        {
            // Three passes in order: the gradient face over the rounded box, a faint 1.5-high
            // highlight 3 below the top and 2 in from each side, then a 1.5-wide dark outline
            // inset by 0.75 so the whole stroke falls inside the box.
            RoundedRectangle(cr, box.left, box.bottom, box.Width(), box.Height(), radius);
            FillBetween(cr, box.top, upper, box.bottom, lower);
            cairo_rectangle(cr, box.left + 2, box.top - 3, box.Width() - 4, 1.5);
            SetColour(cr, WithAlpha(Palette::Pallor, 0.18));
            cairo_fill(cr);
            RoundedRectangle(cr, box.left + 0.75, box.bottom + 0.75, box.Width() - 1.5, box.Height() - 1.5, radius);
            SetColour(cr, Palette::Void);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }

        void Rivet(cairo_t* cr, double x, double y, double r = 1.6)
        {
            // An Ash disc, then a Shadow dot at 55% of the radius, nudged 0.4 right and 0.4 down,
            // which reads as a rivet lit from the upper left.
            cairo_arc(cr, x, y, r, 0, 2 * Pi);
            SetColour(cr, Palette::Ash);
            cairo_fill(cr);
            cairo_arc(cr, x + 0.4, y - 0.4, r * 0.55, 0, 2 * Pi);
            SetColour(cr, Palette::Shadow);
            cairo_fill(cr);
        }

        // Rust blooms at seeded places on a surface.
        void Stains(cairo_t* cr, const Box& box, const std::string& name, int count, double size)
        {
            // The generator is seeded from the name alone, not from the frame, so the number and
            // order of its draws fix where each bloom lands; adding a draw changes every bloom
            // after it.
            Random random(SeedOf(name));
            for (int i = 0; i < count; ++i)
            {
                const double x = random.Range(box.left, box.right);
                const double y = random.Range(box.bottom, box.top);
                Glow(cr, x, y, random.Range(0.5, 1.0) * size, WithAlpha(Palette::Rust, 0.55));
            }
        }
    }

    FramePainter PaintDoor(const Box& rect)
    {
        return [rect](cairo_t* cr, const FrameContext&) {
            ClipTo(cr, rect);
            // Light leaking round the edges of the frame.
            BoxPath(cr, rect);
            // The whole rect is filled with a warm light first; the leaf inset by 1.5 then covers
            // all but a thin rim, and that rim is the light leaking round the frame.
            SetColour(cr, Mix(Palette::Bone, Palette::Ember, 0.25));
            cairo_fill(cr);
            const Box leaf = rect.Inset(1.5);
            BoxPath(cr, leaf);
            FillAcross(cr, leaf.left, Mix(Palette::Rust, Palette::Void, 0.2), leaf.right,
                       Mix(Palette::Rust, Palette::Void, 0.55));
            // Boards.
            for (double x = leaf.left + 6; x < leaf.right - 2; x += 6)
            {
                cairo_move_to(cr, x, leaf.bottom);
                cairo_line_to(cr, x, leaf.top);
            }
            SetColour(cr, WithAlpha(Palette::Void, 0.5));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // Two raised panels.
            for (const Box& panel : {Box{leaf.left + 4, leaf.CentreY() + 3, leaf.right - 4, leaf.top - 5},
                                     Box{leaf.left + 4, leaf.bottom + 5, leaf.right - 4, leaf.CentreY() - 3}})
            {
                BoxPath(cr, panel);
                SetColour(cr, WithAlpha(Palette::Void, 0.55));
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            }
            // Hinges and the handle.
            for (double y : {leaf.top - 9, leaf.bottom + 9})
            {
                cairo_rectangle(cr, leaf.left, y - 1.5, 6, 3);
                SetColour(cr, Palette::Slate);
                cairo_fill(cr);
            }
            cairo_arc(cr, leaf.right - 5, leaf.CentreY(), 2.2, 0, 2 * Pi);
            SetColour(cr, Mix(Palette::Bone, Palette::Rust, 0.3));
            cairo_fill(cr);
        };
    }

    FramePainter PaintPushBlock(const Box& outline)
    {
        return [outline](cairo_t* cr, const FrameContext&) {
            ClipTo(cr, outline);
            // The outer slab is lighter toward Ash at the top and darker toward Void at the
            // bottom; the frame, brace and rivets follow on top of it.
            Slab(cr, outline, Mix(Palette::Cobalt, Palette::Ash, 0.22), Mix(Palette::Cobalt, Palette::Void, 0.35), 1);
            const Box inner = outline.Inset(5);
            // Planks and the cross brace.
            BoxPath(cr, inner);
            SetColour(cr, Mix(Palette::Cobalt, Palette::Void, 0.5));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_move_to(cr, inner.left, inner.bottom);
            cairo_line_to(cr, inner.right, inner.top);
            cairo_move_to(cr, inner.left, inner.top);
            cairo_line_to(cr, inner.right, inner.bottom);
            SetColour(cr, Mix(Palette::Cobalt, Palette::Void, 0.45));
            cairo_set_line_width(cr, 4);
            // Both diagonals are laid 4 wide in dark cobalt; the bottom-left to top-right one is
            // then drawn again 2 wide and lighter, so that board reads as lying on top of the
            // other.
            cairo_stroke(cr);
            cairo_move_to(cr, inner.left, inner.bottom);
            cairo_line_to(cr, inner.right, inner.top);
            SetColour(cr, Mix(Palette::Cobalt, Palette::Ash, 0.15));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            for (double x : {outline.left + 3, outline.right - 3})
                for (double y : {outline.bottom + 3, outline.top - 3})
                    Rivet(cr, x, y, 1.8);
        };
    }

    FramePainter PaintHeavyBlock(const Box& outline, const std::string& name)
    {
        return [outline, name](cairo_t* cr, const FrameContext&) {
            ClipTo(cr, outline);
            Slab(cr, outline, Palette::Dusk, Mix(Palette::Slate, Palette::Void, 0.3));
            cairo_save(cr);
            BoxPath(cr, outline.Inset(2));
            // The stains are clipped 2 inside the outline and inside save and restore, so the
            // blooms never cover the bevel's dark edge and the clip is dropped again before the
            // seams.
            cairo_clip(cr);
            // The stain count grows with area: 60 by 30 gives 1800 / 900 + 2 = 4 blooms of size
            // 12.
            Stains(cr, outline, name, static_cast<int>(outline.Width() * outline.Height() / 900) + 2, 12);
            cairo_restore(cr);
            // Iron plates with seams and rivets.
            const int plates = std::max(2, static_cast<int>(std::lround(outline.Width() / 40)));
            const double step = outline.Width() / plates;
            for (int i = 1; i < plates; ++i)
            {
                const double x = outline.left + i * step;
                cairo_move_to(cr, x, outline.bottom + 2);
                cairo_line_to(cr, x, outline.top - 2);
            }
            cairo_move_to(cr, outline.left + 2, outline.CentreY());
            cairo_line_to(cr, outline.right - 2, outline.CentreY());
            SetColour(cr, WithAlpha(Palette::Void, 0.65));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // Four rivets per plate, 4 in from each of its corners, so there are always 4 times
            // the plate count.
            for (int i = 0; i < plates; ++i)
            {
                const double x0 = outline.left + i * step;
                for (double x : {x0 + 4, x0 + step - 4})
                    for (double y : {outline.bottom + 4, outline.top - 4})
                        Rivet(cr, x, y);
            }
        };
    }

    FramePainter PaintPlatform(const Box& outline)
    {
        return [outline](cairo_t* cr, const FrameContext&) {
            ClipTo(cr, outline);
            Slab(cr, outline, Palette::Slate, Palette::Shadow, 1);
            // The deck on top and a truss below it.
            cairo_rectangle(cr, outline.left, outline.top - 4, outline.Width(), 4);
            // The deck is a 4-high strip at the top shaded from Ash to Mist; the truss starts 1
            // below it.
            FillBetween(cr, outline.top, Palette::Ash, outline.top - 4, Palette::Mist);
            const double trussTop = outline.top - 5;
            const double trussBottom = outline.bottom + 2;
            cairo_move_to(cr, outline.left + 3, trussBottom);
            bool up = true;
            // The zigzag first rises straight up at left + 3, then alternates bottom and top every
            // 9 while x stays within right minus 3; width 40 gives points at 3, 12, 21 and 30,
            // top, bottom, top, bottom.
            for (double x = outline.left + 3; x <= outline.right - 3; x += 9)
            {
                cairo_line_to(cr, x, up ? trussTop : trussBottom);
                up = !up;
            }
            SetColour(cr, Palette::Mist);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // Running lights at the ends.
            for (double x : {outline.left + 4, outline.right - 4})
            {
                cairo_arc(cr, x, outline.CentreY() - 1, 1.8, 0, 2 * Pi);
                SetColour(cr, Palette::Ember);
                cairo_fill(cr);
            }
        };
    }

    FramePainter PaintSpikeCover(const Box& outline)
    {
        return [outline](cairo_t* cr, const FrameContext&) {
            ClipTo(cr, outline);
            Slab(cr, outline, Mix(Palette::Rust, Palette::Ash, 0.2), Mix(Palette::Rust, Palette::Void, 0.4), 1);
            // Faint wavy lines every 3 from 3 above the bottom while y stays under top minus 2;
            // each bows slightly up left of the centre and down right of it.
            for (double y = outline.bottom + 3; y < outline.top - 2; y += 3)
            {
                cairo_move_to(cr, outline.left + 2, y);
                cairo_curve_to(cr, outline.CentreX() - 8, y + 1, outline.CentreX() + 8, y - 1, outline.right - 2, y);
            }
            SetColour(cr, WithAlpha(Palette::Void, 0.4));
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
            for (double x : {outline.left + 4, outline.right - 4})
                Rivet(cr, x, outline.CentreY(), 1.4);
        };
    }

    FramePainter PaintGate(const Box& outline, const std::string& name)
    {
        return [outline, name](cairo_t* cr, const FrameContext&) {
            ClipTo(cr, outline);
            // Dark behind the bars, so the gate reads as closed.
            BoxPath(cr, outline);
            SetColour(cr, WithAlpha(Palette::Void, 0.82));
            cairo_fill(cr);
            // Bars, pointed at the foot.
            const int bars = std::max(3, static_cast<int>(outline.Width() / 8));
            const double step = (outline.Width() - 8) / (bars - 1);
            for (int i = 0; i < bars; ++i)
            {
                const double x = outline.left + 4 + i * step;
                // Each bar is 3.6 wide down to 6 above the foot and then narrows to a point at the
                // bottom edge.
                PolygonPath(cr, {{x - 1.8, outline.top}, {x + 1.8, outline.top}, {x + 1.8, outline.bottom + 6},
                                 {x, outline.bottom}, {x - 1.8, outline.bottom + 6}});
                FillAcross(cr, x - 1.8, Palette::Ash, x + 1.8, Palette::Slate);
            }
            // Cross bars with rivets, and the frame at the top.
            for (double y = outline.top - 10; y > outline.bottom + 16; y -= 58)
            {
                cairo_rectangle(cr, outline.left, y - 3, outline.Width(), 6);
                FillBetween(cr, y + 3, Palette::Mist, y - 3, Palette::Slate);
                for (int i = 0; i < bars; ++i)
                    Rivet(cr, outline.left + 4 + i * step, y, 1.3);
            }
            cairo_rectangle(cr, outline.left, outline.top - 5, outline.Width(), 5);
            SetColour(cr, Palette::Shadow);
            cairo_fill(cr);
            // One stain per 40 of height, truncated, so a gate under 40 tall gets none; they are
            // drawn last and lie over bars and frame alike.
            Stains(cr, outline, name, static_cast<int>(outline.Height() / 40), 9);
        };
    }

    FramePainter PaintSpikeStrip(const Box& rect, const std::string& name)
    {
        return [rect, name](cairo_t* cr, const FrameContext&) {
            ClipTo(cr, rect);
            // The band lies on the side farther from the centre line.
            const bool bandBelow = -rect.bottom >= rect.top;
            const double band = 6;
            const double baseY = bandBelow ? rect.bottom + band : rect.top - band;
            const double tipY = bandBelow ? rect.top : rect.bottom;
            const Box bandBox = bandBelow ? Box{rect.left, rect.bottom, rect.right, baseY}
                                          : Box{rect.left, baseY, rect.right, rect.top};
            // About 16 per tooth, at least one: width 100 gives lround(6.25) = 6 teeth, each 16.67
            // wide.
            const int teeth = std::max(1, static_cast<int>(std::lround(rect.Width() / 16)));
            const double width = rect.Width() / teeth;
            Random random(SeedOf(name));
            for (int i = 0; i < teeth; ++i)
            {
                const double left = rect.left + i * width;
                // The tip wanders up to 1.5 either side of the tooth's middle; the base corners
                // stay 0.5 in from the tooth's edges.
                const double tipX = left + width / 2 + random.Range(-1.5, 1.5);
                PolygonPath(cr, {{left + 0.5, baseY}, {tipX, tipY}, {left + width - 0.5, baseY}});
                FillAcross(cr, left, Palette::Ash, left + width, Palette::Dusk);
                // The same triangle is built again for the outline stroke after the gradient fill.
                PolygonPath(cr, {{left + 0.5, baseY}, {tipX, tipY}, {left + width - 0.5, baseY}});
                SetColour(cr, WithAlpha(Palette::Void, 0.8));
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                // Dried blood on most points.
                if (random.Uniform() < 0.7)
                {
                    const double reach = random.Range(0.25, 0.5);
                    // The blood runs from the tip a quarter to half of the way toward the base,
                    // and its half-width shrinks by the same fraction, so it keeps the tooth's
                    // shape.
                    const double y = tipY + (baseY - tipY) * reach;
                    const double half = width / 2 * reach;
                    PolygonPath(cr, {{tipX - half, y}, {tipX, tipY}, {tipX + half, y}});
                    SetColour(cr, WithAlpha(Palette::Blood, 0.9));
                    cairo_fill(cr);
                }
            }
            // The band is painted after the teeth so it hides their bases; rivets follow along its
            // middle every 32 from 8 in.
            BoxPath(cr, bandBox);
            FillBetween(cr, bandBox.top, Palette::Slate, bandBox.bottom, Palette::Shadow);
            BoxPath(cr, bandBox.Inset(0.5));
            SetColour(cr, Palette::Void);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            for (double x = rect.left + 8; x < rect.right - 4; x += 32)
                Rivet(cr, x, bandBox.CentreY(), 1.2);
        };
    }

    FramePainter PaintFallingSpike(const Box& outline)
    {
        return [outline](cairo_t* cr, const FrameContext&) {
            ClipTo(cr, outline);
            // The top 5 form the mounting plate; the spike hangs from there to a point at the
            // middle of the bottom edge.
            const double plateBottom = outline.top - 5;
            const double cx = outline.CentreX();
            PolygonPath(cr, {{outline.left + 2, plateBottom}, {cx, outline.bottom}, {outline.right - 2, plateBottom}});
            FillAcross(cr, outline.left, Palette::Ash, outline.right, Palette::Slate);
            PolygonPath(cr, {{outline.left + 2, plateBottom}, {cx, outline.bottom}, {outline.right - 2, plateBottom}});
            SetColour(cr, Palette::Void);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // A 6-wide, 10-long red tip is laid over the point.
            PolygonPath(cr, {{cx - 3, outline.bottom + 10}, {cx, outline.bottom}, {cx + 3, outline.bottom + 10}});
            SetColour(cr, Palette::Blood);
            cairo_fill(cr);
            // The plate goes last so it covers the spike's base.
            Slab(cr, Box{outline.left, plateBottom, outline.right, outline.top}, Palette::Mist, Palette::Shadow, 1);
        };
    }

    FramePainter PaintLever(const Box& rect, bool thrown)
    {
        return [rect, thrown](cairo_t* cr, const FrameContext&) {
            ClipTo(cr, rect);
            // The housing is a quarter of the height but never over 12: a rect 40 by 60 gets 12.
            const double housing = std::min(12.0, rect.Height() * 0.25);
            const Box base{rect.left, rect.bottom, rect.right, rect.bottom + housing};
            // The pivot sits over the left part of the housing, so the lever
            // thrown to the right stays over it.
            const Point pivot{rect.left + std::min(14.0, rect.Width() * 0.32), base.top};
            // The arm is kept 5 short of both the top and the right edge; for 40 by 60 the pivot
            // sits at left + 12.8, 12 up, and reach is min(48, 27.2) - 5 = 22.2.
            const double reach = std::min(rect.top - pivot.y, rect.right - pivot.x) - 5;
            const double angle = thrown ? 0.85 : -0.12;
            // The angle is measured from straight up, so sine gives x and cosine gives y; 0.85
            // leans the arm right by about 16.7 and up by about 14.7 at reach 22.2, and -0.12 tips
            // it slightly left.
            const Point end{pivot.x + reach * std::sin(angle), pivot.y + reach * std::cos(angle)};
            StrokeLimb(cr, {pivot, end}, 4, Palette::Ash, Palette::Void, 1);
            if (thrown)
                Glow(cr, end.x, end.y, 9, WithAlpha(Palette::Ember, 0.6));
            cairo_arc(cr, end.x, end.y, 4, 0, 2 * Pi);
            SetColour(cr, thrown ? Palette::Bone : Palette::Blood);
            cairo_fill_preserve(cr);
            SetColour(cr, Palette::Void);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // The housing is painted after the arm so it covers the arm's foot; the slot and the
            // lit or dark square go on top of it.
            Slab(cr, base, Palette::Slate, Palette::Shadow, 1.5);
            // The slot, marked off and on.
            cairo_arc(cr, pivot.x, pivot.y, 3.5, 0, 2 * Pi);
            SetColour(cr, Palette::Mist);
            cairo_fill(cr);
            cairo_rectangle(cr, base.right - 8, base.CentreY() - 2, 4, 4);
            SetColour(cr, thrown ? Palette::Ember : Palette::Shadow);
            cairo_fill(cr);
        };
    }

    FramePainter PaintPressurePlate(const Box& rect)
    {
        return [rect](cairo_t* cr, const FrameContext&) {
            ClipTo(cr, rect);
            // The lower half is the fixed base; the plate starts 1 below the split so the two
            // overlap without a gap, and it is 5 narrower on each side.
            const double split = rect.bottom + rect.Height() / 2;
            Slab(cr, Box{rect.left, rect.bottom, rect.right, split}, Palette::Slate, Palette::Void, 1);
            const Box plate{rect.left + 5, split - 1, rect.right - 5, rect.top};
            Slab(cr, plate, Mix(Palette::Rust, Palette::Ash, 0.3), Palette::Rust, 1);
            // Warning stripes.
            cairo_save(cr);
            BoxPath(cr, plate.Inset(2));
            cairo_clip(cr);
            // Parallelograms 5 wide every 10, slanted by the plate's height; they start one height
            // left of the plate so the first slant still covers the left corner.
            for (double x = plate.left - plate.Height(); x < plate.right; x += 10)
            {
                PolygonPath(cr, {{x, plate.bottom}, {x + 5, plate.bottom}, {x + 5 + plate.Height(), plate.top},
                                 {x + plate.Height(), plate.top}});
            }
            SetColour(cr, WithAlpha(Palette::Blood, 0.85));
            cairo_fill(cr);
            // The restore drops the stripe clip; the box clip from ClipTo was set before the save
            // and stays.
            cairo_restore(cr);
        };
    }

    FramePainter PaintTriggerZone(const Box& rect, const std::string& label, const Colour& tint)
    {
        return [rect, label, tint](cairo_t* cr, const FrameContext&) {
            ClipTo(cr, rect);
            // Drawn solid into a group, then laid down faint as a whole, so
            // no overlap of its strokes gets darker than the frame itself.
            cairo_push_group(cr);
            BoxPath(cr, rect);
            SetColour(cr, WithAlpha(tint, 0.2));
            cairo_fill(cr);
            const double dash[] = {6, 4};
            cairo_set_dash(cr, dash, 2, 0);
            BoxPath(cr, rect.Inset(1.5));
            SetColour(cr, tint);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            // The dash is cleared here so the corner ticks after it are solid.
            cairo_set_dash(cr, nullptr, 0, 0);
            // Corner ticks.
            const double tick = std::min(10.0, std::min(rect.Width(), rect.Height()) / 4);
            for (double sx : {-1.0, 1.0})
                for (double sy : {-1.0, 1.0})
                {
                    const double x = sx < 0 ? rect.left + 1.5 : rect.right - 1.5;
                    const double y = sy < 0 ? rect.bottom + 1.5 : rect.top - 1.5;
                    // Each corner gets an L: from one tick along the edge toward the inside, to
                    // the corner, then one tick along the other edge.
                    cairo_move_to(cr, x - sx * tick, y);
                    cairo_line_to(cr, x, y);
                    cairo_line_to(cr, x, y - sy * tick);
                }
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            // The label: across, or one letter under another when the zone
            // is too narrow.
            double size = 11;
            // Shrinks the type one step at a time from 11 to no less than 8 while the spaced label
            // is wider than the zone less 8.
            while (size > 8 && SpacedTextWidth(cr, label, Face::SansBold, size, 2) > rect.Width() - 8)
                size -= 1;
            if (SpacedTextWidth(cr, label, Face::SansBold, size, 2) <= rect.Width() - 8)
                DrawCentredCaps(cr, label, rect.CentreX(), rect.CentreY(), Face::SansBold, size, tint, 2);
            else
            {
                const double step = size + 3;
                // Letters are stacked size + 3 apart and centred on the middle: four letters at
                // size 8 run from 16.5 above the centre to 16.5 below.
                double y = rect.CentreY() + step * (label.size() - 1) / 2.0;
                for (char c : label)
                {
                    DrawCentredCaps(cr, std::string(1, c), rect.CentreX(), y, Face::SansBold, size, tint);
                    y -= step;
                }
            }
            cairo_pop_group_to_source(cr);
            // The group is laid down at 45%, so the fill shows at 0.2 × 0.45 = 0.09 and the
            // border, ticks and label at 0.45.
            cairo_paint_with_alpha(cr, 0.45);
        };
    }
}
