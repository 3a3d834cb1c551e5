/*
 * Paints the GUI toolkit's pictures and builds its skins, each a texture with a list of frame
 * rectangles and inner patches. Strip places a skin's frames left to right and stores y counted
 * from the image bottom; the painters turn that back into top-down pixels with FrameTop.
 * EncodeImageDescription serializes a frame list, and EncodeIcon packs PNG-encoded images into an
 * icon container. Each painter opens a cairo context on its image with NewContext and destroys it
 * before returning the image.
 */
#include "ContentGen_InterfaceArt.h"

#include "ContentGen_ArtKit.h"
#include "ContentGen_Synth.h"

#include <cmath>
#include <cstring>

namespace ContentGen
{
    namespace
    {
        // Frames laid out left to right in one strip of the texture, with a
        // one-pixel gap; the description counts y from the image's bottom.
        struct Strip
        {
            // The texture height, needed to turn top-down rows into the bottom-up y stored in each
            // frame.
            int imageHeight;
            int nextLeft = 0;

            // Takes the next free column and stores y bottom-up. In the 64-high form texture, the
            // 64 by 32 caption gets x 0 and y 64 - 0 - 32 = 32, and the next frame starts at x 65.
            // The inner bounds are stored as given.
            SkinFrame Place(int width, int height, int topRow, float innerLeft, float innerRight, float innerBottom,
                            float innerTop)
            {
                SkinFrame frame;
                frame.x = static_cast<float>(nextLeft);
                frame.y = static_cast<float>(imageHeight - topRow - height);
                frame.width = static_cast<float>(width);
                frame.height = static_cast<float>(height);
                frame.innerLeft = innerLeft;
                frame.innerRight = innerRight;
                frame.innerBottom = innerBottom;
                frame.innerTop = innerTop;
                // A one-pixel gap follows each frame. The form frames use 211 columns, the button
                // frames 165 and the radio frames 140, all within the 256-wide textures.
                nextLeft += width + 1;
                return frame;
            }
        };

        // The frame's top-left corner in the image's top-down pixels.
        double FrameTop(const SkinFrame& frame, int imageHeight)
        {
            // Inverts Place's y: the caption's 64 - 32 - 32 gives row 0.
            return imageHeight - frame.y - frame.height;
        }

        // The light greys of the skins take the forms' modulation tint well.
        const Colour Frame = Rgb(196, 200, 208);
        const Colour FrameDark = Rgb(120, 126, 138);
        const Colour FrameEdge = Rgb(60, 64, 74);

        // Fills the frame with a vertical gradient from upper at its top to lower at its bottom,
        // then outlines it. The outline is inset by half a pixel with width 1, so it covers
        // exactly the frame's outermost pixels.
        void PaintPanel(cairo_t* cr, const SkinFrame& frame, int imageHeight, const Colour& upper,
                        const Colour& lower, const Colour& edge)
        {
            const double top = FrameTop(frame, imageHeight);
            cairo_rectangle(cr, frame.x, top, frame.width, frame.height);
            FillBetween(cr, top, upper, top + frame.height, lower);
            cairo_rectangle(cr, frame.x + 0.5, top + 0.5, frame.width - 1, frame.height - 1);
            SetColour(cr, edge);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
        }

        void PaintCross(cairo_t* cr, const SkinFrame& frame, int imageHeight, const Colour& colour)
        {
            const double top = FrameTop(frame, imageHeight);
            // On a 20 by 20 close frame, the 6-pixel inset leaves an X 8 pixels across, stroked 2
            // wide with round ends.
            const double inset = 6.0;
            cairo_move_to(cr, frame.x + inset, top + inset);
            cairo_line_to(cr, frame.x + frame.width - inset, top + frame.height - inset);
            cairo_move_to(cr, frame.x + frame.width - inset, top + inset);
            cairo_line_to(cr, frame.x + inset, top + frame.height - inset);
            SetColour(cr, colour);
            cairo_set_line_width(cr, 2.0);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }

