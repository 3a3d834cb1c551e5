#pragma once
// The levels' static collision and the moving platforms' paths.
//
// Solids are authored as closed outlines in level coordinates (y up); every
// collision segment is derived from them. A segment's front is the left
// perpendicular of its run from A to B and faces open space, so outlines are
// turned clockwise before their edges are taken; an edge that two outlines
// share (run both ways) lies inside solid ground and is dropped. Floors and
// ceilings (normal within about 25 degrees of vertical) get user id 0, walls 1.
#include "ContentGen_ArtKit.h"
#include "ContentGen_ResourceTree.h"

#include <string>
#include <vector>

namespace ContentGen
{
    struct GeometrySegment
    {
        Point a;
        Point b;
        unsigned id;
    };

    struct LayerGrid
    {
        double left, bottom, right, top;
    };

    struct LayerGeometry
    {
        int kind;
        int layer;
        LayerGrid grid;
        std::vector<std::vector<Point>> solids; // closed outlines, either winding
    };

    constexpr int GeometryKinds = 13;
    constexpr int GeometryLayers = 3;

    // The authored solids of a level's layer (none for an empty layer).
    const LayerGeometry& GetLayerGeometry(int kind, int layer);

    // The outline turned clockwise (y up), so each edge's left side is outside.
    std::vector<Point> Clockwise(std::vector<Point> outline);
    // Every collision segment of the solids, in outline order.
    std::vector<GeometrySegment> DeriveSegments(const std::vector<std::vector<Point>>& solids);
    // The text of a layer's static-collision file.
    std::string FormatCollisionFile(const std::vector<GeometrySegment>& segments);
    // "Layers Collisions\level<k>_layer<m>.txt"
    std::string CollisionFileName(int kind, int layer);

    // The moving platforms' paths: every platform loads them all.
    struct PlatformPath
    {
        std::string name; // after "MovingPlatform_"
        std::vector<Point> points;
    };
    const std::vector<PlatformPath>& GetPlatformPaths();
    Bytes EncodePath(const std::vector<Point>& points);

    // The authored play levels, one source file each (ContentGen_Level<Name>.cpp):
    // layer 1's solids, and the paths of the platforms that level moves.
    LayerGeometry LevelThreeLayer();  // kind 4
    LayerGeometry LevelFourLayer();   // kind 5
    LayerGeometry LevelFiveLayer();   // kind 6
    LayerGeometry LevelSixLayer();    // kind 7
    LayerGeometry LevelSevenLayer();  // kind 8
    LayerGeometry FinalLevelLayer();  // kind 9
    LayerGeometry LevelEightLayer();  // kind 12
    // Where a level shows a room sheet: the background object's centre and
    // scale in level coordinates. The sheet's painted solids are the level's
    // solids seen through that placement (the first, if a sheet is placed
    // twice). Openings are outlines, in level coordinates, that the sheet
    // leaves clear: the places of objects that share its z and are drawn
    // before it, which it would otherwise cover.
    struct Backdrop
    {
        std::string sheet;
        double x, y;
        double scaleX = 1, scaleY = 1;
        std::vector<std::vector<Point>> openings = {};
    };
    std::vector<Backdrop> TitleBackdrops();       // kind 1
    std::vector<Backdrop> LevelOneBackdrops();    // kind 2
    std::vector<Backdrop> LevelTwoBackdrops();    // kind 3
    std::vector<Backdrop> LevelThreeBackdrops();  // kind 4
    std::vector<Backdrop> LevelFourBackdrops();   // kind 5
    std::vector<Backdrop> LevelFiveBackdrops();   // kind 6
    std::vector<Backdrop> LevelSixBackdrops();    // kind 7
    std::vector<Backdrop> LevelSevenBackdrops();  // kind 8
    std::vector<Backdrop> FinalLevelBackdrops();  // kind 9
    std::vector<Backdrop> LevelEightBackdrops();  // kind 12
    // The backdrops of a level kind; none for a kind without a room sheet.
    std::vector<Backdrop> BackdropsOfKind(int kind);
    // The level that places the sheet, and where; false for none.
    bool FindBackdrop(const std::string& sheet, int& kind, Backdrop& found);
    // The shaft of level seven, from its corridor up to the plate room: the
    // one room of that level drawn as a shaft (open space, level coordinates).
    LayerGrid LevelSevenShaft();
    // The white light over the final level's hall ("fade", sheet WHITEFADE):
    // where its builder places it and how it is stretched.
    Backdrop FinalLevelLight();
    // The part of the light's sheet inside the hall it lights, floor to
    // ceiling and wall to wall, in the sheet's own coordinates (origin at
    // its centre, y up, pixels).
    Box FinalLevelLitHall();
    // The level's solids in a room sheet's own coordinates (origin at its
    // centre, y up, pixels); none for a sheet no level places.
    std::vector<std::vector<Point>> SolidsSeenBy(const std::string& sheet);
    // Where the rock past the grid begins: the grid, each side drawn in to
    // the solids' outermost point when that lies less than SliverWidth
    // inside it (a sliver of open space too thin for the player is rock).
    constexpr double SliverWidth = 20;
    LayerGrid RockEdge(const LayerGeometry& layer);
    // That edge in the sheet's coordinates: nothing lies beyond it; none for
    // a sheet no level places, or a level without geometry.
    std::vector<Point> GridSeenBy(const std::string& sheet);
    // The backdrop's openings in the sheet's own coordinates.
    std::vector<std::vector<Point>> OpeningsSeenBy(const std::string& sheet);

    std::vector<PlatformPath> LevelFourPaths();
    std::vector<PlatformPath> LevelSevenPaths();
    std::vector<PlatformPath> LevelEightPaths();
    // A shuttle out along (dx, dy) and back: both runs have the same length,
    // so the platform comes back to where it started.
    PlatformPath Shuttle(const char* name, double dx, double dy);
    // An axis-aligned block from (left, bottom) to (right, top).
    std::vector<Point> Block(double left, double bottom, double right, double top);

    // Writes the 39 collision files and the platform paths.
    void WriteLevelGeometry(ResourceTree& tree);
}
