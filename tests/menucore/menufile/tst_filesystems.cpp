// Menu files on real file systems: devices, FIFOs, links, shared and protected
// files, read-only folders and file size limits.
#include "menucore/menufile/MenuFileFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace MenuFileFixture;
using namespace MenuFileLayout;

namespace {

// 28438 + 9818 x 17 bytes: the default menu has 17 images.
constexpr qsizetype kDefaultFileSize = 195344;
// 28438 + 9818 x 40 bytes, with the 40 images a menu can hold. The cases below also use it as the
// bound up to which input is read.
constexpr qsizetype kLargestMenu = 421158;
// Someone the saving process may turn into, without any right over root's files.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

bool isRoot()
{
    return ::geteuid() == 0;
}

// Looks at the name itself and does not follow a link. Where the name cannot be looked up the mode
// is 0, so S_ISREG, S_ISLNK and the other kind tests all say no.
struct stat linkStatus(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

QString linkText(const QString& path)
{
    char text[4096];
    // readlink puts no zero at the end, so the text is cut by the length returned. A name that is
    // not a link gives a null string.
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(text, length));
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QStringList entriesOf(const QString& folder)
{
    // System brings in FIFOs, sockets, devices and dangling links, and Hidden any dot file a save
    // might leave behind. The list is sorted by name, so expected lists must be in that order too.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file below folder, in its subfolders too.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator found(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext())
        files.append(found.next());
    return files;
}

QStringList textsOf(const RecordingSink& sink)
{
    QStringList texts;
    for (const RecordedMessage& message : sink.messages)
        texts.append(message.text);
    return texts;
}

// A copy of one of the system's character devices, or an empty name where this
// system does not let the test make device nodes.
QString makeDevice(const QString& path, mode_t kind, unsigned major, unsigned minor)
{
    // Making a node takes a privilege that even root may lack in a container, so callers skip the
    // case on an empty name and do not fail it.
    if (::mknod(QFile::encodeName(path).constData(), kind | 0666, makedev(major, minor)) != 0)
        return QString();
    return path;
}

bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
}

// Feeds a FIFO from a thread: the bytes once, or them over and over until the
// reader goes away. sent counts what went in.
class FifoWriter {
public:
    // The work needs a thread of its own because opening a FIFO for writing blocks until a reader
    // opens it. For the same reason finish and the destructor return only after some reader has
    // come, or the open has failed.
    FifoWriter(const QString& path, QByteArray bytes, bool endless = false, bool holdOpen = false)
        : thread_([this, path, bytes = std::move(bytes), endless, holdOpen] {
              const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
              if (fd < 0)
                  return;
              // An endless writer leaves this loop through a failed write. That needs SIGPIPE
              // ignored, as initTestCase sets it, and bytes that are not empty, or the loop would
              // spin without writing.
              do {
                  for (qsizetype at = 0; at < bytes.size();) {
                      const ssize_t put = ::write(fd, bytes.constData() + at, std::size_t(bytes.size() - at));
                      // A write may take fewer bytes than offered, so the loop goes on from what
                      // was taken. A reader that has gone shows here as -1, and the writer then
                      // ends without holding the FIFO open.
                      if (put <= 0) {
                          ::close(fd);
                          return;
                      }
                      at += put;
                      sent += put;
                  }
              } while (endless);
              // While this end stays open the reader sees silence. Closing it would give the
              // reader an end of file, which is another case altogether.
              while (holdOpen && !release)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              ::close(fd);
          })
    {
    }
    ~FifoWriter() { finish(); }
    // Lets a writer that holds the FIFO open go, and waits for it.
    qint64 finish()
    {
        // The flag goes up before the join, or a writer holding the FIFO open would be waited for
        // without end. A second call finds nothing to join and returns the same count.
        release = true;
        if (thread_.joinable())
            thread_.join();
        return sent;
    }
    // Both atomics stand before thread_ because members are made in the order they are declared:
    // the thread uses them from its first moment.
    std::atomic<qint64> sent{0};
    std::atomic<bool> release{false};

private:
    std::thread thread_;
};

// Drains a FIFO from a thread until its writer closes it.
class FifoReader {
public:
    // Start it before the save: the open in the thread waits for a writer, and the read loop ends
    // when the last writer closes its end.
    explicit FifoReader(const QString& path)
        : thread_([this, path] {
              const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
              if (fd < 0)
                  return;
              char chunk[65536];
              for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;)
                  bytes.append(chunk, got);
              ::close(fd);
          })
    {
    }
    // The join comes first, since the thread appends to bytes until then without a lock. Call it
    // once: joining a second time throws.
    QByteArray take()
    {
        thread_.join();
        return bytes;
    }
    // Covers a case that failed before take was called. Destroying a thread that is still joinable
    // would end the whole test program.
    ~FifoReader()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    // Declared before thread_, so it exists when the thread starts to fill it.
    QByteArray bytes;
    std::thread thread_;
};

// What a save in a child process did: the child may run as another user, under
// a file size limit, with its own temporary folder.
struct ChildSave {
    bool exited = false; // rather than killed by a signal
    bool written = false;
    QStringList messages;
};

// The defaults change nothing in the child: user 0 means no change of user, not a switch to root,
// an infinite limit sets none, and an empty folder leaves the environment alone.
struct ChildSetting {
    uid_t user = 0;
    gid_t group = 0;
    rlim_t sizeLimit = RLIM_INFINITY;
    QByteArray temporaryFolder;
};

