// The reader's seed corpus, made by the writer at build or run time rather than kept in git.
#include "FuzzReader.h"

#include "menucore/menufile/MenuFileFixture.h"
#include "text/NameText.h"

#include <QDir>

#include <cstring>

using namespace MenuFileFixture;

namespace {

// A menu that uses every part of the format: all seven user groups, lanes in
// every block, a value in each product field, and as many images as asked.
std::unique_ptr<TestMenu> fullMenu(int images)
{
    auto menu = makeDefaultMenu();
    while (menu->images.count() > images)
        menu->images.removeAt(menu->images.count() - 1);
    while (menu->images.count() < images)
        menu->images.add(menu->images.at(menu->images.count() % 17));
    ProductGroups_Tag& groups = *menu->groups;
    groups.groupCount = kMaxUserGroups;
    groups.groupEnabled[4] = 1;
    for (int language = 0; language < kLanguageCount; ++language)
        for (int group = 1; group < kGroupIndexCount; ++group)
            if (groups.groupName[language][group][0] == '\0')
                Utility_setNameField(groups.groupName[language][group], QStringLiteral("GROUP %1").arg(group));
    for (int slot = 0; slot < kProductCount; ++slot) {
        Product& product = menu->library->products[slot];
        product.groupMask = uint8_t(1 | (slot << 1));
        product.imageIndex = uint8_t(slot % images);
        product.instantOnTime = uint16_t(slot * 15);
        product.filterCount = uint8_t(slot % 31);
    }
    for (int group = 0; group < kGroupIndexCount; ++group)
        for (int lane = 0; lane < kLaneCount; ++lane)
            menu->library->lanes.laneProducts[group][lane] = uint8_t(1 + (group * 5 + lane) % kProductCount);
    return menu;
}

// The one-image menu with its groups and names changed by edit, as written.
template <typename Edit>
QByteArray oneImageMenu(Edit edit)
{
    auto menu = fullMenu(1);
    edit(*menu);
    return writtenBytes(*menu);
}

bool put(const QDir& folder, const QString& name, uint8_t mode, const QByteArray& file)
{
    return writeBytes(folder.filePath(name), QByteArray(1, char(mode)) + file);
}

} // namespace

int FuzzReader_writeSeeds(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return 0;

    auto defaultMenu = makeDefaultMenu();
    const QByteArray standard = writtenBytes(*defaultMenu);
    const QByteArray small = writtenBytes(*fullMenu(1));
    const QByteArray largest = writtenBytes(*fullMenu(kMaxImageCount));
    if (standard.isEmpty() || small.isEmpty() || largest.isEmpty())
        return 0;
    const QByteArray earlier = earlierRevisionOf(small);

    const QByteArray noUserGroups = oneImageMenu([](TestMenu& menu) { menu.groups->groupCount = 0; });
    // Group 5 has no Spanish name: the writer refuses it when Spanish is the input language.
    const QByteArray unnamedGroup = oneImageMenu([](TestMenu& menu) { menu.groups->groupName[3][5][0] = '\0'; });
    // Names the decoder has to bound and repair: no NUL within the field, and
    // malformed UTF-8.
    const QByteArray oddNames = oneImageMenu([](TestMenu& menu) {
        std::memset(menu.library->products[0].name[0], 'N', kProductNameWidth);
        std::memset(menu.groups->groupName[1][2], 'G', kGroupNameWidth);
        const char malformed[] = "\xC3(\xE3\x82 \xED\xA0\x80\xF0\x9F\x8D";
        std::memcpy(menu.library->products[1].name[7], malformed, sizeof malformed);
    });
    if (noUserGroups.isEmpty() || unnamedGroup.isEmpty() || oddNames.isEmpty())
        return 0;
    // Only product 1 is in the file; the others keep what memory held.
    QByteArray oneProduct = small;
    for (int slot = 1; slot < kProductCount; ++slot)
        setValueAt<uint32_t>(oneProduct, offsetof(MenuFileHeader, productOffsets) + 4 * slot, 0);

    QByteArray noLanes = small;
    setValueAt<uint32_t>(noLanes, offsetof(MenuFileHeader, laneRecordOffset), 0);
    resealRecord(noLanes, 0, MenuFileLayout::kHeaderSize);

    using namespace FuzzMode;
    const struct {
        const char* name;
        uint8_t mode;
        const QByteArray& file;
    } seeds[] = {
        {"default-menu", 0, standard},
        {"small-menu", 0, small},
        {"small-menu-resealed", kReseal, small},
        {"largest-menu", kReseal, largest},
        {"earlier-revision", 0, earlier},
        {"earlier-revision-resealed", kReseal | kEarlier, earlier},
        {"no-lane-record", kReseal, noLanes},
        {"header-only", kReseal, small.left(MenuFileLayout::kHeaderSize)},
        {"cut-in-products", 0, small.left(MenuFileLayout::productOffset(20) + 7)},
        {"one-image-no-user-groups", kReseal, noUserGroups},
        {"one-image-unnamed-spanish-group", uint8_t(kReseal | 3 << kLanguageShift), unnamedGroup},
        {"one-image-unnamed-group-other-language", kReseal, unnamedGroup},
        {"one-image-odd-names", uint8_t(kReseal | 7 << kLanguageShift), oddNames},
        {"one-image-one-product", kReseal, oneProduct},
        // The writer meeting an existing file: replaced, written in place, and
        // in place with a copy left and the lock held by another writer.
        {"small-menu-replacing", uint8_t(1 << kWriterPathShift), small},
        {"small-menu-in-place", uint8_t(2 << kWriterPathShift), small},
        {"small-menu-copy-and-lock", uint8_t(3 << kWriterPathShift), small},
        {"one-image-unnamed-spanish-group-in-place", uint8_t(kReseal | 3 << kLanguageShift | 3 << kWriterPathShift),
         unnamedGroup},
    };
    int written = 0;
    for (const auto& seed : seeds) {
        if (!put(dir, QString::fromLatin1(seed.name), seed.mode, seed.file))
            return 0;
        ++written;
    }
    return written;
}
