// The sheets of the game's actors. Every row of the collision-actor table is
// one sheet: its name and frame count come from the row, its frame size from
// the actor (CollisionActorFrameSize), its grid from the level builders (the
// multi-frame sheets below; every other sheet is a single cell), and its
// picture from the painter listed here under its name.
#include "ContentGen_SheetRegistry.h"

#include "ContentGen_FigureArt.h"
#include "ContentGen_LevelGeometry.h"
#include "ContentGen_PropArt.h"
#include "ContentGen_RoomArt.h"
#include "ContentGen_ScreenArt.h"

#include "Duskvale_CollisionActorTable.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

namespace ContentGen
{
    namespace
    {
        using Row = Duskvale::CollisionAnimationRow;

        // The grids the level builders cut these sheets with.
        struct Grid
        {
            // Sheet name, matched against a row's sheet with strcmp.
            const char* sheet;
            int columns;
            int rows;
        };

        // Only these sheets are cut into more than one cell; the grid gives cells, not frames, so
        // MAN_WALK has 3 · 2 = 6 cells whatever its row's frame count.
        const Grid Grids[] = {
            {"BLACKFLICKER", 2, 1}, {"MAN_WALK", 3, 2}, {"MAN_RUN", 3, 2},           {"MAN_IDLE", 2, 2},
            {"MAN_JOG", 3, 2},      {"ENDING", 2, 1},   {"LADY_SIT_POINT_UP", 4, 3},
        };

        // Linear search, so the first grid listed under a name wins.
        Grid GridOf(const char* sheet)
        {
            for (const Grid& grid : Grids)
            {
                if (std::strcmp(grid.sheet, sheet) == 0)
                    return grid;
            }
            // Any sheet not listed is a single cell.
            return Grid{sheet, 1, 1};
        }

        // Box is filled as left, bottom, right, top, and top is the greater y, as the outline's
        // maximum y in OutlineBox shows.
        Box BoxOf(const Duskvale::ActorRect& r)
        {
            return Box{r.left, r.bottom, r.right, r.top};
        }

        // The box spanned by a row's outline; the rectangle when it has none.
        Box OutlineBox(const Row& row)
        {
            if (row.segmentCount == 0)
                return BoxOf(row.rectangle);
            // Starts inverted, so the first point sets all four sides.
            Box box{1e9, 1e9, -1e9, -1e9};
            for (int i = 0; i < row.segmentCount; ++i)
            {
                // Both ends of every segment count; for example (0, 0)–(10, 0) and (10, 0)–(10, 5)
                // give left 0, right 10, bottom 0, top 5.
                for (const Duskvale::ActorPoint& p : {row.segments[i].from, row.segments[i].to})
                {
                    box.left = std::min<double>(box.left, p.x);
                    box.right = std::max<double>(box.right, p.x);
                    box.bottom = std::min<double>(box.bottom, p.y);
                    box.top = std::max<double>(box.top, p.y);
                }
            }
            return box;
        }

        // The family becomes the sheet's family in the registry, and SheetFamilyTitle turns it
        // into a title.
        struct Art
        {
            FramePainter painter;
            const char* family;
        };

        // The four helpers below differ only in the family string they attach.
        Art Screen(FramePainter painter)
        {
            return Art{std::move(painter), "screens"};
        }

        Art Character(FramePainter painter)
        {
            return Art{std::move(painter), "characters"};
        }

        Art Prop(FramePainter painter)
        {
            return Art{std::move(painter), "props"};
        }

        Art Zone(FramePainter painter)
        {
            return Art{std::move(painter), "triggers"};
        }

        // "QUIT_1" is the highlighted "QUIT"; "FULLSCREEN" reads as two words.
        Art MenuItem(const Row& row)
        {
            std::string name = row.sheet;
            // A name such as "QUIT_0" is plain and "QUIT_1" is highlighted; anything not ending in
            // "_1" counts as plain.
            const bool highlighted = name.size() > 2 && name.compare(name.size() - 2, 2, "_1") == 0;
            // The last two characters are dropped whatever they are; every entry that uses
            // MenuItem ends in "_0" or "_1", so "FULLSCREEN_0" leaves "FULLSCREEN".
            std::string label = name.substr(0, name.size() - 2);
            if (label == "FULLSCREEN")
                label = "FULL SCREEN";
            return Screen(PaintMenuItem(label, highlighted));
        }

