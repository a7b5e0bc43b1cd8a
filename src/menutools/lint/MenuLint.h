// What the editor accepts in a menu but a kitchen would not want: warnings,
// each naming the product, group, lane or picture and saying why.
#pragma once

#include "menufile/MenuFile.h"

#include <QJsonObject>
#include <QList>
#include <QString>

struct LintWarning {
    QString kind;        // "no-picture", "missing-name", ... as the JSON names it
    QString message;     // "product 5 (FISH FILLET): enabled without a picture (image 0)"
    QJsonObject subject; // what it is about: "product", "group", "lanes", "pictures"...
};

// The seconds a product's cook time should keep after its shakes.
inline constexpr int kLintEndSeconds = 10;
// The share of its pixels one colour must cover for a picture to be almost blank.
inline constexpr double kLintBlankShare = 0.98;
// The usual cook temperatures: from this share of the median of the enabled
// products' temperatures to that one.
inline constexpr double kLintTemperatureLow = 0.75;
inline constexpr double kLintTemperatureHigh = 4.0 / 3.0;
// How many enabled products a usual range is made from, at least.
inline constexpr int kLintRangeProducts = 4;

// Every warning about a menu as the editor read it, in the order: products,
// lanes, groups, names shared, values, pictures, values outside the editor's
// ranges.
QList<LintWarning> MenuLint_warnings(MenuDocument menu);

