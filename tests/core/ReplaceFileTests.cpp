// Replacing a file whole: a failure at any step, or the writer killed while
// it writes, leaves the old file exactly as it was and no temporary file
// behind (a killed writer cannot remove its own, which is why readers skip
// such names); every failure is reported with the system's reason. A set of
// files that belong together is replaced whole or not at all, and one whose
// writer was killed on the way is put right: its old or its new files. Two
// processes that replace or put right one set wait for each other.

#include "StreamTestSupport.h"

#include "Core_FileReport.h"
#include "KilledReplace.h"
#include "KilledWriter.h"
#include "PAL_ReplaceFile.h"
#include "ReplaceFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// The new file is in place: the replace says so, and why it may not last.
TEST(ReplaceFile, AFolderThatCannotBeFlushedIsReportedAfterTheRename)
{
    ScratchFolder folder;
    const std::filesystem::path target = folder.Path() / "slot";
    Put(target, "old");
    Fault fault{PAL::ReplaceStep::SyncFolder, 0, EIO};
    Core::String reason;
    {
        FaultScope scope(fault);
        EXPECT_TRUE(PAL::ReplaceFile(target.string().c_str(), "new", 3, reason));
    }
    EXPECT_EQ(1, fault.asked);
    EXPECT_EQ("new", Contents(target));
    EXPECT_EQ(std::string("its folder cannot be flushed to the disk: ") + std::strerror(EIO), reason.c_str());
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

// --- sets of files ----------------------------------------------------------------

// Every name in the folder with its content.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = Contents(entry.path());
    return files;
}

// A pair as a replay keeps it: the file it is found by first, then the file
// that belongs to it. Each new file takes two blocks and a bit.
struct PairFixture
{
    ScratchFolder folder;
    const std::string first = (folder.Path() / "run_replayData").string();
    const std::string second = (folder.Path() / "run_gameSaved").string();
    const std::string newFirst = std::string(PAL::ReplaceBlockSize * 2 + 7, 'F');
    const std::string newSecond = std::string(PAL::ReplaceBlockSize * 2 + 9, 'S');

    bool Replace(std::size_t& failed, Core::String& reason) const
    {
        const PAL::FileContent files[] = {{first.c_str(), newFirst.data(), newFirst.size()},
                                          {second.c_str(), newSecond.data(), newSecond.size()}};
        return PAL::ReplaceFiles(files, 2, failed, reason);
    }
};

// Whatever step fails, for the first file or the second, every old file
// keeps its content and nothing else stays in the folder: no temporary
// file, no old file set aside; a set that had no old files leaves none.
TEST(ReplaceFiles, AFailureAtAnyStepLeavesEveryOldFileAndNothingElse)
{
    using PAL::ReplaceStep;
    const struct
    {
        ReplaceStep step;
        std::size_t nth; // counted over both files
        std::size_t failed;
    } rows[] = {
        {ReplaceStep::Open, 0, 0},
        {ReplaceStep::Open, 1, 1},
        {ReplaceStep::Write, 0, 0},
        {ReplaceStep::Write, 2, 0}, // the first file's last block
        {ReplaceStep::Write, 3, 1},
        {ReplaceStep::Write, 5, 1}, // the second file's first and last
        {ReplaceStep::SyncFile, 1, 1},
        {ReplaceStep::Close, 0, 0},
        {ReplaceStep::Close, 1, 1},
        // The olds step aside (first, then second), then the new files take
        // their names (second, then first).
        {ReplaceStep::Rename, 0, 0},
        {ReplaceStep::Rename, 1, 1},
        {ReplaceStep::Rename, 2, 1},
        {ReplaceStep::Rename, 3, 0},
    };
    for (const bool hadOld : {true, false})
        for (const auto& row : rows)
        {
            const std::string label = std::string(hadOld ? "over old files" : "new files") + ", step " +
                                      std::to_string(int(row.step)) + " #" + std::to_string(row.nth);
            PairFixture pair;
            if (hadOld)
            {
                Put(pair.first, "old input");
                Put(pair.second, "old start");
            }
            const auto before = FolderContents(pair.folder.Path());
            ReplaceFaults::NthStep fault{row.step, row.nth, ENOSPC};
            std::size_t failed = 9;
            Core::String reason;
            {
                ReplaceFaults::Scope scope(fault);
                EXPECT_FALSE(pair.Replace(failed, reason)) << label;
            }
            EXPECT_EQ(1, fault.asked) << label;
            EXPECT_EQ(row.failed, failed) << label;
            EXPECT_EQ(before, FolderContents(pair.folder.Path())) << label;
            EXPECT_NE(std::string::npos, reason.ToStdString().find(std::strerror(ENOSPC)))
                << label << ": " << reason.c_str();
        }
}

