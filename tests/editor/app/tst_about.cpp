// The About box: opened by Help > About, its texts and looks, and the ways it closes.
#include "editor/app/WindowFixture.h"

#include "app/frmAbout.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace WindowFixture;

namespace {

// What the box showed and how it ended, seen from inside its modal loop.
struct Seen {
    bool found = false;
    QString title;
    QString productName;
    QString version;
    QString button;
    bool buttonIsDefault = false;
    bool modal = false;
    QSize clientSize;
    bool fixedSize = false;
    QPoint centre;
    bool textsFit = false;
    bool openAfterEscape = false;
    // No row has index -2, so if the callback never stores a row, the later comparison with 0
    // fails instead of passing by accident.
    int selectedRowWhileOpen = -2;
    bool closed = false;
    // Matches neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a result that was never
    // read cannot pass for a real one.
    int result = -1;
};

// A click that arrives through the platform, as a user's does, so modality applies.
void platformClickRow(frmMain& window, int row)
{
    ListGrid* grid = window.pnlMenuProducts->dgvMenuItems;
    const QPoint at = grid->viewport()->mapTo(&window, cellCentre(grid, row));
    // Sent to the QWindow rather than to the grid widget. A click given straight to a widget would
    // skip the check that holds back input while a modal box is open.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
}

bool fits(const QLabel* label)
{
    // Measured in the label's own font. A text exactly as wide or as high as the label still
    // counts as fitting.
    return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width()
        && QFontMetrics(label->font()).height() <= label->height();
}

// Opens Help on the menu bar and clicks About, as a user does; the box is
// looked at and closed by `inside` from within its modal loop.
void openAboutByClicks(frmMain& window, const std::function<void(frmAbout&)>& inside, Seen& seen)
{
    // Queued before the clicks because the click on About does not return until the box has
    // closed. The timer fires on the next pass of an event loop, which has to be the box's own:
    // fired earlier, it would find no modal widget and leave found false. Capturing by reference
    // works because this call is still on the stack while the box is open.
    QTimer::singleShot(0, &window, [&] {
        auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        seen.found = about != nullptr;
        if (about)
            inside(*about);
    });
    QMenuBar* bar = window.msMain;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(window.msiHelp->menuAction()).center());
    // A failed check here leaves only this helper, not the test that called it, so each caller
    // checks seen.found afterwards.
    QVERIFY(QTest::qWaitFor([&] { return window.msiHelp->isVisible(); }, 2000));
    QTest::mouseClick(window.msiHelp, Qt::LeftButton, {}, window.msiHelp->actionGeometry(window.msiAbout).center());
}

} // namespace

// Each test function, and each data row of closes(), runs against a window of its own, made in
// init() and destroyed in cleanup().
class tst_About : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsNameAndVersion();
    void blocksTheMainWindow();
    void closes_data();
    void closes();

private:
    std::unique_ptr<DefaultWindow> fixture_;
    // Borrowed from fixture_, which owns the window; valid only between init() and cleanup().
    frmMain* window_ = nullptr;
};

void tst_About::init()
{
    fixture_ = std::make_unique<DefaultWindow>();
    window_ = fixture_->window.get();
    QVERIFY(window_);
}

void tst_About::cleanup()
{
    window_ = nullptr;
    fixture_.reset();
}

