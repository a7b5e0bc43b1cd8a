// Writes the menu document as a menu file: every record with its CRC, header last.
#include "images/ProductImageList.h"
#include "menu/ZornMenus.h"
#include "menufile/MenuFile.h"
#include "menufile/MessageSink.h"
#include "menufile/RecordIO.h"
#include "images/Pixels.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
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

namespace {

QString cannotSave(const QString& why)
{
    return QStringLiteral("Can not save file. ") + why;
}

void showSystemError(MessageSink& messages, const QString& text)
{
    messages.showMessage(text, QString(), MessageIcon::None);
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

// A new file: the menu goes to a temporary file beside it that takes its name
// only once every record is written.
bool writeNewFile(const QString& fileName, MenuDocument document, MessageSink& messages)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        showSystemError(messages, file.errorString());
        return false;
    }
    // commit() does not notice when its own final flush fails (the file would be
    // renamed into place cut short), so the buffered tail is flushed and checked
    // here first.
    if (!writeMenuRecords(file, document) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

enum class Replaced { Written, Failed, NotPossible };

// Replacing keeps what the user had only for a file with one name, whose owner,
// group and mode the new file can take; anything else is written in place.
Replaced replaceFile(const Target& target, MenuDocument document)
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
    if (!writeMenuRecords(file, document) || !file.flush()) {
        file.cancelWriting();
        return Replaced::Failed;
    }
    if (file.commit())
        return Replaced::Written;
    // A file that cannot be renamed over (one mounted on its own, say) can still
    // be written in place.
    return file.error() == QFileDevice::RenameError ? Replaced::NotPossible : Replaced::Failed;
}

// Copies the content of from into the open file to and puts it on disk; false
// with the system's reason in why on a failure. Written straight to the
// descriptor, so that the reason is the one the system gave.
bool copyContent(const QString& from, QFile& to, QString& why)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        why = source.errorString();
        return false;
    }
    if (!to.flush()) {
        why = to.errorString();
        return false;
    }
    const int fd = to.handle();
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(chunk.data(), chunk.size());
        if (got < 0) {
            why = source.errorString();
            return false;
        }
        if (got == 0)
            break;
        for (qint64 at = 0; at < got;) {
            const ssize_t put = ::write(fd, chunk.constData() + at, std::size_t(got - at));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                why = qt_error_string(put < 0 ? errno : ENOSPC);
                return false;
            }
            at += put;
        }
    }
    if (::fsync(fd) != 0) {
        why = qt_error_string(errno);
        return false;
    }
    return true;
}

// A copy of the file's present content, on disk before the file is touched:
// beside it where that folder takes a new file, else in the temporary folder.
QString makeBackup(const QString& path, QString& why)
{
    const QFileInfo file(path);
    for (const QString& folder : {file.absolutePath(), QDir::tempPath()}) {
        QTemporaryFile copy(QDir(folder).filePath(file.fileName() + QStringLiteral(".previous-XXXXXX")));
        if (!copy.open()) {
            why = copy.errorString();
            continue;
        }
        if (copyContent(path, copy, why)) {
            // The copy may be made without a name and named only when asked
            // for it; one that cannot be named is no copy, so the next folder
            // is tried.
            const QString name = copy.fileName();
            if (!name.isEmpty()) {
                copy.setAutoRemove(false);
                return name;
            }
            why = copy.errorString().isEmpty() ? QStringLiteral("the copy could not be given a name")
                                               : copy.errorString();
        }
    }
    return QString();
}

// Puts the backup's content back into path; true when all of it is there.
bool restoreFrom(const QString& backup, const QString& path)
{
    QFile file(path);
    // Append keeps open() from truncating; the length is set right after.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || !file.resize(0))
        return false;
    QString why;
    return copyContent(backup, file, why);
}

// Writing into the existing file keeps its name, its other names, owner, group
// and mode. Its previous content is copied first and the copy removed only
// when the new content is complete and on disk; after a failure the previous
// content is put back, or the message says where the copy is.
bool writeInPlace(const Target& target, MenuDocument document, MessageSink& messages)
{
    const QByteArray path = QFile::encodeName(target.path);
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        showSystemError(messages, qt_error_string(errno));
        return false;
    }
    QString why;
    const QString backup = makeBackup(target.path, why);
    if (backup.isEmpty()) {
        ::close(fd);
        messages.showMessage(cannotSave(QStringLiteral("No copy of the previous file could be made (%1), "
                                                       "so it was left as it was.")
                                            .arg(why)),
                             QString(), MessageIcon::None);
        return false;
    }

    bool written;
    {
        QFile out;
        // Emptied first, so that until the header goes in last the file starts
        // with zeros, as a new file would.
        written = ::ftruncate(fd, 0) == 0 && out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)
            && writeMenuRecords(out, document) && out.flush() && ::fsync(fd) == 0;
    }
    written = ::close(fd) == 0 && written;
    if (written || restoreFrom(backup, target.path)) {
        QFile::remove(backup);
        return written;
    }
    messages.showMessage(cannotSave(QStringLiteral("The menu could not be written in full; the previous content "
                                                   "of the file is kept in %1")
                                        .arg(QDir::toNativeSeparators(backup))),
                         QString(), MessageIcon::None);
    return false;
}

// A FIFO or a device takes the file front to back, as a plain open and write
// would give it; nothing is replaced. The wait for a FIFO's reader is bounded.
bool writeStream(const Target& target, MenuDocument document, MessageSink& messages)
{
    QBuffer laidOut;
    laidOut.open(QIODevice::WriteOnly);
    if (!writeMenuRecords(laidOut, document))
        return false;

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
                                                                  .arg(target.path)
                                                                  .arg(MenuFile_streamWait() / 1000.0))
                                                 : qt_error_string(error));
        return false;
    }
    int error = 0;
    const bool written = Utility_writeStream(fd, laidOut.data(), MenuFile_streamWait(), error) == StreamOutcome::Complete;
    return ::close(fd) == 0 && written;
}

} // namespace

bool writeMenuFile(const QString& fileName, MenuDocument document, int inputLanguage, MessageSink& messages)
{
    if (isAnyGroupNameEmpty(document.groups, inputLanguage, messages))
        return false;
    // Refused before anything is opened, as writeMenuRecords would refuse it.
    const int imageCount = document.images.count();
    if (imageCount < 1 || imageCount > kMaxImageCount)
        return false;

    const Target target = resolveTarget(fileName);
    switch (target.kind) {
    case TargetKind::Absent:
        return writeNewFile(target.path, document, messages);
    case TargetKind::Regular:
        switch (replaceFile(target, document)) {
        case Replaced::Written:
            return true;
        case Replaced::Failed:
            return false;
        case Replaced::NotPossible:
            break;
        }
        return writeInPlace(target, document, messages);
    case TargetKind::Stream:
        return writeStream(target, document, messages);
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
