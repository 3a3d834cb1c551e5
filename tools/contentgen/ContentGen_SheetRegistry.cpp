/*
 * Checks each sheet spec before storing it, and paints a sheet frame by frame into one image. Add
 * rejects a spec on the first failed check, and Find is the lookup it uses for the duplicate test.
 * PaintSheet places frame i with CellOf, runs EnterCell, the painter and cairo_restore in that
 * order, and checks the context's status once at the end.
 */
#include "ContentGen_SheetRegistry.h"

#include "ContentGen_SheetLayout.h"

#include <stdexcept>

namespace ContentGen
{
    void SheetRegistry::Add(SheetSpec spec)
    {
        // The duplicate test runs first, so a repeated name is reported as a repeat even if the
        // spec is also malformed.
        if (Find(spec.name) != nullptr)
            throw std::invalid_argument("sheet registered twice: " + spec.name);
        if (spec.name.empty() || spec.columns < 1 || spec.rows < 1 || spec.frameWidth < 1 || spec.frameHeight < 1)
            throw std::invalid_argument("sheet without grid or frame: " + spec.name);
        // Only an explicit frameCount can fail this, since 0 means columns x rows; a 3 x 2 grid
        // with frameCount 7 throws.
        if (spec.FrameCount() > spec.columns * spec.rows)
            throw std::invalid_argument("more frames than cells: " + spec.name);
        // The products are widened before comparing; 8 columns of 512 pixels give 4096 and pass,
        // while 513 would throw.
        if (static_cast<long>(spec.columns) * spec.frameWidth > 4096 ||
            static_cast<long>(spec.rows) * spec.frameHeight > 4096)
            throw std::invalid_argument("sheet larger than 4096 pixels a side: " + spec.name);
        if (!spec.painter)
            throw std::invalid_argument("sheet without painter: " + spec.name);
        m_Sheets.push_back(std::move(spec));
    }

    // A linear scan; the pointer it returns points into m_Sheets and can dangle after a later Add
    // grows the vector.
    const SheetSpec* SheetRegistry::Find(const std::string& name) const
    {
        for (const SheetSpec& spec : m_Sheets)
        {
            if (spec.name == name)
                return &spec;
        }
        return nullptr;
    }

    std::unique_ptr<Image> PaintSheet(const SheetSpec& spec)
    {
        // The image is the whole grid, e.g. 4 columns of 64 pixels make it 256 wide, even when
        // fewer frames than cells are painted.
        std::unique_ptr<Image> image(new Image(spec.columns * spec.frameWidth, spec.rows * spec.frameHeight));
        cairo_t* cr = image->NewContext();
        const int count = spec.FrameCount();
        for (int index = 0; index < count; ++index)
        {
            const Cell cell = CellOf(index, spec.columns, spec.rows, spec.frameWidth, spec.frameHeight);
            EnterCell(cr, cell.left, cell.top, spec.frameWidth, spec.frameHeight);
            spec.painter(cr, FrameContext{index, count, spec.frameWidth, spec.frameHeight});
            cairo_restore(cr);
        }
        // Cairo errors stick to the context, so one check after all frames catches a failure in
        // any painter; it is read before the context is destroyed.
        const cairo_status_t status = cairo_status(cr);
        cairo_destroy(cr);
        if (status != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("painting " + spec.name + " failed: " + cairo_status_to_string(status));
        return image;
    }
}
