// Choosing the shown product's image, and opening the image library.
#include "app/frmMain.h"

#include "widgets/Labels.h"
#include "imagelibrary/frmImageList.h"
#include "menu/ZornMenus.h"

#include <QListWidget>
#include <QPixmap>

void frmMain::pbProductImage_Click()
{
    // The picture takes no focus: an open editor commits before the dialog covers it.
    commitPendingEdit();
    selectProductImage();
}

void frmMain::btnImageList_Click()
{
    commitPendingEdit();
    editImageList();
}

void frmMain::selectProductImage()
{
    frmImageList dialog(true, this);
    dialog.parentForm = this;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int index = dialog.selectedIndex();
    if (index < 0 || index >= lstProductImages.count())
        return;
    pbProductImage->setPixmap(QPixmap::fromImage(lstProductImages.at(index)));
    ZornMenus_getProductsMenu().products[currentProduct].imageIndex = uint8_t(index);
}

void frmMain::editImageList()
{
    frmImageList dialog(false, this);
    dialog.parentForm = this;
    dialog.exec();
}
