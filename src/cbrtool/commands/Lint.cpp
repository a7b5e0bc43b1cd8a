// lint: what the editor accepts in each menu but a kitchen would not want.
#include "commands/Commands.h"
#include "CbrTool.h"
#include "Console.h"
#include "MenuIO.h"
#include "lint/MenuLint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace CbrTool {

// Goes through the files one by one, each loaded into a fresh document and judged by
// MenuLint_warnings. Text is printed file by file, while JSON is gathered in one array and printed
// after the last. A file that fails to load does not stop the others; the exit code is the worst
// one met.
int lint(const QStringList& fileNames, const Options& options)
{
    int result = Success;
    QJsonArray files;
    for (const QString& fileName : fileNames) {
        QJsonObject json;
        insertFileName(json, fileName);
        // Made anew in each round, so nothing of one menu is left to be judged with the next.
        FreshDocument document;
        const Loaded loaded = load(fileName, document, options);
        // Two failures are kept apart: Trouble, where the file could not be read, gives UsageError
        // and the bare reason; otherwise the file was read but refused, which gives Failure and a
        // reason that says it was not linted.
        if (loaded.state != Loaded::Read) {
            const int code = loaded.state == Loaded::Trouble ? UsageError : Failure;
            const QString why = loaded.state == Loaded::Trouble
                                  ? loaded.reason
                                  : QStringLiteral("not linted: the editor would not open it: ") + loaded.why();
            // problem() prints the reason and hands back the code, and max keeps the higher. A
            // refused file (1) followed by an unreadable one (2) ends in 2, and the same two in
            // the other order do too.
            result = std::max(result, problem(shownName(fileName), why, code));
            json.insert("ok", false);
            json.insert("reason", why);
            files.append(json);
            continue;
        }
        const QList<LintWarning> warnings = MenuLint_warnings(document.view());
        // Stands before the quiet test, so --strict counts with -q as well. Without --strict,
        // warnings leave the result alone.
        if (options.strict && !warnings.isEmpty())
            result = std::max<int>(result, Failure);
        if (options.quiet)
            continue;
        if (options.json) {
            QJsonArray list;
            for (const LintWarning& warning : warnings) {
                // Starts as a copy of the subject, which says what the warning is about; "kind"
                // and "message" are added to it and would replace keys of the same name there.
                QJsonObject item = warning.subject;
                item.insert("kind", warning.kind);
                item.insert("message", warning.message);
                list.append(item);
            }
            json.insert("ok", true);
            // A null reason keeps "ok" and "reason" present in every entry, linted or not;
            // "warnings" is there only for a linted file.
            json.insert("reason", QJsonValue::Null);
            json.insert("warnings", list);
            files.append(json);
            continue;
        }
        QString text;
        for (const LintWarning& warning : warnings)
            text += shownFile(fileName) + QStringLiteral(": ") + warning.message + QLatin1Char('\n');
        // The closing line comes even without warnings, so each linted file is named at least
        // once: "no warnings", "1 warning" or "2 warnings".
        text += shownFile(fileName) + QStringLiteral(": ")
              + (warnings.isEmpty() ? QStringLiteral("no warnings")
                                    : QStringLiteral("%1 warning%2").arg(warnings.size()).arg(warnings.size() == 1 ? "" : "s"))
              + QLatin1Char('\n');
        // The file's lines are flushed before the next file is loaded. When the output takes no
        // more, the remaining files are not linted, since nothing could be told of them.
        if (!(out().text(text) && out().flush()))
            break;
    }
    // An array even for a single file, holding the failed files beside the linted ones in the
    // order given.
    if (options.json && !options.quiet)
        out().write(QJsonDocument(files).toJson());
    return result;
}

// minFiles keeps its default of 1, so at least one file is asked for, and kManyFiles leaves the
// upper end open.
extern const Command kLintCommand = {
    .name = "lint",
    .usage = "FILE... [--strict] [--json]",
    .help = "Lists what the editor accepts in a menu but a kitchen would not want, one\n"
            "line per warning naming the product, group, lane or picture and why.\n"
            "The warnings: an enabled product without a picture (image 0, or one\n"
            "the menu lacks) or without a name in some language; lanes that hold a\n"
            "disabled, empty (nameless) or no product (no product is reported for\n"
            "ALL RECIPE only: the editor's save fills the user groups' empty lanes);\n"
            "a user group without an enabled member; a group ON none of whose lanes\n"
            "holds a product; two enabled products of the same name in a language\n"
            "whose values differ; a cook temperature or cook time outside the menu's\n"
            "usual range; shakes that leave less than 10 s of the cook time at the\n"
            "end (cook time less shake 1 and shake 2, as the editor counts them);\n"
            "pictures that are identical, and pictures other than picture 0 (the\n"
            "blank one) that are almost blank: 98% of their pixels one colour, each\n"
            "of red, green and blue within 2 of its 31 steps; every stored value\n"
            "that the editor's editors would not accept (a cookFlex of 200, a flag\n"
            "of 2, two groups ON) and a groupCount above its 7 user groups.\n"
            "The usual range is the menu's own, made from its enabled products (at\n"
            "least 4, or no value is judged). Usual temperatures run from three\n"
            "quarters of their median to four thirds of it, so a blanch and a fry\n"
            "(300 and 350 degrees Fahrenheit, 150 and 175 Celsius) are usual in one\n"
            "menu and a mistyped 35 is not. For cook times sort the values and take\n"
            "the lower and the upper quartile, the medians of the lower and of the\n"
            "upper half: usual cook times run from a quarter of the lower quartile\n"
            "to four times the upper one.\n"
            "The built-in default (cbrtool default) gives 4 warnings: its ALL RECIPE\n"
            "lanes hold no product, and its three groups have no member. The editor\n"
            "sets both when it first saves it (every lane to product 1, which joins\n"
            "each group); a menu the editor saved so gives none.\n"
            "Each file ends with \"FILE: no warnings\" or \"FILE: N warnings\". Exit 0\n"
            "with or without warnings, 1 with warnings and --strict; 1 when the editor\n"
            "would not open a file, 2 when one cannot be read.",
    .examples = "cbrtool lint Menu.cbr\n"
                "cbrtool lint --strict Store*.cbr\n"
                "cbrtool lint Menu.cbr --json",
    .exits = {"every FILE linted, with or without warnings (unless --strict)", "warnings with --strict, or the editor would not open a FILE", "a FILE cannot be read"},
    .maxFiles = kManyFiles,
    .takes = Json | Strict | Timeout,
    .run = lint};

} // namespace CbrTool
