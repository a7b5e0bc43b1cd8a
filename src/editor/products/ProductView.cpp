// The product list and the view of the selected product.
#include "products/ProductsPage.h"

#include "widgets/EditorControls.h"
#include "widgets/Labels.h"
#include "widgets/ListControls.h"
#include "widgets/PageCanvas.h"
#include "widgets/CustomTextBox.h"
#include "text/NameText.h"
#include "menu/ProductFields.h"

#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>


namespace {

constexpr int kNameColumn = 1;

// A list cell holds a two-line name on one line.
QString listText(QString name)
{
    return name.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

std::optional<ProductField> ProductsPage::fieldShownBy(const QObject* label) const
{
    for (const auto& [shownBy, field] : valueLabels())
        if (label != nullptr && shownBy == label)
            return field;
    return std::nullopt;
}

void ProductsPage::loadProductNames()
{
    const ProductLibrary& library = document_.library();
    for (int slot = 0; slot < kProductCount; ++slot) {
        const QString name = Utility_convertUtf8ToUnicode(library.products[slot].name[session_.currentInputLanguage]);
        dgvMenuItems->setCellToolTip(slot, kNameColumn, name);
        dgvMenuItems->setCellText(slot, kNameColumn, listText(name));
    }
    dgvMenuItems->selectRow(session_.currentProduct);
}

void ProductsPage::loadSelectedProduct()
{
    const ProductLibrary& library = document_.library();
    const Product& product = library.products[session_.currentProduct];

    // An index past the image list is corrected to image 0. When the list is
    // empty (a damaged startup file) there is no image 0 either: the picture
    // stays empty, and index 0 is left without a message, as there is nothing
    // left to correct.
    if (!session_.followingHistory && document_.correctImageIndex(session_.currentProduct))
        session_.prompts().notice(QStringLiteral("Image index is invalid"));
    const ProductImageList& images = document_.images();
    if (product.imageIndex < images.count())
        pbProductImage->setPixmap(QPixmap::fromImage(images.at(product.imageIndex)));
    else
        pbProductImage->clear();

    const QString name = Utility_convertUtf8ToUnicode(product.name[session_.currentInputLanguage]);
    txtProductName->setText(name);
    dgvMenuItems->setCellText(session_.currentProduct, kNameColumn, listText(name));
    dgvMenuItems->setCellToolTip(session_.currentProduct, kNameColumn, name);

    // Every value in the form its field has.
    for (const auto& [label, field] : valueLabels()) {
        const ProductFieldRow& row = ProductFields_row(field);
        if (row.isValue())
            label->setText(ProductFields_shownText(row, row.read(product), library.configuration.temperatureScale));
    }

    // A change of either pair runs its handler, which writes the flag back.
    (product.enabled != 0 ? rbProductEnabled : rbProductDisabled)->setChecked(true);
    (product.aifEnabled != 0 ? rbAIFEnabled : rbAIFDisabled)->setChecked(true);
}

void ProductsPage::dgvMenuItems_SelectionChanged()
{
    const int row = dgvMenuItems->selectedRow();
    if (row < 0) {
        // The list never stays without a selection.
        dgvMenuItems->selectRow(session_.currentProduct);
        return;
    }
    if (row != session_.currentProduct) {
        // What is typed goes to the product it was typed for.
        session_.commitPendingEdit();
        session_.currentProduct = row;
        loadSelectedProduct();
    }
}

void ProductsPage::dgvMenuItems_CellMouseClick(int row, int, Qt::MouseButton button, const QPoint& globalPos)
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

void ProductsPage::deleteProductToolStripMenuItem_Click()
{
    deleteSelectedProduct();
}

void ProductsPage::deleteSelectedProduct()
{
    const int row = dgvMenuItems->selectedRow();
    if (row < 0)
        return;
    // Under the question: which product, by its number and its name in the
    // input language, so that the wrong one is not deleted.
    const QString name = listText(
        Utility_convertUtf8ToUnicode(document_.product(row).name[session_.currentInputLanguage]));
    const QString detail = name.isEmpty() ? QStringLiteral("Product %1").arg(row + 1)
                                          : QStringLiteral("Product %1: %2").arg(row + 1).arg(name);
    if (session_.prompts().ask(QStringLiteral("Delete selected product?"), QStringLiteral("Delete..."), PromptButtons::YesNo,
                      detail)
        == PromptAnswer::Yes) {
        // An empty slot; lanes naming the slot are left alone.
        document_.deleteProduct(row);
    }
    loadSelectedProduct();
}

void ProductsPage::cbInputLanguage_SelectedIndexChanged(int index)
{
    if (index < 0 || index == session_.currentInputLanguage)
        return;
    session_.commitPendingEdit();
    session_.currentInputLanguage = index;
    loadProductNames();
    loadSelectedProduct();
}

bool ProductsPage::deleteKeyPressed()
{
    if (txtNameInput->hasFocus() || nudDecimalInput->hasFocus() || dtpTimeInput->isVisible())
        return false;
    session_.commitPendingEdit();
    deleteSelectedProduct();
    return true;
}

void ProductsPage::showProduct(int slot)
{
    cbInputLanguage->setCurrentIndex(session_.currentInputLanguage);
    session_.currentProduct = slot;
    dgvMenuItems->selectRow(session_.currentProduct);
    loadProductNames();
    loadSelectedProduct();
}

void ProductsPage::showSaveCorrections()
{
    loadProductNames();
    const Product& product = document_.product(session_.currentProduct);
    txtProductName->setText(Utility_convertUtf8ToUnicode(product.name[session_.currentInputLanguage]));
    // A product disabled for want of a name keeps its group bits: the pair shows
    // the flag without writing it back, which would clear them.
    const QSignalBlocker blockEnabled(rbProductEnabled);
    const QSignalBlocker blockDisabled(rbProductDisabled);
    (product.enabled != 0 ? rbProductEnabled : rbProductDisabled)->setChecked(true);
}
