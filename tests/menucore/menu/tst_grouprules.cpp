// The group and lane rules over the records: name checks, delete shifts, lane choices and lane completion.
#include "menu/GroupRules.h"
#include "menu/ZornMenus.h"

#include <QTest>

#include <cstring>
#include <memory>

namespace {

// Zeroed records with named user groups; products are added by the tests.
struct Records {
    // Both records live on the heap and are value-initialised, which gives the zeroed start that
    // the tests build on.
    std::unique_ptr<ProductLibrary> library = std::make_unique<ProductLibrary>();
    std::unique_ptr<ProductGroups_Tag> groups = std::make_unique<ProductGroups_Tag>();

    void setName(int groupIndex, int language, const char* utf8)
    {
        // The array is indexed by language first and group second, the reverse of this helper's
        // parameters.
        char* field = groups->groupName[language][groupIndex];
        std::memset(field, 0, kGroupNameWidth);
        // Copies at most 27 bytes, so the last byte of the 28-byte field stays zero and the name
        // is terminated even when the text is cut.
        std::strncpy(field, utf8, kGroupNameWidth - 1);
    }
    QByteArray field(int groupIndex, int language) const
    {
        // Takes the whole field at its fixed width rather than stopping at the first NUL, so tests
        // can see bytes left behind a shorter name.
        return QByteArray(groups->groupName[language][groupIndex], kGroupNameWidth);
    }
    QByteArray bytes() const
    {
        // A raw copy of both records end to end. Comparing two such copies covers each field at
        // once, which is how the tests show that a refused call wrote nothing.
        return QByteArray(reinterpret_cast<const char*>(library.get()), sizeof(ProductLibrary))
            + QByteArray(reinterpret_cast<const char*>(groups.get()), sizeof(ProductGroups_Tag));
    }
    // Takes product numbers, which start at 1, while slots start at 0. The value can be other than
    // 1 because some rules accept any nonzero value and lane completion asks for exactly 1.
    void enable(std::initializer_list<int> productNumbers, uint8_t value = 1)
    {
        for (const int number : productNumbers)
            library->products[number - 1].enabled = value;
    }
    void join(int groupIndex, std::initializer_list<int> productNumbers)
    {
        // Bit g of the mask stands for group index g, so joining group 2 sets the value 4. The OR
        // keeps memberships set earlier.
        for (const int number : productNumbers)
            library->products[number - 1].groupMask |= uint8_t(1u << groupIndex);
    }
    QByteArray laneRow(int row) const
    {
        // The row is a group index, with row 0 for all recipes; each byte holds a product number,
        // or 0 for an empty lane.
        return QByteArray(reinterpret_cast<const char*>(library->lanes.laneProducts[row]), kLaneCount);
    }
};

// A name field as it should be: the text's bytes, then zeros.
QByteArray zeroPadded(const QByteArray& text)
{
    // The text must fit the field: ABEND, 5 bytes long, gets 23 zeros behind it.
    return text + QByteArray(kGroupNameWidth - text.size(), '\0');
}

QByteArray laneRowOf(int value)
{
    // The same product number in each lane of a row, or an empty row for 0.
    return QByteArray(kLaneCount, char(value));
}

// Nine katakana: three bytes each, 27 in all.
const QString kNineKana = QStringLiteral("アイウエオカキクケ");

} // namespace

// Lets these types serve as data columns through addColumn and QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(GroupNameCheck)
Q_DECLARE_METATYPE(LaneHolding)
Q_DECLARE_METATYPE(DisabledLane)

class tst_GroupRules : public QObject {
    Q_OBJECT

private slots:
    void nameChecks_data();
    void nameChecks();
    void typedNameRefusals_data();
    void typedNameRefusals();
    void refusedNameChangesNothing();
    void newNameFillsEmptyLanguages();
    void storedNameIsCopiedAsString();
    void addGroup();
    void deleteMiddleGroup();
    void deleteLastGroup();
    void maskWithoutGroup_data();
    void maskWithoutGroup();
    void onTurnsEveryOtherGroupOff();
    void laneChoices_data();
    void laneChoices();
    void laneHoldings_data();
    void laneHoldings();
    void lanesHoldingDisabled_data();
    void lanesHoldingDisabled();
    void completion_data();
    void completion();
    void completionTouchesOnlyUserGroups();
};

