// Writing menu files: the layout of the records, the in-memory changes, failures.
#include "menucore/menufile/MenuFileFixture.h"

#ifdef Q_OS_LINUX
#include "menucore/menufile/FailingDisk.h"
#endif

#include "images/Pixels.h"

#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>
#include <QRandomGenerator>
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

constexpr int kDefaultImages = 17;
constexpr qsizetype kDefaultFileSize = 195344;
// Everything the writer puts down before it goes back for the header.
constexpr qint64 kRecordBytesBeforeHeader = kDefaultFileSize - kHeaderSize;

bool libraryEquals(const TestMenu& a, const TestMenu& b)
{
    return bytesOf(*a.library) == bytesOf(*b.library) && bytesOf(*a.groups) == bytesOf(*b.groups)
        && a.images.images() == b.images.images();
}

} // namespace

class tst_MenuFileWriter : public QObject {
    Q_OBJECT

private slots:
    void init();

    void defaultMenuLayout();
    void everyOtherByteTravelsUnchanged();
    void writtenAgainWithFewerImages();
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
    void failingWriteOrRenameKeepsThePreviousFile_data();
    void failingWriteOrRenameKeepsThePreviousFile();
    void copyThatCannotBeNamedBesideTheFileGoesElsewhere();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const QString& name) const { return dir_->filePath(name); }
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

namespace {

// The header a file with imageCount images must start with, from the layout's
// own numbers rather than from the writer's.
MenuFileHeader expectedHeader(int imageCount)
{
    MenuFileHeader header{};
    header.fileRevision = 1;
    header.configurationOffset = 336;
    for (int i = 0; i < kProductCount; ++i)
        header.productOffsets[i] = 352 + 640 * uint32_t(i);
    for (int j = 0; j < imageCount; ++j)
        header.imageOffsets[j] = 25952 + 9818 * uint32_t(j);
    header.laneRecordOffset = 25952 + 9818 * uint32_t(imageCount);
    header.groupsOffset = 26146 + 9818 * uint32_t(imageCount);
    seal(header);
    return header;
}

// The pixel word of a colour: the top five bits of red, green and blue at bits
// 0, 5 and 10.
uint16_t expectedPixelWord(QRgb colour)
{
    return uint16_t((qRed(colour) >> 3) | (qGreen(colour) >> 3) << 5 | (qBlue(colour) >> 3) << 10);
}

// Compares file with what the writer must make of before, the document as it
// was before the write: its records sealed, the image count and the file's
// group count set, the all-recipes names in group index 0, every other byte
// as it was.
void compareWithDocumentBefore(const QByteArray& file, const TestMenu& before)
{
    const int imageCount = before.images.count();
    QCOMPARE(file.size(), qsizetype(28438 + 9818 * imageCount));
    QCOMPARE(file.left(336), bytesOf(expectedHeader(imageCount)));

    ConfigurationRecord configuration = before.library->configuration;
    configuration.imageCount = uint8_t(imageCount);
    QCOMPARE(file.mid(336, 16), sealed(bytesOf(configuration)));
    for (int i = 0; i < kProductCount; ++i)
        QCOMPARE(file.mid(352 + 640 * i, 640), sealed(bytesOf(before.library->products[i])));
    for (int j = 0; j < imageCount; ++j) {
        Icon icon{};
        icon.signature = 0x4D42;
        icon.formatCode = 100;
        icon.width = 70;
        icon.height = 70;
        icon.stride = 140;
        icon.bitsPerPixel = 16;
        const QImage& image = before.images.at(j);
        for (int y = 0; y < kIconSide; ++y)
            for (int x = 0; x < kIconSide; ++x)
                icon.pixels[y][x] = expectedPixelWord(image.pixel(x, y));
        QCOMPARE(file.mid(25952 + 9818 * j, 9818), sealed(bytesOf(icon)));
    }
    QCOMPARE(file.mid(25952 + 9818 * imageCount, 194), sealed(bytesOf(before.library->lanes)));

    ProductGroups_Tag groups = *before.groups;
    groups.groupCount = uint8_t(groups.groupCount + 1);
    putExpectedAllRecipesNames(groups);
    QCOMPARE(file.mid(26146 + 9818 * imageCount, 2292), sealed(bytesOf(groups)));
}

} // namespace

