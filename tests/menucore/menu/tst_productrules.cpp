// The product rules as plain functions: value ranges, time rules, name rules and the whole-product check.
#include "images/ProductImageList.h"
#include "menu/ProductRules.h"
#include "menu/ZornMenus.h"
#include "text/NameText.h"

#include <QTest>

#include <cstring>
#include <memory>

// Drives the product rules from single values up to a whole library. Table-driven slots try one
// value or one name at a time, later slots check the name field, duplicates and complete products,
// and the last one runs the rules over the built-in default menu. Messages are compared word for
// word, so the constants and range() below must change together with the texts of the rules. An
// empty Refusal or an empty list means accepted throughout. Order matters too: problem lists are
// compared as sequences, not as sets.
Q_DECLARE_METATYPE(ProductField)
Q_DECLARE_METATYPE(NameBreach)

namespace {

// Equality is allowed here, unlike in the shake messages below: a cook time of 90 passes with
// shakes of 30 and 60. The line break is part of the text and is compared too.
const QString kCookTimeShakes = QStringLiteral(
    "Value is out of valid range! cook time must not be less than\nshake 1 time + shake 2 time");
// Expected when a second shake time is set; with shake 2 at 0 the shorter text that follows
// applies, as there is nothing to compare with.
const QString kShake1With2 = QStringLiteral(
    "Value is out of valid range! Value must be less than cook time\nand less than shake 2 time");
const QString kShake1Alone = QStringLiteral("Value is out of valid range! Value must be less than cook time");
// One text serves both ways to fail, so it does not tell whether the cook time or shake 1 was the
// cause.
const QString kShake2 = QStringLiteral(
    "Value is out of valid range! Value must be less than cook time\nand more than shake 1 time");

QString range(const QString& lower, const QString& upper)
{
    // The caller supplies the units and the format, so the same helper serves counts, temperatures
    // and times.
    return QStringLiteral("Value is out of valid range! Valid range is from ") + lower + QStringLiteral(" to ") + upper;
}

// A product that keeps every rule: 3 minutes cooking, shakes at 30 s and 60 s.
Product validProduct()
{
    // Starts from zeros, so the names in the other languages stay empty, which the rules accept.
    // The temperature of 350 fits Fahrenheit (32 to 375) but not Celsius (0 to 190);
    // wholeProductClean relies on that.
    Product p{};
    p.cookTime = 180;
    p.shakeTime1 = 30;
    p.shakeTime2 = 60;
    p.cookTemp = 350;
    p.cookFlex = 4;
    p.filterCount = 10;
    p.holdTime = 600;
    p.instantOnTime = 60;
    Utility_setNameField(p.name[0], QStringLiteral("FRIES\nLARGE"));
    return p;
}

} // namespace

// Private slots are the test cases; a slot ending in _data is not run by itself but feeds the slot
// whose name it extends.
class tst_ProductRules : public QObject {
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void nameBreaches_data();
    void nameBreaches();
    void typedNameRefusals_data();
    void typedNameRefusals();
    void nameFieldNeverCut();
    void duplicateNames();
    void wholeProductListsEveryProblem();
    void wholeProductClean();
    void wholeLibrarySlot();
    void defaultMenu();
};

