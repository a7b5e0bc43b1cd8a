// The image library dialog, driven from the products page: choosing a product's picture, adding and deleting pictures.
#include "menucore/images/PictureFiles.h"
#include "editor/app/WindowFixture.h"

#include "widgets/Labels.h"
#include "imagelibrary/frmImageList.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace WindowFixture;
using namespace PictureFiles;

namespace {

// The colour of test picture number i: distinct, and on the 5-bit grid so it
// stays as it is.
QColor colourOf(int i)
{
    // The modulo keeps red and green within 0 to 255: picture 7 gets red 280 % 256 = 24, green 112
    // and blue 220. Blue drops by 4 with each number, so no two pictures share a colour; it would
    // turn negative from i = 63 on.
    return QColor((i * 40) % 256, (i * 16) % 256, 248 - i * 4);
}

// Replaces the window's image list with count plain pictures.
void fillImages(frmMain& window, int count)
{
    // The pictures are gathered first and handed over in one replace(), together with the
    // document's own library and groups, so that only the images differ afterwards.
    ProductImageList images;
    for (int i = 0; i < count; ++i)
        images.add(plain(70, 70, colourOf(i)));
    window.document().replace(window.document().library(), window.document().groups(), images);
}

// Gives the listed product slots their image and every other product image 0. Slots count from 0,
// so { 39, 4 } makes the 40th product the only one with image 4. It writes straight into the
// library and does not tell the products page; a test that needs the page to show the new picture
// calls loadSelectedProduct() or clicks the row afterwards.
void holdImages(std::initializer_list<std::pair<int, int>> slotToImage)
{
    ProductLibrary& library = ZornMenus_getProductsMenu();
    for (Product& product : library.products)
        product.imageIndex = 0;
    for (auto [slot, image] : slotToImage)
        library.products[slot].imageIndex = uint8_t(image);
}

// Reads the middle of a 70 by 70 picture. One pixel is enough because the test pictures are of a
// single colour; the box must hold a pixmap of at least 36 by 36.
QRgb shownColour(const PictureBox* box)
{
    return box->pixmap().toImage().pixel(35, 35);
}

// The centre of a tile in viewport coordinates. Scrolling comes first: the rectangle depends on
// the scroll position, and a tile out of sight would give a point that a click cannot reach. The
// index must be that of an existing item.
QPoint tileCentre(QListWidget* view, int index)
{
    view->scrollToItem(view->item(index));
    return view->visualItemRect(view->item(index)).center();
}

// The click goes to the viewport and not to the view, since that is the widget that takes an item
// view's mouse events and the one tileCentre() measures in.
void clickTile(QListWidget* view, int index)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, tileCentre(view, index));
}

void doubleClickTile(QListWidget* view, int index)
{
    // Taken once, so that both clicks land on the same spot even if the first one makes the view
    // scroll.
    const QPoint at = tileCentre(view, index);
    // A double click arrives as press, release, double click, release.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Clicks opener (the picture or the "Image List" button) and runs inside
// within the dialog's modal loop; a dialog still open afterwards is closed
// as the close box does. False when no dialog opened.
bool withDialog(frmMain& window, QWidget* opener, const std::function<void(frmImageList&)>& inside)
{
    bool found = false;
    // The timer has to be set before the click below, because that click does not return while the
    // dialog runs its modal loop. The zero timeout then fires inside that loop, with the dialog
    // already the active modal widget.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<frmImageList*>(QApplication::activeModalWidget());
        // Another modal widget, or none, leaves found false, so the caller's QVERIFY fails and
        // inside is not run.
        if (!dialog)
            return;
        found = true;
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("the dialog did not become active");
        inside(*dialog);
        // A failed check inside the callback returns from the callback only. Without this reject()
        // the dialog would stay open and the click below would never come back.
        if (dialog->isVisible())
            dialog->reject();
    });
    // Blocks until the dialog has closed, so code after withDialog() sees the finished result in
    // the document and on the page.
    QTest::mouseClick(opener, Qt::LeftButton);
    return found;
}

// Notes how deep the wait cursor was whenever a message showed.
struct CursorWatchingPrompts : ScriptedPrompts {
    QList<int> depthAtMessages;
    PromptAnswer message(const QString& text, const QString& caption, PromptButtons buttons, MessageIcon icon,
                         const QString& detail) override
    {
        // Noted before the base class handles the message, so the value is the depth at the moment
        // the message is asked for. 0 means the normal cursor.
        depthAtMessages << waitCursorDepth;
        return ScriptedPrompts::message(text, caption, buttons, icon, detail);
    }
};

// Types text into the file name box of the open dialog, key by key, then
// Enter. The completion list that opens while typing takes the keys that
// follow (a user types on in the box under it), so it is closed after each key.
void typeIntoFileDialog(QFileDialog& files, const QString& text)
{
    // Qt's own file dialog gives its name box this object name; a native dialog has no such child.
    // The checks in this helper return from the helper only, so the caller carries on after a
    // failure and has to close the dialog itself.
    auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    files.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&files));
    name->setFocus();
    // Focus may arrive a little later than the call, and keys sent before that could go astray, so
    // it is waited for.
    QTRY_VERIFY(name->hasFocus());
    for (const QChar key : text) {
        // The key is sent as a single Latin-1 character, so the text must not hold characters
        // outside that set.
        QTest::keyClick(name, key.toLatin1());
        if (name->completer() && name->completer()->popup())
            name->completer()->popup()->hide();
    }
    // Checked before Enter, so that a lost or completed character shows up as a failure here and
    // not as a wrong file being opened.
    QCOMPARE(name->text(), text);
    QTest::keyClick(name, Qt::Key_Return);
}

} // namespace