// Saves menu to path in a forked child. As the editor does, the child ignores
// SIGXFSZ, so a size limit fails the write instead of ending the process.
ChildSave saveInChild(TestMenu& menu, const QString& path, const ChildSetting& setting)
{
    // The messages travel back through this pipe and the result through the exit status, since
    // nothing the child changes in its memory reaches the parent.
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        // The temporary and the state folder are both the one given here, so a case has a single
        // place to search for copies left behind.
        if (!setting.temporaryFolder.isEmpty()) {
            ::setenv("TMPDIR", setting.temporaryFolder.constData(), 1);
            ::setenv("XDG_STATE_HOME", setting.temporaryFolder.constData(), 1);
        }
        const rlimit limit{setting.sizeLimit, setting.sizeLimit};
        if (setting.sizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        // The order matters: after setuid the process has no right to change its groups. Dropping
        // the extra groups keeps root's group rights from deciding whether a file can be written.
        if (setting.user != 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(setting.group) != 0 || ::setuid(setting.user) != 0))
            ::_exit(3);
        PipeSink sink(channel[1]);
        // The child ends with _exit, so it runs no destructors: returning would let it remove the
        // parent's temporary folder. The codes are 0 for written, 1 for not written and 3 for a
        // setting that could not be made.
        const bool written = writeMenuFile(path, menu.document(), 0, sink);
        ::close(channel[1]);
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    // The pipe is drained before waitpid, because a child blocked on a full pipe would not end.
    // The parent has closed its own writing end by now, or the end of the messages would not show.
    QByteArray said;
    MenuFileFixture::appendRead(channel[0], said);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    ChildSave result;
    // Code 3 counts as not exited, so a child that could not take on its user or limit fails the
    // case and does not pass for a refused save.
    result.exited = WIFEXITED(status) && WEXITSTATUS(status) != 3;
    result.written = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Messages are parted by zero bytes: "a", zero, "b", zero splits into "a", "b" and an empty
    // piece, which is dropped.
    for (const QByteArray& text : said.split('\0'))
        if (!text.isEmpty())
            result.messages.append(QString::fromUtf8(text));
    return result;
}

bool setOwner(const QString& path, uid_t user, gid_t group)
{
    return ::chown(QFile::encodeName(path).constData(), user, group) == 0;
}

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The default menu with all 40 images: the longest file there is.
std::unique_ptr<TestMenu> makeLargestMenu()
{
    auto menu = makeDefaultMenu();
    QImage picture(70, 70, QImage::Format_RGB32);
    // Adds to the images already there: with 17 in the default menu, n runs from 17 to 39. Each
    // gets a colour of its own, from (102, 153, 128) to (234, 21, 128), so all parts stay within 0
    // to 255.
    for (int n = menu->images.count(); n < kMaxImageCount; ++n) {
        picture.fill(QColor(n * 6, 255 - n * 6, 128));
        menu->images.add(picture);
    }
    return menu;
}

} // namespace

// initTestCase saves the default menu once, and that file's bytes are what later saves are
// compared with. Around every case and every row, init gives a new folder and menu, and cleanup
// opens up the folders so that they can be deleted. The stream wait belongs to the whole process,
// so both set it back.
class tst_FileSystems : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deviceOrFifoIsWrittenAsItIs_data();
    void deviceOrFifoIsWrittenAsItIs();
    void fifoWithoutReaderIsGivenUp();
    void unusableTargetIsRefused_data();
    void unusableTargetIsRefused();
    void linkLeadsToTheFile_data();
    void linkLeadsToTheFile();
    void replacedFileKeepsModeOwnerAndGroup_data();
    void replacedFileKeepsModeOwnerAndGroup();
    void sharedFileIsWrittenInPlace();
    void fileMountedOnItsOwnIsWrittenInPlace();
    void otherUsersFile_data();
    void otherUsersFile();
    void sizeLimitKeepsThePreviousFile_data();
    void sizeLimitKeepsThePreviousFile();

    void pipeOrFifoIsReadOnce_data();
    void pipeOrFifoIsReadOnce();
    void inputLongerThanAnyMenuIsReadUpToTheBound_data();
    void inputLongerThanAnyMenuIsReadUpToTheBound();
    void silentFifoIsGivenUp_data();
    void silentFifoIsGivenUp();
    void otherFileKindsAreRefused_data();
    void otherFileKindsAreRefused();

    void editorIgnoresTheFileSizeSignal();
    void cbrtoolWritesThroughTheWriter();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }

    // Held by pointer so that init can replace it. The previous folder is deleted from the disk at
    // that moment, after cleanup has run for it.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TestMenu> menu_;
    QByteArray reference_; // the default menu as saved into a new file
};

void tst_FileSystems::initTestCase()
{
    // A FIFO whose reader goes away must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    QTemporaryDir dir;
    auto menu = makeDefaultMenu();
    RecordingSink sink;
    QVERIFY(writeMenuFile(dir.filePath("reference.cbr"), menu->document(), 0, sink));
    reference_ = fileBytes(dir.filePath("reference.cbr"));
    // Ties the constant to what the writer really produces: the size limits and padding further
    // down are worked out from it.
    QCOMPARE(reference_.size(), kDefaultFileSize);
}

void tst_FileSystems::init()
{
    // Assigning deletes the folder of the case before, so no case sees another one's files.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Children running as another user work in here too.
    QVERIFY(setMode(dir_->path(), 0777));
    menu_ = makeDefaultMenu();
    // Ten seconds is long enough for a slow writer or reader thread. Cases about silence shorten
    // it to 300 ms for themselves.
    MenuFile_setStreamWait(10000);
}

void tst_FileSystems::cleanup()
{
    // Whatever a case made read-only, the folder must go again.
    QDirIterator it(dir_->path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // No flag asks the iterator to follow links, so it stays within the folder. Each subfolder
    // gets its rights back, since one without write permission would keep its files from being
    // deleted.
    while (it.hasNext())
        setMode(it.next(), 0777);
    MenuFile_setStreamWait(10000);
}

// A device or a FIFO is opened and written as it is: it stays what it was.
void tst_FileSystems::deviceOrFifoIsWrittenAsItIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    QTest::newRow("copy of the null device") << "null" << true;
    // The full device opens like any other and then fails each write, so this row reaches the
    // write itself and expects false.
    QTest::newRow("copy of the full device") << "full" << false;
    QTest::newRow("FIFO with a reader") << "fifo" << true;
}