void tst_ProductRules::values_data()
{
    QTest::addColumn<ProductField>("field");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("scale");
    // The three time columns are the record's state around the value under test. For a field that
    // is itself a time, its own column is just the old stored value.
    QTest::addColumn<uint>("cookTime");
    QTest::addColumn<uint>("shake1");
    QTest::addColumn<uint>("shake2");
    QTest::addColumn<QString>("message"); // empty: accepted

    // An empty string stands for no refusal; values() checks both the text and the presence of a
    // message against it.
    const QString ok;
    const QString flex = range("0", "9");
    const QString filter = range("0", "30");
    const QString celsius = range(QStringLiteral("0\u00B0C"), QStringLiteral("190\u00B0C"));
    const QString fahrenheit = range(QStringLiteral("32\u00B0F"), QStringLiteral("375\u00B0F"));
    const QString cook = range("00:00", "01:00:00");
    const QString hold = range("00:00", "99:00");
    const QString instant = range("00:00", "10:00");
    using F = ProductField;

    QTest::newRow("flex 0") << F::CookFlex << 0u << 1 << 0u << 0u << 0u << ok;
    QTest::newRow("flex 9") << F::CookFlex << 9u << 1 << 0u << 0u << 0u << ok;
    QTest::newRow("flex 10") << F::CookFlex << 10u << 1 << 0u << 0u << 0u << flex;
    QTest::newRow("filter 30") << F::FilterCount << 30u << 1 << 0u << 0u << 0u << ok;
    QTest::newRow("filter 31") << F::FilterCount << 31u << 1 << 0u << 0u << 0u << filter;
    QTest::newRow("C 0") << F::CookTemp << 0u << 0 << 0u << 0u << 0u << ok;
    QTest::newRow("C 190") << F::CookTemp << 190u << 0 << 0u << 0u << 0u << ok;
    QTest::newRow("C 191") << F::CookTemp << 191u << 0 << 0u << 0u << 0u << celsius;
    QTest::newRow("F 31") << F::CookTemp << 31u << 1 << 0u << 0u << 0u << fahrenheit;
    QTest::newRow("F 32") << F::CookTemp << 32u << 1 << 0u << 0u << 0u << ok;
    QTest::newRow("F 375") << F::CookTemp << 375u << 1 << 0u << 0u << 0u << ok;
    QTest::newRow("F 376") << F::CookTemp << 376u << 1 << 0u << 0u << 0u << fahrenheit;
    // The scale is a stored byte and may hold more than 0 and 1. A temperature of 0 passes in
    // Celsius, so its refusal here shows that 200 is taken as Fahrenheit.
    QTest::newRow("scale byte 200 is F") << F::CookTemp << 0u << 200 << 0u << 0u << 0u << fahrenheit;
    // The sum itself is the lowest cook time allowed: 30 + 60 = 90 passes and 89 in the next row
    // does not.
    QTest::newRow("cook = shake sum") << F::CookTime << 90u << 1 << 0u << 30u << 60u << ok;
    QTest::newRow("cook one below sum") << F::CookTime << 89u << 1 << 0u << 30u << 60u << kCookTimeShakes;
    QTest::newRow("cook 3600") << F::CookTime << 3600u << 1 << 0u << 0u << 0u << ok;
    QTest::newRow("cook 3601") << F::CookTime << 3601u << 1 << 0u << 0u << 0u << cook;
    // 4000 breaks both rules, being below 3000 + 2000 and above 3600. A single value gets one
    // message, and the shake rule comes first; the whole-product check lists both.
    QTest::newRow("cook below sum and above 3600") << F::CookTime << 4000u << 1 << 0u << 3000u << 2000u << kCookTimeShakes;
    // 65536 cut to 16 bits would be 0 and pass, so the value must be judged before it is narrowed.
    // The instant-on row with 65536 guards the same order.
    QTest::newRow("cook 65536 not cut") << F::CookTime << 65536u << 1 << 0u << 0u << 0u << cook;
    QTest::newRow("hold 5940") << F::HoldTime << 5940u << 1 << 0u << 0u << 0u << ok;
    QTest::newRow("hold 5941") << F::HoldTime << 5941u << 1 << 0u << 0u << 0u << hold;
    QTest::newRow("hold 86399") << F::HoldTime << 86399u << 1 << 0u << 0u << 0u << hold;
    QTest::newRow("instant 600") << F::InstantOnTime << 600u << 1 << 0u << 0u << 0u << ok;
    QTest::newRow("instant 601") << F::InstantOnTime << 601u << 1 << 0u << 0u << 0u << instant;
    QTest::newRow("instant 65536 not cut") << F::InstantOnTime << 65536u << 1 << 0u << 0u << 0u << instant;
    // The comparison with the cook time is strict, so with a cook time of 0 even a shake time of 0
    // is refused. defaultMenu meets this in the empty slots.
    QTest::newRow("shake1 0 with cook 0") << F::ShakeTime1 << 0u << 1 << 0u << 0u << 0u << kShake1Alone;
    QTest::newRow("shake1 below cook, no shake 2") << F::ShakeTime1 << 179u << 1 << 180u << 0u << 0u << ok;
    QTest::newRow("shake1 equal to cook") << F::ShakeTime1 << 180u << 1 << 180u << 0u << 0u << kShake1Alone;
    QTest::newRow("shake1 equal to shake2") << F::ShakeTime1 << 60u << 1 << 180u << 0u << 60u << kShake1With2;
    QTest::newRow("shake1 below shake2") << F::ShakeTime1 << 59u << 1 << 180u << 0u << 60u << ok;
    // Cut to 16 bits the value would be 0, well below 65535, and would pass.
    QTest::newRow("shake1 65536 with cook 65535") << F::ShakeTime1 << 65536u << 1 << 65535u << 0u << 0u << kShake1Alone;
    // A second shake of 0 need not be above shake 1, here 30, but it must still be below the cook
    // time, as the next row shows.
    QTest::newRow("shake2 0") << F::ShakeTime2 << 0u << 1 << 1u << 30u << 0u << ok;
    QTest::newRow("shake2 0 with cook 0") << F::ShakeTime2 << 0u << 1 << 0u << 0u << 0u << kShake2;
    QTest::newRow("shake2 equal to shake1") << F::ShakeTime2 << 30u << 1 << 180u << 30u << 0u << kShake2;
    QTest::newRow("shake2 above shake1") << F::ShakeTime2 << 31u << 1 << 180u << 30u << 0u << ok;
    QTest::newRow("shake2 equal to cook") << F::ShakeTime2 << 180u << 1 << 180u << 30u << 0u << kShake2;
}

