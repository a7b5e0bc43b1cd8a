// The file's 16-bit pixel word and the preparation of product pictures.
#include "images/Pixels.h"

// The resizer is private to this file: static linkage keeps its symbols out of
// the library's interface.
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

#include <algorithm>

namespace {

constexpr int kCleanedArea = 70;

} // namespace

QImage Utility_imageResize(const QImage& image, uint16_t width, uint16_t height)
{
    QImage target(width, height, QImage::Format_RGBA8888);
    // Fully transparent until the filter has written every pixel; a failed
    // resize leaves it so.
    target.fill(Qt::transparent);
    if (image.isNull() || target.isNull())
        return target.convertToFormat(QImage::Format_ARGB32);

    // Straight (non-premultiplied) RGBA in memory order, as the filter takes it.
    // Naming the alpha channel makes the filter weight colours by alpha, so
    // the colour of a fully transparent pixel never bleeds into its neighbours.
    const QImage source = image.convertToFormat(QImage::Format_RGBA8888);
    const int ok = stbir_resize_uint8_generic(
        source.constBits(), source.width(), source.height(), static_cast<int>(source.bytesPerLine()),
        target.bits(), target.width(), target.height(), static_cast<int>(target.bytesPerLine()),
        4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR, nullptr);
    if (!ok)
        target.fill(Qt::transparent);
    return target.convertToFormat(QImage::Format_ARGB32);
}

void Utility_removeTransparentColor(QImage& image)
{
    if (!image.hasAlphaChannel())
        return;
    // A palette or alpha-only image cannot hold the grey in place.
    const QPixelFormat::ColorModel model = image.pixelFormat().colorModel();
    if (model == QPixelFormat::Indexed || model == QPixelFormat::Alpha)
        image.convertTo(QImage::Format_ARGB32);

    const QColor grey(200, 200, 200);
    const int width = std::min(image.width(), kCleanedArea);
    const int height = std::min(image.height(), kCleanedArea);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            if (qAlpha(image.pixel(x, y)) == 0)
                image.setPixelColor(x, y, grey);
        }
    }
}
