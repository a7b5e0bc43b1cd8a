// The window as a desktop shows it: activation and keys, fonts, link looks, where boxes appear, the minimum size.
//
// On a real X server keys are typed with xdotool, so they go where the X
// server sends them (the focused window), as a user's do; offscreen they go
// to the window that the platform holds active.
#include "editor/app/WindowFixture.h"

#include "widgets/Labels.h"
#include "widgets/Looks.h"
#include "widgets/PageCanvas.h"
#include "app/frmAbout.h"
#include "menu/DefaultContent.h"
#include "menufile/MenuFile.h"
#include "text/ZornCharSet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QResizeEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace WindowFixture;

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(5000) || process.exitCode() != 0)
        return QString();
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(5000) || process.exitCode() != 0)
        return QString();
    return QString::fromLatin1(process.readAllStandardOutput());
}

// A window manager runs on the X server.
bool windowManaged()
{
    return onX11()
        && run(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") })
               .contains(QStringLiteral("window id"));
}

// The X server moves the keyboard to a window a moment after the toolkit
// has been told; keys typed before then go to the window that had it.
bool xFocusOn(QWindow* window)
{
    const QString id = QString::number(window->winId());
    return QTest::qWaitFor([&] { return xdotool({ QStringLiteral("getwindowfocus") }) == id; }, 3000);
}

// Types one key, as xdotool names it ("alt+f", "Return", "Tab"), to whatever
// window has the keyboard, once the active window has it on the X server too.
bool typeKey(const QString& xdotoolName, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    if (onX11()) {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            qWarning("xdotool is needed on a real X server");
            return false;
        }
        QWindow* active = QGuiApplication::focusWindow();
        if (active && !(active->flags() & Qt::Popup) && !xFocusOn(active)) {
            qWarning("the X server kept the keyboard elsewhere");
            return false;
        }
        // The caller waits for what the key does.
        return QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), xdotoolName }) == 0;
    }
    QWindow* active = QGuiApplication::focusWindow();
    if (!active) {
        qWarning("no window has the keyboard");
        return false;
    }
    QTest::keyClick(active, key, modifiers);
    return true;
}

// Alt+F opens File, Escape closes it again: the window takes keys.
bool fileMenuOpensByKeys(frmMain& window)
{
    if (!typeKey(QStringLiteral("alt+f"), Qt::Key_F, Qt::AltModifier))
        return false;
    if (!QTest::qWaitFor([&] { return window.msiFile->isVisible(); }, 2000)) {
        qWarning("Alt+F opened no menu");
        return false;
    }
    typeKey(QStringLiteral("Escape"), Qt::Key_Escape);
    return QTest::qWaitFor([&] { return !window.msiFile->isVisible(); }, 2000);
}

// Runs inside every modal loop that opens while `action` runs: `inside` gets
// each modal box in turn and must close it.
void whileModal(const std::function<void()>& action, const std::function<void(QWidget*)>& inside)
{
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            poll.stop();
            inside(box);
            poll.start();
        }
    });
    poll.start();
    action();
}

// Every character of the name repertoire that Unicode assigns.
QList<char32_t> repertoire()
{
    QList<char32_t> characters;
    for (char32_t c = 0x20; c <= 0xFFFF; ++c)
        if (ZornCharSet_isCharMapped(char16_t(c), 0) && QChar::category(c) != QChar::Other_NotAssigned)
            characters << c;
    return characters;
}

// The characters of font that only a missing-glyph box would show.
QString missingIn(const QFont& font, const QList<char32_t>& characters)
{
    const QFontMetrics metrics(font);
    QStringList missing;
    for (char32_t c : characters)
        if (!metrics.inFontUcs4(c))
            missing << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    if (missing.size() > 8)
        missing = missing.mid(0, 8) << QStringLiteral("... %1 in all").arg(missing.size());
    return missing.join(QLatin1Char(' '));
}

