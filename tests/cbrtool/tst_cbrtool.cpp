// cbrtool driven as a program: exit codes, verify lines, messages and the JSON of info.
#include "CbrToolFixture.h"
#include "text/NameText.h"

#include <QRegularExpression>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the built cbrtool as a child process and compares its exit code, standard output, standard
// error and written files with exact expectations. Menus are built in memory, turned into bytes,
// damaged or edited where a case needs it, and put in one temporary folder that the tests share.
// Many tests are fed by a table of rows, where placeholder words in the arguments are replaced by
// real paths just before the run. The later tests turn to pipes, devices, huge files, limits and
// permissions, which need POSIX calls beside Qt. Several rows reuse the same file name, so a test
// that checks for a missing output first removes it or uses a folder of its own.
extern char** environ;

using namespace CbrToolFixture;
using namespace MenuFileFixture;
using namespace MenuFileLayout;

namespace {

// The default menu's pictures are numbered 0 to 16. The offsets of the lane and groups records are
// worked out from this count, so the tests pass it wherever they address bytes behind the
// pictures.
constexpr int kDefaultImages = 17;

// CRC-16/MODBUS bit by bit, independent of the program's table and fast paths.
uint16_t referenceCrc(const char* data, qsizetype size)
{
    // The register starts at all ones, so leading zero bytes still change the result. An empty
    // input returns 0xFFFF, and a single zero byte gives 0x40BF.
    uint16_t crc = 0xFFFF;
    for (qsizetype n = 0; n < size; ++n) {
        // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed.
        // Without it such a byte would also flip the upper half of the register.
        crc ^= uint8_t(data[n]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

// Peak resident memory of a run of cbrtool, in KiB.
long peakMemoryOf(const QStringList& arguments, int* exitCode)
{
    // The QByteArrays own the characters that argv points into, so this list must stay alive and
    // unchanged until the child has been started.
    QList<QByteArray> words{QByteArray(CBRTOOL_PATH)};
    for (const QString& argument : arguments)
        words.append(argument.toLocal8Bit());
    // The pointers are collected in a second pass, once words has its final size. Taking them
    // while the list still grew could leave them pointing at moved data.
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    // posix_spawn finds the end of the arguments by this null pointer, as main's argv does.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Some measured commands write a menu to standard output, so the child's output is sent to
    // /dev/null. Nothing then has to drain a pipe while wait4 blocks, and the test log stays free
    // of binary data.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn reports failure by returning an error number, not through errno. The path is
    // used as it stands, with no search through PATH.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return -1;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child. RUSAGE_CHILDREN would give the largest peak of the
    // children waited for so far, so one big run would hide the figures of later ones. A child
    // ended by a signal returns -1 and leaves exitCode as the caller set it.
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status))
        return -1;
    *exitCode = WEXITSTATUS(status);
    // Linux gives ru_maxrss in KiB, the unit the caller's limit is written in.
    return usage.ru_maxrss;
}

using JsonEdit = std::function<void(QJsonObject& json, const QString& folder)>;
using MenuEdit = std::function<void(TestMenu& menu)>;

// The header is the record at offset 0. A test that changes a header field calls this afterwards,
// so that the reader gets past the header's CRC and meets the condition under test.
void resealHeader(QByteArray& file) { resealRecord(file, 0, kHeaderSize); }

// The field is chosen by a pointer to member, so one helper serves the offsets of the
// configuration, groups and lane records. The header is copied out, changed, put back over the
// same bytes and resealed; the records themselves stay where they were.
QByteArray withHeaderField(uint32_t MenuFileHeader::*field, uint32_t value)
{
    QByteArray file = defaultFile();
    MenuFileHeader header = headerOf(file);
    header.*field = value;
    file.replace(0, sizeof header, bytesOf(header));
    resealHeader(file);
    return file;
}

// Changes the count the file claims, not the pictures it holds: the 17 picture records stay in
// place. The count is the byte behind the configuration record's two CRC bytes, and the record is
// resealed so that the count is what gets judged.
QByteArray withImageCount(uint8_t count)
{
    QByteArray file = defaultFile();
    setValueAt<uint8_t>(file, kConfigurationOffset + 2, count);
    resealRecord(file, kConfigurationOffset, sizeof(ConfigurationRecord));
    return file;
}

// The changed byte is deliberately not resealed, so the record that holds this position no longer
// matches its stored CRC. The position is counted from the start of the file.
QByteArray patched(qsizetype position)
{
    QByteArray file = defaultFile();
    patchByte(file, position);
    return file;
}

} // namespace

// Registers the function types with Qt's meta-type system so that a table row can carry an edit as
// a column value and QFETCH can take it out again. The macro specialises a Qt template, so it
// stands outside the unnamed namespace.
Q_DECLARE_METATYPE(JsonEdit)
Q_DECLARE_METATYPE(MenuEdit)

class tst_CbrTool : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the others, and a failure here keeps the remaining tests
    // from running.
    void initTestCase();

    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the
    // table, then the test runs once for each row. A renamed test needs its _data slot renamed
    // with it, or its rows are lost.
    void verify_data();
    void verify();
    void verifyManyFiles();
    void infoOfAWrittenMenu();
    void exitCodes_data();
    void exitCodes();
    void exitTableHasATestOfEveryCode();
    void textIsSafeForATerminal_data();
    void textIsSafeForATerminal();
    void oneLinePerFile();
    void checkLabelsARecordPastTheBound();
    void diffJsonGivesNumbers();
    void infoAfterAFailedRead();
    void infoRevision_data();
    void infoRevision();
    void defaultWritesTheDefaultMenu();
    void rewriteEarlierRevision();
    void rewriteRefuses_data();
    void rewriteRefuses();
    void usageError_data();
    void usageError();
    void unknownCommand_data();
    void unknownCommand();
    void help();
    void everyListedOptionWorks_data();
    void everyListedOptionWorks();

    void roundTrip_data();
    void roundTrip();
    void exportWritesEveryField();
    void importTakesEdits();
    void importRefuses_data();
    void importRefuses();
    void diff_data();
    void diff();
    void checkListsEveryDamagedRecord();
    void renderDrawsTheSheet();

    void inputsThatAreNotPlainFiles();
    void verdictsArePrintedAsTheyCome();
    void hugeInputsStaySmallInMemory();
    void fileSizeLimitIsACleanFailure();
    void failedOutput_data();
    void failedOutput();
    void writingToStandardOutput();
    void writingIntoSpecialFiles();
    void unreadableAndUnwritableFiles();

private:
    // Writes a file into the shared temporary folder and returns its full path. A second call with
    // the same name replaces the earlier file.
    QString put(const QString& name, const QByteArray& bytes);
    // Lives as long as the test object and removes the folder with its contents when destroyed. A
    // test that closes a subfolder to writing has to open it again before then.
    QTemporaryDir dir_;
};

void tst_CbrTool::initTestCase()
{
    // Without the folder or the program the other tests could only fail in confusing ways, so both
    // are checked before any of them runs.
    QVERIFY(dir_.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(CBRTOOL_PATH)), CBRTOOL_PATH);
}

QString tst_CbrTool::put(const QString& name, const QByteArray& bytes)
{
    const QString path = dir_.filePath(name);
    // QVERIFY returns from the function it stands in without a value, so it cannot be used in a
    // function that returns a QString. A file that cannot be prepared ends the whole test program
    // instead.
    if (!writeBytes(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Rows hold the bytes of a file and the text expected behind its name. Damaged records are made
// with patched(), where the CRC fails; missing or misplaced ones with a resealed header, where the
// CRC is good and only the position is wrong.
void tst_CbrTool::verify_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("verdict");

    const QByteArray good = defaultFile();
    QTest::newRow("current revision") << good << "OK";
    QTest::newRow("earlier revision") << earlierRevisionOf(good) << "OK";
    // A lane offset of 0 means that the file has no lane record, and such a file still passes. An
    // offset of 0 for the configuration or the groups is a failure, as rows further down show.
    QTest::newRow("no lane record") << withHeaderField(&MenuFileHeader::laneRecordOffset, 0) << "OK";

    // The reader's own messages, as it shows them.
    QTest::newRow("header damaged") << patched(100) << "File read failed. Header CRC error!";
    // Offsets take a slot counted from 0 while the message counts products from 1: slot 11 is
    // reported as product 12.
    QTest::newRow("product 12 damaged") << patched(productOffset(11) + 300) << "File read failed. Product# 12 CRC error!";
    // This message gives both ways of counting: the second picture is "Image# 2" and also "image
    // 1", its number from 0.
    QTest::newRow("image 2 damaged") << patched(imageOffset(1) + 5000) << "File read failed. Image# 2 CRC error! (image 1)";
    QTest::newRow("groups damaged") << patched(groupsOffset(kDefaultImages) + 20) << "File read failed. Groups CRC error!";
    QTest::newRow("lanes damaged") << patched(laneRecordOffset(kDefaultImages) + 2)
                                   << "File read failed. LaneProduct  CRC error!";
    // The file still holds 17 pictures, but the resealed configuration claims 41, one more than
    // the 40 a menu may have. The count itself is refused, not a picture.
    QTest::newRow("more images than positions") << withImageCount(41) << "File read failed. Image list is corrupted";

    // Failures the reader does not explain: cbrtool finds the reason in the file.
    QTest::newRow("empty") << QByteArray() << "shorter than its header";
    // Even at 335 bytes the file is too short for its header, which shows that the limit is the
    // full header and not just some bytes of it.
    QTest::newRow("335 bytes") << good.left(335) << "shorter than its header";
    QTest::newRow("no configuration") << withHeaderField(&MenuFileHeader::configurationOffset, 0)
                                      << "no configuration record";
    QTest::newRow("no groups") << withHeaderField(&MenuFileHeader::groupsOffset, 0) << "no groups record";
    // The cut lies 100 bytes into the last product's record of 640 bytes, so the 39 before it are
    // complete and the message has to name the first one that is not.
    QTest::newRow("cut in product 40") << good.left(productOffset(39) + 100)
                                       << "the record of product 40 is cut off by the end of the file";
    // The groups record comes last in the file, so dropping a single byte is enough to cut it.
    QTest::newRow("cut in the groups record") << good.left(good.size() - 1)
                                              << "the groups record is cut off by the end of the file";
    // The reader takes the lanes last, after the groups record at the file's end.
    QTest::newRow("lane record cut off") << withHeaderField(&MenuFileHeader::laneRecordOffset, good.size() - 100)
                                         << "the lane record is cut off by the end of the file";
    // The offset lies 16 below 2^32. A bounds check that added the record's size in 32 bits would
    // wrap round to a small number and take the record for one inside the file.
    QTest::newRow("configuration beyond the end") << withHeaderField(&MenuFileHeader::configurationOffset, 0xFFFFFFF0u)
                                          << "the configuration record is cut off by the end of the file";
    {
        QByteArray earlier = earlierRevisionOf(good);
        // The earlier revision ends with its groups record too, so ten bytes less give the same
        // reason as in the current revision.
        earlier.chop(10);
        QTest::newRow("earlier revision cut short") << earlier
                                                    << "the groups record is cut off by the end of the file";
    }
}

// A verdict on the file's content goes to standard output whether it is good or bad, so standard
// error must stay empty even for a failing file.
void tst_CbrTool::verify()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, verdict);
    const QString path = put(QStringLiteral("verify.cbr"), file);

    const Run run = cbrtool({QStringLiteral("verify"), path});
    QCOMPARE(run.out, path + QStringLiteral(": ") + verdict + QLatin1Char('\n'));
    // Anything but OK gives 1. Code 2 is kept for trouble such as a file that cannot be opened,
    // which the rows here do not cover.
    QCOMPARE(run.exitCode, verdict == QLatin1String("OK") ? 0 : 1);
    QCOMPARE(run.err, QString());
}

// Checks how the results of several files combine into one exit code: 0 when all pass, 1 when one
// is bad, 2 when one cannot be opened, even if another is bad as well.
void tst_CbrTool::verifyManyFiles()
{
    const QString good = put(QStringLiteral("good.cbr"), defaultFile());
    // Slot 3 is the fourth product, so the messages below name product 4.
    const QString bad = put(QStringLiteral("bad.cbr"), patched(productOffset(3) + 7));
    const QString missing = dir_.filePath(QStringLiteral("missing.cbr"));

    // One line per file in the order given; one bad file makes the whole run
    // fail; a file that cannot be opened is a system error, said on stderr.
    Run run = cbrtool({QStringLiteral("verify"), good, bad, good});
    QCOMPARE(run.out, QStringLiteral("%1: OK\n%2: File read failed. Product# 4 CRC error!\n%1: OK\n").arg(good, bad));
    QCOMPARE(run.exitCode, 1);

    // The missing file stands between the other two to show that the run goes on after it: the bad
    // file behind it still gets its line. The exit code is 2, not the 1 that the bad file alone
    // would give.
    run = cbrtool({QStringLiteral("verify"), good, missing, bad});
    QCOMPARE(run.out, QStringLiteral("%1: OK\n%2: File read failed. Product# 4 CRC error!\n").arg(good, bad));
    QCOMPARE(run.err, QStringLiteral("cbrtool: %1: cannot be opened: No such file or directory\n").arg(missing));
    QCOMPARE(run.exitCode, 2);

    run = cbrtool({QStringLiteral("verify"), good, good});
    QCOMPARE(run.exitCode, 0);
    // With --quiet the exit code is the whole answer, and it must be the same as without it.
    run = cbrtool({QStringLiteral("verify"), QStringLiteral("--quiet"), good, bad});
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, 1);
}

