// The lane list's opened list at a fixed height.
#include "groups/LaneList.h"

#include <QAbstractItemView>
#include <QScreen>

#include <algorithm>

LaneList::LaneList(QWidget* parent) : DropDownList(parent)
{
    setItemHeight(kItemHeight);
    setMaxVisibleItems(kVisibleItems);
}

void LaneList::showPopup()
{
    // The list opens sized to its entries, at most nine; the lanes want the
    // same height for any number of entries.
    DropDownList::showPopup();
    QWidget* popup = view()->window();
    if (popup == window())
        return;
    QRect frame = popup->geometry();
    frame.setHeight(kPopupHeight);
    // As wide as the longest product name, so that every name can be read
    // in full; never narrower than the box.
    QAbstractItemView* list = view();
    // The viewport is what is left of the frame beside the border and the
    // scroll bar.
    const int chrome = frame.width() - list->viewport()->width();
    frame.setWidth(std::max(frame.width(), list->sizeHintForColumn(0) + chrome));
    // Below the box when it fits on the screen, above it otherwise.
    const QRect box(mapToGlobal(QPoint(0, 0)), size());
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
    if (screenArea.isValid() && box.bottom() + kPopupHeight > screenArea.bottom())
        frame.moveBottom(box.top() - 1);
    else
        frame.moveTop(box.bottom() + 1);
    frame.moveLeft(box.left());
    if (screenArea.isValid() && frame.right() > screenArea.right())
        frame.moveRight(screenArea.right());
    popup->setGeometry(frame);
}
