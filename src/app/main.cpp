// The editor's entry point: the command line, the main window and the event loop.
#include "app/CommandLine.h"
#include "app/frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (const auto exitCode = CommandLine::answerWithoutWindow(argc, argv))
        return *exitCode;
    QApplication app(argc, argv);
    QString fileName;
    if (const auto exitCode = CommandLine::check(QApplication::arguments(), fileName))
        return *exitCode;
    frmMain window;
    window.show();
    CommandLine::openAfterStartup(window, fileName);
    app.exec();
    return 0;
}
