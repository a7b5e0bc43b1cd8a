// The picture decoders' fuzz target: every input starts with a mode byte, the
// picture's bytes follow it.
#pragma once

#include <QString>

#include <cstdint>

namespace FuzzPictureMode {
// Bit 0 set: the bytes are taken as a menu's own picture, which must be 70 by
// 70 (Utility_readPictureOfSize); clear: as a picture file being added to the
// image list (Utility_preparePictureFiles), through a real file.
inline constexpr uint8_t kOfSize = 0x01;
} // namespace FuzzPictureMode

// Writes the seed pictures (small PNG, interlaced-free and paletted, baseline
// and progressive JPEG, BMP of several depths, GIF), each under both modes,
// into folder; returns how many were written.
int FuzzPictures_writeSeeds(const QString& folder);
