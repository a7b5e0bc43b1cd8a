// What cbrtool prints, and where.
#include "Console.h"

#include "CbrTool.h"

#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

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

QString shownName(const QString& name)
{
    return name == QLatin1String("-") ? QStringLiteral("standard input") : name;
}

QString shownOutput(const QString& name)
{
    return name == QLatin1String("-") ? QStringLiteral("standard output") : name;
}

QString readerMessageText(const QString& message)
{
    static const QRegularExpression image(QStringLiteral("^File read failed\\. Image# (\\d+) "));
    const QRegularExpressionMatch match = image.match(message);
    if (!match.hasMatch())
        return message;
    return message + QStringLiteral(" (image %1)").arg(match.captured(1).toInt() - 1);
}

QString verdictText(const MenuFileVerdict& verdict)
{
    if (verdict.read)
        return QStringLiteral("OK");
    return verdict.message.isEmpty() ? verdict.reason : readerMessageText(verdict.message);
}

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

} // namespace CbrTool
