// The menu records, held in memory in exactly the byte layout of the menu file.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Lays out the menu as packed structs whose bytes in memory are the bytes of the file, so a record
// can be moved whole without converting its fields. ProductLibrary joins header, configuration,
// products, image slots and lanes in one block, while the groups stay in ProductGroups_Tag. A
// group index ties the two together: it picks the row of the lane table as well as the flag and
// the names of the group. The assertions at the end pin sizes and offsets, so a changed field or
// count stops the build instead of shifting the file.
static_assert(std::endian::native == std::endian::little,
              "menu records are stored little-endian and moved as raw bytes");

// These counts and widths are array dimensions of the records below, so changing one moves every
// field behind the array it sizes.
inline constexpr int kLanguageCount = 10;
inline constexpr int kProductCount = 40;
inline constexpr int kMaxImageCount = 40;
inline constexpr int kGroupIndexCount = 8;   // group index 0 is the all-recipes group
// One less than kGroupIndexCount, since index 0 is taken by the all-recipes group.
inline constexpr int kMaxUserGroups = 7;
inline constexpr int kLaneCount = 24;
inline constexpr int kProductNameWidth = 58; // bytes per language, NUL included
inline constexpr int kGroupNameWidth = 28;
inline constexpr int kIconSide = 70;

// The languages by name, in the order of the name fields of a record.
inline constexpr const char* kMenuLanguageNames[kLanguageCount] = {
    "English", "French", "FrenchCanadian", "Spanish", "Portuguese",
    "German",  "Swedish", "Russian",       "Italian", "Katakana",
};

#pragma pack(push, 1)

struct MenuFileHeader {
    uint16_t headerCrc;
    uint16_t fileRevision;
    uint32_t configurationOffset;
    // 40 entries of 4 bytes take 160 bytes, which puts imageOffsets at 8 + 160 = 168.
    uint32_t productOffsets[kProductCount];
    uint32_t imageOffsets[kMaxImageCount];
    uint32_t groupsOffset;
    uint32_t laneRecordOffset; // absent from the earlier revision's 332-byte header
};

struct ConfigurationRecord {
    uint16_t configurationCrc;
    uint8_t imageCount;
    uint8_t controllerSettings[12];
    uint8_t temperatureScale; // 0 Celsius, anything else Fahrenheit
};

struct Product {
    uint16_t crc;
    uint8_t productIndex;
    // Language n starts at byte 3 + 58 * n of the record, so Spanish (3) starts at 177. A field
    // filled to its last byte has no NUL, so reads have to be bounded by the width.
    char name[kLanguageCount][kProductNameWidth];
    uint8_t reserved1;
    // Packing gives the record an alignment of 1, so a multi-byte member may lie at an odd
    // address. Copy it out rather than take a pointer or reference to it.
    uint16_t holdTime;
    uint16_t cookTime;
    uint16_t cookTemp;
    uint8_t cookFlex;
    uint8_t reserved2;
    uint16_t shakeTime1;
    uint16_t shakeTime2;
    uint8_t groupMask;
    uint8_t imageIndex;
    uint8_t enabled;
    uint8_t aifEnabled;
    uint16_t instantOnTime;
    uint8_t filterCount;
    uint8_t reserved3[37];
};

struct Icon {
    uint16_t crc;
    uint16_t signature;
    uint16_t formatCode;
    uint16_t width;
    uint16_t height;
    uint16_t stride;
    uint16_t bitsPerPixel;
    uint16_t reserved1;
    uint16_t reserved2;
    // Row r, column c lies at byte 18 + 2 * (70 * r + c), so the second row starts at byte 158.
    uint16_t pixels[kIconSide][kIconSide]; // [row][column]
};

struct LaneRecord {
    uint16_t laneRecordCrc;
    // The row is the group index, and the columns count from 0 where lanes count from 1. Because 0
    // means none, product numbers start at 1.
    uint8_t laneProducts[kGroupIndexCount][kLaneCount]; // product number, 0 = none
};

// Everything of a menu but the groups: the layout of a file holding 40 images.
struct ProductLibrary {
    MenuFileHeader header;
    ConfigurationRecord configuration;
    Product products[kProductCount];
    Icon imageSlots[kMaxImageCount]; // never used in memory; keeps the file layout
    LaneRecord lanes;
};

