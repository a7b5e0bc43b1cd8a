// cbrtool's command line: reading, checking, comparing, converting and writing
// menu files without the window. The command line is understood, the help
// written and the command run from the tables of options (Options.h) and of
// commands (commands/Commands.h).
#include "CbrTool.h"

#include "Console.h"
#include "Options.h"
#include "commands/Commands.h"
#include "menufile/MenuFile.h"

#include <QCommandLineParser>

#include <algorithm>


namespace CbrTool {
namespace {

const char kIntro[] = "Reads, checks, compares, converts and writes fryer menu files (.cbr).";

// After the options, in every --help: under a heading that the manual page
// makes a section of.
const char kClosing[] = R"text(Files:
  "-" as FILE reads standard input; "-o -" writes to standard output (not for
  export; a menu file or a picture not to a terminal). Results go to standard output, problems to
  standard error as "cbrtool: FILE: what went wrong".)text";

// In the description, as the common tools have them.
const char kNumbering[] = R"text(Images:
  Images are numbered from 0 in file order, as a product's imageIndex counts
  them: image 5 is images/05.png of export. The editor's own messages count
  from 1 ("Image# 6"); cbrtool adds the number from 0 after them: "(image 5)".

Exit status:
  0  fine: every file reads, the menus are the same, or all was written.
  1  a menu the editor would not open, one that import or the writer refuses,
     or two menus that differ.
  2  the command line was not understood, or a file could not be opened, read
     or written (a full disk included).)text";

// Added by helpText(true) alone, which --help-all prints, between the closing notes and the
// examples.
const char kMore[] = R"text(
Details:
  Pipes, FIFOs and character devices are read once, up to the size of the
  largest menu file (421158 bytes); a longer input is refused, and one that
  gives nothing to read for --timeout seconds (10 unless given) is given up.
  Other special files are refused as "not a regular file".

  The input language of --language N: 0 English, 1 French, 2 FrenchCanadian,
  3 Spanish, 4 Portuguese, 5 German, 6 Swedish, 7 Russian, 8 Italian,
  9 Katakana. For render it chooses the names shown.

  menu.json of export: "configuration", "products" (40, each with "names",
  one per language in the order above, and "nameBytes" where a name field
  holds bytes its text does not show), "images" (file, and "pixelsWithBit15"
  where a pixel word has its unused top bit set), "groups" ("groupCount" as
  in the file, counting the all-recipes group; "list" of the 8 group indices)
  and "lanes" (8 rows of 24 product numbers, 0 for none). A key that is not
  one of these is refused as misspelt. "imageCount" follows the list of
  images. A picture's "file" names a regular file inside the folder. Every
  JSON that cbrtool writes has its JSON schema in share/cbrtool/schemas:
  menu.schema.json, info, check, diff and lint.schema.json.

  A time is given in seconds ("cookTime") or as text ("cookTimeText", mm:ss).
  Either alone is taken; when both are given they must agree, since the file
  does not record which one a person changed: two that disagree are refused,
  naming both. To change a time, change one form and delete the other, or
  change both. "storedCrcs" and "layout" appear for files that the writer
  would not lay out the same way; only import --raw uses them.

  export writes the whole folder anew: a folder that export made before is
  replaced, pictures and all, once the new one is complete; any other folder
  that is not empty is refused.)text";

// The commands that take option, as the option's help starts: "info, lint: ".
QString takenBy(Option option)
{
    // Command::takes is a set of option bits. Names follow the order of the command table, and an
    // option that no command takes gets an empty string instead of a lone colon.
    QStringList names;
    for (const Command* command : commandTable())
        if (command->takes & option)
            names.append(QLatin1String(command->name));
    return names.isEmpty() ? QString() : names.join(QStringLiteral(", ")) + QStringLiteral(": ");
}

