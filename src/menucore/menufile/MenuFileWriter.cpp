// Writes the menu document as a menu file: every record with its CRC, header last.
#include "images/ProductImageList.h"
#include "menu/ZornMenus.h"
#include "menufile/MenuFile.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"
#include "menufile/MessageSink.h"
#include "menufile/FileSave.h"
#include "menufile/PreviousCopy.h"
#include "menufile/RecordIO.h"
#include "images/Pixels.h"

#include <QBuffer>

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

int MenuFile_emptyGroupName(const ProductGroups_Tag& groups, int inputLanguage)
{
    Q_ASSERT(inputLanguage >= 0 && inputLanguage < kLanguageCount);
    // A count read from a file is not checked; only the seven user groups exist.
    const int userGroups = std::min<int>(groups.groupCount, kMaxUserGroups);
    for (int g = 1; g <= userGroups; ++g)
        if (groups.groupName[inputLanguage][g][0] == '\0')
            return g;
    return 0;
}

namespace {

void showProblem(MessageSink& messages, const FileProblem& problem)
{
    if (problem.kind == FileProblem::Kind::EmptyGroupName)
        messages.showMessage(FileProblem_text(problem), QStringLiteral("Warning..."), MessageIcon::Warning);
    else
        messages.showMessage(FileProblem_text(problem), QString(), MessageIcon::None);
}

} // namespace

bool isAnyGroupNameEmpty(const ProductGroups_Tag& groups, int inputLanguage, MessageSink& messages)
{
    FileProblem problem;
    problem.kind = FileProblem::Kind::EmptyGroupName;
    problem.index = MenuFile_emptyGroupName(groups, inputLanguage);
    if (problem.index == 0)
        return false;
    showProblem(messages, problem);
    return true;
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

namespace {

// Why the last writeMenuFile on this thread failed without a message.
thread_local QString lastProblem;

} // namespace

QByteArray MenuFile_layOut(MenuDocument document)
{
    // The memory is kept for the next save of the thread, which then touches no fresh pages.
    thread_local QByteArray bytes;
    bytes.clear();
    bytes.reserve(MenuFileLayout::kLargestFileSize);
    QBuffer laidOut(&bytes);
    laidOut.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!writeMenuRecords(laidOut, document))
        return QByteArray();
    return bytes;
}

FileProblem MenuFile_refusal(MenuDocument document, int inputLanguage, const QString& fileName)
{
    FileProblem problem;
    problem.path = fileName;
    if ((problem.index = MenuFile_emptyGroupName(document.groups, inputLanguage)) != 0) {
        problem.kind = FileProblem::Kind::EmptyGroupName;
        return problem;
    }
    // Refused before anything is opened, as writeMenuRecords would refuse it.
    const int imageCount = document.images.count();
    if (imageCount < 1 || imageCount > kMaxImageCount) {
        problem.kind = FileProblem::Kind::ImageCount;
        problem.index = imageCount;
        return problem;
    }
    problem.index = 0;
    return problem;
}

FileProblem MenuFile_save(const QString& fileName, MenuDocument document, int inputLanguage, DashIs dash)
{
    FileProblem problem = MenuFile_refusal(document, inputLanguage, fileName);
    if (!problem.ok())
        return problem;
    // The records the layout seals and counts, as they were: a save that fails
    // leaves the document as it found it.
    struct Kept {
        MenuFileHeader header;
        ConfigurationRecord configuration;
        Product products[kProductCount];
        LaneRecord lanes;
        ProductGroups_Tag groups;
    };
    auto kept = std::make_unique<Kept>();
    ProductLibrary& library = document.library;
    kept->header = library.header;
    kept->configuration = library.configuration;
    std::copy(std::begin(library.products), std::end(library.products), kept->products);
    kept->lanes = library.lanes;
    kept->groups = document.groups;
    // The file is laid out once in memory, written in as few calls as the
    // system allows, and read back against the same bytes.
    problem = FileSave_write(fileName, MenuFile_layOut(document), dash);
    if (!problem.ok()) {
        library.header = kept->header;
        library.configuration = kept->configuration;
        std::copy(std::begin(kept->products), std::end(kept->products), library.products);
        library.lanes = kept->lanes;
        document.groups = kept->groups;
    }
    return problem;
}

void MenuFile_setLockWait(int milliseconds)
{
    FileSave_setLockWait(milliseconds);
}

QString MenuFile_writeFailure()
{
    return lastProblem;
}

bool writeMenuFile(const QString& fileName, MenuDocument document, int inputLanguage, MessageSink& messages)
{
    lastProblem.clear();
    const FileProblem problem = MenuFile_save(fileName, document, inputLanguage);
    if (problem.ok())
        return true;
    if (problem.hasMessage())
        showProblem(messages, problem);
    else
        lastProblem = FileProblem_text(problem);
    return false;
}

QString MenuFile_backupOf(const QString& fileName)
{
    PreviousCopy::Finder finder;
    return FileSave_copyOf(fileName, finder);
}
