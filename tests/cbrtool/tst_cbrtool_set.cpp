// cbrtool set: every key of every form against records changed by hand, the
// refusals and the files they leave alone, the dry run against cbrtool diff,
// changes that change nothing, standard input, -j and the exit codes; and a
// file that set, rewrite or names import changes where it lies while another
// program saves it.
#include "CbrToolFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace CbrToolFixture;
using namespace MenuFileFixture;

namespace {

using MenuEdit = std::function<void(TestMenu&)>;

// A product name takes its whole field: the bytes after the text are zero.
void setProductName(TestMenu& menu, int slot, int language, const QByteArray& utf8)
{
    char* field = menu.library->products[slot].name[language];
    std::memset(field, 0, kProductNameWidth);
    std::memcpy(field, utf8.constData(), size_t(utf8.size()));
}

// A group name is copied as a string: what follows its NUL in the field stays.
void setGroupName(TestMenu& menu, int groupIndex, int language, const QByteArray& utf8)
{
    std::memcpy(menu.groups->groupName[language][groupIndex], utf8.constData(), size_t(utf8.size()) + 1);
}

// The menu every case starts from: as the editor saves its built-in default,
// with group 2 ON, so that switching a group on shows the other going off.
std::unique_ptr<TestMenu> baseMenu()
{
    auto menu = editorSavedDefault();
    menu->groups->groupEnabled[2] = 1;
    return menu;
}

// What File > Save writes after the edit: Save's corrections, then the writer's layout.
QByteArray savedAfter(const MenuEdit& edit)
{
    auto menu = baseMenu();
    if (edit)
        edit(*menu);
    ZornMenus_fillMissingProductNames(*menu->library);
    ZornGroups_completeLanes(*menu->library, *menu->groups);
    return writtenBytes(*menu);
}

QStringList withFiles(QStringList arguments, const QStringList& expressions, const QStringList& files)
{
    for (const QString& expression : expressions)
        arguments << QStringLiteral("-e") << expression;
    return arguments + files;
}

QStringList lines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A modification time well in the past, so that any write shows.
void ageFile(const QString& path)
{
    struct utimbuf times {1000000000, 1000000000};
    QVERIFY(::utime(QFile::encodeName(path).constData(), &times) == 0);
}

qint64 modified(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_mtim.tv_sec) * 1000000000
                                                                          + status.st_mtim.tv_nsec
                                                                    : -1;
}

// The menu with a byte that the writer would not keep: the all-recipes group's
// English name, which every write sets, reads "BLL RECIPE". A file that is
// written again loses it.
QByteArray withStrayByte(QByteArray file)
{
    const qsizetype groups = file.size() - qsizetype(sizeof(ProductGroups_Tag)); // the last record
    file[groups + offsetof(ProductGroups_Tag, groupName)] = 'B';
    resealRecord(file, groups, sizeof(ProductGroups_Tag));
    return file;
}

// Whether process pid holds path open for reading and writing, as a writer
// does while it waits for the file's lock.
bool holdsForWriting(qint64 pid, const QString& path)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
        if (QFile::symLinkTarget(fds + QLatin1Char('/') + fd) != path)
            continue;
        QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("flags:") && (line.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE) == O_RDWR)
                return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(MenuEdit)

class tst_CbrToolSet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKeyOfEveryForm_data();
    void everyKeyOfEveryForm();
    void refusalLeavesTheFileAsItWas_data();
    void refusalLeavesTheFileAsItWas();
    void refusedFileAloneIsLeftOthersWritten();
    void dryRunWritesNothingAndPrintsTheDiff();
    void noEffectiveChangeLeavesBytesAndTime_data();
    void noEffectiveChangeLeavesBytesAndTime();
    void badExpressionIsUsageErrorBeforeReading_data();
    void badExpressionIsUsageErrorBeforeReading();
    void manyFilesInOrderWithJobs();
    void troubleExitsTwo();
    void saveByAnotherProgramMeanwhileIsKept_data();
    void saveByAnotherProgramMeanwhileIsKept();
    void standardInputToStandardOutput();
    void json();

private:
    QString put(const QString& name, const QByteArray& bytes);
    QTemporaryDir dir_;
    QByteArray base_;
};

void tst_CbrToolSet::initTestCase()
{
    QVERIFY(dir_.isValid());
    base_ = writtenBytes(*baseMenu());
    QVERIFY(!base_.isEmpty());
}

