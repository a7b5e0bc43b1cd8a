// names: a menu's names out to a spreadsheet for translators (export), and
// back into a copy of the menu by the editor's name rules (import).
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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CbrTool {
namespace {

// Far more than the names of a menu take in any spreadsheet's CSV.
constexpr qint64 kLargestTable = 4 * 1024 * 1024;

// Reads a menu the editor opens as its records lie in the file: false, with
// the problem printed and code set, otherwise.
bool readMenu(const QString& fileName, const Options& options, RawMenu& menu, int& code)
{
    MenuInput input(options.waitSeconds);
    switch (input.load(fileName)) {
    case MenuInput::Outcome::Trouble: code = problem(shownName(fileName), input.problem(), UsageError); return false;
    case MenuInput::Outcome::TooLong: code = problem(shownName(fileName), input.problem(), Failure); return false;
    case MenuInput::Outcome::Loaded: break;
    }
    const MenuFileVerdict verdict = MenuFileMap_verdict(input);
    QString why;
    if (!verdict.read)
        why = QStringLiteral("the editor would not open it: ")
            + (verdict.message.isEmpty() ? verdict.reason : verdict.message);
    else if (!RawMenu_fromFile(input.held(), menu, why))
        why = QStringLiteral("the editor would not open it: ") + why;
    if (why.isEmpty())
        return true;
    code = problem(shownName(fileName), why, Failure);
    return false;
}

// The groups record as the editor holds it: the file counts the all-recipes group too.
ProductGroups_Tag inMemoryForm(ProductGroups_Tag groups)
{
    if (groups.groupCount > 0)
        --groups.groupCount;
    return groups;
}

bool readTable(const QString& fileName, QByteArray& bytes, int& code)
{
    QFile file;
    bool opened = false;
    if (fileName == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        // The file the name's bytes name, never a FIFO waited for at its opening.
        const int fd = ::open(FilePath_bytes(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        opened = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    }
    if (!opened) {
        code = problem(shownName(fileName), QStringLiteral("cannot be opened: ") + file.errorString(), UsageError);
        return false;
    }
    bytes = file.read(kLargestTable + 1);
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

int exportNames(const QString& menuName, const Options& options)
{
    auto menu = std::make_unique<RawMenu>();
    int code = Success;
    if (!readMenu(menuName, options, *menu, code))
        return code;
    ProductGroups_Tag groups = inMemoryForm(menu->groups);
    const MenuNames names{&menu->products, &groups, menu->productInFile};
    return writeBytesTo(options.output, CsvTable_write(MenuNames_table(names))) ? Success
                                                                                                      : UsageError;
}

int importNames(const QString& tableName, const QString& menuName, const Options& options)
{
    int code = Success;
    QByteArray bytes;
    if (!readTable(tableName, bytes, code))
        return code;
    auto menu = std::make_unique<RawMenu>();
    if (!readMenu(menuName, options, *menu, code))
        return code;

    CsvRows rows;
    QString why;
    if (!CsvTable_read(bytes, rows, why))
        return problem(shownName(tableName), why, Failure);
    ProductGroups_Tag groups = inMemoryForm(menu->groups);
    MenuNames names{&menu->products, &groups, menu->productInFile};
    int changed = 0;
    const QStringList problems = MenuNames_take(rows, names, changed);
    if (!problems.isEmpty()) {
        for (const QString& what : problems)
            problem(shownName(tableName), what, 0);
        problem(shownName(tableName),
                QStringLiteral("not imported: %1 problem%2").arg(problems.size()).arg(problems.size() == 1 ? "" : "s"),
                0);
        return Failure;
    }
    std::memcpy(menu->groups.groupName, groups.groupName, sizeof groups.groupName);
    if (!writeBytesTo(options.output, RawMenu_assemble(*menu)))
        return UsageError;
    if (!options.quiet && options.output != QLatin1String("-"))
        out().line(QStringLiteral("%1: %2 name%3 changed").arg(shownFile(options.output)).arg(changed).arg(changed == 1 ? "" : "s"));
    return Success;
}

} // namespace

int names(const QStringList& files, const Options& options)
{
    const QString& action = files.first();
    if (action == QLatin1String("export")) {
        if (files.size() != 2)
            return usageError(QStringLiteral("names export takes one menu file: names export MENU -o names.csv"));
        return exportNames(files[1], options);
    }
    if (action == QLatin1String("import")) {
        if (files.size() != 3)
            return usageError(
                QStringLiteral("names import takes the table and the menu: names import names.csv MENU -o OUT"));
        if (files[1] == QLatin1String("-") && files[2] == QLatin1String("-"))
            return usageError(QStringLiteral("names import: standard input can be read only once"));
        return importNames(files[1], files[2], options);
    }
    return usageError(QStringLiteral("names takes export or import, not \"%1\"").arg(action));
}

} // namespace CbrTool