// Notes a resize of window below its minimum size.
class SmallSizeSeen : public QObject {
public:
    explicit SmallSizeSeen(QWidget* window) : window_(window) { window->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            if (size.width() < window_->minimumWidth() || size.height() < window_->minimumHeight())
                seen = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

} // namespace

class tst_Desktop : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void activeAtStart();
    void keysAfterModalBoxes_data();
    void keysAfterModalBoxes();
    void startupMessageWhereTheWindowAppears();
    void everyNameRenders();
    void oneFamilyThroughout();
    void linksShowFocusAndHand_data();
    void linksShowFocusAndHand();
    void minimumSizeHoldsAgainstOutsideResizes();
};

void tst_Desktop::cleanup()
{
    // A failed check may leave a box open.
    while (QWidget* box = QApplication::activeModalWidget())
        box->close();
}

void tst_Desktop::activeAtStart()
{
    StartupFolder folder;
    ScriptedPrompts prompts;
    frmMain window(folder.path(), &prompts);
    window.show(); // no activateWindow(): the window takes the keyboard itself
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(fileMenuOpensByKeys(window));
}

void tst_Desktop::keysAfterModalBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("message box") << QStringLiteral("message");
    QTest::newRow("About box, opened with Alt+H, A") << QStringLiteral("about");
    QTest::newRow("two message boxes in a row") << QStringLiteral("two messages");
}

void tst_Desktop::keysAfterModalBoxes()
{
    QFETCH(QString, box);
    StartupFolder folder;
    frmMain window(folder.path()); // the real message boxes
    QVERIFY(showActive(&window));

    int closedByEnter = 0;
    const auto closeWithEnter = [&](QWidget* modal) {
        // The box has the keyboard, so Enter reaches its default button. A
        // user's Enter comes a moment after the box appears, not in the same
        // few milliseconds; without a window manager the box is still being
        // mapped then.
        QVERIFY(QTest::qWaitForWindowActive(modal));
        QVERIFY(QTest::qWaitForWindowExposed(modal));
        QVERIFY(QTest::qWaitFor([modal] { return modal->focusWidget() && modal->focusWidget()->hasFocus(); }, 2000));
        QVERIFY(typeKey(QStringLiteral("Return"), Qt::Key_Return));
        QVERIFY(QTest::qWaitFor([modal] { return !modal->isVisible(); }, 2000));
        ++closedByEnter;
    };
    int expectedBoxes = 1;
    if (box == QLatin1String("about")) {
        whileModal([&] {
            QVERIFY(typeKey(QStringLiteral("alt+h"), Qt::Key_H, Qt::AltModifier));
            QVERIFY(QTest::qWaitFor([&] { return window.msiHelp->isVisible(); }, 2000));
            QVERIFY(typeKey(QStringLiteral("a"), Qt::Key_A));
            QVERIFY(QTest::qWaitFor([&] { return closedByEnter == 1; }, 4000));
        }, [&](QWidget* modal) {
            QVERIFY(qobject_cast<frmAbout*>(modal));
            closeWithEnter(modal);
        });
    } else {
        expectedBoxes = box == QLatin1String("message") ? 1 : 2;
        whileModal([&] {
            for (int i = 0; i < expectedBoxes; ++i)
                window.prompts().notice(QStringLiteral("Image index is invalid"));
        }, closeWithEnter);
    }
    QCOMPARE(closedByEnter, expectedBoxes);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(fileMenuOpensByKeys(window));
}

