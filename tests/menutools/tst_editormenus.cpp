// Menus made by the editor's own operations (the core's rules, then Save's
// corrections) go through export and import unchanged, byte for byte.
#include "MenuToolsFixture.h"

#include "menu/ProductFields.h"
#include "menu/ProductRules.h"
#include "menu/ZornMenus.h"
#include "text/NameText.h"
#include "text/ZornCharSet.h"

#include <QRandomGenerator>
#include <QTest>

using namespace MenuToolsFixture;

namespace {

// Characters of every repertoire; each language takes those it maps.
const QString& candidateCharacters()
{
    // Built once, on the first call. text() filters it through ZornCharSet_isCharMapped, so a
    // character that a language does not map is not drawn for that language.
    static const QString characters = QString::fromUtf8(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -&'./"
        "ÀÂÄÇÉÈÊËÎÏÔÖÙÛÜÑÁÍÓÚÅ"
        "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЫЭЮЯ"
        "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"
        "あいうえおかきくけこ");
    return characters;
}

// The editor's operations on a menu, chosen at random. Each does what the
// page does: it asks the core's rule and changes nothing when refused.
class EditorSession {
public:
    // The session takes its choices from this one generator, so a failing seed can be run again by
    // itself.
    explicit EditorSession(quint32 seed) : random_(seed), menu_(makeDefaultMenu())
    {
        // Start-up gives every all-recipes lane product 1.
        for (int lane = 0; lane < kLaneCount; ++lane)
            menu_->library->lanes.laneProducts[0][lane] = 1;
    }

    void run(int actions)
    {
        for (int n = 0; n < actions; ++n)
            act();
    }

    // Save: its corrections, then the writer.
    QByteArray save()
    {
        // Both corrections change the menu in place, so they must run before the writer; bytes
        // taken earlier would lack the names and lanes filled in here.
        ZornMenus_fillMissingProductNames(*menu_->library);
        ZornGroups_completeLanes(*menu_->library, *menu_->groups);
        return writtenBytes(*menu_);
    }

private:
    // The end is left out: below(12) gives 0 to 11. An empty range gives 0 without drawing a
    // number, so a caller that indexes a list must first make sure that the list holds something.
    int below(int end) { return end <= 0 ? 0 : int(random_.bounded(end)); }
    Product& product(int slot) { return menu_->library->products[slot]; }

    // Draws with repetition from the characters the language maps. An empty pool gives an empty
    // string instead of an index into nothing.
    QString text(int language, int length)
    {
        QString pool;
        for (QChar c : candidateCharacters())
            if (ZornCharSet_isCharMapped(c.unicode(), language))
                pool += c;
        QString line;
        for (int n = 0; n < length && !pool.isEmpty(); ++n)
            line += pool[below(int(pool.size()))];
        return line;
    }

