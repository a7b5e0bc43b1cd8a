// cbrtool's command line: reading, checking, comparing, converting and writing
// menu files without the window.
#pragma once

#include <QStringList>

namespace CbrTool {

// What an exit status says; each command's table of them is in its help.
enum ExitCode {
    Success = 0,
    Failure = 1,    // a menu the editor or import refuses
    UsageError = 2, // a command line not understood, a file that cannot be read or written
    Differ = 1,     // diff: the menus differ
    Trouble = 2,    // diff: no answer, a file cannot be read or the editor would not open it
};

// Runs the command that arguments (program name first) ask for, printing to
// standard output and standard error; returns the exit code. A failed write to
// standard output fails the run.
int run(const QStringList& arguments);

// True when the command draws (render), which needs a QGuiApplication rather
// than the QCoreApplication that every other command runs with.
bool needsDrawing(const QStringList& arguments);

} // namespace CbrTool
