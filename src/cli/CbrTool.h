// cbrtool's command line: reading, checking and writing menu files without the window.
#pragma once

#include <QStringList>

namespace CbrTool {

enum ExitCode { Success = 0, Failure = 1, UsageError = 2 };

// Runs the command that arguments (program name first) ask for, printing to
// standard output and standard error; returns the exit code.
int run(const QStringList& arguments);

} // namespace CbrTool
