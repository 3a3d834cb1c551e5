// Sprite sheets: the one cell mapping (frame i at column i mod c, row i div c
// counted from the bottom edge), and painted sheets as the engine's image
// loader sees them.
#include "ContentGen_SheetLayout.h"
#include "ContentGen_SheetRegistry.h"
#include "ContentGen_ResourceTree.h"
#include "ContentTestSupport.h"
#include "Renderer_Surface.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
    using ContentGen::Cell;
    using ContentGen::CellOf;

    // The expected cells follow column = frame mod 3 and row = frame div 3, with left = column *
    // 32 and top = (2 - 1 - row) * 32 because rows count up from the bottom edge. For example,
    // frame 4 gives column 1, row 1, left 32 and top 0, while frame 0 gives top 32, in the lower
    // half of the image.
    TEST(SheetLayout, ThreeByTwoSheetPutsFramesZeroToTwoInTheLowerHalf)
    {
        // 96 by 64 texels cut 3 by 2: frames of 32 by 32.
        struct Case
        {
            int frame;
            int column;
            int row;
            int left;
            int top;
        };
        const Case cases[] = {
            {0, 0, 0, 0, 32}, {1, 1, 0, 32, 32}, {2, 2, 0, 64, 32},
            {3, 0, 1, 0, 0},  {4, 1, 1, 32, 0},  {5, 2, 1, 64, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.frame);
            // The arguments are the frame index, 3 columns, 2 rows and a 32 by 32 frame, matching
            // the sheet described above.
            const Cell cell = CellOf(c.frame, 3, 2, 32, 32);
            EXPECT_EQ(c.column, cell.column);
            EXPECT_EQ(c.row, cell.row);
            EXPECT_EQ(c.left, cell.left);
            EXPECT_EQ(c.top, cell.top);
        }
    }

    // Each frame flat in its own colour, with a white mark above its centre
    // (y up in the painter's coordinates).
    const std::uint8_t FrameColours[6][3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200},
                                             {200, 200, 0}, {0, 200, 200}, {200, 0, 200}};

    // Builds a named sheet of 32 by 24 frames for any grid. The test below expects the painter's
    // origin at the cell centre with y pointing up, so a flipped or shifted cell shows up as a
    // misplaced mark.
    ContentGen::SheetSpec ColourSheet(int columns, int rows, int frames)
    {
        ContentGen::SheetSpec spec;
        spec.name = "FIXTURE";
        spec.columns = columns;
        spec.rows = rows;
        spec.frameWidth = 32;
        spec.frameHeight = 24;
        spec.frameCount = frames;
        spec.painter = [](cairo_t* cr, const ContentGen::FrameContext& frame) {
            // The frame index picks a row of the six colours, so each case below stays at six
            // frames or fewer.
            const std::uint8_t* colour = FrameColours[frame.index];
            cairo_set_source_rgb(cr, colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            // Paints a 4 by 4 square centred at x 0 and y height / 4. With a height of 24 that
            // centre is 6 units above the origin.
            cairo_rectangle(cr, -2, frame.height / 4.0 - 2, 4, 4);
            cairo_fill(cr);
        };
        return spec;
    }

    TEST(SheetLayout, PaintedFramesSitWhereTheEngineCutsThem)
    {
        struct Case
        {
            int columns;
            int rows;
            int frames;
        };
        // The cases cover a full grid, a single row, a single column, a square grid and a 3 by 2
        // grid with 5 frames. The last one leaves one cell unpainted for the empty-cell check
        // after the frame loop.
        for (const Case& c : {Case{3, 2, 6}, Case{2, 2, 4}, Case{2, 1, 2}, Case{1, 3, 3}, Case{3, 2, 5}})
        {
            SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << ", " << c.frames << " frames");
            const ContentGen::SheetSpec spec = ColourSheet(c.columns, c.rows, c.frames);
            std::unique_ptr<ContentGen::Image> image = ContentGen::PaintSheet(spec);
            ContentTest::ScratchFolder folder;
            const std::string path = folder.GetPath() + "/sheet.png";
            // The PNG is written to disk and read back through the renderer's own surface, so the
            // checks see the orientation the engine's loader produces, not the painter's.
            ContentGen::WriteFileBytes(path, image->EncodePng());

            Renderer::Surface surface{Core::String(path.c_str())};
            // The sheet's size is columns * 32 by rows * 24; for 3 by 2 that is 96 by 48. An
            // ASSERT here ends the whole test, not only this case.
            ASSERT_EQ(c.columns * 32, surface.GetWidth());
            ASSERT_EQ(c.rows * 24, surface.GetHeight());
            // The surface keeps rows bottom-up, as the engine's frames count them.
            auto pixel = [&surface](int x, int yFromBottom) {
                // Each texel is 4 bytes, read in the order red, green, blue, alpha by the checks
                // below. Row 0 is the bottom row of the image.
                return surface.GetPixels() + (static_cast<std::size_t>(yFromBottom) * surface.GetWidth() + x) * 4;
            };
            for (int frame = 0; frame < c.frames; ++frame)
            {
                SCOPED_TRACE(frame);
                // This is the cell's corner in bottom-up coordinates. For frame 4 of a 3 by 2
                // grid, x = 1 * 32 = 32 and y = 1 * 24 = 24.
                const int x = (frame % c.columns) * 32;
                const int y = (frame / c.columns) * 24;
                // The sample sits 4 texels in from the corner, away from the centre mark, so it
                // should hold the frame's flat colour at full alpha.
                const std::uint8_t* body = pixel(x + 4, y + 4);
                EXPECT_EQ(FrameColours[frame][0], body[0]);
                EXPECT_EQ(FrameColours[frame][1], body[1]);
                EXPECT_EQ(FrameColours[frame][2], body[2]);
                EXPECT_EQ(255, body[3]);
                // The mark is above the centre: y up inside the cell.
                const std::uint8_t* mark = pixel(x + 16, y + 12 + 6);
                // The mark sample is at (x + 16, y + 18): the cell centre (16, 12) plus height / 4
                // = 6 upward, inside the 4 by 4 white square, so red and green are both 255.
                EXPECT_EQ(255, mark[0]);
                EXPECT_EQ(255, mark[1]);
                // This is the mirror point 6 below the centre. It must still be body colour; a
                // sheet flipped vertically would put the mark here instead.
                const std::uint8_t* below = pixel(x + 16, y + 12 - 6);
                EXPECT_EQ(FrameColours[frame][0], below[0]);
            }
            // Cells past the last frame stay empty.
            for (int frame = c.frames; frame < c.columns * c.rows; ++frame)
                EXPECT_EQ(0, pixel((frame % c.columns) * 32 + 16, (frame / c.columns) * 24 + 12)[3]);
        }
    }

    TEST(SheetRegistry, RefusesSheetsItCannotPlace)
    {
        // The painter does nothing; only the spec's shape is under test.
        auto painter = [](cairo_t*, const ContentGen::FrameContext&) {};
        struct Case
        {
            const char* what;
            // The braced specs fill the fields in declaration order: name, columns, rows, frame
            // width, frame height, frame count, painter and a final string. The names of the first
            // six come from ColourSheet.
            ContentGen::SheetSpec spec;
        };
        // The cases are a name already taken, a frame width of 0, 3 frames in 2 cells, 3 * 1366 =
        // 4098 texels wide, 2 * 2049 = 4098 texels high, and a null painter.
        const Case cases[] = {
            {"the name again", {"SHEET", 1, 1, 8, 8, 0, painter, ""}},
            {"no frame size", {"EMPTY", 1, 1, 0, 8, 0, painter, ""}},
            {"more frames than cells", {"MANY", 2, 1, 8, 8, 3, painter, ""}},
            {"wider than 4096", {"WIDE", 3, 1, 1366, 8, 0, painter, ""}},
            {"higher than 4096", {"HIGH", 1, 2, 8, 2049, 0, painter, ""}},
            {"no painter", {"BLANK", 1, 1, 8, 8, 0, nullptr, ""}},
        };
        ContentGen::SheetRegistry registry;
        registry.Add({"SHEET", 1, 1, 8, 8, 0, painter, ""});
        // 4096 by (2 * 2048) = 4096 is accepted, so the 4096 limit includes its own value.
        registry.Add({"EDGE", 1, 2, 4096, 2048, 0, painter, ""});
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            EXPECT_THROW(registry.Add(c.spec), std::invalid_argument);
        }
        // Only the two accepted sheets are listed: a refused Add leaves no entry behind.
        EXPECT_EQ(2u, registry.GetSheets().size());
        ASSERT_NE(nullptr, registry.Find("EDGE"));
        // The lookup matches names case-sensitively: "edge" does not find "EDGE".
        EXPECT_EQ(nullptr, registry.Find("edge"));
    }
}
