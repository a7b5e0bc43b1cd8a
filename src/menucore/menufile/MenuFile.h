// Writing and reading menu files (.cbr) of the current and the earlier revision.
#pragma once

#include "menu/MenuRecords.h"
#include "menufile/Crc16.h"
#include "menufile/FileSave.h"

#include <QByteArrayView>
#include <QString>
#include <cstring>

class MessageSink;
struct ReadProblem;
class QIODevice;
class ProductImageList;

// The records and the image list that one write or read works on.
struct MenuDocument {
    ProductLibrary& library;
    ProductGroups_Tag& groups;
    ProductImageList& images;
};

// File layout of the current revision with imageCount images.
namespace MenuFileLayout {
inline constexpr uint32_t kHeaderSize = 336;
inline constexpr uint32_t kEarlierHeaderSize = 332;
inline constexpr uint32_t kConfigurationOffset = 336;
inline constexpr uint32_t productOffset(int slot) { return 352 + 640 * uint32_t(slot); }
inline constexpr uint32_t imageOffset(int image) { return 25952 + 9818 * uint32_t(image); }
inline constexpr uint32_t laneRecordOffset(int imageCount) { return imageOffset(imageCount); }
inline constexpr uint32_t groupsOffset(int imageCount) { return imageOffset(imageCount) + 194; }
inline constexpr uint32_t fileSize(int imageCount) { return groupsOffset(imageCount) + 2292; }
static_assert(fileSize(1) == 38256 && fileSize(40) == 421158);
// No menu file is longer: the reader never takes more of any input.
inline constexpr uint32_t kLargestFileSize = fileSize(kMaxImageCount);

// Every record keeps in its first two bytes the CRC-16 of all the bytes after them.
inline uint16_t recordCrc(const void* record, uint16_t length)
{
    return Utility_getCRC16(static_cast<const char*>(record) + 2, uint16_t(length - 2));
}
inline uint16_t storedCrc(const void* record)
{
    uint16_t crc;
    std::memcpy(&crc, record, sizeof crc);
    return crc;
}
} // namespace MenuFileLayout

// The first user group (1 to 7) with no name in the input language, or 0.
int MenuFile_emptyGroupName(const ProductGroups_Tag& groups, int inputLanguage);
// True, after showing "Can not save file. Group n name is empty!", when a user
// group has no name in the input language.
bool isAnyGroupNameEmpty(const ProductGroups_Tag& groups, int inputLanguage, MessageSink& messages);

// Writes every record of the menu to a seekable device opened for writing, header
// last at position 0; stops at the first short write. Refuses, before changing
// anything, an image list that is empty or holds more than 40 pictures. Returns
// whether every record was written; the document changes as far as it got.
bool writeMenuRecords(QIODevice& device, MenuDocument document);

// The whole menu file laid out in memory: every record with its CRC, header
// first; empty when the image list is empty or holds more than 40 pictures.
QByteArray MenuFile_layOut(MenuDocument document);

// What MenuFile_save refuses in the menu before anything is opened: a user
// group without a name in the input language (EmptyGroupName), an image list
// that is empty or holds more than 40 pictures (ImageCount); None otherwise.
FileProblem MenuFile_refusal(MenuDocument document, int inputLanguage, const QString& fileName);

// Writes the whole menu to fileName as FileSave_write puts bytes at a path
// (see FileSave.h), after refusing, before anything is opened, a user group
// without a name in the input language (EmptyGroupName) and an image list
// that is empty or holds more than 40 pictures (ImageCount). The records'
// CRCs, the header and the image count are those of the file once it is
// written; a failed save leaves the document as it was.
FileProblem MenuFile_save(const QString& fileName, MenuDocument document, int inputLanguage,
                          DashIs dash = DashIs::AFileName);

// MenuFile_save, telling the user through messages: every problem that has a
// message of its own is shown; the others (a failed write that leaves the
// previous file as it was, an empty image list) return false without a
// message, MenuFile_writeFailure() telling why.
bool writeMenuFile(const QString& fileName, MenuDocument document, int inputLanguage, MessageSink& messages);

// Why the last writeMenuFile of this thread failed without a message ("File too
// large", ...); empty after a success or a failure with a message.
QString MenuFile_writeFailure();

// How long a save waits for another writer of the same file; 10 seconds unless
// set otherwise.
void MenuFile_setLockWait(int milliseconds);

// The copy of fileName's previous content that an in-place save made and did
// not remove, because the writer ended before the new content was complete:
// its path, or empty when there is none.
QString MenuFile_backupOf(const QString& fileName);

// How long a read from or a write to a pipe or a device waits for the other end
// to move any data before it gives up; 10 seconds unless set otherwise.
int MenuFile_streamWait();
void MenuFile_setStreamWait(int milliseconds);

// Reads a menu file of either revision into the document, in place. The input
// (a regular file, or a FIFO, a pipe or a character device, within the stream
// wait) is read once, and only as far as the longest menu file goes: a record
// the header places beyond that is not there to read. Other kinds of file are
// refused with a message.
bool readMenuFile(const QString& fileName, MenuDocument document, MessageSink& messages);
// readMenuFile without a message: what went wrong, if anything, as a value
// (ReadProblem_text gives the message the reader shows).
ReadProblem MenuFile_read(const QString& fileName, MenuDocument document);
// Reads the menu from bytes already in memory (at most the largest menu
// file's worth of them), as readMenuFile reads a file's.
ReadProblem MenuFile_readBytes(QByteArrayView bytes, MenuDocument document);
// Reads a file of the earlier revision (332-byte header, no lane record).
bool readMenuFile1(const QString& fileName, MenuDocument document, MessageSink& messages);

// What the user is told about a failed readMenuFile(fileName) besides the
// reader's own message: where the reader said nothing (readerSaidWhy false),
// "Can not open file. Reading <file> failed: <reason>." with the reason that
// MenuFileMap_explainFailure gives (as cbrtool verify does); and where an
// in-place save that did not finish left a copy of the file's previous content
// (MenuFile_backupOf), where that copy is. Empty when there is nothing to add.
// (Made in menufile/MenuFileMap.cpp, beside the explanation it gives.)
QString MenuFile_readFailureNote(const QString& fileName, bool readerSaidWhy);
