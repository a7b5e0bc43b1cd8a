// Renders the editor's pages and its About box to PNG files, for the documentation.
//
// Usage: make-screenshots OUTPUT-FOLDER (run with QT_QPA_PLATFORM=offscreen).
// The window starts from an empty folder, so it shows the built-in default menu.
#include "widgets/PageCanvas.h"
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "groups/GroupsPage.h"
#include "groups/LanesPage.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>


namespace {

QTextStream err(stderr);

bool save(QWidget* widget, const QDir& folder, const QString& name)
{
    QApplication::processEvents();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(path)) {
        err << "cannot write " << path << Qt::endl;
        return false;
    }
    QTextStream(stdout) << path << Qt::endl;
    return true;
}

// Opens a page through the link a user clicks, so that it is filled as it is
// for the user, and checks that it is the one on show.
template <typename Link>
bool showPage(frmMain& window, Link link, PageCanvas* page, const char* name)
{
    (window.*link)();
    QApplication::processEvents();
    if (window.pageStack->pageOnShow() != page) {
        err << "the " << name << " page is not on show" << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: make-screenshots OUTPUT-FOLDER" << Qt::endl;
        return 2;
    }
    const QDir folder(args.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "cannot create " << args.at(1) << Qt::endl;
        return 1;
    }

    QTemporaryDir startupFolder;
    frmMain window(startupFolder.path());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    bool ok = save(&window, folder, QStringLiteral("products"));
    // Menu Groups on the products page, then Lane Products on the groups page.
    ok = showPage(window, &frmMain::lblMenuGroups_LinkClicked, window.pnlMenuGroups, "groups")
        && save(&window, folder, QStringLiteral("groups")) && ok;
    ok = showPage(window, &frmMain::linkLabel1_LinkClicked, window.pnllanes, "lanes")
        && save(&window, folder, QStringLiteral("lanes")) && ok;

    frmAbout about(&window);
    about.show();
    if (!QTest::qWaitForWindowExposed(&about))
        return 1;
    ok = save(&about, folder, QStringLiteral("about")) && ok;
    about.close();

    return ok ? 0 : 1;
}
