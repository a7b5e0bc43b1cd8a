// The rules of a product's values and names.
#include "menu/ProductRules.h"

#include "menu/ProductFields.h"

#include "text/NameText.h"
#include "text/TimeValues.h"
#include "text/ZornCharSet.h"

#include <QByteArray>
#include <QStringList>

#include <cstring>

namespace {

// The upper ends here and below are inclusive: the checks refuse only what is greater.
constexpr uint32_t kCookFlexMax = 9;
constexpr uint32_t kFilterCountMax = 30;
constexpr uint32_t kCelsiusMin = 0;
constexpr uint32_t kCelsiusMax = 190;
constexpr uint32_t kFahrenheitMin = 32;
constexpr uint32_t kFahrenheitMax = 375;
// The three time limits are in seconds: 3600 is one hour, 5940 is 99 minutes and 600 is 10
// minutes.
constexpr uint32_t kCookTimeMax = 3600;
constexpr uint32_t kHoldTimeMax = 5940;
constexpr uint32_t kInstantOnTimeMax = 600;

// Ends in a space because each message built on it continues in the same line.
const QString kOutOfRange = QStringLiteral("Value is out of valid range! ");

// Takes ready-made texts so that times and temperatures appear in the form the user entered them.
// For 0 and 9 the result is "Value is out of valid range! Valid range is from 0 to 9".
QString rangeMessage(const QString& lower, const QString& upper)
{
    return kOutOfRange + QStringLiteral("Valid range is from ") + lower + QStringLiteral(" to ") + upper;
}

QString rangeMessage(uint32_t lower, uint32_t upper)
{
    return rangeMessage(QString::number(lower), QString::number(upper));
}

// Only 0 is Celsius; any other stored byte counts as Fahrenheit, here as in
// ProductFields_shownText.
bool isCelsius(uint8_t temperatureScale)
{
    return temperatureScale == 0;
}

// The cook time's two rules, apart, so that a whole-product check can report both.
Refusal cookTimeBelowShakes(uint32_t seconds, const Product& product)
{
    // The sum is formed in 32 bits, so two large 16-bit times cannot wrap to a small one. With
    // shakes of 60 and 120 seconds, 179 is refused and 180 passes.
    if (seconds < uint32_t(product.shakeTime1) + uint32_t(product.shakeTime2))
        return kOutOfRange + QStringLiteral("cook time must not be less than\nshake 1 time + shake 2 time");
    return std::nullopt;
}

Refusal cookTimeAboveMax(uint32_t seconds)
{
    if (seconds > kCookTimeMax)
        return rangeMessage(Utility_getTimeString(uint16_t(0)), Utility_getTimeString(uint16_t(kCookTimeMax)));
    return std::nullopt;
}

// The lines of a stored name; a trailing LF starts an empty last line.
QStringList linesOf(const QString& storedName)
{
    // An empty name still gives one empty line, so the list has a first entry that callers can
    // read without a test.
    return storedName.split(QLatin1Char('\n'));
}

} // namespace

// This is the key of the record member, such as "cookTemp", not the caption shown on the products
// page.
QString ProductRules_fieldName(ProductField field)
{
    return ProductFields_row(field).name();
}

Refusal ProductRules_checkCookFlex(uint32_t value)
{
    if (value > kCookFlexMax)
        return rangeMessage(0, kCookFlexMax);
    return std::nullopt;
}

Refusal ProductRules_checkFilterCount(uint32_t value)
{
    if (value > kFilterCountMax)
        return rangeMessage(0, kFilterCountMax);
    return std::nullopt;
}

Refusal ProductRules_checkCookTemp(uint32_t value, uint8_t temperatureScale)
{
    // The scale picks the range, and the value is compared as it stands. 200 is refused in Celsius
    // but accepted in Fahrenheit, while 20 is the other way round.
    const bool celsius = isCelsius(temperatureScale);
    const uint32_t lower = celsius ? kCelsiusMin : kFahrenheitMin;
    const uint32_t upper = celsius ? kCelsiusMax : kFahrenheitMax;
    if (value >= lower && value <= upper)
        return std::nullopt;
    const QString unit = celsius ? QStringLiteral("\u00B0C") : QStringLiteral("\u00B0F");
    return rangeMessage(QString::number(lower) + unit, QString::number(upper) + unit);
}