// Each test fills the window's pictures and the products' image numbers, opens the dialog through
// withDialog(), and then checks the document and the page. The _data functions supply the rows
// that QFETCH reads. Checks inside a withDialog() callback leave only the callback when they fail,
// though Qt Test still records the failure; values wanted after the dialog has closed are copied
// into locals of the test.
class tst_ImageLibrary : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A new window for every test and every data row, so that pictures, scripted answers and
        // recorded messages start afresh.
        fixture_ = std::make_unique<DefaultWindow>();
        QVERIFY(fixture_->window);
        window().activateWindow();
        // Clicks, focus and the active palette depend on an active window, so the test does not
        // begin before it is one.
        QVERIFY(QTest::qWaitForWindowActive(&window()));
    }
    // Qt Test runs this after a failed test as well, so the window does not outlive its test.
    void cleanup() { fixture_.reset(); }

    void layoutOfBothModes_data();
    void layoutOfBothModes();
    void selectionRules();
    void selectedTileIsMarked();
    void tilesAreNumberedAndFramed_data();
    void tilesAreNumberedAndFramed();
    void choosingAProductsPicture_data();
    void choosingAProductsPicture();
    void cancelLeavesTheProductAlone_data();
    void cancelLeavesTheProductAlone();
    void editModeDoubleClickChoosesNothing();
    void addsEveryKindOfPictureFile_data();
    void addsEveryKindOfPictureFile();
    void stoppingTheProgressKeepsTheFinishedOnes();
    void stopsAtFortySilently();
    void fullListRefusesBeforeTheDialog();
    void aBrokenFileKeepsTheEarlierOnes();
    void theRealFileDialogTakesTypedNames();
    void deletingRenumbersTheProducts();
    void deletingAPictureInUseIsRefused_data();
    void deletingAPictureInUseIsRefused();
    void deletingAnsweredNoChangesNothing();

private:
    // Both accessors dereference fixture_, so they may be used only between init() and cleanup().
    frmMain& window() { return *fixture_->window; }
    ScriptedPrompts& prompts() { return fixture_->prompts; }

    std::unique_ptr<DefaultWindow> fixture_;
};

void tst_ImageLibrary::layoutOfBothModes_data()
{
    QTest::addColumn<bool>("selectMode");
    QTest::newRow("select mode, from the picture") << true;
    QTest::newRow("edit mode, from the button") << false;
}

void tst_ImageLibrary::layoutOfBothModes()
{
    QFETCH(bool, selectMode);
    fillImages(window(), 12);
    // The cast gives both branches of the conditional one common pointer type. Clicking the
    // picture opens the dialog for choosing, the button opens it for editing the list.
    QWidget* opener = selectMode ? static_cast<QWidget*>(window().pnlMenuProducts->pbProductImage) : window().pnlMenuProducts->btnImageList;
    const bool opened = withDialog(window(), opener, [&](frmImageList& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Product Image List"));
        QCOMPARE(dialog.size(), QSize(414, 318));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.parentForm, &window().session());
        QCOMPARE(dialog.lvImages->geometry(), QRect(12, 12, 390, 256));
        QCOMPARE(dialog.lvImages->gridSize(), QSize(72, 62));
        QCOMPARE(dialog.lvImages->selectionMode(), QAbstractItemView::SingleSelection);
        // The two button panels share one rectangle, directly under the list (12 + 256 = 268), so
        // exactly one of them may be visible.
        QCOMPARE(dialog.pnlSelectImageControls->isVisible(), selectMode);
        QCOMPARE(dialog.pnlEditImageListControls->isVisible(), !selectMode);
        QCOMPARE(dialog.pnlSelectImageControls->geometry(), QRect(12, 268, 390, 51));
        QCOMPARE(dialog.pnlEditImageListControls->geometry(), QRect(12, 268, 390, 51));
        // Buttons are 83 wide with gaps of 6: Cancel ends at 109 + 83 = 192 and Select starts at
        // 198. Select ends at 281, which leaves 109 on the right as on the left. The three edit
        // buttons run from 65 to 326 in the 390 wide panel, centred to within a pixel.
        QCOMPARE(dialog.btnCancel->geometry(), QRect(109, 6, 83, 32));
        QCOMPARE(dialog.btnSelect->geometry(), QRect(198, 6, 83, 32));
        QCOMPARE(dialog.btnClose->geometry(), QRect(65, 6, 83, 32));
        QCOMPARE(dialog.btnDeleteImage->geometry(), QRect(154, 6, 83, 32));
        QCOMPARE(dialog.btnAddImage->geometry(), QRect(243, 6, 83, 32));
        QCOMPARE(dialog.btnCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog.btnSelect->text(), QStringLiteral("Select"));
        QCOMPARE(dialog.btnClose->text(), QStringLiteral("Close"));
        QCOMPARE(dialog.btnDeleteImage->text(), QStringLiteral("Delete Image"));
        QCOMPARE(dialog.btnAddImage->text(), QStringLiteral("Add Image"));

        // One empty tile per picture, 53 by 53 thumbnails of the pictures,
        // nothing selected.
        QCOMPARE(dialog.lvImages->count(), 12);
        QCOMPARE(dialog.lstProductImages.size(), 12);
        for (int i = 0; i < 12; ++i) {
            QVERIFY(dialog.lvImages->item(i)->text().isEmpty());
            // The thumbnails are kept apart from the document's pictures, which are 70 by 70. (26,
            // 26) is the middle of 53 pixels counted from 0, and the tolerance of 8 allows for
            // small changes from scaling.
            const QImage thumb = dialog.lstProductImages.at(i).toImage();
            QCOMPARE(thumb.size(), QSize(53, 53));
            QVERIFY(distance(thumb.pixel(26, 26), colourOf(i).rgb()) <= 8);
        }
        QVERIFY(dialog.lvImages->selectedItems().isEmpty());
        // With nothing selected there is nothing to choose or delete, so both buttons start
        // disabled.
        QVERIFY(!dialog.btnSelect->isEnabled());
        QVERIFY(!dialog.btnDeleteImage->isEnabled());

        // Neither Escape nor Enter in the view closes it.
        dialog.lvImages->setFocus();
        // A plain QDialog rejects itself on Escape and presses its default button on Enter, so the
        // dialog has to keep these keys from doing so. Tile 4 is clicked before Enter so that a
        // choosable picture is selected when the key arrives.
        QTest::keyClick(dialog.lvImages, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        clickTile(dialog.lvImages, 4);
        QTest::keyClick(dialog.lvImages, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.selectedIndex(), 4);
        // The dialog opens over the middle of the window. The allowance counts both directions
        // together: 10 across and 20 down passes, 16 and 15 does not.
        const QPoint offCentre = dialog.frameGeometry().center() - window().frameGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 30, qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    });
    QVERIFY(opened);
}

