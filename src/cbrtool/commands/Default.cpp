// default: the built-in default menu written as a file.
#include "commands/Commands.h"
#include "MenuIO.h"
#include "menu/ZornMenus.h"

namespace CbrTool {

// Loads the defaults into an empty document and hands it to writeMenu, whose result becomes the
// exit code; the file list stays unnamed because the entry allows none.
int writeDefault(const QStringList&, const Options& options)
{
    FreshDocument document;
    ZornMenus_loadDefaultMenu(*document.library, *document.groups, document.images);
    // The 0 stands where import passes options.language, an option this command does not take.
    return writeMenu(options.output, document, 0);
}

extern const Command kDefaultCommand = {
    .name = "default",
    .usage = "-o FILE",
    .help = "Writes the built-in default menu (17 images, no lanes assigned).",
    .examples = "cbrtool default -o DefaultMenu.cbr",
    .exits = {"FILE written", nullptr, "FILE not written"},
    .minFiles = 0,
    .maxFiles = 0,
    .takes = Output | Timeout,
    .needs = Output,
    .run = writeDefault};

} // namespace CbrTool
