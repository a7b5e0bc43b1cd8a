// cbrtool set against the editor itself: the file set writes equals the one
// File > Save writes after the same change made in the window with clicks and
// keys, one case per form of change.
#include "cbrtool/CbrToolFixture.h"
#include "editor/groups/GroupsFixture.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include <functional>

using namespace GroupsFixture;

namespace {

using WindowEdit = std::function<bool(frmMain&)>;

// File > Save from the menu bar, as a user clicks it.
bool saveByMenu(frmMain& w)
{
    w.activateWindow();
    QTest::mouseClick(w.msMain, Qt::LeftButton, {}, w.msMain->actionGeometry(w.msiFile->menuAction()).center());
    if (!QTest::qWaitFor([&] { return w.msiFile->isVisible(); }, 3000))
        return false;
    QTest::mouseClick(w.msiFile, Qt::LeftButton, {}, w.msiFile->actionGeometry(w.msiSave).center());
    return QTest::qWaitFor([&] { return !w.msiFile->isVisible(); }, 3000);
}

// Types into whatever has the keyboard focus, as a keyboard does.
bool typeIntoFocus(const QString& text)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return false;
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    typeText(focused, text);
    return true;
}

// Opens the in-place editor of a value label of product number and types text over its value.
bool editProductValue(frmMain& w, int number, const char* label, const QString& text)
{
    clickRow(w.pnlMenuProducts->dgvMenuItems, number - 1);
    auto* value = w.findChild<QWidget*>(QLatin1String(label));
    if (!value || w.session().currentProduct != number - 1)
        return false;
    click(value);
    if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 1000))
        return false;
    return typeIntoFocus(text);
}

} // namespace

Q_DECLARE_METATYPE(WindowEdit)

class tst_CbrToolSetEditor : public QObject {
    Q_OBJECT

private slots:
    void sameFileAsFileSave_data();
    void sameFileAsFileSave();
};

void tst_CbrToolSetEditor::sameFileAsFileSave_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<WindowEdit>("edit");
    QTest::newRow("product value") << "product 3 cookTemp=340" << WindowEdit([](frmMain& w) {
        return editProductValue(w, 3, "txtCookTemp", QStringLiteral("340"));
    });
    QTest::newRow("product name") << "product 3 name.English=NUGGETS" << WindowEdit([](frmMain& w) {
        return editProductValue(w, 3, "txtProductName", QStringLiteral("NUGGETS"));
    });
    QTest::newRow("group member") << "group 2 member.3=1" << WindowEdit([](frmMain& w) {
        if (!openGroupsPage(w))
            return false;
        clickRow(w.pnlMenuGroups->dgvMenuGroups, 1);
        clickRow(w.pnlMenuGroups->dgvMenuGroupProducts, 2);
        return tickedProducts(w).contains(3);
    });
    QTest::newRow("group switched on") << "group 1 enabled=1" << WindowEdit([](frmMain& w) {
        if (!openGroupsPage(w))
            return false;
        clickRow(w.pnlMenuGroups->dgvMenuGroups, 0);
        click(w.pnlMenuGroups->rbGroupEnabled);
        return w.pnlMenuGroups->rbGroupEnabled->isChecked();
    });
    QTest::newRow("lane") << "lane 0 5=3" << WindowEdit([](frmMain& w) {
        if (!activate(w))
            return false;
        clickLink(w.pnlMenuProducts->linkLabel2); // the lanes of ALL RECIPE
        return chooseEntry(w.pnllanes->laneLists[4], 2); // the third enabled product: product 3
    });
}

void tst_CbrToolSetEditor::sameFileAsFileSave()
{
    QFETCH(QString, expression);
    QFETCH(WindowEdit, edit);
    DefaultWindow fixture;
    QVERIFY(fixture.window);
    frmMain& w = *fixture.window;
    QTemporaryDir dir;
    const QString saved = QDir(dir.path()).filePath(QStringLiteral("Saved.cbr"));
    const QString viaSet = QDir(dir.path()).filePath(QStringLiteral("ViaSet.cbr"));

    // The editor's own file first, then the change made to a copy by cbrtool set.
    fixture.prompts.files << QStringList{saved};
    QVERIFY(saveByMenu(w));
    QCOMPARE(w.menuFileName, saved);
    const QByteArray before = MenuFileFixture::fileBytes(saved);
    QVERIFY(!before.isEmpty());
    QVERIFY(QFile::copy(saved, viaSet));
    const CbrToolFixture::Run run = CbrToolFixture::cbrtool({"set", "-e", expression, viaSet});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QStringLiteral("1 file changed, 0 unchanged, 0 refused\n"));

    // The same change in the window, then File > Save over the editor's file.
    QVERIFY(edit(w));
    QVERIFY(saveByMenu(w));
    QCOMPARE(fixture.prompts.texts(), QStringList());
    const QByteArray after = MenuFileFixture::fileBytes(saved);
    QVERIFY(after != before);
    QVERIFY(after == MenuFileFixture::fileBytes(viaSet));
}

QTEST_MAIN(tst_CbrToolSetEditor)
#include "tst_cbrtool_set_editor.moc"
