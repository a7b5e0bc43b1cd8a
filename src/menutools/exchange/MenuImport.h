// A menu back from the JSON and pictures that export wrote, after a person's
// edits: every product, picture and group placed by its number.
#pragma once

#include "menu/FreshDocument.h"
#include "menufile/RawMenu.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct MenuImportResult {
    std::unique_ptr<RawMenu> menu; // null when menu.json is not a JSON object
    QStringList problems;          // each naming the product, record or key, the field and the value
    bool trouble = false;          // menu.json could not be read at all (a file-system error)
};

// The bytes of picture file name (as menu.json names it) into bytes; empty
// when they are there, else why not ("does not exist").
using MenuImport_PictureSource = std::function<QString(const QString& name, QByteArray& bytes)>;

// Pictures read from inside folder: a regular file of a picture's size.
struct MenuImport_folderPictures {
    QString folder;
    QString operator()(const QString& name, QByteArray& bytes) const;
};

// The menu that menu.json describes. Every problem found is listed; raw skips
// the editor's rules and keeps only what is needed to make a file at all.
// Products go by "number" (1 to 40), pictures by "number" (0 up), groups by
// "index" (0 to 7), wherever they stand in their lists.
// A problem with the whole of menu.json names it jsonName.
MenuImportResult MenuImport_fromJson(QByteArrayView json, const MenuImport_PictureSource& pictures, bool raw,
                                     const QString& jsonName = QStringLiteral("menu.json"));
// The same from folder/menu.json and the pictures beside it.
MenuImportResult MenuImport_read(const QString& folder, bool raw);

// The records and pictures of menu as the editor holds them in memory, to be
// written by the editor's writer.
void MenuImport_toDocument(const RawMenu& menu, FreshDocument& document);
