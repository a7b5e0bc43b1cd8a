// Reading a menu the way the editor reads it, and writing what a command makes.
#include "MenuIO.h"

#include "CbrTool.h"
#include "Console.h"
#include "menufile/MenuFile.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"
#include "menufile/ReadProblem.h"

#include "menufile/FilePath.h"

#include <cerrno>

#include <sys/stat.h>

namespace CbrTool {

// Reads a menu into a document and carries a command's output back to a file or stream, turning
// each failure into words and an exit code. On the way in, load gathers the bytes, loadBytes
// parses them and fills a Loaded, and loadOrComplain prints what Loaded::why makes of it. On the
// way out, writeBytesTo, writeMenu and changeInPlace flush the print buffer first, call the
// writer, and leave the wording to a report function that takes the resulting FileProblem.
QString Loaded::why() const
{
    QStringList shown;
    // messageImage belongs to the reader's own message, which comes first; a later entry, such as
    // the note about a kept copy, gets -1.
    for (const QString& message : messages)
        shown.append(readerMessageText(message, shown.isEmpty() ? messageImage : -1));
    return messages.isEmpty() ? reason : shown.join(QStringLiteral("; "));
}

Loaded load(const QString& name, FreshDocument& document, const Options& options)
{
    // The state starts as Trouble, so the Trouble branch below has only the reason to fill in.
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
    // What came is read from memory: a stream can be read only once, and a
    // file is then read as it was, whatever happens to it meanwhile.
    return loadBytes(name, input.held(), document);
}

Loaded loadBytes(const QString& name, QByteArrayView bytes, FreshDocument& document)
{
    Loaded loaded;
    // Taken before parsing, so a refused menu has a revision too; one that load gives up on has
    // none.
    loaded.revision = MenuFileMap_revision(bytes);
    const ReadProblem problem = MenuFile_readBytes(bytes, document.view());
    const bool read = problem.ok();
    // A message is kept whether or not the read succeeded. The state below comes from problem.ok()
    // alone, so messages may accompany a menu that was read.
    if (const QString text = ReadProblem_text(problem); !text.isEmpty()) {
        loaded.messages.append(text);
        loaded.messageImage = problem.image();
    }
    loaded.state = read ? Loaded::Read : Loaded::Refused;
    // A refusal without a message would leave why() with nothing to say, so the reason is taken
    // from a verdict on the same bytes.
    if (!read && loaded.messages.isEmpty()) {
        MenuBytesView held(bytes);
        const MenuFileVerdict verdict = MenuFileMap_verdict(held);
        loaded.reason = verdict.reason.isEmpty() ? verdict.message : verdict.reason;
    }
    // Where an in-place save did not finish, the copy it made.
    if (const QString copy = read || name == QLatin1String("-") ? QString() : MenuFile_backupOf(name); !copy.isEmpty()) {
        // Reached only for a refused input other than standard input. The note must join whichever
        // text why() will show: it passes over reason as soon as there is one message.
        const QString kept = QStringLiteral("a copy from before a save that did not finish is kept in ") + shownFile(copy);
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
    // Trouble in getting the bytes gives 2, a menu the reader refuses gives 1. On success code is
    // left as it was.
    code = problem(shownName(name), QStringLiteral("not read: ") + loaded.why(),
                   loaded.state == Loaded::Trouble ? UsageError : Failure);
    return false;
}

namespace {

// What follows "not written: " for a problem of the bytes' way to the file.
QString whyNotWritten(const FileProblem& problem)
{
    using Kind = FileProblem::Kind;
    switch (problem.kind) {
    case Kind::NoReader:
        // Divided as a double, so that 1500 ms shows as 1.5 and 10000 ms as 10.
        return QStringLiteral("no reader came within %1 seconds").arg(problem.waitMs / 1000.0);
    case Kind::Unresolvable:
        return QStringLiteral("cannot be resolved: ") + problem.reason();
    case Kind::Unsupported:
        return problem.systemError == EISDIR ? QStringLiteral("is a folder") : FileProblem_text(problem);
    case Kind::CannotOpen:
    case Kind::WriteFailed:
        return problem.reason();
    default:
        return FileProblem_text(problem);
    }
}

bool sentToStream(const FileProblem& problem)
{
    using Kind = FileProblem::Kind;
    // The last three kinds count as a stream even when toStream is not set.
    return problem.toStream || problem.kind == Kind::Terminal || problem.kind == Kind::NoReader
        || problem.kind == Kind::ReaderStopped;
}

} // namespace

bool writeBytesTo(const QString& outName, const QByteArray& bytes)
{
    // What was printed before goes first.
    out().flush();
    return reportBytesWrite(outName, FileSave_write(outName, bytes, DashIs::StandardOutput));
}

bool reportBytesWrite(const QString& outName, const FileProblem& problem)
{
    if (problem.ok())
        return true;
    // The qualified name is needed because the parameter hides the function problem. The exit code
    // given here is not used: the caller gets false and chooses its own.
    CbrTool::problem(shownOutput(outName), QStringLiteral("not written: ") + whyNotWritten(problem), 0);
    return false;
}

// Writes the menu through the editor's writer: 0; 1 when the writer refuses the
// menu; 2 when the file cannot be made or written.
int writeMenu(const QString& outName, FreshDocument& document, int inputLanguage)
{
    struct stat before {};
    // Must come before the save, which may itself create the file; afterwards a new file would
    // look like a previous one that was kept.
    const bool existed = ::stat(FilePath_bytes(outName).constData(), &before) == 0;
    out().flush();
    return reportMenuWrite(outName, MenuFile_save(outName, document.view(), inputLanguage, DashIs::StandardOutput),
                           existed);
}

int reportMenuWrite(const QString& outName, const FileProblem& problem, bool existed)
{
    const QString shown = shownOutput(outName);
    switch (problem.kind) {
    case FileProblem::Kind::None:
        return Success;
    // This kind and ImageCount are about the menu itself and give 1; the other failures below are
    // about the destination and give 2.
    case FileProblem::Kind::EmptyGroupName:
        return CbrTool::problem(shown, QStringLiteral("not written: ") + FileProblem_text(problem), Failure);
    case FileProblem::Kind::ImageCount:
        return CbrTool::problem(shown, QStringLiteral("not written: the menu holds %1 images (1 to %2 can be written)")
                                           .arg(problem.index)
                                           .arg(kMaxImageCount),
                                Failure);
    default:
        break;
    }
    // Asked before the general message, so that a stream gets the wording of whyNotWritten and
    // never the claim that a previous file is kept.
    if (sentToStream(problem))
        return CbrTool::problem(shown, QStringLiteral("not written: ") + whyNotWritten(problem), UsageError);
    if (problem.hasMessage())
        return CbrTool::problem(shown, QStringLiteral("not written: ") + FileProblem_text(problem), UsageError);
    // A write that fails part-way (a full disk, a file-size limit) leaves the
    // previous file as it was: the writer's clean failure. The file could not
    // be written, as the exit code says.
    const QString why = problem.reason();
    // Both texts go in through one arg call, so a percent sign within the system's reason is not
    // taken for a place marker.
    return CbrTool::problem(shown, QStringLiteral("not written: a record could not be written (%1)%2")
                                       .arg(why.isEmpty() ? QStringLiteral("the device refused it") : why,
                                            existed ? QStringLiteral("; the previous file is kept") : QString()),
                            UsageError);
}

bool namesSameFile(const QString& a, const QString& b)
{
    if (a == QLatin1String("-") || b == QLatin1String("-"))
        return false;
    struct stat first {};
    struct stat second {};
    // Device and inode together identify a file, so two hard links count as the same one. With
    // those equal, checking the type of the first is enough. A name that cannot be looked up gives
    // false.
    return ::stat(FilePath_bytes(a).constData(), &first) == 0 && ::stat(FilePath_bytes(b).constData(), &second) == 0
        && S_ISREG(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

QString unreadFileText(const FileProblem& problem)
{
    using Kind = FileProblem::Kind;
    switch (problem.kind) {
    case Kind::CannotOpen:
    case Kind::Unresolvable:
        return QStringLiteral("not read: cannot be opened: ") + problem.reason();
    case Kind::CannotRead:
        return QStringLiteral("not read: cannot be read: ") + problem.reason();
    case Kind::Unsupported:
        return problem.systemError == EISDIR ? QStringLiteral("not changed: is a folder")
                                             : QStringLiteral("not changed: not a regular file");
    default:
        return QStringLiteral("not written: ") + FileProblem_text(problem);
    }
}

int changeInPlace(const QString& name, const InPlaceChange& change,
                  const std::function<int(const FileProblem&)>& reportWrite)
{
    // Set only when FileSave_update hands over the bytes, which separates a file never read from
    // one that was read and then refused or not written.
    bool read = false;
    int code = Success;
    out().flush();
    const FileProblem problem = FileSave_update(name, MenuInput::kLargestMenuFile, [&](QByteArrayView bytes) {
        read = true;
        return change(bytes, code);
    });
    if (!read)
        return CbrTool::problem(shownName(name), unreadFileText(problem), UsageError);
    // A code set by change wins over the write's outcome, since nothing was meant to be written
    // then; otherwise reportWrite decides, also when the write succeeded.
    return code != Success ? code : reportWrite(problem);
}

} // namespace CbrTool
