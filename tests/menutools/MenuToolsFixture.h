// Test helpers for the menu tools as code: a menu as the editor saves it,
// its export in memory, and an import of it back to the bytes of a file.
#pragma once

#include "menucore/menufile/MenuFileFixture.h"

#include "exchange/ImportChecks.h"
#include "exchange/MenuExport.h"
#include "exchange/MenuImport.h"
#include "menu/GroupRules.h"
#include "menu/SaveCorrections.h"

#include <QBuffer>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace MenuToolsFixture {

using namespace MenuFileFixture;

// The built-in default menu as the editor saves it after start-up: product 1
// in every all-recipes lane, then Save's steps.
inline std::unique_ptr<TestMenu> savedDefaultMenu()
{
    auto menu = makeDefaultMenu();
    for (int lane = 0; lane < kLaneCount; ++lane)
        menu->library->lanes.laneProducts[0][lane] = 1;
    ZornMenus_fillMissingProductNames(*menu->library);
    ZornGroups_completeLanes(*menu->library, *menu->groups);
    return menu;
}

// What export writes for a file: menu.json and the pictures by their names.
struct Exported {
    QJsonObject json;
    QHash<QString, QByteArray> pictures;

    QByteArray text() const { return QJsonDocument(json).toJson(); }
    MenuImport_PictureSource source() const
    {
        return [pictures = pictures](const QString& name, QByteArray& bytes) {
            if (!pictures.contains(name))
                return QStringLiteral("does not exist");
            bytes = pictures.value(name);
            return QString();
        };
    }
};

inline Exported exportOf(const QByteArray& file)
{
    RawMenu menu;
    QString why;
    if (!RawMenu_fromFile(file, menu, why))
        qFatal("not a menu file: %s", qPrintable(why));
    Exported exported;
    exported.json = MenuExport_json(menu);
    const QList<QByteArray> pictures = MenuExport_pictureFiles(menu);
    for (int j = 0; j < pictures.size(); ++j)
        exported.pictures.insert(MenuExport_pictureName(j), pictures[j]);
    return exported;
}

// An import as the import command makes it (the editor's rules, then the
// editor's writer); file is empty unless there was no problem.
struct Imported {
    QStringList problems;
    bool trouble = false;
    QByteArray file;
};

inline Imported importOf(const QByteArray& json, const MenuImport_PictureSource& pictures, int inputLanguage = 0)
{
    MenuImportResult result = MenuImport_fromJson(json, pictures, false);
    Imported imported;
    imported.problems = result.problems;
    imported.trouble = result.trouble;
    if (result.menu)
        ImportChecks_judge(*result.menu, inputLanguage, imported.problems);
    if (!result.menu || !imported.problems.isEmpty())
        return imported;
    FreshDocument document;
    MenuImport_toDocument(*result.menu, document);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!writeMenuRecords(buffer, document.view()))
        imported.problems.append(QStringLiteral("the writer refused the menu"));
    else
        imported.file = buffer.data();
    return imported;
}

inline Imported importOf(const Exported& exported, int inputLanguage = 0)
{
    return importOf(exported.text(), exported.source(), inputLanguage);
}

} // namespace MenuToolsFixture
