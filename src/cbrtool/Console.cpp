// What cbrtool prints, and where.
#include "Console.h"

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

// Names reached through a handle, and the bytes they were given as.
QHash<QString, QByteArray>& handleNames()
{
    static QHash<QString, QByteArray> names;
    return names;
}

// Names that are not text and name nothing there yet.
QSet<QString>& unreachableNames()
{
    static QSet<QString> names;
    return names;
}

// A handle that reaches path without opening it for reading or writing.
int pathHandle(const QByteArray& path)
{
    return ::open(path.constData(), O_PATH | O_CLOEXEC);
}

} // namespace

QString argumentText(const char* word)
{
    const QByteArray bytes(word);
    const QString text = QString::fromLocal8Bit(bytes);
    if (text.toLocal8Bit() == bytes)
        return text;
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray base = bytes.mid(slash + 1);
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : bytes.left(slash);
    QString reached;
    if (const bool baseIsText = !base.isEmpty() && QString::fromLocal8Bit(base).toLocal8Bit() == base; baseIsText) {
        // The folder through a handle, the name in it as text: a file there
        // can be read, made or replaced.
        if (const int handle = pathHandle(folder); handle >= 0)
            reached = QStringLiteral("/proc/self/fd/%1/").arg(handle) + QString::fromLocal8Bit(base);
    } else if (const int handle = pathHandle(bytes); handle >= 0) {
        reached = QStringLiteral("/proc/self/fd/%1").arg(handle); // the file itself, to be read
    }
    if (reached.isEmpty()) {
        unreachableNames().insert(text);
        handleNames().insert(text, bytes); // shown as given, at least
        return text;
    }
    handleNames().insert(reached, bytes);
    return reached;
}

bool isUnreachable(const QString& name)
{
    return unreachableNames().contains(name);
}

QByteArray fileNameBytes(const QString& name)
{
    return handleNames().value(name, name.toLocal8Bit());
}

QString shownFile(const QString& name)
{
    // Names already shown pass through as they are: messages are given
    // either the name or its shown form, and a name is escaped once.
    static QSet<QString> shown;
    if (shown.contains(name))
        return name;
    const QString text = ShownText_fileName(fileNameBytes(name));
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

QString readerMessageText(const QString& message)
{
    return MenuReport_readerMessageText(message);
}

QString verdictText(const MenuFileVerdict& verdict)
{
    if (verdict.read)
        return QStringLiteral("OK");
    return verdict.message.isEmpty() ? verdict.reason : readerMessageText(verdict.message);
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
