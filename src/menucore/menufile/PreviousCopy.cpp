// The copies an in-place save makes of a file's previous content: made,
// found, restored and removed only as the saving user's own files.
#include "menufile/PreviousCopy.h"

#include "menufile/FilePath.h"
#include "menufile/MenuFile.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"
#include "menufile/FileSave.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace PreviousCopy {

bool writeAll(int fd, const char* data, qsizetype size, int& error)
{
    for (qsizetype at = 0; at < size;) {
        const ssize_t put = ::write(fd, data + at, std::size_t(size - at));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            error = put < 0 ? errno : ENOSPC;
            return false;
        }
        at += put;
    }
    return true;
}

namespace {

// A copy beside the file is hidden and named after it. The name says which
// file the copy is of: its device and inode, and a digest of the whole path
// it was saved under, since copies of files from many folders meet in the
// state folder; it ends in a part no one can guess, and in ".partial" until
// the copy is whole.
QByteArray identity(const struct stat& info)
{
    return ".previous-" + QByteArray::number(quint64(info.st_dev)) + '-' + QByteArray::number(quint64(info.st_ino)) + '-';
}

QByteArray digestOf(const QByteArray& realPath)
{
    return QCryptographicHash::hash(realPath, QCryptographicHash::Sha256).toHex().left(16);
}

QByteArray namePrefix(const QByteArray& realPath, const struct stat& info, bool beside)
{
    const QByteArray base = realPath.mid(realPath.lastIndexOf('/') + 1);
    return (beside ? QByteArray(".") : QByteArray()) + base + identity(info) + digestOf(realPath) + '-';
}

// When the file behind info was made: a copy older than the file is of an
// earlier file that had the same inode.
bool bornAfter(const QByteArray& path, const struct stat& copy)
{
    struct statx born {};
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_BTIME, &born) != 0 || !(born.stx_mask & STATX_BTIME))
        return false;
    return born.stx_btime.tv_sec > copy.st_mtim.tv_sec
        || (born.stx_btime.tv_sec == copy.st_mtim.tv_sec && long(born.stx_btime.tv_nsec) > copy.st_mtim.tv_nsec);
}

constexpr char kPartial[] = ".partial";

QByteArray randomTail()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray tail(16, Qt::Uninitialized);
    unsigned char noise[16];
    SaveTarget_randomBytes(noise, sizeof noise);
    for (int k = 0; k < 16; ++k)
        tail[k] = kLetters[noise[k] % 36];
    return tail;
}

// Copies everything from one descriptor (from offset from) to another (at its
// position) and puts it on disk; false with the system's reason in why.
bool copyDescriptor(int source, off_t from, int to, QString& why)
{
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (off_t at = from;;) {
        const ssize_t got = ::pread(source, chunk.data(), std::size_t(chunk.size()), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            why = qt_error_string(errno);
            return false;
        }
        if (got == 0)
            break;
        int error = 0;
        if (!writeAll(to, chunk.constData(), got, error)) {
            why = qt_error_string(error);
            return false;
        }
        at += got;
    }
    if (::fsync(to) != 0) {
        why = qt_error_string(errno);
        return false;
    }
    return true;
}

// Makes the directory and the missing ones above it, for the user alone.
bool makeFolders(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST)
        return true;
    const qsizetype slash = path.lastIndexOf('/');
    if (errno != ENOENT || slash <= 0)
        return false;
    return makeFolders(path.left(slash)) && (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST);
}

} // namespace

QByteArray stateFolder(bool make)
{
    QByteArray state = qgetenv("XDG_STATE_HOME");
    if (!state.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/'))
            return {};
        state = home + "/.local/state";
    }
    const QByteArray folder = state + "/fryer-menus/previous-copies";
    if (make && !makeFolders(folder))
        return {};
    // Only a folder of the user's own that no one else may write in.
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 022) != 0)
        return {};
    return folder;
}

Copy::Copy(int fd, QByteArray folder, QByteArray name, bool complete)
    : fd_(fd), folder_(std::move(folder)), name_(std::move(name)), complete_(complete)
{
}

Copy::~Copy()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Copy::Copy(Copy&& other) noexcept { *this = std::move(other); }

Copy& Copy::operator=(Copy&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        folder_ = std::move(other.folder_);
        name_ = std::move(other.name_);
        complete_ = other.complete_;
    }
    return *this;
}

