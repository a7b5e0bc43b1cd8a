// Import of an exported menu as code: entries placed by their numbers, the
// menus the editor saves taken back byte for byte, and every change that
// would be lost or could not come from the editor refused by name.
#include "MenuToolsFixture.h"
#include "shared/JsonPath.h"

#include "menu/ZornMenus.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace MenuToolsFixture;

namespace {

using JsonEdit = std::function<void(QJsonObject& json)>;

// The list at path with its entries in another order.
void reorder(QJsonObject& json, const QString& path, const std::function<void(QJsonArray&)>& how)
{
    // jsonAt returns a copy of the list, so the reordered list has to be put back with setAt. The
    // path must lead to a list; anything else would be replaced by an array.
    QJsonArray list = jsonAt(json, path).toArray();
    how(list);
    setAt(json, path, list);
}

void moveFirstToEnd(QJsonArray& list)
{
    // Needs a list that is not empty, as takeAt(0) has no entry to take otherwise. The other
    // entries move up by one place, so their positions no longer match their numbers.
    const QJsonValue first = list.takeAt(0);
    list.append(first);
}

void reverse(QJsonArray& list)
{
    // Built in a second array and then assigned, so no entry is overwritten before it has been
    // read.
    QJsonArray reversed;
    for (qsizetype n = list.size() - 1; n >= 0; --n)
        reversed.append(list.at(n));
    list = reversed;
}

const QByteArray& savedFile()
{
    // Made once and shared by the tests. It is const, and the tests edit their own exported copy,
    // so one row cannot disturb the next.
    static const QByteArray file = writtenBytes(*savedDefaultMenu());
    return file;
}

} // namespace

// Lets QTest carry a JsonEdit in a data column and hand it back through QFETCH. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(JsonEdit)

class tst_MenuImport : public QObject {
    Q_OBJECT

private slots:
    void savedMenuComesBack();
    void placedByNumber_data();
    void placedByNumber();
    void refused_data();
    void refused();
    void keyGivenTwice();
    void malformedJson();
    void takesWhatTheEditorSaves_data();
    void takesWhatTheEditorSaves();
};

// The plain round trip with no edit. When this fails, failures in the edited cases below say
// little about their edits.
void tst_MenuImport::savedMenuComesBack()
{
    const Imported back = importOf(exportOf(savedFile()));
    QCOMPARE(back.problems, QStringList());
    QVERIFY(back.file == savedFile());
}

// Each edit changes the order of entries and leaves their numbers alone. placedByNumber() then
// expects the original bytes.
void tst_MenuImport::placedByNumber_data()
{
    QTest::addColumn<JsonEdit>("edit");

    // The lambda is wrapped in JsonEdit because the type streamed into a row must be the type of
    // its column.
    QTest::newRow("product 1 moved to the end") << JsonEdit([](QJsonObject& json) {
        reorder(json, "products", moveFirstToEnd);
    });
    QTest::newRow("products reversed") << JsonEdit([](QJsonObject& json) { reorder(json, "products", reverse); });
    QTest::newRow("images reversed") << JsonEdit([](QJsonObject& json) { reorder(json, "images", reverse); });
    QTest::newRow("groups reversed") << JsonEdit([](QJsonObject& json) { reorder(json, "groups/list", reverse); });
    // Two lists are rotated and one is reversed, so a list placed by position would show even
    // where the others are placed by number.
    QTest::newRow("all at once") << JsonEdit([](QJsonObject& json) {
        reorder(json, "products", reverse);
        reorder(json, "images", moveFirstToEnd);
        reorder(json, "groups/list", moveFirstToEnd);
    });
}

void tst_MenuImport::placedByNumber()
{
    QFETCH(JsonEdit, edit);
    Exported exported = exportOf(savedFile());
    edit(exported.json);
    // Order is the one thing edited, so an importer that places entries by number must give
    // exactly the saved file, not merely an equivalent one.
    const Imported back = importOf(exported);
    QCOMPARE(back.problems, QStringList());
    QVERIFY(back.file == savedFile());
}

