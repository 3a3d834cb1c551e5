// Replacing a file whole: a failure at any step, or the writer killed while
// it writes, leaves the old file exactly as it was and no temporary file
// behind (a killed writer cannot remove its own, which is why readers skip
// such names); every failure is reported with the system's reason.

#include "StreamTestSupport.h"

#include "Core_FileReport.h"
#include "KilledWriter.h"
#include "PAL_ReplaceFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using StreamTest::ScratchFolder;

std::string Contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A step (and for writes, a block) at which the injected fault fails.
struct Fault
{
    PAL::ReplaceStep step;
    std::size_t block;
    int error;
    int asked = 0;
};

int Inject(PAL::ReplaceStep step, std::size_t index, void* context)
{
    Fault& fault = *static_cast<Fault*>(context);
    if (step != fault.step || (step == PAL::ReplaceStep::Write && index != fault.block))
        return 0;
    ++fault.asked;
    return fault.error;
}

struct FaultScope
{
    explicit FaultScope(Fault& fault) { PAL::SetReplaceFault(&Inject, &fault); }
    ~FaultScope() { PAL::SetReplaceFault(nullptr, nullptr); }
};

// Five blocks and a bit: a first, a middle and a last write.
std::string NewBytes()
{
    std::string bytes;
    for (std::size_t i = 0; i < PAL::ReplaceBlockSize * 5 + 123; ++i)
        bytes.push_back(char('a' + i % 26));
    return bytes;
}

TEST(ReplaceFile, WritesTheWholeFileAndLeavesNoTemporaryOne)
{
    ScratchFolder folder;
    const std::filesystem::path target = folder.Path() / "slot";
    const std::string bytes = NewBytes();
    Core::String reason;
    // A new file, then one over it; an empty content is a content too.
    for (const std::string& content : {bytes, std::string("short"), std::string()})
    {
        ASSERT_TRUE(PAL::ReplaceFile(target.string().c_str(), content.data(), content.size(), reason))
            << reason.c_str();
        EXPECT_EQ(content, Contents(target));
        EXPECT_FALSE(std::filesystem::exists(target.string() + PAL::TemporarySuffix));
    }
}

TEST(ReplaceFile, AFailureAtAnyStepLeavesTheOldFileAndSaysWhy)
{
    const std::size_t last = 5;
    const Fault faults[] = {
        {PAL::ReplaceStep::Open, 0, EACCES},   {PAL::ReplaceStep::Write, 0, ENOSPC},
        {PAL::ReplaceStep::Write, 2, ENOSPC},  {PAL::ReplaceStep::Write, last, ENOSPC},
        {PAL::ReplaceStep::SyncFile, 0, EIO},  {PAL::ReplaceStep::Close, 0, EDQUOT},
        {PAL::ReplaceStep::Rename, 0, EXDEV},
    };
    for (Fault fault : faults)
    {
        ScratchFolder folder;
        const std::filesystem::path target = folder.Path() / "slot";
        Put(target, "the good old save");
        const std::string bytes = NewBytes();
        Core::String reason;
        {
            FaultScope scope(fault);
            EXPECT_FALSE(PAL::ReplaceFile(target.string().c_str(), bytes.data(), bytes.size(), reason));
        }
        const std::string label = "step " + std::to_string(int(fault.step)) + " block " + std::to_string(fault.block);
        EXPECT_EQ(1, fault.asked) << label;
        EXPECT_EQ("the good old save", Contents(target)) << label;
        EXPECT_FALSE(std::filesystem::exists(target.string() + PAL::TemporarySuffix)) << label;
        EXPECT_NE(std::string::npos, reason.ToStdString().find(std::strerror(fault.error)))
            << label << ": " << reason.c_str();
    }
}

TEST(ReplaceFile, AFolderThatCannotBeFlushedIsReportedAfterTheRename)
{
    ScratchFolder folder;
    const std::filesystem::path target = folder.Path() / "slot";
    Put(target, "old");
    Fault fault{PAL::ReplaceStep::SyncFolder, 0, EIO};
    Core::String reason;
    {
        FaultScope scope(fault);
        EXPECT_FALSE(PAL::ReplaceFile(target.string().c_str(), "new", 3, reason));
    }
    EXPECT_EQ("new", Contents(target));
    EXPECT_NE(std::string::npos, reason.ToStdString().find(std::strerror(EIO))) << reason.c_str();
}

TEST(ReplaceFile, AMissingFolderFailsWithTheSystemsReason)
{
    ScratchFolder folder;
    const std::filesystem::path target = folder.Path() / "missing" / "slot";
    Core::String reason;
    EXPECT_FALSE(PAL::ReplaceFile(target.string().c_str(), "x", 1, reason));
    EXPECT_NE(std::string::npos, reason.ToStdString().find(std::strerror(ENOENT))) << reason.c_str();
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

TEST(ReplaceFile, AWriterKilledMidWriteLeavesTheOldFile)
{
    ScratchFolder folder;
    const std::filesystem::path target = folder.Path() / "slot";
    Put(target, "the good old save");
    const std::string bytes = NewBytes();
    ASSERT_TRUE(KilledWriter::RunAndKillAtBlock(2, [&] {
        Core::String reason;
        PAL::ReplaceFile(target.string().c_str(), bytes.data(), bytes.size(), reason);
    })) << "the child never reached its middle write";
    EXPECT_EQ("the good old save", Contents(target));
    // What the killed writer left beside it is a temporary file, which the
    // next replace writes over.
    EXPECT_TRUE(PAL::IsTemporaryName("slot.writing"));
    Core::String reason;
    ASSERT_TRUE(PAL::ReplaceFile(target.string().c_str(), "next", 4, reason)) << reason.c_str();
    EXPECT_EQ("next", Contents(target));
    EXPECT_FALSE(std::filesystem::exists(target.string() + PAL::TemporarySuffix));
}

TEST(ReplaceFile, TemporaryNamesEndInTheSuffixInAnyCase)
{
    const struct
    {
        const char* name;
        bool temporary;
    } rows[] = {{"slot.writing", true},   {"run_replayData.WRITING", true}, {".writing", true},
                {"slot", false},          {"writing", false},               {"slot.writing2", false},
                {"slot.writin", false}};
    for (const auto& row : rows)
        EXPECT_EQ(row.temporary, PAL::IsTemporaryName(Core::String(row.name))) << row.name;
}

TEST(FileReport, AContentFileIsReportedOncePerPathWithItsHostPath)
{
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Core::ReportFileErrorOnce("game\\Resources\\a.png", "cannot be opened"));
    EXPECT_FALSE(Core::ReportFileErrorOnce("game\\Resources\\a.png", "cannot be opened"));
    EXPECT_TRUE(Core::ReportFileErrorOnce("game\\Resources\\b.png", "not an image"));
    Core::ReportFileError("game\\Saves\\slot", "not saved");
    Core::ReportFileError("game\\Saves\\slot", "not saved");
    EXPECT_EQ("Lumora: game/Resources/a.png: cannot be opened\n"
              "Lumora: game/Resources/b.png: not an image\n"
              "Lumora: game/Saves/slot: not saved\n"
              "Lumora: game/Saves/slot: not saved\n",
              testing::internal::GetCapturedStderr());
}

} // namespace
