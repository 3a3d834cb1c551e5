// Random tile maps (at the origin and away from it) against random moves of
// boxes and hot spots: every entry names a valid used cell with that cell's
// tile id, its side fits the test and its normal the side, every value is
// finite; and a scene moved as a whole by whole units gives the same entries,
// their positions moved with it.

#include "TileMapTestSupport.h"

#include <cmath>
#include <random>
#include <sstream>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

namespace
{
// True only when neither coordinate is infinite or NaN; entry positions are checked with it even
// for moves a million units long or boxes far larger than the map.
bool Finite(const Vector2D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Multiples of 1/8, so that moving a scene by whole units changes no
// difference of coordinates.
float Quantised(float value)
{
    // Rounds to the nearest eighth: 0.3 * 8 = 2.4 rounds to 2, giving 0.25.
    return std::round(value * 8.0f) / 8.0f;
}

// One body movement: a box centred on the body, hot spots relative to that centre, start and end
// positions and angles, and whether the map is tested with the box or with the hot spots.
struct Move
{
    LumRect bounds;
    std::vector<Vector2D> hotSpots;
    Vector2D from, to;
    float fromDegrees = 0, toDegrees = 0;
    bool rectangles = true;
};

// What one run yields, so a scene and its shifted copy can be compared entry by entry.
struct Outcome
{
    std::string entries; // side, cell and id of every entry, in order
    std::vector<Vector2D> positions;
    int32_t records = 0;
};

class TileMapPropertyTest : public CollisionFixture
{
protected:
    // A fixed seed draws the same maps and moves on every run, so a failure repeats; adding or
    // removing any draw changes every draw after it.
    std::mt19937 random{20240611};

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    // Both bounds are included, so Integer(0, 99) < 35 holds with chance 35 in 100.
    int Integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    // x drawn before y, whatever order a compiler evaluates arguments in.
    Vector2D Point(float lowX, float highX, float lowY, float highY)
    {
        const float x = Quantised(Uniform(lowX, highX));
        const float y = Quantised(Uniform(lowY, highY));
        return Vector2D(x, y);
    }

    // Draws 1 to 12 columns and rows, cells of 4 to 40 units and one to four tiles of one to three
    // frames; the sizes go back through the reference arguments.
    std::string RandomMapText(int& columns, int& rows, int& dimension)
    {
        columns = Integer(1, 12);
        rows = Integer(1, 12);
        dimension = Integer(4, 40);
        std::vector<TileFrames> tiles(size_t(Integer(1, 4)));
        for (TileFrames& tile : tiles)
            for (int f = Integer(1, 3); f > 0; --f)
            {
                tile.durations.push_back(Quantised(Uniform(0.05f, 0.5f)));
                tile.images.push_back(Integer(0, 99));
                tile.ids.push_back(Integer(0, 255));
            }
        std::vector<UsedCell> used;
        for (int column = 0; column < columns; ++column)
            for (int row = 0; row < rows; ++row)
                if (Integer(0, 99) < 35)
                    used.push_back(UsedCell{column, row, Integer(0, int(tiles.size()) - 1)});
        return MapText(columns, rows, dimension, tiles, used);
    }

    // A box and up to four hot spots inside it, moved from somewhere around
    // the map by up to three cells; a few are turned, a few start or end far
    // away or are far larger than the map.
    Move RandomMove(const TileMap& map, bool turns)
    {
        const float d = float(map.GetDimension());
        const float width = float(map.GetWidth()), height = float(map.GetHeight());
        Move move;
        const float halfWidth = Quantised(Uniform(0.5f, 2.0f * d)), halfHeight = Quantised(Uniform(0.5f, 2.0f * d));
        move.bounds = LumRect(halfHeight, -halfWidth, halfWidth, -halfHeight);
        for (int i = Integer(0, 4); i > 0; --i)
            move.hotSpots.push_back(Point(-halfWidth, halfWidth, -halfHeight, halfHeight));
        const Vector2D& origin = map.GetPosition();
        // The start lies within two cells of the map's extent on every side, so many moves begin
        // off the map.
        move.from = Point(origin.x - 2 * d, origin.x + width + 2 * d, origin.y - 2 * d, origin.y + height + 2 * d);
        // Kind 0 stands still, 1 moves only along x, 2 only along y, the rest diagonally; with
        // turns, 3 also rotates, 4 ends anywhere within a million units and 5 uses a box of 1e5
        // half size.
        const int kind = Integer(0, 9);
        Vector2D step = Point(-3 * d, 3 * d, -3 * d, 3 * d);
        if (kind == 0)
            step = Vector2D(0, 0);
        else if (kind == 1)
            step.y = 0;
        else if (kind == 2)
            step.x = 0;
        move.to = move.from + step;
        // Only moves with turns get these cases, and those are never rerun on the shifted map.
        if (turns && kind == 3)
        {
            move.fromDegrees = Uniform(-180, 180);
            move.toDegrees = move.fromDegrees + Uniform(-120, 120);
        }
        if (turns && kind == 4)
            move.to = Point(-1e6f, 1e6f, -1e6f, 1e6f);
        if (turns && kind == 5)
            move.bounds = LumRect(1e5f, -1e5f, 1e5f, -1e5f);
        move.rectangles = Integer(0, 1) == 0;
        return move;
    }

    // Runs one move against the map and checks every entry it left.
    Outcome Run(TileMap& map, const Move& move, const Vector2D& shift)
    {
        Body body(move.bounds);
        for (const Vector2D& hotSpot : move.hotSpots)
            body.Frame().AddCollisionHotSpot(hotSpot, true);
        body.Attach();
        body->SetBoundingRectangleCheckingTileMap(move.rectangles);
        // The shift is added to both ends, so the body moves the same way relative to the shifted
        // map as to the first.
        body.Move(move.from + shift, move.to + shift, move.fromDegrees, move.toDegrees);
        // The 3 given here reappears as the second part of the record's packed id checked below.
        map.TestDynamicObject(body.Object(), 3);

        Outcome outcome;
        const CollisionResults& results = body->GetCollisionResults();
        outcome.records = results.tileMapCount;
        // One map tested against one body leaves at most one record.
        EXPECT_LE(results.tileMapCount, 1);
        if (results.tileMapCount == 0)
        {
            // With no record, the first slot must still hold no entries.
            const TMAP_C& open = results.tileMapContacts[0];
            EXPECT_EQ(0u, open.currentNewIdsNumber + open.currentStaticIdsNumber);
            return outcome;
        }
        const TMAP_C& record = results.tileMapContacts[0];
        EXPECT_EQ(PackCollisionId(8535 + map.GetId(), 3, map.GetZCollision()), record.id);
        EXPECT_EQ(map.GetUserData(), record.otherUserData);
        EXPECT_GT(record.currentNewIdsNumber + record.currentStaticIdsNumber, 0u);
        const int32_t hotSpots = int32_t(move.hotSpots.size());
        std::ostringstream entries;
        // Shared by new and static entries: the cell must be used and carry its current tile id,
        // and the hot spot index must be 0 in box mode or name one of the hot spots; with no hot
        // spots any hot spot entry fails.
        const auto checkCell = [&](const TMAP_DATA_BASE& entry) {
            const Cell* cell = map.GetCell(entry.cellX, entry.cellY);
            EXPECT_TRUE(map.IsCellUsed(entry.cellX, entry.cellY)) << entry.cellX << ", " << entry.cellY;
            if (cell)
            {
                EXPECT_EQ(cell->GetTileId(), entry.id);
            }
            if (move.rectangles)
                EXPECT_EQ(0, entry.hotSpotIndex);
            else
                EXPECT_TRUE(entry.hotSpotIndex >= 0 && entry.hotSpotIndex < hotSpots) << entry.hotSpotIndex;
            // Appends e.g. "3@2,1#7/0 " for side 3 at cell (2, 1) with id 7 and hot spot 0.
            entries << entry.collisionSide << "@" << entry.cellX << "," << entry.cellY << "#" << int(entry.id) << "/"
                    << entry.hotSpotIndex << " ";
        };
        for (uint32_t i = 0; i < record.currentNewIdsNumber; ++i)
        {
            const TMAP_DATA& entry = record.newEntries[i];
            checkCell(entry);
            const int32_t side = entry.collisionSide;
            if (move.rectangles)
                EXPECT_TRUE(side == 1 || side == 2 || side == 3 || side == 6) << side;
            else
                EXPECT_TRUE(side >= 1 && side <= 8) << side;
            // Corner sides 4, 5, 7 and 8 can only come from hot spots; each normal must match its
            // side.
            EXPECT_EQ(NormalOfSide(side), entry.normal);
            EXPECT_TRUE(Finite(entry.position)) << entry.position;
            EXPECT_EQ(move.rectangles ? 0.0f : move.fromDegrees, entry.zAngle);
            outcome.positions.push_back(entry.position);
        }
        // Separates the lists, so an entry moving from new to static changes the string.
        entries << "| ";
        for (uint32_t i = 0; i < record.currentStaticIdsNumber; ++i)
        {
            const TMAP_DATA_BASE& entry = record.staticEntries[i];
            checkCell(entry);
            if (move.rectangles)
                EXPECT_TRUE(entry.collisionSide == 1 || entry.collisionSide == 2 || entry.collisionSide == 3 ||
                            entry.collisionSide == 6)
                    << entry.collisionSide;
            else
                EXPECT_EQ(0, entry.collisionSide);
        }
        outcome.entries = entries.str();
        return outcome;
    }
};
} // namespace

TEST_F(TileMapPropertyTest, EntriesNameUsedCellsAndFollowTheScene)
{
    int records = 0, newEntries = 0;
    for (int m = 0; m < 60; ++m)
    {
        int columns = 0, rows = 0, dimension = 0;
        const std::string text = RandomMapText(columns, rows, dimension);
        // Every third map sits at the origin, the rest anywhere within 300 units.
        const Vector2D origin = m % 3 == 0 ? Vector2D(0, 0) : Point(-300, 300, -300, 300);
        const Vector2D drawn = Point(-2000, 2000, -2000, 2000);
        // Rounded to whole units, so quantised coordinates stay multiples of 1/8 after the shift.
        const Vector2D shift(std::round(drawn.x), std::round(drawn.y)); // whole units
        TileMap map, shifted;
        map.SetUserData(&map);
        map.SetZCollision(uint8_t(Integer(0, 254)));
        // Both maps hold the same user data, so the record check in Run expects one pointer in
        // both scenes.
        shifted.SetUserData(&map);
        shifted.SetZCollision(map.GetZCollision());
        map.SetPosition(origin);
        shifted.SetPosition(origin + shift);
        ASSERT_TRUE(ReadMapText(map, text));
        ASSERT_TRUE(ReadMapText(shifted, text));
        // Zero to three equal updates of both maps keep their animated frames, and so their tile
        // ids, in step.
        for (int u = Integer(0, 3); u > 0; --u)
        {
            const float dt = Quantised(Uniform(0, 0.4f));
            map.Update(dt);
            shifted.Update(dt);
        }

        for (int k = 0; k < 30; ++k)
        {
            // Even moves have no turns, far ends or huge boxes and are the only ones compared with
            // the shifted map.
            const bool plain = k % 2 == 0;
            const Move move = RandomMove(map, !plain);
            SCOPED_TRACE(testing::Message() << "map " << m << " move " << k << " from " << move.from << " to "
                                            << move.to << (move.rectangles ? " bounds" : " hot spots"));
            const Outcome here = Run(map, move, Vector2D(0, 0));
            records += here.records;
            newEntries += int(here.positions.size());
            if (!plain)
                continue;
            // Moved as a whole by whole units: the same entries.
            const Outcome there = Run(shifted, move, shift);
            EXPECT_EQ(here.entries, there.entries);
            ASSERT_EQ(here.positions.size(), there.positions.size());
            for (size_t i = 0; i < here.positions.size(); ++i)
                EXPECT_TRUE(Near(there.positions[i], here.positions[i] + shift, 0.02f)) << "entry " << i;
        }
        // Stops after the first failing map so one fault does not flood the output.
        if (HasFailure())
            break;
    }
    // The scenes meet cells often enough to mean something.
    EXPECT_GT(records, 300);
    EXPECT_GT(newEntries, 300);
}
