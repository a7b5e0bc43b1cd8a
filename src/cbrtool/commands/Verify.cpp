// verify: one line per file, whether the editor opens it and why not.
#include "CbrTool.h"
#include "Console.h"
#include "Options.h"
#include "menufile/MenuFile.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"
#include "menufile/PreviousCopy.h"

#include <algorithm>

namespace CbrTool {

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
                verdict += QStringLiteral("; a copy from before a save that did not finish is kept in ") + copy;
        }
        if (!options.quiet && !(out().line(shownName(fileName) + QStringLiteral(": ") + verdict) && out().flush()))
            break;
    }
    return result;
}

} // namespace CbrTool
