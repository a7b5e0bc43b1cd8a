// The product list and the view of the selected product.
#include "app/frmMain.h"

#include "widgets/EditorControls.h"
#include "widgets/Labels.h"
#include "widgets/ListControls.h"
#include "widgets/PageCanvas.h"
#include "menu/ZornMenus.h"
#include "widgets/CustomTextBox.h"
#include "text/NameText.h"
#include "text/TimeValues.h"

#include <QMenu>
#include <QPixmap>
#include <QRadioButton>

#include <cstring>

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
    const ProductLibrary& library = ZornMenus_getProductsMenu();
    for (int slot = 0; slot < kProductCount; ++slot) {
        const QString name = Utility_convertUtf8ToUnicode(library.products[slot].name[currentInputLanguage]);
        dgvMenuItems->setCellToolTip(slot, kNameColumn, name);
        dgvMenuItems->setCellText(slot, kNameColumn, listText(name));
    }
    dgvMenuItems->selectRow(currentProduct);
}

void frmMain::loadSelectedProduct()
{
    ProductLibrary& library = ZornMenus_getProductsMenu();
    Product& product = library.products[currentProduct];

    // An index past the image list is corrected to image 0. When the list is
    // empty (a damaged startup file) there is no image 0 either: the picture
    // stays empty, and index 0 is left without a message, as there is nothing
    // left to correct.
    const int imageCount = lstProductImages.count();
    if (product.imageIndex >= imageCount && product.imageIndex != 0) {
        prompts().notice(QStringLiteral("Image index is invalid"));
        product.imageIndex = 0;
    }
    if (product.imageIndex < imageCount)
        pbProductImage->setPixmap(QPixmap::fromImage(lstProductImages.at(product.imageIndex)));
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
    if (prompts().ask(QStringLiteral("Delete selected product?"), QStringLiteral("Delete...")) == PromptAnswer::Yes) {
        // An empty slot; the index, the instant-on time, the filter count and
        // the reserved bytes stay, and lanes naming the slot are left alone.
        Product& product = ZornMenus_getProductsMenu().products[row];
        std::memset(product.name, 0, sizeof product.name);
        product.holdTime = 0;
        product.cookTime = 0;
        product.cookTemp = 32;
        product.cookFlex = 4;
        product.shakeTime1 = 0;
        product.shakeTime2 = 0;
        product.groupMask = 1;
        product.imageIndex = 0;
        product.enabled = 0;
        product.aifEnabled = 1;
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