void tst_FileSystems::deviceOrFifoIsWrittenAsItIs()
{
    QFETCH(QString, kind);
    QFETCH(bool, written);
    const QString node = path("node.cbr");
    std::unique_ptr<FifoReader> reader;
    if (kind == "fifo") {
        QVERIFY(makeFifo(node));
        // The reader has to be there before the save, which would otherwise give up as in the case
        // below.
        reader = std::make_unique<FifoReader>(node);
    } else if (makeDevice(node, S_IFCHR, 1, kind == "null" ? 3 : 7).isEmpty()) {
        QSKIP("this system does not let the test make device nodes");
    }
    const struct stat before = linkStatus(node);

    RecordingSink sink;
    QCOMPARE(writeMenuFile(node, menu_->document(), 0, sink), written);
    // Holds for the full device too: a write that fails this way is reported by the return value
    // and not by a message.
    QVERIFY(sink.messages.isEmpty());
    const struct stat after = linkStatus(node);
    // A save that put a new file in the node's place would show as another inode, and the mode and
    // device numbers would differ as well.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_rdev, before.st_rdev);
    QCOMPARE(entriesOf(dir_->path()), QStringList({"node.cbr"}));
    // take waits for the end of the stream, so it also shows that the save closed the FIFO. The
    // devices keep nothing that could be compared.
    if (reader)
        QCOMPARE(reader->take(), reference_);
}

void tst_FileSystems::fifoWithoutReaderIsGivenUp()
{
    const QString fifo = path("fifo.cbr");
    QVERIFY(makeFifo(fifo));
    // The wait is part of the expected message: 300 ms is written as 0.3 seconds.
    MenuFile_setStreamWait(300);
    RecordingSink sink;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!writeMenuFile(fifo, menu_->document(), 0, sink));
    // Well above 300 ms for a busy machine, yet below the usual 10000, so a save that overlooked
    // the shorter wait would fail here.
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(textsOf(sink), QStringList({"Can not save file. Nothing read from " + fifo + " for 0.3 seconds."}));
    QVERIFY(S_ISFIFO(linkStatus(fifo).st_mode));
}

// Nothing is made or replaced, and the message says why.
void tst_FileSystems::unusableTargetIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("link loop") << "loop" << "%1/menu.cbr: " + systemText(ELOOP);
    QTest::newRow("link to itself") << "self" << "%1/menu.cbr: " + systemText(ELOOP);
    QTest::newRow("name under a file") << "under file" << "%1/plain.cbr/menu.cbr: " + systemText(ENOTDIR);
    QTest::newRow("folder") << "folder" << "%1/menu.cbr is not a regular file, a FIFO or a character device.";
    QTest::newRow("block device") << "block" << "%1/menu.cbr is not a regular file, a FIFO or a character device.";
    QTest::newRow("socket") << "socket" << "%1/menu.cbr is not a regular file, a FIFO or a character device.";
    QTest::newRow("no name") << "empty" << "No file name was given.";
}

