// The table of product fields: names, captions, kinds, editor ends, checks and
// access to the record, each row against the record's layout and the page.
#include "menu/MenuRecords.h"
#include "menu/ProductFields.h"

#include <QTest>

#include <cstring>
#include <set>

// Checks the product field table from two sides: the rows themselves, and the ProductRules
// functions that answer the same questions. Qt Test runs a slot once for each newRow of the slot
// with the same name plus _data, and QFETCH reads the columns by name. The data rows restate the
// expected table by hand, so a changed caption, limit, offset or row order must be changed here
// too. The tests share no state; those that need a Product build their own.
Q_DECLARE_METATYPE(ProductField)
Q_DECLARE_METATYPE(ProductValueKind)


class tst_ProductFields : public QObject {
    Q_OBJECT

private slots:
    void everyFieldHasOneRow();
    void rows_data();
    void rows();
    void readsAndWritesItsMemberOnly_data();
    void readsAndWritesItsMemberOnly();
    void checksAreTheEditorsRules_data();
    void checksAreTheEditorsRules();
    void pageOrder();
    void texts_data();
    void texts();
};

void tst_ProductFields::everyFieldHasOneRow()
{
    // Two sets, because both the enum value and the key must be unique. insert() gives false in
    // second for a value seen before, and the message then names the repeated row.
    std::set<int> seen;
    std::set<QString> keys;
    for (const ProductFieldRow& row : ProductFields_all()) {
        QVERIFY2(seen.insert(int(row.field)).second, qPrintable(row.name()));
        QVERIFY2(keys.insert(row.name()).second, qPrintable(row.name()));
        // Compares addresses, not contents: both lookups must hand back the very element of the
        // table, so a copy with equal contents would fail.
        QCOMPARE(&ProductFields_row(row.field), &row);
        QCOMPARE(ProductFields_find(row.name()), &row);
    }
    // Unique rows alone would not reveal a missing one. With fields numbered from 0 up to
    // Reserved2, the count of different values must be that number plus one.
    QCOMPARE(int(seen.size()), int(ProductField::Reserved2) + 1);
    // Keys are matched by case: the key is filterCount, so the lower-case spelling finds nothing
    // and gives a null pointer.
    QCOMPARE(ProductFields_find(u"filtercount"), nullptr);
}

