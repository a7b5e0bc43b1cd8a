// The product list and the product view: what they show, selection, language, image index and delete.
#include "editor/app/WindowFixture.h"

#include "widgets/EditorControls.h"
#include "widgets/Labels.h"
#include "widgets/CustomTextBox.h"
#include "text/NameText.h"

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>

#include <cstring>

using namespace WindowFixture;

namespace {

// The view puts the scale sign straight after the number with no space, so a cook temperature of
// 180 is expected as "180°C" or "180°F".
const QString kDegreesC = QStringLiteral("\u00B0C");
const QString kDegreesF = QStringLiteral("\u00B0F");

} // namespace

// Each test writes a changed menu file, opens the main window on it, drives the product list with
// mouse or keys, and compares the widgets with the session and the products menu in memory. Rows
// and product indexes count from 0, while the product number shown to the user counts from 1, so
// row 5 is "Product 6".
class tst_ProductView : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows share
    // no menu file and no prompts.
    void init();
    // A slot whose name ends in _data is not run as a test. Qt Test calls it first to fill the
    // table that the slot of the same name reads with QFETCH.
    void firstProductShownInEveryForm_data();
    void firstProductShownInEveryForm();
    void twoLineName();
    void clickingRowShowsProduct();
    void typingDoesNotMoveTheList();
    void languageChangeKeepsProduct();
    void invalidImageIndexShownOnce();
    void deleteAnsweredNo();
    void deleteAnsweredYes_data();
    void deleteAnsweredYes();
    void rightClickOverOpenEditor_data();
    void rightClickOverOpenEditor();

private:
    // Starts the window on a file made from the default menu changed by edit.
    template <class Edit>
    std::unique_ptr<frmMain> startWith(Edit edit)
    {
        // The edit works on the menu in memory before it is written, so the window meets the
        // changed values by loading the file, not by having them set behind its back.
        auto menu = MenuFileFixture::makeDefaultMenu();
        edit(*menu);
        if (!writeMenu(folder_->menuPath(), *menu))
            return nullptr;
        // A failed write gives a null pointer instead of a window, so callers must check the
        // result with QVERIFY before using it.
        return openWindow(folder_->path(), prompts_);
    }

    // Each test holds its window in a local variable, so the window is gone before init() replaces
    // the folder it was opened on.
    std::unique_ptr<StartupFolder> folder_;
    ScriptedPrompts prompts_;
};

void tst_ProductView::init()
{
    folder_ = std::make_unique<StartupFolder>();
    // Drops the messages recorded by the last test and any answer it queued but did not use, which
    // would otherwise answer a later question.
    prompts_ = ScriptedPrompts();
}

void tst_ProductView::firstProductShownInEveryForm_data()
{
    // The column names and types must match the QFETCH calls in the test. The number stays 180 in
    // all three rows: the scale changes the sign only and converts nothing.
    QTest::addColumn<int>("temperatureScale");
    QTest::addColumn<int>("enabled");
    QTest::addColumn<QString>("cookTemp");
    QTest::newRow("Celsius, disabled") << 0 << 0 << QString(QStringLiteral("180") + kDegreesC);
    QTest::newRow("Fahrenheit, enabled") << 1 << 1 << QString(QStringLiteral("180") + kDegreesF);
    QTest::newRow("any other scale is Fahrenheit") << 7 << 1 << QString(QStringLiteral("180") + kDegreesF);
}

