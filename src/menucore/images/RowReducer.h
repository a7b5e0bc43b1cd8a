// Averaging a picture's rows, as a decoder gives them, into a small picture for the bicubic step.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

// Sums the pixels of a picture into boxes of whole pixels, factor by factor
// source pixels, so that a picture of any size is held as at most twice
// minimumSide by twice minimumSide boxes while it is read. A side shorter
// than 2 * minimumSide is not reduced at all. Colours are weighted by their
// alpha, as the bicubic step weights them, so a transparent pixel's colour
// never shows; the box of the last column (row) may hold fewer pixels, and
// is the average of those it holds. (A picture so large that a box would
// hold more than 66051 pixels, whose sums would not fit 32 bits, is held in
// more boxes.)
class RowReducer {
public:
    RowReducer(QSize source, int minimumSide);

    QSize source() const { return source_; }
    QSize reduced() const { return reduced_; }

    // count pixels of source row y, straight RGBA bytes in memory order: the
    // first at column x0, each next one step columns further on (the passes
    // of an interlaced picture). Rows may come in any order, and more than
    // once for the same pixels only if the decoder repeats them.
    void addRow(int y, const uint8_t* rgba, int count, int x0 = 0, int step = 1);

    // The boxes as a picture, RGBA8888 with straight alpha.
    QImage image() const;

private:
    QSize source_;
    QSize reduced_;
    int factorX_ = 1;
    int factorY_ = 1;
    // r * a, g * a, b * a, a for every box, row after row.
    std::vector<uint32_t> sums_;
};
