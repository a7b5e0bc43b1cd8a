// Pixels: the 16-bit pixel word, removing transparency and the bicubic resize.
#include "images/Pixels.h"

#include <QTest>
#include <algorithm>

// Checks the conversion between a QRgb colour and a 16-bit word with five bits per channel, the
// replacement of fully transparent pixels by light grey, and resizing to an exact size. Where a
// test has a _data partner, Qt Test fills a table from the partner first and then runs the test
// once per row, fetching the columns by name. The pictures are built in memory, and the class
// holds no state, so the tests can run in any order.
class tst_Pixels : public QObject
{
    Q_OBJECT

private slots:
    void pixelWord_data();
    void pixelWord();
    void everyWordRoundTrips();
    void removeTransparentColor_data();
    void removeTransparentColor();
    void resizeFillsTarget_data();
    void resizeFillsTarget();
    void resizeIsBicubic();
    void resizeDoesNotBleedTransparentColour_data();
    void resizeDoesNotBleedTransparentColour();
};

void tst_Pixels::pixelWord_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("word");
    QTest::addColumn<QRgb>("decoded");

    // Red sits in bits 0 to 4, green in 5 to 9 and blue in 10 to 14, each channel losing its low
    // three bits. Thus 255 becomes 31 and decodes to 248, not 255.
    QTest::newRow("white") << qRgb(255, 255, 255) << 0x7FFF << qRgb(248, 248, 248);
    QTest::newRow("black") << qRgb(0, 0, 0) << 0x0000 << qRgb(0, 0, 0);
    QTest::newRow("red") << qRgb(255, 0, 0) << 0x001F << qRgb(248, 0, 0);
    QTest::newRow("green") << qRgb(0, 255, 0) << 0x03E0 << qRgb(0, 248, 0);
    QTest::newRow("blue") << qRgb(0, 0, 255) << 0x7C00 << qRgb(0, 0, 248);
    // 200 is 25 times 8, so it survives unchanged: 25 + 25 * 32 + 25 * 1024 = 26425, which is
    // 0x6739.
    QTest::newRow("light grey") << qRgb(200, 200, 200) << 0x6739 << qRgb(200, 200, 200);
    QTest::newRow("low bits only") << qRgb(7, 7, 7) << 0x0000 << qRgb(0, 0, 0);
    // Three different channel values expose a swapped order that the greys cannot show. The
    // parentheses keep the inner shifts from being taken as further table columns.
    QTest::newRow("channels apart") << qRgb(8, 16, 24) << (1 | 2 << 5 | 3 << 10) << qRgb(8, 16, 24);
}

void tst_Pixels::pixelWord()
{
    QFETCH(QRgb, colour);
    QFETCH(int, word);
    QFETCH(QRgb, decoded);

    QCOMPARE(Utility_convertToZornPixelFormat(colour), word);
    // Alpha plays no part in the word.
    QCOMPARE(Utility_convertToZornPixelFormat(qRgba(qRed(colour), qGreen(colour), qBlue(colour), 0)), word);
    QCOMPARE(Utility_convertToZornPixelFormat(qRgba(qRed(colour), qGreen(colour), qBlue(colour), 77)), word);
    // Bit 15 plays no part in the colour.
    QCOMPARE(Utility_convertZornPixelToColor(static_cast<uint16_t>(word)), decoded);
    QCOMPARE(Utility_convertZornPixelToColor(static_cast<uint16_t>(word | 0x8000)), decoded);
}

// Each word decodes to an opaque colour of multiples of 8 that encodes back to it.
void tst_Pixels::everyWordRoundTrips()
{
    // The counter is wider than the word because a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (uint32_t word = 0; word <= 0xFFFF; ++word) {
        const QRgb colour = Utility_convertZornPixelToColor(static_cast<uint16_t>(word));
        // The mask drops bit 15, which decoding ignores, so 0x8001 is expected to come back as
        // 0x0001.
        const bool ok = qAlpha(colour) == 255 && qRed(colour) % 8 == 0 && qGreen(colour) % 8 == 0
            && qBlue(colour) % 8 == 0 && Utility_convertToZornPixelFormat(colour) == (word & 0x7FFF);
        if (!ok)
            QFAIL(qPrintable(QStringLiteral("word 0x%1").arg(word, 4, 16, QLatin1Char('0'))));
    }
}

