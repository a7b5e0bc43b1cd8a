// cbrtool names: the names of a menu out to CSV and back in by the editor's
// name rules, directly and through LibreOffice Calc.
#include "CbrToolFixture.h"
#include "text/NameText.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace CbrToolFixture;
using namespace MenuFileFixture;

namespace {

using Rows = QList<QStringList>;

// The position in this list is the language index of the records: German is 5 and Katakana 9, as
// in name[5] and name[9]. The order has to follow the records, because tableOf() puts
// name[language] under the head at the same position.
const QStringList kLanguages{"English", "French",  "FrenchCanadian", "Spanish", "Portuguese",
                             "German",  "Swedish", "Russian",        "Italian", "Katakana"};

// The table a menu's names make: the heads, 40 product rows, then the groups
// by index, the all-recipes group first.
Rows tableOf(const TestMenu& menu)
{
    // The heads take index 0, so product n is rows[n] and group g is rows[41 + g]. Counted as a
    // spreadsheet does, from 1, product 1 is in row 2, the all-recipes group in row 42 and group 3
    // in row 45. The row numbers in the edits and in the expected messages rest on this.
    Rows rows{QStringList{"Slot", "Enabled"} + kLanguages};
    for (int slot = 0; slot < kProductCount; ++slot) {
        const Product& product = menu.library->products[slot];
        QStringList row{QString::number(slot + 1), product.enabled ? "yes" : "no"};
        for (int language = 0; language < kLanguageCount; ++language)
            row.append(Utility_convertUtf8ToUnicode(product.name[language]));
        rows.append(row);
    }
    // The bound is inclusive because groupCount leaves out the all-recipes group at index 0: a
    // count of 3 gives four rows.
    for (int group = 0; group <= menu.groups->groupCount; ++group) {
        QStringList row{group == 0 ? QStringLiteral("ALL RECIPE") : QStringLiteral("Group %1").arg(group),
                        menu.groups->groupEnabled[group] == 1 ? "ON" : "OFF"};
        // Group names are indexed by language first and group second, whereas a product holds its
        // own names by language.
        for (int language = 0; language < kLanguageCount; ++language)
            row.append(Utility_convertUtf8ToUnicode(menu.groups->groupName[language][group]));
        rows.append(row);
    }
    return rows;
}

// CSV as a spreadsheet might save it. quoteAll quotes every cell; otherwise
// only those RFC 4180 asks for (and those that start or end with a space).
QByteArray csvOf(const Rows& rows, QChar separator = ',', const QString& end = "\r\n", bool bom = true,
                 bool quoteAll = false)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row) {
            // A semicolon or a tab brings quotes even when the separator is a comma.
            // exportWritesTheTable() compares this text with the tool's byte for byte, so the
            // condition also states which cells export has to quote.
            const bool quote = quoteAll || cell.contains(QRegularExpression(QStringLiteral("[\",;\\t\\r\\n]")))
                            || cell.startsWith(' ') || cell.endsWith(' ');
            // Inner quotes are doubled before the outer pair is added: A "B",C; becomes "A
            // ""B"",C;". The copy is needed because replace() changes the string it is called on
            // and cell is const.
            cells.append(quote ? '"' + QString(cell).replace("\"", "\"\"") + '"' : cell);
        }
        // The line end follows each row, the last one too, so the text closes with it.
        text += cells.join(separator) + end;
    }
    return (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

// A menu whose names test the quoting and the keeping of bytes: separators
// and quotes, spaces at the ends, bytes behind a NUL, bytes that are not UTF-8.
std::unique_ptr<TestMenu> oddMenu()
{
    auto menu = makeDefaultMenu();
    Product* products = menu->library->products;
    Utility_setNameField(products[4].name[0], QStringLiteral("A \"B\",C;"));
    Utility_setNameField(products[5].name[1], QStringLiteral(" LEAD"));
    // Seven bytes are A, B, the NUL and "junk"; the literal's own terminator is not copied. A
    // plain string copy would stop at the NUL and never put the bytes behind it in place.
    std::memcpy(products[6].name[2], "AB\0junk", 7);
    // Here the fifth byte is the terminator. 0xC3 opens a two-byte UTF-8 sequence, but "(" cannot
    // continue one, so the name has no exact form as text and only its original bytes can give it
    // back.
    std::memcpy(products[7].name[3], "X\xC3(Y", 5);
    Utility_setNameField(products[30].name[9], QStringLiteral(u"ト\nリ"));
    Utility_setNameField(menu->groups->groupName[5][2], QStringLiteral("G\"1;"));
    // The lanes get the numbers 1 to 16 in turn: lane 0 gets 1, lane 15 gets 16, and a lane 16
    // would start at 1 again.
    for (int lane = 0; lane < kLaneCount; ++lane)
        menu->library->lanes.laneProducts[0][lane] = uint8_t(lane % 16 + 1);
    return menu;
}

// The cells a translator changes, and what they come to in the menu.
struct Edit {
    // Row n is rows[n - 1] of the table, so an edit of row 1 renames a column head.
    int row; // as the spreadsheet counts: the heads are row 1
    // Must be a head that the table has when the edit is applied, since applyEdits() uses the
    // position found without checking it.
    QString column;
    QString cell;
};

// Changes the table in place, in list order. The column is looked up in the heads anew for each
// edit, so once an edit has renamed a head, later ones would have to use the new name.
void applyEdits(Rows& rows, const QList<Edit>& edits)
{
    for (const Edit& edit : edits)
        rows[edit.row - 1][int(rows[0].indexOf(edit.column))] = edit.cell;
}

// Ten cells, which is the count importTakesTheTranslation() expects in the tool's message. The
// swap passes only if duplicates are judged on the names as they stand after the whole table: row
// 6 takes a name that product 4 gives up in another row. Clearing needs the words "(clear name)"
// because an empty cell means no change.
const QList<Edit> kTranslation{
    {2, "German", "POMMES\nFRITTES"},      // product 1, two lines
    {3, "Katakana", u"リング"_qs},           // product 2
    {4, "Russian", u"НАГГЕТСЫ"_qs},          // product 3
    {5, "French", "(clear name)"},          // product 4: cleared
    {6, "English", "CRISPY\nCHICKEN"},      // products 4 and 5 swap their English names
    {5, "English", "FISH\nFILLET"},
    {7, "Spanish", "TIRAS \"X\""},          // product 6, with quotes
    {8, "Italian", "ALI,POLLO"},           // product 7, with a comma
    {44, "German", "MITTAGS"},              // group 2
    {45, "Katakana", u"チェンジ"_qs},          // group 3
};

// What kTranslation makes of the default menu, done to the records directly.
std::unique_ptr<TestMenu> translatedDefault()
{
    // Has to be kept in step with kTranslation by hand. A product in row r is p[r - 2] and a group
    // in row r has index r - 42: row 2, German becomes p[0].name[5], and row 44, German becomes
    // groupName[5][2].
    auto menu = makeDefaultMenu();
    Product* p = menu->library->products;
    Utility_setNameField(p[0].name[5], QStringLiteral("POMMES\nFRITTES"));
    Utility_setNameField(p[1].name[9], QStringLiteral(u"リング"));
    Utility_setNameField(p[2].name[7], QStringLiteral(u"НАГГЕТСЫ"));
    // An empty string is what "(clear name)" comes to in the record.
    Utility_setNameField(p[3].name[1], QString());
    Utility_setNameField(p[4].name[0], QStringLiteral("CRISPY\nCHICKEN"));
    Utility_setNameField(p[3].name[0], QStringLiteral("FISH\nFILLET"));
    Utility_setNameField(p[5].name[3], QStringLiteral("TIRAS \"X\""));
    Utility_setNameField(p[6].name[8], QStringLiteral("ALI,POLLO"));
    Utility_setNameField(menu->groups->groupName[5][2], QStringLiteral("MITTAGS"));
    Utility_setNameField(menu->groups->groupName[9][3], QStringLiteral(u"チェンジ"));
    return menu;
}

} // namespace

