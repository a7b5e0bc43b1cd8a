// set: the same changes made to many menus, by the editor's rules, as File >
// Save would write them; or, with --dry-run, what they would change.
#include "commands/Commands.h"
#include "CbrTool.h"
#include "Console.h"
#include "MenuIO.h"
#include "change/MenuChange.h"
#include "compare/MenuDiff.h"
#include "menu/ZornDocument.h"
#include "menufile/MenuInput.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryFile>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace CbrTool {
namespace {

// The outcome of one file, built on a worker thread and then handed to the reporting code in set.
// The status decides which of the other fields are filled. It starts as Trouble, so a result
// counts as a failure until some path sets another status.
struct FileResult {
    enum Status { Changed, Unchanged, Refused, Trouble } status = Trouble;
    QStringList refusals;                 // Refused: "product 3 cookTemp=999: text"
    QString trouble;                      // Trouble: why
    QList<MenuDifference> differences;    // --dry-run, Changed
    // Also holds the unaltered input when "-" comes out Unchanged. For a named file it is empty by
    // the time the result is reported, because changeFile moves the bytes out to be written; set
    // relies on that to send only the "-" menu to standard output.
    QByteArray menu;                      // "-", Changed: the file written
};

// These words are the "status" values in the JSON output, so scripts may depend on them. The
// switch has no default, which lets a compiler warn when a new status is added without a word.
const char* statusName(FileResult::Status status)
{
    switch (status) {
    case FileResult::Changed: return "changed";
    case FileResult::Unchanged: return "unchanged";
    case FileResult::Refused: return "refused";
    case FileResult::Trouble: return "trouble";
    }
    return "";
}

// The counts are compared first, so the loop can index both lists with the same n. Order matters:
// the same pictures in other positions count as a change.
bool sameImages(const ProductImageList& a, const ProductImageList& b)
{
    if (a.count() != b.count())
        return false;
    for (int n = 0; n < a.count(); ++n)
        if (a.at(n) != b.at(n))
            return false;
    return true;
}

// Whether the document still holds, byte for byte, the menu as it was read.
bool holdsAsRead(const ZornDocument& document, const FreshDocument& read)
{
    // The two records are compared as raw memory, including any padding, so they have to stay
    // plain data without pointers to owned contents. The images are a list and need their own
    // comparison.
    return std::memcmp(&document.library(), read.library.get(), sizeof(ProductLibrary)) == 0
        && std::memcmp(&document.groups(), read.groups.get(), sizeof(ProductGroups_Tag)) == 0
        && sameImages(document.images(), read.images);
}

// Only the reason is set; the status is already Trouble by the default in FileResult.
FileResult trouble(const QString& why)
{
    FileResult result;
    result.trouble = why;
    return result;
}

// The menu that the document would write, read back as cbrtool diff reads a file.
bool readBackWritten(const ZornDocument& document, FreshDocument& written, QString& why)
{
    // The records are laid out in memory, so a layout failure is told apart from a failure to
    // store the bytes.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    if (!document.writeRecords(bytes)) {
        why = QStringLiteral("the menu could not be laid out");
        return false;
    }
    // readMenuFile takes a file name, so the bytes need a real file. It has to be opened before it
    // has a name, and flushed because the reader opens it separately and would miss bytes still in
    // this object's buffer. The file is removed when the object goes out of scope, after the
    // reading is done.
    QTemporaryFile file;
    if (!file.open() || file.write(bytes.data()) != bytes.data().size() || !file.flush()) {
        why = QStringLiteral("cannot keep the menu that would be written: %1").arg(file.errorString());
        return false;
    }
    ConsoleSink sink;
    if (!readMenuFile(file.fileName(), written.view(), sink)) {
        why = QStringLiteral("the menu that would be written does not read back: ") + sink.messages.join("; ");
        return false;
    }
    return true;
}