// Each name is tried on group 1 of the records built in nameChecks: group 1 is BREAKFAST and group
// 2 is LUNCH in English, group 2 is DEJEUNER in French, and index 5 holds SPARE although just
// three groups exist.
void tst_GroupRules::nameChecks_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<GroupNameCheck>("expected");
    QTest::addColumn<QString>("message");

    const QString reservedEnd = QStringLiteral("\" group name is reserved!");
    const QString duplicated = QStringLiteral("Group name is duplicated!");
    const QString tooLong = QStringLiteral("Group name is too long! A group name holds at most 27 bytes, "
                                           "and each kana or ideograph takes 3 of them.");

    QTest::newRow("empty") << 0 << QString() << GroupNameCheck::Empty << QStringLiteral("Group name could not be empty!");
    // Blanks alone count as empty, while the next row shows that a blank between letters is fine.
    QTest::newRow("spaces only") << 0 << QStringLiteral("  ") << GroupNameCheck::Empty
                                 << QStringLiteral("Group name could not be empty!");
    QTest::newRow("a space inside") << 0 << QStringLiteral("A B") << GroupNameCheck::Accepted << QString();
    // The reserved name is matched without regard to letter case, yet the message quotes the name
    // as it was typed.
    QTest::newRow("reserved, typed in lower case") << 0 << QStringLiteral("all recipe") << GroupNameCheck::Reserved
                                                   << QStringLiteral("\"all recipe") + reservedEnd;
    QTest::newRow("reserved in German") << 5 << QStringLiteral("Alle Rezep") << GroupNameCheck::Reserved
                                        << QStringLiteral("\"Alle Rezep") + reservedEnd;
    QTest::newRow("reserved in Katakana") << 9 << QStringLiteral("すべてのレシピ") << GroupNameCheck::Reserved
                                          << QStringLiteral("\"すべてのレシピ") + reservedEnd;
    // A reserved name is reserved in its own language alone, so the English one is free in French
    // and the French one in English.
    QTest::newRow("English reserved name in French") << 1 << QStringLiteral("ALL RECIPE") << GroupNameCheck::Accepted
                                                     << QString();
    QTest::newRow("French reserved name in English") << 0 << QStringLiteral("toute recette")
                                                     << GroupNameCheck::Accepted << QString();
    QTest::newRow("another group's name") << 0 << QStringLiteral("LUNCH") << GroupNameCheck::Duplicate << duplicated;
    // Duplicates, unlike reserved names, are matched with letter case, so Lunch can stand beside
    // LUNCH.
    QTest::newRow("differs in letter case") << 0 << QStringLiteral("Lunch") << GroupNameCheck::Accepted << QString();
    // Group 2 is called DEJEUNER in French, so LUNCH is still free there: names are compared
    // within one language.
    QTest::newRow("another group's name in another language")
        << 1 << QStringLiteral("LUNCH") << GroupNameCheck::Accepted << QString();
    // The group being named is left out of the duplicate search, or saving a name unchanged would
    // be refused.
    QTest::newRow("its own name") << 0 << QStringLiteral("BREAKFAST") << GroupNameCheck::Accepted << QString();
    // The search stops at groupCount. Index 5 still holds this text but is no group while the
    // count is 3.
    QTest::newRow("name of an index past groupCount") << 0 << QStringLiteral("SPARE") << GroupNameCheck::Accepted
                                                      << QString();
    QTest::newRow("27 bytes of kana") << 9 << kNineKana << GroupNameCheck::Accepted << QString();
    // The limit is in UTF-8 bytes, not characters: ten kana of three bytes make 30, over the 27
    // that leave room for the NUL in a 28-byte field.
    QTest::newRow("30 bytes of kana") << 9 << kNineKana + QStringLiteral("コ") << GroupNameCheck::TooLong << tooLong;
    // The tightest refusal: 27 + 1 = 28 bytes would fill the field and leave no place for the
    // terminator.
    QTest::newRow("28 bytes: nine kana and a letter")
        << 9 << kNineKana + QStringLiteral("A") << GroupNameCheck::TooLong << tooLong;
    // Thirteen letters of two bytes and one of one byte make 26 + 1 = 27, the longest text that
    // fits.
    QTest::newRow("27 bytes: thirteen Cyrillic and a letter")
        << 7 << QStringLiteral("ЖЖЖЖЖЖЖЖЖЖЖЖЖA") << GroupNameCheck::Accepted << QString();
}