void tst_FileSystems::unusableTargetIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QString target = path("menu.cbr");
    const QByteArray name = QFile::encodeName(target);
    // The two links lead to each other. Their targets are relative and so are looked up in the
    // folder that holds the links.
    if (kind == "loop") {
        QVERIFY(QFile::link("other.cbr", target));
        QVERIFY(QFile::link("menu.cbr", path("other.cbr")));
    } else if (kind == "self") {
        QVERIFY(QFile::link("menu.cbr", target));
    } else if (kind == "under file") {
        QVERIFY(writeBytes(path("plain.cbr"), "previous"));
        target = path("plain.cbr/menu.cbr");
    } else if (kind == "folder") {
        QVERIFY(QDir(dir_->path()).mkdir("menu.cbr"));
    } else if (kind == "empty") {
        target.clear();
    } else if (kind == "block") {
        if (makeDevice(target, S_IFBLK, 7, 0).isEmpty())
            QSKIP("this system does not let the test make device nodes");
    } else {
        // Binding makes the socket's node in the file system, and the node stays after the
        // descriptor is closed.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a short fixed array. Strictly less leaves room for the closing zero, which
        // is there because address starts out zeroed.
        QVERIFY(std::size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // Taken after the set-up, so what the set-up made counts as present and any further entry is
    // the save's doing.
    const QStringList before = entriesOf(dir_->path());
    // For the empty name and the name under a file there is no menu.cbr here. The mode is then 0
    // before and after, which shows that none was made.
    const struct stat node = linkStatus(path("menu.cbr"));

    RecordingSink sink;
    QVERIFY(!writeMenuFile(target, menu_->document(), 0, sink));
    // replace leaves the row without a %1 as it is, where arg would print a warning.
    QCOMPARE(textsOf(sink), QStringList({"Can not save file. " + QString(expected).replace("%1", dir_->path())}));
    QCOMPARE(entriesOf(dir_->path()), before);
    QCOMPARE(linkStatus(path("menu.cbr")).st_mode, node.st_mode);
    QCOMPARE(linkStatus(path("menu.cbr")).st_ino, node.st_ino);
    if (kind == "under file")
        QCOMPARE(fileBytes(path("plain.cbr")), QByteArray("previous"));
}

// The file a link leads to gets the menu; the links stay as they were.
void tst_FileSystems::linkLeadsToTheFile_data()
{
    QTest::addColumn<QStringList>("links"); // name, then what it holds, for each link
    QTest::addColumn<QString>("saved");     // the name saved to
    QTest::addColumn<QString>("file");      // the file that must hold the menu
    QTest::addColumn<bool>("fileExisted");
    QTest::newRow("link to a file") << QStringList{"link.cbr", "menu.cbr"} << "link.cbr" << "menu.cbr" << true;
    QTest::newRow("link to a link") << QStringList{"first.cbr", "second.cbr", "second.cbr", "menu.cbr"}
                                    << "first.cbr" << "menu.cbr" << true;
    // A relative link is read from the folder it lies in: sub/ and ../menu.cbr lead to menu.cbr at
    // the top.
    QTest::newRow("relative link from a subfolder") << QStringList{"sub/link.cbr", "../menu.cbr"} << "sub/link.cbr"
                                                    << "menu.cbr" << true;
    QTest::newRow("link to a file not made yet") << QStringList{"link.cbr", "sub/new.cbr"} << "link.cbr"
                                                 << "sub/new.cbr" << false;
    // The new file belongs beside the link, in sub. Taking the target from the top folder would
    // make new.cbr there, and the list of entries would show it.
    QTest::newRow("relative dangling link in a subfolder") << QStringList{"sub/link.cbr", "new.cbr"} << "sub/link.cbr"
                                                           << "sub/new.cbr" << false;
}

void tst_FileSystems::linkLeadsToTheFile()
{
    QFETCH(QStringList, links);
    QFETCH(QString, saved);
    QFETCH(QString, file);
    QFETCH(bool, fileExisted);
    QVERIFY(QDir(dir_->path()).mkdir("sub"));
    // 300000 bytes are more than the 195344 of the menu, so an old tail left behind would show in
    // the comparison.
    if (fileExisted)
        QVERIFY(writeBytes(path(file), QByteArray(300000, '\x5A')));
    // The list holds pairs, so k steps by two: the link's name at k, its target at k + 1. The
    // target is stored as given, which keeps relative ones relative.
    for (int k = 0; k < links.size(); k += 2)
        QCOMPARE(::symlink(QFile::encodeName(links[k + 1]).constData(), QFile::encodeName(path(links[k])).constData()),
                 0);

    RecordingSink sink;
    QVERIFY(writeMenuFile(path(saved), menu_->document(), 0, sink));
    QVERIFY(sink.messages.isEmpty());
    QCOMPARE(fileBytes(path(file)), reference_);
    QVERIFY(S_ISREG(linkStatus(path(file)).st_mode));
    for (int k = 0; k < links.size(); k += 2) {
        QVERIFY(S_ISLNK(linkStatus(path(links[k])).st_mode));
        QCOMPARE(linkText(path(links[k])), links[k + 1]);
    }
    // Works out what the top folder should hold from the first part of each name: sub/link.cbr and
    // sub/new.cbr both give sub, which is kept once. Anything left over from the save would be an
    // extra entry.
    QStringList expected = {"sub"};
    for (int k = 0; k < links.size(); k += 2)
        expected.append(links[k].section('/', 0, 0));
    expected.append(file.section('/', 0, 0));
    expected.removeDuplicates();
    expected.sort();
    QCOMPARE(entriesOf(dir_->path()), expected);
}

// A file with one name is replaced whole, and the new file keeps the owner,
// the group and the mode the user gave the old one.
void tst_FileSystems::replacedFileKeepsModeOwnerAndGroup_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("group");
    QTest::newRow("0444, own file") << 0444u << 0u << 0u;
    QTest::newRow("0640, own file") << 0640u << 0u << 0u;
    QTest::newRow("0640, another owner and group") << 0640u << 4321u << 8765u;
    QTest::newRow("0600, another owner") << 0600u << 4321u << 0u;
    // The set-group-id bit lies outside the usual nine permission bits, so this row notices a mode
    // copied with 0777 as its mask.
    QTest::newRow("0664 with set-group-id, another group") << 02664u << 0u << 8765u;
}

void tst_FileSystems::replacedFileKeepsModeOwnerAndGroup()
{
    QFETCH(uint, mode);
    QFETCH(uint, owner);
    QFETCH(uint, group);
    // Owner 0 and group 0 stand for the user running the test, which is why those rows still run
    // without root.
    if (!isRoot() && (owner != 0 || group != 0))
        QSKIP("giving a file to another owner needs root");
    // 0200 is the owner's write bit: 0444 lacks it and is skipped for anyone but root, while 0640
    // has it.
    if (!isRoot() && !(mode & 0200))
        QSKIP("only root may save over a file without write permission");
    const QString file = path("menu.cbr");
    QVERIFY(writeBytes(file, QByteArray(300000, '\x5A')));
    const uid_t user = isRoot() ? owner : ::geteuid();
    const gid_t userGroup = isRoot() ? group : ::getegid();
    QVERIFY(setOwner(file, user, userGroup));
    // The mode is set after the owner, because a change of owner may clear the set-user-id and
    // set-group-id bits.
    QVERIFY(setMode(file, mode));
    const struct stat before = linkStatus(file);
    // chmod can drop the set-group-id bit without failing, so the starting mode is checked before
    // the save is judged by it.
    QCOMPARE(before.st_mode & 07777, mode);

    RecordingSink sink;
    QVERIFY(writeMenuFile(file, menu_->document(), 0, sink));
    QVERIFY(sink.messages.isEmpty());
    const struct stat after = linkStatus(file);
    QVERIFY(after.st_ino != before.st_ino); // replaced, not written over
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, user);
    QCOMPARE(after.st_gid, userGroup);
    QCOMPARE(fileBytes(file), reference_);
    QCOMPARE(entriesOf(dir_->path()), QStringList({"menu.cbr"}));
}

