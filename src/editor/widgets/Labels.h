// Labels of the window: bordered labels that shorten their text, link labels and the picture box.
#pragma once

#include <QLabel>

// A plain-text label that ends each line that does not fit in an ellipsis.
// It reports presses and clicks (release inside after a press), as value
// labels open their editors on a click.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

signals:
    void pressed(Qt::MouseButton button);
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressedInside_ = false;
};

// Link text at the top left of its box; only a click on the text itself (or
// Enter or Space while focused) raises linkClicked. The pointer turns into a
// hand over the text, and a dotted frame round the text marks the focus.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(const QString& text = QString(), QWidget* parent = nullptr);
    // The part of the box that the text covers.
    QRect textRect() const;

signals:
    void linkClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressedOnText_ = false;
};

// A picture stretched to fill the box, with a hand cursor; raises clicked.
class PictureBox : public QLabel {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressedInside_ = false;
};
