// Reading menu files: both revisions, every CRC message, partial reads, bad positions.
#include "menucore/menufile/MenuFileFixture.h"

#include "menufile/ReadProblem.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>

using namespace MenuFileFixture;
using namespace MenuFileLayout;

namespace {

// The offsets of the groups and lane records, and the file size, are computed from this number.
// initTestCase compares it with the images really in the default menu, so a changed fixture stops
// the run there and does not shift the damage into another record.
constexpr int kDefaultImages = 17;

// The records in the order the reader takes them, with where the default file has them.
struct ReadSpan {
    QString name;
    qsizetype offset;
    qsizetype length;
};

// The position in the returned list is the index other tests use: 0 is the configuration, product
// n is at n, and images, groups and lanes follow. This is the reading order and not the order in
// the file, where the lanes come before the groups. The header has no entry.
QList<ReadSpan> readingOrder()
{
    QList<ReadSpan> spans{{"configuration", kConfigurationOffset, sizeof(ConfigurationRecord)}};
    for (int i = 0; i < kProductCount; ++i)
        spans.append({QString("product %1").arg(i + 1), productOffset(i), sizeof(Product)});
    for (int j = 0; j < kDefaultImages; ++j)
        spans.append({QString("image %1").arg(j + 1), imageOffset(j), sizeof(Icon)});
    spans.append({"groups", groupsOffset(kDefaultImages), sizeof(ProductGroups_Tag)});
    spans.append({"lanes", laneRecordOffset(kDefaultImages), sizeof(LaneRecord)});
    return spans;
}
// These positions must keep step with readingOrder(). Image n counted from 1 is at kFirstImage + n
// - 1, so image 17 is at kFirstImage + 16 and the groups come directly after it.
constexpr int kFirstImage = 1 + kProductCount;
constexpr int kGroupsRecord = kFirstImage + kDefaultImages;
constexpr int kLaneRecord = kGroupsRecord + 1;

// The bytes that the record at position k of the reading order has in memory.
QByteArray memoryRecord(const TestMenu& menu, int k)
{
    if (k == 0)
        return bytesOf(menu.library->configuration);
    // Products start at position 1, behind the configuration, hence the index k - 1.
    if (k < kFirstImage)
        return bytesOf(menu.library->products[k - 1]);
    if (k == kGroupsRecord)
        return bytesOf(*menu.groups);
    if (k == kLaneRecord)
        return bytesOf(menu.library->lanes);
    // Image positions end up here. The document keeps images as decoded pictures and not as record
    // bytes, so there is nothing to compare byte by byte; callers have to skip these positions and
    // compare the pictures instead.
    return {};
}

// A document that shares no record with the default menu, so that whatever the
// reader replaced or left alone can be told apart.
std::unique_ptr<TestMenu> distinctMenu()
{
    auto menu = std::make_unique<TestMenu>();
    // This fills the whole library with one byte, header and CRCs included. The cast to void*
    // states that the object is meant to be overwritten as raw memory.
    std::memset(static_cast<void*>(menu->library.get()), 0xA5, sizeof(ProductLibrary));
    // The groups get a different pattern from the library, so bytes that strayed from one into the
    // other would show.
    std::memset(static_cast<void*>(menu->groups.get()), 0x3C, sizeof(ProductGroups_Tag));
    QImage red(70, 70, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Two images are there before a read. A test that expects none afterwards thereby also proves
    // that the reader emptied the list, even when it failed at the header.
    menu->images.add(red);
    menu->images.add(red);
    return menu;
}

} // namespace

class tst_MenuFileReader : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests. If a check in it fails, no test function runs, so
    // the others can rely on written_ and file_.
    void initTestCase();
    // Qt Test runs this before each data row and not just once per function, so no row sees the
    // document, messages or files another one left.
    void init();

    void damagedRecord_data();
    void damagedRecord();
    void earlierRevisionKeepsTheLanes();
    void unknownRevision_data();
    void unknownRevision();
    void imageList_data();
    void imageList();
    void groupCountLosesTheAllRecipesGroup_data();
    void groupCountLosesTheAllRecipesGroup();
    void headerPositions_data();
    void headerPositions();
    void truncatedFile_data();
    void truncatedFile();
    void cutOffRecordTakesTheBytesThereAre_data();
    void cutOffRecordTakesTheBytesThereAre();
    void unopenableFileShowsTheSystemError();
    void problemValueNamesWhatFailed_data();
    void problemValueNamesWhatFailed();
    void problemValueOfAFileThatCannotBeRead();
    void failureNoteNamesTheFileAndTheReason_data();
    void failureNoteNamesTheFileAndTheReason();

private:
    bool read(const QByteArray& file);

