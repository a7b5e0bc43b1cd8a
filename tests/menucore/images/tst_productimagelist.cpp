// The product image list: capacity and the 70 by 70 opaque form of its pictures.
#include "images/ProductImageList.h"

#include <QTest>

// Checks that a product image list converts what it is given to 70 by 70 pictures without alpha,
// and that it refuses a picture beyond its fortieth. Each test builds its own list and fills it
// through add, whose result tells whether the picture was taken.
class tst_ProductImageList : public QObject {
    Q_OBJECT

private slots:
    void picturesAreHeldAt70By70_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::newRow("already 70x70") << QSize(70, 70) << int(QImage::Format_RGB32);
        QTest::newRow("larger, with alpha") << QSize(200, 120) << int(QImage::Format_ARGB32);
        QTest::newRow("smaller, 24-bit") << QSize(16, 16) << int(QImage::Format_RGB888);
    }

    void picturesAreHeldAt70By70()
    {
        QFETCH(QSize, size);
        QFETCH(int, format);
        QImage source(size, QImage::Format(format));
        source.fill(QColor(40, 120, 200));
        ProductImageList list;
        QVERIFY(list.add(source));
        const QImage& held = list.at(0);
        QCOMPARE(held.size(), QSize(70, 70));
        QVERIFY(!held.hasAlphaChannel());
        QCOMPARE(QColor(held.pixel(35, 35)), QColor(40, 120, 200));
        // The caller's picture must keep its size; only the held one is converted.
        QCOMPARE(source.size(), size);
    }

    void atMostFortyPictures()
    {
        ProductImageList list;
        QImage image(70, 70, QImage::Format_RGB32);
        for (int i = 0; i < 40; ++i) {
            // The grey level records the order of adding, so a picture can be recognised by its
            // index later.
            image.fill(QColor(i, i, i));
            QVERIFY(list.add(image));
        }
        QVERIFY(list.isFull());
        QVERIFY(!list.add(image));
        QCOMPARE(list.count(), 40);
        list.removeAt(0);
        // Removing the first picture moves the others down, so index 0 now holds the one filled
        // with 1.
        QCOMPARE(QColor(list.at(0).pixel(0, 0)), QColor(1, 1, 1));
        QCOMPARE(list.count(), 39);
    }
};

QTEST_GUILESS_MAIN(tst_ProductImageList)
#include "tst_productimagelist.moc"