void tst_GroupRules::nameChecks()
{
    QFETCH(int, language);
    QFETCH(QString, name);
    QFETCH(GroupNameCheck, expected);
    QFETCH(QString, message);

    Records records;
    records.groups->groupCount = 3;
    records.setName(1, 0, "BREAKFAST");
    records.setName(2, 0, "LUNCH");
    records.setName(2, 1, "DEJEUNER");
    records.setName(5, 0, "SPARE");

    // The check alone and the setter must give the same verdict, so a caller can ask first and
    // store later. The check runs first because the setter changes the record when it accepts.
    QCOMPARE(ZornGroups_checkGroupName(*records.groups, 1, language, name), expected);
    QCOMPARE(ZornGroups_groupNameMessage(expected, name), message);
    QCOMPARE(ZornGroups_setGroupName(*records.groups, 1, language, name), expected);
    // Compares just the name and its NUL, since bytes behind them may remain from BREAKFAST:
    // storing A B leaves KFAST after the terminator.
    if (expected == GroupNameCheck::Accepted)
        QCOMPARE(records.field(1, language).left(name.toUtf8().size() + 1), name.toUtf8() + '\0');
}

// What the group name box would not let a user type: 10 characters, 9 in
// Spanish, one line, the repertoire.
void tst_GroupRules::typedNameRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("refusals");
    QTest::newRow("ten in English") << "ABCDEFGHIJ" << 0 << QStringList{};
    // The limits here count characters and depend on the language, apart from the 27-byte limit
    // that nameChecks covers.
    QTest::newRow("eleven in English") << "ABCDEFGHIJK" << 0 << QStringList{"Group name has more than 10 characters"};
    QTest::newRow("nine in Spanish") << "ABCDEFGHI" << 3 << QStringList{};
    QTest::newRow("ten in Spanish") << "ABCDEFGHIJ" << 3 << QStringList{"Group name has more than 9 characters"};
    QTest::newRow("ten in Portuguese") << "ABCDEFGHIJ" << 4 << QStringList{};
    // Five characters in all, so the line break is the single reason for refusal.
    QTest::newRow("two lines") << "AB\nCD" << 0 << QStringList{"Group name has more than one line"};
    // Reasons add up instead of stopping at the first, with the character named before the length.
    // The umlaut occurs twice among the 11 characters but is reported once.
    QTest::newRow("an umlaut and too long") << QStringLiteral(u"FR\u00DCHST\u00DCCKEN") << 5
                                            << QStringList{"Character U+00DC is not accepted in a name",
                                                           "Group name has more than 10 characters"};
}

void tst_GroupRules::typedNameRefusals()
{
    QFETCH(QString, name);
    QFETCH(int, language);
    QFETCH(QStringList, refusals);
    QCOMPARE(ZornGroups_typedGroupNameRefusals(name, language), refusals);
    // The box length must agree with the limit in the refusals: 9 for language 3, Spanish, and 10
    // for the other languages tested.
    QCOMPARE(ZornGroups_groupNameBoxLength(language), language == 3 ? 9 : 10);
}

void tst_GroupRules::refusedNameChangesNothing()
{
    Records records;
    records.groups->groupCount = 2;
    records.setName(2, 0, "LUNCH");
    // Taken after the setup and compared at the very end, so a partial write by any of the seven
    // refused calls would show.
    const QByteArray before = records.bytes();
    // One name for each kind of refusal, in order: empty, used by group 2, reserved, and 28 bytes
    // long.
    for (const QString& name : { QString(), QStringLiteral("LUNCH"), QStringLiteral("ALL RECIPE"), kNineKana + "A" })
        QVERIFY(ZornGroups_setGroupName(*records.groups, 1, 0, name) != GroupNameCheck::Accepted);
    // No group there, or no such language.
    QCOMPARE(ZornGroups_setGroupName(*records.groups, 3, 0, QStringLiteral("X")), GroupNameCheck::NoGroup);
    // Index 0 stands for all recipes and cannot be renamed as a user group.
    QCOMPARE(ZornGroups_setGroupName(*records.groups, 0, 0, QStringLiteral("X")), GroupNameCheck::NoGroup);
    // Languages run from 0 to 9, so 10 is the first index outside the name array.
    QCOMPARE(ZornGroups_setGroupName(*records.groups, 1, 10, QStringLiteral("X")), GroupNameCheck::NoGroup);
    QCOMPARE(records.bytes(), before);
}

void tst_GroupRules::newNameFillsEmptyLanguages()
{
    Records records;
    records.groups->groupCount = 4;
    // The return value is the new group's index, which equals the raised groupCount.
    QCOMPARE(ZornGroups_addGroup(*records.groups), 5);
    const int german = 5;
    // The new group has no name in any language, so the German name is copied into the other nine
    // and no language shows a blank group.
    QCOMPARE(ZornGroups_setGroupName(*records.groups, 5, german, QStringLiteral("ABEND")), GroupNameCheck::Accepted);
    for (int language = 0; language < kLanguageCount; ++language)
        QCOMPARE(records.field(5, language), zeroPadded("ABEND"));
    // Renamed later in German: the other languages hold a name now and keep it.
    QCOMPARE(ZornGroups_setGroupName(*records.groups, 5, german, QStringLiteral("NACHT")), GroupNameCheck::Accepted);
    for (int language = 0; language < kLanguageCount; ++language)
        QCOMPARE(records.field(5, language), zeroPadded(language == german ? "NACHT" : "ABEND"));
}

