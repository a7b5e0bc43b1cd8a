// Saves that no one else can steer, as two users on one machine meet them: a
// second user plants links, FIFOs and files at every name a save of the first
// one might use, in a shared sticky folder and beside a read-only one; a
// later file that reuses an inode; access lists and attributes of a replaced
// file; saves killed at random; a FIFO whose reader stops reading.
#include "menucore/menufile/MenuFileFixture.h"
#include "menufile/FilePath.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace MenuFileFixture;

namespace {

constexpr uid_t kOwner = 65534; // saves the menu
constexpr uid_t kOther = 65533; // plants names beside it

bool isRoot()
{
    return ::geteuid() == 0;
}

QByteArray bytesOf(const QString& path)
{
    return FilePath_bytes(path);
}

struct stat linkStatus(const QString& path)
{
    struct stat info {};
    if (::lstat(bytesOf(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

// Every file below folder (subfolders too) with its owner.
QStringList filesOf(const QString& folder, uid_t owner)
{
    QStringList files;
    QDirIterator found(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        const struct stat info = linkStatus(path);
        if (!S_ISDIR(info.st_mode) && info.st_uid == owner)
            files.append(path.mid(folder.size() + 1));
    }
    files.sort();
    return files;
}

struct ChildRun {
    bool finished = false; // by itself, within the bound
    int code = -1;
    QStringList messages;
};

// Runs body in a child as user (root stays root for 0), its messages sent
// back; a child that has not ended after a minute is killed: a hang.
ChildRun runAs(uid_t user, const QByteArray& stateHome, rlim_t sizeLimit,
               const std::function<int(MessageSink&)>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        ::setenv("XDG_STATE_HOME", stateHome.constData(), 1);
        ::setenv("HOME", "/nonexistent", 1);
        const rlimit limit{sizeLimit, sizeLimit};
        if (sizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        if (user != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(3);
        PipeSink sink(channel[1]);
        ::_exit(body(sink));
    }
    ::close(channel[1]);
    ::fcntl(channel[0], F_SETFL, O_NONBLOCK);
    ChildRun run;
    QByteArray said;
    int status = 0;
    const auto ends = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        MenuFileFixture::appendRead(channel[0], said);
        if (::waitpid(child, &status, WNOHANG) == child) {
            run.finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() > ends) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    MenuFileFixture::appendRead(channel[0], said);
    ::close(channel[0]);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (const QByteArray& text : said.split('\0'))
        if (!text.isEmpty())
            run.messages.append(QString::fromUtf8(text));
    return run;
}

bool chownPath(const QString& path, uid_t user)
{
    return ::lchown(bytesOf(path).constData(), user, user) == 0;
}

bool chmodPath(const QString& path, mode_t mode)
{
    return ::chmod(bytesOf(path).constData(), mode) == 0;
}

// The name part a copy of the file at realPath would carry: device, inode
// and a digest of the path, as the saving code documents its names.
QString copyIdentity(const QString& realPath)
{
    const struct stat info = linkStatus(realPath);
    return QStringLiteral(".previous-%1-%2-%3-")
        .arg(quint64(info.st_dev))
        .arg(quint64(info.st_ino))
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(bytesOf(realPath), QCryptographicHash::Sha256).toHex().left(16)));
}

enum class Plant { Link, Fifo, File };

// Plants, as kOther, one of each name a save of file might use in folder.
QStringList plantAll(const QString& file, const QString& folder, Plant kind, const QString& secret)
{
    const QString base = QFileInfo(file).fileName();
    const struct stat info = linkStatus(file);
    const QString oldName = base + QStringLiteral(".previous-%1-%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino));
    const QStringList names{
        QLatin1Char('.') + base + copyIdentity(file) + QStringLiteral("planted"),
        QLatin1Char('.') + base + copyIdentity(file) + QStringLiteral("planted.partial"),
        base + copyIdentity(file) + QStringLiteral("planted"),
        oldName,
        oldName + QStringLiteral(".ABCDEF"),
        QLatin1Char('.') + base + QStringLiteral(".saving-planted"),
    };
    QStringList planted;
    for (const QString& name : names) {
        const QByteArray path = bytesOf(folder + QLatin1Char('/') + name);
        bool made = false;
        switch (kind) {
        case Plant::Link:
            made = ::symlink(bytesOf(secret).constData(), path.constData()) == 0;
            break;
        case Plant::Fifo:
            made = ::mkfifo(path.constData(), 0666) == 0;
            break;
        case Plant::File: {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            made = fd >= 0 && ::write(fd, "PLANTED", 7) == 7;
            if (fd >= 0)
                ::close(fd);
            break;
        }
        }
        if (made && chownPath(folder + QLatin1Char('/') + name, kOther))
            planted.append(name);
    }
    return planted;
}

// A menu that differs from the default one in its pictures.
std::unique_ptr<TestMenu> otherMenu()
{
    auto menu = makeDefaultMenu();
    QImage picture(70, 70, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    menu->images.add(picture);
    return menu;
}

} // namespace

class tst_SaveSafety : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void plantedNamesAreNeitherFollowedNorTrusted_data();
    void plantedNamesAreNeitherFollowedNorTrusted();
    void reusedInodeRemovesNoCopy_data();
    void reusedInodeRemovesNoCopy();
    void replacedFileKeepsAccessListAndAttributes_data();
    void replacedFileKeepsAccessListAndAttributes();
    void killedSavesLeaveNoTemporary();
    void staleTemporariesGoWithTheNextSave_data();
    void staleTemporariesGoWithTheNextSave();
    void stalledFifoReaderEndsTheWrite();

private:
    QString path(const QString& name) const { return base_ + QLatin1Char('/') + name; }

    QString base_;
    std::unique_ptr<TestMenu> menu_;
    QByteArray reference_;
};

void tst_SaveSafety::init()
{
    // A folder every user can reach, whatever the folder of the build.
    char folder[] = "/tmp/save-safety-XXXXXX";
    QVERIFY(::mkdtemp(folder));
    base_ = QString::fromLatin1(folder);
    QVERIFY(chmodPath(base_, 0755));
    menu_ = makeDefaultMenu();
    reference_ = MenuFile_layOut(menu_->document());
    QVERIFY(!reference_.isEmpty());
}

void tst_SaveSafety::cleanup()
{
    if (!base_.isEmpty()) {
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), base_});
        QDir(base_).removeRecursively();
    }
    base_.clear();
}

// The owner's menu, in place (two names in the shared folder, or a read-only
// folder) or replaced (one name), with another user's plants at every name a
// copy or a temporary file could have. Whether the save succeeds or fails on
// a file size limit: no plant is followed, waited for, restored, removed or a
// reason to refuse, and the owner's own copy puts the previous content back.
void tst_SaveSafety::plantedNamesAreNeitherFollowedNorTrusted_data()
{
    QTest::addColumn<QString>("where"); // "shared, two names", "shared, one name", "read-only folder"
    QTest::addColumn<int>("plant");
    QTest::addColumn<bool>("fails");
    for (const char* where : {"shared, two names", "shared, one name", "read-only folder"})
        for (const auto& [plant, name] : {std::pair{Plant::Link, "links"}, std::pair{Plant::Fifo, "FIFOs"},
                                          std::pair{Plant::File, "files"}})
            for (const bool fails : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(QLatin1String(where), QLatin1String(name),
                                                  fails ? QStringLiteral("save fails") : QStringLiteral("save succeeds"))))
                    << QString::fromLatin1(where) << int(plant) << fails;
}

