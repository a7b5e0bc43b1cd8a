// Two writers of one menu file at the same time, the core writer in one process
// and cbrtool in another, and writers killed part-way: the file is always one
// writer's complete file or the one before, and a reported success is real.
#include "menucore/menufile/MenuFileFixture.h"

#include "menufile/MenuFileMap.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace MenuFileFixture;

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

struct stat statusOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A menu that differs from the default one: count images, each a flat colour.
std::unique_ptr<TestMenu> menuWithImages(int count, int shade)
{
    auto menu = makeDefaultMenu();
    while (menu->images.count() > count)
        menu->images.removeAt(menu->images.count() - 1);
    QImage picture(70, 70, QImage::Format_RGB32);
    for (int n = menu->images.count(); n < count; ++n) {
        picture.fill(QColor((n * 6 + shade) % 256, 255 - n * 6, shade));
        menu->images.add(picture);
    }
    return menu;
}

// Runs body in a child process, as user (0: stays who it is) with its own
// temporary folder; the child's exit code is body's.
pid_t spawn(const std::function<int()>& body, uid_t user, const QByteArray& temporaryFolder)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    if (!temporaryFolder.isEmpty()) {
        ::setenv("TMPDIR", temporaryFolder.constData(), 1);
        ::setenv("XDG_STATE_HOME", temporaryFolder.constData(), 1);
    }
    if (user != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(user) != 0))
        ::_exit(3);
    ::_exit(body());
}

// What body gives, found in a child as user: the copies of a user's saves are
// that user's to find.
QByteArray asUser(uid_t user, const QByteArray& temporaryFolder, const std::function<QByteArray()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = spawn(
        [&] {
            ::close(channel[0]);
            const QByteArray said = body();
            return ::write(channel[1], said.constData(), std::size_t(said.size())) == said.size() ? 0 : 1;
        },
        user, temporaryFolder);
    ::close(channel[1]);
    QByteArray said;
    MenuFileFixture::appendRead(channel[0], said);
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return said;
}

// What cbrtool writes to standard output, run as user.
QByteArray cbrtoolAs(uid_t user, const QByteArray& temporaryFolder, const QByteArray& command, const QByteArray& file)
{
    return asUser(user, temporaryFolder, [&] {
        int channel[2];
        if (::pipe(channel) != 0)
            return QByteArray();
        const pid_t tool = ::fork();
        if (tool == 0) {
            ::dup2(channel[1], 1);
            ::execl(CBRTOOL_PATH, "cbrtool", command.constData(), file.constData(), static_cast<char*>(nullptr));
            ::_exit(4);
        }
        ::close(channel[1]);
        QByteArray said;
        MenuFileFixture::appendRead(channel[0], said);
        ::close(channel[0]);
        ::waitpid(tool, nullptr, 0);
        return said;
    });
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

// The child's exit code, or -1 when a signal ended it.
int reap(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool reads(const QString& path)
{
    auto menu = std::make_unique<TestMenu>();
    RecordingSink sink;
    return readMenuFile(path, menu->document(), sink);
}

} // namespace

class tst_ConcurrentSaves : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void secondWriterWaitsForTheLock();
    void rivalWritersLeaveOneCompleteFile_data();
    void rivalWritersLeaveOneCompleteFile();
    void unfinishedSaveKeepsTheLastCompleteCopy();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QByteArray core_;    // what the core writer writes: 40 images
    QByteArray tool_;    // what cbrtool default writes: the default menu
    QByteArray earlier_; // the file before the first save: 5 images
    std::unique_ptr<TestMenu> coreMenu_;
};

void tst_ConcurrentSaves::initTestCase()
{
    coreMenu_ = menuWithImages(kMaxImageCount, 40);
    core_ = writtenBytes(*copyOf(*coreMenu_));
    tool_ = writtenBytes(*makeDefaultMenu());
    earlier_ = writtenBytes(*menuWithImages(5, 90));
    QVERIFY(core_ != tool_ && tool_ != earlier_ && core_ != earlier_);
}

void tst_ConcurrentSaves::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 0755), 0);
    MenuFile_setLockWait(10000);
}

