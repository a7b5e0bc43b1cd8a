// How the reader's fuzz target turns one input into a menu file, and its seeds.
#pragma once

#include <QString>

#include <cstdint>

// The first byte of every input selects what happens to the rest, which is the
// file. Mutations flip these bits as freely as any other, so every mode stays in play.
namespace FuzzMode {
// Before the read, recompute the CRC of every record the header points to and
// then the header's own, so that mutated records get past the CRC checks.
inline constexpr uint8_t kReseal = 0x01;
// With kReseal: seal the header as the earlier revision (332 bytes, no lanes).
inline constexpr uint8_t kEarlier = 0x02;
// Bits 2 and 3: how the writer meets the file when the menu is written back
// (a new file, one to replace, one with two names written in place, and that
// with a copy an unfinished save left while another writer holds the lock).
inline constexpr int kWriterPathShift = 2;
// The high four bits, modulo 10, are the input language in which the writer
// checks the group names when it writes the menu back out.
inline constexpr int kLanguageShift = 4;
inline int inputLanguage(uint8_t mode) { return (mode >> kLanguageShift) % 10; }
} // namespace FuzzMode

// Writes the seed corpus into folder (created when missing): menus the writer
// makes, most with one image so that mutations land on the header and the
// records rather than on pixels, the earlier revision of one, and a few short
// files, each behind a mode byte. Returns the number of files written, 0 on failure.
int FuzzReader_writeSeeds(const QString& folder);
