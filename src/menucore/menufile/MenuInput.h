// One input of cbrtool, read as a menu file without ever holding more than the
// largest menu file's worth of it in memory.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// The bytes of one input, fetched by position.
class MenuBytes {
public:
    virtual ~MenuBytes() = default;
    // The length of the input in bytes.
    virtual uint64_t size() const = 0;
    // length bytes at offset, valid until the next call; nullptr when they do not
    // all lie inside the input or could not be read.
    virtual const char* at(uint64_t offset, uint32_t length) = 0;
};

// Bytes already in memory.
class MenuBytesView : public MenuBytes {
public:
    explicit MenuBytesView(QByteArrayView bytes) : bytes_(bytes) {}
    uint64_t size() const override { return uint64_t(bytes_.size()); }
    const char* at(uint64_t offset, uint32_t length) override
    {
        return offset + length <= uint64_t(bytes_.size()) ? bytes_.data() + offset : nullptr;
    }

private:
    QByteArrayView bytes_;
};

// A file named by the user, "-" being standard input, read into memory as the
// editor's reader reads it: a regular file, a pipe, FIFO or character device
// once, up to 421158 bytes, the largest menu file; what lies beyond is never
// read (see endsAtBound). A stream that gives nothing to read for
// waitSeconds is given up, so a FIFO without a writer does not hang the tool.
// One object serves many files in turn, reusing its buffer.
class MenuInput : public MenuBytes {
public:
    static constexpr uint32_t kLargestMenuFile = 421158;

    explicit MenuInput(int waitSeconds = 10);
    ~MenuInput() override;
    MenuInput(const MenuInput&) = delete;
    MenuInput& operator=(const MenuInput&) = delete;

    enum class Outcome {
        Loaded,     // at() can be used
        TooLong,    // not given any more: a longer input is read up to the bound
        Trouble,    // could not be opened or read: problem() says why
    };
    Outcome load(const QString& name);
    // "cannot be opened: No such file or directory", "not a regular file", ...
    QString problem() const { return problem_; }
    bool isRegularFile() const { return regular_; }
    // Whether the input went on past the bound, so that what was read stops there.
    bool endsAtBound() const { return endsAtBound_; }
    // The whole input.
    QByteArrayView held() const { return QByteArrayView(buffer_.constData(), held_); }

    uint64_t size() const override { return size_; }
    const char* at(uint64_t offset, uint32_t length) override;

private:
    void close();
    Outcome fail(const QString& problem);
    Outcome readStream();

    int waitSeconds_;
    int fd_ = -1;
    bool ownsFd_ = false;
    bool regular_ = false;
    bool endsAtBound_ = false;
    uint64_t size_ = 0;
    qsizetype held_ = 0;
    QByteArray buffer_;
    QString problem_;
};
