#include "ContentGen_LevelGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace ContentGen
{
    namespace
    {
        using Outline = std::vector<Point>;

        // The title: one floor across the screen, under the man, between two
        // walls beyond both exits. No ceiling: the title locks the flips. The
        // floor reaches down to the grid's edge, where the screen ends, and
        // the walls up to it, where the screen's top is: no rock starts short
        // of the grid's top to lay a band along the top of the picture.
        LayerGeometry TitleLayer()
        {
            return {1, 1, {-600, -300, 602, 300},
                    {{{-590, -300}, {-590, 300}, {-560, 300}, {-560, -199}, {562, -199}, {562, 300}, {592, 300},
                      {592, -300}}}};
        }

        // Level one. The floor runs at -155 (the man's centre 37 above it).
        // Along it, left to right: a block to jump over with a held jump, a
        // step up under a low slab, the run-up to a pit whose ledge climbs back
        // out, then the lady and, over the upside-down door, the ceiling at 190
        // that the player flips up to.
        LayerGeometry LevelOneLayer()
        {
            const Outline ground = {
                {-3078, -330}, {-3078, 315}, {-3040, 315}, {-3040, -155},
                // the block of the held jump
                {-2300, -155}, {-2300, -105}, {-2220, -105}, {-2220, -155},
                // the step under the low slab
                {-2070, -155}, {-2070, -137}, {-1800, -137}, {-1800, -155},
                // the pit, its ledge on the far side
                {-1150, -155}, {-1150, -300}, {-1050, -300}, {-1050, -228}, {-1010, -228}, {-1010, -155},
                // the right wall, the ceiling over the door
                {960, -155}, {960, 190}, {320, 190}, {320, 315}, {989, 315}, {989, -330}};
            // The low slab: 92 of headroom over the step.
            const Outline slab = Block(-2040, -45, -1880, -10);
            return {2, 1, {-3088, -336, 999, 325}, {ground, slab}};
        }

        // Level two: a walled room, split at x 200 so the halves meet on edges
        // that are dropped; the door's slab hangs in the middle, left of the
        // shaft (x 368...578) that leads up to the top ceiling.
        LayerGeometry LevelTwoLayer()
        {
            const Outline west = {{-588, -515}, {-588, 515}, {200, 515}, {200, 480},
                                  {-560, 480},  {-560, -498}, {200, -498}, {200, -515}};
            const Outline east = {{200, -515}, {200, -498}, {1040, -498}, {1040, 480},
                                  {200, 480},  {200, 515},  {1071, 515},  {1071, -515}};
            const Outline slab = Block(-300, -160, 360, -93);
            return {3, 1, {-593, -520, 1076, 520}, {west, east, slab}};
        }

        std::vector<LayerGeometry> BuildAll()
        {
            std::vector<LayerGeometry> all;
            for (int kind = 0; kind < GeometryKinds; ++kind)
                for (int layer = 0; layer < GeometryLayers; ++layer)
                    all.push_back({kind, layer, {0, 0, 0, 0}, {}});
            for (LayerGeometry authored : {TitleLayer(), LevelOneLayer(), LevelTwoLayer(), LevelThreeLayer(),
                                           LevelFourLayer(), LevelFiveLayer(), LevelSixLayer(), LevelSevenLayer(),
                                           FinalLevelLayer(), LevelEightLayer()})
                all[authored.kind * GeometryLayers + authored.layer] = authored;
            return all;
        }

        bool Same(const Point& p, const Point& q)
        {
            return p.x == q.x && p.y == q.y;
        }

        std::string Number(double value)
        {
            char text[32];
            std::snprintf(text, sizeof text, "%g", value);
            return text;
        }
    }

    // Where the builders place the backgrounds (the objects' positions; the
    // sheets' sizes are the actor table's frames). The camera of the title
    // stands still on the title picture; the play levels' backgrounds reach
    // as far as the following camera can frame (see the actor table).
    std::vector<Backdrop> TitleBackdrops()
    {
        return {{"TITLESCREEN", 0, 0}};
    }
    std::vector<Backdrop> LevelOneBackdrops()
    {
        return {{"LEVEL1_1", -1, 0}, {"LEVEL1_0", -2000, -111}};
    }
    std::vector<Backdrop> LevelTwoBackdrops()
    {
        return {{"LEVEL2_0", 0, 0}};
    }

    namespace
    {
        const std::vector<std::pair<int, std::vector<Backdrop>>>& LevelsBackdrops()
        {
            static const std::vector<std::pair<int, std::vector<Backdrop>>> levels = {
                {1, TitleBackdrops()},       {2, LevelOneBackdrops()},   {3, LevelTwoBackdrops()},
                {4, LevelThreeBackdrops()},  {5, LevelFourBackdrops()},  {6, LevelFiveBackdrops()},
                {7, LevelSixBackdrops()},    {8, LevelSevenBackdrops()}, {9, FinalLevelBackdrops()},
                {12, LevelEightBackdrops()}};
            return levels;
        }

        Point Seen(const Point& p, const Backdrop& backdrop)
        {
            return {(p.x - backdrop.x) / backdrop.scaleX, (p.y - backdrop.y) / backdrop.scaleY};
        }

        Outline SeenThrough(const Outline& outline, const Backdrop& backdrop)
        {
            Outline seen;
            for (const Point& p : outline)
                seen.push_back(Seen(p, backdrop));
            return seen;
        }

        std::vector<Outline> SeenThrough(const std::vector<Outline>& outlines, const Backdrop& backdrop)
        {
            std::vector<Outline> seen;
            for (const Outline& outline : outlines)
                seen.push_back(SeenThrough(outline, backdrop));
            return seen;
        }
    }

    bool FindBackdrop(const std::string& sheet, int& kind, Backdrop& found)
    {
        for (const auto& level : LevelsBackdrops())
            for (const Backdrop& backdrop : level.second)
                if (backdrop.sheet == sheet)
                {
                    kind = level.first;
                    found = backdrop;
                    return true;
                }
        return false;
    }

    std::vector<Backdrop> BackdropsOfKind(int kind)
    {
        for (const auto& level : LevelsBackdrops())
            if (level.first == kind)
                return level.second;
        return {};
    }

    std::vector<Outline> SolidsSeenBy(const std::string& sheet)
    {
        int kind = 0;
        Backdrop backdrop;
        if (!FindBackdrop(sheet, kind, backdrop))
            return {};
        return SeenThrough(GetLayerGeometry(kind, 1).solids, backdrop);
    }

    std::vector<Point> GridSeenBy(const std::string& sheet)
    {
        int kind = 0;
        Backdrop backdrop;
        if (!FindBackdrop(sheet, kind, backdrop))
            return {};
        const LayerGrid grid = RockEdge(GetLayerGeometry(kind, 1));
        if (grid.right <= grid.left || grid.top <= grid.bottom)
            return {};
        return SeenThrough(Block(grid.left, grid.bottom, grid.right, grid.top), backdrop);
    }

    LayerGrid RockEdge(const LayerGeometry& layer)
    {
        LayerGrid edge = layer.grid;
        if (layer.solids.empty())
            return edge;
        LayerGrid reach = {1e9, 1e9, -1e9, -1e9};
        for (const Outline& outline : layer.solids)
            for (const Point& p : outline)
                reach = {std::min(reach.left, p.x), std::min(reach.bottom, p.y), std::max(reach.right, p.x),
                         std::max(reach.top, p.y)};
        const auto drawIn = [](double& side, double solid) {
            if (std::fabs(side - solid) < SliverWidth)
                side = solid;
        };
        drawIn(edge.left, reach.left);
        drawIn(edge.bottom, reach.bottom);
        drawIn(edge.right, reach.right);
        drawIn(edge.top, reach.top);
        return edge;
    }

    std::vector<Outline> OpeningsSeenBy(const std::string& sheet)
    {
        int kind = 0;
        Backdrop backdrop;
        if (!FindBackdrop(sheet, kind, backdrop))
            return {};
        return SeenThrough(backdrop.openings, backdrop);
    }

    Outline Block(double left, double bottom, double right, double top)
    {
        return {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    }

    PlatformPath Shuttle(const char* name, double dx, double dy)
    {
        return {name, {{0, 0}, {dx, dy}, {0, 0}}};
    }

    const LayerGeometry& GetLayerGeometry(int kind, int layer)
    {
        static const std::vector<LayerGeometry> all = BuildAll();
        if (kind < 0 || kind >= GeometryKinds || layer < 0 || layer >= GeometryLayers)
            throw std::out_of_range("no such level layer");
        return all[kind * GeometryLayers + layer];
    }

    Outline Clockwise(Outline outline)
    {
        double twiceArea = 0;
        for (std::size_t i = 0; i < outline.size(); ++i)
        {
            const Point& p = outline[i];
            const Point& q = outline[(i + 1) % outline.size()];
            twiceArea += p.x * q.y - q.x * p.y;
        }
        if (twiceArea > 0)
            std::reverse(outline.begin(), outline.end());
        return outline;
    }

    std::vector<GeometrySegment> DeriveSegments(const std::vector<Outline>& solids)
    {
        std::vector<GeometrySegment> edges;
        for (const Outline& solid : solids)
        {
            const Outline outline = Clockwise(solid);
            for (std::size_t i = 0; i < outline.size(); ++i)
            {
                const Point& a = outline[i];
                const Point& b = outline[(i + 1) % outline.size()];
                if (Same(a, b))
                    continue;
                const double length = std::hypot(b.x - a.x, b.y - a.y);
                const double normalUp = (b.x - a.x) / length; // y of the left perpendicular
                const unsigned id = std::fabs(1.0 - std::fabs(normalUp)) < 0.1 ? 0u : 1u;
                edges.push_back({a, b, id});
            }
        }
        std::vector<GeometrySegment> kept;
        for (const GeometrySegment& edge : edges)
        {
            bool shared = false;
            for (const GeometrySegment& other : edges)
                shared = shared || (Same(edge.a, other.b) && Same(edge.b, other.a));
            if (!shared)
                kept.push_back(edge);
        }
        return kept;
    }

    std::string FormatCollisionFile(const std::vector<GeometrySegment>& segments)
    {
        std::string text = "LineSegments " + std::to_string(segments.size()) + "\n";
        for (const GeometrySegment& s : segments)
            text += Number(s.a.x) + "," + Number(s.a.y) + "," + Number(s.b.x) + "," + Number(s.b.y) + ",0," +
                    std::to_string(s.id) + "\n";
        text += "Circles 0\n";
        return text;
    }

    std::string CollisionFileName(int kind, int layer)
    {
        return "Layers Collisions\\level" + std::to_string(kind) + "_layer" + std::to_string(layer) + ".txt";
    }

    const std::vector<PlatformPath>& GetPlatformPaths()
    {
        static const std::vector<PlatformPath> paths = [] {
            std::vector<PlatformPath> all;
            for (const std::vector<PlatformPath>& level : {LevelFourPaths(), LevelSevenPaths(), LevelEightPaths()})
                all.insert(all.end(), level.begin(), level.end());
            return all;
        }();
        return paths;
    }

    Bytes EncodePath(const std::vector<Point>& points)
    {
        Bytes bytes;
        Append32(bytes, static_cast<std::uint32_t>(points.size()));
        for (const Point& p : points)
        {
            AppendFloat(bytes, static_cast<float>(p.x));
            AppendFloat(bytes, static_cast<float>(p.y));
        }
        return bytes;
    }

    void WriteLevelGeometry(ResourceTree& tree)
    {
        for (int kind = 0; kind < GeometryKinds; ++kind)
            for (int layer = 0; layer < GeometryLayers; ++layer)
            {
                const std::string text = FormatCollisionFile(DeriveSegments(GetLayerGeometry(kind, layer).solids));
                tree.Write(CollisionFileName(kind, layer), Bytes(text.begin(), text.end()));
            }
        for (const PlatformPath& path : GetPlatformPaths())
            tree.Write("Paths\\MovingPlatform_" + path.name, EncodePath(path.points));
    }
}
