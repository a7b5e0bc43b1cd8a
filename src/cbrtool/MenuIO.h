// Reading a menu the way the editor reads it, and writing what a command makes:
// to a file, a device, a FIFO or standard output.
#pragma once

#include "Options.h"
#include "menu/FreshDocument.h"
#include "menufile/MenuFileMap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace CbrTool {

// A menu read into a document the way the editor reads it.
struct Loaded {
    enum State { Read, Refused, Trouble } state = Trouble;
    QStringList messages; // the reader's
    int messageImage = -1; // the image (from 0) the reader's message is about
    QString reason;       // why, when it said nothing or could not start
    std::optional<MenuRevision> revision;
    QString why() const;
};

Loaded load(const QString& name, FreshDocument& document, const Options& options);
// The same, from the bytes of the input name already read.
Loaded loadBytes(const QString& name, QByteArrayView bytes, FreshDocument& document);

// For the commands that need a menu the editor opens: false, with the problem
// printed and code set, when it does not read.
bool loadOrComplain(const QString& name, FreshDocument& document, const Options& options, int& code);

// Writes bytes to outName ("-" for standard output) as the core's writer puts
// bytes at a path (FileSave_write): a regular file replaced or written in
// place, a device, a FIFO or standard output sent the bytes within --timeout;
// false, with the problem printed, when they could not all be written.
bool writeBytesTo(const QString& outName, const QByteArray& bytes);

// Whether a and b name the same existing regular file, links followed: a
// command that reads the one and writes the other changes that file where it lies.
bool namesSameFile(const QString& a, const QString& b);

// Changes the regular file name where it lies, as one step: its bytes are
// read under the lock its write takes (FileSave_update), so that a save by
// another program never falls between the read and the write. change is
// given the bytes and gives the bytes to write, or nothing: then, when it
// refused the file, it has said why and returns its exit code in code.
// reportWrite tells what came of the write and gives the exit code. A file
// that cannot be locked or read is said so: 2.
using InPlaceChange = std::function<std::optional<QByteArray>(QByteArrayView bytes, int& code)>;
int changeInPlace(const QString& name, const InPlaceChange& change,
                  const std::function<int(const FileProblem&)>& reportWrite);

// What is said of a file that a change in place did not get to read:
// "not read: cannot be opened: ...", "not written: Can not save file. ... is
// being saved by another program; ...", "not changed: is a folder".
QString unreadFileText(const FileProblem& problem);

// Writes the menu through the editor's writer: 0; 1 when the writer refuses the
// menu (an unnamed group, no images); 2 when the file cannot be made or
// written (a full disk, a folder, a FIFO whose reader stops within --timeout).
int writeMenu(const QString& outName, FreshDocument& document, int inputLanguage);
// What writeMenu tells of the writer's problem (existed: whether outName was
// an existing file), and its exit code.
int reportMenuWrite(const QString& outName, const FileProblem& problem, bool existed);
// What writeBytesTo tells of the problem: whether the bytes were all written.
bool reportBytesWrite(const QString& outName, const FileProblem& problem);

} // namespace CbrTool
