// What cbrtool prints, and where.
#include "Console.h"

#include "menufile/FilePath.h"

#include "CbrTool.h"
#include "report/MenuReport.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace CbrTool {

bool OutputStream::write(const QByteArray& bytes)
{
    if (!bytes.isEmpty() && std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout)
                                != std::size_t(bytes.size()))
        note(errno);
    return ok();
}

bool OutputStream::flush()
{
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
    if (error == EPIPE) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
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

namespace {

QString escaped(const QByteArray& bytes)
{
    QString text;
    for (qsizetype n = 0; n < bytes.size();) {
        // The longest piece from n that is UTF-8 text, else one byte as \xHH.
        qsizetype end = bytes.size();
        while (end > n) {
            const QByteArray piece = bytes.mid(n, end - n);
            if (QString::fromUtf8(piece).toUtf8() == piece)
                break;
            --end;
        }
        if (end > n) {
            text += QString::fromUtf8(bytes.mid(n, end - n));
            n = end;
        } else {
            text += QStringLiteral("\\x%1").arg(uint8_t(bytes[n]), 2, 16, QLatin1Char('0'));
            ++n;
        }
    }
    return text;
}

} // namespace

QString argumentText(const char* word)
{
    return FilePath_fromBytes(word);
}

QString shownFile(const QString& name)
{
    return FilePath_hasRawBytes(name) ? escaped(FilePath_bytes(name)) : name;
}

QString shownName(const QString& name)
{
    return name == QLatin1String("-") ? QStringLiteral("standard input") : shownFile(name);
}

QString shownOutput(const QString& name)
{
    return name == QLatin1String("-") ? QStringLiteral("standard output") : shownFile(name);
}

QString readerMessageText(const QString& message)
{
    return MenuReport_readerMessageText(message);
}

QString verdictText(const MenuFileVerdict& verdict)
{
    if (verdict.read)
        return QStringLiteral("OK");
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
