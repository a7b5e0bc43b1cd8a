// A file's records read as they lie in it and laid out again: the same bytes
// back for every file that reads, the writer's layout for records alone.
#include "MenuFileFixture.h"

#include "menufile/RawMenu.h"

#include <QTest>

#include <cstddef>
#include <cstring>

using namespace MenuFileFixture;

namespace {

// The default menu with a lane and a group set, as the writer lays it out.
QByteArray writerFile()
{
    auto menu = makeDefaultMenu();
    menu->library->lanes.laneProducts[0][3] = 7;
    menu->groups->groupEnabled[2] = 1;
    return writtenBytes(*menu);
}

} // namespace

class tst_RawMenu : public QObject {
    Q_OBJECT

private slots:
    void sameBytesBack_data();
    void sameBytesBack();
    void headerThatFails_data();
    void headerThatFails();
    void editedRecordIsSealedAsTheWriterSealsIt();
};

void tst_RawMenu::sameBytesBack_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("hasLayout");
    QTest::addColumn<QStringList>("storedCrcs");
    QTest::addColumn<int>("extraRuns");

    const QByteArray written = writerFile();
    QTest::newRow("as the writer lays it out") << written << false << QStringList() << 0;

    QByteArray damaged = written;
    patchByte(damaged, MenuFileLayout::productOffset(4) + 40); // a name byte of product 5
    QTest::newRow("a product whose CRC fails") << damaged << false << QStringList{"product 5"} << 0;

    QTest::newRow("bytes after the last record") << written + QByteArray("tail") << true << QStringList() << 1;

    QTest::newRow("earlier revision") << earlierRevisionOf(written) << true << QStringList() << 0;

    // The groups record moved one byte on: a gap of one byte the file keeps.
    QByteArray moved = written;
    MenuFileHeader header = headerOf(moved);
    moved.insert(header.groupsOffset, '\x5A');
    header.groupsOffset += 1;
    moved.replace(0, sizeof header, bytesOf(header));
    resealRecord(moved, 0, MenuFileLayout::kHeaderSize);
    QTest::newRow("a record moved") << moved << true << QStringList() << 1;
}

void tst_RawMenu::sameBytesBack()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, hasLayout);
    QFETCH(QStringList, storedCrcs);
    QFETCH(int, extraRuns);

    auto menu = std::make_unique<RawMenu>();
    QString problem;
    QVERIFY2(RawMenu_fromFile(file, *menu, problem), qPrintable(problem));
    QCOMPARE(menu->hasLayout, hasLayout);
    QStringList kept;
    for (const auto& [name, crc] : menu->storedCrcs)
        kept.append(name);
    QCOMPARE(kept, storedCrcs);
    QCOMPARE(int(menu->extraBytes.size()), extraRuns);
    QCOMPARE(RawMenu_assemble(*menu), file);
}

void tst_RawMenu::headerThatFails_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray written = writerFile();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("shorter than a header") << written.left(100);
    QTest::newRow("one byte short of a header") << written.left(335);
    QByteArray header = written;
    patchByte(header, 8);
    QTest::newRow("header CRC fails") << header;
    QByteArray moved = written;
    patchByte(moved, 4); // the configuration record's position, CRC not matching
    QTest::newRow("header CRC fails, a position changed") << moved;
}

// Carried byte for byte all the same.
void tst_RawMenu::headerThatFails()
{
    QFETCH(QByteArray, file);
    auto menu = std::make_unique<RawMenu>();
    QString why;
    QVERIFY2(RawMenu_fromFile(file, *menu, why), qPrintable(why));
    QCOMPARE(RawMenu_assemble(*menu), file);
}

// A record changed after the read gets a CRC of what it now holds: the file is
// the one the writer makes of the changed menu.
void tst_RawMenu::editedRecordIsSealedAsTheWriterSealsIt()
{
    auto document = makeDefaultMenu();
    auto raw = std::make_unique<RawMenu>();
    QString problem;
    QVERIFY(RawMenu_fromFile(writtenBytes(*document), *raw, problem));

    const uint16_t cookTime = 321;
    std::memcpy(reinterpret_cast<char*>(&raw->products[2]) + offsetof(Product, cookTime), &cookTime, sizeof cookTime);
    std::memcpy(reinterpret_cast<char*>(&document->library->products[2]) + offsetof(Product, cookTime), &cookTime,
                sizeof cookTime);
    raw->lanes.laneProducts[5][0] = 12;
    document->library->lanes.laneProducts[5][0] = 12;
    QCOMPARE(RawMenu_assemble(*raw), writtenBytes(*document));
}

QTEST_GUILESS_MAIN(tst_RawMenu)
#include "tst_rawmenu.moc"
