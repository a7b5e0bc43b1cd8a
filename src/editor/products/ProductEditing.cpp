// In-place editing of the shown product's values and its checks.
#include "products/ProductsPage.h"

#include "widgets/EditorControls.h"
#include "widgets/Labels.h"
#include "widgets/ListControls.h"
#include "widgets/PageCanvas.h"
#include "menu/ProductFields.h"
#include "menu/ProductRules.h"
#include "widgets/CustomTextBox.h"
#include "text/NameText.h"
#include "text/TimeValues.h"
#include "text/ZornCharSet.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace {

constexpr int kNameColumn = 1;

// One past 23:59:59: no time field takes it.
constexpr uint32_t kSecondsPerDay = 24 * 3600;

// The number editor takes counts and the temperature; the time editor the rest.
bool isNumberField(ProductField field)
{
    const ProductValueKind kind = ProductFields_row(field).kind;
    return kind == ProductValueKind::Number || kind == ProductValueKind::Temperature;
}

// Hold and instant-on times show in the short form (total minutes), the others in the long form.
bool isShortFormTime(ProductField field)
{
    return ProductFields_row(field).kind == ProductValueKind::ShortTime;
}

QString listText(QString name)
{
    return name.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The breaches the name editor undoes while the user types. A name typed in
// the box never comes near the byte limit; that one is the store's to refuse.
std::optional<NameBreach> typingBreach(const QString& storedName, int language)
{
    for (NameBreach breach : ProductRules_nameBreaches(storedName, language))
        if (breach != NameBreach::TooManyBytes)
            return breach;
    return std::nullopt;
}

std::function<bool(QChar)> takenInName(int language)
{
    return [language](QChar c) {
        return c == QChar(8) || c == QChar(13) || c == QChar(10) || ZornCharSet_isCharMapped(c.unicode(), language);
    };
}

} // namespace

void ProductsPage::editUserInput(QObject* paraObject)
{
    const std::optional<ProductField> field = fieldShownBy(paraObject);
    if (!field)
        return;
    // Exactly one editor is ever open: the one open now commits first.
    session_.commitPendingEdit();
    auto* label = static_cast<ElidedLabel*>(paraObject);
    const Product& product = document_.product(session_.currentProduct);
    const EditTarget target{ label, session_.currentProduct, session_.currentInputLanguage };

    QWidget* editor = nullptr;
    if (*field == ProductField::Name) {
        editor = txtNameInput;
        txtNameInputTarget = target;
    } else if (isNumberField(*field)) {
        editor = nudDecimalInput;
        nudDecimalInputTarget = target;
        const ProductFieldRow& row = ProductFields_row(*field);
        nudDecimalInput->setRange(int(row.editorLow), int(row.editorHigh));
        // A stored value above the end (read from a file) opens at the end;
        // leaving then checks that value like any other.
        nudDecimalInput->setValue(int(std::min<uint32_t>(ProductRules_valueOf(*field, product),
                                                         uint32_t(nudDecimalInput->maximum()))));
    } else {
        editor = dtpTimeInput;
        dtpTimeInputTarget = target;
        const auto seconds = uint16_t(ProductRules_valueOf(*field, product));
        dtpTimeInput->beginEdit(isShortFormTime(*field) ? Utility_getTimeValue1(seconds) : Utility_getTimeValue(seconds));
    }

    placeOver(editor, label, QPoint(0, 1));
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);

    if (editor == txtNameInput) {
        // The opening text is taken as it is stored, even when it breaks the
        // typing rules: they judge the user's changes, not the stored name.
        {
            const QSignalBlocker quiet(txtNameInput);
            txtNameInput->vSetText(Utility_convertUtf8ToUnicode(product.name[session_.currentInputLanguage]));
        }
        txtNameInput->selectAll();
        nameOldValue = txtNameInput->text();
    } else if (editor == nudDecimalInput) {
        // Typed digits replace the value rather than join it.
        nudDecimalInput->selectAll();
    }
}

