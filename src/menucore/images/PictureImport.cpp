// Bringing picture files into the product image list: load, orient, scale to 70 by 70, grey out transparency.
#include "images/PictureImport.h"

#include "images/ByteReader.h"
#include "images/Pixels.h"
#include "images/ProductImageList.h"
#include "images/RowDecoders.h"
#include "images/RowReducer.h"
#include "menu/MenuRecords.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <chrono>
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

// Walks the blocks of a GIF to its trailer: a file cut short is refused, not
// shown with its missing rows black.
bool gifReachesItsEnd(const QString& path)
{
    ByteReader in(path);
    uchar head[13] = {};
    if (in.read(head, 13) != 13)
        return false;
    if (head[10] & 0x80) // a global colour table
        in.skip(3 * (qint64(1) << ((head[10] & 0x07) + 1)));
    for (;;) {
        const int introducer = in.get();
        if (introducer == 0x3B) // trailer
            return true;
        if (introducer == 0x21) { // extension: its label, then sub-blocks
            in.get();
            if (!skipGifSubBlocks(in))
                return false;
        } else if (introducer == 0x2C) { // image: descriptor, colour table, code size, data
            uchar descriptor[9] = {};
            if (in.read(descriptor, 9) != 9)
                return false;
            if (descriptor[8] & 0x80)
                in.skip(3 * (qint64(1) << ((descriptor[8] & 0x07) + 1)));
            in.get(); // minimum code size
            if (!skipGifSubBlocks(in))
                return false;
        } else {
            return false;
        }
    }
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
    if (pixelsAt > size)
        return false;
    // Divided rather than multiplied: the header's numbers are any the file says.
    return rowBytes == 0 || std::abs(height) <= (size - pixelsAt) / rowBytes;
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
// More scans than an encoder writes for one picture; each is a pass over all of it.
constexpr int kMaximumScans = 100;
// Pictures read in rows are boxed down to no less than four times the
// target on a side before the bicubic step.
constexpr int kReducedSide = 4 * kSide;
// Read in rows, a picture takes time for every pixel it has.
constexpr qint64 kMaximumPixels = 100000000;
// The coefficients of a whole JPEG held at full scale until its last scan.
constexpr qint64 kWholeCoefficientLimit = qint64(32) << 20;
// Passes over 8 by 8 blocks that the scans of a JPEG may take, summed:
// ten scans over a picture of 100 megapixels in 4:2:0.
constexpr qint64 kMaximumBlockPasses = qint64(100000000) / 64 * 3 / 2 * 10;

const QString kCutShort = QStringLiteral("the file ends before the end of its picture data");
const QString kStoppedReason = QStringLiteral("adding pictures was stopped");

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

namespace {

// The picture turned as its file says it is to be shown: mirrored and
// flipped first, then a quarter turn clockwise.
QImage oriented(QImage image, QImageIOHandler::Transformations transformation)
{
    if (transformation == QImageIOHandler::TransformationNone)
        return image;
    if (transformation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image.mirror(transformation & QImageIOHandler::TransformationMirror,
                 transformation & QImageIOHandler::TransformationFlip);
    if (transformation & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

PreparedPicture finished(const QString& path, const DecodedRows& decoded,
                         QImageIOHandler::Transformations transformation)
{
    if (decoded.cancelled)
        return { QImage(), failure(path, kStoppedReason), true };
    if (decoded.reduced.isNull())
        return { QImage(), failure(path, decoded.error) };
    PreparedPicture prepared;
    prepared.image = Utility_imageResize(oriented(decoded.reduced, transformation), kSide, kSide);
    Utility_removeTransparentColor(prepared.image);
    return prepared;
}

// Memory a reduction in rows takes beside the decoder: the sums of the boxes.
qint64 reductionBytes(QSize decoded)
{
    const auto side = [](int length) {
        const int factor = std::max(1, length / kReducedSide);
        return qint64((length + factor - 1) / factor);
    };
    return side(decoded.width()) * side(decoded.height()) * 16;
}

PreparedPicture preparePng(const QString& path, QSize stored, QImageIOHandler::Transformations transformation,
                           const DecodeControl& control)
{
    // Rows of up to 16 bits a channel, as read and as turned into RGBA.
    const qint64 need = reductionBytes(stored) + qint64(stored.width()) * 16;
    decodeBudget().take(need);
    const DecodedRows decoded = Utility_decodePngRows(path, kReducedSide, control);
    decodeBudget().giveBack(need);
    return finished(path, decoded, transformation);
}

PreparedPicture prepareBmp(const QString& path, const BmpLayout& layout, const DecodeControl& control)
{
    const qint64 need = reductionBytes(QSize(layout.width, layout.height)) + qint64(layout.width) * 8;
    decodeBudget().take(need);
    const DecodedRows decoded = Utility_decodeBmpRows(path, layout, kReducedSide, control);
    decodeBudget().giveBack(need);
    return finished(path, decoded, QImageIOHandler::TransformationNone);
}

PreparedPicture prepareGif(const QString& path, QSize stored, const DecodeControl& control)
{
    if (!gifReachesItsEnd(path))
        return { QImage(), failure(path, kCutShort) };
    // The coding tables, a row of the picture and one of its frame.
    const qint64 need = reductionBytes(stored) + qint64(stored.width()) * 8 + 5 * 4096;
    decodeBudget().take(need);
    const DecodedRows decoded = Utility_decodeGifRows(path, kReducedSide, control);
    decodeBudget().giveBack(need);
    return finished(path, decoded, QImageIOHandler::TransformationNone);
}

PreparedPicture prepareJpeg(const QString& path, QSize stored, QImageIOHandler::Transformations transformation,
                            const DecodeControl& control)
{
    const JpegLayout layout = Utility_jpegLayout(path);
    if (!layout.complete)
        return { QImage(), failure(path, kCutShort) };
    if (layout.scans > kMaximumScans)
        return { QImage(), failure(path, QStringLiteral("it is coded in %1 scans, more than the %2 a "
                                                        "picture is read in")
                                             .arg(layout.scans)
                                             .arg(kMaximumScans)) };
    JpegPlan plan;
    const QSize reduced = Utility_reducedDecodeSize(stored);
    plan.scaleDenominator = std::max(1, stored.width() / std::max(1, reduced.width()));
    // A progressive or multi-scan file is held whole, as coefficients, until
    // its last scan; one too large for that is decoded at an eighth from its
    // DC coefficients alone, one kept for every block.
    const qint64 wholeBuffer = layout.blocks() * qint64(sizeof(short)) * 64;
    const bool heldWhole = layout.progressive || layout.scans > 1;
    plan.dcOnly = heldWhole && wholeBuffer > kWholeCoefficientLimit;
    if (plan.dcOnly)
        plan.scaleDenominator = 8;
    // Each scan is a pass over the blocks it codes; a few passes over a
    // large picture are what a camera or an editor writes.
    const qint64 work = plan.dcOnly ? layout.blocksOfDcScans : layout.blocksOfAllScans;
    if (work > kMaximumBlockPasses)
        return { QImage(), failure(path, QStringLiteral("its %1 scans over %2 by %3 pixels are more than a picture "
                                                        "is read in")
                                             .arg(layout.scans)
                                             .arg(stored.width())
                                             .arg(stored.height())) };
    const QSize decoded((stored.width() + plan.scaleDenominator - 1) / plan.scaleDenominator,
                        (stored.height() + plan.scaleDenominator - 1) / plan.scaleDenominator);
    qint64 need = reductionBytes(decoded) + qint64(decoded.width()) * 8 * 16;
    if (heldWhole)
        need += plan.dcOnly ? layout.blocks() * qint64(sizeof(short)) : wholeBuffer;
    decodeBudget().take(need);
    const DecodedRows rows = Utility_decodeJpegRows(path, layout, plan, kReducedSide, control);
    decodeBudget().giveBack(need);
    return finished(path, rows, transformation);
}

// Other kinds (BMP of the kinds not read in rows, and whatever else the
// toolkit reads) go through the toolkit's reader, whole.
PreparedPicture prepareWhole(const QString& path, QImageReader& reader)
{
    const QByteArray format = reader.format();
    const QSize stored = reader.size();
    {
        const FileBytes bytes(path);
        if (format == "bmp" && !bmpHoldsItsRows(bytes.data(), bytes.size()))
            return { QImage(), failure(path, kCutShort) };
    }
    const qint64 need = stored.isValid() ? qint64(stored.width()) * stored.height() * kBytesPerDecodedPixel : 0;
    // Refused before any memory is taken: a picture this large (or one that
    // claims to be) would need more than all pictures together may use, and
    // Qt's own limit would only say "Unable to read image data".
    if (need > kDecodeBudget)
        return { QImage(), failure(path, QStringLiteral("at %1 by %2 pixels it needs about %3 MB to be read, more "
                                                        "than the %4 MB a picture may take")
                                             .arg(stored.width())
                                             .arg(stored.height())
                                             .arg(megabytes(need), megabytes(kDecodeBudget))) };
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

PreparedPicture prepareOne(const QString& path, const DecodeControl& control)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return { QImage(), failure(path, reader.errorString()) };
    const QByteArray format = reader.format();
    std::optional<BmpLayout> bmp;
    if (format == "bmp")
        bmp = Utility_bmpLayout(path);
    if (format != "png" && format != "jpeg" && format != "gif" && !bmp)
        return prepareWhole(path, reader);
    // The toolkit tells no size for a BMP stored from the top.
    const QSize stored = bmp ? QSize(bmp->width, bmp->height) : reader.size();
    if (!stored.isValid())
        return { QImage(), failure(path, QString()) };
    // Read in rows, a picture's memory does not grow with its pixels, but
    // its time does.
    if (qint64(stored.width()) * stored.height() > kMaximumPixels)
        return { QImage(), failure(path, QStringLiteral("at %1 by %2 pixels it has more than the %3 megapixels a "
                                                        "picture may have")
                                             .arg(stored.width())
                                             .arg(stored.height())
                                             .arg(kMaximumPixels / 1000000)) };
    const QImageIOHandler::Transformations transformation = reader.transformation();
    if (bmp)
        return prepareBmp(path, *bmp, control);
    if (format == "gif")
        return prepareGif(path, stored, control);
    return format == "png" ? preparePng(path, stored, transformation, control)
                           : prepareJpeg(path, stored, transformation, control);
}

} // namespace

PreparedPicture Utility_preparePictureFile(const QString& path)
{
    return prepareOne(path, DecodeControl());
}

QList<PreparedPicture> Utility_preparePictureFiles(const QStringList& files, int limit)
{
    return Utility_preparePictureFiles(files, limit, PicturesProgressCallback());
}

QList<PreparedPicture> Utility_preparePictureFiles(const QStringList& files, int limit,
                                                   const PicturesProgressCallback& progress, int intervalMs)
{
    const int count = limit < 0 ? int(files.size()) : std::min(limit, int(files.size()));
    QList<PreparedPicture> results(std::max(count, 0));
    if (count <= 0)
        return results;

    // Each file is decoded on its own: the decoders and the resizer are
    // reentrant, and every worker writes only the results it took.
    std::atomic<int> next{ 0 };
    std::atomic<int> done{ 0 };
    std::atomic<bool> cancel{ false };
    std::vector<std::atomic<int>> permille(static_cast<size_t>(count));
    std::mutex mutex;
    std::condition_variable finished;
    auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            if (cancel.load()) {
                results[i] = { QImage(), failure(files.at(i), kStoppedReason), true };
            } else {
                DecodeControl control;
                control.cancel = &cancel;
                control.permille = &permille[size_t(i)];
                results[i] = prepareOne(files.at(i), control);
            }
            permille[size_t(i)].store(1000);
            {
                const std::lock_guard lock(mutex);
                ++done;
            }
            finished.notify_all();
        }
    };
    const unsigned workers =
        std::min({ std::max(1u, std::thread::hardware_concurrency()), kMaximumWorkers, unsigned(count) });
    std::vector<std::thread> pool;
    // With a progress report the calling thread only reports; without one it
    // works too.
    const unsigned helpers = progress ? workers : workers - 1;
    for (unsigned n = 0; n < helpers; ++n)
        pool.emplace_back(work);
    if (progress) {
        const auto report = [&] {
            PicturesProgress state;
            state.files = count;
            state.filesDone = done.load();
            double sum = 0;
            for (const std::atomic<int>& p : permille)
                sum += p.load(std::memory_order_relaxed);
            state.fraction = sum / (1000.0 * count);
            return progress(state);
        };
        std::unique_lock lock(mutex);
        while (done.load() < count) {
            finished.wait_for(lock, std::chrono::milliseconds(std::max(1, intervalMs)));
            lock.unlock();
            if (!cancel.load() && !report())
                cancel.store(true);
            lock.lock();
        }
        lock.unlock();
        if (!cancel.load())
            report();
    } else {
        work();
    }
    for (std::thread& thread : pool)
        thread.join();
    return results;
}

SizedPicture Utility_readPictureOfSize(const QByteArray& bytes, QSize required)
{
    SizedPicture picture;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return picture;
    picture.declared = reader.size();
    // The header alone tells the size: a picture of another size is never
    // decoded, however large it claims to be.
    if (picture.declared != required)
        return picture;
    const QImage image = reader.read();
    if (image.size() == required)
        picture.image = image;
    return picture;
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
