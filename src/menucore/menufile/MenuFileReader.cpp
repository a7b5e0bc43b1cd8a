// Reads a menu file of the current or the earlier revision into the document.
#include "images/ProductImageList.h"
#include "menufile/MenuFile.h"
#include "menufile/FilePath.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MessageSink.h"
#include "menufile/RecordIO.h"
#include "images/Pixels.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> streamWaitMs{10000};

enum class Revision { Current, Earlier };

void showFailure(MessageSink& messages, const QString& text)
{
    messages.showMessage(text, QString(), MessageIcon::None);
}

// Every position comes from the file itself: one beyond its end, or a record
// cut off by it, is a failed read rather than a message.
bool readAt(QIODevice& in, uint32_t position, void* record, uint16_t length)
{
    // The input is held in memory: a position past its end is refused here, where
    // seeking there would only print a warning.
    return qint64(position) <= in.size() && in.seek(position) && Utility_fileReadRecord(record, length, in);
}

bool crcHolds(const void* record, uint16_t length)
{
    return MenuFileLayout::storedCrc(record) == MenuFileLayout::recordCrc(record, length);
}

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
bool loadInput(const QString& fileName, QByteArray& bytes, ProductImageList& images, MessageSink& messages)
{
    const auto refuse = [&](const QString& text) {
        showFailure(messages, text);
        images.clear();
        return false;
    };
    const QString shown = QDir::toNativeSeparators(fileName);
    const QString notRegular = QStringLiteral("File read failed. %1 is not a regular file, a FIFO or a character device.")
                                   .arg(shown);
    // The file system's reason, with the file it concerns.
    const auto systemError = [&shown](int error) {
        return QStringLiteral("Can not open file. Reading %1 failed: %2").arg(shown, qt_error_string(error));
    };

    const QByteArray path = FilePath_bytes(fileName);
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && !isReadableKind(info.st_mode))
        return refuse(notRegular);
    // Non-blocking, so that opening a FIFO does not wait for its writer; the
    // read below waits for it, within the stream wait.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(systemError(errno));
    const DescriptorCloser closer(fd);
    if (::fstat(fd, &info) != 0)
        return refuse(systemError(errno));
    if (!isReadableKind(info.st_mode))
        return refuse(notRegular);

    // The records lie where the header points, and no menu file is longer than
    // the largest one: what lies beyond it is never read, from a file longer
    // than that (bytes appended to a menu, say) or from an endless stream.
    int error = 0;
    switch (Utility_readStream(fd, MenuFileLayout::kLargestFileSize, streamWaitMs.load(), bytes, error)) {
    case StreamOutcome::Complete:
    case StreamOutcome::TooLarge:
        return true;
    case StreamOutcome::TimedOut:
        bytes.clear();
        return refuse(QStringLiteral("File read failed. Nothing arrived from %1 for %2 seconds.")
                          .arg(shown)
                          .arg(streamWaitMs.load() / 1000.0));
    case StreamOutcome::Failed:
        break;
    }
    bytes.clear();
    return refuse(systemError(error));
}

bool readConfiguration(QIODevice& in, ProductLibrary& library, MessageSink& messages)
{
    const uint32_t offset = library.header.configurationOffset;
    if (offset == 0 || !readAt(in, offset, &library.configuration, sizeof(ConfigurationRecord)))
        return false;
    if (!crcHolds(&library.configuration, sizeof(ConfigurationRecord))) {
        showFailure(messages, MenuFileMap_message(RecordCheck::Kind::Configuration, RecordCheck::State::CrcFails));
        return false;
    }
    return true;
}

// A product that the header leaves out keeps the record it had in memory.
bool readProducts(QIODevice& in, ProductLibrary& library, MessageSink& messages)
{
    for (int i = 0; i < kProductCount; ++i) {
        const uint32_t offset = library.header.productOffsets[i];
        if (offset == 0)
            continue;
        if (!readAt(in, offset, &library.products[i], sizeof(Product)))
            return false;
        if (!crcHolds(&library.products[i], sizeof(Product))) {
            showFailure(messages, MenuFileMap_message(RecordCheck::Kind::Product, RecordCheck::State::CrcFails, i));
            return false;
        }
    }
    return true;
}

// Turns count pixel words into opaque colours. The words of a 40-image file
// are 196,000: eight at a time where the processor has SSE2 (every x86-64
// one), each channel taken from its five bits exactly as
// Utility_convertZornPixelToColor does.
void convertPixelWords(const uint16_t* from, QRgb* to, int count)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i blueMask = _mm_set1_epi16(0x00F8);
    const __m128i greenMask = _mm_set1_epi16(int16_t(0xF800));
    const __m128i redMask = _mm_set1_epi16(0x00F8);
    const __m128i opaque = _mm_set1_epi16(int16_t(0xFF00));
    for (; i + 8 <= count; i += 8) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // Low half of each colour: green in the high byte, blue in the low one.
        const __m128i greenBlue = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(words, 6), greenMask),
                                               _mm_and_si128(_mm_srli_epi16(words, 7), blueMask));
        // High half: alpha 255 and red.
        const __m128i alphaRed = _mm_or_si128(opaque, _mm_and_si128(_mm_slli_epi16(words, 3), redMask));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi16(greenBlue, alphaRed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4), _mm_unpackhi_epi16(greenBlue, alphaRed));
    }
