// The products page: the product list, the shown product's values and their
// in-place editors, its picture, and the links to the other pages.
#pragma once

#include "session/EditorSession.h"
#include "widgets/PageCanvas.h"
#include "menu/ProductFields.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

class QAction;
class QFrame;
class QKeyEvent;
class QMenu;
class QPushButton;
class QRadioButton;
class CustomTextBox;
class DropDownList;
class ElidedLabel;
class LinkLabel;
class ListGrid;
class NumberEditor;
class PictureBox;
class TimeEditor;

class ProductsPage : public PageCanvas, public PendingEdit {
    Q_OBJECT

public:
    // Builds the page's controls at their designed places (ProductsPageLayout.cpp).
    explicit ProductsPage(EditorSession& session, QWidget* parent = nullptr);

    // The start-up state: the 40 numbered rows, product 1 and English chosen.
    void initialize();

    // ==== Controls ====
    ElidedLabel* lblSettings = nullptr;
    ElidedLabel* lblProductList = nullptr;
    ListGrid* dgvMenuItems = nullptr;
    ElidedLabel* lblLanguage = nullptr;
    DropDownList* cbInputLanguage = nullptr;
    QFrame* pnlProductEnable = nullptr;
    QRadioButton* rbProductEnabled = nullptr;
    QRadioButton* rbProductDisabled = nullptr;
    PictureBox* pbProductImage = nullptr;
    ElidedLabel* lblProductImage = nullptr;
    ElidedLabel* lblProductName = nullptr;
    ElidedLabel* txtProductName = nullptr;
    ElidedLabel* lblCookTemp = nullptr;
    ElidedLabel* txtCookTemp = nullptr;
    ElidedLabel* lblCookTime = nullptr;
    ElidedLabel* txtCookTime = nullptr;
    ElidedLabel* lblCookFlex = nullptr;
    ElidedLabel* txtCookFlex = nullptr;
    ElidedLabel* lblShakeTime1 = nullptr;
    ElidedLabel* txtShakeTime1 = nullptr;
    ElidedLabel* lblShakeTime2 = nullptr;
    ElidedLabel* txtShakeTime2 = nullptr;
    QFrame* pnlAIFEnable = nullptr;
    QRadioButton* rbAIFEnabled = nullptr;
    QRadioButton* rbAIFDisabled = nullptr;
    ElidedLabel* lblHoldTime = nullptr;
    ElidedLabel* txtHoldTime = nullptr;
    ElidedLabel* lblInstantOn = nullptr;
    ElidedLabel* txtInstantOn = nullptr;
    ElidedLabel* lblFilterCount = nullptr;
    ElidedLabel* txtFilterCount = nullptr;
    LinkLabel* lblMenuGroups = nullptr; // the window switches the page
    LinkLabel* linkLabel2 = nullptr;    // "Lane Products", likewise
    QPushButton* btnImageList = nullptr;
    // The in-place editors, hidden while idle.
    CustomTextBox* txtNameInput = nullptr;
    NumberEditor* nudDecimalInput = nullptr;
    TimeEditor* dtpTimeInput = nullptr;
    // Opened by the product list on a right click.
    QMenu* menuDeleteProduct = nullptr;
    QAction* deleteProductToolStripMenuItem = nullptr;

    // ==== State ====
    // The last accepted text of the name editor while a name is edited.
    QString nameOldValue;
    // What an editor was last opened for: the value label (its owner, which
    // names the field), the product slot and the input language. Its value is
    // stored there, whatever is shown by the time it commits.
    struct EditTarget {
        ElidedLabel* owner = nullptr;
        int product = 0;
        int language = 0;
    };
    EditTarget txtNameInputTarget;
    EditTarget nudDecimalInputTarget;
    EditTarget dtpTimeInputTarget;

    // Which value label shows which product field: the page's part of the
    // fields table (ProductsPageLayout.cpp).
    QList<std::pair<ElidedLabel*, ProductField>> valueLabels() const;
    std::optional<ProductField> fieldShownBy(const QObject* label) const;

    // ==== Product list and view (ProductView.cpp) ====
    void loadProductNames();
    void loadSelectedProduct();
    void deleteSelectedProduct();
    // The page as a change of product slot shows it (an undo, a redo).
    void showProduct(int slot);
    // The names and the flag that Save's corrections may have changed.
    void showSaveCorrections();
    // The Delete key, with no editor open: the selected product is deleted.
    bool deleteKeyPressed();
    void dgvMenuItems_SelectionChanged();
    void dgvMenuItems_CellMouseClick(int row, int column, Qt::MouseButton button, const QPoint& globalPos);
    void deleteProductToolStripMenuItem_Click();
    void cbInputLanguage_SelectedIndexChanged(int index);

    // ==== Value editing (ProductEditing.cpp) ====
    // Commits the open editor, if any, into the product, language and field
    // it was opened for.
    bool commitPending(RefusedEdit refused) override;
    void editUserInput(QObject* paraObject);
    bool readUserInput(QObject* paraObject);
    void txtProductName_Click();
    void txtCookTemp_Click();
    void txtCookTime_Click();
    void txtCookFlex_Click();
    void txtShakeTime1_Click();
    void txtShakeTime2_Click();
    void txtHoldTime_Click();
    void txtInstantOn_Click();
    void txtFilterCount_Click();
    void valueDisplayControls_MouseDown(ElidedLabel* sender, Qt::MouseButton button);
    void rbProductEnabled_CheckedChanged();
    void rbAIFEnabled_CheckedChanged();
    void txtEditName_TextChanged();
    void txtEditName_KeyDown(QKeyEvent* event, bool& handled);
    void txtEditName_KeyPress(QChar character, bool& handled);
    void txtNameInput_Leave();
    void nudDecimalInput_Leave();
    void dtpTimeInput_Leave();

    // ==== The product's picture (ProductImageChoice.cpp) ====
    void pbProductImage_Click();
    void btnImageList_Click();
    // Open the image library dialog: to choose the current product's image,
    // or to add and delete images.
    void selectProductImage();
    void editImageList();
    // A picture file dropped on the product's picture: added to the image
    // list and chosen for the product. False when nothing changed.
    bool chooseDroppedPicture(const QString& fileName);

private:
    void build();
    void connectControls();
    bool commitEditor(QWidget* editor, RefusedEdit refused);
    void showImage(int index);

    EditorSession& session_;
    ZornDocument& document_;
};