// Replacing would leave the other name with the old menu: the file itself is
// written, and the copy of its previous content is gone afterwards.
void tst_FileSystems::sharedFileIsWrittenInPlace()
{
    const QString file = path("menu.cbr");
    QVERIFY(writeBytes(file, QByteArray(300000, '\x5A')));
    QVERIFY(setMode(file, 0640));
    // A second hard link: both names now lead to one inode, whose link count is 2.
    QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(path("other.cbr")).constData()), 0);
    const struct stat before = linkStatus(file);

    RecordingSink sink;
    QVERIFY(writeMenuFile(file, menu_->document(), 0, sink));
    QVERIFY(sink.messages.isEmpty());
    const struct stat after = linkStatus(file);
    // The same inode with still two names: the file was neither replaced nor cut off from its
    // other name.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_nlink, nlink_t(2));
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(fileBytes(file), reference_);
    QCOMPARE(fileBytes(path("other.cbr")), reference_);
    QCOMPARE(entriesOf(dir_->path()), QStringList({"menu.cbr", "other.cbr"}));
}

// A file mounted over another one cannot be renamed over: it is written in place.
void tst_FileSystems::fileMountedOnItsOwnIsWrittenInPlace()
{
    if (!isRoot())
        QSKIP("mounting needs root");
    const QString mounted = path("menu.cbr");
    const QString source = path("source.cbr");
    // Other content than the source has, so the name shows the source's bytes only while the mount
    // is in place.
    QVERIFY(writeBytes(mounted, "under the mount"));
    QVERIFY(writeBytes(source, QByteArray(300000, '\x5A')));
    QProcess mount;
    mount.start("mount", {"--bind", source, mounted});
    // The first test also covers a mount program that could not be started or did not finish in
    // time.
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP("this system does not let the test mount a file");
    // Runs on every way out, a failed check included. The folder cannot be deleted while a file in
    // it is a mount point.
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {mounted}); });

    RecordingSink sink;
    QVERIFY(writeMenuFile(mounted, menu_->document(), 0, sink));
    QVERIFY(sink.messages.isEmpty());
    // The mounted name and the source are the same file, so a save written through the mount has
    // to appear under the source's name.
    QCOMPARE(fileBytes(source), reference_);
    QCOMPARE(entriesOf(dir_->path()), QStringList({"menu.cbr", "source.cbr"}));
}

// Saved by a user who is not root, so that permissions hold: a file the user
// may write in a folder that takes no new file, or a file whose owner the user
// cannot give to a new file, is written in place; everywhere else the file is
// replaced.
void tst_FileSystems::otherUsersFile_data()
{
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("usersFile"); // else root's, writable by all
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("temporaryFolderWritable");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("message");
    QTest::newRow("own file, open folder: replaced") << true << true << 0640u << true << true << true << "";
    // The folder would allow a new file to take this one's place, yet the save must respect the
    // file's own missing write permission.
    QTest::newRow("own read-only file: refused") << true << true << 0444u << true << false << false
                                                 << "Can not save file. Writing %1 failed: " + systemText(EACCES);
    // A new file would belong to the saving user, who may not give it to root. Mode 0666 lets that
    // user write the old one, so the owner is kept by writing in place.
    QTest::newRow("root's file, open folder: in place") << true << false << 0666u << true << true << false << "";
    QTest::newRow("own file, read-only folder: in place, copy in the user's state folder")
        << false << true << 0644u << true << true << false << "";
    QTest::newRow("read-only folder and no state folder: left alone")
        << false << true << 0644u << false << false << false
        << "Can not save file. No copy of %1 could be made (" + systemText(EACCES) + "), so it was left as it was.";
}

void tst_FileSystems::otherUsersFile()
{
    QFETCH(bool, folderWritable);
    QFETCH(bool, usersFile);
    QFETCH(uint, mode);
    QFETCH(bool, temporaryFolderWritable);
    QFETCH(bool, written);
    QFETCH(bool, replaced);
    QFETCH(QString, message);
    // Root turns the child into nobody; anyone else saves as themselves.
    if (!isRoot() && !usersFile)
        QSKIP("a file of another owner needs root to set up");
    // The owner to set up is the user the child will be: nobody under root, otherwise whoever runs
    // the test.
    const uid_t user = isRoot() ? kNobody : ::geteuid();
    const gid_t group = isRoot() ? kNogroup : ::getegid();

    QDir top(dir_->path());
    QVERIFY(top.mkdir("folder") && top.mkdir("temporary"));
    const QString folder = path("folder");
    const QString temporary = path("temporary");
    const QString file = folder + "/menu.cbr";
    const QByteArray previous(300000, '\x5A');
    QVERIFY(writeBytes(file, previous));
    // Before the mode is set, since a change of owner may clear bits of it. In the other rows the
    // file stays with root, who made it.
    if (usersFile)
        QVERIFY(setOwner(file, user, group));
    QVERIFY(setMode(file, mode));
    // Set after the file has been put there. With 0555 the folder takes no new or renamed entry,
    // but a file in it can still be opened and written if its own mode allows.
    QVERIFY(setMode(folder, folderWritable ? 0777 : 0555));
    QVERIFY(setMode(temporary, temporaryFolderWritable ? 0777 : 0555));
    const struct stat before = linkStatus(file);

    // Without root the user is passed as 0, which saveInChild takes as staying who it is.
    const ChildSave save = saveInChild(*menu_, file,
                                       {isRoot() ? kNobody : 0, isRoot() ? kNogroup : 0, RLIM_INFINITY,
                                        QFile::encodeName(temporary)});
    QVERIFY(save.exited);
    QCOMPARE(save.written, written);
    QCOMPARE(save.messages, message.isEmpty() ? QStringList() : QStringList({message.arg(file)}));
    const struct stat after = linkStatus(file);
    // A refused save must leave the inode alone just as one written in place does; the content
    // below tells the two apart.
    QCOMPARE(after.st_ino != before.st_ino, replaced);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(fileBytes(file), written ? reference_ : previous);
    QCOMPARE(entriesOf(folder), QStringList({"menu.cbr"}));
    // The copy made before writing in place lives in this folder, and it has to be gone once the
    // save has succeeded.
    QCOMPARE(filesBelow(temporary), QStringList());
}

