// Bytes to a path: replaced keeping what the user had, written in place after
// a private copy, or sent to a FIFO, a device or standard output in time.
#include "menufile/FileSave.h"

#include "menufile/FilePath.h"
#include "menufile/MenuFile.h"
#include "menufile/PreviousCopy.h"
#include "menufile/RecordIO.h"
#include "menufile/StaleTemporaries.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using PreviousCopy::writeAll;

namespace {

std::atomic<int> lockWaitMs{10000};

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

FileProblem problemOf(FileProblem::Kind kind, const QString& path, int error = 0, const QString& detail = QString())
{
    FileProblem problem;
    problem.kind = kind;
    problem.path = path;
    problem.systemError = error;
    problem.detail = detail;
    return problem;
}

enum class TargetKind {
    Absent,       // nothing there yet: a new file is made
    Regular,      // an existing file, replaced or written in place
    Stream,       // a FIFO or a character device: opened and written as it is
    Unsupported,  // a directory, a block device, a socket
    Unresolvable, // a link loop, a name through something that is no folder
};

struct Target {
    TargetKind kind = TargetKind::Absent;
    QByteArray path; // links followed
    struct stat info {};
    int error = 0;

    QString name() const { return FilePath_fromBytes(path); }
    QByteArray folder() const
    {
        const qsizetype slash = path.lastIndexOf('/');
        return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    }
    QByteArray base() const { return path.mid(path.lastIndexOf('/') + 1); }
};

QByteArray absolute(const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    char here[PATH_MAX];
    return ::getcwd(here, sizeof here) ? QByteArray(here) + '/' + path : path;
}

// Where a save of path goes. A link is followed to the file it names, which
// gets the bytes while the link stays; a link to nothing names the file to create.
Target resolveTarget(const QByteArray& path)
{
    Target target;
    target.path = path;
    if (::stat(path.constData(), &target.info) == 0) {
        const mode_t mode = target.info.st_mode;
        if (S_ISREG(mode)) {
            target.kind = TargetKind::Regular;
            if (char* real = ::realpath(path.constData(), nullptr)) {
                target.path = real;
                std::free(real);
            }
        } else {
            target.kind = S_ISFIFO(mode) || S_ISCHR(mode) ? TargetKind::Stream : TargetKind::Unsupported;
        }
        return target;
    }
    target.error = errno;
    if (target.error != ENOENT) {
        target.kind = TargetKind::Unresolvable;
        return target;
    }
    // The same limit on links in a row as the system's own lookup.
    QByteArray current = path;
    for (int links = 0; links < 40; ++links) {
        struct stat link {};
        if (::lstat(current.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            target.path = current;
            return target;
        }
        QByteArray linked(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.constData(), linked.data(), std::size_t(linked.size()));
        if (length < 0 || length >= linked.size())
            break;
        linked.resize(length);
        current = linked.startsWith('/') ? linked : current.left(current.lastIndexOf('/') + 1) + linked;
    }
    target.kind = TargetKind::Unresolvable;
    target.error = ELOOP;
    return target;
}

QByteArray freshTail()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[12];
    SaveTarget_randomBytes(noise, sizeof noise);
    QByteArray tail(12, Qt::Uninitialized);
    for (int k = 0; k < 12; ++k)
        tail[k] = kLetters[noise[k] % 36];
    return tail;
}

// The name a file made for a replace has while it is being put in place.
QByteArray savingPrefix(const Target& target)
{
    return '.' + target.base() + ".saving-";
}

// Files of this user that a replace of the same file left under their
// temporary names when it was killed: no writer holds their lock any more.
void removeStaleTemporaries(const Target& target)
{
    const QByteArray folder = target.folder();
    for (const QByteArray& name : StaleTemporaries_candidates(folder, savingPrefix(target))) {
        const int fd = ::open((folder + '/' + name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            SaveTarget_unlinkIfSame(folder, name, fd);
        ::close(fd);
    }
}

// Reads the file behind fd back from its start and compares it with bytes:
// only a file that holds exactly them, and nothing after them, is complete.
bool holdsExactly(int fd, const QByteArray& bytes, QString& why)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        why = qt_error_string(errno);
        return false;
    }
    if (info.st_size != bytes.size()) {
        why = QStringLiteral("read back, the file holds %1 bytes instead of %2").arg(info.st_size).arg(bytes.size());
        return false;
    }
    thread_local QByteArray back(64 * 1024, Qt::Uninitialized);
    for (qsizetype at = 0; at < bytes.size();) {
        const std::size_t wanted = std::size_t(std::min(back.size(), bytes.size() - at));
        const ssize_t got = ::pread(fd, back.data(), wanted, off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            why = got < 0 ? qt_error_string(errno) : QStringLiteral("read back, the file ends early");
            return false;
        }
        if (std::memcmp(back.constData(), bytes.constData() + at, std::size_t(got)) != 0) {
            why = QStringLiteral("read back, the file holds other bytes than were written");
            return false;
        }
        at += got;
    }
    return true;
}

// Writes all bytes from the start, puts them on disk and reads them back; the
// reason in why when that fails.
bool writeWhole(int fd, const QByteArray& bytes, QString& why)
{
    int error = 0;
    if (!writeAll(fd, bytes.constData(), bytes.size(), error) || ::fsync(fd) != 0) {
        why = qt_error_string(error ? error : errno);
        return false;
    }
    return holdsExactly(fd, bytes, why);
}

std::set<QByteArray> attributeNames(int fd, bool& listed)
{
    std::set<QByteArray> names;
    QByteArray list;
    ssize_t length = ::flistxattr(fd, nullptr, 0);
    for (int tries = 0; length > 0 && tries < 5; ++tries) {
        list.resize(length);
        const ssize_t got = ::flistxattr(fd, list.data(), std::size_t(length));
        if (got >= 0) {
            list.resize(got);
            break;
        }
        length = errno == ERANGE ? ::flistxattr(fd, nullptr, 0) : -1;
    }
    listed = length >= 0 || errno == ENOTSUP;
    for (const QByteArray& name : list.split('\0'))
        if (!name.isEmpty())
            names.insert(name);
    return names;
}

// Gives the file behind to exactly the extended attributes of the file behind
// from, its access list (system.posix_acl_access) among them; false when one
// of them cannot be set, or one the folder gave cannot be removed.
bool copyAttributes(int from, int to)
{
    bool listedFrom = false, listedTo = false;
    const std::set<QByteArray> wanted = attributeNames(from, listedFrom);
    const std::set<QByteArray> given = attributeNames(to, listedTo);
    if (!listedFrom || !listedTo)
        return false;
    for (const QByteArray& name : given)
        if (!wanted.count(name) && ::fremovexattr(to, name.constData()) != 0 && errno != ENODATA)
            return false;
    for (const QByteArray& name : wanted) {
        QByteArray value;
        ssize_t length = ::fgetxattr(from, name.constData(), nullptr, 0);
        if (length < 0)
            return false;
        value.resize(length);
        length = ::fgetxattr(from, name.constData(), value.data(), std::size_t(value.size()));
        if (length < 0 || ::fsetxattr(to, name.constData(), value.constData(), std::size_t(length), 0) != 0)
            return false;
    }
    return true;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A file made beside the target, locked for the whole save so that no cleanup
// takes it for a stale one; named only when it is unnamed at first.
struct Made {
    int fd = -1;
    bool named = false;
    QByteArray name;
    int error = 0;
};

Made makeBeside(const Target& target, mode_t mode)
{
    Made made;
    const QByteArray prefix = savingPrefix(target);
    made.fd = SaveTarget_createPrivate(target.folder(), [&] { return made.name = prefix + freshTail(); }, made.named,
                                       made.error, mode);
    if (made.fd >= 0)
        ::flock(made.fd, LOCK_EX);
    return made;
}

// Puts the file made beside the target in its place.
bool putInPlace(const Target& target, Made& made, bool replacing, int& error)
{
    const QByteArray folder = target.folder();
    if (!made.named) {
        if (!replacing) {
            // A new file takes its name directly, and only when no other came meanwhile.
            const QByteArray own = "/proc/self/fd/" + QByteArray::number(made.fd);
            if (::linkat(made.fd, "", AT_FDCWD, target.path.constData(), AT_EMPTY_PATH) == 0
                || ::linkat(AT_FDCWD, own.constData(), AT_FDCWD, target.path.constData(), AT_SYMLINK_FOLLOW) == 0)
                return true;
            error = errno;
            return false;
        }
        if (!SaveTarget_linkUnnamed(made.fd, folder, [&] { return made.name = savingPrefix(target) + freshTail(); },
                                    error))
            return false;
        made.named = true;
    }
    if (::rename((folder + '/' + made.name).constData(), target.path.constData()) == 0)
        return true;
    error = errno;
    SaveTarget_unlinkIfSame(folder, made.name, made.fd);
    return false;
}

FileProblem writeNewFile(const Target& target, const QByteArray& bytes)
{
    removeStaleTemporaries(target);
    // As any new file: the mode the process's umask and the folder's default access list give.
    Made made = makeBeside(target, 0666);
    const Descriptor closer(made.fd);
    if (made.fd < 0)
        return problemOf(FileProblem::Kind::CannotOpen, target.name(), made.error);
    QString why;
    int error = 0;
    if (!writeWhole(made.fd, bytes, why) || !putInPlace(target, made, false, error)) {
        if (made.named)
            SaveTarget_unlinkIfSame(target.folder(), made.name, made.fd);
        return problemOf(FileProblem::Kind::WriteFailed, target.name(), error, why);
    }
    return {};
}

enum class Replaced { Written, Failed, NotPossible };

// Replacing keeps what the user had only for a file with one name whose owner,
// group, mode, access list and attributes the new file can take; anything
// else is written in place.
Replaced replaceFile(const Target& target, int old, const QByteArray& bytes, FileProblem& problem)
{
    if (target.info.st_nlink > 1)
        return Replaced::NotPossible;
    removeStaleTemporaries(target);
    Made made = makeBeside(target, 0600);
    const Descriptor closer(made.fd);
    // No new file in that folder (or none that may be written): in place.
    if (made.fd < 0)
        return Replaced::NotPossible;
    const auto abandon = [&] {
        if (made.named)
            SaveTarget_unlinkIfSame(target.folder(), made.name, made.fd);
    };
    struct stat fresh {};
    // The owner first: changing it may clear the set-id bits of the mode. The
    // access list last: it sets the group bits of the mode as its mask.
    const bool kept = ::fstat(made.fd, &fresh) == 0
        && ((fresh.st_uid == target.info.st_uid && fresh.st_gid == target.info.st_gid)
            || ::fchown(made.fd, target.info.st_uid, target.info.st_gid) == 0)
        && ::fchmod(made.fd, target.info.st_mode & 07777) == 0 && copyAttributes(old, made.fd)
        && ::fstat(made.fd, &fresh) == 0 && fresh.st_mode == target.info.st_mode;
    if (!kept) {
        abandon();
        return Replaced::NotPossible;
    }
    QString why;
    if (!writeWhole(made.fd, bytes, why)) {
        abandon();
        problem = problemOf(FileProblem::Kind::WriteFailed, target.name(), 0, why);
        return Replaced::Failed;
    }
    int error = 0;
    if (putInPlace(target, made, true, error))
        return Replaced::Written;
    // A file that cannot be renamed over (one mounted on its own, say) can
    // still be written in place.
    return Replaced::NotPossible;
}

// Writing into the existing file keeps its name, its other names, owner, group,
// mode and attributes. Its previous content is copied first, and the copy
// removed only once the new content has been read back whole; after a failure
// the previous content is put back, or the problem says where the copy is.
// The bytes after the first block go in first and that block last, so that a
// file left half written (the writer killed, the machine off) starts with
// zeros, while the copy holds the last complete content.
FileProblem writeInPlace(const Target& target, int fd, const QByteArray& bytes)
{
    // A whole copy this user's writer left means that writer did not finish;
    // when the file does not read as a menu now, that copy is the last
    // complete content and stays the copy. Unfinished ones go.
    PreviousCopy::Finder finder;
    std::vector<PreviousCopy::Copy> leftOver = finder.copiesOf(target.path, target.info);
    PreviousCopy::Copy backup;
    for (PreviousCopy::Copy& copy : leftOver) {
        if (!copy.isComplete())
            copy.remove();
        else if (!backup.isValid() && !PreviousCopy::readsAsMenu(fd))
            backup = std::move(copy);
    }
    QString why;
    if (!backup.isValid())
        backup = PreviousCopy::make(target.path, fd, target.info, why);
    if (!backup.isValid())
        return problemOf(FileProblem::Kind::NoCopy, target.name(), 0, why);

    const qsizetype head = std::min<qsizetype>(MenuFileLayout::kHeaderSize, bytes.size());
    int error = 0;
    bool written = ::ftruncate(fd, 0) == 0 && ::lseek(fd, head, SEEK_SET) == head
        && writeAll(fd, bytes.constData() + head, bytes.size() - head, error) && ::lseek(fd, 0, SEEK_SET) == 0
        && writeAll(fd, bytes.constData(), head, error) && ::fsync(fd) == 0;
    if (!written)
        why = qt_error_string(error ? error : errno);
    else
        written = holdsExactly(fd, bytes, why);
    if (written || backup.restoreInto(fd)) {
        for (PreviousCopy::Copy& copy : leftOver)
            copy.remove();
        backup.remove();
        return written ? FileProblem{} : problemOf(FileProblem::Kind::WriteFailed, target.name(), 0, why);
    }
    FileProblem problem = problemOf(FileProblem::Kind::NotRestored, target.name(), 0, why);
    problem.copy = FilePath_fromBytes(backup.path());
    return problem;
}

// Opens and locks the existing file for a save. Every writer of a file takes
// its lock for the whole save, so two saves never mix; one that cannot get it
// within the lock wait gives up. A file that was replaced while the lock was
// awaited is looked up again. Returns the open descriptor, or -1 with target
// telling what the name now is, and problem set when the save is over.
int openLocked(const QByteArray& fileName, Target& target, FileProblem& problem, int* cannotWrite = nullptr)
{
    const auto waitEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs.load());
    auto pause = std::chrono::microseconds(500);
    for (;;) {
        if (target.kind != TargetKind::Regular)
            return -1;
        // Never a FIFO waited for, should one take the name meanwhile.
        int fd = ::open(target.path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        // A file that may be read but not written is still locked and read, for a change that leaves it as it is.
        if (fd < 0 && cannotWrite && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
            *cannotWrite = errno;
            fd = ::open(target.path.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        } else if (cannotWrite) {
            *cannotWrite = 0;
        }
        if (fd < 0 && errno != ENOENT) {
            problem = problemOf(FileProblem::Kind::CannotOpen, target.name(), errno);
            return -1;
        }
        bool locked = false;
        while (fd >= 0) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) {
                // A file system without locks is still written.
                locked = true;
                break;
            }
            if (errno == EINTR)
                continue;
            if (std::chrono::steady_clock::now() >= waitEnds) {
                ::close(fd);
                problem = problemOf(FileProblem::Kind::Busy, target.name());
                problem.waitMs = lockWaitMs.load();
                return -1;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(10000));
        }
        struct stat held {};
        struct stat named {};
        if (locked && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::stat(target.path.constData(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            target.info = held;
            return fd;
        }
        // Replaced or removed meanwhile: the name is looked up again.
        if (fd >= 0)
            ::close(fd);
        target = resolveTarget(fileName);
        if (std::chrono::steady_clock::now() >= waitEnds && target.kind == TargetKind::Regular) {
            problem = problemOf(FileProblem::Kind::KeptReplaced, target.name());
            return -1;
        }
    }
}

FileProblem streamTo(int fd, const QString& name, const QByteArray& bytes)
{
    int error = 0;
    FileProblem problem;
    switch (Utility_writeStream(fd, bytes, MenuFile_streamWait(), error)) {
    case StreamOutcome::Complete:
        return {};
    case StreamOutcome::TimedOut:
        problem = problemOf(FileProblem::Kind::ReaderStopped, name);
        problem.waitMs = MenuFile_streamWait();
        break;
    case StreamOutcome::TooLarge:
    case StreamOutcome::Failed:
        problem = problemOf(FileProblem::Kind::WriteFailed, name, error ? error : EIO);
        break;
    }
    problem.toStream = true;
    return problem;
}

// A FIFO or a device takes the file front to back, as a plain open and write
// would give it; nothing is replaced. The wait for a FIFO's reader is bounded.
FileProblem writeStream(const Target& target, const QByteArray& bytes)
{
    const auto waitEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(MenuFile_streamWait());
    int fd;
    for (;;) {
        fd = ::open(target.path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0)
            break;
        const int error = errno;
        if (error == ENXIO && std::chrono::steady_clock::now() < waitEnds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (error != ENXIO)
            return problemOf(FileProblem::Kind::CannotOpen, target.name(), error);
        FileProblem problem = problemOf(FileProblem::Kind::NoReader, target.name());
        problem.waitMs = MenuFile_streamWait();
        return problem;
    }
    FileProblem problem = streamTo(fd, target.name(), bytes);
    if (::close(fd) != 0 && problem.ok()) {
        problem = problemOf(FileProblem::Kind::WriteFailed, target.name(), errno);
        problem.toStream = true;
    }
    return problem;
}

// Writes the existing file, open and locked as fd, replaced or in place.
FileProblem writeLocked(const Target& target, int fd, const QByteArray& bytes)
{
    FileProblem problem;
    switch (replaceFile(target, fd, bytes, problem)) {
    case Replaced::Written:
        return {};
    case Replaced::Failed:
        return problem;
    case Replaced::NotPossible:
        break;
    }
    return writeInPlace(target, fd, bytes);
}

FileProblem writeRegular(const QByteArray& fileName, Target& target, const QByteArray& bytes, bool& done)
{
    FileProblem problem;
    const Descriptor fd(openLocked(fileName, target, problem));
    done = fd.get() >= 0 || !problem.ok();
    if (fd.get() < 0)
        return problem;
    // Closing lets the next writer have the lock.
    return writeLocked(target, fd.get(), bytes);
}

// What a name that gives no regular file to change is.
FileProblem notRegular(const QString& fileName, const Target& target)
{
    switch (target.kind) {
    case TargetKind::Absent:
        return problemOf(FileProblem::Kind::CannotOpen, fileName, ENOENT);
    case TargetKind::Unresolvable:
        return problemOf(FileProblem::Kind::Unresolvable, fileName, target.error);
    case TargetKind::Stream:
    case TargetKind::Unsupported:
    case TargetKind::Regular:
        break;
    }
    return problemOf(FileProblem::Kind::Unsupported, fileName, S_ISDIR(target.info.st_mode) ? EISDIR : 0);
}

// At most limit bytes of the file behind fd, from its start.
bool readWhole(int fd, qsizetype limit, QByteArray& bytes, int& error)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
        return false;
    }
    bytes.resize(qsizetype(std::min<uint64_t>(uint64_t(std::max<off_t>(info.st_size, 0)), uint64_t(limit))));
    qsizetype held = 0;
    while (held < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + held, std::size_t(bytes.size() - held), off_t(held));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            return false;
        }
        if (got == 0)
            break;
        held += got;
    }
    bytes.resize(held);
    return true;
}

} // namespace