void tst_ProductRules::values()
{
    QFETCH(ProductField, field);
    QFETCH(uint, value);
    QFETCH(int, scale);
    QFETCH(uint, cookTime);
    QFETCH(uint, shake1);
    QFETCH(uint, shake2);
    QFETCH(QString, message);

    // Only the three times are set, because the value under test reaches the check as an argument.
    // The casts lose nothing, as no time column goes above 65535, while value itself stays wide.
    Product p{};
    p.cookTime = uint16_t(cookTime);
    p.shakeTime1 = uint16_t(shake1);
    p.shakeTime2 = uint16_t(shake2);
    const Refusal refusal = ProductRules_checkValue(field, value, p, uint8_t(scale));
    QCOMPARE(refusal.value_or(QString()), message);
    // Without this, a refusal with an empty message would look the same as an accepted value in
    // the line above.
    QCOMPARE(refusal.has_value(), !message.isEmpty());

    // An accepted value must survive storing and reading back unchanged. Refused ones are not
    // stored, since 65536, for example, does not fit the member.
    if (!refusal) {
        ProductRules_storeValue(field, value, p);
        QCOMPARE(ProductRules_valueOf(field, p), value);
    }
}

void tst_ProductRules::nameBreaches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("language");
    QTest::addColumn<QList<NameBreach>>("breaches");
    using B = NameBreach;

    // An empty name breaks no rule, so a product need not be named in each language.
    QTest::newRow("empty") << QString() << 0 << QList<B>{};
    QTest::newRow("nine and nine") << "ABCDEFGHI\nJKLMNOPQR" << 0 << QList<B>{};
    QTest::newRow("ten on line 1") << "ABCDEFGHIJ" << 0 << QList<B>{ B::FirstLineTooLong };
    QTest::newRow("ten on line 2") << "A\nABCDEFGHIJ" << 8 << QList<B>{ B::SecondLineTooLong };
    // Language 9 allows six characters on a line where the rows for language 0 allow nine.
    QTest::newRow("six kana") << QStringLiteral(u"\u30A2\u30A2\u30A2\u30A2\u30A2\u30A2") << 9 << QList<B>{};
    QTest::newRow("seven kana") << QStringLiteral(u"\u30A2\u30A2\u30A2\u30A2\u30A2\u30A2\u30A2") << 9
                                << QList<B>{ B::FirstLineTooLong };
    // A language number outside the known ones gets the stricter limit of six, so seven plain
    // letters are too many.
    QTest::newRow("seven ASCII, unknown language") << "ABCDEFG" << 12 << QList<B>{ B::FirstLineTooLong };
    // The break at the end opens an empty third line, which counts although it holds no
    // characters.
    QTest::newRow("trailing line break is a third line") << "A\nB\n" << 0 << QList<B>{ B::TooManyLines };
    QTest::newRow("e acute") << QStringLiteral(u"CR\u00C9PE") << 1 << QList<B>{ B::CharacterRefused };
    QTest::newRow("tab") << "A\tB" << 0 << QList<B>{ B::CharacterRefused };
    QTest::newRow("CR") << "A\rB" << 0 << QList<B>{ B::CharacterRefused };
    QTest::newRow("every breach, in order")
        << QStringLiteral(u"\uFFFDABCDEFGHIJ\n\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\nC\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD")
        << 0 << QList<B>{ B::FirstLineTooLong, B::SecondLineTooLong, B::TooManyLines, B::CharacterRefused, B::TooManyBytes };
}