void tst_ProductFields::rows_data()
{
    // The streamed values must have exactly the column's type, which is why the numbers carry a u
    // suffix and day is a uint.
    QTest::addColumn<ProductField>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<ProductValueKind>("kind");
    QTest::addColumn<uint>("editorLow");
    QTest::addColumn<uint>("editorHigh");
    QTest::addColumn<uint>("storedMax");
    QTest::addColumn<bool>("checked");

    using F = ProductField;
    using K = ProductValueKind;
    // Captions as the products page shows them; the number editor ends at 500
    // for a temperature and 100 for a count, the time editor at 23:59:59.
    const uint day = 86399;
    // The editor ends, the stored maximum and the check are separate limits: this flag is edited
    // as 0 or 1 but stored in a byte that holds up to 255.
    QTest::newRow("enabled") << F::Enabled << "enabled" << "Product Enabled" << K::Flag << 0u << 1u << 255u << true;
    QTest::newRow("imageIndex") << F::ImageIndex << "imageIndex" << "Product Image" << K::Number << 0u << 255u << 255u
                                << false;
    // Text has no numeric limits, so the three numbers are 0 here and say nothing about the length
    // of a name.
    QTest::newRow("name") << F::Name << "name" << "Product Name" << K::Text << 0u << 0u << 0u << false;
    QTest::newRow("cookTemp") << F::CookTemp << "cookTemp" << "Cook Temp" << K::Temperature << 0u << 500u << 65535u
                              << true;
    QTest::newRow("cookTime") << F::CookTime << "cookTime" << "Cook Time" << K::LongTime << 0u << day << 65535u << true;
    // The editor runs to 100 while the check stops at 9, so 10 lies within the editor's ends and
    // is still refused.
    QTest::newRow("cookFlex") << F::CookFlex << "cookFlex" << "Sensitivity" << K::Number << 0u << 100u << 255u << true;
    QTest::newRow("shakeTime1") << F::ShakeTime1 << "shakeTime1" << "Shake 1" << K::LongTime << 0u << day << 65535u
                                << true;
    QTest::newRow("shakeTime2") << F::ShakeTime2 << "shakeTime2" << "Shake 2" << K::LongTime << 0u << day << 65535u
                                << true;
    QTest::newRow("aifEnabled") << F::AifEnabled << "aifEnabled" << "AIF Enabled" << K::Flag << 0u << 1u << 255u
                                << true;
    // The editor end of 86399 s is above the stored maximum of 65535, so the check has to refuse
    // the excess before a value is cut to 16 bits.
    QTest::newRow("holdTime") << F::HoldTime << "holdTime" << "HoldTime" << K::ShortTime << 0u << day << 65535u << true;
    QTest::newRow("instantOnTime") << F::InstantOnTime << "instantOnTime" << "Instant On" << K::ShortTime << 0u << day
                                   << 65535u << true;
    QTest::newRow("filterCount") << F::FilterCount << "filterCount" << "Filter Count" << K::Number << 0u << 100u
                                 << 255u << true;
    QTest::newRow("groupMask") << F::GroupMask << "groupMask" << "Menu Groups" << K::Bits << 0u << 255u << 255u
                               << false;
    QTest::newRow("productIndex") << F::ProductIndex << "productIndex" << "" << K::Number << 0u << 255u << 255u
                                  << false;
    QTest::newRow("reserved1") << F::Reserved1 << "reserved1" << "" << K::Number << 0u << 255u << 255u << false;
    QTest::newRow("reserved2") << F::Reserved2 << "reserved2" << "" << K::Number << 0u << 255u << 255u << false;
}

void tst_ProductFields::rows()
{
    QFETCH(ProductField, field);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(ProductValueKind, kind);
    QFETCH(uint, editorLow);
    QFETCH(uint, editorHigh);
    QFETCH(uint, storedMax);
    QFETCH(bool, checked);

    const ProductFieldRow& row = ProductFields_row(field);
    QCOMPARE(row.name(), key);
    QCOMPARE(ProductRules_fieldName(field), key);
    QCOMPARE(QString(row.caption), caption);
    QCOMPARE(row.kind, kind);
    QCOMPARE(row.editorLow, editorLow);
    QCOMPARE(row.editorHigh, editorHigh);
    QCOMPARE(row.storedMax, storedMax);
    // Compares presence only; checksAreTheEditorsRules runs the checks and tries their limits.
    QCOMPARE(row.check != nullptr, checked);
    // A name does not fit one number, so its row has null accessors. Code that walks the table
    // must look at the kind or the pointer before it calls read or write.
    QCOMPARE(row.read != nullptr, kind != ProductValueKind::Text);
    QCOMPARE(row.write != nullptr, kind != ProductValueKind::Text);
}

void tst_ProductFields::readsAndWritesItsMemberOnly_data()
{
    QTest::addColumn<ProductField>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");

    // Offsets inside the 640-byte product record, from the file layout.
    using F = ProductField;
    // The name field has no row here, since the test calls write and read without asking whether
    // they are null. The members from 583 to 602 join without a gap: holdTime takes two bytes at
    // 584, so cookTime starts at 586.
    QTest::newRow("productIndex") << F::ProductIndex << 2 << 1;
    QTest::newRow("reserved1") << F::Reserved1 << 583 << 1;
    QTest::newRow("holdTime") << F::HoldTime << 584 << 2;
    QTest::newRow("cookTime") << F::CookTime << 586 << 2;
    QTest::newRow("cookTemp") << F::CookTemp << 588 << 2;
    QTest::newRow("cookFlex") << F::CookFlex << 590 << 1;
    QTest::newRow("reserved2") << F::Reserved2 << 591 << 1;
    QTest::newRow("shakeTime1") << F::ShakeTime1 << 592 << 2;
    QTest::newRow("shakeTime2") << F::ShakeTime2 << 594 << 2;
    QTest::newRow("groupMask") << F::GroupMask << 596 << 1;
    QTest::newRow("imageIndex") << F::ImageIndex << 597 << 1;
    QTest::newRow("enabled") << F::Enabled << 598 << 1;
    QTest::newRow("aifEnabled") << F::AifEnabled << 599 << 1;
    QTest::newRow("instantOnTime") << F::InstantOnTime << 600 << 2;
    QTest::newRow("filterCount") << F::FilterCount << 602 << 1;
}

