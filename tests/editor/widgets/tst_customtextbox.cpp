// CustomTextBox: stored versus shown line breaks, limits, single-line mode and the key hooks.
#include "widgets/CustomTextBox.h"
#include "widgets/Looks.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QKeyEvent>
#include <QInputMethodEvent>
#include <QToolTip>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace {

// A shown window holding the box and a second control to move the focus to.
struct BoxWindow {
    // Declared before the two controls because members are initialised in order and both
    // initialisers use its address. It is also their parent, so it deletes them and nothing else
    // here may.
    QWidget window;
    CustomTextBox* box = new CustomTextBox(&window);
    QLineEdit* other = new QLineEdit(&window);

    BoxWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        // The window is shown and activated before the focus is asked for, since a widget holds
        // the focus only in an active window. Activation may arrive later from the window system,
        // so tests that depend on it wait for it themselves.
        window.show();
        window.activateWindow();
        box->setFocus();
    }
};

} // namespace

// The box has two forms of one text. vSetText and szGetText work in the stored form, where a break
// is one LF, while text() gives the shown form, where it is CR LF: "A\nB" reads back as "A\r\nB".
// nGetTextLength counts the stored form, but setMaxLength limits the shown one. Plain set and get
// tests use a bare box; those with typing, pasting or focus put it in a shown window, mostly
// through BoxWindow.
class tst_CustomTextBox : public QObject
{
    Q_OBJECT

private slots:
    void storedAndShownForms_data();
    void storedAndShownForms();
    void everyCrRemoved_data();
    void everyCrRemoved();
    void nullTextEmptiesTheBox();
    void setTextTakesTheShownForm();
    void typingIsLimited();
    void pasteIsLimited_data();
    void pasteIsLimited();
    void enterMakesOneLineBreak();
    void singleLine();
    void singleLineShowsBreakAsMark();
    void keyPressCanDropCharacters();
    void keyDownCanConsumeKeys();
    void leaveOnlyWhenTheFocusMovesOn();
    void centredAlignment();
    void twoLinesShowInTheNameBox_data();
    void twoLinesShowInTheNameBox();
    void refusedCharacterShowsANotice_data();
    void refusedCharacterShowsANotice();
    void refusedPasteShowsANotice_data();
    void refusedPasteShowsANotice();
};

// Types text one key a character, as a keyboard of the text's script does.
static void typeText(QWidget* box, const QString& text)
{
    // The events go straight to the box, whatever has the focus. The key code is unknown, so the
    // box can work only from the event's text. The loop runs over UTF-16 units, so a character
    // outside the basic plane would arrive as two halves.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Both lines of the box lie wholly inside what it shows.
static bool bothLinesShown(CustomTextBox* box, QString* report)
{
    // A block is a paragraph of the document, so a long line that merely wraps does not count as
    // the second line. The report is written just before a false return and is left alone on
    // success.
    QTextBlock first = box->document()->begin();
    QTextBlock second = first.next();
    if (!second.isValid()) {
        *report = QStringLiteral("one line only");
        return false;
    }
    // Cursor rectangles are in viewport coordinates, so a negative top means the line is scrolled
    // off above. QRect::bottom() is the last row inside the rectangle: in a view 30 high, 29 still
    // fits and 30 does not.
    const int viewHeight = box->viewport()->height();
    for (const QTextBlock& block : { first, second }) {
        QTextCursor end(block);
        end.movePosition(QTextCursor::EndOfBlock);
        // The text's own line, in the font of its characters.
        const QRect shown = box->cursorRect(QTextCursor(block)).united(box->cursorRect(end));
        if (shown.top() < 0 || shown.bottom() >= viewHeight) {
            *report = QStringLiteral("line %1 at %2..%3 of %4").arg(block.blockNumber() + 1).arg(shown.top())
                          .arg(shown.bottom()).arg(viewHeight);
            return false;
        }
    }
    return true;
}

void tst_CustomTextBox::storedAndShownForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("lines");

    // Stored as three characters and shown as four. The third column is the number of text blocks,
    // which for these rows is the number of LFs plus one.
    QTest::newRow("two lines") << "A\nB" << "A\r\nB" << 2;
    QTest::newRow("one line") << "AB" << "AB" << 1;
    QTest::newRow("empty") << "" << "" << 1;
    // A final break opens an empty last block, hence two lines. It must survive the round trip, or
    // a name would lose its second line by being displayed.
    QTest::newRow("ends in a line break") << "A\n" << "A\r\n" << 2;
    QTest::newRow("three lines") << "A\n\nB" << "A\r\n\r\nB" << 3;
    // QTextDocument's plain text turns U+00A0 into an ordinary space. A box that simply returned
    // that text would hand back a different name than it was given.
    QTest::newRow("no-break space kept") << QStringLiteral(u"A\u00A0B") << QStringLiteral(u"A\u00A0B") << 1;
    QTest::newRow("kana and Cyrillic") << QStringLiteral(u"\u30A2\n\u0416") << QStringLiteral(u"\u30A2\r\n\u0416") << 2;
}

