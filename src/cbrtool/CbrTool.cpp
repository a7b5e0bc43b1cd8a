// cbrtool's command line: reading, checking, comparing, converting and writing
// menu files without the window.
#include "CbrTool.h"

#include "ContactSheet.h"
#include "menu/FreshDocument.h"
#include "ImportChecks.h"
#include "MenuDiff.h"
#include "MenuExport.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"
#include "MenuReport.h"
#include "menu/ZornMenus.h"
#include "menufile/MenuFile.h"
#include "menufile/MessageSink.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CbrTool {
namespace {

const char kCommands[] = R"(Reads, checks, compares, converts and writes fryer menu files (.cbr).

Commands:
  info FILE [--json]
      Reads FILE into an empty menu and prints what the menu then holds: the
      configuration, the 40 products, the image count, the groups and the
      lanes; --json prints one JSON object instead.
        cbrtool info Menu.cbr
        cbrtool info Menu.cbr --json > menu.json

  verify FILE...
      Prints one line per file: "FILE: OK", or "FILE: " and why the editor
      would not open it. Exit 0 when every file reads, 1 otherwise.
        cbrtool verify DefaultMenu.cbr Store*.cbr
        cbrtool verify --quiet Menu.cbr && echo fine

  check FILE... [--json]
      Checks the position and the CRC of every record, not stopping at the
      first bad one, and prints them as a table with the stored and the
      computed CRC. Exit codes as verify.
        cbrtool check Damaged.cbr

  diff A B [--json]
      Lists the differences field by field: product number, field and both
      values; group names and flags; lanes; changed images. Exit 0 when the
      menus are the same, 1 when they differ.
        cbrtool diff Old.cbr New.cbr

  export FILE -o FOLDER [--raw]
      Writes FOLDER/menu.json (every field of every record; reserved bytes and
      controller settings in hexadecimal; names as text; times in seconds and
      as "mm:ss") and FOLDER/images/NN.png (70x70, the file's colours). Only a
      file the editor opens is exported, unless --raw is given.
        cbrtool export Menu.cbr -o menu-folder

  import FOLDER -o FILE [--raw] [--language N]
      Makes a menu file from what export wrote, after a person's edits. It
      refuses, listing every problem, what the editor would refuse. With --raw
      it writes exactly what the JSON says, unchecked: export --raw then
      import --raw gives the same file byte for byte.
        cbrtool import menu-folder -o Menu.cbr

  render FILE -o SHEET.png [--language N]
      Draws a printable contact sheet: the 40 products with picture, number,
      name, state and cook values, then the groups and the lanes.
        cbrtool render Menu.cbr -o sheet.png --language 1

  default -o FILE
      Writes the built-in default menu (17 images, no lanes assigned).
        cbrtool default -o DefaultMenu.cbr

  rewrite IN -o OUT [--language N]
      Reads IN, of the current or the earlier file revision, and writes it in
      the current revision. Like the editor, writing refuses a user group
      without a name in the input language N.
        cbrtool rewrite Old.cbr -o New.cbr

"-" as FILE reads standard input; "-o -" writes to standard output (not for
export). Results go to standard output, problems to standard error as
"cbrtool: FILE: what went wrong". Exit 0: fine; 1: invalid, refused or
different; 2: the command line was not understood, or a file could not be
opened, read or written.)";

const char kMore[] = R"(
Details:
  Pipes, FIFOs and character devices are read once, up to the size of the
  largest menu file (421158 bytes); a longer input is refused, and one that
  gives nothing to read for --timeout seconds (10 unless given) is given up.
  Other special files are refused as "not a regular file".

  --language N is the input language: 0 English, 1 French, 2 FrenchCanadian,
  3 Spanish, 4 Portuguese, 5 German, 6 Swedish, 7 Russian, 8 Italian,
  9 Katakana. For render it chooses the names shown.