bool Copy::restoreInto(int fd) const
{
    QString why;
    return fd_ >= 0 && ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0
        && copyDescriptor(fd_, 0, fd, why);
}

void Copy::remove()
{
    if (fd_ < 0)
        return;
    SaveTarget_unlinkIfSame(folder_, name_, fd_);
    ::close(fd_);
    fd_ = -1;
}

const std::vector<QByteArray>& Finder::entries(const QByteArray& folder)
{
    const auto found = listed_.find(folder);
    if (found != listed_.end())
        return found->second;
    std::vector<QByteArray>& names = listed_[folder];
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::strstr(entry->d_name, ".previous-"))
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<Copy> Finder::copiesOf(const QByteArray& realPath, const struct stat& info)
{
    std::vector<Copy> copies;
    const QByteArray beside = realPath.left(std::max<qsizetype>(realPath.lastIndexOf('/'), 1));
    const QByteArray state = stateFolder(false);
    for (int f = 0; f < 2; ++f) {
        const QByteArray& folder = f == 0 ? beside : state;
        if (folder.isEmpty() || (f == 1 && folder == beside))
            continue;
        // The copies of this file under any of its names; of another file
        // that had the same inode, never.
        const QByteArray same = identity(info);
        const QByteArray samePath = same + digestOf(realPath) + '-';
        for (const QByteArray& name : entries(folder)) {
            const qsizetype at = name.indexOf(same);
            if (at < 0 || (name.indexOf(samePath) != at && info.st_nlink < 2))
                continue;
            // Never a link followed, never a FIFO waited for, only the user's own files.
            const int fd = ::open((folder + '/' + name).constData(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat held {};
            if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()
                || bornAfter(realPath, held)) {
                ::close(fd);
                continue;
            }
            copies.emplace_back(fd, folder, name, !name.endsWith(kPartial));
        }
    }
    // Whole copies first.
    std::stable_partition(copies.begin(), copies.end(), [](const Copy& copy) { return copy.isComplete(); });
    return copies;
}

Copy make(const QByteArray& realPath, int fd, const struct stat& info, QString& why)
{
    const QByteArray beside = realPath.left(std::max<qsizetype>(realPath.lastIndexOf('/'), 1));
    for (int f = 0; f < 2; ++f) {
        const QByteArray folder = f == 0 ? beside : stateFolder(true);
        if (folder.isEmpty()) {
            if (why.isEmpty())
                why = qt_error_string(EACCES);
            continue;
        }
        const QByteArray prefix = namePrefix(realPath, info, f == 0);
        int error = 0;
        bool named = false;
        QByteArray partial;
        const int copy = SaveTarget_createPrivate(folder, [&] { return partial = prefix + randomTail() + kPartial; },
                                                  named, error);
        if (copy < 0) {
            why = qt_error_string(error);
            continue;
        }
        // Whatever a default access list of the folder would grant: the copy is the user's alone.
        ::fremovexattr(copy, "system.posix_acl_access");
        bool done = copyDescriptor(fd, 0, copy, why);
        QByteArray name;
        if (done) {
            // Named only once whole, never over an existing name.
            const auto nextName = [&] { return name = prefix + randomTail(); };
            done = named ? SaveTarget_linkNamed(folder, partial, nextName, error)
                         : SaveTarget_linkUnnamed(copy, folder, nextName, error);
            if (!done)
                why = qt_error_string(error);
        }
        if (named)
            SaveTarget_unlinkIfSame(folder, partial, copy);
        if (done)
            return Copy(copy, folder, name, true);
        ::close(copy);
    }
    return Copy();
}

bool readsAsMenu(int fd)
{
    class Held : public MenuBytes {
    public:
        QByteArray bytes;
        uint64_t size() const override { return uint64_t(bytes.size()); }
        const char* at(uint64_t offset, uint32_t length) override
        {
            return offset + length <= uint64_t(bytes.size()) ? bytes.constData() + offset : nullptr;
        }
    } held;
    held.bytes.resize(MenuFileLayout::kLargestFileSize);
    qsizetype got = 0;
    while (got < held.bytes.size()) {
        const ssize_t n = ::pread(fd, held.bytes.data() + got, std::size_t(held.bytes.size() - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    held.bytes.resize(got);
    return MenuFileMap_verdict(held).read;
}

} // namespace PreviousCopy
