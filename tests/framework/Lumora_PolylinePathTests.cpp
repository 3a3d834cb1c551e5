// Polyline paths: building from path files, positions along the length, the
// stream form, and path files or streams that are missing, cut or lying about
// their counts.

#include <gtest/gtest.h>

#include <algorithm>

#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Lumora_PolylinePath.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <stdlib.h>

namespace
{

using Lumora::PolylinePath;
using Math::Vector2D;
using PathPointer = Core::SmartPointer<PolylinePath>;

// A folder of its own under /tmp with a "Resources/Paths" inside, removed at
// the end of the test.
class PathFolder
{
public:
    PathFolder()
    {
        // mkdtemp replaces the XXXXXX with a name of its own, giving each PathFolder a separate
        // directory with Resources/Paths inside.
        char pattern[] = "/tmp/lumora-paths-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made != nullptr)
            m_Root = made;
        std::filesystem::create_directories(m_Root + "/Resources/Paths");
    }
    ~PathFolder()
    {
        // The error_code overload of remove_all reports failure through ignored instead of
        // throwing from the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }

    // Writes the bytes as the path file `name` and returns its engine path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        // The file is opened binary and truncated, so writing the same name again replaces the
        // earlier contents.
        std::ofstream out(m_Root + "/Resources/Paths/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return EnginePath(name);
    }
    // Builds the name with backslashes, the form that PolylinePath is given. The stderr test turns
    // these into slashes to match the name that gets reported.
    std::string EnginePath(const std::string& name) const { return m_Root + "\\Resources\\Paths\\" + name; }

private:
    std::string m_Root;
};

// A path file: `count`, then the points (which may be fewer or more).
std::vector<uint8_t> PathFile(uint32_t count, const std::vector<Vector2D>& points)
{
    // The layout is 4 bytes of count, then 8 bytes per point: x and then y, as 4-byte floats.
    // Three points make 4 + 24 = 28 bytes. The count is written as given, so it can disagree with
    // the number of points.
    std::vector<uint8_t> bytes(4 + 8 * points.size());
    std::memcpy(bytes.data(), &count, 4);
    for (size_t i = 0; i < points.size(); ++i)
    {
        std::memcpy(bytes.data() + 4 + 8 * i, &points[i].x, 4);
        std::memcpy(bytes.data() + 8 + 8 * i, &points[i].y, 4);
    }
    return bytes;
}

PathPointer LoadPath(const PathFolder& folder, const std::vector<Vector2D>& points)
{
    // Writes the points to the file "path" with their true count and builds a path from it. A
    // later call in the same folder overwrites that file.
    return PathPointer(
        LUMORA_NEW PolylinePath(Core::String(folder.Write("path", PathFile(uint32_t(points.size()), points)))));
}

// Captures what Save writes to a memory file, so streams can be compared byte for byte.
std::vector<uint8_t> SaveBytes(PolylinePath& path)
{
    Core::MemoryFile file;
    path.Save(&file);
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Every empty path must show no segments, no ranges and length 0. GetPointAt must give (0, 0)
// heading (1, 0). The 9s prove the outputs are written rather than left as they were.
void ExpectEmpty(const PolylinePath& path, const std::string& what)
{
    EXPECT_TRUE(path.GetSegments().empty()) << what;
    EXPECT_TRUE(path.GetRanges().empty()) << what;
    EXPECT_EQ(0.0f, path.GetTotalLength()) << what;
    Vector2D position(9, 9), direction(9, 9);
    path.GetPointAt(0.0f, position, direction);
    EXPECT_EQ(Vector2D(0, 0), position) << what;
    EXPECT_EQ(Vector2D(1, 0), direction) << what;
}

// --- building and positions ----------------------------------------------------

class PolylinePathCorner : public ::testing::Test
{
protected:
    PathFolder folder;
    // A corner: 3 along x, then 4 along y, for a total length of 7.
    PathPointer path = LoadPath(folder, {Vector2D(0, 0), Vector2D(3, 0), Vector2D(3, 4)});
};

TEST_F(PolylinePathCorner, SegmentsRangesAndTotalLength)
{
    ASSERT_EQ(2u, path->GetSegments().size());
    EXPECT_EQ(Vector2D(0, 0), path->GetSegments()[0].first);
    EXPECT_EQ(Vector2D(3, 0), path->GetSegments()[0].second);
    EXPECT_EQ(Vector2D(3, 0), path->GetSegments()[1].first);
    EXPECT_EQ(Vector2D(3, 4), path->GetSegments()[1].second);
    EXPECT_EQ(7.0f, path->GetTotalLength());
    ASSERT_EQ(2u, path->GetRanges().size());
    EXPECT_EQ(0.0f, path->GetRanges()[0].first);
    // Ranges are fractions of the total length: [0, 3/7] and [3/7, 1].
    EXPECT_EQ(3.0f / 7.0f, path->GetRanges()[0].second);
    EXPECT_EQ(3.0f / 7.0f, path->GetRanges()[1].first);
    EXPECT_FLOAT_EQ(1.0f, path->GetRanges()[1].second);
}

TEST_F(PolylinePathCorner, PointAndDirectionAlongTheLength)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        float t;
        Vector2D position;
        Vector2D direction;
    };
    // The direction is the segment's own vector, not a unit one: (3, 0) on the first segment and
    // (0, 4) on the second. t = 3/7 ends one range and starts the next, and the earlier segment is
    // used. t = 0.5 is 3.5 of 7, which is 0.5 into the second segment, giving (3, 0.5). A t
    // outside [0, 1], or NaN, gives the empty-path answer.
    const Case cases[] = {
        {"start", 0.0f, Vector2D(0, 0), Vector2D(3, 0)},
        {"inside the first segment", 1.5f / 7.0f, Vector2D(1.5f, 0), Vector2D(3, 0)},
        {"shared end: the earlier segment", 3.0f / 7.0f, Vector2D(3, 0), Vector2D(3, 0)},
        {"inside the second segment", 0.5f, Vector2D(3, 0.5f), Vector2D(0, 4)},
        {"end", 1.0f, Vector2D(3, 4), Vector2D(0, 4)},
        {"above 1", 1.5f, Vector2D(0, 0), Vector2D(1, 0)},
        {"below 0", -0.1f, Vector2D(0, 0), Vector2D(1, 0)},
        {"NaN", nan, Vector2D(0, 0), Vector2D(1, 0)},
    };
    for (const Case& c : cases)
    {
        // The -7s show that both outputs are overwritten.
        Vector2D position(-7, -7), direction(-7, -7);
        path->GetPointAt(c.t, position, direction);
        EXPECT_NEAR(c.position.x, position.x, 1e-5f) << c.what;
        EXPECT_NEAR(c.position.y, position.y, 1e-5f) << c.what;
        EXPECT_EQ(c.direction, direction) << c.what;
    }
}

TEST(PolylinePath, PathsWithoutLengthAreEmpty)
{
    PathFolder folder;
    struct Case
    {
        const char* what;
        std::vector<Vector2D> points;
    };
    // Fewer than two distinct points, or a NaN or infinite coordinate that makes the length not
    // finite, must all give an empty path.
    const Case cases[] = {
        {"no point", {}},
        {"one point", {Vector2D(5, 5)}},
        {"points that all coincide", {Vector2D(2, 3), Vector2D(2, 3), Vector2D(2, 3)}},
        {"a NaN coordinate", {Vector2D(0, 0), Vector2D(std::nanf(""), 1)}},
        {"an infinite length", {Vector2D(0, 0), Vector2D(std::numeric_limits<float>::infinity(), 0)}},
    };
    for (const Case& c : cases)
        ExpectEmpty(*LoadPath(folder, c.points), c.what);
}

// Where a range has no width or the fractions do not add up to 1 exactly,
// the ends still give a point on the path, never the NaN of 0 / 0 or the
// answer for a t outside it.
TEST(PolylinePath, EdgesOfRangesGiveAPointOnThePath)
{
    // The segment lengths are 0, 5 and 0, so the ranges are [0, 0], [0, 1] and [1, 1].
    const std::vector<Vector2D> noLengthAtBothEnds = {Vector2D(1, 1), Vector2D(1, 1), Vector2D(4, 5), Vector2D(4, 5)};
    // Lengths 10, 1 and 1: 10/12 + 1/12 + 1/12 is 0.99999994 in single
    // precision, and a platform held at the end of its path asks for 1.
    const std::vector<Vector2D> roundedDown = {Vector2D(0, 0), Vector2D(10, 0), Vector2D(10, 1), Vector2D(10, 2)};
    struct Case
    {
        const char* what;
        const std::vector<Vector2D>& points;
        float t;
        Vector2D position;
        Vector2D direction;
    };
    // t = 0 lands on the first segment, which has no length, giving its start (1, 1) with
    // direction (0, 0). t = 1 lands on the end (4, 5) of the middle segment, heading (3, 4), not
    // on the last segment of no length. For roundedDown, t = 1 gives the last point (10, 2)
    // heading (0, 1).
    const Case cases[] = {
        {"a segment of no length gives its start", noLengthAtBothEnds, 0.0f, Vector2D(1, 1), Vector2D(0, 0)},
        {"the end belongs to the segment before one of no length", noLengthAtBothEnds, 1.0f, Vector2D(4, 5),
         Vector2D(3, 4)},
        {"fractions that fall short of 1", roundedDown, 1.0f, Vector2D(10, 2), Vector2D(0, 1)},
    };
    PathFolder folder;
    for (const Case& c : cases)
    {
        PathPointer path = LoadPath(folder, c.points);
        ASSERT_EQ(3u, path->GetRanges().size()) << c.what;
        // In every case the last range ends at exactly 1.0, even where the fractions add up to
        // less.
        EXPECT_EQ(1.0f, path->GetRanges().back().second) << c.what;
        Vector2D position, direction;
        path->GetPointAt(c.t, position, direction);
        EXPECT_EQ(c.position, position) << c.what;
        EXPECT_EQ(c.direction, direction) << c.what;
    }
}

// --- stream form -----------------------------------------------------------------

TEST_F(PolylinePathCorner, SavesSixtyBytesAndReadsThemBack)
{
    // The stream layout: segment count at offset 0, then two segments of four floats each, from
    // byte 4 to 36. The range count sits at 36, followed by two ranges of two floats each, from 40
    // to 56. The total length is at 56, making 60 bytes in all.
    const std::vector<uint8_t> bytes = SaveBytes(*path);
    ASSERT_EQ(60u, bytes.size());
    uint32_t segments = 0, ranges = 0;
    float total = 0, lastTo = 0, secondEndY = 0;
    std::memcpy(&segments, bytes.data(), 4);
    // Offset 4 + 16 + 12 = 32 holds the y of the second segment's end point (3, 4).
    std::memcpy(&secondEndY, bytes.data() + 4 + 16 + 12, 4);
    std::memcpy(&ranges, bytes.data() + 36, 4);
    // The second range starts at byte 48, so its end fraction is at 52.
    std::memcpy(&lastTo, bytes.data() + 52, 4);
    std::memcpy(&total, bytes.data() + 56, 4);
    EXPECT_EQ(2u, segments);
    EXPECT_EQ(4.0f, secondEndY);
    EXPECT_EQ(2u, ranges);
    EXPECT_EQ(path->GetRanges()[1].second, lastTo);
    EXPECT_EQ(7.0f, total);

    // Through the object graph, as a saved platform holds it.
    Core::MemoryFile out;
    // The path is written in object form and read back. The loaded path saves exactly the same
    // bytes and answers positions as before.
    out.WriteObject(path.Get());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    PolylinePath* read = nullptr;
    Core::ReadObject(in, read);
    ASSERT_NE(nullptr, read);
    PathPointer loaded(read);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(bytes, SaveBytes(*loaded));
    EXPECT_EQ(7.0f, loaded->GetTotalLength());
    Vector2D position, direction;
    loaded->GetPointAt(0.5f, position, direction);
    EXPECT_NEAR(0.5f, position.y, 1e-5f);
    EXPECT_EQ(Vector2D(0, 4), direction);
}

TEST_F(PolylinePathCorner, DamagedStreamLeavesThePathEmpty)
{
    const std::vector<uint8_t> good = SaveBytes(*path);
    // Returns a copy of the good stream with one 4-byte value written at the given offset.
    auto withU32 = [&good](size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    struct Case
    {
        std::string what;
        std::vector<uint8_t> bytes;
    };
    // Offset 0 holds the segment count and 36 the range count. Range counts of 1 or 3 for two
    // segments are refused, as are huge counts. Every prefix of the good stream is tried as well.
    std::vector<Case> cases = {
        {"segment count 0xFFFFFFFF", withU32(0, 0xFFFFFFFFu)},
        {"range count 0xFFFFFFFF", withU32(36, 0xFFFFFFFFu)},
        {"one range for two segments", withU32(36, 1)},
        {"three ranges for two segments", withU32(36, 3)},
    };
    for (size_t length = 0; length < good.size(); ++length)
        cases.push_back({"cut at " + std::to_string(length), std::vector<uint8_t>(good.begin(), good.begin() + long(length))});
    for (const Case& c : cases)
    {
        PathFolder folder;
        // The target starts with one segment, so finding it empty after Load shows that the
        // damaged stream cleared what was there.
        PathPointer target = LoadPath(folder, {Vector2D(1, 1), Vector2D(2, 2)});
        Core::MemoryFile in(c.bytes.data(), uint32_t(c.bytes.size()));
        target->Load(&in);
        EXPECT_TRUE(in.HasError()) << c.what;
        ExpectEmpty(*target, c.what);
    }
}

// --- path files ------------------------------------------------------------------

TEST(PolylinePathFile, MissingOrShortFilesGiveTheWholePointsTheyHold)
{
    const std::vector<Vector2D> three = {Vector2D(0, 0), Vector2D(3, 0), Vector2D(3, 4)};
    // A count of 3 with its last 4 bytes dropped leaves two and a half points. The trailing case
    // has a count of 2, three points and one extra byte.
    std::vector<uint8_t> halfPoint = PathFile(3, three);
    halfPoint.resize(halfPoint.size() - 4);
    std::vector<uint8_t> trailing = PathFile(2, three);
    trailing.push_back(0x7F);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes; // empty: no file
        size_t segments;
        float totalLength;
    };
    // Only whole points, up to the count, are read. A count of 5 with 2 points gives one segment
    // of length 3, and so do 2.5 points. A count of 2 reads only the first two of three points. A
    // count of 0 reads none.
    const Case cases[] = {
        {"missing file", {}, 0, 0.0f},
        {"two bytes", {5, 0}, 0, 0.0f},
        {"count 5 with 2 points", PathFile(5, {Vector2D(0, 0), Vector2D(3, 0)}), 1, 3.0f},
        {"count 3 with 2.5 points", halfPoint, 1, 3.0f},
        {"count 2 with 3 points and a byte more", trailing, 1, 3.0f},
        {"count 0 with 3 points", PathFile(0, three), 0, 0.0f},
        {"count 3 with 3 points", PathFile(3, three), 2, 7.0f},
    };
    for (const Case& c : cases)
    {
        PathFolder folder;
        // Empty bytes mean nothing is written, so EnginePath names a file that does not exist.
        const std::string file = c.bytes.empty() ? folder.EnginePath("MovingPlatform_path4_1")
                                                 : folder.Write("MovingPlatform_path4_1", c.bytes);
        PathPointer path(LUMORA_NEW PolylinePath(Core::String(file)));
        EXPECT_EQ(c.segments, path->GetSegments().size()) << c.what;
        EXPECT_EQ(c.segments, path->GetRanges().size()) << c.what;
        EXPECT_EQ(c.totalLength, path->GetTotalLength()) << c.what;
    }
}

// A path file that is missing or cut short: one line on standard error names
// the file and why, once however often a path reads it; a whole file says
// nothing.
TEST(PolylinePathFile, AMissingOrCutFileIsReportedOncePerFile)
{
    const std::vector<Vector2D> three = {Vector2D(0, 0), Vector2D(3, 0), Vector2D(3, 4)};
    std::vector<uint8_t> cut = PathFile(3, three);
    cut.resize(cut.size() - 4);
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes; // empty: no file
        const char* reason;         // null: no line
    } rows[] = {
        {"whole", PathFile(3, three), nullptr},
        {"missing", {}, "cannot be opened (No such file or directory); the path is empty"},
        {"cut", cut, "a path file cut short; the path keeps the points read before the cut"},
    };
    for (const auto& row : rows)
    {
        PathFolder folder;
        const std::string file = row.bytes.empty() ? folder.EnginePath("MovingPlatform_path2_1")
                                                   : folder.Write("MovingPlatform_path2_1", row.bytes);
        ::testing::internal::CaptureStderr();
        // Two paths read the same file, yet at most one line is expected.
        for (int i = 0; i < 2; ++i)
            PathPointer path(LUMORA_NEW PolylinePath(Core::String(file)));
        // The reported name uses slashes where the engine path had backslashes.
        std::string host = file;
        std::replace(host.begin(), host.end(), '\\', '/');
        EXPECT_EQ(row.reason ? "Lumora: " + host + ": " + row.reason + "\n" : std::string(),
                  ::testing::internal::GetCapturedStderr())
            << row.what;
    }
}

