// The lane list's opened list at a fixed height.
#include "groups/LaneList.h"

#include <QAbstractItemView>
#include <QScreen>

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
    // Below the box when it fits on the screen, above it otherwise.
    const QRect box(mapToGlobal(QPoint(0, 0)), size());
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
    if (screenArea.isValid() && box.bottom() + kPopupHeight > screenArea.bottom())
        frame.moveBottom(box.top() - 1);
    else
        frame.moveTop(box.bottom() + 1);
    popup->setGeometry(frame);
}
