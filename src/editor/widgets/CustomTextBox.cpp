// The name entry box: shows a stored line break (LF) as CR LF and hands it back as LF.
#include "widgets/CustomTextBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QTextLayout>
#include <cmath>
#include <QToolTip>
#include <QGuiApplication>
#include <QClipboard>
#include <algorithm>
#include <limits>

namespace {

const QString kShownLineBreak = QStringLiteral("\r\n");

// Marks the characters of single-line mode that stand for a line break, as
// against the same character held as text.
constexpr int kLineBreakMarkProperty = QTextFormat::UserProperty + 1;

// Characters a key types, as opposed to the control codes some keys carry.
bool isTypedText(const QString& text)
{
    return !text.isEmpty() && std::ranges::none_of(text, [](QChar c) {
        return c.category() == QChar::Other_Control;
    });
}

} // namespace

CustomTextBox::CustomTextBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // As a plain text box: Tab moves the focus on, and there are no scroll bars.
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

namespace {

constexpr qreal kUsualMargin = 4; // the text document's own

// The height of a line of text in font, with the fonts that draw its
// characters: a script the font lacks comes from a fallback font.
qreal lineHeight(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return line.height();
}

} // namespace

void CustomTextBox::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    fitLines();
}

void CustomTextBox::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitLines();
}

void CustomTextBox::fitLines()
{
    // Set as the box is laid out, never while it is edited: a margin changed
    // later would be a step of its own in the box's undo.
    qreal tallest = 0;
    if (!m_singleLine)
        for (const QString& sample : { QStringLiteral("Ag"), QStringLiteral("\u0416\u0443"),
                                       QStringLiteral("\u30A2\u30A4"), QStringLiteral("\u6F22\u5B57") })
            tallest = std::max(tallest, lineHeight(sample, font()));
    const qreal room = viewport()->height();
    const qreal margin = 2 * tallest + 2 * kUsualMargin <= room
                             ? kUsualMargin
                             : std::max<qreal>(0, std::floor((room - 2 * tallest) / 2));
    if (document()->documentMargin() != margin)
        document()->setDocumentMargin(margin);
}

void CustomTextBox::vSetText(const QString& szText)
{
    // A CR in a stored name is no line break: szGetText removes every CR, so
    // one is never shown. The box's model would otherwise take a lone CR, or
    // the CR of a CR CR LF, as a line break of its own.
    QString shown;
    shown.reserve(szText.size() + szText.count(QLatin1Char('\n')));
    for (const QChar c : szText) {
        if (c == QLatin1Char('\n'))
            shown += kShownLineBreak;
        else if (c != QLatin1Char('\r'))
            shown += c;
    }
    setText(shown);
}

QString CustomTextBox::szGetText() const
{
    return text().remove(QLatin1Char('\r'));
}

int CustomTextBox::nGetTextLength() const
{
    return static_cast<int>(szGetText().size());
}

QString CustomTextBox::text() const
{
    return shownText(0, std::numeric_limits<int>::max());
}

QString CustomTextBox::shownText(int from, int to) const
{
    QString shown;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            const QString piece = fragment.text().mid(start - fragment.position(), end - start);
            if (!fragment.charFormat().boolProperty(kLineBreakMarkProperty)) {
                shown += piece;
                continue;
            }
            // Characters typed after a mark take its format; only the mark
            // itself is a line break.
            for (const QChar c : piece) {
                if (c == QChar(kLineBreakMark))
                    shown += kShownLineBreak;
                else
                    shown += c;
            }
        }
        const int separator = block.position() + block.length() - 1;
        if (block.next().isValid() && separator >= from && separator < to)
            shown += kShownLineBreak;
    }
    return shown;
}

void CustomTextBox::setText(const QString& shownText)
{
    // An editor that sets its text back from its textChanged handler relies on
    // this to come to rest.
    if (shownText == text())
        return;
    showText(shownText);
}

void CustomTextBox::showText(const QString& shownText)
{
    if (!m_singleLine) {
        setPlainText(shownText);
        return;
    }
    // One line: each line break (CR LF, LF or CR) becomes a mark, told apart
    // from the same character as text by its format.
    QTextCharFormat markFormat;
    markFormat.setProperty(kLineBreakMarkProperty, true);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    QString line;
    for (qsizetype i = 0; i < shownText.size(); ++i) {
        const QChar c = shownText.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            line += c;
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < shownText.size() && shownText.at(i + 1) == QLatin1Char('\n'))
            ++i;
        cursor.insertText(line, QTextCharFormat());
        cursor.insertText(QString(QChar(kLineBreakMark)), markFormat);
        line.clear();
    }
    cursor.insertText(line, QTextCharFormat());
    cursor.endEditBlock();
    // As a text set anew: no undo into the text before, the cursor at the start.
    document()->clearUndoRedoStacks();
    moveCursor(QTextCursor::Start);
}