void tst_ProductView::firstProductShownInEveryForm()
{
    QFETCH(int, temperatureScale);
    QFETCH(int, enabled);
    QFETCH(QString, cookTemp);

    auto window = startWith([&](TestMenu& menu) {
        menu.library->configuration.temperatureScale = uint8_t(temperatureScale);
        Product& p = menu.library->products[0];
        p.cookTemp = 180;
        // Times of an hour or more, where the long form (hours shown) and the
        // short form (total minutes) differ, and no two fields alike.
        p.cookTime = 3725;      // long 01:02:05, short 62:05
        p.cookFlex = 7;
        p.instantOnTime = 4000; // short 66:40, long 01:06:40
        p.filterCount = 12;
        p.holdTime = 5940;      // short 99:00, long 01:39:00
        p.shakeTime1 = 3661;    // long 01:01:01, short 61:01
        p.shakeTime2 = 7384;    // long 02:03:04, short 123:04
        p.enabled = uint8_t(enabled);
        // The opposite of enabled, so a view that mixed up the two pairs of radio buttons would
        // fail in every row.
        p.aifEnabled = uint8_t(1 - enabled);
        p.imageIndex = 2;
    });
    QVERIFY(window);

    // No row is clicked first: the window must open with product 0 already shown. Of the times
    // below, cook time and both shake times are expected in the long form, instant on and hold
    // time in the short one.
    QCOMPARE(window->pnlMenuProducts->txtCookTemp->text(), cookTemp);
    QCOMPARE(window->pnlMenuProducts->txtCookTime->text(), QStringLiteral("01:02:05"));
    QCOMPARE(window->pnlMenuProducts->txtCookFlex->text(), QStringLiteral("7"));
    QCOMPARE(window->pnlMenuProducts->txtInstantOn->text(), QStringLiteral("66:40"));
    QCOMPARE(window->pnlMenuProducts->txtFilterCount->text(), QStringLiteral("12"));
    QCOMPARE(window->pnlMenuProducts->txtHoldTime->text(), QStringLiteral("99:00"));
    QCOMPARE(window->pnlMenuProducts->txtShakeTime1->text(), QStringLiteral("01:01:01"));
    QCOMPARE(window->pnlMenuProducts->txtShakeTime2->text(), QStringLiteral("02:03:04"));
    QCOMPARE(window->pnlMenuProducts->rbProductEnabled->isChecked(), enabled != 0);
    QCOMPARE(window->pnlMenuProducts->rbProductDisabled->isChecked(), enabled == 0);
    QCOMPARE(window->pnlMenuProducts->rbAIFEnabled->isChecked(), enabled == 0);
    QCOMPARE(window->pnlMenuProducts->rbAIFDisabled->isChecked(), enabled != 0);
    // The expected image also goes through a QPixmap and back, so both sides have had the same
    // conversion and the comparison is of pixels, not of pixmap handles.
    QCOMPARE(window->pnlMenuProducts->pbProductImage->pixmap().toImage(), QPixmap::fromImage(window->lstProductImages().at(2)).toImage());
    QVERIFY(prompts_.shown.isEmpty());
}

void tst_ProductView::twoLineName()
{
    auto window = startWith([](TestMenu& menu) {
        Utility_setNameField(menu.library->products[0].name[0], QStringLiteral("AB\nCD"));
        // Clears the whole width of the field for language 0, not just its first byte.
        std::memset(menu.library->products[4].name[0], 0, kProductNameWidth);
    });
    QVERIFY(window);
    // Column 1 holds the name and column 0 the number. The cell has one line, so the line break
    // becomes a space there, while the tooltip and the label keep it.
    QTableWidgetItem* cell = window->pnlMenuProducts->dgvMenuItems->item(0, 1);
    QCOMPARE(cell->text(), QStringLiteral("AB CD"));
    QCOMPARE(cell->toolTip(), QStringLiteral("AB\nCD"));
    QCOMPARE(window->pnlMenuProducts->txtProductName->text(), QStringLiteral("AB\nCD"));

    // An empty name: empty cell, tooltip and label.
    QCOMPARE(window->pnlMenuProducts->dgvMenuItems->item(4, 1)->text(), QString());
    QCOMPARE(window->pnlMenuProducts->dgvMenuItems->item(4, 1)->toolTip(), QString());
    // Until this click the label still shows product 0, so the empty text checked next can only
    // come from showing product 4.
    clickRow(window->pnlMenuProducts->dgvMenuItems, 4);
    QCOMPARE(window->pnlMenuProducts->txtProductName->text(), QString());
}

