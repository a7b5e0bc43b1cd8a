// cbrtool driven as a program: exit codes, verify lines, messages and the JSON of info.
#include "menufile/MenuFileFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace MenuFileFixture;
using namespace MenuFileLayout;

namespace {

// Runs the built cbrtool program as a child process and checks what a user of it sees: exit code,
// standard output, standard error and the files it leaves behind. Menu files are built in memory,
// either whole or with one chosen defect, then put in a temporary folder and named on the command
// line. The outcome comes back as a Run, whose output is parsed as JSON where the test asked for
// that form. The expected exit codes are 0 for success, 1 for a file that could not be read or
// written, and 2 for wrong arguments.
constexpr int kDefaultImages = 17;

// The exit code starts at -1, which no test expects, so a run that never finished properly fails
// at the first exit code check.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program with the arguments passed as a list, so no shell splits or quotes them, and
// blocks until it ends. Output is collected only after a normal exit; otherwise the caller gets an
// untouched Run with empty texts.
Run cbrtool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(CBRTOOL_PATH), arguments);
    Run run;
    // waitForFinished is also false when the program could not be started. A crash does finish the
    // process, so the exit status has to be asked separately before the exit code means anything.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Output that is not valid JSON gives an empty object, in which a lookup is undefined. Undefined
// is not null, so the isNull checks below still demand that the key is present. Where the expected
// value equals Qt's own default, the tests pass another one, as in toInt(-1) for an expected 0.
QJsonObject jsonOf(const Run& run)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    return error.error == QJsonParseError::NoError ? json.object() : QJsonObject();
}

// The default menu as the writer lays it out, with the lanes of the all-recipes
// group and group 2's ON flag set, so that the lane table and the flags are not
// all zero.
QByteArray defaultFile()
{
    auto menu = makeDefaultMenu();
    for (int lane = 0; lane < kLaneCount; ++lane) {
        // Group 0 gets 1 up to 24 and group 7 gets 40 down to 17, so the two rows differ in every
        // lane and neither holds a zero.
        menu->library->lanes.laneProducts[0][lane] = uint8_t(lane + 1);
        menu->library->lanes.laneProducts[7][lane] = uint8_t(40 - lane);
    }
    menu->groups->groupEnabled[2] = 1;
    return writtenBytes(*menu);
}

// Renews the checksum after a deliberate header change. Without it the reader would stop at the
// header CRC and never reach the condition the test is about.
void resealHeader(QByteArray& file) { resealRecord(file, 0, kHeaderSize); }

// The pointer to member picks which header field to change, so one helper serves the
// configuration, groups and lane offsets alike. The header is copied out, changed, written back
// over the same bytes and resealed; the file keeps its length.
QByteArray withHeaderField(uint32_t MenuFileHeader::*field, uint32_t value)
{
    QByteArray file = defaultFile();
    MenuFileHeader header = headerOf(file);
    header.*field = value;
    file.replace(0, sizeof header, bytesOf(header));
    resealHeader(file);
    return file;
}

// Changes only the count stored in the configuration record and leaves the image records alone.
// The record is resealed, so it is the count that gets judged and not a bad checksum.
QByteArray withImageCount(uint8_t count)
{
    QByteArray file = defaultFile();
    setValueAt<uint8_t>(file, kConfigurationOffset + 2, count);
    resealRecord(file, kConfigurationOffset, sizeof(ConfigurationRecord));
    return file;
}

// Damages one byte and, unlike the two helpers above, does not reseal, so the record holding that
// byte fails its CRC.
QByteArray patched(qsizetype position)
{
    QByteArray file = defaultFile();
    patchByte(file, position);
    return file;
}

} // namespace

// Qt Test runs initTestCase first and skips the rest if it fails. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class tst_CbrTool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void verify_data();
    void verify();
    void verifyManyFiles();
    void infoOfAWrittenMenu();
    void infoAfterAFailedRead();
    void infoRevision_data();
    void infoRevision();
    void defaultWritesTheDefaultMenu();
    void rewriteEarlierRevision();
    void rewriteRefuses_data();
    void rewriteRefuses();
    void usageError_data();
    void usageError();
    void help();

