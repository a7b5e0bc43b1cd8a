// A menu file's records read as they lie in it, and laid out again byte for
// byte: what export reads and import --raw writes.
#include "menufile/RawMenu.h"

#include "menufile/Crc16.h"
#include "menufile/MenuFile.h"
#include "menufile/MenuInput.h"
#include "images/Pixels.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

template <typename Record>
uint16_t crcOf(const Record& record)
{
    return MenuFileLayout::recordCrc(&record, sizeof(Record));
}

template <typename Record>
void seal(Record& record)
{
    const uint16_t crc = crcOf(record);
    std::memcpy(&record, &crc, sizeof crc);
}

// Where each record goes when the file keeps its own layout.
struct Placement {
    QString name;
    uint32_t offset;
    const void* record;
    uint32_t size;
};

QList<Placement> placements(const RawMenu& menu)
{
    QList<Placement> list;
    const MenuFileHeader& h = menu.header;
    if (menu.configurationInFile)
        list.append({QStringLiteral("configuration"), h.configurationOffset, &menu.configuration,
                     sizeof(ConfigurationRecord)});
    for (int slot = 0; slot < kProductCount; ++slot)
        if (menu.productInFile[slot])
            list.append({QStringLiteral("product %1").arg(slot + 1), h.productOffsets[slot], &menu.products[slot],
                         sizeof(Product)});
    for (std::size_t j = 0; j < menu.icons.size() && j < std::size_t(kMaxImageCount); ++j)
        if (menu.iconInFile[j])
            list.append({QStringLiteral("image %1").arg(j + 1), h.imageOffsets[j], &menu.icons[j], sizeof(Icon)});
    if (menu.revision == MenuRevision::Current && menu.lanesInFile)
        list.append({QStringLiteral("lanes"), h.laneRecordOffset, &menu.lanes, sizeof(LaneRecord)});
    if (menu.groupsInFile)
        list.append({QStringLiteral("groups"), h.groupsOffset, &menu.groups, sizeof(ProductGroups_Tag)});
    return list;
}


} // namespace

QList<QImage> RawMenu::pictures() const
{
    QList<QImage> list;
    for (const Icon& icon : icons) {
        QImage picture(kIconSide, kIconSide, QImage::Format_RGB32);
        for (int y = 0; y < kIconSide; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < kIconSide; ++x)
                row[x] = Utility_convertZornPixelToColor(icon.pixels[y][x]);
        }
        list.append(picture);
    }
    return list;
}

bool RawMenu_fromFile(QByteArrayView file, RawMenu& menu, QString& problem)
{
    menu = RawMenu();
    if (file.size() > qsizetype(MenuFileLayout::fileSize(kMaxImageCount))) {
        problem = QStringLiteral("longer than the largest menu file (%1 bytes)").arg(MenuFileLayout::fileSize(kMaxImageCount));
        return false;
    }
    // Every record the header points to that lies whole in the file, as the
    // decoder finds it. A file too short for the current header may still hold
    // an earlier one; a header that fails its check in both revisions is taken
    // as the current one, its CRC kept as it is.
    MenuBytesView bytes(file);
    const bool short_ = file.size() < qsizetype(sizeof(MenuFileHeader));
    bool headerRead = false;
    menu.configurationInFile = menu.lanesInFile = menu.groupsInFile = false;
    const MenuRevision revision = MenuFileMap_decode(
        bytes, short_ ? HeaderRule::EarlierOnly : HeaderRule::ByCrc, [&](const DecodedRecord& record) {
            const RecordCheck& row = record.row;
            const bool whole = record.length == row.size && row.state != RecordCheck::State::CutOff
                            && row.offset != 0;
            switch (row.kind) {
            case RecordCheck::Kind::Header:
                if (row.state == RecordCheck::State::CutOff || (short_ && row.state == RecordCheck::State::CrcFails))
                    return false;
                headerRead = true;
                std::memcpy(&menu.header, record.bytes, row.size);
                if (row.state == RecordCheck::State::CrcFails)
                    menu.storedCrcs[QStringLiteral("header")] = row.stored;
                return true;
            case RecordCheck::Kind::Configuration:
                if ((menu.configurationInFile = whole))
                    std::memcpy(&menu.configuration, record.bytes, row.size);
                return true;
            case RecordCheck::Kind::Product:
                if ((menu.productInFile[row.index] = whole))
                    std::memcpy(&menu.products[row.index], record.bytes, row.size);
                return true;
            case RecordCheck::Kind::Image:
                menu.icons.resize(std::size_t(row.index) + 1);
                menu.iconInFile.resize(std::size_t(row.index) + 1);
                if ((menu.iconInFile[std::size_t(row.index)] = whole))
                    std::memcpy(&menu.icons[std::size_t(row.index)], record.bytes, row.size);
                return true;
            case RecordCheck::Kind::Lanes:
                if ((menu.lanesInFile = whole))
                    std::memcpy(&menu.lanes, record.bytes, row.size);
                return true;
            case RecordCheck::Kind::Groups:
                if ((menu.groupsInFile = whole))
                    std::memcpy(&menu.groups, record.bytes, row.size);
                return true;
            case RecordCheck::Kind::ImageCount: return true;
            }
            return true;
        });
    if (!headerRead) {
        // Too short for a header: nothing but bytes, kept as they are.
        menu = RawMenu();
        menu.hasLayout = true;
        menu.size = uint64_t(file.size());
        menu.configurationInFile = menu.lanesInFile = menu.groupsInFile = false;
        menu.productInFile.fill(false);
        if (!file.isEmpty())
            menu.extraBytes.emplace_back(0u, file.toByteArray());
        return true;
    }
    menu.revision = revision;
    const uint32_t headerSize = MenuFileMap_headerSize(revision);
    menu.size = uint64_t(file.size());

    // Damaged CRCs are kept as they are; everything else the file holds outside
    // its records, too, unless the writer's layout gives the very same bytes.
    for (const Placement& place : placements(menu)) {
        const uint16_t stored = MenuFileLayout::storedCrc(place.record);
        if (stored != MenuFileLayout::recordCrc(place.record, uint16_t(place.size)))
            menu.storedCrcs[place.name] = stored;
    }
    if (RawMenu_assemble(menu) == file)
        return true;
    menu.hasLayout = true;
    std::vector<bool> covered(std::size_t(file.size()), false);
    std::fill_n(covered.begin(), headerSize, true);
    for (const Placement& place : placements(menu))
        std::fill_n(covered.begin() + place.offset, place.size, true);
    for (qsizetype n = 0; n < file.size();) {
        if (covered[std::size_t(n)]) {
            ++n;
            continue;
        }
        qsizetype end = n;
        while (end < file.size() && !covered[std::size_t(end)])
            ++end;
        menu.extraBytes.emplace_back(uint32_t(n), QByteArray(file.data() + n, end - n));
        n = end;
    }
    return true;
}

