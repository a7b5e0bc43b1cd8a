// One start-up of a fresh process, for the start-up benchmark: the editor window or a bare one.
//
// Usage: menu-gui-startup editor|bare. Exits with 0 once the window has been
// shown and painted; the editor starts from an empty folder, so it builds the
// built-in default menu.
#include "app/frmMain.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "editor") != 0 && std::strcmp(argv[1], "bare") != 0))
        return 2;
    QApplication app(argc, argv);
    QTemporaryDir startupFolder;
    std::unique_ptr<QMainWindow> window;
    if (std::strcmp(argv[1], "editor") == 0) {
        window = std::make_unique<frmMain>(startupFolder.path());
    } else {
        window = std::make_unique<QMainWindow>();
        window->resize(580, 540);
    }
    window->show();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    return 0;
}
