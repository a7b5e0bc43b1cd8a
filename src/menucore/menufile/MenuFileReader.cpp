// Reads a menu file of the current or the earlier revision into the document.
#include "images/ProductImageList.h"
#include "menufile/MenuFile.h"
#include "menufile/FilePath.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"
#include "menufile/MessageSink.h"
#include "menufile/ReadProblem.h"
#include "menufile/RecordIO.h"
#include "images/Pixels.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> streamWaitMs{10000};

enum class Revision { Current, Earlier };

// A regular file, or a pipe or a device read to its end; sockets, directories
// and block devices are refused before anything is read from them.
bool isReadableKind(mode_t mode)
{
    return S_ISREG(mode) || S_ISFIFO(mode) || S_ISCHR(mode);
}

class DescriptorCloser {
public:
    explicit DescriptorCloser(int fd) : fd_(fd) {}
    ~DescriptorCloser() { ::close(fd_); }
    DescriptorCloser(const DescriptorCloser&) = delete;
    DescriptorCloser& operator=(const DescriptorCloser&) = delete;

private:
    int fd_;
};

// The whole input in memory, never more than the largest menu file. A file is
// read once: a pipe cannot be read again for the earlier revision, and every
// record then comes from the same bytes, whatever the file does meanwhile.
ReadProblem loadInput(const QString& fileName, QByteArray& bytes)
{
    ReadProblem problem;
    problem.path = fileName;
    const auto refuse = [&](ReadProblem::Kind kind, int error = 0) {
        problem.kind = kind;
        problem.systemError = error;
        bytes.clear();
        return problem;
    };

    const QByteArray path = FilePath_bytes(fileName);
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && !isReadableKind(info.st_mode))
        return refuse(ReadProblem::Kind::NotReadable);
    // Non-blocking, so that opening a FIFO does not wait for its writer; the
    // read below waits for it, within the stream wait.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(ReadProblem::Kind::CannotOpen, errno);
    const DescriptorCloser closer(fd);
    if (::fstat(fd, &info) != 0)
        return refuse(ReadProblem::Kind::CannotOpen, errno);
    if (!isReadableKind(info.st_mode))
        return refuse(ReadProblem::Kind::NotReadable);

    // The records lie where the header points, and no menu file is longer than
    // the largest one: what lies beyond it is never read, from a file longer
    // than that (bytes appended to a menu, say) or from an endless stream.
    int error = 0;
    switch (Utility_readStream(fd, MenuFileLayout::kLargestFileSize, streamWaitMs.load(), bytes, error)) {
    case StreamOutcome::Complete:
    case StreamOutcome::TooLarge:
        return problem;
    case StreamOutcome::TimedOut:
        problem.waitMs = streamWaitMs.load();
        return refuse(ReadProblem::Kind::NothingArrived);
    case StreamOutcome::Failed:
        break;
    }
    return refuse(ReadProblem::Kind::CannotOpen, error);
}

// Turns count pixel words, read from two bytes each (low first) that need not
// be aligned, into opaque colours. The words of a 40-image file are 196,000:
// eight at a time where the processor has SSE2 (every x86-64 one), each
// channel taken from its five bits exactly as Utility_convertZornPixelToColor
// does.
void convertPixelWords(const char* from, QRgb* to, int count)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i blueMask = _mm_set1_epi16(0x00F8);
    const __m128i greenMask = _mm_set1_epi16(int16_t(0xF800));
    const __m128i redMask = _mm_set1_epi16(0x00F8);
    const __m128i opaque = _mm_set1_epi16(int16_t(0xFF00));
    for (; i + 8 <= count; i += 8) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * i));
        // Low half of each colour: green in the high byte, blue in the low one.
        const __m128i greenBlue = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(words, 6), greenMask),
                                               _mm_and_si128(_mm_srli_epi16(words, 7), blueMask));
        // High half: alpha 255 and red.
        const __m128i alphaRed = _mm_or_si128(opaque, _mm_and_si128(_mm_slli_epi16(words, 3), redMask));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi16(greenBlue, alphaRed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4), _mm_unpackhi_epi16(greenBlue, alphaRed));
    }
#endif
    for (; i < count; ++i) {
        uint16_t word;
        std::memcpy(&word, from + 2 * i, sizeof word);
        to[i] = Utility_convertZornPixelToColor(word);
    }
}

