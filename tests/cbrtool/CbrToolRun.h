// cbrtool run as a program by the tests of its commands, and the menus they start from.
#pragma once

#include "menucore/menufile/MenuFileFixture.h"
#include "menu/GroupRules.h"
#include "menu/SaveCorrections.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace CbrToolRun {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

inline Run cbrtool(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(QStringLiteral(CBRTOOL_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The built-in default menu as the editor saves it after starting without a
// startup file: every all-recipes lane set to product 1 at start-up, then
// Save's own steps (missing names filled in, the user groups' lanes
// completed, which makes product 1 a member of each group).
inline std::unique_ptr<MenuFileFixture::TestMenu> editorSavedDefault()
{
    auto menu = MenuFileFixture::makeDefaultMenu();
    for (int lane = 0; lane < kLaneCount; ++lane)
        menu->library->lanes.laneProducts[0][lane] = 1;
    ZornMenus_fillMissingProductNames(*menu->library);
    ZornGroups_completeLanes(*menu->library, *menu->groups);
    return menu;
}

} // namespace CbrToolRun