Refusal ProductRules_checkCookTime(uint32_t seconds, const Product& product)
{
    // The shake rule goes first and its message wins. With shakes of 2000 and 2000 seconds, a
    // value of 3700 breaks both rules, yet only the shake rule is named.
    if (Refusal refusal = cookTimeBelowShakes(seconds, product))
        return refusal;
    return cookTimeAboveMax(seconds);
}

Refusal ProductRules_checkHoldTime(uint32_t seconds)
{
    if (seconds > kHoldTimeMax)
        return rangeMessage(Utility_getTimeString1(uint16_t(0)), Utility_getTimeString1(uint16_t(kHoldTimeMax)));
    return std::nullopt;
}

Refusal ProductRules_checkShakeTime1(uint32_t seconds, const Product& product)
{
    // A second shake time of 0 means there is no second shake, so only the cook time bounds the
    // first. With a cook time of 300 and a second shake at 120, 119 passes and 120 is refused.
    const bool secondShake = product.shakeTime2 != 0;
    if (seconds < product.cookTime && (!secondShake || seconds < product.shakeTime2))
        return std::nullopt;
    if (secondShake)
        return kOutOfRange + QStringLiteral("Value must be less than cook time\nand less than shake 2 time");
    return kOutOfRange + QStringLiteral("Value must be less than cook time");
}

Refusal ProductRules_checkShakeTime2(uint32_t seconds, const Product& product)
{
    // 0 switches the second shake off and is accepted whatever the first shake is, as long as the
    // cook time is above 0. With a cook time of 300 and a first shake at 60, the accepted values
    // are 0 and 61 to 299.
    if (seconds < product.cookTime && (seconds == 0 || seconds > product.shakeTime1))
        return std::nullopt;
    return kOutOfRange + QStringLiteral("Value must be less than cook time\nand more than shake 1 time");
}

Refusal ProductRules_checkInstantOnTime(uint32_t seconds)
{
    if (seconds > kInstantOnTimeMax)
        return rangeMessage(Utility_getTimeString1(uint16_t(0)), Utility_getTimeString1(uint16_t(kInstantOnTimeMax)));
    return std::nullopt;
}

Refusal ProductRules_checkValue(ProductField field, uint32_t value, const Product& product, uint8_t temperatureScale)
{
    const ProductFieldRow& row = ProductFields_row(field);
    // A field without a rule accepts every value. That includes Name, whose texts go through
    // ProductRules_nameBreaches instead.
    return row.check ? row.check(value, product, temperatureScale) : std::nullopt;
}

uint32_t ProductRules_valueOf(ProductField field, const Product& product)
{
    const ProductFieldRow& row = ProductFields_row(field);
    // Name has no reader and gives 0, which a caller cannot tell from a stored 0.
    return row.read ? row.read(product) : 0;
}

// Stores without checking and cuts the value to the width of the member, so call
// ProductRules_checkValue first. For Name it does nothing.
void ProductRules_storeValue(ProductField field, uint32_t value, Product& product)
{
    if (const ProductFieldRow& row = ProductFields_row(field); row.write)
        row.write(product, value);
}

int ProductRules_nameLineLimit(int language)
{
    // Languages 0 to 8 allow 9 characters a line. Katakana (9) allows 6, and so does an index
    // outside the table.
    return language >= 0 && language <= 8 ? 9 : 6;
}

// Collects every kind of breach instead of stopping at the first, each kind at most once.
// ProductRules_nameBreachMessage turns each into text and needs the same name and language for it.
QList<NameBreach> ProductRules_nameBreaches(const QString& storedName, int language)
{
    QList<NameBreach> breaches;
    const QStringList lines = linesOf(storedName);
    const int limit = ProductRules_nameLineLimit(language);
    // The size counts UTF-16 units, so a character beyond U+FFFF counts as two.
    if (lines.at(0).size() > limit)
        breaches << NameBreach::FirstLineTooLong;
    if (lines.size() > 1 && lines.at(1).size() > limit)
        breaches << NameBreach::SecondLineTooLong;
    // Lines after the second are not measured; their presence is the breach.
    if (lines.size() > 2)
        breaches << NameBreach::TooManyLines;
    for (const QChar c : storedName) {
        // The line break is skipped because it separates the lines and is no character of the
        // repertoire test. The loop stops at the first refused character, so the breach is listed
        // once.
        if (c != QLatin1Char('\n') && !ZornCharSet_isCharMapped(c.unicode(), language)) {
            breaches << NameBreach::CharacterRefused;
            break;
        }
    }
    // The line limits count characters, not bytes: nine characters can take up to 27 bytes in
    // UTF-8. The stored size therefore needs a test of its own.
    if (storedName.toUtf8().size() > kProductNameMaxBytes)
        breaches << NameBreach::TooManyBytes;
    return breaches;
}

