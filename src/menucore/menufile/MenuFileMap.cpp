// Where the records of a menu file lie, read from its header bytes alone.
#include "menufile/MenuFileMap.h"

#include "menufile/MenuFile.h"
#include "menufile/MenuInput.h"

#include "menu/MenuRecords.h"
#include "menufile/Crc16.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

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
    return Utility_getCRC16(file.data() + span.offset + 2, uint16_t(span.size - 2));
}

bool headerPasses(QByteArrayView file, uint32_t headerSize)
{
    return file.size() >= qsizetype(headerSize)
        && u16At(file, 0) == Utility_getCRC16(file.data() + 2, uint16_t(headerSize - 2));
}

} // namespace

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
    return revision == MenuRevision::Current ? sizeof(MenuFileHeader)
                                             : offsetof(MenuFileHeader, laneRecordOffset);
}

QString RecordSpan::name() const
{
    switch (kind) {
    case RecordKind::Configuration: return QStringLiteral("the configuration record");
    case RecordKind::Product: return QStringLiteral("the record of product %1").arg(index + 1);
    case RecordKind::Image: return QStringLiteral("the record of image %1").arg(index);
    case RecordKind::Lanes: return QStringLiteral("the lane record");
    case RecordKind::Groups: return QStringLiteral("the groups record");
    }
    return {};
}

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

QList<RecordSpan> MenuFileMap_records(QByteArrayView file, MenuRevision revision)
{
    Q_ASSERT(file.size() >= qsizetype(MenuFileMap_headerSize(revision)));
    QList<RecordSpan> spans;
    spans.append({RecordKind::Configuration, 0, u32At(file, offsetof(MenuFileHeader, configurationOffset)),
                  sizeof(ConfigurationRecord)});
    for (int slot = 0; slot < kProductCount; ++slot)
        spans.append({RecordKind::Product, slot,
                      u32At(file, offsetof(MenuFileHeader, productOffsets) + 4 * std::size_t(slot)), sizeof(Product)});
    const int images = qMin(MenuFileMap_declaredImageCount(file, revision).value_or(0), kMaxImageCount);
    for (int image = 0; image < images; ++image)
        spans.append({RecordKind::Image, image,
                      u32At(file, offsetof(MenuFileHeader, imageOffsets) + 4 * std::size_t(image)), sizeof(Icon)});
    spans.append({RecordKind::Groups, 0, u32At(file, offsetof(MenuFileHeader, groupsOffset)),
                  sizeof(ProductGroups_Tag)});
    if (revision == MenuRevision::Current)
        spans.append({RecordKind::Lanes, 0, u32At(file, offsetof(MenuFileHeader, laneRecordOffset)),
                      sizeof(LaneRecord)});
    return spans;
}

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

namespace {

uint16_t crcAt(const char* record, uint32_t size)
{
    return Utility_getCRC16(record + 2, uint16_t(size - 2));
}

uint16_t u16In(const char* bytes, std::size_t position) { return qFromLittleEndian<uint16_t>(bytes + position); }

// One record the way the reader takes it.
enum class Taken { Ok, Absent, CutOff, CrcFails };

Taken take(MenuBytes& file, uint32_t offset, uint32_t size, const char** bytes = nullptr)
{
    if (offset == 0)
        return Taken::Absent;
    const char* record = file.at(offset, size);
    if (!record)
        return Taken::CutOff;
    if (bytes)
        *bytes = record;
    return u16In(record, 0) == crcAt(record, size) ? Taken::Ok : Taken::CrcFails;
}

MenuFileVerdict failed(const QString& message, const QString& reason = QString())
{
    return {false, message, reason, -1};
}

// A record past the end of what was read: the end of the file, or the bound
// beyond which no menu file goes and nothing is read.
QString cutOffIn(const MenuBytes& file, const QString& record)
{
    if (file.size() >= MenuInput::kLargestMenuFile)
        return record + QStringLiteral(" lies beyond the first %1 bytes, the most a menu file holds")
                            .arg(MenuInput::kLargestMenuFile);
    return record + QStringLiteral(" is cut off by the end of the file");
}

} // namespace

QString RecordCheck::result() const
{
    switch (state) {
    case State::Ok: return QStringLiteral("ok");
    case State::Absent: return QStringLiteral("absent (kept from memory)");
    case State::Missing: return QStringLiteral("absent (needed)");
    case State::CutOff: return QStringLiteral("cut off by the end of the file");
    case State::CrcFails: return QStringLiteral("CRC fails");
    case State::TooMany: return QStringLiteral("more than 40 images declared");
    case State::UnknownRevision: return QStringLiteral("file revision %1, not 1").arg(index);
    }
    return {};
}

