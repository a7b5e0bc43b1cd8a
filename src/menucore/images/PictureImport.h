// Bringing picture files into the product image list: load, orient, scale to 70 by 70, grey out transparency.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ProductImageList;
struct ProductLibrary;

// One picture file made ready for the image list, or why it could not be.
struct PreparedPicture {
    QImage image;   // 70 by 70, transparent pixels light grey; null on failure
    QString error;  // a sentence naming the file; empty on success
    bool cancelled = false; // not finished because the caller stopped the preparation
    bool ok() const { return error.isEmpty(); }
};

// Loads path as a picture (the format is told by the content, so a misnamed
// file loads too), turns it the right way up when it carries an orientation,
// and prepares it for the list: Utility_imageResize to 70 by 70 (the proportions
// are not kept), then Utility_removeTransparentColor.
//
// PNG, JPEG, GIF and uncompressed BMP files are read row by row and never held whole: each row is
// summed into boxes of whole pixels, at least 280 of them on a side (a side
// shorter than 560 pixels is kept as it is), and the bicubic step works from
// those boxes; a JPEG much larger than 70 by 70 is decoded at a reduced size
// first, still at least twice the target on each side. So memory does not
// grow with a picture's pixels; up to 100 megapixels are taken. Other kinds
// (run-length coded BMP) are read whole by the toolkit, within a budget of
// memory.
PreparedPicture Utility_preparePictureFile(const QString& path);

// Prepares the first limit files (all when limit is negative) in parallel,
// results in the order of files. Every file is attempted; the caller decides
// what a failure means for the files after it.
QList<PreparedPicture> Utility_preparePictureFiles(const QStringList& files, int limit = -1);

// How far the preparation of several files has come.
struct PicturesProgress {
    int files = 0;       // being prepared
    int filesDone = 0;   // of them, prepared or refused
    double fraction = 0; // of all the work, 0 to 1
};
// Told the progress on the thread that prepares the files (so it may repaint
// a window there); returning false stops the preparation.
using PicturesProgressCallback = std::function<bool(const PicturesProgress&)>;

// As above, while progress is told how far it has come, at least every
// intervalMs and once more at the end. When progress returns false the
// files still being read stop within a row or two and, with those not
// begun, come back cancelled (with an error saying the adding was stopped);
// the ones finished before are kept.
QList<PreparedPicture> Utility_preparePictureFiles(const QStringList& files, int limit,
                                                   const PicturesProgressCallback& progress, int intervalMs = 50);

// A picture that must be exactly of the size required (a menu's own
// pictures, 70 by 70), from its bytes: the size its header declares is
// known first, and a picture of another size is not decoded at all.
struct SizedPicture {
    QImage image;  // the picture when it is of the size required and could be decoded; null otherwise
    QSize declared; // the size its header declares; invalid when it is not a picture that can be read
};
SizedPicture Utility_readPictureOfSize(const QByteArray& bytes, QSize required);

// The reduced size a JPEG of stored is decoded at, or stored itself when
// decoding smaller would lose detail the 70 by 70 result needs.
QSize Utility_reducedDecodeSize(QSize stored);

// True when any of the 40 products, enabled or not, shows image number index.
bool ZornImages_isImageUsed(const ProductLibrary& library, int index);

// Removes image index from images and renumbers the products that pointed
// past it, so that every product keeps its picture. The caller has checked
// that no product uses index.
void ZornImages_removeImage(ProductLibrary& library, ProductImageList& images, int index);
