/*
 * Generate runs the whole content build, and every resource goes through one ResourceTree rooted
 * at options.output. In order it builds fonts (atlas and glyph files plus the licence), writes
 * level geometry, renders sounds to wave files, paints the icon, cursor, GUI pictures and skins,
 * and paints every registered sprite sheet. Along the way it fills Boards with pictures and with
 * drawing lambdas. Those boards are rendered and written only when a contact or gallery folder is
 * set. The lambdas keep raw pointers into fonts, signals, skins, the registry's specs and
 * thumbnails, so all of these must live until the last WriteBoard.
 */
#include "ContentGen_Generator.h"

#include "ContentGen_ContactSheets.h"
#include "ContentGen_FontBuilder.h"
#include "ContentGen_InterfaceArt.h"
#include "ContentGen_LevelGeometry.h"
#include "ContentGen_ResourceTree.h"
#include "ContentGen_SheetLayout.h"
#include "ContentGen_SheetRegistry.h"
#include "ContentGen_SoundRecipes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace ContentGen
{
    namespace
    {
        std::string SizeText(int width, int height)
        {
            // For example, (64, 32) gives "64 x 32".
            return std::to_string(width) + " x " + std::to_string(height);
        }

        // Groups digits in threes from the right. For 1234567, i starts at 4, giving "1234,567",
        // then i is 1, giving "1,234,567". Values below 1000 start with i at 0 or less and come
        // back unchanged.
        std::string Thousands(std::size_t value)
        {
            std::string digits = std::to_string(value);
            // Commas go in from the right end leftwards, so each earlier insert position still
            // indexes the original digits.
            for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
                digits.insert(static_cast<std::size_t>(i), ",");
            return digits;
        }

        void WritePng(ResourceTree& tree, const std::string& path, const Image& image)
        {
            tree.Write(path, image.EncodePng());
        }

        // Draws the sheet's cell grid and each frame's index in sheet pixels. Line width and text
        // size are divided by scale so they come out as 1 pixel and 11 units once the picture is
        // magnified by scale. Only the first frames cells are labelled, which may be fewer than
        // columns times rows.
        void CellLines(cairo_t* cr, int columns, int rows, int frameWidth, int frameHeight, int frames, double scale)
        {
            SetColour(cr, WithAlpha(Palette::Ember, 0.9));
            cairo_set_line_width(cr, 1.0 / scale);
            for (int c = 0; c <= columns; ++c)
            {
                cairo_move_to(cr, c * frameWidth, 0);
                cairo_line_to(cr, c * frameWidth, rows * frameHeight);
            }
            for (int r = 0; r <= rows; ++r)
            {
                cairo_move_to(cr, 0, r * frameHeight);
                cairo_line_to(cr, columns * frameWidth, r * frameHeight);
            }
            cairo_stroke(cr);
            // CellOf gives each frame's rectangle; the label sits 3 by 13 scaled units inside its
            // top-left corner.
            for (int i = 0; i < frames; ++i)
            {
                const Cell cell = CellOf(i, columns, rows, frameWidth, frameHeight);
                DrawText(cr, std::to_string(i), cell.left + 3 / scale, cell.top + 13 / scale, Face::SansBold,
                         11 / scale, Palette::Pallor);
            }
        }

        // Fonts: atlas with its cells, and sample lines set with the glyph file.
        void AddFont(Board& board, const BuiltFont& font)
        {
            const Image& atlas = *font.atlas;
            // The overlay draws eleven lines each way, marking a 10 by 10 grid of cell-sized
            // squares from the atlas's top-left corner.
            const int cell = font.CellSize();
            board.AddPicture(font.spec.name + " atlas",
                             font.displayName + ", cell " + std::to_string(cell) + ", atlas " +
                                 SizeText(atlas.GetWidth(), atlas.GetHeight()),
                             atlas, 2.0, [cell](cairo_t* cr) {
                                 SetColour(cr, WithAlpha(Palette::Ember, 0.7));
                                 cairo_set_line_width(cr, 0.5);
                                 for (int i = 0; i <= 10; ++i)
                                 {
                                     cairo_move_to(cr, i * cell, 0);
                                     cairo_line_to(cr, i * cell, 10 * cell);
                                     cairo_move_to(cr, 0, i * cell);
                                     cairo_line_to(cr, 10 * cell, i * cell);
                                 }
                                 cairo_stroke(cr);
                             });
            // The embedded newlines make some samples span two rows, which the height sum and the
            // drawing loop both count.
            const std::vector<std::string> lines = {
                " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
                "Options - [ESC]      Skip - [ESC]",
                "<YOU CAN INVERT GRAVITY ONCE WHILE FALLING IN MID-AIR>|",
                "Are you sure? \nPress <Enter> again to confirm.",
                "CURRENT STATUS OF PATIENT:\n.........................................",
            };
            const int lineAdvance = font.LineAdvance();
            // Each sample adds (1 + newlines) times lineAdvance plus 6. With lineAdvance 16, four
            // one-row lines and two two-row lines give 8 + 4 * 22 + 2 * 38 = 172. The drawing is
            // made height + cell tall, and its loop must advance by the same amounts.
            int height = 8;
            for (const std::string& line : lines)
                height += (1 + static_cast<int>(std::count(line.begin(), line.end(), '\n'))) * lineAdvance + 6;
            // The pointer is into Generate's fonts vector. AddFont is only called after every font
            // has been pushed, so no reallocation moves it.
            const BuiltFont* set = &font;
            board.AddDrawing(font.spec.name + " sample", "laid out from the glyph file: pen, x offsets, advances",
                             720, height + cell, [set, lines, lineAdvance](cairo_t* cr) {
                                 SetColour(cr, Palette::Void);
                                 cairo_paint(cr);
                                 double top = 4;
                                 for (const std::string& line : lines)
                                 {
                                     DrawBitmapText(cr, *set, line, 8, top, Palette::Bone);
                                     top += (1 + static_cast<int>(std::count(line.begin(), line.end(), '\n'))) *
                                                lineAdvance +
                                            6;
                                 }
                             });
        }

        // Draws one min/max waveform column per pixel, 380 wide and 64 tall, with 14 more pixels
        // below for the recipe text.
        void AddWaveform(Board& board, const SoundSpec& spec, const Signal& signal, std::size_t bytes)
        {
            // Indexed by the integer value of spec.kind, so the three strings must follow the
            // enum's order.
            const char* kinds[] = {"effect, loaded whole", "music zone, streamed", "jukebox, streamed"};
            char seconds[32];
            // Duration is the sample count divided by SampleRate; a signal 1.5 times SampleRate
            // long reads "1.50 s".
            std::snprintf(seconds, sizeof(seconds), "%.2f s", static_cast<double>(signal.size()) / SampleRate);
            // Generate reserves its signals vector up front, so this pointer survives later
            // push_backs until the board renders.
            const Signal* samples = &signal;
            constexpr int width = 380;
            constexpr int height = 64;
            // bytes - 44 leaves out a 44-byte header, so the wave passed in must be at least that
            // long.
            board.AddDrawing(spec.resourcePath,
                             std::string(kinds[static_cast<int>(spec.kind)]) + ", " + seconds + ", " +
                                 Thousands(bytes - 44) + " PCM bytes",
                             width, height + 14, [samples, spec](cairo_t* cr) {
                                 SetColour(cr, Palette::Void);
                                 cairo_paint(cr);
                                 const double middle = height / 2.0;
                                 const std::size_t count = samples->size();
                                 SetColour(cr, spec.kind == SoundKind::Effect ? Palette::Ash : Palette::Ember);
                                 for (int x = 0; x < width; ++x)
                                 {
                                     // Column x covers samples from count*x/width up to
                                     // count*(x+1)/width. With 38000 samples each column spans
                                     // 100. When there are fewer samples than columns, end is
                                     // forced to begin + 1 and samples repeat.
                                     const std::size_t begin = count * x / width;
                                     const std::size_t end = std::max(begin + 1, count * (x + 1) / width);
                                     // Both bounds start at zero, so every bar crosses the centre
                                     // line even when all its samples share one sign.
                                     double low = 0.0;
                                     double high = 0.0;
                                     // The i < count test stops reads when the signal is empty,
                                     // since begin and end are then 0 and 1.
                                     for (std::size_t i = begin; i < end && i < count; ++i)
                                     {
                                         low = std::min(low, (*samples)[i]);
                                         high = std::max(high, (*samples)[i]);
                                     }
                                     // A sample of 1 reaches the top edge and -1 the bottom;
                                     // silence still gets a 1-pixel bar through the middle.
                                     cairo_rectangle(cr, x, middle - high * middle, 1,
                                                     std::max(1.0, (high - low) * middle));
                                 }
                                 cairo_fill(cr);
                                 DrawText(cr, spec.recipe, 4, height + 11, Face::Sans, 10, Palette::Mist);
                             });
        }

        // Shows a skin's texture at 3x with every frame's outline and the four lines bounding its
        // inner patch.
        void AddSkin(Board& board, const Skin& skin)
        {
            const Image& texture = *skin.texture;
            const Skin* frames = &skin;
            const double scale = 3.0;
            std::string names;
            for (std::size_t i = 0; i < skin.frameNames.size(); ++i)
                names += (i ? ", " : "") + std::to_string(i) + " " + skin.frameNames[i];
            board.AddPicture("Skins\\" + skin.name + " (" + std::to_string(skin.frames.size()) + " frames)", names,
                             texture, scale,
                             [frames, scale](cairo_t* cr) {
                                 const int imageHeight = frames->texture->GetHeight();
                                 cairo_set_line_width(cr, 1.0 / scale);
                                 for (std::size_t i = 0; i < frames->frames.size(); ++i)
                                 {
                                     const SkinFrame& f = frames->frames[i];
                                     // The description counts y from the image bottom. In the
                                     // 64-high form texture the caption has y 32 and height 32, so
                                     // its top is 0.
                                     const double top = imageHeight - f.y - f.height;
                                     SetColour(cr, WithAlpha(Palette::Ember, 0.9));
                                     cairo_rectangle(cr, f.x, top, f.width, f.height);
                                     cairo_stroke(cr);
                                     SetColour(cr, WithAlpha(Palette::Pallor, 0.5));
                                     // innerLeft and innerRight are measured from the frame's left
                                     // edge; innerBottom and innerTop from its bottom. So the
                                     // caption's innerTop 26 lands at 0 + 32 - 26 = 6 from the
                                     // top.
                                     cairo_move_to(cr, f.x + f.innerLeft, top);
                                     cairo_line_to(cr, f.x + f.innerLeft, top + f.height);
                                     cairo_move_to(cr, f.x + f.innerRight, top);
                                     cairo_line_to(cr, f.x + f.innerRight, top + f.height);
                                     cairo_move_to(cr, f.x, top + f.height - f.innerBottom);
                                     cairo_line_to(cr, f.x + f.width, top + f.height - f.innerBottom);
                                     cairo_move_to(cr, f.x, top + f.height - f.innerTop);
                                     cairo_line_to(cr, f.x + f.width, top + f.height - f.innerTop);
                                     cairo_stroke(cr);
                                 }
                             });
        }

        // Renders the board once and writes the same image to each folder that is set: full size
        // to contact, and through Downscale with 1000 to gallery.
        void WriteBoard(const Options& options, const std::string& name, const Board& board)
        {
            std::unique_ptr<Image> image = board.Render();
            if (!options.contact.empty())
                WriteFileBytes(options.contact + "/" + name + ".png", image->EncodePng());
            if (!options.gallery.empty())
                WriteFileBytes(options.gallery + "/" + name + ".png", Downscale(*image, 1000)->EncodePng());
        }
    }

    void Generate(const Options& options)
    {
        // Checked before anything is written or any font folder is set.
        if (options.output.empty())
            throw std::invalid_argument("no output folder");
        // Must come before BuildFont. ReleaseFonts at the end runs only after the boards, whose
        // drawings render text, are written.
        SetFontFolder(options.fontFolder);
        ResourceTree tree(options.output);
        // When neither folder is set, boards still collect font entries but skip waveforms, sheet
        // thumbnails and rendering.
        const bool boards = !options.contact.empty() || !options.gallery.empty();

        // Fonts, and the licence of the typefaces they are cut from.
        Board fontBoard("Fonts: atlases and sample lines", 1560);
        // All fonts are built and pushed before any AddFont call, so the pointers the sample
        // drawings keep stay valid.
        std::vector<BuiltFont> fonts;
        for (const FontSpec& spec : GetFontSpecs())
        {
            fonts.push_back(BuildFont(spec));
            // This reference is used only within this iteration, before the next push_back can
            // move it.
            const BuiltFont& font = fonts.back();
            const std::string base = "Fonts\\" + spec.name + "\\" + spec.name;
            WritePng(tree, base + ".png", *font.atlas);
            tree.Write(base + ".lbf", EncodeGlyphFile(font));
        }
        // The licence file's bytes are copied unchanged beside the fonts.
        tree.Write("Fonts\\DejaVu-License.txt", ReadFileBytes(options.fontLicence));
        for (const BuiltFont& font : fonts)
            AddFont(fontBoard, font);

        // The levels' static collision and the platforms' paths.
        WriteLevelGeometry(tree);

        // Sounds.
        Board soundBoard("Sounds: one waveform per file", 1620);
        std::vector<Signal> signals;
        // The board keeps pointers to the signals.
        signals.reserve(GetSoundSpecs().size());
        for (const SoundSpec& spec : GetSoundSpecs())
        {
            signals.push_back(RenderSound(spec));
            // The full wave size is passed on so the caption can take its header back out.
            const Bytes wave = EncodeWave(signals.back());
            tree.Write(spec.resourcePath, wave);
            if (boards)
                AddWaveform(soundBoard, spec, signals.back(), wave.size());
        }

        // The icon, the GUI toolkit's pictures and skins.
        Board interfaceBoard("Icon, cursor, GUI pictures and skins", 1400);
        std::vector<std::unique_ptr<Image>> emblems;
        for (int size : {16, 32, 48})
            emblems.push_back(PaintEmblem(size));
        // The three emblems go into the icon in the order 16, 32, 48.
        tree.Write("GameIcon\\GameIcon.ico", EncodeIcon({emblems[0].get(), emblems[1].get(), emblems[2].get()}));
        for (const auto& emblem : emblems)
            interfaceBoard.AddPicture("GameIcon\\GameIcon.ico", SizeText(emblem->GetWidth(), emblem->GetHeight()) +
                                                                    " PNG entry, shown 4x",
                                      *emblem, 4.0);
        // Pairs a resource path with its image and the magnification used on the board. The scale
        // is cast to int for the caption, so 4.0 reads "4x".
        struct Picture
        {
            std::string path;
            std::unique_ptr<Image> image;
            double scale;
        };
        std::vector<Picture> pictures;
        pictures.push_back(Picture{"Cursors\\Arrow.png", PaintArrowCursor(), 4.0});
        pictures.push_back(Picture{"Skins\\White.png", PaintWhite(), 8.0});
        pictures.push_back(Picture{"Skins\\Gray.png", PaintGray(), 2.0});
        pictures.push_back(Picture{"Skins\\Overlays\\ComboDown.png", PaintComboDown(true), 6.0});
        pictures.push_back(Picture{"Skins\\Overlays\\ComboDownDisabled.png", PaintComboDown(false), 6.0});
        for (const Picture& picture : pictures)
        {
            WritePng(tree, picture.path, *picture.image);
            interfaceBoard.AddPicture(picture.path,
                                      SizeText(picture.image->GetWidth(), picture.image->GetHeight()) + ", shown " +
                                          std::to_string(static_cast<int>(picture.scale)) + "x",
                                      *picture.image, picture.scale);
        }
        // AddSkin keeps pointers to these skins, so the vector lives until the end of Generate.
        const std::vector<Skin> skins = BuildSkins();
        for (const Skin& skin : skins)
        {
            const std::string base = "Skins\\" + skin.name + "\\" + skin.name;
            WritePng(tree, base + ".png", *skin.texture);
            // The .gui file is the frame list serialized by EncodeImageDescription, beside the
            // texture.
            tree.Write(base + ".gui", EncodeImageDescription(skin.frames));
            AddSkin(interfaceBoard, skin);
        }

        // Sprite sheets, one contact sheet per family. The boards keep small
        // copies only: the rooms are large.
        SheetRegistry registry;
        RegisterActorSheets(registry);
        std::vector<std::pair<std::string, std::unique_ptr<Board>>> sheetBoards;
        // Keeps every image a sheet picture refers to alive until the boards render. Each entry is
        // either the full sheet moved in or a reduced copy.
        std::vector<std::unique_ptr<Image>> thumbnails;
        for (const SheetSpec& spec : registry.GetSheets())
        {
            std::unique_ptr<Image> sheet = PaintSheet(spec);
            WritePng(tree, "Animations\\" + spec.name + ".png", *sheet);
            // Without boards, each full sheet is freed at the end of its iteration.
            if (!boards)
                continue;
            // Sheets without a family share "sheets"; others go to "sheets-" plus the family. The
            // same name becomes the board's file name.
            const std::string boardName = spec.family.empty() ? "sheets" : "sheets-" + spec.family;
            // A linear search reuses a family's board. A family seen for the first time gets a new
            // board at the end, so boards keep first-seen order.
            auto board = std::find_if(sheetBoards.begin(), sheetBoards.end(),
                                      [&boardName](const auto& entry) { return entry.first == boardName; });
            if (board == sheetBoards.end())
            {
                sheetBoards.emplace_back(boardName, std::make_unique<Board>(SheetFamilyTitle(spec.family), 1560));
                board = sheetBoards.end() - 1;
            }
            // Small sheets are shown enlarged (sharp), large ones reduced.
            const double scale = std::min(4.0, 440.0 / std::max(sheet->GetWidth(), sheet->GetHeight()));
            // An 880 by 220 sheet gives 440 / 880 = 0.5. It is resampled to half size and shown at
            // 1. A 64 by 32 sheet gives 6.875, capped to 4, and is shown at 4 without a copy.
            double shown = scale;
            if (scale < 1.0)
            {
                thumbnails.push_back(Resample(*sheet, scale));
                shown = 1.0;
            }
            else
                thumbnails.push_back(std::move(sheet));
            // The pointer is into the registry's sheet list, so the registry must outlive the
            // boards' rendering.
            const SheetSpec* entry = &spec;
            board->second->AddPicture(spec.name,
                                      SizeText(spec.columns * spec.frameWidth, spec.rows * spec.frameHeight) + ", " +
                                          std::to_string(spec.columns) + " x " + std::to_string(spec.rows) + " of " +
                                          SizeText(spec.frameWidth, spec.frameHeight),
                                      *thumbnails.back(), shown, [entry, scale, shown](cairo_t* cr) {
                                          // The cell lines in the sheet's own pixels.
                                          cairo_scale(cr, scale / shown, scale / shown);
                                          // A 1/scale line in sheet pixels becomes 1/shown after
                                          // the cairo_scale above and 1 pixel after the board's
                                          // magnification. For the 0.5 example, 2 becomes 1, then
                                          // 1.
                                          CellLines(cr, entry->columns, entry->rows, entry->frameWidth,
                                                    entry->frameHeight, entry->FrameCount(), scale);
                                      });
        }

        // Every board is written here, after every picture and drawing has been added.
        if (boards)
        {
            WriteBoard(options, "fonts", fontBoard);
            WriteBoard(options, "sounds", soundBoard);
            WriteBoard(options, "interface", interfaceBoard);
            for (const auto& board : sheetBoards)
                WriteBoard(options, board.first, *board.second);
        }
        ReleaseFonts();
    }
}
