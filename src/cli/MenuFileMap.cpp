// Where the records of a menu file lie, read from its header bytes alone.
#include "cli/MenuFileMap.h"

#include "menu/MenuRecords.h"
#include "menufile/Crc16.h"

#include <QFile>
#include <QtEndian>

#include <cstddef>
#include <cstring>

namespace {

// Finds the records of a menu file through the offsets in its header and uses that map to explain
// a failed read or to renew checksums. The header and the records each start with a two-byte CRC
// over the rest of their bytes, stored little-endian. The header revision is settled first,
// because it decides the header's length and whether there is a lane record; the list of spans
// follows from that. The two byte readers do no bounds check, so callers compare the file's size
// first.
uint32_t u32At(QByteArrayView file, std::size_t position)
{
    return qFromLittleEndian<uint32_t>(file.data() + position);
}

uint16_t u16At(QByteArrayView file, std::size_t position)
{
    return qFromLittleEndian<uint16_t>(file.data() + position);
}

// The CRC a record at span would need, computed over all its bytes but the first two.
uint16_t crcOf(QByteArrayView file, const RecordSpan& span)
{
    // The first two bytes are left out because they hold the CRC itself; the span must already be
    // known to fit in the file.
    return Utility_getCRC16(file.data() + span.offset + 2, uint16_t(span.size - 2));
}

// The size test comes first and keeps the CRC from being computed past the end of a short file.
bool headerPasses(QByteArrayView file, uint32_t headerSize)
{
    return file.size() >= qsizetype(headerSize)
        && u16At(file, 0) == Utility_getCRC16(file.data() + 2, uint16_t(headerSize - 2));
}

} // namespace

// Goes by which header length makes the CRC match, not by the revision field. A file that is too
// short or matches neither gives nullopt.
std::optional<MenuRevision> MenuFileMap_revision(QByteArrayView file)
{
    if (headerPasses(file, MenuFileMap_headerSize(MenuRevision::Current)))
        return MenuRevision::Current;
    if (headerPasses(file, MenuFileMap_headerSize(MenuRevision::Earlier)))
        return MenuRevision::Earlier;
    return std::nullopt;
}

uint32_t MenuFileMap_headerSize(MenuRevision revision)
{
    // The earlier header is the current one cut off before laneRecordOffset, so fields before that
    // point have the same position in both.
    return revision == MenuRevision::Current ? sizeof(MenuFileHeader)
                                             : offsetof(MenuFileHeader, laneRecordOffset);
}

QString RecordSpan::name() const
{
    switch (kind) {
    case RecordKind::Configuration: return QStringLiteral("the configuration record");
    case RecordKind::Product: return QStringLiteral("the record of product %1").arg(index + 1);
    case RecordKind::Image: return QStringLiteral("the record of image %1").arg(index + 1);
    case RecordKind::Lanes: return QStringLiteral("the lane record");
    case RecordKind::Groups: return QStringLiteral("the groups record");
    }
    return {};
}

// Gives nullopt when the configuration record is absent or cut off. The count is not limited here:
// it is one byte, so it can be up to 255 and exceed kMaxImageCount. The caller must have checked
// that the header is complete, since Q_ASSERT does nothing in a release build.
std::optional<int> MenuFileMap_declaredImageCount(QByteArrayView file, MenuRevision revision)
{
    Q_ASSERT(file.size() >= qsizetype(MenuFileMap_headerSize(revision)));
    const RecordSpan configuration{RecordKind::Configuration, 0,
                                   u32At(file, offsetof(MenuFileHeader, configurationOffset)),
                                   sizeof(ConfigurationRecord)};
    if (configuration.isAbsent() || !configuration.fitsIn(file.size()))
        return std::nullopt;
    return uint8_t(file[configuration.offset + offsetof(ConfigurationRecord, imageCount)]);
}

