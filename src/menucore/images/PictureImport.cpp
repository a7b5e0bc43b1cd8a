// Bringing picture files into the product image list: load, orient, scale to 70 by 70, grey out transparency.
#include "images/PictureImport.h"

#include "images/ProductImageList.h"
#include "menu/MenuRecords.h"
#include "images/Pixels.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kSide = ProductImageList::kSide;
// The reduced decode keeps at least this many source pixels per target pixel.
constexpr int kMinimumOversampling = 2;
// More workers than this buy nothing for 40 files and crowd a shared machine.
constexpr unsigned kMaximumWorkers = 8;

QString failure(const QString& path, QString reason)
{
    reason = reason.trimmed();
    if (reason.isEmpty())
        reason = QStringLiteral("it is not a picture that can be read");
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return QStringLiteral("The picture \"%1\" could not be added: %2").arg(QFileInfo(path).fileName(), reason);
}

// Moves at to the next 0xFF byte from at on, the start of a marker; false
// when there is none, or nothing after it.
bool toMarker(const uchar* data, qint64 size, qint64& at)
{
    const void* mark = std::memchr(data + at, 0xFF, size_t(size - at));
    if (!mark)
        return false;
    at = static_cast<const uchar*>(mark) - data;
    return at + 1 < size;
}

// What the markers of a JPEG tell before it is decoded.
struct JpegLayout {
    bool complete = false;    // the end-of-picture marker is there
    bool progressive = false; // coded in refining scans: held whole until the last
    int scans = 0;
};

