// The table of a product's fields.
#include "menu/ProductFields.h"

#include "text/TimeValues.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// The editors' ends: they bound what can be entered, the rules are narrower.
constexpr uint32_t kCookTempEnd = 500;
// Shared by the sensitivity and the filter count, whose rules end at 9 and 30. A value such as 50
// can therefore be entered and is then refused with a message.
constexpr uint32_t kCountEnd = 100;
// 23:59:59, the time editor's last time.
constexpr uint32_t kTimeEnd = 24 * 3600 - 1;

// A member by its place in the packed record: copied as bytes, since a
// member of a packed record is not aligned for its type.
template <std::size_t Offset, typename T>
uint32_t readMember(const Product& product)
{
    // The value is copied into an aligned local before it is widened, so an 8-bit and a 16-bit
    // member both come out as uint32_t.
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&product) + Offset, sizeof value);
    return uint32_t(value);
}

template <std::size_t Offset, typename T>
void writeMember(Product& product, uint32_t value)
{
    // The cast keeps the low bits only: 300 stored in an 8-bit member becomes 44. Nothing is
    // reported, so the value must have been checked before.
    const T stored = T(value);
    std::memcpy(reinterpret_cast<unsigned char*>(&product) + Offset, &stored, sizeof stored);
}

// Gives 255 for an 8-bit member and 65535 for a 16-bit one, taken from the member's own type so
// that the table cannot disagree with the record.
template <typename T>
constexpr uint32_t storedMaxOf()
{
    return std::numeric_limits<T>::max();
}

// The template arguments that name a member of the record.
#define MEMBER(name) offsetof(Product, name), std::remove_cvref_t<decltype(Product::name)>

// This and the following check functions bring the rules to one signature, so that the table can
// hold each as a plain function pointer. Arguments a rule does not need are left unnamed.
Refusal checkCookTemp(uint32_t value, const Product&, uint8_t temperatureScale)
{
    return ProductRules_checkCookTemp(value, temperatureScale);
}

Refusal checkCookTime(uint32_t value, const Product& product, uint8_t)
{
    return ProductRules_checkCookTime(value, product);
}

Refusal checkCookFlex(uint32_t value, const Product&, uint8_t)
{
    return ProductRules_checkCookFlex(value);
}

Refusal checkShakeTime1(uint32_t value, const Product& product, uint8_t)
{
    return ProductRules_checkShakeTime1(value, product);
}

Refusal checkShakeTime2(uint32_t value, const Product& product, uint8_t)
{
    return ProductRules_checkShakeTime2(value, product);
}

Refusal checkHoldTime(uint32_t value, const Product&, uint8_t)
{
    return ProductRules_checkHoldTime(value);
}

Refusal checkInstantOnTime(uint32_t value, const Product&, uint8_t)
{
    return ProductRules_checkInstantOnTime(value);
}

Refusal checkFilterCount(uint32_t value, const Product&, uint8_t)
{
    return ProductRules_checkFilterCount(value);
}

Refusal checkFlag(uint32_t value, const Product&, uint8_t)
{
    // Values above 255 are held at 255 before the cast. Cut to 8 bits instead, 256 would become 0
    // and pass as a valid "off".
    return ProductRules_checkFlag(value > 0xFF ? uint8_t(0xFF) : uint8_t(value));
}

// Offset and T come from MEMBER and select the matching instances of readMember and writeMember.
// The offset, the type and the stored maximum of a row thus derive from one member name.
template <std::size_t Offset, typename T>
constexpr ProductFieldRow valueRow(ProductField field, const char* key, const char* caption, ProductValueKind kind,
                                   uint32_t editorLow, uint32_t editorHigh,
                                   Refusal (*check)(uint32_t, const Product&, uint8_t))
{
    return { field, QLatin1StringView(key), QLatin1StringView(caption), kind, editorLow, editorHigh,
             storedMaxOf<T>(), check, &readMember<Offset, T>, &writeMember<Offset, T> };
}

// A member that the page sets by other means than an editor of its own.
template <std::size_t Offset, typename T>
constexpr ProductFieldRow memberRow(ProductField field, const char* key, const char* caption, ProductValueKind kind)
{
    // The null check means that ProductRules_checkValue accepts any value for such a field. The
    // only bound left is the width of the member.
    return valueRow<Offset, T>(field, key, caption, kind, 0, storedMaxOf<T>(), nullptr);
}

using K = ProductValueKind;
using F = ProductField;

