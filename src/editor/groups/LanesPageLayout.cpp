// The lanes page: group and language choice and the 24 lane lists at their designed places, and their wiring.
#include "groups/LanesPage.h"

#include "groups/GroupsPage.h"
#include "groups/LaneList.h"
#include "groups/LayoutParts.h"
#include "menu/MenuRecords.h"

#include <QLabel>


using namespace GroupsLayout;

namespace {


constexpr QSize kLaneListSize(100, 24);
constexpr int kBlockColumns[] = { 30, 175, 320, 460 };
constexpr int kBlockRows[] = { 125, 175, 225, 275, 325, 375 };

// The lanes stand in four blocks of six, two lists wide and three high:
// lanes 1-6 top left, 7-12 top right, 13-18 bottom left, 19-24 bottom
// right, numbered left to right and top to bottom within a block.
QPoint lanePosition(int laneNumber)
{
    const int inBlock = (laneNumber - 1) % 6;
    const int block = (laneNumber - 1) / 6;
    const int column = (block % 2) * 2 + inBlock % 2;
    const int row = (block / 2) * 3 + inBlock / 2;
    return { kBlockColumns[column], kBlockRows[row] };
}

// A lane's number stands in the free strip left of its list: at least 40
// pixels lie between the lists of a row, and 30 before the first.
constexpr int kLaneNumberWidth = 24;
constexpr int kLaneNumberGap = 3;

QRect laneNumberRect(int laneNumber)
{
    const QPoint list = lanePosition(laneNumber);
    return { list.x() - kLaneNumberGap - kLaneNumberWidth, list.y(), kLaneNumberWidth, kLaneListSize.height() };
}

} // namespace

LanesPage::LanesPage(EditorSession& session, GroupsPage& groups, QWidget* parent)
    : PageCanvas(parent), session_(session), document_(session.document()), groups_(groups)
{
    setObjectName(QStringLiteral("pnllanes"));
    build();
    connect(&groups_, &GroupsPage::groupNamesShown, this, &LanesPage::showGroupNames);
    connect(&groups_, &GroupsPage::selectedGroupShown, this,
            [this](int laneRow) { laneRow < 0 ? lanesclear() : refillLaneLists(laneRow); });
}

void LanesPage::build()
{
    PageCanvas* page = this;
    // The lane lists take the page's font as they are created: setting a font
    // on a drop-down list afterwards builds its popup at once, which for 24
    // lists is a noticeable part of start-up.
    page->setFont(fontFor(FontRole::DropDown));

    lanegrouplabel = banner(page, "lanegrouplabel", QStringLiteral("MENU GROUPS"), QRect(30, 50, 110, 23));
    lanegroup = dropDown(page, new DropDownList, "lanegroup", QRect(150, 50, 123, 24));
    QPalette white = lanegroup->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Button, Qt::white);
    lanegroup->setPalette(white);

    // The trailing space belongs to the text.
    languageselectionlabel = banner(page, "languageselectionlabel", QStringLiteral("Input Language "),
                                    QRect(310, 50, 121, 23));
    languageselection = dropDown(page, new DropDownList, "languageselection", QRect(440, 50, 120, 24));
    languageselection->fill(EditorSession::languageNames());

    for (int lane = 1; lane <= kLaneCount; ++lane) {
        auto* list = new LaneList(page);
        list->setObjectName(QStringLiteral("lane%1").arg(lane));
        page->place(list, QRect(lanePosition(lane), kLaneListSize));
        laneLists[lane - 1] = list;
        auto* number = new QLabel(QString::number(lane), page);
        number->setObjectName(QStringLiteral("laneNumber%1").arg(lane));
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        page->place(number, laneNumberRect(lane));
        laneNumbers[lane - 1] = number;
    }

    lblMenuProducts = named(new LinkLabel(QStringLiteral("Menu Products")), "lblMenuProducts");
    page->place(lblMenuProducts, QRect(270, 434, 275, 23));

    connect(lanegroup, &DropDownList::selectedIndexChanged, this, &LanesPage::lanegroup_SelectedIndexChanged);
    connect(languageselection, &DropDownList::selectedIndexChanged, this,
            &LanesPage::languageselection_SelectedIndexChanged);
    for (int lane = 1; lane <= kLaneCount; ++lane)
        connect(laneLists[lane - 1], &DropDownList::selectedIndexChanged, this,
                [this, lane] { lane_SelectedIndexChanged(lane); });
}
