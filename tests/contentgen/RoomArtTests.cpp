// The room sheets as the levels place them, read beside this program: where
// two sheets meet the wall goes on as one picture; rock stays black, without
// a line in it; the final hall's light fades out before the floor and at its
// sides; the title's sky reaches the top of the screen.
#include "ContentGen_LevelGeometry.h"
#include "ContentTestSupport.h"
#include "Duskvale_CollisionActorTable.h"
#include "Renderer_Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using ContentGen::Point;

    // A sheet at its place in the level: pixel (column, row) covers the level's
    // unit square from (left + column, bottom + row); rows count from the
    // bottom, as the engine's loader stores them.
    struct PlacedSheet
    {
        std::string name;
        int left, bottom, width, height;
        const Renderer::Surface* surface;

        int Right() const { return left + width; }
        int Top() const { return bottom + height; }
        const std::uint8_t* At(int x, int y) const
        {
            return surface->GetPixels() + (static_cast<std::size_t>(y - bottom) * width + (x - left)) * 4;
        }
        // What the pixel adds to the screen: its brightest channel times its
        // opacity (the loader gives clear pixels their neighbours' colour).
        int Shown(int x, int y) const
        {
            const std::uint8_t* p = At(x, y);
            return std::max({p[0], p[1], p[2]}) * p[3] / 255;
        }
    };

    // The level kinds with room sheets, the title's one picture first.
    const int RoomKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12};

    std::vector<PlacedSheet> PlacedSheets(int kind)
    {
        std::vector<PlacedSheet> sheets;
        for (const ContentGen::Backdrop& backdrop : ContentGen::BackdropsOfKind(kind))
        {
            const Duskvale::CollisionAnimationRow* row = Duskvale::FindCollisionAnimationRow(backdrop.sheet.c_str());
            if (row == nullptr)
                continue;
            const Duskvale::ActorFrameSize size = Duskvale::CollisionActorFrameSize(row->actor);
            PlacedSheet sheet{backdrop.sheet,
                              static_cast<int>(std::lround(backdrop.x - size.width / 2.0)),
                              static_cast<int>(std::lround(backdrop.y - size.height / 2.0)),
                              size.width,
                              size.height,
                              &ContentTest::DecodedSheet(backdrop.sheet)};
            sheets.push_back(sheet);
        }
        return sheets;
    }

    // Where a level is rock: past the edge where its rock begins, or inside
    // one of its solids (each outline by the even-odd rule). Asked at pixel
    // centres, row by row: each row is cut once into runs of rock.
    class LevelRock
    {
    public:
        explicit LevelRock(int kind)
            : m_Layer(ContentGen::GetLayerGeometry(kind, 1)), m_Edge(ContentGen::RockEdge(m_Layer))
        {}

        using Runs = std::vector<std::pair<double, double>>;

        // The rows through a square of half size `margin` about the pixel
        // centres of row y: its middle and edges.
        class Band
        {
        public:
            Band(const Runs& below, const Runs& middle, const Runs& above, int margin)
                : m_Rows{&below, &middle, &above}, m_Margin(margin)
            {}
            // Rock all round the square about (x + 0.5, y + 0.5).
            bool DeepRock(int x) const { return Every(x, true); }
            // No rock in it: open space, clear of every edge's stroke.
            bool Open(int x) const { return Every(x, false); }

        private:
            bool Every(int x, bool rock) const
            {
                const double from = x + 0.5 - m_Margin, to = x + 0.5 + m_Margin;
                for (const Runs* runs : m_Rows)
                {
                    bool covered = false, touched = false;
                    for (const auto& run : *runs)
                    {
                        covered = covered || (run.first <= from && run.second >= to);
                        touched = touched || (run.first < to && run.second > from);
                    }
                    if (rock ? !covered : touched)
                        return false;
                }
                return true;
            }

            const Runs* m_Rows[3];
            int m_Margin;
        };

        Band BandAt(int y, int margin) { return Band(RowAt(y - margin), RowAt(y), RowAt(y + margin), margin); }

    private:
        const Runs& RowAt(int y)
        {
            const auto found = m_Rows.find(y);
            if (found != m_Rows.end())
                return found->second;
            const double centre = y + 0.5;
            Runs runs;
            if (centre < m_Edge.bottom || centre > m_Edge.top)
                runs.push_back({-1e9, 1e9});
            else
            {
                runs.push_back({-1e9, m_Edge.left});
                runs.push_back({m_Edge.right, 1e9});
                for (const std::vector<Point>& outline : m_Layer.solids)
                {
                    std::vector<double> crossings;
                    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
                    {
                        const Point a = outline[i], b = outline[j];
                        if ((a.y > centre) != (b.y > centre))
                            crossings.push_back(a.x + (b.x - a.x) * (centre - a.y) / (b.y - a.y));
                    }
                    std::sort(crossings.begin(), crossings.end());
                    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
                        runs.push_back({crossings[i], crossings[i + 1]});
                }
                // Merged, so that a square across two touching solids counts
                // as covered.
                std::sort(runs.begin(), runs.end());
                Runs merged;
                for (const auto& run : runs)
                    if (!merged.empty() && run.first <= merged.back().second)
                        merged.back().second = std::max(merged.back().second, run.second);
                    else
                        merged.push_back(run);
                runs = merged;
            }
            return m_Rows.emplace(y, std::move(runs)).first->second;
        }

        const ContentGen::LayerGeometry& m_Layer;
        ContentGen::LayerGrid m_Edge;
        std::map<int, Runs> m_Rows;
    };

    // Past the stroke of an edge (3 wide on it) and its lit face (a few
    // units into the solid): what lies this far in is plain rock.
    constexpr int RockMargin = 4;

    // Where two sheets of a level overlap, whichever is drawn over the other
    // shows the same wall: at every open point of the overlap their pixels
    // agree, so each edge of one that lies on the other (level one's two
    // joins at x -1461 and -660, among them) crosses rail, tiles and light
    // without a step. Where two sheets only touch, the wall runs on across
    // the line between them: the columns either side of it differ no more
    // than neighbouring columns of one sheet do.
    TEST(RoomSeams, SheetsThatMeetShowOneWall)
    {
        int joins = 0;
        for (const int kind : RoomKinds)
        {
            const std::vector<PlacedSheet> sheets = PlacedSheets(kind);
            LevelRock rock(kind);
            for (std::size_t i = 0; i < sheets.size(); ++i)
                for (std::size_t j = i + 1; j < sheets.size(); ++j)
                {
                    const PlacedSheet& a = sheets[i];
                    const PlacedSheet& b = sheets[j];
                    SCOPED_TRACE(a.name + " and " + b.name);
                    const int left = std::max(a.left, b.left), right = std::min(a.Right(), b.Right());
                    const int bottom = std::max(a.bottom, b.bottom), top = std::min(a.Top(), b.Top());
                    if (right > left && top > bottom)
                    {
                        int compared = 0, differing = 0;
                        Point first{0, 0};
                        for (int y = bottom; y < top; ++y)
                        {
                            const LevelRock::Band band = rock.BandAt(y, RockMargin);
                            for (int x = left; x < right; ++x)
                            {
                                if (a.At(x, y)[3] < 255 || b.At(x, y)[3] < 255 || !band.Open(x))
                                    continue;
                                ++compared;
                                int difference = 0;
                                for (int c = 0; c < 3; ++c)
                                    difference = std::max(difference, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
                                if (difference > 2 && differing++ == 0)
                                    first = {double(x), double(y)};
                            }
                        }
                        if (compared > 0)
                            ++joins;
                        EXPECT_EQ(0, differing) << "of " << compared << " open points of the overlap, the first at "
                                                << first.x << "," << first.y;
                    }
                    // Sheets side by side: the line x = a.Right() or b.Right()
                    // between them, over the rows both hold.
                    for (const auto& pair : {std::make_pair(&a, &b), std::make_pair(&b, &a)})
                    {
                        const PlacedSheet& west = *pair.first;
                        const PlacedSheet& east = *pair.second;
                        if (west.Right() != east.left || top <= bottom)
                            continue;
                        const int line = east.left;
                        int rows = 0, steps = 0;
                        for (int y = bottom; y < top; ++y)
                        {
                            const LevelRock::Band band = rock.BandAt(y, RockMargin);
                            if (!band.Open(line - 1) || !band.Open(line))
                                continue;
                            ++rows;
                            const auto step = [](const PlacedSheet& p, int x0, const PlacedSheet& q, int x1, int y) {
                                int most = 0;
                                for (int c = 0; c < 3; ++c)
                                    most = std::max(most, std::abs(p.At(x0, y)[c] - q.At(x1, y)[c]));
                                return most;
                            };
                            int nearby = 0;
                            for (int k = 1; k <= 3; ++k)
                                nearby = std::max({nearby, step(west, line - 1 - k, west, line - k, y),
                                                   step(east, line - 1 + k, east, line + k, y)});
                            steps += step(west, line - 1, east, line, y) > nearby + 12;
                        }
                        if (rows > 0)
                            ++joins;
                        EXPECT_EQ(0, steps) << "rows of " << rows << " with a step at x " << line;
                    }
                }
        }
        // Level one's overlap, the final level's two halves side by side, and
        // the overlaps of levels four to eight.
        EXPECT_GE(joins, 14);
    }

    // Rock beyond the grid, inside walls and between solids that touch holds
    // no stroke and no lit face: only the edges of open space are drawn.
    // (Level three's ceiling corner, the line of level seven's start floor
    // under its right wall, the slit that makes level eight's rock one
    // outline, level four's wall halves: each showed a line in the rock.)
    TEST(RoomSolids, RockHoldsNoLitLine)
    {
        for (const int kind : RoomKinds)
        {
            LevelRock rock(kind);
            for (const PlacedSheet& sheet : PlacedSheets(kind))
            {
                SCOPED_TRACE(sheet.name);
                int lit = 0, deep = 0;
                Point first{0, 0};
                for (int y = sheet.bottom; y < sheet.Top(); ++y)
                {
                    const LevelRock::Band band = rock.BandAt(y, RockMargin);
                    for (int x = sheet.left; x < sheet.Right(); ++x)
                    {
                        if (!band.DeepRock(x))
                            continue;
                        ++deep;
                        if (sheet.Shown(x, y) > 8 && lit++ == 0)
                            first = {double(x), double(y)};
                    }
                }
                EXPECT_EQ(0, lit) << "lit pixels in rock, the first at " << first.x << "," << first.y;
                // The title's floor is rock; every play level's sheets hold some.
                EXPECT_GT(deep, 0);
            }
        }
    }

    // The title's camera holds the one picture still: its sky reaches the
    // screen's top edge, with no band of rock along it.
    TEST(RoomSolids, TheTitlesSkyReachesTheTopOfTheScreen)
    {
        const Renderer::Surface& title = ContentTest::DecodedSheet("TITLESCREEN");
        ASSERT_EQ(600, title.GetHeight());
        int rock = 0;
        for (int y = 600 - 16; y < 600; ++y)
            for (int x = 0; x < title.GetWidth(); ++x)
            {
                const std::uint8_t* p = title.GetPixels() + (static_cast<std::size_t>(y) * title.GetWidth() + x) * 4;
                rock += p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255;
            }
        EXPECT_EQ(0, rock);
    }

    // The light at the final hall's east end ("fade", at (-139, -45) and
    // stretched 1.74 times across, as the builder places it) lights the
    // hall: it fades to nothing at the sheet's edges and before the floor,
    // softly (no step between neighbouring pixels a hard edge would make),
    // and is bright and white at its heart.
    TEST(HallLight, FadesOutBeforeTheFloorAndAtItsEdges)
    {
        const Renderer::Surface& light = ContentTest::DecodedSheet("WHITEFADE");
        const int width = light.GetWidth(), height = light.GetHeight();
        ASSERT_EQ(800, width);
        ASSERT_EQ(600, height);
        const double x0 = -139, y0 = -45, scaleX = 1.74;
        const auto alpha = [&](int x, int y) {
            return int(light.GetPixels()[(static_cast<std::size_t>(y) * width + x) * 4 + 3]);
        };
        // The floor under each column: the highest floor segment below the
        // sheet's centre.
        const std::vector<ContentGen::GeometrySegment> segments =
            ContentGen::DeriveSegments(ContentGen::GetLayerGeometry(9, 1).solids);
        int edge = 0, belowFloor = 0, strongest = 0, steepest = 0, lit = 0, tinted = 0;
        for (int x = 0; x < width; ++x)
        {
            const double levelX = x0 + (x + 0.5 - width / 2.0) * scaleX;
            double floor = -1e9;
            for (const ContentGen::GeometrySegment& s : segments)
            {
                const double lo = std::min(s.a.x, s.b.x), hi = std::max(s.a.x, s.b.x);
                if (s.id != 0 || s.a.y != s.b.y || s.a.y > y0 || levelX < lo || levelX > hi)
                    continue;
                if (s.b.x > s.a.x) // its front faces up: a floor
                    floor = std::max(floor, s.a.y);
            }
            ASSERT_GT(floor, -1e9) << "no floor under column " << x;
            for (int y = 0; y < height; ++y)
            {
                const int a = alpha(x, y);
                const double levelY = y0 + (y + 0.5 - height / 2.0);
                edge += (x == 0 || y == 0 || x == width - 1 || y == height - 1) && a > 0;
                belowFloor += levelY <= floor + 3 && a > 0;
                strongest = std::max(strongest, a);
                if (x > 0)
                    steepest = std::max(steepest, std::abs(a - alpha(x - 1, y)));
                if (y > 0)
                    steepest = std::max(steepest, std::abs(a - alpha(x, y - 1)));
                if (a > 64)
                {
                    const std::uint8_t* p = light.GetPixels() + (static_cast<std::size_t>(y) * width + x) * 4;
                    ++lit;
                    tinted += std::min({p[0], p[1], p[2]}) < 220;
                }
            }
        }
        EXPECT_EQ(0, edge) << "pixels on the sheet's edges";
        EXPECT_EQ(0, belowFloor) << "pixels at or below the floor";
        EXPECT_GE(strongest, 200);
        EXPECT_LE(steepest, 8);
        EXPECT_GT(lit, width * height / 5);
        EXPECT_EQ(0, tinted);
    }
}
