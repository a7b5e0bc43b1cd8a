// CRC-16 and the transfer of one record between memory and a device.
#include "menucore/menufile/MenuFileFixture.h"

#include "menufile/Crc16.h"
#include "menufile/RecordIO.h"

#include <QTest>

using MenuFileFixture::FillingDevice;

// The tests share no state: each builds its own buffers and devices, so one can run alone or in
// another order.
class tst_RecordIO : public QObject {
    Q_OBJECT

private slots:
    void crcCheckValues_data();
    void crcCheckValues();
    void crcTableIsTheRegisterUpdateOfEachByte();
    void shortReadFillsOnlyTheBytesRead();
    void shortWriteKeepsTheBytesWritten();
    void zeroLengthTransfersNothing();
};

void tst_RecordIO::crcCheckValues_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("crc");
    // With nothing to feed in, the register's start value comes back unchanged.
    QTest::newRow("no bytes") << QByteArray() << 0xFFFFu;
    QTest::newRow("123456789") << QByteArray("123456789") << 0x4B37u;
    QTest::newRow("abc") << QByteArray("abc") << 0x5749u;
}

void tst_RecordIO::crcCheckValues()
{
    QFETCH(QByteArray, bytes);
    QFETCH(uint, crc);
    QCOMPARE(uint(Utility_getCRC16(bytes.constData(), uint16_t(bytes.size()))), crc);
}

// The check strings reach only a few table entries; a mistyped one elsewhere
// would corrupt the CRC of some records only.
void tst_RecordIO::crcTableIsTheRegisterUpdateOfEachByte()
{
    // Each entry is its index shifted right eight times, low bit first, with 0xA001 XORed in
    // whenever a 1 drops out. Index 128 reaches 1 after seven shifts, and the eighth gives 0xA001.
    for (uint i = 0; i < 256; ++i) {
        uint reg = i;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1) ? (reg >> 1) ^ 0xA001 : reg >> 1;
        QCOMPARE(uint(l_Crc16Table[i]), reg);
    }
}

void tst_RecordIO::shortReadFillsOnlyTheBytesRead()
{
    QByteArray source(100, '\x5A');
    QBuffer device(&source);
    QVERIFY(device.open(QIODevice::ReadOnly));

    // The filler differs from the source byte, so the 540 bytes past the 100 that arrive show
    // whether a failed read touched them.
    QByteArray record(640, '\x11');
    QVERIFY(!Utility_fileReadRecord(record.data(), 640, device));
    QCOMPARE(record.left(100), source);
    QCOMPARE(record.mid(100), QByteArray(540, '\x11'));
}

void tst_RecordIO::shortWriteKeepsTheBytesWritten()
{
    FillingDevice device(100);
    QVERIFY(device.open(QIODevice::WriteOnly));
    const QByteArray record(640, '\x5A');
    // The write must report failure although its first 100 bytes stay in the device.
    QVERIFY(!Utility_fileWriteRecord(record.constData(), 640, device));
    QCOMPARE(device.data(), record.left(100));
}

void tst_RecordIO::zeroLengthTransfersNothing()
{
    QByteArray source("xyz");
    QBuffer in(&source);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // A character the source lacks, so a stray byte read would show.
    char target = '-';
    QVERIFY(Utility_fileReadRecord(&target, 0, in));
    QCOMPARE(target, '-');
    QCOMPARE(in.pos(), 0);

    // Even a device made with 0 must give success, since no byte was asked of it.
    FillingDevice out(0);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(Utility_fileWriteRecord("abc", 0, out));
    QCOMPARE(out.size(), 0);
}

QTEST_GUILESS_MAIN(tst_RecordIO)
#include "tst_recordio.moc"
