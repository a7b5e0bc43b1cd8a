// The product list and the view of the selected product.
#include "app/frmMain.h"

#include "widgets/EditorControls.h"
#include "widgets/Labels.h"
#include "widgets/ListControls.h"
#include "widgets/PageCanvas.h"
#include "widgets/CustomTextBox.h"
#include "text/NameText.h"
#include "text/TimeValues.h"

#include <QMenu>
#include <QPixmap>
#include <QRadioButton>


namespace {

constexpr int kNameColumn = 1;

// A list cell holds a two-line name on one line.
QString listText(QString name)
{
    return name.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString temperatureText(uint16_t value, uint8_t temperatureScale)
{
    return QString::number(value) + (temperatureScale == 0 ? QStringLiteral("\u00B0C") : QStringLiteral("\u00B0F"));
}

} // namespace

void frmMain::loadProductNames()
{
    const ProductLibrary& library = document_.library();
    for (int slot = 0; slot < kProductCount; ++slot) {
        const QString name = Utility_convertUtf8ToUnicode(library.products[slot].name[currentInputLanguage]);
        dgvMenuItems->setCellToolTip(slot, kNameColumn, name);
        dgvMenuItems->setCellText(slot, kNameColumn, listText(name));
    }
    dgvMenuItems->selectRow(currentProduct);
}

void frmMain::loadSelectedProduct()
{
    const ProductLibrary& library = document_.library();
    const Product& product = library.products[currentProduct];

    // An index past the image list is corrected to image 0. When the list is
    // empty (a damaged startup file) there is no image 0 either: the picture
    // stays empty, and index 0 is left without a message, as there is nothing
    // left to correct.
    if (!followingHistory_ && document_.correctImageIndex(currentProduct))
        prompts().notice(QStringLiteral("Image index is invalid"));
    const ProductImageList& images = document_.images();
    if (product.imageIndex < images.count())
        pbProductImage->setPixmap(QPixmap::fromImage(images.at(product.imageIndex)));
    else
        pbProductImage->clear();

    const QString name = Utility_convertUtf8ToUnicode(product.name[currentInputLanguage]);
    txtProductName->setText(name);
    dgvMenuItems->setCellText(currentProduct, kNameColumn, listText(name));
    dgvMenuItems->setCellToolTip(currentProduct, kNameColumn, name);

    txtCookTemp->setText(temperatureText(product.cookTemp, library.configuration.temperatureScale));
    txtCookTime->setText(Utility_getTimeString(product.cookTime));
    txtCookFlex->setText(QString::number(product.cookFlex));
    txtInstantOn->setText(Utility_getTimeString1(product.instantOnTime));
    txtFilterCount->setText(QString::number(product.filterCount));
    txtHoldTime->setText(Utility_getTimeString1(product.holdTime));
    txtShakeTime1->setText(Utility_getTimeString(product.shakeTime1));
    txtShakeTime2->setText(Utility_getTimeString(product.shakeTime2));

    // A change of either pair runs its handler, which writes the flag back.
    (product.enabled != 0 ? rbProductEnabled : rbProductDisabled)->setChecked(true);
    (product.aifEnabled != 0 ? rbAIFEnabled : rbAIFDisabled)->setChecked(true);
}

void frmMain::dgvMenuItems_SelectionChanged()
{
    const int row = dgvMenuItems->selectedRow();
    if (row < 0) {
        // The list never stays without a selection.
        dgvMenuItems->selectRow(currentProduct);
        return;
    }
    if (row != currentProduct) {
        // What is typed goes to the product it was typed for.
        commitPendingEdit();
        currentProduct = row;
        loadSelectedProduct();
    }
}

void frmMain::dgvMenuItems_CellMouseClick(int row, int, Qt::MouseButton button, const QPoint& globalPos)
{
    if (button != Qt::RightButton || row < 0)
        return;
    // An open editor keeps the focus and its value; no menu over it.
    if (txtNameInput->hasFocus() || nudDecimalInput->hasFocus() || dtpTimeInput->hasFocus())
        return;
    dgvMenuItems->setFocus(Qt::MouseFocusReason);
    dgvMenuItems->selectRow(row);
    menuDeleteProduct->popup(globalPos);
}

void frmMain::deleteProductToolStripMenuItem_Click()
{
    deleteSelectedProduct();
}

void frmMain::deleteSelectedProduct()
{
    const int row = dgvMenuItems->selectedRow();
    if (row < 0)
        return;
    // Under the question: which product, by its number and its name in the
    // input language, so that the wrong one is not deleted.
    const QString name = listText(
        Utility_convertUtf8ToUnicode(document_.product(row).name[currentInputLanguage]));
    const QString detail = name.isEmpty() ? QStringLiteral("Product %1").arg(row + 1)
                                          : QStringLiteral("Product %1: %2").arg(row + 1).arg(name);
    if (prompts().ask(QStringLiteral("Delete selected product?"), QStringLiteral("Delete..."), PromptButtons::YesNo,
                      detail)
        == PromptAnswer::Yes) {
        // An empty slot; lanes naming the slot are left alone.
        document_.deleteProduct(row);
    }
    loadSelectedProduct();
}

void frmMain::cbInputLanguage_SelectedIndexChanged(int index)
{
    if (index < 0 || index == currentInputLanguage)
        return;
    commitPendingEdit();
    currentInputLanguage = index;
    loadProductNames();
    loadSelectedProduct();
}
