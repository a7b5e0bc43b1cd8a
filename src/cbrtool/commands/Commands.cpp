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
int names(const QStringList& files, const Options& options);
int lint(const QStringList& files, const Options& options);
int set(const QStringList& files, const Options& options);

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
     .takes = Output | Language | Raw | Timeout,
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
     .takes = Output | Timeout,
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
    {.name = "names",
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
     .minFiles = 2,
     .maxFiles = 3,
     .takes = Output | Timeout,
     .needs = Output,
     .run = names},
    {.name = "lint",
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
             "of red, green and blue within 2 of its 31 steps.\n"
             "The usual range is the menu's own, made from its enabled products (at\n"
             "least 4, or no value is judged): sort their values and take the lower\n"
             "and the upper quartile, the medians of the lower and of the upper half.\n"
             "Usual cook times run from a quarter of the lower quartile to four times\n"
             "the upper one; usual temperatures from 20 degrees Celsius (36 degrees\n"
             "Fahrenheit) below the lower quartile to as much above the upper one.\n"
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
     .maxFiles = kManyFiles,
     .takes = Json | Strict | Timeout,
     .run = lint},
    {.name = "set",
     .usage = "[--dry-run] [-j N] -e EXPR [-e EXPR]... FILE...",
     .help = "Makes the same changes to every menu, each by the editor's rules and with\n"
             "its messages, then File > Save's corrections and checks, and writes each\n"
             "changed file as File > Save would (locked, read back, the previous file\n"
             "kept on any failure). A file with any refusal is left as it was and\n"
             "listed as \"FILE: CHANGE: the editor's message\"; a file the changes\n"
             "leave as it was is not touched. The end: \"N files changed, M unchanged,\n"
             "K refused\". --dry-run writes nothing and prints what would change, as\n"
             "\"FILE: \" and a line of cbrtool diff. \"-\" reads standard input and\n"
             "writes the menu to standard output, the texts then going to standard\n"
             "error. Exit 0 when nothing was refused, 1 when a file was refused (or\n"
             "the editor would not open it), 2 when a file could not be read or\n"
             "written. A change that is not understood is a usage error before any\n"
             "file is read. EXPR is one of:\n"
             "  product N KEY=VALUE  N 1 to 40; KEY cookTemp, cookTime, cookFlex,\n"
             "                       shakeTime1, shakeTime2, holdTime, instantOnTime,\n"
             "                       filterCount, enabled, aifEnabled, imageIndex or\n"
             "                       name.LANGUAGE (English to Katakana)\n"
             "  group N KEY=VALUE    N 1 to 7; KEY enabled, name.LANGUAGE or member.P\n"
             "                       (P a product number; 1 puts it in, 0 takes it out)\n"
             "  lane G L=P           G the group 0 (ALL RECIPE) to 7, L the lane 1 to\n"
             "                       24, P the product number (0 for none)\n"
             "A time is seconds or its text: 03:30 (minutes:seconds) or 01:00:00; a\n"
             "flag is 0 or 1; in a name \\n is the line break and \\\\ a backslash.\n"
             "-j N works on N files at once (the number of cores unless given); the\n"
             "output keeps the order of the files.",
     .examples = "cbrtool set --dry-run -e 'product 3 cookTime=03:30' Store*.cbr\n"
                 "cbrtool set -e 'product 3 cookTime=03:30' -e 'product 3 name.English=FRIES' Store*.cbr\n"
                 "cbrtool set -e 'group 2 member.5=1' -e 'lane 2 4=5' Store*.cbr\n"
                 "cbrtool set -e 'product 7 cookTime=02:30' - < In.cbr > Out.cbr",
     .maxFiles = kManyFiles,
     .takes = Expression | DryRun | Jobs | Json | Language | Timeout,
     .needs = Expression,
     .run = set},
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
