/*
 * Backs the File stream with a stdio file. Opening and closing also clear the stream's object
 * table, and failures set the error flag instead of throwing.
 */
#include "Core_DiskFile.h"

#include "PAL_FileSystem.h"

#include <cstring>

namespace Core
{
DiskFile::DiskFile() : m_File(nullptr)
{
}

DiskFile::DiskFile(const char* path, int mode) : m_File(nullptr)
{
    Open(path, mode);
}

DiskFile::~DiskFile()
{
    Close();
}

bool DiskFile::Open(const char* path, int mode)
{
    Close();
    ClearError();
    if (path == nullptr)
        return false;
    if (mode == ReadMode)
        m_File = PAL::OpenFile(path, "rb");
    else if (mode == WriteMode)
        m_File = PAL::OpenFile(path, "wb");
    return m_File != nullptr;
}

void DiskFile::Close()
{
    if (m_File != nullptr)
    {
        // A failed close is recorded, but the handle is dropped anyway.
        if (std::fclose(m_File) != 0)
            SetError();
        m_File = nullptr;
    }
    ResetObjectTable();
}

void DiskFile::Write(const void* bytes, uint32_t count)
{
    if (count == 0)
        return;
    if (m_File == nullptr || std::fwrite(bytes, 1, count, m_File) != count)
        SetError();
}

void DiskFile::Read(void* bytes, uint32_t count)
{
    if (count == 0)
        return;
    size_t got = 0;
    if (m_File != nullptr)
        got = std::fread(bytes, 1, count, m_File);
    if (got < count)
    {
        // A short read zero-fills the rest: with count 8 and 5 bytes read, bytes 5 to 7 become 0.
        std::memset(static_cast<unsigned char*>(bytes) + got, 0, count - got);
        SetError();
    }
}

bool DiskFile::HasError() const
{
    // An end of file reached by a read also counts as an error.
    return m_File == nullptr || std::ferror(m_File) != 0 || std::feof(m_File) != 0 || File::HasError();
}
} // namespace Core