// What the changes make of the menu in bytes, read from the input name: for
// a changed menu, its differences (--dry-run) or the file to write (menu).
FileResult changeMenu(const QString& name, QByteArrayView bytes, const QList<MenuChange>& changes,
                      const Options& options)
{
    // This copy stays as the reference for the whole function: holdsAsRead compares the document
    // with it twice, and a dry run takes its differences against it.
    FreshDocument read;
    const Loaded loaded = loadBytes(name, bytes, read);
    FileResult result;
    if (loaded.state != Loaded::Read) {
        // A menu that does not load counts as Refused, not Trouble, so it leads to exit code 1
        // rather than 2.
        result.status = FileResult::Refused;
        result.refusals.append(QStringLiteral("not read: ") + loaded.why());
        return result;
    }
    ZornDocument document;
    document.replace(*read.library, *read.groups, read.images);
    // The whole list is applied before its refusals are looked at, so one run can report several.
    // A single refusal is enough to keep the file from being written, even if the other changes
    // were accepted.
    result.refusals = MenuChange_applyAll(changes, document);
    // A menu left as it was is not written.
    if (result.refusals.isEmpty() && holdsAsRead(document, read)) {
        result.status = FileResult::Unchanged;
        return result;
    }
    // Save's corrections run only on a menu whose changes were all accepted. The unchanged test
    // above comes first, so a menu the changes did not touch is not rewritten merely because Save
    // would correct something in it.
    if (result.refusals.isEmpty())
        result.refusals = MenuChange_prepareSave(document, options.language);
    if (!result.refusals.isEmpty()) {
        result.status = FileResult::Refused;
        return result;
    }
    // Save's corrections may undo a change (a user group's lane emptied is
    // filled again): what is left as it was is not written either.
    if (holdsAsRead(document, read)) {
        result.status = FileResult::Unchanged;
        return result;
    }
    if (options.dryRun) {
        FreshDocument written;
        QString why;
        if (!readBackWritten(document, written, why))
            return trouble(why);
        // Compares with the menu as read back, not with the document in memory, so the listed
        // differences include whatever Save's corrections and the file layout do to the values.
        result.differences = MenuDiff_compare(read.view(), written.view());
    } else {
        // File > Save's bytes: the writer lays out a copy of the records.
        QBuffer laidOut;
        laidOut.open(QIODevice::WriteOnly);
        if (!document.writeRecords(laidOut))
            return trouble(QStringLiteral("not written: the menu could not be laid out"));
        result.menu = laidOut.data();
    }
    result.status = FileResult::Changed;
    return result;
}

// Reads standard input, or a file for --dry-run, as cbrtool reads any input.
FileResult changeInput(const QString& name, const QList<MenuChange>& changes, const Options& options)
{
    // The input object owns the bytes that held() shows, so it has to outlive the call to
    // changeMenu.
    MenuInput input(options.waitSeconds);
    const MenuInput::Outcome outcome = input.load(name);
    if (outcome == MenuInput::Outcome::Trouble)
        return trouble(QStringLiteral("not read: ") + input.problem());
    // Input that is too long is Refused and leads to exit code 1, while input that could not be
    // read is Trouble and leads to 2.
    if (outcome == MenuInput::Outcome::TooLong) {
        FileResult result;
        result.status = FileResult::Refused;
        result.refusals.append(QStringLiteral("not read: ") + input.problem());
        return result;
    }
    FileResult result = changeMenu(name, input.held(), changes, options);
    // A menu left as it was goes out as it came.
    if (result.status == FileResult::Unchanged && name == QLatin1String("-") && !options.dryRun)
        result.menu = QByteArray(input.held().data(), input.held().size());
    return result;
}