  menu.json of export: "configuration", "products" (40, each with "names",
  one per language in the order above, and "nameBytes" where a name field
  holds bytes its text does not show), "images" (file, and "pixelsWithBit15"
  where a pixel word has its unused top bit set), "groups" ("groupCount" as
  in the file, counting the all-recipes group; "list" of the 8 group indices)
  and "lanes" (8 rows of 24 product numbers, 0 for none). When a time's
  "...Text" is changed, it is taken instead of the seconds. "storedCrcs" and
  "layout" appear for files that the writer would not lay out the same way;
  only import --raw uses them.)";

// Standard output through one buffer, with its failures kept: a full disk or a
// closed pipe makes the run fail.
class Output {
public:
    bool write(const QByteArray& bytes)
    {
        if (!bytes.isEmpty() && std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout)
                                    != std::size_t(bytes.size()))
            note(errno);
        return ok();
    }
    bool text(const QString& text) { return write(text.toUtf8()); }
    bool line(const QString& text) { return write((text + QLatin1Char('\n')).toUtf8()); }
    // After each file, so that what was printed stays printed.
    bool flush()
    {
        if (std::fflush(stdout) != 0)
            note(errno);
        return ok();
    }
    bool ok() const { return error_ == 0; }
    QString problem() const { return QString::fromLocal8Bit(std::strerror(error_)); }

private:
    void note(int error)
    {
        if (error_ == 0)
            error_ = error ? error : EIO;
    }
    int error_ = 0;
};

Output& out()
{
    static Output instance;
    return instance;
}

