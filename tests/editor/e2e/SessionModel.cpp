// The editor's rules as a user meets them, for the random-session test.
#include "SessionModel.h"

#include "menu/DefaultContent.h"   // the default product names: texts the program is free to choose

#include <QJsonArray>

#include <algorithm>

namespace session {

namespace {

// The names of the all-recipes group, which the writer gives group 0 and which
// no user group may take in the same language.
const std::array<QString, kLanguages> kAllRecipes = {
    u"ALL RECIPE"_qs,    u"TOUTE RECETTE"_qs, u"TOUTE RECETTE"_qs,    u"TODAS LAS RECETAS"_qs, u"TODA RECEITAS"_qs,
    u"ALLE REZEP"_qs,    u"VARJE RECEPT"_qs,  u"ВСЕ РЕЦЕПТЫ"_qs,      u"TUTTE LE RICETTE"_qs,  u"すべてのレシピ"_qs,
};

// The default user groups 1 to 3, by language.
const std::array<std::array<QString, 3>, kLanguages> kDefaultGroups = { {
    { u"BREAKFAST"_qs, u"LUNCH"_qs, u"CHANGEOVER"_qs },
    { u"PT-DEJNR"_qs, u"DEJEUNER"_qs, u"CHANGMNT"_qs },
    { u"PT-DEJNR"_qs, u"DEJEUNER"_qs, u"CHANGMNT"_qs },
    { u"DESAYUNO"_qs, u"ALMUERZO"_qs, u"CAMBIO"_qs },
    { u"CAFE MAN."_qs, u"ALMOCO"_qs, u"TROCAR"_qs },
    { u"FRUHSTUCK"_qs, u"MITTAG"_qs, u"WECHSEL"_qs },
    { u"FRUKOST"_qs, u"LUNCH"_qs, u"OVERLAMNA"_qs },
    { u"ЗАВТРАК"_qs, u"ОБЕД\u200B"_qs, u"СМЕНАМЕНЮ"_qs },
    { u"COLAZIONE"_qs, u"PRANZO"_qs, u"CAMBIO"_qs },
    { u"朝食\nチキン"_qs, u"ランチ"_qs, u"チェンジオーバー"_qs },
} };

// Slots 0 to 15 of the default menu: hold, cook, temp, flex, shake 1, shake 2.
const int kDefaultValues[16][6] = {
    { 420, 165, 353, 7, 30, 0 }, { 0, 105, 363, 9, 30, 0 },  { 0, 165, 363, 5, 30, 0 },  { 0, 375, 363, 9, 120, 0 },
    { 0, 180, 363, 9, 0, 0 },    { 0, 170, 363, 9, 30, 0 },  { 0, 255, 363, 9, 30, 0 },  { 0, 210, 363, 5, 0, 0 },
    { 0, 180, 363, 9, 0, 0 },    { 600, 125, 353, 7, 30, 0 }, { 0, 195, 363, 9, 0, 0 }, { 600, 70, 363, 9, 30, 0 },
    { 600, 70, 363, 9, 30, 0 },  { 600, 70, 363, 9, 30, 0 }, { 0, 130, 363, 9, 0, 0 },  { 0, 25, 363, 0, 0, 0 },
};

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// [HH:]MM:SS, the hours left out when 0.
QString longForm(int seconds)
{
    const int hours = seconds / 3600;
    const QString rest = twoDigits(seconds % 3600 / 60) + u':' + twoDigits(seconds % 60);
    return hours > 0 ? twoDigits(hours) + u':' + rest : rest;
}

// Total minutes:SS.
QString shortForm(int seconds)
{
    return twoDigits(seconds / 60) + u':' + twoDigits(seconds % 60);
}

QString rangeMessage(const QString& low, const QString& high)
{
    return QStringLiteral("Value is out of valid range! Valid range is from ") + low + QStringLiteral(" to ") + high;
}

} // namespace

QString fieldName(Field field)
{
    switch (field) {
    case Field::Name: return QStringLiteral("Product Name");
    case Field::CookTemp: return QStringLiteral("Cook Temp");
    case Field::CookTime: return QStringLiteral("Cook Time");
    case Field::CookFlex: return QStringLiteral("Sensitivity");
    case Field::ShakeTime1: return QStringLiteral("Shake 1");
    case Field::ShakeTime2: return QStringLiteral("Shake 2");
    case Field::HoldTime: return QStringLiteral("HoldTime");
    case Field::InstantOn: return QStringLiteral("Instant On");
    case Field::FilterCount: return QStringLiteral("Filter Count");
    }
    return {};
}

bool isTime(Field field)
{
    return field == Field::CookTime || field == Field::ShakeTime1 || field == Field::ShakeTime2
           || field == Field::HoldTime || field == Field::InstantOn;
}

bool isNumber(Field field)
{
    return field == Field::CookTemp || field == Field::CookFlex || field == Field::FilterCount;
}

bool nameTakes(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 && u <= 0x7E) || (u >= 0x0400 && u <= 0x04FF) || (u >= 0x3040 && u <= 0x30FF)
           || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FAF);
}