// Seen at every rename of a set that lands, and at its end: while the first
// file is there, it is beside the second file of its own version; the new
// set is whole at the end, with nothing else left.
TEST(ReplaceFiles, TheFirstFileIsNeverBesideTheOtherVersionOfTheSecond)
{
    struct Watch
    {
        const PairFixture* pair;
        std::vector<std::map<std::string, std::string>> seen;
    };
    const auto look = [](PAL::ReplaceStep step, std::size_t, void* context) {
        Watch& watch = *static_cast<Watch*>(context);
        if (step == PAL::ReplaceStep::Rename)
            watch.seen.push_back(FolderContents(watch.pair->folder.Path()));
        return 0;
    };
    PairFixture pair;
    Put(pair.first, "old input");
    Put(pair.second, "old start");
    Watch watch{&pair, {}};
    std::size_t failed = 9;
    Core::String reason;
    PAL::SetReplaceFault(look, &watch);
    const bool replaced = pair.Replace(failed, reason);
    PAL::SetReplaceFault(nullptr, nullptr);
    ASSERT_TRUE(replaced) << reason.c_str();
    EXPECT_EQ("", reason);
    ASSERT_EQ(4u, watch.seen.size());
    watch.seen.push_back(FolderContents(pair.folder.Path()));
    for (std::size_t i = 0; i < watch.seen.size(); ++i)
    {
        const auto& files = watch.seen[i];
        const auto first = files.find("run_replayData");
        const auto second = files.find("run_gameSaved");
        if (first == files.end())
            continue;
        ASSERT_NE(second, files.end()) << "at rename " << i;
        EXPECT_EQ(first->second == "old input", second->second == "old start") << "at rename " << i;
    }
    const std::map<std::string, std::string> landed = {{"run_replayData", pair.newFirst},
                                                       {"run_gameSaved", pair.newSecond}};
    EXPECT_EQ(landed, watch.seen.back());
}

// --- sets cut off on the way ---------------------------------------------------------

// The old files a pair may have had: both, only the first (the one the set
// is found by), or none.
enum class OldFiles
{
    Both,
    FirstOnly,
    None,
};

const char* Describe(OldFiles old)
{
    return old == OldFiles::Both        ? "both old files"
           : old == OldFiles::FirstOnly ? "only an old first file"
                                        : "no old file";
}

using KilledReplace::At;
using KilledReplace::Outcome;

// A pair that the killed program replaces, over the old files it had; the
// new bytes wait in files of another folder.
struct KilledPair
{
    explicit KilledPair(OldFiles had) : old(had)
    {
        Put(sources.Path() / "first", newFirst);
        Put(sources.Path() / "second", newSecond);
        Reset();
    }

