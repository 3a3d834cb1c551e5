// The layer's static-collision file: free layout, one-character separators,
// z planes as the low byte of the integer part, and files that end or go
// wrong early adding only what was read whole.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Collision_Engine.h"
#include "Core_SmartPointer.h"
#include "FrameworkTestSupport.h"
#include "Lumora_Layer.h"
#include "ScriptTestSupport.h"

namespace
{

using Core::SmartPointer;
using FrameworkTest::ScopedEngines;
using Lumora::Layer;

// Every static shape of the layer's collision layer, in table order:
// "S x1 y1 x2 y2 plane user" and "C x y r plane user".
std::vector<std::string> Shapes(ScopedEngines& engines, const Layer& layer)
{
    std::vector<std::string> shapes;
    const Collision2D::CollisionLayer* collision = engines.Collision().GetLayer(layer.GetCollisionId());
    // Numbering starts at 1 because an empty layer reports a segment count of 1, as the
    // missing-file test shows. So slot 0 holds no shape and the count is one past the last index.
    for (std::int32_t i = 1; i < collision->GetStaticLineSegmentsNumber(); ++i)
    {
        const Collision2D::StaticCollisionLineSegment* s = collision->GetStaticLineSegment(i);
        // Table slots can be empty; they are skipped so that only live shapes appear in the list.
        if (!s)
            continue;
        std::ostringstream text;
        const Math::LineSegment2D& g = *s->GetLineSegment();
        // The plane goes through int so that a byte-sized value prints as a number. The user id
        // goes through uint32 so that 4294967295 prints as the file wrote it. Default stream
        // formatting prints whole numbers without a decimal point, which lets the expectations
        // read "S 0 0 100 0 1 7".
        text << "S " << g.pointA.x << ' ' << g.pointA.y << ' ' << g.pointB.x << ' ' << g.pointB.y << ' '
             << int(s->GetZCollision()) << ' ' << std::uint32_t(s->GetUserId());
        shapes.push_back(text.str());
    }
    // Circles are listed after all segments, the same order the expected lists use.
    for (std::int32_t i = 1; i < collision->GetStaticCirclesNumber(); ++i)
    {
        const Collision2D::StaticCollisionCircle* c = collision->GetStaticCircle(i);
        if (!c)
            continue;
        std::ostringstream text;
        const Math::Circle2D& g = *c->GetCircle();
        text << "C " << g.center.x << ' ' << g.center.y << ' ' << g.radius << ' ' << int(c->GetZCollision()) << ' '
             << std::uint32_t(c->GetUserId());
        shapes.push_back(text.str());
    }
    return shapes;
}

// One row of the table test: a label for the failure trace, the file's full text, and the shape
// strings expected afterwards, segments first.
struct FileCase
{
    const char* what;
    const char* text;
    std::vector<std::string> shapes;
};

TEST(StaticCollisionFile, ReadsWhatTheFileHoldsAndNoValueItCouldNotRead)
{
    // The first three rows hold the same data in three layouts and must all give the same three
    // shapes. Records after a failure are never added: "L 3" with only two records stops before
    // the circle, so the circle 5,5,2,0,1 is lost too. In the z-plane row, 1.9 gives 1, -1 gives
    // 255, 256 gives 0 and 255.7 gives 255.
    const FileCase cases[] = {
        {"lines and one circle, one record a line",
         "LineSegments 2\n0,0,100,0,1,7\n100,0,100,50,2,8\nCircles 1\n50,25,10,3,9\n",
         {"S 0 0 100 0 1 7", "S 100 0 100 50 2 8", "C 50 25 10 3 9"}},
        {"the same all on one line",
         "LineSegments 2 0,0,100,0,1,7 100,0,100,50,2,8 Circles 1 50,25,10,3,9",
         {"S 0 0 100 0 1 7", "S 100 0 100 50 2 8", "C 50 25 10 3 9"}},
        {"the same with every item on a line of its own and CR LF ends",
         "LineSegments\r\n2\r\n0\r\n,\r\n0\r\n,100\t,\t0 , 1 ,7\r\n100;0;100;50;2;8\r\nCircles\r\n1\r\n50\r\n,25,10,3,9\r\n",
         {"S 0 0 100 0 1 7", "S 100 0 100 50 2 8", "C 50 25 10 3 9"}},
        {"semicolons, fractions, signs and exponents",
         "L 1 -1.5;2.25;3e1;-4E-1;0;4294967295 C 0",
         {"S -1.5 2.25 30 -0.4 0 4294967295"}},
        {"z planes: the low byte of the integer part",
         "L 4 0,0,1,1,1.9,0 0,0,1,1,-1,0 0,0,1,1,256,0 0,0,1,1,255.7,0 C 2 0,0,1,-0.5,0 0,0,1,1e30,0",
         {"S 0 0 1 1 1 0", "S 0 0 1 1 255 0", "S 0 0 1 1 0 0", "S 0 0 1 1 255 0", "C 0 0 1 0 0",
          "C 0 0 1 0 0"}},
        {"no segments: the circles still count", "LineSegments 0 Circles 1 5,5,2,0,1", {"C 5 5 2 0 1"}},
        {"a negative count reads no records of that kind", "L -3 C 1 5,5,2,0,1", {"C 5 5 2 0 1"}},
        {"no circles", "L 1 0,0,1,1,0,3 Circles 0", {"S 0 0 1 1 0 3"}},
        {"anything after the last circle is left alone", "L 0 C 1 1,2,3,4,5 C 9 garbage", {"C 1 2 3 4 5"}},
        {"three segments announced, two given: reading stops", "L 3 0,0,1,0,0,1 0,0,2,0,0,2 C 1 5,5,2,0,1",
         {"S 0 0 1 0 0 1", "S 0 0 2 0 0 2"}},
        {"a file that ends inside a record", "L 2 0,0,1,0,0,1 0,0,2,0", {"S 0 0 1 0 0 1"}},
        {"a file that ends before the user id", "L 1 0,0,1,0,0,", {}},
        {"a separator missing between numbers", "L 1 0 0,1,0,0,1", {}},
        {"a count that is no number", "L many 0,0,1,0,0,1", {}},
        {"an empty file", "", {}},
        {"a number beyond the float range", "L 1 0,0,1e99,0,0,1", {}},
        {"an id beyond 32 bits", "L 1 0,0,1,0,0,4294967296 C 0", {}},
    };
    for (const FileCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Each row gets fresh engines, so shapes left by an earlier row can never show up in the
        // next row's list.
        ScopedEngines engines;
        ScriptTest::TemporaryFolder folder;
        SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
        // Write creates the file in the temporary folder and returns its full path, which the
        // layer reads at once.
        layer->ReadStaticCollision(folder.Write("level1_layer0.txt", test.text).c_str());
        EXPECT_EQ(test.shapes, Shapes(engines, *layer));
    }
}

TEST(StaticCollisionFile, AMissingFileAddsNothing)
{
    ScopedEngines engines;
    ScriptTest::TemporaryFolder folder;
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    layer->ReadStaticCollision(folder.PathOf("missing.txt").c_str());
    EXPECT_TRUE(Shapes(engines, *layer).empty());
    // Besides the empty list, collision layer 0 still reports a raw count of 1, the value an
    // untouched table gives.
    EXPECT_EQ(1, engines.Collision().GetLayer(0)->GetStaticLineSegmentsNumber());
}

// A missing or damaged file says so on standard error, naming the file, once
// however often a layer reads it; a whole file says nothing.
TEST(StaticCollisionFile, AMissingOrDamagedFileIsReportedOncePerFile)
{
    ScriptTest::TemporaryFolder folder;
    const struct
    {
        const char* name;
        const char* text; // null: no file
        const char* reason; // null: no line
    } rows[] = {
        {"level2_layer1.txt", nullptr,
         "cannot be opened (No such file or directory); the layer has no static collision shapes"},
        {"cut.txt", "L 2 0,0,1,0,0,1 0,0,2,0",
         "a damaged collision file; the layer keeps only the shapes read before the damage"},
        {"empty.txt", "", "a damaged collision file; the layer keeps only the shapes read before the damage"},
        {"whole.txt", "LineSegments 0\nCircles 0\n", nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A null text leaves the file unwritten, so only its path is used and opening it fails.
        const std::string path = row.text ? folder.Write(row.name, row.text) : folder.PathOf(row.name);
        ::testing::internal::CaptureStderr();
        // Each of the two reads has its own engines and layer, so the once-per-file rule must hold
        // across separate engine sets.
        for (int i = 0; i < 2; ++i)
        {
            ScopedEngines engines;
            SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
            layer->ReadStaticCollision(path.c_str());
        }
        // A reported file gives exactly one line, "Lumora: <path>: <reason>". A whole file must
        // leave standard error empty. The empty file counts as damaged, unlike the whole file with
        // zero counts.
        EXPECT_EQ(row.reason ? "Lumora: " + path + ": " + row.reason + "\n" : std::string(),
                  ::testing::internal::GetCapturedStderr());
    }
}

TEST(StaticCollisionFile, AFullTableKeepsTheShapesItHasAndTheRestAreFreed)
{
    ScopedEngines engines;
    ScriptTest::TemporaryFolder folder;
    // There are 3005 records, each with its own y and user id, which is more than the segment
    // table can hold.
    std::string text = "L 3005";
    for (int i = 0; i < 3005; ++i)
        text += " 0,0,1," + std::to_string(i) + ",0," + std::to_string(i);
    text += " C 0";
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    layer->ReadStaticCollision(folder.Write("full.txt", text).c_str());
    // The table fills to MaxStaticLineSegments live shapes and the records beyond that add
    // nothing; only the kept count is checked.
    EXPECT_EQ(std::size_t(Collision2D::MaxStaticLineSegments), Shapes(engines, *layer).size());
}

TEST(StaticCollisionFile, PlanesOfNumbersThatAreNoIntegersAreZero)
{
    const struct
    {
        double z;
        int plane;
    } rows[] = {
        {1.9, 1},
        {-1.0, 255},
        {256.0, 0},
        {255.7, 255},
        {-0.9, 0},
        {511.0, 255},
        {-257.5, 255},
        {9.2233720368547748e18, 0}, // 2^63 and beyond
        {-9.2233720368547758e18, 0},
        {9.2233720368547738e18, 0}, // just below: a multiple of 2048
        {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::nan(""), 0},
    };
    // ToZCollision keeps the low byte of the integer part. 511 is 0x1FF and gives 255; -257.5
    // truncates to -257, whose low byte is 0xFF; -0.9 truncates to 0. At or beyond 2^63, the
    // infinities and NaN give 0. The value just below 2^63 is a multiple of 2048, so its low byte
    // is zero as well.
    for (const auto& row : rows)
        EXPECT_EQ(row.plane, int(Layer::ToZCollision(row.z))) << row.z;
}

} // namespace