        Art Hazard(FramePainter painter)
        {
            return Art{std::move(painter), "spikes"};
        }

        Art SpikeStrip(const Row& row)
        {
            // Spike strips are sized from the rectangle, not the outline, and get the sheet name
            // for the painter.
            return Hazard(PaintSpikeStrip(BoxOf(row.rectangle), row.sheet));
        }

        Art Gate(const Row& row)
        {
            // Gates and heavy blocks take the span of their outline, falling back to the rectangle
            // when a row has no segments.
            return Prop(PaintGate(OutlineBox(row), row.sheet));
        }

        Art HeavyBlock(const Row& row)
        {
            return Prop(PaintHeavyBlock(OutlineBox(row), row.sheet));
        }

        Art PressurePlate(const Row& row)
        {
            return Prop(PaintPressurePlate(BoxOf(row.rectangle)));
        }

        // Thrown picks the thrown picture; the entries ending "_ON" use Lever<true>.
        template <bool Thrown>
        Art Lever(const Row& row)
        {
            return Prop(PaintLever(BoxOf(row.rectangle), Thrown));
        }

        // A room sheet shows its part of its level's walls.
        Art Room(const Row& row)
        {
            // The painter is chosen by sheet name alone; the row's rectangle is not used.
            return Art{PaintLevelRoom(row.sheet), "rooms"};
        }

        Art TriggerZone(const Row& row, const char* label, const Colour& tint)
        {
            return Zone(PaintTriggerZone(BoxOf(row.rectangle), label, tint));
        }

        using Maker = Art (*)(const Row&);

        // Maker is a plain function pointer, so every lambda in Entries must capture nothing; that
        // is what lets it convert.
        struct Entry
        {
            const char* sheet;
            Maker make;
        };

