// A save that leaves lanes on a product which is not enabled says which lanes they are.
#include "editor/app/WindowFixture.h"

#include "app/frmMain.h"
#include "menu/ZornDocument.h"

#include <QAction>
#include <QFileInfo>
#include <QTest>

#include <functional>

using namespace WindowFixture;

class tst_SaveNotice : public QObject {
    Q_OBJECT

private slots:
    void noticeAfterSave_data();
    void noticeAfterSave();
};

using Setup = std::function<bool(ZornDocument&)>;
Q_DECLARE_METATYPE(Setup)

void tst_SaveNotice::noticeAfterSave_data()
{
    QTest::addColumn<Setup>("setup");        // document operations on the built-in default menu
    QTest::addColumn<QStringList>("texts");  // every message of the save

    QTest::newRow("no lane on a disabled product") << Setup([](ZornDocument&) { return true; }) << QStringList();

    // Product 1 stands in every all-recipes lane from start-up; the user groups'
    // lanes are completed with the first enabled product, product 2.
    QTest::newRow("product 1 disabled by the user")
        << Setup([](ZornDocument& d) { return !d.setProductEnabled(0, false); })
        << QStringList{ QStringLiteral("Saved. These lanes hold a disabled product: ALL RECIPE lanes 1-24 (product 1)") };

    // Products 17 and 18 have no name: the save disables them. Group 2
    // (LUNCH) has lanes 1 to 3 on product 18 and lane 4 on product 1; its
    // empty lanes are completed with its first assigned lane's product, 18.
    QTest::newRow("products the save disables, in two groups")
        << Setup([](ZornDocument& d) {
               return !d.setProductEnabled(16, true) && !d.setProductEnabled(17, true) && !d.setMember(17, 2, true)
                   && !d.setMember(0, 2, true) && !d.chooseLane(0, 10, 18) && !d.chooseLane(0, 11, 17)
                   && !d.chooseLane(0, 12, 18) && !d.chooseLane(2, 1, 18) && !d.chooseLane(2, 2, 18)
                   && !d.chooseLane(2, 3, 18) && !d.chooseLane(2, 4, 1);
           })
        << QStringList{ QStringLiteral("Saved. These lanes hold a disabled product: ALL RECIPE lanes 10, 12 (product 18), "
                                       "ALL RECIPE lane 11 (product 17), LUNCH lanes 1-3, 5-24 (product 18)") };
}

void tst_SaveNotice::noticeAfterSave()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, texts);
    DefaultWindow started;
    QVERIFY(started.window);
    frmMain& window = *started.window;
    QVERIFY(setup(window.document()));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Saved.cbr"));
    started.prompts.files << QStringList{ path };

    window.msiSave->trigger();
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(started.prompts.texts(), texts);

    // Saved again as it is, the menu gets the same word; nothing else is said.
    started.prompts.shown.clear();
    window.msiSave->trigger();
    QCOMPARE(started.prompts.texts(), texts);
}

QTEST_MAIN(tst_SaveNotice)
#include "tst_savenotice.moc"
