// Pixels summed into boxes as rows arrive: box sizes, averages weighted by alpha, and interlaced passes.
#include "images/RowReducer.h"

#include <QTest>

#include <vector>

namespace {

// One RGBA pixel per entry.
struct Pixel {
    uint8_t r, g, b, a;
};

std::vector<uint8_t> bytesOf(const std::vector<Pixel>& pixels)
{
    std::vector<uint8_t> bytes;
    for (const Pixel& p : pixels)
        bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    return bytes;
}

} // namespace

class tst_RowReducer : public QObject {
    Q_OBJECT

private slots:
    void boxSizes_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("minimumSide");
        QTest::addColumn<QSize>("reduced");
        // factor = side / minimumSide (whole), boxes = side / factor rounded up.
        QTest::newRow("shorter than twice the minimum: kept") << QSize(559, 300) << 280 << QSize(559, 300);
        QTest::newRow("twice the minimum: halved") << QSize(560, 560) << 280 << QSize(280, 280);
        QTest::newRow("6000 by 4000: 21 and 14") << QSize(6000, 4000) << 280 << QSize(286, 286);
        QTest::newRow("a strip: only its long side") << QSize(100000, 100) << 280 << QSize(281, 100);
        QTest::newRow("one pixel") << QSize(1, 1) << 280 << QSize(1, 1);
        // 1,000,000 / 280 = 3571 on each side would put 12.7 million pixels in a
        // box; halved until at most 66051: 3571 -> 1786 -> 893 -> 447 ... until
        // 224 x 224 = 50176: 1,000,000 / 224 = 4464.3, 4465 boxes.
        QTest::newRow("a million square: sums kept within 32 bits") << QSize(1000000, 1000000) << 280
                                                                    << QSize(4465, 4465);
    }

    void boxSizes()
    {
        QFETCH(QSize, source);
        QFETCH(int, minimumSide);
        QFETCH(QSize, reduced);
        QCOMPARE(RowReducer(source, minimumSide).reduced(), reduced);
    }

    // A 5 by 3 picture in boxes of 2 by 1 (minimum side 2: 5 / 2 = 2, 3 / 2 = 1),
    // three boxes a row, the last one a single column.
    void averagesWeightedByAlpha()
    {
        RowReducer reducer(QSize(5, 3), 2);
        QCOMPARE(reducer.reduced(), QSize(3, 3));
        const std::vector<uint8_t> row0 =
            bytesOf({{255, 0, 0, 255}, {0, 0, 255, 0}, {10, 20, 30, 255}, {30, 40, 50, 255}, {7, 8, 9, 100}});
        const std::vector<uint8_t> row1 =
            bytesOf({{200, 100, 0, 255}, {0, 100, 200, 85}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 0}});
        const std::vector<uint8_t> row2 =
            bytesOf({{9, 9, 9, 255}, {9, 9, 9, 255}, {9, 9, 9, 255}, {9, 9, 9, 255}, {9, 9, 9, 255}});
        // Rows in any order.
        reducer.addRow(2, row2.data(), 5);
        reducer.addRow(0, row0.data(), 5);
        reducer.addRow(1, row1.data(), 5);
        const QImage image = reducer.image();
        QCOMPARE(image.format(), QImage::Format_RGBA8888);
        const auto at = [&image](int x, int y) {
            const uchar* p = image.constScanLine(y) + 4 * x;
            return QList<int>{p[0], p[1], p[2], p[3]};
        };
        // Opaque red beside transparent blue: red, half opaque ((255 + 1) / 2).
        QCOMPARE(at(0, 0), (QList<int>{255, 0, 0, 128}));
        QCOMPARE(at(1, 0), (QList<int>{20, 30, 40, 255}));
        // The last box holds one pixel: itself.
        QCOMPARE(at(2, 0), (QList<int>{7, 8, 9, 100}));
        // (200 * 255 + 0 * 85) / 340 = 150, (100 * 340) / 340 = 100,
        // (200 * 85) / 340 = 50; alpha 340 / 2 = 170.
        QCOMPARE(at(0, 1), (QList<int>{150, 100, 50, 170}));
        // Nothing opaque: transparent black.
        QCOMPARE(at(1, 1), (QList<int>{0, 0, 0, 0}));
        QCOMPARE(at(2, 1), (QList<int>{0, 0, 0, 0}));
        QCOMPARE(at(2, 2), (QList<int>{9, 9, 9, 255}));
    }

    // Pixels of a pass (every step-th column from x0) land where they lie:
    // given in two passes, a row sums as if given whole.
    void passesLandWhereTheyLie()
    {
        const std::vector<uint8_t> even = bytesOf({{100, 0, 0, 255}, {0, 100, 0, 255}, {0, 0, 100, 255}});
        const std::vector<uint8_t> odd = bytesOf({{50, 0, 0, 255}, {0, 50, 0, 255}, {0, 0, 50, 255}});
        RowReducer reducer(QSize(6, 1), 3); // boxes of two columns
        reducer.addRow(0, even.data(), 3, 0, 2);
        reducer.addRow(0, odd.data(), 3, 1, 2);
        const QImage image = reducer.image();
        QCOMPARE(image.size(), QSize(3, 1));
        // Each box holds one even and one odd column: (100 + 50) / 2 = 75.
        QCOMPARE(image.pixelColor(0, 0), QColor(75, 0, 0));
        QCOMPARE(image.pixelColor(1, 0), QColor(0, 75, 0));
        QCOMPARE(image.pixelColor(2, 0), QColor(0, 0, 75));
    }
};

QTEST_APPLESS_MAIN(tst_RowReducer)
#include "tst_rowreducer.moc"