void tst_MenuFileWriter::defaultMenuLayout()
{
    auto menu = makeDefaultMenu();
    QCOMPARE(menu->images.count(), kDefaultImages);
    QCOMPARE(menu->groups->groupCount, 3);
    // The writer fills in the all-recipes names itself.
    for (int language = 0; language < kLanguageCount; ++language)
        std::memset(menu->groups->groupName[language][0], 0, kGroupNameWidth);
    const auto before = copyOf(*menu);

    RecordingSink sink;
    QVERIFY(writeMenuFile(path("menu.cbr"), menu->document(), 0, sink));
    QVERIFY(sink.messages.isEmpty());

    const QByteArray file = fileBytes(path("menu.cbr"));
    QCOMPARE(file.size(), kDefaultFileSize);
    const MenuFileHeader header = headerOf(file);
    QCOMPARE(header.laneRecordOffset, 192858u);
    QCOMPARE(header.groupsOffset, 193052u);
    for (int j = kDefaultImages; j < kMaxImageCount; ++j)
        QCOMPARE(header.imageOffsets[j], 0u);
    compareWithDocumentBefore(file, *before);

    // Memory keeps what the writer did: the header and the CRCs of the file,
    // the image count and the all-recipes names, but the user groups' count.
    QCOMPARE(bytesOf(menu->library->header), file.left(kHeaderSize));
    QCOMPARE(bytesOf(menu->library->configuration), file.mid(336, 16));
    for (int i = 0; i < kProductCount; ++i)
        QCOMPARE(bytesOf(menu->library->products[i]), file.mid(352 + 640 * i, 640));
    QCOMPARE(bytesOf(menu->library->lanes), file.mid(header.laneRecordOffset, 194));
    QCOMPARE(menu->groups->groupCount, 3);
    ProductGroups_Tag groupsAfter = *before->groups;
    putExpectedAllRecipesNames(groupsAfter);
    groupsAfter.crc = valueAt<uint16_t>(file, header.groupsOffset);
    QCOMPARE(bytesOf(*menu->groups), bytesOf(groupsAfter));
    QCOMPARE(bytesOf(menu->library->imageSlots), bytesOf(before->library->imageSlots));
}

// Every byte that is not the writer's own, reserved ones included, goes to the
// file as it stands in memory, and comes back from it.
void tst_MenuFileWriter::everyOtherByteTravelsUnchanged()
{
    auto menu = makeDefaultMenu();
    QRandomGenerator random(20261220);
    auto fill = [&random](auto& record, qsizetype from) {
        auto* bytes = reinterpret_cast<uint8_t*>(&record);
        for (qsizetype k = from; k < qsizetype(sizeof record); ++k)
            bytes[k] = uint8_t(random.bounded(256));
    };
    fill(menu->library->configuration, 3); // the image count is the writer's
    for (Product& product : menu->library->products)
        fill(product, 2);
    fill(menu->library->lanes, 2);
    fill(*menu->groups, 2);
    // Seven user groups, each named in the input language, so the writer accepts them.
    menu->groups->groupCount = kMaxUserGroups;
    for (int g = 1; g <= kMaxUserGroups; ++g)
        menu->groups->groupName[0][g][0] = char('A' + g);
    const auto before = copyOf(*menu);

    RecordingSink sink;
    QVERIFY(writeMenuFile(path("menu.cbr"), menu->document(), 0, sink));
    QVERIFY(sink.messages.isEmpty());
    const QByteArray file = fileBytes(path("menu.cbr"));
    compareWithDocumentBefore(file, *before);

    TestMenu read;
    QVERIFY(readMenuFile(path("menu.cbr"), read.document(), sink));
    QVERIFY(sink.messages.isEmpty());
    QCOMPARE(bytesOf(*read.library), bytesOf(*menu->library));
    QCOMPARE(bytesOf(*read.groups), bytesOf(*menu->groups));
    QCOMPARE(read.groups->groupCount, kMaxUserGroups);
    for (int i = 0; i < kProductCount; ++i)
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&read.library->products[i]) + 2, 638),
                 QByteArray(reinterpret_cast<const char*>(&before->library->products[i]) + 2, 638));
}