void tst_Desktop::startupMessageWhereTheWindowAppears()
{
    // A startup menu whose first image is damaged: the reader tells so while
    // the window is still being built.
    StartupFolder folder;
    auto menu = MenuFileFixture::makeDefaultMenu();
    QVERIFY(writeMenu(folder.menuPath(), *menu));
    QByteArray bytes = MenuFileFixture::fileBytes(folder.menuPath());
    bytes[MenuFileLayout::imageOffset(0) + 100] = char(bytes[MenuFileLayout::imageOffset(0) + 100] ^ 0x5A);
    QVERIFY(MenuFileFixture::writeBytes(folder.menuPath(), bytes));

    QList<QRect> boxes;
    std::unique_ptr<frmMain> window;
    whileModal([&] { window = std::make_unique<frmMain>(folder.path()); }, [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        boxes << box->geometry();
        box->button(QMessageBox::Ok)->click();
    });
    QVERIFY(!boxes.isEmpty());
    QVERIFY(showActive(window.get()));

    const QPoint windowCentre = window->geometry().center();
    for (const QRect& box : boxes) {
        const QPoint off = box.center() - windowCentre;
        // Centred, give or take the half of a title bar that the window's
        // frame, not yet known to the box, adds.
        QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 16,
                 qPrintable(QStringLiteral("box centre off by %1,%2").arg(off.x()).arg(off.y())));
    }
}

void tst_Desktop::everyNameRenders()
{
    DefaultWindow fixture;
    QVERIFY(fixture.window);
    frmMain& w = *fixture.window;

    // Every font the window shows text in: its controls, menus, message
    // boxes and the About box.
    QList<QFont> fonts;
    const auto use = [&](const QFont& font) {
        for (const QFont& known : fonts)
            if (known == font)
                return;
        fonts << font;
    };
    for (const QWidget* widget : w.findChildren<QWidget*>())
        use(widget->font());
    use(fontFor(FontRole::Window));
    frmAbout about(&w);
    use(about.lblProductName->font());
    use(about.lblVersion->font());

    QList<char32_t> characters = repertoire();
    // The names the built-in menu carries, in every language.
    for (int language = 0; language < kLanguageCount; ++language) {
        QString names = ZornMenus_allRecipesName(language);
        for (int slot = 0; slot < kDefaultNamedProducts; ++slot)
            names += ZornMenus_defaultProductName(slot, language);
        for (int group = 1; group < kGroupIndexCount; ++group)
            names += ZornMenus_defaultGroupName(group, language);
        for (char32_t c : names.toUcs4())
            if (QChar::isPrint(c) && !QChar::isSpace(c) && QChar::category(c) != QChar::Other_Format)
                characters << c;
    }
    QVERIFY(characters.contains(U'ア') && characters.contains(U'Ж') && characters.contains(U'朝'));

    for (const QFont& font : fonts)
        QVERIFY2(missingIn(font, characters).isEmpty(),
                 qPrintable(font.toString() + QStringLiteral(" lacks ") + missingIn(font, characters)));
}

