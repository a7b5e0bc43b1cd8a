// A menu the editor itself saved, checked by cbrtool lint: the built-in
// default after File > Save gives no warning.
#include "cbrtool/CbrToolFixture.h"
#include "editor/app/WindowFixture.h"

#include <QMenu>
#include <QTest>

using namespace WindowFixture;

class tst_SavedMenuLint : public QObject {
    Q_OBJECT

private slots:
    void savedDefaultGivesNoWarning();
};

void tst_SavedMenuLint::savedDefaultGivesNoWarning()
{
    DefaultWindow fixture;
    QVERIFY(fixture.window);
    frmMain& w = *fixture.window;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Saved.cbr"));
    fixture.prompts.files << QStringList{path};

    // File > Save, with the access key and a click, as a user saves.
    w.activateWindow();
    QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
    QVERIFY(QTest::qWaitFor([&] { return w.msiFile->isVisible(); }, 1000));
    QTest::mouseClick(w.msiFile, Qt::LeftButton, {}, w.msiFile->actionGeometry(w.msiSave).center());
    QVERIFY(QTest::qWaitFor([&] { return !w.msiFile->isVisible(); }, 1000));
    QCOMPARE(w.menuFileName, path);
    QCOMPARE(fixture.prompts.texts(), QStringList());

    // The file is the one cbrtool's tests start from as "saved by the editor"...
    QVERIFY(MenuFileFixture::fileBytes(path) == MenuFileFixture::writtenBytes(*CbrToolFixture::editorSavedDefault()));
    // ...and lint finds nothing in it.
    const CbrToolFixture::Run run = CbrToolFixture::cbrtool({QStringLiteral("lint"), QStringLiteral("--strict"), path});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, path + QStringLiteral(": no warnings\n"));
    QCOMPARE(run.exitCode, 0);
}

QTEST_MAIN(tst_SavedMenuLint)
#include "tst_savedmenulint.moc"