// A writer that finds the file locked waits for it; one that waits longer than
// the lock wait gives up, saying so, and leaves the file alone.
void tst_ConcurrentSaves::secondWriterWaitsForTheLock()
{
    const QString file = dir_->filePath("menu.cbr");
    QVERIFY(writeBytes(file, earlier_));
    QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir_->filePath("other.cbr")).constData()), 0);
    const int held = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    QVERIFY(held >= 0);
    const auto closeHeld = qScopeGuard([&] { ::close(held); });
    QCOMPARE(::flock(held, LOCK_EX), 0);

    MenuFile_setLockWait(300);
    RecordingSink sink;
    QVERIFY(!writeMenuFile(file, coreMenu_->document(), 0, sink));
    QCOMPARE(sink.messages.size(), 1);
    QCOMPARE(sink.messages.first().text, "Can not save file. " + file
                                             + " is being saved by another program; it was still busy after 0.3 "
                                               "seconds.");
    QCOMPARE(fileBytes(file), earlier_);
    QCOMPARE(entriesOf(dir_->path()), QStringList({"menu.cbr", "other.cbr"}));

    // Within the wait, the save goes ahead once the lock is let go.
    MenuFile_setLockWait(10000);
    bool written = false;
    std::atomic<bool> finished{false};
    std::thread writer([&] {
        RecordingSink quiet;
        written = writeMenuFile(dir_->filePath("other.cbr"), coreMenu_->document(), 0, quiet);
        finished = true;
    });
    QTest::qWait(200);
    const bool waited = !finished;
    QCOMPARE(fileBytes(file), earlier_);
    QCOMPARE(::flock(held, LOCK_UN), 0);
    writer.join();
    QVERIFY(waited);
    QVERIFY(written);
    QCOMPARE(fileBytes(file), core_);
}

// Rounds of two writers at once: the core writer (in a child process) through
// one name of the file and cbrtool through another, or both through the same
// name in a folder that takes no new file, saving as an unprivileged user. In
// the second half of the rounds either writer may be killed at any moment.
void tst_ConcurrentSaves::rivalWritersLeaveOneCompleteFile_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<int>("rounds");
    QTest::newRow("a file with two names") << false << 300;
    QTest::newRow("a folder that takes no new file, as nobody") << true << 300;
}

