// Moving one record between memory and a buffered device at its current position,
// and whole files through pipes and devices that cannot seek.
#pragma once

#include <QByteArray>

#include <cstdint>

class QIODevice;

// True when all length bytes were written; bytes written before a failure stay.
bool Utility_fileWriteRecord(const void* data, uint16_t length, QIODevice& binaryWriter);
// True when all length bytes were read; on a short read the bytes read so far
// are in data and the rest of it is unchanged.
bool Utility_fileReadRecord(void* data, uint16_t length, QIODevice& brFile);

// How a transfer through a file descriptor ended.
enum class StreamOutcome { Complete, TooLarge, TimedOut, Failed };

// Reads fd to its end, keeping at most maxBytes: one byte more ends the read
// with TooLarge. The descriptor may be non-blocking; whenever nothing arrives for
// waitMs milliseconds the read ends with TimedOut, so a pipe whose writer never
// comes cannot hold the caller. Failed leaves errno's value in errorCode.
StreamOutcome Utility_readStream(int fd, qint64 maxBytes, int waitMs, QByteArray& bytes, int& errorCode);
// Writes all of bytes to fd, waiting at most waitMs for each step of progress.
StreamOutcome Utility_writeStream(int fd, const QByteArray& bytes, int waitMs, int& errorCode);