// The same document written over the same file with fewer images: no position
// of the longer menu is left in the header, in the file or in memory.
void tst_MenuFileWriter::writtenAgainWithFewerImages()
{
    auto menu = makeDefaultMenu();
    while (menu->images.count() < kMaxImageCount)
        menu->images.add(menu->images.at(menu->images.count() % kDefaultImages));
    RecordingSink sink;
    QVERIFY(writeMenuFile(path("menu.cbr"), menu->document(), 0, sink));
    QCOMPARE(fileBytes(path("menu.cbr")).size(), qsizetype(421158));
    QCOMPARE(menu->library->header.imageOffsets[39], 25952u + 9818u * 39);

    while (menu->images.count() > kDefaultImages)
        menu->images.removeAt(menu->images.count() - 1);
    const auto before = copyOf(*menu);
    QVERIFY(writeMenuFile(path("menu.cbr"), menu->document(), 0, sink));
    QVERIFY(sink.messages.isEmpty());

    const QByteArray file = fileBytes(path("menu.cbr"));
    compareWithDocumentBefore(file, *before);
    QCOMPARE(bytesOf(menu->library->header), bytesOf(expectedHeader(kDefaultImages)));
    QCOMPARE(menu->library->configuration.imageCount, kDefaultImages);

    TestMenu read;
    QVERIFY(readMenuFile(path("menu.cbr"), read.document(), sink));
    QCOMPARE(read.images.count(), kDefaultImages);
    QVERIFY(sink.messages.isEmpty());
}

void tst_MenuFileWriter::readBackGivesTheSameMenu()
{
    auto menu = makeDefaultMenu();
    RecordingSink sink;
    QVERIFY(writeMenuFile(path("menu.cbr"), menu->document(), 0, sink));

    TestMenu read;
    read.images.add(QImage(70, 70, QImage::Format_RGB32));
    QVERIFY(readMenuFile(path("menu.cbr"), read.document(), sink));
    QVERIFY(sink.messages.isEmpty());

    QCOMPARE(bytesOf(*read.library), bytesOf(*menu->library));
    QCOMPARE(bytesOf(*read.groups), bytesOf(*menu->groups));
    QCOMPARE(read.images.count(), menu->images.count());
    for (int j = 0; j < read.images.count(); ++j)
        QCOMPARE(read.images.at(j).convertToFormat(QImage::Format_RGB32), quantized(menu->images.at(j)));
}

void tst_MenuFileWriter::sameMenuGivesTheSameFileOverAnyPreviousOne()
{
    auto menu = makeDefaultMenu();
    RecordingSink sink;
    QVERIFY(writeMenuFile(path("first.cbr"), menu->document(), 0, sink));
    const QByteArray first = fileBytes(path("first.cbr"));
    QVERIFY(writeMenuFile(path("first.cbr"), menu->document(), 0, sink));
    QCOMPARE(fileBytes(path("first.cbr")), first);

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

    QTest::newRow("group 2 in the input language") << 3 << 0 << 0 << 2 << "Can not save file. Group 2 name is empty!";
    QTest::newRow("group 7 in Katakana") << 7 << 9 << 9 << 7 << "Can not save file. Group 7 name is empty!";
    QTest::newRow("group 1 in French") << 1 << 1 << 1 << 1 << "Can not save file. Group 1 name is empty!";
    QTest::newRow("another language only") << 3 << 0 << 1 << 2 << QString();
    QTest::newRow("beyond the group count") << 2 << 0 << 0 << 3 << QString();
    QTest::newRow("the all-recipes group") << 3 << 0 << 0 << 0 << QString();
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
    for (int language = 0; language < kLanguageCount; ++language)
        for (int g = 0; g < kGroupIndexCount; ++g)
            qstrcpy(menu->groups->groupName[language][g], "Named");
    menu->groups->groupCount = uint8_t(groupCount);
    menu->groups->groupName[emptyLanguage][emptyGroup][0] = '\0';

    const QByteArray previous("previous menu");
    QVERIFY(writeBytes(path("menu.cbr"), previous));
    const auto before = copyOf(*menu);

    RecordingSink sink;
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
    QCOMPARE(fileBytes(path("menu.cbr")), previous);
    QVERIFY(libraryEquals(*menu, *before));
}