        Skin FormSkin()
        {
            Skin skin;
            skin.name = "DefaultFormSkin";
            // These names follow the order in which the frames are pushed below; AddSkin numbers
            // them the same way.
            skin.frameNames = {"caption", "left", "right", "bottom", "close", "close pressed", "close hover"};
            const int height = 64;
            skin.texture.reset(new Image(256, height));
            Strip strip{height};
            // The caption's centre patch runs from 8 to 56 across and 6 to 26 up from the bottom,
            // leaving 8-pixel sides, a 6-pixel bottom and a 6-pixel top.
            skin.frames.push_back(strip.Place(64, 32, 0, 8, 56, 6, 26));  // caption
            skin.frames.push_back(strip.Place(8, 32, 0, 0, 8, 4, 28));    // left border
            skin.frames.push_back(strip.Place(8, 32, 0, 0, 8, 4, 28));    // right border
            skin.frames.push_back(strip.Place(64, 8, 0, 8, 56, 0, 8));    // bottom border
            // Three identical frames for the close button's normal, pressed and hover states.
            for (int i = 0; i < 3; ++i)
                skin.frames.push_back(strip.Place(20, 20, 0, 5, 15, 5, 15)); // close button
            cairo_t* cr = skin.texture->NewContext();
            PaintPanel(cr, skin.frames[0], height, Rgb(232, 234, 238), Frame, FrameEdge);
            // A pale line under the caption's top edge.
            const double captionTop = FrameTop(skin.frames[0], height);
            // A 2-pixel highlight one pixel inside the caption's top and sides, painted after the
            // caption's outline.
            cairo_rectangle(cr, skin.frames[0].x + 1, captionTop + 1, skin.frames[0].width - 2, 2);
            SetColour(cr, Rgb(250, 250, 252));
            cairo_fill(cr);
            PaintPanel(cr, skin.frames[1], height, Frame, Frame, FrameEdge);
            PaintPanel(cr, skin.frames[2], height, Frame, Frame, FrameEdge);
            PaintPanel(cr, skin.frames[3], height, Frame, FrameDark, FrameEdge);
            // Top and bottom gradient colours per close state. The pressed face runs dark to
            // light; only hover draws its cross in Palette::Blood.
            const Colour faces[3][2] = {{Rgb(214, 216, 222), Rgb(170, 174, 184)},
                                        {Rgb(140, 146, 158), Rgb(176, 180, 190)},
                                        {Rgb(240, 242, 246), Rgb(196, 200, 210)}};
            for (int i = 0; i < 3; ++i)
            {
                PaintPanel(cr, skin.frames[4 + i], height, faces[i][0], faces[i][1], FrameEdge);
                PaintCross(cr, skin.frames[4 + i], height, i == 2 ? Palette::Blood : Palette::Night);
            }
            cairo_destroy(cr);
            return skin;
        }

        Skin ButtonSkin()
        {
            Skin skin;
            skin.name = "DefaultButtonSkin";
            skin.frameNames = {"normal", "pressed", "hover", "focused", "disabled"};
            const int height = 32;
            skin.texture.reset(new Image(256, height));
            Strip strip{height};
            // Five 32 by 32 frames whose centre patch spans 6 to 26 each way.
            for (int i = 0; i < 5; ++i)
                skin.frames.push_back(strip.Place(32, 32, 0, 6, 26, 6, 26));
            cairo_t* cr = skin.texture->NewContext();
            const Colour faces[5][2] = {{Rgb(214, 216, 222), Rgb(168, 172, 182)},
                                        {Rgb(136, 142, 154), Rgb(172, 176, 186)},
                                        {Rgb(236, 238, 242), Rgb(190, 194, 204)},
                                        {Rgb(214, 216, 222), Rgb(168, 172, 182)},
                                        {Rgb(150, 152, 156), Rgb(136, 138, 142)}};
            // The focused frame's edge is Palette::Blood and is stroked 2 wide; the others are 1
            // wide.
            const Colour edges[5] = {FrameEdge, Palette::Night, FrameEdge, Palette::Blood, Rgb(110, 112, 118)};
            for (int i = 0; i < 5; ++i)
            {
                const SkinFrame& frame = skin.frames[i];
                const double top = FrameTop(frame, height);
                // Filled one pixel inside the frame and outlined 1.5 inside, so the rounded
                // 1-pixel edge lands on whole pixels.
                RoundedRectangle(cr, frame.x + 1, top + 1, frame.width - 2, frame.height - 2, 4);
                FillBetween(cr, top, faces[i][0], top + frame.height, faces[i][1]);
                RoundedRectangle(cr, frame.x + 1.5, top + 1.5, frame.width - 3, frame.height - 3, 4);
                SetColour(cr, edges[i]);
                cairo_set_line_width(cr, i == 3 ? 2.0 : 1.0);
                cairo_stroke(cr);
            }
            cairo_destroy(cr);
            return skin;
        }