// The callback only copies values, and the comparisons wait until the box is gone. A failed
// QCOMPARE inside the callback would return before the click on OK and leave the modal loop
// running.
void tst_About::showsNameAndVersion()
{
    Seen seen;
    openAboutByClicks(*window_, [&](frmAbout& about) {
        seen.title = about.windowTitle();
        seen.productName = about.lblProductName->text();
        seen.version = about.lblVersion->text();
        seen.button = about.btnAccept->text();
        seen.buttonIsDefault = about.btnAccept->isDefault();
        seen.modal = about.isModal();
        seen.clientSize = about.size();
        // Equal minimum and maximum sizes are what keep a user from resizing the box.
        seen.fixedSize = about.minimumSize() == about.maximumSize();
        seen.centre = about.geometry().center();
        seen.textsFit = fits(about.lblProductName) && fits(about.lblVersion);
        // Comes last, since this click ends the box and the values above are read while it is
        // still open.
        QTest::mouseClick(about.btnAccept, Qt::LeftButton);
    }, seen);

    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("About RX Orbalin"));
    QCOMPARE(seen.productName, QStringLiteral("Tolvane RX Orbalin"));
    QCOMPARE(seen.version, QStringLiteral("Version 10.00.010"));
    // The same version as the menu bar shows.
    QCOMPARE(seen.version, window_->version100000ToolStripMenuItem->text());
    QCOMPARE(seen.button, QStringLiteral("OK"));
    QVERIFY(seen.buttonIsDefault);
    QVERIFY(seen.modal);
    QCOMPARE(seen.clientSize, QSize(288, 100));
    QVERIFY(seen.fixedSize);
    QVERIFY(seen.textsFit);
    // The centres may differ by a little rounding. The limit is on the sum of both distances: an
    // offset of 1,1 gives 2 and passes, 2,1 gives 3 and fails.
    const QPoint offCentre = seen.centre - window_->geometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_About::blocksTheMainWindow()
{
    // The starting row has to differ from row 3, which is clicked below, or a click that got
    // through would go unnoticed.
    QCOMPARE(window_->pnlMenuProducts->dgvMenuItems->selectedRow(), 0);
    Seen seen;
    openAboutByClicks(*window_, [&](frmAbout& about) {
        platformClickRow(*window_, 3);
        // The click has to be worked off before the row is read; otherwise row 0 might only mean
        // that the click was still waiting.
        QVERIFY(queuedWorkDone());
        seen.selectedRowWhileOpen = window_->pnlMenuProducts->dgvMenuItems->selectedRow();
        QTest::mouseClick(about.btnAccept, Qt::LeftButton);
    }, seen);
    QVERIFY(seen.found);
    QCOMPARE(seen.selectedRowWhileOpen, 0);
    QCOMPARE(window_->session().currentProduct, 0);

    // Once it is closed the window takes clicks again.
    window_->activateWindow();
    platformClickRow(*window_, 3);
    // The same click now selects row 3, which also shows that the earlier one was aimed at a real
    // row and was stopped by the box.
    QTRY_COMPARE(window_->pnlMenuProducts->dgvMenuItems->selectedRow(), 3);
}

void tst_About::closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("OK button") << QStringLiteral("click") << int(QDialog::Accepted);
    QTest::newRow("Enter") << QStringLiteral("enter") << int(QDialog::Accepted);
    QTest::newRow("Return") << QStringLiteral("return") << int(QDialog::Accepted);
    QTest::newRow("close box") << QStringLiteral("close") << int(QDialog::Rejected);
    // The expected Accepted comes from the click on OK that follows, not from Escape.
    QTest::newRow("Escape does nothing, then OK") << QStringLiteral("escape") << int(QDialog::Accepted);
}

void tst_About::closes()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    Seen seen;
    openAboutByClicks(*window_, [&](frmAbout& about) {
        if (how == QLatin1String("click")) {
            QTest::mouseClick(about.btnAccept, Qt::LeftButton);
        } else if (how == QLatin1String("enter")) {
            QTest::keyClick(&about, Qt::Key_Enter);
        } else if (how == QLatin1String("return")) {
            QTest::keyClick(&about, Qt::Key_Return);
        } else if (how == QLatin1String("close")) {
            about.close();
        } else {
            QTest::keyClick(&about, Qt::Key_Escape);
            // Read between the key and the click, the only moment that tells whether Escape closed
            // the box.
            seen.openAfterEscape = about.isVisible();
            QTest::mouseClick(about.btnAccept, Qt::LeftButton);
        }
        // Both values are taken inside the callback, while the pointer to the box is still known
        // to be good.
        seen.closed = !about.isVisible();
        seen.result = about.result();
    }, seen);

    QVERIFY(seen.found);
    QVERIFY(seen.closed);
    QCOMPARE(seen.result, result);
    if (how == QLatin1String("escape"))
        QVERIFY(seen.openAfterEscape);
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(tst_About)
#include "tst_about.moc"
