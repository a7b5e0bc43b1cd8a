// Bounded reading of cbrtool's inputs: regular files by position, streams once.
#include "cli/MenuInput.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Brings a menu file into memory and hands out pieces of it by offset. load() takes a name, or "-"
// for standard input, and reads a pipe or character device to its end, but a regular file only up
// to kLargestMenuFile bytes. A longer regular file stays open so that at() can fetch the rest on
// demand, while a longer stream is refused. The buffer is reused, so each load() discards the
// previous input.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

MenuInput::MenuInput(int waitSeconds) : waitSeconds_(waitSeconds)
{
    // One byte more than the bound tells a stream that is too long.
    buffer_.resize(kLargestMenuFile + 1);
}

MenuInput::~MenuInput() { close(); }

// Standard input is only forgotten, not closed, because ownsFd_ is set just for descriptors that
// load() opened. Calling it twice does no harm.
void MenuInput::close()
{
    if (ownsFd_ && fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
}

// Callers turn errno into text before this runs, so close() cannot change the reason reported.
MenuInput::Outcome MenuInput::fail(const QString& problem)
{
    close();
    problem_ = problem;
    held_ = 0;
    size_ = 0;
    return Outcome::Trouble;
}

MenuInput::Outcome MenuInput::load(const QString& name)
{
    close();
    problem_.clear();
    held_ = 0;
    size_ = 0;
    regular_ = false;
    if (name.isEmpty())
        return fail(QStringLiteral("an empty file name"));

    if (name == QLatin1String("-")) {
        fd_ = STDIN_FILENO;
    } else {
        // Sockets, block devices and folders are refused before they are opened.
        struct stat named {};
        if (::stat(QFile::encodeName(name).constData(), &named) == 0 && !S_ISREG(named.st_mode)
            && !S_ISFIFO(named.st_mode) && !S_ISCHR(named.st_mode))
            return fail(QStringLiteral("not a regular file"));
        // Without O_NONBLOCK, opening a FIFO waits for a writer, possibly forever.
        fd_ = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0)
            return fail(QStringLiteral("cannot be opened: %1").arg(systemError(errno)));
        ownsFd_ = true;
    }
    // Looks again at what was really opened, since the name may have come to mean something else
    // after stat(), and standard input was not looked at yet.
    struct stat status {};
    if (::fstat(fd_, &status) != 0)
        return fail(QStringLiteral("cannot be read: %1").arg(systemError(errno)));

    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
        const Outcome outcome = readStream();
        close();
        return outcome;
    }
    if (!S_ISREG(status.st_mode))
        return fail(QStringLiteral("not a regular file"));

    regular_ = true;
    size_ = uint64_t(status.st_size);
    const qsizetype wanted = qsizetype(std::min<uint64_t>(size_, kLargestMenuFile));
    // pread() takes its own position, so a partial read continues at held_ and the descriptor's
    // offset does not matter.
    while (held_ < wanted) {
        const ssize_t got = ::pread(fd_, buffer_.data() + held_, std::size_t(wanted - held_), off_t(held_));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(QStringLiteral("cannot be read: %1").arg(systemError(errno)));
        if (got == 0)
            break; // shrank while being read: what is there is the file
        held_ += got;
    }
    // The descriptor stays open only if the file is longer than the bound; a file that shrank gets
    // the size actually read.
    if (uint64_t(held_) == size_ || uint64_t(held_) < uint64_t(wanted)) {
        size_ = uint64_t(held_);
        close(); // everything is in memory
    }
    return Outcome::Loaded;
}

// The time limit applies to each wait for data, not to the whole stream, so a slow writer that
// keeps sending is not cut off.
MenuInput::Outcome MenuInput::readStream()
{
    const int waitMs = waitSeconds_ * 1000;
    for (;;) {
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, waitMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0)
            return fail(QStringLiteral("cannot be read: %1").arg(systemError(errno)));
        if (polled == 0)
            return fail(QStringLiteral("nothing came to read within %1 seconds").arg(waitSeconds_));
        // The buffer has one byte more than the bound, so there is always room here and a read of
        // 0 means the end of the stream.
        const ssize_t got = ::read(fd_, buffer_.data() + held_, std::size_t(buffer_.size() - held_));
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return fail(QStringLiteral("cannot be read: %1").arg(systemError(errno)));
        if (got == 0)
            break;
        held_ += got;
        if (held_ > qsizetype(kLargestMenuFile)) {
            held_ = 0;
            size_ = 0;
            problem_ = QStringLiteral("longer than the largest menu file (%1 bytes)").arg(kLargestMenuFile);
            return Outcome::TooLong;
        }
    }
    size_ = uint64_t(held_);
    return Outcome::Loaded;
}

// Returns nullptr when the range passes the end or cannot be read. A pointer into scratch_ lasts
// only until the next call that needs it, so use or copy the bytes first.
const char* MenuInput::at(uint64_t offset, uint32_t length)
{
    if (offset + length > size_)
        return nullptr;
    if (offset + length <= uint64_t(held_))
        return buffer_.constData() + offset;
    // Beyond the bytes held: a regular file longer than the bound, read record by record.
    if (fd_ < 0)
        return nullptr;
    scratch_.resize(length);
    qsizetype done = 0;
    while (done < qsizetype(length)) {
        const ssize_t got = ::pread(fd_, scratch_.data() + done, std::size_t(length - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return nullptr;
        done += got;
    }
    return scratch_.constData();
}