// Words in lines of at most 80 characters, the first starting at column
// start, the others at indent; without a line break at the end.
QString wrapped(const QString& words, qsizetype start, qsizetype indent)
{
    // The text before start is the caller's and is only counted here, never added.
    QString text;
    qsizetype column = start;
    bool first = true;
    for (const QString& word : words.split(QLatin1Char(' '))) {
        // The 1 is the space before the word. From column 70 a word of 9 letters gives 70 + 1 + 9
        // = 80 and stays; one of 10 goes to the next line. Words are never split, so one longer
        // than the space left after the indent runs past column 80.
        if (!first && column + 1 + word.size() > 80) {
            text += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (!first) {
            text += QLatin1Char(' ');
            ++column;
        }
        text += word;
        column += word.size();
        first = false;
    }
    return text;
}

QString optionNames(const OptionSpec& entry)
{
    // Without a short name, four blanks take the place of "-x, ", so all long names start in the
    // same column.
    QString names = entry.shortName ? QStringLiteral("-%1, ").arg(QLatin1String(entry.shortName)) : QStringLiteral("    ");
    names += QStringLiteral("--") + QLatin1String(entry.longName);
    if (entry.takesValue())
        names += QStringLiteral(" <%1>").arg(QLatin1String(entry.valueName));
    // The description in lines of at most 80 characters, beside the names.
    return names;
}

// An option's line of the help; withCommands starts its description with the
// commands that take it (the whole help), else it is one command's help.
QString optionLine(const OptionSpec& entry, bool withCommands = true)
{
    // Every description starts in one column, past the longest names.
    qsizetype width = 0;
    // Measured over the whole table even for one command's help, so the descriptions stand in the
    // same column in both kinds of help.
    for (const OptionSpec& other : optionTable())
        width = std::max(width, optionNames(other).size());
    // Two blanks before and two after the padded names: if the longest names take 24 characters,
    // descriptions start at column 2 + 24 + 2 = 28. That length is then both the start and the
    // indent for wrapped().
    QString text = QStringLiteral("  ") + optionNames(entry).leftJustified(width) + QStringLiteral("  ");
    const QString description = entry.option == NoOption || !withCommands
                                  ? QString::fromUtf8(entry.description)
                                  : takenBy(entry.option) + QString::fromUtf8(entry.description);
    return text + wrapped(description, text.size(), text.size()) + QLatin1Char('\n');
}

// The exit codes of every command, one line per command and code.
QString exitTable()
{
    QString text = QStringLiteral("Exit status of each command (2 also for a command line not understood):\n");
    for (const Command* command : commandTable())
        for (int code = 0; code < 3; ++code) {
            // A null text means that the help lists no such code for this command.
            if (!command->exits[code])
                continue;
            // The name stands only beside code 0, so a command needs a text for code 0 to be named
            // in this table. With names of up to nine letters the head is 2 + 9 + 1 + 1 + 2 = 15
            // characters, which keeps the texts in one column.
            const QString head = QStringLiteral("  %1 %2  ").arg(QLatin1String(code == 0 ? command->name : ""), -9).arg(code);
            text += head + wrapped(QString::fromUtf8(command->exits[code]), head.size(), head.size()) + QLatin1Char('\n');
        }
    return text;
}

void indented(QString& text, const char* lines, const char* indent)
{
    // Each part gets its own line break, so lines should not end in one: the split would give a
    // last empty part, printed as the indent alone.
    for (const QString& line : QString::fromUtf8(lines).split(QLatin1Char('\n')))
        text += QLatin1String(indent) + line + QLatin1Char('\n');
}

// The whole help: the commands of the table with their usage, help and
// examples, the options, then how files, images and exit codes go.
QString helpText(bool withDetails = false)
{
    QString text = QStringLiteral("Usage: cbrtool COMMAND [FILE...] [options]\n") + QLatin1String(kIntro)
                 + QStringLiteral("\n\nCommands:\n");
    for (const Command* command : commandTable()) {
        // Both strings go into one arg() call, so a "%1" or "%2" inside a usage text is left as it
        // is instead of being filled in.
        text += QStringLiteral("  %1 %2\n").arg(QLatin1String(command->name), QString::fromUtf8(command->usage));
        indented(text, command->help, "      ");
        text += QLatin1Char('\n');
    }
    text += QLatin1String(kNumbering) + QStringLiteral("\n\n") + exitTable() + QStringLiteral("\nOptions:\n");
    for (const OptionSpec& entry : optionTable())
        text += optionLine(entry);
    text += QStringLiteral("\n\"cbrtool COMMAND --help\" shows one command with its options and examples.\n\n");
    text += QLatin1String(kClosing) + QLatin1Char('\n');
    if (withDetails)
        text += QLatin1String(kMore) + QLatin1Char('\n');
    text += QStringLiteral("\nExamples:\n");
    for (const Command* command : commandTable())
        indented(text, command->examples, "  $ ");
    return text;
}

// One command's help: its usage, what it does, the options it takes and its examples.
QString commandHelp(const Command& command)
{
    QString text = QStringLiteral("Usage: cbrtool %1 %2\n").arg(QLatin1String(command.name), QString::fromUtf8(command.usage));
    indented(text, command.help, "");
    text += QStringLiteral("\nExit status:\n");
    // The 5 given to wrapped() is the length of "  0  ", two blanks on either side of the digit,
    // so further lines start under the text.
    for (int code = 0; code < 3; ++code)
        if (command.exits[code])
            text += QStringLiteral("  %1  ").arg(code) + wrapped(QString::fromUtf8(command.exits[code]), 5, 5) + QLatin1Char('\n');
    text += QStringLiteral("\nOptions:\n");
    // Entries with NoOption belong to no command's set of bits and are shown for every command,
    // apart from "version"; the others are shown only when the command takes them.
    for (const OptionSpec& entry : optionTable())
        if (entry.option == NoOption ? QLatin1String(entry.longName) != QLatin1String("version")
                                    : (command.takes & entry.option) != 0)
            text += optionLine(entry, false);
    text += QStringLiteral("\nExamples:\n");
    indented(text, command.examples, "  $ ");
    return text;
}

QCommandLineOption parserOption(const OptionSpec& entry)
{
    QStringList names;
    if (entry.shortName)
        names.append(QLatin1String(entry.shortName));
    names.append(QLatin1String(entry.longName));
    QCommandLineOption option(names, QString::fromUtf8(entry.description));
    // A value name is what makes QCommandLineParser expect a value; without one the option is a
    // plain flag.
    if (entry.takesValue())
        option.setValueName(QLatin1String(entry.valueName));
    // value() returns the default when the option is absent, while isSet() stays false. runCommand
    // reads --language and --timeout without asking isSet(), so their entries need a valid
    // default; an empty value would fail as a number.
    if (entry.defaultValue)
        option.setDefaultValue(QLatin1String(entry.defaultValue));
    return option;
}


int runCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("one of the commands above"),
                                 QStringLiteral("COMMAND"));
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("The files the command reads."),
                                 QStringLiteral("[FILE...]"));
    // The parser is filled from the table that the help is written from, so an entry added there
    // is both understood and listed.
    for (const OptionSpec& entry : optionTable())
        parser.addOption(parserOption(entry));
    const auto isSet = [&parser](Option option) { return parser.isSet(QLatin1String(optionSpec(option).longName)); };
    const auto value = [&parser](Option option) { return parser.value(QLatin1String(optionSpec(option).longName)); };

    // parse() returns its errors, where process() would print them and end the program itself,
    // passing by usageError() and the output check in run().
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    QStringList files = parser.positionalArguments();
    // Version and help are answered before the command and its files are checked, so "cbrtool info
    // --help" works without a file name.
    if (parser.isSet(QStringLiteral("version"))) {
        out().text(QStringLiteral("cbrtool %1\n").arg(QLatin1String(CBRTOOL_VERSION)));
        return Success;
    }
    if (parser.isSet(QStringLiteral("help-all"))) {
        out().text(helpText(true));
        return Success;
    }
    // "cbrtool info --help" and "cbrtool help info": that command alone.
    const bool asksHelp = parser.isSet(QStringLiteral("help")) || files.value(0) == QLatin1String("help");
    if (asksHelp) {
        // "help info" and "info --help" both give "info" here. A bare "help" gives an empty
        // string, since value() returns one past the end of the list, and so leads to the whole
        // help.
        const QString about = files.value(0) == QLatin1String("help") ? files.value(1) : files.value(0);
        if (const Command* command = findCommand(about)) {
            out().text(commandHelp(*command));
            return Success;
        }
        if (!about.isEmpty())
            return usageError(QStringLiteral("unknown command \"%1\"").arg(about));
        out().text(helpText());
        return Success;
    }
    if (files.isEmpty())
        return usageError(QStringLiteral("no command given"));
    // Taking the name off leaves only file names in the list, which the counts below rely on.
    const QString name = files.takeFirst();
    const Command* command = findCommand(name);
    if (!command)
        return usageError(QStringLiteral("unknown command \"%1\"").arg(name));

    // value() returns only the last value given, so "--timeout 5 --timeout 9" would quietly use 9.
    // An option left out yields at most its single default and is not mistaken for a repeat.
    for (const OptionSpec& entry : optionTable())
        if (entry.takesValue() && !entry.repeatable && parser.values(QLatin1String(entry.longName)).size() > 1)
            return usageError(QStringLiteral("%1: --%2 is given more than once").arg(name, QLatin1String(entry.longName)));
    if (files.size() < command->minFiles)
        return usageError(QStringLiteral("%1: a file name is missing").arg(name));
    if (files.size() > command->maxFiles)
        return usageError(QStringLiteral("%1: too many file names").arg(name));
    // A null QString equals an empty one, so this also finds "" on the command line, as a quoted
    // shell variable that is not set would give.
    if (files.contains(QString()))
        return usageError(QStringLiteral("%1: an empty file name was given").arg(name));
    // When a command is given options it does not take, or not those it
    // needs, the first of them in the option table is the one named.
    for (const OptionSpec& entry : optionTable()) {
        const Option option = entry.option;
        if (option == NoOption)
            continue;
        // Defaults do not count as set, so a command that takes no --language is not refused
        // because that option has a default.
        if (isSet(option) && !(command->takes & option))
            return usageError(QStringLiteral("%1 does not take %2").arg(name, entry.shown()));
        if (!isSet(option) && (command->needs & option))
            return usageError(QStringLiteral("%1 needs %2 %3").arg(name, entry.shown(), QLatin1String(entry.valueName)));
    }

    Options options;
    options.json = isSet(Json);
    options.quiet = parser.isSet(QStringLiteral("quiet"));
    options.raw = isSet(Raw);
    options.strict = isSet(Strict);
    options.output = value(Output);
    // All values are kept, in the order given, where value() would keep only the last.
    options.expressions = parser.values(QLatin1String(optionSpec(Expression).longName));
    options.dryRun = isSet(DryRun);
    // Without -j the number of jobs that Options starts with stays in force.
    if (isSet(Jobs)) {
        bool isCount = false;
        options.jobs = value(Jobs).toInt(&isCount);
        // toInt() clears isCount for text such as "4x" and for numbers too large for an int, so
        // those are refused together with values out of range.
        if (!isCount || options.jobs < 1 || options.jobs > 1024)
            return usageError(QStringLiteral("-j takes a number of files from 1 to 1024"));
    }
    bool isNumber = false;
    options.language = value(Language).toInt(&isNumber);
    // kMore lists the languages by number in plain text, so a change of kLanguageCount needs one
    // there too.
    if (!isNumber || options.language < 0 || options.language >= kLanguageCount)
        return usageError(QStringLiteral("--language takes a number from 0 to %1").arg(kLanguageCount - 1));
    options.waitSeconds = value(Timeout).toInt(&isNumber);
    if (!isNumber || options.waitSeconds < 1 || options.waitSeconds > 3600)
        return usageError(QStringLiteral("--timeout takes a number of seconds from 1 to 3600"));
    // Set before the command runs, so that its first read already keeps to it. The limit above
    // makes the largest value 3600 * 1000 = 3600000, which fits an int.
    MenuFile_setStreamWait(options.waitSeconds * 1000); // the reader's and the writer's wait alike
    // The check of needed options accepts -o "" because the option is set; its empty value is
    // caught here.
    if ((command->needs & Output) && options.output.isEmpty())
        return usageError(QStringLiteral("%1: -o needs a file name").arg(name));
    return command->run(files, options);
}

} // namespace

