// Changes written as text, understood and carried out through the document.
#include "change/MenuChange.h"

#include "menu/GroupRules.h"
#include "menu/ProductFields.h"
#include "menu/ZornDocument.h"
#include "menufile/MenuFile.h"
#include "menufile/MessageSink.h"

#include <QRegularExpression>

#include <limits>

namespace {

using Kind = MenuChange::Kind;

// A whole number of decimal digits, at most 32 bits.
std::optional<uint32_t> numberOf(const QString& text)
{
    // Signs, letters and empty text stop here, and ten digits reach at most 9999999999, which the
    // 64-bit conversion below holds.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const qulonglong value = text.toULongLong();
    // 4294967295 passes; 4294967296 is refused here, where the cast alone would turn it into 0.
    if (value > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return uint32_t(value);
}

// Seconds, MM:SS (any number of minutes) or HH:MM:SS.
std::optional<uint32_t> secondsOf(const QString& text)
{
    // Text without a colon is plain seconds, so "90" is 90; only what is not such a number is
    // tried as a clock time.
    if (const std::optional<uint32_t> seconds = numberOf(text))
        return seconds;
    // The hours group is optional: "03:30" leaves it empty, "1:02:03" fills all three. Seconds
    // need exactly two digits, so "3:5" is refused.
    static const QRegularExpression clock(QStringLiteral("^(?:([0-9]{1,5}):)?([0-9]{1,5}):([0-9]{2})$"));
    const QRegularExpressionMatch match = clock.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool withHours = match.capturedLength(1) > 0;
    const qulonglong hours = match.captured(1).toULongLong();
    const qulonglong minutes = match.captured(2).toULongLong();
    const qulonglong seconds = match.captured(3).toULongLong();
    // Minutes are bounded only when hours stand before them: "90:00" is 5400 seconds, while
    // "1:90:00" is refused.
    if (seconds > 59 || (withHours && minutes > 59))
        return std::nullopt;
    // "03:30" gives 3 * 60 + 30 = 210. The longest text the pattern takes, 99999:59:59, gives
    // 359999999, so the cast to 32 bits loses nothing.
    return uint32_t(hours * 3600 + minutes * 60 + seconds);
}

// The index into kMenuLanguageNames, which is also the language index of the stored names. The
// match is exact, upper and lower case included.
std::optional<int> languageOf(const QString& name)
{
    for (int language = 0; language < kLanguageCount; ++language)
        if (name == QLatin1String(kMenuLanguageNames[language]))
            return language;
    return std::nullopt;
}

// "\n" a line break, "\\" a backslash; any other backslash is refused.
std::optional<QString> nameOf(const QString& text)
{
    QString name;
    for (qsizetype n = 0; n < text.size(); ++n) {
        if (text[n] != QLatin1Char('\\')) {
            name += text[n];
            continue;
        }
        // A backslash at the very end has no next character; the null QChar matches neither case
        // below and the name is refused.
        const QChar next = n + 1 < text.size() ? text[n + 1] : QChar();
        if (next == QLatin1Char('n'))
            name += QLatin1Char('\n');
        else if (next == QLatin1Char('\\'))
            name += QLatin1Char('\\');
        else
            return std::nullopt;
        // Steps over the second character of the pair, so that the backslash made from "\\" cannot
        // start another pair with the character after it.
        ++n;
    }
    return name;
}

const char kNameHelp[] = "a name: \\n is the line break, \\\\ a backslash";

// The keys of product N that are values, in the products page's order.
bool isProductValueKey(const ProductFieldRow& row)
{
    // The flags and imageIndex are missing here because parseProduct gives them kinds of their
    // own. A row in neither place is refused there as an unknown key.
    switch (row.field) {
    case ProductField::CookTemp:
    case ProductField::CookTime:
    case ProductField::CookFlex:
    case ProductField::ShakeTime1:
    case ProductField::ShakeTime2:
    case ProductField::HoldTime:
    case ProductField::InstantOnTime:
    case ProductField::FilterCount:
        return true;
    default:
        return false;
    }
}

// Shared by products and groups: the caller has matched the "name." prefix, whose five characters
// mid(5) drops, and has set the kind. Only the language and the escapes are checked here; whether
// the name is acceptable is decided in MenuChange_apply.
bool parseName(const QString& key, const QString& value, MenuChange& change, QString& why)
{
    const std::optional<int> language = languageOf(key.mid(5));
    if (!language) {
        why = QStringLiteral("unknown language \"%1\" (English, French, FrenchCanadian, Spanish, Portuguese, "
                             "German, Swedish, Russian, Italian or Katakana)")
                  .arg(key.mid(5));
        return false;
    }
    const std::optional<QString> name = nameOf(value);
    if (!name) {
        why = QStringLiteral("\"%1\" is not %2").arg(value, QLatin1String(kNameHelp));
        return false;
    }
    change.language = *language;
    change.name = *name;
    return true;
}

// Exactly "0" or "1": the value is not trimmed, so "01", "true" or a 1 followed by a blank is
// refused.
bool parseFlag(const QString& key, const QString& value, uint32_t& flag, QString& why)
{
    if (value != QLatin1String("0") && value != QLatin1String("1")) {
        why = QStringLiteral("%1 takes 0 or 1, not \"%2\"").arg(key, value);
        return false;
    }
    flag = value == QLatin1String("1") ? 1 : 0;
    return true;
}

// Sorts the key into a kind and reads the value in that kind's form. No limits of the field are
// applied here, since no menu is known yet; the document applies them when the change is carried
// out.
bool parseProduct(const QString& key, const QString& value, MenuChange& change, QString& why)
{
    if (key.startsWith(QLatin1String("name."))) {
        change.kind = Kind::ProductName;
        return parseName(key, value, change, why);
    }
    // Null when the key names no field; each use of row below tests it first.
    const ProductFieldRow* row = ProductFields_find(key);
    if (row && row->field == ProductField::Enabled) {
        change.kind = Kind::ProductEnabled;
        return parseFlag(key, value, change.value, why);
    }
    if (row && row->field == ProductField::AifEnabled) {
        change.kind = Kind::AifEnabled;
        return parseFlag(key, value, change.value, why);
    }
    // Any 32-bit number is taken here, because how many pictures there are depends on the menu the
    // change is later applied to.
    if (row && row->field == ProductField::ImageIndex) {
        change.kind = Kind::ProductImage;
        const std::optional<uint32_t> number = numberOf(value);
        if (!number) {
            why = QStringLiteral("imageIndex takes a picture number, not \"%1\"").arg(value);
            return false;
        }
        change.value = *number;
        return true;
    }
    // Also catches keys that do have a row but are not open to change this way.
    if (!row || !isProductValueKey(*row)) {
        why = QStringLiteral("unknown key \"%1\" of a product (cookTemp, cookTime, cookFlex, shakeTime1, shakeTime2, "
                             "holdTime, instantOnTime, filterCount, enabled, aifEnabled, imageIndex, name.LANGUAGE)")
                  .arg(key);
        return false;
    }
    change.kind = Kind::ProductValue;
    change.field = row->field;
    // The row decides the form: cookTime=03:30 becomes 210, while the same text for a field that
    // is not a time is refused as no number.
    const std::optional<uint32_t> number = row->isTime() ? secondsOf(value) : numberOf(value);
    if (!number) {
        why = row->isTime() ? QStringLiteral("%1 takes a time (seconds, MM:SS or HH:MM:SS), not \"%2\"").arg(key, value)
                            : QStringLiteral("%1 takes a number, not \"%2\"").arg(key, value);
        return false;
    }
    change.value = *number;
    return true;
}

// Enabled and member.P both carry a flag in value; member.P also needs the product number from the
// key, so that is checked before the flag.
bool parseGroup(const QString& key, const QString& value, MenuChange& change, QString& why)
{
    if (key.startsWith(QLatin1String("name."))) {
        change.kind = Kind::GroupName;
        return parseName(key, value, change, why);
    }
    if (key == QLatin1String("enabled")) {
        change.kind = Kind::GroupEnabled;
        return parseFlag(key, value, change.value, why);
    }
    if (key.startsWith(QLatin1String("member."))) {
        // Drops the seven characters of "member.": "member.12" leaves "12".
        const std::optional<uint32_t> product = numberOf(key.mid(7));
        if (!product || *product < 1 || *product > uint32_t(kProductCount)) {
            why = QStringLiteral("member.P takes a product number P of 1 to %1, not \"%2\"").arg(kProductCount).arg(key.mid(7));
            return false;
        }
        change.kind = Kind::GroupMember;
        // Kept counting from 1, as typed; MenuChange_apply turns it into a slot.
        change.member = int(*product);
        return parseFlag(key, value, change.value, why);
    }
    why = QStringLiteral("unknown key \"%1\" of a group (enabled, name.LANGUAGE, member.P)").arg(key);
    return false;
}

// Here the key is itself a number, the lane, and the value is the product: "lane 0 5=12" puts
// product 12 in lane 5 of the all-recipes row.
bool parseLane(const QString& key, const QString& value, MenuChange& change, QString& why)
{
    const std::optional<uint32_t> lane = numberOf(key);
    if (!lane || *lane < 1 || *lane > uint32_t(kLaneCount)) {
        why = QStringLiteral("the lane is 1 to %1, not \"%2\"").arg(kLaneCount).arg(key);
        return false;
    }
    const std::optional<uint32_t> product = numberOf(value);
    // Unlike the lane, the product may be 0, which means none. Whether the row may hold an empty
    // lane is left to the document.
    if (!product || *product > uint32_t(kProductCount)) {
        why = QStringLiteral("a lane takes a product number of 0 (none) to %1, not \"%2\"").arg(kProductCount).arg(value);
        return false;
    }
    change.kind = Kind::Lane;
    change.lane = int(*lane);
    change.value = *product;
    return true;
}

// Refusal texts on one line: the window shows a message's lines one under another.
QString oneLine(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' ')).simplified();
}

