/*
 * Builds FramePainter closures for the screens around play: plain fills, a soft oval of light,
 * per-pixel dark grain, three studio logos, the title screen, a two-frame ending, the credits
 * sheet, the rights plate, and the menu panel and items. Each public function copies its arguments
 * into a lambda that draws into a cairo context centred on the frame, with y growing upward (the
 * ground sits at negative y, the sky at positive y). Shapes are drawn back to front, so each later
 * fill covers what came before. The unnamed-namespace helpers hold no state of their own; only the
 * credits list is kept, as a function-local static built on first use.
 */
#include "ContentGen_ScreenArt.h"

#include "ContentGen_ArtKit.h"
#include "ContentGen_Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ContentGen
{
    // Covers the whole clip with one colour, whatever the frame's size, because cairo_paint
    // ignores any path.
    FramePainter PaintSolid(const Colour& colour)
    {
        return [colour](cairo_t* cr, const FrameContext&) {
            SetColour(cr, colour);
            cairo_paint(cr);
        };
    }

    // Lights only where the lit box and the frame overlap, so a box reaching past the sheet still
    // gives a whole oval inside it.
    FramePainter PaintHallLight(const Box& lit)
    {
        return [lit](cairo_t* cr, const FrameContext& frame) {
            // The oval inside the lit box and the frame both, a little clear
            // of each side.
            const double margin = 8;
            // Each side is clamped to the frame, then pulled in by the margin: a lit box with left
            // -500 on an 800-wide frame gives max(-500, -400) + 8 = -392.
            const Box inside{
                std::max(lit.left, -frame.width / 2.0) + margin, std::max(lit.bottom, -frame.height / 2.0) + margin,
                std::min(lit.right, frame.width / 2.0) - margin, std::min(lit.top, frame.height / 2.0) - margin};
            // Nothing is drawn when the overlap is 16 or less in either direction; this also keeps
            // cairo_scale below from getting a zero or negative factor.
            if (inside.Width() <= 0 || inside.Height() <= 0)
                return;
            cairo_save(cr);
            cairo_translate(cr, inside.CentreX(), inside.CentreY());
            // After this scale the unit circle is the oval inscribed in the box, and the radial
            // pattern, built in the same scaled space, follows the oval rather than a circle.
            cairo_scale(cr, inside.Width() / 2, inside.Height() / 2);
            // Opacity 0.95 (1 - r^2)^2 at r from the heart (1 on the oval):
            // no edge anywhere, and none where it meets nothing.
            cairo_pattern_t* light = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
            // Eleven stops, from r 0 to 1 in steps of 0.1; at r 0.5 the opacity is 0.95 × 0.75² ≈
            // 0.53, and at r 1 it falls to zero, so the oval's rim is fully clear.
            for (int i = 0; i <= 10; ++i)
            {
                const double r = i / 10.0;
                const Colour c = Mix(Palette::White, Palette::Pallor, r);
                cairo_pattern_add_color_stop_rgba(light, r, c.r, c.g, c.b, 0.95 * (1 - r * r) * (1 - r * r));
            }
            cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
            cairo_set_source(cr, light);
            cairo_fill(cr);
            // The context keeps its own reference to the pattern once it is the source, so
            // dropping ours after the fill does not affect the drawing.
            cairo_pattern_destroy(light);
            // Undoes the translate and scale, so later painters see the frame's own coordinates
            // again.
            cairo_restore(cr);
        };
    }

    // Grain is repeatable: the seed comes from the name and the frame index, so each frame of a
    // sheet gets its own pattern, and the same pattern on every run.
    FramePainter PaintDarkGrain(const std::string& name)
    {
        return [name](cairo_t* cr, const FrameContext& frame) {
            // Draws two numbers per pixel, row by row from the bottom, so any change to the loop
            // order or the draw count reshuffles every pixel after it.
            Random random(SeedOf(name + "#" + std::to_string(frame.index)));
            const double left = -frame.width / 2.0;
            const double bottom = -frame.height / 2.0;
            for (int y = 0; y < frame.height; ++y)
            {
                for (int x = 0; x < frame.width; ++x)
                {
                    const double shade = random.Uniform();
                    // Squaring the draw skews the mix toward one end: a draw of 0.5 mixes at 0.25.
                    Colour grain = Mix(Palette::Void, Palette::Slate, shade * shade);
                    grain.a = 0.72 + 0.28 * random.Uniform();
                    SetColour(cr, grain);
                    // One 1×1 square per pixel, from the frame's lower-left corner; the loops take
                    // the frame's width and height as whole pixels.
                    cairo_rectangle(cr, left + x, bottom + y, 1, 1);
                    cairo_fill(cr);
                }
            }
        };
    }

    namespace
    {
        // A dark view with a faint light behind the emblem.
        void LogoBackdrop(cairo_t* cr, double emblemY)
        {
            // Clears the frame to Void first; the glow at the emblem's height, radius 300, is the
            // only light behind it.
            SetColour(cr, Palette::Void);
            cairo_paint(cr);
            Glow(cr, 0, emblemY, 300, WithAlpha(Palette::Slate, 0.55));
        }

        void Wordmark(cairo_t* cr, const std::string& name, Face face, double size, double tracking,
                      const std::string& tagline)
        {
            // A dark copy 3 right and 3 lower, drawn first, makes the shadow under the pale
            // wordmark.
            DrawCentredCaps(cr, name, 3, -113, face, size, WithAlpha(Palette::Black, 0.7), tracking);
            DrawCentredCaps(cr, name, 0, -110, face, size, Palette::Bone, tracking);
            // The rule is measured with the wordmark's own face, size and tracking, so it spans
            // exactly the word's width.
            const double half = SpacedTextWidth(cr, name, face, size, tracking) / 2;
            cairo_rectangle(cr, -half, -147, 2 * half, 2);
            // The left half runs from faint Blood at its outer end to Ember at the middle, and the
            // right half back again, so the 2-high rule at y -147 is brightest at its centre.
            FillAcross(cr, -half, WithAlpha(Palette::Blood, 0.2), 0, Palette::Ember);
            cairo_rectangle(cr, 0, -147, half, 2);
            FillAcross(cr, 0, Palette::Ember, half, WithAlpha(Palette::Blood, 0.2));
            DrawCentredCaps(cr, tagline, 0, -172, Face::Sans, 13, Palette::Mist, 9);
        }

        // A crow on a branch inside a ring.
        void CrowEmblem(cairo_t* cr)
        {
            // Moving the origin to y 50 puts the emblem at the same height as the glow PaintLogo
            // asks the backdrop for.
            cairo_save(cr);
            cairo_translate(cr, 0, 50);
            cairo_arc(cr, 0, 0, 86, 0, 2 * Pi);
            SetColour(cr, Palette::Shadow);
            cairo_fill(cr);
            // The Bone ring at radius 94 sits outside the filled disc of 86; the thin Dusk line
            // then edges the disc itself.
            cairo_arc(cr, 0, 0, 94, 0, 2 * Pi);
            SetColour(cr, Palette::Bone);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            cairo_arc(cr, 0, 0, 86, 0, 2 * Pi);
            SetColour(cr, Palette::Dusk);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // The branch.
            StrokeLimb(cr, {{-70, -46}, {-20, -42}, {30, -47}, {72, -40}}, 5, Palette::Mist, Palette::Void, 1);
            // The bird: tail at the left, beak to the right.
            cairo_move_to(cr, -66, -30);
            // A single closed outline for the body, from the tail's upper edge round the head and
            // beak and back along the belly to the tail's lower tip.
            cairo_curve_to(cr, -48, -12, -30, 6, -8, 16);
            cairo_curve_to(cr, 4, 30, 18, 38, 32, 36);
            cairo_line_to(cr, 62, 26);
            cairo_line_to(cr, 38, 18);
            cairo_curve_to(cr, 30, 8, 26, -8, 16, -22);
            cairo_curve_to(cr, 6, -34, -12, -36, -30, -30);
            cairo_line_to(cr, -62, -40);
            cairo_close_path(cr);
            SetColour(cr, Palette::Bone);
            cairo_fill(cr);
            // The folded wing.
            cairo_move_to(cr, -6, 10);
            cairo_curve_to(cr, -22, 4, -40, -12, -54, -28);
            cairo_move_to(cr, 0, 2);
            cairo_curve_to(cr, -14, -6, -28, -16, -40, -28);
            SetColour(cr, Palette::Mist);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            // Legs gripping the branch, and a red eye.
            StrokeLimb(cr, {{2, -30}, {0, -43}}, 2.5, Palette::Bone, Palette::Void, 0);
            StrokeLimb(cr, {{10, -26}, {12, -44}}, 2.5, Palette::Bone, Palette::Void, 0);
            cairo_arc(cr, 30, 28, 3.2, 0, 2 * Pi);
            SetColour(cr, Palette::Ember);
            cairo_fill(cr);
            // Matches the save at the top, dropping the translate.
            cairo_restore(cr);
        }

        // A flame in a lantern's hexagon.
        void FlameEmblem(cairo_t* cr)
        {
            cairo_save(cr);
            cairo_translate(cr, 0, 50);
            std::vector<Point> hexagon;
            for (int i = 0; i < 6; ++i)
                hexagon.push_back({92 * std::cos(Pi / 6 + i * Pi / 3), 92 * std::sin(Pi / 6 + i * Pi / 3)});
            PolygonPath(cr, hexagon);
            SetColour(cr, Palette::Shadow);
            // fill_preserve keeps the hexagon's path so the stroke that follows outlines the same
            // shape.
            cairo_fill_preserve(cr);
            SetColour(cr, Palette::Bone);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            Glow(cr, 0, -8, 80, WithAlpha(Palette::Ember, 0.45));
            // The cage: two posts and a base.
            StrokeLimb(cr, {{-40, -54}, {-40, 40}}, 3, Palette::Dusk, Palette::Void, 0);
            StrokeLimb(cr, {{40, -54}, {40, 40}}, 3, Palette::Dusk, Palette::Void, 0);
            StrokeLimb(cr, {{-48, -56}, {48, -56}}, 5, Palette::Mist, Palette::Void, 0);
            StrokeLimb(cr, {{-30, 46}, {30, 46}}, 4, Palette::Mist, Palette::Void, 0);
            // Every coordinate is scale × k − 30, so the teardrop grows and shrinks about the
            // point (0, -30); the inner flame at 0.55 therefore shares its anchor with the outer
            // one.
            auto flame = [cr](double scale) {
                cairo_move_to(cr, 0, 62 * scale - 30);
                cairo_curve_to(cr, 10 * scale, 30 * scale - 30, 30 * scale, 20 * scale - 30, 26 * scale,
                               -6 * scale - 30);
                cairo_curve_to(cr, 22 * scale, -26 * scale - 30, -22 * scale, -26 * scale - 30, -26 * scale,
                               -6 * scale - 30);
                cairo_curve_to(cr, -30 * scale, 20 * scale - 30, -10 * scale, 30 * scale - 30, 0, 62 * scale - 30);
                cairo_close_path(cr);
            };
            cairo_save(cr);
            // Shifts that shared anchor to the emblem's centre; the inner save keeps this shift
            // from reaching the outer restore.
            cairo_translate(cr, 0, 30);
            flame(1.0);
            // Vertical gradient from Ember at the base, y -56, to Bone toward the tip at 40, laid
            // over the flame's full height in these coordinates.
            FillBetween(cr, -56, Palette::Ember, 40, Palette::Bone);
            flame(0.55);
            FillBetween(cr, -50, Palette::Pallor, 10, Palette::Bone);
            cairo_restore(cr);
            // The second restore matches the first save and drops the translate to y 50.
            cairo_restore(cr);
        }

        // A brook under a crescent moon, in a shield.
        void BrookEmblem(cairo_t* cr)
        {
            cairo_save(cr);
            cairo_translate(cr, 0, 50);
            // The path is traced again each time it is needed because fill and clip both clear it.
            auto shield = [cr]() {
                cairo_move_to(cr, -72, 92);
                cairo_line_to(cr, 72, 92);
                cairo_line_to(cr, 72, 10);
                cairo_curve_to(cr, 72, -40, 30, -74, 0, -94);
                cairo_curve_to(cr, -30, -74, -72, -40, -72, 10);
                cairo_close_path(cr);
            };
            shield();
            SetColour(cr, Palette::Shadow);
            cairo_fill(cr);
            cairo_save(cr);
            shield();
            // Clipping to the shield trims the waves, which run from -80 to 80, past its 72-wide
            // sides.
            cairo_clip(cr);
            // The moon: a pale disc with a dark bite.
            cairo_arc(cr, 0, 52, 22, 0, 2 * Pi);
            SetColour(cr, Palette::Bone);
            cairo_fill(cr);
            // A Shadow disc offset by (10, 6) bites into the Bone one, leaving a crescent.
            cairo_arc(cr, 10, 58, 19, 0, 2 * Pi);
            SetColour(cr, Palette::Shadow);
            cairo_fill(cr);
            for (int wave = 0; wave < 4; ++wave)
            {
                // Four waves at y 6, -14, -34 and -54, each a sine of amplitude 5 whose phase
                // moves 1.3 per wave; odd waves are Mist, even ones Ash.
                const double y = 6 - wave * 20;
                cairo_move_to(cr, -80, y);
                for (int x = -80; x <= 80; x += 4)
                    cairo_line_to(cr, x, y + 5 * std::sin(x / 11.0 + wave * 1.3));
                SetColour(cr, wave % 2 ? Palette::Mist : Palette::Ash);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
            // Dropping the clip before the outline lets the 3-wide stroke show its outer half,
            // which the clip would otherwise cut away.
            cairo_restore(cr);
            shield();
            SetColour(cr, Palette::Bone);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
    }

    FramePainter PaintLogo(Logo logo)
    {
        // The same backdrop and emblem centre serve all three logos; a value outside the three
        // cases leaves only the backdrop.
        return [logo](cairo_t* cr, const FrameContext&) {
            LogoBackdrop(cr, 50);
            switch (logo)
            {
            case Logo::Corvantis:
                CrowEmblem(cr);
                Wordmark(cr, "CORVANTIS", Face::SerifBold, 50, 10, "GAMES");
                break;
            case Logo::Lumora:
                FlameEmblem(cr);
                Wordmark(cr, "LUMORA", Face::SansBold, 54, 16, "ENGINE");
                break;
            case Logo::Pelbrook:
                BrookEmblem(cr);
                Wordmark(cr, "PELBROOK", Face::Serif, 50, 10, "INTERACTIVE");
                break;
            }
        };
    }

    namespace
    {
        // A ridge line across the view: its height at x, from a few waves.
        double Ridge(double x, double base, double amplitude, double phase)
        {
            // The weights 0.6, 0.3 and 0.1 add up to 1, so the ridge never leaves base ±
            // amplitude; at x 0 with phase 0 every sine is zero and the height is the base.
            return base + amplitude * (0.6 * std::sin(x / 97.0 + phase) + 0.3 * std::sin(x / 41.0 + 2 * phase) +
                                       0.1 * std::sin(x / 13.0 + 3 * phase));
        }

        void Hills(cairo_t* cr, double left, double right, double base, double amplitude, double phase,
                   const Colour& colour)
        {
            // The shape starts at y -400, below the frame's bottom at -300, so no gap opens under
            // the hills.
            cairo_move_to(cr, left, -400);
            // Sampled every 4; the closing line goes to the given right edge even when the last
            // sample stops short of it.
            for (double x = left; x <= right; x += 4)
                cairo_line_to(cr, x, Ridge(x, base, amplitude, phase));
            cairo_line_to(cr, right, -400);
            cairo_close_path(cr);
            SetColour(cr, colour);
            cairo_fill(cr);
        }

        void DeadTree(cairo_t* cr, double x, double y, double height, double lean, const Colour& colour)
        {
            const Point top{x + lean, y + height};
            // Widths scale with the tree's height: a tree 120 tall gets a trunk about 8.6 wide and
            // thinner branches off it.
            StrokeLimb(cr, {{x, y}, {x + lean * 0.4, y + height * 0.5}, top}, height / 14, colour, colour, 0);
            StrokeLimb(cr, {{x + lean * 0.4, y + height * 0.5}, {x - height * 0.3, y + height * 0.8}}, height / 28,
                       colour, colour, 0);
            StrokeLimb(cr, {{x + lean * 0.7, y + height * 0.75}, {x + height * 0.35, y + height * 0.95}},
                       height / 30, colour, colour, 0);
            StrokeLimb(cr, {top, {top.x + height * 0.12, top.y + height * 0.15}}, height / 36, colour, colour, 0);
        }
    }

    FramePainter PaintTitleScreen()
    {
        // Laid out for a fixed 800×600 view (x from -400 to 400, y from -300 to 300), whatever the
        // frame's size.
        return [](cairo_t* cr, const FrameContext&) {
            // The sky, from night overhead to a rusty glow at the horizon.
            cairo_rectangle(cr, -400, -300, 800, 600);
            // The gradient runs down to y -60, and the hills drawn next cover what lies below it.
            FillBetween(cr, 300, Palette::Void, -60, Mix(Palette::Slate, Palette::Rust, 0.35));
            // The moon, low on the right.
            Glow(cr, 300, 222, 150, WithAlpha(Palette::Bone, 0.16));
            cairo_arc(cr, 300, 222, 30, 0, 2 * Pi);
            SetColour(cr, Mix(Palette::Bone, Palette::Ash, 0.2));
            cairo_fill(cr);
            for (const Point& crater : {Point{290, 230}, Point{310, 214}, Point{296, 208}})
            {
                cairo_arc(cr, crater.x, crater.y, 5, 0, 2 * Pi);
                SetColour(cr, WithAlpha(Palette::Ash, 0.45));
                cairo_fill(cr);
            }
            // The far side of the vale, and the house on it with one lit window.
            Hills(cr, -400, 400, -70, 26, 0.7, Palette::Shadow);
            // The house stands on the far ridge at x -190, near its middle, and sinks 6 into the
            // slope so no sky shows under its base.
            const double houseFoot = Ridge(-190, -70, 26, 0.7) - 6;
            // Body, a narrow tower on the left, the tower's pointed cap and the main roof are
            // separate subpaths filled together in Night.
            cairo_rectangle(cr, -250, houseFoot, 130, 72);
            cairo_rectangle(cr, -228, houseFoot + 72, 26, 46);
            cairo_move_to(cr, -234, houseFoot + 118);
            cairo_line_to(cr, -215, houseFoot + 146);
            cairo_line_to(cr, -196, houseFoot + 118);
            cairo_close_path(cr);
            cairo_move_to(cr, -256, houseFoot + 72);
            cairo_line_to(cr, -185, houseFoot + 104);
            cairo_line_to(cr, -114, houseFoot + 72);
            cairo_close_path(cr);
            SetColour(cr, Palette::Night);
            cairo_fill(cr);
            Glow(cr, -160, houseFoot + 40, 22, WithAlpha(Palette::Ember, 0.5));
            cairo_rectangle(cr, -165, houseFoot + 34, 9, 12);
            SetColour(cr, Mix(Palette::Bone, Palette::Ember, 0.35));
            cairo_fill(cr);
            // Mist in the vale, then the near slopes with their dead trees.
            for (int band = 0; band < 3; ++band)
            {
                // Three bands at y -95, -117 and -139, each 36 high, clear at both edges and 0.1
                // at the middle, so they leave no hard lines.
                const double y = -95 - band * 22;
                cairo_rectangle(cr, -400, y - 18, 800, 36);
                cairo_pattern_t* fog = cairo_pattern_create_linear(0, y - 18, 0, y + 18);
                cairo_pattern_add_color_stop_rgba(fog, 0, Palette::Mist.r, Palette::Mist.g, Palette::Mist.b, 0);
                cairo_pattern_add_color_stop_rgba(fog, 0.5, Palette::Mist.r, Palette::Mist.g, Palette::Mist.b, 0.1);
                cairo_pattern_add_color_stop_rgba(fog, 1, Palette::Mist.r, Palette::Mist.g, Palette::Mist.b, 0);
                cairo_set_source(cr, fog);
                cairo_fill(cr);
                cairo_pattern_destroy(fog);
            }
            Hills(cr, -400, 400, -150, 20, 2.1, Palette::Void);
            // Trees are rooted 4 below the near ridge so their bases are buried in the slope.
            DeadTree(cr, 250, Ridge(250, -150, 20, 2.1) - 4, 120, 14, Palette::Void);
            DeadTree(cr, -330, Ridge(-330, -150, 20, 2.1) - 4, 90, -10, Palette::Void);
            // The ground the player stands on: its top at y -197.
            cairo_rectangle(cr, -400, -300, 800, 103);
            FillBetween(cr, -197, Palette::Night, -300, Palette::Void);
            cairo_rectangle(cr, -400, -199, 800, 2);
            SetColour(cr, Palette::Dusk);
            cairo_fill(cr);
            // The title.
            DrawCentredCaps(cr, "DUSKVALE", 4, 146, Face::SerifBold, 80, WithAlpha(Palette::Black, 0.75), 14);
            // Drawn after a dark copy 4 right and 4 lower, which is its shadow.
            DrawCentredCaps(cr, "DUSKVALE", 0, 150, Face::SerifBold, 80, Palette::Bone, 14);
            const double half = SpacedTextWidth(cr, "DUSKVALE", Face::SerifBold, 80, 14) / 2;
            cairo_rectangle(cr, -half, 100, half, 2);
            // Fades to fully clear at both ends, unlike the wordmark rule, and is brightest at the
            // centre, at y 100 under the title.
            FillAcross(cr, -half, WithAlpha(Palette::Blood, 0), 0, Palette::Ember);
            cairo_rectangle(cr, 0, 100, half, 2);
            FillAcross(cr, 0, Palette::Ember, half, WithAlpha(Palette::Blood, 0));
        };
    }

    FramePainter PaintEnding()
    {
        return [](cairo_t* cr, const FrameContext& frame) {
            // Frames alternate by index parity, so any number of frames flickers between the two
            // looks.
            const bool second = frame.index % 2 == 1;
            // Walls, darkest at the upper left where the patient file is typed.
            cairo_rectangle(cr, -400, -170, 800, 470);
            // A left-to-right gradient, then a darkening that is strongest at the top and clear at
            // the wall's foot, y -170, so the upper left ends up darkest.
            FillAcross(cr, -400, Palette::Void, 400, Palette::Slate);
            cairo_rectangle(cr, -400, -170, 800, 470);
            FillBetween(cr, 300, WithAlpha(Palette::Void, 0.6), -170, WithAlpha(Palette::Void, 0));
            // Floor with its boards running to the wall.
            cairo_rectangle(cr, -400, -300, 800, 130);
            FillBetween(cr, -170, Palette::Shadow, -300, Palette::Void);
            // Seventeen boards spread from 50 apart at the wall to 110 apart at the bottom edge;
            // the outer ones leave the frame and are cut off by it.
            for (int i = -8; i <= 8; ++i)
            {
                cairo_move_to(cr, i * 50, -170);
                cairo_line_to(cr, i * 110, -300);
            }
            SetColour(cr, WithAlpha(Palette::Void, 0.7));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // The window, and the moonlight through it.
            const double light = second ? 0.24 : 0.2;
            // The beam runs from the window's sill, x 130 to 290 at y 40, down to the floor at x
            // -10 to 210.
            cairo_move_to(cr, 130, 40);
            cairo_line_to(cr, 290, 40);
            cairo_line_to(cr, 210, -170);
            cairo_line_to(cr, -10, -170);
            cairo_close_path(cr);
            FillBetween(cr, 40, WithAlpha(Palette::Bone, light * 0.5), -170, WithAlpha(Palette::Bone, 0.02));
            cairo_rectangle(cr, 130, 40, 160, 190);
            FillBetween(cr, 230, WithAlpha(Palette::Bone, light + 0.1), 40, WithAlpha(Palette::Mist, light));
            SetColour(cr, Palette::Night);
            // Three upright and three cross bars over the glass, drawn with a single fill.
            for (double x : {130.0, 208.0, 286.0})
                cairo_rectangle(cr, x - 2, 40, 6, 190);
            for (double y : {40.0, 134.0, 226.0})
                cairo_rectangle(cr, 130, y - 2, 160, 6);
            cairo_fill(cr);
            // The bed under it: frame, mattress and a sheet thrown back.
            StrokeLimb(cr, {{60, -190}, {60, -80}}, 5, Palette::Mist, Palette::Void, 1);
            StrokeLimb(cr, {{340, -190}, {340, -100}}, 5, Palette::Mist, Palette::Void, 1);
            StrokeLimb(cr, {{60, -120}, {340, -120}}, 4, Palette::Mist, Palette::Void, 1);
            RoundedRectangle(cr, 66, -120, 268, 22, 5);
            SetColour(cr, Palette::Dusk);
            cairo_fill(cr);
            cairo_move_to(cr, 150, -98);
            cairo_curve_to(cr, 190, -86, 230, -104, 330, -96);
            cairo_line_to(cr, 334, -128);
            cairo_line_to(cr, 150, -128);
            cairo_close_path(cr);
            // The sheet's tint also shifts between the two frames.
            SetColour(cr, Mix(Palette::Bone, Palette::Mist, second ? 0.3 : 0.38));
            cairo_fill(cr);
            RoundedRectangle(cr, 72, -100, 60, 16, 7);
            SetColour(cr, Mix(Palette::Bone, Palette::Mist, 0.45));
            cairo_fill(cr);
            // The drip stand beside it.
            StrokeLimb(cr, {{20, -200}, {20, 60}}, 3, Palette::Ash, Palette::Void, 1);
            StrokeLimb(cr, {{4, 60}, {36, 60}}, 3, Palette::Ash, Palette::Void, 1);
            RoundedRectangle(cr, 26, 20, 12, 26, 4);
            SetColour(cr, WithAlpha(Palette::Ember, 0.55));
            cairo_fill(cr);
            // In one of the two frames someone stands by the bed.
            if (second)
            {
                cairo_move_to(cr, -60, -200);
                cairo_curve_to(cr, -70, -120, -56, -40, -52, 10);
                cairo_arc(cr, -40, 26, 14, Pi, 0);
                cairo_curve_to(cr, -24, -40, -10, -120, -20, -200);
                cairo_close_path(cr);
                // A faint Void shadow at opacity 0.16, so the figure is barely seen.
                SetColour(cr, WithAlpha(Palette::Void, 0.16));
                cairo_fill(cr);
            }
        };
    }

    namespace
    {
        // The kind chooses both the type style and the height of the line's slot.
        struct CreditLine
        {
            enum Kind
            {
                Title,
                Heading,
                Role,
                Value,
                Space
            } kind;
            std::string text;
        };

        const std::vector<CreditLine>& Credits()
        {
            using L = CreditLine;
            // Built once, on first call, and returned by reference on every later call.
            static const std::vector<CreditLine> lines = {
                {L::Title, "DUSKVALE"},
                {L::Value, "A Corvantis game"},
                {L::Space, ""},
                {L::Heading, "MADE BY"},
                {L::Role, "DIRECTION AND STORY"},
                {L::Value, "The Corvantis studio"},
                {L::Role, "GAME AND LEVEL DESIGN"},
                {L::Value, "The Corvantis studio"},
                {L::Role, "PROGRAMMING"},
                {L::Value, "The Duskvale team"},
                {L::Role, "ENGINE"},
                {L::Value, "The Lumora engine team"},
                {L::Role, "ART AND ANIMATION"},
                {L::Value, "Drawn by the Duskvale content generator"},
                {L::Role, "SOUND AND MUSIC"},
                {L::Value, "Synthesised by the Duskvale content generator"},
                {L::Role, "PUBLISHING"},
                {L::Value, "Pelbrook Interactive"},
                {L::Role, "TESTING"},
                {L::Value, "The Duskvale team"},
                {L::Space, ""},
                {L::Heading, "THIRD-PARTY COMPONENTS"},
                {L::Role, "SDL 2"},
                {L::Value, "zlib licence"},
                {L::Role, "LUA 5.1"},
                {L::Value, "MIT licence"},
                {L::Role, "OPENAL SOFT"},
                {L::Value, "GNU LGPL, version 2 or later"},
                {L::Role, "LIBVORBIS AND LIBOGG"},
                {L::Value, "BSD licence (Xiph.Org Foundation)"},
                {L::Role, "STB_IMAGE"},
                {L::Value, "public domain or MIT licence"},
                {L::Role, "OPENGL UTILITY LIBRARY (MESA)"},
                {L::Value, "SGI Free Software Licence B 2.0"},
                {L::Role, "DEJAVU FONTS"},
                {L::Value, "Bitstream Vera licence; DejaVu changes public domain"},
                {L::Role, "CAIRO (CONTENT TOOLS)"},
                {L::Value, "GNU LGPL 2.1 or Mozilla Public Licence 1.1"},
                {L::Role, "FREETYPE (CONTENT TOOLS)"},
                {L::Value, "FreeType licence"},
                {L::Space, ""},
                {L::Heading, "THANK YOU FOR PLAYING"},
            };
            return lines;
        }

        double LineHeight(CreditLine::Kind kind)
        {
            // With the present list of 42 lines (one Title, three Headings, three Spaces, 17
            // Roles, 18 Values) the slots add up to 1726.
            switch (kind)
            {
            case CreditLine::Title:
                return 96;
            case CreditLine::Heading:
                return 74;
            case CreditLine::Role:
                return 26;
            case CreditLine::Value:
                return 42;
            case CreditLine::Space:
                return 70;
            }
            // Reached only for a value outside the enum; such a line takes no height.
            return 0;
        }

        // Pale type with a dark halo, readable over any room; set smaller
        // when it would not fit the sheet's width.
        void HaloText(cairo_t* cr, const std::string& text, double y, Face face, double size, const Colour& colour,
                      double tracking, double width)
        {
            // When the text is too wide, size and tracking shrink by the same factor, so the
            // spaced width shrinks by about that factor: 500 wide against a limit of 400 scales
            // both by 0.8.
            const double natural = SpacedTextWidth(cr, text, face, size, tracking);
            if (natural > width)
            {
                tracking *= width / natural;
                size *= width / natural;
            }
            // Five dark copies at the corners around the text form the halo; the one at (2, -2)
            // also serves as a drop shadow.
            for (const Point& offset : {Point{-1, -1}, Point{1, -1}, Point{-1, 1}, Point{1, 1}, Point{2, -2}})
                DrawCentredCaps(cr, text, offset.x, y + offset.y, face, size, WithAlpha(Palette::Void, 0.8),
                                tracking);
            DrawCentredCaps(cr, text, 0, y, face, size, colour, tracking);
        }
    }

    FramePainter PaintCredits()
    {
        return [](cairo_t* cr, const FrameContext& frame) {
            // Leaves 24 clear on each side for the halo and the frame's edge.
            const double width = frame.width - 48;
            double total = 0;
            // Only the sum of the slots sets the layout; the frame's height is not used, so with
            // 1726 in all the text runs from y 863 down to -863, and a shorter sheet cuts off both
            // ends.
            for (const CreditLine& line : Credits())
                total += LineHeight(line.kind);
            // Centred on the sheet; each line stands in the middle of its slot.
            double top = total / 2;
            for (const CreditLine& line : Credits())
            {
                const double height = LineHeight(line.kind);
                // Each line is centred in its own slot, and top then steps down by the slot's
                // height.
                const double y = top - height / 2;
                switch (line.kind)
                {
                case CreditLine::Title:
                    HaloText(cr, line.text, y, Face::SerifBold, 46, Palette::Bone, 10, width);
                    // A 240-wide Ember rule under the title, 38 below its centre.
                    cairo_rectangle(cr, -120, y - 38, 240, 2);
                    SetColour(cr, Palette::Ember);
                    cairo_fill(cr);
                    break;
                case CreditLine::Heading:
                    HaloText(cr, line.text, y, Face::SerifBold, 22, Palette::Ember, 5, width);
                    break;
                case CreditLine::Role:
                    HaloText(cr, line.text, y, Face::Sans, 12, Palette::Ash, 3, width);
                    break;
                case CreditLine::Value:
                    // Values of more than 40 characters are set at 15 instead of 18, before any
                    // shrink to fit.
                    HaloText(cr, line.text, y, Face::Serif, line.text.size() > 40 ? 15 : 18, Palette::Bone, 0, width);
                    break;
                case CreditLine::Space:
                    // A Space draws only a short faint dash across the middle of its slot.
                    cairo_rectangle(cr, -30, y, 60, 1);
                    SetColour(cr, WithAlpha(Palette::Mist, 0.5));
                    cairo_fill(cr);
                    break;
                }
                top -= height;
            }
        };
    }

    FramePainter PaintRightsPlate()
    {
        return [](cairo_t* cr, const FrameContext& frame) {
            const double w = frame.width;
            const double h = frame.height;
            // A corner radius of h/2 − 2 on a box inset by 1 rounds the ends almost into half
            // circles, giving a pill.
            RoundedRectangle(cr, -w / 2 + 1, -h / 2 + 1, w - 2, h - 2, h / 2 - 2);
            // Light at the left end and nearly opaque at the right.
            FillAcross(cr, -w / 2, WithAlpha(Palette::Night, 0.2), w / 2, WithAlpha(Palette::Night, 0.85));
            RoundedRectangle(cr, -w / 2 + 1.5, -h / 2 + 1.5, w - 3, h - 3, h / 2 - 2);
            SetColour(cr, WithAlpha(Palette::Dusk, 0.8));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // A small eye at the left end, before the rights line that the
            // title writes over the plate from a third of the way in.
            const double x = -w / 2 + h / 2 + 2;
            cairo_move_to(cr, x - 7, 0);
            cairo_curve_to(cr, x - 3, 5, x + 3, 5, x + 7, 0);
            cairo_curve_to(cr, x + 3, -5, x - 3, -5, x - 7, 0);
            SetColour(cr, Palette::Bone);
            cairo_fill(cr);
            cairo_arc(cr, x, 0, 2.2, 0, 2 * Pi);
            SetColour(cr, Palette::Blood);
            cairo_fill(cr);
        };
    }

    FramePainter PaintMenuPanel()
    {
        return [](cairo_t* cr, const FrameContext& frame) {
            const double w = frame.width;
            const double h = frame.height;
            // Opaque: a box opened over another menu hides that menu's items.
            RoundedRectangle(cr, -w / 2 + 2, -h / 2 + 2, w - 4, h - 4, 14);
            // Fully opaque, from Night at the top to Void at the bottom.
            FillBetween(cr, h / 2, Palette::Night, -h / 2, Palette::Void);
            RoundedRectangle(cr, -w / 2 + 2.5, -h / 2 + 2.5, w - 5, h - 5, 14);
            SetColour(cr, Palette::Dusk);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // A second, thinner outline, 9 inside the edge, with a smaller radius to follow the
            // outer corners.
            RoundedRectangle(cr, -w / 2 + 9, -h / 2 + 9, w - 18, h - 18, 9);
            SetColour(cr, WithAlpha(Palette::Slate, 0.6));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // Two 140-wide rules, 16 below the top and 14 above the bottom, each brightest in the
            // middle and clear at its ends.
            for (double y : {h / 2 - 16, -h / 2 + 14})
            {
                cairo_rectangle(cr, -70, y, 70, 2);
                FillAcross(cr, -70, WithAlpha(Palette::Blood, 0), 0, Palette::Blood);
                cairo_rectangle(cr, 0, y, 70, 2);
                FillAcross(cr, 0, Palette::Blood, 70, WithAlpha(Palette::Blood, 0));
            }
        };
    }

    FramePainter PaintMenuItem(const std::string& label, bool highlighted)
    {
        return [label, highlighted](cairo_t* cr, const FrameContext& frame) {
            const double w = frame.width;
            const double h = frame.height;
            const double tracking = 4;
            // Long labels are set smaller, so that the markers beside them
            // stay in the frame.
            const double room = w - 64;
            const double natural = SpacedTextWidth(cr, label, Face::SerifBold, 24, tracking);
            // Only the size shrinks and the tracking stays 4: with w 300, room is 236, and a
            // natural width of 300 sets the label at 24 × 236 / 300 ≈ 18.9.
            const double size = natural > room ? 24 * room / natural : 24;
            // A tall item carries its key under the label. A short one keeps
            // its label and rule from 4 below its centre up, and its band
            // from 9 below: a menu's confirmation question, typed between two
            // items (under the selected one), then crosses neither.
            const bool withKey = h >= 80;
            const double labelY = withKey ? 9 : 7;
            // Measured at the final size, so the markers and the rule follow the shrunken label.
            const double half = SpacedTextWidth(cr, label, Face::SerifBold, size, tracking) / 2;
            if (highlighted)
            {
                // A tall item's band is 68 high, centred on 0; a short one's is 38 high, centred
                // on labelY + 3 = 10, so it spans -9 to 29.
                const double bandHalf = withKey ? 34 : 19;
                const double bandY = withKey ? 0 : labelY + 3;
                RoundedRectangle(cr, -w / 2 + 4, bandY - bandHalf, w - 8, 2 * bandHalf, 6);
                cairo_pattern_t* band = cairo_pattern_create_linear(-w / 2, 0, w / 2, 0);
                const Colour b = Palette::Blood;
                cairo_pattern_add_color_stop_rgba(band, 0, b.r, b.g, b.b, 0.3);
                cairo_pattern_add_color_stop_rgba(band, 0.5, b.r, b.g, b.b, 0.92);
                cairo_pattern_add_color_stop_rgba(band, 1, b.r, b.g, b.b, 0.3);
                cairo_set_source(cr, band);
                cairo_fill(cr);
                cairo_pattern_destroy(band);
                // Both Ember lines sit just inside the band, along its top and bottom edges.
                for (double y : {bandY + bandHalf - 1, bandY - bandHalf})
                {
                    cairo_rectangle(cr, -w / 2 + 20, y, w - 40, 1.5);
                    SetColour(cr, WithAlpha(Palette::Ember, 0.9));
                    cairo_fill(cr);
                }
                // Markers either side of the label.
                for (double side : {-1.0, 1.0})
                {
                    // Each marker stands 18 beyond the label's half-width on its side.
                    const double x = side * (half + 18);
                    PolygonPath(cr, {{x - 5, labelY}, {x, labelY + 5}, {x + 5, labelY}, {x, labelY - 5}});
                    SetColour(cr, Palette::Pallor);
                    cairo_fill(cr);
                }
                // A dark copy 2 right and 2 lower shadows the pale label.
                DrawCentredCaps(cr, label, 2, labelY - 2, Face::SerifBold, size, WithAlpha(Palette::Void, 0.8),
                                tracking);
                DrawCentredCaps(cr, label, 0, labelY, Face::SerifBold, size, Palette::Pallor, tracking);
            }
            else
            {
                DrawCentredCaps(cr, label, 0, labelY, Face::SerifBold, size, WithAlpha(Palette::Bone, 0.78),
                                tracking);
                // A short rule under the idle label, 1.2 times its half-width across and centred;
                // 16 below the label on a tall item, 10 below on a short one.
                cairo_rectangle(cr, -half * 0.6, withKey ? labelY - 16 : labelY - 10, half * 1.2, 1);
                SetColour(cr, WithAlpha(Palette::Dusk, 0.8));
                cairo_fill(cr);
            }
            // The key line is drawn in both states, brighter when the item is highlighted, always
            // at y -24.
            if (withKey)
                DrawCentredCaps(cr, "F12", 0, -24, Face::Sans, 12,
                                highlighted ? Palette::Bone : WithAlpha(Palette::Mist, 0.9), 3);
        };
    }
}
