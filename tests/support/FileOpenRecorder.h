#pragma once
// Records every engine path that reaches PAL::ToSystemPath while it lives:
// each open, stat and directory listing, in call order. One recorder at a
// time (the seam holds one observer).

#include "PAL_FileSystem.h"

#include <string>
#include <vector>

class FileOpenRecorder
{
public:
    FileOpenRecorder() { PAL::SetPathObserver(&FileOpenRecorder::Observe, this); }
    ~FileOpenRecorder() { PAL::SetPathObserver(nullptr, nullptr); }
    FileOpenRecorder(const FileOpenRecorder&) = delete;
    FileOpenRecorder& operator=(const FileOpenRecorder&) = delete;

    const std::vector<std::string>& Paths() const { return m_Paths; }
    void Clear() { m_Paths.clear(); }
    // Index of the first recorded path that ends with suffix, or -1.
    long FindFirstEnding(const std::string& suffix) const
    {
        for (std::size_t i = 0; i < m_Paths.size(); ++i)
        {
            const std::string& p = m_Paths[i];
            if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0)
                return long(i);
        }
        return -1;
    }

private:
    static void Observe(const char* path, void* context)
    {
        static_cast<FileOpenRecorder*>(context)->m_Paths.emplace_back(path);
    }
    std::vector<std::string> m_Paths;
};
