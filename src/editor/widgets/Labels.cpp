// Bordered eliding labels, link labels and the picture box.
#include "widgets/Labels.h"

#include "widgets/Looks.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event); // border and background only
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect area = contentsRect().adjusted(2, 1, -2, -1);
    const QFontMetrics metrics(font());
    QStringList lines = text().split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, area.width());
    painter.drawText(area, int(alignment()), lines.join(QLatin1Char('\n')));
}

void ElidedLabel::mousePressEvent(QMouseEvent* event)
{
    pressedInside_ = true;
    emit pressed(event->button());
    event->accept();
}

void ElidedLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressedInside_ && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    event->accept();
    if (click)
        emit clicked();
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::TabFocus);
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    setPalette(linkPalette);
    QFont underlined = fontFor(FontRole::Control);
    underlined.setUnderline(true);
    setFont(underlined);
    setMouseTracking(true); // for the hand over the text
}

QRect LinkLabel::textRect() const
{
    const QRect area = contentsRect();
    const QRect bounds = fontMetrics().boundingRect(area, int(alignment()), text());
    return bounds.intersected(area);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressedOnText_ = event->button() == Qt::LeftButton && textRect().contains(event->position().toPoint());
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressedOnText_ && event->button() == Qt::LeftButton
        && textRect().contains(event->position().toPoint());
    pressedOnText_ = false;
    event->accept();
    if (click)
        emit linkClicked();
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (textRect().contains(event->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QLabel::mouseMoveEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    unsetCursor();
    QLabel::leaveEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen dotted(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(textRect().adjusted(0, 0, -1, -1).intersected(rect().adjusted(0, 0, -1, -1)));
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        event->accept();
        emit linkClicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

PictureBox::PictureBox(QWidget* parent) : QLabel(parent)
{
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    pressedInside_ = true;
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressedInside_ && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    event->accept();
    if (click)
        emit clicked();
}