        Skin RadioSkin()
        {
            Skin skin;
            skin.name = "DefaultRadioButtonSkin";
            skin.frameNames = {"focused", "normal", "disabled", "hover", "pressed",
                               "checked focused", "checked normal", "checked disabled", "checked hover",
                               "checked pressed"};
            const int height = 16;
            skin.texture.reset(new Image(256, height));
            Strip strip{height};
            // Drawn at 13 by 13, the whole frame is the centre patch.
            for (int i = 0; i < 10; ++i)
                skin.frames.push_back(strip.Place(13, 13, 0, 0, 13, 0, 13));
            cairo_t* cr = skin.texture->NewContext();
            const Colour rings[5] = {Palette::Blood, FrameEdge, Rgb(130, 132, 138), Rgb(30, 34, 44), Palette::Night};
            const Colour wells[5] = {Rgb(236, 238, 242), Rgb(226, 228, 234), Rgb(170, 172, 176), Rgb(248, 248, 250),
                                     Rgb(170, 176, 188)};
            for (int i = 0; i < 10; ++i)
            {
                const SkinFrame& frame = skin.frames[i];
                // Checked frame i reuses unchecked look i - 5, so "checked disabled" at 7 shares
                // look 2 with "disabled".
                const int look = i % 5;
                // Centre 6.5 with radius 5.5 and a 1-wide ring spans 0.5 to 12.5, inside the
                // 13-pixel frame.
                const double cx = frame.x + 6.5;
                const double cy = FrameTop(frame, height) + 6.5;
                cairo_arc(cr, cx, cy, 5.5, 0, 2 * Pi);
                SetColour(cr, wells[look]);
                cairo_fill_preserve(cr);
                SetColour(cr, rings[look]);
                cairo_set_line_width(cr, 1.0);
                cairo_stroke(cr);
                if (i >= 5)
                {
                    cairo_arc(cr, cx, cy, 2.6, 0, 2 * Pi);
                    // The checked dot is drawn greyer for the disabled look.
                    SetColour(cr, look == 2 ? Rgb(120, 122, 128) : Palette::Night);
                    cairo_fill(cr);
                }
            }
            cairo_destroy(cr);
            return skin;
        }

    }

    std::vector<Skin> BuildSkins()
    {
        std::vector<Skin> skins;
        // Form, button and radio skins, in that order.
        skins.push_back(FormSkin());
        skins.push_back(ButtonSkin());
        skins.push_back(RadioSkin());
        return skins;
    }

    // Writes the frame count as a 32-bit value, then eight floats per frame: position, size, then
    // inner left, right, bottom and top.
    Bytes EncodeImageDescription(const std::vector<SkinFrame>& frames)
    {
        Bytes bytes;
        Append32(bytes, static_cast<std::uint32_t>(frames.size()));
        for (const SkinFrame& frame : frames)
        {
            const float values[8] = {frame.x,         frame.y,          frame.width,       frame.height,
                                     frame.innerLeft, frame.innerRight, frame.innerBottom, frame.innerTop};
            for (float value : values)
                AppendFloat(bytes, value);
        }
        return bytes;
    }

    // The output has three parts: a 6-byte header (reserved, type 1, count), one 16-byte directory
    // entry per image, then each image's PNG bytes in order.
    Bytes EncodeIcon(const std::vector<const Image*>& images)
    {
        // All images are encoded first because each directory entry needs the byte size of its
        // image and of those before it.
        std::vector<Bytes> entries;
        for (const Image* image : images)
            entries.push_back(image->EncodePng());
        Bytes bytes;
        Append16(bytes, 0); // reserved
        Append16(bytes, 1); // icon
        Append16(bytes, static_cast<std::uint16_t>(images.size()));
        // Image data starts after the header and directory. For three images the first PNG sits at
        // 6 + 48 = 54, and the next at 54 plus its size.
        std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
        for (std::size_t i = 0; i < images.size(); ++i)
        {
            // A side of 256 or more is stored as 0, since the field is one byte.
            bytes.push_back(static_cast<std::uint8_t>(images[i]->GetWidth() >= 256 ? 0 : images[i]->GetWidth()));
            bytes.push_back(static_cast<std::uint8_t>(images[i]->GetHeight() >= 256 ? 0 : images[i]->GetHeight()));
            bytes.push_back(0); // no palette
            bytes.push_back(0);
            Append16(bytes, 1);  // planes
            Append16(bytes, 32); // bits per pixel
            Append32(bytes, static_cast<std::uint32_t>(entries[i].size()));
            Append32(bytes, offset);
            offset += static_cast<std::uint32_t>(entries[i].size());
        }
        for (const Bytes& entry : entries)
            bytes.insert(bytes.end(), entry.begin(), entry.end());
        return bytes;
    }

