// What a menu is put through before it is written: names filled in, unnamed products disabled, the all-recipes lanes.
#include "menu/SaveCorrections.h"
#include "text/NameText.h"

#include <QTest>

#include <cstring>
#include <memory>

namespace {

// Ten names in language order; "" is an empty field.
using Names = QStringList;

// A list shorter than kLanguageCount is allowed: QStringList::value() gives an empty string past
// the end, so the remaining fields are written as empty instead of being read out of range.
void setNames(Product& product, const Names& names)
{
    for (int language = 0; language < kLanguageCount; ++language)
        Utility_setNameField(product.name[language], names.value(language));
}

Names namesOf(const Product& product)
{
    Names names;
    for (int language = 0; language < kLanguageCount; ++language)
        names << Utility_convertUtf8ToUnicode(product.name[language]);
    return names;
}

// repeated(QString()) gives the unnamed product. A null QString compares equal to "", so these
// rows can be compared with names read back from empty fields.
Names repeated(const QString& name)
{
    return Names(kLanguageCount, name);
}

} // namespace

// names() runs once per row of names_data() and changes a single product. The other slots build a
// library by hand for what a row of ten strings cannot express: many products at once, raw field
// bytes and the lane table.
class tst_SaveCorrections : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void onlyEnabledProductsAreLookedAt();
    void nameFieldsTravelWhole();
    void allRecipesLanes();
};

void tst_SaveCorrections::names_data()
{
    QTest::addColumn<Names>("before");
    QTest::addColumn<int>("enabled");
    QTest::addColumn<Names>("after");
    QTest::addColumn<int>("enabledAfter");

    const QString german = QStringLiteral("Pommes");
    const QString english = QStringLiteral("Fries");
    const QString russian = QStringLiteral("Картофель");

    // German is language 5. With language 0 empty and no other name present, it is copied into the
    // nine remaining fields.
    QTest::newRow("German only: every language takes it")
        << Names{ "", "", "", "", "", german, "", "", "", "" } << 1 << repeated(german) << 1;
    // English is language 0 and comes before any other source, so the higher Russian name at 7 is
    // kept in place but not spread.
    QTest::newRow("English and Russian: the rest take English")
        << Names{ english, "", "", "", "", "", "", russian, "", "" } << 1
        << Names{ english, english, english, english, english, english, english, russian, english, english } << 1;
    // Names stand at 1, 5 and 9. Language 9 fills the gaps, while 1 and 5 keep their own text.
    QTest::newRow("no English: the highest language named wins")
        << Names{ "", "Frites", "", "", "", german, "", "", "", QStringLiteral("フライ") } << 1
        << Names{ QStringLiteral("フライ"), "Frites", QStringLiteral("フライ"), QStringLiteral("フライ"), QStringLiteral("フライ"),
                  german, QStringLiteral("フライ"), QStringLiteral("フライ"), QStringLiteral("フライ"), QStringLiteral("フライ") }
        << 1;
    QTest::newRow("no name at all: disabled, still unnamed") << repeated(QString()) << 1 << repeated(QString()) << 0;
    QTest::newRow("all named: unchanged")
        << Names{ "a", "b", "c", "d", "e", "f", "g", "h", "i", "j" } << 1
        << Names{ "a", "b", "c", "d", "e", "f", "g", "h", "i", "j" } << 1;
    QTest::newRow("disabled with gaps: left alone")
        << Names{ "", "", "", "", "", german, "", "", "", "" } << 0
        << Names{ "", "", "", "", "", german, "", "", "", "" } << 0;
    // The correction tests for exactly 1. A flag of 2 neither gets its gaps filled nor is reset to
    // 0, so the call has to report no change.
    QTest::newRow("enabled flag 2 counts as not 1")
        << Names{ english, "", "", "", "", "", "", "", "", "" } << 2
        << Names{ english, "", "", "", "", "", "", "", "", "" } << 2;
    QTest::newRow("enabled flag 2 without names stays 2") << repeated(QString()) << 2 << repeated(QString()) << 2;
}