void tst_GroupRules::storedNameIsCopiedAsString()
{
    Records records;
    records.groups->groupCount = 1;
    records.setName(1, 0, "BREAKFAST");
    // An empty French name with left-over bytes behind its NUL.
    std::memset(records.groups->groupName[1][1], 'q', kGroupNameWidth);
    // Emptiness is decided by the first byte alone, so this field counts as empty although 27
    // nonzero bytes follow.
    records.groups->groupName[1][1][0] = '\0';
    // Renames a group that already has an English name. TEA and its NUL overwrite the first four
    // letters of BREAKFAST, and the empty French field is filled in the same call.
    QCOMPARE(ZornGroups_setGroupName(*records.groups, 1, 0, QStringLiteral("TEA")), GroupNameCheck::Accepted);
    // The name's bytes and its NUL are written; the rest of a field keeps what it held.
    QCOMPARE(records.field(1, 0), QByteArray("TEA\0KFAST", 9) + QByteArray(kGroupNameWidth - 9, '\0'));
    // The explicit lengths are needed because the literals contain a NUL: four bytes are written
    // and the other 24 keep their q.
    QCOMPARE(records.field(1, 1), QByteArray("TEA\0", 4) + QByteArray(kGroupNameWidth - 4, 'q'));
    QCOMPARE(ZornGroups_groupName(*records.groups, 1, 1), QStringLiteral("TEA"));
}

void tst_GroupRules::addGroup()
{
    Records records;
    records.groups->groupCount = 2;
    // Index 3 lies just past the two existing groups. It gets an old flag, name, lane and member
    // here to show which of these a new group inherits.
    records.groups->groupEnabled[3] = 1;
    records.setName(3, 4, "OLD");
    records.library->lanes.laneProducts[3][0] = 7;
    records.join(3, { 2 });

    QCOMPARE(ZornGroups_addGroup(*records.groups), 3);
    QCOMPARE(records.groups->groupCount, uint8_t(3));
    // The flag and the names in each language are cleared, so the new group starts switched off
    // and nameless.
    QCOMPARE(records.groups->groupEnabled[3], uint8_t(0));
    for (int language = 0; language < kLanguageCount; ++language)
        QCOMPARE(records.field(3, language), QByteArray(kGroupNameWidth, '\0'));
    // Members and lanes of the new index are left alone.
    QCOMPARE(records.library->lanes.laneProducts[3][0], uint8_t(7));
    // Mask 8 is bit 3: product 2 was joined to index 3 before that group existed, and is a member
    // once it does.
    QCOMPARE(records.library->products[1].groupMask, uint8_t(8));

    records.groups->groupCount = 7;
    const QByteArray full = records.bytes();
    // Seven user groups fill indexes 1 to 7, so 0 means that no group was added. It cannot be
    // mistaken for a new group, since index 0 belongs to all recipes.
    QCOMPARE(ZornGroups_addGroup(*records.groups), 0);
    QCOMPARE(records.bytes(), full);
}