void tst_CustomTextBox::storedAndShownForms()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(int, lines);

    CustomTextBox box;
    box.vSetText(stored);

    QCOMPARE(box.text(), shown);
    QCOMPARE(box.document()->blockCount(), lines);
    QCOMPARE(box.szGetText(), stored);
    QCOMPARE(box.nGetTextLength(), stored.size());
}

void tst_CustomTextBox::everyCrRemoved_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("storedBack");

    QTest::newRow("lone CR") << "A\rB" << "AB" << "AB";
    QTest::newRow("CR LF") << "A\r\nB" << "A\r\nB" << "A\nB";
    // Both CRs go and the LF alone makes the break, so the shown form gets back exactly one CR.
    // Handed to Qt as it is, the text would gain a block for the extra CR.
    QTest::newRow("CR CR LF") << "A\r\r\nB" << "A\r\nB" << "A\nB";
    QTest::newRow("trailing CR") << "AB\r" << "AB" << "AB";
    QTest::newRow("only CRs") << "\r\r" << "" << "";
}

// A name read from a file may hold CRs; none of them becomes a line break.
void tst_CustomTextBox::everyCrRemoved()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, storedBack);

    CustomTextBox box;
    box.vSetText(stored);
    QCOMPARE(box.text(), shown);
    QCOMPARE(box.szGetText(), storedBack);
    QCOMPARE(box.nGetTextLength(), storedBack.size());
    // A bare CR counts for nothing here: "A\rB" must give one block, and "A\r\r\nB" two.
    QCOMPARE(box.document()->blockCount(), storedBack.count(QLatin1Char('\n')) + 1);
}

void tst_CustomTextBox::nullTextEmptiesTheBox()
{
    CustomTextBox box;
    // The box is filled with two lines first, so that the checks below prove the null text removed
    // something. QString compares null and empty as equal, so either may come back.
    box.vSetText(QStringLiteral("X\nY"));
    box.vSetText(QString());

    QCOMPARE(box.text(), QString());
    QCOMPARE(box.szGetText(), QString());
    QCOMPARE(box.nGetTextLength(), 0);
}

void tst_CustomTextBox::setTextTakesTheShownForm()
{
    CustomTextBox box;
    box.setText(QStringLiteral("A\r\nB"));
    QCOMPARE(box.text(), QStringLiteral("A\r\nB"));
    QCOMPARE(box.szGetText(), QStringLiteral("A\nB"));

    // Setting the text it holds changes nothing, so an editor that sets its
    // text back from textChanged comes to rest.
    QSignalSpy changes(&box, &QPlainTextEdit::textChanged);
    // Both calls give the text already held, one in the shown form and one in the stored form. The
    // comparison must therefore see past the CR, or the second call would count as a change.
    box.setText(box.text());
    box.vSetText(QStringLiteral("A\nB"));
    QCOMPARE(changes.count(), 0);
    // A real change raises textChanged once, not once for clearing and again for filling. A
    // handler would otherwise see an empty text in between.
    box.setText(QStringLiteral("AB"));
    QCOMPARE(changes.count(), 1);
}