void tst_ProductRules::nameBreaches()
{
    QFETCH(QString, name);
    QFETCH(int, language);
    QFETCH(QList<NameBreach>, breaches);
    QCOMPARE(ProductRules_nameBreaches(name, language), breaches);
}

// A name from outside the box: the breaches, then the box's 19 shown
// characters, in which a line break is CR LF.
void tst_ProductRules::typedNameRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("refusals");
    const QString box = QStringLiteral("Name has more than 19 characters in the name box, a line break counted as 2");
    // 9 + 2 + 8 = 19 just fits the box. The next row has one letter more and is refused by the box
    // alone, although each of its lines keeps the limit of nine.
    QTest::newRow("nine and eight: 19 shown") << "ABCDEFGHI\nJKLMNOPQ" << 0 << QStringList{};
    QTest::newRow("nine and nine: 20 shown") << "ABCDEFGHI\nJKLMNOPQR" << 5 << QStringList{box};
    QTest::newRow("ten on one line") << "ABCDEFGHIJ" << 3 << QStringList{"Line 1 has more than 9 characters"};
    QTest::newRow("a refused character") << QStringLiteral(u"CR\u00C9PE") << 1
                                         << QStringList{"Character U+00C9 is not accepted in a name"};
    // Twenty kana break three limits at once: 20 characters on a line of 6, 60 bytes against 57,
    // and 20 shown characters against 19.
    QTest::newRow("line, bytes and box")
        << QStringLiteral(u"\u30A2").repeated(20) << 9
        << QStringList{"Line 1 has more than 6 characters", "Name takes more than 57 bytes", box};
}

void tst_ProductRules::typedNameRefusals()
{
    QFETCH(QString, name);
    QFETCH(int, language);
    QFETCH(QStringList, refusals);
    QCOMPARE(ProductRules_typedNameRefusals(name, language), refusals);
}

void tst_ProductRules::nameFieldNeverCut()
{
    char field[kProductNameWidth];
    // The filler is nonzero, so the closing NUL has to be written by the call and cannot be left
    // over.
    std::memset(field, 0x7A, sizeof field);

    // 19 kana of three bytes each: 57 bytes, the most a field holds.
    const QString fits(19, QChar(0x30A2));
    // Nineteen characters on one line would breach the line limit, yet this function accepts them:
    // it judges the byte length only. The negation reads as not refused.
    QVERIFY(!ProductRules_makeNameField(fits, field));
    QCOMPARE(QByteArray(field, sizeof field), fits.toUtf8() + QByteArray(1, '\0'));

    // One byte more is refused, and the field is left all zero, never cut.
    const QString tooLong = fits + QLatin1Char('A');
    // The field still holds the kana of the first call, so the all-zero result shows that a
    // refusal clears it.
    const Refusal refusal = ProductRules_makeNameField(tooLong, field);
    QVERIFY(refusal);
    QCOMPARE(*refusal, QStringLiteral("Product name is too long! A name takes at most 57 bytes."));
    QCOMPARE(QByteArray(field, sizeof field), QByteArray(kProductNameWidth, '\0'));

    // Replacement characters from a damaged name: 20 of them take 60 bytes.
    QVERIFY(ProductRules_makeNameField(QString(20, QChar(0xFFFD)), field));
}

