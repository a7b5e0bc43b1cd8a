// One start-up of a fresh process, for the start-up benchmark: the editor window or a bare one.
//
// Usage: menu-gui-startup editor|bare|text. "text" is the bare window with one
// line of text in it, which alone loads the font database. Exits with 0 as soon as the window has
// been shown, exposed and painted, without tearing anything down: what is measured is
// the wait from launch to a usable window. The editor starts from an empty
// folder, so it builds the built-in default menu.
#include "app/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <memory>

int main(int argc, char** argv)
{
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode != "editor" && mode != "bare" && mode != "text")
        return 2;
    QApplication app(argc, argv);
    QTemporaryDir startupFolder;
    std::unique_ptr<QMainWindow> window;
    if (mode == "editor") {
        window = std::make_unique<frmMain>(startupFolder.path());
    } else {
        window = std::make_unique<QMainWindow>();
        window->resize(580, 540);
        if (mode == "text")
            window->setCentralWidget(new QLabel(QStringLiteral("Menu")));
    }
    window->show();
    // On a real display the window paints once the server has mapped it
    // and sent it an expose; offscreen it is exposed at once.
    QElapsedTimer waited;
    waited.start();
    while (!window->windowHandle()->isExposed() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    std::_Exit(window->windowHandle()->isExposed() ? 0 : 3);
}