void tst_ProductView::clickingRowShowsProduct()
{
    auto window = startWith([](TestMenu& menu) {
        Utility_setNameField(menu.library->products[6].name[0], QStringLiteral("SEVENTH"));
        menu.library->products[6].cookFlex = 3;
    });
    QVERIFY(window);
    clickRow(window->pnlMenuProducts->dgvMenuItems, 6);
    QCOMPARE(window->session().currentProduct, 6);
    QCOMPARE(window->pnlMenuProducts->dgvMenuItems->selectedRow(), 6);
    QCOMPARE(window->pnlMenuProducts->txtProductName->text(), QStringLiteral("SEVENTH"));
    QCOMPARE(window->pnlMenuProducts->txtCookFlex->text(), QStringLiteral("3"));

    // Keys move the selection and the view with it.
    window->pnlMenuProducts->dgvMenuItems->setFocus();
    // Up from row 6 must land on row 5. That product keeps its default name, so the expected text
    // is read from the menu in memory instead of being written out here.
    QTest::keyClick(window->pnlMenuProducts->dgvMenuItems, Qt::Key_Up);
    QCOMPARE(window->session().currentProduct, 5);
    QCOMPARE(window->pnlMenuProducts->txtProductName->text(),
             Utility_convertUtf8ToUnicode(ZornMenus_getProductsMenu().products[5].name[0]));

    // Clearing the selection puts it back on the current product.
    window->pnlMenuProducts->dgvMenuItems->clearSelection();
    // Checked straight after the clearing, with no event loop in between, so the selection has to
    // be restored within the call itself.
    QCOMPARE(window->pnlMenuProducts->dgvMenuItems->selectedRow(), 5);
    QCOMPARE(window->session().currentProduct, 5);
}

void tst_ProductView::typingDoesNotMoveTheList()
{
    auto window = startWith([](TestMenu&) {});
    QVERIFY(window);
    ListGrid* list = window->pnlMenuProducts->dgvMenuItems;

    // Typed text would find a row by what its cell starts with: "36" in the
    // number column, "F" in the name column (FISH FILLET, after row 3).
    // Each typing a search of its own, with no wait between them: a key
    // never joins the one before it.
    const int interval = QApplication::keyboardInputInterval();
    // Qt starts a new search when the time since the last key is greater than this interval. Even
    // 0 ms is greater than -1, so "3" and "6" are searched for separately; with an interval of 0,
    // two keys in the same millisecond would still join.
    QApplication::setKeyboardInputInterval(-1);
    const struct { int column; const char* typed; } typings[] = { { 0, "36" }, { 1, "F" } };
    for (const auto& typing : typings) {
        // Qt searches in the column of the current cell, so the click has to land in the column
        // under test and not just somewhere on row 2.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, 2, typing.column));
        QCOMPARE(window->session().currentProduct, 2);
        QVERIFY(list->hasFocus());
        QTest::keyClicks(list, QString::fromLatin1(typing.typed));
        QCOMPARE(list->selectedRow(), 2);
        QCOMPARE(window->session().currentProduct, 2);
    }
    QApplication::setKeyboardInputInterval(interval);

    // The keys that do move it still do.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(window->session().currentProduct, 3);
    QTest::keyClick(list, Qt::Key_PageDown);
    // How far Page Down goes depends on how many rows fit in the view, so only the direction is
    // checked.
    QVERIFY(window->session().currentProduct > 3);
}