int& ProductValues::field(Field which)
{
    switch (which) {
    case Field::CookTemp: return cookTemp;
    case Field::CookTime: return cookTime;
    case Field::CookFlex: return cookFlex;
    case Field::ShakeTime1: return shakeTime1;
    case Field::ShakeTime2: return shakeTime2;
    case Field::HoldTime: return holdTime;
    case Field::InstantOn: return instantOnTime;
    case Field::FilterCount: return filterCount;
    case Field::Name: break;
    }
    std::abort();
}

Model::Model()
{
    for (int slot = 0; slot < kProducts; ++slot) {
        ProductValues& p = products[slot];
        if (slot < 16) {
            const int* v = kDefaultValues[slot];
            p.holdTime = v[0], p.cookTime = v[1], p.cookTemp = v[2], p.cookFlex = v[3], p.shakeTime1 = v[4],
            p.shakeTime2 = v[5];
            p.imageIndex = slot + 1;
            p.enabled = 1;
            for (int language = 0; language < kLanguages; ++language)
                p.names[language] = QString::fromUtf16(defaultProductNames[slot][language]);
        }
    }
    for (int language = 0; language < kLanguages; ++language)
        for (int g = 1; g <= 3; ++g)
            groupNames[language][g] = kDefaultGroups[language][g - 1];
    lanes[0].fill(1);   // start-up: every all-recipes lane holds product 1
}

QList<Box> Model::takeBoxes()
{
    QList<Box> taken;
    taken.swap(boxes);
    return taken;
}

void Model::say(const QString& caption, const QString& text, const QString& answer)
{
    boxes.append(Box{ caption, text, answer });
}

// ---- history ----

Model::Menu Model::menu() const
{
    return Menu{ products, temperatureScale, imageCount, groupCount, groupEnabled, groupNames, lanes };
}

void Model::setMenu(const Menu& m)
{
    products = m.products;
    temperatureScale = m.temperatureScale;
    imageCount = m.imageCount;
    groupCount = m.groupCount;
    groupEnabled = m.groupEnabled;
    groupNames = m.groupNames;
    lanes = m.lanes;
}

template <typename Change>
void Model::step(Focus focus, Focus undoFocus, Change change)
{
    const Menu before = menu();
    change();
    Menu after = menu();
    if (after == before)
        return;
    history_.resize(done_);   // a new step ends what could be redone
    history_.push_back(std::make_shared<const Step>(Step{ before, std::move(after), focus, undoFocus }));
    ++done_;
}

void Model::undo()
{
    commitPending();
    if (!canUndo())
        return;
    const Step& s = *history_[--done_];
    setMenu(s.before);
    follow(s.undoFocus);
}

void Model::redo()
{
    commitPending();
    if (!canRedo())
        return;
    const Step& s = *history_[done_++];
    setMenu(s.after);
    follow(s.focus);
}

// The page shows what changed; the radio pairs and lists show the records
// without writing them back.
void Model::follow(const Focus& focus)
{
    following_ = true;
    switch (focus.area) {
    case Focus::Product:
        page = Page::Products;
        currentProduct = focus.item;
        showProduct();
        break;
    case Focus::Group:
        page = Page::Groups;
        setGroupsView();
        if (groupCount >= 1) {
            const int row = std::clamp(focus.item - 1, 0, groupCount - 1);
            if (row != currentGroup) {
                currentGroup = row;
                loadSelectedGroup();
            }
        }
        break;
    case Focus::Lanes:
        openLanesPage();
        if (focus.item > 0)
            selectLaneGroupPosition(focus.item - 1);
        break;
    case Focus::Shown:
        if (page == Page::Products) {
            showProduct();
        } else if (page == Page::Groups) {
            const int row = currentGroup;
            setGroupsView();
            if (row > 0 && row < groupCount) {
                currentGroup = row;
                loadSelectedGroup();
            }
        } else {
            const int position = laneGroupPosition;
            openLanesPage();
            if (position >= 0 && position <= groupCount)
                selectLaneGroupPosition(position);
        }
        break;
    }
    following_ = false;
}

