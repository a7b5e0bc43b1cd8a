// The editor's entry point: the main window and the event loop.
#include "app/frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    frmMain window;
    window.show();
    app.exec();
    return 0;
}