// Writes a menu with known values, reads it back through info and checks the JSON field by field.
// The text form is then sampled for a few of the same values.
void tst_CbrTool::infoOfAWrittenMenu()
{
    auto menu = makeDefaultMenu();
    // Product 5 with a distinct value in every field, so a field printed under
    // another's name shows.
    Product& p = menu->library->products[4];
    p.productIndex = 77;
    // 5940 seconds are 99:00, the longest hold time the editor accepts, as the refusal of 5941 in
    // the import test shows.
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
    // Lane 24 of group 3 is the last entry of its row. With all other lanes zero, a row or column
    // printed in the wrong place shows at once.
    menu->library->lanes.laneProducts[3][23] = 9;
    menu->groups->groupEnabled[5] = 1;
    menu->library->configuration.temperatureScale = 0;
    const QString path = put(QStringLiteral("info.cbr"), writtenBytes(*menu));

    const Run run = cbrtool({QStringLiteral("info"), path, QStringLiteral("--json")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QJsonObject json = jsonOf(run);
    QCOMPARE(json.value("file").toString(), path);
    QCOMPARE(json.value("ok").toBool(), true);
    // A missing key gives an undefined value, for which isNull() is false. The check therefore
    // asks for a message key that is present and holds null.
    QVERIFY(json.value("message").isNull());
    QCOMPARE(json.value("revision").toString(), QStringLiteral("current"));

    const QJsonObject configuration = json.value("configuration").toObject();
    QCOMPARE(configuration.value("imageCount").toInt(), kDefaultImages);
    // The 12 setting bytes are written as 24 hexadecimal digits, two for each byte in file order.
    QCOMPARE(configuration.value("controllerSettings").toString(), QStringLiteral("000a00010203040506070809"));
    QCOMPARE(configuration.value("temperatureScale").toInt(), 0);
    QCOMPARE(json.value("images").toInt(), kDefaultImages);

    const QJsonArray products = json.value("products").toArray();
    QCOMPARE(products.size(), kProductCount);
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
    // The key is looked for before its value is compared, and toInt falls back to -1. A missing
    // aifEnabled, whose expected value is 0, therefore cannot pass as a zero.
    for (const auto& [name, value] : fields) {
        QVERIFY2(fifth.contains(name), name);
        QCOMPARE(fifth.value(name).toInt(-1), value);
    }
    // The name fills all 58 bytes of its field with no NUL behind it. Decoding that ran on would
    // pick up the first bytes of the next language's name.
    QCOMPARE(fifth.value("names").toArray()[3].toString(), QString(kProductNameWidth, QLatin1Char('x')));

    const QJsonObject groups = json.value("groups").toObject();
    QCOMPARE(groups.value("groupCount").toInt(), 4); // as the file counts: the all-recipes group too
    QCOMPARE(groups.value("userGroupCount").toInt(), 3);
    const QJsonArray list = groups.value("list").toArray();
    QCOMPARE(list.size(), kGroupIndexCount);
    for (int group = 0; group < kGroupIndexCount; ++group) {
        const QJsonObject entry = list[group].toObject();
        // The fallback of -1 matters for index 0 and for the groups that are off: a missing number
        // would otherwise read as the expected 0.
        QCOMPARE(entry.value("index").toInt(-1), group);
        QCOMPARE(entry.value("enabled").toInt(-1), group == 5 ? 1 : 0);
        const QJsonArray names = entry.value("names").toArray();
        QCOMPARE(names.size(), kLanguageCount);
        for (int language = 0; language < kLanguageCount; ++language)
            QCOMPARE(names[language].toString(), group == 0 ? ZornMenus_allRecipesName(language) // the writer sets them
                                                            : ZornMenus_defaultGroupName(group, language));
    }
    QCOMPARE(list[1].toObject().value("names").toArray()[0].toString(), QStringLiteral("BREAKFAST"));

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
    QCOMPARE(text.exitCode, 0);
    QVERIFY(text.out.contains(QStringLiteral("controllerSettings 000a00010203040506070809")));
    QVERIFY(text.out.contains(QStringLiteral("English         \"FRENCH\\nFRIES\"")));
    QVERIFY(text.out.contains(QStringLiteral("cookTemp 375 °C, cookTime 3600 s (01:00:00)")));
    QVERIFY(text.out.contains(QStringLiteral("group 3: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 9\n")));
}

// A failed read must still give a usable document: what was read before the failure is shown, the
// message says why it stopped, and the exit code is 1.
void tst_CbrTool::infoAfterAFailedRead()
{
    // Product 12 fails its CRC: the records before it are in the document, the
    // damaged one holds its bytes as read, those after it stay zero.
    QByteArray file = defaultFile();
    patchByte(file, productOffset(11) + 3); // first byte of its English name
    const QString path = put(QStringLiteral("product12.cbr"), file);

    Run run = cbrtool({QStringLiteral("info"), path, QStringLiteral("--json")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("cbrtool: %1: File read failed. Product# 12 CRC error!\n").arg(path));
    QJsonObject json = jsonOf(run);
    QCOMPARE(json.value("ok").toBool(true), false);
    QCOMPARE(json.value("message").toString(), QStringLiteral("File read failed. Product# 12 CRC error!"));
    QCOMPARE(json.value("revision").toString(), QStringLiteral("current"));
    QCOMPARE(json.value("configuration").toObject().value("imageCount").toInt(), kDefaultImages);
    // Reading stopped at product 12, so no picture is counted although the configuration already
    // tells of 17.
    QCOMPARE(json.value("images").toInt(-1), 0);
    const QJsonArray products = json.value("products").toArray();
    QCOMPARE(products[10].toObject().value("cookTemp").toInt(), 363);
    // Both products have the default 363, but for different reasons: product 11 passed its CRC,
    // while product 12 failed and is shown as its bytes were read. The changed byte shows up in
    // its name.
    QCOMPARE(products[11].toObject().value("cookTemp").toInt(), 363);
    QVERIFY(products[11].toObject().value("names").toArray()[0].toString()
            != ZornMenus_defaultProductName(11, 0));
    // Product 13 was not reached. The fallback of -1 makes sure that its 0 is a number in the
    // document and not a missing field.
    QCOMPARE(products[12].toObject().value("cookTemp").toInt(-1), 0);
    QCOMPARE(products[12].toObject().value("names").toArray()[0].toString(), QString());
    QCOMPARE(json.value("groups").toObject().value("userGroupCount").toInt(-1), 0);

    // A failure without a message of the reader's still names its reason.
    const QString shortFile = put(QStringLiteral("short.cbr"), file.left(200));
    // 200 bytes are less than the header, so not even the revision is known. The JSON has null for
    // both message and revision, and the reason is given on standard error alone.
    run = cbrtool({QStringLiteral("info"), shortFile, QStringLiteral("--json")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("cbrtool: %1: not read: shorter than its header\n").arg(shortFile));
    json = jsonOf(run);
    QCOMPARE(json.value("ok").toBool(true), false);
    QVERIFY(json.value("message").isNull());
    QVERIFY(json.value("revision").isNull());
    // The document keeps its full shape after a failed read: the list of products and the rows of
    // lanes have their usual lengths, so a script can index them without first asking whether the
    // read succeeded.
    QCOMPARE(json.value("products").toArray().size(), kProductCount);
    QCOMPARE(json.value("lanes").toArray().size(), kGroupIndexCount);

    // A file that cannot be opened is a system error, with nothing on stdout.
    const QString missing = dir_.filePath(QStringLiteral("missing.cbr"));
    run = cbrtool({QStringLiteral("info"), missing});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QStringLiteral("cbrtool: %1: cannot be opened: No such file or directory\n").arg(missing));
    QCOMPARE(run.out, QString());
}

// The revision column is a QJsonValue and not a string, so a row can ask for null where a damaged
// header leaves the revision unknown.
void tst_CbrTool::infoRevision_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QJsonValue>("revision");
    QTest::addColumn<bool>("read");

    const QByteArray good = defaultFile();
    QTest::newRow("current") << good << QJsonValue("current") << true;
    QTest::newRow("earlier") << earlierRevisionOf(good) << QJsonValue("earlier") << true;
    QTest::newRow("damaged header") << patched(8) << QJsonValue(QJsonValue::Null) << false;
    // The header itself is sound; the revision says nothing about the records.
    QTest::newRow("current, groups damaged") << patched(good.size() - 1) << QJsonValue("current") << false;
}

void tst_CbrTool::infoRevision()
{
    QFETCH(QByteArray, file);
    QFETCH(QJsonValue, revision);
    QFETCH(bool, read);

    const Run run = cbrtool({QStringLiteral("info"), QStringLiteral("--json"), put(QStringLiteral("rev.cbr"), file)});
    QCOMPARE(run.exitCode, read ? 0 : 1);
    const QJsonObject json = jsonOf(run);
    QCOMPARE(json.value("revision"), revision);
    // The fallback is the opposite of the expected value, so a document without an "ok" key fails
    // the comparison in either case.
    QCOMPARE(json.value("ok").toBool(!read), read);
}

// The expected bytes come from the same fixture menu and writer as in the other tests. No lanes
// are set here, unlike in defaultMenu(), because the command writes the menu without the editor's
// start-up and save steps.
void tst_CbrTool::defaultWritesTheDefaultMenu()
{
    const QString path = dir_.filePath(QStringLiteral("DefaultMenu.cbr"));
    Run run = cbrtool({QStringLiteral("default"), QStringLiteral("-o"), path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());

    // Byte for byte what the writer makes of the default menu as loading leaves it.
    auto menu = makeDefaultMenu();
    const QByteArray expected = writtenBytes(*menu);
    QCOMPARE(expected.size(), qsizetype(fileSize(kDefaultImages)));
    QCOMPARE(fileBytes(path), expected);

    run = cbrtool({QStringLiteral("info"), QStringLiteral("--json"), path});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = jsonOf(run);
    QCOMPARE(json.value("images").toInt(), kDefaultImages);
    QCOMPARE(json.value("configuration").toObject().value("imageCount").toInt(), kDefaultImages);
    // As the file counts: the all-recipes group and the three user groups.
    QCOMPARE(json.value("groups").toObject().value("groupCount").toInt(), 4);
    QCOMPARE(json.value("groups").toObject().value("userGroupCount").toInt(), 3);
    // The row is compared as a whole array of 24 zeros, so a row that is too short or too long
    // fails as well.
    for (const QJsonValue& row : json.value("lanes").toArray())
        QCOMPARE(row.toArray(), QJsonArray({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Takes a file of the earlier revision through rewrite and expects the current one back. The
// expected bytes are the ones the earlier file was made from.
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
    QCOMPARE(jsonOf(cbrtool({QStringLiteral("info"), QStringLiteral("--json"), out})).value("revision").toString(),
             QStringLiteral("current"));
}

// In the expected text %1 stands for the input and %2 for the output. A refusal by the reader
// names the input, and one by the writer names the file that was to be written.
void tst_CbrTool::rewriteRefuses_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");

    QTest::newRow("reader refuses") << patched(productOffset(0) + 10) << QStringList() << 1
                                    << "cbrtool: %1: not read: File read failed. Product# 1 CRC error!\n";
    QTest::newRow("reader refuses silently") << QByteArray(10, '\0') << QStringList() << 1
                                             << "cbrtool: %1: not read: shorter than its header\n";

    auto menu = makeDefaultMenu();
    // A NUL in the first byte makes the English name of group 2 empty while its names in the other
    // languages stay. The same file is therefore refused in English and written when --language 1
    // selects French.
    menu->groups->groupName[0][2][0] = '\0'; // group 2 has no English name
    const QByteArray unnamed = writtenBytes(*menu);
    QTest::newRow("writer refuses") << unnamed << QStringList() << 1
                                    << "cbrtool: %2: not written: Can not save file. Group 2 name is empty!\n";
    QTest::newRow("named in French") << unnamed << QStringList{"--language", "1"} << 0 << "";
    // The reader accepts a count of 0 pictures, so the run gets as far as the writer, which takes
    // 1 to 40. The writer gives no message of its own here, and cbrtool supplies the reason.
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
    // The rows share one output name. A file left by a row that succeeded would make a later
    // refusal look as if it had written something.
    QFile::remove(out);

    const Run run = cbrtool(QStringList{QStringLiteral("rewrite"), in, QStringLiteral("-o"), out} + options);
    QCOMPARE(run.exitCode, exitCode);
    // Plain replacement is used because a row's text may hold %1, %2 or neither, and arg() fills
    // the lowest number present, which would put the input's path in place of %2.
    QCOMPARE(run.err, QString(err).replace(QLatin1String("%1"), in).replace(QLatin1String("%2"), out));
    QCOMPARE(QFile::exists(out), exitCode == 0);
}

// The file names need not exist: these command lines are to be refused for their form, before a
// file is opened. The rows cover wrong counts of files, options a command does not take, options
// given twice, values out of range and empty names.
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
    // Languages are numbered 0 to 9, so 10 is the first value out of range. The table of options
    // further down uses 9 and expects it to work.
    QTest::newRow("language out of range") << QStringList{"rewrite", "a.cbr", "-o", "b.cbr", "--language", "10"};
    QTest::newRow("language not a number") << QStringList{"rewrite", "a.cbr", "-o", "b.cbr", "--language", "en"};
    QTest::newRow("-o twice") << QStringList{"default", "-o", "a.cbr", "-o", "b.cbr"};
    QTest::newRow("--output and -o") << QStringList{"default", "--output", "a.cbr", "-o", "b.cbr"};
    QTest::newRow("--language twice") << QStringList{"rewrite", "a.cbr", "-o", "b.cbr", "--language", "1", "--language", "2"};
    QTest::newRow("--timeout twice") << QStringList{"verify", "a.cbr", "--timeout", "1", "--timeout", "2"};
    QTest::newRow("timeout zero") << QStringList{"verify", "a.cbr", "--timeout", "0"};
    QTest::newRow("verify an empty name") << QStringList{"verify", "a.cbr", ""};
    QTest::newRow("info an empty name") << QStringList{"info", ""};
    QTest::newRow("-o an empty name") << QStringList{"default", "-o", ""};
    // An export makes a folder with several files, so the dash that means standard output
    // elsewhere has no meaning for it.
    QTest::newRow("export to standard output") << QStringList{"export", "a.cbr", "-o", "-"};
    QTest::newRow("diff with one file") << QStringList{"diff", "a.cbr"};
    QTest::newRow("check with -o") << QStringList{"check", "a.cbr", "-o", "b.cbr"};
    QTest::newRow("verify with --raw") << QStringList{"verify", "a.cbr", "--raw"};
    QTest::newRow("default with --raw") << QStringList{"default", "-o", "b.cbr", "--raw"};
}

void tst_CbrTool::usageError()
{
    QFETCH(QStringList, arguments);
    const Run run = cbrtool(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QVERIFY(run.err.startsWith(QStringLiteral("cbrtool: ")));
    // QFSFileEngine is the Qt class that prints a warning of its own when asked to open an empty
    // file name. Its absence shows that the tool caught the empty name before Qt saw it.
    QVERIFY2(!run.err.contains(QLatin1String("QFSFileEngine")), qPrintable(run.err)); // the tool's own words
    // The names are relative, and the child starts in the working folder of the test program, so
    // this is where a file written by mistake would appear.
    QVERIFY(!QFile::exists(QStringLiteral("a.cbr")) && !QFile::exists(QStringLiteral("b.cbr"))); // nothing written
}

void tst_CbrTool::unknownCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("made-up name") << "frobnicate";
    QTest::newRow("command in capitals") << "Rewrite";
    QTest::newRow("start of a command") << "rewr";
    QTest::newRow("command and more") << "rewrites";
}

// A word that names no command is refused as such, never taken for another
// command: with a menu that reads and a place to write, a command run by
// mistake would write the file.
void tst_CbrTool::unknownCommand()
{
    QFETCH(QString, command);
    const QString in = put(QStringLiteral("unknown-command.cbr"), defaultFile());
    const QString written = dir_.filePath(QStringLiteral("unknown-command-out.cbr"));
    // The remaining arguments are what a real rewrite needs, so nothing but the command word can
    // be the cause of the refusal.
    const Run run = cbrtool({command, in, QStringLiteral("-o"), written});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("cbrtool: unknown command \"%1\"\nRun \"cbrtool --help\" for the commands.\n")
                          .arg(command));
    QVERIFY(!QFile::exists(written));
}

// The short and the long help are compared with each other, so text added to one and not the other
// shows up here.
void tst_CbrTool::help()
{
    const Run run = cbrtool({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    for (const char* example : {"cbrtool info Menu.cbr --json", "cbrtool verify ", "cbrtool default -o ",
                                "cbrtool rewrite Old.cbr -o New.cbr", "cbrtool check ", "cbrtool diff ",
                                "cbrtool export Menu.cbr -o ", "cbrtool import menu-folder -o ",
                                "cbrtool render Menu.cbr -o sheet.png"})
        QVERIFY2(run.out.contains(QLatin1String(example)), example);

    // --help-all adds the details to the same text, before the examples.
    const Run all = cbrtool({QStringLiteral("--help-all")});
    QCOMPARE(all.exitCode, 0);
    // The short help is split at the heading of its examples. The long help must begin with the
    // first part and end with the second, which leaves the added details nowhere to stand but
    // between them.
    const qsizetype examples = run.out.indexOf(QLatin1String("\nExamples:\n"));
    QVERIFY(examples > 0);
    QVERIFY(all.out.startsWith(run.out.left(examples)));
    QVERIFY(all.out.endsWith(run.out.mid(examples)));
    QVERIFY(all.out.contains(QLatin1String("menu.json of export")));
}

// Each row names an option and a command line that uses it successfully. The option column is
// looked up in the help, and the arguments are run.
void tst_CbrTool::everyListedOptionWorks_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // GOOD is a valid menu, OUT a path to write, DIR a folder export made.
    QTest::newRow("-h") << "-h" << QStringList{"-h"} << 0;
    QTest::newRow("--help") << "--help" << QStringList{"--help"} << 0;
    QTest::newRow("--help-all") << "--help-all" << QStringList{"--help-all"} << 0;
    QTest::newRow("--json") << "--json" << QStringList{"check", "GOOD", "--json"} << 0;
    QTest::newRow("-o") << "-o" << QStringList{"default", "-o", "OUT"} << 0;
    QTest::newRow("--output") << "--output" << QStringList{"rewrite", "GOOD", "--output", "OUT"} << 0;
    QTest::newRow("--language") << "--language" << QStringList{"render", "GOOD", "-o", "OUT", "--language", "9"} << 0;
    QTest::newRow("--raw") << "--raw" << QStringList{"import", "DIR", "-o", "OUT", "--raw"} << 0;
    QTest::newRow("-q") << "-q" << QStringList{"diff", "GOOD", "GOOD", "-q"} << 0;
    QTest::newRow("--quiet") << "--quiet" << QStringList{"info", "GOOD", "--quiet"} << 0;
    QTest::newRow("--timeout") << "--timeout" << QStringList{"verify", "GOOD", "--timeout", "5"} << 0;
}

void tst_CbrTool::everyListedOptionWorks()
{
    QFETCH(QString, option);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    const QString good = put(QStringLiteral("options.cbr"), defaultFile());
    const QString folder = dir_.filePath(QStringLiteral("options-export"));
    // DIR must hold a real export for the import row. It is made anew for each row, which also
    // puts the folder back in a known state.
    QCOMPARE(cbrtool({QStringLiteral("export"), good, QStringLiteral("-o"), folder}).exitCode, 0);
    const QString out = dir_.filePath(QStringLiteral("options-out"));
    QFile::remove(out);
    // Only whole words are replaced, so the options and command names pass through unchanged.
    for (QString& word : arguments)
        word = word == QLatin1String("GOOD") ? good : word == QLatin1String("OUT") ? out
             : word == QLatin1String("DIR")  ? folder : word;

    // The option is one that --help lists...
    const QString help = cbrtool({QStringLiteral("--help")}).out;
    // The option must be set off on both sides. "--help" is not found inside "--help-all" because
    // a hyphen follows it, and "-o" is not found inside "--output" because a hyphen comes before
    // it.
    const QRegularExpression listed(QStringLiteral("(^|[ ,])") + QRegularExpression::escape(option) + "([ ,<]|$)",
                                    QRegularExpression::MultilineOption);
    // Without MultilineOption the ^ and $ in the pattern would match just at the ends of the whole
    // help text, not at the ends of its lines.
    QVERIFY2(help.contains(listed), qPrintable(option));
    // ...and it works.
    const Run run = cbrtool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, QString());
    if (arguments.contains(QStringLiteral("-q")) || arguments.contains(QStringLiteral("--quiet")))
        QCOMPARE(run.out, QString());
}

// Rows marked raw go through export and import with --raw, which takes the file as it stands. The
// others must satisfy the editor's rules on import, so they are built with savedFile(), which
// applies the save steps first.
void tst_CbrTool::roundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("raw");

    auto plain = makeDefaultMenu();
    // The all-recipes lanes of this menu are zero, and a plain import refuses that. The menu can
    // therefore make the trip only with --raw.
    QTest::newRow("built-in default menu, raw") << writtenBytes(*plain) << true;
    QTest::newRow("default menu with lanes") << savedDefaultFile() << false;
    QTest::newRow("default menu with lanes, raw") << defaultFile() << true;

    // Values the editor never sets but carries: reserved bytes, bytes after a
    // name's NUL, odd flags and counts, settings.
    auto odd = defaultMenu();
    Product& p = odd->library->products[6];
    p.reserved1 = 0x11;
    p.reserved2 = 0x22;
    std::memset(p.reserved3, 0x5A, sizeof p.reserved3);
    p.productIndex = 200;
    // The text is put well behind the end of the name, without a NUL of its own. It is not part of
    // the name as shown, but it must come back, since the whole file is compared.
    std::memcpy(p.name[2] + 20, "leftover", 8); // behind the NUL
    p.groupMask = 0xFF;
    odd->library->configuration.temperatureScale = 2;
    odd->library->configuration.controllerSettings[11] = 0xEE;
    // Seven user groups are counted in memory. The loop below then names groups 4 to 7 in every
    // language, because a counted group without a name is refused by a plain import.
    odd->groups->groupCount = 7;
    for (int g = 4; g <= 7; ++g)
        for (int language = 0; language < kLanguageCount; ++language)
            Utility_setNameField(odd->groups->groupName[language][g], QStringLiteral("G%1").arg(g));
    std::memset(odd->groups->groupsReserved, 0xA5, sizeof odd->groups->groupsReserved);
    // savedFile() changes the menu it is given, so the raw rows built from odd further down also
    // contain the filled-in names and completed lanes.
    QTest::newRow("odd values") << savedFile(*odd) << false;
    odd->groups->groupEnabled[5] = 2; // no flag the editor sets: only --raw carries it
    const QByteArray oddFile = writtenBytes(*odd);
    QTest::newRow("odd values, raw") << oddFile << true;

    // What only --raw can carry: names without a NUL, a group count of 0 in
    // the file, a pixel word with its unused top bit, other layouts.
    QByteArray noNul = oddFile;
    // The first product name starts three bytes into the record. Filling its full width with N
    // leaves no NUL to mark the end, and the reseal that follows keeps the CRC good.
    std::memset(noNul.data() + productOffset(9) + 3, 'N', kProductNameWidth);
    resealRecord(noNul, productOffset(9), sizeof(Product));
    const uint32_t groups = groupsOffset(kDefaultImages);
    // Group names start 11 bytes into the record: two for the CRC, one for the count and eight
    // flags. They take 28 bytes each, so 28 * 3 leads to the English name of group 3.
    std::memset(noNul.data() + groups + 11 + 28 * 3, 'g', kGroupNameWidth);
    // In the file the count includes the all-recipes group, so a normal menu with no user groups
    // would have 1. A 0 has no counterpart there, and raw mode has to carry the byte itself.
    setValueAt<uint8_t>(noNul, groups + 2, 0);
    resealRecord(noNul, groups, sizeof(ProductGroups_Tag));
    // Pixel 77 is column 7 of row 1 in a picture 70 pixels wide. A pixel uses 15 bits for its
    // three colours, so the top bit set here would be lost if the value went through the picture
    // alone.
    setValueAt<uint16_t>(noNul, imageOffset(2) + 18 + 2 * 77, 0x8000 | 0x1234);
    resealRecord(noNul, imageOffset(2), sizeof(Icon));
    QTest::newRow("names without NUL, group count 0, top pixel bit") << noNul << true;
    QTest::newRow("earlier revision") << earlierRevisionOf(oddFile) << true;

    QByteArray layout = oddFile + QByteArray("trailing bytes");
    MenuFileHeader header = headerOf(layout);
    header.productOffsets[6] = 0; // product 7 left out
    std::swap(header.productOffsets[0], header.productOffsets[1]);
    layout.replace(0, sizeof header, bytesOf(header));
    // The header is resealed after its offsets are changed, so that the single bad CRC in this
    // file is the one made on purpose in the next step.
    resealHeader(layout);
    // This is product 21. It is left unsealed, because a raw round trip must bring a wrong CRC
    // back as it was and not repair it.
    patchByte(layout, productOffset(20) + 100); // a damaged CRC
    QTest::newRow("own layout, trailing bytes, damaged record") << layout << true;
}

// Exports a file, imports the folder again and expects the very same bytes. Any field left out of
// the export, or changed on the way back, shows as a difference.
void tst_CbrTool::roundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, raw);
    const QString in = put(QStringLiteral("round.cbr"), file);
    // Every row gets a folder of its own, named after the row, so pictures or JSON left by one
    // export cannot slip into the import of another.
    const QString folder = dir_.filePath(QStringLiteral("round-%1").arg(QTest::currentDataTag()));
    const QString out = dir_.filePath(QStringLiteral("round-out.cbr"));
    QFile::remove(out);
    const QStringList mode = raw ? QStringList{QStringLiteral("--raw")} : QStringList();

    Run run = cbrtool(QStringList{QStringLiteral("export"), in, QStringLiteral("-o"), folder} + mode);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    run = cbrtool(QStringList{QStringLiteral("import"), folder, QStringLiteral("-o"), out} + mode);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QByteArray back = fileBytes(out);
    // A wrong length is reported with both numbers here. The full comparison is a plain yes or no,
    // which spares the log a dump of two large byte arrays.
    QCOMPARE(back.size(), file.size());
    QVERIFY(back == file);
}