// ---- facts ----

QList<int> Model::eligible(int laneRow) const
{
    QList<int> found;
    for (int slot = 0; slot < kProducts; ++slot)
        if (products[slot].enabled != 0 && (laneRow == 0 || (products[slot].groupMask >> laneRow & 1)))
            found.append(slot);
    return found;
}

int Model::shownLaneRow() const
{
    return laneGroupPosition == groupCount ? 0 : laneGroupPosition + 1;
}

int Model::nameLineLimit() const
{
    return language == 9 ? 6 : 9;
}

int Model::groupNameLimit() const
{
    return language == 3 ? 9 : 10;
}

std::pair<int, int> Model::editorEnds(Field field)
{
    return { 0, field == Field::CookTemp ? 500 : 100 };
}

// ---- value editing ----

// Why a value is refused for the product as it stands, or nothing when it is accepted.
std::optional<QString> Model::refusal(Field field, int v) const
{
    const ProductValues& p = products[editor->slot];
    switch (field) {
    case Field::CookFlex:
        if (v > 9) return rangeMessage(u"0"_qs, u"9"_qs);
        break;
    case Field::FilterCount:
        if (v > 30) return rangeMessage(u"0"_qs, u"30"_qs);
        break;
    case Field::CookTemp:
        if (temperatureScale == 0 && v > 190)
            return QStringLiteral("Value is out of valid range! Valid range is from 0°C to 190°C");
        if (temperatureScale != 0 && (v < 32 || v > 375))
            return QStringLiteral("Value is out of valid range! Valid range is from 32°F to 375°F");
        break;
    case Field::CookTime:
        if (v < p.shakeTime1 + p.shakeTime2)
            return QStringLiteral("Value is out of valid range! cook time must not be less than\nshake 1 time + shake 2 time");
        if (v > 3600) return rangeMessage(longForm(0), longForm(3600));
        break;
    case Field::HoldTime:
        if (v > 5940) return rangeMessage(shortForm(0), shortForm(5940));
        break;
    case Field::InstantOn:
        if (v > 600) return rangeMessage(shortForm(0), shortForm(600));
        break;
    case Field::ShakeTime1:
        if (!(v < p.cookTime && (p.shakeTime2 == 0 || v < p.shakeTime2)))
            return p.shakeTime2 != 0
                       ? QStringLiteral("Value is out of valid range! Value must be less than cook time\nand less than shake 2 time")
                       : QStringLiteral("Value is out of valid range! Value must be less than cook time");
        break;
    case Field::ShakeTime2:
        if (!(v < p.cookTime && (v == 0 || v > p.shakeTime1)))
            return QStringLiteral("Value is out of valid range! Value must be less than cook time\nand more than shake 1 time");
        break;
    case Field::Name:
        break;
    }
    return std::nullopt;
}

void Model::store(Field field, int slot, int value, const QString& name)
{
    step({ Focus::Product, slot }, [&] {
        if (field == Field::Name)
            products[slot].names[language] = name;
        else
            products[slot].field(field) = value;
    });
}

void Model::openEditor(Field field)
{
    commitPending();
    const ProductValues& p = products[currentProduct];
    editor = OpenEditor{ field, currentProduct, field == Field::Name ? 0 : p.field(field),
                         field == Field::Name ? p.names[language] : QString() };
}

void Model::typeInEditor(int value, const QString& name)
{
    if (editor->field == Field::Name)
        editor->name = name.left(nameLineLimit());   // a character past the line's limit is taken back
    else
        editor->value = value;
}