void SaveTarget_randomBytes(void* data, std::size_t size)
{
    auto* bytes = static_cast<unsigned char*>(data);
    for (std::size_t got = 0; got < size;) {
        const ssize_t n = ::getrandom(bytes + got, size - got, 0);
        if (n > 0)
            got += std::size_t(n);
        else if (errno != EINTR)
            break;
    }
}

int SaveTarget_createPrivate(const QByteArray& folder, const std::function<QByteArray()>& nextName, bool& named,
                             int& error, mode_t mode)
{
    const QByteArray where = folder.isEmpty() ? QByteArray("/") : folder;
    named = false;
    int fd = ::open(where.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0)
        return fd;
    error = errno;
    // A file system without unnamed files: a name no one can guess, never an
    // existing file nor a link followed.
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL)
        return -1;
    for (int tries = 0; tries < 100; ++tries) {
        fd = ::open((where + '/' + nextName()).constData(), O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC, mode);
        if (fd >= 0) {
            named = true;
            return fd;
        }
        error = errno;
        if (error != EEXIST)
            return -1;
    }
    return -1;
}

bool SaveTarget_linkUnnamed(int fd, const QByteArray& folder, const std::function<QByteArray()>& nextName, int& error)
{
    const QByteArray own = "/proc/self/fd/" + QByteArray::number(fd);
    for (int tries = 0; tries < 100; ++tries) {
        const QByteArray path = (folder.isEmpty() ? QByteArray() : folder) + '/' + nextName();
        if (::linkat(fd, "", AT_FDCWD, path.constData(), AT_EMPTY_PATH) == 0
            || (errno != EEXIST && ::linkat(AT_FDCWD, own.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0))
            return true;
        error = errno;
        if (error != EEXIST)
            return false;
    }
    return false;
}

bool SaveTarget_linkNamed(const QByteArray& folder, const QByteArray& name, const std::function<QByteArray()>& nextName,
                          int& error)
{
    const QByteArray from = folder + '/' + name;
    for (int tries = 0; tries < 100; ++tries) {
        if (::link(from.constData(), (folder + '/' + nextName()).constData()) == 0)
            return true;
        error = errno;
        if (error != EEXIST)
            return false;
    }
    return false;
}

void SaveTarget_unlinkIfSame(const QByteArray& folder, const QByteArray& name, int fd)
{
    const QByteArray path = (folder.isEmpty() ? QByteArray() : folder) + '/' + name;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino)
        ::unlink(path.constData());
}