// An operation returns a result only when it refuses, so an empty one means success and stays
// empty here.
std::optional<QString> textOf(const OperationResult& result)
{
    if (!result)
        return std::nullopt;
    return oneLine(result->text);
}

} // namespace

// Splits the line into its word, number, key and value, checks the number against the range for
// that word, then leaves key and value to the matching parser. Each failing path sets why; a
// half-filled change is never returned.
std::optional<MenuChange> MenuChange_parse(const QString& text, QString& why)
{
    // The key cannot contain "=", so the value starts after the first one and may hold more:
    // "name.English=A=B" gives the name "A=B". The value runs to the end of the text, blanks and
    // real line breaks included.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\S+)\\s+(\\S+)\\s+([^=\\s]+)=(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        why = QStringLiteral("not one of \"product N KEY=VALUE\", \"group N KEY=VALUE\", \"lane G L=P\"");
        return std::nullopt;
    }
    MenuChange change;
    change.text = text.trimmed();
    const QString what = match.captured(1);
    const QString key = match.captured(3);
    const QString value = match.captured(4);
    // Left empty for text that is no number; each branch below tests that before using it.
    const std::optional<uint32_t> number = numberOf(match.captured(2));
    bool ok = false;
    if (what == QLatin1String("product")) {
        if (!number || *number < 1 || *number > uint32_t(kProductCount)) {
            why = QStringLiteral("the product number is 1 to %1, not \"%2\"").arg(kProductCount).arg(match.captured(2));
            return std::nullopt;
        }
        ok = parseProduct(key, value, change, why);
    } else if (what == QLatin1String("group")) {
        if (!number || *number < 1 || *number > uint32_t(kMaxUserGroups)) {
            why = QStringLiteral("the group number is 1 to %1, not \"%2\"").arg(kMaxUserGroups).arg(match.captured(2));
            return std::nullopt;
        }
        ok = parseGroup(key, value, change, why);
    } else if (what == QLatin1String("lane")) {
        // Only lanes accept 0, the row of the all-recipes group; groups themselves start at 1.
        if (!number || *number > uint32_t(kMaxUserGroups)) {
            why = QStringLiteral("the lane group is 0 (all recipes) to %1, not \"%2\"").arg(kMaxUserGroups).arg(match.captured(2));
            return std::nullopt;
        }
        ok = parseLane(key, value, change, why);
    } else {
        why = QStringLiteral("\"%1\" is not product, group or lane").arg(what);
        return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    // Every branch that gets this far has found a number within its range, so it is present and
    // fits an int.
    change.number = int(*number);
    return change;
}

