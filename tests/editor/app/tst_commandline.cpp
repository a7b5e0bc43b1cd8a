// The editor's command line: what it asks for, help and version without a
// display, refusals, and a start without a file that changes nothing.
#include "app/CommandLine.h"
#include "editor/app/WindowFixture.h"

#include <QProcess>
#include <QTest>

using namespace WindowFixture;
using Action = CommandLine::Request::Action;

// Test tables store their columns by meta-type, which is how addColumn and QFETCH carry this enum.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Action)

namespace {

struct Run {
    // Stays -1 when the editor does not start, hangs or crashes, so such a run matches neither of
    // the exit codes expected below, 0 and 2.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real editor program in a process of its own and collects its exit code and both
// outputs. Without withDisplay it gets no display settings at all; with it, only the offscreen
// platform.
Run runEditor(const QStringList& arguments, bool withDisplay)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed in both cases, so that the desktop or build machine running the test cannot lend the
    // editor a display.
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    if (withDisplay)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MENU_EDITOR), arguments);
    Run result;
    // False after 30 seconds, and also when the program could not be started. The second wait lets
    // the killed process end before its QProcess is destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // After a crash the process has no meaningful exit code, so -1 stands in for it.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

} // namespace

class tst_CommandLine : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void refusesWhatItDoesNotKnow_data();
    void refusesWhatItDoesNotKnow();
    void withoutFileNothingChanges();
};

// Each row gives the arguments without the program name, the action expected and the file name
// expected, which is empty unless the action is Start.
void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("nothing") << QStringList{} << Action::Start << "";
    QTest::newRow("a file") << QStringList{ "Menu.cbr" } << Action::Start << "Menu.cbr";
    QTest::newRow("a path with blanks") << QStringList{ "/home/tech/My Menus/Store 1.cbr" } << Action::Start
                                        << "/home/tech/My Menus/Store 1.cbr";
    QTest::newRow("--help") << QStringList{ "--help" } << Action::Help << "";
    QTest::newRow("-h") << QStringList{ "-h" } << Action::Help << "";
    QTest::newRow("--version") << QStringList{ "--version" } << Action::Version << "";
    QTest::newRow("-v") << QStringList{ "-v" } << Action::Version << "";
    QTest::newRow("help after a file") << QStringList{ "Menu.cbr", "--help" } << Action::Help << "";
    // Help wins even over an argument that would be an error by itself, as the --bogus row further
    // down shows.
    QTest::newRow("help beside an unknown option") << QStringList{ "--bogus", "--help" } << Action::Help << "";
    // After -- nothing is read as an option, so --help becomes the name of the file to open.
    QTest::newRow("a file named like an option, after --") << QStringList{ "--", "--help" } << Action::Start << "--help";
    QTest::newRow("a lone dash is a name") << QStringList{ "-" } << Action::Start << "-";
    QTest::newRow("two files") << QStringList{ "A.cbr", "B.cbr" } << Action::Error << "";
    QTest::newRow("unknown option") << QStringList{ "--bogus" } << Action::Error << "";
    QTest::newRow("unknown short option") << QStringList{ "-x", "Menu.cbr" } << Action::Error << "";
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, fileName);

    const CommandLine::Request request = CommandLine::parse(arguments);
    QCOMPARE(request.action, action);
    QCOMPARE(request.fileName, fileName);
    // Holds in both directions: an error has to explain itself, and a request that is accepted
    // must carry no problem text.
    QCOMPARE(request.problem.isEmpty(), action != Action::Error);
}

void tst_CommandLine::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("--version") << QStringList{ "--version" } << "fryer-menu-editor 10.00.010";
    QTest::newRow("-v") << QStringList{ "-v" } << "fryer-menu-editor 10.00.010";
    QTest::newRow("--help") << QStringList{ "--help" } << "Usage: fryer-menu-editor [FILE]";
    QTest::newRow("--help with a file") << QStringList{ "Menu.cbr", "--help" } << "Usage: fryer-menu-editor [FILE]";
}

// No display and no platform: a window would fail to start, so a clean exit
// shows that none was opened.
void tst_CommandLine::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);

    const Run run = runEditor(arguments, false);
    QCOMPARE(run.exitCode, 0);
    // Takes the text before the first line break, so the rest of the help can change without
    // touching this test.
    QCOMPARE(run.out.section(QLatin1Char('\n'), 0, 0), firstLine);
    QCOMPARE(run.err, QString());
}

void tst_CommandLine::refusesWhatItDoesNotKnow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    QTest::newRow("unknown option") << QStringList{ "--bogus" } << "unknown option --bogus";
    QTest::newRow("two files") << QStringList{ "A.cbr", "B.cbr" } << "one menu file at most";
}

// Run with the offscreen platform, so that a missing display cannot be the cause of the failure.
// Exit code 2 sets a refusal apart from the -1 of a crash or timeout.
void tst_CommandLine::refusesWhatItDoesNotKnow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);

    const Run run = runEditor(arguments, true);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(problem), qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("fryer-menu-editor --help")));
    QCOMPARE(run.out, QString());
}

// Passes the empty file name that parse() gives for no arguments, then checks that document, title
// and file name are as a fresh window has them and that the user was asked nothing.
void tst_CommandLine::withoutFileNothingChanges()
{
    DefaultWindow started;
    QVERIFY(started.window);
    // Taken after the window is built, so that only what openAfterStartup() does can make a
    // difference.
    const QByteArray before = documentBytes();

    CommandLine::openAfterStartup(*started.window, QString());
    // Work that the call may have put off has to run before the comparison, or a late change would
    // be missed.
    QVERIFY(queuedWorkDone());

    QCOMPARE(documentBytes(), before);
    // The title ends after the dash and blank, with no file name behind them.
    QCOMPARE(started.window->windowTitle(), QStringLiteral("RX KV7100 Orbalin - "));
    QVERIFY(started.window->menuFileName.isEmpty());
    QVERIFY(started.prompts.shown.isEmpty());
    QVERIFY(started.prompts.dialogs.isEmpty());
}

QTEST_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