        // Every sheet of the table, by family.
        const Entry Entries[] = {
            // Around play.
            {"CORVANTIS", [](const Row&) { return Screen(PaintLogo(Logo::Corvantis)); }},
            {"LUMORA", [](const Row&) { return Screen(PaintLogo(Logo::Lumora)); }},
            {"PELBROOK", [](const Row&) { return Screen(PaintLogo(Logo::Pelbrook)); }},
            {"BLACKFLICKER", [](const Row& row) { return Screen(PaintDarkGrain(row.sheet)); }},
            {"COPYRIGHT", [](const Row&) { return Screen(PaintRightsPlate()); }},
            {"OVERLAY", [](const Row&) { return Screen(PaintMenuPanel()); }},
            {"BOX", [](const Row&) { return Screen(PaintSolid(Palette::Black)); }},
            {"WHITEBOX", [](const Row&) { return Screen(PaintSolid(Palette::White)); }},
            {"WHITEFADE", [](const Row&) { return Screen(PaintHallLight(FinalLevelLitHall())); }},
            {"TITLESCREEN", [](const Row&) { return Screen(WithRoomSolids(PaintTitleScreen(), "TITLESCREEN")); }},
            {"ENDING", [](const Row&) { return Screen(PaintEnding()); }},
            {"CREDITS_SCREEN", [](const Row&) { return Screen(PaintCredits()); }},
            {"QUIT_0", MenuItem},
            {"QUIT_1", MenuItem},
            {"FULLSCREEN_0", MenuItem},
            {"FULLSCREEN_1", MenuItem},
            {"MUTE_0", MenuItem},
            {"MUTE_1", MenuItem},
            {"CREDITS_0", MenuItem},
            {"CREDITS_1", MenuItem},
            {"RESUME_0", MenuItem},
            {"RESUME_1", MenuItem},
            {"RESTART_0", MenuItem},
            {"RESTART_1", MenuItem},
            {"OPTIONS_0", MenuItem},
            {"OPTIONS_1", MenuItem},
            // People.
            {"MAN_WALK", [](const Row&) { return Character(PaintPlayer(PlayerMove::Walk)); }},
            {"MAN_RUN", [](const Row&) { return Character(PaintPlayer(PlayerMove::Run)); }},
            {"MAN_IDLE", [](const Row&) { return Character(PaintPlayer(PlayerMove::Idle)); }},
            {"MAN_JOG", [](const Row&) { return Character(PaintPlayer(PlayerMove::Jog)); }},
            {"MAN_JUMP", [](const Row&) { return Character(PaintPlayer(PlayerMove::Jump)); }},
            {"MAN_DIE", [](const Row&) { return Character(PaintPlayer(PlayerMove::Die)); }},
            {"LADY_SIT", [](const Row&) { return Character(PaintLady(LadyPose::Sit)); }},
            {"LADY_SIT_POINT_UP", [](const Row&) { return Character(PaintLady(LadyPose::PointUp)); }},
            {"LADY_SIT_POINT_UP2", [](const Row&) { return Character(PaintLady(LadyPose::Pointing)); }},
            // Things in the rooms.
            {"DOOR", [](const Row& row) { return Prop(PaintDoor(BoxOf(row.rectangle))); }},
            {"PUSHING_BLOCK", [](const Row& row) { return Prop(PaintPushBlock(OutlineBox(row))); }},
            {"BLOCKHEAVY", HeavyBlock},
            {"BIGBLOCKHEAVY", HeavyBlock},
            {"BLOCKMOVING", [](const Row& row) { return Prop(PaintPlatform(OutlineBox(row))); }},
            {"FALLING_SPIKECOVER", [](const Row& row) { return Prop(PaintSpikeCover(OutlineBox(row))); }},
            {"SPIKE_FALLING", [](const Row& row) { return Hazard(PaintFallingSpike(OutlineBox(row))); }},
            {"GATE6_1", Gate},
            {"GATE6_2", Gate},
            {"GATE_9_3", Gate},
            {"GATE9_4", Gate},
            {"GATE9_7", Gate},
            {"GATE8_1", Gate},
            {"GATE8_2", Gate},
            {"GATETRIGGER", Lever<false>},
            {"GATETRIGGER_ON", Lever<true>},
            {"MANTRIGGER8", Lever<false>},
            {"MANTRIGGER8_ON", Lever<true>},
            {"TRIGGER6_1", PressurePlate},
            {"GATETRIGGER_9_4", PressurePlate},
            {"GATETRIGGER9_7", PressurePlate},
            {"SPIKES3_1", SpikeStrip},
            {"SPIKES3_2", SpikeStrip},
            {"SPIKE3_3", SpikeStrip},
            {"SPIKE4_1", SpikeStrip},
            {"SPIKE4_2", SpikeStrip},
            {"SPIKES4_3", SpikeStrip},
            {"SPIKES4_4", SpikeStrip},
            {"SPIKES5_1", SpikeStrip},
            {"SPIKE5_2", SpikeStrip},
            {"SPIKE5_3", SpikeStrip},
            {"SPIKE5_4", SpikeStrip},
            {"SPIKE5_5", SpikeStrip},
            {"SPIKES6_1", SpikeStrip},
            {"SPIKES6_2", SpikeStrip},
            {"SPIKES6_3", SpikeStrip},
            {"SPIKES9_1", SpikeStrip},
            {"SPIKES9_2", SpikeStrip},
            {"SPIKES9_3", SpikeStrip},
            {"SPIKES9_4", SpikeStrip},
            {"SPIKE_STATIC", SpikeStrip},
            {"SPIKE9_5", SpikeStrip},
            {"SPIKE9_6", SpikeStrip},
            {"SPIKE9_7", SpikeStrip},
            {"SPIKE9_8", SpikeStrip},
            {"SPIKE9_9", SpikeStrip},
            {"SPIKE9_10", SpikeStrip},
            {"SPIKE9_11", SpikeStrip},
            {"SPIKE9_12", SpikeStrip},
            {"SPIKE9_13", SpikeStrip},
            {"SPIKE9_14", SpikeStrip},
            {"SPIKE8_1", SpikeStrip},
            {"SPIKE8_2", SpikeStrip},
            {"SPIKE8_3", SpikeStrip},
            // Trigger zones: hidden in play, faint and labelled for whoever
            // looks at the sheets or shows them.
            {"GUITRIGGER", [](const Row& row) { return TriggerZone(row, "CAPTION", Palette::Bone); }},
            {"CAMERATRIGGER", [](const Row& row) { return TriggerZone(row, "CAMERA", Palette::Ash); }},
            {"BGMTRIGGER", [](const Row& row) { return TriggerZone(row, "MUSIC", Palette::Ember); }},
            {"SOUNDTRIGGER", [](const Row& row) { return TriggerZone(row, "SOUND", Palette::Mist); }},
            {"CHECKPT", [](const Row& row) { return TriggerZone(row, "CHECKPOINT", Palette::Pallor); }},
            {"ZONETRIGGER", [](const Row& row) { return TriggerZone(row, "ZONE", Palette::Cobalt); }},
            {"SPIKE_TRIGGER", [](const Row& row) { return TriggerZone(row, "SPIKE DROP", Palette::Ember); }},
            {"SPIKE_TRIGGER_THIN", [](const Row& row) { return TriggerZone(row, "SPIKE DROP", Palette::Ember); }},
            // The rooms of each level.
            {"LEVEL1_0", Room},
            {"LEVEL1_1", Room},
            {"LEVEL2_0", Room},
            {"LEVEL3_0", Room},
            {"LEVEL4_0", Room},
            {"LEVEL4_1", Room},
            {"LEVEL5_0", Room},
            {"LEVEL5_1", Room},
            {"LEVEL6_0", Room},
            {"LEVEL6_1", Room},
            {"LEVEL_9_0", Room},
            {"LEVEL_9_1", Room},
            {"LEVEL_9_2", Room},
            {"LEVEL_9_3", Room},
            {"LEVEL_9_SHAFT", Room},
            {"LEVEL_9_4", Room},
            {"LEVEL_9_5", Room},
            {"LEVEL_9_6", Room},
            {"LEVEL_9_7", Room},
            {"LEVELFINAL_0", Room},
            {"LEVELFINAL_1", Room},
            {"LEVEL8_0", Room},
            {"LEVEL8_1", Room},
        };