void tst_CbrTool::exportWritesEveryField()
{
    QByteArray file = defaultFile();
    // Image 1, column 3, row 5: red and blue at full strength (31 of 31), green 1.
    setValueAt<uint16_t>(file, imageOffset(1) + 18 + 140 * 5 + 2 * 3, 0x7C3F);
    resealRecord(file, imageOffset(1), sizeof(Icon));
    const QString folder = dir_.filePath(QStringLiteral("fields"));
    QCOMPARE(cbrtool({QStringLiteral("export"), put(QStringLiteral("fields.cbr"), file), QStringLiteral("-o"), folder})
                 .exitCode,
             0);

    const QJsonObject json = readJson(folder + QStringLiteral("/menu.json"));
    const QJsonObject first = json.value("products").toArray().at(0).toObject();
    QCOMPARE(first.value("cookTime").toInt(), 165);
    // 165 seconds are two minutes and 45 seconds. Times are exported twice, as seconds and as
    // text, so that a person may edit either.
    QCOMPARE(first.value("cookTimeText").toString(), QStringLiteral("02:45"));
    QCOMPARE(first.value("holdTimeText").toString(), QStringLiteral("07:00"));
    QCOMPARE(first.value("cookTemp").toInt(), 353);
    QCOMPARE(first.value("imageIndex").toInt(), 1);
    // 74 digits stand for 37 reserved bytes, written out in full even though they are zero.
    QCOMPARE(first.value("reserved3").toString(), QString(74, QLatin1Char('0')));
    QCOMPARE(first.value("names").toArray().at(0).toString(), ZornMenus_defaultProductName(0, 0));
    QCOMPARE(json.value("products").toArray().size(), kProductCount);
    const QJsonObject configuration = json.value("configuration").toObject();
    QCOMPARE(configuration.value("controllerSettings").toString(), QStringLiteral("000a00010203040506070809"));
    QCOMPARE(configuration.value("temperatureScale").toInt(), 1);
    const QJsonObject groups = json.value("groups").toObject();
    QCOMPARE(groups.value("groupCount").toInt(), 4); // as in the file: the all-recipes group counted
    QCOMPARE(groups.value("list").toArray().at(2).toObject().value("enabled").toInt(), 1);
    QCOMPARE(groups.value("list").toArray().at(3).toObject().value("names").toArray().at(0).toString(),
             QStringLiteral("CHANGEOVER"));
    // The fixture gives lane n of group 7 the product 40 - n, so the first lane holds 40.
    QCOMPARE(json.value("lanes").toArray().at(7).toArray().at(0).toInt(), 40);
    QCOMPARE(json.value("images").toArray().size(), kDefaultImages);
    // The layout key appears for files whose records lie elsewhere than the writer would put them.
    // For a file straight from the writer it must be absent.
    QVERIFY(!json.contains("layout")); // laid out as the writer does

    const QImage picture(folder + QStringLiteral("/images/01.png"));
    QCOMPARE(picture.size(), QSize(70, 70));
    // Five-bit colours are widened by a shift of three: 31 becomes 248 and 1 becomes 8. Pure white
    // therefore comes out as 248 in each channel, not 255, as the next check shows.
    QCOMPARE(picture.pixel(3, 5), qRgb(248, 8, 248));
    QCOMPARE(QImage(folder + QStringLiteral("/images/00.png")).pixel(10, 10), qRgb(248, 248, 248));
    QVERIFY(QFile::exists(folder + QStringLiteral("/images/16.png")));
    // Picture files are numbered from 0, so 17 pictures end at 16.png.
    QVERIFY(!QFile::exists(folder + QStringLiteral("/images/17.png")));

    // A file the editor would not open is exported only with --raw.
    const QString damaged = put(QStringLiteral("damaged.cbr"), patched(productOffset(4) + 9));
    const Run run = cbrtool({QStringLiteral("export"), damaged, QStringLiteral("-o"), folder + QStringLiteral("-2")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("cbrtool: %1: not exported: the editor would not open it: File read failed. "
                                     "Product# 5 CRC error! (--raw exports it anyway)\n").arg(damaged));
    QVERIFY(!QFile::exists(folder + QStringLiteral("-2/menu.json")));
}

// Changes an export in the ways a person would and checks the resulting file at its byte
// positions, so an error shared by the tool's own reading and writing cannot hide.
void tst_CbrTool::importTakesEdits()
{
    const QString folder = dir_.filePath(QStringLiteral("edits"));
    QCOMPARE(cbrtool({QStringLiteral("export"), put(QStringLiteral("edits.cbr"), savedDefaultFile()), QStringLiteral("-o"),
                      folder}).exitCode,
             0);
    QJsonObject json = readJson(folder + QStringLiteral("/menu.json"));
    // A time by its text alone, another by its seconds alone.
    QJsonObject second = json.value("products").toArray().at(1).toObject();
    // Seconds and text may not disagree, so a time is changed by leaving one of the two out. Here
    // the text alone stays: 3:10 is 3 * 60 + 10 = 190 seconds.
    second.remove("cookTime");
    second.insert("cookTimeText", QStringLiteral("3:10"));
    QJsonObject third = json.value("products").toArray().at(2).toObject();
    third.remove("holdTimeText");
    third.insert("holdTime", 1234);
    setAt(json, QStringLiteral("products/1"), second);
    setAt(json, QStringLiteral("products/2"), third);
    // This edit must follow the one that puts back the whole third product. In the other order the
    // older copy of the product would overwrite the new name.
    setAt(json, QStringLiteral("products/2/names/1"), QStringLiteral("POULET\nFRIT"));
    setAt(json, QStringLiteral("groups/list/2/enabled"), 0);
    setAt(json, QStringLiteral("lanes/3/0"), 7);
    writeJson(folder + QStringLiteral("/menu.json"), json);
    QImage picture(70, 70, QImage::Format_RGB32);
    // A single colour fills the picture, so the check below can take its last pixel and also prove
    // that the full size was written.
    picture.fill(qRgb(16, 32, 64));
    QVERIFY(picture.save(folder + QStringLiteral("/images/05.png")));

    const QString out = dir_.filePath(QStringLiteral("edits-out.cbr"));
    const Run run = cbrtool({QStringLiteral("import"), folder, QStringLiteral("-o"), out});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);

    const QByteArray file = fileBytes(out);
    // The edits change values but add no record, so the length is still that of a menu with 17
    // pictures.
    QCOMPARE(file.size(), qsizetype(fileSize(kDefaultImages)));
    QCOMPARE(valueAt<uint16_t>(file, productOffset(1) + offsetof(Product, cookTime)), uint16_t(190));
    QCOMPARE(valueAt<uint16_t>(file, productOffset(2) + offsetof(Product, holdTime)), uint16_t(1234));
    // The name of language 1 follows the 58 bytes of language 0. Building the QByteArray from a
    // pointer stops at the first NUL, so the name must also be properly ended in the file.
    QCOMPARE(QByteArray(file.constData() + productOffset(2) + 3 + 58), QByteArray("POULET\nFRIT"));
    QCOMPARE(valueAt<uint8_t>(file, groupsOffset(kDefaultImages) + 3 + 2), uint8_t(0));
    // Behind the two CRC bytes each group has a row of 24 lanes, so 2 + 24 * 3 is the first lane
    // of group 3.
    QCOMPARE(valueAt<uint8_t>(file, laneRecordOffset(kDefaultImages) + 2 + 24 * 3), uint8_t(7));
    // (16, 32, 64) is 2, 4 and 8 in five bits: 2 | 4 << 5 | 8 << 10.
    QCOMPARE(valueAt<uint16_t>(file, imageOffset(5) + 18 + 140 * 69 + 2 * 69), uint16_t(0x2082));
    // The values were checked as bytes; this run confirms that the import also sealed the changed
    // records with fitting CRCs.
    QCOMPARE(cbrtool({QStringLiteral("verify"), out}).exitCode, 0);
}

