#pragma once

// The running program's name and folder, file attributes, directory listing,
// and the one place where an engine path becomes a host path.
//
// Engine paths are Windows-style: the program's folder followed by a relative
// part such as "\Resources\Fonts\DefaultFont\DefaultFont", backslashes kept in
// every string, stream and comparison. Every place that opens, stats or lists
// a file goes through ToSystemPath (or OpenFile), which alone turns '\' into
// '/' right before the system call.

#include "Core_String.h"

#include <cstdio>

namespace PAL
{
// The running program's file name (from /proc/self/exe, after the last '/').
// Kept in a static buffer that the next call overwrites.
const char* GetExecutableName();
// The running program's folder, without a trailing separator. Kept in a
// second static buffer that the next call overwrites.
const char* GetExecutableDirectory();

// The host form of an engine path: every '\' becomes '/'. Host file names are
// case-sensitive and engine resource names were written for a file system
// that is not, so when the path does not exist as written, each component
// that is missing is looked up case-insensitively in its folder (an exact
// match always wins; among several case variants the byte-wise smallest is
// taken). Components past the first one that matches nothing are kept as
// written, so a path for a file about to be created maps too.
Core::String ToSystemPath(const char* path);
inline Core::String ToSystemPath(const Core::BasicString& path) { return ToSystemPath(path.c_str()); }
// Whether a host path (already mapped) names an entry, a dangling link too.
bool HostPathExists(const Core::String& path);

// A test seam: when set, the observer sees every engine path handed to
// ToSystemPath (so every open, stat and listing), before it is mapped. One
// observer at a time; null removes it. Set and cleared on the main thread
// while no other thread opens files.
typedef void (*PathObserver)(const char* path, void* context);
void SetPathObserver(PathObserver observer, void* context);

// fopen over ToSystemPath; null when the file cannot be opened.
std::FILE* OpenFile(const char* path, const char* mode);
inline std::FILE* OpenFile(const Core::BasicString& path, const char* mode) { return OpenFile(path.c_str(), mode); }

// Attribute tests. A path whose attributes cannot be read reports every
// attribute set, so both answer true for it: pass paths of existing entries.
// The host has no system attribute: an existing entry is never a system file.
bool IsDirectory(const char* path);
bool IsSystemFile(const char* path);
inline bool IsDirectory(const Core::BasicString& path) { return IsDirectory(path.c_str()); }
inline bool IsSystemFile(const Core::BasicString& path) { return IsSystemFile(path.c_str()); }

// Appends the bare name of every entry of directory, "." and ".." included,
// in the order the file system gives them (unsorted). A missing or unreadable
// folder appends nothing.
void ListDirectory(const char* directory, Core::StringVector& names);
inline void ListDirectory(const Core::BasicString& directory, Core::StringVector& names)
{
    ListDirectory(directory.c_str(), names);
}
} // namespace PAL
