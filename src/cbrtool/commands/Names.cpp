// names: a menu's names out to a spreadsheet for translators (export), and
// back into a copy of the menu by the editor's name rules (import).
#include "commands/Commands.h"
#include "CbrTool.h"
#include "Console.h"
#include "names/CsvTable.h"
#include "MenuIO.h"
#include "names/MenuNames.h"
#include "menufile/FilePath.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"
#include "menufile/RawMenu.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace CbrTool {
namespace {

// Far more than the names of a menu take in any spreadsheet's CSV.
constexpr qint64 kLargestTable = 4 * 1024 * 1024;

// Reads a menu the editor opens as its records lie in the file: false, with
// the problem printed and code set, otherwise.
// The same, from the bytes of the menu file already read.
bool readMenuBytes(const QString& fileName, QByteArrayView bytes, RawMenu& menu, int& code)
{
    // Asks for the editor's verdict first and takes the records apart only when it is good. Both
    // ways of failing end in the same wording and in Failure, since the bytes themselves were
    // already read.
    MenuBytesView held(bytes);
    const MenuFileVerdict verdict = MenuFileMap_verdict(held);
    QString why;
    if (!verdict.read)
        why = QStringLiteral("the editor would not open it: ")
            + (verdict.message.isEmpty() ? verdict.reason : verdict.message);
    else if (!RawMenu_fromFile(bytes, menu, why))
        why = QStringLiteral("the editor would not open it: ") + why;
    // An empty why marks success: each failing branch above begins its text with a fixed phrase,
    // so it cannot be empty after a refusal.
    if (why.isEmpty())
        return true;
    code = problem(shownName(fileName), why, Failure);
    return false;
}

// Loads the file within the waiting time given and passes its bytes to readMenuBytes. A file that
// cannot be read sets UsageError; one that is too long, or that the editor refuses, sets Failure.
bool readMenu(const QString& fileName, const Options& options, RawMenu& menu, int& code)
{
    MenuInput input(options.waitSeconds);
    switch (input.load(fileName)) {
    case MenuInput::Outcome::Trouble: code = problem(shownName(fileName), input.problem(), UsageError); return false;
    case MenuInput::Outcome::TooLong: code = problem(shownName(fileName), input.problem(), Failure); return false;
    case MenuInput::Outcome::Loaded: break;
    }
    return readMenuBytes(fileName, input.held(), menu, code);
}

// The groups record as the editor holds it: the file counts the all-recipes group too.
ProductGroups_Tag inMemoryForm(ProductGroups_Tag groups)
{
    // A file's count of 8 becomes 7 user groups, and a count of 0 stays 0 instead of stepping
    // below it. The record came by value, so the caller's own keeps the file's count.
    if (groups.groupCount > 0)
        --groups.groupCount;
    return groups;
}

// Reads the whole table from standard input or from a named file into bytes. On false the problem
// is already printed and code holds the exit code, so callers return it as it is.
bool readTable(const QString& fileName, QByteArray& bytes, int& code)
{
    QFile file;
    bool opened = false;
    if (fileName == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        // The file the name's bytes name, never a FIFO waited for at its opening.
        const int fd = FilePath_openForReading(fileName);
        // Opening a folder for reading can succeed on Linux, and only reading it fails; asking
        // here gives a plainer message. The descriptor is closed by hand because no QFile owns it
        // yet.
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(fd);
            code = problem(fileName, QStringLiteral("a folder, not a CSV file"), UsageError);
            return false;
        }
        if (fd < 0) {
            code = problem(shownName(fileName), QStringLiteral("cannot be opened: ") + qt_error_string(errno),
                           UsageError);
            return false;
        }
        // From here the QFile owns the descriptor and closes it on every way out.
        opened = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    }
    if (!opened) {
        code = problem(shownName(fileName), QStringLiteral("cannot be opened: ") + file.errorString(), UsageError);
        return false;
    }
    // One byte more than the limit is asked for: a table of exactly 4194304 bytes passes, while
    // getting 4194305 shows that it is too long without reading the rest.
    bytes = file.read(kLargestTable + 1);
    // An empty result could be an empty file or a failed read; only the error state tells them
    // apart.
    if (file.error() != QFileDevice::NoError) {
        code = problem(shownName(fileName), QStringLiteral("cannot be read: ") + file.errorString(), UsageError);
        return false;
    }
    if (bytes.size() > kLargestTable) {
        code = problem(shownName(fileName),
                       QStringLiteral("longer than %1 bytes: not the names of a menu").arg(kLargestTable), Failure);
        return false;
    }
    return true;
}