        // Linear search in table order; a name listed twice would resolve to its first entry.
        const Entry* FindEntry(const char* sheet)
        {
            for (const Entry& entry : Entries)
            {
                if (std::strcmp(entry.sheet, sheet) == 0)
                    return &entry;
            }
            // A null result makes RegisterActorSheets throw for that row.
            return nullptr;
        }
    }

    std::string SheetFamilyTitle(const std::string& family)
    {
        if (family == "screens")
            return "Sprite sheets: logos, title, ending, credits, menus, fade and flicker";
        if (family == "characters")
            return "Sprite sheets: the player and the lady (cells and frame numbers in engine order)";
        if (family == "props")
            return "Sprite sheets: door, blocks, platform, gates, switches";
        if (family == "spikes")
            return "Sprite sheets: spikes";
        if (family == "triggers")
            return "Sprite sheets: trigger zones (hidden in play)";
        if (family == "rooms")
            return "Sprite sheets: rooms";
        // Any family not named above, including one added to an Art helper later, gets this
        // generic title.
        return "Sprite sheets: cells and frame numbers in engine order";
    }

    // Walks every row of every collision-actor group and adds one sheet per row. It then checks
    // the table the other way round, so that every painter is used by some row. Either failure
    // throws std::logic_error, and sheets added before the throw stay in the registry.
    void RegisterActorSheets(SheetRegistry& registry)
    {
        // Collects the names registered so far, for the reverse check at the end.
        std::set<std::string> painted;
        for (const Duskvale::CollisionAnimationRows& group : Duskvale::CollisionActorGroups)
        {
            for (const Row& row : group)
            {
                const Entry* entry = FindEntry(row.sheet);
                if (entry == nullptr)
                    throw std::logic_error(std::string("no painter for the sheet ") + row.sheet);
                const Grid grid = GridOf(row.sheet);
                // The frame size comes from the actor, not the sheet, so every row of one actor
                // gets the same cell size.
                const Duskvale::ActorFrameSize frame = Duskvale::CollisionActorFrameSize(row.actor);
                // The painter is built here, once per row, and moved into the spec below.
                Art art = entry->make(row);
                SheetSpec spec;
                spec.name = row.sheet;
                spec.columns = grid.columns;
                spec.rows = grid.rows;
                spec.frameWidth = frame.width;
                spec.frameHeight = frame.height;
                // The frame count comes from the row and is independent of the grid's cell count.
                spec.frameCount = row.frames;
                spec.painter = std::move(art.painter);
                spec.family = art.family;
                registry.Add(std::move(spec));
                painted.insert(row.sheet);
            }
        }
        // A painter under a name no actor uses is a misspelt sheet.
        for (const Entry& entry : Entries)
        {
            // Catches an Entries name that no row carries, such as a misspelt sheet, which would
            // otherwise never be painted or reported.
            if (painted.count(entry.sheet) == 0)
                throw std::logic_error(std::string("a painter for a sheet no actor uses: ") + entry.sheet);
        }
    }
}