// Lists absent and cut-off records too; callers test each span before touching its bytes. The
// order matters to MenuFileMap_explainFailure, which reports the first fault it meets.
QList<RecordSpan> MenuFileMap_records(QByteArrayView file, MenuRevision revision)
{
    Q_ASSERT(file.size() >= qsizetype(MenuFileMap_headerSize(revision)));
    QList<RecordSpan> spans;
    spans.append({RecordKind::Configuration, 0, u32At(file, offsetof(MenuFileHeader, configurationOffset)),
                  sizeof(ConfigurationRecord)});
    for (int slot = 0; slot < kProductCount; ++slot)
        spans.append({RecordKind::Product, slot,
                      u32At(file, offsetof(MenuFileHeader, productOffsets) + 4 * std::size_t(slot)), sizeof(Product)});
    // Limited to kMaxImageCount so that the loop stays inside the header's table of image offsets,
    // whatever the file declares.
    const int images = qMin(MenuFileMap_declaredImageCount(file, revision).value_or(0), kMaxImageCount);
    for (int image = 0; image < images; ++image)
        spans.append({RecordKind::Image, image,
                      u32At(file, offsetof(MenuFileHeader, imageOffsets) + 4 * std::size_t(image)), sizeof(Icon)});
    spans.append({RecordKind::Groups, 0, u32At(file, offsetof(MenuFileHeader, groupsOffset)),
                  sizeof(ProductGroups_Tag)});
    // The earlier header ends before this offset, so reading it there would take bytes that belong
    // to something else.
    if (revision == MenuRevision::Current)
        spans.append({RecordKind::Lanes, 0, u32At(file, offsetof(MenuFileHeader, laneRecordOffset)),
                      sizeof(LaneRecord)});
    return spans;
}

// Recomputes the CRCs in place after bytes were changed. Records that are absent or do not fit are
// skipped, and a file shorter than its header is left as it is.
void MenuFileMap_reseal(QByteArray& file, MenuRevision revision)
{
    const uint32_t headerSize = MenuFileMap_headerSize(revision);
    if (file.size() < qsizetype(headerSize))
        return;
    for (const RecordSpan& span : MenuFileMap_records(file, revision)) {
        if (span.isAbsent() || !span.fitsIn(file.size()))
            continue;
        qToLittleEndian(crcOf(file, span), file.data() + span.offset);
    }
    qToLittleEndian(Utility_getCRC16(file.constData() + 2, uint16_t(headerSize - 2)), file.data());
}

// Opens the file again and repeats the checks in order, returning the first that fails. It
// explains a read that has already failed; when nothing is found it says so and does not call the
// file good.
QString MenuFileMap_explainFailure(const QString& fileName)
{
    QFile device(fileName);
    if (!device.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be opened: %1").arg(device.errorString());
    const QByteArray file = device.readAll();

    // The reader takes the current header's length first, whichever revision follows.
    if (file.size() < qsizetype(sizeof(MenuFileHeader)))
        return QStringLiteral("shorter than its header");
    const std::optional<MenuRevision> revision = MenuFileMap_revision(file);
    if (!revision)
        return QStringLiteral("its header fails its CRC check");
    // The same value, 1, is expected with either header length, which is why the length is told by
    // CRC above.
    if (const uint16_t number = u16At(file, offsetof(MenuFileHeader, fileRevision)); number != 1)
        return QStringLiteral("unknown file revision %1").arg(number);

    // Kept apart from the span list, which stops at kMaxImageCount and so cannot show that the
    // file declares more.
    const int declaredImages = MenuFileMap_declaredImageCount(file, *revision).value_or(0);
    for (const RecordSpan& span : MenuFileMap_records(file, *revision)) {
        // The image count is looked at once the products are through, as the reader does.
        if (span.kind != RecordKind::Configuration && span.kind != RecordKind::Product
            && declaredImages > kMaxImageCount)
            return QStringLiteral("declares %1 images, more than %2").arg(declaredImages).arg(kMaxImageCount);
        if (span.isAbsent()) {
            switch (span.kind) {
            case RecordKind::Configuration: return QStringLiteral("no configuration record");
            case RecordKind::Image: return QStringLiteral("image %1 has no position").arg(span.index + 1);
            case RecordKind::Groups: return QStringLiteral("no groups record");
            case RecordKind::Product:
            case RecordKind::Lanes: continue; // kept from memory: not a failure
            }
        }
        // Must come before the CRC test, which reads all the bytes of the span.
        if (!span.fitsIn(file.size()))
            return span.name() + QStringLiteral(" is cut off by the end of the file");
        if (u16At(file, span.offset) != crcOf(file, span))
            return span.name() + QStringLiteral(" fails its CRC check");
    }
    return QStringLiteral("no reason found: every record checks out");
}
