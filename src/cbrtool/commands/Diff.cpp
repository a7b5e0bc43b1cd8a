// diff: the differences between two menus, field by field.
#include "commands/Commands.h"
#include "CbrTool.h"
#include "Console.h"
#include "compare/MenuDiff.h"
#include "MenuIO.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace CbrTool {

// Loads both menus into documents of their own, has MenuDiff_compare list the differences and
// prints them as lines or as one JSON object. Indexing files[0] and files[1] rests on the entry's
// minFiles and maxFiles, both 2.
int diff(const QStringList& files, const Options& options)
{
    const QString& aName = files[0];
    const QString& bName = files[1];
    FreshDocument a, b;
    // Only loadOrComplain needs this: whatever it stores, a failed load ends in Trouble, so that a
    // refused file is not mistaken for the exit status that means "differ". When A fails, B is not
    // loaded at all.
    int code = Success;
    // A file that cannot be read, or that the editor would not open, is
    // trouble: the menus are neither the same nor known to differ.
    if (!loadOrComplain(aName, a, options, code) || !loadOrComplain(bName, b, options, code))
        return Trouble;
    const QList<MenuDifference> differences = MenuDiff_compare(a.view(), b.view());
    if (!options.quiet) {
        if (options.json) {
            QJsonArray list;
            // "a" and "b" carry the values, "aText" and "bText" the same strings that the plain
            // lines print.
            for (const MenuDifference& d : differences)
                list.append(QJsonObject{{"what", d.what}, {"field", d.field}, {"a", d.aValue}, {"b", d.bValue},
                                        {"aText", d.a}, {"bText", d.b}});
            QJsonObject first, second;
            insertFileName(first, aName);
            insertFileName(second, bName);
            out().write(QJsonDocument(QJsonObject{{"a", first}, {"b", second}, {"ok", true},
                                                  {"same", differences.isEmpty()}, {"differences", list}})
                            .toJson());
        } else {
            for (const MenuDifference& d : differences)
                out().line(QStringLiteral("%1: %2: %3 -> %4").arg(d.what, d.field, d.a, d.b));
        }
    }
    // Decided outside the quiet test, so with -q the exit status still gives the answer.
    return differences.isEmpty() ? Success : Differ;
}

extern const Command kDiffCommand = {
    .name = "diff",
    .usage = "A B [--json]",
    .help = "Lists the differences field by field: product number, field and both\n"
            "values; group names and flags; lanes; changed images. Exit 0 when the\n"
            "menus are the same, 1 when they differ, 2 when there is no answer (a\n"
            "file cannot be read, or the editor would not open it), as GNU diff and\n"
            "git give 2 for trouble.",
    .examples = "cbrtool diff Old.cbr New.cbr",
    .exits = {"the menus are the same", "the menus differ", "no answer: a file cannot be read, or the editor would not open it"},
    .minFiles = 2,
    .maxFiles = 2,
    .takes = Json | Timeout,
    .run = diff};

} // namespace CbrTool
