// Time values: seconds, the picker's time and the long and short text forms.
#include "text/TimeValues.h"

#include <QLocale>
#include <QTest>
#include <type_traits>

// Checks the conversions between a count of seconds, a QTime and two text forms. The long form
// shows hours only from 3600 seconds on, while the short form lets the minutes grow past 59.
// Counts go in as 16-bit values, but a QTime can hold up to 86399 seconds, so the way back from a
// time is tested beyond that range too.
class tst_TimeValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void examples_data();
    void examples();
    void roundTrip();
    void beyondSixteenBits_data();
    void beyondSixteenBits();
};

void tst_TimeValues::initTestCase()
{
    // A locale with its own digits and separators: the texts must not follow it.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
}

void tst_TimeValues::examples_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("longForm");
    QTest::addColumn<QString>("shortForm");

    QTest::newRow("0") << 0 << "00:00" << "00:00";
    QTest::newRow("5") << 5 << "00:05" << "00:05";
    QTest::newRow("65") << 65 << "01:05" << "01:05";
    QTest::newRow("600") << 600 << "10:00" << "10:00";
    QTest::newRow("3599") << 3599 << "59:59" << "59:59";
    QTest::newRow("3600, one hour") << 3600 << "01:00:00" << "60:00";
    QTest::newRow("5940") << 5940 << "01:39:00" << "99:00";
    QTest::newRow("6000, 100 minutes") << 6000 << "01:40:00" << "100:00";
    QTest::newRow("36000") << 36000 << "10:00:00" << "600:00";
    // The largest 16-bit count: 18 * 3600 + 12 * 60 + 15 = 65535, and in the short form 18 * 60 +
    // 12 = 1092 minutes.
    QTest::newRow("65535") << 65535 << "18:12:15" << "1092:15";
}

void tst_TimeValues::examples()
{
    QFETCH(int, seconds);
    QFETCH(QString, longForm);
    QFETCH(QString, shortForm);

    const auto count = static_cast<uint16_t>(seconds);
    QCOMPARE(Utility_getTimeString(count), longForm);
    QCOMPARE(Utility_getTimeString1(count), shortForm);
    // The text made by way of a QTime must match the one made straight from the count.
    QCOMPARE(Utility_getTimeString(Utility_getTimeValue(count)), longForm);
    QCOMPARE(Utility_getTimeString1(Utility_getTimeValue1(count)), shortForm);
}

void tst_TimeValues::roundTrip()
{
    // The counter has 32 bits; a 16-bit one would wrap at 0xFFFF and never leave the loop.
    for (uint32_t seconds = 0; seconds <= 0xFFFF; ++seconds) {
        const auto count = static_cast<uint16_t>(seconds);
        const QTime time = Utility_getTimeValue(count);
        QVERIFY(time.isValid());
        // Both ways of making a time must lead back to the same count.
        if (Utility_getTimeSeconds(time) != seconds || Utility_getTimeSeconds(Utility_getTimeValue1(count)) != seconds)
            QFAIL(qPrintable(QStringLiteral("%1 seconds do not come back").arg(seconds)));
    }
}

void tst_TimeValues::beyondSixteenBits_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<uint>("seconds");
    QTest::addColumn<QString>("longForm");
    QTest::addColumn<QString>("shortForm");

    QTest::newRow("midnight") << QTime(0, 0, 0) << 0u << "00:00" << "00:00";
    // 65536 cut to 16 bits would come back as 0, so this is the first time that shows a result
    // that is too narrow.
    QTest::newRow("one past 16 bits") << QTime(18, 12, 16) << 65536u << "18:12:16" << "1092:16";
    QTest::newRow("last of the day") << QTime(23, 59, 59) << 86399u << "23:59:59" << "1439:59";
}

void tst_TimeValues::beyondSixteenBits()
{
    QFETCH(QTime, time);
    QFETCH(uint, seconds);
    QFETCH(QString, longForm);
    QFETCH(QString, shortForm);

    // The return type is checked itself, since comparing values would also accept another type
    // that is wide enough.
    static_assert(std::is_same_v<decltype(Utility_getTimeSeconds(time)), uint32_t>);
    QCOMPARE(Utility_getTimeSeconds(time), seconds);
    QCOMPARE(Utility_getTimeString(time), longForm);
    QCOMPARE(Utility_getTimeString1(time), shortForm);
}

QTEST_GUILESS_MAIN(tst_TimeValues)
#include "tst_timevalues.moc"
