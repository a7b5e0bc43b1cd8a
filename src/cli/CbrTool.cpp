// cbrtool's command line: reading, checking and writing menu files without the window.
#include "cli/CbrTool.h"

#include "cli/FreshDocument.h"
#include "cli/MenuFileMap.h"
#include "cli/MenuReport.h"
#include "menu/ZornMenus.h"
#include "menufile/MenuFile.h"
#include "menufile/MessageSink.h"

#include <QCommandLineParser>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>
#include <limits>

namespace CbrTool {
namespace {

// Turns a command line into one of four operations on menu files and an exit code. run() parses
// the arguments, checks them against a table of what each command accepts, and only then calls the
// command. Each command works on a FreshDocument, an empty menu in memory that is filled by
// reading a file or by loading the default menu, and then reported or written. A ConsoleSink
// collects what the reader or writer says; when it stays empty after a failure, the code here
// finds a reason itself, so that no failure goes unexplained.
const char kCommands[] = R"(Reads, checks and writes fryer menu files (.cbr).

Commands:
  info FILE [--json]
      Reads FILE into an empty menu and prints what the menu then holds: the
      configuration, the 40 products, the image count, the groups and the
      lanes; --json prints one JSON object instead. The reader's message, if
      any, goes to standard error. Exit 0 when the read succeeded, 1 when not.
        cbrtool info Menu.cbr
        cbrtool info Menu.cbr --json > menu.json

  verify FILE...
      Reads each file and prints one line for it: "FILE: OK", or "FILE: "
      and why it could not be read. Exit 0 when every file read, 1 otherwise.
        cbrtool verify DefaultMenu.cbr Store*.cbr

  default -o FILE
      Writes the built-in default menu (17 images, no lanes assigned) to FILE.
        cbrtool default -o DefaultMenu.cbr

  rewrite IN -o OUT [--language N]
      Reads IN, of the current or the earlier file revision, and writes it to
      OUT in the current revision. Like the editor, writing refuses a user
      group without a name in the input language N (0 English, the default,
      to 9 Katakana). Exit 1 when reading or writing refuses.
        cbrtool rewrite Old.cbr -o New.cbr

Exit code 2: the command line was not understood.)";

// Encodes as UTF-8 whatever the locale is, and writes by byte count, so the text needs no
// terminator.
void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

void printLine(std::FILE* stream, const QString& text) { print(stream, text + QLatin1Char('\n')); }

// Collects what an operation shows the user; echo prints each text to standard
// error as it arrives, as the message box would show it.
class ConsoleSink : public MessageSink {
public:
    explicit ConsoleSink(bool echo) : echo_(echo) {}

    // The title and the icon are dropped. The text is recorded even without echo, because callers
    // test messages to learn whether the operation explained itself.
    void showMessage(const QString& text, const QString&, MessageIcon) override
    {
        messages.append(text);
        if (echo_)
            printLine(stderr, text);
    }

    QStringList messages;

private:
    bool echo_;
};

// Tells the revision from the header bytes alone, apart from the real read, so it can be known
// even when that read failed. The current header is the longer of the two, so its size covers
// both; a shorter file simply yields fewer bytes, which MenuFileMap_revision handles.
std::optional<MenuRevision> revisionOfFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return MenuFileMap_revision(file.read(MenuFileMap_headerSize(MenuRevision::Current)));
}

// Why a failed read or write said nothing, or empty when it said something itself.
QString silentReadReason(const QString& fileName, const ConsoleSink& sink)
{
    return sink.messages.isEmpty() ? MenuFileMap_explainFailure(fileName) : QString();
}

// Returns Failure so that a caller can print and leave in one statement; usageError does the same
// for exit code 2.
int fail(const QString& problem)
{
    printLine(stderr, QStringLiteral("cbrtool: %1").arg(problem));
    return Failure;
}

int usageError(const QString& problem)
{
    printLine(stderr, QStringLiteral("cbrtool: %1\nRun \"cbrtool --help\" for the commands.").arg(problem));
    return UsageError;
}

// Shared by default and rewrite. The writer's own messages are echoed as they come, and a reason
// is added only when there were none, so the user does not get two explanations for one refusal.
bool write(const QString& fileName, FreshDocument& document, int inputLanguage)
{
    ConsoleSink sink(true);
    if (writeMenuFile(fileName, document.view(), inputLanguage, sink))
        return true;
    if (sink.messages.isEmpty()) {
        // The image count is the one cause that can be told from the document afterwards; a count
        // within 1 to kMaxImageCount leaves a failed record as the explanation.
        const int images = document.images.count();
        fail(images == 0 || images > kMaxImageCount
                 ? QStringLiteral("%1: not written: the menu holds %2 images (1 to %3 can be written)")
                       .arg(fileName).arg(images).arg(kMaxImageCount)
                 : QStringLiteral("%1: not written: a record could not be written").arg(fileName));
    }
    return false;
}

// The report is printed even after a failed read and then shows what the document holds at that
// point; only the exit code and the outcome tell the difference.
int info(const QString& fileName, bool asJson)
{
    FreshDocument document;
    ConsoleSink sink(true);
    ReadOutcome outcome;
    outcome.fileName = fileName;
    outcome.read = readMenuFile(fileName, document.view(), sink);
    // Copied after the read, since the sink fills while readMenuFile runs.
    outcome.messages = sink.messages;
    outcome.revision = revisionOfFile(fileName);
    if (!outcome.read)
        outcome.silentReason = silentReadReason(fileName, sink);

    if (asJson)
        print(stdout, QString::fromUtf8(QJsonDocument(MenuReport_json(outcome, document.view())).toJson()));
    else
        print(stdout, MenuReport_text(outcome, document.view()));
    return outcome.read ? Success : Failure;
}