void CustomTextBox::setMaxLength(int length)
{
    m_maxLength = std::max(0, length);
}

void CustomTextBox::setSingleLine(bool singleLine)
{
    const QString shown = text();
    m_singleLine = singleLine;
    setLineWrapMode(singleLine ? NoWrap : WidgetWidth);
    fitLines();
    if (!shown.isEmpty())
        showText(shown);
}

Qt::Alignment CustomTextBox::alignment() const
{
    return document()->defaultTextOption().alignment();
}

void CustomTextBox::setAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

void CustomTextBox::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    emit keyDown(event, handled);
    if (handled) {
        event->accept();
        return;
    }

    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit keyPress(QChar(13), handled);
        if (handled) {
            event->accept();
        } else if (m_singleLine) {
            // Left to the parent, where a dialog's default button may take it.
            event->ignore();
        } else {
            // Any Enter, Shift+Enter included, makes an ordinary line break.
            insertLimited(QStringLiteral("\n"));
            event->accept();
        }
        return;
    }
    if (key == Qt::Key_Backspace) {
        emit keyPress(QChar(8), handled);
        if (handled)
            event->accept();
        else
            QPlainTextEdit::keyPressEvent(event);
        return;
    }

    const QString typed = event->text();
    if (!isTypedText(typed)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString accepted = acceptedCharacters(typed);
    if (accepted == typed && fittingPart(typed) == typed)
        QPlainTextEdit::keyPressEvent(event);
    else
        insertLimited(accepted);
    event->accept();
}

void CustomTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const QString accepted = fittingPart(acceptedCharacters(committed));
    if (accepted == committed) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(accepted, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
}

void CustomTextBox::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A popup menu or another window takes the focus only for a while: the box
    // gets it back, so the editing has not ended.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit leave();
}

void CustomTextBox::insertFromMimeData(const QMimeData* source)
{
    if (source != nullptr && source->hasText())
        insertLimited(source->text());
}

bool CustomTextBox::pasteWhole(const std::function<bool(QChar)>& takes)
{
    const QString text = QGuiApplication::clipboard()->text();
    const auto refused = std::ranges::find_if_not(text, takes);
    if (refused == text.end()) {
        paste();
        return true;
    }
    // A character outside the basic plane is named whole, both its halves.
    const qsizetype at = refused - text.begin();
    const bool pair = refused->isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
    noticeRefused(text.mid(at, pair ? 2 : 1));
    return false;
}

QMimeData* CustomTextBox::createMimeDataFromSelection() const
{
    if (!m_singleLine)
        return QPlainTextEdit::createMimeDataFromSelection();
    // The marks go out as the line breaks they are.
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(shownText(cursor.selectionStart(), cursor.selectionEnd()).remove(QLatin1Char('\r')));
    return data;
}

QString CustomTextBox::acceptedCharacters(const QString& typed)
{
    QString accepted;
    QString refused;
    for (const QChar c : typed) {
        bool handled = false;
        emit keyPress(c, handled);
        if (!handled)
            accepted += c;
        else
            refused += c;
    }
    if (!refused.isEmpty())
        noticeRefused(refused);
    return accepted;
}

void CustomTextBox::noticeRefused(const QString& characters)
{
    emit charactersRefused(characters);
    QString named;
    for (const QChar c : characters)
        if (!named.contains(c))
            named += c;
    QToolTip::showText(mapToGlobal(cursorRect().bottomLeft()),
                       QStringLiteral("\u201C%1\u201D cannot be used in a name").arg(named), this);
}

QString CustomTextBox::fittingPart(const QString& inserted) const
{
    QString piece = inserted;
    piece.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'))
        .replace(QChar::LineSeparator, QLatin1Char('\n'))
        .replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (m_singleLine) {
        const qsizetype lineBreak = piece.indexOf(QLatin1Char('\n'));
        if (lineBreak >= 0)
            piece.truncate(lineBreak);
        // Only a line break of the text set shows as the mark.
        piece.remove(QChar(kLineBreakMark));
    }
    if (m_maxLength == 0)
        return piece;

    const QTextCursor cursor = textCursor();
    const qsizetype kept = text().size() - shownText(cursor.selectionStart(), cursor.selectionEnd()).size();
    const qsizetype room = m_maxLength - kept;
    qsizetype used = 0;
    qsizetype count = 0;
    for (; count < piece.size(); ++count) {
        const int cost = piece.at(count) == QLatin1Char('\n') ? 2 : 1;
        if (used + cost > room)
            break;
        used += cost;
    }
    // Never keep half of a surrogate pair.
    if (count > 0 && count < piece.size() && piece.at(count - 1).isHighSurrogate())
        --count;
    piece.truncate(count);
    return piece;
}

void CustomTextBox::insertLimited(const QString& inserted)
{
    if (isReadOnly())
        return;
    const QString piece = fittingPart(inserted);
    if (!piece.isEmpty())
        insertPlainText(piece);
}