// A row gives an edit of a correct export and the problem lines expected for it, in order. Paths
// in the edits count from 0, whereas the messages count products and lanes from 1: lanes/0/4 is
// reported as lane 5.
void tst_CbrTool::importRefuses_data()
{
    QTest::addColumn<JsonEdit>("edit");
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("all-recipes lane 0") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "lanes/0/4", 0);
    }) << QStringList{"lanes: all-recipes lane 5: 0, every lane of the all-recipes group needs a product: give each a product number (1 to 40) in row 0 of \"lanes\" in menu.json, or import with --raw to write the menu as it stands, unchecked"};
    QTest::newRow("41 images") << JsonEdit([](QJsonObject& json, const QString&) {
        QJsonArray images = json.value("images").toArray();
        // The list starts with 17 entries, and copies of the first are added with the numbers 17
        // to 40. The 41st entry thus has number 40, the first that is out of range, which gives a
        // third problem beside the count and the length.
        while (images.size() < 41) {
            QJsonObject image = images.at(0).toObject();
            image.insert("number", images.size());
            images.append(image);
        }
        // QJsonArray is a value, so the loop changed a copy. It has to be put back into the
        // document.
        json.insert("images", images);
    }) << QStringList{"configuration: imageCount: 17, but \"images\" lists 41 pictures; *",
                      "images: 41 pictures, at most 40",
                      "images: entry 41 of the list: number: 40 is not a whole number from 0 to 39"};
    // This edit leaves the JSON alone and overwrites a picture in the folder, which is why every
    // edit is also given the folder's path.
    QTest::newRow("picture not 70x70") << JsonEdit([](QJsonObject&, const QString& folder) {
        QImage(64, 70, QImage::Format_RGB32).save(folder + "/images/03.png");
    }) << QStringList{"image 3: file: images/03.png is 64x70 pixels, not 70x70"};
    QTest::newRow("name outside the repertoire") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/4/names/1", QString::fromUtf8("CAFÉ"));
    }) << QStringList{QString::fromUtf8("product 5: name[1] (French): \"CAFÉ\": *U+00C9*")};
    // The editor's rules for values, with its own messages.
    QTest::newRow("cook temperature") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/0/cookTemp", 400);
    }) << QStringList{QString::fromUtf8("product 1: cookTemp: 400: Value is out of valid range! Valid range is from "
                                        "32°F to 375°F")};
    // 10 fits the byte that stores the field but breaks the editor's limit of 9. A value of 256,
    // in a later row, does not fit the byte and gets a different message.
    QTest::newRow("cook flex") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/2/cookFlex", 10);
    }) << QStringList{"product 3: cookFlex: 10: Value is out of valid range! Valid range is from 0 to 9"};
    // 5941 seconds are 99:01, one second over the limit. Seconds and text are changed together, or
    // the import would complain about their disagreement instead.
    QTest::newRow("hold time") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/0/holdTime", 5941);
        setAt(json, "products/0/holdTimeText", "99:01");
    }) << QStringList{"product 1: holdTime: 5941: Value is out of valid range! Valid range is from 00:00 to 99:00"};
    // The first shake of product 1 is at 30 seconds, so a cook time of 20 breaks the rule from
    // both sides. Each field concerned reports its own line.
    QTest::newRow("cook time below the shake") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/0/cookTime", 20);
        setAt(json, "products/0/cookTimeText", "00:20");
    }) << QStringList{"product 1: cookTime: 20: Value is out of valid range! cook time must not be less than shake 1 "
                      "time + shake 2 time",
                      "product 1: shakeTime1: 30: Value is out of valid range! Value must be less than cook time"};
    QTest::newRow("shake 2 below shake 1") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/3/shakeTime2", 60);
        setAt(json, "products/3/shakeTime2Text", "01:00");
    }) << QStringList{"product 4: shakeTime1: 120: Value is out of valid range! Value must be less than cook time "
                      "and less than shake 2 time",
                      "product 4: shakeTime2: 60: Value is out of valid range! Value must be less than cook time "
                      "and more than shake 1 time"};
    QTest::newRow("a line too long") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/6/names/3", QStringLiteral("ABCDEFGHIJ\nK"));
    }) << QStringList{"product 7: name[3] (Spanish): \"ABCDEFGHIJ\\nK\": *"};
    // The edits are made for group 3 first and group 2 second, yet the problems are expected in
    // the order of the groups. An empty English name and an empty name in another language have
    // different messages.
    QTest::newRow("unnamed group") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "groups/list/3/names/0", QString());
        setAt(json, "groups/list/2/names/4", QString());
    }) << QStringList{"group 2: name (Portuguese): \"\": empty, but naming a group gives it that name in every "
                      "language without one, and the box refuses an empty name",
                      "group 3: name (English): \"\": Group name could not be empty!"};
    // The limit is in bytes and not in characters: ten katakana at three bytes each in UTF-8 take
    // 30, and the field of 28 bytes keeps one for the NUL.
    QTest::newRow("group name too long") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "groups/list/1/names/9", QString::fromUtf8("ランチランチランチラ")); // 30 bytes
    }) << QStringList{QString::fromUtf8("group 1: name (Katakana): \"ランチランチランチラ\" takes 30 bytes, at most 27 fit")};
    // Deleting a group clears the index that falls free: the editor keeps
    // nothing past the count.
    QTest::newRow("a group past the count") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "groups/list/5/names/0", QStringLiteral("LUNCH"));
    }) << QStringList{"group 5: it has names, but groupCount 4 counts the all-recipes group and user groups 1 to 3 "
                      "only: the editor neither shows nor keeps group 5 (raise groupCount, or clear the group)"};
    QTest::newRow("group name outside the repertoire") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "groups/list/2/names/0", QString::fromUtf8("LUNCH☺"));
    }) << QStringList{QString::fromUtf8("group 2: name (English): \"LUNCH☺\": Character U+263A is not accepted in a name")};
    // The field is 58 bytes wide and needs one for the closing NUL, so 58 letters are one too
    // many.
    QTest::newRow("name too long") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/0/names/0", QString(58, QLatin1Char('A')));
    }) << QStringList{"product 1: name (English): \"" + QString(58, QLatin1Char('A')) + "\" takes 58 bytes, at most 57 fit"};
    QTest::newRow("lane beyond the products") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "lanes/2/1", 41);
    }) << QStringList{"lanes: group 2 lane 2: 41, there are products 1 to 40"};
    QTest::newRow("image beyond the list") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/0/imageIndex", 17);
    }) << QStringList{"product 1: imageIndex: 17, but the menu has images 0 to 16"};
    QTest::newRow("not a number") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/1/cookTemp", QStringLiteral("hot"));
    }) << QStringList{"product 2: cookTemp: \"hot\" is not a whole number from 0 to 65535"};
    QTest::newRow("too big for its field") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/1/cookFlex", 256);
    }) << QStringList{"product 2: cookFlex: 256 is not a whole number from 0 to 255"};
    QTest::newRow("time text") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/1/cookTimeText", QStringLiteral("3 minutes"));
    }) << QStringList{"product 2: cookTimeText: \"3 minutes\" is not a time mm:ss"};
    // 106 seconds would be 01:46, but the text still says 01:45. The import does not choose
    // between them.
    QTest::newRow("seconds and text disagree") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "products/1/cookTime", 106);
    }) << QStringList{"product 2: cookTime 106 and cookTimeText \"01:45\" disagree; change both or leave one out"};
    // Four edits, made in mixed order, give three lines. The import does not stop at the first
    // problem, lists configuration, products and lanes in that order, and gathers both empty lanes
    // into a single line.
    QTest::newRow("every problem listed") << JsonEdit([](QJsonObject& json, const QString&) {
        setAt(json, "lanes/0/0", 0);
        setAt(json, "lanes/0/23", 0);
        setAt(json, "products/39/imageIndex", 30);
        setAt(json, "configuration/controllerSettings", QStringLiteral("00"));
    }) << QStringList{"configuration: controllerSettings: \"00\" is not 12 bytes in hexadecimal",
                      "product 40: imageIndex: 30, but the menu has images 0 to 16",
                      "lanes: all-recipes lanes 1, 24: 0, every lane of the all-recipes group needs a product: *"};
}