void tst_GroupRules::deleteMiddleGroup()
{
    Records records;
    records.groups->groupCount = 3;
    for (int g = 1; g <= 3; ++g) {
        // Each name tells its group and language, G3L5 for instance, so a name moved to the wrong
        // place is recognised at once.
        for (int language = 0; language < kLanguageCount; ++language)
            records.setName(g, language, QByteArray("G%1L%2").replace("%1", QByteArray::number(g))
                                             .replace("%2", QByteArray::number(language)).constData());
        // Rows 1 to 3 hold 10, 20 and 30, which shows where each row ends up after the delete.
        std::memset(records.library->lanes.laneProducts[g], 10 * g, kLaneCount);
    }
    records.groups->groupEnabled[3] = 1;
    std::memset(records.library->lanes.laneProducts[0], 1, kLaneCount);
    records.enable({ 1, 2, 3 });
    // 10 is binary 1010. Bit 1 stays and bit 3 moves down to bit 2, giving 0110, which is 6.
    records.library->products[0].groupMask = 10;   // groups 1 and 3
    records.library->products[1].groupMask = 0xFF;
    // 5 is binary 101. Bit 2 belongs to the deleted group and goes, which leaves 1 for all
    // recipes.
    records.library->products[2].groupMask = 5;    // all recipes and group 2
    records.library->products[3].groupMask = 10;   // disabled: kept

    // Group 3 must take index 2 in names, flag, lanes and masks together; if one of them stayed
    // behind, the group would show another group's content.
    ZornGroups_deleteGroup(*records.library, *records.groups, 2);

    QCOMPARE(records.groups->groupCount, uint8_t(2));
    for (int language = 0; language < kLanguageCount; ++language) {
        QCOMPARE(ZornGroups_groupName(*records.groups, 1, language), QStringLiteral("G1L%1").arg(language));
        QCOMPARE(ZornGroups_groupName(*records.groups, 2, language), QStringLiteral("G3L%1").arg(language));
        // The index given up at the end is emptied, so no second copy of group 3 remains there.
        QCOMPARE(records.field(3, language), QByteArray(kGroupNameWidth, '\0'));
    }
    QCOMPARE(records.groups->groupEnabled[1], uint8_t(0));
    // The flag set on group 3 has moved with it, so the same group is still the one switched on.
    QCOMPARE(records.groups->groupEnabled[2], uint8_t(1));
    QCOMPARE(records.groups->groupEnabled[3], uint8_t(0));
    // Row 0 and the row below the deleted group keep their lanes; row 2 takes the 30 of old row 3,
    // which is then zeroed.
    QCOMPARE(records.laneRow(0), laneRowOf(1));
    QCOMPARE(records.laneRow(1), laneRowOf(10));
    QCOMPARE(records.laneRow(2), laneRowOf(30));
    QCOMPARE(records.laneRow(3), laneRowOf(0));
    QCOMPARE(records.library->products[0].groupMask, uint8_t(6));
    QCOMPARE(records.library->products[1].groupMask, uint8_t(0x7F));
    QCOMPARE(records.library->products[2].groupMask, uint8_t(1));
    // Masks are rewritten for enabled products alone, so product 4 keeps 10 where product 1, with
    // the same mask, got 6.
    QCOMPARE(records.library->products[3].groupMask, uint8_t(10));
}

void tst_GroupRules::deleteLastGroup()
{
    Records records;
    records.groups->groupCount = 1;
    records.setName(1, 0, "ONLY");
    records.groups->groupEnabled[1] = 1;
    records.groups->groupEnabled[0] = 1;
    std::memset(records.library->lanes.laneProducts[1], 4, kLaneCount);
    records.enable({ 1 });
    // Bits 0 and 1: all recipes and the group about to go.
    records.library->products[0].groupMask = 3;

    ZornGroups_deleteGroup(*records.library, *records.groups, 1);
    QCOMPARE(records.groups->groupCount, uint8_t(0));
    QCOMPARE(records.field(1, 0), QByteArray(kGroupNameWidth, '\0'));
    QCOMPARE(records.groups->groupEnabled[1], uint8_t(0));
    QCOMPARE(records.groups->groupEnabled[0], uint8_t(1)); // not a user group's flag
    QCOMPARE(records.laneRow(1), laneRowOf(0));
    QCOMPARE(records.library->products[0].groupMask, uint8_t(1));

    // Nothing to delete: no such user group.
    const QByteArray before = records.bytes();
    // groupCount is 0 by now, so index 1 names no group and the call must leave both records as
    // they are.
    ZornGroups_deleteGroup(*records.library, *records.groups, 1);
    QCOMPARE(records.bytes(), before);
}

// Bits below the removed index stay, its own bit is dropped and the bits above move down by one.
// From 0xFF without 2, bits 0 and 1 give 0x03 and bits 3 to 7 move to 2 to 6, which gives 0x7C:
// together 0x7F.
void tst_GroupRules::maskWithoutGroup_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<int>("expected");
    QTest::newRow("groups 1 and 3 without 2") << 0b00001010 << 2 << 0b00000110;
    QTest::newRow("every bit without 2") << 0xFF << 2 << 0x7F;
    QTest::newRow("group 7 without 7") << 0x80 << 7 << 0x00;
    // Bit 7 moves to bit 6, as group 7 becomes group 6, although the removed group was not in the
    // mask.
    QTest::newRow("group 7 without 1") << 0x80 << 1 << 0x40;
    QTest::newRow("all recipes bit stays") << 0b00000011 << 1 << 0b00000001;
    QTest::newRow("lower groups stay") << 0b00000110 << 3 << 0b00000110;
}

void tst_GroupRules::maskWithoutGroup()
{
    QFETCH(int, mask);
    QFETCH(int, groupIndex);
    QFETCH(int, expected);
    // The result is widened to int so that both sides of the comparison have one type.
    QCOMPARE(int(ZornGroups_maskWithoutGroup(uint8_t(mask), groupIndex)), expected);
}

