// Fuzz target for the menu file reader: any bytes, read as a file into a fresh
// document, then explained, written back through a real file and read again.
#include "FuzzReader.h"

#include "menu/FreshDocument.h"
#include "menufile/FilePath.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuFile.h"
#include "menufile/MenuInput.h"
#include "menufile/MessageSink.h"
#include "menufile/PreviousCopy.h"
#include "text/NameText.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __linux__
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "fuzz_reader: %s\n", what);
    std::abort();
}

// A read stops at its first failure, so it may show one message at most; a
// second one is a fault worth a crash report.
class AtMostOneMessage : public MessageSink {
public:
    void showMessage(const QString& text, const QString& caption, MessageIcon) override
    {
        if (++count > 1) {
            std::fprintf(stderr, "second message in one operation:\n  %s\n  %s\n", qPrintable(first),
                         qPrintable(text));
            std::abort();
        }
        first = text;
        firstCaption = caption;
    }
    int count = 0;
    QString first;
    QString firstCaption;
};

// The reader takes a file name. The bytes go to one in-memory file per process,
// which the reader opens by the name /proc gives it, so parallel fuzzing
// processes never share one and none is left behind, however a process ends.
class ScratchFile {
public:
    ScratchFile()
    {
#ifdef __linux__
        fd_ = memfd_create("fuzz_reader.cbr", 0);
        if (fd_ >= 0) {
            name_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
            return;
        }
#endif
        if (!fallback_.open())
            fault("cannot create a scratch file");
        name_ = fallback_.fileName();
    }

    // Replaces the whole content of the file by bytes.
    void store(const QByteArray& bytes)
    {
#ifdef __linux__
        if (fd_ >= 0) {
            if (ftruncate(fd_, 0) != 0)
                fault("cannot empty the scratch file");
            for (qsizetype done = 0; done < bytes.size();) {
                const ssize_t n = pwrite(fd_, bytes.constData() + done, std::size_t(bytes.size() - done), done);
                if (n <= 0)
                    fault("cannot write the scratch file");
                done += n;
            }
            return;
        }
#endif
        if (!fallback_.resize(0) || !fallback_.seek(0) || fallback_.write(bytes) != bytes.size() || !fallback_.flush())
            fault("cannot write the scratch file");
    }

    const QString& name() const { return name_; }

private:
    int fd_ = -1;
    QTemporaryFile fallback_;
    QString name_;
};

// The folder the writer writes its real files into, one per process: in memory
// where the system has it. A process that crashed leaves its folder behind; the
// next one removes every folder whose process is gone.
class OutputFolder {
public:
    OutputFolder()
    {
        const QString shm = QStringLiteral("/dev/shm");
        const QDir parent(QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath());
        const QString prefix = QStringLiteral("fuzz_reader-");
        for (const QString& name : parent.entryList({prefix + QLatin1Char('*')}, QDir::Dirs)) {
            bool isNumber = false;
            const qint64 pid = name.mid(prefix.size()).toLongLong(&isNumber);
            if (isNumber && pid != QCoreApplication::applicationPid() && !processExists(pid))
                QDir(parent.filePath(name)).removeRecursively();
        }
        path_ = parent.filePath(prefix + QString::number(QCoreApplication::applicationPid()));
        if (!QDir().mkpath(path_))
            fault("cannot create the writer's folder");
    }
    ~OutputFolder() { QDir(path_).removeRecursively(); }

    const QString& path() const { return path_; }

private:
    static bool processExists(qint64 pid)
    {
#ifdef __linux__
        return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#else
        Q_UNUSED(pid);
        return true;
#endif
    }

    QString path_;
};

const OutputFolder& outputFolder()
{
    static const OutputFolder folder;
    return folder;
}

template <typename Record>
QByteArray bytesOf(const Record& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof(Record));
}

// Whether bytes are well-formed UTF-8 without a NUL, checked by hand rather than
// by the decoder under test: shortest forms only, no surrogates, at most U+10FFFF.
bool isWellFormedUtf8(const char* text, std::size_t length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < length;) {
        const unsigned char lead = s[i];
        std::size_t extra;
        uint32_t code;
        if (lead == 0)
            return false;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + extra >= length)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