void FileSave_setLockWait(int milliseconds)
{
    lockWaitMs.store(std::max(0, milliseconds));
}

int FileSave_lockWait()
{
    return lockWaitMs.load();
}

FileProblem FileSave_write(const QString& fileName, const QByteArray& bytes, DashIs dash)
{
    if (fileName.isEmpty())
        return problemOf(FileProblem::Kind::NoName, fileName);
    if (dash == DashIs::StandardOutput && fileName == QLatin1String("-")) {
        if (::isatty(STDOUT_FILENO))
            return problemOf(FileProblem::Kind::Terminal, fileName);
        return streamTo(STDOUT_FILENO, fileName, bytes);
    }
    const QByteArray path = FilePath_bytes(fileName);
    Target target = resolveTarget(path);
    // A new file that another program makes meanwhile is then an existing one.
    for (int tries = 0; tries < 3; ++tries) {
        if (target.kind == TargetKind::Regular) {
            bool done = false;
            FileProblem problem = writeRegular(path, target, bytes, done);
            if (done)
                return problem;
            // The file went away or became something else while its lock was awaited.
        }
        switch (target.kind) {
        case TargetKind::Absent: {
            FileProblem problem = writeNewFile(target, bytes);
            if (problem.kind == FileProblem::Kind::WriteFailed && problem.systemError == EEXIST) {
                target = resolveTarget(path);
                continue;
            }
            return problem;
        }
        case TargetKind::Regular:
            return problemOf(FileProblem::Kind::KeptReplaced, target.name());
        case TargetKind::Stream:
            return writeStream(target, bytes);
        case TargetKind::Unsupported:
            return problemOf(FileProblem::Kind::Unsupported, fileName, S_ISDIR(target.info.st_mode) ? EISDIR : 0);
        case TargetKind::Unresolvable:
            return problemOf(FileProblem::Kind::Unresolvable, fileName, target.error);
        }
    }
    return problemOf(FileProblem::Kind::KeptReplaced, target.name());
}

