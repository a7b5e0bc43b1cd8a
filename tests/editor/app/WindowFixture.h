// Test helpers for the main window: startup folders with menu files, and real clicks on its controls.
#pragma once

#include "editor/app/ScriptedPrompts.h"
#include "widgets/ListControls.h"
#include "app/frmMain.h"
#include "groups/GroupsPage.h"
#include "groups/LanesPage.h"
#include "products/ProductsPage.h"
#include "menu/ZornMenus.h"
#include "menucore/menufile/MenuFileFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>

#include <memory>

namespace WindowFixture {

using MenuFileFixture::TestMenu;

// A folder to start the window from, with or without its DefaultMenu.cbr.
class StartupFolder {
public:
    QString path() const { return dir_.path(); }
    QString menuPath() const { return QDir(dir_.path()).filePath(QStringLiteral("DefaultMenu.cbr")); }

private:
    QTemporaryDir dir_;
};

// Writes menu with the core writer; false when it refused or reported anything.
inline bool writeMenu(const QString& path, TestMenu& menu)
{
    MenuFileFixture::RecordingSink sink;
    return writeMenuFile(path, menu.document(), 0, sink) && sink.messages.isEmpty();
}

// Lets everything queued so far run: a call posted now runs after them all.
inline bool queuedWorkDone()
{
    bool reached = false;
    QTimer::singleShot(0, [&reached] { reached = true; });
    return QTest::qWaitFor([&reached] { return reached; }, 5000);
}

// Shows window and makes it the active one, as a user's click would: on a
// real X server keys reach only the active window. False when it did not
// come up.
inline bool showActive(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

inline std::unique_ptr<frmMain> openWindow(const QString& startupFolder, ScriptedPrompts& prompts)
{
    auto window = std::make_unique<frmMain>(startupFolder, &prompts);
    if (!showActive(window.get()))
        return nullptr;
    return window;
}

// A shown window started from an empty folder, so with the built-in default
// menu, answering through scripted prompts. The folder and the prompts are
// made before the window and outlive it.
struct DefaultWindow {
    StartupFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<frmMain> window = openWindow(folder.path(), prompts);
};

// The window's menu document as bytes, to prove that nothing changed.
inline QByteArray documentBytes()
{
    return MenuFileFixture::bytesOf(ZornMenus_getProductsMenu()) + MenuFileFixture::bytesOf(ZornMenus_getProductGroups());
}

inline QPoint cellCentre(const ListGrid* grid, int row, int column = 1)
{
    return grid->visualRect(grid->model()->index(row, column)).center();
}

inline void clickRow(ListGrid* grid, int row, Qt::MouseButton button = Qt::LeftButton)
{
    grid->scrollTo(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), button, {}, cellCentre(grid, row));
}

// Opens the list with a click and picks the entry with the arrow keys and
// Enter, as a user may. (A freshly opened list ignores a click for a
// double-click interval, so that the click that opened it does not choose.)
inline bool chooseEntry(QComboBox* list, int index)
{
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* view = list->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }, 1000)) {
        qWarning("list did not open");
        return false;
    }
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    if (view->currentIndex().row() != index) {
        qWarning("the arrow keys did not reach the entry");
        return false;
    }
    QTest::keyClick(view, Qt::Key_Return);
    return QTest::qWaitFor([view] { return !view->isVisible(); }, 1000);
}

// The tooltip that a pause of the mouse at pos over widget shows, as the
// help event the toolkit sends then; empty when it shows none.
inline QString toolTipAt(QWidget* widget, const QPoint& pos)
{
    // A tooltip already up stays up when the widget has none to show, so one
    // that no widget has is put up first.
    const QString none = QStringLiteral("(no tooltip shown)");
    QToolTip::showText(widget->mapToGlobal(pos), none);
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QCoreApplication::sendEvent(widget, &help);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown == none ? QString() : shown;
}

} // namespace WindowFixture