void tst_SaveSafety::plantedNamesAreNeitherFollowedNorTrusted()
{
    QFETCH(QString, where);
    QFETCH(int, plant);
    QFETCH(bool, fails);
    if (!isRoot())
        QSKIP("skipped: needs root");
    const bool readOnly = where.startsWith(QLatin1String("read-only"));
    const QString shared = path(QStringLiteral("shared"));
    const QString folder = readOnly ? path(QStringLiteral("folder")) : shared;
    const QString state = path(QStringLiteral("state"));
    const QString secret = path(QStringLiteral("private.txt"));
    QVERIFY(QDir().mkdir(shared) && QDir().mkdir(state) && (!readOnly || QDir().mkdir(folder)));
    QVERIFY(chmodPath(shared, 01777) && chownPath(state, kOwner) && chmodPath(state, 0700));
    QVERIFY(writeBytes(secret, "SECRET") && chownPath(secret, kOwner) && chmodPath(secret, 0600));

    const QString file = folder + QStringLiteral("/menu.cbr");
    const QByteArray previous(50000, 'P'); // no menu: a copy left beside it would be taken
    QVERIFY(writeBytes(file, previous) && chownPath(file, kOwner) && chmodPath(file, 0644));
    if (where.contains(QLatin1String("two names")))
        QCOMPARE(::link(bytesOf(file).constData(), bytesOf(folder + QStringLiteral("/other.cbr")).constData()), 0);
    QStringList planted = plantAll(file, shared, Plant(plant), secret);
    QCOMPARE(planted.size(), 6);
    const QStringList before = filesOf(shared, kOther);

    // A limit that lets the copy of the previous content through, not the menu.
    const ChildRun save = runAs(kOwner, bytesOf(state), fails ? rlim_t(100000) : RLIM_INFINITY,
                                [&](MessageSink& sink) { return writeMenuFile(file, menu_->document(), 0, sink) ? 0 : 1; });
    QVERIFY2(save.finished, "the save hung");
    QCOMPARE(save.code, fails ? 1 : 0);
    QCOMPARE(save.messages, QStringList());
    QCOMPARE(fileBytes(file), fails ? previous : reference_);
    QCOMPARE(fileBytes(secret), QByteArray("SECRET"));
    QCOMPARE(linkStatus(file).st_uid, kOwner);
    QCOMPARE(linkStatus(file).st_mode & 07777, mode_t(0644));
    // The plants are as they were, and the owner left nothing behind.
    QCOMPARE(filesOf(shared, kOther), before);
    QStringList own = filesOf(base_, kOwner);
    own.removeAll(QStringLiteral("private.txt"));
    QCOMPARE(own, QStringList({QFileInfo(folder).fileName() + QStringLiteral("/menu.cbr")})
                      + (where.contains(QLatin1String("two names")) ? QStringList{QStringLiteral("shared/other.cbr")}
                                                                    : QStringList()));
    // Nothing planted is taken for the owner's copy.
    const ChildRun look = runAs(kOwner, bytesOf(state), RLIM_INFINITY, [&](MessageSink& sink) {
        sink.showMessage(MenuFile_backupOf(file), {}, MessageIcon::None);
        return 0;
    });
    QVERIFY(look.finished);
    QCOMPARE(look.messages, QStringList());
}

