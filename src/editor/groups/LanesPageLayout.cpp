// The lanes page: group and language choice and the 24 lane lists at their designed places, and their wiring.
#include "app/frmMain.h"

#include "groups/LaneList.h"
#include "groups/LayoutParts.h"
#include "menu/MenuRecords.h"

#include <QLabel>

#include <iterator>

using namespace GroupsLayout;

namespace {

static_assert(std::size(decltype(frmMain::laneLists){}) == kLaneCount);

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

using LaneHandler = void (frmMain::*)();
constexpr LaneHandler kLaneHandlers[] = {
    &frmMain::lane1_SelectedIndexChanged,  &frmMain::lane2_SelectedIndexChanged,
    &frmMain::lane3_SelectedIndexChanged,  &frmMain::lane4_SelectedIndexChanged,
    &frmMain::lane5_SelectedIndexChanged,  &frmMain::lane6_SelectedIndexChanged,
    &frmMain::lane7_SelectedIndexChanged,  &frmMain::lane8_SelectedIndexChanged,
    &frmMain::lane9_SelectedIndexChanged,  &frmMain::lane10_SelectedIndexChanged,
    &frmMain::lane11_SelectedIndexChanged, &frmMain::lane12_SelectedIndexChanged,
    &frmMain::lane13_SelectedIndexChanged, &frmMain::lane14_SelectedIndexChanged,
    &frmMain::lane15_SelectedIndexChanged, &frmMain::lane16_SelectedIndexChanged,
    &frmMain::lane17_SelectedIndexChanged, &frmMain::lane18_SelectedIndexChanged,
    &frmMain::lane19_SelectedIndexChanged, &frmMain::lane20_SelectedIndexChanged,
    &frmMain::lane21_SelectedIndexChanged, &frmMain::lane22_SelectedIndexChanged,
    &frmMain::lane23_SelectedIndexChanged, &frmMain::lane24_SelectedIndexChanged,
};
static_assert(std::size(kLaneHandlers) == kLaneCount);

} // namespace

void frmMain::buildLanesPage()
{
    PageCanvas* page = pnllanes;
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
    languageselection->fill(languageNames());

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

    connect(lanegroup, &DropDownList::selectedIndexChanged, this, &frmMain::lanegroup_SelectedIndexChanged);
    connect(languageselection, &DropDownList::selectedIndexChanged, this,
            &frmMain::languageselection_SelectedIndexChanged);
    for (int lane = 0; lane < kLaneCount; ++lane)
        connect(laneLists[lane], &DropDownList::selectedIndexChanged, this, kLaneHandlers[lane]);
    connect(lblMenuProducts, &LinkLabel::linkClicked, this, &frmMain::lblMenuProducts_LinkClicked);
}
