// Writes the menu document as a menu file: every record with its CRC, header last.
#include "images/ProductImageList.h"
#include "menu/ZornMenus.h"
#include "menufile/MenuFile.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"
#include "menufile/MessageSink.h"
#include "menufile/PreviousCopy.h"
#include "menufile/RecordIO.h"
#include "images/Pixels.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Stores the record's CRC in its first two bytes, then writes the whole record.
template <typename Record>
bool writeSealed(QIODevice& out, Record& record)
{
    const uint16_t crc = MenuFileLayout::recordCrc(&record, sizeof(Record));
    std::memcpy(&record, &crc, sizeof crc);
    return Utility_fileWriteRecord(&record, sizeof(Record), out);
}

uint32_t position(const QIODevice& out)
{
    return uint32_t(out.pos());
}

void fillIcon(Icon& icon, const QImage& image)
{
    icon = {};
    icon.signature = 0x4D42;
    icon.formatCode = 100;
    icon.width = kIconSide;
    icon.height = kIconSide;
    icon.stride = kIconSide * sizeof(uint16_t);
    icon.bitsPerPixel = 16;

    // The list holds 70 x 70 pictures; anything else is cut or padded with black
    // so that no pixel outside the picture is ever touched.
    QImage picture = image.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        picture = QImage(kIconSide, kIconSide, QImage::Format_RGB32);
        picture.fill(Qt::black);
    } else if (picture.width() != kIconSide || picture.height() != kIconSide) {
        picture = picture.copy(0, 0, kIconSide, kIconSide);
    }
    for (int y = 0; y < kIconSide; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < kIconSide; ++x)
            icon.pixels[y][x] = Utility_convertToZornPixelFormat(row[x]);
    }
}

} // namespace

bool isAnyGroupNameEmpty(const ProductGroups_Tag& groups, int inputLanguage, MessageSink& messages)
{
    Q_ASSERT(inputLanguage >= 0 && inputLanguage < kLanguageCount);
    // A count read from a file is not checked; only the seven user groups exist.
    const int userGroups = std::min<int>(groups.groupCount, kMaxUserGroups);
    for (int g = 1; g <= userGroups; ++g) {
        if (groups.groupName[inputLanguage][g][0] == '\0') {
            messages.showMessage("Can not save file. Group " + QString::number(g) + " name is empty!",
                                 "Warning...", MessageIcon::Warning);
            return true;
        }
    }
    return false;
}

bool writeMenuRecords(QIODevice& out, MenuDocument document)
{
    const int imageCount = document.images.count();
    if (imageCount < 1 || imageCount > kMaxImageCount)
        return false;

    ProductLibrary& library = document.library;
    MenuFileHeader& header = library.header;
    header = {};
    header.fileRevision = 1;

    // Until the header goes in last, the first bytes of the file stay zero, so a
    // file cut short anywhere fails the reader's header check.
    bool ok = out.seek(MenuFileLayout::kConfigurationOffset);
    if (ok) {
        header.configurationOffset = position(out);
        library.configuration.imageCount = uint8_t(imageCount);
        ok = writeSealed(out, library.configuration);
    }
    for (int i = 0; ok && i < kProductCount; ++i) {
        header.productOffsets[i] = position(out);
        ok = writeSealed(out, library.products[i]);
    }
    if (ok) {
        auto icon = std::make_unique<Icon>();
        for (int j = 0; ok && j < imageCount; ++j) {
            header.imageOffsets[j] = position(out);
            fillIcon(*icon, document.images.at(j));
            ok = writeSealed(out, *icon);
        }
    }
    if (ok) {
        header.laneRecordOffset = position(out);
        ok = writeSealed(out, library.lanes);
    }
    if (ok) {
        ProductGroups_Tag& groups = document.groups;
        header.groupsOffset = position(out);
        // The file counts the all-recipes group, memory does not.
        ++groups.groupCount;
        ZornMenus_setAllRecipesName(groups);
        ok = writeSealed(out, groups);
        --groups.groupCount;
    }
    if (ok)
        ok = out.seek(0) && writeSealed(out, header);
    return ok;
}

using namespace PreviousCopy;