private:
    QString put(const QString& name, const QByteArray& bytes);
    // One folder serves the whole run and is deleted with this object. Tests that reuse a file
    // name overwrite the earlier file.
    QTemporaryDir dir_;
};

void tst_CbrTool::initTestCase()
{
    QVERIFY(dir_.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(CBRTOOL_PATH)), CBRTOOL_PATH);
}

// Returns the full path, ready to be a command line argument. A failed write aborts the run with
// qFatal, because QVERIFY returns without a value and so does not fit a function that returns a
// string.
QString tst_CbrTool::put(const QString& name, const QByteArray& bytes)
{
    const QString path = dir_.filePath(name);
    if (!writeBytes(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_CbrTool::verify_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("verdict");

    const QByteArray good = defaultFile();
    QTest::newRow("current revision") << good << "OK";
    QTest::newRow("earlier revision") << earlierRevisionOf(good) << "OK";
    // A lane offset of 0 means that the file has no lane record, which is accepted. The same 0 for
    // the configuration or the groups is an error, as two rows below show.
    QTest::newRow("no lane record") << withHeaderField(&MenuFileHeader::laneRecordOffset, 0) << "OK";

    // The reader's own messages, as it shows them.
    QTest::newRow("header damaged") << patched(100) << "File read failed. Header CRC error!";
    // Offsets count slots from 0 while messages count from 1: productOffset(11) is the start of
    // product 12, and imageOffset(1) that of image 2.
    QTest::newRow("product 12 damaged") << patched(productOffset(11) + 300) << "File read failed. Product# 12 CRC error!";
    QTest::newRow("image 2 damaged") << patched(imageOffset(1) + 5000) << "File read failed. Image# 2 CRC error!";
    // The groups and lane records lie behind the images, so their offsets depend on how many
    // images the file holds.
    QTest::newRow("groups damaged") << patched(groupsOffset(kDefaultImages) + 20) << "File read failed. Groups CRC error!";
    QTest::newRow("lanes damaged") << patched(laneRecordOffset(kDefaultImages) + 2)
                                   << "File read failed. LaneProduct  CRC error!";
    // The limit is 40 images, so 41 is the smallest count that must be refused.
    QTest::newRow("more images than positions") << withImageCount(41) << "File read failed. Image list is corrupted";

    // Failures the reader does not explain: cbrtool finds the reason in the file.
    QTest::newRow("empty") << QByteArray() << "shorter than its header";
    QTest::newRow("335 bytes") << good.left(335) << "shorter than its header";
    QTest::newRow("no configuration") << withHeaderField(&MenuFileHeader::configurationOffset, 0)
                                      << "no configuration record";
    QTest::newRow("no groups") << withHeaderField(&MenuFileHeader::groupsOffset, 0) << "no groups record";
    // Products 1 to 39 are complete here and only 100 bytes of product 40 remain, so the message
    // has to name the first record that does not fit.
    QTest::newRow("cut in product 40") << good.left(productOffset(39) + 100)
                                       << "the record of product 40 is cut off by the end of the file";
    // The groups record ends the file, so taking away a single byte is enough to cut it.
    QTest::newRow("cut in the groups record") << good.left(good.size() - 1)
                                              << "the groups record is cut off by the end of the file";
    // The reader takes the lanes last, after the groups record at the file's end.
    QTest::newRow("lane record cut off") << withHeaderField(&MenuFileHeader::laneRecordOffset, good.size() - 100)
                                         << "the lane record is cut off by the end of the file";
    // This offset is 16 below 2^32. If offset and record size were added in 32 bits, the sum would
    // wrap round to a small number and seem to lie inside the file; the row demands that it is
    // still reported as cut off.
    QTest::newRow("configuration beyond the end") << withHeaderField(&MenuFileHeader::configurationOffset, 0xFFFFFFF0u)
                                          << "the configuration record is cut off by the end of the file";
    {
        // The earlier layout also ends with the groups record, so losing 10 bytes must give the
        // same message as in the current one.
        QByteArray earlier = earlierRevisionOf(good);
        earlier.chop(10);
        QTest::newRow("earlier revision cut short") << earlier
                                                    << "the groups record is cut off by the end of the file";
    }
}

void tst_CbrTool::verify()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, verdict);
    const QString path = put(QStringLiteral("verify.cbr"), file);

    const Run run = cbrtool({QStringLiteral("verify"), path});
    // The whole output is compared, so an extra line or a missing newline fails too.
    QCOMPARE(run.out, path + QStringLiteral(": ") + verdict + QLatin1Char('\n'));
    // The table has no exit code column: the verdict OK implies 0 and any other text implies 1.
    QCOMPARE(run.exitCode, verdict == QLatin1String("OK") ? 0 : 1);
    // A bad file is a result of verify and not an error of the program, so its verdict goes to
    // standard output and standard error stays empty.
    QCOMPARE(run.err, QString());
}