// A process-wide file size limit stands in for a full disk, in a child that
// ignores SIGXFSZ as the editor does: the write fails cleanly and the previous
// file is there byte for byte, whether it was being replaced or written in place.
void tst_FileSystems::sizeLimitKeepsThePreviousFile_data()
{
    QTest::addColumn<bool>("shared"); // a second name: written in place
    QTest::addColumn<qsizetype>("previousSize");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("message");
    // With 9818 bytes for each image after the first 28438, seven images end at 97164 and eight at
    // 106982, so a limit of 100000 falls inside the eighth.
    QTest::newRow("replacing, stopped among the images") << false << qsizetype(300000) << qint64(100000) << "";
    // One byte less than the menu needs: all but the last byte fits, which a writer that does not
    // check its final write would miss.
    QTest::newRow("replacing, stopped at the last byte") << false << qsizetype(300000) << qint64(kDefaultFileSize - 1)
                                                         << "";
    // 50000 bytes fit under the limit, so the copy succeeds and the menu then fails at 100000. The
    // file has been written over by that point and must be restored from the copy.
    QTest::newRow("in place, previous content put back") << true << qsizetype(50000) << qint64(100000) << "";
    QTest::newRow("in place, stopped at the last byte") << true << qsizetype(50000) << qint64(kDefaultFileSize - 1)
                                                        << "";
    // The previous 300000 bytes do not fit under the limit, so the copy fails with EFBIG before
    // the file itself is touched.
    QTest::newRow("in place, no room for the copy")
        << true << qsizetype(300000) << qint64(100000)
        << "Can not save file. No copy of %1 could be made (" + systemText(EFBIG) + "), so it was left as it was.";
}

void tst_FileSystems::sizeLimitKeepsThePreviousFile()
{
    QFETCH(bool, shared);
    QFETCH(qsizetype, previousSize);
    QFETCH(qint64, limit);
    QFETCH(QString, message);
    QDir top(dir_->path());
    QVERIFY(top.mkdir("temporary"));
    const QString file = path("menu.cbr");
    QByteArray previous(previousSize, '\0');
    // k * 7 alone would repeat every 256 bytes; the slow k / 251 shifts it, so byte 0 is 0 and
    // byte 256 is 1. Content put back at a wrong place would therefore not match.
    for (qsizetype k = 0; k < previous.size(); ++k)
        previous[k] = char(k * 7 + k / 251);
    QVERIFY(writeBytes(file, previous));
    if (shared)
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(path("other.cbr")).constData()), 0);
    const QStringList names = entriesOf(dir_->path());

    // The limit holds in the child alone. The parent wrote the long previous file without one and
    // can still read everything afterwards.
    const ChildSave save = saveInChild(*menu_, file, {0, 0, rlim_t(limit), QFile::encodeName(path("temporary"))});
    // A child killed by SIGXFSZ would end up here, as would one whose limit could not be set.
    QVERIFY2(save.exited, "the child did not end by itself");
    QVERIFY(!save.written);
    QCOMPARE(save.messages, message.isEmpty() ? QStringList() : QStringList({message.arg(file)}));
    QCOMPARE(fileBytes(file), previous);
    if (shared)
        QCOMPARE(fileBytes(path("other.cbr")), previous);
    QCOMPARE(entriesOf(dir_->path()), names);
    QCOMPARE(filesBelow(path("temporary")), QStringList());
}

// A pipe or a FIFO is read once, so the earlier revision's second look at the
// header and every record come from the same bytes.
void tst_FileSystems::pipeOrFifoIsReadOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("largest");
    QTest::addColumn<bool>("earlier");
    QTest::newRow("FIFO") << "fifo" << false << false;
    QTest::newRow("FIFO, the longest menu there is") << "fifo" << true << false;
    QTest::newRow("FIFO, earlier revision") << "fifo" << false << true;
    QTest::newRow("pipe named by the process's descriptor") << "pipe" << false << false;
    QTest::newRow("regular file, the longest menu there is") << "file" << true << false;
}

void tst_FileSystems::pipeOrFifoIsReadOnce()
{
    QFETCH(QString, kind);
    QFETCH(bool, largest);
    QFETCH(bool, earlier);
    auto source = largest ? makeLargestMenu() : makeDefaultMenu();
    QByteArray bytes = writtenBytes(*source);
    QCOMPARE(bytes.size(), largest ? kLargestMenu : kDefaultFileSize);
    if (earlier)
        bytes = earlierRevisionOf(bytes);
    const QString regular = path("menu.cbr");
    QVERIFY(writeBytes(regular, bytes));

    // What the regular file gives is the measure: the same bytes through a FIFO or a pipe must
    // fill a menu in the same way.
    auto expected = std::make_unique<TestMenu>();
    RecordingSink sink;
    QVERIFY(readMenuFile(regular, expected->document(), sink));

    auto menu = std::make_unique<TestMenu>();
    std::unique_ptr<FifoWriter> writer;
    // -1 marks ends that were not opened, so the closing below passes over the other kinds.
    int pipeEnds[2] = {-1, -1};
    std::thread pipeFeeder;
    QString name = regular;
    if (kind == "fifo") {
        name = path("fifo.cbr");
        QVERIFY(makeFifo(name));
        writer = std::make_unique<FifoWriter>(name, bytes);
    } else if (kind == "pipe") {
        QCOMPARE(::pipe(pipeEnds), 0);
        // Opening this name gives the reader a descriptor of its own on the pipe, so the end held
        // here still has to be closed afterwards.
        name = QString("/proc/self/fd/%1").arg(pipeEnds[0]);
        // Fed from a thread because a menu is longer than a pipe usually holds, and writing it all
        // before the read would block. The lambda uses locals by reference, so it has to be joined
        // before this function ends.
        pipeFeeder = std::thread([&] {
            for (qsizetype at = 0; at < bytes.size();) {
                const ssize_t put = ::write(pipeEnds[1], bytes.constData() + at, std::size_t(bytes.size() - at));
                if (put <= 0)
                    break;
                at += put;
            }
            ::close(pipeEnds[1]);
        });
    }
    // The result is kept and checked after the join. A failed QVERIFY returns at once, and leaving
    // with the thread still joinable would end the program.
    const bool read = readMenuFile(name, menu->document(), sink);
    if (pipeFeeder.joinable())
        pipeFeeder.join();
    if (pipeEnds[0] >= 0)
        ::close(pipeEnds[0]);
    QVERIFY(read);
    QVERIFY(sink.messages.isEmpty());
    QCOMPARE(bytesOf(*menu->library), bytesOf(*expected->library));
    QCOMPARE(bytesOf(*menu->groups), bytesOf(*expected->groups));
    // Compared with the source and not with the other read, since both reads could lose the same
    // image.
    QCOMPARE(menu->images.count(), source->images.count());
    QCOMPARE(menu->images.images(), expected->images.images());
}

