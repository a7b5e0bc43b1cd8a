// The name entry box: shows a stored line break (LF) as CR LF and hands it back as LF.
#include "widgets/CustomTextBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

namespace {

const QString kShownLineBreak = QStringLiteral("\r\n");

// Characters a key types, as opposed to the control codes some keys carry.
bool isTypedText(const QString& text)
{
    return !text.isEmpty() && std::ranges::none_of(text, [](QChar c) {
        return c.category() == QChar::Other_Control;
    });
}

// Shown length of a selection, where Qt marks each line break with U+2029.
qsizetype shownLength(const QString& selection)
{
    return selection.size() + selection.count(QChar::ParagraphSeparator);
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
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += block.text();
    return lines.join(kShownLineBreak);
}

void CustomTextBox::setText(const QString& shownText)
{
    // An editor that sets its text back from its textChanged handler relies on
    // this to come to rest.
    if (shownText == text())
        return;
    setPlainText(shownText);
}

void CustomTextBox::setMaxLength(int length)
{
    m_maxLength = std::max(0, length);
}

void CustomTextBox::setSingleLine(bool singleLine)
{
    m_singleLine = singleLine;
    setLineWrapMode(singleLine ? NoWrap : WidgetWidth);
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

QString CustomTextBox::acceptedCharacters(const QString& typed)
{
    QString accepted;
    for (const QChar c : typed) {
        bool handled = false;
        emit keyPress(c, handled);
        if (!handled)
            accepted += c;
    }
    return accepted;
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
    }
    if (m_maxLength == 0)
        return piece;

    const qsizetype kept = text().size() - shownLength(textCursor().selectedText());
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