// Each row is one edit of a good export, with the complete list of problems it must cause, in
// order. Paths count from 0 while messages speak of entries from 1: products/4 is "entry 5 of the
// list".
void tst_MenuImport::refused_data()
{
    QTest::addColumn<JsonEdit>("edit");
    QTest::addColumn<QStringList>("problems");

    // Numbers of entries.
    QTest::newRow("product number missing") << JsonEdit([](QJsonObject& json) {
        // The object is taken out, changed and put back, since setAt can set a value but not
        // remove a key. Without its number the entry belongs to no product, so product 5 is
        // reported missing as well.
        QJsonObject product = jsonAt(json, "products/4").toObject();
        product.remove("number");
        setAt(json, "products/4", product);
    }) << QStringList{"products: entry 5 of the list: number: missing; it says which product the entry is",
                      "product 5: missing: no entry of products has number 5"};
    QTest::newRow("product number twice") << JsonEdit([](QJsonObject& json) {
        // Entry 5 now claims 7, which entry 7 already has. The clash is reported once, naming both
        // entries, and the number 5 that nobody claims gives the second problem.
        setAt(json, "products/4/number", 7);
    }) << QStringList{"products: number: 7 is given twice, by entries 5 and 7 of the list",
                      "product 5: missing: no entry of products has number 5"};
    QTest::newRow("product number out of range") << JsonEdit([](QJsonObject& json) {
        // Position 39 is the last of the 40 products, and 41 is the first number past the range.
        setAt(json, "products/39/number", 41);
    }) << QStringList{"products: entry 40 of the list: number: 41 is not a whole number from 1 to 40",
                      "product 40: missing: no entry of products has number 40"};
    QTest::newRow("image number twice") << JsonEdit([](QJsonObject& json) {
        // Images are numbered from 0, so position 3 held number 3. Giving it 0 makes it clash with
        // the first entry and leaves image 3 without one.
        setAt(json, "images/3/number", 0);
    }) << QStringList{"images: number: 0 is given twice, by entries 1 and 4 of the list",
                      "image 3: missing: no entry of images has number 3"};
    QTest::newRow("group index not a number") << JsonEdit([](QJsonObject& json) {
        // The text "2" holds the right digit but is not a JSON number, and it is refused rather
        // than converted.
        setAt(json, "groups/list/2/index", QStringLiteral("2"));
    }) << QStringList{"groups: list: entry 3 of the list: index: \"2\" is not a whole number from 0 to 7",
                      "group 2: missing: no entry of groups: list has index 2"};

    // Changes that would be lost without a word.
    QTest::newRow("NUL inside a name") << JsonEdit([](QJsonObject& json) {
        // The NUL is added as a QChar in the middle of the string, so that there is text after it
        // that would be lost. The message must show it escaped.
        setAt(json, "products/0/names/0", QStringLiteral("A") + QChar(0) + QStringLiteral("B"));
    }) << QStringList{"product 1: name (English): \"A\\u0000B\" holds a NUL character (\\u0000), which ends a stored "
                      "name; what follows it would be lost"};
    QTest::newRow("unit against the scale") << JsonEdit([](QJsonObject& json) {
        // The exported menu is in Fahrenheit, scale 1, so this edit changes the unit and leaves
        // the scale as it was. The two then contradict each other.
        setAt(json, "configuration/temperatureUnit", QString::fromUtf8("°C"));
    }) << QStringList{QString::fromUtf8("configuration: temperatureUnit: \"°C\", but temperatureScale 1 is °F; the "
                                        "unit follows the scale (0 for °C, 1 for °F): change temperatureScale, or "
                                        "leave temperatureUnit out")};
    QTest::newRow("an all-recipes name edited") << JsonEdit([](QJsonObject& json) {
        // Position 1 of the names is French, and the message quotes both the edited name and the
        // one the editor sets.
        setAt(json, "groups/list/0/names/1", QStringLiteral("TOUT"));
    }) << QStringList{"group 0: name (French): \"TOUT\": the all-recipes group's names are the editor's own "
                      "(\"TOUTE RECETTE\"), set at every save; they cannot be changed"};
    QTest::newRow("groupCount 0") << JsonEdit([](QJsonObject& json) {
        // The count includes the all-recipes group, so its lowest value is 1, for a menu without
        // user groups.
        setAt(json, "groups/groupCount", 0);
    }) << QStringList{"groups: groupCount: 0, not from 1 to 8: it counts the all-recipes group and the user groups "
                      "(0 to 7)"};
    QTest::newRow("groupCount 200") << JsonEdit([](QJsonObject& json) {
        setAt(json, "groups/groupCount", 200);
    }) << QStringList{"groups: groupCount: 200, not from 1 to 8: it counts the all-recipes group and the user "
                      "groups (0 to 7)",
};
    QTest::newRow("format missing") << JsonEdit([](QJsonObject& json) { json.remove("format"); })
                                    << QStringList{"menu.json: format: missing, not \"fryer menu export 1\": not a "
                                                   "menu that this export wrote"};
    QTest::newRow("format of another kind") << JsonEdit([](QJsonObject& json) {
        // Text of the right type that differs in its last character, to show that the whole format
        // string is compared.
        json.insert("format", QStringLiteral("fryer menu export 2"));
    }) << QStringList{"menu.json: format: \"fryer menu export 2\", not \"fryer menu export 1\": not a menu that this "
                      "export wrote"};

    // Names that no box of the editor takes.
    QTest::newRow("group name of 11 characters") << JsonEdit([](QJsonObject& json) {
        // One character more than the box takes, which tests the limit itself.
        setAt(json, "groups/list/2/names/0", QStringLiteral("ABCDEFGHIJK"));
    }) << QStringList{"group 2: name (English): \"ABCDEFGHIJK\": Group name has more than 10 characters"};
    QTest::newRow("group name of 27 characters") << JsonEdit([](QJsonObject& json) {
        setAt(json, "groups/list/1/names/5", QString(27, QLatin1Char('W')));
    }) << QStringList{"group 1: name (German): \"" + QString(27, QLatin1Char('W'))
                      + "\": Group name has more than 10 characters"};
    QTest::newRow("group name of two lines") << JsonEdit([](QJsonObject& json) {
        // Five characters with the line break, so well within 10: the refusal is for the second
        // line and not for the length.
        setAt(json, "groups/list/3/names/0", QStringLiteral("AB\nCD"));
    }) << QStringList{"group 3: name (English): \"AB\\nCD\": Group name has more than one line"};
    QTest::newRow("product name of 10 characters a line") << JsonEdit([](QJsonObject& json) {
        // Product 3's Katakana name also appears in takesWhatTheEditorSaves_data(), where
        // "NUGGETS" is accepted with 7 characters because Save can copy it there. Over 6
        // characters is thus refused or taken depending on where the name can have come from.
        setAt(json, "products/2/names/9", QStringLiteral("ABCDEFGHIJ"));
    }) << QStringList{"product 3: name[9] (Katakana): \"ABCDEFGHIJ\": Line 1 has more than 6 characters"};
    QTest::newRow("an enabled product without a name") << JsonEdit([](QJsonObject& json) {
        // Product 1 is enabled in the saved menu. The message depends on that, as it is the
        // enabled product that Save gives a name in every language.
        setAt(json, "products/0/names/4", QString());
    }) << QStringList{"product 1: name[4] (Portuguese): \"\": empty, but the product is enabled, and the editor's "
                      "save gives an enabled product a name in every language"};
    QTest::newRow("a user group's empty lane") << JsonEdit([](QJsonObject& json) {
        // The first position is the group and counts from 0, all recipes. The second is the lane,
        // which the message counts from 1: position 5 is lane 6.
        setAt(json, "lanes/2/5", 0);
    }) << QStringList{"lanes: group 2 lane 6: 0, but the editor's save gives every lane of a user group a product"};
}

