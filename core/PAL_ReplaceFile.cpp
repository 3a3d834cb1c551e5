#include "PAL_ReplaceFile.h"

#include "PAL_FileSystem.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace PAL
{
const char TemporarySuffix[] = ".writing";
const char AsideSuffix[] = ".previous.writing";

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
// The folder of a set's first file locked for the work on the set: another
// replacement or recovery there, in this process or another, waits until
// this one lets it go. The folder is opened anew for each lock, and a lock
// belongs to the open folder, so threads wait for each other too. Where the
// file system gives no lock, the work goes on without one. A null path (a
// set of no files) takes none.
class FolderLock
{
public:
    explicit FolderLock(const char* firstPath)
        : m_Descriptor(firstPath != nullptr
                           ? open(FolderOf(ToSystemPath(firstPath)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : -1)
    {
        while (m_Descriptor >= 0 && flock(m_Descriptor, LOCK_EX) != 0)
            if (errno != EINTR)
            {
                close(m_Descriptor);
                m_Descriptor = -1;
            }
    }
    // The lock goes with the folder's only descriptor.
    ~FolderLock()
    {
        if (m_Descriptor >= 0)
            close(m_Descriptor);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_Descriptor;
};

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

// The host names of one file of a set. Engine names are matched without
// regard to case, so a file that is missing while its old form waits aside
// under a name of another case is named after that one.
void NameFile(Replacement& file, const char* path)
{
    file.target = ToSystemPath(path);
    if (!HostPathExists(file.target))
    {
        const Core::String aside = ToSystemPath(Core::String(path) + AsideSuffix);
        if (HostPathExists(aside))
            file.target = aside.substr(0, aside.size() - (sizeof(AsideSuffix) - 1));
    }
    file.temporary = file.target + TemporarySuffix;
    file.aside = file.target + AsideSuffix;
}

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

// A step of putting a set right, through the seam: from is renamed to `to`,
// or removed when `to` is null (a file already gone is no failure); 0 or the
// errno.
int RecoveryStep(const Core::String& from, const Core::String* to, std::size_t& steps)
{
    if (const int injected = InjectedFault(ReplaceStep::Recover, steps++))
        return injected;
    if (to != nullptr)
        return std::rename(from.c_str(), to->c_str()) != 0 ? errno : 0;
    return unlink(from.c_str()) != 0 && errno != ENOENT ? errno : 0;
}

// Takes a set whose renames had begun back to its old files. From the last
// file to the first (the one the set is found by, which thus comes back
// last), a new file in place goes back to its temporary name, then the old
// file returns to its own; the temporary files go at the end. Every state on
// the way is one that RecoverFiles reads right: the first file stays missing
// with its old form aside until the very last rename, and a new file's
// temporary name is missing only while the new file holds the file's own
// name. 0, or the errno of the rename that failed, with step saying which
// (the rest then waits for the next RecoverFiles).
int PutBack(std::vector<Replacement>& set, std::size_t& steps, const char*& step)
{
    for (std::size_t i = set.size(); i-- > 0;)
    {
        Replacement& file = set[i];
        int error = 0;
        if (file.placed && (error = RecoveryStep(file.target, &file.temporary, steps)) != 0)
        {
            step = "cannot take back a new file of a replacement that did not finish";
            return error;
        }
        file.placed = false;
        if (file.movedAside && (error = RecoveryStep(file.aside, &file.target, steps)) != 0)
        {
            step = "cannot put back an old file of a replacement that did not finish";
            return error;
        }
        file.movedAside = false;
    }
    // A temporary file that stays is never read, and the next replace
    // writes over it.
    for (Replacement& file : set)
        if (file.written && HostPathExists(file.temporary))
            RecoveryStep(file.temporary, nullptr, steps);
    return 0;
}

// RecoverFiles over the named files of a set (a copy: how far each went is
// read from the folder); 0, or the errno with step set.
int Recover(std::vector<Replacement> set, std::size_t& steps, const char*& step)
{
    if (set.empty())
        return 0;
    if (HostPathExists(set[0].target))
    {
        // The set is whole; an old file still aside is what a finished
        // replacement had not yet removed.
        for (const Replacement& file : set)
            if (HostPathExists(file.aside))
                if (const int error = RecoveryStep(file.aside, nullptr, steps))
                {
                    step = "cannot remove an old file that a finished replacement left aside";
                    return error;
                }
        return 0;
    }
    // Without its first file before, the set was never found by it: nothing
    // of it was lost, and it stays as it is.
    if (!HostPathExists(set[0].aside))
        return 0;
    // The renames had begun, so every new file was whole under its temporary
    // name: one whose temporary name is gone holds its own name.
    for (Replacement& file : set)
    {
        file.written = true;
        file.movedAside = HostPathExists(file.aside);
        file.placed = !HostPathExists(file.temporary) && HostPathExists(file.target);
    }
    return PutBack(set, steps, step);
}
} // namespace

bool RecoverFiles(const char* const* paths, std::size_t count, Core::String& reason)
{
    reason.clear();
    for (std::size_t i = 0; i < count; ++i)
        if (paths[i] == nullptr || *paths[i] == '\0')
        {
            reason = "no file name";
            return false;
        }
    // Named under the lock: how far each file went is read from the folder.
    const FolderLock lock(count > 0 ? paths[0] : nullptr);
    std::vector<Replacement> set(count);
    for (std::size_t i = 0; i < count; ++i)
        NameFile(set[i], paths[i]);
    std::size_t steps = 0;
    const char* step = nullptr;
    if (const int error = Recover(set, steps, step))
    {
        reason = Reason(step, error);
        return false;
    }
    return true;
}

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
    for (std::size_t i = 0; i < count; ++i)
        if (files[i].path == nullptr || *files[i].path == '\0')
        {
            failed = i;
            reason = "no file name";
            return false;
        }
    // Held to the end: another replacement of the set would write the same
    // temporary files, and a recovery of it would take this one's renames
    // for a cut-off one's.
    const FolderLock lock(count > 0 ? files[0].path : nullptr);
    std::vector<Replacement> set(count);
    for (std::size_t i = 0; i < count; ++i)
        NameFile(set[i], files[i].path);

    // A replacement of the set cut off before is put right first: its old
    // files aside would otherwise be taken for this one's.
    int error = 0;
    const char* step = nullptr;
    std::size_t steps = 0;
    if (count > 1 && (error = Recover(set, steps, step)) != 0)
    {
        reason = Reason(step, error);
        return false;
    }

    // Every new file whole on the disk before any old one is touched.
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
        const char* putBackStep = nullptr;
        if (PutBack(set, steps, putBackStep) != 0)
            reason += "; an old file could not be put back and waits beside it";
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (set[i].movedAside && InjectedFault(ReplaceStep::Remove, i) == 0)
            unlink(set[i].aside.c_str());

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
