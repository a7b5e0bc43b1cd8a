// The lanes page's behaviour: the lane group, the language and the product of each lane.
#include "groups/LanesPage.h"

#include "widgets/Labels.h"
#include "widgets/ListControls.h"
#include "groups/GroupsPage.h"
#include "groups/LaneList.h"
#include "widgets/PageCanvas.h"
#include "menu/GroupRules.h"
#include "text/NameText.h"

namespace {

// A lane's tooltip names the lane first, then what it shows or holds.
QString laneToolTip(int laneNumber, const QString& what)
{
    return what.isEmpty() ? QStringLiteral("Lane %1").arg(laneNumber)
                          : QStringLiteral("Lane %1: %2").arg(laneNumber).arg(what);
}

} // namespace

void LanesPage::lanesclear()
{
    for (int lane = 1; lane <= kLaneCount; ++lane) {
        DropDownList* list = laneLists[lane - 1];
        list->clearEntries();
        // An empty list has nothing to tell but its number.
        list->setToolTip(laneToolTip(lane, QString()));
        list->setPlaceholderText(QStringLiteral(" "));
    }
}

namespace {

QString laneProductName(const ProductLibrary& library, int slot, int language)
{
    return oneLineName(Utility_convertUtf8ToUnicode(library.products[slot].name[language]));
}

// What the closed list of a lane says about a stored value that its list
// cannot show; empty when there is nothing to say.
QString heldValueToolTip(const ProductLibrary& library, int row, uint8_t value, int language)
{
    const LaneHolding holding = ZornGroups_laneHolding(library, row, value);
    if (holding == LaneHolding::Nothing || holding == LaneHolding::Eligible)
        return QString();
    const QString kept = QStringLiteral("The lane keeps it, and it is saved so, until another product is chosen.");
    if (holding == LaneHolding::NoProduct)
        return QStringLiteral("Holds %1, which names no product.\n").arg(value) + kept;
    const QString name = laneProductName(library, value - 1, language);
    const QString product = name.isEmpty() ? QStringLiteral("product %1").arg(value)
                                           : QStringLiteral("product %1 (%2)").arg(value).arg(name);
    const QString why = holding == LaneHolding::Disabled
        ? QStringLiteral("which is disabled: the list offers enabled products only.")
        : QStringLiteral("which is not in this group: the list offers the group's products only.");
    return QStringLiteral("Holds %1, %2\n").arg(product, why) + kept;
}

} // namespace

void LanesPage::refillLaneLists(int row)
{
    lanesclear();
    const ProductLibrary& library = document_.library();
    QStringList names;
    QStringList toolTips;
    for (const int slot : ZornGroups_eligibleProducts(library, row)) {
        names << laneProductName(library, slot, session_.currentInputLanguage);
        // The whole name, which the box cuts.
        toolTips << (names.last().isEmpty() ? QStringLiteral("Product %1").arg(slot + 1) : names.last());
    }
    // Filled silently and without a choice; nothing is stored.
    for (DropDownList* lane : laneLists)
        lane->fill(names, toolTips);
    for (int lane = 1; lane <= kLaneCount; ++lane)
        showLaneHolding(row, lane);
}

void LanesPage::showLaneHolding(int row, int laneNumber)
{
    if (row < 0 || row >= kGroupIndexCount || laneNumber < 1 || laneNumber > kLaneCount)
        return;
    DropDownList* list = laneLists[laneNumber - 1];
    const ProductLibrary& library = document_.library();
    const uint8_t value = library.lanes.laneProducts[row][laneNumber - 1];
    if (list->currentIndex() >= 0) {
        list->setToolTip(laneToolTip(laneNumber, list->itemData(list->currentIndex(), Qt::ToolTipRole).toString()));
        list->setPlaceholderText(QStringLiteral(" "));
        return;
    }
    // No choice shown, yet the lane may hold a value: its number stands
    // greyed in the box, and the tooltip says why the list cannot show it.
    const QString why = heldValueToolTip(library, row, value, session_.currentInputLanguage);
    list->setToolTip(laneToolTip(laneNumber, why));
    list->setPlaceholderText(why.isEmpty() ? QStringLiteral(" ") : QStringLiteral("(%1)").arg(value));
}

void LanesPage::SaveData(int lanegroupIndex, int laneProductIndex, int laneIndex)
{
    const int userGroups = document_.userGroupCount();
    if (session_.followingHistory)
        return;
    // A position outside the lane-group list names no row: nothing to store.
    if (lanegroupIndex < 0 || lanegroupIndex > userGroups || laneIndex < 1 || laneIndex > kLaneCount)
        return;
    const int row = lanegroupIndex == userGroups ? 0 : lanegroupIndex + 1;
    document_.chooseLane(row, laneIndex, ZornGroups_laneValueAt(document_.library(), row, laneProductIndex));
}

