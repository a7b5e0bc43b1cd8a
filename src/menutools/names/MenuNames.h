// The names of a menu as a table for translators, and the table's names taken
// back into the menu by the editor's own name rules.
#pragma once

#include "names/CsvTable.h"
#include "menu/MenuRecords.h"

#include <QStringList>

#include <array>

// The menu's product records and its groups record in memory form (groupCount
// counts the user groups only), as the names are read from and taken into.
struct MenuNames {
    std::array<Product, kProductCount>* products;
    ProductGroups_Tag* groups;
    // Slots whose record the file holds; the names of another cannot be changed.
    std::array<bool, kProductCount> inFile{};
};

// The cell that clears a name. Longer than any line of a name the editor
// accepts (9 characters) and than its group name box (10), so no name that the
// editor lets a user type can be mistaken for it.
inline constexpr char kClearNameMarker[] = "(clear name)";

// Slot, Enabled and one column per language headed by its name; then a row per
// product slot ("1" to "40", "yes" or "no"), then the groups by index: the
// all-recipes group ("ALL RECIPE", its names as they are stored) and the user
// groups ("Group 1"..., "ON" or "OFF"). A two-line name is one cell with its LF.
CsvRows MenuNames_table(const MenuNames& menu);

// Takes the names of rows (a table as MenuNames_table makes it, rows in any
// order, columns found by their heads, any of them left out) into menu. An
// empty cell, or one that holds the name the menu has, changes nothing; the
// marker clears a name. Every name that changes is judged by the rules the
// editor applies to a name typed in, against the names the menu ends with.
// Returns every problem as "row 7, German: the editor's message" (rows counted
// as a spreadsheet shows them, the heads being row 1); menu is left unchanged
// unless there is none. changed counts the names that changed.
QStringList MenuNames_take(const CsvRows& rows, MenuNames& menu, int& changed);