void printError(const QString& text)
{
    const QByteArray bytes = (QStringLiteral("cbrtool: ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

QString shownName(const QString& name)
{
    return name == QLatin1String("-") ? QStringLiteral("standard input") : name;
}

QString shownOutput(const QString& name)
{
    return name == QLatin1String("-") ? QStringLiteral("standard output") : name;
}

// "cbrtool: FILE: what went wrong"
int problem(const QString& file, const QString& what, int code)
{
    printError(file + QStringLiteral(": ") + what);
    return code;
}

int usageError(const QString& what)
{
    printError(what + QStringLiteral("\nRun \"cbrtool --help\" for the commands."));
    return UsageError;
}

// Collects what an operation shows the user.
class ConsoleSink : public MessageSink {
public:
    void showMessage(const QString& text, const QString&, MessageIcon) override { messages.append(text); }
    QStringList messages;
};

struct Options {
    bool json = false, quiet = false, raw = false;
    int language = 0;
    int waitSeconds = 10;
    QString output;
};

// A menu read into a document the way the editor reads it.
struct Loaded {
    enum State { Read, Refused, Trouble } state = Trouble;
    QStringList messages; // the reader's
    QString reason;       // why, when it said nothing or could not start
    std::optional<MenuRevision> revision;
    QString why() const { return messages.isEmpty() ? reason : messages.join(QStringLiteral("; ")); }
};

Loaded load(const QString& name, FreshDocument& document, const Options& options)
{
    Loaded loaded;
    MenuInput input(options.waitSeconds);
    switch (input.load(name)) {
    case MenuInput::Outcome::Trouble:
        loaded.reason = input.problem();
        return loaded;
    case MenuInput::Outcome::TooLong:
        loaded.state = Loaded::Refused;
        loaded.reason = input.problem();
        return loaded;
    case MenuInput::Outcome::Loaded: break;
    }
    loaded.revision = MenuFileMap_revision(input.held());
    ConsoleSink sink;
    bool read = false;
    if (input.isRegularFile() && name != QLatin1String("-")) {
        read = readMenuFile(name, document.view(), sink);
    } else {
        // A stream can be read only once: what came is parsed from a private copy.
        QTemporaryFile copy;
        if (!copy.open() || copy.write(input.held().data(), input.held().size()) != input.held().size()
            || !copy.flush()) {
            loaded.reason = QStringLiteral("cannot keep a copy of the input: %1").arg(copy.errorString());
            return loaded;
        }
        read = readMenuFile(copy.fileName(), document.view(), sink);
    }
    loaded.messages = sink.messages;
    loaded.state = read ? Loaded::Read : Loaded::Refused;
    if (!read && sink.messages.isEmpty()) {
        const MenuFileVerdict verdict = MenuFileMap_verdict(input);
        loaded.reason = verdict.reason.isEmpty() ? verdict.message : verdict.reason;
    }
    // Where an in-place save did not finish, the copy it made.
    if (const QString copy = read ? QString() : MenuFile_backupOf(name); !copy.isEmpty()) {
        const QString kept = QStringLiteral("a copy from before a save that did not finish is kept in ") + copy;
        if (loaded.messages.isEmpty())
            loaded.reason += QStringLiteral("; ") + kept;
        else
            loaded.messages.append(kept);
    }
    return loaded;
}

// For the commands that need a menu the editor opens.
bool loadOrComplain(const QString& name, FreshDocument& document, const Options& options, int& code)
{
    const Loaded loaded = load(name, document, options);
    if (loaded.state == Loaded::Read)
        return true;
    code = problem(shownName(name), QStringLiteral("not read: ") + loaded.why(),
                   loaded.state == Loaded::Trouble ? UsageError : Failure);
    return false;
}

// What a name to write to stands for. Only a regular file (or none yet) is
// replaced through a temporary file; a device or a FIFO is written into as a
// plain open would, never replaced.
enum class Target { StandardOutput, Regular, Special, Unusable };

Target targetOf(const QString& name, QString& why)
{
    if (name == QLatin1String("-"))
        return Target::StandardOutput;
    const QByteArray path = QFile::encodeName(name);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(path.constData(), &link) != 0)
            return Target::Regular; // a new file
        why = QStringLiteral("cannot be resolved: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
        return error == ENOENT ? Target::Regular : Target::Unusable; // a dangling link makes its target
    }
    if (S_ISREG(status.st_mode))
        return Target::Regular;
    if (S_ISDIR(status.st_mode)) {
        why = QStringLiteral("is a folder");
        return Target::Unusable;
    }
    return Target::Special;
}

// Writes into a device or FIFO in place; a FIFO without a reader is waited for
// a bounded time.
bool writeSpecial(const QString& name, const QByteArray& bytes, int waitSeconds, QString& why)
{
    const QByteArray path = QFile::encodeName(name);
    int fd = -1;
    for (int waited = 0;; waited += 50) {
        fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0 || errno != ENXIO || waited >= waitSeconds * 1000)
            break;
        ::usleep(50 * 1000);
    }
    if (fd < 0) {
        why = errno == ENXIO ? QStringLiteral("no reader came within %1 seconds").arg(waitSeconds)
                             : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            why = QString::fromLocal8Bit(std::strerror(wrote < 0 ? errno : ENOSPC));
            ::close(fd);
            return false;
        }
        done += wrote;
    }
    if (::close(fd) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool writeBytesTo(const QString& outName, const QByteArray& bytes, int waitSeconds = 10)
{
    QString why;
    switch (targetOf(outName, why)) {
    case Target::StandardOutput:
        if (out().write(bytes) && out().flush())
            return true;
        return problem(shownOutput(outName), QStringLiteral("not written: ") + out().problem(), 0), false;
    case Target::Unusable:
        return problem(outName, QStringLiteral("not written: ") + why, 0), false;
    case Target::Special:
        if (writeSpecial(outName, bytes, waitSeconds, why))
            return true;
        return problem(outName, QStringLiteral("not written: ") + why, 0), false;
    case Target::Regular: break;
    }
    QSaveFile file(outName);
    if (!file.open(QIODevice::WriteOnly)) {
        problem(outName, QStringLiteral("not written: ") + file.errorString(), 0);
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        problem(outName, QStringLiteral("not written: ") + why, 0);
        return false;
    }
    if (!file.commit()) {
        problem(outName, QStringLiteral("not written: ") + file.errorString(), 0);
        return false;
    }
    return true;
}

// Writes the menu through the editor's writer: 0; 1 when the writer refuses the
// menu or a write fails part-way; 2 when the file cannot be made at all.
int writeMenu(const QString& outName, FreshDocument& document, int inputLanguage)
{
    ConsoleSink sink;
    const int images = document.images.count();
    const QString noImages = QStringLiteral("not written: the menu holds %1 images (1 to %2 can be written)")
                                 .arg(images)
                                 .arg(kMaxImageCount);
    if (outName == QLatin1String("-")) {
        // Records laid out in memory, then sent as they are.
        if (isAnyGroupNameEmpty(*document.groups, inputLanguage, sink))
            return problem(shownOutput(outName), QStringLiteral("not written: ") + sink.messages.join("; "), Failure);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!writeMenuRecords(buffer, document.view()))
            return problem(shownOutput(outName), noImages, Failure);
        return writeBytesTo(outName, buffer.data()) ? Success : UsageError;
    }
    // Every other target is the writer's: links, devices, FIFOs, modes and owners.
    if (writeMenuFile(outName, document.view(), inputLanguage, sink))
        return Success;
    if (!sink.messages.isEmpty()) {
        // The writer's own refusal, or a file that cannot be opened at all.
        const bool refused = !sink.messages.first().startsWith(QLatin1String("Can not save file. Writing "));
        return problem(outName, QStringLiteral("not written: ") + sink.messages.join(QStringLiteral("; ")),
                       refused ? Failure : UsageError);
    }
    if (images == 0 || images > kMaxImageCount)
        return problem(outName, noImages, Failure);
    // A write that fails part-way (a full disk, a file-size limit) leaves the
    // previous file as it was: the writer's clean failure.
    return problem(outName, QStringLiteral("not written: a record could not be written (%1); a previous file is kept")
                                .arg(MenuFile_writeFailure()),
                   Failure);
}

int info(const QString& fileName, const Options& options)
{
    FreshDocument document;
    const Loaded loaded = load(fileName, document, options);
    if (loaded.state == Loaded::Trouble)
        return problem(shownName(fileName), loaded.reason, UsageError);
    ReadOutcome outcome;
    outcome.fileName = fileName;
    outcome.read = loaded.state == Loaded::Read;
    outcome.messages = loaded.messages;
    outcome.revision = loaded.revision;
    if (!outcome.read && loaded.messages.isEmpty())
        outcome.silentReason = loaded.reason;
    for (const QString& message : loaded.messages)
        problem(shownName(fileName), message, 0);

    if (!options.quiet) {
        if (options.json)
            out().write(QJsonDocument(MenuReport_json(outcome, document.view())).toJson());
        else
            out().text(MenuReport_text(outcome, document.view()));
    }
    return outcome.read ? Success : Failure;
}

int verify(const QStringList& fileNames, const Options& options)
{
    int result = Success;
    MenuInput input(options.waitSeconds); // one buffer for every file
    for (const QString& fileName : fileNames) {
        QString verdict;
        switch (input.load(fileName)) {
        case MenuInput::Outcome::Trouble:
            result = std::max<int>(result, problem(shownName(fileName), input.problem(), UsageError));
            continue;
        case MenuInput::Outcome::TooLong:
            verdict = input.problem();
            break;
        case MenuInput::Outcome::Loaded: {
            const MenuFileVerdict found = MenuFileMap_verdict(input);
            verdict = found.read ? QStringLiteral("OK") : found.message.isEmpty() ? found.reason : found.message;
            break;
        }
        }
        if (verdict != QLatin1String("OK")) {
            result = std::max<int>(result, Failure);
            // Where an in-place save did not finish, the copy it made.
            if (const QString copy = MenuFile_backupOf(fileName); !copy.isEmpty())
                verdict += QStringLiteral("; a copy from before a save that did not finish is kept in ") + copy;
        }
        if (!options.quiet && !(out().line(fileName + QStringLiteral(": ") + verdict) && out().flush()))
            break;
    }
    return result;
}

int check(const QStringList& fileNames, const Options& options)
{
    int result = Success;
    MenuInput input(options.waitSeconds);
    QJsonArray files;
    for (const QString& fileName : fileNames) {
        QByteArray text;
        QJsonObject json{{"file", fileName}};
        const MenuInput::Outcome outcome = input.load(fileName);
        if (outcome == MenuInput::Outcome::Trouble) {
            result = std::max<int>(result, problem(shownName(fileName), input.problem(), UsageError));
            continue;
        }
        if (outcome == MenuInput::Outcome::TooLong || input.size() < sizeof(MenuFileHeader)) {
            const QString why = outcome == MenuInput::Outcome::TooLong ? input.problem()
                                                                      : QStringLiteral("shorter than its header");
            result = std::max<int>(result, Failure);
            text = (fileName + QStringLiteral(": ") + why + QLatin1Char('\n')).toUtf8();
            json.insert("ok", false);
            json.insert("problem", why);
        } else {
            const QList<RecordCheck> rows = MenuFileMap_checkAll(input);
            QStringList failing;
            QJsonArray records;
            // Formatted straight into one byte buffer: this table is most of
            // what check prints, for every file.
            QByteArray& table = text;
            table = fileName.toUtf8() + '\n';
            table.reserve(100 * (rows.size() + 3));
            const auto cell = [&table](QByteArrayView text, int width, bool right) {
                const qsizetype pad = std::max<qsizetype>(0, width - text.size());
                if (right)
                    table.append(pad, ' ');
                table.append(text.data(), text.size());
                if (!right)
                    table.append(pad, ' ');
            };
            const auto rowOf = [&](QByteArrayView record, QByteArrayView offset, QByteArrayView size,
                                   QByteArrayView stored, QByteArrayView computed, QByteArrayView result) {
                table.append("  ");
                cell(record, 26, false);
                table.append(' ');
                cell(offset, 10, true);
                table.append(' ');
                cell(size, 5, true);
                table.append("  ");
                cell(stored, 6, false);
                table.append("  ");
                cell(computed, 8, false);
                table.append("  ");
                table.append(result.data(), result.size());
                table.append('\n');
            };
            rowOf("record", "offset", "size", "stored", "computed", "result");
            static const char digits[] = "0123456789ABCDEF";
            const auto crcText = [](uint16_t crc, char (&text)[7]) {
                text[0] = '0';
                text[1] = 'x';
                for (int n = 0; n < 4; ++n)
                    text[2 + n] = digits[(crc >> (12 - 4 * n)) & 0xF];
                text[6] = '\0';
            };
            for (const RecordCheck& row : rows) {
                const bool hasCrc = row.state == RecordCheck::State::Ok || row.state == RecordCheck::State::CrcFails;
                char stored[7] = "-", computed[7] = "-";
                if (hasCrc) {
                    crcText(row.stored, stored);
                    crcText(row.computed, computed);
                }
                rowOf(row.record.toUtf8(), QByteArray::number(row.offset), QByteArray::number(row.size), stored,
                      computed, row.result().toUtf8());
                if (row.fails())
                    failing.append(row.record);
                if (options.json) {
                    QJsonObject record{{"record", row.record}, {"offset", qint64(row.offset)},
                                       {"size", qint64(row.size)}, {"result", row.result()}, {"ok", !row.fails()}};
                    if (hasCrc) {
                        record.insert("stored", QString::fromLatin1(stored));
                        record.insert("computed", QString::fromLatin1(computed));
                    }
                    records.append(record);
                }
            }
            text += (fileName + QStringLiteral(": ")
                  + (failing.isEmpty() ? QStringLiteral("every record checks out")
                                       : QStringLiteral("%1 of %2 records fail: %3")
                                             .arg(failing.size())
                                             .arg(rows.size())
                                             .arg(failing.join(QStringLiteral(", "))))
                  + QLatin1Char('\n')).toUtf8();
            if (!failing.isEmpty())
                result = std::max<int>(result, Failure);
            json.insert("ok", failing.isEmpty());
            json.insert("records", records);
        }
        if (options.json)
            files.append(json);
        else if (!options.quiet && !(out().write(text) && out().flush()))
            break;
    }
    if (options.json && !options.quiet)
        out().write(QJsonDocument(files).toJson());
    return result;
}

int diff(const QString& aName, const QString& bName, const Options& options)
{
    FreshDocument a, b;
    int code = Success;
    if (!loadOrComplain(aName, a, options, code) || !loadOrComplain(bName, b, options, code))
        return UsageError;
    const QList<MenuDifference> differences = MenuDiff_compare(a.view(), b.view());
    if (!options.quiet) {
        if (options.json) {
            QJsonArray list;
            for (const MenuDifference& d : differences)
                list.append(QJsonObject{{"what", d.what}, {"field", d.field}, {"a", d.a}, {"b", d.b}});
            out().write(QJsonDocument(QJsonObject{{"a", aName}, {"b", bName}, {"same", differences.isEmpty()},
                                                  {"differences", list}})
                            .toJson());
        } else {
            for (const MenuDifference& d : differences)
                out().line(QStringLiteral("%1: %2: %3 -> %4").arg(d.what, d.field, d.a, d.b));
        }
    }
    return differences.isEmpty() ? Success : Failure;
}

int writeDefault(const Options& options)
{
    FreshDocument document;
    ZornMenus_loadDefaultMenu(*document.library, *document.groups, document.images);
    return writeMenu(options.output, document, 0);
}

int rewrite(const QString& inName, const Options& options)
{
    FreshDocument document;
    int code = Success;
    if (!loadOrComplain(inName, document, options, code))
        return code;
    return writeMenu(options.output, document, options.language);
}

int exportMenu(const QString& fileName, const Options& options)
{
    MenuInput input(options.waitSeconds);
    switch (input.load(fileName)) {
    case MenuInput::Outcome::Trouble: return problem(shownName(fileName), input.problem(), UsageError);
    case MenuInput::Outcome::TooLong: return problem(shownName(fileName), input.problem(), Failure);
    case MenuInput::Outcome::Loaded: break;
    }
    if (!options.raw) {
        const MenuFileVerdict verdict = MenuFileMap_verdict(input);
        if (!verdict.read)
            return problem(shownName(fileName),
                           QStringLiteral("not exported: the editor would not open it: %1 (--raw exports it anyway)")
                               .arg(verdict.message.isEmpty() ? verdict.reason : verdict.message),
                           Failure);
    }
    auto menu = std::make_unique<RawMenu>();
    QString why;
    if (!RawMenu_fromFile(input.held(), *menu, why))
        return problem(shownName(fileName), QStringLiteral("not exported: ") + why, Failure);

    const QDir folder(options.output);
    if (!QDir().mkpath(folder.filePath(QStringLiteral("images"))))
        return problem(options.output, QStringLiteral("cannot be made as a folder"), UsageError);
    if (!writeBytesTo(folder.filePath(QStringLiteral("menu.json")), QJsonDocument(MenuExport_json(*menu)).toJson()))
        return UsageError;
    const QList<QImage> pictures = menu->pictures();
    for (int j = 0; j < pictures.size(); ++j) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pictures[j].save(&buffer, "PNG");
        if (!writeBytesTo(folder.filePath(MenuExport_pictureName(j)), png))
            return UsageError;
    }
    return Success;
}

