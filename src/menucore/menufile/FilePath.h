// File names as the system has them: bytes, whatever text they make.
//
// A name travels through the program in a QString without loss: the bytes
// that are UTF-8 text are that text, and every other byte b is kept as the
// lone code unit U+DC00 + b (U+DC80 to U+DCFF), which no text ever holds on
// its own. Every open, stat and rename of the core takes the bytes back with
// FilePath_bytes, so "caf\xe9.cbr" opens "caf\xe9.cbr" and never
// "caf\uFFFD.cbr".
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The name whose bytes are bytes.
QString FilePath_fromBytes(QByteArrayView bytes);
// The bytes of a name made by FilePath_fromBytes (or of any text, as UTF-8).
QByteArray FilePath_bytes(const QString& name);
// Whether the name holds bytes that are not UTF-8 text.
bool FilePath_hasRawBytes(const QString& name);
// A program's command line, each word as a name: what argv holds after the
// application has taken its own options out of it.
QStringList FilePath_arguments(int argc, const char* const* argv);

// Opens the file the name's bytes name for reading, without waiting at the
// opening for a FIFO's writer (reads then block as usual); -1 with errno set.
int FilePath_openForReading(const QString& name);
