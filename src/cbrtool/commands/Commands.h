// The table of cbrtool's commands: what each is called, its usage and help,
// what its exit codes mean, how many files it takes, which options it takes
// and needs, and the function that runs it. The command line is parsed, the
// help written and the command run from this table alone; each command's
// entry and function are in a file of its own beside this one.
#pragma once

#include "Options.h"

#include <QStringList>
#include <QStringView>

#include <limits>
#include <span>

namespace CbrTool {

// Runs a command on the files given (its own number of them) with the options
// understood; returns the exit code.
using CommandHandler = int (*)(const QStringList& files, const Options& options);

constexpr qsizetype kManyFiles = std::numeric_limits<qsizetype>::max();

struct Command {
    const char* name;
    const char* usage;    // what follows the name in the help: "FILE [--json]"
    const char* help;     // lines of text under the usage
    const char* examples; // lines, each a whole command line
    // What exit status 0, 1 and 2 mean after this command; nullptr for one it
    // never gives. 2 also stands for a command line that is not understood.
    const char* exits[3] = {};
    qsizetype minFiles = 1, maxFiles = 1;
    unsigned takes = NoOption; // Option bits; -q, -h and --help-all go with every command
    unsigned needs = NoOption; // of those taken, the ones that must be given
    bool draws = false;        // needs the drawing part of the program (a QGuiApplication)
    CommandHandler run = nullptr;
};

// In the order the help lists them.
std::span<const Command* const> commandTable();
// The command of that name, or null.
const Command* findCommand(QStringView name);

} // namespace CbrTool