void tst_CustomTextBox::typingIsLimited()
{
    BoxWindow w;
    w.box->setMaxLength(19);

    // Against the limit of 19, nine letters and a break of two make 11, which leaves room for the
    // eight letters J to Q. R and S are dropped.
    QTest::keyClicks(w.box, QStringLiteral("ABCDEFGHI"));
    QTest::keyClick(w.box, Qt::Key_Return);
    QTest::keyClicks(w.box, QStringLiteral("JKLMNOPQRS"));

    // The line break counts as its two characters.
    QCOMPARE(w.box->text(), QStringLiteral("ABCDEFGHI\r\nJKLMNOPQ"));
    // The stored form has 18 characters at that point, so a limit counted on it would have let R
    // in.
    QCOMPARE(w.box->szGetText(), QStringLiteral("ABCDEFGHI\nJKLMNOPQ"));

    // Replacing a selection frees its room.
    w.box->selectAll();
    QTest::keyClicks(w.box, QStringLiteral("xyz"));
    QCOMPARE(w.box->text(), QStringLiteral("xyz"));

    // A line break needs two characters of room.
    w.box->setMaxLength(4);
    // Three of four characters are in use and one is free. The break is refused whole instead of
    // being entered as half of its pair.
    QTest::keyClick(w.box, Qt::Key_Return);
    QCOMPARE(w.box->text(), QStringLiteral("xyz"));
}

void tst_CustomTextBox::pasteIsLimited_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("shown");

    // A limit of 0 means no limit: these two rows keep the whole clipboard, whichever kind of
    // break it carries.
    QTest::newRow("CR LF pasted as one break") << "AB\r\nCD" << 0 << "AB\r\nCD";
    QTest::newRow("lone LF pasted as a break") << "AB\nCD" << 0 << "AB\r\nCD";
    QTest::newRow("cut at the limit") << "AB\r\nCD" << 5 << "AB\r\nC";
    // ABC and a break need five characters. The paste ends at the break, although D alone would
    // fit: joining it to the first line would make a name nobody copied.
    QTest::newRow("break that does not fit") << "ABC\nD" << 4 << "ABC";
    // The character after A takes two UTF-16 units and one is free. Half a pair is not a
    // character, so the paste stops before it.
    QTest::newRow("surrogate pair kept whole") << QStringLiteral(u"A\U0001F600") << 2 << "A";
}

void tst_CustomTextBox::pasteIsLimited()
{
    QFETCH(QString, clipboard);
    QFETCH(int, maxLength);
    QFETCH(QString, shown);

    BoxWindow w;
    w.box->setMaxLength(maxLength);
    QGuiApplication::clipboard()->setText(clipboard);
    w.box->paste();

    QCOMPARE(w.box->text(), shown);
}

