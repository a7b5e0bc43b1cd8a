// import: a menu file made from what export wrote, after a person's edits.
#include "commands/Commands.h"
#include "CbrTool.h"
#include "Console.h"
#include "exchange/ImportChecks.h"
#include "exchange/MenuImport.h"
#include "MenuIO.h"


namespace CbrTool {

// Reads the folder, gathers every problem before giving up, and then writes by one of two ways:
// the raw records as they are, or a document that goes through writeMenu.
int importMenu(const QStringList& files, const Options& options)
{
    const QString& folder = files.first();
    MenuImportResult imported = MenuImport_read(folder, options.raw);
    // A reference into the result, so the reading's problems and those of ImportChecks_judge end
    // up in one list and are reported together.
    QStringList& problems = imported.problems;
    // The menu may be absent after a failed reading, hence the test before it is judged. With
    // --raw the editor's rules are not applied, but problems from the reading itself still stop
    // the import.
    if (imported.menu && !options.raw)
        ImportChecks_judge(*imported.menu, options.language, problems);
    if (!problems.isEmpty()) {
        // The 0 is only the code that problem() would hand back; the exit code is chosen below
        // from imported.trouble.
        for (const QString& what : problems)
            problem(folder, what, 0);
        problem(folder, QStringLiteral("not imported: %1 problem%2").arg(problems.size()).arg(problems.size() == 1 ? "" : "s"),
                0);
        // A menu.json that cannot be read is trouble; one that says what the
        // editor would refuse, or is not what export writes, is refused.
        return imported.trouble ? UsageError : Failure;
    }
    // Assembled straight from the records, without passing through a document, which is what lets
    // export --raw and import --raw give the same bytes.
    if (options.raw)
        return writeBytesTo(options.output, RawMenu_assemble(*imported.menu)) ? Success : UsageError;

    FreshDocument document;
    MenuImport_toDocument(*imported.menu, document);
    return writeMenu(options.output, document, options.language);
}

extern const Command kImportCommand = {
    .name = "import",
    .usage = "FOLDER -o FILE [--raw] [--language N]",
    .help = "Makes a menu file from what export wrote, after a person's edits.\n"
            "Products, pictures and groups go by their \"number\" or \"index\",\n"
            "wherever they stand in their lists; a number missing, given twice or out\n"
            "of range is refused. It takes what the editor can save and nothing\n"
            "more, refusing, with every problem listed, what it would not: a name no\n"
            "name box takes (a name copied from another language by Save or by\n"
            "naming a group is one it takes), a NUL inside a name, a key given twice\n"
            "or not known, a temperatureUnit against the scale, an edited name of the\n"
            "all-recipes group, a groupCount that is not 1 to 8, another \"format\".\n"
            "With --raw it writes exactly what the JSON says, unchecked: export --raw\n"
            "then import --raw gives the same file byte for byte. A time given both\n"
            "in seconds and as text must agree in both.",
    .examples = "cbrtool import menu-folder -o Menu.cbr\n"
                "cbrtool import --raw menu-folder -o Exact.cbr",
    .exits = {"FILE written", "menu.json refused: not JSON, not what export writes, or a menu the editor could not save", "menu.json cannot be read, or FILE not written"},
    .takes = Output | Language | Raw | Timeout,
    .needs = Output,
    .run = importMenu};

} // namespace CbrTool