    std::unique_ptr<Image> PaintEmblem(int size)
    {
        // A pale eye in a dark disc, its pupil dried-blood red: the game's
        // sign, readable down to 16 pixels.
        std::unique_ptr<Image> image(new Image(size, size));
        cairo_t* cr = image->NewContext();
        // Every shape scales with size. The disc has radius 0.47s and an outline of at least 1
        // pixel (1 at 16, 2 at 48). The lids span 0.14s to 0.86s, the iris is 0.16s and the pupil
        // 0.07s.
        const double s = size;
        cairo_arc(cr, s / 2, s / 2, s * 0.47, 0, 2 * Pi);
        SetColour(cr, Palette::Shadow);
        cairo_fill_preserve(cr);
        SetColour(cr, Palette::Dusk);
        cairo_set_line_width(cr, std::max(1.0, s / 24));
        cairo_stroke(cr);
        // The eye's lids.
        cairo_move_to(cr, s * 0.14, s * 0.5);
        cairo_curve_to(cr, s * 0.35, s * 0.22, s * 0.65, s * 0.22, s * 0.86, s * 0.5);
        cairo_curve_to(cr, s * 0.65, s * 0.78, s * 0.35, s * 0.78, s * 0.14, s * 0.5);
        cairo_close_path(cr);
        SetColour(cr, Palette::Bone);
        cairo_fill(cr);
        cairo_arc(cr, s / 2, s / 2, s * 0.16, 0, 2 * Pi);
        SetColour(cr, Palette::Blood);
        cairo_fill(cr);
        cairo_arc(cr, s / 2, s / 2, s * 0.07, 0, 2 * Pi);
        SetColour(cr, Palette::Void);
        cairo_fill(cr);
        cairo_destroy(cr);
        return image;
    }

    std::unique_ptr<Image> PaintArrowCursor()
    {
        // Drawn 32 by 32 with its hot spot at the top-left corner.
        std::unique_ptr<Image> image(new Image(32, 32));
        cairo_t* cr = image->NewContext();
        // A closed arrow outline with its tip at (1, 1). It is filled Bone, then outlined in Void
        // 1.5 wide with round joins.
        cairo_move_to(cr, 1, 1);
        cairo_line_to(cr, 1, 23);
        cairo_line_to(cr, 7, 18);
        cairo_line_to(cr, 11, 27);
        cairo_line_to(cr, 15, 25);
        cairo_line_to(cr, 11, 17);
        cairo_line_to(cr, 18, 17);
        cairo_close_path(cr);
        SetColour(cr, Palette::Bone);
        cairo_fill_preserve(cr);
        SetColour(cr, Palette::Void);
        cairo_set_line_width(cr, 1.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        cairo_destroy(cr);
        return image;
    }

    std::unique_ptr<Image> PaintWhite()
    {
        std::unique_ptr<Image> image(new Image(8, 8));
        cairo_t* cr = image->NewContext();
        SetColour(cr, Palette::White);
        cairo_paint(cr);
        cairo_destroy(cr);
        return image;
    }

    std::unique_ptr<Image> PaintGray()
    {
        // The forms' background: an even mid grey with a faint grain.
        std::unique_ptr<Image> image(new Image(64, 64));
        cairo_t* cr = image->NewContext();
        SetColour(cr, Rgb(128, 130, 134));
        cairo_paint(cr);
        // Seeded from a fixed path string in its own Random, so the grain does not depend on what
        // other painters drew before.
        Random random(SeedOf("Skins\\Gray.png"));
        for (int i = 0; i < 160; ++i)
        {
            // 160 single pixels around the 0.5 base grey, each 0.46 to 0.56 with blue raised by 2
            // percent, at whole-pixel positions.
            const double shade = random.Range(0.46, 0.56);
            cairo_rectangle(cr, static_cast<int>(random.Range(0, 64)), static_cast<int>(random.Range(0, 64)), 1, 1);
            cairo_set_source_rgb(cr, shade, shade, shade * 1.02);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        return image;
    }

    std::unique_ptr<Image> PaintComboDown(bool enabled)
    {
        // A downward triangle centred in 16 by 16.
        std::unique_ptr<Image> image(new Image(16, 16));
        cairo_t* cr = image->NewContext();
        // The half-pixel corners keep the triangle's top edge on a pixel boundary; disabled combos
        // get a grey triangle instead of Night.
        cairo_move_to(cr, 3.5, 5.5);
        cairo_line_to(cr, 12.5, 5.5);
        cairo_line_to(cr, 8.0, 11.0);
        cairo_close_path(cr);
        SetColour(cr, enabled ? Palette::Night : Rgb(140, 142, 148));
        cairo_fill(cr);
        cairo_destroy(cr);
        return image;
    }
}
