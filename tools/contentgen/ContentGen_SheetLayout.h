#pragma once
// Where the frames of a sprite sheet sit. The engine cuts a sheet of c
// columns into frames in this order: frame i at column i mod c and row
// i div c, rows counted from the bottom edge of the image, so frame 0 is the
// bottom-left cell. Every cell the generator paints is placed by CellOf.
#include <string>

namespace ContentGen
{
    struct Cell
    {
        int column; // from the left
        int row;    // from the bottom edge
        int left;   // pixel column of the cell's left edge
        int top;    // pixel row of the cell's top edge, rows from the top of the image
    };

    // The cell of frame index in a sheet of columns x rows cells of
    // frameWidth x frameHeight pixels.
    Cell CellOf(int index, int columns, int rows, int frameWidth, int frameHeight);
}