void tst_GroupRules::onTurnsEveryOtherGroupOff()
{
    Records records;
    records.groups->groupCount = 4;
    // Switches on all eight flags, including index 0 and those past the four groups, to show that
    // the clearing reaches the whole array.
    std::memset(records.groups->groupEnabled, 1, kGroupIndexCount);
    // At most one group is left on: enabling 3 clears the other seven flags.
    ZornGroups_setGroupEnabled(*records.groups, 3, true);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(records.groups->groupEnabled), kGroupIndexCount),
             QByteArray("\0\0\0\1\0\0\0\0", 8));
    // Switching off clears the group's own flag and puts no other group in its place.
    ZornGroups_setGroupEnabled(*records.groups, 3, false);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(records.groups->groupEnabled), kGroupIndexCount),
             QByteArray(8, '\0'));
}

void tst_GroupRules::laneChoices_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("eligibleNumbers");
    // Products 1, 2 and 5 are enabled; 1 and 5 belong to group 2, and the
    // disabled product 3 too.
    QTest::newRow("all recipes: the enabled products") << 0 << QList<int>{ 1, 2, 5 };
    QTest::newRow("group 2: its enabled members") << 2 << QList<int>{ 1, 5 };
    // An empty group offers no choices; it does not fall back to all enabled products.
    QTest::newRow("group 4: no member") << 4 << QList<int>{};
}

void tst_GroupRules::laneChoices()
{
    QFETCH(int, row);
    QFETCH(QList<int>, eligibleNumbers);

    Records records;
    records.enable({ 1, 2, 5 });
    records.join(2, { 1, 3, 5 });

    QList<int> eligible;
    // The function returns slots, while lanes store product numbers, hence the + 1.
    for (const int slot : ZornGroups_eligibleProducts(*records.library, row))
        eligible << slot + 1;
    QCOMPARE(eligible, eligibleNumbers);
    for (int position = 0; position < eligibleNumbers.size(); ++position) {
        // Position and stored value must be inverse to each other: in group 2 the choices are 1
        // and 5, so position 1 gives 5 and 5 gives position 1.
        QCOMPARE(int(ZornGroups_laneValueAt(*records.library, row, position)), eligibleNumbers.at(position));
        QCOMPARE(ZornGroups_lanePositionOf(*records.library, row, uint8_t(eligibleNumbers.at(position))), position);
    }
    // Past the last entry, or no entry at all, stores 0.
    QCOMPARE(int(ZornGroups_laneValueAt(*records.library, row, int(eligibleNumbers.size()))), 0);
    // Position -1 is what the lookup returns for a value without a place, so passing that on
    // stores an empty lane.
    QCOMPARE(int(ZornGroups_laneValueAt(*records.library, row, -1)), 0);
    // Values that name no eligible product have no position.
    for (const int value : { 0, 3, 4, 41, 200 })
        QCOMPARE(ZornGroups_lanePositionOf(*records.library, row, uint8_t(value)), -1);
}

void tst_GroupRules::laneHoldings_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<LaneHolding>("holding");
    // Products 1, 2 and 5 are enabled (5 with the value 2); 1 and 5 belong to
    // group 2, and the disabled product 3 too.
    QTest::newRow("0 in all recipes") << 0 << 0 << LaneHolding::Nothing;
    QTest::newRow("0 in group 2") << 2 << 0 << LaneHolding::Nothing;
    QTest::newRow("enabled product, all recipes") << 0 << 2 << LaneHolding::Eligible;
    QTest::newRow("enabled member, group 2") << 2 << 5 << LaneHolding::Eligible;
    // 40 is the highest product number and is judged as a product, here a disabled one; 41 in the
    // next row is the first that is none.
    QTest::newRow("last slot") << 0 << 40 << LaneHolding::Disabled;
    QTest::newRow("41 names no product") << 0 << 41 << LaneHolding::NoProduct;
    QTest::newRow("255 names no product") << 2 << 255 << LaneHolding::NoProduct;
    QTest::newRow("disabled, all recipes") << 0 << 3 << LaneHolding::Disabled;
    QTest::newRow("disabled member, group 2") << 2 << 3 << LaneHolding::Disabled;
    // Being disabled is tested before membership: product 4 fails both and is reported as
    // Disabled.
    QTest::newRow("disabled non-member, group 2") << 2 << 4 << LaneHolding::Disabled;
    // Reached just by an enabled product. The same product 2 is eligible in row 0, where
    // membership does not count.
    QTest::newRow("enabled non-member, group 2") << 2 << 2 << LaneHolding::NotInGroup;
    QTest::newRow("enabled, group without members") << 4 << 1 << LaneHolding::NotInGroup;
}

