#include "PAL_ReplaceFile.h"

#include "PAL_FileSystem.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace PAL
{
const char TemporarySuffix[] = ".writing";

namespace
{
ReplaceFault g_Fault = nullptr;
void* g_FaultContext = nullptr;

// The injected failure of a step, or 0.
int InjectedFault(ReplaceStep step, std::size_t index)
{
    return g_Fault != nullptr ? g_Fault(step, index, g_FaultContext) : 0;
}

// "<what>: <the system's text for error>".
Core::String Reason(const char* what, int error)
{
    Core::String reason(what);
    reason += ": ";
    reason += std::strerror(error);
    return reason;
}

// The folder of a host path ("." for a bare name).
Core::String FolderOf(const Core::String& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == Core::String::npos)
        return Core::String(".");
    if (slash == 0)
        return Core::String("/");
    return path.substr(0, slash);
}

// Writes every byte, in blocks; 0 or the errno of the failing write.
int WriteAll(int descriptor, const unsigned char* bytes, std::size_t size)
{
    std::size_t done = 0;
    for (std::size_t block = 0; done < size; ++block)
    {
        if (const int injected = InjectedFault(ReplaceStep::Write, block))
            return injected;
        const std::size_t end = done + ReplaceBlockSize < size ? done + ReplaceBlockSize : size;
        while (done < end)
        {
            const ssize_t written = write(descriptor, bytes + done, end - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return errno;
            if (written == 0)
                return EIO;
            done += std::size_t(written);
        }
    }
    return 0;
}

// Flushes the folder's entries (the rename) to the disk; 0 or the errno.
int SyncFolder(const Core::String& folder, std::size_t place)
{
    if (const int injected = InjectedFault(ReplaceStep::SyncFolder, place))
        return injected;
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    int error = 0;
    if (fsync(descriptor) != 0 && errno != EINVAL)
        error = errno;
    close(descriptor);
    return error;
}
} // namespace

bool IsTemporaryName(const Core::BasicString& name)
{
    const std::size_t length = sizeof(TemporarySuffix) - 1;
    return name.size() >= length && strncasecmp(name.c_str() + name.size() - length, TemporarySuffix, length) == 0;
}

void SetReplaceFault(ReplaceFault fault, void* context)
{
    g_Fault = fault;
    g_FaultContext = fault != nullptr ? context : nullptr;
}

namespace
{
// One file of a set on its way: its names and how far it went.
struct Replacement
{
    Core::String target;
    Core::String temporary;
    // Where the old file waits while the set changes.
    Core::String aside;
    bool written = false;
    bool movedAside = false;
    bool placed = false;
};

// Writes the new bytes whole to the temporary file, flushed and closed; null,
// or the failing step with error set (the temporary file is then gone).
const char* WriteTemporary(const Core::String& temporary, const void* data, std::size_t size, std::size_t place,
                           int& error)
{
    error = InjectedFault(ReplaceStep::Open, place);
    const int descriptor =
        error != 0 ? -1 : open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
    {
        if (error == 0)
            error = errno;
        return "cannot create the temporary file";
    }

    const char* failed = nullptr;
    if ((error = WriteAll(descriptor, static_cast<const unsigned char*>(data), size)) != 0)
        failed = "cannot write";
    else if ((error = InjectedFault(ReplaceStep::SyncFile, place)) != 0 || (fsync(descriptor) != 0 && (error = errno)))
        failed = "cannot flush the file to the disk";
    // The descriptor is closed in every case; a failed close may be the
    // first report of a write that did not reach the disk.
    const int injectedClose = InjectedFault(ReplaceStep::Close, place);
    const int closed = close(descriptor);
    if (failed == nullptr && (injectedClose != 0 || closed != 0))
    {
        error = injectedClose != 0 ? injectedClose : errno;
        failed = "cannot close";
    }
    if (failed != nullptr)
        unlink(temporary.c_str());
    return failed;
}

// A rename of the replace, through the seam; 0 or the errno.
int Rename(const Core::String& from, const Core::String& to, std::size_t& renames)
{
    if (const int injected = InjectedFault(ReplaceStep::Rename, renames++))
        return injected;
    return std::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

// Undoes a set that failed half-way: every old file goes back to its name,
// a new file that had no old one goes, and no temporary file stays. False
// when an old file could not be put back.
bool PutBack(std::vector<Replacement>& set)
{
    bool whole = true;
    for (Replacement& file : set)
    {
        if (file.movedAside)
            whole = std::rename(file.aside.c_str(), file.target.c_str()) == 0 && whole;
        else if (file.placed)
            unlink(file.target.c_str());
        if (file.written && !file.placed)
            unlink(file.temporary.c_str());
    }
    return whole;
}
} // namespace

bool ReplaceFile(const char* path, const void* data, std::size_t size, Core::String& reason)
{
    const FileContent file = {path, data, size};
    std::size_t failed = 0;
    return ReplaceFiles(&file, 1, failed, reason);
}

bool ReplaceFiles(const FileContent* files, std::size_t count, std::size_t& failed, Core::String& reason)
{
    reason.clear();
    failed = 0;
    std::vector<Replacement> set(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (files[i].path == nullptr || *files[i].path == '\0')
        {
            failed = i;
            reason = "no file name";
            return false;
        }
        set[i].target = ToSystemPath(files[i].path);
        set[i].temporary = set[i].target + TemporarySuffix;
        set[i].aside = set[i].target + ".previous" + TemporarySuffix;
    }

    // Every new file whole on the disk before any old one is touched.
    int error = 0;
    const char* step = nullptr;
    for (std::size_t i = 0; i < count && step == nullptr; ++i)
    {
        if ((step = WriteTemporary(set[i].temporary, files[i].data, files[i].size, i, error)) != nullptr)
            failed = i;
        else
            set[i].written = true;
    }

    // A single file is renamed over the old one at once. In a set the old
    // files step aside first, the first file (the one the set is found by)
    // first, and it takes its new name last: until the whole set is in
    // place, it is missing rather than beside another file's other version.
    std::size_t renames = 0;
    for (std::size_t i = 0; i < count && count > 1 && step == nullptr; ++i)
    {
        error = Rename(set[i].target, set[i].aside, renames);
        if (error == 0)
            set[i].movedAside = true;
        else if (error != ENOENT)
        {
            step = "cannot move the old file aside";
            failed = i;
        }
    }
    for (std::size_t i = count; i-- > 0 && step == nullptr;)
    {
        if ((error = Rename(set[i].temporary, set[i].target, renames)) != 0)
        {
            step = "cannot rename the temporary file over it";
            failed = i;
        }
        else
            set[i].placed = true;
    }
    if (step != nullptr)
    {
        reason = Reason(step, error);
        if (!PutBack(set))
            reason += "; an old file could not be put back and waits beside it";
        return false;
    }
    for (const Replacement& file : set)
        if (file.movedAside)
            unlink(file.aside.c_str());

    // The new files are in place; without this flush a power cut could still
    // leave the old names pointing at nothing.
    for (std::size_t i = 0; i < count; ++i)
    {
        const Core::String folder = FolderOf(set[i].target);
        bool flushed = false;
        for (std::size_t j = 0; j < i && !flushed; ++j)
            flushed = FolderOf(set[j].target) == folder;
        if (!flushed && (error = SyncFolder(folder, i)) != 0)
        {
            failed = i;
            reason = Reason("its folder cannot be flushed to the disk", error);
            return true;
        }
    }
    return true;
}
} // namespace PAL
