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

// Walks the markers of a JPEG from its start to the end of its picture. The
// decoder takes a file cut short as a whole picture, filling what is missing
// with grey; a photo half copied from a card must be refused instead.
bool jpegReachesItsEnd(const uchar* data, qint64 size)
{
    qint64 at = 2; // after the start marker
    while (at < size) {
        // Bytes between segments are skipped, as the decoder does.
        if (!toMarker(data, size, at))
            return false;
        const uchar marker = data[at + 1];
        if (marker == 0xFF) { // fill byte before a marker
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0xD9) // end of picture
            return true;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        if (at + 2 > size)
            return false;
        at += (qint64(data[at]) << 8) | data[at + 1];
        if (marker != 0xDA)
            continue;
        // After a start of scan, coded data runs to the next marker; a 0xFF in
        // it is followed by 0x00 (a stuffed byte) or a restart marker.
        while (at < size) {
            if (!toMarker(data, size, at))
                return false;
            const uchar next = data[at + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                at += 2;
            else
                break;
        }
    }
    return false;
}

bool jpegFileIsComplete(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (uchar* mapped = file.map(0, size)) {
        const bool complete = jpegReachesItsEnd(mapped, size);
        file.unmap(mapped);
        return complete;
    }
    const QByteArray bytes = file.readAll();
    return jpegReachesItsEnd(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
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

    const bool jpeg = reader.format() == "jpeg";
    if (jpeg && !jpegFileIsComplete(path))
        return { QImage(), failure(path, QStringLiteral("the file ends before the end of its picture data")) };
    if (jpeg && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize stored = reader.size();
        if (stored.isValid()) {
            const QSize reduced = Utility_reducedDecodeSize(stored);
            if (reduced != stored)
                reader.setScaledSize(reduced);
        }
    }

    const QImage picture = reader.read();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return { QImage(), failure(path, reader.errorString()) };

    QImage prepared = Utility_imageResize(picture, kSide, kSide);
    Utility_removeTransparentColor(prepared);
    return { prepared, QString() };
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