    // The folder holds these files, and nothing else.
    void Restore(const std::map<std::string, std::string>& files) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove(entry.path());
        for (const auto& file : files)
            Put(folder.Path() / file.first, file.second);
    }
    // The old files again.
    void Reset() const { Restore(OldPair()); }
    std::map<std::string, std::string> OldPair() const
    {
        std::map<std::string, std::string> pair;
        if (old != OldFiles::None)
            pair["run_replayData"] = "old input";
        if (old == OldFiles::Both)
            pair["run_gameSaved"] = "old start";
        return pair;
    }

    Outcome Replace(const At& kill, const At* fail = nullptr) const
    {
        return KilledReplace::Replace(first, second, (sources.Path() / "first").string(),
                                      (sources.Path() / "second").string(), kill, fail);
    }
    Outcome Recover(const At& kill) const { return KilledReplace::Recover(first, second, kill); }
    bool RecoverHere(Core::String& reason) const
    {
        const char* const paths[] = {first.c_str(), second.c_str()};
        return PAL::RecoverFiles(paths, 2, reason);
    }

    // The pair as it is found by its first file: "old" or "new" when the
    // first file is beside its own version of the second (an old first file
    // without the second it never had), with no old file left aside;
    // "absent" without the first file; else what the folder holds.
    std::string Version() const
    {
        const auto files = FolderContents(folder.Path());
        std::map<std::string, std::string> pair;
        std::string held;
        for (const auto& file : files)
        {
            held += " " + file.first + "=" + Label(file.second);
            if (file.first == "run_replayData" || file.first == "run_gameSaved")
                pair.insert(file);
        }
        if (files.count("run_replayData") == 0)
            return "absent";
        const std::map<std::string, std::string> oldPair = OldPair();
        const std::map<std::string, std::string> newPair = {{"run_replayData", newFirst}, {"run_gameSaved", newSecond}};
        const bool aside = std::any_of(files.begin(), files.end(), [](const auto& file) {
            return file.first.size() > std::strlen(PAL::AsideSuffix) &&
                   file.first.compare(file.first.size() - std::strlen(PAL::AsideSuffix), std::string::npos,
                                      PAL::AsideSuffix) == 0;
        });
        if (!aside && pair == oldPair)
            return "old";
        if (!aside && pair == newPair)
            return "new";
        return "mixed:" + held;
    }

    std::string Label(const std::string& bytes) const
    {
        return bytes == newFirst ? "new input" : bytes == newSecond ? "new start" : bytes;
    }

    const OldFiles old;
    ScratchFolder folder;
    ScratchFolder sources;
    const std::string first = (folder.Path() / "run_replayData").string();
    const std::string second = (folder.Path() / "run_gameSaved").string();
    const std::string newFirst = std::string(PAL::ReplaceBlockSize + 5, 'F');
    const std::string newSecond = std::string(PAL::ReplaceBlockSize + 9, 'S');
};

// What the pair is once put right after a kill: the old version until the
// new first file took its name, the new one after; a pair that had no first
// file stays without one until then.
std::string Expected(OldFiles old, bool landed)
{
    return landed ? "new" : old == OldFiles::None ? "absent" : "old";
}

// The replacing program killed at each step, from the writing of the
// temporary files, through each of the four renames, to the removal of the
// old files and the folder's flush: put right, the pair is its old or its
// new version, whole, and no new file is ever beside an old one. Put right
// again, it stays so.
TEST(RecoverFiles, AKillAtAnyStepOfAReplacementLeavesTheOldOrTheNewPair)
{
    using PAL::ReplaceStep;
    const struct
    {
        At kill;
        bool landed;
    } rows[] = {
        {{ReplaceStep::Open, 1}, false},   // the first temporary file written
        {{ReplaceStep::Rename, 0}, false}, // before the old first file steps aside
        {{ReplaceStep::Rename, 1}, false}, // before the old second file steps aside
        {{ReplaceStep::Rename, 2}, false}, // before the new second file takes its name
        {{ReplaceStep::Rename, 3}, false}, // before the new first file takes its name
        {{ReplaceStep::Remove, 0}, true},  // both old files still aside
        {{ReplaceStep::Remove, 1}, true},  // the old second file still aside
        {{ReplaceStep::SyncFolder, 0}, true},
    };
    for (const OldFiles old : {OldFiles::Both, OldFiles::FirstOnly, OldFiles::None})
    {
        KilledPair pair(old);
        for (const auto& row : rows)
        {
            const std::string label = std::string(Describe(old)) + ", killed at " + KilledReplace::Describe(row.kill);
            pair.Reset();
            // An old file that was not there is never removed.
            const bool reached = row.kill.step != ReplaceStep::Remove ||
                                 (row.kill.index == 0 ? old != OldFiles::None : old == OldFiles::Both);
            ASSERT_EQ(reached ? Outcome::Killed : Outcome::Finished, pair.Replace(row.kill)) << label;
            for (int pass = 0; pass < 2; ++pass)
            {
                Core::String reason;
                EXPECT_TRUE(pair.RecoverHere(reason)) << label << ": " << reason.c_str();
                EXPECT_EQ(Expected(old, row.landed), pair.Version()) << label << ", pass " << pass;
            }
        }
    }
}