void tst_MenuFileWriter::unopenableFileShowsTheSystemError()
{
    const QString target = path("no such folder/menu.cbr");
    QFile probe(target);
    QVERIFY(!probe.open(QIODevice::WriteOnly));
    const QString systemError = probe.errorString();
    QVERIFY(!systemError.isEmpty());

    auto menu = makeDefaultMenu();
    const auto before = copyOf(*menu);
    RecordingSink sink;
    QVERIFY(!writeMenuFile(target, menu->document(), 0, sink));
    // The file system's reason, with the file it concerns.
    QCOMPARE(sink.messages, QList<RecordedMessage>({{"Can not save file. Writing " + target + " failed: " + systemError,
                                                     QString(), MessageIcon::None}}));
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

    // The records alone are refused as well, before a byte or a field changes.
    QBuffer device;
    QVERIFY(device.open(QIODevice::WriteOnly));
    QVERIFY(!writeMenuRecords(device, menu->document()));
    QCOMPARE(device.size(), qint64(0));
    QVERIFY(libraryEquals(*menu, *before));
}

void tst_MenuFileWriter::failingDeviceStopsAtTheRecord_data()
{
    QTest::addColumn<qint64>("budget");
    constexpr qint64 products = 16;
    constexpr qint64 images = products + 40 * 640;
    constexpr qint64 lane = images + kDefaultImages * 9818;
    constexpr qint64 groups = lane + 194;
    static_assert(groups + 2292 == kRecordBytesBeforeHeader);

    QTest::newRow("nothing at all") << qint64(0);
    QTest::newRow("inside the configuration") << qint64(5);
    QTest::newRow("after the configuration") << products;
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
    const auto before = copyOf(*menu);
    auto reference = copyOf(*menu);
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
    std::fill(expected.begin() + headerBytes, expected.begin() + kHeaderSize, '\0');
    QCOMPARE(device.data(), expected);

    // Memory holds what the writer did up to the record it failed at, and
    // nothing of the records after it: the writer reaches a record when every
    // byte before it went out, sets its position and seals it, then writes it.
    TestMenu expectedMenu;
    *expectedMenu.library = *before->library;
    *expectedMenu.groups = *before->groups;
    ProductLibrary& library = *expectedMenu.library;
    library.header = {};
    library.header.fileRevision = 1;
    library.configuration.imageCount = kDefaultImages;
    const auto reached = [budget](uint32_t position) { return qint64(position) - 336 <= budget; };
    library.header.configurationOffset = 336;
    seal(library.configuration);
    for (int i = 0; i < kProductCount && reached(352 + 640 * i); ++i) {
        library.header.productOffsets[i] = 352 + 640 * uint32_t(i);
        seal(library.products[i]);
    }
    for (int j = 0; j < kDefaultImages && reached(25952 + 9818 * j); ++j)
        library.header.imageOffsets[j] = 25952 + 9818 * uint32_t(j);
    if (reached(192858)) {
        library.header.laneRecordOffset = 192858;
        seal(library.lanes);
    }
    if (reached(193052)) {
        library.header.groupsOffset = 193052;
        ProductGroups_Tag& groups = *expectedMenu.groups;
        putExpectedAllRecipesNames(groups);
        ++groups.groupCount; // sealed as the file counts, then given back
        seal(groups);
        --groups.groupCount;
    }
    if (reached(kDefaultFileSize))
        seal(library.header);
    QCOMPARE(bytesOf(menu->library->header), bytesOf(library.header));
    QCOMPARE(bytesOf(*menu->library), bytesOf(library));
    QCOMPARE(bytesOf(*menu->groups), bytesOf(*expectedMenu.groups));
}

