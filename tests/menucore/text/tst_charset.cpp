// The name repertoire: which characters the name editors accept, for every language.
#include "text/ZornCharSet.h"

#include <QTest>
#include <array>

namespace {

// Language indices 0..9 and some outside that span.
constexpr std::array kLanguages{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99};

} // namespace

// Checks that a character is accepted or refused alike for every language index, those outside 0
// to 9 included. The named rows probe both sides of each block's edges, and the sweep compares all
// 65536 16-bit values with a separate list of blocks. A wrong edge therefore shows up by name in
// the rows and by code point in the sweep.
class tst_CharSet : public QObject
{
    Q_OBJECT

private slots:
    void characters_data();
    void characters();
    void wholeBasicPlane();
};

void tst_CharSet::characters_data()
{
    QTest::addColumn<char16_t>("character");
    QTest::addColumn<bool>("accepted");

    const auto row = [](const char* name, char16_t c, bool accepted) {
        QTest::newRow(name) << c << accepted;
    };
    row("space", u' ', true);
    row("tilde", u'~', true);
    row("digit 0", u'0', true);
    row("letter z", u'z', true);
    row("tab", u'\t', false);
    row("LF", u'\n', false);
    row("CR", u'\r', false);
    row("backspace", u'\b', false);
    row("NUL", u'\0', false);
    // The ASCII block ends at the tilde, U+007E, so DEL is the first value past it.
    row("DEL", u'\u007F', false);
    row("e acute", u'\u00E9', false);
    row("E grave", u'\u00C8', false);
    row("no-break space", u'\u00A0', false);
    row("Greek alpha", u'\u03B1', false);
    row("before Cyrillic", u'\u03FF', false);
    row("Cyrillic first", u'\u0400', true);
    row("Cyrillic Zhe", u'\u0416', true);
    row("Cyrillic last", u'\u04FF', true);
    row("after Cyrillic", u'\u0500', false);
    row("CJK punctuation", u'\u3000', false);
    row("before Hiragana", u'\u303F', false);
    row("Hiragana first", u'\u3040', true);
    row("Katakana A", u'\u30A2', true);
    row("Katakana last", u'\u30FF', true);
    row("Bopomofo", u'\u3100', false);
    row("before Extension A", u'\u33FF', false);
    row("Extension A first", u'\u3400', true);
    row("Extension A last", u'\u4DBF', true);
    row("hexagram symbols", u'\u4DC0', false);
    row("CJK first", u'\u4E00', true);
    row("CJK last taken", u'\u9FAF', true);
    row("after CJK", u'\u9FB0', false);
    row("full-width A", u'\uFF21', false);
    row("high surrogate", char16_t(0xD800), false);
    row("low surrogate", char16_t(0xDC00), false);
    row("U+FFFF", u'\uFFFF', false);
}

void tst_CharSet::characters()
{
    QFETCH(char16_t, character);
    QFETCH(bool, accepted);

    // One row covers all the languages, so the failure message has to say which one differed.
    for (const int language : kLanguages)
        QVERIFY2(ZornCharSet_isCharMapped(character, language) == accepted,
                 qPrintable(QStringLiteral("language %1").arg(language)));
}

// Every 16-bit character against the list of accepted blocks, for every language.
void tst_CharSet::wholeBasicPlane()
{
    struct Block {
        char16_t first;
        char16_t last;
    };
    // Both ends are inclusive. The Hiragana and Katakana blocks touch at U+309F and U+30A0, so
    // U+3040 to U+30FF is accepted without a gap.
    constexpr Block accepted[] = {
        {0x0020, 0x007E}, {0x0400, 0x04FF}, {0x3040, 0x309F}, {0x30A0, 0x30FF},
        {0x3400, 0x4DBF}, {0x4E00, 0x9FAF},
    };
    int mistakes = 0;
    // The counter is wider than 16 bits because a char16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        bool expected = false;
        for (const Block& block : accepted)
            expected = expected || (c >= block.first && c <= block.last);
        for (const int language : kLanguages) {
            // The count goes up only on a mismatch, and only the first five are printed, so a
            // whole wrong block does not flood the log.
            if (ZornCharSet_isCharMapped(static_cast<char16_t>(c), language) != expected && ++mistakes <= 5)
                qWarning("U+%04X, language %d: wrong answer", unsigned(c), language);
        }
    }
    QCOMPARE(mistakes, 0);
}

QTEST_GUILESS_MAIN(tst_CharSet)
#include "tst_charset.moc"