int verify(const QStringList& fileNames)
{
    int result = Success;
    for (const QString& fileName : fileNames) {
        // A new document for each file keeps records of one file from remaining in memory when the
        // next is read.
        FreshDocument document;
        // No echo here, as the messages become part of the verdict line on standard output.
        ConsoleSink sink(false);
        const bool read = readMenuFile(fileName, document.view(), sink);
        QString verdict = QStringLiteral("OK");
        if (!read) {
            result = Failure;
            // Several messages share the file's one line: "a" and "b" give "FILE: a; b".
            verdict = sink.messages.isEmpty() ? silentReadReason(fileName, sink) : sink.messages.join(QStringLiteral("; "));
        }
        printLine(stdout, fileName + QStringLiteral(": ") + verdict);
    }
    return result;
}

// Needs no input file: the menu is built in memory and written with input language 0.
int writeDefault(const QString& outName)
{
    FreshDocument document;
    ZornMenus_loadDefaultMenu(*document.library, *document.groups, document.images);
    return write(outName, document, 0) ? Success : Failure;
}

// The document that was read is the one written, so a failed read returns before the output file
// is touched.
int rewrite(const QString& inName, const QString& outName, int inputLanguage)
{
    FreshDocument document;
    ConsoleSink sink(true);
    if (!readMenuFile(inName, document.view(), sink)) {
        // A message from the reader has already been echoed, so only a silent failure needs a line
        // here.
        if (sink.messages.isEmpty())
            fail(QStringLiteral("%1: not read: %2").arg(inName, silentReadReason(inName, sink)));
        return Failure;
    }
    return write(outName, document, inputLanguage) ? Success : Failure;
}

} // namespace

// Checks run from general to specific: syntax, help, command name, file count, options, then
// values. Each failed check returns at once, so a command starts only with arguments that passed
// them all.
int run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kCommands));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("info, verify, default or rewrite"),
                                 QStringLiteral("COMMAND"));
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("The files the command reads."),
                                 QStringLiteral("[FILE...]"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("info: print one JSON object."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("default, rewrite: the file to write."), QStringLiteral("FILE"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("rewrite: the input language, 0 (English) to 9."),
                                      QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({json, output, language});

    // parse() only reports an error, where process() would print and exit by itself; this way the
    // exit code stays with run().
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    QStringList files = parser.positionalArguments();
    // value(0) gives an empty string when there are no arguments, so this test may come before the
    // isEmpty() check.
    if (parser.isSet(help) || files.value(0) == QLatin1String("help")) {
        print(stdout, parser.helpText());
        return Success;
    }
    if (files.isEmpty())
        return usageError(QStringLiteral("no command given"));
    // Taking the command off the list leaves only file names, which is what the minimum and
    // maximum below count.
    const QString command = files.takeFirst();

    // Each command accepts only its own options and its own number of files.
    struct Form {
        // One row of the table: the name as typed, the allowed number of files, and which options
        // go with it. An output file is either required or refused, never optional.
        const char* name;
        qsizetype minFiles, maxFiles;
        bool takesJson, needsOutput, takesLanguage;
    };
    static constexpr Form kForms[] = {
        {"info", 1, 1, true, false, false},
        {"verify", 1, std::numeric_limits<qsizetype>::max(), false, false, false},
        {"default", 0, 0, false, true, false},
        {"rewrite", 1, 1, false, true, true},
    };
    const Form* form = nullptr;
    for (const Form& candidate : kForms)
        if (command == QLatin1String(candidate.name))
            form = &candidate;
    if (!form)
        return usageError(QStringLiteral("unknown command \"%1\"").arg(command));
    if (files.size() < form->minFiles)
        return usageError(QStringLiteral("%1: a file name is missing").arg(command));
    if (files.size() > form->maxFiles)
        return usageError(QStringLiteral("%1: too many file names").arg(command));
    if (parser.isSet(json) && !form->takesJson)
        return usageError(QStringLiteral("%1 does not take --json").arg(command));
    // One comparison catches both mistakes: -o missing where it is needed, and -o given where it
    // is not taken.
    if (parser.isSet(output) != form->needsOutput)
        return usageError(form->needsOutput ? QStringLiteral("%1 needs -o FILE").arg(command)
                                            : QStringLiteral("%1 does not take -o").arg(command));
    if (parser.isSet(language) && !form->takesLanguage)
        return usageError(QStringLiteral("%1 does not take --language").arg(command));
    bool isNumber = false;
    // toInt() returns 0 for text that is no number, so only isNumber tells "abc" from a real 0.
    // Without the option the default "0" passes.
    const int inputLanguage = parser.value(language).toInt(&isNumber);
    if (!isNumber || inputLanguage < 0 || inputLanguage >= kLanguageCount)
        return usageError(QStringLiteral("--language takes a number from 0 to %1").arg(kLanguageCount - 1));
    const QString outName = parser.value(output);
    // An option given as -o "" counts as set, so the empty name has to be caught separately.
    if (form->needsOutput && outName.isEmpty())
        return usageError(QStringLiteral("%1: -o needs a file name").arg(command));

    if (command == QLatin1String("info"))
        return info(files.first(), parser.isSet(json));
    if (command == QLatin1String("verify"))
        return verify(files);
    if (command == QLatin1String("default"))
        return writeDefault(outName);
    // The table let only four names through, so what remains is rewrite. A command added to kForms
    // needs its own branch above, or it would run as this one.
    return rewrite(files.first(), outName, inputLanguage);
}

} // namespace CbrTool
