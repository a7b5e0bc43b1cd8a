// The built-in default menu: what loading it puts into the records and the image list.
#include "images/ProductImageList.h"
#include "menu/ZornMenus.h"
#include "text/NameText.h"

#include <QTest>

#include <cstring>
#include <memory>

// Checks what loading the built-in default menu puts into a product library, a groups record and
// an image list. Qt Test runs init before each test function and each data row, so a check starts
// from records just allocated and loaded, while the image list is one member that lives on and
// relies on the load to rebuild it. The checks read typed fields where the values matter and raw
// bytes where leftovers behind a name or in a reserved area would matter. Two tests load a second
// time, over records or a list already filled.
class tst_DefaultMenu : public QObject {
    Q_OBJECT

    std::unique_ptr<ProductLibrary> library;
    std::unique_ptr<ProductGroups_Tag> groupsRecord;
    ProductImageList images;

private slots:
    void init()
    {
        // make_unique value-initialises the record, so plain fields start at zero. A zero found
        // later therefore does not show that the load cleared it; loadingReplacesEarlierContent
        // dirties the fields first to show that.
        library = std::make_unique<ProductLibrary>();
        groupsRecord = std::make_unique<ProductGroups_Tag>();
        // These marks go in between allocation and load. A load that cleared the whole record
        // would wipe them, and groups() reads them back afterwards.
        std::memset(groupsRecord->groupsReserved, 0x5A, sizeof groupsRecord->groupsReserved);
        groupsRecord->crc = 0x1234;
        ZornMenus_loadDefaultMenu(*library, *groupsRecord, images);
    }

    void accessorsReturnOnePair()
    {
        // Addresses are compared, not contents: both calls must hand out the same object, or a
        // change made through one call would be lost to the next.
        QCOMPARE(&ZornMenus_getProductsMenu(), &ZornMenus_getProductsMenu());
        QCOMPARE(&ZornMenus_getProductGroups(), &ZornMenus_getProductGroups());
        // The overload without arguments fills the very pair the accessors return. A cook time of
        // 165 is product 1's value in products_data, and 3 is the group count that groups()
        // expects.
        ZornMenus_loadDefaultLibrary();
        QCOMPARE(ZornMenus_getProductsMenu().products[0].cookTime, uint16_t(165));
        QCOMPARE(ZornMenus_getProductGroups().groupCount, uint8_t(3));
    }

    void configuration()
    {
        const ConfigurationRecord& c = library->configuration;
        // This 40 is not the length of the image list, which holds 17 entries after the same load.
        QCOMPARE(c.imageCount, uint8_t(40));
        QCOMPARE(c.temperatureScale, uint8_t(1));
        // Twelve bytes are read as 24 hex digits, two for each byte in stored order, so a mismatch
        // shows which setting differs.
        const QByteArray settings(reinterpret_cast<const char*>(c.controllerSettings), 12);
        QCOMPARE(settings.toHex(), QByteArray("000a00010203040506070809"));
        QCOMPARE(c.configurationCrc, uint16_t(0xFFFF));
        QCOMPARE(library->header.headerCrc, uint16_t(0xFFFF));
        // Skips the two bytes of headerCrc, which must stay the first member of the header for
        // this offset to hold. The number of zero bytes equals the size just when the whole rest
        // is zero.
        const QByteArray restOfHeader(reinterpret_cast<const char*>(&library->header) + 2, sizeof(MenuFileHeader) - 2);
        QCOMPARE(restOfHeader.count('\0'), restOfHeader.size());
    }

