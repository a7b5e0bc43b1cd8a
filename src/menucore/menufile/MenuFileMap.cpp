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


// The CRC a record at span would need, computed over all its bytes but the first two.
uint16_t crcOf(QByteArrayView file, const RecordSpan& span)
{
    // Nothing is bounds-checked here, so the caller must know that the span lies inside the file.
    // The size passed on fits 16 bits because spans carry fixed record sizes: an image of 9818
    // bytes has 9816 of them summed.
    return Utility_getCRC16(file.data() + span.offset + 2, uint16_t(span.size - 2));
}

} // namespace

// Tells the revision from the header alone: the visitor returns false at the first row, so no
// record is looked at. Empty when the header is cut off or its CRC fails; a header whose CRC holds
// but whose file revision is not 1 still counts as found.
std::optional<MenuRevision> MenuFileMap_revision(QByteArrayView file)
{
    // A file too short for the current header may still hold an earlier one.
    MenuBytesView bytes(file);
    // With 333 bytes, ByCrc would ask for 336 and report the header cut off, while EarlierOnly
    // asks for 332 and can still check its CRC.
    const HeaderRule rule = file.size() < qsizetype(sizeof(MenuFileHeader)) ? HeaderRule::EarlierOnly : HeaderRule::ByCrc;
    std::optional<MenuRevision> found;
    const MenuRevision revision = MenuFileMap_decode(bytes, rule, [&](const DecodedRecord& record) {
        const RecordCheck::State state = record.row.state;
        if (state != RecordCheck::State::CrcFails && state != RecordCheck::State::CutOff)
            found = MenuRevision::Current;
        return false;
    });
    // Until here found only marks that the header held; the revision that applies is known once
    // the decode has returned.
    if (found)
        found = revision;
    return found;
}

// The earlier header is the current one without its last field, so it ends where laneRecordOffset
// begins: 332 bytes against 336.
uint32_t MenuFileMap_headerSize(MenuRevision revision)
{
    return revision == MenuRevision::Current ? sizeof(MenuFileHeader)
                                             : offsetof(MenuFileHeader, laneRecordOffset);
}

// Products are numbered from 1 and images from 0, so index 0 gives "product 1" but "image 0".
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

namespace {

// Header and ImageCount rows have no span kind and would come out as Groups here;
// MenuFileMap_records drops them before it calls this.
RecordKind spanKind(RecordCheck::Kind kind)
{
    switch (kind) {
    case RecordCheck::Kind::Configuration: return RecordKind::Configuration;
    case RecordCheck::Kind::Product: return RecordKind::Product;
    case RecordCheck::Kind::Image: return RecordKind::Image;
    case RecordCheck::Kind::Lanes: return RecordKind::Lanes;
    default: return RecordKind::Groups;
    }
}

// Pins the layout to the revision the caller names, so that a header whose CRC does not hold, as
// after an edit, cannot switch the walk to the other layout.
HeaderRule ruleOf(MenuRevision revision)
{
    return revision == MenuRevision::Current ? HeaderRule::CurrentOnly : HeaderRule::EarlierOnly;
}

} // namespace

// Gives the count as the configuration record states it: not limited to 40 and not dependent on
// that record's CRC. Empty when the record has no offset or is not wholly in the file. The file
// must hold at least the header of the given revision.
std::optional<int> MenuFileMap_declaredImageCount(QByteArrayView file, MenuRevision revision)
{
    Q_ASSERT(file.size() >= qsizetype(MenuFileMap_headerSize(revision)));
    MenuBytesView bytes(file);
    std::optional<int> count;
    MenuFileMap_decode(bytes, ruleOf(revision), [&](const DecodedRecord& record) {
        if (record.row.kind != RecordCheck::Kind::Configuration)
            return true;
        // The byte goes through uint8_t because char may be signed: a stored 200 must come out as
        // 200, not -56.
        if (record.length == sizeof(ConfigurationRecord))
            count = uint8_t(record.bytes[offsetof(ConfigurationRecord, imageCount)]);
        // The configuration row comes straight after the header row, so the walk can end here
        // without touching products or images.
        return false;
    });
    return count;
}

