// A photo-like picture of any size for the benchmarks that add camera photos,
// made in code so that no picture is kept in the tree.
#pragma once

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstdint>

namespace bench {

// A photo-like picture: a lit scene of soft gradients and overlapping shapes
// with hard edges, and the grain of a camera sensor, which is what makes
// camera files large and slow to decode.
inline QImage photo(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 90, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 160, 90));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    uint32_t state = 2463534242u + uint32_t(seed) * 7919u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int shape = 0; shape < 40; ++shape) {
        const QPointF centre(next() % size.width(), next() % size.height());
        const qreal radius = 100 + next() % 700;
        QRadialGradient light(centre, radius);
        light.setColorAt(0, QColor::fromHsv(next() % 360, 120 + next() % 120, 255));
        light.setColorAt(1, QColor::fromHsv(next() % 360, 200, 60 + next() % 100));
        painter.setBrush(light);
        painter.setPen(QPen(QColor(20, 20, 20), 2 + next() % 8));
        if (shape % 2)
            painter.drawEllipse(centre, radius, radius * 0.7);
        else
            painter.drawRect(QRectF(centre, QSizeF(radius * 1.3, radius)));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(next() % 17) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                           qBound(0, qBlue(p) + grain, 255));
        }
    }
    return image;
}

} // namespace bench
