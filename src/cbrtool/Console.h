// What cbrtool prints: results to standard output through one buffer whose
// failures are kept, problems to standard error as "cbrtool: FILE: what went
// wrong".
#pragma once

#include "menufile/MenuFileMap.h"
#include "menufile/MessageSink.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace CbrTool {

// Standard output through one buffer, with its failures kept: a full disk makes
// the run fail. A reader that closed the pipe (head) ends the run at once and
// quietly, by the signal that ends the common tools in that case.
class OutputStream {
public:
    bool write(const QByteArray& bytes);
    bool text(const QString& text) { return write(text.toUtf8()); }
    bool line(const QString& text) { return write((text + QLatin1Char('\n')).toUtf8()); }
    // After each file, so that what was printed stays printed.
    bool flush();
    bool ok() const { return error_ == 0; }
    QString problem() const;
    // The failure has been told already; it is not told again at the end.
    void markReported() { reported_ = true; }
    bool reported() const { return reported_; }

private:
    void note(int error);
    int error_ = 0;
    bool reported_ = false;
};

OutputStream& out();

// "cbrtool: " and text on standard error.
void printError(const QString& text);

// How a file name given as "-" is shown.
QString shownName(const QString& name);   // standard input
QString shownOutput(const QString& name); // standard output

// Why the reader refuses a file: its own message, or the reason where it says
// nothing; "OK" when it reads. The reader counts images from 1 in its message
// ("Image# 6"); the number from 0, as cbrtool counts them, follows it: "(image 5)".
QString verdictText(const MenuFileVerdict& verdict);
// image: the image (from 0) the message is about, or -1.
QString readerMessageText(const QString& message, int image);

// A word of the command line, its bytes kept as FilePath carries them, so that
// a file name that is not UTF-8 text opens the file it names
// (FilePath_bytes gives the bytes back).
QString argumentText(const char* word);
// The bytes a file name was given as.
QByteArray fileNameBytes(const QString& name);
// How a file name is shown in text: as given, quoted and escaped when it holds
// a byte that is not plain UTF-8 text, a control character, a backslash or a
// double quote, so that one line is one file.
QString shownFile(const QString& name);
// A file name in JSON: "file" its text, and "fileBytes" its bytes in
// hexadecimal when they are not UTF-8 text.
void insertFileName(QJsonObject& json, const QString& name);

// "cbrtool: FILE: what went wrong"; returns code.
int problem(const QString& file, const QString& what, int code);

// A command line that was not understood: what, and where the commands are told.
int usageError(const QString& what);

// Collects what an operation shows the user.
class ConsoleSink : public MessageSink {
public:
    void showMessage(const QString& text, const QString&, MessageIcon) override { messages.append(text); }
    QStringList messages;
};

} // namespace CbrTool