    // Slot and language are drawn before the kind of action, even for actions that use neither.
    // The two double cases, 0 with 1 and 2 with 3, come up twice as often as a single one.
    void act()
    {
        ProductLibrary& library = *menu_->library;
        ProductGroups_Tag& groups = *menu_->groups;
        const int slot = below(kProductCount);
        const int language = below(kLanguageCount);
        switch (below(12)) {
        case 0:
        case 1: { // a value typed into its editor
            std::vector<const ProductFieldRow*> editable;
            for (const ProductFieldRow& row : ProductFields_all())
                if (row.check && row.kind != ProductValueKind::Flag)
                    editable.push_back(&row);
            const ProductFieldRow& row = *editable[std::size_t(below(int(editable.size())))];
            // Draws from 0 up to and including editorHigh, so a high of 20 gives 0 to 20. Values
            // that do not suit the row, the product or the temperature scale are left to
            // row.check, whose answer counts as a refusal when it tests true.
            const uint32_t value = random_.bounded(row.editorHigh + 1);
            if (!row.check(value, product(slot), library.configuration.temperatureScale))
                row.write(product(slot), value);
            break;
        }
        case 2:
        case 3: { // a name typed, or cleared
            // A line gets 1 to limit characters. About one name in three gets a second line, and
            // one in ten is then cleared.
            const int limit = ProductRules_nameLineLimit(language);
            QString name = text(language, below(limit) + 1);
            if (below(3) == 0)
                name += QLatin1Char('\n') + text(language, below(limit) + 1);
            if (below(10) == 0)
                name.clear();
            char field[kProductNameWidth];
            // makeNameField fills field and tests true when it cannot, so field is read below only
            // after this line has let the name through.
            if (!ProductRules_typedNameRefusals(name, language).isEmpty() || ProductRules_makeNameField(name, field))
                break;
            // A cleared name skips the comparison, so several products may lack a name in the same
            // language.
            if (!name.isEmpty() && ProductRules_findDuplicateName(field, language, library.products, slot) >= 0)
                break;
            std::memcpy(product(slot).name[language], field, sizeof field);
            break;
        }
        case 4: // "Product Enabled" or disabled
            if (below(2) == 0) {
                product(slot).enabled = 1;
            } else {
                product(slot).enabled = 0;
                // Leaves bit 0 alone set, which takes the product out of the user groups. Case 9
                // ticks enabled products only, so a disabled one stays out.
                product(slot).groupMask = 1;
            }
            break;
        case 5:
            product(slot).aifEnabled = uint8_t(below(2));
            break;
        case 6: // a group added and named in the input language
            if (const int group = ZornGroups_addGroup(groups); group > 0) {
                // Random names are drawn until one is accepted, so the new group does not stay
                // unnamed after a refusal.
                while (ZornGroups_setGroupName(groups, group, language,
                                               text(language, below(ZornGroups_groupNameBoxLength(language)) + 1))
                       != GroupNameCheck::Accepted) {
                }
            }
            break;
        case 7: // a group renamed
            // User groups are numbered from 1: with a groupCount of 3 this picks 1, 2 or 3 and
            // leaves out group 0, all recipes.
            if (groups.groupCount > 0)
                ZornGroups_setGroupName(groups, below(groups.groupCount) + 1, language,
                                        text(language, below(ZornGroups_groupNameBoxLength(language)) + 1));
            break;
        case 8: // a group switched, or deleted
            if (groups.groupCount > 0) {
                const int group = below(groups.groupCount) + 1;
                if (below(4) == 0)
                    ZornGroups_deleteGroup(library, groups, group);
                else
                    ZornGroups_setGroupEnabled(groups, group, below(2) == 0);
            }
            break;
        case 9: // a member ticked
            // Group g is bit g of the mask, so group 3 toggles the value 8, ticking or unticking
            // it. Bit 0 is not reached, as the shift is at least 1.
            if (groups.groupCount > 0 && product(slot).enabled != 0)
                product(slot).groupMask ^= uint8_t(1u << (below(groups.groupCount) + 1));
            break;
        case 10: { // a lane chosen from its list
            // The extra 1 lets row 0, the all-recipes lanes, come up beside the user groups.
            const int row = below(groups.groupCount + 1);
            // The number drawn below is a position in this list, which ZornGroups_laneValueAt
            // turns into the value to store; an empty list has no position to draw.
            const QList<int> eligible = ZornGroups_eligibleProducts(library, row);
            if (!eligible.isEmpty())
                library.lanes.laneProducts[row][below(kLaneCount)] =
                    ZornGroups_laneValueAt(library, row, below(int(eligible.size())));
            break;
        }
        case 11: // a picture added, or chosen
            // With the image list full, the else branch runs and the product gets a picture that
            // is already there.
            if (below(2) == 0 && !menu_->images.isFull()) {
                QImage picture(kIconSide, kIconSide, QImage::Format_RGB32);
                for (int y = 0; y < kIconSide; ++y)
                    for (int x = 0; x < kIconSide; ++x)
                        picture.setPixel(x, y, random_.generate() | 0xFF000000u);
                menu_->images.add(picture);
            } else {
                product(slot).imageIndex = uint8_t(below(menu_->images.count()));
            }
            break;
        }
    }

    QRandomGenerator random_;
    std::unique_ptr<TestMenu> menu_;
};

} // namespace

// Looks for menus that the editor can make but the export cannot carry. The session stands in for
// a user, and the comparison is between the bytes of Save and the bytes that come back.
class tst_EditorMenus : public QObject {
    Q_OBJECT

private slots:
    void exportImportKeepsEveryByte_data();
    void exportImportKeepsEveryByte();
};

void tst_EditorMenus::exportImportKeepsEveryByte_data()
{
    QTest::addColumn<quint32>("firstSeed");
    // 2,000 menus in all, in rows of 250 so that a failure is found fast.
    for (quint32 first = 0; first < 2000; first += 250)
        QTest::newRow(qPrintable(QStringLiteral("seeds %1 to %2").arg(first).arg(first + 249))) << first;
}

void tst_EditorMenus::exportImportKeepsEveryByte()
{
    QFETCH(quint32, firstSeed);
    for (quint32 seed = firstSeed; seed < firstSeed + 250; ++seed) {
        EditorSession session(seed);
        // Gives 5 to 64 actions: seed 59 makes 64, and seed 60 starts again at 5.
        session.run(int(seed % 60) + 5);
        const QByteArray saved = session.save();
        // Tested first, so that a menu that could not be saved is not blamed on export or import.
        QVERIFY2(!saved.isEmpty(), qPrintable(QStringLiteral("seed %1: not saved").arg(seed)));
        const Imported back = importOf(exportOf(saved));
        QVERIFY2(back.problems.isEmpty(),
                 qPrintable(QStringLiteral("seed %1:\n").arg(seed) + back.problems.join(QLatin1Char('\n'))));
        // The message names the seed because one data row covers 250 of them.
        QVERIFY2(back.file == saved, qPrintable(QStringLiteral("seed %1: the import differs").arg(seed)));
    }
}

QTEST_GUILESS_MAIN(tst_EditorMenus)
#include "tst_editormenus.moc"