    std::unique_ptr<TestMenu> written_; // the default menu as it was written
    // The undamaged file. Tests change a copy of it, which detaches from this one at the first
    // write, so later rows still start from intact bytes.
    QByteArray file_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TestMenu> menu_; // what the read goes into
    RecordingSink sink_;
};

void tst_MenuFileReader::initTestCase()
{
    written_ = makeDefaultMenu();
    QCOMPARE(written_->images.count(), kDefaultImages);
    file_ = writtenBytes(*written_);
    // Where the tests put their damage comes from the layout functions. Comparing the written
    // length with fileSize() catches a layout that disagrees with the writer before any row
    // depends on it.
    QCOMPARE(file_.size(), qsizetype(fileSize(kDefaultImages)));
}

void tst_MenuFileReader::init()
{
    // Replacing the pointer deletes the previous row's folder with all its files.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    menu_ = distinctMenu();
    sink_.messages.clear();
}

bool tst_MenuFileReader::read(const QByteArray& file)
{
    const QString path = dir_->filePath("menu.cbr");
    // QVERIFY returns without a value when it fails, which a function returning bool can't do, so
    // a failed write ends the program here.
    if (!writeBytes(path, file))
        qFatal("cannot write the test file");
    return readMenuFile(path, menu_->document(), sink_);
}

void tst_MenuFileReader::damagedRecord_data()
{
    // The type given here must match exactly what the rows stream in. That is why plain numbers
    // and offsets are wrapped in qsizetype below.
    QTest::addColumn<qsizetype>("damagedByte");
    QTest::addColumn<int>("damagedRecord"); // in reading order, -1 for the header
    QTest::addColumn<QString>("message");

    // With -1 the test's condition k <= damagedRecord holds for no record, so all of them are
    // expected to be as they were in memory.
    QTest::newRow("header") << qsizetype(100) << -1 << "File read failed. Header CRC error!";
    QTest::newRow("configuration") << qsizetype(340) << 0 << "File read failed. Configuration CRC error!";
    QTest::newRow("product 1") << qsizetype(productOffset(0) + 10) << 1 << "File read failed. Product# 1 CRC error!";
    // The damage is in the stored checksum and the data is intact. The reader can't tell the two
    // apart and reports the product all the same.
    QTest::newRow("product 5, its CRC") << qsizetype(productOffset(4)) << 5 << "File read failed. Product# 5 CRC error!";
    QTest::newRow("product 12") << qsizetype(productOffset(11) + 300) << 12 << "File read failed. Product# 12 CRC error!";
    // Byte 639 is the last of the 640 in a product record. The row shows that the checksum covers
    // the record to its very end.
    QTest::newRow("product 40, last byte") << qsizetype(productOffset(39) + 639) << 40
                                           << "File read failed. Product# 40 CRC error!";
    QTest::newRow("image 1") << qsizetype(imageOffset(0) + 18) << kFirstImage << "File read failed. Image# 1 CRC error!";
    QTest::newRow("image 17, last byte") << qsizetype(imageOffset(16) + 9817) << kFirstImage + 16
                                         << "File read failed. Image# 17 CRC error!";
    QTest::newRow("groups") << qsizetype(groupsOffset(kDefaultImages) + 500) << kGroupsRecord
                            << "File read failed. Groups CRC error!";
    // The two spaces in the expected text are part of the message, and the comparison is exact.
    QTest::newRow("lanes") << qsizetype(laneRecordOffset(kDefaultImages) + 5) << kLaneRecord
                           << "File read failed. LaneProduct  CRC error!";
}

