// Helpers for the end-to-end tests: the editor process, X input, waits on X state.
#include "X11Session.h"

#include "app/frmMain.h"
#include "widgets/Labels.h"
#include "widgets/ListControls.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <utility>

namespace x11 {

namespace {
// A static inside the function is built at the first call, so the hook exists whenever
// setFailureHook or fail asks for it. The reference lets both replace the same one.
std::function<void(const QString&)>& failureHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}
} // namespace

// A new hook takes the place of the former one. An empty function leaves fail with nothing to run
// before it exits.
void setFailureHook(std::function<void(const QString&)> hook)
{
    failureHook() = std::move(hook);
}

// Does not return, so callers carry on as if the checked condition held. std::exit skips the
// destructors of local objects on the stack: what must happen before the end belongs in the hook.
void fail(const QString& what)
{
    std::fprintf(stderr, "e2e: FAIL: %s\n", qPrintable(what));
    std::fflush(stderr);
    // The hook is taken out before it runs. If the hook itself ends up in fail, the second call
    // finds none and goes straight to the exit instead of recursing.
    if (auto hook = std::exchange(failureHook(), nullptr))
        hook(what);
    std::exit(1);
}

void step(const QString& what)
{
    std::fprintf(stderr, "e2e: %s\n", qPrintable(what));
}

// Read once, at the first call, so the connection, xdotool, xclip and the editor all get the same
// server even if the environment changes later. Empty when DISPLAY is unset, which programsFrom
// refuses.
QString display()
{
    static const QString name = qEnvironmentVariable("DISPLAY");
    return name;
}

// Blocks until xdotool has ended and gives back its output without surrounding white space. That
// the input was sent does not mean the editor has handled it: Driver calls settle for that.
QString xdotool(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("xdotool"), arguments);
    // The wait also returns false when the program could not be started, so a missing xdotool ends
    // here too. The exit code is looked at only afterwards, since it means nothing after a crash.
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit)
        fail(QStringLiteral("xdotool %1 did not finish").arg(arguments.join(' ')));
    if (process.exitCode() != 0)
        fail(QStringLiteral("xdotool %1: %2").arg(arguments.join(' '), QString::fromLocal8Bit(process.readAllStandardError())));
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

namespace {

QProcessEnvironment displayEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display());
    return env;
}

} // namespace

// Reads the CLIPBOARD selection, not the one made by marking text. The text is not trimmed,
// because setClipboardText compares it exactly with what it put there.
QString clipboardText()
{
    QProcess process;
    process.setProcessEnvironment(displayEnvironment());
    process.start(QStringLiteral("xclip"), { "-o", "-selection", "clipboard" });
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit)
        fail(QStringLiteral("xclip -o did not finish"));
    // An empty clipboard is no failure: there is no text yet.
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Returns only once the text can be read back from the clipboard, so a paste sent next finds it.
void setClipboardText(const QString& text)
{
    QProcess process;
    process.setProcessEnvironment(displayEnvironment());
    // xclip stays behind to give the text until another client takes the
    // clipboard; it must not hold the pipes of this process.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("xclip"), { "-i", "-selection", "clipboard" });
    process.write(text.toUtf8());
    // Tells xclip that the text is complete. Without the end of input it would go on reading and
    // the wait below would run out.
    process.closeWriteChannel();
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail(QStringLiteral("xclip -i did not take the text"));
    // The process waited for may end before its background copy owns the clipboard, so the text is
    // read back until it matches. The poll without descriptors is just a pause of 10 ms.
    QDeadlineTimer deadline(15000);
    while (clipboardText() != text) {
        if (deadline.hasExpired())
            fail(QStringLiteral("the clipboard never held \"%1\"").arg(text));
        ::poll(nullptr, 0, 10);
    }
}

// ---- Connection ----

