#pragma once
// Tile-map fixtures: the sample map text, a generator of map texts, and a
// reader over temporary files.

#include "CollisionTestSupport.h"

#include "Collision_TileMap.h"

#include <string>
#include <vector>

namespace CollisionTest
{

// A 4 x 3 map of cells of 32 with two tiles (0: two frames, ids 7 and 8, of
// 0.5 and 0.25 seconds; 1: one frame, id 9) and two used cells: (2, 1) with
// tile 0 and (3, 1) with tile 1. Its stream form takes 174 bytes.
extern const char* const kSampleMapText;

struct TileFrames
{
    std::vector<float> durations;
    std::vector<int> images;
    std::vector<int> ids;
};

struct UsedCell
{
    int column, row, tile;
};

// The positional text form of a map.
std::string MapText(int columns, int rows, int dimension, const std::vector<TileFrames>& tiles,
                    const std::vector<UsedCell>& used);
// A map whose tile t has the single frame id ids[t]; every listed cell is
// used with its tile.
std::string SingleFrameMapText(int columns, int rows, int dimension, const std::vector<int>& ids,
                               const std::vector<UsedCell>& used);

// The normal a new entry of each side code carries (corner normals are the
// sums of their two sides' normals); (1000, 1000) for no side code.
Math::Vector2D NormalOfSide(int side);

// A path in a temporary folder of the test run.
std::string TemporaryPath(const std::string& name);
// Writes the text to the named temporary file; returns its path.
std::string WriteTemporaryFile(const std::string& name, const std::string& text);
// Writes the text to a temporary file and reads it into the map.
bool ReadMapText(Collision2D::TileMap& map, const std::string& text);

} // namespace CollisionTest