// Reads the menu, lays its names out as a table and writes that as CSV to the file or to standard
// output.
int exportNames(const QString& menuName, const Options& options)
{
    auto menu = std::make_unique<RawMenu>();
    int code = Success;
    if (!readMenu(menuName, options, *menu, code))
        return code;
    // names refers to this copy and to the products inside menu, so both must stay alive until the
    // table is made.
    ProductGroups_Tag groups = inMemoryForm(menu->groups);
    const MenuNames names{&menu->products, &groups, menu->productInFile};
    const QByteArray table = CsvTable_write(MenuNames_table(names));
    // CSV is text: standard output takes it even when it is a terminal.
    if (options.output == QLatin1String("-")) {
        // The flush belongs to the test: a write may only have reached a buffer, and success is
        // claimed once the bytes are handed on.
        if (out().write(table) && out().flush())
            return Success;
        out().markReported();
        return problem(shownOutput(options.output), QStringLiteral("not written: ") + out().problem(), UsageError);
    }
    return writeBytesTo(options.output, table) ? Success : UsageError;
}

// Puts the table's names into the menu by the editor's name rules: false,
// with every problem printed and code set, when any is refused.
bool takeNames(const QString& tableName, const QByteArray& table, RawMenu& menu, int& changed, int& code)
{
    // The table is parsed completely before any name is tried, so a malformed CSV leaves the menu
    // untouched.
    CsvRows rows;
    QString why;
    if (!CsvTable_read(table, rows, why)) {
        code = problem(shownName(tableName), why, Failure);
        return false;
    }
    // Group names are taken into this copy, product names straight into menu. After a false return
    // the menu must therefore not be written, and both callers in importNames drop it.
    ProductGroups_Tag groups = inMemoryForm(menu.groups);
    MenuNames names{&menu.products, &groups, menu.productInFile};
    const QStringList problems = MenuNames_take(rows, names, changed);
    if (!problems.isEmpty()) {
        // Every problem is printed on its own, then one line with their count; only that last call
        // sets the exit code.
        for (const QString& what : problems)
            problem(shownName(tableName), what, 0);
        code = problem(shownName(tableName),
                       QStringLiteral("not imported: %1 problem%2").arg(problems.size()).arg(problems.size() == 1 ? "" : "s"),
                       Failure);
        return false;
    }
    // Only the names go back. Copying the whole record would also store the lowered groupCount,
    // turning a file's 8 into 7.
    std::memcpy(menu.groups.groupName, groups.groupName, sizeof groups.groupName);
    return true;
}

// Takes the table's names into the menu and writes the result to the output, by one of two ways:
// in place when the output is the menu itself, otherwise read first and written after.
int importNames(const QString& tableName, const QString& menuName, const Options& options)
{
    int code = Success;
    QByteArray table;
    // Read before the menu, so a missing or unreadable table ends the command before the menu is
    // opened, and no lock is held while the table comes in.
    if (!readTable(tableName, table, code))
        return code;
    auto menu = std::make_unique<RawMenu>();
    int changed = 0;
    if (namesSameFile(menuName, options.output)) {
        // The menu is changed where it lies: read under its write's lock, so
        // that a save by another program meanwhile is kept.
        code = changeInPlace(
            menuName,
            [&](QByteArrayView bytes, int& refused) -> std::optional<QByteArray> {
                // The bytes come from changeInPlace and are not loaded again by name, so the names
                // go into what the file holds under the lock. A refusal gives back no bytes and
                // leaves its exit code in refused.
                if (!readMenuBytes(menuName, bytes, *menu, refused) || !takeNames(tableName, table, *menu, changed, refused))
                    return std::nullopt;
                // changed and menu are captured by reference, so the count set in here is the one
                // printed at the end.
                return RawMenu_assemble(*menu);
            },
            [&](const FileProblem& problem) { return reportBytesWrite(options.output, problem) ? Success : UsageError; });
        if (code != Success)
            return code;
    } else {
        if (!readMenu(menuName, options, *menu, code) || !takeNames(tableName, table, *menu, changed, code))
            return code;
        if (!writeBytesTo(options.output, RawMenu_assemble(*menu)))
            return UsageError;
    }
    // With -o - the menu's own bytes go to standard output, and a line of text after them would
    // spoil the file.
    if (!options.quiet && options.output != QLatin1String("-"))
        out().line(QStringLiteral("%1: %2 name%3 changed").arg(shownFile(options.output)).arg(changed).arg(changed == 1 ? "" : "s"));
    return Success;
}

} // namespace

