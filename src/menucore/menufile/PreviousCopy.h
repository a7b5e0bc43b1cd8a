// The whole copy of a file's previous content that an in-place save makes
// first: named after the file's device and inode, beside the file or in the
// temporary folder, so every writer of the file under any of its names finds
// the copy another one left. Used by the menu file writer.
#pragma once

#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace PreviousCopy {

// Writes all of data at the descriptor's position; false with errno's value in
// error when the system refuses a part of it.
bool writeAll(int fd, const char* data, qsizetype size, int& error);

// Complete copies (complete) or copies left unfinished of the file at path with info.
QStringList backupsOf(const QString& path, const struct stat& info, bool complete);
void removeAll(const QStringList& paths);

// A complete copy of the content behind fd, on disk, under its own name only
// once whole; its path, or empty with the system's reason in why.
QString makeBackup(const QString& path, int fd, const struct stat& info, QString& why);

// Whether the content behind fd reads as a menu file.
bool readsAsMenu(int fd);

// Puts the content of backup back into the file behind fd; true when all of it is there.
bool restoreFrom(const QString& backup, int fd);

} // namespace PreviousCopy
