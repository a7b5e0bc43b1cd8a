// The product image list: at most 40 pictures of 70 by 70 pixels, 24-bit colour.
#include "images/ProductImageList.h"

#include "images/Pixels.h"

QImage ProductImageList::normalized(const QImage& image)
{
    QImage sized = image.size() == QSize(kSide, kSide) ? image : Utility_imageResize(image, kSide, kSide);
    return sized.convertToFormat(QImage::Format_RGB32);
}

bool ProductImageList::add(const QImage& image)
{
    if (isFull())
        return false;
    images_.append(normalized(image));
    return true;
}

void ProductImageList::removeAt(int index)
{
    images_.removeAt(index);
}
