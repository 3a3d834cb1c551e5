#pragma once

// Replacing a file so that it either holds the new bytes whole or keeps what
// it held: the bytes go to a temporary file beside it (the path followed by
// TemporarySuffix), every write and the close are checked, the file is
// flushed to the disk, renamed over the path, and the folder is flushed
// after the rename. On any failure before the rename the temporary file is
// removed and the old file stays as it was.
//
// Files that belong together (a replay's starting state and its input) are
// replaced as one set: every new file is written whole to its temporary file
// first; only then do the old files step aside and the new ones take their
// names, and a failure on the way puts every old file back. A set whose
// replacement was cut off on the way (a crash, a kill) is put right by
// RecoverFiles, which ReplaceFiles itself runs first.
//
// Every ReplaceFiles (ReplaceFile too) and every RecoverFiles holds an
// advisory lock (flock) on the folder of the set's first file from its
// start to its end, so that two of them on one folder, from two processes
// (two games on one Saves folder) or two threads, never interleave: the
// second waits until the first is done, and a process stopped while it
// holds the lock keeps the other waiting. No file is made for the lock.
// Where the file system gives no lock, the work goes on without one.

#include "Core_String.h"

#include <cstddef>

namespace PAL
{
// Appended to a path while its new content is written.
extern const char TemporarySuffix[];

// Whether a bare file name is such a temporary file (the suffix in any case).
bool IsTemporaryName(const Core::BasicString& name);

// Writes size bytes over path (an engine path). True when the new bytes are
// in place: reason is then empty, or says that the folder could not be
// flushed after the rename (the new file is there, but a power loss may
// still take it back). False when the old file stays as it was, with reason
// holding the failing step and the system's text for it.
bool ReplaceFile(const char* path, const void* data, std::size_t size, Core::String& reason);
inline bool ReplaceFile(const Core::BasicString& path, const void* data, std::size_t size, Core::String& reason)
{
    return ReplaceFile(path.c_str(), data, size, reason);
}

// One file of a set and its new bytes.
struct FileContent
{
    const char* path;
    const void* data;
    std::size_t size;
};

// Replaces the files of a set together, with ReplaceFile's results: true
// when every new file is in place (reason as for ReplaceFile), false when
// every old file is as it was. The temporary files are written in the order
// given. The first file is the one the set is found by: its old form steps
// aside first and its new form takes its name last, so that even a crash on
// the way never leaves it beside another file's other version (only without
// it). failed is the index of the file whose step failed, or whose folder
// could not be flushed. An earlier replacement of the set that did not
// finish is put right first (RecoverFiles); when that fails, nothing else is
// done and the answer is false.
bool ReplaceFiles(const FileContent* files, std::size_t count, std::size_t& failed, Core::String& reason);

// Where an old file of a set waits while the set changes: its path followed
// by AsideSuffix (which ends in TemporarySuffix, so it is never listed).
extern const char AsideSuffix[];

// Puts right a set whose ReplaceFiles was cut off on the way, given the
// set's paths in the order ReplaceFiles was given them. While the first file
// is missing and its old form waits aside, the renames had begun: every new
// file already in place goes back to its temporary name, every old file
// returns to its own (the first one last), and the temporary files go. When
// the first file is in place, the old files still waiting aside are what a
// finished replacement had not yet removed, and they go. So the set is
// always its old or its new version, whole; a set that had no first file
// before stays without one. Each step leaves a state that the next call puts
// right in the same way, so a call cut off itself is finished by the next.
// True when the set stands whole (as found, or put right); false, with
// reason holding the failing step and the system's text, when a rename or a
// removal failed.
bool RecoverFiles(const char* const* paths, std::size_t count, Core::String& reason);

// The writes go out in blocks of this many bytes.
constexpr std::size_t ReplaceBlockSize = 4096;

// A test seam: when set, the hook is asked before each step of a replace; a
// non-zero answer is an errno value with which that step fails, as a full
// disk or a failing device would make it. index counts the blocks written to
// the file, from 0, for Write; the renames of the replace, from 0, for Rename
// (for a set, first each old file's move aside, then each new file's rename
// into place); the steps of a recovery, from 0, for Recover (each rename and
// removal of RecoverFiles, or of the putting back after a set failed); and
// for the other steps it is the file's place in the set (0 for a single
// file). A failed Remove leaves the old file aside, as a removal that fails
// does. One hook at a time; null removes it. Set and cleared while no other
// thread replaces files.
enum class ReplaceStep
{
    Open,
    Write,
    SyncFile,
    Close,
    Rename,
    SyncFolder,
    // The removal of an old file set aside, once its set is in place.
    Remove,
    Recover,
};
typedef int (*ReplaceFault)(ReplaceStep step, std::size_t index, void* context);
void SetReplaceFault(ReplaceFault fault, void* context);
} // namespace PAL
