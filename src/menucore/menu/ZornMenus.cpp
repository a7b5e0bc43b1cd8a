// The one menu document of the run and the built-in default menu.
#include "menu/ZornMenus.h"

#include "images/ProductImageList.h"
#include "menu/DefaultContent.h"
#include "menu/DefaultImagePixels.h"
#include "menu/ZornDocument.h"
#include "text/NameText.h"


#include <cstring>
#include <memory>

namespace {

// Both records start all zero and live for the whole run.
ProductLibrary g_productsMenu{};
ProductGroups_Tag g_productGroups{};

// Each row of kDefaultProducts fills these members by position, so their order here and the column
// order there must change together. The first row reads as hold time 420, cook time 165, cook
// temperature 353, flex 7, shake times 30 and 0, and picture 1.
struct DefaultProductValues {
    uint16_t holdTime, cookTime, cookTemp;
    uint8_t cookFlex;
    uint16_t shakeTime1, shakeTime2;
    uint8_t imageIndex;
};

// Slots 0..15; the rest are disabled placeholders (see makeDefaultLibrary).
constexpr DefaultProductValues kDefaultProducts[kDefaultNamedProducts] = {
    {420, 165, 353, 7, 30, 0, 1},  {0, 105, 363, 9, 30, 0, 2},   {0, 165, 363, 5, 30, 0, 3},
    {0, 375, 363, 9, 120, 0, 4},   {0, 180, 363, 9, 0, 0, 5},    {0, 170, 363, 9, 30, 0, 6},
    {0, 255, 363, 9, 30, 0, 7},    {0, 210, 363, 5, 0, 0, 8},    {0, 180, 363, 9, 0, 0, 9},
    {600, 125, 353, 7, 30, 0, 10}, {0, 195, 363, 9, 0, 0, 11},   {600, 70, 363, 9, 30, 0, 12},
    {600, 70, 363, 9, 30, 0, 13},  {600, 70, 363, 9, 30, 0, 14}, {0, 130, 363, 9, 0, 0, 15},
    {0, 25, 363, 0, 0, 0, 16},
};

// Indexed by language number, so the entries must keep the same language order as the rows of
// kDefaultGroupNames.
constexpr const char16_t* kAllRecipesNames[kLanguageCount] = {
    u"ALL RECIPE",    u"TOUTE RECETTE", u"TOUTE RECETTE", u"TODAS LAS RECETAS", u"TODA RECEITAS",
    u"ALLE REZEP",    u"VARJE RECEPT",  u"ВСЕ РЕЦЕПТЫ",   u"TUTTE LE RICETTE",  u"すべてのレシピ",
};

// Default names of the user groups 1..3; group index 0 and 4..7 have none.
constexpr int kDefaultUserGroups = 3;
// Language comes first and the group column is zero-based, so user group 1 is column 0. An LF
// inside a name separates its stored lines.
constexpr const char16_t* kDefaultGroupNames[kLanguageCount][kDefaultUserGroups] = {
    {u"BREAKFAST", u"LUNCH", u"CHANGEOVER"},
    {u"PT-DEJNR", u"DEJEUNER", u"CHANGMNT"},
    {u"PT-DEJNR", u"DEJEUNER", u"CHANGMNT"},
    {u"DESAYUNO", u"ALMUERZO", u"CAMBIO"},
    {u"CAFE MAN.", u"ALMOCO", u"TROCAR"},
    {u"FRUHSTUCK", u"MITTAG", u"WECHSEL"},
    {u"FRUKOST", u"LUNCH", u"OVERLAMNA"},
    {u"ЗАВТРАК", u"ОБЕД\u200B", u"СМЕНАМЕНЮ"},
    {u"COLAZIONE", u"PRANZO", u"CAMBIO"},
    {u"朝食\nチキン", u"ランチ", u"チェンジオーバー"},
};

// Names stay empty here; ZornMenus_loadDefaultLibrary writes them after copying this record.
std::unique_ptr<ProductLibrary> makeDefaultLibrary()
{
    auto library = std::make_unique<ProductLibrary>(); // value-initialised: all zero
    // No checksum is computed in this function: the header, the configuration and each product
    // just start with 0xFFFF in their CRC fields.
    library->header.headerCrc = 0xFFFF;

    ConfigurationRecord& configuration = library->configuration;
    configuration.configurationCrc = 0xFFFF;
    // This is the capacity constant, not a count of the pictures that ZornMenus_loadDefaultMenu
    // adds.
    configuration.imageCount = kMaxImageCount;
    const uint8_t settings[12] = {0x00, 0x0A, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    std::memcpy(configuration.controllerSettings, settings, sizeof settings);
    configuration.temperatureScale = 1;

    for (int slot = 0; slot < kProductCount; ++slot) {
        Product& product = library->products[slot];
        product.crc = 0xFFFF;
        product.productIndex = uint8_t(slot);
        product.aifEnabled = 1;
        if (slot < kDefaultNamedProducts) {
            const DefaultProductValues& values = kDefaultProducts[slot];
            product.holdTime = values.holdTime;
            product.cookTime = values.cookTime;
            product.cookTemp = values.cookTemp;
            product.cookFlex = values.cookFlex;
            product.shakeTime1 = values.shakeTime1;
            product.shakeTime2 = values.shakeTime2;
            product.imageIndex = values.imageIndex;
            product.enabled = 1;
        } else {
            // Slots from 16 on get the same temperature and flex as a slot emptied by
            // ZornDocument::deleteProduct. Their enabled flag and picture number stay 0 from the
            // value-initialisation.
            product.cookTemp = 32;
            product.cookFlex = 4;
        }
    }
    return library;
}

QImage whiteImage()
{
    QImage image(ProductImageList::kSide, ProductImageList::kSide, QImage::Format_RGB32);
    // A QImage constructed from a size has uninitialised pixels, so the fill is required.
    image.fill(Qt::white);
    return image;
}

} // namespace

// The choice is made again on each call, so a reference kept across a change of current document
// may still point at the earlier one's records.
ProductLibrary& ZornMenus_getProductsMenu()
{
    ZornDocument* document = ZornDocument::current();
    return document ? *document->library_ : g_productsMenu;
}

ProductGroups_Tag& ZornMenus_getProductGroups()
{
    ZornDocument* document = ZornDocument::current();
    return document ? *document->groups_ : g_productGroups;
}

// Built on the first call and then shared, so callers that want to edit it must copy it.
const ProductLibrary& defaultLibrary_l()
{
    static const std::unique_ptr<ProductLibrary> library = makeDefaultLibrary();
    return *library;
}

QString ZornMenus_defaultProductName(int slot, int language)
{
    if (slot < 0 || slot >= kDefaultNamedProducts || language < 0 || language >= kLanguageCount)
        return {};
    return QString::fromUtf16(defaultProductNames[slot][language]);
}

QString ZornMenus_defaultGroupName(int groupIndex, int language)
{
    // Index 0 is turned away because its text comes from ZornMenus_allRecipesName. Group 3 in
    // language 0 reads column 2, "CHANGEOVER".
    if (groupIndex < 1 || groupIndex > kDefaultUserGroups || language < 0 || language >= kLanguageCount)
        return {};
    return QString::fromUtf16(kDefaultGroupNames[language][groupIndex - 1]);
}

QString ZornMenus_allRecipesName(int language)
{
    if (language < 0 || language >= kLanguageCount)
        return {};
    return QString::fromUtf16(kAllRecipesNames[language]);
}

void ZornMenus_loadDefaultLibrary(ProductLibrary& library, ProductGroups_Tag& groups)
{
    // The copy has to come before the names, since it overwrites the whole library, name fields
    // included.
    std::memcpy(&library, &defaultLibrary_l(), sizeof(ProductLibrary));
    for (int slot = 0; slot < kProductCount; ++slot)
        for (int language = 0; language < kLanguageCount; ++language)
            Utility_setNameField(library.products[slot].name[language], ZornMenus_defaultProductName(slot, language));

    groups.groupCount = kDefaultUserGroups;
    // The loop runs over all group indexes, not just the three named ones, so that names from an
    // earlier menu are replaced by empty text. Index 0 also ends up without a name until
    // ZornMenus_setAllRecipesName runs.
    for (int group = 0; group < kGroupIndexCount; ++group) {
        groups.groupEnabled[group] = 0;
        for (int language = 0; language < kLanguageCount; ++language)
            Utility_setNameField(groups.groupName[language][group], ZornMenus_defaultGroupName(group, language));
    }
}

void ZornMenus_loadDefaultLibrary()
{
    // With a current document this writes straight into its records, so it adds no undo step and
    // emits no changed signal.
    ZornMenus_loadDefaultLibrary(ZornMenus_getProductsMenu(), ZornMenus_getProductGroups());
}

void ZornMenus_setAllRecipesName(ProductGroups_Tag& groups)
{
    for (int language = 0; language < kLanguageCount; ++language)
        Utility_setNameField(groups.groupName[language][0], ZornMenus_allRecipesName(language));
}

void ZornMenus_setAllRecipesName() { ZornMenus_setAllRecipesName(ZornMenus_getProductGroups()); }

const QList<QImage>& lstDefaultProductImages()
{
    // The pixels are built into the program: each picture wraps them as they
    // are, without decoding or copying.
    static const QList<QImage> images = [] {
        QList<QImage> pictures;
        // The stride is 70 * 4 = 280 bytes. QImage does not own this buffer, which must outlive
        // every picture sharing it; the const pointer makes a picture copy its pixels before any
        // modification.
        for (int i = 0; i < kDefaultImageCount; ++i)
            pictures.append(QImage(reinterpret_cast<const uchar*>(kDefaultImagePixels[i]), kDefaultImageSide,
                                   kDefaultImageSide, kDefaultImageSide * 4, QImage::Format_RGB32));
        return pictures;
    }();
    return images;
}

void ZornMenus_loadDefaultMenu(ProductLibrary& library, ProductGroups_Tag& groups, ProductImageList& images)
{
    // Clearing first makes the white picture position 0, so the default pictures take positions 1
    // to 16, matching the imageIndex column: slot 0 shows picture 1 and slot 15 picture 16.
    images.clear();
    images.add(whiteImage());
    for (const QImage& image : lstDefaultProductImages())
        images.add(image);
    ZornMenus_loadDefaultLibrary(library, groups);
}