void tst_MenuImport::refused()
{
    QFETCH(JsonEdit, edit);
    QFETCH(QStringList, problems);
    Exported exported = exportOf(savedFile());
    edit(exported.json);
    const Imported back = importOf(exported);
    // A refusal gives no file at all, and it is told apart from trouble, which stands for a file
    // that could not be read.
    QVERIFY(back.file.isEmpty());
    QVERIFY(!back.trouble);
    // "*" stands for any text.
    QVERIFY2(back.problems.size() == problems.size(), qPrintable(back.problems.join(QLatin1Char('\n'))));
    // The sizes were compared above, so back.problems[n] exists for each n here.
    for (qsizetype n = 0; n < problems.size(); ++n) {
        // escape() turns a "*" into "\*", which the replacement then turns into ".*": "a*b"
        // becomes "a.*b". The other characters keep their plain meaning, and the anchors make the
        // pattern cover the whole message.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(problems[n]).replace(QLatin1String("\\*"), QLatin1String(".*"))));
        QVERIFY2(pattern.match(back.problems[n]).hasMatch(),
                 qPrintable(back.problems[n] + QStringLiteral("\n  expected ") + problems[n]));
    }
}

// A QJsonObject holds a key once, so this case cannot be made with a JsonEdit. The exported text
// is edited instead and imported as bytes.
void tst_MenuImport::keyGivenTwice()
{
    const Exported exported = exportOf(savedFile());
    QByteArray text = exported.text();
    // The first product's cook temperature given again, the first value kept in front.
    const qsizetype at = text.indexOf("\"cookTemp\": 353");
    // indexOf gives -1 when the text is not there, for instance after a change of the default
    // temperature or of the export's spacing; inserting at -1 would test nothing.
    QVERIFY(at > 0);
    text.insert(at, "\"cookTemp\": 340,\n            ");
    const Imported back = importOf(text, exported.source());
    // The problem names the place by its path, products/0, and not by a product number.
    QCOMPARE(back.problems, QStringList{"products/0: \"cookTemp\" is given twice; a JSON reader keeps one of them "
                                        "without a word: give each key once"});
    QVERIFY(back.file.isEmpty());
}

