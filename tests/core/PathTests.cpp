// The program's folder and the one mapping from engine paths (backslashes)
// to host paths, at every boundary that touches the file system.

#include "StreamTestSupport.h"

#include "Core_DiskFile.h"
#include "PAL_FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <set>

namespace
{
using StreamTest::ScratchFolder;

// Gives an order-free comparison. Duplicates collapse, so callers check the count separately.
std::set<std::string> AsSet(const Core::StringVector& names)
{
    std::set<std::string> set;
    for (const Core::String& name : names)
        set.insert(name.ToStdString());
    return set;
}

TEST(ExecutablePath, NameAndFolderComeFromTheRunningProgram)
{
    // On Linux this link names the running program's file.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(std::string(PAL::GetExecutableDirectory()), program.parent_path().string());
    EXPECT_EQ(std::string(PAL::GetExecutableName()), program.filename().string());
}

TEST(SystemPath, BackslashesBecomeSlashes)
{
    // Only backslashes change. A doubled backslash becomes a doubled slash and is not collapsed,
    // and an empty path stays empty.
    EXPECT_EQ(PAL::ToSystemPath("dir\\Resources\\x.png"), "dir/Resources/x.png");
    EXPECT_EQ(PAL::ToSystemPath("/abs/dir\\a\\\\b"), "/abs/dir/a//b");
    EXPECT_EQ(PAL::ToSystemPath(""), "");
}

TEST(SystemPath, ResourcePathOpensThroughDiskFile)
{
    ScratchFolder folder;
    folder.WriteFile("Resources/t.bin", {1, 2, 3, 4});
    Core::DiskFile file(folder.EnginePath() + "\\Resources\\t.bin", Core::DiskFile::ReadMode);
    ASSERT_FALSE(file.HasError());
    uint32_t value = 0;
    file.ReadValue(value);
    // The bytes 1, 2, 3, 4 read as 0x04030201, a little-endian value.
    EXPECT_EQ(value, 0x04030201u);
    EXPECT_FALSE(file.HasError());
}

TEST(SystemPath, OpenFileWritesWhereDiskFileReads)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.Path() / "Saves");
    const Core::String path = folder.EnginePath() + "\\Saves\\slot.sav";
    std::FILE* out = PAL::OpenFile(path, "wb");
    ASSERT_NE(out, nullptr);
    std::fputc(42, out);
    std::fclose(out);
    EXPECT_EQ(folder.ReadFile("Saves/slot.sav"), (std::vector<uint8_t>{42}));
    // A missing file opened for reading gives null.
    EXPECT_EQ(PAL::OpenFile(folder.EnginePath() + "\\Saves\\none.sav", "rb"), nullptr);
}

TEST(SystemPath, MisCasedResourceNameFindsTheFile)
{
    ScratchFolder folder;
    folder.WriteFile("Resources/Fonts/Default.png", {9});
    // Each existing component is matched regardless of case and comes back with the case it has on
    // disk.
    EXPECT_EQ(PAL::ToSystemPath(folder.EnginePath() + "\\resources\\FONTS\\default.PNG"),
              folder.EnginePath() + "/Resources/Fonts/Default.png");
    Core::DiskFile file(folder.EnginePath() + "\\RESOURCES\\Fonts\\default.png", Core::DiskFile::ReadMode);
    EXPECT_FALSE(file.HasError());
}

TEST(SystemPath, ExactNameWinsOverCaseVariants)
{
    ScratchFolder folder;
    folder.WriteFile("a/Name.txt", {1});
    folder.WriteFile("a/name.txt", {2});
    folder.WriteFile("a/NAME.TXT", {3});
    const Core::String base = folder.EnginePath();
    EXPECT_EQ(PAL::ToSystemPath(base + "\\a\\name.txt"), base + "/a/name.txt");
    // No exact match: the byte-wise smallest variant, whatever order the
    // folder lists them in.
    EXPECT_EQ(PAL::ToSystemPath(base + "\\a\\nAmE.txt"), base + "/a/NAME.TXT");
}

TEST(SystemPath, MissingTailIsKeptAsWritten)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.Path() / "Saves");
    const Core::String base = folder.EnginePath();
    // Existing components take the case on disk, and from the first missing one the rest is kept
    // as written: "saves" becomes "Saves", and "New Game.sav" stays as it is.
    EXPECT_EQ(PAL::ToSystemPath(base + "\\saves\\New Game.sav"), base + "/Saves/New Game.sav");
    EXPECT_EQ(PAL::ToSystemPath(base + "\\Nope\\Deeper\\x"), base + "/Nope/Deeper/x");
}

TEST(Attributes, DirectoryFileAndMissingPath)
{
    ScratchFolder folder;
    folder.WriteFile("Saves/one.sav", {1});
    const Core::String base = folder.EnginePath();
    struct Case
    {
        Core::String path;
        bool directory;
        bool system;
    };
    const Case cases[] = {
        {base + "\\Saves", true, false},
        {base + "\\Saves\\one.sav", false, false},
        // Attributes that cannot be read report every bit set.
        {base + "\\Saves\\missing.sav", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // A missing path reports both true, because every attribute bit is set.
        EXPECT_EQ(PAL::IsDirectory(c.path), c.directory);
        EXPECT_EQ(PAL::IsSystemFile(c.path), c.system);
    }
}

TEST(ListDirectory, BareNamesWithDotEntries)
{
    ScratchFolder folder;
    folder.WriteFile("list/a", {});
    folder.WriteFile("list/b/inner", {});
    Core::StringVector names{Core::String("kept")};
    // Listing appends to the vector, so "kept" stays first. The entries are bare names, including
    // "." and "..". Subfolder b is listed, but its inner file is not.
    PAL::ListDirectory(folder.EnginePath() + "\\list", names);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "kept");
    names.erase(names.begin());
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(AsSet(names), (std::set<std::string>{".", "..", "a", "b"}));
}

TEST(ListDirectory, MissingFolderLeavesListUntouched)
{
    ScratchFolder folder;
    Core::StringVector names{Core::String("x"), Core::String("y")};
    // A folder that cannot be opened adds nothing and removes nothing.
    PAL::ListDirectory(folder.EnginePath() + "\\absent", names);
    EXPECT_EQ(AsSet(names), (std::set<std::string>{"x", "y"}));
    EXPECT_EQ(names.size(), 2u);
}

TEST(ListDirectory, LongPathsAreListed)
{
    // No fixed 260-character buffer: a folder deeper than that still lists.
    ScratchFolder folder;
    std::filesystem::path deep;
    // Thirty components of more than 20 characters each give a path well over 600 characters.
    for (int i = 0; i < 30; ++i)
        deep /= "a_rather_long_folder_" + std::to_string(i);
    folder.WriteFile(deep / "f", {});
    Core::String enginePath = folder.EnginePath();
    for (const auto& part : deep)
        enginePath += "\\" + part.string();
    ASSERT_GT(enginePath.size(), 260u);
    Core::StringVector names;
    PAL::ListDirectory(enginePath, names);
    EXPECT_EQ(AsSet(names), (std::set<std::string>{".", "..", "f"}));
}
} // namespace
