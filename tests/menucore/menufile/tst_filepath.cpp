// File names carried as bytes in text: every name comes back byte for byte,
// text is text, and only bytes that are not UTF-8 are marked as raw.
#include "menufile/FilePath.h"

#include <QTest>

class tst_FilePath : public QObject {
    Q_OBJECT

private slots:
    void bytesComeBack_data();
    void bytesComeBack();
};

void tst_FilePath::bytesComeBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");  // what the name holds, written by hand
    QTest::addColumn<bool>("raw");
    // Builds the text from single UTF-16 units, so an expected name can hold lone surrogates, or a
    // pair given as its two halves.
    const auto raw = [](std::initializer_list<char16_t> units) {
        QString text;
        for (const char16_t unit : units)
            text.append(QChar(unit));
        return text;
    };
    QTest::newRow("plain") << QByteArray("/tmp/menu.cbr") << QStringLiteral("/tmp/menu.cbr") << false;
    QTest::newRow("UTF-8 e acute") << QByteArray("caf\xC3\xA9.cbr") << (QStringLiteral("caf") + QChar(0xE9) + ".cbr")
                                   << false;
    QTest::newRow("four-byte UTF-8") << QByteArray("\xF0\x9F\x8D\x9F") << raw({0xD83C, 0xDF5F}) << false;
    // A byte that is not part of valid UTF-8 becomes the unit 0xDC00 plus the byte: 0xE9 gives
    // 0xDCE9.
    QTest::newRow("Latin-1 e acute") << QByteArray("caf\xE9.cbr") << (QStringLiteral("caf") + QChar(0xDCE9) + ".cbr")
                                     << true;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << raw({0xDCC0, 0xDCAF}) << true;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << raw({0xDCED, 0xDCA0, 0xDC80}) << true;
    // 0xE2 announces three bytes and two are there, so both are carried singly, while the letter
    // before them stays text.
    QTest::newRow("cut sequence") << QByteArray("a\xE2\x82") << raw({'a', 0xDCE2, 0xDC82}) << true;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << raw({0xDCF4, 0xDC90, 0xDC80, 0xDC80}) << true;
    // Raw bytes do not spoil their neighbours: 0xFF becomes 0xDCFF, the pair 0xC3 0xA9 is still
    // read as 0xE9, and the lone 0x80 becomes 0xDC80.
    QTest::newRow("high bytes around text") << QByteArray("\xFF\xC3\xA9\x80") << raw({0xDCFF, 0xE9, 0xDC80}) << true;
}

void tst_FilePath::bytesComeBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, raw);
    const QString name = FilePath_fromBytes(bytes);
    QCOMPARE(name, text);
    QCOMPARE(FilePath_bytes(name), bytes);
    QCOMPARE(FilePath_hasRawBytes(name), raw);
    // The bytes go in as a C string, which ends at its first zero byte, so no row may contain one.
    const char* argv[] = {"program", bytes.constData()};
    QCOMPARE(FilePath_arguments(2, argv), QStringList({QStringLiteral("program"), text}));
}

QTEST_GUILESS_MAIN(tst_FilePath)
#include "tst_filepath.moc"