template <std::size_t Width>
[[noreturn]] void nameFault(const char* what, const char (&field)[Width], const char (&stored)[Width])
{
    std::fprintf(stderr, "field: %s\nstored: %s\n", QByteArray(field, Width).toHex(' ').constData(),
                 QByteArray(stored, Width).toHex(' ').constData());
    fault(what);
}

// Decodes a stored name field and stores the text again: the text never holds
// a NUL, a well-formed name comes back byte for byte, and anything else comes
// back as a name that decodes to itself.
template <std::size_t Width>
void checkNameField(const char (&field)[Width])
{
    const QString text = Utility_convertUtf8ToUnicode(field);
    if (text.contains(QChar(0)))
        fault("a decoded name holds a NUL");
    const std::size_t length = qstrnlen(field, Width);

    char stored[Width];
    std::memset(stored, 0x5A, Width);
    Utility_setNameField(stored, text);
    const std::size_t storedLength = qstrnlen(stored, Width);
    if (storedLength >= Width)
        nameFault("a stored name fills its field without a NUL", field, stored);
    for (std::size_t k = storedLength; k < Width; ++k)
        if (stored[k] != 0)
            nameFault("a stored name leaves bytes behind its NUL", field, stored);
    if (isWellFormedUtf8(field, length) && length < Width
        && (storedLength != length || std::memcmp(stored, field, length) != 0))
        nameFault("a well-formed name does not come back byte for byte", field, stored);
    // A text too long for the field is cut at a character boundary.
    const QString again = Utility_convertUtf8ToUnicode(stored);
    const bool fits = text.toUtf8().size() < qsizetype(Width);
    if (fits ? again != text : !text.startsWith(again))
        nameFault("a stored name does not decode to what was stored", field, stored);

    // The shared 100-byte buffer always ends in a NUL and holds the start of the
    // text (malformed bytes come back as three bytes each, so a name may not fit).
    const char* shared = Utility_convertUnicodeToUtf8(text);
    if (qstrnlen(shared, kUtf8StringSize) >= std::size_t(kUtf8StringSize))
        fault("the shared buffer holds no NUL within its 100 bytes");
    if (!text.toUtf8().startsWith(QByteArray(shared)))
        fault("the shared buffer does not hold the start of the text");
}

void checkNames(const FreshDocument& document)
{
    for (const Product& product : document.library->products)
        for (const auto& name : product.name)
            checkNameField(name);
    for (const auto& language : document.groups->groupName)
        for (const auto& name : language)
            checkNameField(name);
}

// The group the writer must name in its refusal, found from the rule itself:
// the first user group 1..7 (no further than the count) whose name in language
// is empty; 0 for none.
int firstUnnamedGroup(const ProductGroups_Tag& groups, int language)
{
    for (int g = 1; g <= groups.groupCount && g <= kMaxUserGroups; ++g)
        if (groups.groupName[language][g][0] == '\0')
            return g;
    return 0;
}

