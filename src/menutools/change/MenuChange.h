// One change to a menu written as a line of text ("product 3 cookTime=03:30"),
// understood before any menu is read, then carried out through the document's
// operations, as the editor carries out the same change.
#pragma once

#include "menu/ProductRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class ZornDocument;

// A change as understood from its text:
//   product N KEY=VALUE   N 1 to 40; KEY a value of the products page
//                         (cookTemp, cookTime, ...), enabled, aifEnabled,
//                         imageIndex, or name.LANGUAGE
//   group N KEY=VALUE     N 1 to 7; KEY enabled, name.LANGUAGE or member.P
//   lane G L=P            G the lane-table row 0 to 7, L 1 to 24, P 0 to 40
// A time is seconds or its text: MM:SS (minutes may be more than 59) or
// HH:MM:SS. In a name "\n" is the line break and "\\" a backslash.
struct MenuChange {
    enum class Kind {
        ProductValue, // field, value
        ProductEnabled,
        AifEnabled,
        ProductImage,
        ProductName, // language, name
        GroupEnabled,
        GroupName,   // language, name
        GroupMember, // member: the product number
        Lane,        // lane, value: the product number
    };
    QString text; // as given
    Kind kind = Kind::ProductValue;
    int number = 0; // the product or group number, or the lane-table row
    ProductField field = ProductField::Name;
    int language = 0;
    int member = 0;
    int lane = 0;
    uint32_t value = 0;
    QString name; // stored form: a line break as LF
};

// The change that text writes, or nothing with why it is not one
// ("the product number is 1 to 40", "unknown key \"cookTemperature\"").
std::optional<MenuChange> MenuChange_parse(const QString& text, QString& why);

// Carries the change out through the document; the refusal's text, on one
// line, when the editor would refuse it (the document is then unchanged).
std::optional<QString> MenuChange_apply(const MenuChange& change, ZornDocument& document);

// Every change in order, each refusal as "CHANGE: text"; the document keeps
// what was carried out.
QStringList MenuChange_applyAll(const QList<MenuChange>& changes, ZornDocument& document);

// What File > Save does before the writer lays out the file: Save's
// corrections, then the refusals of Save and of the writer (all-recipes lanes
// without a product, no pictures, a user group without a name in the input
// language), each as "Save: text". Empty when the menu would be written.
QStringList MenuChange_prepareSave(ZornDocument& document, int inputLanguage);
