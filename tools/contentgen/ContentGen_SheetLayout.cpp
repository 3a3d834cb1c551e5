#include "ContentGen_SheetLayout.h"

namespace ContentGen
{
    Cell CellOf(int index, int columns, int rows, int frameWidth, int frameHeight)
    {
        Cell cell;
        cell.column = index % columns;
        cell.row = index / columns;
        cell.left = cell.column * frameWidth;
        // Image rows run from the top, the engine's rows from the bottom.
        cell.top = (rows - 1 - cell.row) * frameHeight;
        return cell;
    }
}