// Applies one edit to a fresh export and expects the import to refuse it with exactly the listed
// problems, leaving an existing output file as it was.
void tst_CbrTool::importRefuses()
{
    QFETCH(JsonEdit, edit);
    QFETCH(QStringList, problems);
    const QString folder = dir_.filePath(QStringLiteral("refuse-%1").arg(QTest::currentDataTag()));
    QCOMPARE(cbrtool({QStringLiteral("export"), put(QStringLiteral("refuse.cbr"), savedDefaultFile()),
                      QStringLiteral("-o"), folder}).exitCode,
             0);
    QJsonObject json = readJson(folder + QStringLiteral("/menu.json"));
    edit(json, folder);
    writeJson(folder + QStringLiteral("/menu.json"), json);
    // The output exists beforehand with known contents. A refused import must not have emptied or
    // replaced it, which the last check of this test confirms.
    const QString out = put(QStringLiteral("refuse-out.cbr"), "previous");

    const Run run = cbrtool({QStringLiteral("import"), folder, QStringLiteral("-o"), out});
    QCOMPARE(run.exitCode, 1);
    // One line per problem, in order; "*" stands for the rule's own wording.
    QStringList lines = run.err.split(QLatin1Char('\n'));
    // The output ends in a line break, so splitting leaves an empty last part. The line before
    // that is the summary with the number of problems, and what remains is one line for each
    // problem.
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.takeLast(), QStringLiteral("cbrtool: %1: not imported: %2 problem%3")
                                   .arg(folder)
                                   .arg(problems.size())
                                   .arg(problems.size() == 1 ? "" : "s"));
    QCOMPARE(lines.size(), problems.size());
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString expected = QStringLiteral("cbrtool: %1: %2").arg(folder, problems[n]);
        // The expected text is escaped first, and then the escaped asterisks are turned into ".*".
        // An asterisk in a row is therefore always a wildcard, while brackets and dots in the
        // messages are taken literally. Anchoring makes the pattern cover the whole line.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(expected).replace(QLatin1String("\\*"), QLatin1String(".*"))));
        QVERIFY2(pattern.match(lines[n]).hasMatch(), qPrintable(lines[n] + QStringLiteral("\n  expected ") + expected));
    }
    QCOMPARE(fileBytes(out), QByteArray("previous"));
}

namespace {

// A command line with its exit code: FILE an editor-saved menu, DAMAGED one
// with a bad product CRC, GONE a file that is not there, EXPORT an export of
// FILE, BADJSON an export with a malformed menu.json, OUT a new file, FULL a
// full device.
struct ExitCase {
    const char* what;
    // Words in capitals are placeholders, which exitCodes() replaces by real paths. The first word
    // is the command, and exitTableHasATestOfEveryCode() goes by it.
    QStringList arguments;
    int code;
};

// One list serves two tests: exitCodes() runs its rows, and exitTableHasATestOfEveryCode()
// compares them with the help. A new command or code in the help needs a row here.
const QList<ExitCase>& exitCases()
{
    // Built once and returned by reference, so that begin() and end() taken from two separate
    // calls belong to the same list.
    static const QList<ExitCase> cases{
        {"info", {"info", "FILE"}, 0},
        {"info", {"info", "DAMAGED"}, 1},
        {"info", {"info", "GONE"}, 2},
        {"verify", {"verify", "FILE", "FILE"}, 0},
        {"verify", {"verify", "FILE", "DAMAGED"}, 1},
        {"verify", {"verify", "GONE"}, 2},
        {"check", {"check", "FILE"}, 0},
        {"check", {"check", "DAMAGED"}, 1},
        {"check", {"check", "--json", "GONE"}, 2},
        {"diff", {"diff", "FILE", "FILE"}, 0},
        {"diff", {"diff", "FILE", "OTHER"}, 1},
        {"diff", {"diff", "FILE", "DAMAGED"}, 2},
        {"diff", {"diff", "GONE", "FILE"}, 2},
        {"export", {"export", "FILE", "-o", "NEWFOLDER"}, 0},
        {"export", {"export", "DAMAGED", "-o", "NEWFOLDER"}, 1},
        {"export", {"export", "GONE", "-o", "NEWFOLDER"}, 2},
        {"import", {"import", "EXPORT", "-o", "OUT"}, 0},
        {"import", {"import", "BADJSON", "-o", "OUT"}, 1},
        {"import", {"import", "EXPORT", "-o", "FULL"}, 2},
        {"render", {"render", "FILE", "-o", "OUT"}, 0},
        {"render", {"render", "DAMAGED", "-o", "OUT"}, 1},
        {"render", {"render", "GONE", "-o", "OUT"}, 2},
        {"default", {"default", "-o", "OUT"}, 0},
        {"default", {"default", "-o", "FULL"}, 2},
        {"rewrite", {"rewrite", "FILE", "-o", "OUT"}, 0},
        {"rewrite", {"rewrite", "DAMAGED", "-o", "OUT"}, 1},
        {"rewrite", {"rewrite", "FILE", "-o", "FULL"}, 2},
        {"names", {"names", "export", "FILE", "-o", "OUT"}, 0},
        {"names", {"names", "export", "DAMAGED", "-o", "OUT"}, 1},
        {"names", {"names", "export", "GONE", "-o", "OUT"}, 2},
        {"lint", {"lint", "FILE"}, 0},
        {"lint", {"lint", "--strict", "OTHER"}, 1},
        {"lint", {"lint", "GONE"}, 2},
        {"set", {"set", "-e", "product 3 cookTime=03:30", "FILE"}, 0},
        {"set", {"set", "-e", "product 3 cookFlex=10", "FILE"}, 1},
        {"set", {"set", "-e", "product 3 cookFlex=5", "GONE"}, 2},
        {"a command line not understood", {"lint", "--raw", "FILE"}, 2},
    };
    return cases;
}

} // namespace

void tst_CbrTool::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    for (const ExitCase& c : exitCases())
        QTest::newRow(qPrintable(c.arguments.join(QLatin1Char(' ')))) << c.arguments << c.code;
}

// Prepares a menu and two exports in a folder for this row, replaces the placeholders and compares
// the exit code. On a mismatch the tool's own message is shown.
void tst_CbrTool::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    const QByteArray saved = savedDefaultFile();
    auto other = defaultMenu();
    other->library->products[0].imageIndex = 0; // a lint warning, and a difference
    // The row's name is its command line, spaces included. Replacing them gives a simpler folder
    // name that still differs from row to row.
    const QString folder = dir_.filePath(QStringLiteral("exit-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/m.cbr");
    QVERIFY(writeBytes(file, saved));
    const QString exported = folder + QStringLiteral("/export");
    QCOMPARE(cbrtool({QStringLiteral("export"), file, QStringLiteral("-o"), exported}).exitCode, 0);
    const QString badJson = folder + QStringLiteral("/bad");
    QCOMPARE(cbrtool({QStringLiteral("export"), file, QStringLiteral("-o"), badJson}).exitCode, 0);
    // The text breaks off after a key, so it is not valid JSON at all. This is a fault in the
    // input, for which the table expects 1 and not 2.
    QVERIFY(writeBytes(badJson + QStringLiteral("/menu.json"), "{\"format\": "));
    for (QString& word : arguments) {
        const QHash<QString, QString> words{
            {"FILE", file},
            {"OTHER", put(QStringLiteral("other.cbr"), savedFile(*other))},
            {"DAMAGED", put(QStringLiteral("damaged.cbr"), patched(productOffset(4) + 9))},
            {"GONE", folder + QStringLiteral("/gone.cbr")},
            {"EXPORT", exported},
            {"BADJSON", badJson},
            {"NEWFOLDER", folder + QStringLiteral("/new")},
            {"OUT", folder + QStringLiteral("/out")},
            {"FULL", QStringLiteral("/dev/full")},
        };
        // A word that is no placeholder is its own fallback, so commands, options and edit
        // expressions stay as they are.
        word = words.value(word, word);
    }
    const Run run = cbrtool(arguments);
    QVERIFY2(run.exitCode == code, qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.err)));
}

