// lint: what the editor accepts in each menu but a kitchen would not want.
#include "CbrTool.h"
#include "Console.h"
#include "MenuIO.h"
#include "lint/MenuLint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace CbrTool {

int lint(const QStringList& fileNames, const Options& options)
{
    int result = Success;
    QJsonArray files;
    for (const QString& fileName : fileNames) {
        QJsonObject json;
        insertFileName(json, fileName);
        FreshDocument document;
        const Loaded loaded = load(fileName, document, options);
        if (loaded.state != Loaded::Read) {
            const int code = loaded.state == Loaded::Trouble ? UsageError : Failure;
            const QString why = loaded.state == Loaded::Trouble
                                  ? loaded.reason
                                  : QStringLiteral("not linted: the editor would not open it: ") + loaded.why();
            result = std::max(result, problem(shownName(fileName), why, code));
            json.insert("ok", false);
            json.insert("reason", why);
            files.append(json);
            continue;
        }
        const QList<LintWarning> warnings = MenuLint_warnings(document.view());
        if (options.strict && !warnings.isEmpty())
            result = std::max<int>(result, Failure);
        if (options.quiet)
            continue;
        if (options.json) {
            QJsonArray list;
            for (const LintWarning& warning : warnings) {
                QJsonObject item = warning.subject;
                item.insert("kind", warning.kind);
                item.insert("message", warning.message);
                list.append(item);
            }
            json.insert("ok", true);
            json.insert("reason", QJsonValue::Null);
            json.insert("warnings", list);
            files.append(json);
            continue;
        }
        QString text;
        for (const LintWarning& warning : warnings)
            text += shownFile(fileName) + QStringLiteral(": ") + warning.message + QLatin1Char('\n');
        text += shownFile(fileName) + QStringLiteral(": ")
              + (warnings.isEmpty() ? QStringLiteral("no warnings")
                                    : QStringLiteral("%1 warning%2").arg(warnings.size()).arg(warnings.size() == 1 ? "" : "s"))
              + QLatin1Char('\n');
        if (!(out().text(text) && out().flush()))
            break;
    }
    if (options.json && !options.quiet)
        out().write(QJsonDocument(files).toJson());
    return result;
}

} // namespace CbrTool