bool ProductsPage::readUserInput(QObject* paraObject)
{
    const uint8_t temperatureScale = document_.temperatureScale();

    // Showing an undo or a redo writes no flag back.
    if ((paraObject == rbProductEnabled || paraObject == rbAIFEnabled) && session_.followingHistory)
        return true;
    if (paraObject == rbProductEnabled) {
        // Disabled, the product leaves every user group.
        document_.setProductEnabled(session_.currentProduct, rbProductEnabled->isChecked());
        return true;
    }
    if (paraObject == rbAIFEnabled) {
        document_.setAifEnabled(session_.currentProduct, rbAIFEnabled->isChecked());
        return true;
    }

    // An editor's value goes to the product and language it was opened for;
    // the view and the list show it when they show that product.
    const auto targetOf = [this](QObject* editor) -> const EditTarget* {
        if (editor == txtNameInput)
            return &txtNameInputTarget;
        if (editor == nudDecimalInput)
            return &nudDecimalInputTarget;
        if (editor == dtpTimeInput)
            return &dtpTimeInputTarget;
        return nullptr;
    };
    const EditTarget* target = targetOf(paraObject);
    if (target == nullptr || target->product < 0 || target->product >= kProductCount || target->language < 0
        || target->language >= kLanguageCount)
        return true;
    const bool shown = target->product == session_.currentProduct && target->language == session_.currentInputLanguage;

    if (paraObject == txtNameInput) {
        if (target->owner != txtProductName)
            return true;
        // Too long for its field, or, when not empty, another slot's name in that language.
        const QString stored = txtNameInput->szGetText();
        if (const OperationResult refused = document_.setProductName(target->product, target->language, stored)) {
            session_.showRefusal(*refused);
            return false;
        }
        if (shown)
            txtProductName->setText(stored);
        if (target->language == session_.currentInputLanguage) {
            dgvMenuItems->setCellText(target->product, kNameColumn, listText(stored));
            dgvMenuItems->setCellToolTip(target->product, kNameColumn, stored);
        }
        return true;
    }

    if (paraObject == nudDecimalInput) {
        const std::optional<ProductField> field = fieldShownBy(target->owner);
        if (!field || !isNumberField(*field))
            return true;
        // Typed text not yet taken counts, clamped to the editor's ends.
        nudDecimalInput->interpretText();
        const auto value = uint32_t(nudDecimalInput->value());
        if (const OperationResult refused = document_.setProductValue(target->product, *field, value)) {
            session_.showRefusal(*refused);
            return false;
        }
        if (target->product == session_.currentProduct)
            target->owner->setText(ProductFields_shownText(ProductFields_row(*field), value, temperatureScale));
        return true;
    }

    const std::optional<ProductField> field = fieldShownBy(target->owner);
    if (!field || *field == ProductField::Name || isNumberField(*field))
        return true;
    // A typed entry that makes no time (a minute of 75) is checked as a time
    // past every field's end, so it gets that field's message; it is never
    // taken as some other time.
    const std::optional<QTime> picked = dtpTimeInput->typedTime();
    const uint32_t seconds = picked ? Utility_getTimeSeconds(*picked) // up to 86399, never cut to 16 bits
                                    : kSecondsPerDay;
    if (const OperationResult refused = document_.setProductValue(target->product, *field, seconds)) {
        session_.showRefusal(*refused);
        return false;
    }
    if (target->product == session_.currentProduct)
        target->owner->setText(ProductFields_shownText(ProductFields_row(*field), seconds, temperatureScale));
    return true;
}

void ProductsPage::txtProductName_Click() { editUserInput(txtProductName); }
void ProductsPage::txtCookTemp_Click() { editUserInput(txtCookTemp); }
void ProductsPage::txtCookTime_Click() { editUserInput(txtCookTime); }
void ProductsPage::txtCookFlex_Click() { editUserInput(txtCookFlex); }
void ProductsPage::txtShakeTime1_Click() { editUserInput(txtShakeTime1); }
void ProductsPage::txtShakeTime2_Click() { editUserInput(txtShakeTime2); }
void ProductsPage::txtHoldTime_Click() { editUserInput(txtHoldTime); }
void ProductsPage::txtInstantOn_Click() { editUserInput(txtInstantOn); }
void ProductsPage::txtFilterCount_Click() { editUserInput(txtFilterCount); }

void ProductsPage::valueDisplayControls_MouseDown(ElidedLabel* sender, Qt::MouseButton)
{
    // The focus moves to the label, and the open editor commits before this
    // label's click opens the next one.
    if (txtNameInput->isVisible() || nudDecimalInput->isVisible() || dtpTimeInput->isVisible()) {
        sender->setFocus(Qt::MouseFocusReason);
        session_.commitPendingEdit();
    }
}