namespace {

std::atomic<int> lockWaitMs{10000};
// Why the last writeMenuFile on this thread failed without a message.
thread_local QString lastProblem;

QString cannotSave(const QString& why)
{
    return QStringLiteral("Can not save file. ") + why;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// "Can not save file. Writing /a/menu.cbr failed: Read-only file system"
QString writingFailed(const QString& path, const QString& why)
{
    return cannotSave(QStringLiteral("Writing %1 failed: %2").arg(shown(path), why));
}

void showSystemError(MessageSink& messages, const QString& text)
{
    messages.showMessage(text, QString(), MessageIcon::None);
}

bool quietFailure(const QString& why)
{
    lastProblem = why;
    return false;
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
    QString path; // links followed
    struct stat info {};
    int error = 0;
};

// Where a save of fileName goes. A link is followed to the file it names, which
// gets the menu while the link stays; a link to nothing names the file to create.
Target resolveTarget(const QString& fileName)
{
    Target target;
    target.path = fileName;
    if (fileName.isEmpty()) {
        target.kind = TargetKind::Unresolvable;
        target.error = ENOENT;
        return target;
    }
    const QByteArray path = QFile::encodeName(fileName);
    if (::stat(path.constData(), &target.info) == 0) {
        const mode_t mode = target.info.st_mode;
        if (S_ISREG(mode)) {
            target.kind = TargetKind::Regular;
            if (char* real = ::realpath(path.constData(), nullptr)) {
                target.path = QFile::decodeName(real);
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
    QString current = fileName;
    for (int links = 0; links < 40; ++links) {
        const QByteArray name = QFile::encodeName(current);
        struct stat link {};
        if (::lstat(name.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            target.path = current;
            return target;
        }
        QByteArray linked(PATH_MAX, '\0');
        const ssize_t length = ::readlink(name.constData(), linked.data(), std::size_t(linked.size()));
        if (length < 0 || length >= linked.size())
            break;
        linked.resize(length);
        const QString next = QFile::decodeName(linked);
        current = QDir::isAbsolutePath(next) ? next : QFileInfo(current).absoluteDir().filePath(next);
    }
    target.kind = TargetKind::Unresolvable;
    target.error = ELOOP;
    return target;
}

// The file's bytes, laid out in memory once, when the target is open: a file
// that cannot be opened leaves the document as it was. The memory is kept for
// the next save of the thread, which then touches no fresh pages.
class Layout {
public:
    explicit Layout(MenuDocument document) : document_(document) {}
    const QByteArray& bytes()
    {
        if (!done_) {
            done_ = true;
            buffer().reserve(MenuFileLayout::kLargestFileSize);
            QBuffer laidOut(&buffer());
            laidOut.open(QIODevice::WriteOnly | QIODevice::Truncate);
            // The image count was checked before: every record goes in.
            writeMenuRecords(laidOut, document_);
        }
        return buffer();
    }

private:
    static QByteArray& buffer()
    {
        thread_local QByteArray bytes;
        return bytes;
    }
    MenuDocument document_;
    bool done_ = false;
};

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

// A new file: the menu goes to a temporary file beside it that takes its name
// only once every record is written.
bool writeNewFile(const QString& fileName, Layout& layout, MessageSink& messages)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        showSystemError(messages, writingFailed(fileName, file.errorString()));
        return false;
    }
    const QByteArray& bytes = layout.bytes();
    int error = 0;
    // commit() puts the file on disk but does not say when that fails, nor does
    // it notice a failed final flush: both are done and checked here first.
    if (!writeAll(file.handle(), bytes.constData(), bytes.size(), error) || ::fsync(file.handle()) != 0) {
        const QString why = qt_error_string(error ? error : errno);
        file.cancelWriting();
        return quietFailure(why);
    }
    QString why;
    if (!holdsExactly(file.handle(), bytes, why)) {
        file.cancelWriting();
        return quietFailure(why);
    }
    if (!file.commit())
        return quietFailure(file.errorString());
    return true;
}

enum class Replaced { Written, Failed, NotPossible };

// Replacing keeps what the user had only for a file with one name, whose owner,
// group and mode the new file can take; anything else is written in place.
Replaced replaceFile(const Target& target, const QByteArray& bytes)
{
    if (target.info.st_nlink > 1)
        return Replaced::NotPossible;
    QSaveFile file(target.path);
    // No new file in that folder (or none that may be written): in place.
    if (!file.open(QIODevice::WriteOnly))
        return Replaced::NotPossible;
    const int fd = file.handle();
    struct stat made {};
    // The owner first: changing it may clear the set-id bits of the mode.
    const bool kept = fd >= 0 && ::fstat(fd, &made) == 0
        && ((made.st_uid == target.info.st_uid && made.st_gid == target.info.st_gid)
            || ::fchown(fd, target.info.st_uid, target.info.st_gid) == 0)
        && ::fchmod(fd, target.info.st_mode & 07777) == 0;
    if (!kept) {
        file.cancelWriting();
        return Replaced::NotPossible;
    }
    int error = 0;
    QString why;
    if (!writeAll(fd, bytes.constData(), bytes.size(), error) || ::fsync(fd) != 0) {
        why = qt_error_string(error ? error : errno);
    } else if (holdsExactly(fd, bytes, why)) {
        if (file.commit())
            return Replaced::Written;
        // A file that cannot be renamed over (one mounted on its own, say) can
        // still be written in place.
        if (file.error() == QFileDevice::RenameError)
            return Replaced::NotPossible;
        quietFailure(file.errorString());
        return Replaced::Failed;
    }
    file.cancelWriting();
    quietFailure(why);
    return Replaced::Failed;
}

// Writing into the existing file keeps its name, its other names, owner, group
// and mode. Its previous content is copied first, and the copy removed only
// once the new content has been read back whole; after a failure the previous
// content is put back, or the message says where the copy is. The records go
// in first and the header last, so that a file left half written (the writer
// killed, the machine off) starts with zeros and fails the reader's header
// check, while the copy holds the last complete content.
bool writeInPlace(const Target& target, int fd, const QByteArray& bytes, MessageSink& messages)
{
    // A copy another writer left whole means that writer did not finish; when
    // the file does not read as a menu now, that copy is the last complete
    // content and stays the copy.
    removeAll(backupsOf(target.path, target.info, false));
    QStringList leftOver = backupsOf(target.path, target.info, true);
    QString backup;
    if (!leftOver.isEmpty() && !readsAsMenu(fd))
        backup = leftOver.takeFirst();
    QString why;
    if (backup.isEmpty())
        backup = makeBackup(target.path, fd, target.info, why);
    if (backup.isEmpty()) {
        messages.showMessage(cannotSave(QStringLiteral("No copy of %1 could be made (%2), so it was left as it was.")
                                            .arg(shown(target.path), why)),
                             QString(), MessageIcon::None);
        return false;
    }

    constexpr qsizetype header = MenuFileLayout::kHeaderSize;
    int error = 0;
    bool written = ::ftruncate(fd, 0) == 0 && ::lseek(fd, header, SEEK_SET) == header
        && writeAll(fd, bytes.constData() + header, bytes.size() - header, error) && ::lseek(fd, 0, SEEK_SET) == 0
        && writeAll(fd, bytes.constData(), header, error) && ::fsync(fd) == 0;
    if (!written)
        why = qt_error_string(error ? error : errno);
    else
        written = holdsExactly(fd, bytes, why);
    if (written || restoreFrom(backup, fd)) {
        removeAll(leftOver);
        removeAll({backup});
        return written || quietFailure(why);
    }
    messages.showMessage(cannotSave(QStringLiteral("%1 could not be written in full (%2); its previous content is kept in %3")
                                        .arg(shown(target.path), why, shown(backup))),
                         QString(), MessageIcon::None);
    return false;
}

// Opens and locks the existing file for a save. Every writer of a file takes
// its lock for the whole save, so two saves never mix; one that cannot get it
// within the lock wait gives up. A file that was replaced while the lock was
// awaited is looked up again. Returns the open descriptor, or -1 with target
// telling what the name now is when that is no longer a regular file.
int openLocked(const QString& fileName, Target& target, MessageSink& messages, bool& failed)
{
    failed = false;
    const auto waitEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs.load());
    auto pause = std::chrono::microseconds(500);
    for (;;) {
        if (target.kind != TargetKind::Regular)
            return -1;
        const QByteArray path = QFile::encodeName(target.path);
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT) {
            showSystemError(messages, writingFailed(target.path, qt_error_string(errno)));
            failed = true;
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
                showSystemError(messages, cannotSave(QStringLiteral("%1 is being saved by another program; it was "
                                                                    "still busy after %2 seconds.")
                                                         .arg(shown(target.path))
                                                         .arg(lockWaitMs.load() / 1000.0)));
                failed = true;
                return -1;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(10000));
        }
        struct stat held {};
        struct stat named {};
        if (locked && ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            target.info = held;
            return fd;
        }
        // Replaced or removed meanwhile: the name is looked up again.
        if (fd >= 0)
            ::close(fd);
        target = resolveTarget(fileName);
        if (std::chrono::steady_clock::now() >= waitEnds && target.kind == TargetKind::Regular) {
            showSystemError(messages, writingFailed(target.path, QStringLiteral("it kept being replaced by another "
                                                                                "program")));
            failed = true;
            return -1;
        }
    }
}

bool writeRegular(const QString& fileName, Target& target, Layout& layout, MessageSink& messages, bool& done)
{
    done = false;
    bool failed = false;
    const int fd = openLocked(fileName, target, messages, failed);
    done = fd >= 0 || failed;
    if (fd < 0)
        return false;
    const QByteArray& bytes = layout.bytes();
    bool written = false;
    switch (replaceFile(target, bytes)) {
    case Replaced::Written:
        written = true;
        break;
    case Replaced::Failed:
        break;
    case Replaced::NotPossible:
        lastProblem.clear();
        written = writeInPlace(target, fd, bytes, messages);
        break;
    }
    // Closing lets the next writer have the lock; an error there is none of
    // the file's, which was read back already.
    ::close(fd);
    return written;
}

// A FIFO or a device takes the file front to back, as a plain open and write
// would give it; nothing is replaced. The wait for a FIFO's reader is bounded.
bool writeStream(const Target& target, const QByteArray& bytes, MessageSink& messages)
{
    const QByteArray path = QFile::encodeName(target.path);
    const auto waitEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(MenuFile_streamWait());
    int fd;
    for (;;) {
        fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0)
            break;
        const int error = errno;
        if (error == ENXIO && std::chrono::steady_clock::now() < waitEnds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        showSystemError(messages, error == ENXIO ? cannotSave(QStringLiteral("Nothing read from %1 for %2 seconds.")
                                                                  .arg(shown(target.path))
                                                                  .arg(MenuFile_streamWait() / 1000.0))
                                                 : writingFailed(target.path, qt_error_string(error)));
        return false;
    }
    int error = 0;
    const StreamOutcome outcome = Utility_writeStream(fd, bytes, MenuFile_streamWait(), error);
    const bool closed = ::close(fd) == 0;
    if (outcome == StreamOutcome::Complete && closed)
        return true;
    return quietFailure(outcome == StreamOutcome::TimedOut ? QStringLiteral("the reader stopped taking the file")
                                                           : qt_error_string(error ? error : errno));
}

} // namespace

