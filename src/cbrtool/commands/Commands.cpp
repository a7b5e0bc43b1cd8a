// The table of cbrtool's commands. A new command is a file of its own in this
// folder holding its function, and here that function's declaration and one row.
#include "commands/Commands.h"

namespace CbrTool {

// Each defined in the file of its command's name.
int info(const QStringList& files, const Options& options);
int verify(const QStringList& files, const Options& options);
int check(const QStringList& files, const Options& options);
int diff(const QStringList& files, const Options& options);
int exportMenu(const QStringList& files, const Options& options);
int importMenu(const QStringList& files, const Options& options);
int render(const QStringList& files, const Options& options);
int writeDefault(const QStringList& files, const Options& options);
int rewrite(const QStringList& files, const Options& options);

namespace {

const Command kCommands[] = {
    {.name = "info",
     .usage = "FILE [--json]",
     .help = "Reads FILE into an empty menu and prints what the menu then holds: the\n"
             "configuration, the 40 products, the image count, the groups and the\n"
             "lanes; --json prints one JSON object instead.",
     .examples = "cbrtool info Menu.cbr\n"
                 "cbrtool info Menu.cbr --json > menu.json",
     .takes = Json | Timeout,
     .run = info},
    {.name = "verify",
     .usage = "FILE...",
     .help = "Prints one line per file: \"FILE: OK\", or \"FILE: \" and why the editor\n"
             "would not open it. Exit 0 when every file reads, 1 otherwise.",
     .examples = "cbrtool verify DefaultMenu.cbr Store*.cbr\n"
                 "cbrtool verify --quiet Menu.cbr && echo fine",
     .maxFiles = kManyFiles,
     .takes = Timeout,
     .run = verify},
    {.name = "check",
     .usage = "FILE... [--json]",
     .help = "Checks the position and the CRC of every record, not stopping at the\n"
             "first bad one, and prints them as a table with the stored and the\n"
             "computed CRC, then whether the editor would open the file and why\n"
             "not, as verify says it. Exit 0 when every file reads, 1 otherwise.",
     .examples = "cbrtool check Damaged.cbr\n"
                 "cbrtool check --json Store*.cbr",
     .maxFiles = kManyFiles,
     .takes = Json | Timeout,
     .run = check},
    {.name = "diff",
     .usage = "A B [--json]",
     .help = "Lists the differences field by field: product number, field and both\n"
             "values; group names and flags; lanes; changed images. Exit 0 when the\n"
             "menus are the same, 1 when they differ.",
     .examples = "cbrtool diff Old.cbr New.cbr",
     .minFiles = 2,
     .maxFiles = 2,
     .takes = Json | Timeout,
     .run = diff},
    {.name = "export",
     .usage = "FILE -o FOLDER [--raw]",
     .help = "Writes FOLDER/menu.json (every field of every record; reserved bytes and\n"
             "controller settings in hexadecimal; names as text; times in seconds and\n"
             "as \"mm:ss\") and FOLDER/images/NN.png (70x70, the file's colours; NN is\n"
             "the image number, from 0). Only a file the editor opens is exported,\n"
             "unless --raw is given, which exports any file. The folder is written\n"
             "whole or not at all; an earlier export there is replaced.",
     .examples = "cbrtool export Menu.cbr -o menu-folder\n"
                 "cbrtool export --raw Damaged.cbr -o damaged-folder",
     .takes = Output | Raw | Timeout,
     .needs = Output,
     .run = exportMenu},
    {.name = "import",
     .usage = "FOLDER -o FILE [--raw] [--language N]",
     .help = "Makes a menu file from what export wrote, after a person's edits. It\n"
             "refuses, listing every problem, what the editor would refuse, and keys\n"
             "it does not know. With --raw it writes exactly what the JSON says,\n"
             "unchecked: export --raw then import --raw gives the same file byte for\n"
             "byte. A time given both in seconds and as text must agree in both.",
     .examples = "cbrtool import menu-folder -o Menu.cbr\n"
                 "cbrtool import --raw menu-folder -o Exact.cbr",
     .takes = Output | Language | Raw,
     .needs = Output,
     .run = importMenu},
    {.name = "render",
     .usage = "FILE -o SHEET.png [--language N]",
     .help = "Draws a printable contact sheet: the 40 products with picture, number,\n"
             "name, state and cook values, then the groups and the lanes.",
     .examples = "cbrtool render Menu.cbr -o sheet.png --language 1",
     .takes = Output | Language | Timeout,
     .needs = Output,
     .draws = true,
     .run = render},
    {.name = "default",
     .usage = "-o FILE",
     .help = "Writes the built-in default menu (17 images, no lanes assigned).",
     .examples = "cbrtool default -o DefaultMenu.cbr",
     .minFiles = 0,
     .maxFiles = 0,
     .takes = Output,
     .needs = Output,
     .run = writeDefault},
    {.name = "rewrite",
     .usage = "IN -o OUT [--language N]",
     .help = "Reads IN, of the current or the earlier file revision, and writes it in\n"
             "the current revision. Like the editor, writing refuses a user group\n"
             "without a name in the input language N.",
     .examples = "cbrtool rewrite Old.cbr -o New.cbr",
     .takes = Output | Language | Timeout,
     .needs = Output,
     .run = rewrite},
};

} // namespace

std::span<const Command> commandTable()
{
    return kCommands;
}

const Command* findCommand(QStringView name)
{
    for (const Command& command : kCommands)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

} // namespace CbrTool