void tst_ProductView::languageChangeKeepsProduct()
{
    auto window = startWith([](TestMenu& menu) {
        Utility_setNameField(menu.library->products[2].name[0], QStringLiteral("CHIPS"));
        Utility_setNameField(menu.library->products[2].name[1], QStringLiteral("FRITES"));
        // Product 0 is not the current one. Its French name shows that the whole list is reloaded,
        // not only the selected row.
        Utility_setNameField(menu.library->products[0].name[1], QStringLiteral("POULET"));
    });
    QVERIFY(window);
    clickRow(window->pnlMenuProducts->dgvMenuItems, 2);
    QCOMPARE(window->pnlMenuProducts->txtProductName->text(), QStringLiteral("CHIPS"));

    // Entry 1 is French and matches name[1]. The current product must stay 2 while the list is
    // filled again.
    QVERIFY(chooseEntry(window->pnlMenuProducts->cbInputLanguage, 1));
    QCOMPARE(window->pnlMenuProducts->cbInputLanguage->currentText(), QStringLiteral("French"));
    QCOMPARE(window->session().currentInputLanguage, 1);
    QCOMPARE(window->session().currentProduct, 2);
    QCOMPARE(window->pnlMenuProducts->dgvMenuItems->selectedRow(), 2);
    QCOMPARE(window->pnlMenuProducts->txtProductName->text(), QStringLiteral("FRITES"));
    QCOMPARE(window->pnlMenuProducts->dgvMenuItems->item(2, 1)->text(), QStringLiteral("FRITES"));
    QCOMPARE(window->pnlMenuProducts->dgvMenuItems->item(0, 1)->text(), QStringLiteral("POULET"));

    // Setting the box to the language it already has reloads nothing.
    window->pnlMenuProducts->txtProductName->setText(QStringLiteral("untouched"));
    // The marker text set above would be overwritten with "FRITES" if this call loaded the product
    // again.
    window->pnlMenuProducts->cbInputLanguage->setCurrentIndex(1);
    QCOMPARE(window->pnlMenuProducts->txtProductName->text(), QStringLiteral("untouched"));
}

void tst_ProductView::invalidImageIndexShownOnce()
{
    int imageCount = 0;
    auto window = startWith([&](TestMenu& menu) {
        // Valid indexes run from 0 to count - 1, so the count itself is the smallest invalid one.
        // It is read here because the menu exists only while startWith() runs.
        imageCount = menu.images.count();
        menu.library->products[3].imageIndex = uint8_t(imageCount); // one past the end
    });
    QVERIFY(window);
    // Opening the window shows product 0, and the bad index of product 3 is not reported until
    // that product is shown.
    QVERIFY(prompts_.shown.isEmpty());

    clickRow(window->pnlMenuProducts->dgvMenuItems, 3);
    const QList<ShownMessage> expected{ { "Image index is invalid", QString(), PromptButtons::Ok, MessageIcon::None } };
    QCOMPARE(prompts_.shown, expected);
    // The index is corrected in the menu itself, not just on screen, which is why coming back to
    // the product below brings no second message.
    QCOMPARE(ZornMenus_getProductsMenu().products[3].imageIndex, uint8_t(0));
    QCOMPARE(window->pnlMenuProducts->pbProductImage->pixmap().toImage(), QPixmap::fromImage(window->lstProductImages().at(0)).toImage());

    clickRow(window->pnlMenuProducts->dgvMenuItems, 0);
    // The click on row 0 leaves the product, so this one really shows it again. The list of
    // messages must still hold just the first.
    clickRow(window->pnlMenuProducts->dgvMenuItems, 3);
    QCOMPARE(prompts_.shown, expected);
}

// Right click on a row, then "Delete Product" in the menu that opens there.
static bool deleteThroughMenu(frmMain& window, int row)
{
    // The right click also selects the row, so the product to delete becomes the current one
    // before the menu opens.
    clickRow(window.pnlMenuProducts->dgvMenuItems, row, Qt::RightButton);
    QMenu* menu = window.pnlMenuProducts->menuDeleteProduct;
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000))
        return false;
    const QPoint clickedAt = window.pnlMenuProducts->dgvMenuItems->viewport()->mapToGlobal(cellCentre(window.pnlMenuProducts->dgvMenuItems, row));
    // The menu must open exactly at the clicked point. Its position is in screen coordinates, so
    // the cell centre is mapped from the viewport first.
    if (menu->pos() != clickedAt)
        return false;
    // Choosing the entry brings up the delete question, which is answered from prompts_.answers,
    // so callers must queue an answer before calling this function.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(window.pnlMenuProducts->deleteProductToolStripMenuItem).center());
    const bool closed = QTest::qWaitFor([menu] { return !menu->isVisible(); }, 1000);
    window.activateWindow();
    return closed;
}