void tst_ImageLibrary::selectionRules()
{
    fillImages(window(), 6);
    QVERIFY(withDialog(window(), window().pnlMenuProducts->btnImageList, [&](frmImageList& dialog) {
        // Image 0 can be selected but never deleted from here: selectedIndex() says 0 while the
        // button stays disabled. Enabling the button on any selection would break this.
        clickTile(dialog.lvImages, 0);
        QCOMPARE(dialog.selectedIndex(), 0);
        QVERIFY(!dialog.btnDeleteImage->isEnabled());
        clickTile(dialog.lvImages, 2);
        QCOMPARE(dialog.selectedIndex(), 2);
        QVERIFY(dialog.btnDeleteImage->isEnabled());
        // The selection stays when the focus moves to a button.
        dialog.btnAddImage->setFocus();
        QCOMPARE(dialog.selectedIndex(), 2);
        // The inactive highlight has the same colour as the active one, so the selected tile does
        // not fade when the list loses the focus.
        QCOMPARE(dialog.lvImages->palette().color(QPalette::Inactive, QPalette::Highlight),
                 dialog.lvImages->palette().color(QPalette::Active, QPalette::Highlight));
        // Going back from 2 to 0 has to disable the button again, so its state must follow each
        // change of selection and not only the first.
        clickTile(dialog.lvImages, 0);
        QVERIFY(!dialog.btnDeleteImage->isEnabled());
    }));
    // When choosing, Select follows the same rule as Delete: enabled on picture 3, disabled on
    // picture 0.
    QVERIFY(withDialog(window(), window().pnlMenuProducts->pbProductImage, [&](frmImageList& dialog) {
        clickTile(dialog.lvImages, 3);
        QVERIFY(dialog.btnSelect->isEnabled());
        clickTile(dialog.lvImages, 0);
        QVERIFY(!dialog.btnSelect->isEnabled());
    }));
}

void tst_ImageLibrary::selectedTileIsMarked()
{
    fillImages(window(), 6);
    QVERIFY(withDialog(window(), window().pnlMenuProducts->btnImageList, [&](frmImageList& dialog) {
        QListWidget* view = dialog.lvImages;
        const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
        const QColor base = view->palette().color(QPalette::Active, QPalette::Base);
        // If the two colours were equal, the pixel checks below would pass whatever was marked.
        QVERIFY(highlight != base);
        // The tile around the picture, left of it and under it, is the
        // highlight colour exactly on the selected tile; every picture is
        // shown as it is, the selected one untinted.
        const auto checkMarked = [&](int selected) {
            const QImage shown = view->viewport()->grab().toImage();
            // The grabbed image has device pixels while the tile rectangles are in logical ones.
            // At a ratio of 2 the point (10, 20) is read at (20, 40).
            const qreal ratio = shown.devicePixelRatio();
            for (int i = 0; i < view->count(); ++i) {
                const QRect tile = view->visualItemRect(view->item(i));
                const QColor expected = i == selected ? highlight : base;
                // These three points lie 3 or 4 pixels in from the tile's edges, in the margin
                // around the picture. If the thumbnail or the grid changes size they must still
                // miss the picture and its frame.
                for (const QPoint at : { QPoint(tile.left() + 3, tile.center().y()), QPoint(tile.right() - 3, tile.top() + 4),
                                         QPoint(tile.center().x(), tile.bottom() - 3) })
                    QCOMPARE(shown.pixelColor(at * ratio), expected);
                // The middle of the picture is compared with its own colour on the selected tile
                // too, so a highlight painted over the picture would fail here.
                QVERIFY2(distance(shown.pixel(tile.center() * ratio), colourOf(i).rgb()) <= 8, qPrintable(QString::number(i)));
            }
        };
        clickTile(view, 2);
        QTRY_VERIFY(view->hasFocus());
        checkMarked(2);
        // Tab takes the focus on to a button; the mark stays as it was.
        QTest::keyClick(view, Qt::Key_Tab);
        // Waits for the focus to have reached some push button. Checking the marks earlier could
        // still see the view with the focus and prove nothing.
        QTRY_VERIFY(qobject_cast<QPushButton*>(QApplication::focusWidget()));
        checkMarked(2);
        clickTile(view, 5);
        dialog.btnAddImage->setFocus(Qt::TabFocusReason);
        checkMarked(5);
    }));
}

void tst_ImageLibrary::tilesAreNumberedAndFramed_data()
{
    QTest::addColumn<bool>("selectMode");
    QTest::addColumn<int>("held");
    QTest::newRow("choosing for a product with image 3") << true << 3;
    QTest::newRow("choosing for a product with image 0") << true << 0;
    // No tile has the index -1, so "i == held" is false for each of them and any frame or tooltip
    // naming the product's picture fails the test.
    QTest::newRow("editing the list marks none") << false << -1;
}