void tst_MenuImport::malformedJson()
{
    const Exported exported = exportOf(savedFile());
    // Cutting off the last bytes removes the closing brace, so the parser meets the end of the
    // text too early. The import function is called directly to look at the menu and trouble
    // members of its result.
    const MenuImportResult result = MenuImport_fromJson(exported.text().chopped(5), exported.source(), false);
    QVERIFY(!result.menu);
    QVERIFY(!result.trouble); // refused (exit 1), not a file that could not be read
    QCOMPARE(result.problems.size(), 1);
    // Only the beginning is compared; the rest of the message is left open.
    QVERIFY(result.problems.first().startsWith(QStringLiteral("menu.json: not JSON: ")));
}

// The counterpart of refused_data(): values that typing would not allow but that the editor's own
// copying can leave in a saved menu. The path column says which value to look for after the round
// trip.
void tst_MenuImport::takesWhatTheEditorSaves_data()
{
    QTest::addColumn<JsonEdit>("edit");
    QTest::addColumn<QString>("path");

    // Save copies the English name into an empty Katakana one, where typing
    // allows 6 characters a line.
    QTest::newRow("Katakana holding a copied Latin name") << JsonEdit([](QJsonObject& json) {
        setAt(json, "products/2/names/9", QStringLiteral("NUGGETS"));
    }) << "products/2/names/9";
    // Save's copies are not checked against the other products' names.
    QTest::newRow("a name twice in one language") << JsonEdit([](QJsonObject& json) {
        // The name is read from the same export, so the two products share it whatever the default
        // name is.
        setAt(json, "products/1/names/0", jsonAt(json, "products/0/names/0"));
    }) << "products/1/names/0";
    // Naming a group copies its name into the languages without one: a name
    // typed while English is the input language reaches Spanish, whose box
    // holds 9.
    QTest::newRow("10 characters in Spanish, copied") << JsonEdit([](QJsonObject& json) {
        setAt(json, "groups/list/3/names/3", QStringLiteral("ABCDEFGHIJ"));
    }) << "groups/list/3/names/3";
    // Reserved in English, typed in French and copied into English.
    QTest::newRow("a name reserved in its language, copied") << JsonEdit([](QJsonObject& json) {
        setAt(json, "groups/list/2/names/0", QStringLiteral("ALL RECIPE"));
    }) << "groups/list/2/names/0";
}

void tst_MenuImport::takesWhatTheEditorSaves()
{
    QFETCH(JsonEdit, edit);
    QFETCH(QString, path);
    Exported exported = exportOf(savedFile());
    edit(exported.json);
    const Imported back = importOf(exported);
    QCOMPARE(back.problems, QStringList());
    // Exported again, the file says what was imported.
    QCOMPARE(jsonAt(exportOf(back.file).json, path), jsonAt(exported.json, path));
}

QTEST_GUILESS_MAIN(tst_MenuImport)
#include "tst_menuimport.moc"
