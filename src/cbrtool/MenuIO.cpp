// Reading a menu the way the editor reads it, and writing what a command makes.
#include "MenuIO.h"

#include "CbrTool.h"
#include "Console.h"
#include "menufile/MenuFile.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CbrTool {

QString Loaded::why() const
{
    QStringList shown;
    for (const QString& message : messages)
        shown.append(readerMessageText(message));
    return messages.isEmpty() ? reason : shown.join(QStringLiteral("; "));
}

Loaded load(const QString& name, FreshDocument& document, const Options& options)
{
    Loaded loaded;
    MenuInput input(options.waitSeconds);
    switch (input.load(name)) {
    case MenuInput::Outcome::Trouble:
        loaded.reason = input.problem();
        return loaded;
    case MenuInput::Outcome::TooLong:
        loaded.state = Loaded::Refused;
        loaded.reason = input.problem();
        return loaded;
    case MenuInput::Outcome::Loaded: break;
    }
    loaded.revision = MenuFileMap_revision(input.held());
    ConsoleSink sink;
    bool read = false;
    if (input.isRegularFile() && name != QLatin1String("-")) {
        read = readMenuFile(name, document.view(), sink);
    } else {
        // A stream can be read only once: what came is parsed from a private copy.
        QTemporaryFile copy;
        if (!copy.open() || copy.write(input.held().data(), input.held().size()) != input.held().size()
            || !copy.flush()) {
            loaded.reason = QStringLiteral("cannot keep a copy of the input: %1").arg(copy.errorString());
            return loaded;
        }
        read = readMenuFile(copy.fileName(), document.view(), sink);
    }
    loaded.messages = sink.messages;
    loaded.state = read ? Loaded::Read : Loaded::Refused;
    if (!read && sink.messages.isEmpty()) {
        const MenuFileVerdict verdict = MenuFileMap_verdict(input);
        loaded.reason = verdict.reason.isEmpty() ? verdict.message : verdict.reason;
    }
    // Where an in-place save did not finish, the copy it made.
    if (const QString copy = read ? QString() : MenuFile_backupOf(name); !copy.isEmpty()) {
        const QString kept = QStringLiteral("a copy from before a save that did not finish is kept in ") + copy;
        if (loaded.messages.isEmpty())
            loaded.reason += QStringLiteral("; ") + kept;
        else
            loaded.messages.append(kept);
    }
    return loaded;
}

// For the commands that need a menu the editor opens.
bool loadOrComplain(const QString& name, FreshDocument& document, const Options& options, int& code)
{
    const Loaded loaded = load(name, document, options);
    if (loaded.state == Loaded::Read)
        return true;
    code = problem(shownName(name), QStringLiteral("not read: ") + loaded.why(),
                   loaded.state == Loaded::Trouble ? UsageError : Failure);
    return false;
}

namespace {

// What a name to write to stands for. Only a regular file (or none yet) is
// replaced through a temporary file; a device or a FIFO is written into as a
// plain open would, never replaced.
enum class Target { StandardOutput, Regular, Special, Unusable };

Target targetOf(const QString& name, QString& why)
{
    if (name == QLatin1String("-"))
        return Target::StandardOutput;
    const QByteArray path = QFile::encodeName(name);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(path.constData(), &link) != 0)
            return Target::Regular; // a new file
        why = QStringLiteral("cannot be resolved: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
        return error == ENOENT ? Target::Regular : Target::Unusable; // a dangling link makes its target
    }
    if (S_ISREG(status.st_mode))
        return Target::Regular;
    if (S_ISDIR(status.st_mode)) {
        why = QStringLiteral("is a folder");
        return Target::Unusable;
    }
    return Target::Special;
}