// A copy the first file's unfinished save left stays when a later file gets
// the same inode (the first file gone) and is saved, under the same name or
// by another user.
void tst_SaveSafety::reusedInodeRemovesNoCopy_data()
{
    QTest::addColumn<bool>("otherUser");
    QTest::newRow("the same user, the same name") << false;
    QTest::newRow("another user's copy") << true;
}

void tst_SaveSafety::reusedInodeRemovesNoCopy()
{
    QFETCH(bool, otherUser);
    if (!isRoot())
        QSKIP("skipped: needs root");
    const QString shared = path(QStringLiteral("shared"));
    const QString state = path(QStringLiteral("state"));
    QVERIFY(QDir().mkdir(shared) && QDir().mkdir(state));
    QVERIFY(chmodPath(shared, 01777) && chmodPath(state, 0777));
    const uid_t first = otherUser ? kOther : kOwner;
    const QString file = shared + QStringLiteral("/menu.cbr");
    QVERIFY(writeBytes(file, "the first file") && chownPath(file, first));
    const ino_t inode = linkStatus(file).st_ino;
    QString copy;
    const ChildRun left = runAs(first, bytesOf(state), RLIM_INFINITY, [&](MessageSink& sink) {
        sink.showMessage(leaveCopy(file, "the first file"), {}, MessageIcon::None);
        return 0;
    });
    QVERIFY(left.finished && left.messages.size() == 1);
    copy = left.messages.first();
    QCOMPARE(fileBytes(copy), QByteArray("the first file"));
    // The first file goes; files are made until one gets its inode.
    QVERIFY(QFile::remove(file));
    const QString later = otherUser ? shared + QStringLiteral("/later.cbr") : file;
    bool reused = false;
    QStringList fillers;
    for (int n = 0; n < 200 && !reused; ++n) {
        QVERIFY(writeBytes(later, "a later file"));
        reused = linkStatus(later).st_ino == inode;
        if (!reused) {
            fillers.append(shared + QStringLiteral("/filler-%1").arg(n));
            QVERIFY(QFile::rename(later, fillers.last()));
        }
    }
    for (const QString& filler : fillers)
        QFile::remove(filler);
    if (!reused)
        QSKIP("this file system gave the freed inode to no new file");
    QVERIFY(chownPath(later, kOwner));
    // Two names: written in place, where copies are looked for.
    QCOMPARE(::link(bytesOf(later).constData(), bytesOf(shared + QStringLiteral("/second.cbr")).constData()), 0);
    const ChildRun save = runAs(kOwner, bytesOf(state), RLIM_INFINITY,
                                [&](MessageSink& sink) { return writeMenuFile(later, menu_->document(), 0, sink) ? 0 : 1; });
    QVERIFY(save.finished);
    QCOMPARE(save.code, 0);
    QCOMPARE(fileBytes(later), reference_);
    QCOMPARE(fileBytes(copy), QByteArray("the first file"));
}

