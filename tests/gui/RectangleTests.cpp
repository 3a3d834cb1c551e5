// The toolkit's rectangles: containment with inclusive edges, the one-unit
// validity rule, intersection, clipping with texture coordinates carried
// along, and their stream records.
#include "Core_MemoryFile.h"
#include "GUI_NRectangle.h"
#include "GUI_TRectangle.h"

#include <gtest/gtest.h>

#include <cstring>

using GUI::NRectangle;
using GUI::TRectangle;

namespace
{
    // Each field is compared with float tolerance, expected first, so a failure names the field
    // that differs.
    void ExpectRectangle(const NRectangle& expected, const NRectangle& actual)
    {
        EXPECT_FLOAT_EQ(expected.left, actual.left);
        EXPECT_FLOAT_EQ(expected.bottom, actual.bottom);
        EXPECT_FLOAT_EQ(expected.width, actual.width);
        EXPECT_FLOAT_EQ(expected.height, actual.height);
    }
}

TEST(NRectangle, InsideCountsAllFourEdges)
{
    const NRectangle r(0, 0, 10, 10);
    struct Case
    {
        float x, y;
        bool inside;
    };
    // With left 0 and width 10 the right edge is 10; points on any edge count as inside, and 10.5
    // or -0.1 do not.
    const Case cases[] = {{0, 0, true},     {10, 10, true},  {10, 0, true},   {0, 10, true}, {5, 5, true},
                          {10.5f, 5, false}, {5, -0.1f, false}, {-0.1f, 5, false}, {5, 10.1f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, r.IsInside(c.x, c.y)) << c.x << ", " << c.y;
    EXPECT_FLOAT_EQ(10.0f, r.GetRight());
    EXPECT_FLOAT_EQ(10.0f, r.GetTop());
}

TEST(NRectangle, IntersectionWrittenEvenWhenThinnerThanOneUnit)
{
    struct Case
    {
        NRectangle a, b, expected;
        bool valid;
    };
    // Out is written even when the result is invalid: for (9.5, 2, 10, 4) the left is max(0, 9.5)
    // and the right min(10, 19.5), a width of 0.5, under one unit; disjoint rectangles give a
    // negative width, (20, 20) to min(10, 25) being -10.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true},
        {{0, 0, 10, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}, false}, // edges touch
        {{0, 0, 10, 10}, {9.5f, 2, 10, 4}, {9.5f, 2, 0.5f, 4}, false},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, -10, -10}, false},
        {{-5, -5, 30, 30}, {2, 3, 4, 5}, {2, 3, 4, 5}, true},
        {{0, 0, 10, 10}, {0, 9, 10, 5}, {0, 9, 10, 1}, true}, // exactly one unit high
    };
    for (const Case& c : cases)
    {
        // Filled with 99s so that a case leaving out unwritten would fail the comparison.
        NRectangle out(99, 99, 99, 99);
        EXPECT_EQ(c.valid, NRectangle::Intersect(out, c.a, c.b));
        ExpectRectangle(c.expected, out);
    }
    // Validity needs at least one unit of both width and height: 0.5 wide fails, 1 by 1 passes.
    EXPECT_FALSE(NRectangle(0, 0, 0.5f, 10).IsValid());
    EXPECT_TRUE(NRectangle(0, 0, 1, 1).IsValid());
}

TEST(NRectangle, IntersectionMayBeWrittenOverAnOperand)
{
    NRectangle a(0, 0, 10, 10);
    // Out and the first operand are the same object, and the result is still right, so no input is
    // read after out is written.
    EXPECT_TRUE(NRectangle::Intersect(a, a, NRectangle(5, 5, 10, 10)));
    ExpectRectangle(NRectangle(5, 5, 5, 5), a);
}