QString tst_CbrToolSet::put(const QString& name, const QByteArray& bytes)
{
    const QString path = dir_.filePath(name);
    QFile::remove(path);
    if (!writeBytes(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_CbrToolSet::everyKeyOfEveryForm_data()
{
    QTest::addColumn<QStringList>("expressions");
    QTest::addColumn<MenuEdit>("edit");
    // Product 3 holds cookTemp 363 °F, cookTime 165 s, shakes 30 s and 0,
    // cookFlex 5; it is in no group. Product 1 is in groups 1 to 3.
    const auto product = [](int slot, const std::function<void(Product&)>& change) {
        return MenuEdit([=](TestMenu& m) { change(m.library->products[slot]); });
    };
    QTest::newRow("cookTemp") << QStringList{"product 3 cookTemp=340"} << product(2, [](Product& p) { p.cookTemp = 340; });
    QTest::newRow("cookTime MM:SS") << QStringList{"product 3 cookTime=03:30"} << product(2, [](Product& p) { p.cookTime = 210; });
    QTest::newRow("cookTime seconds") << QStringList{"product 3 cookTime=200"} << product(2, [](Product& p) { p.cookTime = 200; });
    QTest::newRow("cookTime HH:MM:SS") << QStringList{"product 3 cookTime=01:00:00"} << product(2, [](Product& p) { p.cookTime = 3600; });
    QTest::newRow("cookFlex") << QStringList{"product 3 cookFlex=9"} << product(2, [](Product& p) { p.cookFlex = 9; });
    QTest::newRow("shakeTime1") << QStringList{"product 3 shakeTime1=00:20"} << product(2, [](Product& p) { p.shakeTime1 = 20; });
    QTest::newRow("shakeTime2") << QStringList{"product 3 shakeTime2=45"} << product(2, [](Product& p) { p.shakeTime2 = 45; });
    QTest::newRow("holdTime, minutes past 59") << QStringList{"product 3 holdTime=90:00"}
                                               << product(2, [](Product& p) { p.holdTime = 5400; });
    QTest::newRow("instantOnTime") << QStringList{"product 3 instantOnTime=10:00"}
                                   << product(2, [](Product& p) { p.instantOnTime = 600; });
    QTest::newRow("filterCount") << QStringList{"product 3 filterCount=30"} << product(2, [](Product& p) { p.filterCount = 30; });
    QTest::newRow("enabled=0 leaves every user group")
        << QStringList{"product 1 enabled=0"} << product(0, [](Product& p) {
               p.enabled = 0;
               p.groupMask = 1;
           });
    QTest::newRow("enabled=1") << QStringList{"product 1 enabled=0", "product 1 enabled=1"} << product(0, [](Product& p) {
        p.groupMask = 1;
    });
    QTest::newRow("aifEnabled") << QStringList{"product 3 aifEnabled=0"} << product(2, [](Product& p) { p.aifEnabled = 0; });
    QTest::newRow("imageIndex") << QStringList{"product 3 imageIndex=16"} << product(2, [](Product& p) { p.imageIndex = 16; });
    QTest::newRow("name.English") << QStringList{"product 3 name.English=NUGGETS"}
                                  << MenuEdit([](TestMenu& m) { setProductName(m, 2, 0, "NUGGETS"); });
    QTest::newRow("name.French two lines") << QStringList{"product 3 name.French=NUGGETS\\nFRITS"}
                                           << MenuEdit([](TestMenu& m) { setProductName(m, 2, 1, "NUGGETS\nFRITS"); });
    QTest::newRow("name.Katakana") << QStringList{"product 3 name.Katakana=ナゲット"}
                                   << MenuEdit([](TestMenu& m) { setProductName(m, 2, 9, "ナゲット"); });
    QTest::newRow("name.Russian") << QStringList{"product 40 name.Russian=ОБЕД"}
                                  << MenuEdit([](TestMenu& m) { setProductName(m, 39, 7, "ОБЕД"); });
    QTest::newRow("name cleared, filled again by Save from English")
        << QStringList{"product 3 name.German="} << MenuEdit([](TestMenu&) {});
    QTest::newRow("all languages by name")
        << QStringList{"product 4 name.FrenchCanadian=A", "product 4 name.Spanish=B", "product 4 name.Portuguese=C",
                       "product 4 name.Swedish=D", "product 4 name.Italian=E"}
        << MenuEdit([](TestMenu& m) {
               setProductName(m, 3, 2, "A");
               setProductName(m, 3, 3, "B");
               setProductName(m, 3, 4, "C");
               setProductName(m, 3, 6, "D");
               setProductName(m, 3, 8, "E");
           });

    QTest::newRow("group enabled=1 turns the ON group off") << QStringList{"group 3 enabled=1"} << MenuEdit([](TestMenu& m) {
        m.groups->groupEnabled[2] = 0;
        m.groups->groupEnabled[3] = 1;
    });
    QTest::newRow("group enabled=0") << QStringList{"group 2 enabled=0"}
                                     << MenuEdit([](TestMenu& m) { m.groups->groupEnabled[2] = 0; });
    QTest::newRow("group name.English") << QStringList{"group 1 name.English=BRUNCH"} << MenuEdit([](TestMenu& m) {
        setGroupName(m, 1, 0, "BRUNCH"); // "BRUNCH\0ST"
    });
    QTest::newRow("group name.Spanish") << QStringList{"group 3 name.Spanish=CAMBIAR"} << MenuEdit([](TestMenu& m) {
        setGroupName(m, 3, 3, "CAMBIAR");
    });
    QTest::newRow("group member.3=1") << QStringList{"group 2 member.3=1"}
                                      << MenuEdit([](TestMenu& m) { m.library->products[2].groupMask |= 1u << 2; });
    QTest::newRow("group member.1=0") << QStringList{"group 1 member.1=0"}
                                      << MenuEdit([](TestMenu& m) { m.library->products[0].groupMask &= ~(1u << 1); });

    QTest::newRow("lane of all recipes") << QStringList{"lane 0 5=3"}
                                         << MenuEdit([](TestMenu& m) { m.library->lanes.laneProducts[0][4] = 3; });
    QTest::newRow("lane of a user group, after a member") << QStringList{"group 1 member.3=1", "lane 1 24=3"}
                                                          << MenuEdit([](TestMenu& m) {
                                                                 m.library->products[2].groupMask |= 1u << 1;
                                                                 m.library->lanes.laneProducts[1][23] = 3;
                                                             });
}

void tst_CbrToolSet::everyKeyOfEveryForm()
{
    QFETCH(QStringList, expressions);
    QFETCH(MenuEdit, edit);
    const QString file = put(QStringLiteral("menu.cbr"), base_);
    const Run run = cbrtool(withFiles({"set"}, expressions, {file}));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QByteArray expected = savedAfter(edit);
    QVERIFY(expected != base_ || QTest::currentDataTag() == QByteArray("name cleared, filled again by Save from English"));
    QCOMPARE(lines(run.out), QStringList{expected == base_ ? "0 files changed, 1 unchanged, 0 refused"
                                                           : "1 file changed, 0 unchanged, 0 refused"});
    QCOMPARE(fileBytes(file), expected);
}

void tst_CbrToolSet::refusalLeavesTheFileAsItWas_data()
{
    QTest::addColumn<MenuEdit>("before");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("refusals");
    const MenuEdit none;
    QTest::newRow("cook temperature out of range")
        << none << QStringList{"-e", "product 3 cookTemp=999"}
        << QStringList{"product 3 cookTemp=999: Value is out of valid range! Valid range is from 32°F to 375°F"};
    QTest::newRow("shake past the cook time")
        << none << QStringList{"-e", "product 3 shakeTime1=03:00"}
        << QStringList{"product 3 shakeTime1=03:00: Value is out of valid range! Value must be less than cook time"};
    QTest::newRow("every refusal listed, the good change not written")
        << none << QStringList{"-e", "product 3 cookFlex=10", "-e", "product 3 cookTemp=340", "-e", "product 3 filterCount=31"}
        << QStringList{"product 3 cookFlex=10: Value is out of valid range! Valid range is from 0 to 9",
                       "product 3 filterCount=31: Value is out of valid range! Valid range is from 0 to 30"};
    QTest::newRow("name another product has") << none << QStringList{"-e", "product 3 name.English=FRENCH\\nFRIES"}
                                              << QStringList{"product 3 name.English=FRENCH\\nFRIES: Product name is duplicated!"};
    QTest::newRow("name longer than a line") << none << QStringList{"-e", "product 3 name.English=ABCDEFGHIJ"}
                                             << QStringList{"product 3 name.English=ABCDEFGHIJ: Line 1 has more than 9 characters"};
    QTest::newRow("Katakana line of 7") << none << QStringList{"-e", "product 3 name.Katakana=ナナナナナナナ"}
                                        << QStringList{"product 3 name.Katakana=ナナナナナナナ: Line 1 has more than 6 characters"};
    QTest::newRow("picture the menu lacks") << none << QStringList{"-e", "product 3 imageIndex=17"}
                                            << QStringList{"product 3 imageIndex=17: Image index is invalid"};
    QTest::newRow("group name longer than the box") << none << QStringList{"-e", "group 1 name.English=BREAKFAST12"}
                                                    << QStringList{"group 1 name.English=BREAKFAST12: Group name has more than 10 characters"};
    QTest::newRow("Spanish group name of 10") << none << QStringList{"-e", "group 1 name.Spanish=DESAYUNOSS"}
                                              << QStringList{"group 1 name.Spanish=DESAYUNOSS: Group name has more than 9 characters"};
    QTest::newRow("group name of two lines") << none << QStringList{"-e", "group 1 name.English=A\\nB"}
                                             << QStringList{"group 1 name.English=A\\nB: Group name has more than one line"};
    QTest::newRow("reserved group name") << none << QStringList{"-e", "group 1 name.English=ALL RECIPE"}
                                         << QStringList{"group 1 name.English=ALL RECIPE: \"ALL RECIPE\" group name is reserved!"};
    QTest::newRow("group name another group has") << none << QStringList{"-e", "group 1 name.English=LUNCH"}
                                                  << QStringList{"group 1 name.English=LUNCH: Group name is duplicated!"};
    QTest::newRow("group name emptied") << none << QStringList{"-e", "group 1 name.English="}
                                        << QStringList{"group 1 name.English=: Group name could not be empty!"};
    QTest::newRow("group the menu lacks") << none << QStringList{"-e", "group 5 enabled=1"}
                                          << QStringList{"group 5 enabled=1: There is no group 5."};
    QTest::newRow("disabled product into a group")
        << none << QStringList{"-e", "product 5 enabled=0", "-e", "group 1 member.5=1"}
        << QStringList{"group 1 member.5=1: Product 5 is disabled: only an enabled product can be put into a group or "
                       "taken out of one."};
    QTest::newRow("lane with a product the group lacks") << none << QStringList{"-e", "lane 1 3=2"}
                                                         << QStringList{"lane 1 3=2: Lane 3 does not offer product 2."};
    QTest::newRow("Save: an all-recipes lane emptied") << none << QStringList{"-e", "lane 0 5=0"}
                                                       << QStringList{"Save: Select Product In All Lanes"};
    QTest::newRow("the writer: a group unnamed in the input language")
        << MenuEdit([](TestMenu& m) { std::memset(m.groups->groupName[1][2], 0, kGroupNameWidth); })
        << QStringList{"--language", "1", "-e", "product 3 cookTemp=340"}
        << QStringList{"Save: Can not save file. Group 2 name is empty!"};
}

void tst_CbrToolSet::refusalLeavesTheFileAsItWas()
{
    QFETCH(MenuEdit, before);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, refusals);
    auto menu = baseMenu();
    if (before)
        before(*menu);
    const QByteArray bytes = writtenBytes(*menu);
    const QString file = put(QStringLiteral("refused.cbr"), bytes);
    ageFile(file);
    const qint64 time = modified(file);
    const Run run = cbrtool(QStringList{"set"} + arguments + QStringList{file});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QString());
    QStringList expected;
    for (const QString& refusal : refusals)
        expected.append(file + QStringLiteral(": ") + refusal);
    expected.append(QStringLiteral("0 files changed, 0 unchanged, 1 refused"));
    QCOMPARE(lines(run.out), expected);
    QCOMPARE(fileBytes(file), bytes);
    QCOMPARE(modified(file), time);
    // A dry run refuses alike.
    const Run dry = cbrtool(QStringList{"set", "--dry-run"} + arguments + QStringList{file});
    QCOMPARE(dry.exitCode, 1);
    QCOMPARE(lines(dry.out), expected);
}

void tst_CbrToolSet::refusedFileAloneIsLeftOthersWritten()
{
    // Product 4 of the second menu already has the name that product 3 is given.
    auto clash = baseMenu();
    setProductName(*clash, 3, 0, "NUGGETS");
    const QByteArray clashBytes = writtenBytes(*clash);
    const QString a = put(QStringLiteral("a.cbr"), base_);
    const QString b = put(QStringLiteral("b.cbr"), clashBytes);
    const QString c = put(QStringLiteral("c.cbr"), base_);
    ageFile(b);
    const qint64 time = modified(b);
    const Run run = cbrtool({"set", "-e", "product 3 name.English=NUGGETS", "-e", "product 3 cookTime=02:00", a, b, c});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(lines(run.out), (QStringList{b + ": product 3 name.English=NUGGETS: Product name is duplicated!",
                                          "2 files changed, 0 unchanged, 1 refused"}));
    const QByteArray expected = savedAfter([](TestMenu& m) {
        setProductName(m, 2, 0, "NUGGETS");
        m.library->products[2].cookTime = 120;
    });
    QCOMPARE(fileBytes(a), expected);
    QCOMPARE(fileBytes(c), expected);
    QCOMPARE(fileBytes(b), clashBytes);
    QCOMPARE(modified(b), time);
}

void tst_CbrToolSet::dryRunWritesNothingAndPrintsTheDiff()
{
    const QStringList expressions{"product 3 cookTemp=340", "product 3 name.French=FRITES\\nX", "product 3 cookTime=03:30",
                                  "group 1 member.3=1", "group 3 enabled=1", "group 1 name.English=BRUNCH",
                                  "lane 1 2=3", "lane 0 7=2", "product 2 enabled=0"};
    const QString file = put(QStringLiteral("dry.cbr"), base_);
    ageFile(file);
    const qint64 time = modified(file);
    const Run dry = cbrtool(withFiles({"set", "--dry-run"}, expressions, {file}));
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(fileBytes(file), base_);
    QCOMPARE(modified(file), time);

    const QString after = put(QStringLiteral("after.cbr"), base_);
    const Run real = cbrtool(withFiles({"set"}, expressions, {after}));
    QCOMPARE(real.exitCode, 0);
    const Run diff = cbrtool({"diff", file, after});
    QCOMPARE(diff.exitCode, 1);
    QStringList expected;
    for (const QString& line : lines(diff.out))
        expected.append(file + QStringLiteral(": ") + line);
    expected.append(QStringLiteral("1 file changed, 0 unchanged, 0 refused"));
    QCOMPARE(lines(dry.out), expected);
    // Hand-checked lines among them: the change itself and what follows from it.
    QVERIFY(expected.contains(file + ": product 3: cookTemp: 363 -> 340"));
    QVERIFY(expected.contains(file + ": product 2: enabled: 1 -> 0"));
    QVERIFY(expected.contains(file + ": lanes of group 1: lane 2: 1 -> 3"));
}

void tst_CbrToolSet::noEffectiveChangeLeavesBytesAndTime_data()
{
    QTest::addColumn<QStringList>("expressions");
    QTest::newRow("the value it has") << QStringList{"product 3 cookTemp=363"};
    QTest::newRow("a change and back") << QStringList{"product 3 cookTemp=340", "product 3 cookTemp=363"};
    QTest::newRow("the name it has") << QStringList{"product 1 name.English=FRENCH\\nFRIES"};
    QTest::newRow("a member already") << QStringList{"group 1 member.1=1"};
    QTest::newRow("a lane that Save fills again") << QStringList{"lane 2 4=0"};
    QTest::newRow("a group OFF already") << QStringList{"group 1 enabled=0"};
}

void tst_CbrToolSet::noEffectiveChangeLeavesBytesAndTime()
{
    QFETCH(QStringList, expressions);
    // A file the writer would lay out otherwise shows that it is not written again.
    const QByteArray bytes = withStrayByte(base_);
    const QString file = put(QStringLiteral("same.cbr"), bytes);
    ageFile(file);
    const qint64 time = modified(file);
    const Run run = cbrtool(withFiles({"set"}, expressions, {file}));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(lines(run.out), QStringList{"0 files changed, 1 unchanged, 0 refused"});
    QCOMPARE(fileBytes(file), bytes);
    QCOMPARE(modified(file), time);
}

void tst_CbrToolSet::badExpressionIsUsageErrorBeforeReading_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("why");
    QTest::newRow("product 41") << "product 41 cookTemp=350" << "the product number is 1 to 40, not \"41\"";
    QTest::newRow("product 0") << "product 0 cookTemp=350" << "the product number is 1 to 40, not \"0\"";
    QTest::newRow("unknown key") << "product 3 cookTemperature=350"
                                 << "unknown key \"cookTemperature\" of a product (cookTemp, cookTime, cookFlex, "
                                    "shakeTime1, shakeTime2, holdTime, instantOnTime, filterCount, enabled, aifEnabled, "
                                    "imageIndex, name.LANGUAGE)";
    QTest::newRow("a key of the record that is not a product key") << "product 3 groupMask=3"
                                                                   << "unknown key \"groupMask\" of a product (cookTemp, "
                                                                      "cookTime, cookFlex, shakeTime1, shakeTime2, holdTime, "
                                                                      "instantOnTime, filterCount, enabled, aifEnabled, "
                                                                      "imageIndex, name.LANGUAGE)";
    QTest::newRow("not a number") << "product 3 cookTemp=hot" << "cookTemp takes a number, not \"hot\"";
    QTest::newRow("a negative number") << "product 3 cookFlex=-1" << "cookFlex takes a number, not \"-1\"";
    QTest::newRow("not a time") << "product 3 cookTime=3:5" << "cookTime takes a time (seconds, MM:SS or HH:MM:SS), not \"3:5\"";
    QTest::newRow("seconds past 59") << "product 3 cookTime=02:60" << "cookTime takes a time (seconds, MM:SS or HH:MM:SS), not \"02:60\"";
    QTest::newRow("minutes past 59 with hours") << "product 3 cookTime=01:60:00"
                                                << "cookTime takes a time (seconds, MM:SS or HH:MM:SS), not \"01:60:00\"";
    QTest::newRow("a flag of 2") << "product 3 enabled=2" << "enabled takes 0 or 1, not \"2\"";
    QTest::newRow("unknown language") << "product 3 name.Klingon=X"
                                      << "unknown language \"Klingon\" (English, French, FrenchCanadian, Spanish, "
                                         "Portuguese, German, Swedish, Russian, Italian or Katakana)";
    QTest::newRow("a backslash that is no escape") << "product 3 name.English=A\\tB"
                                                    << "\"A\\tB\" is not a name: \\n is the line break, \\\\ a backslash";
    QTest::newRow("group 8") << "group 8 enabled=1" << "the group number is 1 to 7, not \"8\"";
    QTest::newRow("group 0") << "group 0 enabled=1" << "the group number is 1 to 7, not \"0\"";
    QTest::newRow("group key") << "group 1 cookTemp=3" << "unknown key \"cookTemp\" of a group (enabled, name.LANGUAGE, member.P)";
    QTest::newRow("member 41") << "group 1 member.41=1" << "member.P takes a product number P of 1 to 40, not \"41\"";
    QTest::newRow("lane group 8") << "lane 8 1=1" << "the lane group is 0 (all recipes) to 7, not \"8\"";
    QTest::newRow("lane 25") << "lane 0 25=1" << "the lane is 1 to 24, not \"25\"";
    QTest::newRow("lane product 41") << "lane 0 1=41" << "a lane takes a product number of 0 (none) to 40, not \"41\"";
    QTest::newRow("no form") << "products 3 cookTemp=3" << "\"products\" is not product, group or lane";
    QTest::newRow("no value") << "product 3 cookTemp" << "not one of \"product N KEY=VALUE\", \"group N KEY=VALUE\", \"lane G L=P\"";
}