// No input is taken beyond the longest menu file, and what lies within it is
// read as the reader's steps say: records where the header points, whatever
// follows them. An endless stream stops being read at the bound.
void tst_FileSystems::inputLongerThanAnyMenuIsReadUpToTheBound_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("message");
    QTest::newRow("endless FIFO of the longest menu") << "fifo" << true << "";
    // The zero device has no end either, but its first bytes make a header of zeros that fails the
    // check, so nothing is loaded.
    QTest::newRow("copy of the zero device") << "zero" << false << "File read failed. Header CRC error!";
    QTest::newRow("the longest menu and one byte more") << "one more" << true << "";
    QTest::newRow("a menu with 300000 bytes appended") << "appended" << true << "";
    QTest::newRow("sparse file of 4 GiB with a valid header") << "sparse" << true << "";
    // Beyond the bound nothing is read: that record is not there.
    QTest::newRow("a lane record placed beyond the bound") << "far lanes" << false << "";
}

void tst_FileSystems::inputLongerThanAnyMenuIsReadUpToTheBound()
{
    QFETCH(QString, kind);
    QFETCH(bool, read);
    QFETCH(QString, message);
    const QString name = path("input.cbr");
    const QByteArray largest = writtenBytes(*makeLargestMenu());
    std::unique_ptr<FifoWriter> writer;
    // Four kinds start from the longest menu; those built on the default menu set 17 below.
    int images = kMaxImageCount;
    if (kind == "fifo") {
        QVERIFY(makeFifo(name));
        writer = std::make_unique<FifoWriter>(name, largest, true);
    } else if (kind == "zero") {
        if (makeDevice(name, S_IFCHR, 1, 5).isEmpty())
            QSKIP("this system does not let the test make device nodes");
    } else if (kind == "one more") {
        // One byte past the bound must not turn a complete menu into a refused one.
        QVERIFY(writeBytes(name, largest + '\0'));
    } else if (kind == "appended") {
        // 195344 + 300000 makes 495344 bytes, so this input goes beyond the bound as well,
        // although its menu ends long before it.
        QVERIFY(writeBytes(name, reference_ + QByteArray(300000, '\x5A')));
        images = 17;
    } else if (kind == "far lanes") {
        // The lane record moved to just past the bound, the header resealed.
        QByteArray menu = reference_;
        const MenuFileHeader header = headerOf(menu);
        // Copied out while the header still points at it. The old record also stays where it was,
        // so a failure comes from following the new offset.
        const QByteArray lanes = menu.mid(header.laneRecordOffset, sizeof(LaneRecord));
        setValueAt<uint32_t>(menu, offsetof(MenuFileHeader, laneRecordOffset), uint32_t(kLargestMenu));
        // The offset lies within the header's checksum. Without a new seal the file would be
        // refused for its header, and the bound would not be tested.
        resealRecord(menu, 0, kHeaderSize);
        // Zeros fill the 225814 bytes from 195344 up to 421158, so the record starts exactly at
        // the first byte that is not read.
        menu.append(QByteArray(kLargestMenu - menu.size(), '\0') + lanes);
        QVERIFY(writeBytes(name, menu));
        images = 17;
    } else {
        QVERIFY(writeBytes(name, largest));
        // Growing the file leaves a hole that takes no disk space. 4 GiB is 2 to the power of 32,
        // a size that would come out as 0 in 32 bits.
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(qint64(4) << 30));
    }

    RecordingSink sink;
    QCOMPARE(readMenuFile(name, menu_->document(), sink), read);
    QCOMPARE(textsOf(sink), message.isEmpty() ? QStringList() : QStringList({message}));
    // The far lane record makes the read fail without a message, yet the images stay loaded. After
    // the header error the menu is left empty instead.
    if (read || kind == "far lanes")
        QCOMPARE(menu_->images.count(), images);
    else
        QVERIFY(menu_->images.isEmpty());
    // The reader stopped there: the writer got no further than what was read
    // and what the pipe holds (at most 1 MiB).
    if (writer)
        QVERIFY(writer->finish() <= kLargestMenu + (qint64(1) << 20));
}

// A FIFO that nobody writes, or whose writer falls silent, is given up.
void tst_FileSystems::silentFifoIsGivenUp_data()
{
    QTest::addColumn<qsizetype>("sentBeforeSilence"); // -1: no writer at all
    QTest::newRow("no writer") << qsizetype(-1);
    // Nothing is sent, but the FIFO is opened and held, so the reader has a writer and still gets
    // no byte.
    QTest::newRow("writer silent from the start") << qsizetype(0);
    QTest::newRow("writer silent inside the products") << qsizetype(5000);
}