// Every code the help's table gives a command is one a case above gives.
void tst_CbrTool::exitTableHasATestOfEveryCode()
{
    const QString help = cbrtool({QStringLiteral("--help")}).out;
    // The line break before the heading is part of the search, so that the same words inside a
    // sentence would not be taken for the start of the table.
    const qsizetype start = help.indexOf(QLatin1String("\nExit status of each command"));
    QVERIFY(start >= 0);
    // Takes the text from the heading up to the next empty line and drops the heading itself,
    // which leaves the rows of the table.
    const QStringList lines = help.mid(start + 1, help.indexOf(QLatin1String("\n\n"), start + 1) - start - 1)
                                  .split(QLatin1Char('\n'))
                                  .mid(1);
    QString command;
    int listed = 0;
    // A row has two spaces, a command name that may be missing, a code from 0 to 2 and two more
    // spaces. Lines that carry on a description do not fit this shape.
    static const QRegularExpression row(QStringLiteral("^  (\\w*) +([012])  "));
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = row.match(line);
        if (!match.hasMatch())
            continue; // a continued line
        // The command is printed on the first of its rows alone, so a row without a name belongs
        // to the command last seen.
        if (!match.captured(1).isEmpty())
            command = match.captured(1);
        const int code = match.captured(2).toInt();
        const bool tested = std::any_of(exitCases().begin(), exitCases().end(), [&](const ExitCase& c) {
            return c.arguments.first() == command && c.code == code;
        });
        QVERIFY2(tested, qPrintable(QStringLiteral("%1 exit %2").arg(command).arg(code)));
        ++listed;
    }
    // The exact total guards the test itself: if the table's form changed and the pattern matched
    // nothing, every row would be skipped and the loop would pass.
    QCOMPARE(listed, 35); // 12 commands, 3 codes each but default's 1
}

void tst_CbrTool::textIsSafeForATerminal_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("info") << QStringList{"info", "ODD"};
    QTest::newRow("lint") << QStringList{"lint", "ODD"};
    QTest::newRow("diff") << QStringList{"diff", "PLAIN", "ODD"};
}

// A name that would recolour the terminal, ring it and move back to the
// start of the line is shown escaped, byte for byte.
void tst_CbrTool::textIsSafeForATerminal()
{
    QFETCH(QStringList, arguments);
    auto menu = defaultMenu();
    // The whole field is cleared first, because the new name is shorter and copied without a NUL.
    // What is left of the default name would otherwise run on behind it.
    std::memset(menu->library->products[0].name[0], 0, kProductNameWidth);
    // The 11 bytes are A, an escape, the seven characters [31mRED, a bell and a carriage return.
    std::memcpy(menu->library->products[0].name[0], "A\x1B[31mRED\x07\r", 11);
    menu->library->products[0].imageIndex = 0; // a lint warning that names the product
    const QString odd = put(QStringLiteral("odd.cbr"), writtenBytes(*menu));
    const QString plain = put(QStringLiteral("plain.cbr"), defaultFile());
    for (QString& word : arguments)
        word = word == QLatin1String("ODD") ? odd : word == QLatin1String("PLAIN") ? plain : word;
    const Run run = cbrtool(arguments);
    QVERIFY2(run.out.contains(QStringLiteral("A\\e[31mRED\\a\\r")), qPrintable(run.out));
    // Beyond the escaped name, the whole output may hold no control character but the line break,
    // whichever part of the text it came from.
    for (const QChar c : run.out)
        QVERIFY2(c == QLatin1Char('\n') || c.unicode() >= 0x20, qPrintable(QStringLiteral("U+%1").arg(c.unicode(), 4, 16)));
}

// A file name holding a line break, an escape or a byte that is not UTF-8 is
// quoted and escaped: one line per file, and names that differ look different.
void tst_CbrTool::oneLinePerFile()
{
    const QString folder = dir_.filePath(QStringLiteral("odd names"));
    QVERIFY(QDir().mkpath(folder));
    const QString broken = folder + QStringLiteral("/a\nb\x1B.cbr");
    // This name really contains a backslash and the letters xe9. It must look different from a
    // name holding the single byte 0xE9, which would be shown as \xe9, so its backslash is printed
    // doubled.
    const QString literal = folder + QStringLiteral("/caf\\xe9.cbr"); // a backslash, then x, e, 9
    QVERIFY(writeBytes(broken, defaultFile()));
    QVERIFY(writeBytes(literal, defaultFile()));
    const Run run = cbrtool({QStringLiteral("verify"), broken, literal});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("\"%1/a\\nb\\e.cbr\": OK\n\"%1/caf\\\\xe9.cbr\": OK\n").arg(folder));
    const Run json = cbrtool({QStringLiteral("check"), QStringLiteral("--json"), broken});
    // JSON has its own escapes for such characters, so the parsed value is expected to be the
    // exact path, with none of the escapes meant for the terminal.
    QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).array().at(0).toObject().value("file").toString(), broken);
}

// In a file longer than the largest menu file, a record that lies wholly
// inside the file but past that bound is not "cut off by the end of the file".
void tst_CbrTool::checkLabelsARecordPastTheBound()
{
    QByteArray file = defaultFile();
    const QByteArray groups = file.mid(groupsOffset(kDefaultImages), sizeof(ProductGroups_Tag));
    // The file is padded to 430000 bytes, and the groups record is copied to 425000. It ends at
    // 427292: inside the file, but wholly past the 421158 bytes that a menu file may hold.
    file.append(QByteArray(430000 - file.size(), '\0'));
    file.replace(425000, groups.size(), groups);
    MenuFileHeader header = headerOf(file);
    header.groupsOffset = 425000;
    file.replace(0, sizeof header, bytesOf(header));
    resealHeader(file);
    const Run run = cbrtool({QStringLiteral("check"), put(QStringLiteral("past.cbr"), file)});
    QCOMPARE(run.exitCode, 1);
    // The two dashes stand where the CRCs would be. A record past the bound is not read, so there
    // is nothing to compare.
    static const QRegularExpression row(QStringLiteral("\n  groups +425000  2292  -       -         (.*)\n"));
    const QRegularExpressionMatch match = row.match(run.out);
    QVERIFY2(match.hasMatch(), qPrintable(run.out));
    QCOMPARE(match.captured(1), QStringLiteral("beyond the first 421158 bytes, the most a menu file holds"));
}

void tst_CbrTool::diffJsonGivesNumbers()
{
    auto menu = defaultMenu();
    menu->library->products[2].cookTime = 170;
    const Run run = cbrtool({QStringLiteral("diff"), QStringLiteral("--json"), put(QStringLiteral("a.cbr"), defaultFile()),
                             put(QStringLiteral("b.cbr"), writtenBytes(*menu))});
    QCOMPARE(run.exitCode, 1);
    const QJsonObject difference = jsonOf(run).value("differences").toArray().at(0).toObject();
    QCOMPARE(difference.value("field").toString(), QStringLiteral("cookTime"));
    // JSON numbers are doubles to Qt. The check makes sure that the value is a number a script can
    // use and not a string such as "165", while the readable form has a key of its own.
    QVERIFY(difference.value("a").isDouble());
    QCOMPARE(difference.value("a").toInt(), 165);
    QCOMPARE(difference.value("b").toInt(), 170);
    QCOMPARE(difference.value("bText").toString(), QStringLiteral("170 s (02:50)"));
}

// Each row changes a copy of the default menu and gives the expected text. A row that ends in a
// line break is the complete output; one that does not, such as the name bytes, is just how the
// output begins.
void tst_CbrTool::diff_data()
{
    QTest::addColumn<MenuEdit>("edit");
    QTest::addColumn<QString>("differences");

    QTest::newRow("same") << MenuEdit([](TestMenu&) {}) << "";
    QTest::newRow("cook time") << MenuEdit([](TestMenu& m) { m.library->products[2].cookTime = 170; })
                               << "product 3: cookTime: 165 s (02:45) -> 170 s (02:50)\n";
    // The two changes come out in a fixed order, the flag before the temperature, with a line for
    // each field.
    QTest::newRow("enabled and cook temp") << MenuEdit([](TestMenu& m) {
        m.library->products[5].enabled = 0;
        m.library->products[5].cookTemp = 350;
    }) << "product 6: enabled: 1 -> 0\nproduct 6: cookTemp: 363 -> 350\n";
    QTest::newRow("French name") << MenuEdit([](TestMenu& m) {
        Utility_setNameField(m.library->products[0].name[1], QStringLiteral("FRITES"));
    }) << "product 1: name (French): \"" + ZornMenus_defaultProductName(0, 1).replace("\n", "\\n")
              + "\" -> \"FRITES\"\n";
    QTest::newRow("group flag") << MenuEdit([](TestMenu& m) { m.groups->groupEnabled[2] = 0; })
                                << "group 2: flag: ON -> OFF\n";
    QTest::newRow("group name") << MenuEdit([](TestMenu& m) {
        Utility_setNameField(m.groups->groupName[0][1], QStringLiteral("MORNING"));
    }) << "group 1: name (English): \"BREAKFAST\" -> \"MORNING\"\n";
    // The fixture puts product n + 1 into lane index n of the all-recipes group, so index 4 is
    // lane 5 and held product 5.
    QTest::newRow("lane") << MenuEdit([](TestMenu& m) { m.library->lanes.laneProducts[0][4] = 9; })
                          << "lanes of group 0: lane 5: 5 -> 9\n";
    QTest::newRow("temperature scale") << MenuEdit([](TestMenu& m) { m.library->configuration.temperatureScale = 0; })
                                       << "configuration: temperatureScale: 1 -> 0\n";
    // Byte 50 lies behind the NUL of the English name, so the name reads the same. The difference
    // must still be reported, as one of bytes and not of text.
    QTest::newRow("bytes after a name") << MenuEdit([](TestMenu& m) { m.library->products[3].name[0][50] = 'x'; })
                                        << "product 4: name bytes: ";
    QTest::newRow("one picture") << MenuEdit([](TestMenu& m) {
        QImage picture = m.images.at(3);
        picture.setPixel(0, 0, qRgb(255, 0, 0));
        // The pictures are taken out as a list, one is exchanged, and the store is emptied and
        // filled again in the same order. The order matters because a picture's number is its
        // position.
        QList<QImage> images = m.images.images();
        images[3] = picture;
        m.images.clear();
        for (const QImage& image : images)
            m.images.add(image);
    }) << "image 3: pixels: picture -> another picture\n";
    QTest::newRow("one picture fewer") << MenuEdit([](TestMenu& m) { m.images.removeAt(16); })
                                       << "images: count: 17 -> 16\nimage 16: pixels: picture -> none\n";
}

// Compares the untouched default menu with the edited one, first as text and then as JSON, and
// checks that both forms agree on whether and how much the files differ.
void tst_CbrTool::diff()
{
    QFETCH(MenuEdit, edit);
    QFETCH(QString, differences);
    auto menu = defaultMenu();
    edit(*menu);
    const QString a = put(QStringLiteral("diff-a.cbr"), defaultFile());
    const QString b = put(QStringLiteral("diff-b.cbr"), writtenBytes(*menu));

    Run run = cbrtool({QStringLiteral("diff"), a, b});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, differences.isEmpty() ? 0 : 1);
    if (differences.endsWith(QLatin1Char('\n')) || differences.isEmpty())
        QCOMPARE(run.out, differences);
    else
        QVERIFY2(run.out.startsWith(differences), qPrintable(run.out));

    run = cbrtool({QStringLiteral("diff"), a, b, QStringLiteral("--json")});
    const QJsonObject json = jsonOf(run);
    QCOMPARE(json.value("same").toBool(), differences.isEmpty());
    // The number of differences is worked out from the expected text: its line breaks, plus one
    // for a last line left open, minus one for an empty text. No text gives 0 + 1 - 1 = 0, two
    // full lines give 2, and an open line gives 1.
    QCOMPARE(json.value("differences").toArray().size(), qsizetype(differences.count(QLatin1Char('\n'))
                                                                   + (differences.endsWith('\n') ? 0 : 1)
                                                                   - (differences.isEmpty() ? 1 : 0)));

    // Trouble: a file that cannot be read.
    run = cbrtool({QStringLiteral("diff"), a, dir_.filePath(QStringLiteral("nothing.cbr"))});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.startsWith(QStringLiteral("cbrtool: %1: not read: cannot be opened: ")
                                   .arg(dir_.filePath(QStringLiteral("nothing.cbr")))));
}