void tst_CbrToolSet::badExpressionIsUsageErrorBeforeReading()
{
    QFETCH(QString, expression);
    QFETCH(QString, why);
    // A good change first, and a file that does not exist: neither is reached.
    const Run run = cbrtool({"set", "-e", "product 3 cookTemp=340", "-e", expression, dir_.filePath("none.cbr")});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(lines(run.err).value(0), QStringLiteral("cbrtool: set: -e \"%1\": %2").arg(expression, why));
}

void tst_CbrToolSet::manyFilesInOrderWithJobs()
{
    // Every third menu refuses (its product 4 already has the name), the rest change.
    auto clash = baseMenu();
    setProductName(*clash, 3, 0, "NUGGETS");
    const QByteArray clashBytes = writtenBytes(*clash);
    QStringList files;
    QStringList expected;
    for (int n = 0; n < 30; ++n) {
        const bool refuses = n % 3 == 1;
        files.append(put(QStringLiteral("many%1.cbr").arg(n), refuses ? clashBytes : base_));
        if (refuses)
            expected.append(files.last() + ": product 3 name.English=NUGGETS: Product name is duplicated!");
    }
    expected.append(QStringLiteral("20 files changed, 0 unchanged, 10 refused"));
    for (const QString& jobs : {QStringLiteral("1"), QStringLiteral("7")}) {
        for (int n = 0; n < files.size(); ++n)
            put(QFileInfo(files[n]).fileName(), n % 3 == 1 ? clashBytes : base_);
        const Run run = cbrtool(withFiles({"set", "-j", jobs}, {"product 3 name.English=NUGGETS"}, files));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(lines(run.out), expected);
    }
    const QByteArray changed = savedAfter([](TestMenu& m) { setProductName(m, 2, 0, "NUGGETS"); });
    for (int n = 0; n < files.size(); ++n)
        QCOMPARE(fileBytes(files[n]), n % 3 == 1 ? clashBytes : changed);

    const Run given = cbrtool({"set", "-e", "product 3 cookTemp=340", files[0], files[0]});
    QCOMPARE(given.exitCode, 2);
    QCOMPARE(lines(given.err).value(0), QStringLiteral("cbrtool: set: %1 is given more than once").arg(files[0]));
    QCOMPARE(cbrtool({"set", "-j", "0", "-e", "product 3 cookTemp=340", files[0]}).exitCode, 2);
    QCOMPARE(cbrtool({"set", files[0]}).exitCode, 2); // no change given
}

