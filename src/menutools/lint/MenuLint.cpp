// The warnings of lint, over the records as the editor reads them, by the
// core's own rules and views of a menu.
#include "lint/MenuLint.h"

#include "images/Pixels.h"
#include "images/ProductImageList.h"
#include "menu/GroupRules.h"
#include "menu/ProductFields.h"
#include "menu/ProductRules.h"
#include "menu/ZornMenus.h"
#include "shown/ShownText.h"
#include "text/NameText.h"
#include "text/TimeValues.h"

#include <QJsonArray>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Turns a menu into a flat list of warnings, each with a kind, a sentence for people and a JSON
// subject with the bare numbers. MenuLint_warnings builds a Linter and calls run, which goes
// through the checks one after another; they share the read-only library, groups and images, and
// append to one list through warn. No check reads what another has found, so their order decides
// only the order of the warnings. Slots and lanes count from 0 inside the code and from 1 in
// messages and JSON, while pictures and groups keep their stored numbers.
const QString kAllRecipes = QStringLiteral("ALL RECIPE");

// The index is not checked here, so callers must stay within 0 to kLanguageCount - 1.
QString languageName(int language)
{
    return QString::fromLatin1(kMenuLanguageNames[language]);
}

// A name counts as empty when its first byte is zero, whatever bytes follow it in the field.
bool hasAnyName(const Product& product)
{
    for (int language = 0; language < kLanguageCount; ++language)
        if (product.name[language][0] != '\0')
            return true;
    return false;
}

// A name field on one line: its line break as a space, what a terminal would
// act on escaped.
template <qsizetype N>
QString oneLine(const char (&field)[N])
{
    // Works on a copy because the field belongs to the const record. N is deduced from the array,
    // so the whole field is copied whatever its length.
    char copy[N];
    std::memcpy(copy, field, N);
    std::replace(copy, copy + N, '\n', ' ');
    return ShownText_field(copy);
}

// "product 5 (FISH FILLET)": its English name, else its first, on one line.
QString productLabel(const ProductLibrary& library, int slot)
{
    // slot counts from 0 and must be below kProductCount; the label shows slot + 1, the number
    // that lanes also use.
    const Product& product = library.products[slot];
    for (int language = 0; language < kLanguageCount; ++language) {
        if (product.name[language][0] != '\0')
            return QStringLiteral("product %1 (%2)").arg(slot + 1).arg(oneLine(product.name[language]));
    }
    // Reached only when every language is empty, so a nameless product in slot 4 is just "product
    // 5".
    return QStringLiteral("product %1").arg(slot + 1);
}

QString groupLabel(const ProductGroups_Tag& groups, int group)
{
    // Group 0 gets the fixed name whatever its name record holds.
    if (group == 0)
        return kAllRecipes;
    // Only language 0 is tried, unlike productLabel, which falls back to the other languages.
    return groups.groupName[0][group][0] == '\0'
             ? QStringLiteral("group %1").arg(group)
             : QStringLiteral("group %1 (%2)").arg(group).arg(oneLine(groups.groupName[0][group]));
}