void tst_GroupRules::laneHoldings()
{
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(LaneHolding, holding);

    Records records;
    records.enable({ 1, 2 });
    // Any nonzero value makes a product enabled here, so 5 is eligible with the value 2.
    records.enable({ 5 }, 2);
    records.join(2, { 1, 3, 5 });
    QCOMPARE(ZornGroups_laneHolding(*records.library, row, uint8_t(value)), holding);
}

void tst_GroupRules::lanesHoldingDisabled_data()
{
    QTest::addColumn<int>("groupCount");
    QTest::addColumn<QList<int>>("alsoEnabled");   // product numbers enabled beside product 1
    // Each entry is row, lane and product number. Lanes count from 1, so the 18 stored at
    // lanes[0][4] appears as 0, 5, 18, and entries come in order of row, then lane.
    QTest::addColumn<QList<DisabledLane>>("expected");

    // The lanes of the fixture below: product 1 is enabled, 3 and 18 are not.
    QTest::newRow("two groups") << 2 << QList<int>{}
                                << QList<DisabledLane>{ { 0, 5, 18 }, { 1, 2, 3 }, { 2, 1, 18 }, { 2, 24, 3 } };
    // The 18 in row 3 was there before too; the larger groupCount brings its row into the search.
    QTest::newRow("a third group is looked at") << 3 << QList<int>{}
                                                << QList<DisabledLane>{ { 0, 5, 18 }, { 1, 2, 3 }, { 2, 1, 18 },
                                                                        { 2, 24, 3 }, { 3, 1, 18 } };
    // Row 0 is searched even without user groups, since it belongs to no group.
    QTest::newRow("no user group: all recipes only") << 0 << QList<int>{} << QList<DisabledLane>{ { 0, 5, 18 } };
    // Enabling 18 removes its two entries and leaves those of product 3.
    QTest::newRow("18 enabled") << 2 << QList<int>{ 18 } << QList<DisabledLane>{ { 1, 2, 3 }, { 2, 24, 3 } };
    QTest::newRow("all enabled") << 3 << QList<int>{ 3, 18 } << QList<DisabledLane>{};
}

void tst_GroupRules::lanesHoldingDisabled()
{
    QFETCH(int, groupCount);
    QFETCH(QList<int>, alsoEnabled);
    QFETCH(QList<DisabledLane>, expected);

    // Product 18 is a member of group 2, which does not make it eligible while
    // disabled; a value above the last slot is not a disabled product.
    Records records;
    records.groups->groupCount = uint8_t(groupCount);
    records.enable({ 1 });
    for (int number : alsoEnabled)
        records.library->products[number - 1].enabled = 1;
    records.join(2, { 18 });
    // A reference to the whole array, so the assignments below write into the record itself and
    // not into a copy.
    uint8_t(&lanes)[kGroupIndexCount][kLaneCount] = records.library->lanes.laneProducts;
    lanes[0][0] = 1;
    lanes[0][4] = 18;
    // Lane 24, the last one. No row of the data expects it, because 41 names no product that could
    // be disabled.
    lanes[0][23] = 41;
    lanes[1][1] = 3;
    lanes[2][0] = 18;
    lanes[2][23] = 3;
    lanes[3][0] = 18;
    // The largest groupCount in the data is 3, so row 4 must stay out of each result even though
    // product 3 is disabled in most of them.
    lanes[4][0] = 3; // past every group count above

    QCOMPARE(ZornGroups_lanesHoldingDisabled(*records.library, *records.groups), expected);
}

void tst_GroupRules::completion_data()
{
    QTest::addColumn<QList<int>>("enabledValues");  // enabled of products 1, 2, ...
    QTest::addColumn<QList<int>>("members");        // product numbers in group 2
    QTest::addColumn<QList<int>>("assigned");       // lane, value pairs of row 2
    QTest::addColumn<int>("expectedFill");
    QTest::addColumn<int>("expectedNewMember");     // 0: no member added

    // Lane 7 holds 9, and the other lanes take that value although product 9 is neither enabled
    // nor a member. A lane already set comes before membership.
    QTest::newRow("an assigned lane wins over the first member")
        << QList<int>{ 1, 1, 1, 1 } << QList<int>{ 4 } << QList<int>{ 7, 9 } << 9 << 0;
    // The members are listed as 5, 4 and the result is 4: the lowest product number wins, not the
    // order of joining.
    QTest::newRow("the first member, without assigned lanes")
        << QList<int>{ 1, 1, 1, 1, 1 } << QList<int>{ 5, 4 } << QList<int>{} << 4 << 0;
    // Membership is enough for filling, so the lanes can take a product that is switched off.
    QTest::newRow("a disabled member counts")
        << QList<int>{ 1, 1, 0 } << QList<int>{ 3 } << QList<int>{} << 3 << 0;
    // 41 and 200 are not taken as the fill value, but they are not replaced either: lanes 1 and 2
    // keep them and the others get 2.
    QTest::newRow("a lane outside 1 to 40 is not an assignment")
        << QList<int>{ 1, 1 } << QList<int>{ 2 } << QList<int>{ 1, 41, 2, 200 } << 2 << 0;
    // Without lanes or members a product is adopted. Product 2 is passed over because its value is
    // 2, so product 3 fills the lanes and also becomes a member.
    QTest::newRow("the first product enabled exactly 1 joins")
        << QList<int>{ 0, 2, 1, 1 } << QList<int>{} << QList<int>{} << 3 << 3;
    // The one enabled product holds 2 instead of 1, so none can be adopted and the fill value is
    // 0.
    QTest::newRow("nothing to take: lanes stay empty")
        << QList<int>{ 0, 2, 0 } << QList<int>{} << QList<int>{} << 0 << 0;
}

