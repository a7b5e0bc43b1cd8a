// The file's 16-bit pixel word and the preparation of product pictures.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>

// Red in bits 0..4, green 5..9, blue 10..14, bit 15 zero; alpha is ignored.
// Both conversions run for every pixel of every picture a file carries, so
// they are inline: the loops over a picture then compile to straight code.
inline uint16_t Utility_convertToZornPixelFormat(QRgb pixel)
{
    return static_cast<uint16_t>((qRed(pixel) >> 3) | ((qGreen(pixel) >> 3) << 5) | ((qBlue(pixel) >> 3) << 10));
}
// Opaque colour of a pixel word, each channel a multiple of 8.
inline QRgb Utility_convertZornPixelToColor(uint16_t value)
{
    return qRgb((value & 31) << 3, ((value >> 5) & 31) << 3, ((value >> 10) & 31) << 3);
}

// The whole of image scaled to width by height with a bicubic filter that
// weights by alpha; the result is ARGB32, image is not changed. A null image
// gives a fully transparent result.
QImage Utility_imageResize(const QImage& image, uint16_t width, uint16_t height);

// Turns every fully transparent pixel of the top-left 70 by 70 into opaque
// light grey (200, 200, 200). An image without alpha channel is left alone; a
// palette or alpha-only image becomes ARGB32, any other keeps its format.
void Utility_removeTransparentColor(QImage& image);
