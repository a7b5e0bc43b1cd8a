// Bringing picture files into the product image list: load, orient, scale to 70 by 70, grey out transparency.
#include "images/PictureImport.h"

#include "images/ProductImageList.h"
#include "menu/MenuRecords.h"
#include "util/Pixels.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <atomic>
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

    if (reader.format() == "jpeg" && reader.supportsOption(QImageIOHandler::ScaledSize)) {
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
