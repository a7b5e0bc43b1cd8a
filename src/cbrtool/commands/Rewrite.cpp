// rewrite: a menu of either file revision read and written in the current one.
#include "commands/Commands.h"
#include "CbrTool.h"
#include "MenuIO.h"
#include "Console.h"
#include "menufile/MenuFile.h"

#include <optional>

namespace CbrTool {

// Takes one of two routes. When input and output name the same file, changeInPlace hands the bytes
// to a callback that returns the new bytes; otherwise the input is loaded and the output written
// as two separate steps.
int rewrite(const QStringList& files, const Options& options)
{
    const QString& inName = files.first();
    const auto reportWrite = [&](const FileProblem& problem) {
        return reportMenuWrite(options.output, problem, true);
    };
    // A file rewritten where it lies is read under its write's lock: a save
    // by another program meanwhile is what gets rewritten, not lost.
    if (namesSameFile(inName, options.output))
        return changeInPlace(
            inName,
            [&](QByteArrayView bytes, int& code) -> std::optional<QByteArray> {
                FreshDocument document;
                const Loaded loaded = loadBytes(inName, bytes, document);
                if (loaded.state != Loaded::Read) {
                    // The exit code leaves the callback through the reference, while the empty
                    // optional says there are no new bytes to write. Both are needed on each
                    // refusing path.
                    code = problem(shownName(inName), QStringLiteral("not read: ") + loaded.why(), Failure);
                    return std::nullopt;
                }
                // The refusal has to be asked for before the layout: MenuFile_layOut gets only the
                // document, so it cannot check group names against the chosen input language.
                if (const FileProblem refusal = MenuFile_refusal(document.view(), options.language, options.output);
                    !refusal.ok()) {
                    code = reportWrite(refusal);
                    return std::nullopt;
                }
                return MenuFile_layOut(document.view());
            },
            reportWrite);
    // With two different files no lock has to span the reading and the writing, so the usual load
    // and write helpers do the work.
    FreshDocument document;
    int code = Success;
    if (!loadOrComplain(inName, document, options, code))
        return code;
    return writeMenu(options.output, document, options.language);
}

extern const Command kRewriteCommand = {
    .name = "rewrite",
    .usage = "IN -o OUT [--language N]",
    .help = "Reads IN, of the current or the earlier file revision, and writes it in\n"
            "the current revision. Like the editor, writing refuses a user group\n"
            "without a name in the input language N.",
    .examples = "cbrtool rewrite Old.cbr -o New.cbr",
    .exits = {"OUT written", "the editor would not open IN, or the writer refuses it (a user group without a name)", "IN cannot be read, or OUT not written"},
    .takes = Output | Language | Timeout,
    .needs = Output,
    .run = rewrite};

} // namespace CbrTool
