// 4x4 matrix: layout, builders, products, inverses and stream form.

#include "Core_MemoryFile.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3D.h"
#include "Math_Vector4D.h"
#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Math;

namespace
{
    // The diagonal floats of a 4x4 array sit at 0, 5, 10 and 15, each a multiple of 5, so i % 5 ==
    // 0 picks them whatever the storage order; the comparison is exact.
    bool IsIdentity(const Matrix4x4& m)
    {
        for (int i = 0; i < 16; ++i)
            if (m.m[i] != ((i % 5 == 0) ? 1.0f : 0.0f))
                return false;
        return true;
    }

    ::testing::AssertionResult MatricesNear(const Matrix4x4& a, const Matrix4x4& b, float tolerance = 1e-5f)
    {
        // Reports only the first float index that is off by more than the tolerance; a tolerance
        // of 0 makes it an exact comparison.
        for (int i = 0; i < 16; ++i)
            if (std::fabs(a.m[i] - b.m[i]) > tolerance)
                return ::testing::AssertionFailure() << "float " << i << ": " << a.m[i] << " vs " << b.m[i];
        return ::testing::AssertionSuccess();
    }

    // Fills floats in storage order from float 0, and any floats past the list keep the default
    // identity values; nothing checks the count, so lists must hold at most 16 values.
    Matrix4x4 FromFloats(std::initializer_list<float> values)
    {
        Matrix4x4 m;
        int i = 0;
        for (float v : values)
            m.m[i++] = v;
        return m;
    }
}

TEST(Matrix4x4, IdentityDefaultsAndReset)
{
    EXPECT_TRUE(IsIdentity(Matrix4x4()));
    EXPECT_TRUE(IsIdentity(Matrix4x4::Identity()));
    // Builds a non-identity matrix so that SetIdentity has something to overwrite.
    Matrix4x4 m = Matrix4x4::RotationZ(30.0f) * Matrix4x4::Translation(4.0f, 5.0f, 6.0f);
    m.SetIdentity();
    EXPECT_TRUE(IsIdentity(m));
}

TEST(Matrix4x4, ColumnMajorLayout)
{
    const Matrix4x4 t = Matrix4x4::Translation(1.0f, 2.0f, 3.0f);
    // Translation in floats 12 to 14 means columns are stored one after another: float c*4 + r
    // holds row r, column c.
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t.At(0, 3), 1.0f); // row 0, column 3
    EXPECT_TRUE(Near(t * Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 2.0f, 3.0f)));

    Matrix4x4 transposed = t;
    transposed.Transpose();
    // Transposing moves column 3's first three rows into row 3 of columns 0 to 2, which are floats
    // 3, 7 and 11.
    EXPECT_EQ(transposed.m[3], 1.0f);
    EXPECT_EQ(transposed.m[7], 2.0f);
    EXPECT_EQ(transposed.m[11], 3.0f);
    EXPECT_EQ(transposed.m[12], 0.0f);
}

TEST(Matrix4x4, RotationZTurnsCounterClockwise)
{
    const Matrix4x4 r = Matrix4x4::RotationZ(90.0f);
    EXPECT_TRUE(Near(r * Vector3D(1.0f, 0.0f, 0.0f), Vector3D(0.0f, 1.0f, 0.0f)));
    // Float 1 is row 1, column 0 (sin 90) and float 4 is row 0, column 1 (-sin 90), which is the
    // counter-clockwise layout for column vectors.
    EXPECT_FLOAT_EQ(r.m[1], 1.0f);
    EXPECT_FLOAT_EQ(r.m[4], -1.0f);
    EXPECT_EQ(r.m[10], 1.0f);
    EXPECT_EQ(r.m[15], 1.0f);
}

TEST(Matrix4x4, ProductAppliesTheRightFactorFirst)
{
    // Translation * Rotation rotates first, then moves.
    const Matrix4x4 tr = Matrix4x4::Translation(10.0f, 0.0f, 0.0f) * Matrix4x4::RotationZ(90.0f);
    // (1, 0, 0) first rotates to (0, 1, 0), then moves to (10, 1, 0).
    EXPECT_TRUE(Near(tr * Vector3D(1.0f, 0.0f, 0.0f), Vector3D(10.0f, 1.0f, 0.0f)));
    // Rotation * Translation moves first, then rotates.
    const Matrix4x4 rt = Matrix4x4::RotationZ(90.0f) * Matrix4x4::Translation(10.0f, 0.0f, 0.0f);
    // (1, 0, 0) first moves to (11, 0, 0), then rotates to (0, 11, 0).
    EXPECT_TRUE(Near(rt * Vector3D(1.0f, 0.0f, 0.0f), Vector3D(0.0f, 11.0f, 0.0f)));

    // A non-symmetric pair checked element by element against the formula.
    Matrix4x4 a, b;
    for (int i = 0; i < 16; ++i)
    {
        // a counts 1 to 16 and b cycles through -2 to 2, so neither matrix is symmetric and a
        // swapped index would show; the small integers keep every sum exact in float, which lets
        // EXPECT_EQ skip a tolerance.
        a.m[i] = float(i + 1);
        b.m[i] = float((i * 7) % 5) - 2.0f;
    }
    const Matrix4x4 p = a * b;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + r] * b.m[c * 4 + k];
            EXPECT_EQ(p.m[c * 4 + r], sum) << "row " << r << " column " << c;
        }
}