// Hands the change to the one document operation for its kind and returns that operation's
// refusal, if any. It relies on the ranges MenuChange_parse has checked.
std::optional<QString> MenuChange_apply(const MenuChange& change, ZornDocument& document)
{
    // Products are typed from 1 but stored from 0. Group and lane cases use change.number as it
    // is, because index 0 there is the all-recipes group.
    const int slot = change.number - 1;
    switch (change.kind) {
    case Kind::ProductValue:
        return textOf(document.setProductValue(slot, change.field, change.value));
    case Kind::ProductEnabled:
        return textOf(document.setProductEnabled(slot, change.value != 0));
    case Kind::AifEnabled:
        return textOf(document.setAifEnabled(slot, change.value != 0));
    case Kind::ProductImage:
        // Capped before the conversion to int, since a number such as 4294967295 would otherwise
        // turn negative.
        return textOf(document.chooseProductImage(slot, int(std::min<uint32_t>(change.value, 0xFFFF))));
    case Kind::ProductName: {
        // What the name box would not let a user type is refused as the
        // names table refuses it; what it lets through, the document judges.
        const QStringList typed = ProductRules_typedNameRefusals(change.name, change.language);
        if (!typed.isEmpty())
            return typed.first();
        return textOf(document.setProductName(slot, change.language, change.name));
    }
    case Kind::GroupEnabled:
        return textOf(document.setGroupEnabled(change.number, change.value != 0));
    case Kind::GroupName: {
        // For a number past the groups in use the typed-name check is skipped, so the answer comes
        // from setGroupName and not from the spelling of the name.
        if (change.number <= document.userGroupCount()) {
            const QStringList typed = ZornGroups_typedGroupNameRefusals(change.name, change.language);
            if (!typed.isEmpty())
                return typed.first();
        }
        return textOf(document.setGroupName(change.number, change.language, change.name));
    }
    case Kind::GroupMember:
        // The product goes in as a slot counted from 0, the group by its own number.
        return textOf(document.setMember(change.member - 1, change.number, change.value != 0));
    case Kind::Lane:
        // The parser admits products up to kProductCount only, so the narrowing keeps the value.
        return textOf(document.chooseLane(change.number, change.lane, uint8_t(change.value)));
    }
    return std::nullopt;
}