QString ProductRules_nameBreachMessage(NameBreach breach, const QString& storedName, int language)
{
    const int limit = ProductRules_nameLineLimit(language);
    switch (breach) {
    case NameBreach::FirstLineTooLong:
        return QStringLiteral("Line 1 has more than %1 characters").arg(limit);
    case NameBreach::SecondLineTooLong:
        return QStringLiteral("Line 2 has more than %1 characters").arg(limit);
    case NameBreach::TooManyLines:
        return QStringLiteral("Name has more than two lines");
    case NameBreach::CharacterRefused:
        // Repeats the test of ProductRules_nameBreaches to find the character again, since a
        // breach does not say where it occurred. The first refused one is named.
        for (qsizetype n = 0; n < storedName.size(); ++n) {
            const QChar c = storedName[n];
            if (c == QLatin1Char('\n') || ZornCharSet_isCharMapped(c.unicode(), language))
                continue;
            // A character beyond U+FFFF is named whole, not by half its pair.
            const char32_t point = c.isHighSurrogate() && n + 1 < storedName.size() && storedName[n + 1].isLowSurrogate()
                                     ? QChar::surrogateToUcs4(c, storedName[n + 1])
                                     : c.unicode();
            // The digits are formatted on their own so that toUpper changes them and not the
            // sentence. At least four are shown: a tilde gives U+007E.
            return QStringLiteral("Character U+%1 is not accepted in a name")
                .arg(QStringLiteral("%1").arg(uint(point), 4, 16, QLatin1Char('0')).toUpper());
        }
        // Reached only when the name holds no refused character, that is, when breach and name do
        // not belong together.
        return QStringLiteral("A character is not accepted in a name");
    case NameBreach::TooManyBytes:
        return QStringLiteral("Name takes more than %1 bytes").arg(kProductNameMaxBytes);
    }
    return QString();
}

int ProductRules_shownNameLength(const QString& storedName)
{
    // Each line break is counted once by size and once more by count, so "AB", a break and "CD"
    // give 5 + 1 = 6.
    return int(storedName.size() + storedName.count(QLatin1Char('\n')));
}

QStringList ProductRules_typedNameRefusals(const QString& storedName, int language)
{
    QStringList refusals;
    for (NameBreach breach : ProductRules_nameBreaches(storedName, language))
        refusals.append(ProductRules_nameBreachMessage(breach, storedName, language));
    // This limit belongs to the name box and not to the stored name, so it is added here and is
    // not part of ProductRules_nameBreaches.
    if (ProductRules_shownNameLength(storedName) > kProductNameBoxLength)
        refusals.append(QStringLiteral("Name has more than %1 characters in the name box, a line break counted as 2")
                            .arg(kProductNameBoxLength));
    return refusals;
}

QString ProductRules_nameTooLongMessage()
{
    return QStringLiteral("Product name is too long! A name takes at most %1 bytes.").arg(kProductNameMaxBytes);
}

QString ProductRules_duplicateNameMessage()
{
    return QStringLiteral("Product name is duplicated!");
}

Refusal ProductRules_makeNameField(const QString& storedName, char (&field)[kProductNameWidth])
{
    // Clearing the whole field first leaves zeros behind the text, which also end it. It happens
    // before the length test, so a refused name leaves the field empty and its former content is
    // lost.
    std::memset(field, 0, sizeof field);
    const QByteArray utf8 = storedName.toUtf8();
    if (utf8.size() > kProductNameMaxBytes)
        return ProductRules_nameTooLongMessage();
    // No NUL is copied. The text stays inside the field and ends in one as long as
    // kProductNameMaxBytes is below kProductNameWidth.
    std::memcpy(field, utf8.constData(), std::size_t(utf8.size()));
    return std::nullopt;
}

