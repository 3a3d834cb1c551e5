/*
 * Lays captioned pictures and drawings out on a single titled contact-sheet image. A Board
 * collects items, each with a caption, a detail line, a size and a painter callback. Render
 * measures the captions, flows the items left to right into rows within the board width, sizes the
 * image from the rows, then paints the title, the captions and each item's painter clipped to its
 * slot. AddPicture keeps only a pointer to its Image, so that image must live until Render has
 * run. Resample and Downscale make scaled copies of an image.
 */
#include "ContentGen_ContactSheets.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ContentGen
{
    namespace
    {
        // Margin is the gap between items and around the edges. CaptionHeight is the band above
        // each item that holds its caption and detail baselines at 14 and 28. TitleHeight is the
        // top band, whose title baseline sits at 28.
        const int Margin = 16;
        const int CaptionHeight = 34;
        const int TitleHeight = 44;
    }

    Board::Board(const std::string& title, int width) : m_Title(title), m_Width(width)
    {
    }

    void Checkerboard(cairo_t* cr, double x, double y, double width, double height, double square)
    {
        cairo_save(cr);
        cairo_rectangle(cr, x, y, width, height);
        cairo_clip(cr);
        SetColour(cr, Palette::Slate);
        cairo_paint(cr);
        SetColour(cr, Palette::Dusk);
        // Each row starts one column later than the row before, so squares alternate. All the
        // squares go into one path and are filled at once. With square 8 and width 20, row 0 gets
        // squares at x 0 and 16, and the clip trims the last one.
        for (int row = 0; row * square < height; ++row)
        {
            for (int column = row % 2; column * square < width; column += 2)
                cairo_rectangle(cr, x + column * square, y + row * square, square, square);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }

    void Board::AddPicture(const std::string& caption, const std::string& detail, const Image& image, double scale,
                           const Painter& overlay)
    {
        // Rounded up so the scaled picture fits: 33 pixels at scale 0.5 gives a slot 17 pixels
        // wide.
        const int width = static_cast<int>(std::ceil(image.GetWidth() * scale));
        const int height = static_cast<int>(std::ceil(image.GetHeight() * scale));
        // Image cannot be copied, so the painter captures a pointer.
        const Image* picture = &image;
        AddDrawing(caption, detail, width, height, [picture, scale, width, height, overlay](cairo_t* cr) {
            Checkerboard(cr, 0, 0, width, height, 8);
            cairo_save(cr);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, picture->GetSurface(), 0, 0);
            // Enlarged pixels stay sharp; reduced ones are averaged.
            cairo_pattern_set_filter(cairo_get_source(cr), scale >= 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            // The overlay runs inside the scale, so it draws in the source image's pixel
            // coordinates.
            if (overlay)
                overlay(cr);
            cairo_restore(cr);
        });
    }

    void Board::AddDrawing(const std::string& caption, const std::string& detail, int width, int height,
                           const Painter& draw)
    {
        m_Items.push_back(Item{caption, detail, width, height, draw});
    }

    std::unique_ptr<Image> Board::Render() const
    {
        // Flow the items left to right, in rows.
        struct Placed
        {
            const Item* item;
            int x;
            int y;
        };
        std::vector<Placed> placed;
        // Items are at least as wide as their captions.
        Image scratch(1, 1);
        cairo_t* measure = scratch.NewContext();
        auto widthOf = [measure](const Item& item) {
            const double caption = TextWidth(measure, item.caption, Face::SansBold, 13);
            const double detail = TextWidth(measure, item.detail, Face::Sans, 11);
            return std::max(item.width, static_cast<int>(std::ceil(std::max(caption, detail))));
        };
        int x = Margin;
        int y = TitleHeight;
        int rowHeight = 0;
        for (const Item& item : m_Items)
        {
            // Clamped to the usable width. The x > Margin test always lets the first item of a row
            // be placed, so an oversized item takes a row on its own.
            const int itemWidth = std::min(widthOf(item), m_Width - 2 * Margin);
            // With width 400, a row's right limit is 384. An item 200 wide at x = 200 would reach
            // 400, so it starts a new row at x = 16.
            if (x > Margin && x + itemWidth > m_Width - Margin)
            {
                x = Margin;
                y += rowHeight + Margin;
                rowHeight = 0;
            }
            placed.push_back(Placed{&item, x, y});
            x += itemWidth + Margin;
            rowHeight = std::max(rowHeight, item.height + CaptionHeight);
        }
        cairo_destroy(measure);
        // The sheet is as high as the last row's top plus its tallest item, caption band included,
        // plus a margin.
        const int height = y + rowHeight + Margin;
        if (height > 4096)
            throw std::runtime_error("the contact sheet \"" + m_Title + "\" is " + std::to_string(height) +
                                     " pixels high, more than an image may be: split it");

        std::unique_ptr<Image> image(new Image(m_Width, height));
        cairo_t* cr = image->NewContext();
        SetColour(cr, Palette::Night);
        cairo_paint(cr);
        DrawText(cr, m_Title, Margin, 28, Face::SansBold, 20, Palette::Bone);
        for (const Placed& entry : placed)
        {
            DrawText(cr, entry.item->caption, entry.x, entry.y + 14, Face::SansBold, 13, Palette::Bone);
            DrawText(cr, entry.item->detail, entry.x, entry.y + 28, Face::Sans, 11, Palette::Ash);
            cairo_save(cr);
            // The slot origin sits below the caption band. The clip uses the item's own size, not
            // the width widened for its caption.
            cairo_translate(cr, entry.x, entry.y + CaptionHeight);
            cairo_rectangle(cr, 0, 0, entry.item->width, entry.item->height);
            cairo_clip(cr);
            entry.item->draw(cr);
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        return image;
    }

    std::unique_ptr<Image> Resample(const Image& image, double scale)
    {
        // Rounded to the nearest pixel and kept at least 1: 3 pixels at scale 0.1 rounds to 0 and
        // becomes 1.
        const int width = std::max(1, static_cast<int>(std::lround(image.GetWidth() * scale)));
        const int height = std::max(1, static_cast<int>(std::lround(image.GetHeight() * scale)));
        std::unique_ptr<Image> copy(new Image(width, height));
        cairo_t* cr = copy->NewContext();
        // The scale uses the ratio after rounding, so the source exactly fills the copy.
        cairo_scale(cr, static_cast<double>(width) / image.GetWidth(), static_cast<double>(height) / image.GetHeight());
        cairo_set_source_surface(cr, image.GetSurface(), 0, 0);
        // At scale 1 the nearest filter copies the pixels unchanged; any other scale is filtered.
        cairo_pattern_set_filter(cairo_get_source(cr), scale == 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        return copy;
    }

    std::unique_ptr<Image> Downscale(const Image& image, int maxWidth)
    {
        // Only ever shrinks. With maxWidth 300, a 600-wide image gets scale 0.5, and a 200-wide
        // image gets scale 1, a plain copy.
        return Resample(image, std::min(1.0, static_cast<double>(maxWidth) / image.GetWidth()));
    }
}