void tst_ProductView::deleteAnsweredNo()
{
    auto window = startWith([](TestMenu&) {});
    QVERIFY(window);
    // A copy of the whole document, so that after a "No" a change anywhere in it would be noticed,
    // not only one in product 5.
    const QByteArray before = documentBytes();
    prompts_.answers.enqueue(PromptAnswer::No);

    QVERIFY(deleteThroughMenu(*window, 5));
    // The right click moved the selection, and answering "No" does not move it back.
    QCOMPARE(window->session().currentProduct, 5);
    // Under the question, which product: its number and its name on one line.
    const QList<ShownMessage> expected{ { "Delete selected product?", "Delete...", PromptButtons::YesNo,
                                          MessageIcon::None, "Product 6: CHICKEN STRIPS" } };
    QCOMPARE(prompts_.shown, expected);
    QCOMPARE(documentBytes(), before);
    QVERIFY(!window->pnlMenuProducts->txtProductName->text().isEmpty());
}

void tst_ProductView::deleteAnsweredYes_data()
{
    QTest::addColumn<bool>("alreadyDisabled");
    QTest::newRow("an enabled product") << false;
    // Shown after another disabled one, so that showing it changes no radio
    // button and only the delete itself can set its group mask.
    QTest::newRow("a disabled product") << true;
}

void tst_ProductView::deleteAnsweredYes()
{
    QFETCH(bool, alreadyDisabled);
    auto window = startWith([&](TestMenu& menu) {
        menu.library->configuration.temperatureScale = 0;
        Product& p = menu.library->products[5];
        // Fills the name in every language, so that a delete clearing only the one on display
        // would leave text behind and fail the comparison.
        for (int language = 0; language < kLanguageCount; ++language)
            Utility_setNameField(p.name[language], QStringLiteral("NAME %1").arg(language));
        // This index and the three reserved fields get values that are not zero because the delete
        // must leave them alone; zeros would not show whether they had been wiped.
        p.productIndex = 6;
        p.reserved1 = 0x11;
        p.reserved2 = 0x22;
        std::memset(p.reserved3, 0x33, sizeof p.reserved3);
        // From here on, the fields a delete resets start with values other than their reset ones,
        // so a field that was missed shows up. The exception is enabled in the second data row,
        // which is 0 from the start.
        p.holdTime = 300;
        p.cookTime = 200;
        p.cookTemp = 350;
        p.cookFlex = 9;
        p.shakeTime1 = 30;
        p.shakeTime2 = 60;
        // Has no bit in common with the reset value 1, so both setting the new bit and clearing
        // the old ones are tested.
        p.groupMask = 0x0E;
        p.imageIndex = 4;
        p.enabled = alreadyDisabled ? 0 : 1;
        if (alreadyDisabled)
            menu.library->products[0].enabled = 0;
        p.aifEnabled = 0;
        // Instant on time and filter count are not reset by a delete. They are checked again at
        // the end, in the record and on screen.
        p.instantOnTime = 90;
        p.filterCount = 17;
        // Puts product number 6, the slot about to be deleted, into a lane. The delete must not
        // touch this entry.
        menu.library->lanes.laneProducts[2][3] = 6;
    });
    QVERIFY(window);
    // A copy, not a reference, taken before the delete. It is turned below into the record the
    // delete should leave, and fields not changed there are expected to survive.
    Product expected = ZornMenus_getProductsMenu().products[5];
    const QByteArray before = documentBytes();
    prompts_.answers.enqueue(PromptAnswer::Yes);

    QVERIFY(deleteThroughMenu(*window, 5));
    QCOMPARE(prompts_.shown.size(), 1);
    QCOMPARE(prompts_.shown.first().detail, QStringLiteral("Product 6: NAME 0"));

    std::memset(expected.name, 0, sizeof expected.name);
    expected.holdTime = 0;
    expected.cookTime = 0;
    // Not every field goes back to zero: temperature, flex, group mask and the AIF flag have reset
    // values of their own. The 32 is stored even though this menu is set to Celsius, and is shown
    // as "32°C" below.
    expected.cookTemp = 32;
    expected.cookFlex = 4;
    expected.shakeTime1 = 0;
    expected.shakeTime2 = 0;
    expected.groupMask = 1;
    expected.imageIndex = 0;
    expected.enabled = 0;
    expected.aifEnabled = 1;
    const Product& actual = ZornMenus_getProductsMenu().products[5];
    // Compares the records byte by byte, so the reserved fields, the product index and every
    // language of the name are covered without naming each one.
    QCOMPARE(MenuFileFixture::bytesOf(actual), MenuFileFixture::bytesOf(expected));

    // Nothing else of the menu changed, the lanes naming the slot included.
    QByteArray after = documentBytes();
    // Byte position of products[5] in the document, whose bytes are laid out as a ProductLibrary:
    // the start of the array plus five whole records.
    const qsizetype slot = offsetof(ProductLibrary, products) + 5 * sizeof(Product);
    // Puts the old record back over the deleted one. Both pieces have the same length, so no later
    // byte moves, and any difference left lies outside this slot.
    after.replace(slot, sizeof(Product), before.mid(slot, sizeof(Product)));
    QCOMPARE(after, before);

    // No click comes between the delete and these checks: the view and the list row must refresh
    // by themselves.
    QCOMPARE(window->pnlMenuProducts->txtProductName->text(), QString());
    QCOMPARE(window->pnlMenuProducts->dgvMenuItems->item(5, 1)->text(), QString());
    // The 90 seconds set above, in the short form: 1 minute 30.
    QCOMPARE(window->pnlMenuProducts->txtInstantOn->text(), QStringLiteral("01:30"));
    QCOMPARE(window->pnlMenuProducts->txtFilterCount->text(), QStringLiteral("17"));
    QCOMPARE(window->pnlMenuProducts->txtCookTemp->text(), QString(QStringLiteral("32") + kDegreesC));
    QVERIFY(window->pnlMenuProducts->rbProductDisabled->isChecked());
    QVERIFY(window->pnlMenuProducts->rbAIFEnabled->isChecked());
}