// A replaced file keeps its access list (a named user, the group's own bits
// and the mask) and its user attributes, through cbrtool rewrite and through
// the core's save as the editor calls it.
void tst_SaveSafety::replacedFileKeepsAccessListAndAttributes_data()
{
    QTest::addColumn<bool>("byCbrtool");
    QTest::newRow("cbrtool rewrite") << true;
    QTest::newRow("the editor's save") << false;
}

void tst_SaveSafety::replacedFileKeepsAccessListAndAttributes()
{
    QFETCH(bool, byCbrtool);
    const QString file = path(QStringLiteral("menu.cbr"));
    QVERIFY(writeBytes(file, reference_) && chmodPath(file, 0640));
    if (QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"),
                                                      QStringLiteral("u:%1:rw-,g::r--,m::rw-").arg(kOther), file})
        != 0)
        QSKIP("this file system takes no access list (or setfacl is missing)");
    if (::setxattr(bytesOf(file).constData(), "user.note", "kept", 4, 0) != 0)
        QSKIP("this file system takes no user attribute");
    const auto acl = [&] {
        QProcess get;
        get.start(QStringLiteral("getfacl"), {QStringLiteral("-cp"), file});
        get.waitForFinished();
        return get.readAllStandardOutput();
    };
    const QByteArray list = acl();
    QVERIFY(list.contains(QByteArray("user:") + QByteArray::number(kOther) + ":rw-"));
    QVERIFY(list.contains("group::r--") && list.contains("mask::rw-"));
    const struct stat before = linkStatus(file);

    auto menu = otherMenu();
    if (byCbrtool) {
        QProcess tool;
        tool.start(QStringLiteral(CBRTOOL_PATH), {QStringLiteral("rewrite"), file, QStringLiteral("-o"), file});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.readAllStandardError(), QByteArray());
        QCOMPARE(tool.exitCode(), 0);
    } else {
        RecordingSink sink;
        QVERIFY(writeMenuFile(file, menu->document(), 0, sink));
        QVERIFY(sink.messages.isEmpty());
        QCOMPARE(fileBytes(file), MenuFile_layOut(menu->document()));
    }
    const struct stat after = linkStatus(file);
    QVERIFY(after.st_ino != before.st_ino); // replaced
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(acl(), list);
    char note[16] = {};
    QCOMPARE(::getxattr(bytesOf(file).constData(), "user.note", note, sizeof note), ssize_t(4));
    QCOMPARE(QByteArray(note), QByteArray("kept"));
    QCOMPARE(QDir(base_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("menu.cbr")});
}