void tst_CustomTextBox::enterMakesOneLineBreak()
{
    BoxWindow w;
    QTest::keyClick(w.box, Qt::Key_A);
    // On Shift+Return a plain QPlainTextEdit inserts a line separator, U+2028, inside the same
    // block. That would reach the stored name as a foreign character, so the box has to turn it
    // into its normal break.
    QTest::keyClick(w.box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(w.box, Qt::Key_B);
    // The keypad's Enter has a key code of its own, Key_Enter and not Key_Return, and must give
    // the same break.
    QTest::keyClick(w.box, Qt::Key_Enter, Qt::KeypadModifier);

    QCOMPARE(w.box->text(), QStringLiteral("a\r\nb\r\n"));
    QCOMPARE(w.box->szGetText(), QStringLiteral("a\nb\n"));
}

void tst_CustomTextBox::singleLine()
{
    BoxWindow w;
    w.box->setSingleLine(true);
    QCOMPARE(w.box->lineWrapMode(), QPlainTextEdit::NoWrap);

    QTest::keyClick(w.box, Qt::Key_A);
    QTest::keyClick(w.box, Qt::Key_Return);
    QCOMPARE(w.box->text(), QStringLiteral("a"));

    // A paste in single-line mode ends at the first break: BC is taken and DE is not. Text set by
    // the program is treated differently and keeps its break as a mark, as the next test shows.
    QGuiApplication::clipboard()->setText(QStringLiteral("BC\r\nDE"));
    w.box->paste();
    QCOMPARE(w.box->text(), QStringLiteral("aBC"));
}

void tst_CustomTextBox::singleLineShowsBreakAsMark()
{
    const QString mark(QChar(CustomTextBox::kLineBreakMark));
    BoxWindow w;
    w.box->setSingleLine(true);
    w.box->vSetText(QStringLiteral("AB\nCD"));

    // One line with the mark where the break is; given back as the break.
    QCOMPARE(w.box->document()->blockCount(), 1);
    QCOMPARE(w.box->toPlainText(), QStringLiteral("AB") + mark + QStringLiteral("CD"));
    QCOMPARE(w.box->text(), QStringLiteral("AB\r\nCD"));
    QCOMPARE(w.box->szGetText(), QStringLiteral("AB\nCD"));
    // Two letters, the break as one LF, and two letters. The mark is a matter of display and
    // leaves the stored length as it is in two-line mode.
    QCOMPARE(w.box->nGetTextLength(), 5);

    // Typed at the end, a character goes to the end; the mark counts as the
    // two characters of a shown break against the limit.
    w.box->setMaxLength(8);
    // The shown form holds six characters, with the break as two. E and F fill the limit of 8 and
    // G is refused.
    w.box->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.box, QStringLiteral("EFG"));
    QCOMPARE(w.box->szGetText(), QStringLiteral("AB\nCDEF"));

    // A mark typed, committed or pasted is no line break: it is dropped.
    w.box->setMaxLength(0);
    // The limit was lifted just above, so a character missing from here on was dropped for being a
    // mark and not for lack of room.
    QInputMethodEvent commit;
    commit.setCommitString(mark + QStringLiteral("x"));
    QApplication::sendEvent(w.box, &commit);
    QGuiApplication::clipboard()->setText(QStringLiteral("y") + mark + QStringLiteral("z"));
    w.box->paste();
    QCOMPARE(w.box->szGetText(), QStringLiteral("AB\nCDEFxyz"));
    QCOMPARE(w.box->toPlainText().count(mark), 1);

    // Copied, the mark is the line break it stands for.
    w.box->selectAll();
    w.box->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AB\nCDEFxyz"));

    // Backspace after the mark takes the break away.
    QTextCursor afterMark(w.box->document());
    // Position 3 lies just behind the mark: A, B and the mark take positions 0 to 2. In
    // single-line mode the break is one character of the document, so one Backspace removes it.
    afterMark.setPosition(3);
    w.box->setTextCursor(afterMark);
    QTest::keyClick(w.box, Qt::Key_Backspace);
    QCOMPARE(w.box->szGetText(), QStringLiteral("ABCDEFxyz"));
    // Undo must bring back a break and not merely a character that looks like one. What tells the
    // two apart therefore has to be part of the undo history.
    QTest::keyClick(w.box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.box->szGetText(), QStringLiteral("AB\nCDEFxyz"));

    // The same character in the text set is a character, and stays one.
    w.box->vSetText(QStringLiteral("A") + mark + QStringLiteral("B\r\nC"));
    // The document now shows two equal marks, but only the second is a break. The box cannot
    // decide by the character alone; replacing each mark by LF on reading would split the name
    // after A.
    QCOMPARE(w.box->szGetText(), QStringLiteral("A") + mark + QStringLiteral("B\nC"));
    QCOMPARE(w.box->text(), QStringLiteral("A") + mark + QStringLiteral("B\r\nC"));
    QCOMPARE(w.box->toPlainText(), QStringLiteral("A") + mark + QStringLiteral("B") + mark + QStringLiteral("C"));

    // Back to two lines, the break is a line of its own again.
    w.box->setSingleLine(false);
    QCOMPARE(w.box->document()->blockCount(), 2);
    QCOMPARE(w.box->szGetText(), QStringLiteral("A") + mark + QStringLiteral("B\nC"));
}