void tst_SaveCorrections::names()
{
    QFETCH(Names, before);
    QFETCH(int, enabled);
    QFETCH(Names, after);
    QFETCH(int, enabledAfter);

    auto library = std::make_unique<ProductLibrary>();
    Product& product = library->products[17];
    setNames(product, before);
    product.enabled = uint8_t(enabled);
    product.groupMask = 0x2B;
    product.cookTime = 4000;
    // The copy is taken before the call and given the expected flag, so the byte comparison at the
    // end differs only if something else was touched.
    Product untouched = product;
    untouched.enabled = uint8_t(enabledAfter);

    // Told apart by whether anything changed, so the window refreshes only then.
    const bool changes = before != after || enabled != enabledAfter;
    QCOMPARE(ZornMenus_fillMissingProductNames(*library), changes);

    QCOMPARE(namesOf(product), after);
    QCOMPARE(int(product.enabled), enabledAfter);
    // Nothing but the names and the flag changes; the group bits stay.
    QCOMPARE(product.groupMask, uint8_t(0x2B));
    QCOMPARE(product.cookTime, uint16_t(4000));
    // Compares raw bytes from reserved1 to the end of the struct, which also covers fields that
    // have no check of their own here.
    QCOMPARE(std::memcmp(&product.reserved1, &untouched.reserved1, sizeof(Product) - offsetof(Product, reserved1)), 0);
}

// Odd slots start enabled and even ones disabled. Slot 3 is enabled and named, slot 4 is disabled
// and named, and both names are in language 4 alone.
void tst_SaveCorrections::onlyEnabledProductsAreLookedAt()
{
    auto library = std::make_unique<ProductLibrary>();
    for (int slot = 0; slot < kProductCount; ++slot)
        library->products[slot].enabled = slot % 2;
    Utility_setNameField(library->products[3].name[4], QStringLiteral("Quatro"));
    Utility_setNameField(library->products[4].name[4], QStringLiteral("Cinco"));

    ZornMenus_fillMissingProductNames(*library);

    // Every other enabled product had no name and is disabled now.
    for (int slot = 0; slot < kProductCount; ++slot) {
        // Slot 3 is the one product expected to stay enabled. For the even slots the loop also
        // proves that none was switched on.
        if (slot == 3)
            continue;
        QCOMPARE(int(library->products[slot].enabled), 0);
    }
    QCOMPARE(int(library->products[3].enabled), 1);
    QCOMPARE(namesOf(library->products[3]), repeated(QStringLiteral("Quatro")));
    // Slot 4 has a name that could be spread, but it is disabled, so its language 0 field stays
    // empty.
    QCOMPARE(Utility_convertUtf8ToUnicode(library->products[4].name[0]), QString());
}

void tst_SaveCorrections::nameFieldsTravelWhole()
{
    // A name read from a file may fill its field without a NUL, and bytes after
    // the NUL may be set: the copy is the field as it stands.
    auto library = std::make_unique<ProductLibrary>();
    Product& product = library->products[0];
    product.enabled = 1;
    std::memset(product.name[6], 'S', kProductNameWidth);
    // The count of 6 is needed because a string copy would stop at the NUL and lose "xyz".
    std::memcpy(product.name[2], "Ab\0xyz", 6);

    ZornMenus_fillMissingProductNames(*library);

    // Language 6 is the highest one named, above 2, so it fills 0 and 9. Comparing the full width
    // shows that no terminator was put into the last byte.
    QCOMPARE(QByteArray(product.name[0], kProductNameWidth), QByteArray(kProductNameWidth, 'S'));
    QCOMPARE(QByteArray(product.name[9], kProductNameWidth), QByteArray(kProductNameWidth, 'S'));
    QCOMPARE(QByteArray(product.name[2], 6), QByteArray("Ab\0xyz", 6));
}

void tst_SaveCorrections::allRecipesLanes()
{
    auto library = std::make_unique<ProductLibrary>();
    LaneRecord& lanes = library->lanes;
    QVERIFY(!ZornMenus_allRecipesLanesAssigned(lanes));

    std::memset(lanes.laneProducts[0], 40, kLaneCount);
    QVERIFY(ZornMenus_allRecipesLanesAssigned(lanes));

    // The last lane alone missing is enough; the user groups do not count.
    lanes.laneProducts[0][23] = 0;
    // Fills the rows of the user groups in one go, starting at row 1 and relying on the rows lying
    // directly behind one another. Row 0 still has its gap in lane 24, so the answer stays false.
    std::memset(lanes.laneProducts[1], 3, kLaneCount * (kGroupIndexCount - 1));
    QVERIFY(!ZornMenus_allRecipesLanesAssigned(lanes));
    lanes.laneProducts[0][23] = 7;
    lanes.laneProducts[0][0] = 0;
    QVERIFY(!ZornMenus_allRecipesLanesAssigned(lanes));
    lanes.laneProducts[0][0] = 1;
    // The opposite case: an empty user group row does not spoil a complete row 0.
    std::memset(lanes.laneProducts[5], 0, kLaneCount);
    QVERIFY(ZornMenus_allRecipesLanesAssigned(lanes));
}

QTEST_APPLESS_MAIN(tst_SaveCorrections)
#include "tst_savecorrections.moc"
