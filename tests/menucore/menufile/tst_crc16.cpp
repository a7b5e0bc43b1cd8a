// The fast CRC-16 paths against a bit-by-bit reference: every length, start
// alignment and register value that the folding and the slicing treat apart.
#include "menufile/Crc16.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Shares no table and no folding with the code under test. The low bit leaves first, and a 1
// leaving folds 0xA001 in: a register of 0x0001 becomes 0xA001 after one step, 0x0002 becomes
// 0x0001. With size 0 the register comes back unchanged.
uint16_t bitwise(uint16_t crc, const char* data, qsizetype size)
{
    for (qsizetype n = 0; n < size; ++n) {
        crc ^= uint8_t(data[n]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

// The fixed seed makes every run test the same bytes, so a reported start and length can be tried
// again.
QByteArray sample(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace

class tst_Crc16 : public QObject {
    Q_OBJECT

private slots:
    void checkValues_data();
    void checkValues();
    void everyWayAgreesWithTheReference_data();
    void everyWayAgreesWithTheReference();
    void aMenuSizedRange();
};

void tst_Crc16::checkValues_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("crc");
    QTest::newRow("nothing") << QByteArray() << 0xFFFFu;
    QTest::newRow("1000 x 0x5A") << QByteArray(1000, 0x5A) << uint(bitwise(0xFFFF, QByteArray(1000, 0x5A), 1000));
    QTest::newRow("123456789") << QByteArray("123456789") << 0x4B37u;
    QTest::newRow("abc") << QByteArray("abc") << 0x5749u;
    // 64 bytes and more take the wide path where the processor has one.
    QTest::newRow("64 zero bytes") << QByteArray(64, '\0') << uint(bitwise(0xFFFF, QByteArray(64, '\0'), 64));
}

void tst_Crc16::checkValues()
{
    QFETCH(QByteArray, bytes);
    QFETCH(uint, crc);
    // This call takes no register: it has to start from 0xFFFF by itself to match the two calls
    // below.
    QCOMPARE(uint(Utility_getCRC16(bytes.constData(), uint16_t(bytes.size()))), crc);
    QCOMPARE(uint(Crc16_updateByTable(0xFFFF, bytes.constData(), std::size_t(bytes.size()))), crc);
    QCOMPARE(uint(Crc16_updateSliced(0xFFFF, bytes.constData(), std::size_t(bytes.size()))), crc);
}

void tst_Crc16::everyWayAgreesWithTheReference_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("the chosen way") << 0;
    QTest::newRow("slice-by-16") << 1;
    QTest::newRow("byte table") << 2;
}

void tst_Crc16::everyWayAgreesWithTheReference()
{
    QFETCH(int, way);
    const auto update = way == 0 ? Crc16_update : way == 1 ? Crc16_updateSliced : Crc16_updateByTable;
    const QByteArray bytes = sample(700, 7);
    // Starts 0 to 16 give every offset within a 16-byte block and one that wraps round to the
    // first. Sizes run from 0 to whatever is left, so start 16 ends at 684 bytes.
    for (qsizetype start = 0; start < 17; ++start)
        for (qsizetype size = 0; start + size <= bytes.size(); ++size)
            for (uint16_t crc : {uint16_t(0xFFFF), uint16_t(0x0000), uint16_t(0x8001)}) {
                const uint16_t expected = bitwise(crc, bytes.constData() + start, size);
                // QFAIL leaves the function, so the first mismatch is the one reported, with the
                // shortest length for its start.
                if (update(crc, bytes.constData() + start, std::size_t(size)) != expected)
                    QFAIL(qPrintable(QStringLiteral("start %1, %2 bytes, register %3").arg(start).arg(size).arg(crc)));
            }
}

void tst_Crc16::aMenuSizedRange()
{
    // The largest record length and a whole 40-image file's worth in one call.
    const QByteArray bytes = sample(421158, 11);
    // 65535 is the most that the 16-bit length parameter can hold.
    QCOMPARE(Utility_getCRC16(bytes.constData(), 65535), bitwise(0xFFFF, bytes.constData(), 65535));
    // A starting value other than 0xFFFF shows that the register passed in is carried on over a
    // long range.
    QCOMPARE(Crc16_update(0x1234, bytes.constData(), std::size_t(bytes.size())),
             bitwise(0x1234, bytes.constData(), bytes.size()));
    QVERIFY(QByteArray(Crc16_method()).startsWith("carry-less multiply") || QByteArray(Crc16_method()) == "slice-by-16");
}

QTEST_GUILESS_MAIN(tst_Crc16)
#include "tst_crc16.moc"