void tst_CustomTextBox::keyPressCanDropCharacters()
{
    BoxWindow w;
    QString seen;
    // The handler answers through the bool reference, which works because the connection is
    // direct: the box reads the answer as soon as the signal returns. True drops the character,
    // false lets it in.
    connect(w.box, &CustomTextBox::keyPress, w.box, [&seen](QChar c, bool& handled) {
        seen += c;
        handled = c == QLatin1Char('x');
    });

    QTest::keyClicks(w.box, QStringLiteral("axb"));
    QTest::keyClick(w.box, Qt::Key_Backspace);
    QTest::keyClick(w.box, Qt::Key_Return);
    QTest::keyClick(w.box, Qt::Key_Left); // types nothing, so no keyPress

    // Backspace arrives as \b and Return as \r, so a handler that filters by repertoire must let
    // these two through. The x is seen but not entered, b is entered and then erased, and a with
    // the break remains.
    QCOMPARE(seen, QStringLiteral("axb\b\r"));
    QCOMPARE(w.box->text(), QStringLiteral("a\r\n"));

    // Characters an input method commits go through the same test.
    w.box->moveCursor(QTextCursor::End);
    QInputMethodEvent commit;
    // The three characters come in one event but are asked about one at a time, so x is dropped
    // without losing its neighbours.
    commit.setCommitString(QStringLiteral("yxz"));
    QApplication::sendEvent(w.box, &commit);
    QCOMPARE(w.box->text(), QStringLiteral("a\r\nyz"));
}

void tst_CustomTextBox::keyDownCanConsumeKeys()
{
    BoxWindow w;
    w.box->vSetText(QStringLiteral("A\nB"));
    w.box->moveCursor(QTextCursor::End);
    int presses = 0;
    connect(w.box, &CustomTextBox::keyPress, w.box, [&presses](QChar, bool&) { ++presses; });
    // keyDown comes before keyPress and before the box's own handling. A key consumed here neither
    // changes the text or selection nor raises keyPress, which is why the counter is still 0 after
    // Return and Ctrl+A.
    connect(w.box, &CustomTextBox::keyDown, w.box, [](QKeyEvent* event, bool& handled) {
        handled = event->key() == Qt::Key_Return || event->matches(QKeySequence::SelectAll);
    });

    QTest::keyClick(w.box, Qt::Key_Return);
    QTest::keyClick(w.box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.box->text(), QStringLiteral("A\r\nB"));
    QVERIFY(!w.box->textCursor().hasSelection());
    QCOMPARE(presses, 0);

    QTest::keyClick(w.box, Qt::Key_C);
    QCOMPARE(w.box->text(), QStringLiteral("A\r\nBc"));
    QCOMPARE(presses, 1);
}

void tst_CustomTextBox::leaveOnlyWhenTheFocusMovesOn()
{
    BoxWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QTRY_VERIFY(w.box->hasFocus());
    QSignalSpy leaves(w.box, &CustomTextBox::leave);

    // These two events are sent by hand and move no focus: the box still has it afterwards. A
    // popup or a switch to another window is expected to return, so an edit must not be finished
    // by it.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(w.box, &popup);
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w.box, &deactivated);
    QCOMPARE(leaves.count(), 0);

    // This is a real change of focus, which needs the active window waited for above. Without it
    // the box would not have the focus to lose.
    w.other->setFocus(Qt::MouseFocusReason);
    QCOMPARE(leaves.count(), 1);
}