FileProblem FileSave_update(const QString& fileName, qsizetype readLimit, const FileRevision& revise)
{
    if (fileName.isEmpty())
        return problemOf(FileProblem::Kind::NoName, fileName);
    const QByteArray path = FilePath_bytes(fileName);
    Target target = resolveTarget(path);
    if (target.kind != TargetKind::Regular)
        return notRegular(fileName, target);
    FileProblem problem;
    int cannotWrite = 0;
    const Descriptor fd(openLocked(path, target, problem, &cannotWrite));
    if (fd.get() < 0)
        return problem.ok() ? notRegular(fileName, target) : problem;
    QByteArray current;
    int error = 0;
    if (!readWhole(fd.get(), readLimit, current, error))
        return problemOf(FileProblem::Kind::CannotRead, target.name(), error);
    const std::optional<QByteArray> revised = revise(current);
    if (!revised)
        return {};
    if (cannotWrite)
        return problemOf(FileProblem::Kind::CannotOpen, target.name(), cannotWrite);
    return writeLocked(target, fd.get(), *revised);
}

QString FileSave_copyOf(const QString& fileName, PreviousCopy::Finder& finder)
{
    struct stat info {};
    const QByteArray path = FilePath_bytes(fileName);
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return QString();
    QByteArray real = absolute(path);
    if (char* resolved = ::realpath(path.constData(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    for (const PreviousCopy::Copy& copy : finder.copiesOf(real, info))
        if (copy.isComplete())
            return FilePath_fromBytes(copy.path());
    return QString();
}

QString FileProblem::reason() const
{
    return systemError ? qt_error_string(systemError) : detail;
}

bool FileProblem::hasMessage() const
{
    switch (kind) {
    case Kind::None:
    case Kind::WriteFailed:
    case Kind::ReaderStopped:
    case Kind::ImageCount:
    case Kind::Terminal:
        return false;
    default:
        return true;
    }
}

QString FileProblem_text(const FileProblem& problem)
{
    using Kind = FileProblem::Kind;
    const QString cannotSave = QStringLiteral("Can not save file. ");
    const QString file = shown(problem.path);
    const QString seconds = QString::number(problem.waitMs / 1000.0);
    switch (problem.kind) {
    case Kind::None:
        return QString();
    case Kind::NoName:
        return cannotSave + QStringLiteral("No file name was given.");
    case Kind::Unresolvable:
        return cannotSave + QStringLiteral("%1: %2").arg(problem.path, problem.reason());
    case Kind::Unsupported:
        return cannotSave + QStringLiteral("%1 is not a regular file, a FIFO or a character device.").arg(problem.path);
    case Kind::CannotOpen:
        return cannotSave + QStringLiteral("Writing %1 failed: %2").arg(file, problem.reason());
    case Kind::CannotRead:
        return cannotSave + QStringLiteral("Reading %1 failed: %2").arg(file, problem.reason());
    case Kind::Busy:
        return cannotSave
             + QStringLiteral("%1 is being saved by another program; it was still busy after %2 seconds.").arg(file, seconds);
    case Kind::KeptReplaced:
        return cannotSave + QStringLiteral("Writing %1 failed: it kept being replaced by another program").arg(file);
    case Kind::NoReader:
        return cannotSave + QStringLiteral("Nothing read from %1 for %2 seconds.").arg(file, seconds);
    case Kind::NoCopy:
        return cannotSave
             + QStringLiteral("No copy of %1 could be made (%2), so it was left as it was.").arg(file, problem.reason());
    case Kind::NotRestored:
        return cannotSave
             + QStringLiteral("%1 could not be written in full (%2); its previous content is kept in %3")
                   .arg(file, problem.reason(), shown(problem.copy));
    case Kind::EmptyGroupName:
        return cannotSave + QStringLiteral("Group %1 name is empty!").arg(problem.index);
    case Kind::ImageCount:
        return QStringLiteral("the menu holds %1 images; 1 to %2 can be saved").arg(problem.index).arg(kMaxImageCount);
    case Kind::ReaderStopped:
        return QStringLiteral("the reader stopped taking the file");
    case Kind::Terminal:
        return QStringLiteral("it is a terminal, and this is binary; send it to a file or a pipe (-o FILE, or | cat)");
    case Kind::WriteFailed:
        return problem.reason();
    }
    return QString();
}