void tst_FileSystems::silentFifoIsGivenUp()
{
    QFETCH(qsizetype, sentBeforeSilence);
    const QString fifo = path("fifo.cbr");
    QVERIFY(makeFifo(fifo));
    std::unique_ptr<FifoWriter> writer;
    // holdOpen keeps the writing end open after the last byte. Otherwise the reader would find a
    // short file and not a silent one.
    if (sentBeforeSilence >= 0)
        writer = std::make_unique<FifoWriter>(fifo, reference_.left(sentBeforeSilence), false, true);
    MenuFile_setStreamWait(300);

    RecordingSink sink;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!readMenuFile(fifo, menu_->document(), sink));
    // Below the usual wait of 10000 ms, so the shorter one must have been used, also after the
    // 5000 bytes that did arrive.
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(textsOf(sink), QStringList({"File read failed. Nothing arrived from " + fifo + " for 0.3 seconds."}));
    // The menu started with the default images, so an empty list means that the failed read
    // cleared them.
    QVERIFY(menu_->images.isEmpty());
}

void tst_FileSystems::otherFileKindsAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // empty: refused without one
    const QString refused = "File read failed. %1 is not a regular file, a FIFO or a character device.";
    QTest::newRow("block device") << "block" << refused;
    QTest::newRow("socket") << "socket" << refused;
    QTest::newRow("folder") << "folder" << refused;
    // Nothing to read: an empty file.
    QTest::newRow("copy of the null device") << "null" << QString();
}

void tst_FileSystems::otherFileKindsAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString name = path("input.cbr");
    if (kind == "block" || kind == "null") {
        if (makeDevice(name, kind == "block" ? S_IFBLK : S_IFCHR, kind == "block" ? 7 : 1, kind == "block" ? 0 : 3)
                .isEmpty())
            QSKIP("this system does not let the test make device nodes");
    } else if (kind == "folder") {
        QVERIFY(QDir(dir_->path()).mkdir("input.cbr"));
    } else {
        const QByteArray encoded = QFile::encodeName(name);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(std::size_t(encoded.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // Makes sure there is an image for the refused read to clear, or the last check would prove
    // nothing. Its pixels are not set because nobody looks at them.
    menu_->images.add(QImage(70, 70, QImage::Format_RGB32));

    RecordingSink sink;
    QVERIFY(!readMenuFile(name, menu_->document(), sink));
    // A null device reads as an empty file: still refused, but with no message.
    QCOMPARE(textsOf(sink), message.isEmpty() ? QStringList() : QStringList({message.arg(name)}));
    QVERIFY(menu_->images.isEmpty());
}

// The editor itself sets SIGXFSZ aside as soon as it starts.
void tst_FileSystems::editorIgnoresTheFileSizeSignal()
{
#ifndef EDITOR_PATH
    QSKIP("the editor is not built");
#else
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the editor start on a machine without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(EDITOR_PATH), {});
    QVERIFY2(editor.waitForStarted(), EDITOR_PATH);
    // The kernel's mask gives signal n the bit n - 1: where SIGXFSZ is 25 this is 0x1000000.
    const quint64 bit = quint64(1) << (SIGXFSZ - 1);
    bool ignored = false;
    QElapsedTimer clock;
    clock.start();
    // A started process has not necessarily reached the line that ignores the signal, so its
    // status is read again until the bit shows, the editor ends or 20 seconds have passed.
    while (!ignored && clock.elapsed() < 20000 && editor.state() == QProcess::Running) {
        QFile status(QString("/proc/%1/status").arg(editor.processId()));
        if (status.open(QIODevice::ReadOnly)) {
            // The value after the seven characters of "SigIgn:" is a hexadecimal mask, here read
            // into 64 bits.
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("SigIgn:"))
                    ignored = (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit) != 0;
        }
        if (!ignored)
            QTest::qWait(20);
    }
    // Ended before the check, which returns on failure and would leave the stopping to the
    // destructor.
    editor.kill();
    editor.waitForFinished();
    QVERIFY(ignored);
#endif
}

// cbrtool writes a file through the same writer, a link loop failing with the
// writer's message; a device or a FIFO stays what it is.
void tst_FileSystems::cbrtoolWritesThroughTheWriter()
{
    const auto cbrtool = [](const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral(CBRTOOL_PATH), arguments);
        tool.waitForFinished(60000);
        return std::make_pair(tool.exitCode(), QString::fromUtf8(tool.readAllStandardError()));
    };
    const QString fifo = path("fifo.cbr");
    QVERIFY(makeFifo(fifo));
    // Reading before the tool runs: cbrtool is waited for in this thread, so nobody else could
    // empty the FIFO.
    FifoReader reader(fifo);
    QCOMPARE(cbrtool({"default", "-o", fifo}).first, 0);
    // The tool's default menu has to match the reference byte for byte, which also shows that it
    // closed the FIFO.
    QCOMPARE(reader.take(), reference_);
    QVERIFY(S_ISFIFO(linkStatus(fifo).st_mode));

    // The target is relative, so the link leads to itself.
    QVERIFY(QFile::link("loop.cbr", path("loop.cbr")));
    const auto [code, errors] = cbrtool({"default", "-o", path("loop.cbr")});
    QCOMPARE(code, 2); // a file that cannot be written
    // The tool may say more on its error stream, so the message is looked for within the text and
    // the whole text is shown on failure.
    QVERIFY2(errors.contains("Can not save file. " + path("loop.cbr") + ": " + systemText(ELOOP)), qPrintable(errors));
    QVERIFY(S_ISLNK(linkStatus(path("loop.cbr")).st_mode));

    // Comes last because a skip ends the function: the checks on the FIFO and the loop have run by
    // then, even where no node can be made.
    const QString device = makeDevice(path("null.cbr"), S_IFCHR, 1, 3);
    if (device.isEmpty())
        QSKIP("this system does not let the test make device nodes");
    QCOMPARE(cbrtool({"default", "-o", device}).first, 0);
    QVERIFY(S_ISCHR(linkStatus(device).st_mode));
}

QTEST_GUILESS_MAIN(tst_FileSystems)
#include "tst_filesystems.moc"