#endif
    for (; i < count; ++i)
        to[i] = Utility_convertZornPixelToColor(from[i]);
}

QImage pictureOf(const Icon& icon)
{
    QImage picture(kIconSide, kIconSide, QImage::Format_RGB32);
    // One pass over the pixel words; rows of 70 RGB32 pixels have no padding.
    static_assert(kIconSide * sizeof(QRgb) % 4 == 0);
    convertPixelWords(&icon.pixels[0][0], reinterpret_cast<QRgb*>(picture.bits()), kIconSide * kIconSide);
    return picture;
}

// Images go through a temporary record: a damaged one is dropped, the list keeps
// the ones before it.
bool readImages(QIODevice& in, const ProductLibrary& library, ProductImageList& images, MessageSink& messages)
{
    const int imageCount = library.configuration.imageCount;
    // The header has room for 40 image positions only.
    if (imageCount > kMaxImageCount) {
        showFailure(messages, MenuFileMap_message(RecordCheck::Kind::ImageCount, RecordCheck::State::TooMany, imageCount));
        return false;
    }
    auto icon = std::make_unique<Icon>();
    for (int j = 0; j < imageCount; ++j) {
        const uint32_t offset = library.header.imageOffsets[j];
        if (offset == 0) {
            showFailure(messages, MenuFileMap_message(RecordCheck::Kind::Image, RecordCheck::State::Missing, j));
            return false;
        }
        if (!readAt(in, offset, icon.get(), sizeof(Icon)))
            return false;
        if (!crcHolds(icon.get(), sizeof(Icon))) {
            showFailure(messages, MenuFileMap_message(RecordCheck::Kind::Image, RecordCheck::State::CrcFails, j));
            return false;
        }
        images.add(pictureOf(*icon));
    }
    return true;
}

bool readGroups(QIODevice& in, uint32_t offset, ProductGroups_Tag& groups, MessageSink& messages)
{
    if (offset == 0 || !readAt(in, offset, &groups, sizeof(ProductGroups_Tag)))
        return false;
    if (!crcHolds(&groups, sizeof(ProductGroups_Tag))) {
        showFailure(messages, MenuFileMap_message(RecordCheck::Kind::Groups, RecordCheck::State::CrcFails));
        return false;
    }
    // The file counts the all-recipes group, memory does not.
    if (groups.groupCount > 0)
        --groups.groupCount;
    return true;
}

// A file without a lane record leaves the lanes as they are in memory.
bool readLanes(QIODevice& in, ProductLibrary& library, MessageSink& messages)
{
    const uint32_t offset = library.header.laneRecordOffset;
    if (offset == 0)
        return true;
    if (!readAt(in, offset, &library.lanes, sizeof(LaneRecord)))
        return false;
    if (!crcHolds(&library.lanes, sizeof(LaneRecord))) {
        showFailure(messages, MenuFileMap_message(RecordCheck::Kind::Lanes, RecordCheck::State::CrcFails));
        return false;
    }
    return true;
}

// Everything after the header, in the order both revisions share; the image
// list is emptied in every outcome once the products were tried.
bool readRecords(QIODevice& in, MenuDocument document, MessageSink& messages, Revision revision)
{
    ProductLibrary& library = document.library;
    if (library.header.fileRevision != 1) {
        showFailure(messages, MenuFileMap_message(RecordCheck::Kind::Header, RecordCheck::State::UnknownRevision));
        document.images.clear();
        return false;
    }
    const bool productsRead = readConfiguration(in, library, messages) && readProducts(in, library, messages);
    document.images.clear();
    return productsRead
        && readImages(in, library, document.images, messages)
        && readGroups(in, library.header.groupsOffset, document.groups, messages)
        && (revision == Revision::Earlier || readLanes(in, library, messages));
}

bool readEarlierRevision(const QByteArray& bytes, MenuDocument document, MessageSink& messages)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    MenuFileHeader& header = document.library.header;
    if (!Utility_fileReadRecord(&header, MenuFileLayout::kEarlierHeaderSize, in)) {
        document.images.clear();
        return false;
    }
    if (!crcHolds(&header, MenuFileLayout::kEarlierHeaderSize)) {
        showFailure(messages, MenuFileMap_message(RecordCheck::Kind::Header, RecordCheck::State::CrcFails));
        document.images.clear();
        return false;
    }
    return readRecords(in, document, messages, Revision::Earlier);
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

bool readMenuFile(const QString& fileName, MenuDocument document, MessageSink& messages)
{
    QByteArray bytes;
    if (!loadInput(fileName, bytes, document.images, messages))
        return false;
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    MenuFileHeader& header = document.library.header;
    if (!Utility_fileReadRecord(&header, MenuFileLayout::kHeaderSize, in)) {
        document.images.clear();
        return false;
    }
    // The two revisions are told apart by which header length the CRC fits.
    if (!crcHolds(&header, MenuFileLayout::kHeaderSize))
        return readEarlierRevision(bytes, document, messages);
    return readRecords(in, document, messages, Revision::Current);
}

bool readMenuFile1(const QString& fileName, MenuDocument document, MessageSink& messages)
{
    QByteArray bytes;
    return loadInput(fileName, bytes, document.images, messages) && readEarlierRevision(bytes, document, messages);
}