// Lists spans in the order of the walk: configuration, products, images, groups, then lanes for
// the current revision. Absent records and records past the end of the file are listed too, so a
// caller must test isAbsent() and fitsIn() before it touches their bytes. Images are missing from
// the list when the configuration record is not whole, since their count is read from it.
QList<RecordSpan> MenuFileMap_records(QByteArrayView file, MenuRevision revision)
{
    Q_ASSERT(file.size() >= qsizetype(MenuFileMap_headerSize(revision)));
    MenuBytesView bytes(file);
    QList<RecordSpan> spans;
    MenuFileMap_decode(bytes, ruleOf(revision), [&](const DecodedRecord& record) {
        const RecordCheck& row = record.row;
        if (row.kind != RecordCheck::Kind::Header && row.kind != RecordCheck::Kind::ImageCount)
            spans.append({spanKind(row.kind), row.index, row.offset, row.size});
        return true;
    });
    return spans;
}

// Recomputes the stored CRCs after bytes were changed, using the offsets the header holds now. A
// file shorter than the header is left untouched, and records that are absent or cut off are
// skipped.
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
    // The header is sealed last, so its CRC also covers header bytes that a record offset pointing
    // into the header may have caused to change above. For the earlier revision the CRC covers
    // bytes 2 to 331 only.
    qToLittleEndian(Utility_getCRC16(file.constData() + 2, uint16_t(headerSize - 2)), file.data());
}

namespace {

uint16_t crcAt(const char* record, uint32_t size)
{
    return Utility_getCRC16(record + 2, uint16_t(size - 2));
}

uint16_t u16In(const char* bytes, std::size_t position) { return qFromLittleEndian<uint16_t>(bytes + position); }

// A verdict of a failed read that points at no image; verdictOfRow sets the image afterwards where
// one is to blame.
MenuFileVerdict failed(const QString& message, const QString& reason = QString())
{
    return {false, message, reason, -1};
}

// A record past the end of what was read: the end of the file, or the bound
// beyond which no menu file goes and nothing is read.
QString cutOffIn(const MenuBytes& file, const QString& record)
{
    // Input is read only up to this bound, so at this size the end of the bytes held need not be
    // the end of the file, and the wording must not claim that it is.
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
    // In a header row index carries the file revision found, not a position.
    case State::UnknownRevision: return QStringLiteral("file revision %1, not 1").arg(index);
    }
    return {};
}