TEST(Matrix4x4, VectorProducts)
{
    const Matrix4x4 m = Matrix4x4::Translation(1.0f, 2.0f, 3.0f) * Matrix4x4::Scale(2.0f, 3.0f, 4.0f);
    // Vector3D is a point: translation applies, no division by w.
    EXPECT_TRUE(Near(m * Vector3D(1.0f, 1.0f, 1.0f), Vector3D(3.0f, 5.0f, 7.0f)));
    // Vector4D with w = 0 is a direction.
    const Vector4D d = m * Vector4D(1.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(d.x, 2.0f);
    EXPECT_FLOAT_EQ(d.y, 3.0f);
    EXPECT_FLOAT_EQ(d.z, 4.0f);
    EXPECT_FLOAT_EQ(d.w, 0.0f);
    // A default Vector4D has w = 1, so it is a point unless w is set to 0.
    const Vector4D defaultPoint;
    EXPECT_EQ(defaultPoint.w, 1.0f);
}

TEST(Matrix4x4, PerspectiveElements)
{
    const Matrix4x4 p = Matrix4x4::Perspective(90.0f, 1.0f, 1.0f, 100.0f);
    EXPECT_FLOAT_EQ(p.m[0], 1.0f);
    EXPECT_FLOAT_EQ(p.m[5], 1.0f);
    // With fov 90, tan 45 is 1, so floats 0 and 5 are 1. Near 1 and far 100 give
    // -(far+near)/(far-near) for float 10 and -2*far*near/(far-near) for float 14.
    EXPECT_FLOAT_EQ(p.m[10], -101.0f / 99.0f);
    EXPECT_EQ(p.m[11], -1.0f);
    EXPECT_FLOAT_EQ(p.m[14], -200.0f / 99.0f);
    EXPECT_EQ(p.m[15], 0.0f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13})
        EXPECT_EQ(p.m[i], 0.0f) << "float " << i;
    // Aspect divides only float 0.
    const Matrix4x4 wide = Matrix4x4::Perspective(90.0f, 2.0f, 1.0f, 100.0f);
    EXPECT_FLOAT_EQ(wide.m[0], 0.5f);
    EXPECT_FLOAT_EQ(wide.m[5], 1.0f);
}

TEST(Matrix4x4, OrthographicElements)
{
    const Matrix4x4 o = Matrix4x4::Orthographic(0.0f, 800.0f, 0.0f, 600.0f);
    // Float 0 is 2/(right-left) = 2/800 and float 5 is 2/(top-bottom) = 2/600; floats 12 and 13
    // are -(right+left)/(right-left) = -1, which maps the left and bottom edges to -1.
    EXPECT_FLOAT_EQ(o.m[0], 0.0025f);
    EXPECT_FLOAT_EQ(o.m[5], 1.0f / 300.0f);
    EXPECT_EQ(o.m[10], -1.0f);
    EXPECT_FLOAT_EQ(o.m[12], -1.0f);
    EXPECT_FLOAT_EQ(o.m[13], -1.0f);
    EXPECT_EQ(o.m[15], 1.0f);
    EXPECT_EQ(o.m[14], 0.0f);
    // The window's top-right corner lands on (1, 1).
    EXPECT_TRUE(Near(o * Vector3D(800.0f, 600.0f, 0.0f), Vector3D(1.0f, 1.0f, 0.0f)));
}

TEST(Matrix4x4, DeterminantByCofactors)
{
    // Scale 2, 3, 4 with w = 1 gives 2*3*4*1 = 24; a rotation keeps area, so its determinant is 1.
    EXPECT_FLOAT_EQ(Matrix4x4::Scale(2.0f, 3.0f, 4.0f).Determinant(), 24.0f);
    EXPECT_FLOAT_EQ(Matrix4x4::RotationZ(37.0f).Determinant(), 1.0f);
    const Matrix4x4 m = FromFloats({2, 0, 0, 1, 0, 1, 3, 0, 1, 0, 1, 0, 0, 2, 0, 1});
    // Worked by hand: 2 * 1 - 1 * 6.
    EXPECT_FLOAT_EQ(m.Determinant(), -4.0f);
}