void Model::typeNameLines(const QString& first, const QString& second)
{
    // The box takes 19 characters, the line break counting two; a character
    // past a line's limit is taken back.
    const QString line1 = first.left(nameLineLimit());
    editor->name = line1 + u'\n' + second.left(std::min<qsizetype>(nameLineLimit(), 17 - line1.size()));
}

namespace {

// The seconds of a pasted time: MM:SS (the minutes may count the whole time,
// as 99:00) or HH:MM:SS, spaces around it left out; nothing for any other text
// or a field past its end.
std::optional<int> pastedTime(const QString& clip)
{
    const QString text = clip.trimmed();
    const QStringList parts = text.split(u':');
    const auto digits = [](const QString& part, int most) {
        return !part.isEmpty() && part.size() <= most && std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
    };
    if (parts.size() == 2 && digits(parts[0], 4) && digits(parts[1], 2)) {
        const int minutes = parts[0].toInt(), seconds = parts[1].toInt();
        if (seconds <= 59 && minutes < 24 * 60)
            return minutes * 60 + seconds;
    }
    if (parts.size() == 3 && digits(parts[0], 2) && digits(parts[1], 2) && digits(parts[2], 2)) {
        const int hours = parts[0].toInt(), minutes = parts[1].toInt(), seconds = parts[2].toInt();
        if (hours <= 23 && minutes <= 59 && seconds <= 59)
            return hours * 3600 + minutes * 60 + seconds;
    }
    return std::nullopt;
}

} // namespace

void Model::pasteInEditor(const QString& clip)
{
    if (editor->field != Field::Name) {
        if (const std::optional<int> seconds = pastedTime(clip))
            editor->value = *seconds;
        return;
    }
    // Pasted whole or not at all: backspace and the line break pass the first look.
    for (const QChar c : clip)
        if (c != QChar(8) && c != QChar(13) && c != QChar(10) && !nameTakes(c))
            return;
    QString text = clip;
    text.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
    // Within the box's 19 characters, a line break counting two.
    qsizetype used = 0, kept = 0;
    for (; kept < text.size(); ++kept) {
        used += text[kept] == u'\n' ? 2 : 1;
        if (used > 19)
            break;
    }
    text.truncate(kept);
    // Then the typing rules: a change that breaks one is taken back.
    const QStringList lines = text.split(u'\n');
    if (lines.size() > 2 || std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.size() > nameLineLimit(); }))
        return;
    for (const QChar c : text)
        if (c != u'\n' && !nameTakes(c))
            return;
    editor->name = text;
}

void Model::pasteInNameBox(const QString& clip)
{
    // One line: a line break is a character the box does not take.
    if (std::all_of(clip.begin(), clip.end(), [](QChar c) { return nameTakes(c); }))
        nameBox = clip.left(groupNameLimit());
}

// Checks and stores the open editor's value; false after its message.
bool Model::readEditor()
{
    const OpenEditor& e = *editor;
    if (e.field == Field::Name) {
        if (!e.name.isEmpty())
            for (int slot = 0; slot < kProducts; ++slot)
                if (slot != e.slot && products[slot].names[language] == e.name) {
                    say(u" "_qs, u"Product name is duplicated!"_qs);
                    return false;
                }
        store(e.field, e.slot, 0, e.name);
        return true;
    }
    // The number editor clamps what was typed to its ends before the check.
    const auto [low, high] = editorEnds(e.field);
    const int v = isNumber(e.field) ? std::clamp(e.value, low, high) : e.value;
    if (const std::optional<QString> why = refusal(e.field, v)) {
        say(u"Warning"_qs, *why);
        return false;
    }
    store(e.field, e.slot, v, QString());
    return true;
}

bool Model::commitEditor()
{
    if (!editor)
        return true;
    const bool stored = readEditor();
    editor.reset();   // hidden whether stored or refused
    return stored;
}

void Model::commitPending()
{
    commitEditor();
    if (nameBox) {
        const QString text = *nameBox;
        nameBox.reset();
        saveGroupName(text);
    }
}

// A commit ends the edit of the name box: the focus that comes back to it when
// a menu or a box closes starts no new one.
void Model::openMenuBar()
{
    commitPending();
}

bool Model::commitWouldRaiseBox() const
{
    Model trial = *this;
    trial.boxes.clear();
    trial.commitPending();
    return !trial.boxes.isEmpty();
}

// ---- product list and view ----

