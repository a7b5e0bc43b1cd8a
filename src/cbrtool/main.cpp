// Entry point of cbrtool, the command-line companion of the menu editor.
#include "CbrTool.h"
#include "Console.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <QDir>

#include <cerrno>
#include <csignal>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // A file-size limit or a closed pipe ends a write with an error that is
    // reported, rather than killing the program before it can say so.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    QStringList arguments;
    for (int n = 0; n < argc; ++n)
        arguments.append(QString::fromLocal8Bit(argv[n]));
    std::unique_ptr<QCoreApplication> app;
    if (CbrTool::needsDrawing(arguments)) {
        // Drawing needs fonts, not a screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // A private folder, as the platform expects one, so that it does not warn.
            const QByteArray folder = QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(::getuid());
            if (::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST)
                qputenv("XDG_RUNTIME_DIR", folder);
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("cbrtool"));
    // The words the application left (it takes its own options out of argv),
    // each as text that opens the file it names.
    arguments.clear();
    for (int n = 0; n < argc; ++n)
        arguments.append(CbrTool::argumentText(argv[n]));
    return CbrTool::run(arguments);
}