// Returns the lowest other slot with the same name in this language, or -1. Two empty names count
// as equal, so callers leave empty fields out, as ProductRules_checkProduct does.
int ProductRules_findDuplicateName(const char (&field)[kProductNameWidth], int language,
                                   std::span<const Product> products, int ownSlot)
{
    if (language < 0 || language >= kLanguageCount)
        return -1;
    // Bounded by the field width, so a field without a NUL is not read past its end.
    const std::size_t length = strnlen(field, sizeof field);
    for (std::size_t slot = 0; slot < products.size(); ++slot) {
        // Without this a product would be found as its own duplicate. A negative ownSlot leaves no
        // slot out.
        if (int(slot) == ownSlot)
            continue;
        const char* other = products[slot].name[language];
        // Lengths are compared first, so that a name is not matched by a longer one it begins.
        // Bytes behind the NUL have no influence, and case matters.
        if (strnlen(other, kProductNameWidth) == length && std::memcmp(other, field, length) == 0)
            return int(slot);
    }
    return -1;
}

QString ProductProblem::fieldText() const
{
    const QString name = ProductRules_fieldName(field);
    // A negative language marks a problem that belongs to no single language, and the bare field
    // name is enough.
    if (field != ProductField::Name || language < 0)
        return name;
    const QString languageName = language < kLanguageCount ? QString::fromLatin1(kMenuLanguageNames[language])
                                                           : QStringLiteral("language %1").arg(language);
    // Language 3 gives "name[3] (Spanish)".
    return QStringLiteral("%1[%2] (%3)").arg(name).arg(language).arg(languageName);
}

// Reports all problems of a stored product: first the names, language by language, then the values
// in a fixed order. The enabled flag is not consulted, so a disabled product is checked the same
// way and also counts as a holder of a duplicate name.
QList<ProductProblem> ProductRules_checkProduct(const Product& product, uint8_t temperatureScale,
                                                std::span<const Product> products, int ownSlot)
{
    QList<ProductProblem> problems;

    for (int language = 0; language < kLanguageCount; ++language) {
        const char (&field)[kProductNameWidth] = product.name[language];
        const QString name = Utility_convertUtf8ToUnicode(field);
        for (NameBreach breach : ProductRules_nameBreaches(name, language))
            problems.append({ ProductField::Name, language, -1, ProductRules_nameBreachMessage(breach, name, language) });
        // An empty field is no duplicate; otherwise products without a name in some language would
        // all clash there.
        if (field[0] != '\0') {
            const int other = ProductRules_findDuplicateName(field, language, products, ownSlot);
            if (other >= 0)
                problems.append({ ProductField::Name, language, other, ProductRules_duplicateNameMessage() });
        }
    }

    // Values have neither a language nor another slot to point at, so both are -1.
    const auto add = [&](ProductField field, const Refusal& refusal) {
        if (refusal)
            problems.append({ field, -1, -1, *refusal });
    };
    add(ProductField::CookTemp, ProductRules_checkCookTemp(product.cookTemp, temperatureScale));
    // The two halves are called apart, as ProductRules_checkCookTime would stop at the first. A
    // cook time of 3700 with shakes of 2000 and 2000 gives two problems.
    add(ProductField::CookTime, cookTimeBelowShakes(product.cookTime, product));
    add(ProductField::CookTime, cookTimeAboveMax(product.cookTime));
    add(ProductField::CookFlex, ProductRules_checkCookFlex(product.cookFlex));
    add(ProductField::InstantOnTime, ProductRules_checkInstantOnTime(product.instantOnTime));
    add(ProductField::FilterCount, ProductRules_checkFilterCount(product.filterCount));
    add(ProductField::HoldTime, ProductRules_checkHoldTime(product.holdTime));
    // Each shake time is held against the product's other stored values, so one wrong time can
    // show up under several fields. A cook time of 0 refuses both shakes, because even 0 is not
    // less than it.
    add(ProductField::ShakeTime1, ProductRules_checkShakeTime1(product.shakeTime1, product));
    add(ProductField::ShakeTime2, ProductRules_checkShakeTime2(product.shakeTime2, product));
    return problems;
}

// Takes a single byte, so a wider value must be bounded before the call, as checkFlag in the field
// table does.
Refusal ProductRules_checkFlag(uint8_t value)
{
    if (value <= 1)
        return std::nullopt;
    return QStringLiteral("the editor stores only 0 (off) and 1 (on)");
}

QList<ProductProblem> ProductRules_checkProduct(const ProductLibrary& library, int slot)
{
    // A slot outside the table gives an empty list, the same answer as a product without problems.
    if (slot < 0 || slot >= kProductCount)
        return {};
    // The slot is passed along so that the product is not compared with itself in the search for
    // duplicates.
    return ProductRules_checkProduct(library.products[slot], library.configuration.temperatureScale,
                                     std::span<const Product>(library.products), slot);
}