// Unlike the reader, which stops at the first bad record, check goes through all of them. Two
// damaged records must both be listed, while the editor's verdict quoted at the end names just the
// first.
void tst_CbrTool::checkListsEveryDamagedRecord()
{
    QByteArray file = defaultFile();
    patchByte(file, productOffset(11) + 200);
    patchByte(file, imageOffset(2) + 4000);
    const QString path = put(QStringLiteral("two-damaged.cbr"), file);
    // Gives the stored CRC, found in the record's first two bytes, and the one computed over the
    // rest. Both are padded to four digits, as the tool prints them.
    const auto crcs = [&](qsizetype offset, qsizetype size) {
        return QStringLiteral("0x%1  0x%2").arg(valueAt<uint16_t>(file, offset), 4, 16, QLatin1Char('0'))
            .arg(referenceCrc(file.constData() + offset + 2, size - 2), 4, 16, QLatin1Char('0'));
    };

    Run run = cbrtool({QStringLiteral("check"), path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QString());
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    // The file, the column heads, header, configuration, 40 products, 17 images,
    // lanes, groups, the summary and the empty end.
    QCOMPARE(lines.size(), 2 + 61 + 2);
    // Two lines of headings and the lines of the header and the configuration come first, then the
    // products; product 12 is the twelfth of them, at index 11.
    const QString product12 = lines.value(2 + 2 + 11);
    QVERIFY2(product12.startsWith(QStringLiteral("  product 12 ")), qPrintable(product12));
    // toUpper() raises the digits to match the output but also turns the prefix into 0X, so that
    // is set back.
    QVERIFY2(product12.contains(crcs(productOffset(11), sizeof(Product)).toUpper().replace("0X", "0x")), qPrintable(product12));
    QVERIFY(product12.endsWith(QStringLiteral("CRC fails")));
    // All 40 products lie between, and image 2 is the third picture.
    const QString image3 = lines.value(2 + 2 + 40 + 2);
    QVERIFY2(image3.startsWith(QStringLiteral("  image 2 ")), qPrintable(image3)); // counted from 0
    QVERIFY2(image3.contains(crcs(imageOffset(2), sizeof(Icon)).toUpper().replace("0X", "0x")), qPrintable(image3));
    QVERIFY(image3.endsWith(QStringLiteral("CRC fails")));
    // The two damaged records are the only ones to fail; a wrong offset or size would make others
    // fail as well.
    QCOMPARE(run.out.count(QStringLiteral("CRC fails")), 2);
    QCOMPARE(lines.value(lines.size() - 2), path + QStringLiteral(": 2 of 61 records fail: product 12, image 2; the editor would not "
                                                                "open it: File read failed. Product# 12 CRC error!"));

    // As JSON, and a good file beside it.
    run = cbrtool({QStringLiteral("check"), QStringLiteral("--json"), path, put(QStringLiteral("fine.cbr"), defaultFile())});
    QCOMPARE(run.exitCode, 1);
    const QJsonArray files = QJsonDocument::fromJson(run.out.toUtf8()).array();
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0].toObject().value("ok").toBool(true), false);
    QCOMPARE(files[1].toObject().value("ok").toBool(false), true);
    QStringList failing;
    for (const QJsonValue& record : files[0].toObject().value("records").toArray())
        if (!record.toObject().value("ok").toBool())
            failing.append(record.toObject().value("record").toString());
    QCOMPARE(failing, QStringList({"product 12", "image 2"}));

    // Positions: a record cut off, a needed one absent.
    QByteArray cut = defaultFile();
    MenuFileHeader header = headerOf(cut);
    header.groupsOffset = 0;
    // Ten bytes before the end there is no room for a product of 640. The header is resealed
    // below, so the two positions changed here are what is found wrong.
    header.productOffsets[39] = uint32_t(cut.size() - 10);
    cut.replace(0, sizeof header, bytesOf(header));
    resealHeader(cut);
    run = cbrtool({QStringLiteral("check"), put(QStringLiteral("cut.cbr"), cut)});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.contains(QRegularExpression("  product 40 +\\d+ +640  -       -         cut off by the end of the file\n")));
    QVERIFY(run.out.contains(QRegularExpression("  groups +0 +2292  -       -         absent \\(needed\\)\n")));
    QCOMPARE(cbrtool({QStringLiteral("check"), put(QStringLiteral("ok.cbr"), defaultFile())}).exitCode, 0);
}

// The sheet's size and one pixel are checked, not its full look, so that differences in fonts
// between machines do not matter.
void tst_CbrTool::renderDrawsTheSheet()
{
    const QString in = put(QStringLiteral("sheet.cbr"), defaultFile());
    const QString english = dir_.filePath(QStringLiteral("sheet-en.png"));
    const QString russian = dir_.filePath(QStringLiteral("sheet-ru.png"));
    QCOMPARE(cbrtool({QStringLiteral("render"), in, QStringLiteral("-o"), english}).exitCode, 0);
    QCOMPARE(cbrtool({QStringLiteral("render"), in, QStringLiteral("-o"), russian, QStringLiteral("--language"),
                      QStringLiteral("7")}).exitCode,
             0);
    const QImage sheet(english);
    QVERIFY(sheet.width() > 1500 && sheet.height() > 1800);
    QVERIFY(QImage(russian) != sheet); // the names differ
    // Product 1's picture, drawn at twice its size in the first tile.
    auto menu = defaultMenu();
    // A menu file keeps five bits for each colour, so the original picture is reduced in the same
    // way before it is compared. Picture 1 is the one that product 1 shows.
    const QImage picture = quantized(menu->images.at(1));
    // The picture is 140 wide in a tile of 212, which leaves 36 on either side. Its centre is then
    // at x = 30 + 36 + 70 = 136 and y = 30 + 70 + 28 + 70 = 198.
    const QColor centre = sheet.pixelColor(30 + (212 - 140) / 2 + 70, 30 + 70 + 28 + 70);
    const QColor expected = picture.pixelColor(35, 35);
    // The colours may differ by up to 23 in a channel, since enlarging the picture can blend
    // neighbouring pixels.
    QVERIFY2(qAbs(centre.red() - expected.red()) < 24 && qAbs(centre.green() - expected.green()) < 24
                 && qAbs(centre.blue() - expected.blue()) < 24,
             qPrintable(centre.name() + " " + expected.name()));
}

// Goes through the things a path can name besides a plain file. Streams are read as menus, a
// stream that stays silent is given up, and folders and sockets are refused.
void tst_CbrTool::inputsThatAreNotPlainFiles()
{
    const QByteArray good = defaultFile();

    // Standard input, a pipe.
    Run run = cbrtool({QStringLiteral("verify"), QStringLiteral("-")}, good);
    QCOMPARE(run.out, QStringLiteral("standard input: OK\n"));
    QCOMPARE(run.exitCode, 0);
    run = cbrtool({QStringLiteral("info"), QStringLiteral("--json"), QStringLiteral("-")}, good);
    QCOMPARE(jsonOf(run).value("images").toInt(), kDefaultImages);

    // A FIFO, with a writer that comes after the reader opened it.
    const QString fifo = dir_.filePath(QStringLiteral("menu.fifo"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QProcess reader;
    // The reader is started first and left running, because opening a FIFO for writing blocks
    // until something has it open for reading.
    reader.start(QStringLiteral(CBRTOOL_PATH), {QStringLiteral("verify"), fifo});
    QVERIFY(reader.waitForStarted());
    {
        // The inner block closes the writer at its end. The reader would otherwise not see the end
        // of the data and would go on waiting.
        QFile writer(fifo);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        QCOMPARE(writer.write(good), good.size());
    }
    QVERIFY(reader.waitForFinished(20000));
    QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()), fifo + QStringLiteral(": OK\n"));
    QCOMPARE(reader.exitCode(), 0);

    // The FIFO without a writer: given up after the wait, not hanging.
    QElapsedTimer clock;
    clock.start();
    run = cbrtool({QStringLiteral("verify"), QStringLiteral("--timeout"), QStringLiteral("1"), fifo});
    // The wait asked for is one second. The wide margin allows for a slow machine and still
    // catches a tool that ignores the option.
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QStringLiteral("cbrtool: %1: nothing came to read within 1 seconds\n").arg(fifo));

    // An endless stream is read up to the largest menu file, and no further.
    run = cbrtool({QStringLiteral("verify"), QStringLiteral("/dev/zero")});
    // All-zero data stores a CRC of 0, but the computed one starts from 0xFFFF and does not become
    // 0 over zero bytes, so the header fails. That the run ends at all shows that the reading is
    // bounded.
    QCOMPARE(run.out, QStringLiteral("/dev/zero: File read failed. Header CRC error!\n"));
    QCOMPARE(run.exitCode, 1);
    run = cbrtool({QStringLiteral("verify"), QStringLiteral("/dev/null")});
    QCOMPARE(run.out, QStringLiteral("/dev/null: shorter than its header\n"));

    // Neither a FIFO nor a character device: a folder and a socket.
    run = cbrtool({QStringLiteral("verify"), dir_.path()});
    QCOMPARE(run.err, QStringLiteral("cbrtool: %1: not a regular file\n").arg(dir_.path()));
    QCOMPARE(run.exitCode, 2);
    // The name is as short as can be because a Unix socket's path must fit the small fixed array
    // sun_path, and the temporary folder already takes part of it.
    const QString socketPath = dir_.filePath(QStringLiteral("s"));
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure is zeroed and one byte is left out of the copy, so the path keeps its closing
    // NUL whatever its length.
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
    QVERIFY(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    run = cbrtool({QStringLiteral("check"), socketPath});
    ::close(server);
    QCOMPARE(run.err, QStringLiteral("cbrtool: %1: not a regular file\n").arg(socketPath));
    QCOMPARE(run.exitCode, 2);
}