int importMenu(const QString& folder, const Options& options)
{
    QStringList problems;
    std::unique_ptr<RawMenu> menu = MenuImport_read(folder, options.raw, problems);
    if (menu && !options.raw) {
        // A product, group or lane whose JSON could not be read is not judged
        // by the editor's rules as well: its record holds no real value there.
        QStringList unread;
        for (const QString& what : problems)
            unread.append(what.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':'));
        QStringList judged;
        ImportChecks_check(*menu, options.language, judged);
        for (const QString& what : judged)
            if (!unread.contains(what.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':')))
                problems.append(what);
    }
    if (!problems.isEmpty()) {
        for (const QString& what : problems)
            problem(folder, what, 0);
        problem(folder, QStringLiteral("not imported: %1 problem%2").arg(problems.size()).arg(problems.size() == 1 ? "" : "s"),
                0);
        return menu ? Failure : UsageError;
    }
    if (options.raw)
        return writeBytesTo(options.output, RawMenu_assemble(*menu)) ? Success : UsageError;

    FreshDocument document;
    document.library->configuration = menu->configuration;
    std::copy(menu->products.begin(), menu->products.end(), document.library->products);
    document.library->lanes = menu->lanes;
    *document.groups = menu->groups;
    if (document.groups->groupCount > 0)
        --document.groups->groupCount; // the file counts the all-recipes group, memory does not
    for (const QImage& picture : menu->pictures())
        document.images.add(picture);
    return writeMenu(options.output, document, options.language);
}