void tst_GroupRules::completion()
{
    QFETCH(QList<int>, enabledValues);
    QFETCH(QList<int>, members);
    QFETCH(QList<int>, assigned);
    QFETCH(int, expectedFill);
    QFETCH(int, expectedNewMember);

    Records records;
    records.groups->groupCount = 2;
    for (int slot = 0; slot < enabledValues.size(); ++slot)
        records.library->products[slot].enabled = uint8_t(enabledValues.at(slot));
    for (const int number : members)
        records.join(2, { number });
    // Group 1 has a member so its row is filled too, but from its own rule.
    records.join(1, { 1 });
    // The expected row starts as the fill value in each lane, and the loop then puts the assigned
    // values back, since a lane that holds something is left alone. The list is read in pairs: 7,
    // 9 means lane 7 holds 9.
    QByteArray expected = laneRowOf(expectedFill);
    for (int i = 0; i + 1 < assigned.size(); i += 2) {
        records.library->lanes.laneProducts[2][assigned.at(i) - 1] = uint8_t(assigned.at(i + 1));
        expected[assigned.at(i) - 1] = char(assigned.at(i + 1));
    }
    // Copied after all the joins and before the call, so a later difference comes from the
    // completion itself.
    QList<uint8_t> masksBefore;
    for (const Product& product : records.library->products)
        masksBefore << product.groupMask;

    ZornGroups_completeLanes(*records.library, *records.groups);

    QCOMPARE(records.laneRow(2), expected);
    QCOMPARE(records.laneRow(1), laneRowOf(1));
    for (int slot = 0; slot < kProductCount; ++slot) {
        // Group 2 is bit 2, the value 4. Going through all the slots also shows that no product
        // besides the adopted one gained a membership.
        const uint8_t gained = slot + 1 == expectedNewMember ? uint8_t(1u << 2) : uint8_t(0);
        QCOMPARE(records.library->products[slot].groupMask, uint8_t(masksBefore.at(slot) | gained));
    }
}

void tst_GroupRules::completionTouchesOnlyUserGroups()
{
    Records records;
    records.enable({ 3 });
    records.groups->groupCount = 2;
    ZornGroups_completeLanes(*records.library, *records.groups);
    // Row 0 stays empty although product 3 could fill it: completion starts at row 1.
    QCOMPARE(records.laneRow(0), laneRowOf(0));
    QCOMPARE(records.laneRow(1), laneRowOf(3));
    QCOMPARE(records.laneRow(2), laneRowOf(3));
    QCOMPARE(records.laneRow(3), laneRowOf(0));
    // Both groups were empty and each adopted product 3 for itself, which sets bits 1 and 2.
    QCOMPARE(records.library->products[2].groupMask, uint8_t(0b110));

    // A groupCount past seven completes rows 1 to 7 and no further.
    Records many;
    many.enable({ 1 });
    // There are just eight rows, 0 to 7, so following this count literally would write behind the
    // lane array.
    many.groups->groupCount = 9;
    ZornGroups_completeLanes(*many.library, *many.groups);
    for (int row = 1; row <= 7; ++row)
        QCOMPARE(many.laneRow(row), laneRowOf(1));
    QCOMPARE(many.laneRow(0), laneRowOf(0));
    // 0xFE is bits 1 to 7: the product joined each of the seven groups, and bit 0 for all recipes
    // was not set.
    QCOMPARE(many.library->products[0].groupMask, uint8_t(0xFE));
}

QTEST_GUILESS_MAIN(tst_GroupRules)
#include "tst_grouprules.moc"
