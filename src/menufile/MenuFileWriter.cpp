// Writes the menu document as a menu file: every record with its CRC, header last.
#include "images/ProductImageList.h"
#include "menu/ZornMenus.h"
#include "menufile/MenuFile.h"
#include "menufile/MessageSink.h"
#include "menufile/RecordIO.h"
#include "util/Pixels.h"

#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace {

// Stores the record's CRC in its first two bytes, then writes the whole record.
template <typename Record>
bool writeSealed(QIODevice& out, Record& record)
{
    const uint16_t crc = MenuFileLayout::recordCrc(&record, sizeof(Record));
    std::memcpy(&record, &crc, sizeof crc);
    return Utility_fileWriteRecord(&record, sizeof(Record), out);
}

uint32_t position(const QIODevice& out)
{
    return uint32_t(out.pos());
}

void fillIcon(Icon& icon, const QImage& image)
{
    icon = {};
    icon.signature = 0x4D42;
    icon.formatCode = 100;
    icon.width = kIconSide;
    icon.height = kIconSide;
    icon.stride = kIconSide * sizeof(uint16_t);
    icon.bitsPerPixel = 16;

    // The list holds 70 x 70 pictures; anything else is cut or padded with black
    // so that no pixel outside the picture is ever touched.
    QImage picture = image.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        picture = QImage(kIconSide, kIconSide, QImage::Format_RGB32);
        picture.fill(Qt::black);
    } else if (picture.width() != kIconSide || picture.height() != kIconSide) {
        picture = picture.copy(0, 0, kIconSide, kIconSide);
    }
    for (int y = 0; y < kIconSide; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < kIconSide; ++x)
            icon.pixels[y][x] = Utility_convertToZornPixelFormat(row[x]);
    }
}

} // namespace

bool isAnyGroupNameEmpty(const ProductGroups_Tag& groups, int inputLanguage, MessageSink& messages)
{
    Q_ASSERT(inputLanguage >= 0 && inputLanguage < kLanguageCount);
    // A count read from a file is not checked; only the seven user groups exist.
    const int userGroups = std::min<int>(groups.groupCount, kMaxUserGroups);
    for (int g = 1; g <= userGroups; ++g) {
        if (groups.groupName[inputLanguage][g][0] == '\0') {
            messages.showMessage("Can not save file. Group " + QString::number(g) + " name is empty!",
                                 "Warning...", MessageIcon::Warning);
            return true;
        }
    }
    return false;
}

bool writeMenuRecords(QIODevice& out, MenuDocument document)
{
    const int imageCount = document.images.count();
    if (imageCount < 1 || imageCount > kMaxImageCount)
        return false;

    ProductLibrary& library = document.library;
    MenuFileHeader& header = library.header;
    header = {};
    header.fileRevision = 1;

    // Until the header goes in last, the first bytes of the file stay zero, so a
    // file cut short anywhere fails the reader's header check.
    bool ok = out.seek(MenuFileLayout::kConfigurationOffset);
    if (ok) {
        header.configurationOffset = position(out);
        library.configuration.imageCount = uint8_t(imageCount);
        ok = writeSealed(out, library.configuration);
    }
    for (int i = 0; ok && i < kProductCount; ++i) {
        header.productOffsets[i] = position(out);
        ok = writeSealed(out, library.products[i]);
    }
    if (ok) {
        auto icon = std::make_unique<Icon>();
        for (int j = 0; ok && j < imageCount; ++j) {
            header.imageOffsets[j] = position(out);
            fillIcon(*icon, document.images.at(j));
            ok = writeSealed(out, *icon);
        }
    }
    if (ok) {
        header.laneRecordOffset = position(out);
        ok = writeSealed(out, library.lanes);
    }
    if (ok) {
        ProductGroups_Tag& groups = document.groups;
        header.groupsOffset = position(out);
        // The file counts the all-recipes group, memory does not.
        ++groups.groupCount;
        ZornMenus_setAllRecipesName(groups);
        ok = writeSealed(out, groups);
        --groups.groupCount;
    }
    if (ok)
        ok = out.seek(0) && writeSealed(out, header);
    return ok;
}

bool writeMenuFile(const QString& fileName, MenuDocument document, int inputLanguage, MessageSink& messages)
{
    if (isAnyGroupNameEmpty(document.groups, inputLanguage, messages))
        return false;

    // The menu goes to a temporary file beside the target, which replaces the
    // previous file only once every record is written: a failed write leaves the
    // user's file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        messages.showMessage(file.errorString(), QString(), MessageIcon::None);
        return false;
    }
    // commit() does not notice when its own final flush fails (the file would be
    // renamed into place cut short), so the buffered tail is flushed and checked
    // here first.
    if (!writeMenuRecords(file, document) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