void tst_MenuFileReader::damagedRecord()
{
    QFETCH(qsizetype, damagedByte);
    QFETCH(int, damagedRecord);
    QFETCH(QString, message);

    QByteArray file = file_;
    patchByte(file, damagedByte);
    // The copy has to be taken before the read, since it supplies the expected contents of the
    // records that were not reached.
    const auto before = copyOf(*menu_);

    QVERIFY(!read(file));
    QCOMPARE(sink_.messages, QList<RecordedMessage>({{message, QString(), MessageIcon::None}}));
    // This holds in the header row as well: the header is in memory with its damaged byte,
    // although the reader rejected it.
    QCOMPARE(bytesOf(menu_->library->header), file.left(kHeaderSize));

    // Records up to the damaged one come from the file, the damaged one with its
    // damaged bytes; the reader never reached the others.
    const QList<ReadSpan> spans = readingOrder();
    for (int k = 0; k < spans.size(); ++k) {
        if (k >= kFirstImage && k < kGroupsRecord)
            continue;
        // For damage in product 12, positions 0 to 12 must equal the file, product 12 with its bad
        // byte, and positions from 13 on must still hold the fill pattern of distinctMenu().
        QByteArray expected = k <= damagedRecord ? file.mid(spans[k].offset, spans[k].length) : memoryRecord(*before, k);
        // Once the groups pass their check, the reader lowers the count in byte 2 by one. That
        // applies only to the row with damaged lanes; damaged groups stay in memory exactly as in
        // the file.
        if (k == kGroupsRecord && damagedRecord > kGroupsRecord)
            setValueAt<uint8_t>(expected, 2, valueAt<uint8_t>(expected, 2) - 1);
        QVERIFY2(memoryRecord(*menu_, k) == expected, qPrintable(spans[k].name));
    }
    // An image is added only after its check. Damage in image 17 gives 16 images and damage in the
    // groups gives 17. The lanes would give 18 and are clamped to 17, while the header and the
    // products give negative values, clamped to 0.
    const int imagesRead = std::clamp(damagedRecord - kFirstImage, 0, kDefaultImages);
    QCOMPARE(menu_->images.count(), imagesRead);
    // The file does not keep the full colours, so the picture read is compared with the quantized
    // form of the one written. Both need the same pixel format for the comparison.
    for (int j = 0; j < imagesRead; ++j)
        QCOMPARE(menu_->images.at(j).convertToFormat(QImage::Format_RGB32), quantized(written_->images.at(j)));
}

void tst_MenuFileReader::earlierRevisionKeepsTheLanes()
{
    const QByteArray file = earlierRevisionOf(file_);
    // The earlier form has a header four bytes shorter and no lane record at all.
    QCOMPARE(file.size(), file_.size() - 4 - qsizetype(sizeof(LaneRecord)));
    // A checksum over the current header length does not match this file. The successful read
    // below therefore can't rest on that length, and the test would prove less if both lengths
    // happened to match.
    QVERIFY(valueAt<uint16_t>(file, 0) != recordCrc(file.constData(), kHeaderSize));
    const auto before = copyOf(*menu_);

    QVERIFY(read(file));
    QVERIFY(sink_.messages.isEmpty());
    // Only the bytes the earlier header has are compared; nothing is claimed about the four behind
    // them.
    QCOMPARE(bytesOf(menu_->library->header).left(kEarlierHeaderSize), file.left(kEarlierHeaderSize));
    QCOMPARE(bytesOf(menu_->library->configuration), bytesOf(written_->library->configuration));
    for (int i = 0; i < kProductCount; ++i)
        QCOMPARE(bytesOf(menu_->library->products[i]), bytesOf(written_->library->products[i]));
    // The groups match the written menu to the byte, count included, so lowering the count on
    // reading undoes what writing added, in this revision too.
    QCOMPARE(bytesOf(*menu_->groups), bytesOf(*written_->groups));
    // The file has nothing to put into the lanes, so they must still hold the pattern from before
    // the read, not zeros.
    QCOMPARE(bytesOf(menu_->library->lanes), bytesOf(before->library->lanes));
    QCOMPARE(menu_->images.count(), kDefaultImages);
}

void tst_MenuFileReader::unknownRevision_data()
{
    QTest::addColumn<int>("revision");
    // The values are the neighbours of revision 1, which the default file has, and the largest
    // value the 16-bit field can take.
    QTest::newRow("0") << 0;
    QTest::newRow("2") << 2;
    QTest::newRow("65535") << 65535;
}

void tst_MenuFileReader::unknownRevision()
{
    QFETCH(int, revision);
    QByteArray file = file_;
    setValueAt<uint16_t>(file, 2, uint16_t(revision));
    // The checksum has to be renewed after the change. Otherwise the reader would stop with the
    // header CRC message and never get to the revision.
    resealRecord(file, 0, kHeaderSize);
    const auto before = copyOf(*menu_);

    QVERIFY(!read(file));
    QCOMPARE(sink_.messages,
             QList<RecordedMessage>({{"File read failed. Unknown file revision!", QString(), MessageIcon::None}}));
    QVERIFY(menu_->images.isEmpty());
    // The revision is judged before the configuration is taken over, so that record is untouched,
    // although the old images are already gone.
    QCOMPARE(bytesOf(menu_->library->configuration), bytesOf(before->library->configuration));
}

