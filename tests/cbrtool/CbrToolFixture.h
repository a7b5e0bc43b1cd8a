// Test helpers for driving cbrtool as a program: runs with their exit code and
// output, the default menu as a file and as the editor saves it, and edits
// of an export's menu.json.
#pragma once

#include "shared/JsonPath.h"

#include "menucore/menufile/MenuFileFixture.h"
#include "menu/GroupRules.h"
#include "menu/SaveCorrections.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <functional>
#include <memory>

namespace CbrToolFixture {

using namespace MenuFileFixture;
using namespace MenuFileLayout;

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs cbrtool with input on its standard input, or its standard output sent
// to a file, or a change made in the child before it starts.
inline Run cbrtool(const QStringList& arguments, const QByteArray& input = {}, const QString& outputFile = {},
                   const std::function<void()>& inChild = {}, const QString& program = QStringLiteral(CBRTOOL_PATH))
{
    QProcess process;
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(program, arguments);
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

inline QJsonObject jsonOf(const Run& run)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    return error.error == QJsonParseError::NoError ? json.object() : QJsonObject();
}

// The default menu as the writer lays it out, with the lanes of the all-recipes
// group and group 2's ON flag set, so that the lane table and the flags are not
// all zero.
inline std::unique_ptr<TestMenu> defaultMenu()
{
    auto menu = makeDefaultMenu();
    for (int lane = 0; lane < kLaneCount; ++lane) {
        menu->library->lanes.laneProducts[0][lane] = uint8_t(lane + 1);
        menu->library->lanes.laneProducts[7][lane] = uint8_t(40 - lane);
    }
    menu->groups->groupEnabled[2] = 1;
    return menu;
}

inline QByteArray defaultFile()
{
    return writtenBytes(*defaultMenu());
}

// A menu as the editor's save leaves it: Save's steps on top of menu (missing
// names filled in, the user groups' lanes completed).
inline QByteArray savedFile(TestMenu& menu)
{
    ZornMenus_fillMissingProductNames(*menu.library);
    ZornGroups_completeLanes(*menu.library, *menu.groups);
    return writtenBytes(menu);
}

// The default menu with lanes, as the editor saves it.
inline QByteArray savedDefaultFile()
{
    return savedFile(*defaultMenu());
}

inline QJsonObject readJson(const QString& path)
{
    return QJsonDocument::fromJson(fileBytes(path)).object();
}

inline void writeJson(const QString& path, const QJsonObject& json)
{
    if (!writeBytes(path, QJsonDocument(json).toJson()))
        qFatal("cannot write %s", qPrintable(path));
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

} // namespace CbrToolFixture