int run(const QStringList& arguments)
{
    // The command's output may still be buffered when it returns, so a full disk may show only at
    // the flush below, after the command has given its code.
    int code = runCommand(arguments);
    // Whatever was printed must have reached standard output.
    if (!out().flush() || !out().ok()) {
        // A failure that was already reported is not printed a second time.
        if (!out().reported())
            printError(QStringLiteral("standard output: ") + out().problem());
        // Lost output overrides whatever the command returned, Success included, so a script does
        // not take a cut-off result for a whole one.
        code = UsageError;
    }
    return code;
}

// Works on the bare words, without the parser, and answers from the draws flag of the command
// found. The loop starts at 1 because the first argument is the program's own name.
bool needsDrawing(const QStringList& arguments)
{
    // The first word that is neither an option nor an option's value.
    for (qsizetype n = 1; n < arguments.size(); ++n) {
        const QString& word = arguments[n];
        bool isValued = false;
        for (const OptionSpec& entry : optionTable())
            if (entry.takesValue()
                && ((entry.shortName && word == QLatin1Char('-') + QLatin1String(entry.shortName))
                    || word == QStringLiteral("--") + QLatin1String(entry.longName)))
                isValued = true;
        if (isValued) {
            // Steps over the value, so that in "-o FILE info" FILE is not taken for the command. A
            // value joined to its option, as in "--timeout=5", does not match above and is passed
            // over as a single word below.
            ++n;
            continue;
        }
        if (word.startsWith(QLatin1Char('-')) && word != QLatin1String("-"))
            continue;
        const Command* command = findCommand(word);
        // The first plain word decides, whatever follows it; one that is not a command gives a
        // null pointer and so false. A lone "-" counts as such a word.
        return command && command->draws;
    }
    return false;
}

} // namespace CbrTool
