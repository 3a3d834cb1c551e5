#pragma once
// Contact sheets: boards that show what the generator made, for people to
// look at. Every picture stands on a checkerboard with its name and size;
// sheets show their cell lines and frame numbers in engine order, skins
// their frames, fonts their atlas and sample lines set with their glyph
// files, sounds their waveforms.
#include "ContentGen_Canvas.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ContentGen
{
    class Board
    {
    public:
        Board(const std::string& title, int width);

        using Painter = std::function<void(cairo_t*)>;

        // A picture at a scale, on a checkerboard; the overlay draws over it
        // in the picture's own pixels.
        void AddPicture(const std::string& caption, const std::string& detail, const Image& image, double scale,
                        const Painter& overlay = Painter());
        // A free drawing of a given size.
        void AddDrawing(const std::string& caption, const std::string& detail, int width, int height,
                        const Painter& draw);

        std::unique_ptr<Image> Render() const;

    private:
        struct Item
        {
            std::string caption;
            std::string detail;
            int width;
            int height;
            Painter draw;
        };

        std::string m_Title;
        int m_Width;
        std::vector<Item> m_Items;
    };

    // A copy scaled by a factor (smoothly; sharp at 1).
    std::unique_ptr<Image> Resample(const Image& image, double scale);
    // A copy scaled so that it is at most maxWidth wide.
    std::unique_ptr<Image> Downscale(const Image& image, int maxWidth);

    // Draws a checkerboard over the rectangle.
    void Checkerboard(cairo_t* cr, double x, double y, double width, double height, double square);
}