void Model::writeProductRadio(bool on)
{
    productEnabledRadio = on;
    if (following_)
        return;
    step({ Focus::Product, currentProduct }, [&] {
        ProductValues& p = products[currentProduct];
        p.enabled = on ? 1 : 0;
        if (!on)
            p.groupMask = 1;   // a disabled product belongs to no user group
    });
}

void Model::writeAifRadio(bool on)
{
    aifEnabledRadio = on;
    if (!following_)
        step({ Focus::Product, currentProduct }, [&] { products[currentProduct].aifEnabled = on ? 1 : 0; });
}

// Showing a product sets the radio pairs, and a change of a pair writes its flag back.
void Model::showProduct()
{
    const ProductValues& p = products[currentProduct];
    if ((p.enabled != 0) != productEnabledRadio)
        writeProductRadio(p.enabled != 0);
    if ((p.aifEnabled != 0) != aifEnabledRadio)
        writeAifRadio(p.aifEnabled != 0);
}

void Model::clickProductRow(int slot)
{
    commitPending();
    if (slot != currentProduct) {
        currentProduct = slot;
        showProduct();
    }
}

void Model::clickProductRadio(bool on)
{
    commitPending();
    if (on != productEnabledRadio)
        writeProductRadio(on);
}

void Model::clickAifRadio(bool on)
{
    commitPending();
    if (on != aifEnabledRadio)
        writeAifRadio(on);
}

void Model::chooseProductLanguage(int chosen)
{
    commitPending();
    if (chosen != language) {
        language = chosen;
        showProduct();
    }
}

void Model::openGroupsPage()
{
    commitPending();
    page = Page::Groups;
    setGroupsView();
}

void Model::openProductsPage()
{
    page = Page::Products;
    showProduct();
    if (currentProduct != 0) {   // the list's first row is selected
        currentProduct = 0;
        showProduct();
    }
}

// ---- groups ----

void Model::setGroupsView()
{
    if (groupCount >= 8)
        groupCount = 0;
    laneGroupPosition = -1;
    currentGroup = 0;
    if (groupCount >= 1) {
        loadSelectedGroup();
    } else if (groupOnRadio) {
        groupOnRadio = false;
        setGroupOnOff(false);
    }
}

void Model::loadSelectedGroup()
{
    if (laneGroupPosition == groupCount)
        return;   // "ALL RECIPE" is chosen on the lanes page: only the lane lists change
    const bool on = groupEnabled[currentGroup + 1] == 1;
    if (on != groupOnRadio) {
        groupOnRadio = on;
        setGroupOnOff(on);
    }
}

void Model::setGroupOnOff(bool on)
{
    const int g = currentGroup + 1;
    if (g >= kGroupRows || following_)
        return;
    step({ Focus::Group, g }, [&] {
        if (on) {
            groupEnabled.fill(0);
            groupEnabled[g] = 1;
        } else {
            groupEnabled[g] = 0;
        }
    });
}

void Model::clickGroupRow(int row)
{
    commitPending();
    if (row != currentGroup) {
        currentGroup = row;
        loadSelectedGroup();
    }
}

void Model::clickGroupOnOff(bool on)
{
    commitPending();
    if (on != groupOnRadio) {
        groupOnRadio = on;
        setGroupOnOff(on);
    }
}

void Model::tickMember(int slot)
{
    commitPending();
    if (products[slot].enabled != 0 && groupCount >= 1)
        step({ Focus::Group, currentGroup + 1 }, [&] { products[slot].groupMask ^= 1 << (currentGroup + 1); });
}

void Model::addGroup()
{
    commitPending();
    if (groupCount >= 7) {
        say(u" "_qs, u"Can not add new group. Max groups count reached!"_qs);
    } else {
        const int g = groupCount + 1;
        step({ Focus::Group, g }, { Focus::Group, g - 1 }, [&] {
            groupCount = g;
            groupEnabled[g] = 0;
            for (auto& names : groupNames)
                names[g].clear();
        });
        currentGroup = g - 1;
        loadSelectedGroup();
    }
    nameBox = groupNames[language][currentGroup + 1];   // the focus goes into the name box
}

void Model::typeGroupName(const QString& text)
{
    nameBox = text.left(groupNameLimit());
}

void Model::enterInNameBox()
{
    commitPending();   // Enter moves the focus to the group list
}

