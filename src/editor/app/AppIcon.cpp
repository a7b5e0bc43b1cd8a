// The window icon: a fryer basket over oil, drawn in a few sizes.
#include "app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QImage drawAppIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);

    // Oil in the vat.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0xA3, 0x17));
    p.drawRoundedRect(QRectF(3, 17, 26, 12), 3, 3);
    // The basket: a rim, a wire mesh and a handle.
    QPen wire(QColor(0x40, 0x48, 0x55), 1.6);
    p.setPen(wire);
    p.setBrush(QColor(0xC8, 0xD0, 0xDA, 200));
    p.drawRect(QRectF(6, 11, 18, 12));
    for (qreal x = 10; x < 24; x += 4)
        p.drawLine(QPointF(x, 11), QPointF(x, 23));
    p.drawLine(QPointF(6, 17), QPointF(24, 17));
    QPainterPath handle;
    handle.moveTo(24, 13);
    handle.lineTo(30, 5);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(handle);
    p.end();
    return image;
}

QIcon makeWindowIcon()
{
    QIcon icon;
    for (int side : { 16, 32, 48 })
        icon.addPixmap(QPixmap::fromImage(drawAppIcon(side)));
    return icon;
}
