// cbrtool's command line: reading, checking, comparing, converting and writing
// menu files without the window.
#pragma once

#include <QStringList>

namespace CbrTool {

enum ExitCode { Success = 0, Failure = 1, UsageError = 2 };

// Runs the command that arguments (program name first) ask for, printing to
// standard output and standard error; returns the exit code. A failed write to
// standard output fails the run.
int run(const QStringList& arguments);

// True when the command draws (render), which needs a QGuiApplication rather
// than the QCoreApplication that every other command runs with.
bool needsDrawing(const QStringList& arguments);

} // namespace CbrTool
