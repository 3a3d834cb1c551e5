/*
 * Builds the positional text form of tile maps and loads such text into a TileMap by writing it to
 * a file and reading that file back. MapText writes the header, then each tile's frame count and
 * three frame lists, then the used cells as (column,row,tile); SingleFrameMapText and the sample
 * text follow the same layout. Files go to one temporary folder made on first use and reused for
 * every later path.
 */
#include "TileMapTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace CollisionTest
{

// Blank lines separate the header, each tile and the used-cell list, the layout MapText writes.
const char* const kSampleMapText = "X: 4\n"
                                   "Y: 3\n"
                                   "Dim: 32\n"
                                   "Tile count: 2\n"
                                   "\n"
                                   "Tile 0\n"
                                   "Fms: 2\n"
                                   "Durations: 0.5 0.25\n"
                                   "Image index: 0 1\n"
                                   "Id: 7 8\n"
                                   "\n"
                                   "Tile 1\n"
                                   "Fms: 1\n"
                                   "Durations: 1.0\n"
                                   "Image index: 5\n"
                                   "Id: 9\n"
                                   "\n"
                                   "Used cells: 2\n"
                                   "(2,1,0)\n"
                                   "(3,1,1)\n";

namespace
{
// Writes the label and the values with single spaces between and none after: {0.5, 0.25} gives
// "Durations: 0.5 0.25".
template <class T>
void WriteList(std::ostringstream& out, const char* label, const std::vector<T>& values)
{
    out << label;
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? " " : "") << values[i];
    out << "\n";
}
} // namespace

std::string MapText(int columns, int rows, int dimension, const std::vector<TileFrames>& tiles,
                    const std::vector<UsedCell>& used)
{
    std::ostringstream out;
    out << "X: " << columns << "\nY: " << rows << "\nDim: " << dimension << "\nTile count: " << tiles.size()
        << "\n\n";
    for (size_t t = 0; t < tiles.size(); ++t)
    {
        // The frame count is taken from the ids, so a tile's three lists are expected to be
        // equally long.
        out << "Tile " << t << "\nFms: " << tiles[t].ids.size() << "\n";
        WriteList(out, "Durations: ", tiles[t].durations);
        WriteList(out, "Image index: ", tiles[t].images);
        WriteList(out, "Id: ", tiles[t].ids);
        out << "\n";
    }
    out << "Used cells: " << used.size() << "\n";
    for (const UsedCell& cell : used)
        out << "(" << cell.column << "," << cell.row << "," << cell.tile << ")\n";
    return out.str();
}

std::string SingleFrameMapText(int columns, int rows, int dimension, const std::vector<int>& ids,
                               const std::vector<UsedCell>& used)
{
    std::vector<TileFrames> tiles;
    for (size_t t = 0; t < ids.size(); ++t)
        tiles.push_back(TileFrames{{1.0f}, {int(t)}, {ids[t]}});
    return MapText(columns, rows, dimension, tiles, used);
}

Math::Vector2D NormalOfSide(int side)
{
    // Edge sides 1, 2, 3 and 6 point left, right, down and up; each corner adds two of them, e.g.
    // side 5 = (1, 0) + (0, -1) = (1, -1).
    switch (side)
    {
    case 1: return Math::Vector2D(-1, 0);
    case 2: return Math::Vector2D(1, 0);
    case 3: return Math::Vector2D(0, -1);
    case 6: return Math::Vector2D(0, 1);
    case 4: return Math::Vector2D(-1, -1);
    case 5: return Math::Vector2D(1, -1);
    case 7: return Math::Vector2D(-1, 1);
    case 8: return Math::Vector2D(1, 1);
    // Far from any unit normal, so an entry with an unknown side always fails the comparison.
    default: return Math::Vector2D(1000, 1000);
    }
}

std::string TemporaryPath(const std::string& name)
{
    static std::string folder;
    if (folder.empty())
    {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/lumora-tilemap-XXXXXX";
        const char* made = mkdtemp(pattern);
        // If the folder cannot be made, files go straight into /tmp.
        folder = made != nullptr ? made : "/tmp";
    }
    return folder + "/" + name;
}

std::string WriteTemporaryFile(const std::string& name, const std::string& text)
{
    const std::string path = TemporaryPath(name);
    // A new file each time: rewriting a file cut to nothing makes some file
    // systems flush it to disk on close, which costs far more than the test.
    std::remove(path.c_str());
    // If the file cannot be opened the path is still returned, and reading it later fails.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file)
    {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return path;
}

bool ReadMapText(Collision2D::TileMap& map, const std::string& text)
{
    // Every call uses the same name, so each map text replaces the last one before it is read.
    return map.ReadInformation(WriteTemporaryFile("map.txt", text).c_str());
}

} // namespace CollisionTest
