#pragma once

// A byte stream over a disk file in raw byte mode (saved games, replays, path
// files). The path is an engine path (backslash separators); it is mapped to
// the host's form by PAL::OpenFile.

#include "Core_File.h"
#include "Core_String.h"

#include <cstdio>

namespace Core
{
class DiskFile : public File
{
public:
    enum Mode
    {
        ReadMode = 0,  // read an existing file
        WriteMode = 1, // create the file, truncating an existing one
    };

    // Closed; HasError is true until Open succeeds.
    DiskFile();
    // Opens path: mode 0 for reading, mode 1 for writing (truncating); any
    // other mode leaves the stream closed.
    DiskFile(const char* path, int mode);
    DiskFile(const BasicString& path, int mode) : DiskFile(path.c_str(), mode) {}
    ~DiskFile() override;

    // Closes any open file, forgets the objects of the previous stream (the
    // next object gets id 1) and clears the error state, then opens path as
    // the constructor does. Returns whether the file is open.
    bool Open(const char* path, int mode);
    bool Open(const BasicString& path, int mode) { return Open(path.c_str(), mode); }
    // Closes the file and forgets the stream's objects.
    void Close();
    bool IsOpen() const { return m_File != nullptr; }

    void Write(const void* bytes, uint32_t count) override;
    void Read(void* bytes, uint32_t count) override;

    // True when the file is not open, the stream shows an error or end of
    // file, or a read came up short. Test it right after opening.
    bool HasError() const override;

private:
    std::FILE* m_File;
};
} // namespace Core