struct Connection::Private {
    // Opened by the constructor of Connection and closed by its destructor; all requests of the
    // class go through it.
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    // Atom numbers are given out by the server, so they are asked for by name once, when the
    // connection opens, and hold for as long as it lasts.
    xcb_atom_t clientList = 0, activeWindow = 0, netWmName = 0, utf8 = 0, wmProtocols = 0, ping = 0,
               frameExtents = 0;
    // The serial of the last ping sent. It goes on counting from one settle to the next, so a late
    // answer to an earlier ping is not taken for the current one.
    quint32 pings = 0;

    xcb_atom_t atom(const char* name)
    {
        // The 0 after the connection asks the server to create the atom if it does not exist yet,
        // so a name that no client has used is no failure.
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (!reply)
            fail(QStringLiteral("no atom %1").arg(QLatin1String(name)));
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    // The property as 32-bit words (or bytes for text), empty when absent.
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        // The length is counted in 32-bit units: at most 4096 * 4 = 16384 bytes come back and the
        // rest is cut off. A property of another type than the one asked for gives no bytes, and a
        // window that has gone gives no reply, so both read as absent.
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr);
        if (!reply)
            return {};
        // QByteArray copies the bytes, which is why the reply can be freed before returning.
        const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));   // in bytes
        std::free(reply);
        return value;
    }
};

Connection::Connection() : d(std::make_unique<Private>())
{
    d->c = xcb_connect(qPrintable(display()), nullptr);
    if (!d->c || xcb_connection_has_error(d->c))
        fail(QStringLiteral("cannot connect to the X server %1").arg(display()));
    d->root = xcb_setup_roots_iterator(xcb_get_setup(d->c)).data->root;
    d->clientList = d->atom("_NET_CLIENT_LIST");
    d->activeWindow = d->atom("_NET_ACTIVE_WINDOW");
    d->netWmName = d->atom("_NET_WM_NAME");
    d->utf8 = d->atom("UTF8_STRING");
    d->wmProtocols = d->atom("WM_PROTOCOLS");
    d->ping = d->atom("_NET_WM_PING");
    d->frameExtents = d->atom("_NET_FRAME_EXTENTS");
    // Answers to a ping go to the root window's structure listeners.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(d->c, d->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(d->c);
}

Connection::~Connection()
{
    xcb_disconnect(d->c);
}

// The list is the one the window manager keeps on the root window. Without a window manager it is
// empty, and windows that bypass it, such as popup menus, are not in it.
QList<quint32> Connection::managedWindows()
{
    const QByteArray words = d->property(d->root, d->clientList, XCB_ATOM_WINDOW);
    QList<quint32> windows;
    // Four bytes make one window: 12 bytes give the windows at 0, 4 and 8. An incomplete word at
    // the end is left out.
    for (qsizetype at = 0; at + 4 <= words.size(); at += 4)
        windows.append(*reinterpret_cast<const quint32*>(words.constData() + at));
    return windows;
}

// Prefers the UTF-8 title and falls back to the older Latin-1 property. A window that has gone
// meanwhile gives an empty title, not a failure.
QString Connection::title(quint32 window)
{
    const QByteArray name = d->property(window, d->netWmName, d->utf8);
    if (!name.isEmpty())
        return QString::fromUtf8(name);
    return QString::fromLatin1(d->property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
}

quint32 Connection::activeWindow()
{
    const QByteArray words = d->property(d->root, d->activeWindow, XCB_ATOM_WINDOW);
    return words.size() >= 4 ? *reinterpret_cast<const quint32*>(words.constData()) : 0;
}

// The focus as the X server has it, which can differ for a moment from the active window that the
// window manager announces. waitUntilActive therefore asks for both.
quint32 Connection::inputFocus()
{
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(d->c, xcb_get_input_focus(d->c), nullptr);
    const quint32 focus = reply ? reply->focus : 0;
    std::free(reply);
    return focus;
}

// A window's own position is relative to its parent, which may be a frame of the window manager,
// so its corner is translated to root coordinates. If either request fails the rectangle stays
// empty, which waitForMainWindow checks.
QRect Connection::geometry(quint32 window)
{
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(d->c, xcb_get_geometry(d->c, window), nullptr);
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        d->c, xcb_translate_coordinates(d->c, window, d->root, 0, 0), nullptr);
    QRect rect;
    if (size && at)
        rect = QRect(at->dst_x, at->dst_y, size->width, size->height);
    std::free(size);
    std::free(at);
    return rect;
}

