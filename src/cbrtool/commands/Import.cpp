// import: a menu file made from what export wrote, after a person's edits.
#include "CbrTool.h"
#include "Console.h"
#include "exchange/ImportChecks.h"
#include "exchange/MenuExport.h"
#include "MenuIO.h"

#include <algorithm>
#include <memory>

namespace CbrTool {

int importMenu(const QStringList& files, const Options& options)
{
    const QString& folder = files.first();
    QStringList problems;
    std::unique_ptr<RawMenu> menu = MenuImport_read(folder, options.raw, problems);
    if (menu && !options.raw) {
        // A product, group or lane whose JSON could not be read is not judged
        // by the editor's rules as well: its record holds no real value there.
        QStringList unread;
        for (const QString& what : problems)
            unread.append(what.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':'));
        // Without its configuration the scale of every temperature is unknown.
        const bool scaleUnknown = unread.contains(QStringLiteral("configuration:"));
        QStringList judged;
        ImportChecks_check(*menu, options.language, judged);
        for (const QString& what : judged)
            if (!unread.contains(what.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':'))
                && !(scaleUnknown && what.section(QLatin1Char(':'), 1, 1) == QLatin1String(" cookTemp")))
                problems.append(what);
    }
    if (!problems.isEmpty()) {
        for (const QString& what : problems)
            problem(folder, what, 0);
        problem(folder, QStringLiteral("not imported: %1 problem%2").arg(problems.size()).arg(problems.size() == 1 ? "" : "s"),
                0);
        return menu ? Failure : UsageError;
    }
    if (options.raw)
        return writeBytesTo(options.output, RawMenu_assemble(*menu)) ? Success : UsageError;

    FreshDocument document;
    document.library->configuration = menu->configuration;
    std::copy(menu->products.begin(), menu->products.end(), document.library->products);
    document.library->lanes = menu->lanes;
    *document.groups = menu->groups;
    if (document.groups->groupCount > 0)
        --document.groups->groupCount; // the file counts the all-recipes group, memory does not
    for (const QImage& picture : menu->pictures())
        document.images.add(picture);
    return writeMenu(options.output, document, options.language);
}

} // namespace CbrTool
