// Bounded reading of cbrtool's inputs: regular files by position, streams once.
#include "menufile/MenuInput.h"

#include "menufile/MenuFile.h"
#include "menufile/FilePath.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

// Loads one input, a named file or standard input for "-", into a buffer as large as the largest
// menu file, and hands out pieces of it by offset. Each load first drops the previous descriptor
// and result, then checks the input's kind and takes one of two paths: positioned reads for a
// regular file, polled reads for a pipe or character device. Both advance the same count of held
// bytes, which later bounds every lookup. Failures go through one function that closes the
// descriptor, keeps the text and leaves nothing held.
static_assert(MenuInput::kLargestMenuFile == MenuFileLayout::kLargestFileSize);

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

MenuInput::MenuInput(int waitSeconds) : waitSeconds_(waitSeconds)
{
    buffer_.resize(kLargestMenuFile);
}

MenuInput::~MenuInput() { close(); }

void MenuInput::close()
{
    // Standard input is used but not owned, so it stays open here and only the descriptor is
    // forgotten.
    if (ownsFd_ && fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
}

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
    endsAtBound_ = false;
    if (name.isEmpty())
        return fail(QStringLiteral("an empty file name"));

    if (name == QLatin1String("-")) {
        fd_ = STDIN_FILENO;
    } else {
        // Sockets, block devices and folders are refused before they are opened.
        struct stat named {};
        if (::stat(FilePath_bytes(name).constData(), &named) == 0 && !S_ISREG(named.st_mode)
            && !S_ISFIFO(named.st_mode) && !S_ISCHR(named.st_mode))
            return fail(QStringLiteral("not a regular file"));
        // Without O_NONBLOCK, opening a FIFO waits for a writer, possibly forever.
        fd_ = ::open(FilePath_bytes(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0)
            return fail(QStringLiteral("cannot be opened: %1").arg(systemError(errno)));
        ownsFd_ = true;
    }
    struct stat status {};
    // Checked again on the open descriptor: the name may lead elsewhere since the first check, and
    // standard input had no check at all.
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
    // Like the editor's reader, nothing beyond the largest menu file is read.
    endsAtBound_ = uint64_t(status.st_size) > kLargestMenuFile;
    const qsizetype wanted = qsizetype(std::min<uint64_t>(uint64_t(status.st_size), kLargestMenuFile));
    while (held_ < wanted) {
        // A read may return less than asked: with 1000 wanted and 600 got, the next one asks for
        // 400 at offset 600.
        const ssize_t got = ::pread(fd_, buffer_.data() + held_, std::size_t(wanted - held_), off_t(held_));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(QStringLiteral("cannot be read: %1").arg(systemError(errno)));
        if (got == 0)
            break; // shrank while being read: what is there is the file
        held_ += got;
    }
    size_ = uint64_t(held_);
    close();
    return Outcome::Loaded;
}

MenuInput::Outcome MenuInput::readStream()
{
    const int waitMs = waitSeconds_ * 1000;
    while (held_ < qsizetype(kLargestMenuFile)) {
        pollfd ready{fd_, POLLIN, 0};
        // The wait starts anew on each pass, so it limits the silence between arrivals, not the
        // whole load.
        const int polled = ::poll(&ready, 1, waitMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0)
            return fail(QStringLiteral("cannot be read: %1").arg(systemError(errno)));
        if (polled == 0)
            return fail(QStringLiteral("nothing came to read within %1 seconds").arg(waitSeconds_));
        const ssize_t got = ::read(fd_, buffer_.data() + held_, std::size_t(buffer_.size() - held_));
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return fail(QStringLiteral("cannot be read: %1").arg(systemError(errno)));
        // End of the stream; one that ends without sending anything still counts as loaded, with
        // size 0.
        if (got == 0) {
            size_ = uint64_t(held_);
            return Outcome::Loaded;
        }
        held_ += got;
    }
    // At the bound: the stream is not read any further, whatever else it holds.
    endsAtBound_ = true;
    size_ = uint64_t(held_);
    return Outcome::Loaded;
}

// Gives null unless the whole piece is held: with 336 bytes held, offset 332 and length 4
// succeeds, length 5 does not. The pointer leads into the shared buffer, which the next load
// overwrites.
const char* MenuInput::at(uint64_t offset, uint32_t length)
{
    return offset + length <= uint64_t(held_) ? buffer_.constData() + offset : nullptr;
}
