// A page of the main window that keeps its designed layout centred, and the stack of pages.
#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

// A page filling the window's client area under the menu bar. Builders place
// controls in the window's design coordinates: a 580 by 540 client area whose
// top 24 pixels the menu bar covers, so content starts at y = 24. As the
// window grows, controls keep their distance from the top and move sideways by
// half the change in width, so the whole page stays as designed; stretched
// controls also keep their distance from the bottom.
class PageCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 580;
    static constexpr int kDesignHeight = 540;
    static constexpr int kMenuBarHeight = 24;

    enum class Anchor { Centred, CentredStretchDown };

    explicit PageCanvas(QWidget* parent = nullptr);

    // Makes widget a child of the page at the design rectangle.
    void place(QWidget* widget, const QRect& designRect, Anchor anchor = Anchor::Centred);
    // The same, sized to the widget's size hint (texts "sized to their text").
    void place(QWidget* widget, const QPoint& designPos, Anchor anchor = Anchor::Centred);

    // Keeps widget, at its own size, at offset from target's top left corner,
    // whatever the page size; replaces any earlier placement of widget. The
    // in-place editors use it to lie over the value they edit.
    void placeOver(QWidget* widget, QWidget* target, const QPoint& offset = QPoint());

    // Where a control designed at designRect stands for the current page size.
    QRect geometryFor(const QRect& designRect, Anchor anchor) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placement {
        QWidget* widget;
        QRect designRect;
        Anchor anchor;
        QWidget* over = nullptr; // set for placeOver
        QPoint offset;
    };
    void apply(const Placement& placement);

    QList<Placement> placements_;
};

// The client area's pages, stacked: a page added later lies over the ones
// before it, and the topmost visible page is the one on show. Only that page
// takes input, so the keyboard never reaches a covered page.
class PageStack : public QWidget {
    Q_OBJECT

public:
    explicit PageStack(QWidget* parent = nullptr);
    void addPage(PageCanvas* page);
    // The topmost page whose visible flag is on; nullptr when none.
    PageCanvas* pageOnShow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateInput();

    QList<PageCanvas*> pages_; // bottom first
};