void tst_CbrTool::verifyManyFiles()
{
    const QString good = put(QStringLiteral("good.cbr"), defaultFile());
    const QString missing = dir_.filePath(QStringLiteral("missing.cbr"));
    // The text for a missing file comes from the system and varies with platform and language.
    // Opening the same path here yields the wording to expect.
    QFile probe(missing);
    QVERIFY(!probe.open(QIODevice::ReadOnly));

    // One line per file in the order given; one bad file makes the whole run fail.
    Run run = cbrtool({QStringLiteral("verify"), good, missing, good});
    // The three texts are filled in by one arg call, which replaces all markers in a single pass,
    // so a percent sign in a path is not taken for a marker. The good file stands on both sides of
    // the missing one to show that the run goes on after a failure.
    QCOMPARE(run.out, QStringLiteral("%1: OK\n%2: %3\n%1: OK\n").arg(good, missing, probe.errorString()));
    QCOMPARE(run.exitCode, 1);

    run = cbrtool({QStringLiteral("verify"), good, good});
    QCOMPARE(run.exitCode, 0);
}

void tst_CbrTool::infoOfAWrittenMenu()
{
    auto menu = makeDefaultMenu();
    // Product 5 with a distinct value in every field, so a field printed under
    // another's name shows.
    Product& p = menu->library->products[4];
    p.productIndex = 77;
    p.holdTime = 5940;
    p.cookTime = 3600;
    p.cookTemp = 375;
    p.cookFlex = 200;
    p.shakeTime1 = 100;
    p.shakeTime2 = 200;
    p.groupMask = 0xA5;
    p.imageIndex = 16;
    p.enabled = 1;
    p.aifEnabled = 0;
    p.instantOnTime = 600;
    p.filterCount = 30;
    // A name that fills its field without a NUL: decoding stops at the field's end.
    std::memset(p.name[3], 'x', kProductNameWidth);
    // A single lane is set, the last one of group 3, so a row or column mix-up in the output moves
    // the 9 to where a 0 is expected.
    menu->library->lanes.laneProducts[3][23] = 9;
    menu->groups->groupEnabled[5] = 1;
    // Scale 0 goes with the °C expected in the text form at the end of this test.
    menu->library->configuration.temperatureScale = 0;
    const QString path = put(QStringLiteral("info.cbr"), writtenBytes(*menu));

    const Run run = cbrtool({QStringLiteral("info"), path, QStringLiteral("--json")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QJsonObject json = jsonOf(run);
    QCOMPARE(json.value("file").toString(), path);
    QCOMPARE(json.value("read").toBool(), true);
    QVERIFY(json.value("message").isNull());
    QCOMPARE(json.value("revision").toString(), QStringLiteral("current"));

    const QJsonObject configuration = json.value("configuration").toObject();
    QCOMPARE(configuration.value("imageCount").toInt(), kDefaultImages);
    QCOMPARE(configuration.value("controllerSettings").toString(), QStringLiteral("000a00010203040506070809"));
    QCOMPARE(configuration.value("temperatureScale").toInt(), 0);
    QCOMPARE(json.value("images").toInt(), kDefaultImages);

    const QJsonArray products = json.value("products").toArray();
    QCOMPARE(products.size(), kProductCount);
    // The number is the position in the table, counted from 1. It is separate from the stored
    // productIndex, which is 77 for product 5.
    for (int slot = 0; slot < kProductCount; ++slot)
        QCOMPARE(products[slot].toObject().value("number").toInt(), slot + 1);
    const QJsonObject first = products[0].toObject();
    const QJsonArray firstNames = first.value("names").toArray();
    QCOMPARE(firstNames.size(), kLanguageCount);
    QCOMPARE(firstNames[0].toString(), QStringLiteral("FRENCH\nFRIES"));
    for (int language = 0; language < kLanguageCount; ++language)
        QCOMPARE(firstNames[language].toString(), ZornMenus_defaultProductName(0, language));

    const QJsonObject fifth = products[4].toObject();
    const QList<std::pair<const char*, int>> fields = {
        {"productIndex", 77}, {"holdTime", 5940},  {"cookTime", 3600},     {"cookTemp", 375},
        {"cookFlex", 200},    {"shakeTime1", 100}, {"shakeTime2", 200},    {"groupMask", 0xA5},
        {"imageIndex", 16},   {"enabled", 1},      {"aifEnabled", 0},      {"instantOnTime", 600},
        {"filterCount", 30},
    };
    for (const auto& [name, value] : fields) {
        // Asks for the key first so that a missing field is reported by name. The -1 below then
        // keeps a field of the wrong type from passing as the 0 expected of aifEnabled.
        QVERIFY2(fifth.contains(name), name);
        QCOMPARE(fifth.value(name).toInt(-1), value);
    }
    QCOMPARE(fifth.value("names").toArray()[3].toString(), QString(kProductNameWidth, QLatin1Char('x')));

    const QJsonObject groups = json.value("groups").toObject();
    QCOMPARE(groups.value("groupCount").toInt(), 3);
    QCOMPARE(groups.value("groupEnabled").toArray(), QJsonArray({0, 0, 0, 0, 0, 1, 0, 0}));
    const QJsonArray groupNames = groups.value("names").toArray();
    QCOMPARE(groupNames.size(), kLanguageCount);
    for (int language = 0; language < kLanguageCount; ++language) {
        const QJsonArray row = groupNames[language].toArray();
        QCOMPARE(row.size(), kGroupIndexCount);
        QCOMPARE(row[0].toString(), ZornMenus_allRecipesName(language)); // the writer sets them
        // Starts at 1 because group 0 has its name from another source, checked just above.
        for (int group = 1; group < kGroupIndexCount; ++group)
            QCOMPARE(row[group].toString(), ZornMenus_defaultGroupName(group, language));
    }
    QCOMPARE(groupNames[0].toArray()[1].toString(), QStringLiteral("BREAKFAST"));

    const QJsonArray lanes = json.value("lanes").toArray();
    QCOMPARE(lanes.size(), kGroupIndexCount);
    for (int group = 0; group < kGroupIndexCount; ++group) {
        const QJsonArray row = lanes[group].toArray();
        QCOMPARE(row.size(), kLaneCount);
        for (int lane = 0; lane < kLaneCount; ++lane)
            QCOMPARE(row[lane].toInt(-1), group == 3 && lane == 23 ? 9 : 0);
    }

    // The text form shows the same document.
    const Run text = cbrtool({QStringLiteral("info"), path});
    // The text form puts a name on one line, so the line break inside it is printed as a backslash
    // and an n. Times appear in seconds and again as hours, minutes and seconds: 3600 s is
    // 01:00:00.
    QCOMPARE(text.exitCode, 0);
    QVERIFY(text.out.contains(QStringLiteral("controllerSettings 000a00010203040506070809")));
    QVERIFY(text.out.contains(QStringLiteral("English         \"FRENCH\\nFRIES\"")));
    QVERIFY(text.out.contains(QStringLiteral("cookTemp 375 °C, cookTime 3600 s (01:00:00)")));
    QVERIFY(text.out.contains(QStringLiteral("group 3: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 9\n")));
}

void tst_CbrTool::infoAfterAFailedRead()
{
    // Product 12 fails its CRC: the records before it are in the document, the
    // damaged one holds its bytes as read, those after it stay zero.
    QByteArray file = defaultFile();
    patchByte(file, productOffset(11) + 3); // first byte of its English name
    const QString path = put(QStringLiteral("product12.cbr"), file);

    Run run = cbrtool({QStringLiteral("info"), path, QStringLiteral("--json")});
    // The exit code is 1 although a full JSON document is still printed, so a script can tell a
    // partial document by the code alone.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("File read failed. Product# 12 CRC error!\n"));
    QJsonObject json = jsonOf(run);
    // The default is the opposite of what is expected, so a missing key fails instead of passing
    // as false.
    QCOMPARE(json.value("read").toBool(true), false);
    QCOMPARE(json.value("message").toString(), QStringLiteral("File read failed. Product# 12 CRC error!"));
    QCOMPARE(json.value("revision").toString(), QStringLiteral("current"));
    QCOMPARE(json.value("configuration").toObject().value("imageCount").toInt(), kDefaultImages);
    // The configuration above still says 17 images, but reading stopped among the products, before
    // the first image. This value counts images actually read.
    QCOMPARE(json.value("images").toInt(-1), 0);
    const QJsonArray products = json.value("products").toArray();
    QCOMPARE(products[10].toObject().value("cookTemp").toInt(), 363);
    // The damaged byte lies in the name, so the temperature of product 12 is still correct while
    // its name, checked next, is not.
    QCOMPARE(products[11].toObject().value("cookTemp").toInt(), 363);
    QVERIFY(products[11].toObject().value("names").toArray()[0].toString()
            != ZornMenus_defaultProductName(11, 0));
    QCOMPARE(products[12].toObject().value("cookTemp").toInt(-1), 0);
    QCOMPARE(products[12].toObject().value("names").toArray()[0].toString(), QString());
    QCOMPARE(json.value("groups").toObject().value("groupCount").toInt(-1), 0);

    // A failure without a message prints nothing to standard error.
    run = cbrtool({QStringLiteral("info"), put(QStringLiteral("short.cbr"), file.left(200)), QStringLiteral("--json")});
    // The first 200 bytes are less than a header, a failure for which the reader has no message.
    // The exit code and the read flag are then the only signs of it.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QString());
    json = jsonOf(run);
    QCOMPARE(json.value("read").toBool(true), false);
    QVERIFY(json.value("message").isNull());
    QVERIFY(json.value("revision").isNull());
    // The arrays keep their full size even when nothing was read, so a consumer can index them
    // without checking.
    QCOMPARE(json.value("products").toArray().size(), kProductCount);
    QCOMPARE(json.value("lanes").toArray().size(), kGroupIndexCount);

    // A file that cannot be opened: the reader's message as it stands.
    const QString missing = dir_.filePath(QStringLiteral("missing.cbr"));
    QFile probe(missing);
    QVERIFY(!probe.open(QIODevice::ReadOnly));
    run = cbrtool({QStringLiteral("info"), missing});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, probe.errorString() + QLatin1Char('\n'));
    QVERIFY(run.out.contains(QStringLiteral("read: no (") + probe.errorString()));
}

void tst_CbrTool::infoRevision_data()
{
    QTest::addColumn<QByteArray>("file");
    // The column holds a QJsonValue because the revision may be null as well as a string, and the
    // two have to stay distinct.
    QTest::addColumn<QJsonValue>("revision");
    QTest::addColumn<bool>("read");

    const QByteArray good = defaultFile();
    QTest::newRow("current") << good << QJsonValue("current") << true;
    QTest::newRow("earlier") << earlierRevisionOf(good) << QJsonValue("earlier") << true;
    // With a damaged header the revision cannot be told, so null is expected and not a guess.
    QTest::newRow("damaged header") << patched(8) << QJsonValue(QJsonValue::Null) << false;
    // The header itself is sound; the revision says nothing about the records.
    QTest::newRow("current, groups damaged") << patched(good.size() - 1) << QJsonValue("current") << false;
}

void tst_CbrTool::infoRevision()
{
    QFETCH(QByteArray, file);
    QFETCH(QJsonValue, revision);
    QFETCH(bool, read);

    // The option stands before the file here and after it in other tests, so both orders have to
    // work.
    const Run run = cbrtool({QStringLiteral("info"), QStringLiteral("--json"), put(QStringLiteral("rev.cbr"), file)});
    QCOMPARE(run.exitCode, read ? 0 : 1);
    const QJsonObject json = jsonOf(run);
    QCOMPARE(json.value("revision"), revision);
    // Passing the opposite of the expected value as default makes a missing key fail in both kinds
    // of row.
    QCOMPARE(json.value("read").toBool(!read), read);
}

void tst_CbrTool::defaultWritesTheDefaultMenu()
{
    const QString path = dir_.filePath(QStringLiteral("DefaultMenu.cbr"));
    Run run = cbrtool({QStringLiteral("default"), QStringLiteral("-o"), path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());

    // Byte for byte what the writer makes of the default menu as loading leaves it.
    auto menu = makeDefaultMenu();
    const QByteArray expected = writtenBytes(*menu);
    // Checks the expectation itself against the size computed for 17 images, so that two equally
    // short files cannot agree with each other below.
    QCOMPARE(expected.size(), qsizetype(fileSize(kDefaultImages)));
    QCOMPARE(fileBytes(path), expected);

    run = cbrtool({QStringLiteral("info"), QStringLiteral("--json"), path});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = jsonOf(run);
    QCOMPARE(json.value("images").toInt(), kDefaultImages);
    QCOMPARE(json.value("configuration").toObject().value("imageCount").toInt(), kDefaultImages);
    QCOMPARE(json.value("groups").toObject().value("groupCount").toInt(), 3);
    for (const QJsonValue& row : json.value("lanes").toArray())
        QCOMPARE(row.toArray(), QJsonArray({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

void tst_CbrTool::rewriteEarlierRevision()
{
    // The earlier revision of the default menu (its lanes are zero anyway)
    // comes back as the current revision of the same menu, byte for byte.
    auto menu = makeDefaultMenu();
    const QByteArray current = writtenBytes(*menu);
    const QString in = put(QStringLiteral("earlier.cbr"), earlierRevisionOf(current));
    const QString out = dir_.filePath(QStringLiteral("rewritten.cbr"));

    const Run run = cbrtool({QStringLiteral("rewrite"), in, QStringLiteral("-o"), out});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(fileBytes(out), current);
    // Byte equality already implies the revision; this also shows that info recognises a rewritten
    // file as current.
    QCOMPARE(jsonOf(cbrtool({QStringLiteral("info"), QStringLiteral("--json"), out})).value("revision").toString(),
             QStringLiteral("current"));
}

void tst_CbrTool::rewriteRefuses_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    // The markers %1 and %2 stand for the input and output paths, which are known only when the
    // test runs.
    QTest::addColumn<QString>("err");

    QTest::newRow("reader refuses") << patched(productOffset(0) + 10) << QStringList() << 1
                                    << "File read failed. Product# 1 CRC error!\n";
    QTest::newRow("reader refuses silently") << QByteArray(10, '\0') << QStringList() << 1
                                             << "cbrtool: %1: not read: shorter than its header\n";

    auto menu = makeDefaultMenu();
    // The first index is the language and the second the group. A NUL as first character makes the
    // name empty in English only; the other languages keep theirs.
    menu->groups->groupName[0][2][0] = '\0'; // group 2 has no English name
    const QByteArray unnamed = writtenBytes(*menu);
    QTest::newRow("writer refuses") << unnamed << QStringList() << 1 << "Can not save file. Group 2 name is empty!\n";
    // The same file is accepted once language 1 is chosen, so the check for empty names looks at
    // the chosen language and not at all of them.
    QTest::newRow("named in French") << unnamed << QStringList{"--language", "1"} << 0 << "";
    // A count of 0 passes the reader, unlike 41, and is refused only on writing. The message
    // therefore names the output path.
    QTest::newRow("writer refuses silently") << withImageCount(0) << QStringList() << 1
                                             << "cbrtool: %2: not written: the menu holds 0 images (1 to 40 can be written)\n";
}

void tst_CbrTool::rewriteRefuses()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const QString in = put(QStringLiteral("in.cbr"), file);
    const QString out = dir_.filePath(QStringLiteral("out.cbr"));
    // The rows share one output name and one of them succeeds in writing it. A file left from that
    // row would make the existence check below wrong for a refusal.
    QFile::remove(out);

    const Run run = cbrtool(QStringList{QStringLiteral("rewrite"), in, QStringLiteral("-o"), out} + options);
    QCOMPARE(run.exitCode, exitCode);
    // replace changes the string it is called on, so it works on a copy of the fetched text.
    QCOMPARE(run.err, QString(err).replace(QLatin1String("%1"), in).replace(QLatin1String("%2"), out));
    // Checks both directions: success must leave a file, and a refusal must not leave even a
    // partial one.
    QCOMPARE(QFile::exists(out), exitCode == 0);
}

// The files named here are not created. Exit code 2 instead of 1 shows that the arguments are
// judged before any file is opened.
void tst_CbrTool::usageError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{"frobnicate", "a.cbr"};
    QTest::newRow("unknown option") << QStringList{"info", "a.cbr", "--bogus"};
    QTest::newRow("info without a file") << QStringList{"info"};
    QTest::newRow("info with two files") << QStringList{"info", "a.cbr", "b.cbr"};
    QTest::newRow("info with -o") << QStringList{"info", "a.cbr", "-o", "b.cbr"};
    QTest::newRow("verify without a file") << QStringList{"verify"};
    QTest::newRow("verify with --json") << QStringList{"verify", "a.cbr", "--json"};
    QTest::newRow("default without -o") << QStringList{"default"};
    QTest::newRow("default -o without a value") << QStringList{"default", "-o"};
    QTest::newRow("default with a file") << QStringList{"default", "a.cbr", "-o", "b.cbr"};
    QTest::newRow("rewrite without -o") << QStringList{"rewrite", "a.cbr"};
    QTest::newRow("rewrite without input") << QStringList{"rewrite", "-o", "b.cbr"};
    QTest::newRow("language out of range") << QStringList{"rewrite", "a.cbr", "-o", "b.cbr", "--language", "10"};
    QTest::newRow("language not a number") << QStringList{"rewrite", "a.cbr", "-o", "b.cbr", "--language", "en"};
}

void tst_CbrTool::usageError()
{
    QFETCH(QStringList, arguments);
    const Run run = cbrtool(arguments);
    // Code 2 keeps a wrong call apart from a bad file, which gives 1.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QVERIFY(run.err.startsWith(QStringLiteral("cbrtool: ")));
    // The child process inherits this test's working directory, so a relative b.cbr would turn up
    // here if the program had written it.
    QVERIFY(!QFile::exists(QStringLiteral("b.cbr"))); // nothing was written
}

void tst_CbrTool::help()
{
    const Run run = cbrtool({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // Only the example calls are looked for, so the rest of the help text can be reworded freely.
    for (const char* example : {"cbrtool info Menu.cbr --json", "cbrtool verify ", "cbrtool default -o ",
                                "cbrtool rewrite Old.cbr -o New.cbr"})
        QVERIFY2(run.out.contains(QLatin1String(example)), example);
}

// Creates a QCoreApplication, so the test needs no display. The moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_CbrTool)
#include "tst_cbrtool.moc"
