// Putting bytes at a path, knowing nothing of what they are: the one way the
// program writes a file. A regular file is replaced, keeping what the user
// had, or written in place after a private copy of its content is made; a
// FIFO, a character device or standard output is sent the bytes, within the
// stream wait.
#pragma once

#include "menufile/FileProblem.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

enum class DashIs { AFileName, StandardOutput };

// Writes bytes to the file named fileName (bytes as FilePath carries them).
//
// A link is followed to its file and stays. An existing regular file is
// locked (flock) for the whole save, so two writers of it, in this process or
// another, take turns; one that cannot get the lock within the lock wait
// gives up (Busy). A file with one name whose owner, group, mode, access list
// and extended attributes the new file can keep is replaced by a file made
// beside it, named only once every byte is on disk and read back; any other
// existing file (more names, an owner the process cannot give, attributes
// that cannot be set, a folder that takes no new file) is written in place
// after a complete private copy of its content is made (see PreviousCopy.h),
// and a failed write puts that content back. A failure leaves the previous
// file as it was (WriteFailed), unless the content could not be put back
// (NotRestored, naming the copy). A new file appears only whole. A FIFO or a
// character device is written as it is, waiting at most the stream wait for
// a reader and for each step of progress; "-" with DashIs::StandardOutput is
// standard output, refused when it is a terminal.
FileProblem FileSave_write(const QString& fileName, const QByteArray& bytes, DashIs dash = DashIs::AFileName);

// What a change of a file makes of its content: the bytes to write in its
// place, or nothing to leave the file as it is.
using FileRevision = std::function<std::optional<QByteArray>(QByteArrayView current)>;

// Changes the existing regular file fileName (links followed) as one step:
// takes the lock every save of the file takes (waiting as FileSave_write
// waits), reads at most readLimit bytes of the file it then names, hands them
// to revise and writes what revise gives as FileSave_write writes, the lock
// held from the read to the end of the write. So no other save of the file
// falls between what was read and what is written, and a file replaced while
// the lock was awaited is read as it is then. revise is not called when the
// name gives no regular file (CannotOpen, Unresolvable, Unsupported), the lock
// is not had (Busy, KeptReplaced) or the file cannot be read (CannotRead). A
// file that can be read but not written is read; what revise gives for it
// is refused as FileSave_write refuses it (CannotOpen).
FileProblem FileSave_update(const QString& fileName, qsizetype readLimit, const FileRevision& revise);

// How long a save waits for another writer of the same file; 10 seconds unless set.
void FileSave_setLockWait(int milliseconds);
int FileSave_lockWait();

// The copy of fileName's previous content that an in-place save made and did
// not remove, because the writer ended before the new content was complete:
// its path, or empty when there is none. Looking for the copies of many files
// through one finder lists each folder once.
namespace PreviousCopy { class Finder; }
QString FileSave_copyOf(const QString& fileName, PreviousCopy::Finder& finder);

// Building blocks of the copies and of the files made for a replace.
void SaveTarget_randomBytes(void* data, std::size_t size);
// A new file of mode (0600 unless given, less the umask) in folder, unnamed
// (named false) where the file system allows it, else under a fresh name from
// nextName, made with O_EXCL and O_NOFOLLOW; -1 with errno's value in error.
int SaveTarget_createPrivate(const QByteArray& folder, const std::function<QByteArray()>& nextName, bool& named,
                             int& error, mode_t mode = 0600);
// Gives the unnamed file behind fd a fresh name from nextName in folder.
bool SaveTarget_linkUnnamed(int fd, const QByteArray& folder, const std::function<QByteArray()>& nextName, int& error);
// Gives the file folder/name a second, fresh name from nextName in folder.
bool SaveTarget_linkNamed(const QByteArray& folder, const QByteArray& name, const std::function<QByteArray()>& nextName,
                          int& error);
// Removes folder/name when that name still is the file behind fd.
void SaveTarget_unlinkIfSame(const QByteArray& folder, const QByteArray& name, int fd);
