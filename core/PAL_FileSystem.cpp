#include "PAL_FileSystem.h"

#include <dirent.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace PAL
{
namespace
{
// The program's path as the kernel gives it; false when it cannot be read
// whole.
bool ReadExecutablePath(char (&path)[PATH_MAX])
{
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0 || size_t(length) >= sizeof(path) - 1)
        return false;
    path[length] = '\0';
    return true;
}

// The entry of folder whose name equals name ignoring ASCII case; the
// byte-wise smallest of several, empty when there is none.
Core::String FindCaseVariant(const Core::String& folder, const Core::String& name)
{
    Core::String found;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return found;
    while (const dirent* entry = readdir(dir))
    {
        if (strcasecmp(entry->d_name, name.c_str()) == 0 && (found.empty() || found.compare(entry->d_name) > 0))
            found = entry->d_name;
    }
    closedir(dir);
    return found;
}

// Rebuilds a '/'-separated path component by component, replacing each
// missing component by its case variant in the folder built so far.
Core::String MatchCase(const Core::String& path)
{
    Core::String result;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == Core::String::npos)
            end = path.size();
        const Core::String component(path, start, end - start);
        const Core::String folder = result;
        if (start != 0)
            result.push_back('/');
        result += component;
        if (!component.empty() && component != "." && component != ".." && !HostPathExists(result))
        {
            const Core::String variant = FindCaseVariant(folder.empty() && start != 0 ? Core::String("/") : folder, component);
            if (variant.empty())
            {
                // Nothing further down can exist: keep the rest as written.
                result.append(path, end, Core::String::npos);
                return result;
            }
            result.resize(result.size() - component.size());
            result += variant;
        }
        start = end + 1;
    }
    return result;
}
} // namespace

bool HostPathExists(const Core::String& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

const char* GetExecutableName()
{
    static char name[PATH_MAX];
    char path[PATH_MAX];
    name[0] = '\0';
    if (ReadExecutablePath(path))
    {
        const char* slash = std::strrchr(path, '/');
        std::strcpy(name, slash != nullptr ? slash + 1 : path);
    }
    return name;
}

const char* GetExecutableDirectory()
{
    static char directory[PATH_MAX];
    char path[PATH_MAX];
    // Without the program's path, resources are looked up from the working
    // folder.
    std::strcpy(directory, ".");
    if (ReadExecutablePath(path))
    {
        char* slash = std::strrchr(path, '/');
        if (slash != nullptr)
        {
            *slash = '\0';
            std::strcpy(directory, path);
        }
    }
    return directory;
}

namespace
{
PathObserver g_PathObserver = nullptr;
void* g_PathObserverContext = nullptr;
} // namespace

void SetPathObserver(PathObserver observer, void* context)
{
    g_PathObserver = observer;
    g_PathObserverContext = observer != nullptr ? context : nullptr;
}

Core::String ToSystemPath(const char* path)
{
    if (g_PathObserver != nullptr)
        g_PathObserver(path != nullptr ? path : "", g_PathObserverContext);
    Core::String mapped(path != nullptr ? path : "");
    for (char& c : mapped)
    {
        if (c == '\\')
            c = '/';
    }
    if (mapped.empty() || HostPathExists(mapped))
        return mapped;
    return MatchCase(mapped);
}

std::FILE* OpenFile(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    return std::fopen(ToSystemPath(path).c_str(), mode);
}

namespace
{
// Reads the entry's attributes; false when it cannot.
bool GetAttributes(const char* path, struct stat& info)
{
    return path != nullptr && stat(ToSystemPath(path).c_str(), &info) == 0;
}
} // namespace

bool IsDirectory(const char* path)
{
    struct stat info;
    return !GetAttributes(path, info) || S_ISDIR(info.st_mode);
}

bool IsSystemFile(const char* path)
{
    struct stat info;
    return !GetAttributes(path, info);
}

void ListDirectory(const char* directory, Core::StringVector& names)
{
    if (directory == nullptr)
        return;
    DIR* dir = opendir(ToSystemPath(directory).c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir))
        names.push_back(Core::String(entry->d_name));
    closedir(dir);
}
} // namespace PAL