void MenuFile_setLockWait(int milliseconds)
{
    lockWaitMs.store(std::max(0, milliseconds));
}

QString MenuFile_writeFailure()
{
    return lastProblem;
}

bool writeMenuFile(const QString& fileName, MenuDocument document, int inputLanguage, MessageSink& messages)
{
    lastProblem.clear();
    if (isAnyGroupNameEmpty(document.groups, inputLanguage, messages))
        return false;
    // Refused before anything is opened, as writeMenuRecords would refuse it.
    const int imageCount = document.images.count();
    if (imageCount < 1 || imageCount > kMaxImageCount)
        return quietFailure(QStringLiteral("the menu holds %1 images; 1 to %2 can be saved")
                                .arg(imageCount)
                                .arg(kMaxImageCount));

    // The file is laid out once in memory, written in as few calls as the
    // system allows, and read back against the same bytes.
    Layout layout(document);
    Target target = resolveTarget(fileName);
    if (target.kind == TargetKind::Regular) {
        bool done = false;
        const bool written = writeRegular(fileName, target, layout, messages, done);
        if (done)
            return written;
        // The file went away or became something else while its lock was awaited.
    }
    switch (target.kind) {
    case TargetKind::Absent:
        return writeNewFile(target.path, layout, messages);
    case TargetKind::Regular:
        return false;
    case TargetKind::Stream:
        return writeStream(target, layout.bytes(), messages);
    case TargetKind::Unsupported:
        showSystemError(messages, cannotSave(QStringLiteral("%1 is not a regular file, a FIFO or a character device.")
                                                 .arg(fileName)));
        return false;
    case TargetKind::Unresolvable:
        break;
    }
    showSystemError(messages, cannotSave(fileName.isEmpty() ? QStringLiteral("No file name was given.")
                                                            : QStringLiteral("%1: %2").arg(fileName, qt_error_string(target.error))));
    return false;
}