// Makes the type known to Qt's metatype system, through which QTest stores the "edits" column of
// importRefuses_data(). The macro belongs outside any namespace, so it follows the unnamed one.
Q_DECLARE_METATYPE(QList<Edit>)

class tst_CbrToolNames : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exportWritesTheTable();
    // Qt Test pairs a slot with its _data slot by name: the _data slot fills the table, then the
    // test runs once for each row. Renaming one means renaming the other.
    void roundTripIsByteIdentical_data();
    void roundTripIsByteIdentical();
    void importTakesTheTranslation_data();
    void importTakesTheTranslation();
    void importRefuses_data();
    void importRefuses();
    void tablesThatAreNotCsv_data();
    void tablesThatAreNotCsv();
    void usageErrors_data();
    void usageErrors();
    void roundTripThroughLibreOffice();

private:
    QString put(const QString& name, const QByteArray& bytes);
    // Shared by the tests and by all their data rows, and deleted along with the test object.
    // Files of the same name are overwritten from row to row, so a test that checks an output
    // removes the old one first or uses a name that should never be written.
    QTemporaryDir dir_;
};

void tst_CbrToolNames::initTestCase()
{
    QVERIFY(dir_.isValid());
}

QString tst_CbrToolNames::put(const QString& name, const QByteArray& bytes)
{
    const QString path = dir_.filePath(name);
    // qFatal() ends the program, as nothing after a failed write would mean much. QVERIFY is no
    // use here: on failure it returns without a value, which a function returning QString cannot
    // do.
    if (!writeBytes(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_CbrToolNames::exportWritesTheTable()
{
    auto menu = oddMenu();
    const QString file = put("odd.cbr", writtenBytes(*menu));
    const QString table = dir_.filePath("odd.csv");
    const Run run = cbrtool({"names", "export", file, "-o", table});
    // Standard error is compared before the exit code, so that a failed run shows the tool's own
    // message in the test log and not just a number. The import tests keep the same order.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString());
    const QByteArray csv = fileBytes(table);
    // The form: a byte order mark, the heads, CR LF after every record.
    QVERIFY(csv.startsWith("\xEF\xBB\xBFSlot,Enabled,English,French,FrenchCanadian,Spanish,Portuguese,German,"
                           "Swedish,Russian,Italian,Katakana\r\n"));
    // A line break within a name is a bare LF inside quotes, while records end in CR LF. The
    // leading CR LF in the pattern ties the match to the start of a record.
    QVERIFY(csv.contains("\r\n1,yes,\"FRENCH\nFRIES\",\"POMMES\nFRITES\","));
    // A disabled product without names still gets its row: ten commas for ten empty names.
    QVERIFY(csv.contains("\r\n17,no,,,,,,,,,,\r\n"));
    QVERIFY(csv.contains("\r\nALL RECIPE,OFF,ALL RECIPE,TOUTE RECETTE,"));
    QVERIFY(csv.contains("\r\n5,yes,\"A \"\"B\"\",C;\","));
    QVERIFY(csv.endsWith(u"Group 3,OFF,CHANGEOVER,CHANGMNT,CHANGMNT,CAMBIO,TROCAR,WECHSEL,OVERLAMNA,СМЕНАМЕНЮ,"
                         u"CAMBIO,チェンジオーバー\r\n"_qs.toUtf8()));
    // And every cell: 40 products, the all-recipes group and the 3 user groups.
    const Rows expected = tableOf(*menu);
    // The size is checked with literal numbers because tableOf() takes its counts from the
    // constants and the menu; a table that came out short would otherwise be compared unnoticed.
    QCOMPARE(expected.size(), 1 + 40 + 1 + 3);
    QCOMPARE(csv, csvOf(expected));
}

void tst_CbrToolNames::roundTripIsByteIdentical_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("the default menu") << writtenBytes(*makeDefaultMenu());
    QTest::newRow("odd names and bytes") << writtenBytes(*oddMenu());
    // Import has to return a file of the earlier revision in that same form, since the test
    // compares the output with the input byte for byte.
    QTest::newRow("the earlier revision") << earlierRevisionOf(writtenBytes(*oddMenu()));
}

void tst_CbrToolNames::roundTripIsByteIdentical()
{
    QFETCH(QByteArray, file);
    const QString menu = put("trip.cbr", file);
    const QString csv = dir_.filePath("trip.csv");
    const QString out = dir_.filePath("trip-out.cbr");
    QFile::remove(out);
    QCOMPARE(cbrtool({"names", "export", menu, "-o", csv}).exitCode, 0);
    const Run run = cbrtool({"names", "import", csv, menu, "-o", out});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // With nothing to change, import still succeeds and still writes the output file.
    QCOMPARE(run.out, out + ": 0 names changed\n");
    QVERIFY(fileBytes(out) == file);
}

void tst_CbrToolNames::importTakesTheTranslation_data()
{
    QTest::addColumn<QByteArray>("csv");
    Rows rows = tableOf(*makeDefaultMenu());
    applyEdits(rows, kTranslation);
    QTest::newRow("as exported: BOM, commas, CR LF") << csvOf(rows);
    // The command line is the same for each of these tables and names no separator, so import has
    // to find it, the line ends and the encoding mark from the table itself.
    QTest::newRow("semicolons, LF, no BOM, every cell quoted") << csvOf(rows, ';', "\n", false, true);
    // The first replace() turns each LF into CR LF, which also makes CR CR LF of the record ends;
    // the second puts those right. A break in a cell then looks just like the end of a record, and
    // only the quotes tell them apart. The name must still come out with a single LF.
    QTest::newRow("tabs, line breaks in cells as CR LF") << csvOf(rows, '\t', "\r\n").replace("\n", "\r\n").replace("\r\r\n", "\r\n");
    // Sorted the other way round, Enabled and three languages left out.
    Rows sorted{rows.front()};
    // Stops at 1 because the heads are in place already: the groups come first, then the products
    // from 40 down to 1.
    for (qsizetype r = rows.size() - 1; r >= 1; --r)
        sorted.append(rows[r]);
    for (const QString& column : QStringList{"Swedish", "Enabled", "Portuguese"}) {
        // The position is taken before the loop, which removes the head itself along with the
        // cells below it. None of the three columns holds an edit of kTranslation, so ten changes
        // remain.
        const qsizetype at = sorted.front().indexOf(column);
        for (QStringList& row : sorted)
            row.removeAt(at);
    }
    QTest::newRow("rows sorted, columns left out") << csvOf(sorted);
    // Unchanged names left empty mean no change too.
    Rows sparse = rows;
    const Rows original = tableOf(*makeDefaultMenu());
    // Starts behind the heads, and the inner loop behind Slot and Enabled: Slot is still needed to
    // tell which record a row belongs to. Only the ten edited cells stay filled.
    for (qsizetype r = 1; r < sparse.size(); ++r)
        for (qsizetype c = 2; c < sparse[r].size(); ++c)
            if (sparse[r][c] == original[r][c])
                sparse[r][c].clear();
    QTest::newRow("only the changed cells filled") << csvOf(sparse);
}

void tst_CbrToolNames::importTakesTheTranslation()
{
    QFETCH(QByteArray, csv);
    const QString menu = put("default.cbr", writtenBytes(*makeDefaultMenu()));
    const QString table = put("translation.csv", csv);
    const QString out = dir_.filePath("translated.cbr");
    // Each data row expects the same bytes, so a file left by the row before would pass for the
    // result of an import that wrote nothing.
    QFile::remove(out);
    const Run run = cbrtool({"names", "import", table, menu, "-o", out});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out + ": 10 names changed\n");
    // The names, and nothing else: the file the writer makes of the same
    // names set in the records.
    QVERIFY(fileBytes(out) == writtenBytes(*translatedDefault()));
}

void tst_CbrToolNames::importRefuses_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QStringList>("problems"); // after "cbrtool: names.csv: "
    const auto row = [](const char* name, QList<Edit> edits, QStringList problems) {
        QTest::newRow(name) << edits << problems;
    };
    // Row 3 is product 2. The problems are listed in the order the tool has to print them, as
    // importRefuses() compares the whole of standard error.
    row("an accented letter", {{3, "French", u"CRÊPE"_qs}}, {"row 3, French: Character U+00CA is not accepted in a name"});
    row("a tab", {{3, "English", "A\tB"}}, {"row 3, English: Character U+0009 is not accepted in a name"});
    row("ten characters in a line", {{2, "English", "ABCDEFGHIJ"}}, {"row 2, English: Line 1 has more than 9 characters"});
    row("seven in a Katakana line", {{2, "Katakana", u"アイウエオカキ"_qs}},
        {"row 2, Katakana: Line 1 has more than 6 characters"});
    row("a long second line", {{2, "Italian", "A\nABCDEFGHIJ"}}, {"row 2, Italian: Line 2 has more than 9 characters"});
    row("three lines", {{2, "Swedish", "A\nB\nC"}}, {"row 2, Swedish: Name has more than two lines"});
    // Both lines keep to the limit of 9, but 9 + 2 + 9 makes 20 in the name box, one over its 19.
    row("two full lines: 20 in the box", {{2, "German", "ABCDEFGHI\nABCDEFGHI"}},
        {"row 2, German: Name has more than 19 characters in the name box, a line break counted as 2"});
    // One line of 26 + 26 + 10 = 62 ASCII characters, so 62 bytes: over the 9 of a line, the 57
    // bytes of a name and the 19 of the box. All three are reported, not just the first.
    row("far too long: every rule it breaks",
        {{2, "English", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"}},
        {"row 2, English: Line 1 has more than 9 characters", "row 2, English: Name takes more than 57 bytes",
         "row 2, English: Name has more than 19 characters in the name box, a line break counted as 2"});
    row("another product's name", {{3, "English", "FRENCH\nFRIES"}}, {"row 3, English: Product name is duplicated!"});
    // Neither row has precedence: both cells are new and equal, so both are reported.
    row("two products given one new name", {{3, "French", "NEU"}, {4, "French", "NEU"}},
        {"row 3, French: Product name is duplicated!", "row 4, French: Product name is duplicated!"});
    // Product 4, in row 5, holds this name and keeps it; the edit of row 6 renames product 5. Only
    // the row that was changed is reported, not the one that held the name before.
    row("a name given away still held", {{3, "English", "CRISPY\nCHICKEN"}, {6, "English", "SOMETHING"}},
        {"row 3, English: Product name is duplicated!"});
    // Unlike a product name, which kTranslation clears, a group name may not be emptied.
    row("a group cleared", {{43, "English", "(clear name)"}}, {"row 43, English: Group name could not be empty!"});
    // The reserved name is matched without regard to case, and the message quotes it as the table
    // has it.
    row("a group named the reserved name", {{43, "English", "all recipe"}},
        {"row 43, English: \"all recipe\" group name is reserved!"});
    row("another group's name", {{44, "German", "FRUHSTUCK"}}, {"row 44, German: Group name is duplicated!"});
    row("eleven characters in the group box", {{44, "English", "ABCDEFGHIJK"}},
        {"row 44, English: Group name has more than 10 characters"});
    row("ten in the Spanish group box", {{44, "Spanish", "ABCDEFGHIJ"}},
        {"row 44, Spanish: Group name has more than 9 characters"});
    // Ten kana at 3 bytes each make 30, over the 27 allowed. No character limit is reported with
    // it, so ten characters alone are accepted here.
    row("ten kana take 30 bytes", {{44, "Katakana", u"アイウエオカキクケコ"_qs}},
        {"row 44, Katakana: Group name is too long! A group name holds at most 27 bytes, and each kana or "
         "ideograph takes 3 of them."});
    row("a group name of two lines", {{45, "French", "A\nB"}}, {"row 45, French: Group name has more than one line"});
    row("the all-recipes names", {{42, "English", "EVERYTHING"}},
        {"row 42, English: the names of ALL RECIPE are not taken: the editor sets them each time it saves"});
    row("a slot that names nothing", {{2, "Slot", "41"}},
        {"row 2: Slot \"41\" names no product (1 to 40) and no group of the menu (ALL RECIPE, Group 1 to 3)"});
    row("a group the menu lacks", {{45, "Slot", "Group 4"}},
        {"row 45: Slot \"Group 4\" names no product (1 to 40) and no group of the menu (ALL RECIPE, Group 1 to 3)"});
    row("a row twice", {{5, "Slot", "2"}}, {"row 5: product 2 is in row 3 already"});
    // Slot and Enabled are columns 1 and 2, so the language with index 8, Italian, is column 11.
    row("a column head that is no language", {{1, "Italian", "Greek"}},
        {"row 1: column 11 is headed \"Greek\", which is neither Slot, Enabled nor a language of the menu"});
    // Renaming the head breaks two rules at once: an unknown head, and no column left that says
    // which record a row names.
    row("no Slot column", {{1, "Slot", "Product"}},
        {"row 1: column 1 is headed \"Product\", which is neither Slot, Enabled nor a language of the menu",
         "row 1: no column is headed Slot"});
}

void tst_CbrToolNames::importRefuses()
{
    QFETCH(QList<Edit>, edits);
    QFETCH(QStringList, problems);
    const QByteArray file = writtenBytes(*makeDefaultMenu());
    const QString menu = put("default.cbr", file);
    Rows rows = tableOf(*makeDefaultMenu());
    applyEdits(rows, edits);
    const QString table = put("names.csv", csvOf(rows));
    const QString out = dir_.filePath("refused.cbr");
    QFile::remove(out);
    const Run run = cbrtool({"names", "import", table, menu, "-o", out});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QString expected;
    for (const QString& problem : problems)
        expected += "cbrtool: " + table + ": " + problem + "\n";
    // A closing line gives the number of problems, with the plural "s" left off for one.
    expected += QStringLiteral("cbrtool: %1: not imported: %2 problem%3\n")
                    .arg(table)
                    .arg(problems.size())
                    .arg(problems.size() == 1 ? "" : "s");
    QCOMPARE(run.err, expected);
    // A single bad cell stops the whole import: no output is written, and the menu that was read
    // stays as it was.
    QVERIFY(!QFile::exists(out));
    QVERIFY(fileBytes(menu) == file);
}

void tst_CbrToolNames::tablesThatAreNotCsv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    // The length is given because the bytes contain NULs: built from the literal alone, the array
    // would end after five bytes.
    QTest::newRow(".ods or .xlsx") << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8)
                                   << "a spreadsheet file (.xlsx or .ods), not CSV: save it as \"Text CSV\" with "
                                      "the character set UTF-8, or convert it with \"soffice --headless "
                                      "--convert-to csv\"";
    // 0xC8 is an accented E in Latin-1. In UTF-8 it opens a two-byte sequence that the M after it
    // cannot complete, so the text fails to decode.
    QTest::newRow("Latin-1") << QByteArray("Slot,English\r\n1,CR\xC8ME\r\n")
                             << "not UTF-8 text: save it as CSV with the character set UTF-8";
}