void tst_ProductFields::readsAndWritesItsMemberOnly()
{
    QFETCH(ProductField, field);
    QFETCH(int, offset);
    QFETCH(int, width);

    const ProductFieldRow& row = ProductFields_row(field);
    Product product;
    // A nonzero pattern makes a stray write visible even if it writes zeros, and 0x5A occurs in
    // neither test value.
    std::memset(&product, 0x5A, sizeof product);
    // 0xC3 is 195, far above what the checks for flags and counts accept, so write() is seen to
    // store without judging. The two bytes of 0xBEEF differ, so a swapped pair is noticed.
    const uint32_t value = width == 1 ? 0xC3 : 0xBEEF;
    row.write(product, value);
    // Little-endian: the low byte first.
    const int member[2] = { width == 1 ? 0xC3 : 0xEF, 0xBE };
    const auto* bytes = reinterpret_cast<const unsigned char*>(&product);
    // Walks the whole record. For cookTime, offset 586 and width 2, byte 586 must be 0xEF and byte
    // 587 0xBE, while 585 and 588 still hold 0x5A.
    for (int n = 0; n < int(sizeof product); ++n) {
        const bool inMember = n >= offset && n < offset + width;
        QCOMPARE(int(bytes[n]), inMember ? member[n - offset] : 0x5A);
    }
    QCOMPARE(row.read(product), value);
    QCOMPARE(ProductRules_valueOf(field, product), value);
}

void tst_ProductFields::checksAreTheEditorsRules_data()
{
    QTest::addColumn<ProductField>("field");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("accepted");

    // A product cooking 3:00 with shakes at 0:30 and 1:00.
    using F = ProductField;
    // Most limits come as a pair, the last accepted value and the first refused one. Only fields
    // with a check may appear, since the test calls row.check directly.
    QTest::newRow("cookFlex 9") << F::CookFlex << 9u << 1 << true;
    QTest::newRow("cookFlex 10") << F::CookFlex << 10u << 1 << false;
    QTest::newRow("filterCount 30") << F::FilterCount << 30u << 1 << true;
    QTest::newRow("filterCount 31") << F::FilterCount << 31u << 1 << false;
    QTest::newRow("cookTemp 375 F") << F::CookTemp << 375u << 1 << true;
    QTest::newRow("cookTemp 376 F") << F::CookTemp << 376u << 1 << false;
    QTest::newRow("cookTemp 31 F") << F::CookTemp << 31u << 1 << false;
    // Scale 0 is Celsius and 1 Fahrenheit, so the upper end moves from 375 to 190.
    QTest::newRow("cookTemp 190 C") << F::CookTemp << 190u << 0 << true;
    QTest::newRow("cookTemp 191 C") << F::CookTemp << 191u << 0 << false;
    // The shakes add up to 30 + 60 = 90, so 89 is one second short. The record's own cook time of
    // 180 plays no part, as the value passed in is the one judged.
    QTest::newRow("cookTime 89 below shakes") << F::CookTime << 89u << 1 << false;
    QTest::newRow("cookTime 3600") << F::CookTime << 3600u << 1 << true;
    QTest::newRow("cookTime 3601") << F::CookTime << 3601u << 1 << false;
    QTest::newRow("shakeTime1 60 not below shake 2") << F::ShakeTime1 << 60u << 1 << false;
    QTest::newRow("shakeTime1 59") << F::ShakeTime1 << 59u << 1 << true;
    QTest::newRow("shakeTime2 180 not below cook") << F::ShakeTime2 << 180u << 1 << false;
    QTest::newRow("holdTime 5940") << F::HoldTime << 5940u << 1 << true;
    QTest::newRow("holdTime 5941") << F::HoldTime << 5941u << 1 << false;
    QTest::newRow("instantOnTime 600") << F::InstantOnTime << 600u << 1 << true;
    QTest::newRow("instantOnTime 601") << F::InstantOnTime << 601u << 1 << false;
    QTest::newRow("enabled 1") << F::Enabled << 1u << 1 << true;
    QTest::newRow("enabled 2") << F::Enabled << 2u << 1 << false;
    // Cut to a byte, 256 would become 0 and pass, so the check must see the full number.
    QTest::newRow("aifEnabled 256") << F::AifEnabled << 256u << 1 << false;
}

