// Moving one record between memory and a device as a single block, and whole
// files through descriptors with a bounded wait.
#include "menufile/RecordIO.h"

#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <climits>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <pthread.h>
#include <unistd.h>

// One call per record rather than one per byte: the device buffers either way,
// and a short transfer still leaves exactly the bytes that were moved.
bool Utility_fileWriteRecord(const void* data, uint16_t length, QIODevice& binaryWriter)
{
    if (length == 0)
        return true;
    return binaryWriter.write(static_cast<const char*>(data), length) == length;
}

bool Utility_fileReadRecord(void* data, uint16_t length, QIODevice& brFile)
{
    if (length == 0)
        return true;
    return brFile.read(static_cast<char*>(data), length) == length;
}

namespace {

// Waits until fd is ready for events: nothing when it is, else how the
// transfer ends (waitMs passed, or an error, whose number goes to errorCode).
std::optional<StreamOutcome> waitUntilReady(int fd, short events, int waitMs, int& errorCode)
{
    pollfd poller{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&poller, 1, waitMs);
        if (ready > 0)
            return std::nullopt;
        if (ready == 0)
            return StreamOutcome::TimedOut;
        if (errno != EINTR) {
            errorCode = errno;
            return StreamOutcome::Failed;
        }
    }
}

// A reader that goes away must end the write with EPIPE, not kill the program:
// SIGPIPE is held back while this lives, and one it raised is taken off again.
class SigpipeHeld {
public:
    SigpipeHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
    }
    ~SigpipeHeld()
    {
        if (!wasPending_) {
            const timespec noWait{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &noWait) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t saved_{};
    bool wasPending_ = false;
};

} // namespace

StreamOutcome Utility_readStream(int fd, qint64 maxBytes, int waitMs, QByteArray& bytes, int& errorCode)
{
    constexpr qint64 kChunk = 64 * 1024;
    bytes.clear();
    for (;;) {
        // Waiting before every read: a FIFO whose writer has not come yet reads
        // as its end, while poll waits for the writer.
        if (const std::optional<StreamOutcome> ended = waitUntilReady(fd, POLLIN, waitMs, errorCode))
            return *ended;
        const qsizetype held = bytes.size();
        const qint64 wanted = std::min(kChunk, maxBytes + 1 - held);
        bytes.resize(held + wanted);
        const ssize_t got = ::read(fd, bytes.data() + held, size_t(wanted));
        bytes.resize(held + std::max<ssize_t>(got, 0));
        if (got == 0)
            return StreamOutcome::Complete;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            errorCode = errno;
            return StreamOutcome::Failed;
        }
        if (bytes.size() > maxBytes) {
            bytes.resize(maxBytes);
            return StreamOutcome::TooLarge;
        }
    }
}

StreamOutcome Utility_writeStream(int fd, const QByteArray& bytes, int waitMs, int& errorCode)
{
    const SigpipeHeld held;
    // A descriptor that blocks (standard output, say) is given, once it takes
    // data, no more than a pipe takes at once without waiting.
    const int flags = ::fcntl(fd, F_GETFL);
    struct stat info {};
    const bool blocks = flags >= 0 && !(flags & O_NONBLOCK) && ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (blocks) {
            if (const std::optional<StreamOutcome> ended = waitUntilReady(fd, POLLOUT, waitMs, errorCode))
                return *ended;
        }
        const size_t step = size_t(bytes.size() - sent);
        const ssize_t put = ::write(fd, bytes.constData() + sent, blocks ? std::min<size_t>(step, PIPE_BUF) : step);
        if (put > 0) {
            sent += put;
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            errorCode = errno;
            return StreamOutcome::Failed;
        }
        if (const std::optional<StreamOutcome> ended = waitUntilReady(fd, POLLOUT, waitMs, errorCode))
            return *ended;
    }
    return StreamOutcome::Complete;
}
