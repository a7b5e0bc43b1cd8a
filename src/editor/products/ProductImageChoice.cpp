// The product's picture: chosen in the image library, or dropped on it as a file; the image library opened.
#include "products/ProductsPage.h"

#include "widgets/Labels.h"
#include "imagelibrary/frmImageList.h"
#include "images/ProductImageList.h"

#include <QListWidget>
#include <QPixmap>

void ProductsPage::pbProductImage_Click()
{
    // The picture takes no focus: an open editor commits before the dialog covers it.
    session_.commitPendingEdit();
    selectProductImage();
}

void ProductsPage::btnImageList_Click()
{
    session_.commitPendingEdit();
    editImageList();
}

void ProductsPage::selectProductImage()
{
    frmImageList dialog(true, this);
    dialog.parentForm = &session_;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int index = dialog.selectedIndex();
    if (index < 0 || index >= document_.images().count())
        return;
    showImage(index);
    document_.chooseProductImage(session_.currentProduct, index);
}

void ProductsPage::editImageList()
{
    frmImageList dialog(false, this);
    dialog.parentForm = &session_;
    dialog.exec();
}

void ProductsPage::showImage(int index)
{
    pbProductImage->setPixmap(QPixmap::fromImage(document_.images().at(index)));
}

bool ProductsPage::chooseDroppedPicture(const QString& fileName)
{
    session_.commitPendingEdit();
    if (document_.images().count() >= ProductImageList::kCapacity) {
        session_.prompts().notice(QStringLiteral("Images list is full"));
        return false;
    }
    // Two steps: the picture added to the list, then chosen for the product.
    const AddedPictures added = frmImageList::addPictureFiles(session_, { fileName }, [this](const AddedPictures& a) {
        if (a.count == 1) {
            document_.chooseProductImage(session_.currentProduct, a.first);
            showImage(a.first);
        }
    });
    return added.count == 1;
}