void tst_Pixels::removeTransparentColor_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QImage::Format>("resultFormat");

    QTest::newRow("ARGB32") << QImage::Format_ARGB32 << QImage::Format_ARGB32;
    QTest::newRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("RGBA8888") << QImage::Format_RGBA8888 << QImage::Format_RGBA8888;
    // A palette may lack the grey, so such a picture becomes ARGB32.
    QTest::newRow("palette with transparency") << QImage::Format_Indexed8 << QImage::Format_ARGB32;
    QTest::newRow("no alpha channel") << QImage::Format_RGB32 << QImage::Format_RGB32;
}

void tst_Pixels::removeTransparentColor()
{
    QFETCH(QImage::Format, format);
    QFETCH(QImage::Format, resultFormat);

    // Larger than the 70 by 70 area, fully transparent but for three pixels.
    QImage picture(90, 80, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // Alpha 1 is the nearest value to fully transparent that must still be kept.
    picture.setPixel(3, 4, qRgba(255, 255, 255, 1));
    // This pixel and the next lie on the last column and last row inside the area, so an area
    // wrongly measured or a test for mere translucency would show here.
    picture.setPixel(69, 0, qRgba(0, 0, 255, 128));
    picture.setPixel(0, 69, qRgba(10, 20, 30, 255));
    picture = picture.convertToFormat(format);
    // Taken after the conversion, so whatever the format does to the colours is already in the
    // reference. For RGB32 the conversion makes every pixel opaque, and the picture must then come
    // through unchanged.
    const QImage before = picture;

    Utility_removeTransparentColor(picture);

    QCOMPARE(picture.format(), resultFormat);
    QCOMPARE(picture.size(), before.size());
    const QRgb grey = qRgb(200, 200, 200);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb old = before.pixel(x, y);
            const bool inArea = x < 70 && y < 70;
            // Both conditions are needed: (0, 0) turns grey, (69, 0) with alpha 128 stays, and
            // (70, 0) stays transparent because it is outside the area.
            const QRgb expected = inArea && qAlpha(old) == 0 ? grey : old;
            if (picture.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is %3, expected %4")
                                     .arg(x).arg(y).arg(picture.pixel(x, y), 8, 16).arg(expected, 8, 16)));
        }
    }
    // The alpha 1 pixel really survived as such (a palette may have merged it).
    if (format != QImage::Format_RGB32 && format != QImage::Format_Indexed8)
        QCOMPARE(qAlpha(picture.pixel(3, 4)), 1);
}

void tst_Pixels::resizeFillsTarget_data()
{
    QTest::addColumn<QSize>("sourceSize");
    QTest::addColumn<QSize>("targetSize");

    QTest::newRow("140x35 squeezed and stretched") << QSize(140, 35) << QSize(70, 70);
    QTest::newRow("35x140") << QSize(35, 140) << QSize(70, 70);
    // A single pixel gives the filter no neighbours, so this row exercises the handling of the
    // picture's edges in both directions.
    QTest::newRow("tiny source") << QSize(1, 1) << QSize(70, 70);
    QTest::newRow("large source") << QSize(640, 480) << QSize(70, 70);
    QTest::newRow("thumbnail") << QSize(70, 70) << QSize(53, 53);
}

