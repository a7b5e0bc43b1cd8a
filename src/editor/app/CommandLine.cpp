// The editor's command line: help, version and the menu file to open.
#include "app/CommandLine.h"

#include "app/frmMain.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace CommandLine {
namespace {

const char kProgram[] = "fryer-menu-editor";

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

bool isHelp(const QString& argument)
{
    return argument == QLatin1String("-h") || argument == QLatin1String("--help");
}

bool isVersion(const QString& argument)
{
    return argument == QLatin1String("-v") || argument == QLatin1String("--version");
}

// The toolkit's own options, which the application object takes (with one
// dash or two, the value after "=" or as the next argument).
const char* const kToolkitOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "session", "display", "geometry", "title", "name", "style", "stylesheet", "qmljsdebugger",
};
const char* const kToolkitFlags[] = { "reverse", "widgetcount", "nograb", "dograb", "sync" };

// The arguments without the toolkit's own options and their values.
QStringList withoutToolkitOptions(const QStringList& arguments)
{
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--")) {
            left += arguments.mid(i);
            break;
        }
        QString name = argument.startsWith(QLatin1String("--")) ? argument.mid(2)
                     : argument.startsWith(QLatin1Char('-'))    ? argument.mid(1)
                                                                : QString();
        const bool valueAttached = name.contains(QLatin1Char('='));
        name = name.section(QLatin1Char('='), 0, 0);
        const auto named = [&name](const char* option) { return name == QLatin1String(option); };
        if (std::any_of(std::begin(kToolkitOptionsWithValue), std::end(kToolkitOptionsWithValue), named)) {
            if (!valueAttached)
                ++i;
        } else if (!std::any_of(std::begin(kToolkitFlags), std::end(kToolkitFlags), named)) {
            left << argument;
        }
    }
    return left;
}

// What a command line that is not understood gets: the reason and the usage.
int refuse(const QString& problem)
{
    print(stderr, QStringLiteral("%1: %2\nUsage: %1 [FILE]\nRun \"%1 --help\" for the options.\n")
                      .arg(QLatin1String(kProgram), problem));
    return 2;
}

} // namespace

Request parse(const QStringList& arguments)
{
    Request request;
    bool optionsEnded = false;
    QStringList files;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && isHelp(argument)) {
            return { Request::Action::Help, {}, {} };
        } else if (!optionsEnded && isVersion(argument)) {
            return { Request::Action::Version, {}, {} };
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            request = { Request::Action::Error, {}, QStringLiteral("unknown option %1").arg(argument) };
        } else {
            files << argument;
        }
    }
    if (request.action == Request::Action::Error)
        return request;
    if (files.size() > 1)
        return { Request::Action::Error, {}, QStringLiteral("one menu file at most, not %1").arg(files.size()) };
    request.fileName = files.value(0);
    return request;
}

QString helpText()
{
    return QStringLiteral(
        "Usage: %1 [FILE]\n"
        "Edits the menu of a fryer controller: its products, product groups and\n"
        "lanes, saved as one .cbr menu file.\n"
        "\n"
        "Without FILE the editor starts with DefaultMenu.cbr from the folder of its\n"
        "executable, or with its built-in default menu when there is none. With FILE\n"
        "it then opens that menu file as File > Open does: a file that cannot be read\n"
        "is reported and the startup menu is kept.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this help and exit.\n"
        "  -v, --version  Show the program version and exit.\n"
        "\n"
        "The toolkit's own options (-platform, -display, -style ...) are accepted as well.\n")
        .arg(QLatin1String(kProgram));
}

QString versionText()
{
    return QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram), frmMain::kProgramVersion);
}

std::optional<int> answerWithoutWindow(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Answered before any display is opened, so that none is needed: the
    // toolkit's own options are left for the application object.
    const Request request = parse(withoutToolkitOptions(arguments));
    if (request.action == Request::Action::Help) {
        print(stdout, helpText());
        return 0;
    }
    if (request.action == Request::Action::Version) {
        print(stdout, versionText());
        return 0;
    }
    if (request.action == Request::Action::Error)
        return refuse(request.problem);
    return std::nullopt;
}

std::optional<int> check(const QStringList& argumentsWithProgram, QString& fileName)
{
    const Request request = parse(argumentsWithProgram.mid(1));
    if (request.action == Request::Action::Error)
        return refuse(request.problem);
    fileName = request.fileName;
    return std::nullopt;
}

void openAfterStartup(frmMain& window, const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    // The document keeps the full path, as the open dialog gives it. Queued, so
    // that the window is up and any message of the reader shows over it. A
    // file that cannot be read leaves the startup menu as start-up loaded it.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QTimer::singleShot(0, &window, [&window, path] { window.openMenuFileFrom(path, true); });
}

} // namespace CommandLine
