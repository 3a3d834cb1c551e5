/*
 * Renders a LevelMap, with an optional recorded trace, into a PNG and an SVG picture with cairo.
 * Measure and the Painter both take their framing from Extent, so the picture size chosen before
 * drawing matches the transform used while drawing. Painter turns level coordinates, whose y
 * points up, into pixels, whose y points down, below a heading strip. Draw paints layers from back
 * to front, so features drawn later sit on top. ReadTrace turns a CSV of positions into a trace,
 * and WriteMap draws everything twice, once for each output format.
 */
#include "MapView_Drawing.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace MapView
{
    namespace
    {
        constexpr double Margin = 40;      // pixels around the level
        constexpr double Heading = 56;     // pixels above it for the title and key
        constexpr double MaxWidth = 2400;  // the picture's largest size
        constexpr double MaxHeight = 1600;

        struct Colour
        {
            double r, g, b;
        };
        const Colour Ground{0.08, 0.08, 0.1};
        const Colour GridLine{0.75, 0.75, 0.8};
        const Colour Cover{0.2, 0.45, 0.5};
        const Colour Floor{1.0, 0.62, 0.2};   // id 0: floors and ceilings
        const Colour Wall{0.35, 0.8, 1.0};    // id 1: walls
        const Colour Other{0.95, 0.3, 0.9};   // any other id
        const Colour Actor{0.6, 0.6, 0.6};
        const Colour Start{0.3, 0.95, 0.4};
        const Colour Door{0.95, 0.3, 0.3};
        const Colour Sweep{0.85, 0.85, 0.3};
        const Colour Path{1.0, 1.0, 1.0};

        // Class names are tested in this order. Any other name containing "Spike" is red, and
        // every remaining name, including the empty one the key uses, gets the pale default.
        Colour ZoneColour(const std::string& className)
        {
            if (className == "GameCameraTrigger")
                return {0.4, 0.55, 1.0};
            if (className == "BGMTrigger" || className == "SoundTrigger")
                return {1.0, 0.5, 0.3};
            if (className == "CheckPointTrigger")
                return {0.6, 1.0, 0.6};
            if (className.find("Spike") != std::string::npos)
                return {1.0, 0.25, 0.25};
            return {0.95, 0.9, 0.7};
        }

        Colour SegmentColour(std::int32_t id)
        {
            return id == 0 ? Floor : id == 1 ? Wall : Other;
        }

        // What the picture frames: the grid, the backdrops and everything
        // drawn in the level.
        Rect Extent(const LevelMap& map)
        {
            // Starts from the grid, so the grid is always framed. Objects, doors, the start and
            // platform sweeps are not counted in the extent.
            Rect extent = map.grid;
            const auto take = [&extent](const Rect& r) {
                extent = {std::min(extent.left, r.left), std::min(extent.bottom, r.bottom),
                          std::max(extent.right, r.right), std::max(extent.top, r.top)};
            };
            for (const MapBackdrop& b : map.backdrops)
                take(b.area);
            for (const MapSegment& s : map.segments)
                take({std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x),
                      std::max(s.a.y, s.b.y)});
            for (const MapZone& z : map.zones)
                take(z.area);
            // An empty or flat extent falls back to 800 by 600 units around the origin, so Measure
            // never divides by zero.
            if (extent.Width() <= 0 || extent.Height() <= 0)
                extent = {-400, -300, 400, 300};
            return extent;
        }

        class Painter
        {
        public:
            Painter(cairo_t* cr, const LevelMap& map) : m_Cr(cr), m_Extent(Extent(map)), m_Picture(Measure(map)) {}

            // With extent.left at -400 and a scale of 0.5, x = 0 lands at 40 + 200 = 240 pixels.
            double X(double x) const { return Margin + (x - m_Extent.left) * m_Picture.scale; }
            // Level y is measured down from the extent's top, so the top edge lands at pixel 96,
            // just below the heading and margin.
            double Y(double y) const { return Heading + Margin + (m_Extent.top - y) * m_Picture.scale; }

            void Colour(const MapView::Colour& c, double alpha = 1) const
            {
                cairo_set_source_rgba(m_Cr, c.r, c.g, c.b, alpha);
            }
            void RectPath(const Rect& r) const
            {
                // Starts at the flipped top-left corner and extends downwards, so the width and
                // height stay positive.
                cairo_rectangle(m_Cr, X(r.left), Y(r.top), r.Width() * m_Picture.scale, r.Height() * m_Picture.scale);
            }
            void FillRect(const Rect& r, const MapView::Colour& c, double alpha) const
            {
                RectPath(r);
                Colour(c, alpha);
                cairo_fill(m_Cr);
            }
            void StrokeRect(const Rect& r, const MapView::Colour& c, double alpha, double width) const
            {
                RectPath(r);
                Colour(c, alpha);
                cairo_set_line_width(m_Cr, width);
                cairo_stroke(m_Cr);
            }
            void Label(double x, double y, const std::string& text, const MapView::Colour& c, double size = 11) const
            {
                cairo_select_font_face(m_Cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
                cairo_set_font_size(m_Cr, size);
                // A dark halo keeps the label legible over any fill.
                cairo_move_to(m_Cr, x, y);
                cairo_text_path(m_Cr, text.c_str());
                cairo_set_source_rgba(m_Cr, 0, 0, 0, 0.8);
                cairo_set_line_width(m_Cr, 3);
                cairo_stroke(m_Cr);
                // Stroking clears the path and the current point, so the pen moves back before the
                // coloured text is drawn over the halo.
                cairo_move_to(m_Cr, x, y);
                Colour(c);
                cairo_show_text(m_Cr, text.c_str());
            }
            cairo_t* Cr() const { return m_Cr; }
            const Picture& GetPicture() const { return m_Picture; }

        private:
            cairo_t* m_Cr;
            Rect m_Extent;
            Picture m_Picture;
        };

        void DrawSegments(const Painter& p, const LevelMap& map)
        {
            cairo_t* cr = p.Cr();
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (const MapSegment& s : map.segments)
            {
                const MapView::Colour c = SegmentColour(s.id);
                cairo_move_to(cr, p.X(s.a.x), p.Y(s.a.y));
                cairo_line_to(cr, p.X(s.b.x), p.Y(s.b.y));
                p.Colour(c);
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
                // The front: the left perpendicular of A to B, a tick from
                // the middle into the open side.
                const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
                const double length = std::hypot(dx, dy);
                // A zero-length segment still shows as a round-capped dot, but it gets no tick
                // because it has no direction.
                if (length <= 0)
                    continue;
                const double mx = (s.a.x + s.b.x) / 2, my = (s.a.y + s.b.y) / 2;
                // The tick is 14 pixels long at any scale; dividing by the scale converts that to
                // level units.
                const double tick = 14 / p.GetPicture().scale;
                cairo_move_to(cr, p.X(mx), p.Y(my));
                // (-dy, dx) is the left perpendicular. For a floor from (0, 0) to (100, 0), the
                // tick runs from (50, 0) up to (50, 14 / scale).
                cairo_line_to(cr, p.X(mx - dy / length * tick), p.Y(my + dx / length * tick));
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            }
        }

        // A path through the points, in order.
        void LinePath(const Painter& p, const std::vector<Point>& points)
        {
            for (std::size_t i = 0; i < points.size(); ++i)
            {
                if (i == 0)
                    cairo_move_to(p.Cr(), p.X(points[i].x), p.Y(points[i].y));
                else
                    cairo_line_to(p.Cr(), p.X(points[i].x), p.Y(points[i].y));
            }
        }

        void DrawPlatforms(const Painter& p, const LevelMap& map)
        {
            cairo_t* cr = p.Cr();
            for (const MapPlatform& platform : map.platforms)
            {
                // The actor's rectangle at every frame of a cycle, filled as
                // one shape: the area it sweeps.
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                // All the rectangles go into one path. Under the winding rule their overlaps are
                // filled once rather than left as holes. The rule stays set on the context
                // afterwards.
                for (const Point& c : platform.centres)
                    p.RectPath({platform.actor.left + c.x, platform.actor.bottom + c.y, platform.actor.right + c.x,
                                platform.actor.top + c.y});
                p.Colour(Sweep, 0.3);
                cairo_fill(cr);
                LinePath(p, platform.centres);
                p.Colour(Sweep);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                // A platform with no centres gets no fill, line or label.
                if (!platform.centres.empty())
                {
                    const Point& c = platform.centres.front();
                    // The label sits 4 pixels above the top-left corner of the actor at its first
                    // centre.
                    p.Label(p.X(c.x + platform.actor.left), p.Y(c.y + platform.actor.top) - 4,
                            platform.name + " (" + platform.path + ")", Sweep, 10);
                }
            }
        }

        void DrawTrace(const Painter& p, const Trace& trace)
        {
            cairo_t* cr = p.Cr();
            LinePath(p, trace.centres);
            p.Colour(Path, 0.9);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }

        void DrawKey(const Painter& p, const LevelMap& map, bool withTrace)
        {
            char title[160];
            // snprintf cuts a long title at 159 characters rather than overflowing the buffer.
            std::snprintf(title, sizeof title, "%s (kind %u)   grid x %g...%g, y %g...%g", map.name.c_str(), map.kind,
                          map.grid.left, map.grid.right, map.grid.bottom, map.grid.top);
            p.Label(Margin, 26, title, GridLine, 16);
            struct Entry
            {
                const char* text;
                MapView::Colour colour;
            };
            // The zone swatch shows the default zone colour. The trace entry is added only when a
            // trace is drawn.
            std::vector<Entry> key = {{"floor/ceiling (id 0)", Floor}, {"wall (id 1)", Wall},
                                      {"background", Cover},           {"actor", Actor},
                                      {"start", Start},                {"door", Door},
                                      {"platform sweep", Sweep},       {"zone", ZoneColour("")}};
            if (withTrace)
                key.push_back({"trace", Path});
            double x = Margin;
            for (const Entry& e : key)
            {
                cairo_rectangle(p.Cr(), x, 38, 10, 10);
                p.Colour(e.colour);
                cairo_fill(p.Cr());
                p.Label(x + 14, 47, e.text, GridLine, 11);
                // Advances by an estimated label width: 6.5 pixels per character plus 28 for the
                // swatch and gaps. "door" moves x on by 54.
                x += 28 + 6.5 * std::string(e.text).size();
            }
        }

        void Draw(cairo_t* cr, const LevelMap& map, const Trace* trace)
        {
            const Painter p(cr, map);
            const Picture& picture = p.GetPicture();
            // The fill covers the whole picture, heading strip included.
            cairo_rectangle(cr, 0, 0, picture.width, picture.height);
            p.Colour(Ground);
            cairo_fill(cr);

            for (const MapBackdrop& b : map.backdrops)
            {
                p.FillRect(b.area, Cover, 0.35);
                p.StrokeRect(b.area, Cover, 1, 1.5);
                p.Label(p.X(b.area.left) + 4, p.Y(b.area.bottom) - 4, b.name + " " + b.sheet, Cover, 11);
            }
            // The dash is reset straight after the grid, so every later stroke is solid.
            cairo_set_dash(cr, std::vector<double>{6, 4}.data(), 2, 0);
            p.StrokeRect(map.grid, GridLine, 0.8, 1);
            cairo_set_dash(cr, nullptr, 0, 0);

            for (const MapZone& z : map.zones)
            {
                const MapView::Colour c = ZoneColour(z.className);
                p.FillRect(z.area, c, 0.12);
                p.StrokeRect(z.area, c, 0.9, 1);
                p.Label(p.X(z.area.left) + 3, p.Y(z.area.top) + 12, z.name, c, 10);
            }
            for (const MapObject& o : map.objects)
            {
                // Skipped here: objects without an actor, those named "man" or "door", and those
                // sharing a name with a backdrop, which already has its own fill and label.
                if (!o.hasActor || o.name == "man" || o.name == "door")
                    continue;
                bool backdrop = false;
                for (const MapBackdrop& b : map.backdrops)
                    backdrop = backdrop || b.name == o.name;
                if (backdrop)
                    continue;
                p.StrokeRect(o.actor, Actor, 0.9, 1);
                p.Label(p.X(o.actor.left), p.Y(o.actor.bottom) + 11, o.name, Actor, 9);
            }
            // Platforms and segments come after zones and actors, so their lines sit on top.
            DrawPlatforms(p, map);
            DrawSegments(p, map);

            for (const MapObject& door : map.doors)
            {
                // A door without an actor is drawn as a 30 by 70 box centred on its position.
                const Rect area = door.hasActor ? door.actor
                                                : Rect{door.position.x - 15, door.position.y - 35,
                                                       door.position.x + 15, door.position.y + 35};
                p.FillRect(area, Door, 0.5);
                p.StrokeRect(area, Door, 1, 1.5);
                p.Label(p.X(area.right) + 3, p.Y(door.position.y), "door", Door, 11);
            }
            if (map.hasStart)
            {
                // The player's column, 20 by 70, where the level puts him.
                const Rect column{map.start.x - 10, map.start.y - 35, map.start.x + 10, map.start.y + 35};
                p.FillRect(column, Start, 0.5);
                p.StrokeRect(column, Start, 1, 1.5);
                p.Label(p.X(column.right) + 3, p.Y(map.start.y), "start", Start, 11);
            }
            // The trace comes after every level feature so it stays visible; only the key is drawn
            // later.
            if (trace != nullptr)
                DrawTrace(p, *trace);
            DrawKey(p, map, trace != nullptr);
        }

        std::vector<std::string> SplitCsv(const std::string& line)
        {
            std::vector<std::string> cells;
            std::string cell;
            std::istringstream in(line);
            // Quotes are not handled, and getline makes no empty cell after a final comma, so
            // "1,2," yields two cells.
            while (std::getline(in, cell, ','))
                cells.push_back(cell);
            return cells;
        }

        cairo_status_t Check(cairo_status_t status, const std::string& path)
        {
            // Turns a failing cairo status into an exception that names the file; a success is
            // passed through.
            if (status != CAIRO_STATUS_SUCCESS)
                throw std::runtime_error("cannot write " + path + ": " + cairo_status_to_string(status));
            return status;
        }
    }

    Picture Measure(const LevelMap& map)
    {
        const Rect extent = Extent(map);
        // The scale never exceeds 1, so a large level shrinks to fit 2400 by 1600 before the
        // margins and heading are added. An extent of 4800 by 1200 gives a scale of 0.5 and a 2480
        // by 736 picture.
        const double scale = std::min({1.0, MaxWidth / extent.Width(), MaxHeight / extent.Height()});
        return {static_cast<int>(std::ceil(extent.Width() * scale + 2 * Margin)),
                static_cast<int>(std::ceil(extent.Height() * scale + 2 * Margin + Heading)), scale};
    }

    Trace ReadTrace(const std::string& path, std::uint32_t level)
    {
        std::ifstream in(path);
        if (!in)
            throw std::runtime_error("cannot read the trace " + path);
        std::string line;
        // Columns are found by name in the header line, so their order doesn't matter, and "level"
        // is optional.
        std::getline(in, line);
        const std::vector<std::string> header = SplitCsv(line);
        int x = -1, y = -1, index = -1;
        for (std::size_t i = 0; i < header.size(); ++i)
        {
            if (header[i] == "x")
                x = static_cast<int>(i);
            else if (header[i] == "y")
                y = static_cast<int>(i);
            else if (header[i] == "level")
                index = static_cast<int>(i);
        }
        if (x < 0 || y < 0)
            throw std::runtime_error("the trace " + path + " has no columns \"x\" and \"y\"");
        Trace trace;
        while (std::getline(in, line))
        {
            const std::vector<std::string> cells = SplitCsv(line);
            // A row must reach the rightmost column in use; shorter rows are dropped silently.
            const int needed = std::max({x, y, index});
            if (static_cast<int>(cells.size()) <= needed)
                continue;
            try
            {
                // With a level column, rows for other levels are skipped; without one, every row
                // is kept. If stoul or stod throws, the catch drops that row.
                if (index >= 0 && std::stoul(cells[std::size_t(index)]) != level)
                    continue;
                trace.centres.push_back({std::stod(cells[std::size_t(x)]), std::stod(cells[std::size_t(y)])});
            }
            catch (const std::exception&)
            {
                // A row that is no number is skipped.
            }
        }
        // A file that has only a header gives an empty trace, which draws nothing.
        return trace;
    }

    void WriteMap(const LevelMap& map, const Trace* trace, const std::string& stem)
    {
        // Measured once for both surfaces. The Painter inside Draw gets the same numbers from the
        // same map.
        const Picture picture = Measure(map);
        {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
            cairo_t* cr = cairo_create(surface);
            Draw(cr, map, trace);
            // The status is read before the context is destroyed. The PNG is written only if
            // drawing succeeded, and the surface is freed before Check can throw.
            const cairo_status_t drawn = cairo_status(cr);
            cairo_destroy(cr);
            const cairo_status_t written =
                drawn == CAIRO_STATUS_SUCCESS ? cairo_surface_write_to_png(surface, (stem + ".png").c_str()) : drawn;
            cairo_surface_destroy(surface);
            Check(written, stem + ".png");
        }
        {
            cairo_surface_t* surface =
                cairo_svg_surface_create((stem + ".svg").c_str(), picture.width, picture.height);
            cairo_t* cr = cairo_create(surface);
            Draw(cr, map, trace);
            const cairo_status_t drawn = cairo_status(cr);
            cairo_destroy(cr);
            // Finishing the surface writes out the SVG, so the status is read only afterwards and
            // includes any write error.
            cairo_surface_finish(surface);
            const cairo_status_t written = drawn == CAIRO_STATUS_SUCCESS ? cairo_surface_status(surface) : drawn;
            cairo_surface_destroy(surface);
            Check(written, stem + ".svg");
        }
    }
}
