// Moving one record between memory and a buffered device at its current position.
#pragma once

#include <cstdint>

class QIODevice;

// True when all length bytes were written; bytes written before a failure stay.
bool Utility_fileWriteRecord(const void* data, uint16_t length, QIODevice& binaryWriter);
// True when all length bytes were read; on a short read the bytes read so far
// are in data and the rest of it is unchanged.
bool Utility_fileReadRecord(void* data, uint16_t length, QIODevice& brFile);