// A real write failure: the file size limit of the process stands in for a full
// disk, and the temporary file meets it wherever the buffer is flushed.
void tst_MenuFileWriter::failingDiskKeepsThePreviousFile_data()
{
    QTest::addColumn<qint64>("sizeLimit");
    QTest::newRow("among the images") << qint64(100000);
    QTest::newRow("the last byte of the groups") << qint64(kDefaultFileSize - 1);
}

void tst_MenuFileWriter::failingDiskKeepsThePreviousFile()
{
#ifdef Q_OS_UNIX
    QFETCH(qint64, sizeLimit);
    auto menu = makeDefaultMenu();
    const QByteArray previous(300000, '\x5A');
    QVERIFY(writeBytes(path("menu.cbr"), previous));

    struct SizeLimit {
        rlimit saved{};
        void (*savedHandler)(int) = nullptr;
        explicit SizeLimit(rlim_t bytes)
        {
            savedHandler = std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limited = saved;
            limited.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        ~SizeLimit()
        {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, savedHandler);
        }
    };

    RecordingSink sink;
    bool written;
    {
        const SizeLimit limit{rlim_t(sizeLimit)};
        written = writeMenuFile(path("menu.cbr"), menu->document(), 0, sink);
    }
    QVERIFY(!written);
    QVERIFY(sink.messages.isEmpty());
    QCOMPARE(fileBytes(path("menu.cbr")), previous);
    QCOMPARE(filesInDir(), QStringList({"menu.cbr"}));
#else
    QSKIP("needs a per-process file size limit");
#endif
}

// A disk that fails in each of the ways the writer has to notice, one at a
// time: a record, the buffered tail flushed on the way back to the header, the
// header itself at the final flush, and the rename that puts the file in place;
// each over an existing file and for a new one.
void tst_MenuFileWriter::failingWriteOrRenameKeepsThePreviousFile_data()
{
    QTest::addColumn<qint64>("failFrom");
    QTest::addColumn<qint64>("failBefore");
    QTest::addColumn<bool>("failRename");
    QTest::addColumn<bool>("previousFile");
    QTest::addColumn<bool>("written");
    const struct {
        const char* what;
        qint64 failFrom, failBefore;
        bool failRename;
    } faults[] = {
        {"a record among the images", 100000, -1, false},
        {"the last byte of the groups record", kDefaultFileSize - 1, -1, false},
        {"the header, written last", 0, kHeaderSize, false},
        {"the rename or link into place", -1, -1, true},
    };
    for (const auto& fault : faults) {
        // A file that cannot be renamed over is still written, in place.
        QTest::addRow("%s, over a file", fault.what)
            << fault.failFrom << fault.failBefore << fault.failRename << true << fault.failRename;
        QTest::addRow("%s, a new file", fault.what)
            << fault.failFrom << fault.failBefore << fault.failRename << false << false;
    }
}