// Walks the markers of a JPEG from its start to the end of its picture. The
// decoder takes a file cut short as a whole picture, filling what is missing
// with grey; a photo half copied from a card must be refused instead.
JpegLayout jpegLayout(const uchar* data, qint64 size)
{
    JpegLayout layout;
    qint64 at = 2; // after the start marker
    while (at < size) {
        // Bytes between segments are skipped, as the decoder does.
        if (!toMarker(data, size, at))
            return layout;
        const uchar marker = data[at + 1];
        if (marker == 0xFF) { // fill byte before a marker
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0xD9) { // end of picture
            layout.complete = true;
            return layout;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        if (at + 2 > size)
            return layout;
        // Start of a progressive frame (Huffman or arithmetic coding).
        if (marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE)
            layout.progressive = true;
        at += (qint64(data[at]) << 8) | data[at + 1];
        if (marker != 0xDA)
            continue;
        ++layout.scans;
        // After a start of scan, coded data runs to the next marker; a 0xFF in
        // it is followed by 0x00 (a stuffed byte) or a restart marker.
        while (at < size) {
            if (!toMarker(data, size, at))
                return layout;
            const uchar next = data[at + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                at += 2;
            else
                break;
        }
    }
    return layout;
}

// Walks the blocks of a GIF to its trailer: a file cut short is refused, not
// shown with its missing rows black.
bool gifReachesItsEnd(const uchar* data, qint64 size)
{
    if (size < 13)
        return false;
    qint64 at = 13;
    if (data[10] & 0x80) // a global colour table
        at += 3 * (qint64(1) << ((data[10] & 0x07) + 1));
    const auto skipSubBlocks = [&]() {
        while (at < size) {
            const uchar length = data[at++];
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    while (at < size) {
        const uchar introducer = data[at++];
        if (introducer == 0x3B) // trailer
            return true;
        if (introducer == 0x21) { // extension: its label, then sub-blocks
            ++at;
            if (!skipSubBlocks())
                return false;
        } else if (introducer == 0x2C) { // image: descriptor, colour table, code size, data
            if (at + 9 > size)
                return false;
            const uchar packed = data[at + 8];
            at += 9;
            if (packed & 0x80)
                at += 3 * (qint64(1) << ((packed & 0x07) + 1));
            ++at; // minimum code size
            if (!skipSubBlocks())
                return false;
        } else {
            return false;
        }
    }
    return false;
}

// Whether an uncompressed BMP holds all the rows its header promises; the
// decoder shows the missing ones black.
bool bmpHoldsItsRows(const uchar* data, qint64 size)
{
    const auto u16 = [data](int at) { return quint32(data[at]) | quint32(data[at + 1]) << 8; };
    const auto u32 = [&u16](int at) { return u16(at) | u16(at + 2) << 16; };
    if (size < 26)
        return false;
    const qint64 pixelsAt = u32(10);
    const quint32 headerSize = u32(14);
    qint64 width = 0, height = 0, bitsPerPixel = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = u16(18);
        height = u16(20);
        bitsPerPixel = u16(24);
    } else if (headerSize >= 40 && size >= 34) {
        width = qint32(u32(18));
        height = qint32(u32(22));
        bitsPerPixel = u16(28);
        compression = u32(30);
    } else {
        return true; // a header the decoder judges for itself
    }
    // Run-length coded rows have no length the header tells.
    if (compression != 0 && compression != 3 && compression != 6)
        return pixelsAt < size;
    const qint64 rowBytes = (std::abs(width) * bitsPerPixel + 31) / 32 * 4;
    return pixelsAt + rowBytes * std::abs(height) <= size;
}

// The file mapped (or read) for a look at its structure.
class FileBytes {
public:
    explicit FileBytes(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly))
            return;
        size_ = file_.size();
        mapped_ = size_ > 0 ? file_.map(0, size_) : nullptr;
        if (!mapped_) {
            copy_ = file_.readAll();
            size_ = copy_.size();
        }
    }
    ~FileBytes()
    {
        if (mapped_)
            file_.unmap(mapped_);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    const uchar* data() const { return mapped_ ? mapped_ : reinterpret_cast<const uchar*>(copy_.constData()); }
    qint64 size() const { return size_; }

private:
    QFile file_;
    uchar* mapped_ = nullptr;
    QByteArray copy_;
    qint64 size_ = 0;
};

// Memory that pictures being decoded may take at once, over all workers. A
// picture takes its estimated need from it before it is decoded and gives it
// back once scaled; one that needs more than all of it is refused.
constexpr qint64 kDecodeBudget = qint64(300) << 20;
// Bytes per pixel decoded: the picture, its copy in the resizer's format and
// the decoder's own rows.
constexpr qint64 kBytesPerDecodedPixel = 8;
// A progressive JPEG keeps every coefficient of the whole picture until its
// last scan (two bytes each, up to three per pixel), whatever size it is
// decoded at.
constexpr qint64 kBytesPerProgressivePixel = 6;
// More scans than an encoder writes for one picture; each is a pass over all of it.
constexpr int kMaximumScans = 100;

class DecodeBudget {
public:
    void take(qint64 bytes)
    {
        std::unique_lock lock(mutex_);
        // One picture at a time always goes ahead.
        freed_.wait(lock, [&] { return inUse_ == 0 || inUse_ + bytes <= kDecodeBudget; });
        inUse_ += bytes;
    }
    void giveBack(qint64 bytes)
    {
        {
            const std::lock_guard lock(mutex_);
            inUse_ -= bytes;
        }
        freed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    qint64 inUse_ = 0;
};

DecodeBudget& decodeBudget()
{
    static DecodeBudget budget;
    return budget;
}

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}
} // namespace

QSize Utility_reducedDecodeSize(QSize stored)
{
    // The decoder scales by 1/2, 1/4 or 1/8 in its transform; the integer
    // sizes below make it choose exactly that factor, so that no other
    // resampling happens before the bicubic step.
    const int needed = kSide * kMinimumOversampling;
    for (int factor : { 8, 4, 2 }) {
        const QSize reduced(stored.width() / factor, stored.height() / factor);
        if (reduced.width() >= needed && reduced.height() >= needed)
            return reduced;
    }
    return stored;
}

PreparedPicture Utility_preparePictureFile(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return { QImage(), failure(path, reader.errorString()) };

    const QByteArray format = reader.format();
    const QSize stored = reader.size();
    const QString cutShort = QStringLiteral("the file ends before the end of its picture data");
    qint64 need = 0; // bytes, from the size the picture declares
    QSize decoded = stored;
    {
        const FileBytes bytes(path);
        if (format == "jpeg") {
            const JpegLayout layout = jpegLayout(bytes.data(), bytes.size());
            if (!layout.complete)
                return { QImage(), failure(path, cutShort) };
            if (layout.scans > kMaximumScans)
                return { QImage(), failure(path, QStringLiteral("it is coded in %1 scans, more than the %2 a "
                                                                "picture is read in")
                                                     .arg(layout.scans)
                                                     .arg(kMaximumScans)) };
            if (stored.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize))
                decoded = Utility_reducedDecodeSize(stored);
            if (stored.isValid() && layout.progressive)
                need += qint64(stored.width()) * stored.height() * kBytesPerProgressivePixel;
        } else if ((format == "gif" && !gifReachesItsEnd(bytes.data(), bytes.size()))
                   || (format == "bmp" && !bmpHoldsItsRows(bytes.data(), bytes.size()))) {
            return { QImage(), failure(path, cutShort) };
        }
    }
    if (decoded.isValid())
        need += qint64(decoded.width()) * decoded.height() * kBytesPerDecodedPixel;
    // Refused before any memory is taken: a picture this large (or one that
    // claims to be) would need more than all pictures together may use, and
    // Qt's own limit would only say "Unable to read image data".
    if (need > kDecodeBudget)
        return { QImage(), failure(path, QStringLiteral("at %1 by %2 pixels it needs about %3 MB to be read, more "
                                                        "than the %4 MB a picture may take")
                                             .arg(stored.width())
                                             .arg(stored.height())
                                             .arg(megabytes(need), megabytes(kDecodeBudget))) };
    if (decoded != stored)
        reader.setScaledSize(decoded);

    decodeBudget().take(need);
    QImage picture = reader.read();
    PreparedPicture prepared;
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        prepared.error = failure(path, reader.errorString());
    } else {
        prepared.image = Utility_imageResize(picture, kSide, kSide);
        picture = QImage();
        Utility_removeTransparentColor(prepared.image);
    }
    decodeBudget().giveBack(need);
    return prepared;
}

QList<PreparedPicture> Utility_preparePictureFiles(const QStringList& files, int limit)
{
    const int count = limit < 0 ? int(files.size()) : std::min(limit, int(files.size()));
    QList<PreparedPicture> results(std::max(count, 0));
    if (count <= 0)
        return results;

    // Each file is decoded on its own: the reader and the resizer are
    // reentrant, and every worker writes only the results it took.
    std::atomic<int> next{ 0 };
    auto work = [&] {
        for (int i = next++; i < count; i = next++)
            results[i] = Utility_preparePictureFile(files.at(i));
    };
    const unsigned workers =
        std::min({ std::max(1u, std::thread::hardware_concurrency()), kMaximumWorkers, unsigned(count) });
    std::vector<std::thread> pool;
    for (unsigned n = 1; n < workers; ++n)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
    return results;
}

bool ZornImages_isImageUsed(const ProductLibrary& library, int index)
{
    return std::any_of(std::begin(library.products), std::end(library.products),
                       [index](const Product& product) { return product.imageIndex == index; });
}

void ZornImages_removeImage(ProductLibrary& library, ProductImageList& images, int index)
{
    images.removeAt(index);
    for (Product& product : library.products) {
        if (product.imageIndex > index)
            --product.imageIndex;
    }
}