// cbrtool replacing a file, killed 500 times at random moments: the file is
// always the previous one or the new one, whole, and the next save leaves the
// folder holding the file alone.
void tst_SaveSafety::killedSavesLeaveNoTemporary()
{
    const QString file = path(QStringLiteral("menu.cbr"));
    auto menu = otherMenu();
    const QByteArray other = MenuFile_layOut(menu->document());
    QVERIFY(writeBytes(file, other));
    QRandomGenerator random(29);
    const QByteArray out = bytesOf(file);
    // Kills fall anywhere within the time one save takes at its quickest: a
    // save slowed by other work on the machine while it was timed would let
    // most kills come after the end.
    auto saveTakes = std::chrono::microseconds::max();
    for (int run = 0; run < 5; ++run) {
        const auto started = std::chrono::steady_clock::now();
        QCOMPARE(QProcess::execute(QStringLiteral(CBRTOOL_PATH), {QStringLiteral("default"), QStringLiteral("-o"), file}), 0);
        saveTakes = std::min(saveTakes, std::chrono::duration_cast<std::chrono::microseconds>(
                                            std::chrono::steady_clock::now() - started));
    }
    QVERIFY(writeBytes(file, other));
    int killedWhileRunning = 0;
    for (int round = 0; round < 500; ++round) {
        const pid_t tool = ::fork();
        if (tool == 0) {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execl(CBRTOOL_PATH, "cbrtool", "default", "-o", out.constData(), static_cast<char*>(nullptr));
            ::_exit(4);
        }
        QVERIFY(tool > 0);
        ::usleep(useconds_t(random.bounded(qint64(saveTakes.count()))));
        ::kill(tool, SIGKILL);
        int status = 0;
        ::waitpid(tool, &status, 0);
        killedWhileRunning += WIFSIGNALED(status) ? 1 : 0;
        const QByteArray now = fileBytes(file);
        QVERIFY2(now == reference_ || now == other, qPrintable(QStringLiteral("round %1: a torn file").arg(round)));
    }
    qInfo("%d of 500 killed before they ended", killedWhileRunning);
    QVERIFY(killedWhileRunning > 250);
    QProcess tool;
    tool.start(QStringLiteral(CBRTOOL_PATH), {QStringLiteral("default"), QStringLiteral("-o"), file});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QDir(base_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("menu.cbr")});
    QCOMPARE(fileBytes(file), reference_);
}

// A temporary a killed replace of menu.cbr left (this user's, unlocked) is
// removed by the next save of the file in this process, however and whenever
// it came into the folder: before the first save there, after one, moved in,
// after more changes than the process could follow, or in a folder that took
// the place of the one saved into before. One a live writer holds, and one of
// another file, stay.
void tst_SaveSafety::staleTemporariesGoWithTheNextSave_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    const QString own = QStringLiteral(".menu.cbr.saving-k1lled0save0");
    QTest::newRow("left before the first save in the folder") << "before" << own << true;
    QTest::newRow("left after a save in the folder") << "after" << own << true;
    QTest::newRow("moved in after a save") << "moved in" << own << true;
    QTest::newRow("left after more changes than were followed") << "overflow" << own << true;
    QTest::newRow("left in a folder that replaced the saved one") << "folder replaced" << own << true;
    QTest::newRow("held by a writer that is still saving") << "held" << own << false;
    QTest::newRow("left by a save of another file") << "after" << ".other.cbr.saving-k1lled0save0" << false;
}