// "1, 3, 5-24"
QString numbersText(const QList<int>& numbers)
{
    QStringList parts;
    // Each pass takes one run of consecutive numbers, so the list must be ascending. For 1, 3, 5
    // to 24 the runs are 1 alone, 3 alone and 5 to 24.
    for (qsizetype n = 0; n < numbers.size();) {
        qsizetype end = n;
        while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1)
            ++end;
        // A dash is used from three numbers up: 1, 2, 4 gives "1, 2, 4", while 1, 2, 3 gives
        // "1-3".
        parts.append(end - n >= 2 ? QStringLiteral("%1-%2").arg(numbers[n]).arg(numbers[end])
                     : end == n   ? QString::number(numbers[n])
                                  : QStringLiteral("%1, %2").arg(numbers[n]).arg(numbers[end]));
        n = end + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QJsonArray jsonOf(const QList<int>& numbers)
{
    QJsonArray array;
    for (int n : numbers)
        array.append(n);
    return array;
}

// The lower and upper quartile: the medians of the lower and of the upper
// half of the sorted values (the middle value, for an odd count, in neither).
std::pair<double, double> quartiles(QList<int> values)
{
    // values is a by-value copy, so sorting it leaves the caller's list in slot order.
    std::sort(values.begin(), values.end());
    const auto median = [&values](qsizetype from, qsizetype count) {
        return count % 2 ? double(values[from + count / 2])
                         : (values[from + count / 2 - 1] + values[from + count / 2]) / 2.0;
    };
    // Integer division drops the middle of an odd count. For 60, 120, 180, 240, 300 half is 2: the
    // lower pair gives 90, the upper pair 270, and 180 is in neither. At least two values are
    // needed, or the halves are empty and the indexing leaves the list.
    const qsizetype half = values.size() / 2;
    return {median(0, half), median(values.size() - half, half)};
}

// Needs at least one value. An even count averages the two middle ones, with 2.0 keeping a half:
// 300 and 325 give 312.5.
double median(QList<int> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

QString temperatureText(double degrees, bool celsius)
{
    // Rounds to whole degrees for display only; the degrees are not converted, celsius just picks
    // the sign.
    return QString::number(std::lround(degrees)) + (celsius ? QStringLiteral("\u00B0C") : QStringLiteral("\u00B0F"));
}

QString timeText(double seconds)
{
    // The clamp comes before the narrowing to 16 bits. An upper limit of 80000 s would otherwise
    // wrap to 14464 and be shown as a much shorter time; it is shown as 65535 s instead.
    return Utility_getTimeString(uint16_t(std::clamp<long>(std::lround(seconds), 0, 65535)));
}

// Holds the state of one lint pass. warnings_ is only ever appended to, so a second run on the
// same object would list everything twice.
class Linter {
public:
    explicit Linter(MenuDocument menu) : menu_(menu), library_(menu.library), groups_(menu.groups) {}

    QList<LintWarning> run()
    {
        products();
        lanes();
        groups();
        sharedNames();
        unusualValues();
        pictures();
        outsideEditorRanges();
        return warnings_;
    }

private:
    // The one place where warnings are added. kind is the fixed word for the sort of warning, and
    // subject repeats as data what message says in words.
    void warn(const QString& kind, const QString& message, const QJsonObject& subject)
    {
        warnings_.append({kind, message, subject});
    }

    // Any nonzero flag counts as enabled, so odd values are judged too.
    bool enabled(int slot) const { return library_.products[slot].enabled != 0; }

    // Gives the numbers, from 1, of the enabled products showing this picture, in ascending order.
    // A product has one imageIndex, so it turns up under one picture only; for picture 0 the
    // result is the enabled products without a picture.
    QList<int> usersOf(int picture) const
    {
        QList<int> users;
        for (int slot = 0; slot < kProductCount; ++slot)
            if (enabled(slot) && library_.products[slot].imageIndex == picture)
                users.append(slot + 1);
        return users;
    }

    // Looks at each enabled product by itself; disabled slots are passed over, since what they
    // hold is not in use.
    void products()
    {
        for (int slot = 0; slot < kProductCount; ++slot) {
            if (!enabled(slot))
                continue;
            const Product& product = library_.products[slot];
            const QString label = productLabel(library_, slot);
            const QJsonObject subject{{"product", slot + 1}};
            // The arg calls in these messages act on the literal before label is joined to it, so
            // a percent sign in a product's name is never taken for a place to fill.
            if (product.imageIndex == 0)
                warn("no-picture", label + QStringLiteral(": enabled without a picture (image 0)"), subject);
            else if (product.imageIndex >= menu_.images.count())
                warn("no-picture",
                     label + QStringLiteral(": enabled, and its picture %1 is not in the menu, which has pictures 0 to %2")
                                 .arg(product.imageIndex)
                                 .arg(menu_.images.count() - 1),
                     subject);

            QStringList missing;
            for (int language = 0; language < kLanguageCount; ++language)
                if (product.name[language][0] == '\0')
                    missing.append(languageName(language));
            // A product without any name gets one warning of its own kind of text, without a
            // language list; the list is given only when some names are there and others are not.
            if (missing.size() == kLanguageCount)
                warn("missing-name", label + QStringLiteral(": enabled without a name in any language (the editor's "
                                                            "save disables it)"),
                     subject);
            else if (!missing.isEmpty())
                warn("missing-name", label + QStringLiteral(": enabled without a name in ") + missing.join(QStringLiteral(", ")),
                     QJsonObject{{"product", slot + 1}, {"languages", QJsonArray::fromStringList(missing)}});

            // Computed as signed int so that shakes longer than the cook time give a negative
            // rest: 100 s with shakes of 60 and 50 leaves -10, which is below the limit and is
            // reported as it stands.
            const int left = int(product.cookTime) - int(product.shakeTime1) - int(product.shakeTime2);
            // With both shakes at 0 there is no end after a shake to judge, so a short cook time
            // alone gives no warning here.
            if ((product.shakeTime1 != 0 || product.shakeTime2 != 0) && left < kLintEndSeconds)
                warn("short-end",
                     label + QStringLiteral(": the shakes leave %1 s of the cook time at the end (cook time %2, shake 1 "
                                            "%3, shake 2 %4); less than %5 s")
                                 .arg(left)
                                 .arg(Utility_getTimeString(product.cookTime), Utility_getTimeString(product.shakeTime1),
                                      Utility_getTimeString(product.shakeTime2))
                                 .arg(kLintEndSeconds),
                     QJsonObject{{"product", slot + 1}, {"secondsLeft", left}});
        }
    }

    void lanes()
    {
        const int userGroups = ZornGroups_userGroupCount(groups_);
        // Row 0 is ALL RECIPE and rows 1 to userGroups are the user groups, hence the <=. Rows
        // past the groups in use are not looked at.
        for (int row = 0; row <= userGroups; ++row) {
            const uint8_t* lanes = library_.lanes.laneProducts[row];
            // Lanes by the product they hold, so that one product is one warning.
            QMap<int, QList<int>> lanesOf;
            // A row starting 5, 5, 0, 5 puts lanes 1, 2 and 4 under key 5 and lane 3 under key 0.
            // Lanes are appended in ascending order, as numbersText needs.
            for (int lane = 0; lane < kLaneCount; ++lane)
                lanesOf[lanes[lane]].append(lane + 1);
            for (auto it = lanesOf.cbegin(); it != lanesOf.cend(); ++it) {
                const int value = it.key();
                const QString where = QStringLiteral("%1, lane%2 %3: ")
                                          .arg(groupLabel(groups_, row), it.value().size() == 1 ? "" : "s",
                                               numbersText(it.value()));
                // Stays empty when there is nothing to report, which includes an empty lane of a
                // user group.
                QString why;
                if (value == 0) {
                    // A user group's empty lanes are filled by the editor's save.
                    if (row == 0)
                        why = QStringLiteral("no product; the editor saves the menu only when every ALL RECIPE lane "
                                             "has one");
                } else if (value > kProductCount) {
                    // Lane values are product numbers from 1. Zero and numbers above kProductCount
                    // must be ruled out before the branches below, which use value - 1 as an index
                    // into the products.
                    why = QStringLiteral("%1 names no product").arg(value);
                } else if (!enabled(value - 1)) {
                    // Disabled is tested before nameless, so a product that is both is reported as
                    // disabled, once.
                    why = productLabel(library_, value - 1) + QStringLiteral(", which is disabled");
                } else if (!hasAnyName(library_.products[value - 1])) {
                    why = productLabel(library_, value - 1) + QStringLiteral(", which is empty (no name)");
                }
                // laneValue carries the stored byte, so values that name no product can still be
                // told apart in the JSON.
                if (!why.isEmpty())
                    warn("lane-product", where + why,
                         QJsonObject{{"group", row}, {"lanes", jsonOf(it.value())}, {"laneValue", value}});
            }
        }
    }

    void groups()
    {
        const int userGroups = ZornGroups_userGroupCount(groups_);
        // Starts at 1 because membership is asked of user groups only; ALL RECIPE joins in the
        // second loop.
        for (int group = 1; group <= userGroups; ++group)
            if (ZornGroups_eligibleProducts(library_, group).isEmpty())
                warn("empty-group", groupLabel(groups_, group) + QStringLiteral(": no enabled product is a member"),
                     QJsonObject{{"group", group}});
        for (int group = 0; group <= userGroups; ++group) {
            // Only the value 1 counts as ON here, unlike a product's flag, where any nonzero value
            // does.
            if (groups_.groupEnabled[group] != 1)
                continue;
            const uint8_t* lanes = library_.lanes.laneProducts[group];
            // One lane with a number from 1 to kProductCount is enough, even if that product is
            // disabled or nameless; lanes() reports those cases lane by lane.
            if (std::none_of(lanes, lanes + kLaneCount, [](uint8_t v) { return v >= 1 && v <= kProductCount; }))
                warn("group-on-without-lanes", groupLabel(groups_, group) + QStringLiteral(": ON, but none of its lanes holds a product"),
                     QJsonObject{{"group", group}});
        }
    }

    void sharedNames()
    {
        for (int a = 0; a < kProductCount; ++a) {
            // Starting at a + 1 visits each pair once and never compares a product with itself.
            // Three products with one name are three pairs, so they can give up to three warnings.
            for (int b = a + 1; b < kProductCount; ++b) {
                if (!enabled(a) || !enabled(b))
                    continue;
                const Product& first = library_.products[a];
                const Product& second = library_.products[b];
                QStringList languages;
                QString shared;
                for (int language = 0; language < kLanguageCount; ++language) {
                    // Without this, two products that both lack a name in a language could be
                    // taken as sharing it.
                    if (first.name[language][0] == '\0')
                        continue;
                    // A span of just the second product limits the core's duplicate rule to this
                    // pair: a match can only be at index 0. Using that rule keeps lint's idea of
                    // the same name in step with it.
                    std::span<const Product> one(&second, 1);
                    if (ProductRules_findDuplicateName(first.name[language], language, one, -1) == 0) {
                        languages.append(languageName(language));
                        // Keeps the name from the first language that matches; the message quotes
                        // that one even when several languages match.
                        if (shared.isEmpty())
                            shared = oneLine(first.name[language]);
                    }
                }
                if (languages.isEmpty())
                    continue;
                QStringList differing;
                // The recipe: every value with an editor's rule but the enabled flag.
                for (const ProductFieldRow& row : ProductFields_all())
                    if (row.check && row.field != ProductField::Enabled && row.read(first) != row.read(second))
                        differing.append(row.name());
                // Products with the same name and the same recipe values are not reported; only a
                // difference between them is.
                if (differing.isEmpty())
                    continue;
                // The name goes in with the last arg call, which fills all its places in one pass,
                // so a "%5" inside a name stays plain text.
                warn("same-name-different-values",
                     QStringLiteral("products %1 and %2: both named \"%3\" in %4, but their %5 differ%6")
                         .arg(a + 1)
                         .arg(b + 1)
                         .arg(shared, languages.join(QStringLiteral(", ")), differing.join(QStringLiteral(", ")),
                              differing.size() == 1 ? QStringLiteral("s") : QString()),
                     QJsonObject{{"products", QJsonArray{a + 1, b + 1}},
                                 {"languages", QJsonArray::fromStringList(languages)},
                                 {"fields", QJsonArray::fromStringList(differing)}});
            }
        }
    }

    void unusualValues()
    {
        // Slots are kept rather than values, because each value read later has to be traced back
        // to its product for the warning.
        QList<int> judged;
        for (int slot = 0; slot < kProductCount; ++slot)
            if (enabled(slot))
                judged.append(slot);
        // With few products a usual range means little. The limit also keeps empty lists away from
        // median and quartiles.
        if (judged.size() < kLintRangeProducts)
            return;
        // Scale 0 is Celsius. It affects only how temperatures are shown; the comparison uses the
        // stored numbers, which share one scale across the menu.
        const bool celsius = library_.configuration.temperatureScale == 0;
        struct Check {
            ProductField field;
            QString what;
            std::function<std::pair<double, double>(double, double)> range;
            std::function<QString(double)> shown;
        };
        // Temperatures go by the median: a blanch and a fry (300 and 350
        // degrees Fahrenheit) are one menu, a typo (35) is not.
        const Check checks[] = {
            {ProductField::CookTemp, QStringLiteral("cook temperature"),
             [](double q1, double q3) {
                 // For temperatures both arguments are the median, so this average gives the
                 // median back unchanged.
                 const double median = (q1 + q3) / 2;
                 return std::pair{median * kLintTemperatureLow, median * kLintTemperatureHigh};
             },
             [celsius](double v) { return temperatureText(v, celsius); }},
            {ProductField::CookTime, QStringLiteral("cook time"),
             [](double q1, double q3) { return std::pair{q1 / 4, q3 * 4}; }, timeText},
        };
        // Each field is judged on its own, so one product can be reported for its temperature and
        // again for its time.
        for (const Check& check : checks) {
            QList<int> values;
            for (int slot : judged)
                values.append(int(ProductRules_valueOf(check.field, library_.products[slot])));
            // Cook times spread widely within one menu, so they go by quartiles: with 90 and 270 s
            // the range is 90 / 4 = 22.5 to 270 * 4 = 1080 s.
            const auto [q1, q3] = check.field == ProductField::CookTemp ? std::pair{median(values), median(values)}
                                                                        : quartiles(values);
            const auto [low, high] = check.range(q1, q3);
            for (int slot : judged) {
                const double value = ProductRules_valueOf(check.field, library_.products[slot]);
                // Both ends belong to the range: with limits of 22.5 and 1080, a time of 1080
                // passes and 1081 is reported.
                if (value >= low && value <= high)
                    continue;
                // The message shows rounded limits, 22.5 s as 23 s, while usualFrom and usualTo
                // keep the exact numbers that were compared.
                warn("unusual-value",
                     productLabel(library_, slot)
                         + QStringLiteral(": %1 %2 is outside this menu's usual range, %3 to %4")
                               .arg(check.what, check.shown(value), check.shown(low), check.shown(high)),
                     QJsonObject{{"product", slot + 1},
                                 {"field", ProductRules_fieldName(check.field)},
                                 {"value", value},
                                 {"usualFrom", low},
                                 {"usualTo", high}});
            }
        }
    }

    // Every stored value the editor's own editors would not accept, and
    // flags and lanes it never sets: a file made elsewhere, or edited.
    void outsideEditorRanges()
    {
        // Handed to every field's check along with the product, since a rule may depend on more
        // than the value itself.
        const uint8_t scale = library_.configuration.temperatureScale;
        // Disabled slots are included, unlike in the other product checks, because the concern
        // here is what is stored rather than what is in use.
        for (int slot = 0; slot < kProductCount; ++slot) {
            const Product& product = library_.products[slot];
            // An empty slot holds cook time 0 and no shakes, which no shake is
            // accepted against: that state is the editor's own.
            const bool emptySlot = product.cookTime == 0 && product.shakeTime1 == 0 && product.shakeTime2 == 0;
            for (const ProductFieldRow& row : ProductFields_all()) {
                // A field without a check has no editor's rule to break, so there is nothing to
                // compare it with.
                if (!row.check)
                    continue;
                // Only the two shake fields are let off; an empty slot's other fields are still
                // checked.
                if (emptySlot && (row.field == ProductField::ShakeTime1 || row.field == ProductField::ShakeTime2))
                    continue;
                const uint32_t value = row.read(product);
                // A Refusal tests true when the value was turned down, and then holds the reason.
                // Its line breaks become spaces so that the warning stays on one line.
                if (const Refusal refusal = row.check(value, product, scale))
                    warn("outside-editor-range",
                         productLabel(library_, slot)
                             + QStringLiteral(": %1 %2 is outside what the editor accepts: %3")
                                   .arg(row.name(), ProductFields_valueText(row, value),
                                        QString(*refusal).replace(QLatin1Char('\n'), QLatin1Char(' '))),
                         QJsonObject{{"product", slot + 1}, {"field", row.name()}, {"value", qint64(value)}});
            }
        }
        // The flag rules live in the core; each problem found names its group, and the flag's
        // value is read again from the record for the message and the JSON.
        for (const GroupFlagProblem& flag : ZornGroups_checkFlags(groups_))
            warn("outside-editor-range",
                 QStringLiteral("%1: flag %2 is outside what the editor sets: %3")
                     .arg(groupLabel(groups_, flag.groupIndex))
                     .arg(groups_.groupEnabled[flag.groupIndex])
                     .arg(flag.message),
                 QJsonObject{{"group", flag.groupIndex}, {"field", QStringLiteral("enabled")},
                             {"value", groups_.groupEnabled[flag.groupIndex]}});
        if (groups_.groupCount > kMaxUserGroups)
            warn("outside-editor-range",
                 QStringLiteral("groups: groupCount %1 is more than the %2 user groups the editor keeps")
                     .arg(groups_.groupCount + 1)
                     .arg(kMaxUserGroups),
                 QJsonObject{{"field", QStringLiteral("groupCount")}, {"value", groups_.groupCount + 1}});
    }

    void pictures()
    {
        // As the file holds them: 15-bit pixel words.
        QList<QList<uint16_t>> words;
        for (const QImage& image : menu_.images.images()) {
            QList<uint16_t> pixels;
            pixels.reserve(image.width() * image.height());
            // Row by row, left to right, in the same order for each picture, so that two lists can
            // be compared word for word. Colours that differ only in what the conversion drops
            // come out equal.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    pixels.append(Utility_convertToZornPixelFormat(image.pixel(x, y)));
            words.append(pixels);
        }
        // Lists of several pictures are joined and then sorted, because numbersText needs
        // ascending numbers: users 7, 9 of one picture and 3 of another become 3, 7, 9.
        const auto used = [this](const QList<int>& pictures) {
            QList<int> users;
            for (int picture : pictures)
                users += usersOf(picture);
            std::sort(users.begin(), users.end());
            return users.isEmpty() ? QStringLiteral("used by no enabled product")
                                   : QStringLiteral("used by product%1 %2").arg(users.size() == 1 ? "" : "s", numbersText(users));
        };
        // Marks pictures already named in a warning. If 0, 2 and 5 are alike, they are reported
        // together at 0 and then skipped at 2 and 5.
        QList<bool> reported(words.size(), false);
        for (int a = 0; a < words.size(); ++a) {
            if (reported[a])
                continue;
            QList<int> same{a};
            // Looking only at later pictures is enough: had an earlier one been the same, this
            // picture would already be marked. Picture 0 takes part, so a copy of the blank one is
            // found too.
            for (int b = a + 1; b < words.size(); ++b)
                if (words[b] == words[a])
                    same.append(b);
            if (same.size() < 2)
                continue;
            for (int picture : same)
                reported[picture] = true;
            warn("identical-pictures",
                 QStringLiteral("pictures %1 are identical (%2)").arg(numbersText(same), used(same)),
                 QJsonObject{{"pictures", jsonOf(same)}});
        }
        // Picture 0 is the menu's blank one, for products without a picture.
        for (int picture = 1; picture < words.size(); ++picture) {
            const QList<uint16_t>& pixels = words[picture];
            // A picture without pixels has no most common colour, and its share would divide by
            // zero.
            if (pixels.isEmpty())
                continue;
            QMap<uint16_t, int> counts;
            for (uint16_t word : pixels)
                ++counts[word];
            // The iterators compare counts, and key() gives the pixel word belonging to the
            // largest. On a tie the lowest word wins, as the map is in ascending order and the
            // first maximum is taken.
            const uint16_t common = std::max_element(counts.cbegin(), counts.cend()).key();
            // Compares the three 5-bit channels one by one and allows 2 steps either way, so that
            // slight shading still counts as one colour: with 16 in a channel, 14 to 18 pass and
            // 19 does not. The top bit of the word is ignored.
            const auto near = [common](uint16_t word) {
                for (int shift : {0, 5, 10})
                    if (std::abs(int((word >> shift) & 31) - int((common >> shift) & 31)) > 2)
                        return false;
                return true;
            };
            // Counts the common colour together with its near shades, so the share can be well
            // above that of the single word.
            const double share = double(std::count_if(pixels.begin(), pixels.end(), near)) / pixels.size();
            // The percentage is cut, not rounded, to one decimal: a share of 0.99987 shows as
            // 99.9, so 100 appears only when every pixel is near the common colour.
            if (share >= kLintBlankShare)
                warn("blank-picture",
                     QStringLiteral("picture %1 is almost blank: %2% of its pixels are one colour (%3)")
                         .arg(picture)
                         .arg(std::floor(share * 1000) / 10)
                         .arg(used({picture})),
                     QJsonObject{{"pictures", QJsonArray{picture}}});
        }
    }

    // Read after construction only for its images; records are reached through the two references
    // below.
    MenuDocument menu_;
    const ProductLibrary& library_;
    const ProductGroups_Tag& groups_;
    QList<LintWarning> warnings_;
};

} // namespace

QList<LintWarning> MenuLint_warnings(MenuDocument menu)
{
    return Linter(menu).run();
}

