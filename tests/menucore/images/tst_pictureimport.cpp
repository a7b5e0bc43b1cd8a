// Picture files made ready for the image list, and the renumbering when an image is deleted.
#include "menucore/images/PictureFiles.h"

#include "images/PictureImport.h"
#include "images/ProductImageList.h"
#include "menu/MenuRecords.h"
#include "images/Pixels.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QThread>

#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

using namespace PictureFiles;

namespace {

constexpr char kAddPicturesOption[] = "--add-pictures";

const QRgb kGrey = qRgb(200, 200, 200);

// The largest channel distance between two 70 by 70 pictures.
int largestDistance(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x)
            worst = std::max(worst, distance(a.pixel(x, y), b.pixel(x, y)));
    return worst;
}

// What the image list would get from the toolkit's own reading of the whole
// file (or of the file at reduced, when given): the independent reference.
QImage toolkitPrepared(const QString& path, QSize reduced = QSize())
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (reduced.isValid())
        reader.setScaledSize(reduced);
    QImage image = Utility_imageResize(reader.read(), 70, 70);
    Utility_removeTransparentColor(image);
    return image;
}

// Gradients in every channel, alpha included, and sharp rings: a picture
// where lost or misplaced rows and columns show.
QImage busy(int width, int height, bool withAlpha)
{
    QImage scene(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - width / 2, dy = y - height / 3;
            const int ring = (dx * dx + dy * dy) / (width * width / 60 + 1);
            const int alpha = withAlpha ? (x * 4 / width) * 85 : 255;
            scene.setPixel(x, y, qRgba((x / (width / 40 + 1)) % 2 ? 230 : 30, (ring % 2) ? 200 : 60,
                                       y * 255 / height, alpha));
        }
    }
    return scene;
}

} // namespace

namespace {

// The file prepared for the image list is within tolerance of the toolkit's
// own reading (of the file at reduced, when given), alpha included.
void verifyLikeTheToolkit(const QString& path, int tolerance, QSize reduced = QSize())
{
    const PreparedPicture prepared = Utility_preparePictureFile(path);
    QVERIFY2(prepared.ok(), qPrintable(prepared.error));
    const QImage reference = toolkitPrepared(path, reduced);
    QCOMPARE(reference.size(), QSize(70, 70));
    QVERIFY2(largestDistance(prepared.image, reference) <= tolerance,
             qPrintable(QString::number(largestDistance(prepared.image, reference))));
    // The transparent pixels turned grey in the same places.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x)
            QVERIFY(std::abs(qAlpha(prepared.image.pixel(x, y)) - qAlpha(reference.pixel(x, y))) <= tolerance);
}

} // namespace