// Changes a file where it lies: read under the lock its write takes, so that
// no save by another program falls between what is read and what is written.
FileResult changeFile(const QString& name, const QList<MenuChange>& changes, const Options& options)
{
    // Stays empty unless the callback runs. That is how a file that never got as far as being read
    // is told apart from one that was read but not written.
    std::optional<FileResult> changed;
    const FileProblem problem
        = FileSave_update(name, MenuInput::kLargestMenuFile, [&](QByteArrayView bytes) -> std::optional<QByteArray> {
              changed = changeMenu(name, bytes, changes, options);
              // Refused, Unchanged and Trouble all return no bytes, so nothing is offered for
              // writing; the reason stays in changed.
              if (changed->status != FileResult::Changed)
                  return std::nullopt;
              // Moves the bytes to the writer and leaves an empty array behind. If they stayed in
              // the result, set would also send this file's menu to standard output.
              return std::exchange(changed->menu, QByteArray());
          });
    if (!changed)
        return trouble(unreadFileText(problem));
    if (problem.ok())
        return *changed;
    // From here on the menu was read and the write failed, so the result from changeMenu, which
    // may say Changed, is dropped in favour of Trouble.
    if (problem.hasMessage())
        return trouble(QStringLiteral("not written: ") + FileProblem_text(problem));
    const QString why = FileProblem_text(problem);
    return trouble(QStringLiteral("not written: a record could not be written (%1); the previous file is kept")
                       .arg(why.isEmpty() ? QStringLiteral("the device refused it") : why));
}

