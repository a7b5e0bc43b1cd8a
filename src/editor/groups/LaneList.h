// The drop-down list of one fryer lane: its opened list always has the same height.
#pragma once

#include "widgets/ListControls.h"

#include <QString>

// A name as the one-line lists of the groups and lanes pages show it: a
// two-line name's break becomes a space. Drawn as stored, a one-line box shows
// only the first line, cut, so four "CHICKEN ..." products all read "CHICKEN…".
inline QString oneLineName(QString name)
{
    return name.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Opened, the list is kPopupHeight pixels high however many products it
// holds: nine entries of 16 pixels and the frame. More entries scroll; fewer
// leave the rest of the list empty, so every lane opens alike.
class LaneList : public DropDownList {
    Q_OBJECT

public:
    static constexpr int kItemHeight = 16;
    static constexpr int kVisibleItems = 9;
    static constexpr int kPopupHeight = 150;

    explicit LaneList(QWidget* parent = nullptr);

    void showPopup() override;
};
