// The name entry box: shows a stored line break (LF) as CR LF and hands it back as LF.
#pragma once

#include <QPlainTextEdit>

#include <functional>

class QKeyEvent;

// One class serves the two-line product name editor and, in single-line mode,
// the group name box, so it derives from QPlainTextEdit.
//
// Text forms. Qt keeps the text as blocks and has no CR in its model, so the
// shown form is defined here, at the boundary: text() is the blocks joined by
// CR LF, and setText() takes such a text (a CR LF, a lone LF or a lone CR each
// become one line break). This is the form the name editors compare and whose
// length they limit. vSetText, szGetText and nGetTextLength translate to and
// from the stored form, in which a line break is a single LF. A Shift+Enter and
// pasted Unicode line or paragraph separators become ordinary line breaks, so
// no other break can enter the box. As in a plain text box, setting the text
// the box already holds changes nothing and emits no textChanged.
//
// Limits. maxLength() counts shown characters, a line break as its two
// characters CR and LF; 0 means no limit. It bounds typing, pasting and
// dropping, not setText or vSetText. In single-line mode the text does not wrap, Enter inserts nothing
// and inserted text ends at its first line break.
//
// Single-line mode shows a line break of the text set as kLineBreakMark, on
// the one line with the rest, so that the whole text can be seen and a
// character goes where the cursor is seen. The mark is the line break: text()
// and szGetText() give it back as CR LF and LF, it counts two characters
// against maxLength(), copying gives it as a line break, and Backspace or
// Delete take it away. A mark typed, pasted, dropped or committed by an input
// method is dropped, and the same character in the text set is an ordinary
// character, never a line break.
//
// Hooks, for an editor that must see keys before the box acts on them. Connect
// them directly (the default within one thread): handled is passed by
// reference, and a slot that sets it consumes the key.
// - keyDown: every key press, before anything else.
// - keyPress: each character a key would type, backspace as 8 and Enter as 13
//   included, and each character an input method commits.
// - leave: the focus moved to another control; not raised when a menu pops up
//   or the window loses activation, as the focus then stays in the box.
// A character typed, pasted or dropped that a keyPress slot refuses does not
// vanish silently: charactersRefused gives the refused characters, and a short
// notice beside the cursor names them.
//
// Two lines. Where two lines of any script the names use do not fit between
// the box's usual margins (kana come from a fallback font with taller lines
// than the box's own font) the margins give way, down to none, so both lines
// of a name show and the box never scrolls its first line away.
class CustomTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr char16_t kLineBreakMark = u'\u21B5'; // DOWNWARDS ARROW WITH CORNER LEFTWARDS

    explicit CustomTextBox(QWidget* parent = nullptr);

    // Shown text from stored form: each LF becomes CR LF, a CR is left out (as
    // szGetText would remove it); a null text empties the box.
    void vSetText(const QString& szText);
    // The shown text in stored form: every CR removed.
    QString szGetText() const;
    // The length of szGetText(): the shown characters other than CR.
    int nGetTextLength() const;

    QString text() const;
    void setText(const QString& shownText);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    bool isSingleLine() const { return m_singleLine; }
    void setSingleLine(bool singleLine);

    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);

    // All or nothing: pastes the clipboard's text when takes accepts every one
    // of its characters; otherwise pastes nothing, and the notice beside the
    // cursor names the first character refused. Returns whether it pasted.
    bool pasteWhole(const std::function<bool(QChar)>& takes);

signals:
    void keyDown(QKeyEvent* event, bool& handled);
    void keyPress(QChar character, bool& handled);
    void leave();
    void charactersRefused(const QString& characters);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void showText(const QString& shownText);
    // Positions from to to of the document in the shown form, a line break as CR LF.
    QString shownText(int from, int to) const;
    QString acceptedCharacters(const QString& typed);
    QString fittingPart(const QString& text) const;
    void insertLimited(const QString& text);
    void noticeRefused(const QString& characters);
    void fitLines();

    int m_maxLength = 32767;
    bool m_singleLine = false;
};