void tst_ProductView::rightClickOverOpenEditor_data()
{
    // The number is an index into the array of editor widgets in the test, so the rows here and
    // the array there must keep the same order.
    QTest::addColumn<int>("editor");
    QTest::newRow("name editor") << 0;
    QTest::newRow("number box") << 1;
    QTest::newRow("time editor") << 2;
}

void tst_ProductView::rightClickOverOpenEditor()
{
    QFETCH(int, editor);
    auto window = startWith([](TestMenu&) {});
    QVERIFY(window);
    clickRow(window->pnlMenuProducts->dgvMenuItems, 2);
    QWidget* const editors[] = {window->pnlMenuProducts->txtNameInput, window->pnlMenuProducts->nudDecimalInput, window->pnlMenuProducts->dtpTimeInput};
    QWidget* open = editors[editor];
    // The editor is shown and focused directly, without going through the click that would
    // normally open it, so one test body serves all three kinds.
    open->show();
    open->setFocus();
    QVERIFY(open->hasFocus());

    // Without an open editor a right click selects the row and opens the menu, as the delete tests
    // rely on. Here it must do neither, and the editor must keep the focus.
    clickRow(window->pnlMenuProducts->dgvMenuItems, 7, Qt::RightButton);
    QVERIFY(!window->pnlMenuProducts->menuDeleteProduct->isVisible());
    QCOMPARE(window->pnlMenuProducts->dgvMenuItems->selectedRow(), 2);
    QCOMPARE(window->session().currentProduct, 2);
    QVERIFY(open->hasFocus());
    QVERIFY(prompts_.shown.isEmpty());
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_ProductView)
#include "tst_productview.moc"