class tst_PictureImport : public QObject {
    Q_OBJECT

private slots:
    void everyKindComesOut70By70_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("tolerance");
        const QColor teal(30, 140, 160);
        QTest::newRow("bmp") << "a.bmp" << plain(120, 90, teal) << 0;
        QTest::newRow("jpg") << "a.jpg" << plain(640, 480, teal) << 4;
        QTest::newRow("gif") << "a.gif" << plain(50, 50, teal) << 0;
        QTest::newRow("png, smaller than 70") << "a.png" << plain(16, 16, teal) << 0;
        QTest::newRow("png named .jpg") << "png-inside.jpg" << plain(90, 90, teal) << 0;
        QTest::newRow("progressive jpg") << "progressive.jpg" << plain(640, 480, teal) << 4;
        QTest::newRow("jpg with bytes after its end") << "trailing.jpg" << plain(640, 480, teal) << 4;
    }

    void everyKindComesOut70By70()
    {
        QFETCH(QString, name);
        QFETCH(QImage, picture);
        QFETCH(int, tolerance);
        Folder folder;
        QString path;
        if (name.startsWith(QLatin1String("png-inside"))) {
            path = folder.write(name, encoded(picture, "png"));
        } else if (name.startsWith(QLatin1String("progressive"))) {
            path = folder.write(name, progressiveJpeg(picture));
        } else if (name.startsWith(QLatin1String("trailing"))) {
            // Some cameras append a second picture or their own data.
            path = folder.write(name, encoded(picture, "jpeg") + QByteArray("\xFF\xD8\xFF\xE1 maker data", 16));
        } else {
            path = folder.write(name, picture);
        }
        QVERIFY(!path.isEmpty());

        const PreparedPicture prepared = Utility_preparePictureFile(path);
        QVERIFY2(prepared.ok(), qPrintable(prepared.error));
        QCOMPARE(prepared.image.size(), QSize(70, 70));
        for (QPoint at : { QPoint(0, 0), QPoint(35, 35), QPoint(69, 69) }) {
            const QRgb seen = prepared.image.pixel(at);
            QVERIFY2(distance(seen, qRgb(30, 140, 160)) <= tolerance, qPrintable(QColor(seen).name()));
            QCOMPARE(qAlpha(seen), 255);
        }
    }

    void transparencyBecomesLightGrey()
    {
        Folder folder;
        const QString path = folder.write(QStringLiteral("half.png"), halfTransparent(140, 140, QColor(200, 20, 20)));
        const PreparedPicture prepared = Utility_preparePictureFile(path);
        QVERIFY2(prepared.ok(), qPrintable(prepared.error));
        QCOMPARE(prepared.image.size(), QSize(70, 70));
        // Away from the seam, where the filter mixes both halves.
        for (int y = 0; y < 70; y += 7) {
            QCOMPARE(prepared.image.pixel(3, y), kGrey);
            QCOMPARE(prepared.image.pixel(30, y), kGrey);
            QCOMPARE(prepared.image.pixel(40, y), qRgb(200, 20, 20));
            QCOMPARE(prepared.image.pixel(69, y), qRgb(200, 20, 20));
        }
    }

    void aPhotoComesOutTheRightWayUp_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QPoint>("redAt");
        QTest::addColumn<QPoint>("blueAt");
        // Stored: red on the left, blue on the right.
        QTest::newRow("1, as stored") << 1 << QPoint(10, 35) << QPoint(60, 35);
        QTest::newRow("3, half a turn") << 3 << QPoint(60, 35) << QPoint(10, 35);
        QTest::newRow("6, a quarter turn clockwise") << 6 << QPoint(35, 10) << QPoint(35, 60);
        QTest::newRow("8, a quarter turn anticlockwise") << 8 << QPoint(35, 60) << QPoint(35, 10);
    }

    void aPhotoComesOutTheRightWayUp()
    {
        QFETCH(int, orientation);
        QFETCH(QPoint, redAt);
        QFETCH(QPoint, blueAt);
        Folder folder;
        // Large enough to take the reduced decode.
        const QByteArray jpeg = encoded(twoHalves(1600, 800, Qt::red, Qt::blue), "jpeg");
        const QString path = folder.write(QStringLiteral("photo.jpg"), withOrientation(jpeg, orientation));
        const PreparedPicture prepared = Utility_preparePictureFile(path);
        QVERIFY2(prepared.ok(), qPrintable(prepared.error));
        QVERIFY2(distance(prepared.image.pixel(redAt), qRgb(255, 0, 0)) <= 8, qPrintable(QColor(prepared.image.pixel(redAt)).name()));
        QVERIFY2(distance(prepared.image.pixel(blueAt), qRgb(0, 0, 255)) <= 8, qPrintable(QColor(prepared.image.pixel(blueAt)).name()));
    }

    void reducedDecodeSizes_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("reduced");
        QTest::newRow("12 megapixels, an eighth") << QSize(4000, 3000) << QSize(500, 375);
        QTest::newRow("portrait") << QSize(3000, 4000) << QSize(375, 500);
        QTest::newRow("1600x1200, an eighth still 200x150") << QSize(1600, 1200) << QSize(200, 150);
        QTest::newRow("1000x1000, a quarter") << QSize(1000, 1000) << QSize(250, 250);
        QTest::newRow("300x300, a half") << QSize(300, 300) << QSize(150, 150);
        QTest::newRow("200x200 stays") << QSize(200, 200) << QSize(200, 200);
        QTest::newRow("long strip, its short side rules") << QSize(4000, 300) << QSize(2000, 150);
        QTest::newRow("thin strip stays") << QSize(4000, 100) << QSize(4000, 100);
    }

    void reducedDecodeSizes()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, reduced);
        QCOMPARE(Utility_reducedDecodeSize(stored), reduced);
    }

    void reducedDecodeStaysFaithful()
    {
        // A busy picture: stripes, rings and a gradient, so that detail lost
        // before the bicubic step would show.
        QImage scene(2400, 1800, QImage::Format_RGB32);
        for (int y = 0; y < scene.height(); ++y) {
            for (int x = 0; x < scene.width(); ++x) {
                const int ring = ((x - 1200) * (x - 1200) + (y - 900) * (y - 900)) / 40000;
                scene.setPixel(x, y, qRgb((x / 60) % 2 ? 230 : 30, (ring % 2) ? 200 : 60, y * 255 / 1800));
            }
        }
        Folder folder;
        const QString path = folder.write(QStringLiteral("busy.jpg"), encoded(scene, "jpeg", 92));
        const PreparedPicture prepared = Utility_preparePictureFile(path);
        QVERIFY2(prepared.ok(), qPrintable(prepared.error));

        // The reference: the whole file decoded at full size, then the same
        // bicubic step.
        const QImage full = QImageReader(path).read();
        QCOMPARE(full.size(), scene.size());
        const QImage reference = Utility_imageResize(full, 70, 70);
        QVERIFY2(largestDistance(prepared.image, reference) <= 16,
                 qPrintable(QString::number(largestDistance(prepared.image, reference))));
    }

    void badFilesAreNamedWithTheReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray jpeg = encoded(plain(400, 300, Qt::green), "jpeg");
        const QByteArray png = encoded(plain(100, 100, Qt::green), "png");
        QTest::newRow("empty file") << "empty.png" << QByteArray();
        QTest::newRow("text") << "notes.bmp" << QByteArray("not a picture at all\n");
        QTest::newRow("png cut short") << "cut.png" << png.left(png.size() / 2);
        QTest::newRow("jpeg header only") << "head.jpg" << jpeg.left(200);
        QTest::newRow("jpeg cut short, a half copied photo") << "half.jpg" << jpeg.left(jpeg.size() / 2);
        QTest::newRow("jpeg without its last two bytes") << "almost.jpg" << jpeg.left(jpeg.size() - 2);
        QTest::newRow("png header with garbage") << "garbage.png" << (png.left(33) + QByteArray(500, '\x5A'));
    }

    void badFilesAreNamedWithTheReason()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        Folder folder;
        const QString path = folder.write(name, bytes);
        QVERIFY(!path.isEmpty());
        const PreparedPicture prepared = Utility_preparePictureFile(path);
        QVERIFY(!prepared.ok());
        QVERIFY(prepared.image.isNull());
        QVERIFY2(prepared.error.contains(QLatin1Char('"') + name + QLatin1Char('"')), qPrintable(prepared.error));
        // A reason follows the name.
        QVERIFY2(prepared.error.section(QLatin1String(": "), -1).size() > 3, qPrintable(prepared.error));
    }

    // Pictures made to exhaust memory or time, and files cut short of every
    // kind the list takes: each is refused before it is decoded, and the
    // message names the file and says why.
    void hostilePicturesAreRefusedWithTheReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QString cutShort = QStringLiteral("the file ends before the end of its picture data.");
        const QString tooMany = QStringLiteral("pixels it has more than the 100 megapixels a picture may have.");
        const QByteArray bmp = encoded(plain(400, 300, Qt::green), "bmp");
        const QByteArray gifFile = gif(twoHalves(60, 60, Qt::red, Qt::blue));
        // 900 and 400 megapixels, both refused before any pixel is read.
        QTest::newRow("progressive JPEG claiming 30000x30000") << "bomb.jpg" << progressiveClaiming(30000, 30000)
                                                               << "at 30000 by 30000 " + tooMany;
        QTest::newRow("JPEG of 6000 scans") << "scans.jpg" << jpegWithScans(6000)
                                            << "it is coded in 6000 scans, more than the 100 a picture is read in.";
        QTest::newRow("PNG claiming 20000x20000") << "huge.png" << pngClaiming(20000, 20000)
                                                  << "at 20000 by 20000 " + tooMany;
        QTest::newRow("PNG claiming 10001x10000, just over") << "over.png" << pngClaiming(10001, 10000)
                                                             << "at 10001 by 10000 " + tooMany;
        // 4000 x 4000 in 4:2:0: 250,000 + 2 x 62,500 blocks a scan over all
        // three; its first scan repeated, 92 of its 100 scans go over them
        // all: 34,500,000 block passes, more than ten scans over 100
        // megapixels (23,437,500).
        const QByteArray arithmetic =
            libjpegEncoded(plain(4000, 4000, QColor(90, 120, 60)), {.progressive = true, .arithmetic = true});
        QTest::newRow("arithmetic progressive JPEG, its DC scan 91 times")
            << "dc.jpg" << withScans(arithmetic, 100, true)
            << "its 100 scans over 4000 by 4000 pixels are more than a picture is read in.";
        QTest::newRow("BMP cut to a tenth") << "tenth.bmp" << bmp.left(bmp.size() / 10) << cutShort;
        QTest::newRow("BMP of 118 bytes claiming 5000x5000") << "claim.bmp" << bmpClaiming(5000, 5000, 118)
                                                             << cutShort;
        // Rows of 2,147,483,647 pixels of 65,535 bits: their bytes times the
        // rows are more than 64 bits hold.
        QTest::newRow("BMP claiming 2147483647x2147483647 of 65535 bits")
            << "wide.bmp" << bmpOfBits(bmpClaiming(0x7FFFFFFF, 0x7FFFFFFF, 200), 65535) << cutShort;
        QTest::newRow("GIF cut in half") << "half.gif" << gifFile.left(gifFile.size() / 2) << cutShort;
        QTest::newRow("GIF without its trailer") << "open.gif" << gifFile.left(gifFile.size() - 1) << cutShort;
        const QByteArray jpeg = encoded(plain(400, 300, Qt::green), "jpeg");
        QTest::newRow("JPEG cut in half") << "half.jpg" << jpeg.left(jpeg.size() / 2) << cutShort;
    }

    void hostilePicturesAreRefusedWithTheReason()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QVERIFY(!bytes.isEmpty());
        Folder folder;
        const QString path = folder.write(name, bytes);
        const PreparedPicture prepared = Utility_preparePictureFile(path);
        QVERIFY(prepared.image.isNull());
        QCOMPARE(prepared.error, QStringLiteral("The picture \"%1\" could not be added: %2").arg(name, reason));
    }

    // The whole files of the same kinds still come in.
    void wholeFilesOfEveryKindStillComeIn()
    {
        Folder folder;
        const QStringList files{folder.write("whole.bmp", encoded(plain(400, 300, Qt::green), "bmp")),
                                folder.write("whole.gif", gif(twoHalves(60, 60, Qt::red, Qt::blue))),
                                folder.write("scans.jpg", jpegWithScans(100)),
                                // Its last scan repeated: skipped with the other AC scans.
                                folder.write("arithmetic.jpg",
                                             withScans(libjpegEncoded(plain(4000, 4000, QColor(90, 120, 60)),
                                                                      {.progressive = true, .arithmetic = true}),
                                                       100)),
                                folder.write("os2.bmp", bmpClaiming(4, 4, 200))};
        for (const QString& file : files) {
            const PreparedPicture prepared = Utility_preparePictureFile(file);
            QVERIFY2(prepared.ok(), qPrintable(prepared.error));
            QCOMPARE(prepared.image.size(), QSize(70, 70));
        }
    }

    // Ten 5000 x 5000 PNGs, ten 8000 x 6000 JPEGs and three bombs chosen at
    // once, added in a child process under a limit on its address space: the
    // child's peak resident size stays under 400 MB.
    void largeSelectionStaysWithinMemory()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves terabytes of address space for its shadow memory, so no address-space "
              "limit can hold; the default build runs this test");
