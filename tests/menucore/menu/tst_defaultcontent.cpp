// Checks the built-in default names and pictures against what the editor and the
// menu file can hold: a default name must survive the name editor unchanged, and a
// default picture must be a real 70 x 70 opaque picture.
#include "menu/DefaultContent.h"
#include "menu/ZornMenus.h"
#include "text/ZornCharSet.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QString>
#include <QTest>

namespace {

const char* const kLanguageNames[kLanguageCount] = {"English", "French", "FrenchCanadian", "Spanish", "Portuguese",
                                                    "German", "Swedish", "Russian", "Italian", "Katakana"};

QString nameOf(int slot, int language) { return QString::fromUtf16(defaultProductNames[slot][language]); }

// The name editor's per-line limit: 9 characters, 6 for Katakana.
int lineLimit(int language) { return language == 9 ? 6 : 9; }

QStringList pictureFiles()
{
    return QDir(QStringLiteral(":/default-images")).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

} // namespace

// Outside any namespace: the macro declares the resource's init function where it stands.
static void initResources() { Q_INIT_RESOURCE(default_images); }

class tst_DefaultContent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initResources(); }

    void nameFitsEditorAndField_data();
    void nameFitsEditorAndField();
    void namesAreDistinctWithinEachLanguage();
    void mostNamesHaveTwoLines();

    void picturesAreSixteenInProductOrder();
    void pictureIsOpaqueDetailedAndLight_data();
    void pictureIsOpaqueDetailedAndLight();
    void picturesDifferFromEachOther();
    void builtInPixelsAreThePictures();
};

void tst_DefaultContent::nameFitsEditorAndField_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    for (int slot = 0; slot < kDefaultNamedProducts; ++slot)
        for (int language = 0; language < kLanguageCount; ++language)
            QTest::addRow("product %d %s", slot + 1, kLanguageNames[language]) << language << nameOf(slot, language);
}

void tst_DefaultContent::nameFitsEditorAndField()
{
    QFETCH(int, language);
    QFETCH(QString, name);

    QVERIFY(!name.isEmpty());
    // The product name field holds 57 bytes of text and a NUL.
    QVERIFY2(name.toUtf8().size() <= kProductNameWidth - 1, qPrintable(QString::number(name.toUtf8().size())));
    QVERIFY(!name.contains(QLatin1Char('\r')));

    // The editor's box counts a line break as CR LF and holds at most 19 characters.
    QVERIFY2(name.size() + name.count(QLatin1Char('\n')) <= 19, qPrintable(name));

    const QStringList lines = name.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() <= 2, qPrintable(name));
    for (const QString& line : lines) {
        QVERIFY2(!line.isEmpty() && line.size() <= lineLimit(language), qPrintable(line));
        QCOMPARE(line.trimmed(), line);
    }

    for (QChar c : name) {
        if (c == QLatin1Char('\n'))
            continue;
        QVERIFY2(ZornCharSet_isCharMapped(c.unicode(), language),
                 qPrintable(QStringLiteral("U+%1 in %2").arg(c.unicode(), 4, 16, QLatin1Char('0')).arg(name)));
    }

    // Fryer displays show names in capitals.
    QCOMPARE(name.toUpper(), name);
}

void tst_DefaultContent::namesAreDistinctWithinEachLanguage()
{
    // The name editor refuses a name that another slot already has, so equal
    // defaults could not be given back unchanged.
    for (int language = 0; language < kLanguageCount; ++language) {
        QSet<QString> seen;
        for (int slot = 0; slot < kDefaultNamedProducts; ++slot) {
            const QString name = nameOf(slot, language);
            QVERIFY2(!seen.contains(name), qPrintable(QStringLiteral("%1 in %2").arg(name, kLanguageNames[language])));
            seen.insert(name);
        }
    }
}

void tst_DefaultContent::mostNamesHaveTwoLines()
{
    int twoLines = 0;
    for (int slot = 0; slot < kDefaultNamedProducts; ++slot)
        for (int language = 0; language < kLanguageCount; ++language)
            twoLines += nameOf(slot, language).contains(QLatin1Char('\n')) ? 1 : 0;
    QVERIFY2(twoLines * 2 > kDefaultNamedProducts * kLanguageCount, qPrintable(QString::number(twoLines)));
}

void tst_DefaultContent::picturesAreSixteenInProductOrder()
{
    const QStringList files = pictureFiles();
    QCOMPARE(files.size(), kDefaultNamedProducts);
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(files[i].startsWith(QStringLiteral("%1-").arg(i + 1, 2, 10, QLatin1Char('0'))), qPrintable(files[i]));
}

void tst_DefaultContent::pictureIsOpaqueDetailedAndLight_data()
{
    QTest::addColumn<QString>("path");
    for (const QString& file : pictureFiles())
        QTest::newRow(qPrintable(file)) << QStringLiteral(":/default-images/") + file;
}

void tst_DefaultContent::pictureIsOpaqueDetailedAndLight()
{
    QFETCH(QString, path);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(70, 70));

    // Count colours as the menu file keeps them: five bits per channel.
    QSet<int> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            QCOMPARE(qAlpha(px), 255);
            colours.insert((qRed(px) >> 3) | (qGreen(px) >> 3) << 5 | (qBlue(px) >> 3) << 10);
        }
    }
    QVERIFY2(colours.size() >= 60, qPrintable(QString::number(colours.size())));

    // The ground is white or nearly so: all four corners are light.
    for (const QPoint corner : {QPoint(0, 0), QPoint(69, 0), QPoint(0, 69), QPoint(69, 69)}) {
        const QRgb px = image.pixel(corner);
        QVERIFY2(qRed(px) >= 230 && qGreen(px) >= 230 && qBlue(px) >= 230, qPrintable(QString::number(px, 16)));
    }
}

void tst_DefaultContent::picturesDifferFromEachOther()
{
    const QStringList files = pictureFiles();
    QList<QImage> images;
    for (const QString& file : files)
        images << QImage(QStringLiteral(":/default-images/") + file).convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i < images.size(); ++i)
        for (int j = i + 1; j < images.size(); ++j)
            QVERIFY2(images[i] != images[j], qPrintable(files[i] + QStringLiteral(" = ") + files[j]));
}

void tst_DefaultContent::builtInPixelsAreThePictures()
{
    // The program carries the pictures as pixels; they must be the PNG files, decoded.
    const QStringList files = pictureFiles();
    const QList<QImage>& builtIn = lstDefaultProductImages();
    QCOMPARE(builtIn.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        const QImage decoded = QImage(QStringLiteral(":/default-images/") + files[i]).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(builtIn[i].format(), QImage::Format_RGB32);
        QVERIFY2(builtIn[i] == decoded, qPrintable(files[i]));
    }
}

QTEST_GUILESS_MAIN(tst_DefaultContent)
#include "tst_defaultcontent.moc"
