// cbrtool lint: one small menu per warning, made from a menu the editor saved,
// and the conventions of the command line.
#include "CbrToolFixture.h"
#include "text/NameText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace CbrToolFixture;
using namespace MenuFileFixture;

namespace {

using MenuEdit = std::function<void(TestMenu&)>;

// Works on a copied list, so clearing the menu's images does not touch the pictures still to be
// added back. Adding them in the old order keeps each picture at its index, and the products'
// imageIndex values stay right. The index must already exist in the list.
void replacePicture(TestMenu& menu, int index, const QImage& picture)
{
    QList<QImage> pictures = menu.images.images();
    pictures[index] = picture;
    menu.images.clear();
    for (const QImage& each : pictures)
        menu.images.add(each);
}

} // namespace

// Qt Test identifies the type of a data column by its metatype, so addColumn and QFETCH can then
// carry a MenuEdit. The macro has to stand at global scope, after the anonymous namespace is
// closed.
Q_DECLARE_METATYPE(MenuEdit)

class tst_CbrToolLint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void editorSavedMenuGivesNone();
    void builtInDefaultGivesWhatTheHelpSays();
    // Qt Test does not run a slot ending in _data as a test of its own; it calls it to get the
    // rows for the slot of the same name without the suffix.
    void oneFixturePerWarning_data();
    void oneFixturePerWarning();
    void manyFilesStrictAndExitCodes();
    void json();

private:
    QString put(const QString& name, const QByteArray& bytes);
    QString fixture(const QString& name, const MenuEdit& edit);
    QTemporaryDir dir_;
};

void tst_CbrToolLint::initTestCase()
{
    // When initTestCase fails, Qt Test runs none of the test functions, so the others can use dir_
    // without checking it again.
    QVERIFY(dir_.isValid());
}