bool Model::saveGroupName(const QString& text)
{
    const int g = currentGroup + 1;
    if (text.trimmed().isEmpty()) {
        say(u" "_qs, u"Group name could not be empty!"_qs);
        return false;
    }
    // The field holds 27 bytes of UTF-8 and its NUL: ten kana do not fit.
    if (text.toUtf8().size() > 27) {
        say(u" "_qs, u"Group name is too long! A group name holds at most 27 bytes, and each kana or ideograph takes 3 of them."_qs);
        return false;
    }
    if (text.toUpper() == kAllRecipes[language]) {
        say(u" "_qs, u'"' + text + QStringLiteral("\" group name is reserved!"));
        return false;
    }
    for (int k = 1; k <= groupCount; ++k)
        if (k != g && groupNames[language][k] == text) {
            say(u" "_qs, u"Group name is duplicated!\nGroup "_qs + QString::number(k) + u" has this name."_qs);
            return false;
        }
    step({ Focus::Group, g }, [&] {
        groupNames[language][g] = text;
        for (auto& names : groupNames)
            if (names[g].isEmpty())
                names[g] = text;
    });
    return true;
}

void Model::deleteGroup(Answer answer)
{
    commitPending();
    if (groupCount == 0)
        return;   // no group row is selected
    // Under the question, the group by its number and its name on one line.
    const QString name = QString(groupNames[language][currentGroup + 1]).replace(u'\n', u' ');
    say(u"Delete..."_qs,
        u"Delete selected group?\nGroup "_qs + QString::number(currentGroup + 1) + (name.isEmpty() ? QString() : u": "_qs + name),
        answer == Answer::Yes ? u"y"_qs : u"n"_qs);
    if (answer != Answer::Yes)
        return;
    const int g = currentGroup + 1, n = groupCount;
    // Shown afterwards: the group that took its place, or the one before; undone, the group itself.
    step({ Focus::Group, std::max(1, std::min(g, n - 1)) }, { Focus::Group, g }, [&] {
        groupCount = n - 1;
        for (int k = g; k < n; ++k) {
            groupEnabled[k] = groupEnabled[k + 1];
            for (auto& names : groupNames)
                names[k] = names[k + 1];
            lanes[k] = lanes[k + 1];
        }
        groupEnabled[n] = 0;
        for (auto& names : groupNames)
            names[n].clear();
        lanes[n].fill(0);
        for (ProductValues& p : products)
            if (p.enabled != 0)
                p.groupMask = (p.groupMask & ((1 << g) - 1)) | ((p.groupMask >> (g + 1)) << g);
    });
    if (currentGroup >= groupCount) {
        if (groupCount == 0) {
            setGroupsView();
            return;
        }
        currentGroup = groupCount - 1;
    }
    loadSelectedGroup();
}

void Model::chooseGroupLanguage(int chosen)
{
    commitPending();
    if (chosen != language) {
        language = chosen;
        laneGroupPosition = -1;   // the lanes page's group list is refilled
        if (groupCount >= 1)
            loadSelectedGroup();
    }
}

// ---- lanes ----

void Model::selectLaneLanguagePosition(int position)
{
    if (position == laneLanguagePosition)
        return;
    laneLanguagePosition = position;
    if (position != language) {
        language = position;
        laneGroupPosition = -1;   // the names are refreshed: the group list is refilled
        setGroupsView();
        loadSelectionFields();
    }
}

void Model::selectLaneGroupPosition(int position)
{
    if (position == laneGroupPosition)
        return;
    laneGroupPosition = position;
    laneGroupChanged(position);
}

void Model::laneGroupChanged(int position)
{
    if (position == -1)
        return;
    selectLaneGroup = position + 1;
    if (currentGroup != position) {
        currentGroup = position;
        loadSelectedGroup();
        loadSelectionFields();
    }
    if (currentGroup == 0) {
        loadSelectedGroup();
        loadSelectionFields();
    }
}

void Model::loadSelectionFields()
{
    if (selectLaneGroup > groupCount)
        selectLaneGroup = groupCount + 1;
    page = Page::Lanes;
    selectLaneLanguagePosition(language);
    selectLaneGroupPosition(selectLaneGroup - 1);
    // Each lane list then shows its stored product, which stores it again: no change.
}

