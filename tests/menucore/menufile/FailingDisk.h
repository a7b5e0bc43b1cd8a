// A disk that fails on request, for the files of one folder: writes at a given
// file position, or the rename (or link) that puts a finished file in place.
// Include it in one test source only: it replaces the C library's write,
// rename, renameat2 and linkat for the whole test program, and passes every
// call through unless armed.
#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace FailingDisk {

struct Plan {
    QByteArray folder;            // only files below this folder fail
    long long failWritesFrom = -1; // a write that reaches this file position fails with EIO
    long long failWritesUpTo = -1; // ... and starts before this one (-1: no upper bound)
    bool failRename = false;       // renaming a file into the folder fails with EIO
    bool failLink = false;         // linking a file into the folder (naming a new one) fails with EIO
    int failedWrites = 0;
    int failedRenames = 0;
};

inline Plan*& armed()
{
    static Plan* plan = nullptr;
    return plan;
}

// Arms plan for its lifetime.
class Armed {
public:
    explicit Armed(Plan& plan) { armed() = &plan; }
    ~Armed() { armed() = nullptr; }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
};

inline bool inFolder(const Plan& plan, const char* path)
{
    return path && std::strncmp(path, plan.folder.constData(), std::size_t(plan.folder.size())) == 0;
}

inline bool fdInFolder(const Plan& plan, int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX + 1];
    const ssize_t length = readlink(link, target, PATH_MAX);
    if (length <= 0)
        return false;
    target[length] = '\0';
    return inFolder(plan, target);
}

} // namespace FailingDisk

extern "C" ssize_t write(int fd, const void* data, size_t length)
{
    if (FailingDisk::Plan* plan = FailingDisk::armed(); plan && plan->failWritesFrom >= 0 && length > 0) {
        const long long at = lseek(fd, 0, SEEK_CUR);
        const long long end = at + (long long)length;
        const bool reaches = at >= 0 && end > plan->failWritesFrom
            && (plan->failWritesUpTo < 0 || at < plan->failWritesUpTo);
        if (reaches && FailingDisk::fdInFolder(*plan, fd)) {
            ++plan->failedWrites;
            errno = EIO;
            return -1;
        }
    }
    return syscall(SYS_write, fd, data, length);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (FailingDisk::Plan* plan = FailingDisk::armed(); plan && plan->failRename && FailingDisk::inFolder(*plan, to)) {
        ++plan->failedRenames;
        errno = EIO;
        return -1;
    }
    return int(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept
{
    if (FailingDisk::Plan* plan = FailingDisk::armed(); plan && plan->failRename && FailingDisk::inFolder(*plan, to)) {
        ++plan->failedRenames;
        errno = EIO;
        return -1;
    }
    return int(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

// A new file made without a name is given its name by a link.
extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept
{
    if (FailingDisk::Plan* plan = FailingDisk::armed(); plan && plan->failLink && FailingDisk::inFolder(*plan, to)) {
        ++plan->failedRenames;
        errno = EIO;
        return -1;
    }
    return int(syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}