// Picks the route by the name and the mode: "-" and dry runs go through changeInput, which writes
// no file, and real changes to a named file go through changeFile.
FileResult setFile(const QString& name, const QList<MenuChange>& changes, const Options& options)
{
    if (name == QLatin1String("-"))
        return changeInput(name, changes, options);
    // A menu is changed where it lies; a FIFO or a device has no place to keep it.
    struct stat status {};
    // When stat itself fails, as for a missing file, the name passes on and the reading step
    // reports the reason. stat follows symbolic links, so a link to a regular file is accepted.
    // Dry runs are held to the same check.
    if (::stat(QFile::encodeName(name).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return trouble(S_ISDIR(status.st_mode) ? QStringLiteral("not changed: is a folder")
                                               : QStringLiteral("not changed: not a regular file"));
    return options.dryRun ? changeInput(name, changes, options) : changeFile(name, changes, options);
}

// Works on the files with jobs threads, handing each result to report in the
// order of the files as soon as it and all before it are done.
template <typename Report>
void forEachFile(const QStringList& files, int jobs, const std::function<FileResult(const QString&)>& work,
                 Report&& report)
{
    // Each file has its own slot in results, filled by a worker and emptied by the calling thread.
    // The vector is never resized after this, and its slots are touched only under the mutex while
    // threads run.
    const qsizetype count = files.size();
    std::vector<std::optional<FileResult>> results(static_cast<size_t>(count));
    std::atomic<qsizetype> next{0};
    std::mutex mutex;
    std::condition_variable done;
    const auto worker = [&] {
        // The atomic increment gives each index to exactly one worker. With 3 files and 2 workers,
        // the indexes 0, 1 and 2 are handed out once each, then both workers draw 3 or more and
        // stop.
        for (qsizetype n = next++; n < count; n = next++) {
            // The slow part runs outside the lock, so files are really worked on side by side.
            // That requires work to share no state that changes between calls.
            FileResult result = work(files[n]);
            const std::lock_guard lock(mutex);
            results[size_t(n)] = std::move(result);
            // One wake-up is enough, as only the calling thread waits. It may be waiting for an
            // earlier file; then its condition is still false and it sleeps again.
            done.notify_one();
        }
    };
    // There is no use for more threads than files: 8 jobs and 3 files give 3 threads. With one
    // worker the files are handled on the calling thread, each reported before the next is begun.
    const int workers = int(std::min<qsizetype>(jobs, count));
    if (workers <= 1) {
        for (qsizetype n = 0; n < count; ++n)
            report(files[n], work(files[n]));
        return;
    }
    std::vector<std::thread> threads;
    for (int n = 0; n < workers; ++n)
        threads.emplace_back(worker);
    // Results are taken in file order, whatever order they finish in. If file 2 is done before
    // file 0, it waits in its slot until 0 and 1 have been reported.
    for (qsizetype n = 0; n < count; ++n) {
        std::optional<FileResult> result;
        {
            std::unique_lock lock(mutex);
            done.wait(lock, [&] { return results[size_t(n)].has_value(); });
            result = std::move(results[size_t(n)]);
            // A moved-from optional still holds a value, so the reset is what empties the slot and
            // frees what is left in it.
            results[size_t(n)].reset();
        }
        // Called without the lock, so slow output does not hold up the workers, and only on the
        // calling thread, so report can change its counters without locking.
        report(files[n], *result);
    }
    // The threads have to be joined before the vector is destroyed, since destroying a joinable
    // std::thread ends the program. The workers also refer to this function's locals.
    for (std::thread& thread : threads)
        thread.join();
}

// Counts of 1, 0, 2 and 0 give "1 file changed, 0 unchanged, 2 refused". The last part appears
// only when something failed, so an untroubled run keeps the shorter line.
QString countLine(qsizetype changed, qsizetype unchanged, qsizetype refused, qsizetype failed)
{
    QString line = QStringLiteral("%1 file%2 changed, %3 unchanged, %4 refused")
                       .arg(changed)
                       .arg(changed == 1 ? "" : "s")
                       .arg(unchanged)
                       .arg(refused);
    if (failed > 0)
        line += QStringLiteral(", %1 not read or not written").arg(failed);
    return line;
}

} // namespace

// Checks all expressions and names first, then lets forEachFile run setFile on the files and
// gathers the results in one callback that counts, prints and settles the exit code. A usage error
// therefore returns before any menu has been touched.
int set(const QStringList& files, const Options& options)
{
    // Every change is understood before any file is read.
    QList<MenuChange> changes;
    for (const QString& expression : options.expressions) {
        QString why;
        const std::optional<MenuChange> change = MenuChange_parse(expression, why);
        if (!change)
            return usageError(QStringLiteral("set: -e \"%1\": %2").arg(expression, why));
        changes.append(*change);
    }
    // A file given twice would be read twice before either change is written.
    QSet<QString> seen;
    for (const QString& name : files) {
        // Paths are made absolute so that a relative name and the full path of the same file
        // match. "-" is kept as it is, since it names standard input and is looked up again below.
        const QString path = name == QLatin1String("-") ? name : QFileInfo(name).absoluteFilePath();
        if (seen.contains(path))
            return usageError(QStringLiteral("set: %1 is given more than once").arg(shownName(name)));
        seen.insert(path);
    }
    // A dry run writes no menu, so its texts can stay on standard output even when "-" is among
    // the files.
    const bool menuToOutput = seen.contains(QStringLiteral("-")) && !options.dryRun;
    // With the menu on standard output, the texts go to standard error.
    const auto say = [&](const QString& line) {
        if (options.quiet)
            return;
        if (menuToOutput)
            printError(line);
        else
            out().line(line);
    };

    qsizetype changed = 0, unchanged = 0, refused = 0, failed = 0;
    int code = Success;
    QJsonArray list;
    // Zero or less means the number was not given and the core count is used; the lower bound of 1
    // keeps at least one worker.
    const int jobs = options.jobs > 0 ? options.jobs : std::max(1, QThread::idealThreadCount());
    forEachFile(files, jobs, [&](const QString& name) { return setFile(name, changes, options); },
                [&](const QString& name, const FileResult& result) {
                    const QString shown = shownName(name);
                    switch (result.status) {
                    case FileResult::Changed: ++changed; break;
                    case FileResult::Unchanged: ++unchanged; break;
                    case FileResult::Refused:
                        ++refused;
                        // Taking the larger code keeps a refusal from hiding an earlier trouble:
                        // once a file has failed with 2, a later refusal leaves it at 2.
                        code = std::max<int>(code, Failure);
                        break;
                    case FileResult::Trouble:
                        ++failed;
                        code = UsageError;
                        // Goes out directly and not through say, so the quiet option does not drop
                        // it here. The returned value is ignored because code was already set on
                        // the line before.
                        problem(shown, result.trouble, 0);
                        break;
                    }
                    // Not empty only for "-", changed or passed through as it came. A refused menu
                    // sends nothing, so the receiving end of a pipe gets no menu.
                    if (!result.menu.isEmpty() && !writeBytesTo(QStringLiteral("-"), result.menu))
                        code = UsageError;
                    if (options.json) {
                        const bool ok = result.status == FileResult::Changed || result.status == FileResult::Unchanged;
                        QJsonObject json;
                        insertFileName(json, name);
                        json.insert("ok", ok);
                        // The reason is null for a file that went well. Several refusals are
                        // joined into one text here and also given one by one under "refusals".
                        json.insert("reason", ok ? QJsonValue()
                                                 : QJsonValue(result.status == FileResult::Refused
                                                                  ? result.refusals.join(QStringLiteral("; "))
                                                                  : result.trouble));
                        json.insert("status", QLatin1String(statusName(result.status)));
                        if (result.status == FileResult::Refused)
                            json.insert("refusals", QJsonArray::fromStringList(result.refusals));
                        if (options.dryRun && result.status == FileResult::Changed) {
                            // As cbrtool diff --json gives them.
                            QJsonArray differences;
                            for (const MenuDifference& d : result.differences)
                                differences.append(QJsonObject{{"what", d.what}, {"field", d.field}, {"a", d.aValue},
                                                               {"b", d.bValue}, {"aText", d.a}, {"bText", d.b}});
                            json.insert("differences", differences);
                        }
                        list.append(json);
                        // In JSON mode the file's entry is kept for the summary and the text lines
                        // below are skipped, so the two forms do not mix.
                        return;
                    }
                    for (const QString& refusal : result.refusals)
                        say(shown + QStringLiteral(": ") + refusal);
                    // The five texts are put in by a single arg call, so a percent sign in a file
                    // name or a value is not taken for a placeholder.
                    for (const MenuDifference& d : result.differences)
                        say(QStringLiteral("%1: %2: %3: %4 -> %5").arg(shown, d.what, d.field, d.a, d.b));
                    // Flushing after each file shows its lines as soon as its turn is done,
                    // instead of at the end of a long run.
                    if (!menuToOutput)
                        out().flush();
                });
    // The JSON is one object printed after the last file, because it holds the totals together
    // with the list. Quiet drops it entirely and leaves the exit code as the answer.
    if (options.json) {
        if (!options.quiet) {
            const QJsonObject summary{{"dryRun", options.dryRun}, {"changed", changed}, {"unchanged", unchanged},
                                      {"refused", refused},       {"trouble", failed},  {"files", list}};
            const QByteArray json = QJsonDocument(summary).toJson();
            // Follows the same rule as say: standard output then carries the menu, and text mixed
            // into it would spoil the file.
            if (menuToOutput)
                std::fwrite(json.constData(), 1, size_t(json.size()), stderr);
            else
                out().write(json);
        }
    } else {
        say(countLine(changed, unchanged, refused, failed));
    }
    return code;
}

// A const object at namespace scope is local to its source file by default; extern makes this one
// visible to the rest of the program. The exits texts stand in the order of the codes 0, 1 and 2,
// and the key names and ranges in the help have to be kept in step with what MenuChange_parse and
// MenuChange_applyAll accept.
extern const Command kSetCommand = {
    .name = "set",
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
    .exits = {"nothing was refused", "a file was refused, or the editor would not open it",
              "a file could not be read or written"},
    .maxFiles = kManyFiles,
    .takes = Expression | DryRun | Jobs | Json | Language | Timeout,
    .needs = Expression,
    .run = set};

} // namespace CbrTool
