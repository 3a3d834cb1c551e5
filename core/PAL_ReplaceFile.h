#pragma once

// Replacing a file so that it either holds the new bytes whole or keeps what
// it held: the bytes go to a temporary file beside it (the path followed by
// TemporarySuffix), every write and the close are checked, the file is
// flushed to the disk, renamed over the path, and the folder is flushed
// after the rename. On any failure before the rename the temporary file is
// removed and the old file stays as it was.

#include "Core_String.h"

#include <cstddef>

namespace PAL
{
// Appended to a path while its new content is written.
extern const char TemporarySuffix[];

// Whether a bare file name is such a temporary file (the suffix in any case).
bool IsTemporaryName(const Core::BasicString& name);

// Writes size bytes over path (an engine path). False on failure, with
// reason holding the failing step and the system's text for it.
bool ReplaceFile(const char* path, const void* data, std::size_t size, Core::String& reason);
inline bool ReplaceFile(const Core::BasicString& path, const void* data, std::size_t size, Core::String& reason)
{
    return ReplaceFile(path.c_str(), data, size, reason);
}

// The writes go out in blocks of this many bytes.
constexpr std::size_t ReplaceBlockSize = 4096;

// A test seam: when set, the hook is asked before each step of a replace
// (index counts the blocks written, from 0, for Write, and is 0 otherwise);
// a non-zero answer is an errno value with which that step fails, as a full
// disk or a failing device would make it. One hook at a time; null removes
// it. Set and cleared while no other thread replaces files.
enum class ReplaceStep
{
    Open,
    Write,
    SyncFile,
    Close,
    Rename,
    SyncFolder,
};
typedef int (*ReplaceFault)(ReplaceStep step, std::size_t index, void* context);
void SetReplaceFault(ReplaceFault fault, void* context);
} // namespace PAL