// Putting right is cut off too, at each of its steps, and so is the putting
// back of a pair whose new first file failed to take its name: the next call
// finishes the work, and the pair is whole.
TEST(RecoverFiles, AKillAtAnyStepOfPuttingRightIsFinishedByTheNextCall)
{
    using PAL::ReplaceStep;
    const At failedRename{ReplaceStep::Rename, 3};
    const struct
    {
        const char* what;
        At kill;
        const At* fail;
        bool landed;
    } starts[] = {
        {"both old files aside", {ReplaceStep::Rename, 2}, nullptr, false},
        {"the new second file in", {ReplaceStep::Rename, 3}, nullptr, false},
        {"the new pair in, the old files aside", {ReplaceStep::Remove, 0}, nullptr, true},
        {"the new first file failed to take its name", {}, &failedRename, false},
    };
    for (const OldFiles old : {OldFiles::Both, OldFiles::FirstOnly})
    {
        KilledPair pair(old);
        for (const auto& start : starts)
        {
            // What the kill left, put back before each recovery.
            std::map<std::string, std::string> cutOff;
            if (start.fail == nullptr)
            {
                pair.Reset();
                ASSERT_EQ(Outcome::Killed, pair.Replace(start.kill)) << Describe(old) << ", " << start.what;
                cutOff = FolderContents(pair.folder.Path());
            }
            std::size_t killed = 0;
            for (std::size_t step = 0;; ++step)
            {
                const std::string label = std::string(Describe(old)) + ", " + start.what +
                                          ", recovery killed at step " + std::to_string(step);
                const At kill{ReplaceStep::Recover, step};
                Outcome outcome;
                if (start.fail != nullptr)
                {
                    pair.Reset();
                    outcome = pair.Replace(kill, start.fail);
                }
                else
                {
                    pair.Restore(cutOff);
                    outcome = pair.Recover(kill);
                }
                ASSERT_NE(Outcome::Broken, outcome) << label;
                if (outcome == Outcome::Finished)
                    break;
                ++killed;
                Core::String reason;
                EXPECT_TRUE(pair.RecoverHere(reason)) << label << ": " << reason.c_str();
                EXPECT_EQ(Expected(old, start.landed), pair.Version()) << label;
            }
            EXPECT_GT(killed, 0u) << Describe(old) << ", " << start.what << ": no step to kill";
        }
    }
}

// A replace that follows one cut off puts that one right first: the old
// files it takes aside are the pair's own, so a kill in its middle still
// leaves the old pair (not the old first file with the cut-off one's second).
TEST(ReplaceFiles, AReplaceAfterOneCutOffPutsItRightFirst)
{
    using PAL::ReplaceStep;
    KilledPair pair(OldFiles::Both);
    ASSERT_EQ(Outcome::Killed, pair.Replace({ReplaceStep::Rename, 3}));
    ASSERT_EQ(Outcome::Killed, pair.Replace({ReplaceStep::Rename, 2}));
    Core::String reason;
    EXPECT_TRUE(pair.RecoverHere(reason)) << reason.c_str();
    EXPECT_EQ("old", pair.Version());

    ASSERT_EQ(Outcome::Killed, pair.Replace({ReplaceStep::Rename, 3}));
    ASSERT_EQ(Outcome::Finished, pair.Replace({ReplaceStep::Open, 9}));
    EXPECT_EQ("new", pair.Version());
}

// --- two processes on one pair ------------------------------------------------------

// A pair that two programs work on side by side, as two games on one Saves
// folder would: each replaces it with new bytes of its own, or puts it
// right.
struct SharedPair : KilledPair
{
    enum class Work
    {
        Replace,
        ReplaceOther,
        Recover,
    };

    SharedPair() : KilledPair(OldFiles::Both)
    {
        Put(sources.Path() / "other first", otherFirst);
        Put(sources.Path() / "other second", otherSecond);
    }

    // The program's arguments for the work, paused once at each step named.
    std::vector<std::string> Arguments(Work work, const std::vector<At>& pauses) const
    {
        std::vector<KilledReplace::Stop> stops;
        for (const At& at : pauses)
            stops.push_back({at, true});
        if (work == Work::Recover)
            return KilledReplace::RecoverArguments(first, second, stops);
        const std::string prefix = work == Work::Replace ? "" : "other ";
        return KilledReplace::ReplaceArguments(first, second, (sources.Path() / (prefix + "first")).string(),
                                               (sources.Path() / (prefix + "second")).string(), stops);
    }