int render(const QString& fileName, const Options& options)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return problem(QStringLiteral("render"), QStringLiteral("needs the drawing part of the program"), UsageError);
    FreshDocument document;
    int code = Success;
    if (!loadOrComplain(fileName, document, options, code))
        return code;
    const QImage sheet = ContactSheet_render(document.view(), options.language);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!sheet.save(&buffer, "PNG"))
        return problem(shownOutput(options.output), QStringLiteral("the picture could not be made"), UsageError);
    return writeBytesTo(options.output, png) ? Success : UsageError;
}

// Each command accepts only its own options and its own number of files.
struct Form {
    const char* name;
    qsizetype minFiles, maxFiles;
    bool json, output, language, raw, reads;
};
constexpr qsizetype kMany = std::numeric_limits<qsizetype>::max();
constexpr Form kForms[] = {
    {"info", 1, 1, true, false, false, false, true},
    {"verify", 1, kMany, false, false, false, false, true},
    {"check", 1, kMany, true, false, false, false, true},
    {"diff", 2, 2, true, false, false, false, true},
    {"export", 1, 1, false, true, false, true, true},
    {"import", 1, 1, false, true, true, true, false},
    {"render", 1, 1, false, true, true, false, true},
    {"default", 0, 0, false, true, false, false, false},
    {"rewrite", 1, 1, false, true, true, false, true},
};

int runCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kCommands));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("one of the commands above"),
                                 QStringLiteral("COMMAND"));
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("The files the command reads."),
                                 QStringLiteral("[FILE...]"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows the commands with examples."));
    const QCommandLineOption helpAll(QStringLiteral("help-all"),
                                     QStringLiteral("Shows the commands, then the details of inputs and of menu.json."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("info, check, diff: print JSON."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("default, rewrite, export, import, render: what to write; - for "
                                                   "standard output."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("rewrite, import: the input language; render: the names shown; "
                                                     "0 (English, the default) to 9."),
                                      QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption raw(QStringLiteral("raw"),
                                 QStringLiteral("export, import: carry every byte, without the editor's checks."));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("Print no results; the exit code tells."));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("How long to wait for a pipe or FIFO to give something, 1 to "
                                                    "3600 seconds (10 unless given)."),
                                     QStringLiteral("SECONDS"), QStringLiteral("10"));
    parser.addOptions({help, helpAll, json, output, language, raw, quiet, timeout});

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    QStringList files = parser.positionalArguments();
    if (parser.isSet(helpAll)) {
        out().text(parser.helpText() + QString::fromUtf8(kMore) + QLatin1Char('\n'));
        return Success;
    }
    if (parser.isSet(help) || files.value(0) == QLatin1String("help")) {
        out().text(parser.helpText());
        return Success;
    }
    if (files.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString command = files.takeFirst();

    const Form* form = nullptr;
    for (const Form& candidate : kForms)
        if (command == QLatin1String(candidate.name))
            form = &candidate;
    if (!form)
        return usageError(QStringLiteral("unknown command \"%1\"").arg(command));
    for (const QCommandLineOption* once : {&output, &language, &timeout})
        if (parser.values(*once).size() > 1)
            return usageError(QStringLiteral("%1: --%2 is given more than once").arg(command, once->names().last()));
    if (files.size() < form->minFiles)
        return usageError(QStringLiteral("%1: a file name is missing").arg(command));
    if (files.size() > form->maxFiles)
        return usageError(QStringLiteral("%1: too many file names").arg(command));
    if (files.contains(QString()))
        return usageError(QStringLiteral("%1: an empty file name was given").arg(command));
    if (parser.isSet(json) && !form->json)
        return usageError(QStringLiteral("%1 does not take --json").arg(command));
    if (parser.isSet(raw) && !form->raw)
        return usageError(QStringLiteral("%1 does not take --raw").arg(command));
    if (parser.isSet(output) != form->output)
        return usageError(form->output ? QStringLiteral("%1 needs -o FILE").arg(command)
                                       : QStringLiteral("%1 does not take -o").arg(command));
    if (parser.isSet(language) && !form->language)
        return usageError(QStringLiteral("%1 does not take --language").arg(command));
    if (parser.isSet(timeout) && !form->reads)
        return usageError(QStringLiteral("%1 does not take --timeout").arg(command));

    Options options;
    options.json = parser.isSet(json);
    options.quiet = parser.isSet(quiet);
    options.raw = parser.isSet(raw);
    options.output = parser.value(output);
    bool isNumber = false;
    options.language = parser.value(language).toInt(&isNumber);
    if (!isNumber || options.language < 0 || options.language >= kLanguageCount)
        return usageError(QStringLiteral("--language takes a number from 0 to %1").arg(kLanguageCount - 1));
    options.waitSeconds = parser.value(timeout).toInt(&isNumber);
    if (!isNumber || options.waitSeconds < 1 || options.waitSeconds > 3600)
        return usageError(QStringLiteral("--timeout takes a number of seconds from 1 to 3600"));
    MenuFile_setStreamWait(options.waitSeconds * 1000); // the reader's and the writer's wait alike
    if (form->output && options.output.isEmpty())
        return usageError(QStringLiteral("%1: -o needs a file name").arg(command));
    if (command == QLatin1String("export") && options.output == QLatin1String("-"))
        return usageError(QStringLiteral("export writes a folder: -o - is not possible"));

    if (command == QLatin1String("info"))
        return info(files.first(), options);
    if (command == QLatin1String("verify"))
        return verify(files, options);
    if (command == QLatin1String("check"))
        return check(files, options);
    if (command == QLatin1String("diff"))
        return diff(files[0], files[1], options);
    if (command == QLatin1String("export"))
        return exportMenu(files.first(), options);
    if (command == QLatin1String("import"))
        return importMenu(files.first(), options);
    if (command == QLatin1String("render"))
        return render(files.first(), options);
    if (command == QLatin1String("default"))
        return writeDefault(options);
    return rewrite(files.first(), options);
}

} // namespace

int run(const QStringList& arguments)
{
    int code = runCommand(arguments);
    // Whatever was printed must have reached standard output.
    if (!out().flush() || !out().ok()) {
        printError(QStringLiteral("standard output: ") + out().problem());
        code = UsageError;
    }
    return code;
}

bool needsDrawing(const QStringList& arguments)
{
    // The first word that is neither an option nor an option's value.
    for (qsizetype n = 1; n < arguments.size(); ++n) {
        const QString& word = arguments[n];
        if (word == QLatin1String("-o") || word == QLatin1String("--output") || word == QLatin1String("--language")
            || word == QLatin1String("--timeout")) {
            ++n;
            continue;
        }
        if (word.startsWith(QLatin1Char('-')) && word != QLatin1String("-"))
            continue;
        return word == QLatin1String("render");
    }
    return false;
}

} // namespace CbrTool