// The widths are in the property's order: left, right, top, bottom. There are four entries in any
// case, zeros when the property is absent or has another length, so a caller can index them.
QList<int> Connection::frameExtents(quint32 window)
{
    const QByteArray words = d->property(window, d->frameExtents, XCB_ATOM_CARDINAL);
    QList<int> extents;
    for (qsizetype at = 0; at + 4 <= words.size(); at += 4)
        extents.append(int(*reinterpret_cast<const quint32*>(words.constData() + at)));
    return extents.size() == 4 ? extents : QList<int>{ 0, 0, 0, 0 };
}

// Sends the window a ping and waits until its client sends it back to the root window, three times
// in turn. Call it after sending input; a client that is silent for 20 s in one round fails the
// test.
void Connection::settle(quint32 window)
{
    // Qt reads a batch of X events and hands the input among them to the
    // widgets after it has answered the pings of the same batch: the third
    // answer comes after the input sent before the first ping was handled.
    for (int round = 0; round < 3; ++round) {
        const quint32 serial = ++d->pings;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = d->wmProtocols;
        event.data.data32[0] = d->ping;
        event.data.data32[1] = XCB_CURRENT_TIME;
        event.data.data32[2] = window;
        // This mark and the serial come back unchanged in the answer. Together they tell it from
        // answers to pings of other clients, such as the window manager.
        event.data.data32[3] = 0x5e771e;
        event.data.data32[4] = serial;
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client has selected.
        xcb_send_event(d->c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(d->c);
        QDeadlineTimer deadline(20000);
        // Polling for an event does not block, so when the queue is empty the loop checks for a
        // broken connection and the deadline, then sleeps until data arrives or 50 ms pass. Events
        // other than the answer are dropped.
        for (bool answered = false; !answered;) {
            xcb_generic_event_t* e = xcb_poll_for_event(d->c);
            if (!e) {
                if (xcb_connection_has_error(d->c))
                    fail(QStringLiteral("the X connection broke"));
                if (deadline.hasExpired())
                    fail(QStringLiteral("the editor did not answer a ping within 20 s (hung?)"));
                pollfd fd{ xcb_get_file_descriptor(d->c), POLLIN, 0 };
                ::poll(&fd, 1, 50);
                continue;
            }
            // The top bit of the type marks an event made by another client with SendEvent, as the
            // answer is. It must be masked off or the comparison would fail.
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                answered = m->data.data32[0] == d->ping && m->data.data32[3] == 0x5e771e
                           && m->data.data32[4] == serial;
            }
            std::free(e);
        }
    }
}

// The condition is tested before the first pause, so one that already holds costs no time. It may
// run many times and must bear being repeated.
void Connection::waitFor(const std::function<bool()>& condition, const QString& what, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            fail(QStringLiteral("waited %1 ms for %2").arg(timeoutMs).arg(what));
        // Between two looks at X: the conditions are X state that other clients change.
        pollfd fd{ xcb_get_file_descriptor(d->c), POLLIN, 0 };
        ::poll(&fd, 1, 10);
        // Events are thrown away so that the queue does not grow. Nothing is lost by it: settle
        // collects its own answers before it returns.
        while (xcb_generic_event_t* e = xcb_poll_for_event(d->c))
            std::free(e);
    }
}

// The pattern may match anywhere in the title, so callers anchor it with ^ and $ where the whole
// title counts. The first match in the manager's order wins; 0 means none, as no window has that
// number.
quint32 Connection::findWindow(const QString& pattern)
{
    const QRegularExpression expression(pattern);
    for (quint32 window : managedWindows())
        if (expression.match(title(window)).hasMatch())
            return window;
    return 0;
}

// The order matters: the window must exist before it can have the focus, and keys go to whichever
// window has the focus. After the last step its client has also handled what came before.
quint32 Connection::waitForReadyWindow(const QString& pattern)
{
    const quint32 window = waitForWindow(pattern);
    waitUntilActive(window);
    settle(window);
    return window;
}