void tst_ImageLibrary::tilesAreNumberedAndFramed()
{
    QFETCH(bool, selectMode);
    QFETCH(int, held);
    // White pictures on the white view.
    ProductImageList images;
    for (int i = 0; i < 5; ++i)
        images.add(plain(70, 70, Qt::white));
    window().document().replace(window().document().library(), window().document().groups(), images);
    // A held value of -1 becomes image 0 here, so in edit mode the product does hold a picture in
    // the list and that picture must still not be marked.
    holdImages({ { 0, std::max(held, 0) } });
    // holdImages() changed only the library; this makes the page take up the new number before the
    // dialog is opened.
    window().pnlMenuProducts->loadSelectedProduct();
    QWidget* opener = selectMode ? static_cast<QWidget*>(window().pnlMenuProducts->pbProductImage) : window().pnlMenuProducts->btnImageList;
    QVERIFY(withDialog(window(), opener, [&](frmImageList& dialog) {
        QListWidget* view = dialog.lvImages;
        QCOMPARE(view->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
        // The view lays its tiles out once it has shown.
        QTRY_VERIFY(view->visualItemRect(view->item(1)).left() > 0);
        const QImage shown = view->viewport()->grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        const QColor text = view->palette().color(QPalette::Active, QPalette::Text);
        for (int i = 0; i < view->count(); ++i) {
            const QRect tile = view->visualItemRect(view->item(i));
            // The picture's edge is drawn: going out from the middle of the
            // white picture, the first pixels that are not white stand 53
            // apart across and down.
            const auto firstInk = [&](QPoint step) {
                // Walks one pixel at a time from the centre until something not white is met or
                // the tile ends. The straight lines from the centre pass clear of the number in
                // the corner.
                for (QPoint at = tile.center(); tile.contains(at); at += step)
                    if (shown.pixelColor(at * ratio) != QColor(Qt::white))
                        return at;
                // No ink found. If both directions miss, the width comes to -100 + 100 - 1 = -1,
                // which cannot pass as 53.
                return QPoint(-100, -100);
            };
            const QPoint left = firstInk({ -1, 0 }), right = firstInk({ 1, 0 });
            const QPoint top = firstInk({ 0, -1 }), bottom = firstInk({ 0, 1 });
            // Counts the white pixels strictly between the two edge lines: with ink at x = 9 and x
            // = 63 that is 63 - 9 - 1 = 53.
            QCOMPARE(right.x() - left.x() - 1, 53);
            QCOMPARE(bottom.y() - top.y() - 1, 53);
            // The white inside of the frame, starting one pixel after the left and top lines. The
            // positions below are all measured from it.
            const QRect picture(QPoint(left.x() + 1, top.y() + 1), QSize(53, 53));
            // Its number, from 0 as the products count: ink in the top left
            // corner of the picture, none in the top right.
            QCOMPARE(view->item(i)->data(frmImageList::kNumberRole).toString(), QString::number(i));
            // Counts the pixels that are not white in a square of 9 by 9 just inside the corner.
            // More than 3 of the 81 is enough to show that something is drawn there without
            // depending on the font; the number itself is checked through the item's data.
            int ink = 0;
            for (int y = picture.top() + 1; y < picture.top() + 10; ++y)
                for (int x = picture.left() + 1; x < picture.left() + 10; ++x)
                    ink += shown.pixelColor(QPoint(x, y) * ratio) != QColor(Qt::white);
            QVERIFY2(ink > 3, qPrintable(QString::number(i)));
            for (int y = picture.top() + 2; y < picture.top() + 10; ++y)
                for (int x = picture.right() - 10; x < picture.right() - 2; ++x)
                    QCOMPARE(shown.pixelColor(QPoint(x, y) * ratio), QColor(Qt::white));
            // The shown product's picture has a second frame in the text colour.
            const QColor outside = shown.pixelColor(QPoint(picture.right() + 2, picture.center().y()) * ratio);
            // Comparing the two conditions catches both a missing frame on the held picture and a
            // frame on any other. The row with image 0 makes sure that 0 counts as a held picture
            // and not as none.
            QCOMPARE(outside == text, i == held);
            QCOMPARE(view->item(i)->toolTip().startsWith(QStringLiteral("Image %1").arg(i)), true);
            QCOMPARE(view->item(i)->toolTip().contains(QLatin1String("double click to choose")), selectMode);
            QCOMPARE(view->item(i)->toolTip().contains(QLatin1String("product's picture")), i == held);
        }
        if (selectMode) {
            // Picture 0 leaves Select disabled, and the button's tooltip then tells how it can be
            // chosen all the same. The tooltip goes away once a picture is selected that the
            // button accepts.
            clickTile(view, 0);
            QVERIFY(!dialog.btnSelect->isEnabled());
            QVERIFY(dialog.btnSelect->toolTip().contains(QLatin1String("double click")));
            clickTile(view, 2);
            QVERIFY(dialog.btnSelect->toolTip().isEmpty());
        }
    }));
}

void tst_ImageLibrary::choosingAProductsPicture_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("image");
    QTest::addColumn<QString>("how");
    // Slots count from 0 while the row names count products from 1, so slot 6 is product 7.
    QTest::newRow("product 1, image 5 with Select") << 0 << 5 << QStringLiteral("select");
    QTest::newRow("product 2, image 1 with Enter on the focused Select") << 1 << 1 << QStringLiteral("enter");
    QTest::newRow("product 7, image 11 by a double click") << 6 << 11 << QStringLiteral("double");
    // Picture 0 can be taken by a double click although Select stays disabled on it.
    QTest::newRow("image 0 by a double click only") << 3 << 0 << QStringLiteral("double");
}

void tst_ImageLibrary::choosingAProductsPicture()
{
    QFETCH(int, slot);
    QFETCH(int, image);
    QFETCH(QString, how);
    fillImages(window(), 12);
    // The product starts with picture 7, which none of the rows chooses, so each choice has to
    // change both the library and the page.
    holdImages({ { slot, 7 } });
    clickRow(window().pnlMenuProducts->dgvMenuItems, slot);
    QTRY_COMPARE(window().session().currentProduct, slot);
    // Needed because holdImages() wrote past the page, and a click on a row that is already
    // current need not load the product again.
    window().pnlMenuProducts->loadSelectedProduct();
    QCOMPARE(shownColour(window().pnlMenuProducts->pbProductImage), colourOf(7).rgb());

    bool closedByChoice = false;
    QVERIFY(withDialog(window(), window().pnlMenuProducts->pbProductImage, [&](frmImageList& dialog) {
        if (how == QLatin1String("double")) {
            doubleClickTile(dialog.lvImages, image);
        } else if (how == QLatin1String("enter")) {
            clickTile(dialog.lvImages, image);
            dialog.btnSelect->setFocus(Qt::TabFocusReason);
            QTest::keyClick(dialog.btnSelect, Qt::Key_Return);
        } else {
            clickTile(dialog.lvImages, image);
            QTest::mouseClick(dialog.btnSelect, Qt::LeftButton);
        }
        // Read here, before withDialog() rejects a dialog that is still open. Only a dialog that
        // closed itself with Accepted sets the flag.
        closedByChoice = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    }));
    QVERIFY(closedByChoice);
    QCOMPARE(int(ZornMenus_getProductsMenu().products[slot].imageIndex), image);
    QCOMPARE(shownColour(window().pnlMenuProducts->pbProductImage), colourOf(image).rgb());
    // The choice is the product's: shown again when the product is reselected.
    clickRow(window().pnlMenuProducts->dgvMenuItems, slot == 0 ? 1 : 0);
    // The click before this one went to another row, so coming back makes the page load the
    // product from the library and not just keep the picture it was showing.
    clickRow(window().pnlMenuProducts->dgvMenuItems, slot);
    QTRY_COMPARE(window().session().currentProduct, slot);
    QCOMPARE(shownColour(window().pnlMenuProducts->pbProductImage), colourOf(image).rgb());
}