QByteArray RawMenu_assemble(const RawMenu& source)
{
    // Sealed copies: a CRC is computed unless the file kept a damaged one.
    auto menu = std::make_unique<RawMenu>(source);
    const auto sealAs = [&](const QString& name, auto& record) {
        seal(record);
        if (const auto kept = menu->storedCrcs.find(name); kept != menu->storedCrcs.end())
            std::memcpy(&record, &kept->second, sizeof(uint16_t));
    };
    if (!menu->hasLayout) {
        MenuFileHeader& h = menu->header;
        const int images = int(menu->icons.size());
        h = {};
        h.fileRevision = 1;
        h.configurationOffset = MenuFileLayout::kConfigurationOffset;
        for (int slot = 0; slot < kProductCount; ++slot)
            h.productOffsets[slot] = MenuFileLayout::productOffset(slot);
        for (int j = 0; j < images && j < kMaxImageCount; ++j)
            h.imageOffsets[j] = MenuFileLayout::imageOffset(j);
        h.laneRecordOffset = MenuFileLayout::laneRecordOffset(images);
        h.groupsOffset = MenuFileLayout::groupsOffset(images);
        menu->revision = MenuRevision::Current;
        menu->size = MenuFileLayout::fileSize(images);
        menu->configurationInFile = menu->lanesInFile = menu->groupsInFile = true;
        menu->productInFile.fill(true);
        menu->iconInFile.assign(menu->icons.size(), true);
    }
    QByteArray file(qsizetype(menu->size), '\0');
    sealAs(QStringLiteral("configuration"), menu->configuration);
    for (int slot = 0; slot < kProductCount; ++slot)
        sealAs(QStringLiteral("product %1").arg(slot + 1), menu->products[slot]);
    for (std::size_t j = 0; j < menu->icons.size(); ++j)
        sealAs(QStringLiteral("image %1").arg(j + 1), menu->icons[j]);
    sealAs(QStringLiteral("lanes"), menu->lanes);
    sealAs(QStringLiteral("groups"), menu->groups);
    for (const Placement& place : placements(*menu))
        if (uint64_t(place.offset) + place.size <= uint64_t(file.size()))
            std::memcpy(file.data() + place.offset, place.record, place.size);
    for (const auto& [offset, bytes] : menu->extraBytes)
        if (uint64_t(offset) + uint64_t(bytes.size()) <= uint64_t(file.size()))
            std::memcpy(file.data() + offset, bytes.constData(), std::size_t(bytes.size()));
    const uint32_t headerSize = MenuFileMap_headerSize(menu->revision);
    if (file.size() >= qsizetype(headerSize)) {
        std::memcpy(file.data(), &menu->header, headerSize);
        uint16_t crc = Utility_getCRC16(file.constData() + 2, uint16_t(headerSize - 2));
        if (const auto kept = menu->storedCrcs.find(QStringLiteral("header")); kept != menu->storedCrcs.end())
            crc = kept->second;
        std::memcpy(file.data(), &crc, sizeof crc);
    }
    return file;
}
