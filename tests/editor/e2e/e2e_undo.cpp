// Works through the built editor on a real X server: four changes of four
// kinds, each undone with Ctrl+Z and redone with Ctrl+Shift+Z, the menu saved
// before, after the undos and after the redos, and the files compared.
//
// e2e_undo EDITOR CBRTOOL: DISPLAY names the X server (with a window manager,
// see scripts/run-x11-tests); this program itself runs offscreen, where it lays
// out a window and a dialog of its own to learn where the editor's controls stand.
#include "X11Session.h"

#include "app/frmMain.h"
#include "groups/GroupsPage.h"
#include "groups/LanesPage.h"
#include "imagelibrary/frmImageList.h"
#include "products/ProductsPage.h"
#include "widgets/Labels.h"
#include "widgets/ListControls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace x11;

namespace {

// Reads the whole file into memory. A file that can't be opened ends the test through fail(), so
// two unreadable files never pass as equal empty ones.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + path);
    return file.readAll();
}

// Clicks the button of a dialog on the X server where the dialog's twin has it.
// The caller waits for what the click does (the dialog may be gone).
void clickDialogButton(Connection& x, quint32 dialog, QWidget& twin, QPushButton* button)
{
    // The dialog's client area gives the screen origin and the twin gives the button's centre
    // relative to its own top-left corner. The sum is an absolute screen point, right only while
    // both dialogs have the same layout and size.
    const QPoint at = x.geometry(dialog).topLeft() + button->mapTo(&twin, button->rect().center());
    xdotool({ "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1" });
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, since that is when Qt picks its platform.
    // The twins then need no X server, while DISPLAY stays untouched for the connection and the
    // editor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const TestPrograms programs = programsFrom(argc, argv, QStringLiteral("e2e_undo EDITOR CBRTOOL"));
    QTemporaryDir work;
    const QDir folder(work.path());
    const QString pathA = folder.filePath(QStringLiteral("before.cbr"));
    const QString pathB = folder.filePath(QStringLiteral("undone.cbr"));
    const QString pathC = folder.filePath(QStringLiteral("redone.cbr"));
    const QString picture = folder.filePath(QStringLiteral("orange.png"));
    QImage orange(70, 70, QImage::Format_RGB32);
    orange.fill(QColor(255, 128, 0));
    if (!orange.save(picture))
        fail(QStringLiteral("cannot write the picture"));

    Connection x;
    // A failure leaves a picture of the screen where the test was told to put it.
    const QString shot = qEnvironmentVariable("E2E_SCREENSHOT");
    // The hook holds x by reference, so it can be set only once the connection exists, and x has
    // to outlive any later fail(). It is in place before the editor starts, so a failed start is
    // pictured too.
    if (!shot.isEmpty())
        setFailureHook([&x, shot](const QString&) { x.screenshot(shot); });
    EditorProcess editor(programs.editor, work.path());
    step(QStringLiteral("waiting for the main window"));
    const quint32 windowId = waitForMainWindow(x);
    QTemporaryDir twinFolder;
    const std::unique_ptr<frmMain> twinWindow = makeTwin(twinFolder.path(), x.geometry(windowId).size());
    frmMain& twin = *twinWindow;
    Driver e(x, windowId, twin);

    step(QStringLiteral("Save As A"));
    saveAs(e, pathA);

    step(QStringLiteral("change 1: Cook Temp of product 1 to 340"));
    e.click(twin.pnlMenuProducts->txtCookTemp);
    e.keys({ "ctrl+a" });
    e.type(QStringLiteral("340"));
    // Clicking a grid cell takes the focus out of the text box, which is what stores the typed
    // value as a change.
    e.clickCell(twin.pnlMenuProducts->dgvMenuItems, 0, 1);

    step(QStringLiteral("change 2: delete group 2"));
    e.clickLink(twin.pnlMenuProducts->lblMenuGroups);
    // The twin receives no X input, so its page is switched by hand. This comes after clickLink,
    // which still needs the link's place on the old page.
    twin.lblMenuGroups_LinkClicked();
    e.clickCell(twin.pnlMenuGroups->dgvMenuGroups, 1, 1);
    e.click(twin.pnlMenuGroups->btnDeleteGroup);
    const quint32 question = x.waitForReadyWindow(QStringLiteral("^Delete\\.\\.\\.$"));
    xdotool({ "key", "--clearmodifiers", "y" });
    x.waitUntilGone(question);

    step(QStringLiteral("change 3: lane 7 of ALL RECIPE to the next product"));
    // Closing the question hands the focus back through the window manager. Input sent before that
    // could miss the main window.
    x.waitUntilActive(windowId);
    e.clickLink(twin.pnlMenuGroups->linkLabel1);
    twin.linkLabel1_LinkClicked();
    e.click(twin.pnllanes->laneLists[6]);
    e.keys({ "Down", "Return" });

    step(QStringLiteral("change 4: add a picture in the image list"));
    e.clickLink(twin.pnllanes->lblMenuProducts);
    twin.lblMenuProducts_LinkClicked();
    e.click(twin.pnlMenuProducts->btnImageList);
    step(QStringLiteral("the image list"));
    const quint32 library = x.waitForReadyWindow(QStringLiteral("^") + frmImageList::kTitle + QStringLiteral("$"));
    frmImageList twinLibrary(false);
    // Shown so that its layout is carried out; until then the button positions read from it may
    // not be final.
    twinLibrary.show();
    if (!QTest::qWaitForWindowExposed(&twinLibrary))
        fail(QStringLiteral("the twin image list was never shown"));
    step(QStringLiteral("Add Image"));
    clickDialogButton(x, library, twinLibrary, twinLibrary.btnAddImage);
    const quint32 open = x.waitForReadyWindow(QStringLiteral("^Open$"));
    e.type(picture);
    e.keys({ "Return" });
    x.waitUntilGone(open);
    // The picture is added after the file dialog closes. Waiting for the library to be active and
    // to have handled its events keeps the Close click from overtaking that work.
    x.waitUntilActive(library);
    x.settle(library);
    clickDialogButton(x, library, twinLibrary, twinLibrary.btnClose);
    x.waitUntilGone(library);
    x.waitUntilActive(windowId);

    step(QStringLiteral("Ctrl+Z four times, Save As B"));
    // Relies on each change being exactly one undo step. If one took two, four undos would not
    // reach the Cook Temp change and B would differ from A.
    for (int i = 0; i < 4; ++i)
        e.keys({ "ctrl+z" });
    saveAs(e, pathB);

    step(QStringLiteral("Ctrl+Shift+Z four times, Save As C"));
    // The redo steps have to survive the Save As B made in between.
    for (int i = 0; i < 4; ++i)
        e.keys({ "ctrl+shift+z" });
    saveAs(e, pathC);

    step(QStringLiteral("File > Exit"));
    exitWithoutSaving(e, editor);

    step(QStringLiteral("comparing the files"));
    int failures = 0;
    // Unlike fail(), a missed expectation is only counted, so one run reports every difference;
    // the screenshot hook does not run for it.
    auto expect = [&](bool ok, const QString& what) {
        if (!ok) {
            std::fprintf(stderr, "e2e_undo: FAIL: %s\n", qPrintable(what));
            ++failures;
        }
    };
    expect(bytesOf(pathA) == bytesOf(pathB), QStringLiteral("the menu after four undos is saved as it was before"));
    const QJsonObject before = menuInfo(programs.cbrtool, pathA);
    const QJsonObject after = menuInfo(programs.cbrtool, pathC);
    const auto cookTemp = [](const QJsonObject& menu) {
        return menu.value("products").toArray().at(0).toObject().value("cookTemp").toInt();
    };
    // A missing key reads as 0 on both sides, which still fails the check below, as 0 is not 0 -
    // 1.
    const auto userGroups = [](const QJsonObject& menu) {
        return menu.value("groups").toObject().value("userGroupCount").toInt();
    };
    // Both indexes count from 0: the first entry is ALL RECIPE, and 6 is lane 7, the list clicked
    // as laneLists[6].
    const auto lane7 = [](const QJsonObject& menu) { return menu.value("lanes").toArray().at(0).toArray().at(6).toInt(); };
    const auto images = [](const QJsonObject& menu) { return menu.value("configuration").toObject().value("imageCount").toInt(); };
    expect(cookTemp(after) == 340, QStringLiteral("product 1 cooks at 340 after the redos, found %1").arg(cookTemp(after)));
    // Guards the check above: had the menu started at 340, finding 340 after the redos would prove
    // nothing.
    expect(cookTemp(before) != 340, QStringLiteral("product 1 did not cook at 340 before"));
    expect(userGroups(after) == userGroups(before) - 1,
           QStringLiteral("one user group fewer after the redos: %1 then %2").arg(userGroups(before)).arg(userGroups(after)));
    expect(lane7(after) == lane7(before) + 1,
           QStringLiteral("lane 7 of all recipes holds the next product: %1 then %2").arg(lane7(before)).arg(lane7(after)));
    expect(images(after) == images(before) + 1,
           QStringLiteral("one picture more after the redos: %1 then %2").arg(images(before)).arg(images(after)));
    if (failures)
        return 1;
    std::printf("e2e_undo: four changes undone to the same bytes and redone\n");
    return 0;
}
