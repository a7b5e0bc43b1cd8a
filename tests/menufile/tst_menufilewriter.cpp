// Writing menu files: the layout of the records, the in-memory changes, failures.
#include "MenuFileFixture.h"

#include "util/Pixels.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace MenuFileFixture;
using namespace MenuFileLayout;

namespace {

// The number of pictures in the built-in default menu; the expected offsets and the file size
// below depend on it.
constexpr int kDefaultImages = 17;
// Header 336, configuration 16, 40 products of 640, 17 images of 9818, lane record 194 and groups
// record 2292 bytes: 195344 in all.
constexpr qsizetype kDefaultFileSize = 195344;
// Everything the writer puts down before it goes back for the header.
constexpr qint64 kRecordBytesBeforeHeader = kDefaultFileSize - kHeaderSize;

// The length is bounded by the field's width, so a name without a NUL is not read into the next
// one.
QString groupNameText(const ProductGroups_Tag& groups, int language, int groupIndex)
{
    const char* field = groups.groupName[language][groupIndex];
    return QString::fromUtf8(field, qstrnlen(field, kGroupNameWidth));
}

// Records are compared byte for byte, so a changed CRC, offset or count inside them shows up as
// well as a changed name.
bool libraryEquals(const TestMenu& a, const TestMenu& b)
{
    return bytesOf(*a.library) == bytesOf(*b.library) && bytesOf(*a.groups) == bytesOf(*b.groups)
        && a.images.images() == b.images.images();
}

} // namespace