void tst_MenuFileReader::imageList_data()
{
    QTest::addColumn<int>("imageCount");
    QTest::addColumn<int>("zeroPosition"); // image whose header position becomes 0, or -1
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("imagesRead");

    // Declaring fewer images than the file holds is no error. The reader takes the first three and
    // ignores the other fourteen.
    QTest::newRow("3 of the 17") << 3 << -1 << true << 3;
    // Position 0 means there is no image. Image 1 has been added by the time the reader meets the
    // gap, hence one image and a failure.
    QTest::newRow("3, image 2 at position 0") << 3 << 1 << false << 1;
    QTest::newRow("none") << 0 << -1 << true << 0;
    // A count of 40 is still accepted, so the reader goes through the 17 images present and fails
    // at the 18th. From 41 on the count itself is refused, and no image is read.
    QTest::newRow("40 declared, 17 present") << 40 << -1 << false << 17;
    QTest::newRow("41 declared") << 41 << -1 << false << 0;
    QTest::newRow("255 declared") << 255 << -1 << false << 0;
}

void tst_MenuFileReader::imageList()
{
    QFETCH(int, imageCount);
    QFETCH(int, zeroPosition);
    QFETCH(bool, ok);
    QFETCH(int, imagesRead);

    QByteArray file = file_;
    // The image count is a single byte, the third of the configuration record, so 255 is the
    // highest value a file can declare.
    setValueAt<uint8_t>(file, kConfigurationOffset + 2, uint8_t(imageCount));
    resealRecord(file, kConfigurationOffset, sizeof(ConfigurationRecord));
    if (zeroPosition >= 0) {
        // The header holds four bytes for each image position. For zeroPosition 1 the write goes
        // four bytes into the table, to the second image.
        setValueAt<uint32_t>(file, offsetof(MenuFileHeader, imageOffsets) + 4 * zeroPosition, 0);
        resealRecord(file, 0, kHeaderSize);
    }

    QCOMPARE(read(file), ok);
    const QList<RecordedMessage> corrupted{{"File read failed. Image list is corrupted", QString(), MessageIcon::None}};
    // A count that is too high and a missing image give the same message; only the number of
    // images read tells them apart here.
    QCOMPARE(sink_.messages, ok ? QList<RecordedMessage>() : corrupted);
    QCOMPARE(menu_->images.count(), imagesRead);
    for (int j = 0; j < imagesRead; ++j)
        QCOMPARE(menu_->images.at(j).convertToFormat(QImage::Format_RGB32), quantized(written_->images.at(j)));
}

void tst_MenuFileReader::groupCountLosesTheAllRecipesGroup_data()
{
    QTest::addColumn<int>("inFile");
    QTest::addColumn<int>("inMemory");
    // The count is an unsigned byte. Lowering 0 would wrap to 255, so an empty list has to stay at
    // 0.
    QTest::newRow("0 stays 0") << 0 << 0;
    QTest::newRow("1 becomes 0") << 1 << 0;
    QTest::newRow("4 becomes 3") << 4 << 3;
    QTest::newRow("8 becomes 7") << 8 << 7;
}

void tst_MenuFileReader::groupCountLosesTheAllRecipesGroup()
{
    QFETCH(int, inFile);
    QFETCH(int, inMemory);
    QByteArray file = file_;
    const qsizetype groups = groupsOffset(kDefaultImages);
    setValueAt<uint8_t>(file, groups + 2, uint8_t(inFile));
    resealRecord(file, groups, sizeof(ProductGroups_Tag));

    QVERIFY(read(file));
    QCOMPARE(int(menu_->groups->groupCount), inMemory);
}