// Picks the action by the first argument and checks the number of arguments for it. The entry's 2
// to 3 files cover both actions together, so the exact number can only be tested here.
int names(const QStringList& files, const Options& options)
{
    const QString& action = files.first();
    if (action == QLatin1String("export")) {
        // The action word counts as one of the files: export comes with 2 (the word and the menu),
        // import with 3 (the word, the table and the menu).
        if (files.size() != 2)
            return usageError(QStringLiteral("names export takes one menu file: names export MENU -o names.csv"));
        return exportNames(files[1], options);
    }
    if (action == QLatin1String("import")) {
        if (files.size() != 3)
            return usageError(
                QStringLiteral("names import takes the table and the menu: names import names.csv MENU -o OUT"));
        // The table would use up standard input and leave nothing for the menu, so at most one of
        // the two may be "-".
        if (files[1] == QLatin1String("-") && files[2] == QLatin1String("-"))
            return usageError(QStringLiteral("names import: standard input can be read only once"));
        return importNames(files[1], files[2], options);
    }
    return usageError(QStringLiteral("names takes export or import, not \"%1\"").arg(action));
}

extern const Command kNamesCommand = {
    .name = "names",
    .usage = "export MENU -o names.csv | import names.csv MENU -o OUT",
    .help = "A round trip of the names through a spreadsheet, for translators.\n"
            "export writes the names of MENU as CSV (RFC 4180) in UTF-8 with a byte\n"
            "order mark, records ended by CR LF, which LibreOffice Calc and the common\n"
            "spreadsheets open with accents, Cyrillic and Katakana intact. Columns:\n"
            "Slot, Enabled, then one per language headed by its name, English to\n"
            "Katakana. Rows: the 40 products (Slot 1 to 40, Enabled yes or no), then\n"
            "the groups: ALL RECIPE, the all-recipes group (its names are shown only:\n"
            "the editor sets them at every save), and Group 1 to 7 (ON or OFF). A\n"
            "two-line name is one cell holding a line break.\n"
            "import takes the names of the table into a copy of MENU written to OUT,\n"
            "changing nothing else. Each name that differs from MENU's is judged by\n"
            "the editor's rules for a name typed in: lines, and characters per line\n"
            "(9, 6 in Katakana; 19 in the box with the line break counted as 2), the\n"
            "accepted characters, the 57-byte product and 27-byte group fields, no\n"
            "name twice in one language (against the names the menu ends with), the\n"
            "group name box (10 characters, 9 in Spanish, one line), reserved and\n"
            "empty group names. Unless every name passes nothing is written, and each\n"
            "problem is listed as \"cbrtool: names.csv: row 7, German: \" and the\n"
            "editor's message; rows are counted as the spreadsheet shows them.\n"
            "An empty cell changes nothing. The cell (clear name) clears a name: it\n"
            "is longer than any line the editor accepts, so no name is mistaken for\n"
            "it. Rows may be sorted or left out, columns left out: Slot says what a\n"
            "row is and the heads what a column is; Enabled is never taken.\n"
            "Read: CSV as spreadsheets save it, in UTF-8 with or without a byte order\n"
            "mark, separated by commas, semicolons or tabs, records ended by CR LF or\n"
            "LF. .xlsx and .ods files are not read: save them as Text CSV first, or\n"
            "convert them with \"soffice --headless --convert-to csv names.ods\". Open\n"
            "the CSV with the language columns as Text, so that a spreadsheet does not\n"
            "take a name such as 0123 or 1/2 for a number or a date.",
    .examples = "cbrtool names export Menu.cbr -o names.csv\n"
                "cbrtool names import names.csv Menu.cbr -o Translated.cbr",
    .exits = {"OUT or names.csv written", "the editor would not open MENU, or a name of the table is refused", "a file cannot be read or written"},
    .minFiles = 2,
    .maxFiles = 3,
    .takes = Output | Timeout,
    .needs = Output,
    .run = names};

} // namespace CbrTool