    // Every name in the folder with the version its bytes are.
    std::map<std::string, std::string> Versions() const
    {
        const std::map<std::string, std::string> known = {{"old input", "old input"},  {"old start", "old start"},
                                                          {newFirst, "new input"},     {newSecond, "new start"},
                                                          {otherFirst, "other input"}, {otherSecond, "other start"}};
        std::map<std::string, std::string> versions;
        for (const auto& file : FolderContents(folder.Path()))
        {
            const auto version = known.find(file.second);
            versions[file.first] =
                version != known.end() ? version->second : std::to_string(file.second.size()) + " mixed bytes";
        }
        return versions;
    }

    const std::string otherFirst = std::string(PAL::ReplaceBlockSize + 5, 'f');
    const std::string otherSecond = std::string(PAL::ReplaceBlockSize + 9, 's');
};

// Two programs on one pair, each paused at steps of its own while the other
// goes on: whatever order their steps would take, the pair ends whole, as
// the new pair of the one that replaced it last, and the folder holds
// nothing else. A recovery never puts an old input back over a new one, nor
// takes a new start away; two replacements never write into each other's
// temporary files.
TEST(ReplaceFiles, TwoProcessesOnOnePairLeaveItWhole)
{
    using PAL::ReplaceStep;
    using Work = SharedPair::Work;
    using State = KilledReplace::Child::State;
    const At cutOff{ReplaceStep::Rename, 3}; // the new start in, both old files aside
    const struct
    {
        const char* what;
        const At* cutOff; // the kill that leaves the pair to put right first
        Work a;
        std::vector<At> aPauses;
        Work b;
        std::vector<At> bPauses;
        // Each letter starts that program, or lets it go on from its pause,
        // and waits until it settles; then both go on to their ends.
        const char* order;
        const char* lands;
    } rows[] = {
        {"a recovery while a replacement renames",
         nullptr,
         Work::Replace,
         // The old input aside; then the new pair in, the old files aside.
         {{ReplaceStep::Rename, 1}, {ReplaceStep::Remove, 0}},
         Work::Recover,
         {{ReplaceStep::Recover, 0}}, // before the old input goes back
         "ABAB",
         "new"},
        {"a replacement while a cut-off pair is put right",
         &cutOff,
         Work::Recover,
         {{ReplaceStep::Recover, 0}}, // before the new start goes back
         Work::Replace,
         {},
         "ABA",
         "new"},
        {"a replacement while another writes",
         nullptr,
         Work::Replace,
         {{ReplaceStep::Write, 1}}, // the new input's first block written
         Work::ReplaceOther,
         {},
         "AB",
         "other"},
    };
    for (const auto& row : rows)
    {
        SharedPair pair;
        if (row.cutOff != nullptr)
        {
            ASSERT_EQ(Outcome::Killed, pair.Replace(*row.cutOff)) << row.what;
        }
        KilledReplace::Child sides[2];
        State states[2] = {State::Stuck, State::Stuck};
        std::string trace;
        // Starts the side, or lets it go on from its pause, and waits until
        // it settles; one that ended, or is stuck, stays as it is.
        const auto advance = [&](std::size_t side) {
            if (sides[side].Started() && (states[side] == State::Exited || states[side] == State::Stuck))
                return;
            if (!sides[side].Started())
                sides[side].Start(side == 0 ? pair.Arguments(row.a, row.aPauses) : pair.Arguments(row.b, row.bPauses));
            else if (states[side] == State::Stopped)
                sides[side].Continue();
            states[side] = sides[side].Settle();
            const char* const names[] = {"stopped", "blocked", "exited", "stuck"};
            trace += std::string(trace.empty() ? "" : ", ") + char('A' + side) + " " + names[int(states[side])];
        };
        for (const char* side = row.order; *side != '\0'; ++side)
        {
            advance(std::size_t(*side - 'A'));
            // Started alone, the first one reaches its first pause.
            if (side == row.order)
            {
                ASSERT_EQ(State::Stopped, states[0]) << row.what;
            }
        }
        for (int round = 0; round < 8; ++round)
            for (std::size_t side = 0; side < 2; ++side)
                advance(side);
        ASSERT_EQ(State::Exited, states[0]) << row.what << ": " << trace;
        ASSERT_EQ(State::Exited, states[1]) << row.what << ": " << trace;
        EXPECT_EQ(Outcome::Finished, sides[0].Ended()) << row.what;
        EXPECT_EQ(Outcome::Finished, sides[1].Ended()) << row.what;

        const std::string lands = row.lands;
        const std::map<std::string, std::string> whole = {{"run_replayData", lands + " input"},
                                                          {"run_gameSaved", lands + " start"}};
        EXPECT_EQ(whole, pair.Versions()) << row.what << ": " << trace;
    }
}