// A refusal does not stop the list, and nothing is rolled back. Later changes work on what earlier
// ones left, so their order matters.
QStringList MenuChange_applyAll(const QList<MenuChange>& changes, ZornDocument& document)
{
    QStringList refusals;
    for (const MenuChange& change : changes)
        if (const std::optional<QString> refusal = MenuChange_apply(change, document))
            refusals.append(change.text + QStringLiteral(": ") + *refusal);
    return refusals;
}

namespace {

// Stands in for the message window: it keeps the first text that is not empty and drops title and
// icon, so a check that reports through a MessageSink can be returned as text.
class FirstMessage : public MessageSink {
public:
    void showMessage(const QString& text, const QString&, MessageIcon) override
    {
        if (message.isEmpty())
            message = text;
    }
    QString message;
};

} // namespace

QStringList MenuChange_prepareSave(ZornDocument& document, int inputLanguage)
{
    // In File > Save's order; it stops at the first refusal.
    const auto refused = [](const QString& text) { return QStringList{QStringLiteral("Save: ") + oneLine(text)}; };
    // The corrections come first because the checks below must see the menu as it would be saved.
    // They stay in the document even when a later check refuses.
    if (const OperationResult result = document.applySaveCorrections())
        return refused(result->text);
    // writeMenuRecords also fails without pictures, but silently; this gives the user a reason.
    if (document.images().count() == 0)
        return refused(QStringLiteral("Can not save file. The menu has no images!"));
    FirstMessage messages;
    // The same check that writeMenuFile makes before it opens the file, so both refuse the same
    // menus.
    if (isAnyGroupNameEmpty(document.groups(), inputLanguage, messages))
        return refused(messages.message);
    return {};
}
