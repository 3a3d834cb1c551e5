/*
 * Paints room backgrounds in this order: walls in a style's colours, then joints, stains and
 * per-style features, then the collision geometry as rock with rims and floor glows, and last the
 * openings cut out as transparent holes. GetRoomSolids gathers a sheet's grid, solids and
 * openings. Ground tells whether a point is ground and splits outline edges into the stretches
 * that face open space. PaintRoom paints a frame-sized room. PaintLevelRoom paints a whole level's
 * walls in level coordinates, so each sheet shows its own part. The random streams are seeded from
 * names, so repainting gives the same picture.
 */
#include "ContentGen_RoomArt.h"

#include "ContentGen_LevelGeometry.h"

#include "ContentGen_Synth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace ContentGen
{
    // The grid goes first, flagged beyond: its ground lies outside its outline. Solids follow as
    // plain ground, and openings carry the third flag.
    std::vector<RoomSolid> GetRoomSolids(const std::string& sheet)
    {
        std::vector<RoomSolid> solids;
        std::vector<Point> grid = GridSeenBy(sheet);
        // A sheet without a grid adds no rock beyond, so everything outside its solids stays open.
        if (!grid.empty())
            solids.push_back({std::move(grid), true});
        for (std::vector<Point>& outline : SolidsSeenBy(sheet))
            solids.push_back({std::move(outline), false});
        for (std::vector<Point>& outline : OpeningsSeenBy(sheet))
            solids.push_back({std::move(outline), false, true});
        return solids;
    }

    namespace
    {
        // Even-odd: a slit that one outline runs both ways cancels out.
        bool InsideOutline(const std::vector<Point>& outline, const Point& p)
        {
            // Casts a ray toward +x and flips at each edge that straddles p.y and crosses right of
            // p. For the square (0,0)-(10,10) and p=(5,5), only the edge at x=10 counts, so p is
            // inside. A horizontal edge fails the straddle test first, so the division never sees
            // zero. The outline must not be empty, because size() - 1 would wrap. Ground keeps
            // only outlines with three or more points.
            bool inside = false;
            for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
            {
                const Point& a = outline[i];
                const Point& b = outline[j];
                if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
                    inside = !inside;
            }
            return inside;
        }

        // The ground of a sheet: inside a solid, or past the grid's edge.
        class Ground
        {
        public:
            // Openings and outlines under three points are left out. The stored pointers point
            // into solids, so that vector must outlive this Ground unchanged.
            explicit Ground(const std::vector<RoomSolid>& solids)
            {
                for (const RoomSolid& solid : solids)
                    if (!solid.opening && solid.outline.size() >= 3)
                        m_Outlines.push_back(&solid);
            }

            // A point is ground inside any plain solid, or outside the grid, because beyond
            // inverts the test for the grid.
            bool Solid(const Point& p) const
            {
                for (const RoomSolid* solid : m_Outlines)
                    if (InsideOutline(solid->outline, p) != solid->beyond)
                        return true;
                return false;
            }

            // A stretch of an edge with ground on one side and open space on
            // the other: from a + (b - a) * from to a + (b - a) * to, the open
            // side along `out` (a unit normal).
            struct Border
            {
                Point a, b, out;
            };

            // The stretches of the edge from a to b that border open space.
            // The edge is cut wherever another outline's corner lies on it or
            // another edge crosses it; each piece is judged at its middle,
            // just off either side.
            std::vector<Border> Borders(const Point& a, const Point& b) const
            {
                // Edges shorter than half a unit yield no borders.
                const double dx = b.x - a.x, dy = b.y - a.y;
                const double length = std::hypot(dx, dy);
                std::vector<Border> borders;
                if (length < 0.5)
                    return borders;
                // The edge direction turned a quarter turn. "left" below means the +normal side.
                const Point normal{-dy / length, dx / length};
                // Cuts are fractions along the edge. The two ends are always present.
                std::vector<double> cuts = {0, 1};
                for (const RoomSolid* solid : m_Outlines)
                {
                    const std::vector<Point>& outline = solid->outline;
                    for (std::size_t i = 0; i < outline.size(); ++i)
                    {
                        const Point& p = outline[i];
                        const Point& q = outline[(i + 1) % outline.size()];
                        // A corner on the edge.
                        const double along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (length * length);
                        const double off = (p.x - a.x) * normal.x + (p.y - a.y) * normal.y;
                        if (std::fabs(off) < 0.25 && along > 0 && along < 1)
                            cuts.push_back(along);
                        // An edge across it.
                        const double ex = q.x - p.x, ey = q.y - p.y;
                        const double cross = dx * ey - dy * ex;
                        // Parallel edges are skipped. A collinear overlap is still caught by the
                        // corner test above.
                        if (std::fabs(cross) < 1e-9)
                            continue;
                        // Solves a + t*d = p + u*e with 2D cross products: t is the place on this
                        // edge, u the place on the other. Touching only at this edge's ends is
                        // excluded, so neighbouring edges of the same outline never cut it.
                        const double t = ((p.x - a.x) * ey - (p.y - a.y) * ex) / cross;
                        const double u = ((p.x - a.x) * dy - (p.y - a.y) * dx) / cross;
                        if (t > 0 && t < 1 && u >= 0 && u <= 1)
                            cuts.push_back(t);
                    }
                }
                // Duplicate cuts make zero-length pieces, which the half-unit test below drops.
                std::sort(cuts.begin(), cuts.end());
                for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
                {
                    const double from = cuts[i], to = cuts[i + 1];
                    if ((to - from) * length < 0.5)
                        continue;
                    const double middle = (from + to) / 2;
                    const Point m{a.x + dx * middle, a.y + dy * middle};
                    // Each side is sampled 0.75 units off the middle. Ground on both sides, or
                    // open space on both sides, is no border.
                    const bool left = Solid({m.x + normal.x * 0.75, m.y + normal.y * 0.75});
                    const bool right = Solid({m.x - normal.x * 0.75, m.y - normal.y * 0.75});
                    if (left == right)
                        continue;
                    const Point out = left ? Point{-normal.x, -normal.y} : normal;
                    const Point start{a.x + dx * from, a.y + dy * from}, end{a.x + dx * to, a.y + dy * to};
                    // Pieces in a row with the open space on the same side
                    // make one stretch.
                    if (!borders.empty() && borders.back().b.x == start.x && borders.back().b.y == start.y &&
                        borders.back().out.x == out.x && borders.back().out.y == out.y)
                        borders.back().b = end;
                    else
                        borders.push_back({start, end, out});
                }
                return borders;
            }

        private:
            std::vector<const RoomSolid*> m_Outlines;
        };
    }

    // Everything is wrapped in save and restore, so the caller's line join, width, fill rule and
    // source come back unchanged.
    void PaintRoomSolids(cairo_t* cr, const std::vector<RoomSolid>& solids)
    {
        cairo_save(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The ground: far past any sheet, with the hole of the grid, and the
        // solids.
        for (const RoomSolid& solid : solids)
        {
            if (solid.outline.size() < 3 || solid.opening)
                continue;
            // Even-odd over a huge square plus the grid outline fills rock everywhere within plus
            // or minus 1e5 except inside the grid.
            if (solid.beyond)
            {
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_rectangle(cr, -1e5, -1e5, 2e5, 2e5);
            }
            PolygonPath(cr, solid.outline);
            SetColour(cr, RockColour);
            cairo_fill(cr);
            // Switched back so the next plain solid fills with the winding rule.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        }
        // Only where ground meets open space is an edge drawn: the grid's edge
        // borders the rock beyond, and an edge between two solids, or along
        // the grid, or a slit one outline runs both ways, lies inside the
        // ground. The rim on every such stretch; the walkable faces (floors,
        // and ceilings for a flipped player) among them get a soft glow into
        // the room and a bright line along the face.
        const Ground ground(solids);
        // Collected so the floor and ceiling pass below can reuse them. Meanwhile all rims build
        // one path and are stroked once at width 3.
        std::vector<Ground::Border> borders;
        for (const RoomSolid& solid : solids)
        {
            // Only plain solids' edges are walked. Their borders are still judged against the
            // whole ground, grid included.
            if (solid.outline.size() < 3 || solid.opening || solid.beyond)
                continue;
            for (std::size_t i = 0; i < solid.outline.size(); ++i)
                for (const Ground::Border& border :
                     ground.Borders(solid.outline[i], solid.outline[(i + 1) % solid.outline.size()]))
                {
                    borders.push_back(border);
                    cairo_move_to(cr, border.a.x, border.a.y);
                    cairo_line_to(cr, border.b.x, border.b.y);
                }
        }
        SetColour(cr, Palette::Slate);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        for (const Ground::Border& face : borders)
        {
            // Floors and ceilings: the open side within about 25 degrees of
            // straight up or down.
            const Point out = face.out;
            // |out.y| of 0.9 is about 25.8 degrees from vertical. A wall facing (1,0) is skipped,
            // while a face 20 degrees off level (out.y about 0.94) is kept.
            if (std::fabs(out.y) < 0.9)
                continue;
            const Point a = face.a, b = face.b;
            // A strip 10 units deep into the open side, shaded from bone at 16% alpha on the face
            // down to nothing.
            PolygonPath(cr, {a, b, {b.x + out.x * 10, b.y + out.y * 10}, {a.x + out.x * 10, a.y + out.y * 10}});
            const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
            cairo_pattern_t* glow = cairo_pattern_create_linear(mx, my, mx + out.x * 10, my + out.y * 10);
            cairo_pattern_add_color_stop_rgba(glow, 0, Palette::Bone.r, Palette::Bone.g, Palette::Bone.b, 0.16);
            cairo_pattern_add_color_stop_rgba(glow, 1, Palette::Bone.r, Palette::Bone.g, Palette::Bone.b, 0);
            cairo_set_source(cr, glow);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
            // Offset 1.5 units into the ground, so the 2.5-wide line spans 0.25 to 2.75 units
            // inside the ground and never spills into the room.
            cairo_move_to(cr, a.x - out.x * 1.5, a.y - out.y * 1.5);
            cairo_line_to(cr, b.x - out.x * 1.5, b.y - out.y * 1.5);
            SetColour(cr, WithAlpha(Mix(Palette::Ash, Palette::Bone, 0.5), 0.85));
            cairo_set_line_width(cr, 2.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_stroke(cr);
        }
        // Openings come last: CLEAR erases rock and walls alike, leaving transparent holes. The
        // inner save and restore keep the operator from leaking.
        for (const RoomSolid& opening : solids)
        {
            if (!opening.opening || opening.outline.size() < 3)
                continue;
            PolygonPath(cr, opening.outline);
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    }

    // The solids are gathered once, when the painter is built. Each frame runs the given painter
    // first and then paints the solids over it.
    FramePainter WithRoomSolids(FramePainter painter, const std::string& sheet)
    {
        const std::vector<RoomSolid> solids = GetRoomSolids(sheet);
        return [painter, solids](cairo_t* cr, const FrameContext& frame) {
            painter(cr, frame);
            PaintRoomSolids(cr, solids);
        };
    }

    namespace
    {
        enum class Wall
        {
            Tiles,
            Bricks,
            Plates,
            Stone
        };

        struct Look
        {
            Colour upper;  // wall colour at the ceiling
            Colour lower;  // and at the floor
            Colour lines;  // joints of tiles, bricks, plates
            Wall wall;
            double unitWidth;
            double unitHeight;
            Colour light; // lamps, windows, glow
        };

        // Unit sizes set the joint grid. A value outside the listed styles falls back to the
        // cellar look.
        Look LookOf(RoomStyle style)
        {
            switch (style)
            {
            case RoomStyle::Ward:
                return {Mix(Palette::Slate, Palette::Dusk, 0.35), Palette::Shadow, Palette::Mist, Wall::Tiles, 28, 28,
                        Palette::Bone};
            case RoomStyle::Cellar:
                return {Palette::Shadow, Mix(Palette::Shadow, Palette::Rust, 0.25), Palette::Void, Wall::Bricks, 46,
                        20, Mix(Palette::Bone, Palette::Ember, 0.3)};
            case RoomStyle::Sewer:
                return {Mix(Palette::Shadow, Palette::Slate, 0.5), Palette::Night, Palette::Void, Wall::Bricks, 40, 18,
                        Palette::Mist};
            case RoomStyle::Furnace:
                return {Palette::Night, Mix(Palette::Rust, Palette::Shadow, 0.45), Palette::Void, Wall::Bricks, 52,
                        22, Palette::Ember};
            case RoomStyle::Laboratory:
                return {Mix(Palette::Slate, Palette::Shadow, 0.4), Palette::Night, Palette::Dusk, Wall::Tiles, 22, 22,
                        Palette::Pallor};
            case RoomStyle::Works:
                return {Palette::Shadow, Palette::Night, Palette::Void, Wall::Plates, 160, 120,
                        Mix(Palette::Bone, Palette::Ember, 0.2)};
            case RoomStyle::Shaft:
                return {Mix(Palette::Slate, Palette::Shadow, 0.3), Palette::Void, Palette::Void, Wall::Plates, 120,
                        160, Palette::Ash};
            case RoomStyle::Chapel:
                return {Mix(Palette::Dusk, Palette::Slate, 0.5), Palette::Shadow, Palette::Night, Wall::Stone, 92, 46,
                        Palette::Pallor};
            }
            return LookOf(RoomStyle::Cellar);
        }

        struct RoomArea
        {
            double left, bottom, right, top;
            double Width() const { return right - left; }
            double Height() const { return top - bottom; }
        };

        // Rows run from bottom to top. Bricks and stone shift every odd row half a unit left. The
        // first pass takes one Uniform draw per unit and shades about 30% of units, half dark and
        // half light, at 7% alpha. The second pass draws a joint at each row's base and vertical
        // joints between units. The draw order fixes the pattern for a given seed.
        void WallJoints(cairo_t* cr, const RoomArea& room, const Look& look, Random& random)
        {
            const double w = look.unitWidth;
            const double h = look.unitHeight;
            // Shading of single units, then the joints over them.
            int row = 0;
            // The last row can reach past room.top. Its shading rectangles are not cut at the top.
            for (double y = room.bottom; y < room.top; y += h, ++row)
            {
                const double shift = (look.wall == Wall::Bricks || look.wall == Wall::Stone) && row % 2 ? w / 2 : 0;
                for (double x = room.left - shift; x < room.right; x += w)
                {
                    const double shade = random.Uniform();
                    if (shade < 0.3)
                    {
                        cairo_rectangle(cr, x, y, w, h);
                        SetColour(cr, WithAlpha(shade < 0.15 ? Palette::Void : Palette::Mist, 0.07));
                        cairo_fill(cr);
                    }
                }
            }
            row = 0;
            for (double y = room.bottom; y < room.top; y += h, ++row)
            {
                cairo_move_to(cr, room.left, y);
                cairo_line_to(cr, room.right, y);
                const double shift = (look.wall == Wall::Bricks || look.wall == Wall::Stone) && row % 2 ? w / 2 : 0;
                // Starts one unit in, so no vertical joint lies on the room's left edge. The end y
                // is clamped to the top.
                for (double x = room.left - shift + w; x < room.right; x += w)
                {
                    cairo_move_to(cr, x, y);
                    cairo_line_to(cr, x, std::min(room.top, y + h));
                }
            }
            // Tiles take faint joints (0.16) and the other walls strong ones (0.42). Plates get
            // thicker seams.
            SetColour(cr, WithAlpha(look.lines, look.wall == Wall::Tiles ? 0.16 : 0.42));
            cairo_set_line_width(cr, look.wall == Wall::Plates ? 2.5 : 1.5);
            cairo_stroke(cr);
            if (look.wall == Wall::Plates)
            {
                // Rivets sit 8 units in from each plate corner. Plates are never row-shifted, so
                // the grid is unshifted.
                for (double y = room.bottom; y < room.top; y += h)
                    for (double x = room.left; x < room.right; x += w)
                        for (const Point& corner : {Point{x + 8, y + 8}, Point{x + w - 8, y + 8}, Point{x + 8, y + h - 8},
                                                    Point{x + w - 8, y + h - 8}})
                        {
                            cairo_new_sub_path(cr);
                            cairo_arc(cr, corner.x, corner.y, 2.2, 0, 2 * Pi);
                        }
                SetColour(cr, WithAlpha(Palette::Mist, 0.35));
                cairo_fill(cr);
            }
        }

        // Evenly spread places along the room, each nudged by the seed.
        std::vector<double> Spread(const RoomArea& room, double spacing, Random& random)
        {
            std::vector<double> places;
            // count is floor(width / spacing), at least one. Each place sits mid-slot, nudged up
            // to 20% of a slot. Width 1000 and spacing 420 give count 2 and step 500, so the
            // places fall near left+250 and left+750, each within 100.
            const int count = std::max(1, static_cast<int>(room.Width() / spacing));
            const double step = room.Width() / count;
            for (int i = 0; i < count; ++i)
                places.push_back(room.left + (i + 0.5) * step + random.Range(-0.2, 0.2) * step);
            return places;
        }

        // x is the window's centre and y its bottom edge. In these coordinates y grows toward the
        // ceiling (top is above bottom), so the light trapezoid reaches 2.2h downward and slants
        // to the right.
        void Window(cairo_t* cr, double x, double y, double w, double h, const Colour& light, bool arched)
        {
            // Light falling from it onto the floor below.
            cairo_move_to(cr, x - w / 2, y);
            cairo_line_to(cr, x + w / 2, y);
            cairo_line_to(cr, x + w * 0.9, y - h * 2.2);
            cairo_line_to(cr, x - w * 0.2, y - h * 2.2);
            cairo_close_path(cr);
            FillBetween(cr, y, WithAlpha(light, 0.07), y - h * 2.2, WithAlpha(light, 0));
            cairo_new_sub_path(cr);
            if (arched)
            {
                cairo_move_to(cr, x - w / 2, y);
                cairo_line_to(cr, x - w / 2, y + h - w / 2);
                // The arch is a half-circle of radius w/2 that ends at y + h, so an arched window
                // is h tall in all.
                cairo_arc_negative(cr, x, y + h - w / 2, w / 2, Pi, 0);
                cairo_line_to(cr, x + w / 2, y);
                cairo_close_path(cr);
            }
            else
                cairo_rectangle(cr, x - w / 2, y, w, h);
            FillBetween(cr, y + h, WithAlpha(light, 0.3), y, WithAlpha(light, 0.12));
            // Bars and frame.
            for (double bx = x - w / 2 + w / 4; bx < x + w / 2; bx += w / 4)
                cairo_rectangle(cr, bx - 1.5, y, 3, h - (arched ? w / 2 : 0));
            cairo_rectangle(cr, x - w / 2, y + h * 0.45, w, 3);
            SetColour(cr, Palette::Night);
            cairo_fill(cr);
        }

        void Lamp(cairo_t* cr, double x, double top, double drop, const Colour& light)
        {
            // A cord hangs from top down by drop. The shade and bulb sit at its lower end.
            StrokeLimb(cr, {{x, top}, {x, top - drop}}, 1.5, Palette::Night, Palette::Night, 0);
            Glow(cr, x, top - drop - 6, 140, WithAlpha(light, 0.1));
            PolygonPath(cr, {{x - 12, top - drop - 8}, {x - 4, top - drop}, {x + 4, top - drop}, {x + 12, top - drop - 8}});
            SetColour(cr, Palette::Shadow);
            cairo_fill(cr);
            cairo_arc(cr, x, top - drop - 9, 3, 0, 2 * Pi);
            SetColour(cr, WithAlpha(light, 0.7));
            cairo_fill(cr);
        }

        void Pipe(cairo_t* cr, const RoomArea& room, double y, double radius)
        {
            cairo_rectangle(cr, room.left, y - radius, room.Width(), 2 * radius);
            FillBetween(cr, y + radius, Palette::Dusk, y - radius, Palette::Night);
            // Brackets start 90 units in and repeat every 180.
            for (double x = room.left + 90; x < room.right; x += 180)
            {
                cairo_rectangle(cr, x - 3, y - radius - 1.5, 6, 2 * radius + 3);
                SetColour(cr, Palette::Shadow);
                cairo_fill(cr);
            }
        }

        // Every Spread and Range call consumes the shared random stream. Reordering or adding a
        // draw changes every later element of the room.
        void Features(cairo_t* cr, RoomStyle style, const RoomArea& room, const Look& look, Random& random)
        {
            const double ceiling = room.top;
            switch (style)
            {
            case RoomStyle::Ward:
                // A dado rail over the tiles; windows above it, lamps between.
                cairo_rectangle(cr, room.left, room.bottom + room.Height() * 0.35, room.Width(), 6);
                SetColour(cr, WithAlpha(Palette::Night, 0.8));
                cairo_fill(cr);
                for (double x : Spread(room, 420, random))
                    Window(cr, x, room.bottom + room.Height() * 0.5, 90, std::min(150.0, room.Height() * 0.3),
                           look.light, false);
                // A second Spread call, so lamp places are jittered independently of the windows.
                // The 210 offset is half the spacing and puts lamps between windows.
                for (double x : Spread(room, 420, random))
                    Lamp(cr, x + 210, ceiling, 30, look.light);
                break;
            case RoomStyle::Cellar:
                Pipe(cr, room, ceiling - 40, 9);
                Pipe(cr, room, ceiling - 66, 5);
                for (double x : Spread(room, 500, random))
                    Lamp(cr, x, ceiling - 75, 40, look.light);
                break;
            case RoomStyle::Sewer:
                for (double x : Spread(room, 360, random))
                {
                    // Arch height is capped at 220 with radius 70, so the straight sides rise to h
                    // - 70 before curving.
                    const double h = std::min(220.0, room.Height() * 0.45);
                    cairo_move_to(cr, x - 70, room.bottom);
                    cairo_line_to(cr, x - 70, room.bottom + h - 70);
                    cairo_arc_negative(cr, x, room.bottom + h - 70, 70, Pi, 0);
                    cairo_line_to(cr, x + 70, room.bottom);
                    cairo_close_path(cr);
                    FillBetween(cr, room.bottom + h, WithAlpha(Palette::Void, 0.75), room.bottom,
                                WithAlpha(Palette::Void, 0.35));
                }
                Pipe(cr, room, ceiling - 30, 7);
                break;
            case RoomStyle::Furnace:
                // Heat from below and chains hanging from the dark.
                cairo_rectangle(cr, room.left, room.bottom, room.Width(), room.Height() * 0.4);
                FillBetween(cr, room.bottom, WithAlpha(Palette::Ember, 0.22), room.bottom + room.Height() * 0.4,
                            WithAlpha(Palette::Ember, 0));
                for (double x : Spread(room, 260, random))
                {
                    const double length = random.Range(0.15, 0.45) * room.Height();
                    // Chain links every 9 units, as circles stretched 1.6 times vertically by the
                    // scale. The arc keeps the scaled shape after restore, and new_sub_path keeps
                    // links from joining.
                    for (double y = ceiling; y > ceiling - length; y -= 9)
                    {
                        cairo_save(cr);
                        cairo_translate(cr, x, y);
                        cairo_scale(cr, 1, 1.6);
                        cairo_arc(cr, 0, 0, 3, 0, 2 * Pi);
                        cairo_restore(cr);
                        cairo_new_sub_path(cr);
                    }
                    SetColour(cr, WithAlpha(Palette::Void, 0.9));
                    cairo_set_line_width(cr, 1.6);
                    cairo_stroke(cr);
                }
                break;
            case RoomStyle::Laboratory:
                for (double x : Spread(room, 380, random))
                {
                    // Shelves with jars.
                    const double y = room.bottom + room.Height() * 0.45;
                    // Three shelves 46 apart, starting at 45% of the storey's height. Each has
                    // four jars of random height between 20 and 34.
                    for (int shelf = 0; shelf < 3; ++shelf)
                    {
                        cairo_rectangle(cr, x - 70, y + shelf * 46, 140, 4);
                        SetColour(cr, Palette::Night);
                        cairo_fill(cr);
                        for (int jar = 0; jar < 4; ++jar)
                        {
                            const double jx = x - 52 + jar * 34 + random.Range(-4, 4);
                            RoundedRectangle(cr, jx - 8, y + shelf * 46 + 4, 16, random.Range(20, 34), 4);
                            SetColour(cr, WithAlpha(random.Uniform() < 0.3 ? Palette::Blood : Palette::Mist, 0.22));
                            cairo_fill(cr);
                        }
                    }
                }
                for (double x : Spread(room, 380, random))
                    Lamp(cr, x + 190, ceiling, 20, look.light);
                break;
            case RoomStyle::Works:
                // Girders across the wall and hazard stripes at the foot.
                for (double x : Spread(room, 300, random))
                {
                    // An X brace 240 wide spanning the storey's full height.
                    cairo_move_to(cr, x - 120, room.bottom);
                    cairo_line_to(cr, x + 120, room.top);
                    cairo_move_to(cr, x + 120, room.bottom);
                    cairo_line_to(cr, x - 120, room.top);
                }
                SetColour(cr, WithAlpha(Palette::Void, 0.35));
                cairo_set_line_width(cr, 10);
                cairo_stroke(cr);
                // Hazard stripes: parallelograms every 40 units along the floor, 20 tall.
                for (double x = room.left; x < room.right; x += 40)
                    PolygonPath(cr, {{x, room.bottom}, {x + 20, room.bottom}, {x + 40, room.bottom + 20},
                                     {x + 20, room.bottom + 20}});
                SetColour(cr, WithAlpha(Palette::Rust, 0.35));
                cairo_fill(cr);
                for (double x : Spread(room, 450, random))
                    Lamp(cr, x, ceiling, 24, look.light);
                break;
            case RoomStyle::Shaft:
                // Rails and rungs down the shaft, light from far above.
                for (double x : {room.left + room.Width() * 0.2, room.right - room.Width() * 0.2})
                {
                    cairo_rectangle(cr, x - 5, room.bottom, 10, room.Height());
                    FillAcross(cr, x - 5, Palette::Dusk, x + 5, Palette::Night);
                }
                for (double y = room.bottom + 30; y < room.top; y += 36)
                    cairo_rectangle(cr, room.left + room.Width() * 0.2, y, room.Width() * 0.6, 3);
                SetColour(cr, WithAlpha(Palette::Night, 0.8));
                cairo_fill(cr);
                cairo_rectangle(cr, room.left, room.bottom, room.Width(), room.Height());
                FillBetween(cr, room.top, WithAlpha(look.light, 0.12), room.bottom + room.Height() * 0.5,
                            WithAlpha(look.light, 0));
                break;
            case RoomStyle::Chapel:
                for (double x : Spread(room, 340, random))
                {
                    Window(cr, x, room.bottom + room.Height() * 0.4, 70, std::min(260.0, room.Height() * 0.42),
                           look.light, true);
                    // The 170 offset is half the spacing, so the glows fall between the windows.
                    Glow(cr, x + 170, room.bottom + room.Height() * 0.3, 60, WithAlpha(Palette::Ember, 0.18));
                }
                break;
            }
        }
    }

    namespace
    {
        // The walls of a room that fills the area: their colour and joints,
        // damp and soot, the style's features storey by storey, and the dark
        // towards ceiling and floor.
        void PaintWalls(cairo_t* cr, RoomStyle style, const RoomArea& room, Random& random)
        {
            const Look look = LookOf(style);
            cairo_rectangle(cr, room.left, room.bottom, room.Width(), room.Height());
            FillBetween(cr, room.top, look.upper, room.bottom, look.lower);
            WallJoints(cr, room, look, random);
            // Damp and soot.
            const int stains = static_cast<int>(room.Width() * room.Height() / 90000) + 2;
            for (int i = 0; i < stains; ++i)
                Glow(cr, random.Range(room.left, room.right), random.Range(room.bottom, room.top),
                     random.Range(60, 180), WithAlpha(random.Uniform() < 0.8 ? Palette::Void : Palette::Rust, 0.3));
            // Tall rooms have a storey of features every view or so; a shaft
            // and a furnace run through the whole height.
            const bool whole = style == RoomStyle::Shaft || style == RoomStyle::Furnace;
            // Storeys are about 650 tall. A height of 720 gives one storey, and 2000 gives
            // round(3.08) = 3 storeys of about 667 each.
            const int storeys = whole ? 1 : std::max(1, static_cast<int>(std::lround(room.Height() / 650)));
            const double storey = room.Height() / storeys;
            for (int i = 0; i < storeys; ++i)
            {
                const RoomArea part{room.left, room.bottom + i * storey, room.right, room.bottom + (i + 1) * storey};
                Features(cr, style, part, look, random);
            }
            // Darker towards ceiling and floor.
            const double band = std::min(160.0, room.Height() * 0.25);
            cairo_rectangle(cr, room.left, room.top - band, room.Width(), band);
            FillBetween(cr, room.top, WithAlpha(Palette::Void, 0.6), room.top - band, WithAlpha(Palette::Void, 0));
            cairo_rectangle(cr, room.left, room.bottom, room.Width(), band);
            FillBetween(cr, room.bottom, WithAlpha(Palette::Void, 0.5), room.bottom + band,
                        WithAlpha(Palette::Void, 0));
        }

        // A room inside a level whose picture has features of another style
        // than the level's walls.
        struct FeatureRoom
        {
            RoomStyle style;
            LayerGrid area;
        };

        // How each level's rooms look: the style of its walls, over the
        // whole level, and its rooms of another kind.
        struct LevelLook
        {
            RoomStyle style;
            std::vector<FeatureRoom> rooms;
        };

        LevelLook LookOfLevel(int kind)
        {
            // Kinds not in this table throw. Kinds 5 and 8 both use Works, but only kind 8 gets
            // the extra shaft room.
            const std::pair<int, RoomStyle> styles[] = {
                {2, RoomStyle::Ward},  {3, RoomStyle::Cellar},  {4, RoomStyle::Sewer},
                {5, RoomStyle::Works}, {6, RoomStyle::Furnace}, {7, RoomStyle::Laboratory},
                {8, RoomStyle::Works}, {9, RoomStyle::Chapel},  {12, RoomStyle::Cellar}};
            for (const auto& level : styles)
                if (level.first == kind)
                {
                    LevelLook look{level.second, {}};
                    // Level seven's shaft, among its machine works.
                    if (kind == 8)
                        look.rooms.push_back({RoomStyle::Shaft, LevelSevenShaft()});
                    return look;
                }
            throw std::logic_error("no room look for level kind " + std::to_string(kind));
        }
    }

    // The room is centred on the origin at the frame's size. Re-seeding from the name on every
    // call makes frames of the same size identical. The solids are held by value in the painter.
    FramePainter PaintRoom(const std::string& name, RoomStyle style, std::vector<RoomSolid> solids)
    {
        return [name, style, solids](cairo_t* cr, const FrameContext& frame) {
            const RoomArea room{-frame.width / 2.0, -frame.height / 2.0, frame.width / 2.0, frame.height / 2.0};
            Random random(SeedOf(name));
            PaintWalls(cr, style, room, random);
            PaintRoomSolids(cr, solids);
        };
    }

    // FindBackdrop fills kind and backdrop as out-values, and a sheet no level places throws. The
    // walls span the rock edge of layer 1's geometry.
    FramePainter PaintLevelRoom(const std::string& sheet)
    {
        int kind = 0;
        Backdrop backdrop;
        if (!FindBackdrop(sheet, kind, backdrop))
            throw std::logic_error("no level places the room sheet " + sheet);
        const LevelLook look = LookOfLevel(kind);
        // The walls fill the level up to where its rock begins.
        const LayerGrid edge = RockEdge(GetLayerGeometry(kind, 1));
        const std::vector<RoomSolid> solids = GetRoomSolids(sheet);
        return [kind, backdrop, look, edge, solids](cairo_t* cr, const FrameContext&) {
            cairo_save(cr);
            // Level coordinates: the frame's centre stands at the backdrop's
            // place. Every sheet of the level paints the same picture, each
            // showing its own part.
            cairo_scale(cr, 1 / backdrop.scaleX, 1 / backdrop.scaleY);
            cairo_translate(cr, -backdrop.x, -backdrop.y);
            // Seeded by level kind, not sheet, so every sheet of a level draws the same random
            // walls.
            Random random(SeedOf("rooms of level " + std::to_string(kind)));
            PaintWalls(cr, look.style, {edge.left, edge.bottom, edge.right, edge.top}, random);
            for (const FeatureRoom& room : look.rooms)
            {
                const RoomArea area{room.area.left, room.area.bottom, room.area.right, room.area.top};
                // Feature rooms draw from the same random stream after the walls, so any change to
                // the wall draws also changes them.
                Features(cr, room.style, area, LookOf(room.style), random);
            }
            cairo_restore(cr);
            // Painted after the restore, in the frame's own coordinates rather than the level's.
            PaintRoomSolids(cr, solids);
        };
    }
}