void tst_MenuFileReader::headerPositions_data()
{
    QTest::addColumn<qsizetype>("field");
    QTest::addColumn<uint>("position");
    QTest::addColumn<bool>("ok");

    // Product 5 has index 4 and an entry takes four bytes, so its position is 16 bytes into the
    // table.
    const qsizetype product5 = offsetof(MenuFileHeader, productOffsets) + 4 * 4;
    // The configuration and the groups are required, and position 0 for either makes the read
    // fail. Products and lanes may be absent.
    QTest::newRow("no configuration") << qsizetype(offsetof(MenuFileHeader, configurationOffset)) << 0u << false;
    QTest::newRow("no groups") << qsizetype(offsetof(MenuFileHeader, groupsOffset)) << 0u << false;
    QTest::newRow("no lanes") << qsizetype(offsetof(MenuFileHeader, laneRecordOffset)) << 0u << true;
    QTest::newRow("no product 5") << product5 << 0u << true;
    // The end of the record must not be worked out in 32 bits: 0xFFFFFFFF + 640 would wrap to 639,
    // which looks like a place inside the file.
    QTest::newRow("product 5 beyond the end") << product5 << 0xFFFFFFFFu << false;
    QTest::newRow("lanes beyond the end") << qsizetype(offsetof(MenuFileHeader, laneRecordOffset)) << 0xFFFFFF00u << false;
    // The record starts inside the file, but only ten bytes of it are there. Checking the start
    // alone would not be enough.
    QTest::newRow("groups in the last bytes") << qsizetype(offsetof(MenuFileHeader, groupsOffset))
                                              << uint(fileSize(kDefaultImages) - 10) << false;
}

void tst_MenuFileReader::headerPositions()
{
    QFETCH(qsizetype, field);
    QFETCH(uint, position);
    QFETCH(bool, ok);
    QByteArray file = file_;
    setValueAt<uint32_t>(file, field, position);
    resealRecord(file, 0, kHeaderSize);
    const auto before = copyOf(*menu_);

    QCOMPARE(read(file), ok);
    // Bad positions are not announced, whether the read succeeds or fails, unlike a CRC error or a
    // corrupted image list.
    QVERIFY(sink_.messages.isEmpty());
    if (position != 0 || !ok)
        return;
    // An absent product or lane record leaves the one in memory.
    const bool lanes = field == qsizetype(offsetof(MenuFileHeader, laneRecordOffset));
    // One pair of comparisons serves both rows. Without lanes, the lanes are the old ones and
    // product 5 comes from the file; without product 5 it is the other way round.
    QCOMPARE(bytesOf(menu_->library->lanes), bytesOf((lanes ? before : written_)->library->lanes));
    QCOMPARE(bytesOf(menu_->library->products[4]), bytesOf((lanes ? written_ : before)->library->products[4]));
    // This is product 6. It shows that leaving out product 5 does not shift the products after it.
    QCOMPARE(bytesOf(menu_->library->products[5]), bytesOf(written_->library->products[5]));
}

void tst_MenuFileReader::truncatedFile_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<int>("imagesRead");

    QTest::newRow("empty") << qsizetype(0) << 0;
    QTest::newRow("inside the header") << qsizetype(200) << 0;
    // 334 bytes are more than the earlier header but less than the current one, so a length check
    // against the earlier header alone would let this file through.
    QTest::newRow("between the two header lengths") << qsizetype(334) << 0;
    QTest::newRow("inside the configuration") << qsizetype(340) << 0;
    QTest::newRow("inside product 12") << qsizetype(productOffset(11) + 100) << 0;
    // Image 1 is complete and stays in the document; the cut image 2 is not added.
    QTest::newRow("inside image 2") << qsizetype(imageOffset(1) + 5000) << 1;
    // The images lie before the lanes in the file and are read before them, so all 17 are in the
    // document when the read fails.
    QTest::newRow("inside the lane record") << qsizetype(laneRecordOffset(kDefaultImages) + 100) << kDefaultImages;
    QTest::newRow("one byte short") << file_.size() - 1 << kDefaultImages;
}

void tst_MenuFileReader::truncatedFile()
{
    QFETCH(qsizetype, length);
    QFETCH(int, imagesRead);
    QVERIFY(!read(file_.left(length)));
    // A file that ends too early fails without a message. Callers get the reason from the problem
    // value or from the failure note.
    QVERIFY(sink_.messages.isEmpty());
    QCOMPARE(menu_->images.count(), imagesRead);
}

// A record the end of the file cuts off holds the bytes up to that end, the
// rest of it as it was in memory; the records before it come from the file.
void tst_MenuFileReader::cutOffRecordTakesTheBytesThereAre_data()
{
    QTest::addColumn<int>("record"); // in reading order
    QTest::addColumn<qsizetype>("bytesThere");

    QTest::newRow("configuration, 4 bytes") << 0 << qsizetype(4);
    QTest::newRow("product 1, 1 byte") << 1 << qsizetype(1);
    QTest::newRow("product 12, 100 bytes") << 12 << qsizetype(100);
    QTest::newRow("product 40, all but 1") << 40 << qsizetype(639);
    QTest::newRow("groups, 500 bytes") << kGroupsRecord << qsizetype(500);
    QTest::newRow("lanes, 2 bytes") << kLaneRecord << qsizetype(2);
}