void tst_ImageLibrary::cancelLeavesTheProductAlone_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << QStringLiteral("cancel");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("Select on image 0 does nothing, then Cancel") << QStringLiteral("zero");
}

void tst_ImageLibrary::cancelLeavesTheProductAlone()
{
    QFETCH(QString, how);
    fillImages(window(), 12);
    holdImages({ { 0, 7 } });
    window().pnlMenuProducts->loadSelectedProduct();
    // Taken after the set-up, so that any byte the dialog changes in the document shows in the
    // comparison at the end.
    const QByteArray before = documentBytes();

    // Neither Accepted (1) nor Rejected (0), so a callback that stops before it reads the result
    // cannot pass for a cancelled dialog.
    int result = -1;
    QVERIFY(withDialog(window(), window().pnlMenuProducts->pbProductImage, [&](frmImageList& dialog) {
        clickTile(dialog.lvImages, how == QLatin1String("zero") ? 0 : 3);
        if (how == QLatin1String("close")) {
            dialog.close();
        } else {
            if (how == QLatin1String("zero")) {
                // Select is disabled on picture 0, so the click must neither close the dialog nor
                // choose anything. Cancel is then still needed to leave.
                QTest::mouseClick(dialog.btnSelect, Qt::LeftButton);
                QVERIFY(dialog.isVisible());
            }
            QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
        }
        // Has to be checked inside the callback, because withDialog() closes a dialog that is
        // still open and would hide the failure.
        QVERIFY(!dialog.isVisible());
        result = dialog.result();
    }));
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(documentBytes(), before);
    QCOMPARE(shownColour(window().pnlMenuProducts->pbProductImage), colourOf(7).rgb());
}

