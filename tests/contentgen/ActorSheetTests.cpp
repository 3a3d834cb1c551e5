// The actors' sheets beside this program, decoded by the engine's own image
// loader and held against the collision-actor table: names, sizes, the
// pixels that behaviour depends on, and art that stays on its collision.
#include "ContentGen_RoomArt.h"
#include "ContentGen_SheetRegistry.h"
#include "ContentTestSupport.h"
#include "Duskvale_CollisionActorTable.h"
#include "Renderer_Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
    using Row = Duskvale::CollisionAnimationRow;

    std::vector<const Row*> TableRows()
    {
        // Pointers into the static table, flattened group by group in table order.
        std::vector<const Row*> rows;
        for (const Duskvale::CollisionAnimationRows& group : Duskvale::CollisionActorGroups)
            for (const Row& row : group)
                rows.push_back(&row);
        return rows;
    }

    const Row& RowOf(const char* sheet)
    {
        // An unknown sheet throws, and the test that asked for it reports that message.
        const Row* row = Duskvale::FindCollisionAnimationRow(sheet);
        if (row == nullptr)
            throw std::invalid_argument(std::string("no such sheet in the table: ") + sheet);
        return *row;
    }

    // The grids the level builders cut these sheets with; every other sheet
    // is a single cell. Written out here apart from the generator's own list,
    // so that a wrong grid there shows as a wrong size.
    struct Grid
    {
        const char* sheet;
        int columns;
        int rows;
    };

    // Frames fill a grid row by row: frame f sits in column f % columns and row f / columns.
    const Grid BuilderGrids[] = {
        {"BLACKFLICKER", 2, 1}, {"MAN_WALK", 3, 2}, {"MAN_RUN", 3, 2},           {"MAN_IDLE", 2, 2},
        {"MAN_JOG", 3, 2},      {"ENDING", 2, 1},   {"LADY_SIT_POINT_UP", 4, 3},
    };

    Grid GridOf(const char* sheet)
    {
        for (const Grid& grid : BuilderGrids)
        {
            if (std::strcmp(grid.sheet, sheet) == 0)
                return grid;
        }
        // A sheet not listed is one frame the size of the whole surface.
        return Grid{sheet, 1, 1};
    }

    using ContentTest::DecodedSheet;

    // A sheet as the engine decodes it, read frame by frame: pixel (x, y) of a
    // frame counts x from the frame's left and y from its bottom, so its
    // square spans actor x from x - w/2 to x + 1 - w/2, and y likewise.
    class Sheet
    {
    public:
        explicit Sheet(const char* name)
            : m_Row(RowOf(name)), m_Grid(GridOf(name)), m_Frame(Duskvale::CollisionActorFrameSize(m_Row.actor)),
              m_Surface(DecodedSheet(name))
        {
        }

        const Row& GetRow() const { return m_Row; }
        const Renderer::Surface& GetSurface() const { return m_Surface; }
        int FrameWidth() const { return m_Frame.width; }
        int FrameHeight() const { return m_Frame.height; }
        int Frames() const { return m_Row.frames; }
        // Pixel computes offsets with no bounds check, so each test asserts Fits before reading
        // pixels.
        bool Fits() const
        {
            return m_Surface.GetWidth() == m_Grid.columns * m_Frame.width &&
                   m_Surface.GetHeight() == m_Grid.rows * m_Frame.height;
        }

        const std::uint8_t* Pixel(int frame, int x, int y) const
        {
            // For example, in the 4 by 3 grid, frame 5 is column 1, row 1, so its pixels start one
            // frame width in and one frame height up.
            const int left = (frame % m_Grid.columns) * m_Frame.width;
            const int bottom = (frame / m_Grid.columns) * m_Frame.height;
            // The surface stores four bytes per pixel, so the row stride is width * 4. Byte 3 is
            // the alpha that Alpha returns.
            return m_Surface.GetPixels() +
                   (static_cast<std::size_t>(bottom + y) * m_Surface.GetWidth() + left + x) * 4;
        }
        int Alpha(int frame, int x, int y) const { return Pixel(frame, x, y)[3]; }

    private:
        const Row& m_Row;
        Grid m_Grid;
        Duskvale::ActorFrameSize m_Frame;
        const Renderer::Surface& m_Surface;
    };

    // Where a frame's opaque pixels (alpha above one half) lie, in actor
    // coordinates: the box of their squares' edges, and their mean x.
    struct Ink
    {
        // The bounds start at values any pixel overrides. When count is 0 they are meaningless,
        // and callers skip such frames.
        int count = 0;
        double left = 1e9, bottom = 1e9, right = -1e9, top = -1e9;
        double meanX = 0;
    };

    Ink OpaqueInk(const Sheet& sheet, int frame)
    {
        Ink ink;
        // Pixel x spans x - w/2 to x + 1 - w/2. In a 100-wide frame, x = 0 covers -50 to -49 and x
        // = 99 covers 49 to 50.
        const double halfWidth = sheet.FrameWidth() / 2.0;
        const double halfHeight = sheet.FrameHeight() / 2.0;
        double sumX = 0;
        for (int y = 0; y < sheet.FrameHeight(); ++y)
            for (int x = 0; x < sheet.FrameWidth(); ++x)
            {
                // Alpha 128 to 255 counts as opaque.
                if (sheet.Alpha(frame, x, y) <= 127)
                    continue;
                ++ink.count;
                ink.left = std::min(ink.left, x - halfWidth);
                ink.right = std::max(ink.right, x + 1 - halfWidth);
                ink.bottom = std::min(ink.bottom, y - halfHeight);
                ink.top = std::max(ink.top, y + 1 - halfHeight);
                // The mean uses each square's centre, hence the + 0.5.
                sumX += x + 0.5 - halfWidth;
            }
        ink.meanX = ink.count ? sumX / ink.count : 0;
        return ink;
    }

    bool IsPlayer(const Row& row)
    {
        return row.actor == 12;
    }

    // Trigger zones: hidden in play, drawn faint.
    bool IsZone(const Row& row)
    {
        // Built once and matched by exact sheet name.
        static const std::set<std::string> zones = {"GUITRIGGER", "CAMERATRIGGER", "BGMTRIGGER",    "SOUNDTRIGGER",
                                                    "CHECKPT",    "ZONETRIGGER",   "SPIKE_TRIGGER", "SPIKE_TRIGGER_THIN"};
        return zones.count(row.sheet) != 0;
    }

    // Spikes without an outline, pressure plates and the door: what touches
    // the player is their rectangle, so their art fills it.
    bool FillsItsRectangle(const Row& row)
    {
        const std::string name = row.sheet;
        // Zones and rows with an outline are excluded first, so SPIKE_TRIGGER and
        // SPIKE_TRIGGER_THIN never reach the SPIKE prefix test below.
        if (IsZone(row) || row.segmentCount > 0)
            return false;
        // rfind(..., 0) == 0 is a prefix test: any name starting with SPIKE counts.
        return name == "DOOR" || name.rfind("SPIKE", 0) == 0 || name == "TRIGGER6_1" || name == "GATETRIGGER_9_4" ||
               name == "GATETRIGGER9_7";
    }

    Duskvale::ActorRect OutlineBox(const Row& row)
    {
        Duskvale::ActorRect box{-1e9f, 1e9f, -1e9f, 1e9f};
        // The box grows to hold both ends of every segment. It is only called for rows with at
        // least one segment.
        for (int i = 0; i < row.segmentCount; ++i)
            for (const Duskvale::ActorPoint& p : {row.segments[i].from, row.segments[i].to})
            {
                box.left = std::min(box.left, p.x);
                box.right = std::max(box.right, p.x);
                box.bottom = std::min(box.bottom, p.y);
                box.top = std::max(box.top, p.y);
            }
        return box;
    }

    // A rectangle as large as its frame: no pixel can leave it.
    bool CoversFrame(const Row& row)
    {
        const Duskvale::ActorRect& r = row.rectangle;
        const Duskvale::ActorFrameSize frame = Duskvale::CollisionActorFrameSize(row.actor);
        // In a 30 by 70 frame, the rectangle must reach at least 15 to each side and at least 35
        // up and down. Then no pixel square can poke out of it.
        return -r.left >= frame.width / 2.0 && r.right >= frame.width / 2.0 && r.top >= frame.height / 2.0 &&
               -r.bottom >= frame.height / 2.0;
    }

    TEST(ActorSheets, EveryTableSheetIsWrittenUnderItsExactName)
    {
        std::vector<std::string> expected;
        for (const Row* row : TableRows())
            expected.push_back(std::string(row->sheet) + ".png");
        // The names are sorted before comparing, so equality also requires ListFiles to give them
        // in sorted order and no file beyond them.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(120u, expected.size());
        EXPECT_EQ(expected, ContentTest::ListFiles(ContentTest::HostPath("Animations")));
    }

    TEST(ActorSheets, EachDecodesToItsGridTimesTheActorsFrameSize)
    {
        for (const Row* row : TableRows())
        {
            SCOPED_TRACE(row->sheet);
            const Grid grid = GridOf(row->sheet);
            const Duskvale::ActorFrameSize frame = Duskvale::CollisionActorFrameSize(row->actor);
            // The grid must have a cell for every frame the table plays.
            EXPECT_GE(grid.columns * grid.rows, row->frames);
            const Renderer::Surface& surface = DecodedSheet(row->sheet);
            // The surface must be exactly the grid times the actor's frame size, with no padding.
            EXPECT_EQ(grid.columns * frame.width, surface.GetWidth());
            EXPECT_EQ(grid.rows * frame.height, surface.GetHeight());
        }
    }

    TEST(ActorSheets, PinnedFrameSizesHold)
    {
        struct Case
        {
            const char* sheet;
            int width;
            int height;
        };
        const Case cases[] = {
            {"GUITRIGGER", 168, 168},    {"CAMERATRIGGER", 168, 168}, {"BGMTRIGGER", 168, 168},
            {"SOUNDTRIGGER", 168, 168},  {"CHECKPT", 100, 100},       {"DOOR", 30, 70},
            {"QUIT_1", 270, 60},         {"FULLSCREEN_0", 270, 90},   {"TITLESCREEN", 800, 600},
            {"ENDING", 800, 600},        {"LEVEL1_0", 2680, 1210},    {"CREDITS_SCREEN", 480, 1966},
            {"MAN_RUN", 100, 100},       {"MAN_IDLE", 100, 100},      {"BOX", 32, 32},
            {"WHITEBOX", 32, 32},        {"BLACKFLICKER", 32, 32},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.sheet);
            const Sheet sheet(c.sheet);
            EXPECT_TRUE(sheet.Fits());
            EXPECT_EQ(c.width, sheet.FrameWidth());
            EXPECT_EQ(c.height, sheet.FrameHeight());
        }
    }

    // A room drawn after objects at its own z leaves their places clear, and
    // only those: level six's lower room over the second gate and the spike
    // bed's strip (level coordinates; the sheet is centred on (258, -1019)).
    TEST(ActorSheets, RoomsLeaveClearTheObjectsTheyWouldCover)
    {
        const Sheet sheet("LEVEL6_1");
        const auto alphaAt = [&](double x, double y) {
            // Converts level coordinates to frame pixels by taking off the sheet's centre (258,
            // -1019) and adding half the frame. Level x 258 lands on column w/2.
            return sheet.Alpha(0, static_cast<int>(x - 258 + sheet.FrameWidth() / 2.0),
                               static_cast<int>(y + 1019 + sheet.FrameHeight() / 2.0));
        };
        const struct
        {
            const char* what;
            double left, bottom, right, top;
        } cleared[] = {{"gate6_2", 313, -910, 363, -670}, {"spikes", -569, -962, -243, -930}};
        for (const auto& c : cleared)
        {
            SCOPED_TRACE(c.what);
            // The centre of each box and a point 2 in from its lower left corner must be clear. A
            // point 4 left of its left edge must be fully opaque.
            EXPECT_EQ(0, alphaAt((c.left + c.right) / 2, (c.bottom + c.top) / 2));
            EXPECT_EQ(0, alphaAt(c.left + 2, c.bottom + 2));
            EXPECT_EQ(255, alphaAt(c.left - 4, (c.bottom + c.top) / 2));
        }
    }

    TEST(ActorSheets, FadeBoxesAreOpaqueBlackAndWhite)
    {
        struct Case
        {
            const char* sheet;
            std::uint8_t value;
        };
        for (const Case& c : {Case{"BOX", 0}, Case{"WHITEBOX", 255}})
        {
            SCOPED_TRACE(c.sheet);
            const Sheet sheet(c.sheet);
            ASSERT_TRUE(sheet.Fits());
            int wrong = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                {
                    const std::uint8_t* p = sheet.Pixel(0, x, y);
                    // Every pixel must be exactly the colour on all three channels, at full alpha.
                    wrong += p[0] != c.value || p[1] != c.value || p[2] != c.value || p[3] != 255;
                }
            EXPECT_EQ(0, wrong);
        }
    }

    TEST(ActorSheets, FlickerIsTwoDifferentFramesOfDarkGrain)
    {
        const Sheet sheet("BLACKFLICKER");
        ASSERT_TRUE(sheet.Fits());
        ASSERT_EQ(2, sheet.Frames());
        int differing = 0;
        for (int frame = 0; frame < 2; ++frame)
        {
            std::set<int> shades;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                {
                    const std::uint8_t* p = sheet.Pixel(frame, x, y);
                    // Each channel is at most 80 and alpha is at least 128.
                    EXPECT_LE(std::max({p[0], p[1], p[2]}), 80) << "frame " << frame << " at " << x << ", " << y;
                    EXPECT_GE(p[3], 128);
                    // Packs red, green and blue into one int so that distinct colours can be
                    // counted.
                    shades.insert(p[0] << 16 | p[1] << 8 | p[2]);
                    if (frame == 1)
                        differing += std::memcmp(p, sheet.Pixel(0, x, y), 4) != 0;
                }
            EXPECT_GT(shades.size(), 64u) << "frame " << frame << " is grain, not a flat colour";
        }
        EXPECT_GT(differing, 512);
    }

    TEST(StoryArt, EndingFramesDifferByAFlicker)
    {
        const Sheet sheet("ENDING");
        ASSERT_TRUE(sheet.Fits());
        long changed = 0;
        double total = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
            {
                const std::uint8_t* a = sheet.Pixel(0, x, y);
                const std::uint8_t* b = sheet.Pixel(1, x, y);
                int difference = 0;
                for (int c = 0; c < 4; ++c)
                    difference += std::abs(a[c] - b[c]);
                // difference sums the four channels' absolute differences, from 0 to 1020.
                changed += difference > 0;
                total += difference;
            }
        // Over 1% of the 480000 pixels (4800) must change, while the mean difference per pixel
        // stays below 12.
        EXPECT_GT(changed, 800 * 600 / 100) << "the frames must differ, or playing them shows nothing";
        EXPECT_LT(total / (800.0 * 600.0), 12.0) << "the frames must stay near-identical";
    }

    TEST(StoryArt, EachSelectedMenuItemStandsOutFromItsPlainOne)
    {
        for (const char* item : {"RESUME", "QUIT", "RESTART", "OPTIONS", "MUTE", "CREDITS", "FULLSCREEN"})
        {
            SCOPED_TRACE(item);
            const Sheet plain((std::string(item) + "_0").c_str());
            const Sheet selected((std::string(item) + "_1").c_str());
            ASSERT_TRUE(plain.Fits());
            ASSERT_TRUE(selected.Fits());
            int changed = 0;
            int redder = 0;
            // Both loops use the plain sheet's frame size for both sheets.
            const int pixels = plain.FrameWidth() * plain.FrameHeight();
            for (int y = 0; y < plain.FrameHeight(); ++y)
                for (int x = 0; x < plain.FrameWidth(); ++x)
                {
                    const std::uint8_t* a = plain.Pixel(0, x, y);
                    const std::uint8_t* b = selected.Pixel(0, x, y);
                    // Alpha changing by more than 64 marks a changed pixel.
                    changed += std::abs(a[3] - b[3]) > 64;
                    // redder counts opaque pixels where red exceeds blue by more than 40: those of
                    // the selected sheet minus those of the plain one. So the net gain must exceed
                    // a quarter of the pixels.
                    redder += b[3] > 127 && b[0] > b[2] + 40;
                    redder -= a[3] > 127 && a[0] > a[2] + 40;
                }
            EXPECT_GT(changed, pixels / 4);
            EXPECT_GT(redder, pixels / 4);
        }
    }

    TEST(ArtOnItsCollision, NoOpaquePixelLeavesTheRectangle)
    {
        int checked = 0;
        for (const Row* row : TableRows())
        {
            // The player is skipped, and so is any row whose rectangle covers the frame, since no
            // pixel can leave it.
            if (IsPlayer(*row) || CoversFrame(*row))
                continue;
            SCOPED_TRACE(row->sheet);
            const Sheet sheet(row->sheet);
            ASSERT_TRUE(sheet.Fits());
            ++checked;
            const Duskvale::ActorRect& r = row->rectangle;
            for (int frame = 0; frame < sheet.Frames(); ++frame)
            {
                const Ink ink = OpaqueInk(sheet, frame);
                // Frames with no opaque pixel have no box to compare.
                if (ink.count == 0)
                    continue;
                EXPECT_GE(ink.left, r.left);
                EXPECT_LE(ink.right, r.right);
                EXPECT_GE(ink.bottom, r.bottom);
                EXPECT_LE(ink.top, r.top);
            }
        }
        // The 38 sheets of the 36 actors with off-centre rectangles (two
        // switches have two sheets each): each is smaller than its frame.
        EXPECT_EQ(38, checked);
    }

    TEST(ArtOnItsCollision, SolidsAreDrawnOnTheirShapes)
    {
        int outlined = 0;
        int filled = 0;
        for (const Row* row : TableRows())
        {
            // The player's segments don't count as an outline here.
            const bool outline = row->segmentCount > 0 && !IsPlayer(*row);
            if (!outline && !FillsItsRectangle(*row))
                continue;
            SCOPED_TRACE(row->sheet);
            // An outlined row is compared with its segments' box, a filled row with its rectangle.
            // Both use frame 0 only, within 2 units on every side.
            const Duskvale::ActorRect shape = outline ? OutlineBox(*row) : row->rectangle;
            const Sheet sheet(row->sheet);
            ASSERT_TRUE(sheet.Fits());
            const Ink ink = OpaqueInk(sheet, 0);
            ASSERT_GT(ink.count, 0);
            EXPECT_NEAR(shape.left, ink.left, 2);
            EXPECT_NEAR(shape.right, ink.right, 2);
            EXPECT_NEAR(shape.bottom, ink.bottom, 2);
            EXPECT_NEAR(shape.top, ink.top, 2);
            (outline ? outlined : filled) += 1;
        }
        // The 13 outlined actors besides the player; the door, 33 spike
        // strips and 3 pressure plates.
        EXPECT_EQ(13, outlined);
        // The filled count is 1 + 33 + 3: the door, the spike strips and the plates.
        EXPECT_EQ(37, filled);
    }

    TEST(ArtOnItsCollision, TriggerZonesAreFaintButDrawn)
    {
        for (const Row* row : TableRows())
        {
            if (!IsZone(*row))
                continue;
            SCOPED_TRACE(row->sheet);
            const Sheet sheet(row->sheet);
            ASSERT_TRUE(sheet.Fits());
            int strongest = 0;
            // Only frame 0's strongest alpha is checked: it must lie between 64 and 128, faint but
            // visible.
            for (int y = 0; y < sheet.FrameHeight(); ++y)
                for (int x = 0; x < sheet.FrameWidth(); ++x)
                    strongest = std::max(strongest, sheet.Alpha(0, x, y));
            EXPECT_LE(strongest, 128);
            EXPECT_GE(strongest, 64);
        }
    }

    TEST(ArtOnItsCollision, PlayerStandsOnTheFootOfItsColumn)
    {
        struct Case
        {
            const char* sheet;
            bool centred;
        };
        const Case cases[] = {{"MAN_RUN", true},  {"MAN_IDLE", true}, {"MAN_JOG", true},
                              {"MAN_WALK", true}, {"MAN_JUMP", true}, {"MAN_DIE", false}};
        for (const Case& c : cases)
        {
            const Sheet sheet(c.sheet);
            ASSERT_TRUE(sheet.Fits()) << c.sheet;
            for (int frame = 0; frame < sheet.Frames(); ++frame)
            {
                SCOPED_TRACE(testing::Message() << c.sheet << " frame " << frame);
                const Ink ink = OpaqueInk(sheet, frame);
                ASSERT_GT(ink.count, 0);
                // Actor y is pixel y - h/2. For the 100-high frames pinned above, -35 is pixel row
                // 15.
                EXPECT_NEAR(-35, ink.bottom, 2) << "feet on the foot of the collision column";
                if (c.centred)
                {
                    // MAN_DIE is held to the feet only, not to the centred mean.
                    EXPECT_NEAR(0, ink.meanX, 3) << "ink centred on the column";
                }
            }
        }
    }

    TEST(ArtOnItsCollision, PlayerLegsChangeEveryFrame)
    {
        for (const char* name : {"MAN_WALK", "MAN_RUN", "MAN_JOG"})
        {
            const Sheet sheet(name);
            ASSERT_TRUE(sheet.Fits()) << name;
            for (int frame = 0; frame < sheet.Frames(); ++frame)
            {
                SCOPED_TRACE(testing::Message() << name << " frame " << frame);
                // The last frame is compared with the first, since the walk loops.
                const int next = (frame + 1) % sheet.Frames();
                int changed = 0;
                // Below the hem of the gown: y under -10.
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 100; ++x)
                        changed += std::abs(sheet.Alpha(frame, x, y) - sheet.Alpha(next, x, y)) > 127;
                EXPECT_GE(changed, 20);
            }
        }
    }

    // The arm's tip: the highest opaque pixel that the sitting pose does not
    // have; the lowest row when there is none (the arm still at rest).
    int ArmTip(const Sheet& sheet, int frame, const Sheet& sitting)
    {
        // Scans from the top row down, so the first pixel found is the highest one. LADY_SIT must
        // have the same frame size, since both are read at the same coordinates.
        for (int y = sheet.FrameHeight() - 1; y >= 0; --y)
            for (int x = 0; x < sheet.FrameWidth(); ++x)
            {
                if (sheet.Alpha(frame, x, y) > 127 && sitting.Alpha(0, x, y) <= 127)
                    return y;
            }
        return 0;
    }

    TEST(ArtOnItsCollision, LadysArmRisesOverItsFramesAndStaysUp)
    {
        const Sheet sitting("LADY_SIT");
        const Sheet pointing("LADY_SIT_POINT_UP");
        const Sheet raised("LADY_SIT_POINT_UP2");
        ASSERT_TRUE(sitting.Fits());
        ASSERT_TRUE(pointing.Fits());
        ASSERT_TRUE(raised.Fits());
        ASSERT_EQ(12, pointing.Frames());
        std::vector<int> tips;
        for (int frame = 0; frame < 12; ++frame)
            tips.push_back(ArmTip(pointing, frame, sitting));
        // Tips may stay level but never drop from one frame to the next.
        for (int frame = 1; frame < 12; ++frame)
            EXPECT_GE(tips[frame], tips[frame - 1]) << "the arm dropped at frame " << frame;
        // From the knee to above the head (the frame is 80 high, y 0 at its foot).
        EXPECT_GE(tips[11] - tips[0], 30);
        EXPECT_GE(tips[11], 55);
        // The held pose must keep the arm within 2 rows of the last pointing frame.
        EXPECT_GE(ArmTip(raised, 0, sitting), tips[11] - 2);
    }

    // The build's contact sheets: one per family of sheets, each sheet on
    // its family's, none left over for a catch-all sheet.
    TEST(ContactSheets, EachFamilyHasItsOwnContactSheet)
    {
        ContentGen::SheetRegistry registry;
        ContentGen::RegisterActorSheets(registry);
        std::map<std::string, int> families;
        for (const ContentGen::SheetSpec& spec : registry.GetSheets())
            families[spec.family] += 1;
        // 9 + 20 + 23 + 26 + 34 + 8 = 120, the number of sheets in the actor table.
        const std::map<std::string, int> expected = {{"characters", 9}, {"props", 20}, {"rooms", 23},
                                                     {"screens", 26},   {"spikes", 34}, {"triggers", 8}};
        EXPECT_EQ(expected, families);

        struct Case
        {
            const char* sheet;
            const char* family;
        };
        const Case cases[] = {
            {"TITLESCREEN", "screens"}, {"OPTIONS_1", "screens"},    {"BLACKFLICKER", "screens"},
            {"MAN_DIE", "characters"},  {"LADY_SIT", "characters"},  {"DOOR", "props"},
            {"GATE9_7", "props"},       {"SPIKE_FALLING", "spikes"}, {"SPIKES9_4", "spikes"},
            {"CHECKPT", "triggers"},    {"LEVEL_9_SHAFT", "rooms"},  {"LEVELFINAL_1", "rooms"},
        };
        for (const Case& c : cases)
        {
            const ContentGen::SheetSpec* spec = registry.Find(c.sheet);
            ASSERT_NE(nullptr, spec) << c.sheet;
            EXPECT_EQ(c.family, spec->family) << c.sheet;
        }

        std::set<std::string> titles;
        std::vector<std::string> boards;
        for (const auto& family : families)
        {
            SCOPED_TRACE(family.first);
            // Titles are gathered in a set, so two families sharing a heading shrink it below the
            // family count.
            titles.insert(ContentGen::SheetFamilyTitle(family.first));
            // std::map walks the families in name order, which is the order the written files are
            // compared in.
            boards.push_back("sheets-" + family.first + ".png");
            // Width and height from the PNG's header (big-endian, after the
            // signature and the header's length and type).
            const ContentTest::Bytes board =
                ContentTest::ReadBytes(std::string(LUMORA_CONTACT_DIR) + "/sheets-" + family.first + ".png");
            // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and its
            // type "IHDR" at 12. Its width is at 16 and its height at 20.
            ASSERT_GE(board.size(), 24u);
            EXPECT_EQ(0, std::memcmp(board.data() + 12, "IHDR", 4));
            const auto big32 = [&board](std::size_t at) {
                return std::uint32_t(board[at]) << 24 | std::uint32_t(board[at + 1]) << 16 |
                       std::uint32_t(board[at + 2]) << 8 | board[at + 3];
            };
            // Every contact sheet is exactly 1560 wide, and between 201 and 4096 high.
            EXPECT_EQ(1560u, big32(16));
            EXPECT_GT(big32(20), 200u);
            EXPECT_LE(big32(20), 4096u);
        }
        EXPECT_EQ(families.size(), titles.size()) << "each family's sheet has its own heading";
        std::vector<std::string> written;
        for (const std::string& file : ContentTest::ListFiles(LUMORA_CONTACT_DIR))
        {
            // Every file in the folder starting with "sheets" must be one of the boards, in the
            // same order.
            if (file.rfind("sheets", 0) == 0)
                written.push_back(file);
        }
        EXPECT_EQ(boards, written);
    }

    // A 160 by 120 room of that style, painted with those solids.
    std::unique_ptr<ContentGen::Image> PaintFixtureRoom(ContentGen::RoomStyle style,
                                                        std::vector<ContentGen::RoomSolid> solids)
    {
        // Only the name, frame size and painter are filled in. PaintSheet renders one frame from
        // them.
        ContentGen::SheetSpec room;
        room.name = "FIXTURE_ROOM";
        room.frameWidth = 160;
        room.frameHeight = 120;
        room.painter = ContentGen::PaintRoom("FIXTURE_ROOM", style, std::move(solids));
        return ContentGen::PaintSheet(room);
    }

    TEST(RoomSolids, ARoomPainterLaysItsSolidsOverTheWalls)
    {
        const std::unique_ptr<ContentGen::Image> before = PaintFixtureRoom(ContentGen::RoomStyle::Cellar, {});
        // A ledge in the lower right quarter, in the room's own coordinates.
        const std::unique_ptr<ContentGen::Image> after = PaintFixtureRoom(
            ContentGen::RoomStyle::Cellar, {ContentGen::RoomSolid{{{10, -50}, {70, -50}, {70, -10}, {10, -10}}}});
        int changedInside = 0;
        int changedOutside = 0;
        for (int row = 0; row < 120; ++row)
            for (int column = 0; column < 160; ++column)
            {
                std::uint8_t a[4];
                std::uint8_t b[4];
                before->GetPixel(column, row, a);
                after->GetPixel(column, row, b);
                const bool changed = std::memcmp(a, b, 4) != 0;
                // Image rows run from the top: actor y = 60 - row.
                const double x = column + 0.5 - 80;
                const double y = 60 - (row + 0.5);
                // The inner box is the ledge shrunk by 2 on every side, 56 by 36 pixels, and every
                // one of them must change.
                const bool inside = x > 12 && x < 68 && y > -48 && y < -12;
                // The walkable faces (top and bottom) glow a little into the
                // open space beside them.
                const bool outside = x < 6 || x > 74 || y < -64 || y > 4;
                changedInside += inside && changed;
                changedOutside += outside && changed;
            }
        EXPECT_EQ(56 * 36, changedInside);
        EXPECT_EQ(0, changedOutside);
        // The edges the player walks on are lit; the walls are not.
        const auto brightness = [&](double x, double y) {
            std::uint8_t p[4];
            after->GetPixel(static_cast<int>(x + 80), static_cast<int>(60 - y), p);
            return int(p[0]) + int(p[1]) + int(p[2]);
        };
        // The wall sample is at x 11, one unit inside the ledge's left side. The floor sample is
        // just under its top face at -10, and the ceiling sample just over its bottom face at -50.
        const int wall = brightness(11, -30);
        EXPECT_GT(brightness(40, -12), wall + 120) << "floor";
        EXPECT_GT(brightness(40, -49), wall + 120) << "ceiling";
    }

    // Past the level's grid lies rock: a room sheet reaching beyond it is
    // solid there and untouched inside. The rock is black, the colour the
    // screen is cleared to where no sheet reaches: the rock goes on past the
    // sheet's edge without a seam.
    TEST(RoomSolids, GroundBeyondTheGridFillsTheRestOfTheSheet)
    {
        const std::unique_ptr<ContentGen::Image> before = PaintFixtureRoom(ContentGen::RoomStyle::Ward, {});
        const std::unique_ptr<ContentGen::Image> after = PaintFixtureRoom(
            ContentGen::RoomStyle::Ward, {ContentGen::RoomSolid{{{-40, -30}, {-40, 30}, {40, 30}, {40, -30}}, true}});
        const struct
        {
            int column, row;
            bool rock;
        } cases[] = {{80, 60, false}, {45, 35, false}, {5, 5, true}, {150, 110, true}, {80, 100, true}};
        for (const auto& c : cases)
        {
            std::uint8_t a[4];
            std::uint8_t b[4];
            before->GetPixel(c.column, c.row, a);
            after->GetPixel(c.column, c.row, b);
            EXPECT_EQ(c.rock, std::memcmp(a, b, 4) != 0) << c.column << "," << c.row;
            if (c.rock)
            {
                // Rock must be opaque black: 0, 0, 0, 255.
                EXPECT_EQ((std::vector<int>{0, 0, 0, 255}), (std::vector<int>{b[0], b[1], b[2], b[3]}))
                    << c.column << "," << c.row;
            }
        }
    }
}
