// Choosing the shown product's image, and opening the image library.
#include "app/frmMain.h"

#include "widgets/Labels.h"
#include "imagelibrary/frmImageList.h"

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
    if (index < 0 || index >= document_.images().count())
        return;
    pbProductImage->setPixmap(QPixmap::fromImage(document_.images().at(index)));
    document_.chooseProductImage(currentProduct, index);
}

void frmMain::editImageList()
{
    frmImageList dialog(false, this);
    dialog.parentForm = this;
    dialog.exec();
}