QList<RecordCheck> MenuFileMap_checkAll(MenuBytes& file)
{
    QList<RecordCheck> rows;
    rows.reserve(2 + kProductCount + kMaxImageCount + 3);
    const char* header = file.at(0, sizeof(MenuFileHeader));
    Q_ASSERT(header);
    MenuFileHeader h;
    std::memcpy(&h, header, sizeof h);

    // The header decides the layout: the current one when its CRC holds, the
    // earlier one when only that holds; with neither, the records are still
    // looked for where the current layout says.
    RecordCheck top{QStringLiteral("header"), 0, MenuFileMap_headerSize(MenuRevision::Current), h.headerCrc,
                    crcAt(header, MenuFileMap_headerSize(MenuRevision::Current)), RecordCheck::State::Ok,
                    RecordCheck::Kind::Header, h.fileRevision};
    MenuRevision revision = MenuRevision::Current;
    if (top.stored != top.computed) {
        const uint16_t earlier = crcAt(header, MenuFileMap_headerSize(MenuRevision::Earlier));
        if (earlier == top.stored) {
            revision = MenuRevision::Earlier;
            top.record = QStringLiteral("header (earlier revision)");
            top.size = MenuFileMap_headerSize(revision);
            top.computed = earlier;
        } else {
            top.state = RecordCheck::State::CrcFails;
        }
    }
    if (top.state == RecordCheck::State::Ok && h.fileRevision != 1)
        top.state = RecordCheck::State::UnknownRevision;
    rows.append(top);

    // The names, made once: check lists them for every file.
    static const QStringList productNames = [] {
        QStringList names;
        for (int slot = 0; slot < kProductCount; ++slot)
            names.append(QStringLiteral("product %1").arg(slot + 1));
        return names;
    }();
    static const QStringList imageNames = [] {
        QStringList names;
        for (int image = 0; image < kMaxImageCount; ++image)
            names.append(QStringLiteral("image %1").arg(image));
        return names;
    }();
    const auto check = [&](const QString& name, uint32_t offset, uint32_t size, bool needed, RecordCheck::Kind kind,
                           int index) {
        RecordCheck row{name, offset, size, 0, 0, RecordCheck::State::Ok, kind, index};
        const char* bytes = nullptr;
        switch (take(file, offset, size, &bytes)) {
        case Taken::Absent: row.state = needed ? RecordCheck::State::Missing : RecordCheck::State::Absent; break;
        case Taken::CutOff: row.state = RecordCheck::State::CutOff; break;
        case Taken::CrcFails: row.state = RecordCheck::State::CrcFails; break;
        case Taken::Ok: break;
        }
        if (bytes) {
            row.stored = u16In(bytes, 0);
            row.computed = crcAt(bytes, size);
        }
        rows.append(row);
        return bytes;
    };

    int imageCount = 0;
    if (const char* configuration = check(QStringLiteral("configuration"), h.configurationOffset,
                                          sizeof(ConfigurationRecord), true, RecordCheck::Kind::Configuration, 0))
        imageCount = uint8_t(configuration[offsetof(ConfigurationRecord, imageCount)]);
    for (int slot = 0; slot < kProductCount; ++slot)
        check(productNames[slot], h.productOffsets[slot], sizeof(Product), false, RecordCheck::Kind::Product, slot);
    if (imageCount > kMaxImageCount)
        rows.append({QStringLiteral("images (%1 declared)").arg(imageCount), 0, 0, 0, 0, RecordCheck::State::TooMany,
                     RecordCheck::Kind::ImageCount, imageCount});
    for (int image = 0; image < std::min(imageCount, kMaxImageCount); ++image)
        check(imageNames[image], h.imageOffsets[image], sizeof(Icon), true, RecordCheck::Kind::Image, image);
    if (revision == MenuRevision::Current)
        check(QStringLiteral("lanes"), h.laneRecordOffset, sizeof(LaneRecord), false, RecordCheck::Kind::Lanes, 0);
    check(QStringLiteral("groups"), h.groupsOffset, sizeof(ProductGroups_Tag), true, RecordCheck::Kind::Groups, 0);
    return rows;
}