void tst_SaveSafety::staleTemporariesGoWithTheNextSave()
{
    QFETCH(QString, how);
    QFETCH(QString, name);
    QFETCH(bool, removed);
    const QString file = path(QStringLiteral("menu.cbr"));
    const auto leave = [&](const QString& where) {
        const int fd = ::open(bytesOf(where).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        const bool written = fd >= 0 && ::write(fd, reference_.constData(), 1000) == 1000;
        return fd >= 0 && ::close(fd) == 0 && written;
    };
    const auto saved = [&] { return FileSave_write(file, reference_).ok() && fileBytes(file) == reference_; };
    const auto other = otherMenu();
    QVERIFY(writeBytes(file, MenuFile_layOut(other->document())));
    if (how != QLatin1String("before"))
        QVERIFY(saved());
    QStringList others;
    if (how == QLatin1String("moved in")) {
        QVERIFY(QDir().mkdir(path(QStringLiteral("aside"))));
        QVERIFY(leave(path(QStringLiteral("aside/")) + name));
        QCOMPARE(::rename(bytesOf(path(QStringLiteral("aside/")) + name).constData(), bytesOf(path(name)).constData()), 0);
        others.append(QStringLiteral("aside"));
    } else if (how == QLatin1String("folder replaced")) {
        // The folder saved into goes away under another name; a new one takes its name.
        const QString moved = base_ + QStringLiteral("-moved");
        QCOMPARE(::rename(bytesOf(base_).constData(), bytesOf(moved).constData()), 0);
        const auto removeMoved = qScopeGuard([&] { QDir(moved).removeRecursively(); });
        QVERIFY(QDir().mkdir(base_));
        QVERIFY(writeBytes(file, QByteArray(100, 'x')));
        QVERIFY(leave(path(name)));
    } else {
        if (how == QLatin1String("overflow")) {
            // More changes than the kernel queues for one reader, every one after the save.
            QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
            const int queued = limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toInt() : 16384;
            QVERIFY(queued > 0 && queued <= 1000000);
            for (int n = 0; n <= queued; ++n) {
                const QString other = QStringLiteral("n%1").arg(n, 7, 10, QLatin1Char('0'));
                const int fd = ::open(bytesOf(path(other)).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                QVERIFY(fd >= 0);
                ::close(fd);
                others.append(other);
            }
        }
        QVERIFY(leave(path(name)));
    }
    // A writer that is still saving holds the lock of its temporary.
    const int holder = how == QLatin1String("held") ? ::open(bytesOf(path(name)).constData(), O_RDONLY) : -1;
    const auto release = qScopeGuard([&] {
        if (holder >= 0)
            ::close(holder);
    });
    if (how == QLatin1String("held"))
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);

    QVERIFY(saved());
    QStringList expected = others + QStringList{QStringLiteral("menu.cbr")};
    if (!removed)
        expected.append(name);
    expected.sort();
    QStringList entries = QDir(base_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.sort();
    QCOMPARE(entries, expected);
}

// A FIFO whose reader opens it and then reads nothing: cbrtool gives up after
// --timeout seconds and says so, rather than waiting for ever.
void tst_SaveSafety::stalledFifoReaderEndsTheWrite()
{
    const QString fifo = path(QStringLiteral("f"));
    QCOMPARE(::mkfifo(bytesOf(fifo).constData(), 0600), 0);
    // The reader holds the FIFO open and never reads.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::close(ready[0]);
        const int fd = ::open(bytesOf(fifo).constData(), O_RDONLY | O_NONBLOCK);
        [[maybe_unused]] const ssize_t said = ::write(ready[1], fd >= 0 ? "y" : "n", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char said = 0;
    QCOMPARE(::read(ready[0], &said, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(said, 'y');
    QProcess tool;
    tool.start(QStringLiteral(CBRTOOL_PATH),
               {QStringLiteral("default"), QStringLiteral("-o"), fifo, QStringLiteral("--timeout"), QStringLiteral("1")});
    const bool ended = tool.waitForFinished(60000);
    ::kill(reader, SIGKILL);
    ::waitpid(reader, nullptr, 0);
    QVERIFY2(ended, "cbrtool waited for the reader for ever");
    QCOMPARE(tool.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()),
             QStringLiteral("cbrtool: %1: not written: the reader stopped taking the file\n").arg(fifo));
}

QTEST_GUILESS_MAIN(tst_SaveSafety)
#include "tst_savesafety.moc"
