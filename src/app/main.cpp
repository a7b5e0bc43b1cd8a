// The editor's entry point: the main window and the event loop.
#include "app/frmMain.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv)
{
    // Past a file size limit a write fails and the save reports it; the signal
    // would end the editor and every unsaved change with it.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    frmMain window;
    window.show();
    app.exec();
    return 0;
}