void tst_MenuFileReader::cutOffRecordTakesTheBytesThereAre()
{
    QFETCH(int, record);
    QFETCH(qsizetype, bytesThere);

    const QList<ReadSpan> spans = readingOrder();
    // The default file puts the lanes before the groups: cut inside the
    // lanes, the groups are beyond the end as well.
    QByteArray file = file_.left(spans[record].offset + bytesThere);
    if (record == kLaneRecord) {
        // Lanes last in the file, so that the groups before them are read.
        const MenuFileHeader header = headerOf(file_);
        file = file_;
        // The file grows by exactly the two lane bytes that the next line copies in, so the moved
        // record is cut off after them.
        file.resize(qsizetype(fileSize(kDefaultImages)) + 2);
        std::memcpy(file.data() + fileSize(kDefaultImages), file_.constData() + header.laneRecordOffset, 2);
        // The header now points to the cut copy at the end. The original lanes are still in the
        // file, but the reader no longer goes there.
        setValueAt<uint32_t>(file, offsetof(MenuFileHeader, laneRecordOffset), fileSize(kDefaultImages));
        resealRecord(file, 0, kHeaderSize);
    }
    const auto before = copyOf(*menu_);
    QVERIFY(!read(file));
    QVERIFY(sink_.messages.isEmpty());

    const qsizetype at = record == kLaneRecord ? qsizetype(fileSize(kDefaultImages)) : spans[record].offset;
    // For product 12 this is 100 bytes from the file followed by 540 bytes of the pattern from
    // distinctMenu(). A reader that cleared the record first, or copied nothing from a short one,
    // would fail here.
    const QByteArray expected = file.mid(at, bytesThere) + memoryRecord(*before, record).mid(bytesThere);
    // In hex, a failing comparison prints bytes that can be read.
    QCOMPARE(memoryRecord(*menu_, record).toHex(), expected.toHex());
    // The loop ends before the images, which have no bytes to compare. In the lanes row this also
    // leaves out the groups, whose count differs from the file after reading.
    for (int k = 0; k < record && k < kFirstImage; ++k)
        QVERIFY2(memoryRecord(*menu_, k) == file.mid(spans[k].offset, spans[k].length), qPrintable(spans[k].name));
}

void tst_MenuFileReader::unopenableFileShowsTheSystemError()
{
    const QString missing = dir_->filePath("missing.cbr");
    // Opening the same path here yields the system's own wording, so the expected message does not
    // depend on the platform or its language.
    QFile probe(missing);
    QVERIFY(!probe.open(QIODevice::ReadOnly));
    QVERIFY(!probe.errorString().isEmpty());

    QVERIFY(!readMenuFile(missing, menu_->document(), sink_));
    // The file system's reason, with the file it concerns.
    QCOMPARE(sink_.messages, QList<RecordedMessage>({{"Can not open file. Reading " + missing + " failed: "
                                                          + probe.errorString(),
                                                      QString(), MessageIcon::None}}));
    // The old images are gone even though no file could be opened.
    QVERIFY(menu_->images.isEmpty());
}