TEST(Matrix4x4, InvertAndInverseUseDifferentThresholds)
{
    const Matrix4x4 tiny = Matrix4x4::Scale(1e-4f, 1e-4f, 1e-4f); // determinant 1e-12
    // Inverse returns tiny itself, bit for bit, for a determinant of 1e-12, while Invert below
    // still inverts it to 1/1e-4 = 10000 per axis.
    EXPECT_TRUE(MatricesNear(Matrix4x4::Inverse(tiny), tiny, 0.0f));

    Matrix4x4 inverted = tiny;
    inverted.Invert();
    EXPECT_NEAR(inverted.m[0], 10000.0f, 0.5f);
    EXPECT_NEAR(inverted.m[5], 10000.0f, 0.5f);
    EXPECT_NEAR(inverted.m[10], 10000.0f, 0.5f);
    EXPECT_EQ(inverted.m[15], 1.0f);

    // With w also zero the determinant is exactly 0, and Invert then leaves the matrix as it was.
    Matrix4x4 zero = Matrix4x4::Scale(0.0f, 0.0f, 0.0f);
    zero.m[15] = 0.0f;
    Matrix4x4 stays = zero;
    stays.Invert();
    EXPECT_TRUE(MatricesNear(stays, zero, 0.0f));
}

TEST(Matrix4x4, InverseUndoesTheTransform)
{
    EXPECT_TRUE(MatricesNear(Matrix4x4::Inverse(Matrix4x4::Translation(3.0f, -4.0f, 5.0f)),
                             Matrix4x4::Translation(-3.0f, 4.0f, -5.0f)));
    const Matrix4x4 m = Matrix4x4::Translation(3.0f, -4.0f, 5.0f) * Matrix4x4::RotationZ(33.0f) *
                        Matrix4x4::Scale(2.0f, 0.5f, 3.0f);
    // Translation, rotation and non-uniform scale together need the full cofactor inverse; Inverse
    // is checked on the left of m and Invert on the right.
    EXPECT_TRUE(MatricesNear(Matrix4x4::Inverse(m) * m, Matrix4x4::Identity()));
    Matrix4x4 inverted = m;
    inverted.Invert();
    EXPECT_TRUE(MatricesNear(m * inverted, Matrix4x4::Identity()));
}

TEST(Matrix4x4, ScalarProductScalesEveryElement)
{
    // Every float is doubled, w included, so float 15 becomes 2.
    const Matrix4x4 m = Matrix4x4::Translation(1.0f, 2.0f, 3.0f) * 2.0f;
    EXPECT_EQ(m.m[0], 2.0f);
    EXPECT_EQ(m.m[12], 2.0f);
    EXPECT_EQ(m.m[14], 6.0f);
    EXPECT_EQ(m.m[15], 2.0f);
}

TEST(Matrix4x4Stream, OneWriteOf64BytesInStorageOrder)
{
    // Counts calls so the test can tell one 64-byte block write from sixteen separate float
    // writes.
    class CountingFile : public Core::MemoryFile
    {
    public:
        int writes = 0;
        int reads = 0;
        void Write(const void* bytes, uint32_t count) override
        {
            ++writes;
            MemoryFile::Write(bytes, count);
        }
        void Read(void* bytes, uint32_t count) override
        {
            ++reads;
            MemoryFile::Read(bytes, count);
        }
    } file;

    Matrix4x4 written;
    for (int i = 0; i < 16; ++i)
        written.m[i] = float(i) * 1.5f - 3.25f;
    file << written;
    EXPECT_EQ(file.writes, 1);
    ASSERT_EQ(file.GetSize(), 64u);
    float stored[16];
    // memcpy reads the raw bytes as floats without aliasing the buffer; they must come out in the
    // same column order as m.
    std::memcpy(stored, file.GetData(), 64);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(stored[i], written.m[i]) << "float " << i;

    // Starts from a matrix unlike written, so a read that left floats untouched would fail the
    // exact comparison.
    Matrix4x4 read = Matrix4x4::Scale(0.0f, 0.0f, 0.0f);
    file >> read;
    EXPECT_EQ(file.reads, 1);
    EXPECT_TRUE(MatricesNear(read, written, 0.0f));
}