void Model::openLanesPage()
{
    setGroupsView();
    loadSelectionFields();
    selectLaneGroupPosition(groupCount);   // the page opens on "ALL RECIPE"
}

void Model::openLanesPageFromProducts()
{
    commitPending();
    openLanesPage();
}

void Model::openLanesPageFromGroups()
{
    commitPending();
    selectLaneLanguagePosition(0);
    openLanesPage();
}

void Model::chooseLaneGroup(int position)
{
    selectLaneGroupPosition(position);
}

void Model::chooseLaneLanguage(int position)
{
    selectLaneLanguagePosition(position);
}

void Model::chooseLane(int lane, int position)
{
    const int row = shownLaneRow();
    const QList<int> offered = eligible(row);
    const int shown = offered.indexOf(lanes[row][lane - 1] - 1);
    if (position == shown)
        return;   // the same entry again: no change of the list's selection
    step({ Focus::Lanes, row },
         [&] { lanes[row][lane - 1] = position >= 0 && position < offered.size() ? offered[position] + 1 : 0; });
}

// ---- saving ----

// Missing translations are filled in; an enabled product without any name is disabled.
void Model::correctBeforeSaving()
{
    for (ProductValues& p : products) {
        if (p.enabled != 1)
            continue;
        int highest = -1, empty = 0;
        for (int language = 0; language < kLanguages; ++language) {
            if (p.names[language].isEmpty())
                ++empty;
            else
                highest = language;
        }
        if (empty == kLanguages) {
            p.enabled = 0;
        } else if (empty > 0) {
            if (p.names[0].isEmpty())
                p.names[0] = p.names[highest];
            for (QString& name : p.names)
                if (name.isEmpty())
                    name = p.names[0];
        }
    }
}

// Every lane of a user group gets a product: an assigned lane, else the first
// member, else the first enabled product, which becomes a member.
void Model::completeLanes()
{
    for (int g = 1; g <= std::min(groupCount, 7); ++g) {
        int a = 0, m = 0, f = 0;
        for (int value : lanes[g])
            if (value >= 1 && value <= 40) {
                a = value;
                break;
            }
        for (int slot = 0; slot < kProducts && !m; ++slot)
            if (products[slot].groupMask >> g & 1)
                m = slot + 1;
        if (!a && !m)
            for (int slot = 0; slot < kProducts && !f; ++slot)
                if (products[slot].enabled == 1) {
                    products[slot].groupMask |= 1 << g;
                    f = slot + 1;
                }
        const int fill = a ? a : m ? m : f;
        for (int& value : lanes[g])
            if (value == 0)
                value = fill;
    }
}

bool Model::checkBeforeSaving()
{
    // One step, shown on the page on show.
    step({ Focus::Shown, 0 }, [&] {
        correctBeforeSaving();
        completeLanes();
    });
    QStringList empty;
    for (std::size_t lane = 0; lane < lanes[0].size(); ++lane)
        if (lanes[0][lane] == 0)
            empty << QString::number(lane + 1);
    if (!empty.isEmpty()) {
        say(u" "_qs, u"Select Product In All Lanes \nLanes without a product: "_qs + empty.join(u", "_qs) + u'.');
        return false;
    }
    return true;
}

bool Model::anyGroupNameEmpty()
{
    for (int g = 1; g <= groupCount; ++g)
        if (groupNames[language][g].isEmpty()) {
            say(u"Warning..."_qs, QStringLiteral("Can not save file. Group %1 name is empty!").arg(g));
            return true;
        }
    return false;
}

// The page on show is filled again from the records after a save.
void Model::showCorrections()
{
    if (page == Page::Products)
        showProduct();
}

bool Model::saveAs()
{
    if (!checkBeforeSaving() || anyGroupNameEmpty()) {
        showCorrections();
        return false;
    }
    boxes.append(Box{ u"Save As"_qs, u"the save dialog"_qs, QString(), true });
    fileWritten();
    hasFile = true;
    showCorrections();
    return true;
}

bool Model::saveMenuFile()
{
    if (!hasFile)
        return saveAs();
    if (!checkBeforeSaving() || anyGroupNameEmpty()) {
        showCorrections();
        return false;
    }
    fileWritten();
    showCorrections();
    return true;
}

