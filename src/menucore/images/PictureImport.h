// Bringing picture files into the product image list: load, orient, scale to 70 by 70, grey out transparency.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class ProductImageList;
struct ProductLibrary;

// One picture file made ready for the image list, or why it could not be.
struct PreparedPicture {
    QImage image;   // 70 by 70, transparent pixels light grey; null on failure
    QString error;  // a sentence naming the file; empty on success
    bool ok() const { return error.isEmpty(); }
};

// Loads path as a picture (the format is told by the content, so a misnamed
// file loads too), turns it the right way up when it carries an orientation,
// and prepares it for the list: Utility_imageResize to 70 by 70 (the proportions
// are not kept), then Utility_removeTransparentColor. A JPEG much larger
// than 70 by 70 is decoded at a reduced size first, still at least twice the
// target on each side, so that the bicubic step has detail to work from.
PreparedPicture Utility_preparePictureFile(const QString& path);

// Prepares the first limit files (all when limit is negative) in parallel,
// results in the order of files. Every file is attempted; the caller decides
// what a failure means for the files after it.
QList<PreparedPicture> Utility_preparePictureFiles(const QStringList& files, int limit = -1);

// The reduced size a JPEG of stored is decoded at, or stored itself when
// decoding smaller would lose detail the 70 by 70 result needs.
QSize Utility_reducedDecodeSize(QSize stored);

// True when any of the 40 products, enabled or not, shows image number index.
bool ZornImages_isImageUsed(const ProductLibrary& library, int index);

// Removes image index from images and renumbers the products that pointed
// past it, so that every product keeps its picture. The caller has checked
// that no product uses index.
void ZornImages_removeImage(ProductLibrary& library, ProductImageList& images, int index);
