// Reading a picture file front to back through a small buffer, so that a large file never lies in memory whole.
#pragma once

#include <QFile>
#include <QString>

#include <cstring>
#include <vector>

class ByteReader {
public:
    explicit ByteReader(const QString& path, qint64 bufferSize = 64 * 1024)
        : file_(path), buffer_(size_t(bufferSize))
    {
        open_ = file_.open(QIODevice::ReadOnly);
        size_ = open_ ? file_.size() : 0;
    }

    bool isOpen() const { return open_; }
    qint64 size() const { return size_; }
    // The offset of the next byte in the file.
    qint64 position() const { return bufferAt_ + qint64(next_); }
    bool atEnd() const { return next_ >= filled_ && !refill(); }

    // The next byte, or -1 at the end of the file.
    int get()
    {
        if (next_ >= filled_ && !refill())
            return -1;
        return buffer_[next_++];
    }
    int peek()
    {
        if (next_ >= filled_ && !refill())
            return -1;
        return buffer_[next_];
    }
    void skip(qint64 count) { seek(position() + count); }
    void seek(qint64 offset)
    {
        if (offset >= bufferAt_ && offset <= bufferAt_ + qint64(filled_)) {
            next_ = size_t(offset - bufferAt_);
            return;
        }
        bufferAt_ = offset;
        next_ = filled_ = 0;
        file_.seek(offset);
    }
    // Moves to the next byte equal to value, which is then the next to be
    // read; false (at the end) when there is none.
    bool findByte(uchar value)
    {
        for (;;) {
            if (next_ >= filled_ && !refill())
                return false;
            const void* found = std::memchr(buffer_.data() + next_, value, filled_ - next_);
            if (found) {
                next_ = size_t(static_cast<const uchar*>(found) - buffer_.data());
                return true;
            }
            next_ = filled_;
        }
    }
    // Up to count bytes into out from the current position; how many.
    qint64 read(uchar* out, qint64 count)
    {
        qint64 done = 0;
        while (done < count) {
            if (next_ >= filled_ && !refill())
                break;
            const size_t n = std::min(size_t(count - done), filled_ - next_);
            std::memcpy(out + done, buffer_.data() + next_, n);
            next_ += n;
            done += qint64(n);
        }
        return done;
    }

private:
    bool refill() const
    {
        bufferAt_ += qint64(filled_);
        next_ = filled_ = 0;
        const qint64 got = file_.read(reinterpret_cast<char*>(buffer_.data()), qint64(buffer_.size()));
        filled_ = got > 0 ? size_t(got) : 0;
        return filled_ > 0;
    }

    mutable QFile file_;
    mutable std::vector<uchar> buffer_;
    mutable qint64 bufferAt_ = 0;
    mutable size_t next_ = 0;
    mutable size_t filled_ = 0;
    qint64 size_ = 0;
    bool open_ = false;
};

// Skips the data sub-blocks of a GIF up to the empty one that ends them:
// false when the file ends first.
inline bool skipGifSubBlocks(ByteReader& in)
{
    for (;;) {
        const int length = in.get();
        if (length < 0)
            return false;
        if (length == 0)
            return true;
        in.skip(length);
    }
}
