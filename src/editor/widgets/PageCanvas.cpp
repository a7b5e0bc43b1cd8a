// Design-coordinate placement on centred pages, and the page stack.
#include "widgets/PageCanvas.h"

#include <QEvent>
#include <QResizeEvent>

// Maps design coordinates to the current page size and decides which stacked page takes input. A
// canvas records each placement, applies it at once and applies the whole list again, in order, on
// every resize; a placeOver target must therefore come earlier in the list than the widget lying
// on it. The stack enables just the page on show, and works that out again whenever a page is
// added, shown or hidden.
PageCanvas::PageCanvas(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void PageCanvas::place(QWidget* widget, const QRect& designRect, Anchor anchor)
{
    widget->setParent(this);
    placements_.append({ widget, designRect, anchor, nullptr, QPoint() });
    apply(placements_.last());
}

void PageCanvas::place(QWidget* widget, const QPoint& designPos, Anchor anchor)
{
    place(widget, QRect(designPos, widget->sizeHint()), anchor);
}

void PageCanvas::placeOver(QWidget* widget, QWidget* target, const QPoint& offset)
{
    if (widget->parentWidget() != this)
        widget->setParent(this);
    placements_.removeIf([widget](const Placement& p) { return p.widget == widget; });
    placements_.append({ widget, QRect(), Anchor::Centred, target, offset });
    apply(placements_.last());
}

QRect PageCanvas::geometryFor(const QRect& designRect, Anchor anchor) const
{
    const int designPageHeight = kDesignHeight - kMenuBarHeight;
    // On a page 700 wide the shift is (700 - 580) / 2 = 60; a design y of 24 becomes 0.
    QRect r = designRect.translated((width() - kDesignWidth) / 2, -kMenuBarHeight);
    // On a page 616 high, 100 more than the designed 516, a control designed 200 high becomes 300.
    if (anchor == Anchor::CentredStretchDown)
        r.setHeight(qMax(0, designRect.height() + height() - designPageHeight));
    return r;
}

void PageCanvas::apply(const Placement& placement)
{
    if (placement.over)
        placement.widget->move(placement.over->pos() + placement.offset);
    else
        placement.widget->setGeometry(geometryFor(placement.designRect, placement.anchor));
}

void PageCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (const Placement& placement : placements_)
        apply(placement);
}

PageStack::PageStack(QWidget* parent) : QWidget(parent) {}

void PageStack::addPage(PageCanvas* page)
{
    page->setParent(this);
    page->setGeometry(rect());
    page->raise();
    page->installEventFilter(this);
    pages_.append(page);
    updateInput();
}

PageCanvas* PageStack::pageOnShow() const
{
    // isHidden() reads the page's own flag, so this also works before the window is shown.
    for (auto it = pages_.crbegin(); it != pages_.crend(); ++it)
        if (!(*it)->isHidden())
            return *it;
    return nullptr;
}

bool PageStack::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        updateInput();
    return QWidget::eventFilter(watched, event);
}

void PageStack::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (PageCanvas* page : pages_)
        page->setGeometry(rect());
}

void PageStack::updateInput()
{
    const PageCanvas* shown = pageOnShow();
    for (PageCanvas* page : pages_)
        page->setEnabled(page == shown);
}