void tst_CbrTool::verdictsArePrintedAsTheyCome()
{
    // The second input keeps the tool waiting: the first verdict must already
    // be out, so that a batch cut short keeps what it found.
    const QString good = put(QStringLiteral("first.cbr"), defaultFile());
    const QString fifo = dir_.filePath(QStringLiteral("waiting.fifo"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QProcess process;
    process.start(QStringLiteral(CBRTOOL_PATH), {QStringLiteral("verify"), QStringLiteral("--timeout"),
                                                 QStringLiteral("60"), good, fifo});
    // Standard output is a pipe here, which C and C++ streams normally buffer in blocks. The line
    // arrives this early only if the tool flushes it after each file.
    QVERIFY(process.waitForReadyRead(20000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), good + QStringLiteral(": OK\n"));
    // Still running proves that the verdict came before the end and was not merely flushed on
    // exit.
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    // Waiting after the kill lets the child be collected, so the QProcess is not destroyed while
    // it still runs.
    process.waitForFinished();
}

void tst_CbrTool::hugeInputsStaySmallInMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's own memory makes a peak meaningless");
#endif
    // 4 GiB, almost all of it a hole: a menu whose lane record lies at the
    // very end, and one without groups whose failure the reader does not
    // explain. Only their first 421158 bytes are read, the most a menu file
    // holds: the lane record far beyond them is not there to read.
    constexpr qint64 kSize = qint64(4) << 30;
    // Builds a sparse file from the default menu: a normal beginning, a hole, and the lane record
    // at the very end. An empty path tells the caller that the file system could not hold it.
    const auto make = [&](const QString& name, bool withGroups) {
        QByteArray menu = defaultFile();
        MenuFileHeader header = headerOf(menu);
        const QByteArray lanes = menu.mid(header.laneRecordOffset, sizeof(LaneRecord));
        // The position is just under 2^32, so it still fits the header's 32-bit field. A size of 4
        // GiB is the largest for which this works.
        header.laneRecordOffset = uint32_t(kSize - qint64(sizeof(LaneRecord)));
        if (!withGroups)
            header.groupsOffset = 0;
        menu.replace(0, sizeof header, bytesOf(header));
        resealHeader(menu);
        const QString path = dir_.filePath(name);
        QFile file(path);
        // resize() sets the length without writing, which leaves a hole, and the seek then goes
        // straight to the last record. Writing the zeros out would take 4 GiB of disk.
        if (!file.open(QIODevice::WriteOnly) || file.write(menu) != menu.size() || !file.resize(kSize)
            || !file.seek(kSize - qint64(sizeof(LaneRecord))) || file.write(lanes) != lanes.size())
            return QString();
        return path;
    };
    const QString valid = make(QStringLiteral("huge.cbr"), true);
    const QString noGroups = make(QStringLiteral("huge-no-groups.cbr"), false);
    if (valid.isEmpty() || noGroups.isEmpty())
        QSKIP("this file system does not hold a 4 GiB sparse file");

    QCOMPARE(cbrtool({QStringLiteral("verify"), valid, noGroups}).out,
             valid + ": the lane record lies beyond the first 421158 bytes, the most a menu file holds\n" + noGroups
                 + ": no groups record\n");
    // 64 MiB leaves room for the program and its libraries, but it is far less than the 4 GiB that
    // reading a whole file would need.
    const long limitKiB = 64 * 1024;
    for (const QStringList& arguments : {QStringList{"verify", valid, noGroups}, QStringList{"check", valid},
                                         QStringList{"info", noGroups}, QStringList{"rewrite", noGroups, "-o", "-"},
                                         QStringList{"export", noGroups, "-o", dir_.filePath("huge-export")},
                                         QStringList{"diff", valid, noGroups}}) {
        // Starts at -1 so that a run that ended abnormally, and so left it unset, fails the check
        // of the code below.
        int exitCode = -1;
        const long peak = peakMemoryOf(arguments, &exitCode);
        QVERIFY2(peak > 0 && peak < limitKiB, qPrintable(QStringLiteral("%1: %2 KiB").arg(arguments.join(' ')).arg(peak)));
        // Each of these runs fails in its own way: diff reports trouble with 2, and the others a
        // bad file with 1. What counts here is that the tool ended by itself.
        QVERIFY(exitCode == 1 || exitCode == 2);
    }
    // The same holds through a pipe, which has no size to tell.
    int exitCode = -1;
    const long peak = peakMemoryOf({"verify", "/dev/zero"}, &exitCode);
    QVERIFY2(peak > 0 && peak < limitKiB, qPrintable(QStringLiteral("/dev/zero: %1 KiB").arg(peak)));
    QCOMPARE(exitCode, 1);
    // The two files are removed here and not left to the temporary folder, which lasts until the
    // end of all tests.
    QFile::remove(valid);
    QFile::remove(noGroups);
}

void tst_CbrTool::fileSizeLimitIsACleanFailure()
{
    const QString out = put(QStringLiteral("limited.cbr"), "the previous menu");
    // The limit is set in the child before the tool starts and is kept across the start, so the
    // test program itself stays unlimited. The pixels of 17 pictures alone take 17 * 9800 = 166600
    // bytes, so 100 KiB runs out in the middle of the menu.
    const Run run = cbrtool({QStringLiteral("default"), QStringLiteral("-o"), out}, {}, {}, [] {
        const rlimit limit{100 * 1024, 100 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends a process by default. A normal exit code
    // shows that the tool got the error from the write instead; a killed run would leave -1.
    QCOMPARE(run.exitCode, 2); // not killed by the signal; a file that could not be written
    QCOMPARE(run.err, QStringLiteral("cbrtool: %1: not written: a record could not be written (File too large); "
                                     "the previous file is kept\n").arg(out));
    QCOMPARE(fileBytes(out), QByteArray("the previous menu"));
}

// An expected text that ends in a line break is compared in full. The others are beginnings, where
// the system's own reason follows.
void tst_CbrTool::failedOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stdoutFile");
    QTest::addColumn<QString>("err");
    // On Linux, writes to /dev/full fail with "No space left on device", which allows a full disk
    // to be tested without filling one. The small output may be accepted into a buffer first, so
    // the tool must also notice an error when it flushes.
    QTest::newRow("verify to a full device") << QStringList{"verify", "GOOD"} << "/dev/full"
                                             << "cbrtool: standard output: No space left on device\n";
    QTest::newRow("check to a full device") << QStringList{"check", "GOOD"} << "/dev/full"
                                            << "cbrtool: standard output: No space left on device\n";
    QTest::newRow("info to a full device") << QStringList{"info", "GOOD", "--json"} << "/dev/full"
                                           << "cbrtool: standard output: No space left on device\n";
    QTest::newRow("menu to a full device") << QStringList{"default", "-o", "-"} << "/dev/full"
                                           << "cbrtool: standard output: not written: No space left on device\n";
    QTest::newRow("menu into a missing folder") << QStringList{"default", "-o", "/nonexistent-folder/m.cbr"} << ""
                                                << "cbrtool: /nonexistent-folder/m.cbr: not written: ";
    QTest::newRow("sheet into a missing folder") << QStringList{"render", "GOOD", "-o", "/nonexistent-folder/s.png"}
                                                 << "" << "cbrtool: /nonexistent-folder/s.png: not written: ";
    // The folder would have to be made below a plain file, which no permission allows, so the row
    // gives the same result for root.
    QTest::newRow("export below a file") << QStringList{"export", "GOOD", "-o", "GOOD/below"} << ""
                                         << "cbrtool: GOOD/below: cannot be made as a folder\n";
    QTest::newRow("import from a missing folder") << QStringList{"import", "/nonexistent-folder", "-o", "x.cbr"} << ""
                                                  << "cbrtool: /nonexistent-folder: /nonexistent-folder/menu.json: "
                                                     "cannot be opened: ";
}

void tst_CbrTool::failedOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, stdoutFile);
    QFETCH(QString, err);
    const QString good = put(QStringLiteral("output.cbr"), defaultFile());
    // The replacement works inside words, because one row uses GOOD as the beginning of a longer
    // path. The expected message needs the same treatment.
    for (QString& word : arguments)
        word.replace(QLatin1String("GOOD"), good);
    err.replace(QLatin1String("GOOD"), good);
    const Run run = cbrtool(arguments, {}, stdoutFile);
    QCOMPARE(run.exitCode, 2);
    if (err.endsWith(QLatin1Char('\n')))
        QCOMPARE(run.err, err);
    else
        QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
    // The import row names its output relative to the working folder, which is where a stray file
    // would be found.
    QVERIFY(!QFile::exists(QStringLiteral("x.cbr")));
}

// Menus and pictures are binary, so their bytes are read from QProcess directly. The run helper
// decodes output as UTF-8, which would alter them, and its result is used here just to see that
// something came.
void tst_CbrTool::writingToStandardOutput()
{
    const QString in = put(QStringLiteral("stdout.cbr"), defaultFile());
    Run run = cbrtool({QStringLiteral("default"), QStringLiteral("-o"), QStringLiteral("-")});
    QCOMPARE(run.exitCode, 0);
    auto menu = makeDefaultMenu();
    QVERIFY(run.out.toLatin1().size() > 0);
    QProcess process;
    process.start(QStringLiteral(CBRTOOL_PATH), {QStringLiteral("rewrite"), in, QStringLiteral("-o"), QStringLiteral("-")});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(process.readAllStandardOutput() == defaultFile());

    process.start(QStringLiteral(CBRTOOL_PATH), {QStringLiteral("default"), QStringLiteral("-o"), QStringLiteral("-")});
    QVERIFY(process.waitForFinished(20000));
    QVERIFY(process.readAllStandardOutput() == writtenBytes(*menu));

    process.start(QStringLiteral(CBRTOOL_PATH), {QStringLiteral("render"), in, QStringLiteral("-o"), QStringLiteral("-")});
    QVERIFY(process.waitForFinished(20000));
    QVERIFY(QImage::fromData(process.readAllStandardOutput(), "PNG").width() > 1500);
}

// Writing must go into an existing FIFO or device and not put a new plain file in its place, as a
// write by temporary file and rename would do.
void tst_CbrTool::writingIntoSpecialFiles()
{
    const QByteArray expected = writtenBytes(*makeDefaultMenu());

    // A FIFO with a reader gets the menu and stays a FIFO.
    const QString fifo = dir_.filePath(QStringLiteral("target.fifo"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QProcess reader;
    // cat reads until the writer closes the FIFO, so its output is exactly what the tool wrote,
    // and its end shows that the tool closed the file.
    reader.start(QStringLiteral("cat"), {fifo});
    QVERIFY(reader.waitForStarted());
    Run run = cbrtool({QStringLiteral("default"), QStringLiteral("-o"), fifo});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(reader.waitForFinished(20000));
    QVERIFY(reader.readAllStandardOutput() == expected);
    // The path must still exist and still not be a plain file, which rules out that the FIFO was
    // replaced after it was written.
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());

    // A character device (a copy of /dev/null) is written into, not replaced.
    const QString node = dir_.filePath(QStringLiteral("null-copy"));
    // Device 1, 3 is the null device on Linux. Making a node needs rights that an ordinary user
    // lacks, so without them this part is passed over and not counted as a failure.
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        for (const QStringList& arguments :
             {QStringList{"default", "-o", node}, QStringList{"render", put("n.cbr", defaultFile()), "-o", node}}) {
            run = cbrtool(arguments);
            QCOMPARE(run.exitCode, 0);
            struct stat status {};
            QVERIFY(::stat(QFile::encodeName(node).constData(), &status) == 0 && S_ISCHR(status.st_mode));
        }
    }

    // A symlink loop cannot be resolved: a clear message, nothing made. A menu
    // is refused by the writer; a picture by cbrtool itself.
    const QString a = dir_.filePath(QStringLiteral("loop-a"));
    const QString b = dir_.filePath(QStringLiteral("loop-b"));
    // QFile::link takes the target first and the new link second, so a points to b and b to a.
    QVERIFY(QFile::link(b, a) && QFile::link(a, b));
    run = cbrtool({QStringLiteral("default"), QStringLiteral("-o"), a});
    QCOMPARE(run.exitCode, 2); // a file that cannot be written, as for render
    QCOMPARE(run.err, QStringLiteral("cbrtool: %1: not written: Can not save file. %1: Too many levels of symbolic "
                                     "links\n").arg(a));
    run = cbrtool({QStringLiteral("render"), put("l.cbr", defaultFile()), QStringLiteral("-o"), a});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QStringLiteral("cbrtool: %1: not written: cannot be resolved: Too many levels of symbolic links\n")
                          .arg(a));
    // Both links must still be links: neither was replaced by a file, although the command was
    // asked to write there.
    QVERIFY(QFileInfo(a).isSymLink() && QFileInfo(b).isSymLink());
}

// Files without the needed permissions are tried for reading and for writing. Root is not bound by
// permissions, so under root the child becomes user 65534; otherwise the rights are taken from the
// file's own owner.
void tst_CbrTool::unreadableAndUnwritableFiles()
{
    // Root reads everything: the tool then runs as an ordinary user, with a
    // runtime folder of its own (the caller's belongs to root).
    const QByteArray runtime = QFile::encodeName(dir_.filePath(QStringLiteral("runtime")));
    QVERIFY(::mkdir(runtime.constData(), 0700) == 0);
    if (::geteuid() == 0)
        QVERIFY(::chown(runtime.constData(), 65534, 65534) == 0);
    // Runs in the child before the tool starts. The path is captured by value, so it does not
    // depend on the caller's variable. The group is given up before the user, because after setuid
    // the process would no longer have the right to change its group.
    const auto asUser = [runtime] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        ::setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    };
    // QTemporaryDir makes a folder that only its owner may enter. The other user needs to pass
    // through it to reach the menu and the copied program.
    QVERIFY(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                   | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
                                                   | QFile::ExeGroup));
    // The build folder may be closed to that user (a clone in root's home): it
    // runs a copy from the test's folder.
    const QString tool = dir_.filePath(QStringLiteral("cbrtool"));
    QVERIFY(QFile::copy(QStringLiteral(CBRTOOL_PATH), tool));
    // Hides the fixture's function of the same name within this test, so that every run uses the
    // copied program. The leading :: reaches the original.
    const auto cbrtool = [&tool](const QStringList& arguments, const std::function<void()>& inChild) {
        return ::cbrtool(arguments, {}, {}, inChild, tool);
    };
    const QString locked = put(QStringLiteral("locked.cbr"), defaultFile());
    // Only writing is left, and only to the owner, so the file cannot be read either by user 65534
    // or by an ordinary user who owns it.
    QVERIFY(QFile::setPermissions(locked, QFile::WriteOwner));
    for (const char* command : {"verify", "check", "info"}) {
        const Run run = cbrtool({QString::fromLatin1(command), locked}, asUser);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, QStringLiteral("cbrtool: %1: cannot be opened: Permission denied\n").arg(locked));
        QCOMPARE(run.out, QString());
    }
    // Both arguments are the same unreadable file, and a single message is expected: diff stops at
    // the first file it cannot read.
    const Run run = cbrtool({QStringLiteral("diff"), locked, locked}, asUser);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QStringLiteral("cbrtool: %1: not read: cannot be opened: Permission denied\n").arg(locked));

    // A folder the user may not write in: the menu is not written, and says so.
    // Nobody may write in it, its owner included, so that it is closed to
    // whoever runs the tool: nobody under root, or the ordinary user himself.
    const QString readable = put(QStringLiteral("r.cbr"), defaultFile());
    const QString closed = dir_.filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkdir(closed));
    QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0555) == 0);
    // Opens the folder again on every way out, including the early return of a failed check, so
    // that the temporary folder can be cleared away afterwards.
    const auto reopen = qScopeGuard([&closed] { ::chmod(QFile::encodeName(closed).constData(), 0755); });
    const QString out = closed + QStringLiteral("/not-mine.cbr");
    const Run write = cbrtool({QStringLiteral("default"), QStringLiteral("-o"), out}, asUser);
    // The exact code is left open for the menu, while the picture further down must give 2. In
    // both cases the message has to name the file that was not written.
    QVERIFY2(write.exitCode == 1 || write.exitCode == 2, qPrintable(write.err));
    QVERIFY2(write.err.startsWith(QStringLiteral("cbrtool: %1: not written: ").arg(out)), qPrintable(write.err));
    QVERIFY(!QFile::exists(out));
    const QString picture = closed + QStringLiteral("/sheet.png");
    const Run sheet = cbrtool({QStringLiteral("render"), readable, QStringLiteral("-o"), picture}, asUser);
    QCOMPARE(sheet.exitCode, 2);
    QVERIFY2(sheet.err.startsWith(QStringLiteral("cbrtool: %1: not written: ").arg(picture)), qPrintable(sheet.err));
    QVERIFY(!QFile::exists(picture));
}

// A QCoreApplication is enough, since the tests use QImage but no windows or fonts of their own.
// They therefore run on a machine without a display.
QTEST_GUILESS_MAIN(tst_CbrTool)
#include "tst_cbrtool.moc"