void tst_CbrToolNames::tablesThatAreNotCsv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    const QString menu = put("default.cbr", writtenBytes(*makeDefaultMenu()));
    // Both tables get the .xlsx name, yet the Latin-1 one must be answered as text in the wrong
    // encoding: the bytes decide, not the file name.
    const QString table = put("names.xlsx", bytes);
    const Run run = cbrtool({"names", "import", table, menu, "-o", dir_.filePath("never.cbr")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "cbrtool: " + table + ": " + problem + "\n");
    QVERIFY(!QFile::exists(dir_.filePath("never.cbr")));
}

void tst_CbrToolNames::usageErrors_data()
{
    // MENU and OUT as whole arguments stand for paths that usageErrors() fills in. In the expected
    // problems the same words are literal text of the message and stay.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no action") << QStringList{"names"} << "names: a file name is missing";
    QTest::newRow("another action") << QStringList{"names", "merge", "MENU", "-o", "OUT"}
                                    << "names takes export or import, not \"merge\"";
    QTest::newRow("export of two menus") << QStringList{"names", "export", "MENU", "MENU", "-o", "OUT"}
                                         << "names export takes one menu file: names export MENU -o names.csv";
    QTest::newRow("import without the menu") << QStringList{"names", "import", "MENU", "-o", "OUT"}
                                             << "names import takes the table and the menu: names import names.csv "
                                                "MENU -o OUT";
    QTest::newRow("standard input twice") << QStringList{"names", "import", "-", "-", "-o", "OUT"}
                                          << "names import: standard input can be read only once";
    QTest::newRow("no output") << QStringList{"names", "export", "MENU"} << "names needs -o FILE";
}

