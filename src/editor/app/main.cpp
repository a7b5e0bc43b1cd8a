// The editor's entry point: the command line, the main window and the event loop.
#include "app/CommandLine.h"
#include "app/frmMain.h"
#include "menufile/FilePath.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv)
{
    if (const auto exitCode = CommandLine::answerWithoutWindow(argc, argv))
        return *exitCode;
    // Past a file size limit a write fails and the save reports it; the signal
    // would end the editor and every unsaved change with it.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QString fileName;
    if (const auto exitCode = CommandLine::check(FilePath_arguments(argc, argv), fileName))
        return *exitCode;
    frmMain window;
    window.show();
    CommandLine::openAfterStartup(window, fileName);
    app.exec();
    return 0;
}
