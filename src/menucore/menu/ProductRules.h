// The rules of a product's values and names: the one copy that the window's editors and the import apply.
#pragma once

#include "menu/MenuRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>

// The fields of a product: first the names and the values the products page
// edits, then the record members it sets by other means. Their captions,
// kinds, editors and checks are in one table, menu/ProductFields.h.
enum class ProductField {
    Name,
    CookTemp,
    CookTime,
    CookFlex,
    InstantOnTime,
    FilterCount,
    HoldTime,
    ShakeTime1,
    ShakeTime2,
    Enabled,
    AifEnabled,
    GroupMask,
    ImageIndex,
    ProductIndex,
    Reserved1,
    Reserved2,
};

// The record's own name of a field: "name", "cookTemp", "cookTime", ...
QString ProductRules_fieldName(ProductField field);

// The verdict of one check: no value when the value is accepted, otherwise the
// message the window shows for the refusal, word for word. Line breaks inside
// a message are a single "\n".
using Refusal = std::optional<QString>;

// ---- Values -----------------------------------------------------------------
//
// Values are whole numbers as the editors give them: a time is a count of
// seconds of up to 86399 (23:59:59) and is never cut to 16 bits before it is
// checked, so 18:12:16 is 65536 and refused, not taken as 0. An accepted value
// always fits its record field.
//
// Accepted ranges (every bound inclusive):
//   cookFlex        0 to 9
//   filterCount     0 to 30
//   cookTemp        0 to 190 when temperatureScale is 0 (Celsius),
//                   32 to 375 for any other scale byte (Fahrenheit)
//   holdTime        up to 5940 seconds (99:00)
//   instantOnTime   up to 600 seconds (10:00)
// Cross-field rules, against the values the product holds (strict where
// written so):
//   cookTime        not below shakeTime1 + shakeTime2 (tested first), and up
//                   to 3600 seconds (01:00:00)
//   shakeTime1      below cookTime, and below shakeTime2 unless shakeTime2 is 0
//   shakeTime2      below cookTime, and above shakeTime1 unless it is 0 (0
//                   means no second shake)
// A consequence worth knowing: with cookTime 0 neither shake is accepted, not
// even 0, which is what an empty product slot holds.

Refusal ProductRules_checkCookFlex(uint32_t value);
Refusal ProductRules_checkFilterCount(uint32_t value);
Refusal ProductRules_checkCookTemp(uint32_t value, uint8_t temperatureScale);
Refusal ProductRules_checkCookTime(uint32_t seconds, const Product& product);
Refusal ProductRules_checkHoldTime(uint32_t seconds);
Refusal ProductRules_checkShakeTime1(uint32_t seconds, const Product& product);
Refusal ProductRules_checkShakeTime2(uint32_t seconds, const Product& product);
Refusal ProductRules_checkInstantOnTime(uint32_t seconds);

// The check of field for a new value, against the other values of product.
// Fields without a rule of their own (the names, groupMask, imageIndex,
// productIndex, the reserved bytes) accept any value here.
Refusal ProductRules_checkValue(ProductField field, uint32_t value, const Product& product,
                                uint8_t temperatureScale);

// The value product holds in field (0 for Name).
uint32_t ProductRules_valueOf(ProductField field, const Product& product);
// Stores an accepted value into field (nothing for Name); nothing else changes.
void ProductRules_storeValue(ProductField field, uint32_t value, Product& product);

// The "Product Enabled" and "AIF Enabled" flags: their radio buttons store 1
// or 0 and nothing else.
Refusal ProductRules_checkFlag(uint8_t value);

// ---- Names ------------------------------------------------------------------
//
// A name is checked in its stored form: lines separated by one LF, no CR.

// Characters per line: 9 for languages 0 to 8, 6 for Katakana (9) and for any
// index outside 0 to 9.
int ProductRules_nameLineLimit(int language);

// Bytes of UTF-8 a stored name may take: its field less the NUL.
inline constexpr int kProductNameMaxBytes = kProductNameWidth - 1;

// Characters the product name box holds in its shown form, where a line break
// is the two characters CR and LF: two full lines of 9 do not fit together.
inline constexpr int kProductNameBoxLength = 19;

// The length of storedName as the name box shows it: each LF counts twice.
int ProductRules_shownNameLength(const QString& storedName);

// The rules a name given from outside the name box must keep to be one that
// a user could have typed into it: every breach of ProductRules_nameBreaches,
// then a shown length above kProductNameBoxLength. Each as the message of a
// report, in that order; empty when the name could have been typed.
QStringList ProductRules_typedNameRefusals(const QString& storedName, int language);

// The rules a name breaks, in the order the name editor tests them while the
// user types.
enum class NameBreach {
    FirstLineTooLong,   // more characters than the line limit
    SecondLineTooLong,
    TooManyLines,       // more than two lines; a trailing LF starts a line
    CharacterRefused,   // a character other than LF outside the repertoire
    TooManyBytes,       // more than kProductNameMaxBytes of UTF-8
};

// Every rule storedName breaks, each once, in the order above; empty when the
// name keeps them all. The name editor undoes a change at the first breach.
QList<NameBreach> ProductRules_nameBreaches(const QString& storedName, int language);

// A description of a breach for a report, e.g. "Line 1 has more than 9 characters".
QString ProductRules_nameBreachMessage(NameBreach breach, const QString& storedName, int language);

// The refusal of a name that does not fit its field when stored.
QString ProductRules_nameTooLongMessage();
// The notice of a name that another slot already has in the same language.
QString ProductRules_duplicateNameMessage();

// Encodes storedName as UTF-8 into field, cleared to zero first. Refused, with
// field left all zero, when the text takes more than kProductNameMaxBytes; a
// name is never cut and never written past its field.
Refusal ProductRules_makeNameField(const QString& storedName, char (&field)[kProductNameWidth]);

// The first slot of products other than ownSlot whose name in language equals
// field, or -1. Names compare as the bytes before their NUL (a field without a
// NUL as all its bytes): what follows a NUL carries no meaning. Every slot
// counts, enabled, disabled or empty. An empty field is the caller's case to
// skip: empty names are never duplicates.
int ProductRules_findDuplicateName(const char (&field)[kProductNameWidth], int language,
                                   std::span<const Product> products, int ownSlot);

// ---- A whole product --------------------------------------------------------

// One broken rule of a product.
struct ProductProblem {
    ProductField field;
    int language = -1;     // for ProductField::Name the language index, else -1
    int otherSlot = -1;    // for a duplicated name the slot that has it too, else -1
    QString message;

    // The field as a reader of a report needs it: "cookTime", "name[1] (French)".
    QString fieldText() const;
};

// Every rule product breaks, each with its field, in the order of the product
// view (the ten names first, by language), and within a field in the order of
// its rules. Empty when the product keeps them all.
//
// - Values: each stored value is checked as the editor checks it, against the
//   other stored values; a cook time that is both below the shake sum and above
//   3600 gives both problems. Messages are the editor's.
// - Names, for each language: every breach of ProductRules_nameBreaches of the
//   decoded field, then, for a non-empty name, its duplicate in products (the
//   first slot other than ownSlot with the same name in that language). Pass
//   no products to leave the duplicate check out.
//
// temperatureScale is the configuration record's byte. product need not be one
// of products: an importer may check a record before it stores it into slot
// ownSlot.
QList<ProductProblem> ProductRules_checkProduct(const Product& product, uint8_t temperatureScale,
                                                std::span<const Product> products = {}, int ownSlot = -1);

// The same for slot slot of library, against its other 39 slots.
QList<ProductProblem> ProductRules_checkProduct(const ProductLibrary& library, int slot);