void tst_CbrToolSet::troubleExitsTwo()
{
    const QString good = put(QStringLiteral("good.cbr"), base_);
    QByteArray damaged = base_;
    patchByte(damaged, MenuFileLayout::productOffset(2) + 10);
    const QString bad = put(QStringLiteral("damaged.cbr"), damaged);
    const QString missing = dir_.filePath(QStringLiteral("missing.cbr"));
    const Run run = cbrtool({"set", "-e", "product 3 cookTemp=340", bad, missing, good});
    QCOMPARE(run.exitCode, 2);
    const QStringList out = lines(run.out);
    QCOMPARE(out.size(), 2);
    QVERIFY2(out[0].startsWith(bad + ": not read: "), qPrintable(out[0]));
    QCOMPARE(out[1], QStringLiteral("1 file changed, 0 unchanged, 1 refused, 1 not read or not written"));
    QVERIFY2(run.err.startsWith(QStringLiteral("cbrtool: %1: not read: ").arg(missing)), qPrintable(run.err));
    QCOMPARE(fileBytes(bad), damaged);
    QCOMPARE(fileBytes(good), savedAfter([](TestMenu& m) { m.library->products[2].cookTemp = 340; }));
}

// Another program saves the file while cbrtool changes it where it lies (set,
// rewrite to the same file, names import into the same file): it holds the
// file's lock as every save does and writes its own change, in place or by
// putting a new file in its place, while cbrtool waits for the lock. What
// cbrtool writes then holds both changes: it reads the file under the lock it
// writes under.
void tst_CbrToolSet::saveByAnotherProgramMeanwhileIsKept_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE for the file
    QTest::addColumn<MenuEdit>("ours");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("replaced");
    const MenuEdit cookTemp = [](TestMenu& m) { m.library->products[2].cookTemp = 340; };
    const MenuEdit name = [](TestMenu& m) { setProductName(m, 2, 0, "NEWNAME"); };
    for (const bool replaced : {false, true}) {
        const char* how = replaced ? "replaced by a new file" : "written in place";
        QTest::addRow("set, %s", how) << QStringList{"set", "-e", "product 3 cookTemp=340", "FILE"} << cookTemp
                                      << "1 file changed, 0 unchanged, 0 refused\n" << replaced;
        QTest::addRow("rewrite, %s", how) << QStringList{"rewrite", "FILE", "-o", "FILE"} << MenuEdit() << QString()
                                          << replaced;
        QTest::addRow("names import, %s", how) << QStringList{"names", "import", "TABLE", "FILE", "-o", "FILE"} << name
                                               << "FILE: 1 name changed\n" << replaced;
    }
}