quint32 Connection::waitForWindow(const QString& pattern, int timeoutMs)
{
    quint32 found = 0;
    waitFor([&] { return (found = findWindow(pattern)) != 0; },
            QStringLiteral("a window titled /%1/").arg(pattern), timeoutMs);
    return found;
}

// Only tells that the window manager no longer lists the window; the process behind it may still
// be running.
void Connection::waitUntilGone(quint32 window, int timeoutMs)
{
    waitFor([&] { return !managedWindows().contains(window); },
            QStringLiteral("window 0x%1 to go").arg(window, 0, 16), timeoutMs);
}

// Takes the whole screen, with every window on it. Problems are reported as false and never
// through fail, so it can be used from a failure hook.
bool Connection::screenshot(const QString& file)
{
    const QRect screen = geometry(d->root);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        d->c,
        xcb_get_image(d->c, XCB_IMAGE_FORMAT_Z_PIXMAP, d->root, 0, 0, uint16_t(screen.width()),
                      uint16_t(screen.height()), ~0u),
        nullptr);
    if (!reply)
        return false;
    // A 24-bit screen gives 32 bits per pixel, blue first: Qt's RGB32 in memory.
    const bool saved = xcb_get_image_data_length(reply) >= screen.width() * screen.height() * 4
                       && QImage(xcb_get_image_data(reply), screen.width(), screen.height(), QImage::Format_RGB32)
                              .save(file, "PNG");
    // The QImage above only borrows the reply's memory, so the reply must live until the picture
    // has been saved.
    std::free(reply);
    return saved;
}

void Connection::waitUntilActive(quint32 window, int timeoutMs)
{
    waitFor([&] { return activeWindow() == window && inputFocus() == window; },
            QStringLiteral("window 0x%1 (%2) to be active with the focus").arg(window, 0, 16).arg(title(window)),
            timeoutMs);
}

// Puts characters that the keyboard lacks on unused keys, so they can be typed. The map belongs to
// the server: the change reaches all its clients and outlasts this call.
void Connection::mapCharacters(const QString& characters)
{
    const xcb_setup_t* setup = xcb_get_setup(d->c);
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(d->c, xcb_get_keyboard_mapping(d->c, setup->min_keycode, uint8_t(count)), nullptr);
    if (!reply)
        fail(QStringLiteral("no keyboard map"));
    const int perKey = reply->keysyms_per_keycode;
    // Points into the reply, perKey entries for each key in turn, so it must not be used once the
    // reply is freed.
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    QList<xcb_keysym_t> wanted;
    for (const QChar c : characters) {
        // A character's own keysym: Latin-1 as itself, the rest as 0x1000000 + its code point.
        const xcb_keysym_t keysym = c.unicode() < 0x100 ? c.unicode() : 0x1000000u + c.unicode();
        // Passes over a character that is repeated or already on some key. For example U+00E9 is
        // looked up as 0xE9 and U+0416 as 0x1000416.
        if (!wanted.contains(keysym) && std::find(symbols, symbols + count * perKey, keysym) == symbols + count * perKey)
            wanted << keysym;
    }
    // Two symbols a key, the second with Shift: the X server has few keys to spare.
    const qsizetype keys = (wanted.size() + 1) / 2;
    QList<int> free;
    // Searches from the highest keycode down for keys whose entries are all zero, and stops when
    // there are enough: five characters need (5 + 1) / 2 = 3 keys.
    for (int key = count - 1; key >= 0 && free.size() < keys; --key)
        if (std::all_of(symbols + key * perKey, symbols + (key + 1) * perKey, [](xcb_keysym_t s) { return s == 0; }))
            free << first + key;
    std::free(reply);
    // Checked before the first change, so a shortage leaves the keyboard map as it was.
    if (free.size() < keys)
        fail(QStringLiteral("%1 keys without symbols for %2 characters").arg(free.size()).arg(wanted.size()));
    for (qsizetype n = 0; n < keys; ++n) {
        QList<xcb_keysym_t> row(perKey, 0);
        row[0] = wanted[2 * n];
        // With an odd number of characters the last key gives the same one with and without Shift.
        // For three, the second key has n = 1, and as 2 * 1 + 1 is not below 3 it takes wanted[2]
        // twice.
        row[1] = 2 * n + 1 < wanted.size() ? wanted[2 * n + 1] : wanted[2 * n];
        xcb_change_keyboard_mapping(d->c, 1, xcb_keycode_t(free[n]), uint8_t(perKey), row.constData());
    }
    // A round trip: the server has taken every change.
    std::free(xcb_get_input_focus_reply(d->c, xcb_get_input_focus(d->c), nullptr));
}

