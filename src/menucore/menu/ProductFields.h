// The one table of a product's fields: what each is called in the record and
// in exported menus, what the products page calls it, what kind of value it
// holds, what the page's editor can enter, the rule that checks it and how it
// is read from and written to the record.
#pragma once

#include "menu/MenuRecords.h"
#include "menu/ProductRules.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

// How a value is shown and entered.
enum class ProductValueKind {
    Text,      // the names: one stored text per language, not a number
    Number,      // a count, entered in the number editor
    Temperature, // a number in the menu's scale, shown with its unit
    LongTime,  // seconds, shown as [HH:]MM:SS
    ShortTime, // seconds, shown as total minutes:SS
    Flag,      // 0 off or 1 on, a pair of radio buttons
    Bits,      // a set of bits, shown in hexadecimal
};

struct ProductFieldRow {
    ProductField field;
    QLatin1StringView key;    // the record member's name, also the key in menu.json: "cookTemp"
    QLatin1StringView caption; // as the products page shows it ("Cook Temp"); empty when the page shows none
    ProductValueKind kind;
    // The ends of what the page's editor can enter (the rules may be
    // narrower); for a field without an editor the range of its member.
    uint32_t editorLow;
    uint32_t editorHigh;
    // The largest value the record member can hold.
    uint32_t storedMax;
    // The editor's rule, against the product's other values and the menu's
    // temperature scale; nullptr for a field without a rule of its own.
    Refusal (*check)(uint32_t value, const Product& product, uint8_t temperatureScale);
    // The member's value, and storing a value into it (cut to its width:
    // callers store what check accepted or what fits storedMax). nullptr for Text.
    uint32_t (*read)(const Product& product);
    void (*write)(Product& product, uint32_t value);

    QString name() const { return QString(key); }
    bool isValue() const { return kind != ProductValueKind::Text; }
    bool isTime() const { return kind == ProductValueKind::LongTime || kind == ProductValueKind::ShortTime; }
};

// Every field, the products page's first (in the order it shows them), then
// the record members it shows no value of. The names (Text) are one row;
// reserved3 and the bytes of the names are not values and are not rows.
std::span<const ProductFieldRow> ProductFields_all();

// The row of field.
const ProductFieldRow& ProductFields_row(ProductField field);

// The row whose key is key, or nullptr.
const ProductFieldRow* ProductFields_find(QStringView key);

// A value of row as the products page shows it: "350°F", "02:30" (long
// form [HH:]MM:SS), "2:30" (short form, total minutes), "7"; a flag or a bit
// set as its number.
QString ProductFields_shownText(const ProductFieldRow& row, uint32_t value, uint8_t temperatureScale);

// A stored value of row as a report shows it, whatever the menu's scale: a
// number, a time in seconds with its text in the page's form
// ("150 s (02:30)"), a bit set as "0x05".
QString ProductFields_valueText(const ProductFieldRow& row, uint32_t value);