QString tst_CbrToolLint::put(const QString& name, const QByteArray& bytes)
{
    const QString path = dir_.filePath(name);
    // QVERIFY expands to a bare return and cannot be used in a function that returns a value.
    // qFatal ends the whole test program instead, so no test goes on with a file that was not
    // written.
    if (!writeBytes(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Gets its menu from editorSavedDefault on each call, changes it in memory and writes it out. The
// edit sets fields directly, so it can store values that the editor itself would not accept.
QString tst_CbrToolLint::fixture(const QString& name, const MenuEdit& edit)
{
    auto menu = editorSavedDefault();
    // An empty edit leaves the menu as saved; calling an empty std::function would throw
    // std::bad_function_call.
    if (edit)
        edit(*menu);
    return put(name, writtenBytes(*menu));
}

void tst_CbrToolLint::editorSavedMenuGivesNone()
{
    const QString file = fixture("saved.cbr", {});
    const Run run = cbrtool({"lint", file});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, file + ": no warnings\n");
    QCOMPARE(run.exitCode, 0);
    // With no warnings to report, --strict leaves the exit code at 0.
    QCOMPARE(cbrtool({"lint", "--strict", file}).exitCode, 0);
}

void tst_CbrToolLint::builtInDefaultGivesWhatTheHelpSays()
{
    const QString file = dir_.filePath("default.cbr");
    QCOMPARE(cbrtool({"default", "-o", file}).exitCode, 0);
    const Run run = cbrtool({"lint", file});
    QCOMPARE(run.exitCode, 0);
    // The whole output is compared, so the wording, the order and the total are all fixed here:
    // one line for the empty ALL RECIPE lanes plus one for each of three groups makes 4.
    QCOMPARE(run.out, file + ": ALL RECIPE, lanes 1-24: no product; the editor saves the menu only when every ALL "
                             "RECIPE lane has one\n"
                    + file + ": group 1 (BREAKFAST): no enabled product is a member\n"
                    + file + ": group 2 (LUNCH): no enabled product is a member\n"
                    + file + ": group 3 (CHANGEOVER): no enabled product is a member\n"
                    + file + ": 4 warnings\n");
    // The help text quotes the same total, so a change to the default menu or to the checks that
    // alters the count must also change the help.
    const QString help = cbrtool({"--help"}).out;
    QVERIFY(help.contains("The built-in default (cbrtool default) gives 4 warnings"));
}

void tst_CbrToolLint::oneFixturePerWarning_data()
{
    // The column names must match the QFETCH calls in oneFixturePerWarning. Warnings are written
    // without the file name and line end, in the order they are printed. An empty kind marks a row
    // that expects no warning.
    QTest::addColumn<MenuEdit>("edit");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("warnings");
    // The message "pictures 0 to 16" below depends on this count.
    Q_ASSERT(editorSavedDefault()->images.count() == 17);

    // Array indexes start at 0 but messages number products from 1, so products[2] is product 3.
    // Image 0 counts as no picture, although the menu does have a picture 0.
    QTest::newRow("no picture") << MenuEdit([](TestMenu& m) { m.library->products[2].imageIndex = 0; })
                                << "no-picture"
                                << QStringList{"product 3 (CHICKEN NUGGETS): enabled without a picture (image 0)"};
    QTest::newRow("a picture the menu lacks")
        << MenuEdit([](TestMenu& m) { m.library->products[2].imageIndex = 30; }) << "no-picture"
        << QStringList{"product 3 (CHICKEN NUGGETS): enabled, and its picture 30 is not in the menu, which has "
                       "pictures 0 to 16"};
    QTest::newRow("a name missing")
        << MenuEdit([](TestMenu& m) {
               // Both gaps are gathered into one warning. The product keeps its name in other
               // languages, so the message can still label it.
               Utility_setNameField(m.library->products[3].name[5], QString());
               Utility_setNameField(m.library->products[3].name[9], QString());
           })
        << "missing-name" << QStringList{"product 4 (CRISPY CHICKEN): enabled without a name in German, Katakana"};
    QTest::newRow("a lane holding a disabled product")
        << MenuEdit([](TestMenu& m) {
               // The first index is the group, with 0 for ALL RECIPE, and the second is the lane
               // counted from 0, so 4 and 6 are lanes 5 and 7. The stored value is a product
               // number counted from 1. Lanes with the same problem share one warning.
               m.library->lanes.laneProducts[0][4] = 20;
               m.library->lanes.laneProducts[0][6] = 20;
           })
        << "lane-product" << QStringList{"ALL RECIPE, lanes 5, 7: product 20, which is disabled"};
    // One change sets off two kinds of warning: four about lanes and three about groups without
    // members. The kind column names only one of them, which is enough for the JSON check.
    QTest::newRow("a product disabled after it was chosen")
        << MenuEdit([](TestMenu& m) {
               m.library->products[0].enabled = 0; // product 1 stays in the lanes...
           })
        << "lane-product"
        << QStringList{"ALL RECIPE, lanes 1-24: product 1 (FRENCH FRIES), which is disabled",
                       "group 1 (BREAKFAST), lanes 1-24: product 1 (FRENCH FRIES), which is disabled",
                       "group 2 (LUNCH), lanes 1-24: product 1 (FRENCH FRIES), which is disabled",
                       "group 3 (CHANGEOVER), lanes 1-24: product 1 (FRENCH FRIES), which is disabled",
                       // ...and the groups have no member left.
                       "group 1 (BREAKFAST): no enabled product is a member",
                       "group 2 (LUNCH): no enabled product is a member",
                       "group 3 (CHANGEOVER): no enabled product is a member"};
    QTest::newRow("a lane holding a nameless product")
        << MenuEdit([](TestMenu& m) {
               // products[24] is product 25. It gets a picture and ordinary cooking values so that
               // the missing name is the only thing wrong with it; without the picture, for
               // instance, the no-picture warning would appear too.
               Product& p = m.library->products[24];
               p.enabled = 1;
               p.imageIndex = 1;
               p.cookTime = 100;
               p.cookTemp = 350;
               m.library->lanes.laneProducts[0][23] = 25;
           })
        << "lane-product"
        << QStringList{"product 25: enabled without a name in any language (the editor's save disables it)",
                       "ALL RECIPE, lane 24: product 25, which is empty (no name)"};
    // A lane value of 0 means no product. Indexes 2 and 3 are lanes 3 and 4.
    QTest::newRow("an all-recipes lane without a product")
        << MenuEdit([](TestMenu& m) { m.library->lanes.laneProducts[0][2] = m.library->lanes.laneProducts[0][3] = 0; })
        << "lane-product"
        << QStringList{"ALL RECIPE, lanes 3, 4: no product; the editor saves the menu only when every ALL RECIPE "
                       "lane has one"};
    QTest::newRow("a lane value naming no product")
        << MenuEdit([](TestMenu& m) { m.library->lanes.laneProducts[3][9] = 45; }) << "lane-product"
        << QStringList{"group 3 (CHANGEOVER), lane 10: 45 names no product"};
    // Bit n of groupMask stands for group n, so clearing bit 2 takes product 1 out of group 2. The
    // complement is computed as an int, hence the cast back to uint8_t. The group's lanes still
    // hold product 1, and that alone gives no warning.
    QTest::newRow("a group without a member")
        << MenuEdit([](TestMenu& m) { m.library->products[0].groupMask &= uint8_t(~(1u << 2)); }) << "empty-group"
        << QStringList{"group 2 (LUNCH): no enabled product is a member"};
    QTest::newRow("a group ON without lanes")
        << MenuEdit([](TestMenu& m) {
               // Both steps are needed: the warning is for a group that is ON while all its lanes
               // are empty. Unlike ALL RECIPE, group 1 gets no separate warning about lanes
               // without a product.
               m.groups->groupEnabled[1] = 1;
               std::fill_n(m.library->lanes.laneProducts[1], kLaneCount, uint8_t(0));
           })
        << "group-on-without-lanes" << QStringList{"group 1 (BREAKFAST): ON, but none of its lanes holds a product"};
    QTest::newRow("one name, other values")
        << MenuEdit([](TestMenu& m) {
               // Gives product 2 the Spanish name that product 1 already has. The line break
               // inside the name is shown as a space in the message.
               Utility_setNameField(m.library->products[1].name[3], QStringLiteral("PATATAS\nFRITAS"));
           })
        << "same-name-different-values"
        << QStringList{"products 1 and 2: both named \"PATATAS FRITAS\" in Spanish, but their cookTemp, cookTime, "
                       "cookFlex, holdTime differ"};
    // The bounds are a quarter of the lower quartile and four times the upper: 87.5 / 4 = 21.9 and
    // 202.5 * 4 = 810, printed as 00:22 and 13:30. The shortest time, 25 s, is still inside; 1800
    // s is not.
    QTest::newRow("a cook time out of the usual range")
        << MenuEdit([](TestMenu& m) { m.library->products[4].cookTime = 1800; }) << "unusual-value"
        // Cook times sorted: 25 70 70 70 105 125 130 165 | 165 170 180 195 210 255 375 1800;
        // quartiles 87.5 and 202.5, so 21.9 s to 810 s is usual.
        << QStringList{"product 5 (FISH FILLET): cook time 30:00 is outside this menu's usual range, 00:22 to 13:30"};
    // A blanch and a fry in one menu are a normal recipe.
    QTest::newRow("a blanch among fries")
        << MenuEdit([](TestMenu& m) { m.library->products[5].cookTemp = 300; }) << "" << QStringList{};
    // The bounds are three quarters and four thirds of the median: 363 * 3/4 = 272.25 and 363 *
    // 4/3 = 484. The 300 of the row before lies inside them, and 35 lies far below.
    QTest::newRow("a temperature out of the usual range")
        << MenuEdit([](TestMenu& m) { m.library->products[5].cookTemp = 35; }) << "unusual-value"
        // 35 353 353 363 ... 363: the median is 363, so 272 to 484 °F is usual.
        << QStringList{u"product 6 (CHICKEN STRIPS): cook temperature 35°F is outside this menu's usual range, "
                       u"272°F to 484°F"_qs};
    QTest::newRow("a value outside the editor's range")
        << MenuEdit([](TestMenu& m) { m.library->products[5].cookFlex = 200; }) << "outside-editor-range"
        << QStringList{"product 6 (CHICKEN STRIPS): cookFlex 200 is outside what the editor accepts: Value is out of "
                       "valid range! Valid range is from 0 to 9"};
    // Setting every flag gives seven warnings, because group 1 is accepted as the one that is ON.
    // Groups without a name are shown by number alone.
    QTest::newRow("every group ON")
        << MenuEdit([](TestMenu& m) { std::fill(std::begin(m.groups->groupEnabled), std::end(m.groups->groupEnabled), 1); })
        << "outside-editor-range"
        // Group 0 is never ON, and group 1 is the one ON that the others' flags contradict.
        << QStringList{"ALL RECIPE: flag 1 is outside what the editor sets: the all-recipes group is never turned ON",
                       "group 2 (LUNCH): flag 1 is outside what the editor sets: group 1 is ON already; turning a "
                       "group ON turns every other OFF",
                       "group 3 (CHANGEOVER): flag 1 is outside what the editor sets: group 1 is ON already; turning "
                       "a group ON turns every other OFF",
                       "group 4: flag 1 is outside what the editor sets: group 1 is ON already; turning a group ON "
                       "turns every other OFF",
                       "group 5: flag 1 is outside what the editor sets: group 1 is ON already; turning a group ON "
                       "turns every other OFF",
                       "group 6: flag 1 is outside what the editor sets: group 1 is ON already; turning a group ON "
                       "turns every other OFF",
                       "group 7: flag 1 is outside what the editor sets: group 1 is ON already; turning a group ON "
                       "turns every other OFF"};
    // The second shake time counts from the first shake, not from the start of the cook: 30 + 220
    // = 250 s, which leaves 5 of the 255 s.
    QTest::newRow("shakes leaving too little at the end")
        << MenuEdit([](TestMenu& m) { m.library->products[6].shakeTime2 = 220; }) << "short-end"
        << QStringList{"product 7 (CHICKEN WINGS): the shakes leave 5 s of the cook time at the end (cook time "
                       "04:15, shake 1 00:30, shake 2 03:40); less than 10 s"};
    // Pictures are numbered from 0, as in the image list, while products are numbered from 1. The
    // warning also names the products that use either copy.
    QTest::newRow("identical pictures")
        << MenuEdit([](TestMenu& m) { replacePicture(m, 5, m.images.at(3)); }) << "identical-pictures"
        << QStringList{"pictures 3, 5 are identical (used by products 3, 5)"};
    QTest::newRow("an almost blank picture")
        << MenuEdit([](TestMenu& m) {
               // A new QImage has undefined contents until it is filled, so the fill must come
               // before the pixels are drawn.
               QImage picture(70, 70, QImage::Format_RGB32);
               picture.fill(QColor(200, 40, 40));
               for (int x = 0; x < 60; ++x)
                   picture.setPixel(x, 10, qRgb(0, 0, 0)); // 60 of 4900 pixels: 98.8% one colour
               replacePicture(m, 9, picture);
           })
        << "blank-picture"
        << QStringList{"picture 9 is almost blank: 98.7% of its pixels are one colour (used by product 9)"};
    // Two percent of 4900 pixels is 98. The row before draws 60 and is reported; this one draws
    // 140 and is not.
    QTest::newRow("a picture with a little more than 2% drawn")
        << MenuEdit([](TestMenu& m) {
               QImage picture(70, 70, QImage::Format_RGB32);
               picture.fill(QColor(200, 40, 40));
               for (int x = 0; x < 70; ++x)
                   for (int y = 0; y < 2; ++y)
                       picture.setPixel(x, y, qRgb(0, 0, 0)); // 140 of 4900: 97.1% one colour
               replacePicture(m, 9, picture);
           })
        << "" << QStringList{};
}

void tst_CbrToolLint::oneFixturePerWarning()
{
    QFETCH(MenuEdit, edit);
    QFETCH(QString, kind);
    QFETCH(QStringList, warnings);
    // Each row writes the same file name again, so a row must not rely on the file of an earlier
    // one.
    const QString file = fixture("fixture.cbr", edit);
    const Run run = cbrtool({"lint", file});
    QCOMPARE(run.err, QString());
    // Warnings alone do not change the exit code; that takes --strict.
    QCOMPARE(run.exitCode, 0);
    QString expected;
    for (const QString& warning : warnings)
        expected += file + ": " + warning + "\n";
    // The closing line has three forms: no warnings, 1 warning, or a number with the plural.
    expected += file + (warnings.isEmpty() ? QStringLiteral(": no warnings\n")
                                           : QStringLiteral(": %1 warning%2\n").arg(warnings.size()).arg(warnings.size() == 1 ? "" : "s"));
    QCOMPARE(run.out, expected);
    if (!kind.isEmpty()) {
        const Run json = cbrtool({"lint", file, "--json"});
        // If the output were not valid JSON, the chain would end in an empty array and the size
        // comparison would fail, without a crash.
        const QJsonArray list = QJsonDocument::fromJson(json.out.toUtf8()).array().at(0)["warnings"].toArray();
        QCOMPARE(list.size(), warnings.size());
        // Looks for at least one match, since a row can produce warnings of several kinds.
        QVERIFY(std::any_of(list.begin(), list.end(), [&kind](const QJsonValue& w) { return w["kind"] == kind; }));
    }
}

void tst_CbrToolLint::manyFilesStrictAndExitCodes()
{
    const QString clean = fixture("clean.cbr", {});
    const QString warned = fixture("warned.cbr", [](TestMenu& m) {
        m.library->products[2].imageIndex = 0;
        m.library->products[6].shakeTime2 = 220;
    });
    QByteArray damaged = fileBytes(clean);
    // Flipping one bit is certain to change the byte and keeps the file's length.
    damaged[1000] = char(damaged[1000] ^ 0x40); // product 2's CRC fails: the editor refuses it
    const QString refused = put("refused.cbr", damaged);
    const QString missing = dir_.filePath("missing.cbr");

    const Run two = cbrtool({"lint", clean, warned});
    QCOMPARE(two.exitCode, 0);
    // One line for the clean file; two warnings and their total for the other.
    QCOMPARE(two.out.count('\n'), 1 + 3);
    QVERIFY(two.out.startsWith(clean + ": no warnings\n" + warned + ": product 3"));
    QVERIFY(two.out.endsWith(warned + ": 2 warnings\n"));
    // One file with warnings among several is enough for exit code 1 under --strict.
    QCOMPARE(cbrtool({"lint", "--strict", clean, warned}).exitCode, 1);
    QCOMPARE(cbrtool({"lint", "--strict", clean}).exitCode, 0);
    QCOMPARE(cbrtool({"lint", "-q", "--strict", warned}).out, QString());

    // A refused file is reported on the error stream and gives exit code 1 even without --strict,
    // but the files after it are still linted.
    const Run bad = cbrtool({"lint", refused, clean});
    QCOMPARE(bad.exitCode, 1);
    QVERIFY2(bad.err.startsWith("cbrtool: " + refused + ": not linted: the editor would not open it: "), qPrintable(bad.err));
    QCOMPARE(bad.out, clean + ": no warnings\n");
    // The missing file's code 2 wins over the refused file's 1, although the refused file comes
    // later.
    const Run gone = cbrtool({"lint", missing, refused, clean});
    QCOMPARE(gone.exitCode, 2);
    QVERIFY(gone.err.startsWith("cbrtool: " + missing + ": cannot be opened"));
    // Standard input, as the other commands read it.
    const Run piped = cbrtool({"lint", "-"}, fileBytes(warned));
    // The bytes passed as the second argument arrive on standard input, and "-" stands in for the
    // file name in the output.
    QCOMPARE(piped.exitCode, 0);
    QVERIFY(piped.out.endsWith("-: 2 warnings\n"));
}

void tst_CbrToolLint::json()
{
    const QString warned = fixture("json.cbr", [](TestMenu& m) {
        m.library->lanes.laneProducts[0][4] = 20;
        Utility_setNameField(m.library->products[1].name[3], QStringLiteral("PATATAS\nFRITAS"));
    });
    const QString missing = dir_.filePath("none.cbr");
    const Run run = cbrtool({"lint", warned, missing, "--json"});
    // The missing file sets the exit code to 2, yet the output is still complete JSON with one
    // entry for each file, in command line order.
    QCOMPARE(run.exitCode, 2);
    const QJsonArray files = QJsonDocument::fromJson(run.out.toUtf8()).array();
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0]["file"].toString(), warned);
    QCOMPARE(files[0]["ok"].toBool(), true);
    const QJsonArray warnings = files[0]["warnings"].toArray();
    QCOMPARE(warnings.size(), 2);
    // Comparing the whole object means that an extra or missing key fails too. Lanes are numbered
    // from 1 as in the messages, so index 4 becomes 5.
    QCOMPARE(warnings[0].toObject(),
             (QJsonObject{{"kind", "lane-product"}, {"group", 0}, {"lanes", QJsonArray{5}}, {"laneValue", 20},
                          {"message", "ALL RECIPE, lane 5: product 20, which is disabled"}}));
    QCOMPARE(warnings[1]["kind"].toString(), "same-name-different-values");
    QCOMPARE(warnings[1]["products"].toArray(), (QJsonArray{1, 2}));
    QCOMPARE(warnings[1]["languages"].toArray(), (QJsonArray{"Spanish"}));
    // Array comparison depends on order, so the order of the field names is fixed as well.
    QCOMPARE(warnings[1]["fields"].toArray(), (QJsonArray{"cookTemp", "cookTime", "cookFlex", "holdTime"}));
    QCOMPARE(files[1]["ok"].toBool(), false);
    // The reason stands alone here, without the program and file name that begin the line on the
    // error stream.
    QVERIFY(files[1]["reason"].toString().startsWith("cannot be opened"));
}

// Creates a QCoreApplication, so the tests need no display; QImage works without a GUI
// application. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(tst_CbrToolLint)
#include "tst_cbrtool_lint.moc"