void tst_ProductRules::duplicateNames()
{
    // make_unique for an array zeroes the products, so their names start out empty.
    auto products = std::make_unique<Product[]>(kProductCount);
    std::span<const Product> all(products.get(), kProductCount);
    Utility_setNameField(products[3].name[1], QStringLiteral("FRITES"));
    Utility_setNameField(products[7].name[0], QStringLiteral("FRITES"));

    char field[kProductNameWidth];
    QVERIFY(!ProductRules_makeNameField(QStringLiteral("FRITES"), field));
    // The arguments are the name, the language, the products and the slot being edited; the result
    // is the slot that has the name, or -1. Names are compared within one language only, which is
    // why the same text gives slot 3 for language 1 and slot 7 for language 0.
    QCOMPARE(ProductRules_findDuplicateName(field, 1, all, 5), 3);
    QCOMPARE(ProductRules_findDuplicateName(field, 0, all, 5), 7);
    QCOMPARE(ProductRules_findDuplicateName(field, 2, all, 5), -1);
    // The slot's own name is no duplicate.
    QCOMPARE(ProductRules_findDuplicateName(field, 1, all, 3), -1);

    // Bytes after a NUL carry no meaning, so they do not hide a duplicate.
    std::memset(products[3].name[1] + 7, 0x55, kProductNameWidth - 7);
    QCOMPARE(ProductRules_findDuplicateName(field, 1, all, 5), 3);
    // A longer name that starts the same is another name.
    Utility_setNameField(products[3].name[1], QStringLiteral("FRITESX"));
    QCOMPARE(ProductRules_findDuplicateName(field, 1, all, 5), -1);

    // A field with no NUL at all is read to its end and never past it.
    std::memset(products[9].name[4], 'A', kProductNameWidth);
    // Keeps the byte after the unterminated name at a known value, so a read running over the end
    // would stop there.
    std::memset(products[9].name[5], 0, kProductNameWidth);
    QVERIFY(!ProductRules_makeNameField(QString(57, QLatin1Char('A')), field));
    // The stored name is a full field of 58 letters and the sought one has 57, so they differ in
    // the last byte alone.
    QCOMPARE(ProductRules_findDuplicateName(field, 4, all, 5), -1);
}

void tst_ProductRules::wholeProductListsEveryProblem()
{
    auto products = std::make_unique<Product[]>(kProductCount);
    std::span<const Product> all(products.get(), kProductCount);
    Utility_setNameField(products[2].name[1], QStringLiteral("POULET"));

    // The product under test is not part of the array; it is judged as the new content of slot 5,
    // so slot 5 itself is left out of the search for duplicates.
    Product p{};
    Utility_setNameField(p.name[0], QStringLiteral("ABCDEFGHIJ"));        // ten on line 1
    Utility_setNameField(p.name[1], QStringLiteral("POULET"));            // as slot 2 in French
    Utility_setNameField(p.name[2], QStringLiteral(u"A\u00E9\nB\nC"));    // three lines and é
    Utility_setNameField(p.name[9], QStringLiteral("POULET"));            // six: the Katakana limit, kept
    p.cookTemp = 400;
    p.cookTime = 4000;
    p.shakeTime1 = 3000;
    p.shakeTime2 = 2000;
    p.cookFlex = 10;
    p.instantOnTime = 601;
    p.filterCount = 31;
    p.holdTime = 5941;

    const QList<ProductProblem> problems = ProductRules_checkProduct(p, 1, all, 5);
    QStringList seen;
    for (const ProductProblem& problem : problems)
        seen << problem.fieldText() + QStringLiteral(": ") + problem.message;

    // Names come first, in order of language, then the values in the order the check visits them,
    // which is not the order of the products page. A field may appear twice: cook time 4000 is
    // both below 3000 + 2000 and above one hour. Languages left empty here and in the other slots
    // are not reported as duplicates.
    const QStringList expected{
        "name[0] (English): Line 1 has more than 9 characters",
        "name[1] (French): Product name is duplicated!",
        "name[2] (FrenchCanadian): Name has more than two lines",
        "name[2] (FrenchCanadian): Character U+00E9 is not accepted in a name",
        "cookTemp: " + range(QStringLiteral("32\u00B0F"), QStringLiteral("375\u00B0F")),
        "cookTime: " + kCookTimeShakes,
        "cookTime: " + range("00:00", "01:00:00"),
        "cookFlex: " + range("0", "9"),
        "instantOnTime: " + range("00:00", "10:00"),
        "filterCount: " + range("0", "30"),
        "holdTime: " + range("00:00", "99:00"),
        // shake 1 (3000) is below cook time but not below shake 2 (2000)
        "shakeTime1: " + kShake1With2,
        // shake 2 (2000) is below cook time but not above shake 1
        "shakeTime2: " + kShake2,
    };
    QCOMPARE(seen, expected);
    // A duplicate carries the slot it clashes with. The language index is set for name problems
    // and is -1 for a plain value such as the cook temperature.
    QCOMPARE(problems.at(1).otherSlot, 2);
    QCOMPARE(problems.at(1).language, 1);
    QCOMPARE(problems.at(4).language, -1);

    // Without the other products there is nothing to duplicate.
    QCOMPARE(ProductRules_checkProduct(p, 1).size(), expected.size() - 1);
}

