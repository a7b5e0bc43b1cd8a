// diff: the differences between two menus, field by field.
#include "CbrTool.h"
#include "Console.h"
#include "compare/MenuDiff.h"
#include "MenuIO.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace CbrTool {

int diff(const QStringList& files, const Options& options)
{
    const QString& aName = files[0];
    const QString& bName = files[1];
    FreshDocument a, b;
    int code = Success;
    if (!loadOrComplain(aName, a, options, code) || !loadOrComplain(bName, b, options, code))
        return code; // 1 for a menu the editor refuses, 2 for a file that cannot be read
    const QList<MenuDifference> differences = MenuDiff_compare(a.view(), b.view());
    if (!options.quiet) {
        if (options.json) {
            QJsonArray list;
            for (const MenuDifference& d : differences)
                list.append(QJsonObject{{"what", d.what}, {"field", d.field}, {"a", d.a}, {"b", d.b}});
            out().write(QJsonDocument(QJsonObject{{"a", shownFile(aName)}, {"b", shownFile(bName)}, {"same", differences.isEmpty()},
                                                  {"differences", list}})
                            .toJson());
        } else {
            for (const MenuDifference& d : differences)
                out().line(QStringLiteral("%1: %2: %3 -> %4").arg(d.what, d.field, d.a, d.b));
        }
    }
    return differences.isEmpty() ? Success : Failure;
}

} // namespace CbrTool
