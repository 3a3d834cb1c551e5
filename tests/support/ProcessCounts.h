#pragma once
// What this process holds, counted by the kernel: threads and open
// descriptors (sockets included). Tests compare them before and after.

#include <dirent.h>

namespace TestSupport
{

// Entries of a folder of /proc/self.
inline int CountProcessEntries(const char* folder)
{
    int count = 0;
    if (DIR* entries = opendir(folder))
    {
        while (dirent* entry = readdir(entries))
        {
            if (entry->d_name[0] != '.')
                ++count;
        }
        closedir(entries);
    }
    return count;
}

inline int CountProcessThreads()
{
    return CountProcessEntries("/proc/self/task");
}

inline int CountOpenDescriptors()
{
    return CountProcessEntries("/proc/self/fd");
}

} // namespace TestSupport
