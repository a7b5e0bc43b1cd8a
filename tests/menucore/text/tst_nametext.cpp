// Name text: encoding into the shared buffer, bounded decoding and storing into fixed fields.
#include "menu/MenuRecords.h"
#include "text/NameText.h"

#include <QTest>
#include <cstring>

// Checks the conversions between QString and the NUL-terminated UTF-8 of name fields, in both
// directions. Decoding must stop at the first NUL or at the field's end, whichever comes first.
// Encoding into the shared buffer and storing into a field must cut only between whole characters
// and leave room for a NUL. The data rows give the text and the number of characters that survive,
// and the tests derive the expected bytes from them.
class tst_NameText : public QObject
{
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void fieldWithoutNul();
    void longTextIsCut_data();
    void longTextIsCut();
    void setNameField_data();
    void setNameField();
};

void tst_NameText::conversions_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("encodes"); // the text encodes to the field's bytes before its NUL

    // The bytes of a literal, its embedded NULs included and its final one left out.
    const auto bytes = []<std::size_t N>(const char (&data)[N]) { return QByteArray(data, N - 1); };
    // The written \0 is part of the field: "abc\0" is an array of 5 chars, of which 4 are kept,
    // abc and its NUL.
    QTest::newRow("ASCII") << bytes("abc\0") << QStringLiteral("abc") << true;
    QTest::newRow("Cyrillic takes two bytes") << bytes("\xD0\x96\0") << QStringLiteral(u"\u0416") << true;
    QTest::newRow("kana takes three bytes") << bytes("\xE3\x82\xA2\0") << QStringLiteral(u"\u30A2") << true;
    QTest::newRow("empty") << bytes("\0") << QString() << true;
    QTest::newRow("two lines keep one LF") << bytes("A\nB\0") << QStringLiteral("A\nB") << true;
    // The literal is split before the A because a hex escape takes in every hex digit that
    // follows, and A is one.
    QTest::newRow("accented capital and no-break space")
        << bytes("\xC3\x89T\xC3\x89\xC2\xA0" "A\0") << QStringLiteral(u"\u00C9T\u00C9\u00A0A") << true;
    QTest::newRow("bytes after the NUL are ignored") << bytes("AB\0CD") << QStringLiteral("AB") << true;
    QTest::newRow("first byte NUL is empty") << bytes("\0XYZ") << QString() << true;
    // A byte order mark is a character of the name, at its start as anywhere else.
    QTest::newRow("leading byte order mark kept") << bytes("\xEF\xBB\xBF" "A\0") << QStringLiteral(u"\uFEFFA") << true;
    // Malformed input cannot make the round trip: U+FFFD encodes to three bytes of its own, not to
    // the byte it replaced. Such rows are only decoded.
    QTest::newRow("invalid byte") << bytes("A\xFF" "B\0") << QStringLiteral(u"A\uFFFDB") << false;
    QTest::newRow("stray continuation byte") << bytes("\x80\0") << QStringLiteral(u"\uFFFD") << false;
    // Qt replaces each byte of an incomplete or overlong sequence.
    QTest::newRow("sequence cut by the NUL") << bytes("\xE3\x82\0\xA2")
                                             << QStringLiteral(u"\uFFFD\uFFFD") << false;
    QTest::newRow("overlong slash") << bytes("\xC0\xAF\0") << QStringLiteral(u"\uFFFD\uFFFD") << false;
}

void tst_NameText::conversions()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(bool, encodes);

    // The size passed is that of the whole field, bytes behind the NUL included, so stopping at
    // the NUL is up to the function.
    QCOMPARE(Utility_convertUtf8ToUnicode(field.constData(), static_cast<std::size_t>(field.size())), text);
    if (encodes) {
        const QByteArray stored = field.left(field.indexOf('\0'));
        const char* result = Utility_convertUnicodeToUtf8(text);
        QCOMPARE(QByteArray(result), stored);
        QCOMPARE(result[stored.size()], '\0');
    }
}

void tst_NameText::fieldWithoutNul()
{
    Product product{};
    // The first name is filled to its last byte, without a NUL. The next name lies directly behind
    // it, so reading too far would add XYZ to the result.
    std::memset(product.name[0], 'A', sizeof product.name[0]);
    std::memcpy(product.name[1], "XYZ", 4);

    QCOMPARE(Utility_convertUtf8ToUnicode(product.name[0]), QString(sizeof product.name[0], QLatin1Char('A')));
    QCOMPARE(Utility_convertUtf8ToUnicode(product.name[1]), QStringLiteral("XYZ"));

    // A multi-byte character cut by the field's end decodes as malformed, still
    // without touching the next field.
    std::memcpy(product.name[0] + sizeof product.name[0] - 2, "\xE3\x82", 2);
    // Two of the three bytes of a kana are left at the end of the field, and each becomes one
    // U+FFFD. Looking for the third byte would mean reading the X of the next name.
    const QString decoded = Utility_convertUtf8ToUnicode(product.name[0]);
    QVERIFY(decoded.endsWith(QStringLiteral(u"\uFFFD\uFFFD")));
    QVERIFY(!decoded.contains(QLatin1Char('X')));
}