void tst_ConcurrentSaves::rivalWritersLeaveOneCompleteFile()
{
    QFETCH(bool, readOnlyFolder);
    QFETCH(int, rounds);
    if (readOnlyFolder && ::geteuid() != 0)
        QSKIP("skipped: needs root (the writers run as another user)");
    // The build folder may be closed to that user (a clone in a private home):
    // the writers run a copy of cbrtool from the test's folder.
    const QString toolCopy = dir_->filePath("cbrtool");
    QVERIFY(QFile::copy(QStringLiteral(CBRTOOL_PATH), toolCopy));
    const QByteArray toolPath = QFile::encodeName(toolCopy);
    const QString folder = dir_->filePath("folder");
    const QString temporary = dir_->filePath("temporary");
    QVERIFY(QDir().mkdir(folder) && QDir().mkdir(temporary));
    QCOMPARE(::chmod(QFile::encodeName(temporary).constData(), 01777), 0);
    const QString file = folder + "/menu.cbr";
    const QString otherName = readOnlyFolder ? file : folder + "/other.cbr";
    QVERIFY(writeBytes(file, earlier_));
    const uid_t user = readOnlyFolder ? kNobody : 0;
    if (readOnlyFolder) {
        QCOMPARE(::chown(QFile::encodeName(file).constData(), kNobody, kNogroup), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    } else {
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(otherName).constData()), 0);
    }
    const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
    const QStringList names = entriesOf(folder);
    const ino_t inode = statusOf(file).st_ino;

    QRandomGenerator random(23);
    QByteArray previous = earlier_;
    int torn = 0, kills = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool killing = round >= rounds / 2;
        // The core writer saves again and again for as long as cbrtool may
        // take to start and save, so that the two meet.
        const int coreMilliseconds = 5 + random.bounded(35);
        const pid_t coreWriter = spawn(
            [&] {
                const auto ends = std::chrono::steady_clock::now() + std::chrono::milliseconds(coreMilliseconds);
                RecordingSink sink;
                bool allWritten = true;
                do
                    allWritten = writeMenuFile(file, coreMenu_->document(), 0, sink) && allWritten;
                while (std::chrono::steady_clock::now() < ends);
                return allWritten ? 0 : 1;
            },
            user, QFile::encodeName(temporary));
        const pid_t tool = spawn(
            [&] {
                const int quiet = ::open("/dev/null", O_WRONLY);
                ::dup2(quiet, 1);
                ::dup2(quiet, 2);
                const QByteArray out = QFile::encodeName(otherName);
                ::execl(toolPath.constData(), "cbrtool", "default", "-o", out.constData(), static_cast<char*>(nullptr));
                return 4;
            },
            user, QFile::encodeName(temporary));
        QVERIFY(coreWriter > 0 && tool > 0);
        if (killing) {
            ::usleep(useconds_t(random.bounded(40000)));
            const int which = random.bounded(3); // the core writer, cbrtool, or both
            if (which != 1)
                ::kill(coreWriter, SIGKILL);
            if (which != 0)
                ::kill(tool, SIGKILL);
            ++kills;
        }
        const int coreResult = reap(coreWriter);
        const int toolResult = reap(tool);
        QVERIFY2(coreResult != 3 && toolResult != 3 && toolResult != 4, "a writer could not be started");

        const QByteArray now = fileBytes(file);
        const QString where = QStringLiteral("round %1").arg(round);
        QVERIFY2(statusOf(file).st_ino == inode, qPrintable(where + ": the file was replaced"));
        if (!readOnlyFolder)
            QVERIFY2(fileBytes(otherName) == now, qPrintable(where + ": the names differ"));
        if (!killing) {
            // Both finished: both say so, and the file is one of theirs, whole.
            QCOMPARE(coreResult, 0);
            QCOMPARE(toolResult, 0);
            QVERIFY2(now == core_ || now == tool_, qPrintable(where + ": a torn file after two successes"));
        }
        if (now == core_ || now == tool_ || now == previous) {
            previous = now;
        } else {
            // Only a writer killed in the middle of the rewrite leaves this: a
            // file that does not read, and the whole previous one beside it.
            QVERIFY2(killing, qPrintable(where));
            QVERIFY2(!reads(file), qPrintable(where + ": a torn file that reads"));
            // The saving user's copy, which that user's window and cbrtool name.
            const QByteArray tmp = QFile::encodeName(temporary);
            const QString copy = QString::fromUtf8(asUser(user, tmp, [&] { return MenuFile_backupOf(file).toUtf8(); }));
            QVERIFY2(!copy.isEmpty(), qPrintable(where + ": a torn file without a copy"));
            QVERIFY2(QString::fromUtf8(asUser(user, tmp, [&] { return MenuFile_readFailureNote(file, true).toUtf8(); }))
                         .contains(copy),
                     qPrintable(where));
            QVERIFY2(QString::fromUtf8(cbrtoolAs(user, tmp, "verify", QFile::encodeName(file))).contains(copy),
                     qPrintable(where));
            const QByteArray kept = fileBytes(copy);
            QVERIFY2(kept == previous || kept == core_ || kept == tool_, qPrintable(where + ": the copy is torn"));
            previous = kept;
            ++torn;
        }
    }
    qInfo("%d rounds, %d with kills, %d left a half-written file with its copy", rounds, kills, torn);

    // The next save finishes what a killed one left: one file, no copies.
    const pid_t last = spawn(
        [&] {
            RecordingSink sink;
            return writeMenuFile(file, coreMenu_->document(), 0, sink) ? 0 : 1;
        },
        user, QFile::encodeName(temporary));
    QCOMPARE(reap(last), 0);
    QCOMPARE(fileBytes(file), core_);
    QCOMPARE(entriesOf(folder), names);
    QCOMPARE(filesBelow(temporary), QStringList());
}

// A save that was killed in the middle of the rewrite left the file half
// written and the copy of the last complete one. A later save that fails too
// puts that copy back, not the half-written content.
void tst_ConcurrentSaves::unfinishedSaveKeepsTheLastCompleteCopy()
{
    const QString file = dir_->filePath("menu.cbr");
    const QString other = dir_->filePath("other.cbr");
    QByteArray halfWritten = earlier_;
    std::memset(halfWritten.data(), 0, MenuFileLayout::kHeaderSize);
    halfWritten.truncate(100000);
    QVERIFY(writeBytes(file, halfWritten));
    QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
    // The copy the killed save left, made as the writer makes it.
    const QString copy = leaveCopy(file, earlier_);
    QVERIFY(!copy.isEmpty());
    QCOMPARE(MenuFile_backupOf(file), copy);

    // A file size limit stops the rewrite among the images.
    const pid_t writer = spawn(
        [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{200000, 200000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            RecordingSink sink;
            return writeMenuFile(other, coreMenu_->document(), 0, sink) ? 0 : sink.messages.isEmpty() ? 1 : 2;
        },
        0, QByteArray());
    QCOMPARE(reap(writer), 1);
    QCOMPARE(fileBytes(file), earlier_);
    QCOMPARE(entriesOf(dir_->path()), QStringList({"menu.cbr", "other.cbr"}));

    RecordingSink sink;
    QVERIFY(writeMenuFile(file, coreMenu_->document(), 0, sink));
    QCOMPARE(fileBytes(other), core_);
}

QTEST_GUILESS_MAIN(tst_ConcurrentSaves)
#include "tst_concurrentsaves.moc"
