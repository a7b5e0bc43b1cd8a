// The differences between two menus, field by field.
#pragma once

#include "menufile/MenuFile.h"

#include <QJsonValue>
#include <QList>
#include <QString>

struct MenuDifference {
    QString what;  // "product 3", "group 2", "lanes of group 0", "image 5", "configuration"
    QString field; // "cookTime", "name (French)", "lane 4", "pixels"
    QString a, b;  // the values in the first and the second menu, as text
    QJsonValue aValue, bValue; // the same for JSON: numbers where the field holds a number
};

QList<MenuDifference> MenuDiff_compare(MenuDocument a, MenuDocument b);