void tst_CbrToolNames::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    const QString menu = put("usage.cbr", writtenBytes(*makeDefaultMenu()));
    const QString out = dir_.filePath("usage-out");
    for (QString& word : arguments)
        word = word == "MENU" ? menu : word == "OUT" ? out : word;
    const Run run = cbrtool(arguments);
    // 2 means a wrong command line, as against 1 for a table that was read and refused.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, "cbrtool: " + problem + "\nRun \"cbrtool --help\" for the commands.\n");
    QVERIFY(!QFile::exists(out));
}

void tst_CbrToolNames::roundTripThroughLibreOffice()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice Calc (soffice) is not installed: make test-spreadsheet installs it");
    // A directory of its own for the Calc profile, the converted files and the outputs, removed
    // when the test returns, also on a failed check.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString menu = put("default.cbr", writtenBytes(*oddMenu()));
    // The translation as a translator's spreadsheet would hold it, made from
    // what export writes.
    Rows rows = tableOf(*oddMenu());
    applyEdits(rows, kTranslation);
    const QString table = work.filePath("names.csv");
    QVERIFY(writeBytes(table, csvOf(rows)));
    const QString direct = work.filePath("direct.cbr");
    // The import without Calc is the measure for the one through Calc further down.
    QCOMPARE(cbrtool({"names", "import", table, menu, "-o", direct}).exitCode, 0);

    // CSV to a Calc document and back to CSV, with a profile of its own.
    const auto soffice_ = [&](const QStringList& arguments) {
        QProcess process;
        // Starts from the full system environment, so that only HOME differs and soffice still
        // finds what else it needs there.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", work.path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(work.path());
        // UserInstallation takes a URL, not a path, hence fromLocalFile(). The separate profile
        // keeps the run apart from the user's settings and from a LibreOffice that is already
        // open.
        process.start(soffice, QStringList{"--headless", "--norestore",
                                           "-env:UserInstallation=" + QUrl::fromLocalFile(work.filePath("profile")).toString()}
                                   + arguments);
        // Waits up to three minutes. After a kill() the process is waited for again, so that it
        // has ended before the QProcess object is destroyed.
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    // Every column as text, as the help asks a translator to open it.
    QStringList columns;
    // Builds pairs of column and format, 1/2 to 12/2, for Slot, Enabled and the ten languages;
    // format 2 is text. Without it Calc would choose a type for each cell, such as a number for
    // the slots.
    for (int column = 1; column <= 12; ++column)
        columns.append(QStringLiteral("%1/2").arg(column));
    // The numbers before the columns are the codes of the comma (44) and the double quote (34),
    // the character set UTF-8 (76) and the first line to read.
    QVERIFY(soffice_({"--infilter=CSV:44,34,76,1," + columns.join('/'), "--convert-to", "ods", "--outdir",
                      work.filePath("ods"), table}));
    QVERIFY(QFile::exists(work.filePath("ods/names.ods")));
    QVERIFY(soffice_({"--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", work.filePath("csv"),
                      work.filePath("ods/names.ods")}));
    const QString back = work.filePath("csv/names.csv");
    // If Calc gave back the same bytes, the import below would only repeat the direct one and
    // prove nothing about a spreadsheet's CSV.
    QVERIFY(fileBytes(back) != fileBytes(table)); // Calc writes it its own way

    const QString throughCalc = work.filePath("calc.cbr");
    const Run run = cbrtool({"names", "import", back, menu, "-o", throughCalc});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(fileBytes(throughCalc) == fileBytes(direct));
    // Two imports that both changed nothing would also be equal, so the result must differ from
    // the menu it started from.
    QVERIFY(fileBytes(direct) != fileBytes(menu));

    // An .ods given as it is is refused with the way to convert it.
    const Run ods = cbrtool({"names", "import", work.filePath("ods/names.ods"), menu, "-o", work.filePath("x.cbr")});
    QCOMPARE(ods.exitCode, 1);
    QVERIFY(ods.err.contains("--convert-to csv"));
}

// Runs the tests without a GUI application object, so no display is needed. The .moc file is
// included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(tst_CbrToolNames)
#include "tst_cbrtool_names.moc"
