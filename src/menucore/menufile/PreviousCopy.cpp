// The whole copy of a file's previous content that an in-place save makes
// before it touches the file, and finding, restoring and removing such copies.
#include "menufile/PreviousCopy.h"

#include "menufile/MenuFile.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace PreviousCopy {

// Writes all of data at the descriptor's position; false with errno's value in
// error when the system refuses a part of it.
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

// The copies of a file's previous content that an in-place save makes are
// named after the file's device and inode, so that every writer of the file,
// under any of its names, finds the copy another one left: beside the file,
// or in the temporary folder when that folder takes no new file.
QString backupSuffix(const struct stat& info)
{
    return QStringLiteral(".previous-%1-%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino));
}

QStringList backupFolders(const QString& path)
{
    QStringList folders{QFileInfo(path).absolutePath()};
    const QString temporary = QDir::tempPath();
    if (QDir(temporary).canonicalPath() != QDir(folders.first()).canonicalPath())
        folders.append(temporary);
    return folders;
}

// Copies everything from one descriptor (from its start) to another (at its
// position) and puts it on disk; false with the system's reason in why.
bool copyDescriptor(int from, int to, QString& why)
{
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(from, chunk.data(), std::size_t(chunk.size()), at);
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

} // namespace

// Complete copies (ending in the suffix) or copies left unfinished (the suffix
// and a random tail) of the file with info, in the folders where they are made.
QStringList backupsOf(const QString& path, const struct stat& info, bool complete)
{
    const QString pattern = QLatin1Char('*') + backupSuffix(info) + (complete ? QString() : QStringLiteral(".??????"));
    QStringList found;
    for (const QString& folder : backupFolders(path)) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
            found.append(dir.filePath(name));
    }
    return found;
}

void removeAll(const QStringList& paths)
{
    for (const QString& path : paths)
        ::unlink(QFile::encodeName(path).constData());
}

// A complete copy of the file's present content, on disk before the file is
// touched. It is written under a temporary name and then given its own, so a
// copy under its own name is always whole.
QString makeBackup(const QString& path, int fd, const struct stat& info, QString& why)
{
    const QString name = QFileInfo(path).fileName() + backupSuffix(info);
    for (const QString& folder : backupFolders(path)) {
        const QString complete = QDir(folder).filePath(name);
        QByteArray partial = QFile::encodeName(complete) + ".XXXXXX";
        const int copy = ::mkostemp(partial.data(), O_CLOEXEC);
        if (copy < 0) {
            why = qt_error_string(errno);
            continue;
        }
        const bool copied = copyDescriptor(fd, copy, why);
        const bool closed = ::close(copy) == 0;
        if (copied && !closed)
            why = qt_error_string(errno);
        if (copied && closed) {
            if (::rename(partial.constData(), QFile::encodeName(complete).constData()) == 0)
                return complete;
            why = qt_error_string(errno);
        }
        ::unlink(partial.constData());
    }
    return QString();
}

// Whether the content behind fd reads as a menu file.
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

// Puts the content of backup back into the file behind fd; true when all of it
// is there.
bool restoreFrom(const QString& backup, int fd)
{
    const int from = ::open(QFile::encodeName(backup).constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return false;
    QString why;
    const bool restored = ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 && copyDescriptor(from, fd, why);
    ::close(from);
    return restored;
}

} // namespace PreviousCopy

using namespace PreviousCopy;

QString MenuFile_backupOf(const QString& fileName)
{
    struct stat info {};
    const QByteArray path = QFile::encodeName(fileName);
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return QString();
    QString real = fileName;
    if (char* resolved = ::realpath(path.constData(), nullptr)) {
        real = QFile::decodeName(resolved);
        std::free(resolved);
    }
    return backupsOf(real, info, true).value(0);
}