struct ProductGroups_Tag {
    uint16_t crc;
    uint8_t groupCount; // in memory the user groups only; the file counts group 0 too
    uint8_t groupEnabled[kGroupIndexCount];
    // Language comes first, then group: the name of group 2 in language 1 starts at 11 + (1 * 8 +
    // 2) * 28 = 291.
    char groupName[kLanguageCount][kGroupIndexCount][kGroupNameWidth];
    uint8_t groupsReserved[41];
};

#pragma pack(pop)

// The layout, proven at compile time.
static_assert(sizeof(MenuFileHeader) == 336);
static_assert(offsetof(MenuFileHeader, fileRevision) == 2);
static_assert(offsetof(MenuFileHeader, configurationOffset) == 4);
static_assert(offsetof(MenuFileHeader, productOffsets) == 8);
static_assert(offsetof(MenuFileHeader, imageOffsets) == 168);
static_assert(offsetof(MenuFileHeader, groupsOffset) == 328);
static_assert(offsetof(MenuFileHeader, laneRecordOffset) == 332);

static_assert(sizeof(ConfigurationRecord) == 16);
static_assert(offsetof(ConfigurationRecord, imageCount) == 2);
static_assert(offsetof(ConfigurationRecord, controllerSettings) == 3);
static_assert(offsetof(ConfigurationRecord, temperatureScale) == 15);

static_assert(sizeof(Product) == 640);
static_assert(offsetof(Product, productIndex) == 2);
static_assert(offsetof(Product, name) == 3);
static_assert(offsetof(Product, reserved1) == 583);
static_assert(offsetof(Product, holdTime) == 584);
static_assert(offsetof(Product, cookTime) == 586);
static_assert(offsetof(Product, cookTemp) == 588);
static_assert(offsetof(Product, cookFlex) == 590);
static_assert(offsetof(Product, reserved2) == 591);
static_assert(offsetof(Product, shakeTime1) == 592);
static_assert(offsetof(Product, shakeTime2) == 594);
static_assert(offsetof(Product, groupMask) == 596);
static_assert(offsetof(Product, imageIndex) == 597);
static_assert(offsetof(Product, enabled) == 598);
static_assert(offsetof(Product, aifEnabled) == 599);
static_assert(offsetof(Product, instantOnTime) == 600);
static_assert(offsetof(Product, filterCount) == 602);
static_assert(offsetof(Product, reserved3) == 603);

// 18 bytes of fields and 70 * 70 pixels of 2 bytes: 18 + 9800 = 9818.
static_assert(sizeof(Icon) == 9818);
static_assert(offsetof(Icon, signature) == 2);
static_assert(offsetof(Icon, formatCode) == 4);
static_assert(offsetof(Icon, width) == 6);
static_assert(offsetof(Icon, height) == 8);
static_assert(offsetof(Icon, stride) == 10);
static_assert(offsetof(Icon, bitsPerPixel) == 12);
static_assert(offsetof(Icon, reserved1) == 14);
static_assert(offsetof(Icon, reserved2) == 16);
static_assert(offsetof(Icon, pixels) == 18);

static_assert(sizeof(LaneRecord) == 194);
static_assert(offsetof(LaneRecord, laneProducts) == 2);

static_assert(sizeof(ProductLibrary) == 418866);
static_assert(offsetof(ProductLibrary, configuration) == 336);
static_assert(offsetof(ProductLibrary, products) == 352);
static_assert(offsetof(ProductLibrary, products) + sizeof(Product) == 992); // products[1]
// 352 + 40 * 640 = 25952. The 40 icons of 9818 bytes that follow put the lanes at 418672.
static_assert(offsetof(ProductLibrary, imageSlots) == 25952);
static_assert(offsetof(ProductLibrary, lanes) == 418672);

static_assert(sizeof(ProductGroups_Tag) == 2292);
static_assert(offsetof(ProductGroups_Tag, groupCount) == 2);
static_assert(offsetof(ProductGroups_Tag, groupEnabled) == 3);
static_assert(offsetof(ProductGroups_Tag, groupName) == 11);
static_assert(offsetof(ProductGroups_Tag, groupsReserved) == 2251);
// groupName of language 9, group index 7 spans 2223..2250, right before groupsReserved.
static_assert(offsetof(ProductGroups_Tag, groupName) + (9 * kGroupIndexCount + 7) * kGroupNameWidth == 2223);
static_assert(offsetof(ProductGroups_Tag, groupName) + sizeof(ProductGroups_Tag::groupName) - 1 == 2250);
