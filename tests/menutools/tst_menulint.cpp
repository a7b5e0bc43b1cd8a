// The lint warnings as code: the usual range of temperatures and the values
// outside the editor's ranges.
#include "MenuToolsFixture.h"

#include "lint/MenuLint.h"

#include <QTest>

#include <functional>

using namespace MenuToolsFixture;

using MenuEdit = std::function<void(TestMenu&)>;
// Lets QTest keep a MenuEdit in a data column.
Q_DECLARE_METATYPE(MenuEdit)

class tst_MenuLint : public QObject {
    Q_OBJECT

private slots:
    void warnings_data();
    void warnings();
};

void tst_MenuLint::warnings_data()
{
    QTest::addColumn<MenuEdit>("edit");
    QTest::addColumn<QStringList>("kinds");

    // An untouched menu must give no warning, so the warnings in the other rows come from their
    // edits.
    QTest::newRow("as saved") << MenuEdit([](TestMenu&) {}) << QStringList{};
    // The default's enabled products cook at 353 and 363 °F: a median of 363,
    // usual from 272.25 to 484 °F.
    QTest::newRow("a blanch at 300 °F") << MenuEdit([](TestMenu& m) { m.library->products[1].cookTemp = 300; })
                                        << QStringList{};
    // Both values stay above the lower limit of 272.25, so a second low product must not bring a
    // warning.
    QTest::newRow("two blanches at 275 °F") << MenuEdit([](TestMenu& m) {
        m.library->products[1].cookTemp = 275;
        m.library->products[2].cookTemp = 275;
    }) << QStringList{};
    // A quarter of a degree under the limit, which is 0.75 times the median: 363 x 0.75 = 272.25.
    QTest::newRow("272 °F, just below") << MenuEdit([](TestMenu& m) { m.library->products[1].cookTemp = 272; })
                                        << QStringList{"unusual-value"};
    // With every product at 175 except one, the median is 175 and the same ratios give about 131
    // to 233. 150 lies inside, though it would be far too low by the Fahrenheit limits.
    QTest::newRow("a blanch in Celsius") << MenuEdit([](TestMenu& m) {
        m.library->configuration.temperatureScale = 0;
        for (Product& p : m.library->products)
            p.cookTemp = 175;
        m.library->products[1].cookTemp = 150;
    }) << QStringList{};
    QTest::newRow("cookFlex 200") << MenuEdit([](TestMenu& m) { m.library->products[3].cookFlex = 200; })
                                  << QStringList{"outside-editor-range"};
    // Slot 39 is disabled, so this shows that the range check covers disabled products too.
    QTest::newRow("filterCount 31, of a disabled product")
        << MenuEdit([](TestMenu& m) { m.library->products[39].filterCount = 31; })
        << QStringList{"outside-editor-range"};
    QTest::newRow("aifEnabled 2") << MenuEdit([](TestMenu& m) { m.library->products[0].aifEnabled = 2; })
                                  << QStringList{"outside-editor-range"};
    // Zero times in an unused slot must not count as outside the range.
    QTest::newRow("an empty slot's shakes are its own") << MenuEdit([](TestMenu& m) {
        Product& p = m.library->products[39];
        p.cookTime = p.shakeTime1 = p.shakeTime2 = 0;
    }) << QStringList{};
}

void tst_MenuLint::warnings()
{
    QFETCH(MenuEdit, edit);
    QFETCH(QStringList, kinds);
    auto menu = savedDefaultMenu();
    edit(*menu);
    QStringList found;
    for (const LintWarning& warning : MenuLint_warnings(menu->document()))
        found.append(warning.kind);
    // Compares the whole list, so an extra or repeated warning fails as well as a missing one.
    QCOMPARE(found, kinds);
}

QTEST_GUILESS_MAIN(tst_MenuLint)
#include "tst_menulint.moc"