void tst_CustomTextBox::twoLinesShowInTheNameBox_data()
{
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::newRow("Latin") << "FRENCH FRIES" << "LARGE BATCH";
    QTest::newRow("Cyrillic") << QStringLiteral("КАРТОФЕЛЬ") << QStringLiteral("ФРИ БОЛЬШОЙ");
    QTest::newRow("Katakana") << QStringLiteral("アイウエオカ") << QStringLiteral("サシスセソタ");
    // Kana may come from another font than Latin letters, with another line height. Mixing them
    // checks that the two lines fit together even when their heights differ.
    QTest::newRow("Katakana under Latin") << "FRIES" << QStringLiteral("サシスセソタ");
}

void tst_CustomTextBox::twoLinesShowInTheNameBox()
{
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    // As the product name editor is made: its font, size and frame.
    QWidget window;
    auto* box = new CustomTextBox(&window);
    box->setFont(fontFor(FontRole::NameEditor));
    box->setAlignment(Qt::AlignHCenter);
    box->setFrameShape(QFrame::Box);
    box->setFrameShadow(QFrame::Plain);
    box->resize(121, 34);
    window.resize(200, 100);
    window.show();
    // Positions are measured below, so the window has to be on screen with its final sizes first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setFocus();
    QString report;

    typeText(box, line1);
    QTest::keyClick(box, Qt::Key_Return);
    typeText(box, line2);
    QVERIFY2(bothLinesShown(box, &report), qPrintable(QStringLiteral("typed: ") + report));

    // Opened again on the stored name.
    const QString stored = box->szGetText();
    // Setting the text the box already holds changes nothing, so it is emptied first. Otherwise
    // the second measurement would look at the typed layout again.
    box->vSetText(QString());
    box->vSetText(stored);
    QVERIFY2(bothLinesShown(box, &report), qPrintable(QStringLiteral("set: ") + report));
}

void tst_CustomTextBox::refusedCharacterShowsANotice_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("refused"); // empty: no notice
    QTest::newRow("typed accented letter") << "type" << QStringLiteral("\u00C9") << "" << QStringLiteral("\u00C9");
    QTest::newRow("typed among taken ones") << "type" << QStringLiteral("CAF\u00C9") << "CAF" << QStringLiteral("\u00C9");
    QTest::newRow("input method, two refused") << "commit" << QStringLiteral("\u00D1A\u00C9") << "A"
                                               << QStringLiteral("\u00D1\u00C9");
    QTest::newRow("typed, all taken") << "type" << "CAFE" << "CAFE" << "";
}

void tst_CustomTextBox::refusedCharacterShowsANotice()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(QString, refused);
    BoxWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // The editor's repertoire check: no accented letters.
    connect(w.box, &CustomTextBox::keyPress, w.box, [](QChar c, bool& handled) {
        // U+00C9 and U+00D1 of the rows lie in this range. For other characters handled keeps the
        // value it came with.
        if (c.unicode() >= 0xC0 && c.unicode() <= 0xFF)
            handled = true;
    });
    QSignalSpy notices(w.box, &CustomTextBox::charactersRefused);
    // The tooltip belongs to the whole application, so one left by an earlier row would be taken
    // for this row's notice.
    QToolTip::hideText();
    if (how == QLatin1String("commit")) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(w.box, &commit);
    } else {
        typeText(w.box, text);
    }
    QCOMPARE(w.box->szGetText(), kept);
    if (refused.isEmpty()) {
        QCOMPARE(notices.count(), 0);
        QVERIFY(!QToolTip::isVisible());
        return;
    }
    // The notices are joined before comparing, so the test does not fix whether several refused
    // characters come in one signal or in several. Their order does matter.
    QString all;
    for (const QList<QVariant>& notice : notices)
        all += notice.at(0).toString();
    QCOMPARE(all, refused);
    QTRY_VERIFY(QToolTip::isVisible());
    for (const QChar c : refused)
        QVERIFY2(QToolTip::text().contains(c), qPrintable(QToolTip::text()));
}

