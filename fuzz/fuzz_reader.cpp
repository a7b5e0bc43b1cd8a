// Fuzz target for the menu file reader: any bytes, read as a file into a fresh document.
#include "FuzzReader.h"

#include "cli/FreshDocument.h"
#include "cli/MenuFileMap.h"
#include "menufile/MenuFile.h"
#include "menufile/MessageSink.h"

#include <QBuffer>
#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// A read stops at its first failure, so it may show one message at most; a
// second one is a fault worth a crash report.
class AtMostOneMessage : public MessageSink {
public:
    void showMessage(const QString& text, const QString&, MessageIcon) override
    {
        if (++count > 1) {
            std::fprintf(stderr, "second message in one read:\n  %s\n  %s\n", qPrintable(first), qPrintable(text));
            std::abort();
        }
        first = text;
    }
    int count = 0;
    QString first;
};

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "fuzz_reader: %s\n", what);
    std::abort();
}

// The reader takes a file name. The bytes go to one in-memory file per process,
// which the reader opens by the name /proc gives it, so parallel fuzzing
// processes never share one and none is left behind, however a process ends.
class ScratchFile {
public:
    ScratchFile()
    {
#ifdef __linux__
        fd_ = memfd_create("fuzz_reader.cbr", 0);
        if (fd_ >= 0) {
            name_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
            return;
        }
#endif
        if (!fallback_.open())
            fault("cannot create a scratch file");
        name_ = fallback_.fileName();
    }

    // Replaces the whole content of the file by bytes.
    void store(const QByteArray& bytes)
    {
#ifdef __linux__
        if (fd_ >= 0) {
            if (ftruncate(fd_, 0) != 0)
                fault("cannot empty the scratch file");
            for (qsizetype done = 0; done < bytes.size();) {
                const ssize_t n = pwrite(fd_, bytes.constData() + done, std::size_t(bytes.size() - done), done);
                if (n <= 0)
                    fault("cannot write the scratch file");
                done += n;
            }
            return;
        }
#endif
        if (!fallback_.resize(0) || !fallback_.seek(0) || fallback_.write(bytes) != bytes.size() || !fallback_.flush())
            fault("cannot write the scratch file");
    }

    const QString& name() const { return name_; }

private:
    int fd_ = -1;
    QTemporaryFile fallback_;
    QString name_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t mode = size > 0 ? data[0] : 0;
    QByteArray file = size > 0 ? QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)) : QByteArray();
    if (mode & FuzzMode::kReseal)
        MenuFileMap_reseal(file, mode & FuzzMode::kEarlier ? MenuRevision::Earlier : MenuRevision::Current);

    static ScratchFile scratch;
    scratch.store(file);

    FreshDocument document;
    AtMostOneMessage messages;
    const bool read = readMenuFile(scratch.name(), document.view(), messages);

    if (document.images.count() > kMaxImageCount)
        fault("more than 40 images in the list");
    if (read) {
        if (messages.count > 0)
            fault("a successful read showed a message");
        if (document.images.count() != document.library->configuration.imageCount)
            fault("a successful read left another number of images than the file declares");
        // Whatever the reader accepted, the writer can write back out.
        if (!document.images.isEmpty()) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            if (!writeMenuRecords(buffer, document.view())
                || buffer.size() != MenuFileLayout::fileSize(document.images.count()))
                fault("the writer refused a menu the reader accepted");
        }
    }
    return 0;
}