// ---- EditorProcess ----

EditorProcess::EditorProcess(const QString& executable, const QString& workingFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display());
    // Overrides a platform set in the environment, such as offscreen, which would give no X window
    // to drive.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(workingFolder);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(executable, {});
    if (!process_.waitForStarted())
        fail(QStringLiteral("the editor did not start"));
}

// Stops an editor that is still running, and waits up to 5 s so that it does not outlive the
// test's use of it.
EditorProcess::~EditorProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// A crash and an exit code other than 0 both count as failures, not just an editor that stays
// open.
void EditorProcess::waitForNormalEnd(int timeoutMs)
{
    if (!process_.waitForFinished(timeoutMs))
        fail(QStringLiteral("the editor did not end"));
    if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0)
        fail(QStringLiteral("the editor ended with %1").arg(process_.exitCode()));
}

// ---- Driver ----

Driver::Driver(Connection& x, quint32 window, frmMain& twin) : x_(x), window_(window), twin_(twin) {}

// The point is in the twin's coordinates. Driver::click reads it relative to the editor's window,
// so it hits the same control only while both windows have the same size and layout.
QPoint centreOf(frmMain& twin, QWidget* control)
{
    return control->mapTo(&twin, control->rect().center());
}

QPoint cellCentre(frmMain& twin, ListGrid* grid, int row, int column)
{
    // The cell's rectangle is relative to the viewport, which starts inside any frame and headers,
    // so it has to be mapped from the viewport and not from the grid.
    const QPoint inViewport = grid->visualRect(grid->model()->index(row, column)).center();
    return grid->viewport()->mapTo(&twin, inViewport);
}

// Aims at the text itself, since the label can be wider than its text.
QPoint linkCentre(frmMain& twin, LinkLabel* link)
{
    return link->mapTo(&twin, link->textRect().center());
}

void Driver::click(const QPoint& wanted)
{
    // Two clicks on the same pixel in quick succession are a double click to
    // the toolkit; a user's separate clicks land a few pixels apart.
    QPoint at = wanted;
    // Moves away from the last click, so the two end up at least 7 pixels apart. After a click at
    // x = 100, a wanted 103 becomes 110 and a wanted 99 becomes 92.
    if (qAbs(at.x() - lastClick_.x()) <= 6 && qAbs(at.y() - lastClick_.y()) <= 6)
        at.rx() += at.x() >= lastClick_.x() ? 7 : -7;
    // Keeps the point really clicked, not the wanted one. Three clicks wanted at x = 100 thus land
    // on 100, 107 and 100 again.
    lastClick_ = at;
    xdotool({ "mousemove", "--window", QString::number(window_), QString::number(at.x()), QString::number(at.y()),
              "click", "1" });
    settle();
}

void Driver::doubleClick(const QPoint& at)
{
    // Remembered so that a single click right after it is moved aside and does not join the double
    // click.
    lastClick_ = at;
    xdotool({ "mousemove", "--window", QString::number(window_), QString::number(at.x()), QString::number(at.y()),
              "click", "--repeat", "2", "--delay", "60", "1" });
    settle();
}

// The keys are pressed one after another in a single xdotool call. The editor is waited for only
// after the last one, so a key that needs a new window first belongs in a later call.
void Driver::keys(const QStringList& names)
{
    QStringList arguments{ "key", "--clearmodifiers" };
    arguments += names;
    xdotool(arguments);
    settle();
}