void tst_ImageLibrary::editModeDoubleClickChoosesNothing()
{
    fillImages(window(), 8);
    holdImages({ { 0, 2 } });
    const QByteArray before = documentBytes();
    QVERIFY(withDialog(window(), window().pnlMenuProducts->btnImageList, [&](frmImageList& dialog) {
        doubleClickTile(dialog.lvImages, 5);
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(dialog.btnClose, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        // Closing after editing the list ends in Rejected as well: in this mode the result does
        // not tell of a choice.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }));
    // The bytes cover the product's image number too, so a double click that gave the product
    // picture 5 would show here.
    QCOMPARE(documentBytes(), before);
    QCOMPARE(window().lstProductImages().count(), 8);
}

void tst_ImageLibrary::addsEveryKindOfPictureFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<int>("tolerance");
    const QColor orange(240, 120, 16);
    // Only the jpg gets a tolerance, as its compression is lossy. The sizes lie above and below 70
    // by 70, so the pictures must be scaled up as well as down and the point (35, 35) exists in
    // each result.
    QTest::newRow("bmp") << "p.bmp" << plain(100, 60, orange) << QPoint(35, 35) << orange << 0;
    QTest::newRow("jpg") << "p.jpg" << plain(800, 600, orange) << QPoint(35, 35) << orange << 4;
    QTest::newRow("gif") << "p.gif" << plain(64, 64, orange) << QPoint(35, 35) << orange << 0;
    QTest::newRow("png") << "p.png" << plain(70, 70, orange) << QPoint(35, 35) << orange << 0;
    // x = 12 falls in the left, clear half of the 70 wide result and x = 58 in the opaque half.
    // The clear part is expected as solid grey 200, not as transparent or black.
    QTest::newRow("transparent png, the clear half") << "t.png" << halfTransparent(210, 140, orange)
                                                     << QPoint(12, 40) << QColor(200, 200, 200) << 0;
    QTest::newRow("transparent png, the opaque half") << "t.png" << halfTransparent(210, 140, orange)
                                                      << QPoint(58, 40) << orange << 0;
}

void tst_ImageLibrary::addsEveryKindOfPictureFile()
{
    QFETCH(QString, name);
    QFETCH(QImage, picture);
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);
    QFETCH(int, tolerance);
    Folder folder;
    const QString path = folder.write(name, picture);
    QVERIFY(!path.isEmpty());
    fillImages(window(), 10);
    // The scripted prompts hand this list out in place of a file dialog, so it has to be queued
    // before Add Image is clicked.
    prompts().files.enqueue({ path });

    int tiles = 0;
    QVERIFY(withDialog(window(), window().pnlMenuProducts->btnImageList, [&](frmImageList& dialog) {
        QTest::mouseClick(dialog.btnAddImage, Qt::LeftButton);
        tiles = dialog.lvImages->count();
        // The dialog's thumbnails must grow along with the document's pictures while it is open:
        // 10 + 1 = 11.
        QCOMPARE(dialog.lstProductImages.size(), 11);
    }));
    QCOMPARE(prompts().texts(), QStringList());
    QCOMPARE(prompts().dialogs.size(), 1);
    QCOMPARE(prompts().dialogs.first().filter, frmImageList::kImageFileFilter);
    QVERIFY(prompts().dialogs.first().multiSelection);
    QVERIFY(prompts().dialogs.first().hidePatterns);
    QCOMPARE(window().lstProductImages().count(), 11);
    QCOMPARE(tiles, 11);
    // A new picture goes to the end, so after ten pictures it has index 10, and the numbers that
    // products already hold stay right.
    const QImage& added = window().lstProductImages().at(10);
    QCOMPARE(added.size(), QSize(70, 70));
    QVERIFY2(distance(added.pixel(at), expected.rgb()) <= tolerance, qPrintable(QColor(added.pixel(at)).name()));
    // Stored pictures are opaque, also where the file was transparent.
    QCOMPARE(qAlpha(added.pixel(at)), 255);
    // The wait cursor was set once and taken back. A depth other than 0 would leave the user with
    // the wait cursor after the work is done.
    QCOMPARE(prompts().waitCursorUses, 1);
    QCOMPARE(prompts().waitCursorDepth, 0);
    // The progress showed while the file was read, up to the whole, and ended.
    QCOMPARE(prompts().progresses.size(), 1);
    QCOMPARE(prompts().progresses.first().text, QStringLiteral("Adding pictures..."));
    // The progress runs to 1000 even for a single file, so it measures shares of the work and not
    // files.
    QCOMPARE(prompts().progresses.first().maximum, 1000);
    QVERIFY(!prompts().progresses.first().values.isEmpty());
    QCOMPARE(prompts().progresses.first().values.last(), 1000);
    // The values may repeat but must not go back.
    QVERIFY(std::is_sorted(prompts().progresses.first().values.begin(), prompts().progresses.first().values.end()));
    QVERIFY(prompts().progresses.first().ended);
}

void tst_ImageLibrary::stoppingTheProgressKeepsTheFinishedOnes()
{
    // More files than there are readers, each taking a while: when the user
    // stops at the first report, some have not begun.
    Folder folder;
    QStringList chosen;
    // A large picture of changing pixels compresses badly and takes time to decode, which a plain
    // one would not. That time is what lets the stop arrive while files are still waiting.
    QImage busy(1800, 1800, QImage::Format_RGB32);
    for (int y = 0; y < busy.height(); ++y)
        for (int x = 0; x < busy.width(); ++x)
            busy.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
    // The numbers are padded to two digits, p00 to p19, so that order by name and order by number
    // agree.
    for (int i = 0; i < 20; ++i)
        chosen << folder.write(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')), busy);
    fillImages(window(), 3);
    prompts().files.enqueue(chosen);
    // The scripted user stops at the first report, which is why exactly one value is expected
    // below.
    prompts().stopProgressAfter = 1;
    QVERIFY(withDialog(window(), window().pnlMenuProducts->btnImageList, [&](frmImageList& dialog) {
        QTest::mouseClick(dialog.btnAddImage, Qt::LeftButton);
    }));
    QCOMPARE(prompts().progresses.size(), 1);
    QCOMPARE(prompts().progresses.first().values.size(), 1);
    QVERIFY(prompts().progresses.first().ended);
    // Stopped by the user: no message, fewer pictures, the first ones kept in order.
    QCOMPARE(prompts().texts(), QStringList());
    const int count = int(window().lstProductImages().count());
    // All the files together would give 3 + 20 = 23 pictures, so at least one must have been left
    // out. The exact number depends on how many were finished in time and is therefore not
    // checked.
    QVERIFY2(count < 23, qPrintable(QString::number(count)));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(window().lstProductImages().at(i).pixel(35, 35), colourOf(i).rgb());
    QCOMPARE(prompts().waitCursorDepth, 0);
}

void tst_ImageLibrary::stopsAtFortySilently()
{
    Folder folder;
    const QStringList chosen = { folder.write(QStringLiteral("a.png"), plain(90, 90, Qt::red)),
                                 folder.write(QStringLiteral("b.png"), plain(90, 90, Qt::green)),
                                 folder.write(QStringLiteral("c.png"), plain(90, 90, Qt::blue)) };
    // Leaves room for one more picture, so of the three chosen files only the first, the red one,
    // may go in, at index 39.
    fillImages(window(), 39);
    prompts().files.enqueue(chosen);
    bool lastTileShown = false;
    QVERIFY(withDialog(window(), window().pnlMenuProducts->btnImageList, [&](frmImageList& dialog) {
        QTest::mouseClick(dialog.btnAddImage, Qt::LeftButton);
        QCOMPARE(dialog.lvImages->count(), 40);
        // The list must have scrolled to the new picture. Without that the last of 40 tiles could
        // lie below the visible part, and the user would not see that anything was added.
        const QRect last = dialog.lvImages->visualItemRect(dialog.lvImages->item(39));
        lastTileShown = dialog.lvImages->viewport()->rect().intersects(last);
    }));
    QCOMPARE(window().lstProductImages().count(), 40);
    QCOMPARE(window().lstProductImages().at(39).pixel(35, 35), qRgb(255, 0, 0));
    QCOMPARE(prompts().texts(), QStringList());
    QVERIFY(lastTileShown);
    QCOMPARE(prompts().waitCursorDepth, 0);
}

void tst_ImageLibrary::fullListRefusesBeforeTheDialog()
{
    fillImages(window(), 40);
    QVERIFY(withDialog(window(), window().pnlMenuProducts->btnImageList, [&](frmImageList& dialog) {
        QTest::mouseClick(dialog.btnAddImage, Qt::LeftButton);
    }));
    // The full list is reported before any file is asked for, so the user does not choose files in
    // vain. No file dialog opens and the wait cursor is not touched.
    QCOMPARE(prompts().shown, (QList<ShownMessage>{ { QStringLiteral("Images list is full"), QString(),
                                                       PromptButtons::Ok, MessageIcon::None } }));
    QVERIFY(prompts().dialogs.isEmpty());
    QCOMPARE(prompts().waitCursorUses, 0);
    QCOMPARE(window().lstProductImages().count(), 40);
}

void tst_ImageLibrary::aBrokenFileKeepsTheEarlierOnes()
{
    Folder folder;
    // The third file holds text in place of a picture. Reading stops there: the two before it are
    // kept, giving 5 + 2 = 7, and the good file after it is not added.
    const QStringList chosen = { folder.write(QStringLiteral("one.png"), plain(90, 90, Qt::red)),
                                 folder.write(QStringLiteral("two.bmp"), plain(90, 90, Qt::green)),
                                 folder.write(QStringLiteral("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 this is no picture", 24)),
                                 folder.write(QStringLiteral("four.gif"), plain(90, 90, Qt::blue)) };
    fillImages(window(), 5);
    CursorWatchingPrompts watching;
    window().setPrompts(&watching);
    // Declared after watching, so it runs first when the test leaves, also through a failed check.
    // The window thus never keeps a pointer to prompts that are gone.
    const auto restore = qScopeGuard([this] { window().setPrompts(&prompts()); });
    watching.files.enqueue(chosen);
    int tiles = 0;
    QVERIFY(withDialog(window(), window().pnlMenuProducts->btnImageList, [&](frmImageList& dialog) {
        QTest::mouseClick(dialog.btnAddImage, Qt::LeftButton);
        tiles = dialog.lvImages->count();
    }));
    QCOMPARE(window().lstProductImages().count(), 7);
    QCOMPARE(tiles, 7);
    QCOMPARE(window().lstProductImages().at(5).pixel(35, 35), qRgb(255, 0, 0));
    QCOMPARE(window().lstProductImages().at(6).pixel(35, 35), qRgb(0, 255, 0));
    QCOMPARE(watching.shown.size(), 1);
    const ShownMessage& shown = watching.shown.first();
    QVERIFY2(shown.text.contains(QLatin1String("\"broken.jpg\"")), qPrintable(shown.text));
    // section() with -1 gives what follows the last ": ", which is the reason for the failure. It
    // must be more than a few characters, so that the message does not end at the file name.
    QVERIFY2(shown.text.section(QLatin1String(": "), -1).size() > 3, qPrintable(shown.text));
    QCOMPARE(shown.caption, QString());
    QCOMPARE(shown.buttons, PromptButtons::Ok);
    // The message comes with the normal cursor, and the cursor stays so.
    QCOMPARE(watching.depthAtMessages, QList<int>{ 0 });
    QCOMPARE(watching.waitCursorUses, 1);
    QCOMPARE(watching.waitCursorDepth, 0);
}

void tst_ImageLibrary::theRealFileDialogTakesTypedNames()
{
    Folder folder;
    folder.write(QStringLiteral("a.png"), plain(90, 90, Qt::red));
    folder.write(QStringLiteral("b.bmp"), plain(90, 90, Qt::green));
    folder.write(QStringLiteral("c.gif"), plain(90, 90, Qt::blue));
    folder.write(QStringLiteral("d.png"), plain(90, 90, Qt::yellow));
    fillImages(window(), 5);
    // Without scripted prompts the window opens a real QFileDialog, which this test then works by
    // keyboard.
    window().setPrompts(nullptr);
    const auto restore = qScopeGuard([this] { window().setPrompts(&prompts()); });

    QStringList filters;
    QStringList returned;
    bool patternsHidden = false;
    bool severalFiles = false;
    int tiles = 0;
    QVERIFY(withDialog(window(), window().pnlMenuProducts->btnImageList, [&](frmImageList& dialog) {
        // A second timer, for the same reason as in withDialog(): the click on Add Image blocks in
        // the file dialog's own loop, and only something queued beforehand can run in there.
        QTimer::singleShot(0, &dialog, [&] {
            QFileDialog* files = nullptr;
            (void)QTest::qWaitFor([&] { return (files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())); }, 3000);
            // No file dialog came up within 3 seconds. The locals then keep their empty values and
            // the checks after the dialog fail.
            if (!files)
                return;
            // Copied while the file dialog exists, since the checks run only after it has been
            // closed.
            filters = files->nameFilters();
            patternsHidden = files->testOption(QFileDialog::HideNameFilterDetails);
            severalFiles = files->fileMode() == QFileDialog::ExistingFiles;
            // The folder typed first, which the dialog goes to, then three
            // of its files.
            typeIntoFileDialog(*files, QDir(folder.path(QString())).absolutePath());
            // Waited for without a check that would return and leave the dialog open.
            (void)QTest::qWaitFor([&] { return QDir(files->directory()).canonicalPath() == QDir(folder.path(QString())).canonicalPath(); }, 3000);
            // Several files are entered as quoted names with spaces between them, the form in
            // which Qt's file dialog takes them.
            typeIntoFileDialog(*files, QStringLiteral("\"c.gif\" \"a.png\" \"b.bmp\""));
            returned = files->selectedFiles();
            // If the names were not accepted the dialog is still open, and the click on Add Image
            // would wait for it forever.
            if (files->isVisible())
                files->reject();
        });
        QTest::mouseClick(dialog.btnAddImage, Qt::LeftButton);
        tiles = dialog.lvImages->count();
    }));
    QCOMPARE(filters, (QStringList{ QStringLiteral("Image Files (*.bmp,*.jpg,*.gif,*.png) (*.bmp *.jpg *.gif *.png)"),
                                    QStringLiteral("All Files (*)") }));
    QVERIFY(patternsHidden);
    QVERIFY(severalFiles);
    QCOMPARE(window().lstProductImages().count(), 8);
    QCOMPARE(tiles, 8);
    // The three typed files, not d.png; in the order the dialog lists them.
    QCOMPARE(returned.size(), 3);
    // Both lists are sorted before comparing, so the test asks only which pictures were added and
    // not in what order.
    QList<QRgb> added;
    for (int i = 5; i < 8; ++i)
        added << window().lstProductImages().at(i).pixel(35, 35);
    std::sort(added.begin(), added.end());
    QList<QRgb> expected{ qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255) };
    std::sort(expected.begin(), expected.end());
    QCOMPARE(added, expected);
    QVERIFY(!QApplication::overrideCursor());
}

void tst_ImageLibrary::deletingRenumbersTheProducts()
{
    fillImages(window(), 10);
    // Picture 3, the one to be deleted, is held by nobody. The others cover the cases around it: 0
    // and 2 lie before it and must stay, 5 and 9 lie after it and must move down by one.
    holdImages({ { 0, 0 }, { 1, 2 }, { 2, 5 }, { 3, 9 } });
    // A disabled product has to be renumbered as well, or it would show the wrong picture once it
    // is enabled again.
    ZornMenus_getProductsMenu().products[2].enabled = 0;
    // The answer has to be waiting before the click, as the question is asked while the click is
    // being handled.
    prompts().answers.enqueue(PromptAnswer::Yes);
    bool deleteDisabledAfter = false;
    int tiles = 0;
    QVERIFY(withDialog(window(), window().pnlMenuProducts->btnImageList, [&](frmImageList& dialog) {
        clickTile(dialog.lvImages, 3);
        QVERIFY(dialog.btnDeleteImage->isEnabled());
        QTest::mouseClick(dialog.btnDeleteImage, Qt::LeftButton);
        deleteDisabledAfter = !dialog.btnDeleteImage->isEnabled();
        tiles = dialog.lvImages->count();
        QCOMPARE(dialog.lstProductImages.size(), 9);
    }));
    QCOMPARE(prompts().shown, (QList<ShownMessage>{ { QStringLiteral("Delete selected image?"), QStringLiteral("delete..."),
                                                       PromptButtons::YesNo, MessageIcon::None, QStringLiteral("Image 3") } }));
    QCOMPARE(window().lstProductImages().count(), 9);
    QCOMPARE(tiles, 9);
    QVERIFY(deleteDisabledAfter);
    // The number each product held before and the one it must have now: 5 becomes 4 and 9 becomes
    // 8. The page is compared with the colour of the old number, because the product must still
    // show the same picture under its new one.
    const int held[] = { 0, 2, 5, 9 };
    const int now[] = { 0, 2, 4, 8 };
    // From the last to the first, so that every click changes the product.
    for (int slot = 3; slot >= 0; --slot) {
        QCOMPARE(int(ZornMenus_getProductsMenu().products[slot].imageIndex), now[slot]);
        clickRow(window().pnlMenuProducts->dgvMenuItems, slot);
        QTRY_COMPARE(window().session().currentProduct, slot);
        QCOMPARE(shownColour(window().pnlMenuProducts->pbProductImage), colourOf(held[slot]).rgb());
    }
    // The remaining products hold 0, which must not be lowered: in the 8-bit field 0 - 1 would
    // come out as 255.
    for (int slot = 4; slot < kProductCount; ++slot)
        QCOMPARE(int(ZornMenus_getProductsMenu().products[slot].imageIndex), 0);
}

void tst_ImageLibrary::deletingAPictureInUseIsRefused_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("alsoSecond");
    QTest::addColumn<QString>("detail");
    // The detail counts pictures from 0 and products from 1, so picture 4 in slot 39 reads as
    // "Image 4, in product 40".
    QTest::newRow("used by an enabled product") << true << false << QStringLiteral("Image 4, in product 40");
    // Use by a disabled product blocks the deletion too, and the message says that it is disabled,
    // since the user might otherwise look for it in vain.
    QTest::newRow("used only by a disabled product") << false << false << QStringLiteral("Image 4, in product 40 (disabled)");
    QTest::newRow("used by two products") << true << true << QStringLiteral("Image 4, in products 2 and 40");
}