namespace {

// What the reader makes of one failing row: its message, or a reason where it
// says nothing.
MenuFileVerdict verdictOfRow(const MenuBytes& file, const RecordCheck& row)
{
    using State = RecordCheck::State;
    using Kind = RecordCheck::Kind;
    MenuFileVerdict verdict = failed(MenuFileMap_message(row.kind, row.state, row.index));
    if (!verdict.message.isEmpty()) {
        verdict.image = row.kind == Kind::Image && row.state == State::CrcFails ? row.index : -1;
        return verdict;
    }
    switch (row.kind) {
    case Kind::Configuration:
        verdict.reason = row.state == State::CutOff ? cutOffIn(file, QStringLiteral("the configuration record"))
                                                    : QStringLiteral("no configuration record");
        break;
    case Kind::Product: verdict.reason = cutOffIn(file, QStringLiteral("the record of product %1").arg(row.index + 1)); break;
    case Kind::Image: verdict.reason = cutOffIn(file, QStringLiteral("the record of image %1").arg(row.index)); break;
    case Kind::Groups:
        verdict.reason = row.state == State::CutOff ? cutOffIn(file, QStringLiteral("the groups record"))
                                                    : QStringLiteral("no groups record");
        break;
    case Kind::Lanes: verdict.reason = cutOffIn(file, QStringLiteral("the lane record")); break;
    case Kind::Header:
    case Kind::ImageCount: break;
    }
    return verdict;
}

} // namespace

MenuFileVerdict MenuFileMap_verdictOf(const MenuBytes& file, const QList<RecordCheck>& rows)
{
    // The rows list the lanes before the groups; the reader takes the groups first.
    const RecordCheck* lanes = nullptr;
    for (const RecordCheck& row : rows) {
        if (!row.fails())
            continue;
        if (row.kind == RecordCheck::Kind::Lanes) {
            if (!lanes)
                lanes = &row;
            continue;
        }
        return verdictOfRow(file, row);
    }
    if (lanes)
        return verdictOfRow(file, *lanes);
    return {true, {}, {}, -1};
}

QString MenuFileMap_message(RecordCheck::Kind kind, RecordCheck::State state, int index)
{
    using State = RecordCheck::State;
    using Kind = RecordCheck::Kind;
    const QString failed = QStringLiteral("File read failed. ");
    if (kind == Kind::ImageCount || (kind == Kind::Image && state == State::Missing))
        return failed + QStringLiteral("Image list is corrupted");
    if (kind == Kind::Header && state == State::UnknownRevision)
        return failed + QStringLiteral("Unknown file revision!");
    if (state != State::CrcFails)
        return QString(); // the reader says nothing
    switch (kind) {
    case Kind::Header: return failed + QStringLiteral("Header CRC error!");
    case Kind::Configuration: return failed + QStringLiteral("Configuration CRC error!");
    case Kind::Product: return failed + QStringLiteral("Product# %1 CRC error!").arg(index + 1);
    case Kind::Image: return failed + QStringLiteral("Image# %1 CRC error!").arg(index + 1);
    case Kind::Groups: return failed + QStringLiteral("Groups CRC error!");
    case Kind::Lanes: return failed + QStringLiteral("LaneProduct  CRC error!");
    case Kind::ImageCount: break;
    }
    return QString();
}

MenuFileVerdict MenuFileMap_verdict(MenuBytes& file)
{
    // One walk of the records for every verdict: the rows of the full check.
    if (!file.at(0, sizeof(MenuFileHeader)))
        return failed({}, QStringLiteral("shorter than its header"));
    return MenuFileMap_verdictOf(file, MenuFileMap_checkAll(file));
}

QString MenuFileMap_explainFailure(const QString& fileName)
{
    MenuInput input;
    if (input.load(fileName) != MenuInput::Outcome::Loaded)
        return input.problem();
    const MenuFileVerdict verdict = MenuFileMap_verdict(input);
    if (verdict.read)
        return QStringLiteral("no reason found: every record checks out");
    return verdict.reason.isEmpty() ? verdict.message : verdict.reason;
}

QString MenuFile_readFailureNote(const QString& fileName, bool readerSaidWhy)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    const QString backup = MenuFile_backupOf(fileName);
    const QString kept = backup.isEmpty()
        ? QString()
        : QStringLiteral("A copy of %1 from before a save that did not finish is kept in %2.")
              .arg(shown, QDir::toNativeSeparators(backup));
    if (readerSaidWhy)
        return kept.isEmpty() ? QString() : QStringLiteral("Can not open file. ") + kept;
    const QString note = QStringLiteral("Can not open file. Reading %1 failed: %2.")
                             .arg(shown, MenuFileMap_explainFailure(fileName));
    return kept.isEmpty() ? note : note + QLatin1Char(' ') + kept;
}