// Writes into a device or FIFO in place; a FIFO without a reader is waited for
// a bounded time.
bool writeSpecial(const QString& name, const QByteArray& bytes, int waitSeconds, QString& why)
{
    const QByteArray path = QFile::encodeName(name);
    int fd = -1;
    for (int waited = 0;; waited += 50) {
        fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0 || errno != ENXIO || waited >= waitSeconds * 1000)
            break;
        ::usleep(50 * 1000);
    }
    if (fd < 0) {
        why = errno == ENXIO ? QStringLiteral("no reader came within %1 seconds").arg(waitSeconds)
                             : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            why = QString::fromLocal8Bit(std::strerror(wrote < 0 ? errno : ENOSPC));
            ::close(fd);
            return false;
        }
        done += wrote;
    }
    if (::close(fd) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

bool writeBytesTo(const QString& outName, const QByteArray& bytes, int waitSeconds)
{
    QString why;
    switch (targetOf(outName, why)) {
    case Target::StandardOutput:
        if (::isatty(STDOUT_FILENO))
            return problem(shownOutput(outName),
                           QStringLiteral("not written: it is a terminal, and this is binary; send it to a file or a "
                                          "pipe (-o FILE, or | cat)"),
                           0),
                   false;
        if (out().write(bytes) && out().flush())
            return true;
        out().markReported();
        return problem(shownOutput(outName), QStringLiteral("not written: ") + out().problem(), 0), false;
    case Target::Unusable:
        return problem(outName, QStringLiteral("not written: ") + why, 0), false;
    case Target::Special:
        if (writeSpecial(outName, bytes, waitSeconds, why))
            return true;
        return problem(outName, QStringLiteral("not written: ") + why, 0), false;
    case Target::Regular: break;
    }
    QSaveFile file(outName);
    if (!file.open(QIODevice::WriteOnly)) {
        problem(outName, QStringLiteral("not written: ") + file.errorString(), 0);
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        problem(outName, QStringLiteral("not written: ") + why, 0);
        return false;
    }
    if (!file.commit()) {
        problem(outName, QStringLiteral("not written: ") + file.errorString(), 0);
        return false;
    }
    return true;
}

// Writes the menu through the editor's writer: 0; 1 when the writer refuses the
// menu; 2 when the file cannot be made or written.
int writeMenu(const QString& outName, FreshDocument& document, int inputLanguage)
{
    ConsoleSink sink;
    const int images = document.images.count();
    const QString noImages = QStringLiteral("not written: the menu holds %1 images (1 to %2 can be written)")
                                 .arg(images)
                                 .arg(kMaxImageCount);
    QString unused;
    const Target target = targetOf(outName, unused);
    if (target == Target::StandardOutput || target == Target::Special) {
        // Records laid out in memory, then sent as they are: a device or a
        // pipe tells its own trouble (a full device says so), and there is no
        // previous file to keep.
        if (isAnyGroupNameEmpty(*document.groups, inputLanguage, sink))
            return problem(shownOutput(outName), QStringLiteral("not written: ") + sink.messages.join("; "), Failure);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!writeMenuRecords(buffer, document.view()))
            return problem(shownOutput(outName), noImages, Failure);
        return writeBytesTo(outName, buffer.data()) ? Success : UsageError;
    }
    // Every other target is the writer's: links, modes and owners.
    const bool existed = QFileInfo::exists(outName);
    errno = 0;
    if (writeMenuFile(outName, document.view(), inputLanguage, sink))
        return Success;
    if (!sink.messages.isEmpty()) {
        // The writer's own refusal, or the file system's description.
        // Only the unnamed group is the menu's fault; the rest is the file system's.
        const bool refused = sink.messages.first().startsWith(QLatin1String("Can not save file. Group "));
        return problem(outName, QStringLiteral("not written: ") + sink.messages.join(QStringLiteral("; ")),
                       refused ? Failure : UsageError);
    }
    if (images == 0 || images > kMaxImageCount)
        return problem(outName, noImages, Failure);
    // A write that fails part-way (a full disk, a file-size limit) leaves the
    // previous file as it was: the writer's clean failure. The file could not
    // be written, as the exit code says.
    const QString why = MenuFile_writeFailure();
    return problem(outName, QStringLiteral("not written: a record could not be written (%1)%2")
                                .arg(why.isEmpty() ? QStringLiteral("the device refused it") : why,
                                     existed ? QStringLiteral("; the previous file is kept") : QString()),
                   UsageError);
}

} // namespace CbrTool
