// A menu file's records as they lie in it, and the file laid out again from
// them byte for byte: what export reads and import --raw writes.
#pragma once

#include "menufile/MenuFileMap.h"
#include "menu/MenuRecords.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <map>
#include <vector>

// The records of one file as they lie in it, with what is needed to lay the
// same bytes out again where the file differs from what the writer makes.
struct RawMenu {
    MenuRevision revision = MenuRevision::Current;
    MenuFileHeader header{};
    bool configurationInFile = true;
    ConfigurationRecord configuration{};
    std::array<Product, kProductCount> products{};
    std::array<bool, kProductCount> productInFile{};
    std::vector<Icon> icons;            // image records in file order
    std::vector<bool> iconInFile;
    bool lanesInFile = true;
    LaneRecord lanes{};
    bool groupsInFile = true;
    ProductGroups_Tag groups{};         // groupCount as in the file (all-recipes group counted)

    // Set when the file is not laid out as the writer lays out its records.
    bool hasLayout = false;
    uint64_t size = 0;
    std::map<QString, uint16_t> storedCrcs; // records whose CRC does not hold, by name
    std::vector<std::pair<uint32_t, QByteArray>> extraBytes; // bytes no record covers

    // The pictures as RGB images: image j's colours exactly.
    QList<QImage> pictures() const;
};

// Reads the records that the header of file points to, any file up to the
// largest menu file: a header that fails its check in both revisions is taken
// as the current one with its CRC kept, and a file shorter than a header is
// kept as bytes alone. False, with problem set, only for a longer file.
bool RawMenu_fromFile(QByteArrayView file, RawMenu& menu, QString& problem);
// The file's bytes: in the writer's layout, or in the recorded one.
QByteArray RawMenu_assemble(const RawMenu& menu);