void ProductsPage::rbProductEnabled_CheckedChanged()
{
    session_.commitPendingEdit();
    readUserInput(rbProductEnabled);
}

void ProductsPage::rbAIFEnabled_CheckedChanged()
{
    session_.commitPendingEdit();
    readUserInput(rbAIFEnabled);
}

void ProductsPage::txtEditName_TextChanged()
{
    const std::optional<NameBreach> breach = typingBreach(txtNameInput->szGetText(), session_.currentInputLanguage);
    if (!breach) {
        nameOldValue = txtNameInput->text();
        return;
    }

    // Undo the change by restoring the last accepted text. That is a change
    // too and comes back here; a restored text equal to the box's changes
    // nothing, so this comes to rest even when the opening text broke a rule.
    QTextCursor cursor = txtNameInput->textCursor();
    const int caret = cursor.position();
    const int grown = txtNameInput->document()->characterCount();
    txtNameInput->setText(nameOldValue);
    const int restoredEnd = txtNameInput->document()->characterCount() - 1;
    // A third line sends the caret to the end; otherwise it goes back to
    // where the undone change began.
    const int back = *breach == NameBreach::TooManyLines
        ? restoredEnd
        : std::clamp(caret - (grown - 1 - restoredEnd), 0, restoredEnd);
    cursor = txtNameInput->textCursor();
    cursor.setPosition(back);
    txtNameInput->setTextCursor(cursor);
}

void ProductsPage::txtEditName_KeyDown(QKeyEvent* event, bool& handled)
{
    const int key = event->key();
    if (event->modifiers() & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_A:
            txtNameInput->selectAll();
            handled = true;
            return;
        case Qt::Key_C:
            txtNameInput->copy();
            handled = true;
            return;
        case Qt::Key_X:
            txtNameInput->cut();
            handled = true;
            return;
        case Qt::Key_V:
            txtNameInput->pasteWhole(takenInName(session_.currentInputLanguage));
            handled = true;
            return;
        case Qt::Key_Z:
            txtNameInput->undo();
            handled = true;
            return;
        default:
            break;
        }
    }
    // The other paste key (Shift+Insert) passes the same check.
    if (event->matches(QKeySequence::Paste)) {
        txtNameInput->pasteWhole(takenInName(session_.currentInputLanguage));
        handled = true;
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && txtNameInput->document()->blockCount() >= 2)
        handled = true; // a name has two lines at most
}

void ProductsPage::txtEditName_KeyPress(QChar character, bool& handled)
{
    if (character == QChar(8) || character == QChar(13))
        return;
    if (!ZornCharSet_isCharMapped(character.unicode(), session_.currentInputLanguage))
        handled = true;
}

// Leaving an editor commits it. One already hidden by the one who read it
// (the closing steps) has nothing left to commit; one being committed is
// showing its message, which took the focus.
void ProductsPage::txtNameInput_Leave()
{
    if (!session_.committing())
        session_.commitPendingEdit();
}

void ProductsPage::nudDecimalInput_Leave()
{
    if (!session_.committing())
        session_.commitPendingEdit();
}

void ProductsPage::dtpTimeInput_Leave()
{
    if (!session_.committing())
        session_.commitPendingEdit();
}

bool ProductsPage::commitEditor(QWidget* editor, RefusedEdit refused)
{
    if (editor->isHidden())
        return true;
    const bool accepted = readUserInput(editor);
    // Leaving closes the editor whatever became of its value; the closing
    // steps keep a refused one open.
    if (accepted || refused == RefusedEdit::Close) {
        // A committed editor that still holds the focus hands it to the
        // product list, as a click there would, rather than to whatever
        // control follows it.
        const QWidget* focus = window()->focusWidget();
        if (focus != nullptr && (focus == editor || editor->isAncestorOf(focus)))
            dgvMenuItems->setFocus(Qt::OtherFocusReason);
        editor->hide();
    }
    return accepted;
}

bool ProductsPage::commitPending(RefusedEdit refused)
{
    // Exactly one editor is open at a time; the order is the closing steps'.
    bool accepted = true;
    for (QWidget* editor : { static_cast<QWidget*>(dtpTimeInput), static_cast<QWidget*>(nudDecimalInput),
                             static_cast<QWidget*>(txtNameInput) })
        accepted = commitEditor(editor, refused) && accepted;
    return accepted;
}