// A lane of the all-recipes group or of a user group that holds a product
// which is not enabled is written as it is, and the user is told: one entry
// per group and product, in the order of their first such lane, the lanes as
// runs ("LUNCH lanes 1-3, 5 (product 18)").
void Model::fileWritten()
{
    written = expectedFile();
    QStringList entries;
    for (int row = 0; row <= groupCount; ++row) {
        QList<int> products;   // in the order of their first lane
        for (int value : lanes[row])
            if (value >= 1 && value <= kProducts && this->products[value - 1].enabled == 0 && !products.contains(value))
                products << value;
        for (int product : products) {
            QStringList runs;
            int count = 0;
            for (int lane = 0; lane < kLanes; ++lane) {
                if (lanes[row][lane] != product)
                    continue;
                int last = lane;
                while (last + 1 < kLanes && lanes[row][last + 1] == product)
                    ++last;
                count += last - lane + 1;
                runs << (last == lane ? QString::number(lane + 1) : QStringLiteral("%1-%2").arg(lane + 1).arg(last + 1));
                lane = last;
            }
            const QString group = row == 0 ? kAllRecipes[language] : QString(groupNames[language][row]).replace(u'\n', u' ');
            entries << QStringLiteral("%1 %2 %3 (product %4)").arg(group, count == 1 ? u"lane"_qs : u"lanes"_qs, runs.join(u", "_qs)).arg(product);
        }
    }
    if (!entries.isEmpty()) {
        say(u" "_qs, u"Saved. These lanes hold a disabled product: "_qs + entries.join(u", "_qs));
        ++lanesNotices;
    }
}

bool Model::close(Answer answer, bool& wroteFile)
{
    wroteFile = false;
    if (page == Page::Products && editor) {
        if (!readEditor())
            return false;   // the refused editor stays open and the window too
        editor.reset();
    }
    if (nameBox) {
        const QString text = *nameBox;
        nameBox.reset();
        saveGroupName(text);
    }
    say(u"Save..."_qs, u"Save menu file?"_qs,
        answer == Answer::Yes ? u"y"_qs : answer == Answer::No ? u"n"_qs : u"Escape"_qs);
    if (answer == Answer::Cancel)
        return false;
    if (answer == Answer::No)
        return true;
    wroteFile = saveMenuFile();
    return wroteFile;
}

QJsonObject Model::expectedFile() const
{
    QJsonArray productList;
    for (int slot = 0; slot < kProducts; ++slot) {
        const ProductValues& p = products[slot];
        QJsonArray names;
        for (const QString& name : p.names)
            names.append(name);
        productList.append(QJsonObject{
            { "number", slot + 1 },          { "productIndex", slot },          { "holdTime", p.holdTime },
            { "cookTime", p.cookTime },      { "cookTemp", p.cookTemp },        { "cookFlex", p.cookFlex },
            { "shakeTime1", p.shakeTime1 },  { "shakeTime2", p.shakeTime2 },    { "groupMask", p.groupMask },
            { "imageIndex", p.imageIndex },  { "enabled", p.enabled },          { "aifEnabled", p.aifEnabled },
            { "instantOnTime", p.instantOnTime }, { "filterCount", p.filterCount }, { "names", names },
        });
    }
    // The groups as cbrtool info lists them: the all-recipes group and the
    // seven user groups, each with its flag and names; groupCount as the file
    // holds it, counting the all-recipes group.
    QJsonArray groupList, laneRows;
    for (int g = 0; g < kGroupRows; ++g) {
        QJsonArray names;
        for (int language = 0; language < kLanguages; ++language)
            names.append(g == 0 ? kAllRecipes[language] : groupNames[language][g]);
        groupList.append(QJsonObject{ { "index", g }, { "enabled", groupEnabled[g] }, { "names", names } });
    }
    for (const auto& row : lanes) {
        QJsonArray values;
        for (int value : row)
            values.append(value);
        laneRows.append(values);
    }
    return QJsonObject{
        { "ok", true },
        { "configuration", QJsonObject{ { "imageCount", imageCount }, { "temperatureScale", temperatureScale } } },
        { "images", imageCount },
        { "products", productList },
        { "groups", QJsonObject{ { "groupCount", groupCount + 1 }, { "list", groupList } } },
        { "lanes", laneRows },
    };
}

} // namespace session