    void products_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QList<int>>("values"); // hold, cook, temp, flex, shake1, shake2, image, enabled
        // One row for each of the first 16 slots. The image column is slot + 1, because entry 0 of
        // the image list is the plain white picture.
        const QList<QList<int>> table = {
            {420, 165, 353, 7, 30, 0, 1, 1},  {0, 105, 363, 9, 30, 0, 2, 1},  {0, 165, 363, 5, 30, 0, 3, 1},
            {0, 375, 363, 9, 120, 0, 4, 1},   {0, 180, 363, 9, 0, 0, 5, 1},   {0, 170, 363, 9, 30, 0, 6, 1},
            {0, 255, 363, 9, 30, 0, 7, 1},    {0, 210, 363, 5, 0, 0, 8, 1},   {0, 180, 363, 9, 0, 0, 9, 1},
            {600, 125, 353, 7, 30, 0, 10, 1}, {0, 195, 363, 9, 0, 0, 11, 1},  {600, 70, 363, 9, 30, 0, 12, 1},
            {600, 70, 363, 9, 30, 0, 13, 1},  {600, 70, 363, 9, 30, 0, 14, 1}, {0, 130, 363, 9, 0, 0, 15, 1},
            {0, 25, 363, 0, 0, 0, 16, 1},
        };
        // Slots 16 and up share one expectation: disabled, image 0, temperature 32 and flex 4, so
        // an unused product is not simply all zeros.
        for (int slot = 0; slot < kProductCount; ++slot)
            QTest::addRow("product %d", slot + 1)
                << slot << (slot < table.size() ? table[slot] : QList<int>{0, 0, 32, 4, 0, 0, 0, 0});
    }

    void products()
    {
        QFETCH(int, slot);
        QFETCH(QList<int>, values);
        const Product& p = library->products[slot];
        // The order must follow the column comment in products_data, since the two lists are
        // compared position by position.
        const QList<int> actual = {p.holdTime, p.cookTime, p.cookTemp, p.cookFlex, p.shakeTime1,
                                   p.shakeTime2, p.imageIndex, p.enabled};
        QCOMPARE(actual, values);
        QCOMPARE(int(p.productIndex), slot);
        QCOMPARE(p.crc, uint16_t(0xFFFF));
        QCOMPARE(p.aifEnabled, uint8_t(1));
        QCOMPARE(p.groupMask, uint8_t(0));
        QCOMPARE(p.instantOnTime, uint16_t(0));
        QCOMPARE(p.filterCount, uint8_t(0));
        // The OR is zero just when both reserved fields are zero.
        QCOMPARE(p.reserved1 | p.reserved2, 0);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(p.reserved3), 37), QByteArray(37, '\0'));
        for (int language = 0; language < kLanguageCount; ++language) {
            const QString name = Utility_convertUtf8ToUnicode(p.name[language]);
            // Ties emptiness to the slot in both directions: slots 0 to 15 need a name in each
            // language, and later slots must have none.
            QCOMPARE(name.isEmpty(), slot >= 16);
            QCOMPARE(name, ZornMenus_defaultProductName(slot, language));
            // The field is cleared behind the name.
            const int length = int(std::strlen(p.name[language]));
            // strlen counts UTF-8 bytes, the unit of the field width, where the length of the
            // decoded name would be too small for Cyrillic or kana. The compared part starts at
            // the terminating NUL.
            QCOMPARE(QByteArray(p.name[language] + length, kProductNameWidth - length),
                     QByteArray(kProductNameWidth - length, '\0'));
        }
    }

    void twoLineNameIsOneLineFeedByte()
    {
        int twoLine = 0;
        for (int slot = 0; slot < 16; ++slot) {
            const char* name = library->products[slot].name[0];
            if (std::strchr(name, '\n')) {
                ++twoLine;
                QVERIFY(!std::strchr(name, '\r'));
                // strchr has shown at least one line feed; the count rules out a second, so the
                // name has exactly two lines.
                QCOMPARE(QByteArray(name).count('\n'), 1);
            }
        }
        // Keeps the loop from passing without testing anything: more than half of the 16 English
        // names must have two lines.
        QVERIFY(twoLine > 8);
    }

    void groups_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("names"); // group 1..3
        QTest::newRow("English") << 0 << QStringList{"BREAKFAST", "LUNCH", "CHANGEOVER"};
        QTest::newRow("French") << 1 << QStringList{"PT-DEJNR", "DEJEUNER", "CHANGMNT"};
        QTest::newRow("FrenchCanadian") << 2 << QStringList{"PT-DEJNR", "DEJEUNER", "CHANGMNT"};
        QTest::newRow("Spanish") << 3 << QStringList{"DESAYUNO", "ALMUERZO", "CAMBIO"};
        QTest::newRow("Portuguese") << 4 << QStringList{"CAFE MAN.", "ALMOCO", "TROCAR"};
        QTest::newRow("German") << 5 << QStringList{"FRUHSTUCK", "MITTAG", "WECHSEL"};
        QTest::newRow("Swedish") << 6 << QStringList{"FRUKOST", "LUNCH", "OVERLAMNA"};
        QTest::newRow("Russian") << 7
                                 << QStringList{QString::fromUtf8("ЗАВТРАК"), QString::fromUtf8("ОБЕД\u200B"),
                                                QString::fromUtf8("СМЕНАМЕНЮ")};
        QTest::newRow("Italian") << 8 << QStringList{"COLAZIONE", "PRANZO", "CAMBIO"};
        QTest::newRow("Katakana") << 9
                                  << QStringList{QString::fromUtf8("朝食\nチキン"), QString::fromUtf8("ランチ"),
                                                 QString::fromUtf8("チェンジオーバー")};
    }

    void groups()
    {
        QFETCH(int, language);
        QFETCH(QStringList, names);
        QCOMPARE(groupsRecord->groupCount, uint8_t(3));
        // Walks all the group indexes, not just the three in use. Index 1 takes names[0] and index
        // 3 takes names[2]; index 0 and those from 4 up must be empty.
        for (int group = 0; group < kGroupIndexCount; ++group) {
            QCOMPARE(groupsRecord->groupEnabled[group], uint8_t(0));
            const QString expected = group >= 1 && group <= 3 ? names[group - 1] : QString();
            QCOMPARE(Utility_convertUtf8ToUnicode(groupsRecord->groupName[language][group]), expected);
        }
        // The record's CRC and reserved bytes are not the default menu's business.
        QCOMPARE(groupsRecord->crc, uint16_t(0x1234));
        QCOMPARE(groupsRecord->groupsReserved[40], uint8_t(0x5A));
    }

    void russianLunchEndsInZeroWidthSpace()
    {
        // Four Cyrillic letters of two bytes and one three-byte space make 11 bytes, which decode
        // to 5 characters. The raw bytes are compared because the last character is invisible in a
        // printed name.
        QCOMPARE(QByteArray(groupsRecord->groupName[7][2]), QByteArray("\xD0\x9E\xD0\x91\xD0\x95\xD0\x94\xE2\x80\x8B"));
        QCOMPARE(Utility_convertUtf8ToUnicode(groupsRecord->groupName[7][2]).size(), 5);
    }

    void allRecipesNamesOnlyOnRequest_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("English") << 0 << QStringLiteral("ALL RECIPE");
        QTest::newRow("French") << 1 << QStringLiteral("TOUTE RECETTE");
        QTest::newRow("FrenchCanadian") << 2 << QStringLiteral("TOUTE RECETTE");
        QTest::newRow("Spanish") << 3 << QStringLiteral("TODAS LAS RECETAS");
        QTest::newRow("Portuguese") << 4 << QStringLiteral("TODA RECEITAS");
        QTest::newRow("German") << 5 << QStringLiteral("ALLE REZEP");
        QTest::newRow("Swedish") << 6 << QStringLiteral("VARJE RECEPT");
        QTest::newRow("Russian") << 7 << QStringLiteral(u"ВСЕ РЕЦЕПТЫ");
        QTest::newRow("Italian") << 8 << QStringLiteral("TUTTE LE RICETTE");
        QTest::newRow("Katakana") << 9 << QStringLiteral(u"すべてのレシピ");
    }

    void allRecipesNamesOnlyOnRequest()
    {
        QFETCH(int, language);
        QFETCH(QString, name);
        // The default menu leaves group index 0 without names.
        QCOMPARE(QByteArray(groupsRecord->groupName[language][0], kGroupNameWidth), QByteArray(kGroupNameWidth, '\0'));

        // The X fill leaves no NUL in the field, so any byte the setter fails to write shows up in
        // the comparison.
        std::memset(groupsRecord->groupName[language][0], 'X', kGroupNameWidth);
        // The names of one language lie next to each other by group index, so a single block
        // covers indexes 1 to 7.
        const QByteArray otherGroups(groupsRecord->groupName[language][1], kGroupNameWidth * (kGroupIndexCount - 1));
        ZornMenus_setAllRecipesName(*groupsRecord);
        // UTF-8, then zeros to the end of the 28-byte field.
        const QByteArray utf8 = name.toUtf8();
        // TODAS LAS RECETAS takes 17 bytes and leaves 11 zeros; the seven kana of the last row
        // take 21 and leave 7.
        QCOMPARE(QByteArray(groupsRecord->groupName[language][0], kGroupNameWidth),
                 utf8 + QByteArray(kGroupNameWidth - utf8.size(), '\0'));
        QCOMPARE(QByteArray(groupsRecord->groupName[language][1], kGroupNameWidth * (kGroupIndexCount - 1)), otherGroups);
        QCOMPARE(ZornMenus_allRecipesName(language), name);
    }

    void noLanes()
    {
        const LaneRecord& lanes = library->lanes;
        // Zero here, unlike the 0xFFFF expected in the configuration, header and product CRC
        // fields.
        QCOMPARE(lanes.laneRecordCrc, uint16_t(0));
        const QByteArray bytes(reinterpret_cast<const char*>(lanes.laneProducts), sizeof lanes.laneProducts);
        QCOMPARE(bytes, QByteArray(int(sizeof lanes.laneProducts), '\0'));
    }

    void imageList()
    {
        // One white picture and 16 product pictures.
        QCOMPARE(images.count(), 17);
        const QImage& white = images.at(0);
        QCOMPARE(white.size(), QSize(70, 70));
        // Steps of 7 sample 100 of the 4900 pixels.
        for (int y = 0; y < 70; y += 7)
            for (int x = 0; x < 70; x += 7)
                QCOMPARE(white.pixel(x, y), qRgb(255, 255, 255));
        for (int i = 1; i < 17; ++i) {
            QCOMPARE(images.at(i).size(), QSize(70, 70));
            // The source picture goes through normalized first, so both sides have the form the
            // list stores. List entry i belongs to source picture i - 1 because of the white one
            // in front.
            QCOMPARE(images.at(i), ProductImageList::normalized(lstDefaultProductImages().at(i - 1)));
        }
        // Loading again rebuilds the list rather than appending to it.
        ZornMenus_loadDefaultMenu(*library, *groupsRecord, images);
        QCOMPARE(images.count(), 17);
    }

    void loadingReplacesEarlierContent()
    {
        // Slot 20 and group index 5 lie outside the 16 products and 3 groups that the default menu
        // names, so this shows that the load also resets what it has no content for.
        library->products[20].cookTemp = 999;
        library->lanes.laneProducts[0][0] = 5;
        std::memset(groupsRecord->groupName[0][5], 'X', kGroupNameWidth);
        groupsRecord->groupEnabled[2] = 1;
        ZornMenus_loadDefaultLibrary(*library, *groupsRecord);
        QCOMPARE(library->products[20].cookTemp, uint16_t(32));
        QCOMPARE(library->lanes.laneProducts[0][0], uint8_t(0));
        QCOMPARE(QByteArray(groupsRecord->groupName[0][5], kGroupNameWidth), QByteArray(kGroupNameWidth, '\0'));
        QCOMPARE(groupsRecord->groupEnabled[2], uint8_t(0));
    }
};

// A core application is enough, as QImage needs no window system.
QTEST_GUILESS_MAIN(tst_DefaultMenu)
#include "tst_defaultmenu.moc"