// A rename or removal that fails while a pair is put right is reported with
// the system's reason and leaves the rest to the next call, which finishes
// it; a replace over such a pair does nothing else and says why.
TEST(RecoverFiles, AStepThatFailsIsReportedAndTheNextCallFinishes)
{
    using PAL::ReplaceStep;
    KilledPair pair(OldFiles::Both);
    for (std::size_t step = 0;; ++step)
    {
        const std::string label = "step " + std::to_string(step);
        pair.Reset();
        ASSERT_EQ(Outcome::Killed, pair.Replace({ReplaceStep::Rename, 3})) << label;
        ReplaceFaults::NthStep fault{ReplaceStep::Recover, step, EACCES};
        Core::String reason;
        bool recovered = false;
        {
            ReplaceFaults::Scope scope(fault);
            recovered = pair.RecoverHere(reason);
        }
        if (fault.asked == 0)
        {
            EXPECT_TRUE(recovered) << label;
            EXPECT_GE(step, 3u) << "the new second file and both old files go back";
            break;
        }
        // A temporary file that cannot be removed is no failure: it is
        // never read.
        if (recovered)
        {
            EXPECT_EQ("", reason) << label;
        }
        else
        {
            EXPECT_NE(std::string::npos, reason.ToStdString().find(std::strerror(EACCES)))
                << label << ": " << reason.c_str();
        }
        EXPECT_TRUE(pair.RecoverHere(reason)) << label << ": " << reason.c_str();
        EXPECT_EQ("old", pair.Version()) << label;
    }

    pair.Reset();
    ASSERT_EQ(Outcome::Killed, pair.Replace({ReplaceStep::Rename, 3}));
    const auto cutOff = FolderContents(pair.folder.Path());
    ReplaceFaults::NthStep fault{ReplaceStep::Recover, 0, EACCES};
    std::size_t failed = 9;
    Core::String reason;
    {
        ReplaceFaults::Scope scope(fault);
        const PAL::FileContent files[] = {{pair.first.c_str(), "x", 1}, {pair.second.c_str(), "y", 1}};
        EXPECT_FALSE(PAL::ReplaceFiles(files, 2, failed, reason));
    }
    EXPECT_EQ(0u, failed);
    EXPECT_NE(std::string::npos, reason.ToStdString().find(std::strerror(EACCES))) << reason.c_str();
    EXPECT_EQ(cutOff, FolderContents(pair.folder.Path()));
    EXPECT_TRUE(pair.RecoverHere(reason)) << reason.c_str();
    EXPECT_EQ("old", pair.Version());
}

// Names are matched without regard to case: a pair whose files have other
// cases than the names asked for is put back under its own names.
TEST(RecoverFiles, APairWhoseNamesDifferInCaseIsPutBackUnderItsOwnNames)
{
    KilledPair pair(OldFiles::None);
    Put(pair.folder.Path() / "Run_REPLAYDATA", "old input");
    Put(pair.folder.Path() / "Run_GAMESAVED", "old start");
    ASSERT_EQ(Outcome::Killed, pair.Replace({PAL::ReplaceStep::Rename, 3}));
    EXPECT_EQ(0u, FolderContents(pair.folder.Path()).count("Run_REPLAYDATA"));
    Core::String reason;
    EXPECT_TRUE(pair.RecoverHere(reason)) << reason.c_str();
    const std::map<std::string, std::string> old = {{"Run_REPLAYDATA", "old input"}, {"Run_GAMESAVED", "old start"}};
    EXPECT_EQ(old, FolderContents(pair.folder.Path()));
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