void tst_CbrToolSet::saveByAnotherProgramMeanwhileIsKept()
{
    QFETCH(QStringList, arguments);
    QFETCH(MenuEdit, ours);
    QFETCH(QString, said);
    QFETCH(bool, replaced);
    const QString file = QFileInfo(put(QStringLiteral("shared.cbr"), base_)).canonicalFilePath();
    const QString table = put(QStringLiteral("names.csv"), "Slot,English\r\n3,NEWNAME\r\n");
    arguments.replaceInStrings(QStringLiteral("FILE"), file).replaceInStrings(QStringLiteral("TABLE"), table);
    const MenuEdit theirs = [](TestMenu& m) { m.library->products[4].cookTemp = 350; };
    const QByteArray saved = savedAfter(theirs);
    QVERIFY(saved != base_);

    // The other program has the file and its lock (which cbrtool does not inherit).
    const int other = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(other >= 0);
    QCOMPARE(::flock(other, LOCK_EX), 0);
    QProcess tool;
    tool.start(QStringLiteral(CBRTOOL_PATH), arguments);
    QVERIFY(tool.waitForStarted());
    // cbrtool waits for the lock, the file open to be written.
    QTRY_VERIFY_WITH_TIMEOUT(holdsForWriting(tool.processId(), file), 8000);
    QCOMPARE(tool.state(), QProcess::Running);
    if (replaced) {
        const QString fresh = dir_.filePath(QStringLiteral(".shared.cbr.new"));
        QVERIFY(writeBytes(fresh, saved));
        QCOMPARE(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()), 0);
    } else {
        QCOMPARE(::pwrite(other, saved.constData(), size_t(saved.size()), 0), ssize_t(saved.size()));
        QCOMPARE(::ftruncate(other, saved.size()), 0);
    }
    ::close(other); // the lock with it

    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.readAllStandardError(), QByteArray());
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), QString(said).replace(QStringLiteral("FILE"), file));
    QCOMPARE(fileBytes(file), savedAfter([&](TestMenu& m) {
                 theirs(m);
                 if (ours)
                     ours(m);
             }));
}