void tst_MenuFileWriter::failingWriteOrRenameKeepsThePreviousFile()
{
#ifdef Q_OS_LINUX
    QFETCH(qint64, failFrom);
    QFETCH(qint64, failBefore);
    QFETCH(bool, failRename);
    QFETCH(bool, previousFile);
    QFETCH(bool, written);
    auto menu = makeDefaultMenu();
    const QByteArray complete = writtenBytes(*copyOf(*menu));
    const QByteArray previous(300000, '\x5A');
    if (previousFile)
        QVERIFY(writeBytes(path("menu.cbr"), previous));

    FailingDisk::Plan plan;
    plan.folder = QDir(dir_->path()).canonicalPath().toLocal8Bit() + '/';
    plan.failWritesFrom = failFrom;
    plan.failWritesUpTo = failBefore;
    // A new file is made without a name and linked into place, an existing one
    // replaced by a rename.
    plan.failRename = failRename && previousFile;
    plan.failLink = failRename && !previousFile;
    RecordingSink sink;
    bool result;
    {
        const FailingDisk::Armed armed(plan);
        result = writeMenuFile(path("menu.cbr"), menu->document(), 0, sink);
    }
    QVERIFY(plan.failedWrites + plan.failedRenames > 0); // the disk did fail where asked
    QCOMPARE(result, written);
    QVERIFY(sink.messages.isEmpty());
    if (written)
        QCOMPARE(fileBytes(path("menu.cbr")), complete);
    else if (previousFile)
        QCOMPARE(fileBytes(path("menu.cbr")), previous);
    QCOMPARE(filesInDir(), previousFile || written ? QStringList({"menu.cbr"}) : QStringList());

    // The same disk working again takes the menu.
    QVERIFY(writeMenuFile(path("menu.cbr"), menu->document(), 0, sink));
    QCOMPARE(fileBytes(path("menu.cbr")), complete);
#else
    QSKIP("needs the Linux system calls the failing disk stands in for");
#endif
}

// Over a file the folder will not rename onto, the writer writes in place
// after copying the previous content; when the copy cannot be named in the
// file's folder either, it goes to the temporary folder instead of failing.
void tst_MenuFileWriter::copyThatCannotBeNamedBesideTheFileGoesElsewhere()
{
#ifdef Q_OS_LINUX
    if (QDir(dir_->path()).canonicalPath().startsWith(QDir(QDir::tempPath()).canonicalPath() + QLatin1Char('/')) == false)
        QSKIP("the test folder must lie below the temporary folder");
    auto menu = makeDefaultMenu();
    const QByteArray complete = writtenBytes(*copyOf(*menu));
    QVERIFY(writeBytes(path("menu.cbr"), QByteArray(300000, '\x5A')));
    // The copy goes to the saving user's own state folder; watched there, not
    // in the shared temporary folder where other programs come and go.
    const QTemporaryDir state;
    QVERIFY(state.isValid());
    const QByteArray stateBefore = qgetenv("XDG_STATE_HOME");
    ::setenv("XDG_STATE_HOME", QFile::encodeName(state.path()).constData(), 1);
    const auto restoreState = qScopeGuard([&] {
        if (stateBefore.isNull())
            ::unsetenv("XDG_STATE_HOME");
        else
            ::setenv("XDG_STATE_HOME", stateBefore.constData(), 1);
    });
    const auto filesUnder = [](const QString& folder) {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    };

    FailingDisk::Plan plan;
    plan.folder = QDir(dir_->path()).canonicalPath().toLocal8Bit() + '/';
    plan.failRename = true;
    plan.failLink = true;
    RecordingSink sink;
    bool result;
    {
        const FailingDisk::Armed armed(plan);
        result = writeMenuFile(path("menu.cbr"), menu->document(), 0, sink);
    }
    QVERIFY(plan.failedRenames > 0);
    QVERIFY(sink.messages.isEmpty());
    QVERIFY(result);
    QCOMPARE(fileBytes(path("menu.cbr")), complete);
    QCOMPARE(filesInDir(), QStringList({"menu.cbr"}));
    // The copy is gone again once the new content is on disk.
    QCOMPARE(filesUnder(state.path()), QStringList());
#else
    QSKIP("needs the Linux system calls the failing disk stands in for");
#endif
}

QTEST_GUILESS_MAIN(tst_MenuFileWriter)
#include "tst_menufilewriter.moc"
