// cbrtool's verdicts, refusals and conventions, one table of cases (inputs,
// exit code, message), and a differential run over randomly damaged files in
// which every command agrees with the editor's reader.
#include "CbrToolFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. runBytes hands it to posix_spawn, which takes the
// child's environment as an argument, so cbrtool runs in the environment of the test.
extern char** environ;

using namespace CbrToolFixture;

namespace {

// Image numbers run from 0, so the last picture of a default export is images/16.png. The cases
// below that speak of 17 pictures or 61 records rest on this count too, and change with it.
constexpr int kDefaultImages = 17;

// A run started with the exact bytes of its arguments, which a QString cannot
// always hold, and with standard output given as a descriptor.
struct RawRun {
    // Stays -1 unless the program ended by itself, so a run that never started or was killed
    // matches no real exit code, which lies between 0 and 255.
    int exitCode = -1;
    int signal = 0;
    QByteArray out;
    QByteArray err;
};

// Only File brings the output back in RawRun::out. ClosedPipe and Terminal are there for how the
// program behaves towards them, seen in its exit code, signal and standard error.
enum class Output { File, ClosedPipe, Terminal };

// Spawns cbrtool with words as its arguments and waits for its end, without a time limit. Standard
// error, and standard output for File, go to raw-err and raw-out in folder, which must exist; each
// run empties them, so runs in one folder must follow one another.
RawRun runBytes(const QList<QByteArray>& words, const QString& folder, Output output = Output::File)
{
    QList<QByteArray> all{QByteArray(CBRTOOL_PATH)};
    all += words;
    // The pointers lead into the byte arrays of all, so all must neither change nor go away before
    // posix_spawn has returned.
    std::vector<char*> argv;
    for (QByteArray& word : all)
        argv.push_back(word.data());
    // posix_spawn finds the end of the arguments by this null pointer, not by a count.
    argv.push_back(nullptr);
    const QByteArray outPath = QFile::encodeName(folder + QStringLiteral("/raw-out"));
    const QByteArray errPath = QFile::encodeName(folder + QStringLiteral("/raw-err"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int extra = -1;
    if (output == Output::File) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    } else if (output == Output::ClosedPipe) {
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        ::close(ends[0]); // nobody reads: the first write finds the pipe closed
        // The write end has to stay open here until the child has its copy; it is closed after the
        // spawn, through extra.
        extra = ends[1];
        posix_spawn_file_actions_adddup2(&actions, extra, STDOUT_FILENO);
    } else {
        // The master side must be granted and unlocked before the other side can be opened.
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return {};
        // This is the side that behaves as a terminal: as the child's standard output it makes
        // isatty true.
        extra = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        posix_spawn_file_actions_adddup2(&actions, extra, STDOUT_FILENO);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    // posix_spawn returns an error number rather than setting errno, hence the comparison with 0
    // below. It takes argv[0] as a path and does not search PATH.
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (extra >= 0)
        ::close(extra);
    RawRun run;
    int status = 0;
    // Waiting comes before the reading below, so both files are complete when they are read. A
    // failed spawn or wait gives the untouched RawRun, with exit code -1.
    if (started != 0 || ::waitpid(child, &status, 0) != child)
        return run;
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    // An earlier run in the same folder may have left its raw-out there, so a run that wrote
    // elsewhere gets empty output and not the old text.
    run.out = output == Output::File ? fileBytes(QFile::decodeName(outPath)) : QByteArray();
    run.err = fileBytes(QFile::decodeName(errPath));
    return run;
}

// What a case needs made in its folder before it runs: files, an export. It
// returns the arguments of the run; "-" words stay as they are.
using Setup = std::function<QStringList(const QString& folder)>;
// A further condition after the run; empty when it holds, else what is wrong.
using After = std::function<QString(const QString& folder)>;

// Replaces a file of that name, which the case with a list at the top uses to overwrite menu.json.
// A name with a folder in it, such as mine/notes.txt, needs that folder made first.
QString put(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (!writeBytes(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Exports file to folder/name (raw or not) and returns the folder.
QString exported(const QString& folder, const QByteArray& file, bool raw = false, const QString& name = "menu")
{
    // With the default name the input is menu.cbr and the export the folder menu beside it; that
    // folder is the {dir}/menu of the expected messages.
    const QString in = put(folder, name + QStringLiteral(".cbr"), file);
    const QString out = folder + QLatin1Char('/') + name;
    QStringList arguments{QStringLiteral("export"), in, QStringLiteral("-o"), out};
    if (raw)
        arguments.append(QStringLiteral("--raw"));
    const Run run = cbrtool(arguments);
    if (run.exitCode != 0) // the case then fails at its own check
        qWarning("export failed: %s", qPrintable(run.err));
    return out;
}

// An export of the default menu (with lanes) as the editor saves it, whose
// menu.json edit changed.
Setup importOf(const std::function<void(QJsonObject&, const QString& exportFolder)>& edit,
               const QStringList& extra = {}, const QByteArray& file = savedDefaultFile())
{
    // Nothing is exported while the table is built: the lambda runs later, from verdicts(), when
    // the locals of verdicts_data are gone. It therefore holds copies of edit, extra and file.
    return [=](const QString& folder) {
        const QString exportFolder = exported(folder, file);
        QJsonObject json = readJson(exportFolder + QStringLiteral("/menu.json"));
        edit(json, exportFolder);
        writeJson(exportFolder + QStringLiteral("/menu.json"), json);
        return QStringList{QStringLiteral("import"), exportFolder, QStringLiteral("-o"),
                           folder + QStringLiteral("/out.cbr")} + extra;
    };
}

QByteArray withRevision(uint16_t revision)
{
    QByteArray file = defaultFile();
    setValueAt<uint16_t>(file, 2, revision);
    // The header gets a CRC that fits again, so the revision is the one thing wrong with the file.
    resealRecord(file, 0, kHeaderSize);
    return file;
}

QByteArray damaged(qsizetype position)
{
    // Not sealed again, unlike withRevision: the record that holds the position keeps its old CRC
    // and fails the check.
    QByteArray file = defaultFile();
    patchByte(file, position);
    return file;
}

// The file the run at folder wrote to out.cbr is the one given.
After wrote(const QByteArray& expected)
{
    // A refused import uses wrote({}), which asks that no bytes are found at out.cbr.
    return [expected](const QString& folder) {
        const QByteArray back = fileBytes(folder + QStringLiteral("/out.cbr"));
        return back == expected ? QString()
                                : QStringLiteral("out.cbr: %1 bytes, not the %2 expected").arg(back.size()).arg(expected.size());
    };
}

// The raw round trip of file: export --raw, then import --raw of that export
// into out.cbr.
Setup rawRoundTrip(const QByteArray& file)
{
    // The export is part of the setup, and the import is the run whose output and exit code the
    // row compares. Paired with wrote(file), it shows that the bytes came back.
    return [file](const QString& folder) {
        const QString exportFolder = exported(folder, file, true);
        return QStringList{QStringLiteral("import"), exportFolder, QStringLiteral("-o"),
                           folder + QStringLiteral("/out.cbr"), QStringLiteral("--raw")};
    };
}

// Splits at each single space, so it suits command lines in which no argument holds one.
QStringList words(const QString& text) { return text.split(QLatin1Char(' ')); }

// "*" in a pattern stands for any text; {dir} for the case's folder.
bool matches(const QString& pattern, const QString& text, const QString& folder)
{
    // The order matters: the folder goes in first, so that its dots are escaped as well, and only
    // then do the escaped stars become wildcards. "a*b." turns into "a\*b\." and then "a.*b\.".
    QString escaped = QRegularExpression::escape(QString(pattern).replace(QLatin1String("{dir}"), folder));
    escaped.replace(QLatin1String("\\*"), QLatin1String(".*"));
    // Anchored at both ends, so an empty pattern matches empty text alone. The dot matches line
    // ends too, which lets one star skip several lines.
    return QRegularExpression(QRegularExpression::anchoredPattern(escaped),
                              QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

// The lines of a help section: from its heading to the next empty line.
QStringList section(const QString& help, const QString& heading)
{
    // The heading must fill a line of its own with another line before it; a heading that is not
    // found gives an empty list.
    const qsizetype start = help.indexOf(QLatin1Char('\n') + heading + QLatin1Char('\n'));
    if (start < 0)
        return {};
    const qsizetype end = help.indexOf(QLatin1String("\n\n"), start + 1);
    // The text starts after a newline, the heading and a newline: for "Images:", 7 characters
    // long, that is 9 past start. The same 9 comes off the length, so the empty line that ends the
    // section is left out.
    QStringList lines = help.mid(start + heading.size() + 2, end - start - heading.size() - 2).split(QLatin1Char('\n'));
    // Runs of spaces that line up the columns of the help shrink to one, so a line can be found in
    // the README and the manual page, which are reduced in the same way.
    for (QString& line : lines)
        line = line.simplified();
    lines.removeAll(QString());
    return lines;
}

// Text without roff's escapes and requests, words one space apart (used where
// the manual page is built).
[[maybe_unused]] QString plainRoff(QString text)
{
    // The escape for a backslash is replaced last. Were it first, the backslash it leaves could
    // join the next character: \e- would become \- and then a mere hyphen.
    text.replace(QLatin1String("\\-"), QLatin1String("-"));
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]|\\\\f\\(CW|\\\\&")));
    text.replace(QLatin1String("\\e"), QLatin1String("\\")); // a backslash as roff writes it
    QStringList lines;
    // A line that starts with a dot goes away with all its words, so a heading such as .SH FILES
    // cannot be found in the result.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1Char('.')))
            lines.append(line);
    return lines.join(QLatin1Char(' ')).simplified();
}

} // namespace

// Lets a QVariant hold the type, as addColumn and QFETCH need. It has to stand outside the unnamed
// namespace, and Setup and After can each have one because their return types make them different
// types.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(After)

class tst_CbrToolVerdicts : public QObject {
    Q_OBJECT

private slots:
    // Beyond dir_, which this checks, the tests share no files: those that write use a folder of
    // their own, called names, pipes, failed-export or differential, or a number for each row of
    // verdicts.
    void initTestCase();
    void verdicts_data();
    void verdicts();
    void unreadableNames();
    void closedPipeAndTerminal();
    void failedExportLeavesNothing();
    void documentsAgree();
    void differential();

private:
    QTemporaryDir dir_;
    // Counted up by verdicts() before each row, so the first works in folder 1, the second in 2,
    // and no row finds files of another.
    int case_ = 0;
};

void tst_CbrToolVerdicts::initTestCase()
{
    QVERIFY(dir_.isValid());
}

void tst_CbrToolVerdicts::verdicts_data()
{
    // The number that starts a row's name is that of the section it stands in, so a failing row
    // leads back to its rule. setup makes the files and gives the arguments, after looks at what
    // the run left behind.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("exitCode");
    // Unlike out, this is compared even when null: QString() here demands that nothing at all was
    // written to standard error.
    QTest::addColumn<QString>("err"); // the whole of standard error
    QTest::addColumn<QString>("out"); // the whole of standard output; null: not compared
    QTest::addColumn<After>("after");
    // An empty function, which verdicts() tests for and skips.
    const After none;

    // 1. check gives the reader's verdict.
    for (const uint16_t revision : {uint16_t(2), uint16_t(0)})
        QTest::newRow(qPrintable(QStringLiteral("1 check, file revision %1").arg(revision)))
            << Setup([revision](const QString& d) { return QStringList{"check", put(d, "rev.cbr", withRevision(revision))}; })
            << 1 << QString()
            << QStringLiteral("{dir}/rev.cbr\n*  header  * file revision %1, not 1\n*{dir}/rev.cbr: 1 of 61 records fail: "
                              "header; the editor would not open it: File read failed. Unknown file revision!\n")
                   .arg(revision)
            << none;
    // The JSON has to carry the same reason that the text form gives after "the editor would not
    // open it".
    QTest::newRow("1 check --json, file revision 2")
        << Setup([](const QString& d) { return QStringList{"check", "--json", put(d, "rev.cbr", withRevision(2))}; })
        << 1 << QString() << QStringLiteral("*\"ok\": false,*\"reason\": \"File read failed. Unknown file revision!\"*")
        << none;

    // 2. Values the editor never produces.
    QTest::newRow("2 product enabled 2") << importOf([](QJsonObject& j, const QString&) { setAt(j, "products/3/enabled", 2); })
                                         << 1
                                         << "cbrtool: {dir}/menu: product 4: enabled: 2: the editor stores only 0 (off) "
                                            "and 1 (on)\ncbrtool: {dir}/menu: not imported: 1 problem\n"
                                         << QString() << wrote({});
    // Lists in menu.json count from 0 while products are numbered from 1, so products/0 is product
    // 1 in the message. Groups keep their index: groups/list/2 is group 2.
    QTest::newRow("2 AIF enabled 7") << importOf([](QJsonObject& j, const QString&) { setAt(j, "products/0/aifEnabled", 7); })
                                     << 1 << "cbrtool: {dir}/menu: product 1: aifEnabled: 7: *\n*not imported: 1 problem\n"
                                     << QString() << none;
    QTest::newRow("2 group enabled 3") << importOf([](QJsonObject& j, const QString&) { setAt(j, "groups/list/2/enabled", 3); })
                                       << 1
                                       << "cbrtool: {dir}/menu: group 2: enabled: 3: a group is either OFF (0) or ON "
                                          "(1)\n*not imported: 1 problem\n"
                                       << QString() << none;
    // Group 2 is ON in the default menu, so turning on group 3 as well makes the second one.
    QTest::newRow("2 two groups ON") << importOf([](QJsonObject& j, const QString&) { setAt(j, "groups/list/3/enabled", 1); })
                                     << 1
                                     << "cbrtool: {dir}/menu: group 3: enabled: 1: group 2 is ON already; turning a group "
                                        "ON turns every other OFF\n*not imported: 1 problem\n"
                                     << QString() << none;
    QTest::newRow("2 all-recipes group ON") << importOf([](QJsonObject& j, const QString&) {
        // Group 2 goes OFF first; otherwise two groups would be ON, and the row is about group 0
        // alone.
        setAt(j, "groups/list/2/enabled", 0);
        setAt(j, "groups/list/0/enabled", 1);
    }) << 1 << "cbrtool: {dir}/menu: group 0: enabled: 1: the all-recipes group is never turned ON\n*1 problem\n"
       << QString() << none;

    // 3. Names of the wrong type, misspelt keys, an edited image count.
    QTest::newRow("3 a name that is a number") << importOf([](QJsonObject& j, const QString&) { setAt(j, "products/0/names/0", 42); })
                                               << 1
                                               << "cbrtool: {dir}/menu: product 1: name[0] (English): 42 is not a text "
                                                  "(write \"\" for no name)\n*1 problem\n"
                                               << QString() << none;
    QTest::newRow("3 a null group name") << importOf([](QJsonObject& j, const QString&) {
        setAt(j, "groups/list/1/names/0", QJsonValue::Null);
    }) << 1 << "cbrtool: {dir}/menu: group 1: name[0] (English): null is not a text (write \"\" for no name)\n*1 problem\n"
       << QString() << none;
    // The right key, cookTemp, stays in the object, so the unknown one is the single problem. Its
    // value 999 gives no second message.
    QTest::newRow("3 a misspelt key") << importOf([](QJsonObject& j, const QString&) { setAt(j, "products/2/cooktemp", 999); })
                                      << 1
                                      << "cbrtool: {dir}/menu: product 3: \"cooktemp\" is not a key of product; misspelt?\n"
                                         "*1 problem\n"
                                      << QString() << none;
    QTest::newRow("3 an extra key at the top") << importOf([](QJsonObject& j, const QString&) { j.insert("lane", 1); })
                                               << 1 << "cbrtool: {dir}/menu: menu.json: \"lane\" is not a key of *\n*1 problem\n"
                                               << QString() << none;
    // The count has to equal the length of the "images" list, here 17, so a picture cannot be
    // added by raising the number alone.
    QTest::newRow("3 an edited imageCount") << importOf([](QJsonObject& j, const QString&) { setAt(j, "configuration/imageCount", 18); })
                                            << 1
                                            << "cbrtool: {dir}/menu: configuration: imageCount: 18, but \"images\" lists 17 "
                                               "pictures; *\n*1 problem\n"
                                            << QString() << none;

    // 4. A full device.
    for (const char* command : {"default -o /dev/full", "rewrite MENU -o /dev/full", "import EXPORT -o /dev/full"})
        QTest::newRow(qPrintable(QStringLiteral("4 %1").arg(QLatin1String(command))))
            << Setup([command](const QString& d) {
                   QStringList arguments = words(QLatin1String(command));
                   for (QString& word : arguments) {
                       if (word == QLatin1String("MENU"))
                           word = put(d, "m.cbr", defaultFile());
                       if (word == QLatin1String("EXPORT"))
                           word = exported(d, savedDefaultFile());
                   }
                   return arguments;
               })
            << 2 << "cbrtool: /dev/full: not written: No space left on device\n" << QString() << none;

    // 6. Pictures from inside the folder only, as regular files.
    QTest::newRow("6 a picture outside the folder") << importOf([](QJsonObject& j, const QString& e) {
        // The picture exists and has the right size, 70 by 70, so its place is the one ground for
        // refusal. e is the export folder, which puts outside.png into the case's own folder.
        QImage(70, 70, QImage::Format_RGB32).save(e + "/../outside.png");
        setAt(j, "images/3/file", "../outside.png");
    }) << 1 << "cbrtool: {dir}/menu: image 3: file: ../outside.png lies outside the folder; *\n*1 problem\n"
       << QString() << none;
    QTest::newRow("6 a picture named outside the folder, not there") << importOf([](QJsonObject& j, const QString&) {
        // Nothing lies at this path, yet the message must speak of the place and not of a missing
        // file: where the name leads is judged first.
        setAt(j, "images/3/file", "../../nowhere.png");
    }) << 1 << "cbrtool: {dir}/menu: image 3: file: ../../nowhere.png lies outside the folder; *\n*1 problem\n"
       << QString() << none;
    QTest::newRow("6 a picture through a link out of the folder") << importOf([](QJsonObject& j, const QString& e) {
        QImage(70, 70, QImage::Format_RGB32).save(e + "/../outside.png");
        // The name images/link.png looks as if it lay inside, so the refusal has to come from
        // where the link leads, not from the text of the path.
        QFile::link(e + "/../outside.png", e + "/images/link.png");
        setAt(j, "images/3/file", "images/link.png");
    }) << 1 << "cbrtool: {dir}/menu: image 3: file: images/link.png lies outside the folder; *\n*1 problem\n"
       << QString() << none;
    QTest::newRow("6 a picture that is a FIFO") << importOf([](QJsonObject& j, const QString& e) {
        ::mkfifo(QFile::encodeName(e + "/images/fifo.png").constData(), 0600);
        // Opening a FIFO for reading waits until someone opens it for writing, and nobody does
        // here, so the import must look at the kind of file before it opens it.
        setAt(j, "images/3/file", "images/fifo.png");
    }) << 1 << "cbrtool: {dir}/menu: image 3: file: images/fifo.png is not a regular file\n*1 problem\n"
       << QString() << none;

    // 7. A name that starts with a byte order mark, carried byte for byte.
    {
        auto menu = defaultMenu();
        // Nothing after the NUL: the text alone would have to carry the mark.
        std::memset(menu->library->products[0].name[0], 0, kProductNameWidth);
        // Three bytes of the mark and five letters make 8. The literal is split because F is a hex
        // digit: written in one piece, \xBF would take it into the escape.
        std::memcpy(menu->library->products[0].name[0], "\xEF\xBB\xBF" "FRIES", 8);
        const QByteArray bom = writtenBytes(*menu);
        QTest::newRow("7 raw round trip, a name starting with a BOM") << rawRoundTrip(bom) << 0 << QString() << QString()
                                                                     << wrote(bom);
    }

    // 8. A time in one form alone is taken; two that disagree are refused.
    {
        auto menu = defaultMenu();
        // 190 seconds are 3*60 + 10, the "03:10" of the rows below; the default is 165, which is
        // 02:45. The first two rows must give exactly this menu's saved file, whichever of the two
        // forms they keep.
        menu->library->products[0].cookTime = 190;
        const QByteArray changed = savedFile(*menu);
        QTest::newRow("8 only the text, the seconds left out") << importOf([](QJsonObject& j, const QString&) {
            QJsonObject p = j.value("products").toArray().at(0).toObject();
            p.remove("cookTime");
            p.insert("cookTimeText", "03:10");
            setAt(j, "products/0", p);
        }) << 0 << QString() << QString() << wrote(changed);
        QTest::newRow("8 only the seconds, the text left out") << importOf([](QJsonObject& j, const QString&) {
            QJsonObject p = j.value("products").toArray().at(0).toObject();
            p.remove("cookTimeText");
            p.insert("cookTime", 190);
            setAt(j, "products/0", p);
        }) << 0 << QString() << QString() << wrote(changed);
        // Only the text moves to 03:10, so it says 190 seconds beside a cookTime of 165. Neither
        // may win silently, and nothing may be written.
        QTest::newRow("8 the text changed, the seconds left as they were") << importOf([](QJsonObject& j, const QString&) {
            setAt(j, "products/0/cookTimeText", "03:10");
        }) << 1 << "cbrtool: {dir}/menu: product 1: cookTime 165 and cookTimeText \"03:10\" disagree; change both or "
                   "leave one out\n*1 problem\n"
           << QString() << wrote({});
        QTest::newRow("8 the help says so") << Setup([](const QString&) { return QStringList{"--help-all"}; }) << 0
                                            << QString()
                                            << "*\n  A time is given in seconds (\"cookTime\") or as text (\"cookTimeText\", "
                                               "mm:ss).\n  Either alone is taken;*two that disagree are refused,*naming both.*"
                                            << After([](const QString&) {
                                                   // An After gets the folder and not the output of the
                                                   // run, so the help is asked for a second time.
                                                   return cbrtool({"--help-all"}).out.contains("taken instead of")
                                                            ? QStringLiteral("still says the text is taken instead")
                                                            : QString();
                                               });
    }

    // 9. The raw round trip carries any file; import --raw takes a menu without images.
    {
        QByteArray header = defaultFile();
        // The header is not sealed again. A raw export must still carry it, and the import must
        // bring back the CRC that does not fit rather than a corrected one.
        patchByte(header, 100);
        QTest::newRow("9 raw round trip, header CRC fails") << rawRoundTrip(header) << 0 << QString() << QString()
                                                           << wrote(header);
        QTest::newRow("9 raw round trip, shorter than a header") << rawRoundTrip(defaultFile().left(300)) << 0 << QString()
                                                                << QString() << wrote(defaultFile().left(300));
        QTest::newRow("9 raw round trip, empty file") << rawRoundTrip(QByteArray()) << 0 << QString() << QString()
                                                     << wrote(QByteArray());
        // A local called none would hide the empty After of that name, which the verify row in
        // this block passes.
        auto none0 = defaultMenu();
        QByteArray noImages = writtenBytes(*none0);
        // Declares no images and lays the lanes and groups out after the products.
        MenuFileHeader h = headerOf(noImages);
        // Lanes and groups are copied out before the file is cut at the first image, since they
        // lie behind the images and would be lost with them.
        const QByteArray lanes = noImages.mid(h.laneRecordOffset, sizeof(LaneRecord));
        const QByteArray groups = noImages.mid(h.groupsOffset, sizeof(ProductGroups_Tag));
        noImages = noImages.left(imageOffset(0)) + lanes + groups;
        // The argument is the number of images: with 0 of them the lanes start where the first
        // image did, and the groups follow.
        h.laneRecordOffset = laneRecordOffset(0);
        h.groupsOffset = groupsOffset(0);
        std::fill(std::begin(h.imageOffsets), std::end(h.imageOffsets), 0u);
        // The changed header has to be back in the file before the sealing below, which works on
        // the file's bytes. Header and configuration each have a CRC of their own, so both are
        // sealed, after their last change.
        noImages.replace(0, sizeof h, bytesOf(h));
        setValueAt<uint8_t>(noImages, kConfigurationOffset + 2, 0);
        resealRecord(noImages, kConfigurationOffset, sizeof(ConfigurationRecord));
        resealRecord(noImages, 0, kHeaderSize);
        QTest::newRow("9 verify, no images") << Setup([noImages](const QString& d) {
            return QStringList{"verify", put(d, "none.cbr", noImages)};
        }) << 0 << QString() << "{dir}/none.cbr: OK\n" << none;
        QTest::newRow("9 raw round trip, no images") << rawRoundTrip(noImages) << 0 << QString() << QString()
                                                    << wrote(noImages);
    }

    // 10. Exit codes as the table says.
    QTest::newRow("10 diff, a CRC-damaged file") << Setup([](const QString& d) {
        // Slot 4 is product 5, as slots count from 0. For diff a file that cannot be read is a
        // failure with exit code 2, while verify and check, whose answer it is, give 1.
        return QStringList{"diff", put(d, "a.cbr", defaultFile()), put(d, "b.cbr", damaged(productOffset(4) + 9))};
    }) << 2 << "cbrtool: {dir}/b.cbr: not read: File read failed. Product# 5 CRC error!\n" << QString() << none;
    QTest::newRow("10 rewrite into a folder") << Setup([](const QString& d) {
        // The output path is the case's own folder, which exists, so it cannot be opened as a file
        // to write.
        return QStringList{"rewrite", put(d, "a.cbr", defaultFile()), "-o", d};
    }) << 2 << "cbrtool: {dir}: not written: *" << QString() << none;
    QTest::newRow("10 render into a folder") << Setup([](const QString& d) {
        return QStringList{"render", put(d, "a.cbr", defaultFile()), "-o", d};
    }) << 2 << "cbrtool: {dir}: not written: *" << QString() << none;

    // 11. Every refusal names its reason.
    QTest::newRow("11 info, cut short") << Setup([](const QString& d) {
        // The file ends inside the first image's record. The editor's reader has no message for
        // that, so "message" is null and "reason" alone tells what is wrong, in the words that go
        // to standard error.
        return QStringList{"info", put(d, "cut.cbr", defaultFile().left(30000)), "--json"};
    }) << 1 << "cbrtool: {dir}/cut.cbr: not read: the record of image 0 is cut off by the end of the file\n"
       << "*\"message\": null,*\"ok\": false,*\"reason\": \"the record of image 0 is cut off by the end of the file\"*"
       << none;
    QTest::newRow("11 info, no groups record") << Setup([](const QString& d) {
        QByteArray file = defaultFile();
        MenuFileHeader h = headerOf(file);
        // Position 0 means that the record is absent. The header is sealed again below, so that
        // the missing record is found and not a CRC error.
        h.groupsOffset = 0;
        file.replace(0, sizeof h, bytesOf(h));
        resealRecord(file, 0, kHeaderSize);
        return QStringList{"info", put(d, "nogroups.cbr", file)};
    }) << 1 << "cbrtool: {dir}/nogroups.cbr: not read: no groups record\n" << QString() << none;

    // 12. One image numbering: from 0, as images/NN.png and imageIndex.
    QTest::newRow("12 verify, image 5 damaged") << Setup([](const QString& d) {
        // The reader's own message counts images from 1 and says 6; the number in parentheses
        // after it counts from 0, as images/05.png does.
        return QStringList{"verify", put(d, "i.cbr", damaged(imageOffset(5) + 100))};
    }) << 1 << QString() << "{dir}/i.cbr: File read failed. Image# 6 CRC error! (image 5)\n" << none;
    QTest::newRow("12 check, image 5 damaged") << Setup([](const QString& d) {
        return QStringList{"check", put(d, "i.cbr", damaged(imageOffset(5) + 100))};
    }) << 1 << QString()
       << "*\n  image 5  * CRC fails\n*: 1 of 61 records fail: image 5; the editor would not open it: File read "
          "failed. Image# 6 CRC error! (image 5)\n"
       << none;
    QTest::newRow("12 import, images/05.png") << importOf([](QJsonObject&, const QString& e) {
        // Replaces the picture the export wrote and leaves menu.json alone: the size is checked on
        // the picture itself.
        QImage(60, 70, QImage::Format_RGB32).save(e + "/images/05.png");
    }) << 1 << "cbrtool: {dir}/menu: image 5: file: images/05.png is 60x70 pixels, not 70x70\n*1 problem\n"
       << QString() << none;

    // 13. Export replaces an earlier export whole, and no other folder.
    QTest::newRow("13 export over a larger export") << Setup([](const QString& d) {
        auto big = defaultMenu();
        // Grows the menu from 17 pictures to 40 by repeating the first. The smaller export then
        // goes to the same folder, and the 23 pictures beyond its own must be gone afterwards.
        while (big->images.count() < 40)
            big->images.add(big->images.at(0));
        exported(d, writtenBytes(*big), false, "again");
        return QStringList{"export", put(d, "small.cbr", defaultFile()), "-o", d + "/again"};
    }) << 0 << QString() << QString() << After([](const QString& d) {
        const QStringList pictures = QDir(d + "/again/images").entryList(QDir::Files);
        return pictures.size() == kDefaultImages ? QString() : QStringLiteral("%1 pictures").arg(pictures.size());
    });
    QTest::newRow("13 export to a folder named with a slash") << Setup([](const QString& d) {
        return QStringList{"export", put(d, "m.cbr", defaultFile()), "-o", d + "/slash/"};
    }) << 0 << QString() << QString() << After([](const QString& d) {
        // Picture 16 is the last of the 17. The two entries allowed are m.cbr and slash; hidden
        // ones are counted, so a working folder left beside the export would show.
        return QFileInfo::exists(d + "/slash/images/16.png") && QDir(d).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).size() == 2
                 ? QString()
                 : QStringLiteral("not exported whole, or a folder left beside it");
    });
    QTest::newRow("13 export into a folder export did not make") << Setup([](const QString& d) {
        QDir(d).mkpath("mine");
        // One file that export did not write is enough to make the folder someone else's; it must
        // still be the single entry after the refusal.
        put(d, "mine/notes.txt", "keep");
        return QStringList{"export", put(d, "m.cbr", defaultFile()), "-o", d + "/mine"};
    }) << 2 << "cbrtool: {dir}/mine: not exported: it is not a folder that export made, nor an empty one; *\n"
       << QString() << After([](const QString& d) {
              return QDir(d + "/mine").entryList(QDir::AllEntries | QDir::NoDotAndDotDot) == QStringList{"notes.txt"}
                       ? QString()
                       : QStringLiteral("the folder changed");
          });

    // 14. Standard input and output.
    QTest::newRow("14 verify - names standard input") << Setup([](const QString& d) {
        // The STDIN: word never reaches cbrtool: verdicts() takes it off and feeds the file to
        // standard input. It has to be the last argument.
        return QStringList{"verify", "-", "--timeout", "1", "STDIN:" + put(d, "in.cbr", defaultFile())};
    }) << 0 << QString() << "standard input: OK\n" << none;

    // 15. JSON problems said once, at their cause.
    QTest::newRow("15 a list at the top") << Setup([](const QString& d) {
        const QString e = exported(d, defaultFile());
        // Overwrites the menu.json of a good export, so the pictures are all there and the list at
        // the top is the one problem.
        put(d, "menu/menu.json", "[1, 2]");
        return QStringList{"import", e, "-o", d + "/out.cbr"};
    }) << 1 << "cbrtool: {dir}/menu: {dir}/menu/menu.json: not what export writes: the top level is a list, not an "
               "object\n*1 problem\n"
       << QString() << none;
    QTest::newRow("15 a character beyond U+FFFF") << importOf([](QJsonObject& j, const QString&) {
        // The four bytes F0 9F 8D 94 are U+1F354, which a QString holds as two units, D83C and
        // DF54. The message has to name the one character, not its halves.
        setAt(j, "groups/list/1/names/0", QString::fromUtf8("LUNCH\xF0\x9F\x8D\x94"));
    }) << 1 << "cbrtool: {dir}/menu: group 1: name (English): *U+1F354*\n*1 problem\n" << QString() << none;
    QTest::newRow("15 the configuration left out") << importOf([](QJsonObject& j, const QString&) { j.remove("configuration"); })
                                                   << 1
                                                   << "cbrtool: {dir}/menu: configuration: missing, not an object\n"
                                                      "cbrtool: {dir}/menu: not imported: 1 problem\n"
                                                   << QString() << none;

    // 16. --version, and each command's own help.
    QTest::newRow("16 --version") << Setup([](const QString&) { return QStringList{"--version"}; }) << 0 << QString()
                                  << "cbrtool 10.00.010\n" << none;
    QTest::newRow("16 info --help") << Setup([](const QString&) { return QStringList{"info", "--help"}; }) << 0
                                    << QString()
                                    << "Usage: cbrtool info FILE [--json]\n*\nOptions:\n*--json*\nExamples:\n  $ cbrtool "
                                       "info Menu.cbr\n  $ cbrtool info Menu.cbr --json > menu.json\n"
                                    << After([](const QString&) {
                                           const QString text = cbrtool({"info", "--help"}).out;
                                           return text.contains("verify") || text.contains("--raw")
                                                    ? QStringLiteral("tells of other commands")
                                                    : QString();
                                       });
    QTest::newRow("16 help export") << Setup([](const QString&) { return QStringList{"help", "export"}; }) << 0
                                    << QString() << "Usage: cbrtool export FILE -o FOLDER [--raw]\n*--raw*" << none;

    // 18. A refusal says how to go on.
    QTest::newRow("18 default, export, import") << Setup([](const QString& d) {
        // Starts from what cbrtool default writes, whose lanes are all 0, and not from
        // savedDefaultFile() as importOf does. The two preparing runs are not checked; if one
        // fails, the import's messages differ from those expected.
        const QString in = d + "/default.cbr";
        cbrtool({"default", "-o", in});
        cbrtool({"export", in, "-o", d + "/menu"});
        return QStringList{"import", d + "/menu", "-o", d + "/out.cbr"};
    }) << 1 << "cbrtool: {dir}/menu: lanes: all-recipes lanes 1, *, 24: 0, every lane of the all-recipes group needs "
               "a product: give each a product number (1 to 40) in row 0 of \"lanes\" in menu.json, or import with "
               "--raw to write the menu as it stands, unchecked\n"
               "cbrtool: {dir}/menu: lanes: group 1 lanes 1, *, 24: 0, but the editor's save gives every lane of a user "
               "group a product\n*lanes: group 3 lanes 1, *, 24: 0, *\n*4 problems\n"
       << QString() << none;
}

void tst_CbrToolVerdicts::verdicts()
{
    QFETCH(Setup, setup);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(QString, out);
    QFETCH(After, after);
    // A fresh folder for each row; its path is also what {dir} stands for in the expected texts.
    const QString folder = dir_.filePath(QString::number(++case_));
    QVERIFY(QDir().mkpath(folder));
    QStringList arguments = setup(folder);
    QByteArray input;
    // "STDIN:" is 6 characters long and the rest is the path of the file to feed. takeLast also
    // removes the word, so cbrtool does not take it for a file name.
    if (!arguments.isEmpty() && arguments.last().startsWith(QLatin1String("STDIN:")))
        input = fileBytes(arguments.takeLast().mid(6));
    const Run run = cbrtool(arguments, input);
    // The texts are compared ahead of the exit code, so a failing row prints what cbrtool said
    // rather than two bare numbers.
    QVERIFY2(matches(err, run.err, folder), qPrintable(QStringLiteral("standard error:\n") + run.err));
    if (!out.isNull())
        QVERIFY2(matches(out, run.out, folder), qPrintable(QStringLiteral("standard output:\n") + run.out));
    QCOMPARE(run.exitCode, exitCode);
    if (after) {
        const QString wrong = after(folder);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

// 5. File names that are not UTF-8 text open, and are shown as given.
void tst_CbrToolVerdicts::unreadableNames()
{
    const QString folder = dir_.filePath(QStringLiteral("names"));
    QVERIFY(QDir().mkpath(folder));
    // From here on names are put together as bytes. A QString made from them would lose the byte
    // E9, and with it the file meant.
    const QByteArray base = QFile::encodeName(folder) + '/';
    const QByteArray cafe = base + "caf\xE9.cbr";
    {
        const int fd = ::open(cafe.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray bytes = defaultFile();
        QCOMPARE(::write(fd, bytes.constData(), bytes.size()), ssize_t(bytes.size()));
        ::close(fd);
    }
    // Quoted, as git and ls quote a name that is not plain text.
    const QString shown = QLatin1Char('"') + folder + QStringLiteral("/caf\\xe9.cbr\"");
    RawRun run = runBytes({"verify", cafe}, folder);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, (shown + QStringLiteral(": OK\n")).toUtf8());
    QCOMPARE(run.exitCode, 0);

    // Written into a folder of such a name, and over a file of one.
    QVERIFY(::mkdir((base + "d\xE9").constData(), 0700) == 0);
    const QByteArray made = base + "d\xE9/new.cbr";
    run = runBytes({"rewrite", cafe, "-o", made}, folder);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    struct stat status {};
    // The size alone would not show that the content is right; the verify run that follows checks
    // that.
    QVERIFY(::stat(made.constData(), &status) == 0 && status.st_size == defaultFile().size());
    run = runBytes({"verify", made}, folder);
    QCOMPARE(run.out, ('"' + folder + QStringLiteral("/d\\xe9/new.cbr\": OK\n")).toUtf8());

    // A new file is made under exactly the name given, never under its text.
    const QByteArray fresh = base + "n\xE9w.cbr";
    run = runBytes({"rewrite", cafe, "-o", fresh}, folder);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(::stat(fresh.constData(), &status) == 0 && status.st_size == defaultFile().size());
    QCOMPARE(::unlink(fresh.constData()), 0);

    // An existing name is written, even where its text names another file;
    // a command that reads and writes the same name reads and writes that file.
    const QByteArray twin = base + "caf\xEF\xBF\xBD.cbr"; // what the bytes read as text name
    {
        const int fd = ::open(twin.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "twin", 4), ssize_t(4));
        ::close(fd);
    }
    // Cut to 100 bytes, so that the full size found after the next run can only come from a write
    // to this very file.
    QCOMPARE(::truncate(cafe.constData(), 100), 0);
    run = runBytes({"default", "-o", cafe}, folder);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(::stat(cafe.constData(), &status) == 0 && status.st_size == defaultFile().size());
    QVERIFY(::stat(twin.constData(), &status) == 0 && status.st_size == 4);
    const QByteArray csv = base + "n.csv";
    run = runBytes({"names", "export", cafe, "-o", csv}, folder);
    QCOMPARE(run.exitCode, 0);
    // Brings back the names just exported from the same menu, so 0 of them change. The file is
    // input and output at once and has to be found by its bytes both times.
    run = runBytes({"names", "import", csv, cafe, "-o", cafe}, folder);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, (shown + QStringLiteral(": 0 names changed\n")).toUtf8());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(::stat(twin.constData(), &status) == 0 && status.st_size == 4);
    QCOMPARE(::unlink(twin.constData()), 0);
    QCOMPARE(::unlink(csv.constData()), 0);

    // export and import go through folders by name as text: a folder whose
    // name is not text is refused, and no folder of another name is made or read.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    run = runBytes({"export", cafe, "-o", base + "menu\xE9"}, folder);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, (QStringLiteral("cbrtool: \"") + folder + QStringLiteral("/menu\\xe9\": not exported: a folder is "
                       "reached by a name of UTF-8 text only; give the folder such a name\n")).toUtf8());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // The folder d\xE9 does exist, so it is refused for its name and not because it is missing.
    run = runBytes({"import", base + "d\xE9", "-o", base + "imported.cbr"}, folder);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains("not imported: a folder is reached by a name of UTF-8 text only"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

    // Names the temporary folder cannot remove by itself.
    QCOMPARE(::unlink(made.constData()), 0);
    QCOMPARE(::rmdir((base + "d\xE9").constData()), 0);
    QCOMPARE(::unlink(cafe.constData()), 0);

    // A name that is not there is shown as given in the problem, quoted.
    run = runBytes({"verify", base + "gone\xE9.cbr"}, folder);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, (QStringLiteral("cbrtool: \"") + folder + QStringLiteral("/gone\\xe9.cbr\": cannot be opened: No "
                                                                             "such file or directory\n")).toUtf8());
}

// 14. A reader that closes the pipe ends the run quietly; binary is not sent to a terminal.
void tst_CbrToolVerdicts::closedPipeAndTerminal()
{
    const QString folder = dir_.filePath(QStringLiteral("pipes"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray menu = QFile::encodeName(put(folder, "m.cbr", defaultFile()));
    RawRun run = runBytes({"info", menu}, folder, Output::ClosedPipe);
    QCOMPARE(run.err, QByteArray());
    // A signal ended the run, so there is no exit code to compare. Nobody holds the reading end,
    // and the first write raises SIGPIPE.
    QCOMPARE(run.signal, SIGPIPE); // as the common tools end

    // The output is binary only for the menu itself; the runs after this one send text to the same
    // kind of terminal and must succeed.
    run = runBytes({"default", "-o", "-"}, folder, Output::Terminal);
    QCOMPARE(run.err, QByteArray("cbrtool: standard output: not written: it is a terminal, and this is binary; send "
                                 "it to a file or a pipe (-o FILE, or | cat)\n"));
    QCOMPARE(run.exitCode, 2);

    // Text is for a terminal: CSV too.
    run = runBytes({"verify", menu}, folder, Output::Terminal);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    run = runBytes({"names", "export", menu, "-o", "-"}, folder, Output::Terminal);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);

    // A failed -o - says so once.
    const Run full = cbrtool({"default", "-o", "-"}, {}, QStringLiteral("/dev/full"));
    // Compared whole, so a second message, say from a later flush, would fail the test.
    QCOMPARE(full.err, QStringLiteral("cbrtool: standard output: not written: No space left on device\n"));
    QCOMPARE(full.exitCode, 2);
}

// 13. An export that fails part-way leaves neither a folder nor a piece of one.
void tst_CbrToolVerdicts::failedExportLeavesNothing()
{
    const QString folder = dir_.filePath(QStringLiteral("failed-export"));
    QVERIFY(QDir().mkpath(folder));
    const QString in = put(folder, "m.cbr", defaultFile());
    const Run run = cbrtool({"export", in, "-o", folder + "/out"}, {}, {}, [] {
        // No file may grow beyond 20 * 1024 = 20480 bytes. Passing the limit raises SIGXFSZ, which
        // ends a process by default; the test expects an ordinary exit with code 2 and a message
        // instead.
        const rlimit limit{20 * 1024, 20 * 1024}; // menu.json fits, not every picture
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QLatin1String(": not written: ")), qPrintable(run.err));
    // Hidden entries are listed as well, so an unfinished folder under a dotted name would count
    // as left behind.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"m.cbr"});
}

// The help, the README and the manual page say the same exit codes and the
// same image numbering (17: the manual page reads as one).
void tst_CbrToolVerdicts::documentsAgree()
{
    const QString help = cbrtool({"--help-all"}).out;
    const QStringList exitLines = section(help, QStringLiteral("Exit status:"));
    const QStringList imageLines = section(help, QStringLiteral("Images:"));
    // These checks keep the comparison meaningful: a heading that was not found gives an empty
    // text, and every document contains that.
    QVERIFY(exitLines.size() >= 3);
    QVERIFY(exitLines.first().startsWith(QLatin1String("0 ")));
    QVERIFY(imageLines.join(' ').contains(QLatin1String("numbered from 0")));
    const QString exitText = exitLines.join(QLatin1Char(' '));
    const QString imageText = imageLines.join(QLatin1Char(' '));

    // The README's list marks aside.
    const QString readme = QString::fromUtf8(fileBytes(QStringLiteral(README_PATH))).replace(QLatin1String("\n- "), QLatin1String("\n")).simplified();
    QVERIFY2(readme.contains(exitText), qPrintable(exitText));
    QVERIFY2(readme.contains(imageText), qPrintable(imageText));

#ifdef MANUAL_PAGE_PATH
    const QString page = QString::fromUtf8(fileBytes(QStringLiteral(MANUAL_PAGE_PATH)));
    QVERIFY(!page.isEmpty());
    const QString plain = plainRoff(page);
    QVERIFY2(plain.contains(imageText), qPrintable(imageText));
    // Drops the part before the first space, so a line "2 some text" is looked up as "some text".
    // The line for code 0 is not looked up here.
    for (const QString& line : exitLines.mid(1)) // the codes stand as tags there
        QVERIFY2(plain.contains(line.section(QLatin1Char(' '), 1)), qPrintable(line));
    // Looked up in the page as it is written, since plainRoff drops request lines and these
    // headings are such lines.
    for (const char* heading : {".SH OPTIONS", ".SH EXIT STATUS", ".SH FILES", ".SH FORMAT", ".SH EXAMPLES", ".SH SEE ALSO"})
        QVERIFY2(page.contains(QLatin1Char('\n') + QLatin1String(heading) + QLatin1Char('\n')), heading);
    // Every example of the help on a line of its own.
    const QStringList examples = section(help, QStringLiteral("Examples:"));
    QVERIFY(examples.size() >= 9);
    QStringList pageLines;
    // Each line is converted by itself, so an example has to stand alone on its line; one that
    // runs on inside a paragraph is not found. Request lines become empty strings.
    for (const QString& line : page.split(QLatin1Char('\n')))
        pageLines << plainRoff(line);
    for (const QString& example : examples)
        QVERIFY2(pageLines.contains(example.mid(2)), qPrintable(example)); // without "$ "
#endif
}

namespace {

// The reader's verdict on a file: read, or its message, or none.
struct ReaderVerdict {
    // Three outcomes matter: read; not read with a message; and not read without one, where the
    // reader says nothing and cbrtool has to give its own reason.
    bool read = false;
    QString message;
};

ReaderVerdict readerVerdict(const QString& path)
{
    auto menu = std::make_unique<TestMenu>();
    RecordingSink sink;
    ReaderVerdict verdict;
    verdict.read = readMenuFile(path, menu->document(), sink);
    // The first message is the one cbrtool is held to, even if the reader reports more.
    if (!sink.messages.isEmpty())
        verdict.message = sink.messages.first().text;
    return verdict;
}

// A damaged copy of one of a few menus: bytes flipped, a header field or a
// count changed and sealed again or not, the end cut off or added to.
QByteArray damagedFile(QRandomGenerator& random, const QList<QByteArray>& bases)
{
    // Works on a copy, so the bases stay whole for the next file. The draws follow a fixed seed:
    // adding or moving one changes every file made after it.
    QByteArray file = bases[random.bounded(int(bases.size()))];
    const auto anywhere = [&] { return qsizetype(random.bounded(int(file.size()))); };
    const int kind = random.bounded(8);
    switch (kind) {
    case 0: // bytes flipped anywhere
        // One to three flips, as the upper bound is left out. The mask runs from 1 to 255 and is
        // never 0, so each flip changes its byte.
        for (int n = random.bounded(1, 4); n > 0 && !file.isEmpty(); --n)
            patchByte(file, anywhere(), uint8_t(random.bounded(1, 256)));
        break;
    case 1: // the header's fields: revision, positions, sealed again
    case 2: {
        // An even position from 2 to kHeaderSize - 2, so the two bytes written lie inside the
        // header and its first two are left alone.
        const qsizetype field = 2 + 2 * random.bounded(int(kHeaderSize / 2 - 1));
        const uint32_t values[] = {0, 1, 2, uint32_t(random.bounded(int(file.size()))), uint32_t(file.size() - 10),
                                   0xFFFFFFF0u};
        // Only the low 16 bits are stored: 0xFFFFFFF0 becomes 0xFFF0, or 65520, and a file size
        // loses whole multiples of 65536.
        setValueAt<uint16_t>(file, field, uint16_t(values[random.bounded(6)]));
        // Kind 2 is always sealed and kind 1 half the time. The length is drawn as well, so the
        // CRC may cover the header of the other revision and still not fit.
        if (kind == 2 || random.bounded(2))
            resealRecord(file, 0, random.bounded(2) ? kHeaderSize : kEarlierHeaderSize);
        break;
    }
    case 3: { // the image count, sealed again or not
        const MenuFileHeader h = headerOf(file);
        if (h.configurationOffset + sizeof(ConfigurationRecord) <= uint64_t(file.size())) {
            // Gives 0 to 47 images whatever the file holds, so the count may be too small or too
            // large. Three times in four it is sealed, and the count itself then has to be judged.
            setValueAt<uint8_t>(file, h.configurationOffset + 2, uint8_t(random.bounded(0, 48)));
            if (random.bounded(4))
                resealRecord(file, h.configurationOffset, sizeof(ConfigurationRecord));
        }
        break;
    }
    case 4: // cut short
        // The new length is below the old one and may be 0, so an empty file can occur too.
        file.truncate(random.bounded(int(file.size())));
        break;
    case 5: // more at the end
        // Adds 1 to 199 copies of one random byte.
        file += QByteArray(random.bounded(1, 200), char(random.bounded(256)));
        break;
    case 6: { // a record changed and sealed again: read as a good one
        const MenuFileHeader h = headerOf(file);
        const int slot = random.bounded(kProductCount);
        if (h.productOffsets[slot] != 0 && h.productOffsets[slot] + sizeof(Product) <= uint64_t(file.size())) {
            // Leaves the first three bytes of the record alone and changes one of the others. With
            // the CRC made to fit, the damage no longer shows there.
            patchByte(file, h.productOffsets[slot] + 3 + random.bounded(int(sizeof(Product) - 3)));
            resealRecord(file, h.productOffsets[slot], sizeof(Product));
        }
        break;
    }
    default: // a position pointing into another record, sealed again
        // Overwrites one of 80 four-byte fields, at 8, 12 and so on up to 324, with some place in
        // the file. The header's CRC fits, so the record read there has to give the error.
        setValueAt<uint32_t>(file, 8 + 4 * random.bounded(80), uint32_t(random.bounded(int(file.size()))));
        resealRecord(file, 0, kHeaderSize);
        break;
    }
    return file;
}

// Runs every command line at most four at a time; the results in order.
QList<Run> runAll(const QList<QStringList>& commands)
{
    // Has its full length from the start and is filled by index, so results keep the order of
    // commands. A process that fails, crashes or times out leaves its entry as it was made.
    QList<Run> runs(commands.size());
    QList<std::pair<qsizetype, QProcess*>> running;
    qsizetype next = 0;
    while (next < commands.size() || !running.isEmpty()) {
        while (next < commands.size() && running.size() < 4) {
            auto* process = new QProcess;
            process->start(QStringLiteral(CBRTOOL_PATH), commands[next]);
            // Ends standard input at once, so no command can wait for it.
            process->closeWriteChannel();
            running.append({next++, process});
        }
        // Waits for the oldest process while up to three others go on. One whose output fills its
        // pipe pauses until its turn, and its 60 seconds begin only then.
        auto [index, process] = running.takeFirst();
        if (process->waitForFinished(60000) && process->exitStatus() == QProcess::NormalExit)
            runs[index] = {process->exitCode(), QString::fromUtf8(process->readAllStandardOutput()),
                           QString::fromUtf8(process->readAllStandardError())};
        delete process;
    }
    return runs;
}

} // namespace

// check, verify, info and the editor's reader give the same verdict on every
// one of 1,200 damaged files, and export --raw + import --raw gives each back
// byte for byte.
void tst_CbrToolVerdicts::differential()
{
    const QString folder = dir_.filePath(QStringLiteral("differential"));
    QVERIFY(QDir().mkpath(folder));
    auto oneImage = defaultMenu();
    // Removes pictures from the end until one is left, which gives a short file with a different
    // layout from the other two bases.
    while (oneImage->images.count() > 1)
        oneImage->images.removeAt(oneImage->images.count() - 1);
    const QList<QByteArray> bases{defaultFile(), earlierRevisionOf(defaultFile()), writtenBytes(*oneImage)};
    // The fixed seed makes the same 1,200 files in every run, so a number that failed once can be
    // looked at again.
    QRandomGenerator random(20270102);
    constexpr int kFiles = 1200;
    QStringList paths;
    QList<ReaderVerdict> reader;
    int readable = 0;
    for (int n = 0; n < kFiles; ++n) {
        // Names run from 0000.cbr to 1199.cbr. Place n in paths, reader, lines, checked and infos
        // stands for the same file, which the comparison below relies on.
        paths.append(put(folder, QStringLiteral("%1.cbr").arg(n, 4, 10, QLatin1Char('0')), damagedFile(random, bases)));
        reader.append(readerVerdict(paths.last()));
        readable += reader.last().read;
    }
    // Both outcomes are well represented.
    QVERIFY2(readable > kFiles / 10 && readable < kFiles * 9 / 10, qPrintable(QString::number(readable)));

    // verify: one line each; check: one JSON object each.
    const Run verify = cbrtool(QStringList{"verify"} + paths);
    const QStringList lines = verify.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Checked before the loop, which reads lines by index; one line too many would also shift
    // every verdict after it.
    QCOMPARE(lines.size(), kFiles);
    const Run check = cbrtool(QStringList{"check", "--json"} + paths);
    const QJsonArray checked = QJsonDocument::fromJson(check.out.toUtf8()).array();
    QCOMPARE(checked.size(), kFiles);
    // Unlike verify and check, info is run once for each file, so these 1,200 runs go through
    // runAll.
    QList<QStringList> infos;
    for (const QString& path : paths)
        infos.append({"info", path, "--json"});
    const QList<Run> info = runAll(infos);

    for (int n = 0; n < kFiles; ++n) {
        const ReaderVerdict& expected = reader[n];
        // Cuts off the path and the two characters ": " after it. That the line does start that
        // way is checked two lines below.
        const QString verdict = lines[n].mid(paths[n].size() + 2);
        const QString what = paths[n] + QStringLiteral(": ") + verdict;
        QVERIFY2(lines[n].startsWith(paths[n] + QStringLiteral(": ")), qPrintable(lines[n]));
        if (expected.read) {
            QVERIFY2(verdict == QLatin1String("OK"), qPrintable(what));
        } else if (!expected.message.isEmpty()) {
            // The reader's message word for word; for an image, the number from 0 after it.
            QVERIFY2(verdict == expected.message || verdict.startsWith(expected.message + QStringLiteral(" (image ")),
                     qPrintable(what + QStringLiteral("\n  reader: ") + expected.message));
        } else {
            // The reader gave no message, so cbrtool must refuse in words of its own and not in
            // the form the reader's messages have.
            QVERIFY2(verdict != QLatin1String("OK") && !verdict.startsWith(QLatin1String("File read failed")),
                     qPrintable(what));
        }
        const QJsonObject c = checked[n].toObject();
        // The fallback is the opposite of what is expected, so an object without "ok" fails rather
        // than passing by chance.
        QVERIFY2(c.value("ok").toBool(!expected.read) == expected.read, qPrintable(what));
        // check has to repeat the verdict of verify word for word. For a readable file an absent
        // or null reason counts as empty.
        QVERIFY2(c.value("reason").toString() == (expected.read ? QString() : verdict),
                 qPrintable(what + " / check: " + c.value("reason").toString()));
        QVERIFY2(info[n].exitCode == (expected.read ? 0 : 1), qPrintable(what + " / info exit " + QString::number(info[n].exitCode)));
        // Only the end is compared, because info puts its own name and the path before the reason.
        QVERIFY2(expected.read ? info[n].err.isEmpty() : info[n].err.endsWith(verdict + QLatin1Char('\n')),
                 qPrintable(what + " / info: " + info[n].err));
    }
    QCOMPARE(verify.exitCode, readable == kFiles ? 0 : 1);

    // The raw round trip of every file.
    QList<QStringList> exports, imports;
    for (int n = 0; n < kFiles; ++n) {
        exports.append({"export", "--raw", paths[n], "-o", paths[n] + ".d"});
        imports.append({"import", "--raw", paths[n] + ".d", "-o", paths[n] + ".back"});
    }
    const QList<Run> exported = runAll(exports);
    // Starts after runAll has returned for the exports, as each import reads the folder that the
    // export of the same number made.
    const QList<Run> imported = runAll(imports);
    for (int n = 0; n < kFiles; ++n) {
        QVERIFY2(exported[n].exitCode == 0, qPrintable(paths[n] + ": export: " + exported[n].err));
        QVERIFY2(imported[n].exitCode == 0, qPrintable(paths[n] + ": import: " + imported[n].err));
        // Holds for unreadable files too: whatever is damaged has to come back as damaged, to the
        // byte.
        QVERIFY2(fileBytes(paths[n] + ".back") == fileBytes(paths[n]), qPrintable(paths[n]));
    }
}

// No window system is needed: the pictures are made with QImage, which works without a GUI
// application.
QTEST_GUILESS_MAIN(tst_CbrToolVerdicts)
#include "tst_cbrtoolverdicts.moc"