TEST(TRectangle, ClippingCarriesTheTextureCoordinatesAlong)
{
    struct Case
    {
        const char* name;
        NRectangle clip;
        NRectangle expected;
        // u at the left and right edges, v at the bottom and top edges.
        float u0, u1, v0, v1;
    };
    // A source showing u 0.2..0.6 and v 0.1..0.9 over (0, 0, 100, 100).
    const Case cases[] = {
        {"inside", {-10, -10, 200, 200}, {0, 0, 100, 100}, 0.2f, 0.6f, 0.1f, 0.9f},
        {"left and right", {25, -10, 50, 200}, {25, 0, 50, 100}, 0.3f, 0.5f, 0.1f, 0.9f},
        {"bottom", {-10, 50, 200, 200}, {0, 50, 100, 50}, 0.2f, 0.6f, 0.5f, 0.9f},
        {"top and right", {-10, -10, 60, 85}, {0, 0, 50, 75}, 0.2f, 0.4f, 0.1f, 0.7f},
    };
    TRectangle source(0, 0, 100, 100);
    // Corners go 0 bottom-left, 1 bottom-right, 2 top-right and 3 top-left, so u spans 0.2..0.6
    // and v spans 0.1..0.9 over the 100-unit square.
    source.SetTexCoord(0, Math::Vector2D(0.2f, 0.1f));
    source.SetTexCoord(1, Math::Vector2D(0.6f, 0.1f));
    source.SetTexCoord(2, Math::Vector2D(0.6f, 0.9f));
    source.SetTexCoord(3, Math::Vector2D(0.2f, 0.9f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TRectangle out;
        // Texture coordinates are interpolated along each cut edge: keeping x 25..75 gives u = 0.2
        // + 0.4 * 0.25 = 0.3 and 0.2 + 0.4 * 0.75 = 0.5, and a top at 75 gives v = 0.1 + 0.8 *
        // 0.75 = 0.7.
        ASSERT_TRUE(TRectangle::ClipTexturedRectangle(out, source, c.clip));
        ExpectRectangle(c.expected, out);
        // The rows follow the corner order used by SetTexCoord above.
        const float expected[4][2] = {{c.u0, c.v0}, {c.u1, c.v0}, {c.u1, c.v1}, {c.u0, c.v1}};
        for (int corner = 0; corner < 4; ++corner)
        {
            EXPECT_NEAR(expected[corner][0], out.GetTexCoord(corner).x, 1e-6f) << corner;
            EXPECT_NEAR(expected[corner][1], out.GetTexCoord(corner).y, 1e-6f) << corner;
        }
    }
}

TEST(TRectangle, WholeTextureClippedToItsMiddle)
{
    TRectangle out;
    // A TRectangle built from its edges alone covers the whole texture, 0..1 in u and v, so
    // keeping x 25..75 keeps u 0.25..0.75.
    ASSERT_TRUE(TRectangle::ClipTexturedRectangle(out, TRectangle(0, 0, 100, 100), NRectangle(25, 0, 50, 100)));
    ExpectRectangle(NRectangle(25, 0, 50, 100), out);
    EXPECT_FLOAT_EQ(0.25f, out.GetTexCoord(0).x);
    EXPECT_FLOAT_EQ(0.75f, out.GetTexCoord(1).x);
    EXPECT_FLOAT_EQ(0.0f, out.GetTexCoord(0).y);
    EXPECT_FLOAT_EQ(1.0f, out.GetTexCoord(2).y);
}

TEST(TRectangle, ClippedAwayLeavesTheOutputUntouched)
{
    TRectangle out(7, 7, 7, 7);
    out.SetTexCoord(2, Math::Vector2D(3, 3));
    // The source spans y -32 to 0 and only touches the clip's bottom edge, leaving zero height:
    // the call returns false and, unlike Intersect, writes nothing to out.
    EXPECT_FALSE(TRectangle::ClipTexturedRectangle(out, TRectangle(0, -32, 32, 32), NRectangle(0, 0, 800, 600)));
    ExpectRectangle(NRectangle(7, 7, 7, 7), out);
    EXPECT_EQ(Math::Vector2D(3, 3), out.GetTexCoord(2));
}

TEST(Rectangles, StreamRecordsAreTheFieldsInOrder)
{
    TRectangle textured(1, 2, 3, 4);
    textured.SetTexCoord(3, Math::Vector2D(0.5f, 0.25f));
    Core::MemoryFile file;
    file << NRectangle(5, 6, 7, 8) << textured;
    // An NRectangle record is its four floats (16 bytes); a TRectangle adds its four corners'
    // coordinates, 12 floats (48 bytes) in all.
    ASSERT_EQ(16u + 48u, file.GetSize());
    float values[16];
    std::memcpy(values, file.GetData(), sizeof(values));
    // The 16 floats are the whole file: the plain rectangle, then the textured one's edges, the
    // default coordinates of corners 0 to 2 and the (0.5, 0.25) set on corner 3.
    const float expected[16] = {5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 1, 0, 1, 1, 0.5f, 0.25f};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], values[i]) << i;

    NRectangle plain;
    TRectangle back;
    file >> plain >> back;
    EXPECT_FALSE(file.HasError());
    EXPECT_EQ(NRectangle(5, 6, 7, 8), plain);
    // The casts compare only the rectangle part, since the coordinates are checked corner by
    // corner below.
    EXPECT_EQ(static_cast<const NRectangle&>(textured), static_cast<const NRectangle&>(back));
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(textured.GetTexCoord(corner), back.GetTexCoord(corner));
}
