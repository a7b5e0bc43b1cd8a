// Reads a menu file of the current or the earlier revision into the document.
#include "images/ProductImageList.h"
#include "menufile/MenuFile.h"
#include "menufile/MessageSink.h"
#include "menufile/RecordIO.h"
#include "util/Pixels.h"

#include <QFile>

#include <memory>

namespace {

enum class Revision { Current, Earlier };

void showFailure(MessageSink& messages, const QString& text)
{
    messages.showMessage(text, QString(), MessageIcon::None);
}

// Every position comes from the file itself: one beyond its end, or a record
// cut off by it, is a failed read rather than a message.
bool readAt(QIODevice& in, uint32_t position, void* record, uint16_t length)
{
    return in.seek(position) && Utility_fileReadRecord(record, length, in);
}

bool crcHolds(const void* record, uint16_t length)
{
    return MenuFileLayout::storedCrc(record) == MenuFileLayout::recordCrc(record, length);
}

bool openForReading(QFile& file, ProductImageList& images, MessageSink& messages)
{
    if (file.open(QIODevice::ReadOnly))
        return true;
    showFailure(messages, file.errorString());
    images.clear();
    return false;
}

bool readConfiguration(QIODevice& in, ProductLibrary& library, MessageSink& messages)
{
    const uint32_t offset = library.header.configurationOffset;
    if (offset == 0 || !readAt(in, offset, &library.configuration, sizeof(ConfigurationRecord)))
        return false;
    if (!crcHolds(&library.configuration, sizeof(ConfigurationRecord))) {
        showFailure(messages, "File read failed. Configuration CRC error!");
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
            showFailure(messages, "File read failed. Product# " + QString::number(i + 1) + " CRC error!");
            return false;
        }
    }
    return true;
}

QImage pictureOf(const Icon& icon)
{
    QImage picture(kIconSide, kIconSide, QImage::Format_RGB32);
    for (int y = 0; y < kIconSide; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kIconSide; ++x)
            row[x] = Utility_convertZornPixelToColor(icon.pixels[y][x]);
    }
    return picture;
}

// Images go through a temporary record: a damaged one is dropped, the list keeps
// the ones before it.
bool readImages(QIODevice& in, const ProductLibrary& library, ProductImageList& images, MessageSink& messages)
{
    const int imageCount = library.configuration.imageCount;
    // The header has room for 40 image positions only.
    if (imageCount > kMaxImageCount) {
        showFailure(messages, "File read failed. Image list is corrupted");
        return false;
    }
    auto icon = std::make_unique<Icon>();
    for (int j = 0; j < imageCount; ++j) {
        const uint32_t offset = library.header.imageOffsets[j];
        if (offset == 0) {
            showFailure(messages, "File read failed. Image list is corrupted");
            return false;
        }
        if (!readAt(in, offset, icon.get(), sizeof(Icon)))
            return false;
        if (!crcHolds(icon.get(), sizeof(Icon))) {
            showFailure(messages, "File read failed. Image# " + QString::number(j + 1) + " CRC error!");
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
        showFailure(messages, "File read failed. Groups CRC error!");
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
        showFailure(messages, "File read failed. LaneProduct  CRC error!");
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
        showFailure(messages, "File read failed. Unknown file revision!");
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

} // namespace

bool readMenuFile(const QString& fileName, MenuDocument document, MessageSink& messages)
{
    QFile file(fileName);
    if (!openForReading(file, document.images, messages))
        return false;
    MenuFileHeader& header = document.library.header;
    if (!Utility_fileReadRecord(&header, MenuFileLayout::kHeaderSize, file)) {
        document.images.clear();
        return false;
    }
    // The two revisions are told apart by which header length the CRC fits.
    if (!crcHolds(&header, MenuFileLayout::kHeaderSize)) {
        file.close();
        return readMenuFile1(fileName, document, messages);
    }
    return readRecords(file, document, messages, Revision::Current);
}

bool readMenuFile1(const QString& fileName, MenuDocument document, MessageSink& messages)
{
    QFile file(fileName);
    if (!openForReading(file, document.images, messages))
        return false;
    MenuFileHeader& header = document.library.header;
    if (!Utility_fileReadRecord(&header, MenuFileLayout::kEarlierHeaderSize, file)) {
        document.images.clear();
        return false;
    }
    if (!crcHolds(&header, MenuFileLayout::kEarlierHeaderSize)) {
        showFailure(messages, "File read failed. Header CRC error!");
        document.images.clear();
        return false;
    }
    return readRecords(file, document, messages, Revision::Earlier);
}