void tst_ImageLibrary::deletingAPictureInUseIsRefused()
{
    QFETCH(bool, enabled);
    QFETCH(bool, alsoSecond);
    QFETCH(QString, detail);
    fillImages(window(), 10);
    holdImages({ { 39, 4 } });
    // Set after holdImages(), which would put the number back to 0. Slot 1 appears as product 2 in
    // the message, ahead of product 40.
    if (alsoSecond)
        ZornMenus_getProductsMenu().products[1].imageIndex = 4;
    ZornMenus_getProductsMenu().products[39].enabled = enabled ? 1 : 0;
    // Taken after the enabled flag is set, so that only changes made through the dialog can make a
    // difference.
    const QByteArray before = documentBytes();
    QVERIFY(withDialog(window(), window().pnlMenuProducts->btnImageList, [&](frmImageList& dialog) {
        clickTile(dialog.lvImages, 4);
        QTest::mouseClick(dialog.btnDeleteImage, Qt::LeftButton);
        QCOMPARE(dialog.lvImages->count(), 10);
    }));
    QCOMPARE(prompts().shown, (QList<ShownMessage>{ { QStringLiteral("Can not delete Image. Image is used in product(s)"),
                                                       QStringLiteral("delete..."), PromptButtons::Ok, MessageIcon::None, detail } }));
    QCOMPARE(window().lstProductImages().count(), 10);
    QCOMPARE(documentBytes(), before);
}

