// The default product pictures as pixels, generated at build time from src/menucore/menu/assets.
#pragma once

#include <cstdint>

inline constexpr int kDefaultImageSide = 70;
// Number of pictures, in product order.
extern const int kDefaultImageCount;
// Each picture row by row, one 0xffRRGGBB word per pixel (QImage::Format_RGB32).
extern const uint32_t kDefaultImagePixels[][kDefaultImageSide * kDefaultImageSide];
