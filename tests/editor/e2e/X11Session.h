// Shared by the end-to-end tests that drive the built editor on a real X server
// with a window manager: starting the editor, a twin of its window laid out
// offscreen to learn where its controls stand, X input through xdotool, and
// waits for conditions that X itself shows (a window managed, active, titled;
// the editor having handled every event sent so far).
#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class ListGrid;
class LinkLabel;
class frmMain;

namespace x11 {

// fail() prints what, runs the hook (a test's own report) and ends the test.
[[noreturn]] void fail(const QString& what);
void setFailureHook(std::function<void(const QString&)> hook);
void step(const QString& what);

// The test's X display, from DISPLAY.
QString display();

// Runs xdotool against the test's display; its standard output, trimmed.
QString xdotool(const QStringList& arguments);

// The X clipboard through xclip: the text it holds now (as its owner gives it),
// and a text put on it, returning once the X server names its new owner and
// that owner gives the text.
QString clipboardText();
void setClipboardText(const QString& text);

// A connection of the test's own to the X server, for what xdotool does not tell.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The windows the window manager manages now (mapped top-levels), by title.
    QList<quint32> managedWindows();
    QString title(quint32 window);
    quint32 activeWindow();   // _NET_ACTIVE_WINDOW, 0 when none
    quint32 inputFocus();     // the X input focus (a client window or a frame child)
    QRect geometry(quint32 window);   // the client area on the screen
    // left, right, top, bottom of the window manager's frame.
    QList<int> frameExtents(quint32 window);

    // Returns once the client owning window has handled every X event sent to it
    // before this call: a _NET_WM_PING answered, several times over so that
    // the input queued before it has also reached the widgets.
    void settle(quint32 window);

    // Waits until condition() holds, polling X; fails with what after timeoutMs.
    void waitFor(const std::function<bool()>& condition, const QString& what, int timeoutMs = 15000);
    // The first managed window whose title matches pattern (a regular expression),
    // 0 when there is none.
    quint32 findWindow(const QString& pattern);
    quint32 waitForWindow(const QString& pattern, int timeoutMs = 15000);
    // Waits until window is managed no more.
    void waitUntilGone(quint32 window, int timeoutMs = 15000);
    // The whole screen as a PNG file; false when it could not be taken.
    bool screenshot(const QString& file);
    // Waits until window is the active window and holds the input focus.
    void waitUntilActive(quint32 window, int timeoutMs = 15000);
    // The window whose title matches pattern once it is up, active and has
    // handled its first events: a dialog or message box ready for input.
    quint32 waitForReadyWindow(const QString& pattern);
    // Gives each character of characters that no key types yet a key of its
    // own (a keycode without symbols), so that xdotool types it without
    // binding a key for a moment, which a client reading the new keyboard map
    // late would see as no key at all. Done before the clients under test start.
    void mapCharacters(const QString& characters);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The built editor, started as a user starts it from a folder of its own.
class EditorProcess {
public:
    EditorProcess(const QString& executable, const QString& workingFolder);
    ~EditorProcess();
    QProcess& process() { return process_; }
    // Waits for the editor to end by itself; fails unless it ends with 0.
    void waitForNormalEnd(int timeoutMs = 15000);

private:
    QProcess process_;
};

// Where a control of the twin stands in its window: the same place in the editor's.
QPoint centreOf(frmMain& twin, QWidget* control);
QPoint cellCentre(frmMain& twin, ListGrid* grid, int row, int column);
QPoint linkCentre(frmMain& twin, LinkLabel* link);

// Input to the editor's main window, at the places a twin window of the same
// size shows its controls. Every step returns once the editor has handled it.
class Driver {
public:
    Driver(Connection& x, quint32 window, frmMain& twin);

    quint32 window() const { return window_; }
    Connection& x() { return x_; }

    void click(const QPoint& inWindow);
    void click(QWidget* control) { click(centreOf(twin_, control)); }
    void clickCell(ListGrid* grid, int row, int column) { click(cellCentre(twin_, grid, row, column)); }
    // Two clicks on one pixel within the double-click time, as a quick user's.
    void doubleClick(const QPoint& inWindow);
    void doubleClickCell(ListGrid* grid, int row, int column) { doubleClick(cellCentre(twin_, grid, row, column)); }
    void clickLink(LinkLabel* link) { click(linkCentre(twin_, link)); }
    // Key names as xdotool knows them ("ctrl+a", "Return", "Tab").
    void keys(const QStringList& names);
    void type(const QString& text);
    // Waits until the editor has handled everything sent so far.
    void settle() { x_.settle(window_); }

private:
    Connection& x_;
    quint32 window_;
    frmMain& twin_;
    QPoint lastClick_{ -100, -100 };
};

// The size of the editor's client area and a twin laid out offscreen at that size.
std::unique_ptr<frmMain> makeTwin(const QString& folder, const QSize& size);

// A test's command line: EDITOR CBRTOOL and then the test's own arguments
// (as many as usage names after the two). Fails with usage when they do not
// match, or when DISPLAY names no X server.
struct TestPrograms {
    QString editor;  // absolute
    QString cbrtool; // absolute
    QStringList rest;
};
TestPrograms programsFrom(int argc, char** argv, const QString& usage, int ownArguments = 0);

// The editor's main window once it is managed, active and has handled its first events.
quint32 waitForMainWindow(Connection& x);

// File > Save As through the real file dialog, path typed; returns once the
// title names the file and it is written.
void saveAs(Driver& e, const QString& path);
// File > Exit with the closing question answered No; the editor ends normally.
void exitWithoutSaving(Driver& e, EditorProcess& editor);
// What cbrtool info --json says of the file; fails when cbrtool fails.
QJsonObject menuInfo(const QString& cbrtool, const QString& path);

} // namespace x11
