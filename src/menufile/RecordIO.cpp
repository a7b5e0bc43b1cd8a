// Moving one record between memory and a device as a single block.
#include "menufile/RecordIO.h"

#include <QIODevice>

// One call per record rather than one per byte: the device buffers either way,
// and a short transfer still leaves exactly the bytes that were moved.
bool Utility_fileWriteRecord(const void* data, uint16_t length, QIODevice& binaryWriter)
{
    if (length == 0)
        return true;
    return binaryWriter.write(static_cast<const char*>(data), length) == length;
}

bool Utility_fileReadRecord(void* data, uint16_t length, QIODevice& brFile)
{
    if (length == 0)
        return true;
    return brFile.read(static_cast<char*>(data), length) == length;
}