// The picture of an image record whose bytes are all there, converted from
// the file's bytes where they lie.
QImage pictureOf(const char* record)
{
    QImage picture(kIconSide, kIconSide, QImage::Format_RGB32);
    // One pass over the pixel words; rows of 70 RGB32 pixels have no padding.
    static_assert(kIconSide * sizeof(QRgb) % 4 == 0);
    convertPixelWords(record + offsetof(Icon, pixels), reinterpret_cast<QRgb*>(picture.bits()), kIconSide * kIconSide);
    return picture;
}

// Every record the decoder gives goes where the document keeps it, as far as
// the input holds it; the first failing one ends the read, the records before
// it (and the bytes of the failing one) staying in the document. An image is
// added to the list only once its CRC holds; the list is emptied first.
ReadProblem readRecords(QByteArrayView bytes, MenuDocument document, HeaderRule rule)
{
    ProductLibrary& library = document.library;
    document.images.clear();
    ReadProblem problem;
    MenuBytesView input(bytes);
    MenuFileMap_decode(input, rule, [&](const DecodedRecord& record) {
        const RecordCheck& row = record.row;
        const auto keep = [&](void* into) {
            if (record.length)
                std::memcpy(into, record.bytes, record.length);
        };
        switch (row.kind) {
        case RecordCheck::Kind::Header: keep(&library.header); break;
        case RecordCheck::Kind::Configuration: keep(&library.configuration); break;
        case RecordCheck::Kind::Product: keep(&library.products[row.index]); break;
        case RecordCheck::Kind::Image: break; // made a picture once its CRC holds
        case RecordCheck::Kind::Groups: keep(&document.groups); break;
        case RecordCheck::Kind::Lanes: keep(&library.lanes); break;
        case RecordCheck::Kind::ImageCount: break;
        }
        if (row.fails()) {
            problem.kind = ReadProblem::Kind::Record;
            problem.record = row.kind;
            problem.state = row.state;
            problem.index = row.index;
            return false;
        }
        if (row.kind == RecordCheck::Kind::Image)
            document.images.add(pictureOf(record.bytes));
        // The file counts the all-recipes group, memory does not.
        if (row.kind == RecordCheck::Kind::Groups && document.groups.groupCount > 0)
            --document.groups.groupCount;
        return true;
    });
    return problem;
}

ReadProblem readFile(const QString& fileName, MenuDocument document, HeaderRule rule)
{
    QByteArray bytes;
    if (ReadProblem problem = loadInput(fileName, bytes); !problem.ok()) {
        document.images.clear();
        return problem;
    }
    ReadProblem problem = readRecords(bytes, document, rule);
    problem.path = fileName;
    return problem;
}

bool tell(const ReadProblem& problem, MessageSink& messages)
{
    if (const QString text = ReadProblem_text(problem); !text.isEmpty())
        messages.showMessage(text, QString(), MessageIcon::None);
    return problem.ok();
}

} // namespace

int MenuFile_streamWait()
{
    return streamWaitMs.load();
}

void MenuFile_setStreamWait(int milliseconds)
{
    streamWaitMs.store(std::max(0, milliseconds));
}

QString ReadProblem_text(const ReadProblem& problem)
{
    const QString shown = QDir::toNativeSeparators(problem.path);
    switch (problem.kind) {
    case ReadProblem::Kind::None: break;
    case ReadProblem::Kind::NotReadable:
        return QStringLiteral("File read failed. %1 is not a regular file, a FIFO or a character device.").arg(shown);
    case ReadProblem::Kind::CannotOpen:
        return QStringLiteral("Can not open file. Reading %1 failed: %2").arg(shown, qt_error_string(problem.systemError));
    case ReadProblem::Kind::NothingArrived:
        return QStringLiteral("File read failed. Nothing arrived from %1 for %2 seconds.")
            .arg(shown)
            .arg(problem.waitMs / 1000.0);
    case ReadProblem::Kind::Record: return MenuFileMap_message(problem.record, problem.state, problem.index);
    }
    return QString();
}

ReadProblem MenuFile_read(const QString& fileName, MenuDocument document)
{
    return readFile(fileName, document, HeaderRule::ByCrc);
}

ReadProblem MenuFile_readBytes(QByteArrayView bytes, MenuDocument document)
{
    return readRecords(bytes.first(std::min<qsizetype>(bytes.size(), MenuFileLayout::kLargestFileSize)), document,
                       HeaderRule::ByCrc);
}

bool readMenuFile(const QString& fileName, MenuDocument document, MessageSink& messages)
{
    return tell(readFile(fileName, document, HeaderRule::ByCrc), messages);
}

bool readMenuFile1(const QString& fileName, MenuDocument document, MessageSink& messages)
{
    return tell(readFile(fileName, document, HeaderRule::EarlierOnly), messages);
}