// The one walk over the records, on which the other functions here build. It hands the header,
// configuration, products, images, groups and lanes to visit in that order, and stops as soon as
// visit returns false. A failing record does not stop it; only a cut-off header does. The revision
// returned is the one whose layout was used, even when no CRC held.
MenuRevision MenuFileMap_decode(MenuBytes& file, HeaderRule rule,
                                const std::function<bool(const DecodedRecord&)>& visit)
{
    // The bytes of a record at offset, as far as the input holds them.
    const auto partOf = [&file](uint64_t offset, uint32_t size, uint32_t& length) -> const char* {
        if (const char* whole = file.at(offset, size)) {
            length = size;
            return whole;
        }
        // Reached when the record is not wholly there: a 640-byte record at offset 1000 of a
        // 1200-byte file yields its first 200 bytes, and one that starts at or past the end yields
        // length 0 and no pointer.
        length = offset < file.size() ? uint32_t(file.size() - offset) : 0;
        return length ? file.at(offset, length) : nullptr;
    };

    // The header decides the layout: the current one when its CRC holds, the
    // earlier one when only that holds; with neither, the records are still
    // looked for where the current layout says.
    const uint32_t currentSize = MenuFileMap_headerSize(MenuRevision::Current);
    const uint32_t earlierSize = MenuFileMap_headerSize(MenuRevision::Earlier);
    MenuRevision revision = rule == HeaderRule::EarlierOnly ? MenuRevision::Earlier : MenuRevision::Current;
    uint32_t headerLength = 0;
    const char* header = partOf(0, rule == HeaderRule::EarlierOnly ? earlierSize : currentSize, headerLength);
    // Zeroed first because fewer bytes than the struct holds may be copied: under EarlierOnly the
    // lane offset stays 0.
    MenuFileHeader h{};
    if (header)
        std::memcpy(&h, header, headerLength);
    RecordCheck top{QStringLiteral("header"), 0, MenuFileMap_headerSize(revision), h.headerCrc, 0,
                    RecordCheck::State::Ok, RecordCheck::Kind::Header, h.fileRevision};
    // The offsets of an incomplete header cannot be used, so the header is the only row. Its
    // stored CRC is reported as 0, not as whatever part was read.
    if (headerLength < top.size) {
        top.state = RecordCheck::State::CutOff;
        top.stored = 0;
        visit({top, header, headerLength});
        return revision;
    }
    top.computed = crcAt(header, top.size);
    // The same stored CRC is tried against the shorter header. The current revision has
    // precedence, as the earlier one is tried only after the current one failed; if both fail,
    // size and computed CRC stay those of the current header.
    if (rule == HeaderRule::ByCrc && top.stored != top.computed) {
        const uint16_t earlier = crcAt(header, earlierSize);
        if (earlier == top.stored) {
            revision = MenuRevision::Earlier;
            top.size = earlierSize;
            top.computed = earlier;
        }
    }
    if (revision == MenuRevision::Earlier)
        top.record = QStringLiteral("header (earlier revision)");
    // The revision field is judged only once the CRC holds, so a damaged header is reported as a
    // CRC failure whatever that field says.
    if (top.stored != top.computed)
        top.state = RecordCheck::State::CrcFails;
    else if (h.fileRevision != 1)
        top.state = RecordCheck::State::UnknownRevision;
    if (!visit({top, header, headerLength}))
        return revision;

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
    // Gives one record to visit; its bytes when they are all there.
    const char* whole = nullptr;
    // Besides visiting the row, it leaves the record's bytes in whole, or null when they are not
    // all there. An offset of 0 means the file has no such record: Missing if it is needed, Absent
    // if not.
    const auto take = [&](const QString& name, uint32_t offset, uint32_t size, bool needed, RecordCheck::Kind kind,
                          int index) {
        RecordCheck row{name, offset, size, 0, 0, RecordCheck::State::Ok, kind, index};
        uint32_t length = 0;
        const char* bytes = nullptr;
        whole = nullptr;
        if (offset == 0) {
            row.state = needed ? RecordCheck::State::Missing : RecordCheck::State::Absent;
        } else if (bytes = partOf(offset, size, length); length < size) {
            row.state = RecordCheck::State::CutOff;
        } else {
            // Set before the CRC is compared, so a configuration record with a failing CRC still
            // supplies the image count.
            whole = bytes;
            row.stored = u16In(bytes, 0);
            row.computed = crcAt(bytes, size);
            if (row.stored != row.computed)
                row.state = RecordCheck::State::CrcFails;
        }
        return visit({row, bytes, length});
    };

    if (!take(QStringLiteral("configuration"), h.configurationOffset, sizeof(ConfigurationRecord), true,
              RecordCheck::Kind::Configuration, 0))
        return revision;
    // Without a whole configuration record the count is 0, and no image rows follow.
    const int imageCount = whole ? uint8_t(whole[offsetof(ConfigurationRecord, imageCount)]) : 0;
    for (int slot = 0; slot < kProductCount; ++slot)
        if (!take(productNames[slot], h.productOffsets[slot], sizeof(Product), false, RecordCheck::Kind::Product, slot))
            return revision;
    // Too many images add a row but do not end the walk: with 41 declared, this row comes first
    // and then images 0 to 39 are checked.
    if (imageCount > kMaxImageCount) {
        const RecordCheck tooMany{QStringLiteral("images (%1 declared)").arg(imageCount), 0, 0, 0, 0,
                                  RecordCheck::State::TooMany, RecordCheck::Kind::ImageCount, imageCount};
        if (!visit({tooMany}))
            return revision;
    }
    for (int image = 0; image < std::min(imageCount, kMaxImageCount); ++image)
        if (!take(imageNames[image], h.imageOffsets[image], sizeof(Icon), true, RecordCheck::Kind::Image, image))
            return revision;
    if (!take(QStringLiteral("groups"), h.groupsOffset, sizeof(ProductGroups_Tag), true, RecordCheck::Kind::Groups, 0))
        return revision;
    // In a file found to be of the earlier revision by its CRC, the last four bytes of h come from
    // what follows the shorter header, so they must not be used as a lane offset.
    if (revision == MenuRevision::Current)
        take(QStringLiteral("lanes"), h.laneRecordOffset, sizeof(LaneRecord), false, RecordCheck::Kind::Lanes, 0);
    return revision;
}