void tst_Desktop::oneFamilyThroughout()
{
    StartupFolder folder;
    frmMain w(folder.path());
    QVERIFY(showActive(&w));
    const QString family = QFontInfo(w.pnlMenuProducts->lblSettings->font()).family();
    QCOMPARE(family, QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(w.msMain->font()).family(), family);
    QCOMPARE(QFontInfo(w.msiFile->font()).family(), family);
    QCOMPARE(QFontInfo(w.pnlMenuProducts->menuDeleteProduct->font()).family(), family);

    QString boxFamily, boxTextFamily;
    whileModal([&] { w.prompts().notice(QStringLiteral("File saved")); }, [&](QWidget* modal) {
        boxFamily = QFontInfo(modal->font()).family();
        if (const auto* text = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            boxTextFamily = QFontInfo(text->font()).family();
        static_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(boxFamily, family);
    QCOMPARE(boxTextFamily, family);

    frmAbout about(&w);
    QCOMPARE(QFontInfo(about.lblProductName->font()).family(), family);
    QCOMPARE(QFontInfo(about.lblVersion->font()).family(), family);
    QCOMPARE(QFontInfo(about.btnAccept->font()).family(), family);
}

void tst_Desktop::linksShowFocusAndHand_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("Menu Groups") << QStringLiteral("lblMenuGroups");
    QTest::newRow("Lane Products, products page") << QStringLiteral("linkLabel2");
    QTest::newRow("Lane Products, groups page") << QStringLiteral("linkLabel1");
    QTest::newRow("Menu Products") << QStringLiteral("lblMenuProducts");
}

void tst_Desktop::linksShowFocusAndHand()
{
    QFETCH(QString, link);
    DefaultWindow fixture;
    QVERIFY(fixture.window);
    frmMain& w = *fixture.window;
    auto* label = w.findChild<LinkLabel*>(link);
    QVERIFY(label);
    auto* page = qobject_cast<PageCanvas*>(label->parentWidget());
    w.pnlMenuProducts->setVisible(page == w.pnlMenuProducts);
    w.pnlMenuGroups->setVisible(page == w.pnlMenuGroups);
    QTRY_VERIFY(label->isVisible() && label->isEnabled());

    const QImage unfocused = label->grab().toImage();
    // Tab through the page's controls until the link has the focus, one key
    // at a time: each once the focus has moved.
    for (int i = 0; i < 60 && !label->hasFocus(); ++i) {
        const QWidget* before = QApplication::focusWidget();
        QVERIFY(typeKey(QStringLiteral("Tab"), Qt::Key_Tab));
        QVERIFY(QTest::qWaitFor([before] { return QApplication::focusWidget() != before; }, 2000));
    }
    QVERIFY(label->hasFocus());
    const QImage focused = label->grab().toImage();
    QVERIFY2(focused != unfocused, "no focus mark");
    // The mark frames the text, nothing else of the box changes.
    const QRect frame = label->textRect().adjusted(-1, -1, 1, 1);
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != unfocused.pixel(x, y))
                QVERIFY2(frame.contains(x, y), qPrintable(QStringLiteral("changed at %1,%2").arg(x).arg(y)));

    // The hand over the text, the arrow elsewhere in the box.
    QTest::mouseMove(label, label->textRect().center());
    QTRY_COMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    if (label->width() > label->textRect().right() + 4) {
        QTest::mouseMove(label, QPoint(label->width() - 2, label->height() / 2));
        QTRY_COMPARE(label->cursor().shape(), Qt::ArrowCursor);
    }
}

void tst_Desktop::minimumSizeHoldsAgainstOutsideResizes()
{
    DefaultWindow fixture;
    QVERIFY(fixture.window);
    frmMain& w = *fixture.window;
    // Once a window manager has framed the window, the minimum is the outer size.
    QTRY_COMPARE(w.minimumSize() + (w.frameGeometry().size() - w.size()), QSize(604, 531));
    // Someone else makes the window small: on X another program's request,
    // which only a window manager would hold to the minimum; offscreen the
    // platform window itself.
    // The window manager holds the window to the minimum the X server has in
    // the window's hints, which the toolkit sends when it next flushes: the
    // resize below must not overtake them.
    const auto minimumHinted = [&w] {
        return run(QStringLiteral("xprop"), { QStringLiteral("-id"), QString::number(w.winId()),
                                              QStringLiteral("WM_NORMAL_HINTS") })
            .contains(QStringLiteral("program specified minimum size: %1 by %2")
                          .arg(w.minimumWidth())
                          .arg(w.minimumHeight()));
    };
    if (windowManaged())
        QTRY_VERIFY(minimumHinted());
    SmallSizeSeen seen(&w);
    if (onX11()) {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   { QStringLiteral("windowsize"), QString::number(w.winId()),
                                     QStringLiteral("300"), QStringLiteral("200") }),
                 0);
    } else {
        w.windowHandle()->resize(300, 200);
    }
    if (windowManaged()) {
        // The manager holds the window to the minimum it was told, and the
        // request changes nothing.
        QVERIFY(minimumHinted());
    } else {
        // The window was made small, and then put back.
        QTRY_VERIFY(seen.seen);
    }
    QTRY_COMPARE(w.frameGeometry().size(), QSize(604, 531));
    QVERIFY(w.pnlMenuProducts->width() >= 580);
}

QTEST_MAIN(tst_Desktop)
#include "tst_desktop.moc"