void tst_ProductFields::checksAreTheEditorsRules()
{
    QFETCH(ProductField, field);
    QFETCH(uint, value);
    QFETCH(int, scale);
    QFETCH(bool, accepted);

    Product product{};
    product.cookTime = 180;
    product.shakeTime1 = 30;
    product.shakeTime2 = 60;
    const ProductFieldRow& row = ProductFields_row(field);
    // A check returns an empty optional for an accepted value and a message for a refused one,
    // hence the negation.
    QCOMPARE(!row.check(value, product, uint8_t(scale)).has_value(), accepted);
    QCOMPARE(!ProductRules_checkValue(field, value, product, uint8_t(scale)).has_value(), accepted);
}

void tst_ProductFields::pageOrder()
{
    // The products page from top to bottom, then the members it sets by other means.
    QStringList keys;
    for (const ProductFieldRow& row : ProductFields_all())
        keys.append(row.name());
    // The parentheses around the list keep its commas from splitting the macro's arguments.
    QCOMPARE(keys, (QStringList{"enabled", "imageIndex", "name", "cookTemp", "cookTime", "cookFlex", "shakeTime1",
                                "shakeTime2", "aifEnabled", "holdTime", "instantOnTime", "filterCount", "groupMask",
                                "productIndex", "reserved1", "reserved2"}));
}

void tst_ProductFields::texts_data()
{
    QTest::addColumn<ProductField>("field");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("report");

    using F = ProductField;
    QTest::newRow("cookTemp F") << F::CookTemp << 350u << 1 << QString::fromUtf8("350°F") << "350";
    QTest::newRow("cookTemp C") << F::CookTemp << 180u << 0 << QString::fromUtf8("180°C") << "180";
    // Long form [HH:]MM:SS; short form total minutes:SS.
    QTest::newRow("cookTime 2:30") << F::CookTime << 150u << 1 << "02:30" << "150 s (02:30)";
    // The hours part appears from one full hour on: 150 s gives 02:30, 3600 s gives 01:00:00.
    QTest::newRow("cookTime 1 h") << F::CookTime << 3600u << 1 << "01:00:00" << "3600 s (01:00:00)";
    // 5940 s is 99 minutes. The long form would read 01:39:00, so this row shows that the field's
    // kind picks the form.
    QTest::newRow("holdTime 99 min") << F::HoldTime << 5940u << 1 << "99:00" << "5940 s (99:00)";
    QTest::newRow("groupMask") << F::GroupMask << 5u << 1 << "5" << "0x05";
    QTest::newRow("filterCount") << F::FilterCount << 12u << 1 << "12" << "12";
}

void tst_ProductFields::texts()
{
    QFETCH(ProductField, field);
    QFETCH(uint, value);
    QFETCH(int, scale);
    QFETCH(QString, shown);
    QFETCH(QString, report);

    const ProductFieldRow& row = ProductFields_row(field);
    QCOMPARE(ProductFields_shownText(row, value, uint8_t(scale)), shown);
    // The report text takes no scale, so it gives a bare 350 where the page shows the degree sign
    // and the letter.
    QCOMPARE(ProductFields_valueText(row, value), report);
}

QTEST_GUILESS_MAIN(tst_ProductFields)
#include "tst_productfields.moc"