QList<RecordCheck> MenuFileMap_checkAll(MenuBytes& file)
{
    QList<RecordCheck> rows;
    // Room for the longest list: header and configuration, the products and images, then the image
    // count, groups and lanes rows.
    rows.reserve(2 + kProductCount + kMaxImageCount + 3);
    MenuFileMap_decode(file, HeaderRule::ByCrc, [&rows](const DecodedRecord& record) {
        rows.append(record.row);
        return true;
    });
    // The caller must have made sure that a full current header is there, as MenuFileMap_verdict
    // does.
    Q_ASSERT(rows.first().state != RecordCheck::State::CutOff);
    // Listed as a file the writer made lays them out: the lanes before the groups.
    if (rows.last().kind == RecordCheck::Kind::Lanes)
        std::swap(rows[rows.size() - 1], rows[rows.size() - 2]);
    return rows;
}

namespace {

// What the reader makes of one failing row: its message, or a reason where it
// says nothing.
MenuFileVerdict verdictOfRow(const MenuBytes& file, const RecordCheck& row)
{
    using State = RecordCheck::State;
    using Kind = RecordCheck::Kind;
    // A row has either the reader's message or a reason, not both: the reason is worked out only
    // when the message is empty.
    MenuFileVerdict verdict = failed(MenuFileMap_message(row.kind, row.state, row.index));
    if (!verdict.message.isEmpty()) {
        // The zero-based image is named only for a failing CRC; a missing image has a message but
        // leaves -1.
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

// The first failing row decides, except that a failing lane row is held back until no other row
// fails. If both lanes and groups fail, the verdict is about the groups although the lanes are
// listed before them.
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

// An empty result means that the reader fails without a word, as for a record that is cut off or a
// configuration or groups record that is missing; verdictOfRow then supplies a reason. Unlike the
// listed names, images count from 1 here: index 0 gives "Image# 1".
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

// Loads the file anew and judges what it holds now. That may differ from what an earlier read met,
// so finding no fault is a possible outcome with its own text.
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
    // The reader has already given its reason, so the file is not read again; only the kept copy,
    // if there is one, is worth adding.
    if (readerSaidWhy)
        return kept.isEmpty() ? QString() : QStringLiteral("Can not open file. ") + kept;
    // Both values go into one arg call, which does not look for place markers inside them; with
    // chained calls a file name containing "%2" would be filled with the reason.
    const QString note = QStringLiteral("Can not open file. Reading %1 failed: %2.")
                             .arg(shown, MenuFileMap_explainFailure(fileName));
    return kept.isEmpty() ? note : note + QLatin1Char(' ') + kept;
}