void LanesPage::loadSelectionFeilds()
{
    const ProductLibrary& library = document_.library();
    const int userGroups = ZornGroups_userGroupCount(document_.groups());

    // Groups deleted, or a menu with fewer groups loaded, since the page was last shown.
    if (SelectLaneGroup > userGroups)
        SelectLaneGroup = userGroups + 1;

    emit showRequested();

    if (lanegroup->currentIndex() < 0)
        lanesclear();
    languageselection->setCurrentIndex(session_.currentInputLanguage);
    // A change runs the lane-group handler, which refills the lists.
    lanegroup->setCurrentIndex(SelectLaneGroup - 1);

    if (SelectLaneGroup <= 0)
        return;
    const int row = SelectLaneGroup == userGroups + 1 ? 0 : SelectLaneGroup;
    for (int lane = 1; lane <= kLaneCount; ++lane) {
        DropDownList* list = laneLists[lane - 1];
        const int position = ZornGroups_lanePositionOf(library, row, library.lanes.laneProducts[row][lane - 1]);
        // A value that names no eligible product shows as no choice and stays
        // stored. Each choice made here runs its lane's handler, which stores
        // the same value again.
        if (position >= 0 && position < list->count())
            list->setCurrentIndex(position);
    }
}

void LanesPage::loadAllLanes()
{
    document_.completeLanes();
}

void LanesPage::lanegroup_SelectedIndexChanged(int index)
{
    // The closed list says the whole name of the group it shows.
    lanegroup->setToolTip(index < 0 ? QString() : lanegroup->itemData(index, Qt::ToolTipRole).toString());
    if (index < 0) {
        lanesclear();
        return;
    }
    SelectLaneGroup = index + 1;
    if (session_.currentGroup != index) {
        session_.currentGroup = index;
        showChosenGroup();
        loadSelectionFeilds();
    }
    // The first user group is also the position a rebuilt groups view starts
    // from, so choosing it changes nothing above: show it all the same.
    if (session_.currentGroup == 0) {
        showChosenGroup();
        loadSelectionFeilds();
    }
}

void LanesPage::languageselection_SelectedIndexChanged(int index)
{
    if (index < 0 || index == session_.currentInputLanguage)
        return;
    session_.currentInputLanguage = index;
    groups_.loadGroupAndProductNames();
    groups_.setGroupsView();
    loadSelectionFeilds();
}

void LanesPage::lane_SelectedIndexChanged(int laneNumber)
{
    if (laneNumber < 1 || laneNumber > kLaneCount)
        return;
    SaveData(lanegroup->currentIndex(), laneLists[laneNumber - 1]->currentIndex(), laneNumber);
    const int index = lanegroup->currentIndex();
    const int userGroups = ZornGroups_userGroupCount(document_.groups());
    if (index >= 0 && index <= userGroups)
        showLaneHolding(index == userGroups ? 0 : index + 1, laneNumber);
}

void LanesPage::openLanesPage()
{
    groups_.setGroupsView();
    loadSelectionFeilds();
    // The page always opens on the all-recipes entry.
    lanegroup->setCurrentIndex(document_.groups().groupCount);
}

void LanesPage::showGroupNames(const QStringList& names)
{
    // The whole names, which the list cuts; a group without a name in the
    // language by its number.
    QStringList whole;
    for (qsizetype i = 0; i < names.size(); ++i)
        whole << (names.at(i).isEmpty() ? QStringLiteral("Group %1").arg(i + 1) : names.at(i));
    lanegroup->fill(names, whole);
    lanegroup->setToolTip(QString());
}

bool LanesPage::allRecipesChosen() const
{
    return lanegroup->count() > 0 && lanegroup->currentIndex() == lanegroup->count() - 1;
}

void LanesPage::showChosenGroup()
{
    // The all-recipes entry names no user group.
    if (allRecipesChosen())
        refillLaneLists(0);
    else
        groups_.loadSelectedGroup();
}

void LanesPage::showSaveCorrections()
{
    if (lanegroup->currentIndex() < 0)
        return;
    showChosenGroup();
    loadSelectionFeilds();
}

void LanesPage::showLaneRow(int laneRow)
{
    openLanesPage();
    if (laneRow > 0)
        lanegroup->setCurrentIndex(laneRow - 1);
}
