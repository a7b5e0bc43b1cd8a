// Test helpers for menu files: documents on the heap, a recording sink, byte patches.
#pragma once

#include "images/ProductImageList.h"
#include "menu/ZornMenus.h"
#include "menufile/MenuFile.h"
#include "menufile/FilePath.h"
#include "menufile/MessageSink.h"
#include "menufile/PreviousCopy.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MenuFileFixture {

// Accepts budget bytes in all, then refuses: a disk that fills up.
class FillingDevice : public QBuffer {
public:
    explicit FillingDevice(qint64 budget) : budget_(budget) {}

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 accepted = std::min(length, budget_);
        if (accepted <= 0)
            return -1;
        budget_ -= accepted;
        return QBuffer::writeData(data, accepted);
    }

private:
    qint64 budget_;
};

struct RecordedMessage {
    QString text;
    QString caption;
    MessageIcon icon;
    bool operator==(const RecordedMessage&) const = default;
};

// Keeps every message in the order shown.
class RecordingSink : public MessageSink {
public:
    void showMessage(const QString& text, const QString& caption, MessageIcon icon) override
    {
        messages.append({text, caption, icon});
    }
    QList<RecordedMessage> messages;
};

// Sends every message, NUL-terminated, down a pipe: a child's messages to the test.
class PipeSink : public MessageSink {
public:
    explicit PipeSink(int fd) : fd_(fd) {}
    void showMessage(const QString& text, const QString&, MessageIcon) override
    {
        const QByteArray bytes = text.toUtf8() + '\0';
        [[maybe_unused]] const ssize_t put = ::write(fd_, bytes.constData(), std::size_t(bytes.size()));
    }

private:
    int fd_;
};

// A document whose records live on the heap: the library alone is 418866 bytes.
// The records start all zero.
struct TestMenu {
    std::unique_ptr<ProductLibrary> library = std::make_unique<ProductLibrary>();
    std::unique_ptr<ProductGroups_Tag> groups = std::make_unique<ProductGroups_Tag>();
    ProductImageList images;

    MenuDocument document() { return {*library, *groups, images}; }
};

inline std::unique_ptr<TestMenu> makeDefaultMenu()
{
    auto menu = std::make_unique<TestMenu>();
    ZornMenus_loadDefaultMenu(*menu->library, *menu->groups, menu->images);
    return menu;
}

inline std::unique_ptr<TestMenu> copyOf(const TestMenu& menu)
{
    auto copy = std::make_unique<TestMenu>();
    *copy->library = *menu.library;
    *copy->groups = *menu.groups;
    copy->images = menu.images;
    return copy;
}

template <typename Record>
QByteArray bytesOf(const Record& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof(Record));
}

// The menu as writeMenuRecords lays it out, without a file; empty on failure.
inline QByteArray writtenBytes(TestMenu& menu)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return writeMenuRecords(buffer, menu.document()) ? buffer.data() : QByteArray();
}

// Appends what fd gives to bytes: up to its end, or on a descriptor that does
// not block, what it holds now. The test's children report through pipes.
inline void appendRead(int fd, QByteArray& bytes)
{
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, got);
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Leaves what an in-place save that did not finish leaves: a copy of content
// as the previous content of the file at path (which must exist), made by the
// writer's own code; its path, or empty when none could be made.
inline QString leaveCopy(const QString& path, const QByteArray& content)
{
    const QByteArray name = FilePath_bytes(path);
    char* real = ::realpath(name.constData(), nullptr);
    struct stat info {};
    if (!real || ::stat(name.constData(), &info) != 0) {
        std::free(real);
        return QString();
    }
    const QByteArray realPath(real);
    std::free(real);
    // The content, from a file of its own behind a descriptor.
    char scratch[] = "/tmp/leave-copy-XXXXXX";
    const int fd = ::mkstemp(scratch);
    if (fd < 0)
        return QString();
    ::unlink(scratch);
    const bool put = ::write(fd, content.constData(), std::size_t(content.size())) == content.size();
    QString why;
    const PreviousCopy::Copy copy = put ? PreviousCopy::make(realPath, fd, info, why) : PreviousCopy::Copy();
    ::close(fd);
    return copy.isValid() ? FilePath_fromBytes(copy.path()) : QString();
}

template <typename T>
T valueAt(const QByteArray& file, qsizetype position)
{
    Q_ASSERT(position >= 0 && position + qsizetype(sizeof(T)) <= file.size());
    T value;
    std::memcpy(&value, file.constData() + position, sizeof(T));
    return value;
}

template <typename T>
void setValueAt(QByteArray& file, qsizetype position, T value)
{
    Q_ASSERT(position >= 0 && position + qsizetype(sizeof(T)) <= file.size());
    std::memcpy(file.data() + position, &value, sizeof(T));
}