// The high-water mark of the process's address space, in KiB.
long PeakVirtualKiB()
{
    // Reads the number after the "VmPeak:" label in /proc/self/status. It returns -1 if the file
    // or the line is missing, which fails the ASSERT_GT.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.compare(0, 7, "VmPeak:") == 0)
            return std::strtol(line.c_str() + 7, nullptr, 10);
    }
    return -1;
}

// Room for the points a count of 0xFFFFFFFF claims would take 32 GiB of
// address space, which the high-water mark would show even untouched.
TEST(PolylinePathFile, HugeCountOnASmallFileAllocatesNothingForIt)
{
    PathFolder folder;
    // The file claims 0xFFFFFFFF points but holds one. At 8 bytes a point, the claim would need
    // about 32 GiB.
    const std::string file = folder.Write("MovingPlatform_horizontalPath", PathFile(0xFFFFFFFFu, {Vector2D(1, 2)}));
    const long before = PeakVirtualKiB();
    ASSERT_GT(before, 0);
    PathPointer path(LUMORA_NEW PolylinePath(Core::String(file)));
    // The peak may grow by less than 256 × 1024 KiB, which is 256 MiB, far short of the 32 GiB the
    // count claims.
    EXPECT_LT(PeakVirtualKiB() - before, 256L * 1024) << "KiB of address space";
    // A single point makes no segment, so the path is empty.
    ExpectEmpty(*path, "one point");
}

} // namespace