void tst_CustomTextBox::refusedPasteShowsANotice_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("notice"); // empty: none
    QTest::newRow("all taken") << "CAFE" << "CAFE" << "";
    QTest::newRow("one refused") << QStringLiteral("CAF\u00C9") << ""
                                 << QStringLiteral("\u201C\u00C9\u201D cannot be used in a name");
    QTest::newRow("first of two refused") << QStringLiteral("A\u00D1B\u00C9") << ""
                                          << QStringLiteral("\u201C\u00D1\u201D cannot be used in a name");
    QTest::newRow("outside the basic plane") << QStringLiteral(u"AB\U0001F600") << ""
                                             << QStringLiteral(u"\u201C\U0001F600\u201D cannot be used in a name");
}

void tst_CustomTextBox::refusedPasteShowsANotice()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, kept);
    QFETCH(QString, notice);
    BoxWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // An editor that pastes all or nothing: no accented letters, nothing
    // outside the basic plane.
    connect(w.box, &CustomTextBox::keyDown, w.box, [&w](QKeyEvent* event, bool& handled) {
        // Returning without touching handled leaves other keys to the box.
        if (!event->matches(QKeySequence::Paste))
            return;
        // The test passed here says which characters are acceptable, the opposite sense of handled
        // in keyPress. It sees single UTF-16 units, so it refuses both halves of a pair, yet the
        // notice has to name the whole character.
        w.box->pasteWhole([](QChar c) { return c.unicode() < 0xC0 && !c.isSurrogate(); });
        // Marking the key as consumed stops the box's own paste, which would otherwise insert the
        // text after it was refused, or insert it a second time.
        handled = true;
    });
    QSignalSpy notices(w.box, &CustomTextBox::charactersRefused);
    QToolTip::hideText();
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keyClick(w.box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.box->szGetText(), kept);
    if (notice.isEmpty()) {
        QCOMPARE(notices.count(), 0);
        QVERIFY(!QToolTip::isVisible());
        return;
    }
    // One notice for the whole paste, even with two refused characters: "AÑBÉ" names Ñ and stops
    // there.
    QCOMPARE(notices.count(), 1);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), notice);
}

void tst_CustomTextBox::centredAlignment()
{
    BoxWindow w;
    w.box->setFixedWidth(200);
    w.box->vSetText(QStringLiteral("AB\nC"));
    // The left-aligned position is measured first, as the base for the comparison after centring.
    QTextCursor start(w.box->document());
    const int leftX = w.box->cursorRect(start).x();

    w.box->setAlignment(Qt::AlignHCenter);
    QCOMPARE(w.box->alignment(), Qt::AlignHCenter);
    // Still centred after new text and for every line.
    w.box->vSetText(QStringLiteral("AB\nC"));
    const QTextBlock second = w.box->document()->lastBlock();
    const int firstX = w.box->cursorRect(QTextCursor(w.box->document()->firstBlock())).x();
    const int secondX = w.box->cursorRect(QTextCursor(second)).x();
    // Two letters centred in a box 200 wide begin well past 50 pixels from the left. The wide
    // margin keeps the test independent of the exact font.
    QVERIFY2(firstX > leftX + 50, qPrintable(QStringLiteral("%1 vs %2").arg(firstX).arg(leftX)));
    // C is narrower than AB, so its centred line starts further right. Equal positions would mean
    // the lines were moved as one block.
    QVERIFY(secondX > firstX);
}

QTEST_MAIN(tst_CustomTextBox)
#include "tst_customtextbox.moc"