void tst_ProductRules::wholeProductClean()
{
    const Product p = validProduct();
    QVERIFY(ProductRules_checkProduct(p, 1).isEmpty());

    // A Celsius menu judges the same 350 otherwise.
    const QList<ProductProblem> celsius = ProductRules_checkProduct(p, 0);
    QCOMPARE(celsius.size(), 1);
    QCOMPARE(celsius.at(0).field, ProductField::CookTemp);
    QCOMPARE(celsius.at(0).message, range(QStringLiteral("0\u00B0C"), QStringLiteral("190\u00B0C")));
}

void tst_ProductRules::wholeLibrarySlot()
{
    auto library = std::make_unique<ProductLibrary>();
    std::memset(library.get(), 0, sizeof(ProductLibrary));
    // The check by slot takes no scale argument and reads it from the library; with 0 here the 350
    // of validProduct would be refused as Celsius.
    library->configuration.temperatureScale = 1;
    for (Product& p : library->products)
        p = validProduct();
    // Every slot is named as slot 0 in English.
    const QList<ProductProblem> problems = ProductRules_checkProduct(*library, 4);
    // Slots 1 to 3 have the same name as well, but the search reports one clash, the lowest slot.
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.at(0).fieldText(), QStringLiteral("name[0] (English)"));
    QCOMPARE(problems.at(0).otherSlot, 0);

    Utility_setNameField(library->products[4].name[0], QStringLiteral("OTHER"));
    // The remaining slots still share a name among themselves; only the slot asked for is judged.
    QVERIFY(ProductRules_checkProduct(*library, 4).isEmpty());
    // A slot filled like the others would report the name of slot 0, so an empty list shows that
    // 40 lies outside the products and is answered without a problem.
    QVERIFY(ProductRules_checkProduct(*library, 40).isEmpty());
}

// The built-in default menu keeps every rule but one: an empty slot's cook
// time of 0 leaves no shake time acceptable, not even 0.
void tst_ProductRules::defaultMenu()
{
    auto library = std::make_unique<ProductLibrary>();
    auto groups = std::make_unique<ProductGroups_Tag>();
    ProductImageList images;
    // Fills the library, the groups and the images together; only the library is judged below.
    ZornMenus_loadDefaultMenu(*library, *groups, images);

    for (int slot = 0; slot < kProductCount; ++slot) {
        QStringList fields;
        for (const ProductProblem& problem : ProductRules_checkProduct(*library, slot))
            fields << problem.fieldText();
        // The first 16 slots hold products and must pass. In the others the cook time is 0, and
        // since 0 is not below 0 both shake times are refused, while the cook time itself passes
        // because the shakes add up to no more.
        const QStringList expected = slot < 16 ? QStringList{} : QStringList{ "shakeTime1", "shakeTime2" };
        // The message names the slot and the fields found, as the loop stops at the first slot
        // that differs.
        QVERIFY2(fields == expected, qPrintable(QStringLiteral("slot %1: %2").arg(slot).arg(fields.join(", "))));
    }
}

// Runs without an application object, so the rules called here must not depend on one.
QTEST_APPLESS_MAIN(tst_ProductRules)
#include "tst_productrules.moc"
