#include "PAL_ReplaceFile.h"

#include "PAL_FileSystem.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
int SyncFolder(const Core::String& folder)
{
    if (const int injected = InjectedFault(ReplaceStep::SyncFolder, 0))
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

bool ReplaceFile(const char* path, const void* data, std::size_t size, Core::String& reason)
{
    reason.clear();
    if (path == nullptr || *path == '\0')
    {
        reason = "no file name";
        return false;
    }
    const Core::String target = ToSystemPath(path);
    const Core::String temporary = target + TemporarySuffix;

    int error = InjectedFault(ReplaceStep::Open, 0);
    const int descriptor =
        error != 0 ? -1 : open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
    {
        reason = Reason("cannot create the temporary file", error != 0 ? error : errno);
        return false;
    }

    const char* failed = nullptr;
    if ((error = WriteAll(descriptor, static_cast<const unsigned char*>(data), size)) != 0)
        failed = "cannot write";
    else if ((error = InjectedFault(ReplaceStep::SyncFile, 0)) != 0 || (fsync(descriptor) != 0 && (error = errno)))
        failed = "cannot flush the file to the disk";
    // The descriptor is closed in every case; a failed close may be the
    // first report of a write that did not reach the disk.
    const int injectedClose = InjectedFault(ReplaceStep::Close, 0);
    const int closed = close(descriptor);
    if (failed == nullptr && (injectedClose != 0 || closed != 0))
    {
        error = injectedClose != 0 ? injectedClose : errno;
        failed = "cannot close";
    }
    if (failed == nullptr)
    {
        error = InjectedFault(ReplaceStep::Rename, 0);
        if (error != 0 || (std::rename(temporary.c_str(), target.c_str()) != 0 && (error = errno)))
            failed = "cannot rename the temporary file over it";
    }
    if (failed != nullptr)
    {
        unlink(temporary.c_str());
        reason = Reason(failed, error);
        return false;
    }
    // The new file is in place; without this flush a power cut could still
    // leave the old name pointing at nothing.
    if ((error = SyncFolder(FolderOf(target))) != 0)
    {
        reason = Reason("written, but its folder cannot be flushed to the disk", error);
        return false;
    }
    return true;
}
} // namespace PAL