#endif
        Folder folder;
        QStringList files;
        {
            const QByteArray png = encoded(smoothGradient(QSize(5000, 5000)), "png");
            QImage picture(8000, 6000, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            const QByteArray jpeg = encoded(picture, "jpeg", 85);
            QVERIFY(!png.isEmpty() && !jpeg.isEmpty());
            for (int n = 0; n < 10; ++n) {
                files << folder.write(QStringLiteral("large%1.png").arg(n), png);
                files << folder.write(QStringLiteral("photo%1.jpg").arg(n), jpeg);
            }
        }
        files << folder.write("bomb.jpg", progressiveClaiming(30000, 30000))
              << folder.write("scans.jpg", jpegWithScans(6000)) << folder.write("huge.png", pngClaiming(20000, 20000));
        QVERIFY(!files.contains(QString()));

        // A fresh process (this program, asked to add the files), so that
        // nothing this one holds counts; a forked copy would also lack the
        // threads Qt's image conversions wait for.
        QByteArrayList arguments{QFile::encodeName(QCoreApplication::applicationFilePath()), kAddPicturesOption};
        for (const QString& file : files)
            arguments << QFile::encodeName(file);
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit limit{rlim_t(3) << 30, rlim_t(3) << 30};
            ::setrlimit(RLIMIT_AS, &limit);
            std::vector<char*> argv;
            for (QByteArray& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        rusage usage {};
        QCOMPARE(::wait4(child, &status, 0, &usage), child);
        QVERIFY2(WIFEXITED(status), "the child was killed");
        QCOMPARE(WEXITSTATUS(status), 0);
        qInfo("peak resident size %ld MB", usage.ru_maxrss / 1024);
        QVERIFY2(usage.ru_maxrss < 400 * 1024, qPrintable(QString::number(usage.ru_maxrss / 1024) + " MB"));
    }

    // PNGs of every kind, read in rows, come out as the toolkit's reading of
    // the whole file gives them; up to 559 pixels a side nothing is boxed,
    // so only the rounding of 16-bit values may differ. Larger ones are
    // boxed first, which may move a value by a little (the same bound as the
    // JPEG decoded at a reduced size).
    void pngsMatchTheToolkitsReading_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("colourType");
        QTest::addColumn<bool>("sixteenBits");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<int>("tolerance");
        const QImage small = busy(300, 200, true);
        const QImage opaque = busy(300, 200, false);
        QTest::newRow("grey") << opaque << int(PNG_COLOR_TYPE_GRAY) << false << false << 0;
        QTest::newRow("grey and alpha") << small << int(PNG_COLOR_TYPE_GRAY_ALPHA) << false << false << 0;
        QTest::newRow("RGB of 16 bits") << opaque << int(PNG_COLOR_TYPE_RGB) << true << false << 1;
        QTest::newRow("RGBA of 16 bits") << small << int(PNG_COLOR_TYPE_RGB_ALPHA) << true << false << 1;
        QTest::newRow("interlaced RGB") << opaque << int(PNG_COLOR_TYPE_RGB) << false << true << 0;
        QTest::newRow("interlaced RGBA of 16 bits") << small << int(PNG_COLOR_TYPE_RGB_ALPHA) << true << true << 1;
        QTest::newRow("interlaced, 7 by 5 (empty passes)") << busy(7, 5, true) << int(PNG_COLOR_TYPE_RGB_ALPHA)
                                                          << false << true << 0;
        const QImage large = busy(2400, 1800, false);
        QTest::newRow("2400x1800, boxed") << large << int(PNG_COLOR_TYPE_RGB) << false << false << 16;
        QTest::newRow("2400x1800 interlaced, boxed") << large << int(PNG_COLOR_TYPE_RGB) << false << true << 16;
        QTest::newRow("1200x900 with alpha, boxed") << busy(1200, 900, true) << int(PNG_COLOR_TYPE_RGB_ALPHA)
                                                    << false << true << 16;
    }

    void pngsMatchTheToolkitsReading()
    {
        QFETCH(QImage, picture);
        QFETCH(int, colourType);
        QFETCH(bool, sixteenBits);
        QFETCH(bool, interlaced);
        QFETCH(int, tolerance);
        Folder folder;
        const QString path = folder.write(QStringLiteral("kind.png"),
                                          libpngEncoded(picture, {colourType, sixteenBits, interlaced}));
        QVERIFY(!path.isEmpty());
        verifyLikeTheToolkit(path, tolerance);
    }

    // Uncompressed BMPs of every depth, read in rows, come out as the
    // toolkit's reading of the whole file gives them.
    void bmpsMatchTheToolkitsReading_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("topDown");
        QTest::addColumn<bool>("bitFields");
        QTest::addColumn<int>("tolerance");
        const QImage sixteen =
            drawn(300, 200, [](int x, int y) { return qRgb((x / 38) * 30, 255 - (x / 38) * 30, (y % 2) * 200); });
        const QImage many = drawn(300, 200, [](int x, int y) { return qRgb((x % 16) * 16, (y % 16) * 16, 90); });
        const QImage opaque = busy(300, 200, false);
        QTest::newRow("1 bit") << twoHalves(301, 150, Qt::red, Qt::blue) << 1 << false << false << 0;
        QTest::newRow("4 bits") << sixteen << 4 << false << false << 0;
        QTest::newRow("8 bits, top down") << many << 8 << true << false << 0;
        QTest::newRow("16 bits, 5-5-5") << opaque << 16 << false << false << 0;
        QTest::newRow("16 bits, 5-6-5 masks") << opaque << 16 << false << true << 0;
        QTest::newRow("24 bits, odd width") << busy(301, 199, false) << 24 << false << false << 0;
        QTest::newRow("32 bits") << opaque << 32 << false << false << 0;
        QTest::newRow("32 bits with masks") << opaque << 32 << false << true << 0;
        QTest::newRow("24 bits, top down") << opaque << 24 << true << false << 0;
        QTest::newRow("24 bits, 2400x1800, boxed") << busy(2400, 1800, false) << 24 << false << false << 16;
    }

    void bmpsMatchTheToolkitsReading()
    {
        QFETCH(QImage, picture);
        QFETCH(int, bits);
        QFETCH(bool, topDown);
        QFETCH(bool, bitFields);
        QFETCH(int, tolerance);
        Folder folder;
        const QByteArray bytes = bmpFile(picture, {bits, topDown, bitFields});
        QVERIFY(!bytes.isEmpty());
        const QString path = folder.write(QStringLiteral("kind.bmp"), bytes);
        QVERIFY(!path.isEmpty());
        verifyLikeTheToolkit(path, tolerance);
    }

    // GIFs, their LZW codes read as they come, come out as the toolkit's
    // reading of the whole file gives them: frames interlaced, with a
    // transparent colour, smaller than the picture's area.
    void gifsMatchTheToolkitsReading_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<int>("transparent");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("tolerance");
        const QImage tiles = drawn(300, 200, [](int x, int y) { return qRgb((x % 16) * 16, (y / 13 % 16) * 16, 90); });
        QTest::newRow("strings of 12-bit codes") << tiles << false << -1 << QSize() << QPoint() << 0;
        QTest::newRow("interlaced") << tiles << true << -1 << QSize() << QPoint() << 0;
        QTest::newRow("interlaced, 7 rows") << tiles.copy(0, 0, 90, 7) << true << -1 << QSize() << QPoint() << 0;
        QTest::newRow("a transparent colour") << tiles << false << 3 << QSize() << QPoint() << 0;
        QTest::newRow("a frame on a larger area") << tiles << false << -1 << QSize(400, 300) << QPoint(50, 70) << 0;
        QTest::newRow("a transparent frame on a larger area") << tiles << true << 0 << QSize(400, 300)
                                                              << QPoint(100, 0) << 0;
        QTest::newRow("1200x900, boxed") << drawn(1200, 900, [](int x, int y) {
            return qRgb((x / 37 % 16) * 16, (y / 29 % 16) * 16, 90);
        }) << false << -1 << QSize() << QPoint() << 16;
    }

    void gifsMatchTheToolkitsReading()
    {
        QFETCH(QImage, picture);
        QFETCH(bool, interlaced);
        QFETCH(int, transparent);
        QFETCH(QSize, screen);
        QFETCH(QPoint, at);
        QFETCH(int, tolerance);
        GifCoding coding;
        coding.interlaced = interlaced;
        coding.transparent = transparent;
        coding.screen = screen;
        coding.at = at;
        coding.strings = true;
        const QByteArray bytes = gif(picture, coding);
        QVERIFY(!bytes.isEmpty());
        Folder folder;
        const QString path = folder.write(QStringLiteral("kind.gif"), bytes);
        QVERIFY(!path.isEmpty());
        // The file is what it should be: the toolkit reads the picture back.
        if (transparent < 0) {
            const QImage back = QImageReader(path).read();
            for (int x = 0; x < picture.width(); x += 7)
                QCOMPARE(QColor(back.pixel(at.x() + x, at.y() + picture.height() - 1)),
                         QColor(picture.pixel(x, picture.height() - 1)));
        }
        verifyLikeTheToolkit(path, tolerance);
    }

    // JPEGs coded in the ways cameras and editors use (CMYK, arithmetic
    // coding, progressive), read in rows at a reduced scale, come out as the
    // toolkit's reading of the file at the same scale. A progressive file too
    // large to hold whole is decoded from its DC coefficients alone, which is
    // all a decoding at an eighth reads of a component at full resolution;
    // a component kept at half resolution (the colour of a 4:2:0 file) is
    // transformed at a quarter, from a few of its coefficients as well, so its
    // colour is then flat over 16 by 16 pixels instead of 8 by 8: a small
    // difference once reduced to 70 by 70.
    void jpegsMatchTheToolkitsReading_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<bool>("arithmetic");
        QTest::addColumn<bool>("cmyk");
        QTest::addColumn<QSize>("reduced");
        QTest::addColumn<int>("tolerance");
        // 640 x 480: a half (320 x 240); 4000 x 3000: an eighth (500 x 375),
        // its 281,500 blocks of coefficients 36 MB held whole in 4:2:0, its
        // 750,000 blocks 96 MB in CMYK (no subsampling).
        QTest::newRow("CMYK") << QSize(640, 480) << false << false << true << QSize(320, 240) << 1;
        QTest::newRow("CMYK progressive") << QSize(640, 480) << true << false << true << QSize(320, 240) << 1;
        QTest::newRow("arithmetic") << QSize(640, 480) << false << true << false << QSize(320, 240) << 1;
        QTest::newRow("arithmetic progressive") << QSize(640, 480) << true << true << false << QSize(320, 240) << 1;
        QTest::newRow("progressive 4:2:0, too large to hold whole") << QSize(4000, 3000) << true << false << false
                                                                    << QSize(500, 375) << 8;
        QTest::newRow("arithmetic CMYK progressive, too large to hold whole")
            << QSize(4000, 3000) << true << true << true << QSize(500, 375) << 1;
    }

    void jpegsMatchTheToolkitsReading()
    {
        QFETCH(QSize, size);
        QFETCH(bool, progressive);
        QFETCH(bool, arithmetic);
        QFETCH(bool, cmyk);
        QFETCH(QSize, reduced);
        QFETCH(int, tolerance);
        JpegCoding coding;
        coding.progressive = progressive;
        coding.arithmetic = arithmetic;
        coding.cmyk = cmyk;
        coding.blackLoss = 60;
        Folder folder;
        const QString path =
            folder.write(QStringLiteral("coded.jpg"), libjpegEncoded(busy(size.width(), size.height(), false), coding));
        QVERIFY(!path.isEmpty());
        verifyLikeTheToolkit(path, tolerance, reduced);
        if (QTest::currentTestFailed())
            return;
        // And the colours are those of the picture, not of its inverse.
        QVERIFY(largestDistance(Utility_preparePictureFile(path).image, toolkitPrepared(path)) <= 24);
    }

    // The progress of several files is told on the calling thread until
    // every file is done; stopping it leaves the files not finished cancelled.
    void progressIsToldUntilTheEnd()
    {
        Folder folder;
        QStringList files;
        const QByteArray png = encoded(busy(1500, 1500, false), "png");
        for (int n = 0; n < 6; ++n)
            files << folder.write(QStringLiteral("p%1.png").arg(n), png);
        QList<PicturesProgress> told;
        const Qt::HANDLE caller = QThread::currentThreadId();
        bool onCaller = true;
        const QList<PreparedPicture> prepared =
            Utility_preparePictureFiles(files, -1, [&](const PicturesProgress& progress) {
                onCaller = onCaller && QThread::currentThreadId() == caller;
                told << progress;
                return true;
            }, 1);
        QCOMPARE(prepared.size(), 6);
        for (const PreparedPicture& picture : prepared)
            QVERIFY2(picture.ok() && !picture.cancelled, qPrintable(picture.error));
        QVERIFY(onCaller);
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.last().files, 6);
        QCOMPARE(told.last().filesDone, 6);
        QCOMPARE(told.last().fraction, 1.0);
        for (qsizetype n = 1; n < told.size(); ++n)
            QVERIFY(told.at(n).filesDone >= told.at(n - 1).filesDone);
    }

    void stoppingCancelsWhatIsNotFinished()
    {
        Folder folder;
        QStringList files;
        const QByteArray png = encoded(busy(3000, 3000, false), "png");
        for (int n = 0; n < 12; ++n)
            files << folder.write(QStringLiteral("p%1.png").arg(n), png);
        int calls = 0;
        const QList<PreparedPicture> prepared = Utility_preparePictureFiles(files, -1, [&](const PicturesProgress&) {
            ++calls;
            return false;
        }, 1);
        QCOMPARE(calls, 1);
        QCOMPARE(prepared.size(), 12);
        int cancelled = 0;
        for (int n = 0; n < 12; ++n) {
            const PreparedPicture& picture = prepared.at(n);
            if (picture.ok())
                continue;
            QVERIFY(picture.cancelled);
            QVERIFY(picture.image.isNull());
            QCOMPARE(picture.error, QStringLiteral("The picture \"p%1.png\" could not be added: adding pictures "
                                                   "was stopped.").arg(n));
            ++cancelled;
        }
        // At most one file per worker (8) could have been finished.
        QVERIFY2(cancelled >= 4, qPrintable(QString::number(cancelled)));
    }

    // A menu's own pictures must be 70 by 70: the size is read from the
    // header, and a picture of another size is not decoded.
    void picturesOfASizeAreCheckedFirst_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("declared");
        QTest::addColumn<bool>("decoded");
        const QByteArray png = encoded(plain(70, 70, QColor(10, 200, 30)), "png");
        QTest::newRow("70x70") << png << QSize(70, 70) << true;
        QTest::newRow("71x70") << encoded(plain(71, 70, Qt::red), "png") << QSize(71, 70) << false;
        QTest::newRow("claiming 20000x20000") << pngClaiming(20000, 20000) << QSize(20000, 20000) << false;
        QTest::newRow("progressive JPEG claiming 30000x30000") << progressiveClaiming(30000, 30000)
                                                               << QSize(30000, 30000) << false;
        QTest::newRow("70x70 cut short") << png.left(png.size() / 2) << QSize(70, 70) << false;
        QTest::newRow("not a picture") << QByteArray("hello") << QSize() << false;
    }

    void picturesOfASizeAreCheckedFirst()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, declared);
        QFETCH(bool, decoded);
        const SizedPicture picture = Utility_readPictureOfSize(bytes, QSize(70, 70));
        QCOMPARE(picture.declared, declared);
        QCOMPARE(!picture.image.isNull(), decoded);
        if (decoded)
            QCOMPARE(picture.image.pixel(35, 35), qRgb(10, 200, 30));
    }

    void aMissingFileIsNamed()
    {
        Folder folder;
        const PreparedPicture prepared = Utility_preparePictureFile(folder.path(QStringLiteral("gone.png")));
        QVERIFY(!prepared.ok());
        QVERIFY2(prepared.error.contains(QLatin1String("\"gone.png\"")), qPrintable(prepared.error));
    }

    void severalFilesKeepTheirOrder()
    {
        Folder folder;
        QStringList files;
        for (int i = 0; i < 12; ++i)
            files << folder.write(QStringLiteral("%1.png").arg(i), plain(80, 80, QColor(i * 20, 0, 0)));
        files.insert(5, folder.write(QStringLiteral("bad.png"), QByteArray("nope")));

        const QList<PreparedPicture> all = Utility_preparePictureFiles(files);
        QCOMPARE(all.size(), 13);
        for (int i = 0; i < 13; ++i) {
            if (i == 5) {
                QVERIFY(!all.at(i).ok());
                continue;
            }
            QVERIFY2(all.at(i).ok(), qPrintable(all.at(i).error));
            const int colour = (i < 5 ? i : i - 1) * 20;
            QCOMPARE(all.at(i).image.pixel(35, 35), qRgb(colour, 0, 0));
        }
        QCOMPARE(Utility_preparePictureFiles(files, 3).size(), 3);
        QCOMPARE(Utility_preparePictureFiles(files, 0).size(), 0);
    }

    void deletingRenumbersTheProducts()
    {
        auto library = std::make_unique<ProductLibrary>();
        ProductImageList images;
        for (int i = 0; i < 10; ++i)
            QVERIFY(images.add(plain(70, 70, QColor(i * 25, 100, 100))));
        const int held[] = { 0, 2, 5, 9 };
        for (Product& product : library->products)
            product.imageIndex = 0;
        for (int slot = 0; slot < 4; ++slot)
            library->products[slot + 10].imageIndex = uint8_t(held[slot]);
        library->products[12].enabled = 0;

        QVERIFY(ZornImages_isImageUsed(*library, 5));
        QVERIFY(!ZornImages_isImageUsed(*library, 3));
        ZornImages_removeImage(*library, images, 3);

        QCOMPARE(images.count(), 9);
        const int expected[] = { 0, 2, 4, 8 };
        for (int slot = 0; slot < 4; ++slot) {
            const Product& product = library->products[slot + 10];
            QCOMPARE(int(product.imageIndex), expected[slot]);
            // Still the same picture.
            QCOMPARE(images.at(product.imageIndex).pixel(0, 0), qRgb(held[slot] * 25, 100, 100));
        }
        QCOMPARE(int(library->products[0].imageIndex), 0);
    }
};

// Run as "tst_pictureimport --add-pictures FILE...": adds the files as the
// image library does and exits 0 when the first 20 came in and the rest were
// refused, as largeSelectionStaysWithinMemory chose them.
int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kAddPicturesOption) == 0) {
        QCoreApplication application(argc, argv);
        QStringList files;
        for (int n = 2; n < argc; ++n)
            files << QFile::decodeName(argv[n]);
        const QList<PreparedPicture> prepared = Utility_preparePictureFiles(files);
        bool expected = prepared.size() == files.size();
        for (qsizetype n = 0; expected && n < prepared.size(); ++n)
            expected = prepared.at(n).ok() == (n < 20);
        return expected ? 0 : 1;
    }
    QCoreApplication application(argc, argv);
    tst_PictureImport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pictureimport.moc"