void tst_CbrToolSet::standardInputToStandardOutput()
{
    const QString output = dir_.filePath(QStringLiteral("stdout.cbr"));
    QFile::remove(output);
    const Run run = cbrtool({"set", "-e", "product 3 name.English=LARGE\\nFRIES", "-"}, base_, output);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QStringLiteral("cbrtool: 1 file changed, 0 unchanged, 0 refused\n"));
    QCOMPARE(fileBytes(output), savedAfter([](TestMenu& m) { setProductName(m, 2, 0, "LARGE\nFRIES"); }));

    // Unchanged, the menu goes out as it came, byte for byte.
    const QByteArray odd = withStrayByte(base_);
    const Run same = cbrtool({"set", "-e", "product 3 cookTemp=363", "-"}, odd, output);
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(fileBytes(output), odd);

    const Run refused = cbrtool({"set", "-e", "product 3 cookTemp=999", "-"}, base_, output);
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(fileBytes(output), QByteArray());
    QVERIFY(refused.err.contains("standard input: product 3 cookTemp=999: Value is out of valid range!"));
}

void tst_CbrToolSet::json()
{
    auto clash = baseMenu();
    setProductName(*clash, 3, 0, "NUGGETS");
    const QString a = put(QStringLiteral("ja.cbr"), base_);
    const QString b = put(QStringLiteral("jb.cbr"), writtenBytes(*clash));
    const QString c = put(QStringLiteral("jc.cbr"), savedAfter([](TestMenu& m) { setProductName(m, 2, 0, "NUGGETS"); }));
    const Run run = cbrtool({"set", "--json", "--dry-run", "-e", "product 3 name.English=NUGGETS", a, b, c});
    QCOMPARE(run.exitCode, 1);
    const QJsonObject json = jsonOf(run);
    QCOMPARE(json.value("changed").toInt(), 1);
    QCOMPARE(json.value("unchanged").toInt(), 1);
    QCOMPARE(json.value("refused").toInt(), 1);
    QCOMPARE(json.value("trouble").toInt(), 0);
    const QJsonArray files = json.value("files").toArray();
    QCOMPARE(files.size(), 3);
    QCOMPARE(files[0].toObject().value("file").toString(), a);
    QCOMPARE(files[0].toObject().value("status").toString(), QStringLiteral("changed"));
    // The differences as cbrtool diff --json gives them for the file and the one set would write.
    const QJsonObject diff = jsonOf(cbrtool({"diff", "--json", a, c}));
    QCOMPARE(diff.value("differences").toArray().size(), 1);
    QCOMPARE(files[0].toObject().value("differences").toArray(), diff.value("differences").toArray());
    QCOMPARE(files[0].toObject().value("reason"), QJsonValue());
    QCOMPARE(files[1].toObject().value("status").toString(), QStringLiteral("refused"));
    QCOMPARE(files[1].toObject().value("ok").toBool(), false);
    QCOMPARE(files[1].toObject().value("reason").toString(), "product 3 name.English=NUGGETS: Product name is duplicated!");
    QCOMPARE(files[1].toObject().value("refusals").toArray(),
             QJsonArray{"product 3 name.English=NUGGETS: Product name is duplicated!"});
    QCOMPARE(files[2].toObject().value("status").toString(), QStringLiteral("unchanged"));
    QCOMPARE(files[2].toObject().value("ok").toBool(), true);
}

QTEST_GUILESS_MAIN(tst_CbrToolSet)
#include "tst_cbrtool_set.moc"