// Builds menus in memory, writes them to a temporary folder or a device that fills up, and checks
// the bytes, the memory and the messages afterwards. A successful write has a fixed layout and
// also updates the records in memory. A refused one must leave the previous file, the menu and the
// folder as they were. The device tests rely on the header being written last, after all the
// records it points to.
class tst_MenuFileWriter : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so every run starts with an
    // empty folder. Replacing the pointer deletes the folder of the run before.
    void init();

    void defaultMenuLayout();
    void readBackGivesTheSameMenu();
    void sameMenuGivesTheSameFileOverAnyPreviousOne();
    void emptyGroupNameRefuses_data();
    void emptyGroupNameRefuses();
    void unopenableFileShowsTheSystemError();
    void emptyImageListRefuses();
    void failingDeviceStopsAtTheRecord_data();
    void failingDeviceStopsAtTheRecord();
    void failingDiskKeepsThePreviousFile_data();
    void failingDiskKeepsThePreviousFile();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const QString& name) const { return dir_->filePath(name); }
    // Hidden entries are listed too, so a temporary file left behind by the writer is found
    // whatever its name.
    QStringList filesInDir() const
    {
        return QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

void tst_MenuFileWriter::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void tst_MenuFileWriter::defaultMenuLayout()
{
    auto menu = makeDefaultMenu();
    QCOMPARE(menu->images.count(), kDefaultImages);
    QCOMPARE(menu->groups->groupCount, 3);
    // The writer fills in the all-recipes names itself.
    for (int language = 0; language < kLanguageCount; ++language)
        std::memset(menu->groups->groupName[language][0], 0, kGroupNameWidth);

    RecordingSink sink;
    QVERIFY(writeMenuFile(path("menu.cbr"), menu->document(), 0, sink));
    QVERIFY(sink.messages.isEmpty());

    const QByteArray file = fileBytes(path("menu.cbr"));
    QCOMPARE(file.size(), kDefaultFileSize);

    const MenuFileHeader header = headerOf(file);
    QCOMPARE(header.fileRevision, 1);
    QCOMPARE(header.configurationOffset, 336u);
    for (int i = 0; i < kProductCount; ++i)
        QCOMPARE(header.productOffsets[i], productOffset(i));
    // Slots past the last image must be written as 0, not left with an old offset.
    for (int j = 0; j < kMaxImageCount; ++j)
        QCOMPARE(header.imageOffsets[j], j < kDefaultImages ? imageOffset(j) : 0u);
    // 336 + 16 + 40 * 640 + 17 * 9818 = 192858; the groups follow 194 bytes later, at 193052.
    QCOMPARE(header.laneRecordOffset, 192858u);
    QCOMPARE(header.groupsOffset, 193052u);
    // The writer also leaves the finished header, offsets and CRC included, in memory.
    QCOMPARE(bytesOf(menu->library->header), file.left(kHeaderSize));

    // Every record carries its CRC, and all but the images are the memory's bytes.
    struct Record {
        uint32_t offset;
        QByteArray memory;
    };
    QList<Record> records{{header.configurationOffset, bytesOf(menu->library->configuration)},
                          {header.laneRecordOffset, bytesOf(menu->library->lanes)}};
    for (int i = 0; i < kProductCount; ++i)
        records.append({header.productOffsets[i], bytesOf(menu->library->products[i])});
    for (const Record& record : records) {
        QCOMPARE(file.mid(record.offset, record.memory.size()), record.memory);
        // The bytes were just found equal to the file's, so this checks the CRC of both copies at
        // once.
        QCOMPARE(MenuFileLayout::storedCrc(record.memory.constData()),
                 recordCrc(record.memory.constData(), uint16_t(record.memory.size())));
    }
    QCOMPARE(valueAt<uint16_t>(file, 0), recordCrc(file.constData(), kHeaderSize));
    QCOMPARE(menu->library->configuration.imageCount, kDefaultImages);

    for (int j = 0; j < kDefaultImages; ++j) {
        const Icon icon = valueAt<Icon>(file, header.imageOffsets[j]);
        QCOMPARE(icon.crc, recordCrc(&icon, sizeof icon));
        // A row of 70 pixels at 16 bits takes 140 bytes, the stride. With 18 bytes of fields and
        // 70 rows that makes the 9818 bytes of an image record.
        QCOMPARE(std::vector<uint16_t>({icon.signature, icon.formatCode, icon.width, icon.height, icon.stride,
                                        icon.bitsPerPixel, icon.reserved1, icon.reserved2}),
                 std::vector<uint16_t>({0x4D42, 100, 70, 70, 140, 16, 0, 0}));
        const QImage& image = menu->images.at(j);
        for (int y = 0; y < kIconSide; ++y)
            for (int x = 0; x < kIconSide; ++x)
                QCOMPARE(icon.pixels[y][x], Utility_convertToZornPixelFormat(image.pixel(x, y)));
    }

    // The file counts the all-recipes group, memory does not.
    const auto fileGroups = valueAt<ProductGroups_Tag>(file, header.groupsOffset);
    QCOMPARE(fileGroups.groupCount, 4);
    QCOMPARE(menu->groups->groupCount, 3);
    QCOMPARE(fileGroups.crc, recordCrc(&fileGroups, sizeof fileGroups));
    // Only the count is changed in the expected record. The CRC in memory must therefore be the
    // one computed for the file's count of 4, although memory goes back to 3.
    ProductGroups_Tag expected = *menu->groups;
    expected.groupCount = 4;
    QCOMPARE(bytesOf(fileGroups), bytesOf(expected));
    for (int language = 0; language < kLanguageCount; ++language) {
        QVERIFY(!ZornMenus_allRecipesName(language).isEmpty());
        QCOMPARE(groupNameText(fileGroups, language, 0), ZornMenus_allRecipesName(language));
        // The names were zeroed before the write, so finding them here shows that the writer fills
        // them in memory too, not only in the file.
        QCOMPARE(groupNameText(*menu->groups, language, 0), ZornMenus_allRecipesName(language));
    }
}

void tst_MenuFileWriter::readBackGivesTheSameMenu()
{
    auto menu = makeDefaultMenu();
    RecordingSink sink;
    QVERIFY(writeMenuFile(path("menu.cbr"), menu->document(), 0, sink));

    TestMenu read;
    // The target already holds a picture, so the equal counts below show that reading replaces the
    // list and does not append to it.
    read.images.add(QImage(70, 70, QImage::Format_RGB32));
    QVERIFY(readMenuFile(path("menu.cbr"), read.document(), sink));
    QVERIFY(sink.messages.isEmpty());

    QCOMPARE(bytesOf(*read.library), bytesOf(*menu->library));
    QCOMPARE(bytesOf(*read.groups), bytesOf(*menu->groups));
    QCOMPARE(read.images.count(), menu->images.count());
    // The file keeps 16 bits per pixel, so the original has to be reduced in the same way before
    // the two can match.
    for (int j = 0; j < read.images.count(); ++j)
        QCOMPARE(read.images.at(j).convertToFormat(QImage::Format_RGB32), quantized(menu->images.at(j)));
}

void tst_MenuFileWriter::sameMenuGivesTheSameFileOverAnyPreviousOne()
{
    auto menu = makeDefaultMenu();
    RecordingSink sink;
    QVERIFY(writeMenuFile(path("first.cbr"), menu->document(), 0, sink));
    const QByteArray first = fileBytes(path("first.cbr"));
    // The first write has changed the records in memory. A group count left one too high, for
    // example, would make this second file differ.
    QVERIFY(writeMenuFile(path("first.cbr"), menu->document(), 0, sink));
    QCOMPARE(fileBytes(path("first.cbr")), first);

    // The old file is longer than the new 195344 bytes, so a tail that was not cut off would show.
    QVERIFY(writeBytes(path("longer.cbr"), QByteArray(500000, '\x5A')));
    QVERIFY(writeMenuFile(path("longer.cbr"), menu->document(), 0, sink));
    QCOMPARE(fileBytes(path("longer.cbr")), first);
    QVERIFY(sink.messages.isEmpty());
    QCOMPARE(filesInDir(), QStringList({"first.cbr", "longer.cbr"}));
}

void tst_MenuFileWriter::emptyGroupNameRefuses_data()
{
    QTest::addColumn<int>("groupCount");
    QTest::addColumn<int>("inputLanguage");
    QTest::addColumn<int>("emptyLanguage");
    QTest::addColumn<int>("emptyGroup");
    QTest::addColumn<QString>("message");

    // An empty message in a row means that the menu is accepted and saved.
    QTest::newRow("group 2 in the input language") << 3 << 0 << 0 << 2 << "Can not save file. Group 2 name is empty!";
    QTest::newRow("group 7 in Katakana") << 7 << 9 << 9 << 7 << "Can not save file. Group 7 name is empty!";
    QTest::newRow("group 1 in French") << 1 << 1 << 1 << 1 << "Can not save file. Group 1 name is empty!";
    // Only the names in the input language are required; group 2 is empty in language 1 while
    // language 0 is in use.
    QTest::newRow("another language only") << 3 << 0 << 1 << 2 << QString();
    QTest::newRow("beyond the group count") << 2 << 0 << 0 << 3 << QString();
    // Index 0 is exempt, since the writer fills in that name itself.
    QTest::newRow("the all-recipes group") << 3 << 0 << 0 << 0 << QString();
    // The check must not follow a count of 200 past the last group. The empty name is in a
    // language that is not checked, so the save goes through.
    QTest::newRow("a count read beyond seven") << 200 << 0 << 1 << 2 << QString();
}

void tst_MenuFileWriter::emptyGroupNameRefuses()
{
    QFETCH(int, groupCount);
    QFETCH(int, inputLanguage);
    QFETCH(int, emptyLanguage);
    QFETCH(int, emptyGroup);
    QFETCH(QString, message);

    auto menu = makeDefaultMenu();
    // Every name is filled first, so the one cleared below is the only empty one.
    for (int language = 0; language < kLanguageCount; ++language)
        for (int g = 0; g < kGroupIndexCount; ++g)
            qstrcpy(menu->groups->groupName[language][g], "Named");
    menu->groups->groupCount = uint8_t(groupCount);
    menu->groups->groupName[emptyLanguage][emptyGroup][0] = '\0';

    const QByteArray previous("previous menu");
    QVERIFY(writeBytes(path("menu.cbr"), previous));
    const auto before = copyOf(*menu);

    RecordingSink sink;
    // The check is called on its own first. Its messages are then cleared, so that those of the
    // writer can be counted separately.
    QCOMPARE(isAnyGroupNameEmpty(*menu->groups, inputLanguage, sink), !message.isEmpty());
    QCOMPARE(sink.messages.size(), message.isEmpty() ? 0 : 1);
    sink.messages.clear();

    const bool written = writeMenuFile(path("menu.cbr"), menu->document(), inputLanguage, sink);
    if (message.isEmpty()) {
        QVERIFY(written);
        QVERIFY(sink.messages.isEmpty());
        QCOMPARE(fileBytes(path("menu.cbr")).size(), kDefaultFileSize);
        return;
    }
    QVERIFY(!written);
    QCOMPARE(sink.messages, QList<RecordedMessage>({{message, "Warning...", MessageIcon::Warning}}));
    // The old content must survive, which means the refusal comes before the target is replaced.
    QCOMPARE(fileBytes(path("menu.cbr")), previous);
    QVERIFY(libraryEquals(*menu, *before));
}

void tst_MenuFileWriter::unopenableFileShowsTheSystemError()
{
    const QString target = path("no such folder/menu.cbr");
    // The probe fetches the system's own wording for this path, so the test does not depend on
    // platform or language.
    QFile probe(target);
    QVERIFY(!probe.open(QIODevice::WriteOnly));
    const QString systemError = probe.errorString();
    QVERIFY(!systemError.isEmpty());

    auto menu = makeDefaultMenu();
    const auto before = copyOf(*menu);
    RecordingSink sink;
    QVERIFY(!writeMenuFile(target, menu->document(), 0, sink));
    QCOMPARE(sink.messages, QList<RecordedMessage>({{systemError, QString(), MessageIcon::None}}));
    QVERIFY(libraryEquals(*menu, *before));
}

// The window never empties the image list, and a file needs at least one image:
// the writer refuses quietly rather than write a menu the controller cannot show.
void tst_MenuFileWriter::emptyImageListRefuses()
{
    auto menu = makeDefaultMenu();
    menu->images.clear();
    const QByteArray previous("previous menu");
    QVERIFY(writeBytes(path("menu.cbr"), previous));
    const auto before = copyOf(*menu);

    RecordingSink sink;
    QVERIFY(!writeMenuFile(path("menu.cbr"), menu->document(), 0, sink));
    QVERIFY(sink.messages.isEmpty());
    QCOMPARE(fileBytes(path("menu.cbr")), previous);
    QCOMPARE(filesInDir(), QStringList({"menu.cbr"}));
    QVERIFY(libraryEquals(*menu, *before));
}

void tst_MenuFileWriter::failingDeviceStopsAtTheRecord_data()
{
    QTest::addColumn<qint64>("budget");
    // Budgets count bytes in the order of writing. The header comes last, so each boundary lies
    // 336 below its offset in the file: the images start at 25616 here and at 25952 there.
    constexpr qint64 products = 16;
    constexpr qint64 images = products + 40 * 640;
    constexpr qint64 lane = images + kDefaultImages * 9818;
    constexpr qint64 groups = lane + 194;
    static_assert(groups + 2292 == kRecordBytesBeforeHeader);

    QTest::newRow("nothing at all") << qint64(0);
    QTest::newRow("inside the configuration") << qint64(5);
    QTest::newRow("after the configuration") << products;
    // Eleven whole products come before it: 16 + 11 * 640 + 300 = 7356 bytes.
    QTest::newRow("inside product 12") << products + 11 * 640 + 300;
    QTest::newRow("after product 40") << images;
    QTest::newRow("inside image 3") << images + 2 * 9818 + 1000;
    QTest::newRow("inside the lane record") << lane + 100;
    QTest::newRow("inside the groups record") << groups + 1000;
    QTest::newRow("before the header") << kRecordBytesBeforeHeader;
    QTest::newRow("inside the header") << kRecordBytesBeforeHeader + 100;
    QTest::newRow("one header byte short") << kRecordBytesBeforeHeader + 335;
}

void tst_MenuFileWriter::failingDeviceStopsAtTheRecord()
{
    QFETCH(qint64, budget);
    auto menu = makeDefaultMenu();
    auto reference = copyOf(*menu);
    // The complete bytes come from a copy, because writing changes the menu and the one under test
    // must still be unwritten.
    const QByteArray complete = writtenBytes(*reference);
    QCOMPARE(complete.size(), kDefaultFileSize);

    FillingDevice device(budget);
    QVERIFY(device.open(QIODevice::WriteOnly));
    QVERIFY(!writeMenuRecords(device, menu->document()));

    // The device holds the records up to where it filled, and the header only as
    // far as it got; the rest of the header stays zero.
    const qint64 recordBytes = std::min(budget, kRecordBytesBeforeHeader);
    const qint64 headerBytes = std::max<qint64>(0, budget - kRecordBytesBeforeHeader);
    QByteArray expected = complete.left(kHeaderSize + recordBytes);
    // The space for the header is there from the start, so even a budget of 0 gives 336 zero
    // bytes.
    std::fill(expected.begin() + headerBytes, expected.begin() + kHeaderSize, '\0');
    QCOMPARE(device.data(), expected);
    // The groups record is written with a count one higher than in memory, so a failure there must
    // not leave the higher count behind.
    QCOMPARE(menu->groups->groupCount, reference->groups->groupCount);
}

// A real write failure: the file size limit of the process stands in for a full
// disk, and the temporary file meets it wherever the buffer is flushed.
void tst_MenuFileWriter::failingDiskKeepsThePreviousFile_data()
{
    QTest::addColumn<qint64>("sizeLimit");
    QTest::newRow("among the images") << qint64(100000);
    // The groups record ends the file, so a limit of one byte less stops its last byte.
    QTest::newRow("the last byte of the groups") << qint64(kDefaultFileSize - 1);
}

void tst_MenuFileWriter::failingDiskKeepsThePreviousFile()
{
#ifdef Q_OS_UNIX
    QFETCH(qint64, sizeLimit);
    auto menu = makeDefaultMenu();
    // This file is larger than both limits, so it has to be written before the limit is set.
    const QByteArray previous(300000, '\x5A');
    QVERIFY(writeBytes(path("menu.cbr"), previous));

    struct SizeLimit {
        rlimit saved{};
        void (*savedHandler)(int) = nullptr;
        explicit SizeLimit(rlim_t bytes)
        {
            // Going over the limit raises SIGXFSZ, which ends the process by default. With the
            // signal ignored, the write just fails with an error.
            savedHandler = std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limited = saved;
            // Only the soft limit is lowered. The hard one stays, so the destructor may raise the
            // soft limit again without privileges.
            limited.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        ~SizeLimit()
        {
            // The limit is lifted before the handler comes back, so no write can meet the limit
            // with the signal active.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, savedHandler);
        }
    };

    RecordingSink sink;
    bool written;
    {
        // The block ends the limit right after the write, so it does not affect the checks and the
        // test's own output.
        const SizeLimit limit{rlim_t(sizeLimit)};
        written = writeMenuFile(path("menu.cbr"), menu->document(), 0, sink);
    }
    QVERIFY(!written);
    QVERIFY(sink.messages.isEmpty());
    QCOMPARE(fileBytes(path("menu.cbr")), previous);
    // The unfinished temporary file must be gone as well.
    QCOMPARE(filesInDir(), QStringList({"menu.cbr"}));
#else
    QSKIP("needs a per-process file size limit");
#endif
}

QTEST_GUILESS_MAIN(tst_MenuFileWriter)
#include "tst_menufilewriter.moc"