// The read's problem as a value: which record failed and how, the image a
// message is about counted from 0; the same from the file and from its bytes
// in memory, with the text the reader shows.
void tst_MenuFileReader::problemValueNamesWhatFailed_data()
{
    using Kind = RecordCheck::Kind;
    using State = RecordCheck::State;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Kind>("record");
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("image");
    QTest::addColumn<QString>("text");

    const auto damaged = [this](qsizetype position) {
        QByteArray file = file_;
        patchByte(file, position);
        return file;
    };
    QTest::newRow("header") << damaged(100) << Kind::Header << State::CrcFails << 1 << -1
                            << "File read failed. Header CRC error!";
    // The index counts from 0 while the text counts from 1, so index 11 reads as product 12.
    QTest::newRow("product 12") << damaged(productOffset(11) + 300) << Kind::Product << State::CrcFails << 11 << -1
                                << "File read failed. Product# 12 CRC error!";
    QTest::newRow("image 1") << damaged(imageOffset(0) + 18) << Kind::Image << State::CrcFails << 0 << 0
                             << "File read failed. Image# 1 CRC error!";
    QTest::newRow("image 17") << damaged(imageOffset(16) + 9817) << Kind::Image << State::CrcFails << 16 << 16
                              << "File read failed. Image# 17 CRC error!";
    QTest::newRow("groups") << damaged(groupsOffset(kDefaultImages) + 500) << Kind::Groups << State::CrcFails << 0
                            << -1 << "File read failed. Groups CRC error!";
    QTest::newRow("lanes") << damaged(laneRecordOffset(kDefaultImages) + 5) << Kind::Lanes << State::CrcFails << 0
                           << -1 << "File read failed. LaneProduct  CRC error!";

    QByteArray tooMany = file_;
    // For a refused count, the index carries the number the file declared and not the position of
    // a record.
    setValueAt<uint8_t>(tooMany, kConfigurationOffset + 2, 41);
    resealRecord(tooMany, kConfigurationOffset, sizeof(ConfigurationRecord));
    QTest::newRow("41 images declared") << tooMany << Kind::ImageCount << State::TooMany << 41 << -1
                                        << "File read failed. Image list is corrupted";
    QByteArray noImage = file_;
    // Entry 5 counted from 0 is the sixth image. The index says 5, yet image() is -1: the text
    // speaks of the list as a whole and names no image.
    setValueAt<uint32_t>(noImage, offsetof(MenuFileHeader, imageOffsets) + 4 * 5, 0);
    resealRecord(noImage, 0, kHeaderSize);
    QTest::newRow("image 5 at position 0") << noImage << Kind::Image << State::Missing << 5 << -1
                                           << "File read failed. Image list is corrupted";
    QByteArray revision = file_;
    setValueAt<uint16_t>(revision, offsetof(MenuFileHeader, fileRevision), 2);
    resealRecord(revision, 0, kHeaderSize);
    QTest::newRow("revision 2") << revision << Kind::Header << State::UnknownRevision << 2 << -1
                                << "File read failed. Unknown file revision!";
    // The value tells exactly where the file ends, although the text is empty because the reader
    // shows nothing for a cut record.
    QTest::newRow("cut off in product 12") << file_.left(productOffset(11) + 100) << Kind::Product << State::CutOff
                                           << 11 << -1 << QString();
    // The header's index is the file revision its bytes give.
    QTest::newRow("shorter than a header") << file_.left(334) << Kind::Header << State::CutOff << 1 << -1 << QString();
}

void tst_MenuFileReader::problemValueNamesWhatFailed()
{
    QFETCH(QByteArray, file);
    QFETCH(RecordCheck::Kind, record);
    QFETCH(RecordCheck::State, state);
    QFETCH(int, index);
    QFETCH(int, image);
    QFETCH(QString, text);

    const QString path = dir_->filePath("menu.cbr");
    QVERIFY(writeBytes(path, file));
    const ReadProblem fromFile = MenuFile_read(path, menu_->document());
    // The temporary menu lives until the end of this statement, long enough for the read. The
    // problem is examined after the menu is gone, so it must not depend on the document.
    const ReadProblem fromBytes = MenuFile_readBytes(file, distinctMenu()->document());
    for (const ReadProblem& problem : {fromFile, fromBytes}) {
        QCOMPARE(problem.kind, ReadProblem::Kind::Record);
        QCOMPARE(problem.record, record);
        QCOMPARE(problem.state, state);
        QCOMPARE(problem.index, index);
        QCOMPARE(problem.image(), image);
        QCOMPARE(ReadProblem_text(problem), text);
    }
    // Only the problem from the file is checked for a path; bytes in memory have none to give.
    QCOMPARE(fromFile.path, path);
}

