// info: what a menu holds after the editor reads it, as text or JSON.
#include "commands/Commands.h"
#include "CbrTool.h"
#include "Console.h"
#include "MenuIO.h"
#include "report/MenuReport.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace CbrTool {

// Loads the file into an empty document, gathers what the reading said into a ReadOutcome and has
// MenuReport turn both into text or JSON. A file that cannot be read leaves early with UsageError;
// one that the editor refuses still gets its report and ends in Failure.
int info(const QStringList& files, const Options& options)
{
    const QString& fileName = files.first();
    FreshDocument document;
    const Loaded loaded = load(fileName, document, options);
    if (loaded.state == Loaded::Trouble) {
        // JSON says so too, as every command's JSON lists every file given.
        if (options.json && !options.quiet) {
            QJsonObject json{{"ok", false}, {"reason", loaded.reason}};
            insertFileName(json, fileName);
            out().write(QJsonDocument(json).toJson());
        }
        return problem(shownName(fileName), loaded.reason, UsageError);
    }
    // insertFileName is used on a scratch object to obtain the same "file" and "fileBytes" strings
    // that the other commands' JSON carries; the text report then takes shownFile's form of the
    // name instead.
    ReadOutcome outcome;
    QJsonObject name;
    insertFileName(name, fileName);
    outcome.fileName = name.value("file").toString();
    outcome.fileBytes = name.value("fileBytes").toString();
    if (!options.json)
        outcome.fileName = shownFile(fileName);
    outcome.read = loaded.state == Loaded::Read;
    outcome.messages = loaded.messages;
    outcome.messageImage = loaded.messageImage;
    outcome.revision = loaded.revision;
    // Filled only when a refusal came without any message, so that the reason is told once, either
    // by the messages or by this.
    if (!outcome.read && loaded.messages.isEmpty())
        outcome.silentReason = loaded.reason;
    // The image number belongs to the first message alone: with two messages and messageImage 5,
    // the first is worded with 5 and the second with -1.
    for (qsizetype n = 0; n < loaded.messages.size(); ++n)
        problem(shownName(fileName), readerMessageText(loaded.messages[n], n == 0 ? loaded.messageImage : -1), 0);
    if (!outcome.silentReason.isEmpty())
        problem(shownName(fileName), QStringLiteral("not read: ") + outcome.silentReason, 0);

    if (!options.quiet) {
        if (options.json)
            out().write(QJsonDocument(MenuReport_json(outcome, document.view())).toJson());
        else
            out().text(MenuReport_text(outcome, document.view()));
    }
    return outcome.read ? Success : Failure;
}

extern const Command kInfoCommand = {
    .name = "info",
    .usage = "FILE [--json]",
    .help = "Reads FILE into an empty menu and prints what the menu then holds: the\n"
            "configuration, the 40 products, the image count, the groups and the\n"
            "lanes; --json prints one JSON object instead.",
    .examples = "cbrtool info Menu.cbr\n"
                "cbrtool info Menu.cbr --json > menu.json",
    .exits = {"the editor opens FILE", "the editor would not open FILE", "FILE cannot be read"},
    .takes = Json | Timeout,
    .run = info};

} // namespace CbrTool