void tst_ImageLibrary::deletingAnsweredNoChangesNothing()
{
    fillImages(window(), 10);
    // The product holds a picture after the one that is selected. Had picture 6 been removed in
    // spite of the answer, this 9 would have become 8 and the bytes would differ.
    holdImages({ { 0, 9 } });
    const QByteArray before = documentBytes();
    prompts().answers.enqueue(PromptAnswer::No);
    QVERIFY(withDialog(window(), window().pnlMenuProducts->btnImageList, [&](frmImageList& dialog) {
        clickTile(dialog.lvImages, 6);
        QTest::mouseClick(dialog.btnDeleteImage, Qt::LeftButton);
        QCOMPARE(dialog.lvImages->count(), 10);
    }));
    QCOMPARE(prompts().texts(), QStringList{ QStringLiteral("Delete selected image?") });
    QCOMPARE(prompts().shown.first().detail, QStringLiteral("Image 6"));
    QCOMPARE(window().lstProductImages().count(), 10);
    // After a deletion, picture 7 would have moved up to index 6 and brought its own colour.
    QCOMPARE(window().lstProductImages().at(6).pixel(0, 0), colourOf(6).rgb());
    QCOMPARE(documentBytes(), before);
}

// Supplies main() with a QApplication and runs the private slots. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ImageLibrary)
#include "tst_imagelibrary.moc"