void tst_Pixels::resizeFillsTarget()
{
    QFETCH(QSize, sourceSize);
    QFETCH(QSize, targetSize);

    // Opaque, red on the left half and blue on the right; no alpha channel.
    QImage source(sourceSize, QImage::Format_RGB32);
    source.fill(Qt::blue);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width() / 2; ++x)
            source.setPixel(x, y, qRgb(255, 0, 0));
    // A deep copy, so that a write into the source's own pixel buffer could not alter the
    // reference as well.
    const QImage original = source.copy();

    const QImage result = Utility_imageResize(source, static_cast<uint16_t>(targetSize.width()),
                                              static_cast<uint16_t>(targetSize.height()));

    QCOMPARE(source, original);
    QCOMPARE(result.size(), targetSize);
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            if (qAlpha(result.pixel(x, y)) != 255)
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is not opaque").arg(x).arg(y)));
    // A source one pixel wide has no red half, since 1 / 2 is 0, and is skipped here.
    if (sourceSize.width() > 1) {
        // The halves are stretched with the picture, not placed in a border.
        const int middle = result.height() / 2;
        // Columns near the sides are far from the colour step, so the filter leaves them pure. A
        // 35x140 picture kept in proportion would be only about 17 pixels wide in a 70 pixel
        // target, and column 2 would miss it.
        QCOMPARE(result.pixel(2, middle), qRgb(255, 0, 0));
        QCOMPARE(result.pixel(result.width() - 3, middle), qRgb(0, 0, 255));
    }
}

// A Catmull-Rom filter overshoots at a step, which no bilinear or box filter
// can do.
void tst_Pixels::resizeIsBicubic()
{
    QImage step(4, 1, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        step.setPixel(x, 0, x < 2 ? qRgb(64, 64, 64) : qRgb(192, 192, 192));

    const QImage result = Utility_imageResize(step, 16, 1);

    int lowest = 255;
    int highest = 0;
    for (int x = 0; x < result.width(); ++x) {
        lowest = std::min(lowest, qGray(result.pixel(x, 0)));
        highest = std::max(highest, qGray(result.pixel(x, 0)));
    }
    // With pixel centres aligned, output column 4 falls at source position 0.625, where the weight
    // of the first bright pixel is about -0.07. That gives roughly 64 - 0.07 * 128 = 55, and the
    // bright side mirrors it at about 201.
    QVERIFY2(lowest < 64 && highest > 192, qPrintable(QStringLiteral("%1..%2").arg(lowest).arg(highest)));
    // The ends lie beyond the reach of the step, so they must keep the exact source value. Weights
    // that did not add up to one would shift them.
    QCOMPARE(qGray(result.pixel(0, 0)), 64);
    QCOMPARE(qGray(result.pixel(15, 0)), 192);
}

void tst_Pixels::resizeDoesNotBleedTransparentColour_data()
{
    QTest::addColumn<QSize>("targetSize");

    QTest::newRow("down") << QSize(3, 3);
    QTest::newRow("up") << QSize(30, 30);
}

void tst_Pixels::resizeDoesNotBleedTransparentColour()
{
    QFETCH(QSize, targetSize);

    // Fully transparent red beside half-transparent blue.
    QImage source(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            source.setPixel(x, y, x < 4 ? qRgba(255, 0, 0, 0) : qRgba(0, 0, 255, 128));

    const QImage result = Utility_imageResize(source, static_cast<uint16_t>(targetSize.width()),
                                              static_cast<uint16_t>(targetSize.height()));

    bool blended = false;
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = result.pixel(x, y);
            // Records that some pixel really mixes the two halves. Without it, a resize that
            // merely picked the nearest pixel would pass the colour check.
            blended = blended || (qAlpha(pixel) > 0 && qAlpha(pixel) < 128);
            // Averaging the channels without regard to alpha would give about 127 red and 127 blue
            // midway, failing both limits. The small margins allow for rounding, and pixels with
            // alpha 0 are skipped because their colour is invisible.
            if (qAlpha(pixel) > 0 && (qRed(pixel) > 1 || qBlue(pixel) < 250))
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is %3").arg(x).arg(y).arg(pixel, 8, 16)));
        }
    }
    QVERIFY(blended);
}

// QImage needs no window system, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(tst_Pixels)
#include "tst_pixels.moc"