// The order here is the order in which ProductFields_all hands the fields out. The Name row has no
// check, read or write, so code that walks the table must test these pointers before it calls
// them.
const ProductFieldRow kRows[] = {
    valueRow<MEMBER(enabled)>(F::Enabled, "enabled", "Product Enabled", K::Flag, 0, 1, checkFlag),
    memberRow<MEMBER(imageIndex)>(F::ImageIndex, "imageIndex", "Product Image", K::Number),
    { F::Name, QLatin1StringView("name"), QLatin1StringView("Product Name"), K::Text, 0, 0, 0, nullptr, nullptr,
      nullptr },
    valueRow<MEMBER(cookTemp)>(F::CookTemp, "cookTemp", "Cook Temp", K::Temperature, 0, kCookTempEnd, checkCookTemp),
    valueRow<MEMBER(cookTime)>(F::CookTime, "cookTime", "Cook Time", K::LongTime, 0, kTimeEnd, checkCookTime),
    valueRow<MEMBER(cookFlex)>(F::CookFlex, "cookFlex", "Sensitivity", K::Number, 0, kCountEnd, checkCookFlex),
    valueRow<MEMBER(shakeTime1)>(F::ShakeTime1, "shakeTime1", "Shake 1", K::LongTime, 0, kTimeEnd,
                                   checkShakeTime1),
    valueRow<MEMBER(shakeTime2)>(F::ShakeTime2, "shakeTime2", "Shake 2", K::LongTime, 0, kTimeEnd,
                                   checkShakeTime2),
    valueRow<MEMBER(aifEnabled)>(F::AifEnabled, "aifEnabled", "AIF Enabled", K::Flag, 0, 1, checkFlag),
    valueRow<MEMBER(holdTime)>(F::HoldTime, "holdTime", "HoldTime", K::ShortTime, 0, kTimeEnd, checkHoldTime),
    valueRow<MEMBER(instantOnTime)>(F::InstantOnTime, "instantOnTime", "Instant On", K::ShortTime, 0, kTimeEnd,
                                      checkInstantOnTime),
    valueRow<MEMBER(filterCount)>(F::FilterCount, "filterCount", "Filter Count", K::Number, 0, kCountEnd,
                                    checkFilterCount),
    memberRow<MEMBER(groupMask)>(F::GroupMask, "groupMask", "Menu Groups", K::Bits),
    memberRow<MEMBER(productIndex)>(F::ProductIndex, "productIndex", "", K::Number),
    memberRow<MEMBER(reserved1)>(F::Reserved1, "reserved1", "", K::Number),
    memberRow<MEMBER(reserved2)>(F::Reserved2, "reserved2", "", K::Number),
};

#undef MEMBER

} // namespace

// The span points at the static table, so callers may keep it and the rows it refers to.
std::span<const ProductFieldRow> ProductFields_all()
{
    return kRows;
}

// Searches the table from the top and returns a reference into it. Running past the last row is
// undefined behaviour, so a new ProductField value needs its row in kRows before anything looks it
// up.
const ProductFieldRow& ProductFields_row(ProductField field)
{
    for (const ProductFieldRow& row : kRows)
        if (row.field == field)
            return row;
    Q_UNREACHABLE(); // every field has its row (the table's test holds it to that)
}

// The key must match exactly, upper and lower case included. An unknown key is an ordinary result
// here, unlike in ProductFields_row, so callers have to test for nullptr.
const ProductFieldRow* ProductFields_find(QStringView key)
{
    for (const ProductFieldRow& row : kRows)
        if (row.key == key)
            return &row;
    return nullptr;
}

QString ProductFields_shownText(const ProductFieldRow& row, uint32_t value, uint8_t temperatureScale)
{
    switch (row.kind) {
    case ProductValueKind::Temperature:
        // The number is not converted, only labelled: 180 reads as 180°C under scale 0 and as
        // 180°F under any other scale.
        return QString::number(value) + (temperatureScale == 0 ? QStringLiteral("\u00B0C") : QStringLiteral("\u00B0F"));
    case ProductValueKind::LongTime:
        return Utility_getTimeString(uint16_t(value));
    case ProductValueKind::ShortTime:
        return Utility_getTimeString1(uint16_t(value));
    // The remaining kinds are listed instead of caught by a default, which lets a compiler point
    // out a kind that is added later and not handled. They leave the switch and are shown as plain
    // decimal numbers.
    case ProductValueKind::Number:
    case ProductValueKind::Flag:
    case ProductValueKind::Bits:
    case ProductValueKind::Text:
        break;
    }
    return QString::number(value);
}

QString ProductFields_valueText(const ProductFieldRow& row, uint32_t value)
{
    // The scale passed on is a mere placeholder, since only temperatures look at it. A ShortTime
    // of 150 gives "150 s (2:30)".
    if (row.isTime())
        return QStringLiteral("%1 s (%2)").arg(value).arg(ProductFields_shownText(row, value, 0));
    // Two hexadecimal digits, padded with a zero, cover an 8-bit mask: 128 becomes "0x80".
    if (row.kind == ProductValueKind::Bits)
        return QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0'));
    // Temperatures end here too and carry no unit, because the menu's scale is not known to this
    // function.
    return QString::number(value);
}
