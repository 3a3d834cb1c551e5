#pragma once
// The map preview of a level: one Cairo drawing, written as a PNG and as an
// SVG. Level coordinates (y up) are fitted into the picture; lines and
// labels keep their size whatever the level's.
#include "MapView_LevelMap.h"

#include <string>
#include <vector>

namespace MapView
{
    // A run through the level: the player's centres, frame by frame.
    struct Trace
    {
        std::vector<Point> centres;
    };

    // Reads the player's centres of one level from a trace in CSV: a header
    // row naming the columns, of which "x" and "y" are needed and "level",
    // when present, keeps only the rows of that level index. Throws
    // std::runtime_error for a file that cannot be read or lacks a column.
    Trace ReadTrace(const std::string& path, std::uint32_t level);

    struct Picture
    {
        int width, height;
        double scale; // pixels per level unit
    };
    // The picture's size for the map.
    Picture Measure(const LevelMap& map);

    // Writes "<stem>.png" and "<stem>.svg"; throws std::runtime_error when a
    // file cannot be written.
    void WriteMap(const LevelMap& map, const Trace* trace, const std::string& stem);
}
