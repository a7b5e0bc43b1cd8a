// Works through the built editor on a real X server as a user would, with X input
// events, and checks the menu file it saves with cbrtool.
//
// e2e_editor EDITOR CBRTOOL: DISPLAY names the X server (with a window manager,
// see scripts/run-x11-tests); this program itself runs offscreen, where it lays out a
// window of its own to learn where the editor's controls stand.
#include "X11Session.h"

#include "widgets/ListControls.h"
#include "widgets/Labels.h"
#include "app/frmMain.h"
#include "groups/GroupsPage.h"
#include "groups/LanesPage.h"
#include "products/ProductsPage.h"
#include "widgets/CustomTextBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

using namespace x11;

namespace {

int checkColumn(const ListGrid* grid)
{
    for (int column = 0; column < grid->columnCount(); ++column)
        if (grid->columnAt(column).kind == ListGridColumn::Check)
            return column;
    fail(QStringLiteral("the group products list has no check column"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const TestPrograms programs = programsFrom(argc, argv, QStringLiteral("e2e_editor EDITOR CBRTOOL"));
    QTemporaryDir work;
    const QString savedPath = QDir(work.path()).filePath(QStringLiteral("e2e menu.cbr"));

    // The editor, started as a user starts it, from a folder without a startup menu.
    Connection x;
    EditorProcess editor(programs.editor, work.path());

    step(QStringLiteral("waiting for the main window"));
    const quint32 windowId = waitForMainWindow(x);
    const QSize size = x.geometry(windowId).size();

    // A twin laid out at the same size tells where each control is.
    QTemporaryDir twinFolder;
    const std::unique_ptr<frmMain> twinWindow = makeTwin(twinFolder.path(), size);
    frmMain& twin = *twinWindow;
    Driver e(x, windowId, twin);

    step(QStringLiteral("products page: name product 1 and set its cook temperature"));
    e.click(twin.pnlMenuProducts->txtProductName);
    e.keys({ "ctrl+a" });
    e.type(QStringLiteral("E2E FRY"));
    e.clickCell(twin.pnlMenuProducts->dgvMenuItems, 0, 1);   // leaving the editor stores the name
    e.click(twin.pnlMenuProducts->txtCookTemp);
    e.keys({ "ctrl+a" });
    e.type(QStringLiteral("333"));
    e.clickCell(twin.pnlMenuProducts->dgvMenuItems, 0, 1);

    step(QStringLiteral("groups page: add a group, name it, tick two products, double-click a third twice over"));
    e.clickLink(twin.pnlMenuProducts->lblMenuGroups);
    twin.lblMenuGroups_LinkClicked();
    e.click(twin.pnlMenuGroups->btnAddGroup);
    e.type(QStringLiteral("E2EGROUP"));
    const int tick = checkColumn(twin.pnlMenuGroups->dgvMenuGroupProducts);
    e.clickCell(twin.pnlMenuGroups->dgvMenuGroupProducts, 0, tick);
    e.clickCell(twin.pnlMenuGroups->dgvMenuGroupProducts, 2, tick);
    e.doubleClickCell(twin.pnlMenuGroups->dgvMenuGroupProducts, 3, tick); // two clicks: ticked and unticked

    step(QStringLiteral("lanes page: lane 3 of all recipes gets the next product"));
    e.clickLink(twin.pnlMenuGroups->linkLabel1);
    e.click(twin.pnllanes->laneLists[2]);
    e.keys({ "Down", "Return" });

    step(QStringLiteral("File > Save As through the file dialog"));
    saveAs(e, savedPath);

    step(QStringLiteral("File > Exit, the closing prompt answered No"));
    exitWithoutSaving(e, editor);

    step(QStringLiteral("checking the saved file with cbrtool info --json"));
    const QJsonObject menu = menuInfo(programs.cbrtool, savedPath);
    const QJsonArray products = menu.value(QStringLiteral("products")).toArray();
    const QJsonObject groups = menu.value(QStringLiteral("groups")).toObject();
    const QJsonArray lanes = menu.value(QStringLiteral("lanes")).toArray();
    if (products.size() != 40 || lanes.size() != 8)
        fail(QStringLiteral("cbrtool printed no menu"));

    int failures = 0;
    auto expect = [&](bool ok, const QString& what) {
        if (!ok) {
            std::fprintf(stderr, "e2e: FAIL: %s\n", qPrintable(what));
            ++failures;
        }
    };
    const QJsonObject first = products.at(0).toObject();
    expect(first.value("names").toArray().at(0).toString() == QLatin1String("E2E FRY"),
           "product 1 is named E2E FRY, found " + first.value("names").toArray().at(0).toString());
    expect(first.value("cookTemp").toInt() == 333,
           QStringLiteral("product 1 cooks at 333, found %1").arg(first.value("cookTemp").toInt()));
    // groupCount as the file has it: the all-recipes group and the user groups.
    expect(groups.value("groupCount").toInt() == 5,
           QStringLiteral("the file holds four user groups, groupCount %1").arg(groups.value("groupCount").toInt()));
    const QString groupName =
        groups.value("list").toArray().at(4).toObject().value("names").toArray().at(0).toString();
    expect(groupName == QLatin1String("E2EGROUP"), "group 4 is named E2EGROUP, found " + groupName);
    const int member = 1 << 4;
    expect(products.at(0).toObject().value("groupMask").toInt() & member, QStringLiteral("product 1 is a member of group 4"));
    expect(products.at(2).toObject().value("groupMask").toInt() & member, QStringLiteral("product 3 is a member of group 4"));
    expect(!(products.at(1).toObject().value("groupMask").toInt() & member), QStringLiteral("product 2 is no member of group 4"));
    expect(!(products.at(3).toObject().value("groupMask").toInt() & member),
           QStringLiteral("product 4, double-clicked, is no member of group 4"));
    expect(lanes.at(0).toArray().at(2).toInt() == 2,
           QStringLiteral("lane 3 of all recipes holds product 2, found %1").arg(lanes.at(0).toArray().at(2).toInt()));
    expect(lanes.at(0).toArray().at(3).toInt() == 1, QStringLiteral("lane 4 of all recipes still holds product 1"));
    if (failures)
        return 1;
    step(QStringLiteral("PASS"));
    return 0;
}
