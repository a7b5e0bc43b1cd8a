// Names and file names made safe for a terminal: every byte recoverable from
// what is shown, nothing a terminal acts on.
#include "shown/ShownText.h"

#include <QTest>

// Feeds raw bytes to the functions and compares the exact text shown. The cases pair readable
// UTF-8, which stays as it is, with controls and broken sequences, which become escapes.
class tst_ShownText : public QObject {
    Q_OBJECT

private slots:
    void escaped_data();
    void escaped();
    void fileName_data();
    void fileName();
    void bytesUnlessText();
};

void tst_ShownText::escaped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << QByteArray("FRENCH FRIES") << "FRENCH FRIES";
    QTest::newRow("UTF-8 text") << QByteArray("caf\xC3\xA9 \xE3\x83\xA9") << QString::fromUtf8("café ラ");
    QTest::newRow("colour, bell, return") << QByteArray("A\x1B[31mRED\x07\r") << "A\\e[31mRED\\a\\r";
    QTest::newRow("line break and tab") << QByteArray("A\nB\tC") << "A\\nB\\tC";
    QTest::newRow("other controls") << QByteArray("\x01\x7F\x08\x0B\x0C") << "\\x01\\x7f\\b\\v\\f";
    // The backslash is doubled so that a real one cannot be mistaken for the start of an escape.
    QTest::newRow("a backslash") << QByteArray("A\\B") << "A\\\\B";
    QTest::newRow("a byte that is not UTF-8") << QByteArray("caf\xE9") << "caf\\xe9";
    // The first two bytes of a three-byte character: both are shown, so none is lost.
    QTest::newRow("a sequence cut short") << QByteArray("\xE3\x83") << "\\xe3\\x83";
    // C0 AF is a two-byte spelling of "/", which UTF-8 forbids, so it is shown as bytes and not as
    // a slash.
    QTest::newRow("an overlong form") << QByteArray("\xC0\xAF") << "\\xc0\\xaf";
    // C2 9B is well-formed UTF-8 for U+009B, a control character, so being valid is not enough to
    // be shown as text. The literal is split because "B" would otherwise be read as another hex
    // digit.
    QTest::newRow("a C1 control") << QByteArray("A\xC2\x9B" "B") << "A\\xc2\\x9bB";
}

void tst_ShownText::escaped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(ShownText_escaped(bytes), shown);
}

void tst_ShownText::fileName_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    // A name that needs no escape is shown without quotes; the quotes in the rows below mark a
    // name that holds escapes.
    QTest::newRow("plain") << QByteArray("Store 5/Menu.cbr") << "Store 5/Menu.cbr";
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9.cbr") << QString::fromUtf8("café.cbr");
    // The byte E9 and a name holding a backslash, an x, an e and a 9 differ.
    QTest::newRow("the byte E9") << QByteArray("caf\xE9.cbr") << "\"caf\\xe9.cbr\"";
    QTest::newRow("a backslash in the name") << QByteArray("caf\\xe9.cbr") << "\"caf\\\\xe9.cbr\"";
    QTest::newRow("a line break") << QByteArray("a\nb.cbr") << "\"a\\nb.cbr\"";
    QTest::newRow("an escape") << QByteArray("\x1B]0;x\x07.cbr") << "\"\\e]0;x\\a.cbr\"";
    QTest::newRow("a double quote") << QByteArray("say \"hi\".cbr") << "\"say \\\"hi\\\".cbr\"";
}

void tst_ShownText::fileName()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(ShownText_fileName(bytes), shown);
}

void tst_ShownText::bytesUnlessText()
{
    QCOMPARE(ShownText_bytesUnlessText("caf\xC3\xA9"), QString());
    // Bytes that are not UTF-8 come back as hex, two digits a byte: 63 61 66 for "caf", then e9.
    // Valid text gives an empty string.
    QCOMPARE(ShownText_bytesUnlessText("caf\xE9"), QStringLiteral("636166e9"));
    // The field has a fixed width and its text ends at the NUL, so the bytes x, y and z after it
    // must not show.
    const char field[6] = {'A', 'B', '\0', 'x', 'y', 'z'};
    QCOMPARE(ShownText_field(field), QStringLiteral("AB"));
}

QTEST_GUILESS_MAIN(tst_ShownText)
#include "tst_showntext.moc"
