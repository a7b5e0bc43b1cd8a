// Averaging a picture's rows, as a decoder gives them, into a small picture for the bicubic step.
#include "images/RowReducer.h"

#include <algorithm>

namespace {

// Each of a box's sums grows by at most 255 * 255 = 65025 per pixel, and 66051 * 65025 =
// 4294966275 still fits below 2^32.
constexpr qint64 kMaximumBoxPixels = 0xFFFFFFFFu / (255 * 255);

// The division rounds down, so a side yields at least minimumSide boxes: 1000 over 300 gives
// factor 3 and 334 boxes, while 599 over 300 gives 1. The inner max keeps a minimumSide of 0 from
// dividing by zero, the outer one keeps a short side at factor 1.
int factorFor(int side, int minimumSide)
{
    return std::max(1, side / std::max(1, minimumSide));
}

} // namespace

RowReducer::RowReducer(QSize source, int minimumSide)
    : source_(source)
    , factorX_(factorFor(source.width(), minimumSide))
    , factorY_(factorFor(source.height(), minimumSide))
{
    if (source.width() <= 0 || source.height() <= 0) {
        // A default QSize is -1 by -1, so addRow refuses every row, and image() finds reduced_
        // empty and returns a null picture.
        source_ = QSize();
        return;
    }
    // A box's sums must fit 32 bits: at most 66051 pixels of 255 * 255.
    while (qint64(factorX_) * factorY_ > kMaximumBoxPixels) {
        // The larger factor is halved, rounding up so that it never reaches 0: boxes of 400 by 200
        // (80000 pixels) become 200 by 200.
        if (factorX_ >= factorY_)
            factorX_ = (factorX_ + 1) / 2;
        else
            factorY_ = (factorY_ + 1) / 2;
    }
    // Rounded up so that leftover pixels get a box: 1000 columns by 3 make 334 boxes, the last
    // holding one column.
    reduced_ = QSize((source.width() + factorX_ - 1) / factorX_, (source.height() + factorY_ - 1) / factorY_);
    sums_.assign(size_t(reduced_.width()) * size_t(reduced_.height()) * 4, 0);
}

void RowReducer::addRow(int y, const uint8_t* rgba, int count, int x0, int step)
{
    if (y < 0 || y >= source_.height() || x0 < 0 || step <= 0)
        return;
    // The number of columns x0, x0 + step and so on that lie inside the picture: width 10, x0 4
    // and step 8 leave one. An x0 past the edge gives zero or less, and the loop does not run.
    count = std::min(count, (source_.width() - x0 + step - 1) / step);
    uint32_t* boxes = sums_.data() + size_t(y / factorY_) * size_t(reduced_.width()) * 4;
    // The pixels of one box are summed in registers before its sums are
    // touched: a box is factorX_ pixels wide, and rows of wide pictures are
    // long.
    int x = x0;
    int i = 0;
    while (i < count) {
        // A step wider than a box skips boxes, so the box is worked out anew from x each time. Its
        // first pixel always lies before boxEnd, so each turn moves on.
        const int box = x / factorX_;
        const int boxEnd = (box + 1) * factorX_;
        uint32_t r = 0, g = 0, b = 0, a = 0;
        for (; i < count && x < boxEnd; ++i, x += step) {
            const uint8_t* p = rgba + size_t(i) * 4;
            const uint32_t alpha = p[3];
            r += uint32_t(p[0]) * alpha;
            g += uint32_t(p[1]) * alpha;
            b += uint32_t(p[2]) * alpha;
            a += alpha;
        }
        uint32_t* sums = boxes + size_t(box) * 4;
        sums[0] += r;
        sums[1] += g;
        sums[2] += b;
        sums[3] += a;
    }
}

QImage RowReducer::image() const
{
    if (reduced_.isEmpty())
        return {};
    QImage image(reduced_, QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    for (int by = 0; by < reduced_.height(); ++by) {
        const int rows = std::min(factorY_, source_.height() - by * factorY_);
        uint8_t* out = image.scanLine(by);
        const uint32_t* sums = sums_.data() + size_t(by) * size_t(reduced_.width()) * 4;
        for (int bx = 0; bx < reduced_.width(); ++bx, sums += 4, out += 4) {
            const int columns = std::min(factorX_, source_.width() - bx * factorX_);
            const uint64_t pixels = uint64_t(rows) * uint64_t(columns);
            const uint64_t alpha = sums[3];
            if (alpha == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // Dividing by the alpha sum, not the pixel count, undoes the weighting: red 200 at
            // alpha 255 beside a fully transparent pixel gives 51000 / 255 = 200. Adding half the
            // divisor rounds to nearest.
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t((sums[c] + alpha / 2) / alpha);
            // Alpha is averaged over all pixels of the box, so the same pair gives (255 + 1) / 2 =
            // 128. The cap matters when rows were added more than once and the sum exceeds 255 per
            // pixel.
            out[3] = uint8_t(std::min<uint64_t>(255, (alpha + pixels / 2) / pixels));
        }
    }
    return image;
}
