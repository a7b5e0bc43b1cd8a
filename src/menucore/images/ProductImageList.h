// The product image list: at most 40 pictures of 70 by 70 pixels, 24-bit colour.
#pragma once

#include <QImage>
#include <QList>

class ProductImageList {
public:
    static constexpr int kCapacity = 40;
    static constexpr int kSide = 70;

    int count() const { return int(images_.size()); }
    bool isEmpty() const { return images_.isEmpty(); }
    bool isFull() const { return count() >= kCapacity; }

    // The picture at position index (its number); index must be valid.
    const QImage& at(int index) const { return images_.at(index); }
    const QList<QImage>& images() const { return images_; }

    // Appends a picture, scaled to 70 by 70 when it is another size and held
    // opaque (RGB32). Returns false, and adds nothing, when the list is full.
    bool add(const QImage& image);
    void removeAt(int index);
    void clear() { images_.clear(); }

    // The form every picture in the list has: 70 by 70, opaque RGB32.
    static QImage normalized(const QImage& image);

private:
    QList<QImage> images_;
};
