// verify: one line per file, whether the editor opens it and why not.
#include "commands/Commands.h"
#include "CbrTool.h"
#include "Console.h"
#include "Options.h"
#include "menufile/MenuFile.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"
#include "menufile/PreviousCopy.h"

#include <algorithm>

namespace CbrTool {

// Loads the named files in turn through one shared MenuInput, turns each result into a verdict and
// prints it behind the file's name. A file that cannot be read at all is reported through
// problem() and gets no verdict line; one that is too long or does not pass the menu check gets
// the reason as its verdict. The exit code only ever rises, so a later good file does not hide an
// earlier bad one.
int verify(const QStringList& fileNames, const Options& options)
{
    int result = Success;
    MenuInput input(options.waitSeconds); // one buffer for every file
    PreviousCopy::Finder copies;          // each folder listed once
    for (const QString& fileName : fileNames) {
        QString verdict;
        switch (input.load(fileName)) {
        case MenuInput::Outcome::Trouble:
            result = std::max<int>(result, problem(shownName(fileName), input.problem(), UsageError));
            // Inside the switch, continue still belongs to the for loop, so this file skips the
            // verdict code below.
            continue;
        case MenuInput::Outcome::TooLong:
            verdict = input.problem();
            break;
        case MenuInput::Outcome::Loaded: {
            const MenuFileVerdict found = MenuFileMap_verdict(input);
            verdict = found.read ? QStringLiteral("OK") : verdictText(found);
            break;
        }
        }
        if (verdict != QLatin1String("OK")) {
            result = std::max<int>(result, Failure);
            // Where an in-place save did not finish, the copy it made.
            if (const QString copy = FileSave_copyOf(fileName, copies); !copy.isEmpty())
                verdict += QStringLiteral("; a copy from before a save that did not finish is kept in ") + shownFile(copy);
        }
        // With quiet set nothing is printed, but the loop still checks every file; otherwise a
        // line that cannot be written or flushed ends it.
        if (!options.quiet && !(out().line(shownName(fileName) + QStringLiteral(": ") + verdict) && out().flush()))
            break;
    }
    return result;
}

extern const Command kVerifyCommand = {
    .name = "verify",
    .usage = "FILE...",
    .help = "Prints one line per file: \"FILE: OK\", or \"FILE: \" and why the editor\n"
            "would not open it. Exit 0 when every file reads, 1 otherwise.",
    .examples = "cbrtool verify DefaultMenu.cbr Store*.cbr\n"
                "cbrtool verify --quiet Menu.cbr && echo fine",
    .exits = {"the editor opens every FILE", "the editor would not open a FILE", "a FILE cannot be read"},
    .maxFiles = kManyFiles,
    .takes = Timeout,
    .run = verify};

} // namespace CbrTool
