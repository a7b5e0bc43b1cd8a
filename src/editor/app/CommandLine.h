// The editor's command line: --help and --version before any window, then an
// optional menu file to open once the window has started.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class frmMain;

namespace CommandLine {

// What the command line asks for.
struct Request {
    enum class Action { Start, Help, Version, Error };
    Action action = Action::Start;
    QString fileName;   // Start: the menu file to open; empty for none
    QString problem;    // Error: what was not understood
};

// The arguments without the program name, after the toolkit has taken its own
// options (-platform, -display, ...).
Request parse(const QStringList& arguments);

QString helpText();
QString versionText();

// Answers --help and --version, and refuses a command line it does not
// understand, from the raw arguments before the application object exists, so
// that none of them needs a display. Returns the exit code when the program
// should end here.
std::optional<int> answerWithoutWindow(int argc, char** argv);

// Checks the arguments that are left once the application object has taken its
// own. Returns the exit code when the program should end here; otherwise
// fileName holds the menu file to open, empty for none.
std::optional<int> check(const QStringList& argumentsWithProgram, QString& fileName);

// Opens fileName in the started window as File > Open does after its dialog,
// once the event loop runs; an empty name changes nothing.
void openAfterStartup(frmMain& window, const QString& fileName);

} // namespace CommandLine