void tst_NameText::longTextIsCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keptCharacters");

    const QString kana(1, QChar(0x30A2));
    // The rows expect room for 99 bytes of text and the NUL.
    QTest::newRow("99 ASCII fit") << QString(99, QLatin1Char('a')) << 99;
    QTest::newRow("100 ASCII lose one") << QString(100, QLatin1Char('a')) << 99;
    QTest::newRow("33 kana fill 99 bytes") << kana.repeated(33) << 33;
    QTest::newRow("34 kana keep 33") << kana.repeated(34) << 33;
    // One letter and 33 kana need 1 + 99 = 100 bytes. The last kana does not fit whole, so the
    // letter and 32 kana remain: 33 characters in 97 bytes.
    QTest::newRow("kana straddling byte 99") << QLatin1Char('a') + kana.repeated(33) << 33;
    QTest::newRow("50 Cyrillic keep 49") << QString(50, QChar(0x0416)) << 49;
    // The last character would need bytes 98 to 101. In the QString it is a surrogate pair, and
    // both halves must go, which leaves 97.
    QTest::newRow("4-byte character straddling") << QString(97, QLatin1Char('a')) + QStringLiteral(u"\U0001F600") << 97;
    QTest::newRow("very long") << QString(5000, QLatin1Char('z')) << 99;
}

void tst_NameText::longTextIsCut()
{
    QFETCH(QString, text);
    QFETCH(int, keptCharacters);

    // The count is in UTF-16 units, as QString counts them, not in bytes.
    const QString kept = text.left(keptCharacters);
    const char* result = Utility_convertUnicodeToUtf8(text);
    QVERIFY(std::strlen(result) < kUtf8StringSize);
    QCOMPARE(QByteArray(result), kept.toUtf8());
    // Decoding the result again shows that no partial character was left at the cut.
    QCOMPARE(QString::fromUtf8(result), kept);
    // One shared buffer: every call returns the same address.
    QVERIFY(Utility_convertUnicodeToUtf8(QStringLiteral("x")) == result);
}

void tst_NameText::setNameField_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keptCharacters");

    const QString kana(1, QChar(0x30A2));
    QTest::newRow("57 bytes fill a product name") << kProductNameWidth << QString(57, QLatin1Char('a')) << 57;
    QTest::newRow("58 bytes lose one") << kProductNameWidth << QString(58, QLatin1Char('a')) << 57;
    QTest::newRow("19 kana fit exactly") << kProductNameWidth << kana.repeated(19) << 19;
    // 1 + 19 * 3 = 58 bytes leave no room for the NUL, so the letter and 18 kana stay: 19
    // characters in 55 bytes.
    QTest::newRow("kana cut whole") << kProductNameWidth << QLatin1Char('a') + kana.repeated(19) << 19;
    QTest::newRow("9 kana fill a group name") << kGroupNameWidth << kana.repeated(9) << 9;
    QTest::newRow("group name cut whole") << kGroupNameWidth << QLatin1Char('a') + kana.repeated(9) << 9;
    // 14 letters of two bytes need 28 bytes and a NUL; 13 take 26 and fit.
    QTest::newRow("Cyrillic cut whole") << kGroupNameWidth << QString(14, QChar(0x0416)) << 13;
    QTest::newRow("empty clears") << kGroupNameWidth << QString() << 0;
}

void tst_NameText::setNameField()
{
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(int, keptCharacters);

    // Old bytes in the field and a guard byte right behind it.
    QByteArray memory(width + 1, '\xFF');
    // The width passed leaves out the guard byte, so a write past the field changes the 0xFF
    // behind it.
    Utility_setNameField(memory.data(), static_cast<std::size_t>(width), text);

    const QByteArray expected = text.left(keptCharacters).toUtf8();
    QVERIFY(expected.size() < width);
    QCOMPARE(memory.left(expected.size()), expected);
    // Everything behind the text must be zero, not just the byte after it, or remains of the old
    // name would stay in the field.
    QCOMPARE(memory.mid(expected.size(), width - expected.size()), QByteArray(width - expected.size(), '\0'));
    QCOMPARE(memory.at(width), '\xFF');
}

QTEST_GUILESS_MAIN(tst_NameText)
#include "tst_nametext.moc"
