#pragma once
// The sprite sheets the generator paints, keyed by sheet name (the
// animation's name, written as "Animations\<name>.png"). Each entry gives the
// grid, the frame size and the painter of one frame; the registry places the
// cells (CellOf) and sets up each cell's coordinates, so painters draw in
// actor coordinates: origin at the frame's centre, y up, one unit a pixel,
// clipped to the frame.
#include "ContentGen_Canvas.h"

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ContentGen
{
    struct FrameContext
    {
        int index;  // frame index in engine order
        int count;  // frames in the sheet
        int width;  // frame size in pixels
        int height;
    };

    using FramePainter = std::function<void(cairo_t*, const FrameContext&)>;

    struct SheetSpec
    {
        std::string name;
        int columns = 1;
        int rows = 1;
        int frameWidth = 0;
        int frameHeight = 0;
        // Frames painted; columns x rows when 0.
        int frameCount = 0;
        FramePainter painter;
        // The contact sheet it is shown on ("sheets-<family>"); "" for the
        // plain "sheets".
        std::string family;

        int FrameCount() const { return frameCount > 0 ? frameCount : columns * rows; }
    };

    class SheetRegistry
    {
    public:
        // Adds a sheet. Throws on a repeated name, an empty grid or frame, more
        // frames than cells, or a sheet wider or higher than 4096 pixels.
        void Add(SheetSpec spec);
        const SheetSpec* Find(const std::string& name) const;
        const std::vector<SheetSpec>& GetSheets() const { return m_Sheets; }

    private:
        std::vector<SheetSpec> m_Sheets;
    };

    // Paints every frame of the sheet into a new image.
    std::unique_ptr<Image> PaintSheet(const SheetSpec& spec);

    // The sheets of the game's actors, one for each row of the collision-actor
    // table, sized from it. Throws when a row has no painter or a painter no
    // row.
    void RegisterActorSheets(SheetRegistry& registry);
    // The heading of a family's contact sheet.
    std::string SheetFamilyTitle(const std::string& family);
}