inline MenuFileHeader headerOf(const QByteArray& file)
{
    return valueAt<MenuFileHeader>(file, 0);
}

// Flips bits of one byte, leaving the record's CRC as it was.
inline void patchByte(QByteArray& file, qsizetype position, uint8_t mask = 0xFF)
{
    setValueAt<uint8_t>(file, position, valueAt<uint8_t>(file, position) ^ mask);
}

// Recomputes the CRC of the record of length bytes at recordOffset.
inline void resealRecord(QByteArray& file, qsizetype recordOffset, uint16_t length)
{
    Q_ASSERT(recordOffset >= 0 && recordOffset + length <= file.size());
    setValueAt<uint16_t>(file, recordOffset, MenuFileLayout::recordCrc(file.constData() + recordOffset, length));
}

// The same menu as a file of the earlier revision: a 332-byte header and no lane
// record. current must be laid out as the writer does it (lane, then groups, last).
inline QByteArray earlierRevisionOf(const QByteArray& current)
{
    const MenuFileHeader header = headerOf(current);
    const int imageCount = valueAt<uint8_t>(current, header.configurationOffset + 2);
    const qsizetype shift = MenuFileLayout::kHeaderSize - MenuFileLayout::kEarlierHeaderSize;

    MenuFileHeader earlier = header;
    earlier.configurationOffset -= shift;
    for (uint32_t& offset : earlier.productOffsets)
        if (offset != 0)
            offset -= shift;
    for (int j = 0; j < imageCount; ++j)
        earlier.imageOffsets[j] -= shift;
    earlier.groupsOffset = header.laneRecordOffset - shift;

    QByteArray file = bytesOf(earlier).left(MenuFileLayout::kEarlierHeaderSize);
    file += current.mid(MenuFileLayout::kHeaderSize, header.laneRecordOffset - MenuFileLayout::kHeaderSize);
    file += current.mid(header.groupsOffset, sizeof(ProductGroups_Tag));
    resealRecord(file, 0, MenuFileLayout::kEarlierHeaderSize);
    return file;
}

// CRC-16/MODBUS worked out bit by bit (reflected polynomial 0xA001, start
// 0xFFFF), independent of the table the program uses.
inline uint16_t referenceCrc16(const char* data, qsizetype size)
{
    uint16_t crc = 0xFFFF;
    for (qsizetype n = 0; n < size; ++n) {
        crc ^= static_cast<uint8_t>(data[n]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

// A record as it must lie in a file: its bytes with the CRC of all but the
// first two stored in those two.
inline QByteArray sealed(QByteArray record)
{
    const uint16_t crc = referenceCrc16(record.constData() + 2, record.size() - 2);
    std::memcpy(record.data(), &crc, sizeof crc);
    return record;
}

template <typename Record>
void seal(Record& record)
{
    const QByteArray bytes = sealed(bytesOf(record));
    std::memcpy(&record, bytes.constData(), sizeof(Record));
}

// The names of the all-recipes group (group index 0), as every written file holds them.
inline const QStringList& expectedAllRecipesNames()
{
    static const QStringList names{
        QStringLiteral("ALL RECIPE"),       QStringLiteral("TOUTE RECETTE"),  QStringLiteral("TOUTE RECETTE"),
        QStringLiteral("TODAS LAS RECETAS"), QStringLiteral("TODA RECEITAS"), QStringLiteral("ALLE REZEP"),
        QStringLiteral("VARJE RECEPT"),     QStringLiteral(u"ВСЕ РЕЦЕПТЫ"),    QStringLiteral("TUTTE LE RICETTE"),
        QStringLiteral(u"すべてのレシピ"),
    };
    return names;
}

// Sets the all-recipes names into a groups record the way the layout stores
// them: UTF-8 and a NUL, the rest of each 28-byte field zero.
inline void putExpectedAllRecipesNames(ProductGroups_Tag& groups)
{
    for (int language = 0; language < kLanguageCount; ++language) {
        const QByteArray utf8 = expectedAllRecipesNames().at(language).toUtf8();
        Q_ASSERT(utf8.size() < kGroupNameWidth);
        std::memset(groups.groupName[language][0], 0, kGroupNameWidth);
        std::memcpy(groups.groupName[language][0], utf8.constData(), std::size_t(utf8.size()));
    }
}

// What a picture becomes after a trip through the file's 5-bit channels.
inline QImage quantized(const QImage& image)
{
    QImage result = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            row[x] = qRgb(qRed(row[x]) & 0xF8, qGreen(row[x]) & 0xF8, qBlue(row[x]) & 0xF8);
    }
    return result;
}

} // namespace MenuFileFixture