void Driver::type(const QString& text)
{
    // The -- ends the options, so a text that starts with a minus sign is typed and not read as
    // one.
    xdotool({ "type", "--delay", "12", "--", text });
    settle();
}

std::unique_ptr<frmMain> makeTwin(const QString& folder, const QSize& size)
{
    auto twin = std::make_unique<frmMain>(folder);
    twin->resize(size);
    twin->show();
    if (!QTest::qWaitForWindowExposed(twin.get()))
        fail(QStringLiteral("the twin window was never shown"));
    // The window manager may have given the window another size when it was shown, so the size is
    // set again and the pending events are handled before positions are read.
    twin->resize(size);
    QCoreApplication::processEvents();
    return twin;
}

TestPrograms programsFrom(int argc, char** argv, const QString& usage, int ownArguments)
{
    // argv holds the test itself, the editor and cbrtool, then the test's own arguments: with
    // ownArguments = 1, argc must be 4.
    if (argc != 3 + ownArguments)
        fail(QStringLiteral("usage: ") + usage);
    if (display().isEmpty())
        fail(QStringLiteral("DISPLAY names no X server"));
    TestPrograms programs;
    // Made absolute because the editor is started in another working folder, where a relative path
    // could lead elsewhere.
    programs.editor = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    programs.cbrtool = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    for (int i = 3; i < argc; ++i)
        programs.rest << QString::fromLocal8Bit(argv[i]);
    return programs;
}

// The pattern ends right after the dash, so it fits only the title without a file name, unlike the
// one saveAs waits for.
quint32 waitForMainWindow(Connection& x)
{
    const quint32 window = x.waitForReadyWindow(QStringLiteral("^RX KV7100 Orbalin - $"));
    if (x.geometry(window).size().isEmpty())
        fail(QStringLiteral("the main window has no size"));
    return window;
}

// Drives the menu and the dialog by keyboard, then waits until the title names the file, the file
// has content and the main window has the focus again, so the next action can follow at once.
void saveAs(Driver& e, const QString& path)
{
    Connection& x = e.x();
    x.waitUntilActive(e.window());
    e.keys({ "alt+f", "a" });
    x.waitForReadyWindow(QStringLiteral("^Save As$"));
    e.type(path);
    e.keys({ "Return" });
    // The file name is escaped, or its dot would match any character.
    x.waitForWindow(QStringLiteral("^RX KV7100 Orbalin - ") + QRegularExpression::escape(QFileInfo(path).fileName())
                    + QStringLiteral("$"));
    // A new QFileInfo for each look, as one object would keep the size it read first.
    x.waitFor([&] { return QFileInfo(path).size() > 0; }, QStringLiteral("the file to be written"));
    x.waitUntilActive(e.window());
}

// Needs a menu with unsaved changes: the question must appear, or the wait for its window fails.
void exitWithoutSaving(Driver& e, EditorProcess& editor)
{
    Connection& x = e.x();
    x.waitUntilActive(e.window());
    e.keys({ "alt+f", "e" });
    x.waitForReadyWindow(QStringLiteral("^Save\\.\\.\\.$"));
    // Sent without Driver::keys, which would then ping the main window. The editor ends on this
    // answer and might never reply.
    xdotool({ "key", "--clearmodifiers", "n" });
    editor.waitForNormalEnd(10000);
}

QJsonObject menuInfo(const QString& cbrtool, const QString& path)
{
    QProcess info;
    info.start(cbrtool, { QStringLiteral("info"), path, QStringLiteral("--json") });
    if (!info.waitForFinished(10000) || info.exitCode() != 0)
        fail(QStringLiteral("cbrtool info failed: ") + QString::fromLocal8Bit(info.readAllStandardError()));
    // Output that is not a JSON object gives an empty object here, not a failure, so it shows only
    // when the caller compares the contents.
    return QJsonDocument::fromJson(info.readAllStandardOutput()).object();
}

} // namespace x11