// A file that is not there, and a folder: the system's reason or the kind of
// file, with the path; nothing read.
void tst_MenuFileReader::problemValueOfAFileThatCannotBeRead()
{
    const QString missing = dir_->filePath("missing.cbr");
    const ReadProblem absent = MenuFile_read(missing, menu_->document());
    QCOMPARE(absent.kind, ReadProblem::Kind::CannotOpen);
    QCOMPARE(absent.systemError, ENOENT);
    QCOMPARE(absent.path, missing);
    QCOMPARE(ReadProblem_text(absent), "Can not open file. Reading " + missing + " failed: No such file or directory");

    // The folder exists, so the outcome is NotReadable and not CannotOpen, and the text names the
    // kinds of file that would do.
    const ReadProblem folder = MenuFile_read(dir_->path(), menu_->document());
    QCOMPARE(folder.kind, ReadProblem::Kind::NotReadable);
    QCOMPARE(ReadProblem_text(folder),
             "File read failed. " + dir_->path() + " is not a regular file, a FIFO or a character device.");
    QVERIFY(menu_->images.isEmpty());

    // The same path is read before and after the file is written, so the only difference between
    // failure and success is that the file is there.
    QVERIFY(MenuFile_read(dir_->filePath("ok.cbr"), menu_->document()).kind == ReadProblem::Kind::CannotOpen);
    QVERIFY(writeBytes(dir_->filePath("ok.cbr"), file_));
    const ReadProblem none = MenuFile_read(dir_->filePath("ok.cbr"), menu_->document());
    QVERIFY(none.ok());
    // A successful read also gives -1 here, so this value alone does not tell success from a
    // problem that concerns no image.
    QCOMPARE(none.image(), -1);
    QCOMPARE(ReadProblem_text(none), QString());
}

// Where the reader fails without a word, the note says which file and why, as
// cbrtool verify does; where it has its own message, the note adds nothing but
// the copy an unfinished save left, if there is one.
void tst_MenuFileReader::failureNoteNamesTheFileAndTheReason_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("withCopy");
    QTest::addColumn<bool>("readerSpeaks");
    QTest::addColumn<QString>("note"); // %1 the file, %2 the copy
    // The header is sealed again after the change, so the reader fails over the absent record and
    // stays silent. A CRC message would move the row to the other case.
    const auto withHeader = [this](qsizetype field, uint32_t value) {
        QByteArray file = file_;
        setValueAt<uint32_t>(file, field, value);
        resealRecord(file, 0, kHeaderSize);
        return file;
    };
    QByteArray badProduct = file_;
    // Index 6 is product 7. The reader names this failure itself, which makes the note empty
    // unless there is a copy to mention.
    patchByte(badProduct, productOffset(6) + 50);
    const QString cutShort = "Can not open file. Reading %1 failed: shorter than its header.";
    const QString copy = "A copy of %1 from before a save that did not finish is kept in %2.";

    QTest::newRow("empty") << QByteArray() << false << false << cutShort;
    QTest::newRow("cut inside product 4") << file_.left(productOffset(3) + 100) << false << false
                                          << "Can not open file. Reading %1 failed: the record of product 4 is cut "
                                             "off by the end of the file.";
    QTest::newRow("no configuration record")
        << withHeader(offsetof(MenuFileHeader, configurationOffset), 0) << false << false
        << "Can not open file. Reading %1 failed: no configuration record.";
    QTest::newRow("no groups record") << withHeader(offsetof(MenuFileHeader, groupsOffset), 0) << false << false
                                      << "Can not open file. Reading %1 failed: no groups record.";
    QTest::newRow("a CRC the reader names") << badProduct << false << true << QString();
    QTest::newRow("cut short, a copy left by a save") << file_.left(200) << true << false << cutShort + " " + copy;
    // The reason is left out because the reader has shown it, but the opening words stay in front
    // of the sentence about the copy.
    QTest::newRow("a CRC the reader names, a copy left by a save")
        << badProduct << true << true << "Can not open file. " + copy;
}

void tst_MenuFileReader::failureNoteNamesTheFileAndTheReason()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, withCopy);
    QFETCH(bool, readerSpeaks);
    QFETCH(QString, note);
    const QString path = dir_->filePath("menu.cbr");
    // The read comes first because it also writes menu.cbr, the file the note is about and the one
    // the copy is made for.
    QVERIFY(!read(file));
    QCOMPARE(sink_.messages.isEmpty(), !readerSpeaks);
    QString copy;
    if (withCopy) {
        // Made as an in-place save makes it.
        copy = leaveCopy(path, file_);
        QVERIFY(!copy.isEmpty());
    }
    // Both names are filled in at once, so a percent sign in the path is not taken for a
    // placeholder, and %1 may occur twice, as in the row with a cut file and a copy. An empty note
    // has no placeholders and is compared as it is.
    QCOMPARE(MenuFile_readFailureNote(path, readerSpeaks), note.isEmpty() ? note : note.arg(path, copy));
}

// No GUI application is needed: QImage works without one, so the test also runs where there is no
// display.
QTEST_GUILESS_MAIN(tst_MenuFileReader)
#include "tst_menufilereader.moc"