// The writer changes only the header, the image count, the CRCs and the
// all-recipes names; every other byte is as the reader left it.
void checkWriterChangedOnlyItsFields(const QByteArray& libraryBefore, const QByteArray& groupsBefore,
                                     const FreshDocument& document)
{
    QByteArray library = bytesOf(*document.library);
    QByteArray groups = bytesOf(*document.groups);
    QByteArray expectedLibrary = libraryBefore;
    QByteArray expectedGroups = groupsBefore;
    auto take = [](QByteArray& expected, const QByteArray& actual, qsizetype at, qsizetype length) {
        expected.replace(at, length, actual.mid(at, length));
    };
    take(expectedLibrary, library, 0, sizeof(MenuFileHeader));
    const qsizetype configuration = offsetof(ProductLibrary, configuration);
    take(expectedLibrary, library, configuration, 3); // CRC and image count
    for (int slot = 0; slot < kProductCount; ++slot)
        take(expectedLibrary, library, offsetof(ProductLibrary, products) + slot * sizeof(Product), 2);
    take(expectedLibrary, library, offsetof(ProductLibrary, lanes), 2);
    take(expectedGroups, groups, 0, 2);
    for (int language = 0; language < kLanguageCount; ++language)
        take(expectedGroups, groups,
             offsetof(ProductGroups_Tag, groupName) + (language * kGroupIndexCount) * kGroupNameWidth,
             kGroupNameWidth);
    if (library != expectedLibrary || groups != expectedGroups)
        fault("the writer changed a field that is not its own");
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct stat statusOf(const QString& path)
{
    struct stat info {};
    if (::stat(FilePath_bytes(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

// The copies of the file at path that a save left.
std::size_t copiesLeft(const QString& path)
{
    const struct stat info = statusOf(path);
    if (info.st_mode == 0)
        return 0;
    PreviousCopy::Finder finder;
    return finder.copiesOf(FilePath_bytes(QFileInfo(path).canonicalFilePath()), info).size();
}

// How the writer meets the file it writes, from two bits of the mode byte.
enum class WriterPath {
    NewFile,      // no file there yet: made whole under its name
    Replace,      // a file with one name: replaced
    InPlace,      // a file with two names: written in place after a copy
    CopyAndLock,  // as InPlace, with a copy an unfinished save left, and another writer holding the lock first
};

// Writes the document the reader accepted and reads the result back: the
// records and the pictures must come back as they were written, through the
// writer path the mode selects.
void roundTrip(FreshDocument& document, int language, WriterPath path, ScratchFile& scratch)
{
    const QByteArray libraryBefore = bytesOf(*document.library);
    const QByteArray groupsBefore = bytesOf(*document.groups);
    const int unnamed = firstUnnamedGroup(*document.groups, language);

    const QDir folder(outputFolder().path());
    const QString target = folder.filePath(QStringLiteral("menu.cbr"));
    const QString second = folder.filePath(QStringLiteral("second.cbr"));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
    // Not a menu: a copy an unfinished save left is then the last complete content.
    const QByteArray previous("the previous content, not a menu");
    if (path != WriterPath::NewFile) {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(previous) != previous.size())
            fault("cannot write the previous file");
    }
    if ((path == WriterPath::InPlace || path == WriterPath::CopyAndLock)
        && ::link(FilePath_bytes(target).constData(), FilePath_bytes(second).constData()) != 0)
        fault("cannot give the previous file a second name");
    if (path == WriterPath::CopyAndLock) {
        const int fd = ::open(FilePath_bytes(target).constData(), O_RDONLY | O_CLOEXEC);
        QString why;
        const struct stat info = statusOf(target);
        if (fd < 0 || !PreviousCopy::make(FilePath_bytes(QFileInfo(target).canonicalFilePath()), fd, info, why).isValid())
            fault("cannot leave a copy as an unfinished save would");
        // Another writer holds the lock for longer than the wait: nothing changes.
        if (::flock(fd, LOCK_EX) != 0)
            fault("cannot lock the previous file");
        MenuFile_setLockWait(0);
        AtMostOneMessage busy;
        const bool written = writeMenuFile(target, document.view(), language, busy);
        MenuFile_setLockWait(10000);
        ::close(fd);
        if (written || contentOf(target) != previous || copiesLeft(target) != 1)
            fault("a save went on while another writer held the lock");
        if (unnamed == 0
            && (busy.count != 1 || !busy.first.contains(QLatin1String("is being saved by another program"))))
            fault("a save that did not get the lock did not say so");
        if (bytesOf(*document.library) != libraryBefore || bytesOf(*document.groups) != groupsBefore)
            fault("a save that did not get the lock changed the document");
    }
    AtMostOneMessage messages;
    const bool written = writeMenuFile(target, document.view(), language, messages);

    QByteArray file;
    if (unnamed != 0) {
        const QString refusal = QStringLiteral("Can not save file. Group %1 name is empty!").arg(unnamed);
        if (written || messages.count != 1 || messages.first != refusal || messages.firstCaption != "Warning...")
            fault("the writer did not refuse a group without a name as it should");
        if (path == WriterPath::NewFile ? QFile::exists(target) : contentOf(target) != previous)
            fault("the writer touched the file after refusing");
        if (bytesOf(*document.library) != libraryBefore || bytesOf(*document.groups) != groupsBefore)
            fault("the writer changed the document while refusing");
        // The records themselves still go out, through a buffer.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!writeMenuRecords(buffer, document.view()))
            fault("the writer refused a menu the reader accepted");
        file = buffer.data();
    } else {
        if (!written || messages.count != 0)
            fault("the writer refused a menu the reader accepted");
        file = contentOf(target);
        if (path == WriterPath::InPlace || path == WriterPath::CopyAndLock) {
            if (contentOf(second) != file)
                fault("the other name of a file written in place holds other bytes");
            if (statusOf(target).st_ino != statusOf(second).st_ino)
                fault("a file with two names was replaced rather than written in place");
        }
        if (copiesLeft(target) != 0)
            fault("a save that finished left a copy of the previous content");
        // Nothing but the file's own names is left in the folder.
        const qsizetype names = path == WriterPath::InPlace || path == WriterPath::CopyAndLock ? 2 : 1;
        if (folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size() != names)
            fault("a save left a file behind");
    }
    if (file.size() != qsizetype(MenuFileLayout::fileSize(document.images.count())))
        fault("the written file does not have the length of its images");
    checkWriterChangedOnlyItsFields(libraryBefore, groupsBefore, document);
    if (bytesOf(document.library->header) != file.left(sizeof(MenuFileHeader)))
        fault("the header in memory is not the header written");

    scratch.store(file);
    FreshDocument again;
    AtMostOneMessage messagesAgain;
    if (!readMenuFile(scratch.name(), again.view(), messagesAgain) || messagesAgain.count != 0)
        fault("a written menu does not read back");
    if (bytesOf(*again.library) != bytesOf(*document.library) || bytesOf(*again.groups) != bytesOf(*document.groups))
        fault("a written menu reads back to other records");
    if (again.images.images() != document.images.images())
        fault("a written menu reads back to other pictures");
}

// The rows of a full check of the same bytes give the reader's verdict: read
// or not, and the reader's own message where it showed one.
void checkRowsAgainstReader(const QString& name, bool read, const AtMostOneMessage& messages)
{
    static MenuInput input;
    if (input.load(name) != MenuInput::Outcome::Loaded)
        fault("the scratch file cannot be loaded as cbrtool loads it");
    if (input.size() < MenuFileLayout::kHeaderSize)
        return;
    const QList<RecordCheck> rows = MenuFileMap_checkAll(input);
    const MenuFileVerdict verdict = MenuFileMap_verdictOf(input, rows);
    if (verdict.read != read) {
        std::fprintf(stderr, "read %s, the rows say %s\n", read ? "succeeded" : "failed",
                     verdict.read ? "it reads" : qPrintable(verdict.message + verdict.reason));
        fault("the rows of a full check disagree with the reader");
    }
    if (!read && messages.count == 1 && verdict.message != messages.first) {
        std::fprintf(stderr, "reader: %s\nrows: %s\n", qPrintable(messages.first), qPrintable(verdict.message));
        fault("the rows of a full check give another message than the reader");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t mode = size > 0 ? data[0] : 0;
    QByteArray file = size > 0 ? QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)) : QByteArray();
    if (mode & FuzzMode::kReseal)
        MenuFileMap_reseal(file, mode & FuzzMode::kEarlier ? MenuRevision::Earlier : MenuRevision::Current);

    static ScratchFile scratch;
    scratch.store(file);

    FreshDocument document;
    AtMostOneMessage messages;
    const bool read = readMenuFile(scratch.name(), document.view(), messages);

    if (document.images.count() > kMaxImageCount)
        fault("more than 40 images in the list");
    if (document.images.count() > document.library->configuration.imageCount)
        fault("more images in the list than the file declares");

    // The explanation walks the file as the reader does: it finds a reason for
    // every failure, and none for a file that was read.
    const QString reason = MenuFileMap_explainFailure(scratch.name());
    const bool reasonFound = !reason.startsWith(QLatin1String("no reason found"));
    if (read == reasonFound) {
        std::fprintf(stderr, "read %s, explained as: %s\n", read ? "succeeded" : "failed", qPrintable(reason));
        fault("the explanation disagrees with the reader");
    }

    checkRowsAgainstReader(scratch.name(), read, messages);
    checkNames(document);

    if (read) {
        if (messages.count > 0)
            fault("a successful read showed a message");
        if (document.images.count() != document.library->configuration.imageCount)
            fault("a successful read left another number of images than the file declares");
        if (!document.images.isEmpty())
            roundTrip(document, FuzzMode::inputLanguage(mode), WriterPath((mode >> FuzzMode::kWriterPathShift) & 3), scratch);
    }
    return 0;
}
