#include "Core_FileReport.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace Core
{
namespace
{
// Loaders run on more than one thread (the sound engine's refills, the
// network layer's), so the set of reported paths has a lock of its own. Both
// are plain heap objects that are never freed: a report may come from a late
// static destructor.
std::mutex& ReportLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::set<std::string>& ReportedPaths()
{
    static std::set<std::string>* paths = new std::set<std::string>;
    return *paths;
}

std::string HostPath(const char* path)
{
    if (path == nullptr || *path == '\0')
        return std::string("(no file name)");
    // The separators only: no look-up of the file system (nor of its
    // observer), the file may well not exist.
    std::string host(path);
    for (char& c : host)
        if (c == '\\')
            c = '/';
    return host;
}

void WriteLine(const std::string& path, const char* reason)
{
    const std::string line = "Lumora: " + path + ": " + (reason != nullptr ? reason : "failed") + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}
} // namespace

void ReportFileError(const char* path, const char* reason)
{
    const std::string host = HostPath(path);
    std::lock_guard<std::mutex> guard(ReportLock());
    WriteLine(host, reason);
}

bool ReportFileErrorOnce(const char* path, const char* reason)
{
    const std::string host = HostPath(path);
    std::lock_guard<std::mutex> guard(ReportLock());
    if (!ReportedPaths().insert(host).second)
        return false;
    WriteLine(host, reason);
    return true;
}
} // namespace Core
