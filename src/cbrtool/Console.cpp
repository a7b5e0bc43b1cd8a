// What cbrtool prints, and where.
#include "Console.h"

#include "menufile/FilePath.h"

#include "CbrTool.h"
#include "report/MenuReport.h"
#include "shown/ShownText.h"

#include <QJsonObject>

#include <QHash>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace CbrTool {

// Sends the bytes to stdout's own buffer, where a short count marks a failure. The return value is
// ok(), so once an error has been kept this stays false, even when the later write itself
// succeeds.
bool OutputStream::write(const QByteArray& bytes)
{
    if (!bytes.isEmpty() && std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout)
                                != std::size_t(bytes.size()))
        note(errno);
    return ok();
}

bool OutputStream::flush()
{
    // fwrite may only have filled the buffer, so an error such as a full disk can first show here.
    if (std::fflush(stdout) != 0)
        note(errno);
    return ok();
}

QString OutputStream::problem() const
{
    return QString::fromLocal8Bit(std::strerror(error_));
}

void OutputStream::note(int error)
{
    // The default action is put back first, so that the raised signal ends the process even where
    // SIGPIPE was being ignored; with it ignored, the write reports EPIPE instead.
    if (error == EPIPE) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    // The first error is the one kept, since later ones tend to follow from it. An errno of 0
    // becomes EIO, because a stored 0 would make ok() report success.
    if (error_ == 0)
        error_ = error ? error : EIO;
}

OutputStream& out()
{
    static OutputStream instance;
    return instance;
}

void printError(const QString& text)
{
    const QByteArray bytes = (QStringLiteral("cbrtool: ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

QString argumentText(const char* word)
{
    return FilePath_fromBytes(word);
}

QByteArray fileNameBytes(const QString& name)
{
    return FilePath_bytes(name);
}

QString shownFile(const QString& name)
{
    // Names already shown pass through as they are: messages are given
    // either the name or its shown form, and a name is escaped once.
    static QSet<QString> shown;
    if (shown.contains(name))
        return name;
    const QString text = ShownText_fileName(fileNameBytes(name));
    // Only a text that differs from its name is remembered. Without this a shown name passed in
    // again would have its backslashes escaped a second time.
    if (text != name)
        shown.insert(text);
    return text;
}

void insertFileName(QJsonObject& json, const QString& name)
{
    const QByteArray bytes = fileNameBytes(name);
    json.insert("file", name == QLatin1String("-") ? QStringLiteral("-") : QString::fromUtf8(bytes));
    if (const QString hex = ShownText_bytesUnlessText(bytes); !hex.isEmpty())
        json.insert("fileBytes", hex);
}

QString shownName(const QString& name)
{
    return name == QLatin1String("-") ? QStringLiteral("standard input") : shownFile(name);
}

QString shownOutput(const QString& name)
{
    return name == QLatin1String("-") ? QStringLiteral("standard output") : shownFile(name);
}

QString readerMessageText(const QString& message, int image)
{
    return MenuReport_readerMessageText(message, image);
}

QString verdictText(const MenuFileVerdict& verdict)
{
    if (verdict.read)
        return QStringLiteral("OK");
    // With neither a message nor a picture to blame, the reason stands alone, without the image
    // suffix.
    if (verdict.message.isEmpty())
        return verdict.reason;
    return verdict.image < 0 ? verdict.message : verdict.message + QStringLiteral(" (image %1)").arg(verdict.image);
}

int problem(const QString& file, const QString& what, int code)
{
    printError(shownFile(file) + QStringLiteral(": ") + what);
    return code;
}

int usageError(const QString& what)
{
    printError(what + QStringLiteral("\nRun \"cbrtool --help\" for the commands."));
    return UsageError;
}

} // namespace CbrTool
