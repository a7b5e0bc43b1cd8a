// The temporaries a killed replace left: the folder listed once, then followed.
#include "menufile/StaleTemporaries.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include <dirent.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

bool isTemporaryName(const char* name)
{
    return name[0] == '.' && std::strstr(name, ".saving-") != nullptr;
}

void listInto(const QByteArray& folder, std::set<QByteArray>& names)
{
    names.clear();
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (isTemporaryName(entry->d_name))
                names.emplace(entry->d_name);
        ::closedir(dir);
    }
}

// File systems whose every change, whoever makes it, reaches inotify: the
// local ones. On a network file system another machine's changes do not.
bool followsEveryChange(const QByteArray& folder)
{
    struct statfs kind {};
    if (::statfs(folder.constData(), &kind) != 0)
        return false;
    switch (static_cast<unsigned long>(kind.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// The folders this process has saved into, each with the temporary names it
// holds, kept up to date from the folder's inotify events.
class Watch {
public:
    std::vector<QByteArray> candidates(const QByteArray& folder, const QByteArray& prefix)
    {
        const std::lock_guard lock(mutex_);
        ownQueue();
        // Up to date first: a folder that went is forgotten before its inode
        // number can be taken for another's.
        drain();
        const int wd = follow(folder);
        std::set<QByteArray> listed;
        const std::set<QByteArray>* names = &listed;
        if (const auto watched = folders_.find(wd); wd >= 0 && watched != folders_.end()) {
            // The queue overflowed: what the folder holds is listed again.
            if (watched->second.missed) {
                listInto(folder, watched->second.names);
                watched->second.missed = false;
            }
            names = &watched->second.names;
        } else {
            listInto(folder, listed);
        }
        std::vector<QByteArray> found;
        for (auto name = names->lower_bound(prefix); name != names->end() && name->startsWith(prefix); ++name)
            found.push_back(*name);
        return found;
    }

private:
    struct Folder {
        dev_t device = 0;
        ino_t inode = 0;
        bool missed = false; // events were lost: the names must be listed again
        std::set<QByteArray> names;
    };
    static constexpr std::size_t kMostFolders = 1024;

    // A child of fork shares its parent's queue: it starts afresh.
    void ownQueue()
    {
        if (owner_ == ::getpid())
            return;
        if (fd_ >= 0)
            ::close(fd_);
        folders_.clear();
        owner_ = ::getpid();
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }

    // The watch of the folder, set up and the folder listed on first sight;
    // -1 where the folder cannot be followed.
    int follow(const QByteArray& folder)
    {
        struct stat info {};
        if (fd_ < 0 || ::stat(folder.constData(), &info) != 0)
            return -1;
        for (const auto& [wd, entry] : folders_)
            if (entry.device == info.st_dev && entry.inode == info.st_ino)
                return wd;
        if (folders_.size() >= kMostFolders || !followsEveryChange(folder))
            return -1;
        // Watched before it is listed, so that no change falls between the two.
        const int wd = ::inotify_add_watch(fd_, folder.constData(),
                                           IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF
                                               | IN_MOVE_SELF | IN_ONLYDIR);
        if (wd < 0)
            return -1;
        struct stat watched {};
        if (::stat(folder.constData(), &watched) != 0 || watched.st_dev != info.st_dev || watched.st_ino != info.st_ino) {
            ::inotify_rm_watch(fd_, wd);
            return -1;
        }
        Folder& entry = folders_[wd];
        entry.device = info.st_dev;
        entry.inode = info.st_ino;
        listInto(folder, entry.names);
        return wd;
    }

    void noteMissed()
    {
        for (auto& [wd, entry] : folders_)
            entry.missed = true;
    }

    // Takes every event queued so far.
    void drain()
    {
        if (fd_ < 0)
            return;
        alignas(inotify_event) char buffer[16384];
        // Changes faster than they can be taken: the folders are listed instead.
        for (int reads = 0;; ++reads) {
            if (reads == 64)
                return noteMissed();
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    noteMissed();
                    continue;
                }
                const auto entry = folders_.find(event->wd);
                if (entry == folders_.end())
                    continue;
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    // The next save there looks the folder up afresh.
                    if (!(event->mask & IN_IGNORED))
                        ::inotify_rm_watch(fd_, event->wd);
                    folders_.erase(entry);
                    continue;
                }
                if (event->len == 0 || !isTemporaryName(event->name))
                    continue;
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    entry->second.names.emplace(event->name);
                else
                    entry->second.names.erase(QByteArray(event->name));
            }
        }
    }

    std::mutex mutex_;
    pid_t owner_ = 0;
    int fd_ = -1;
    std::map<int, Folder> folders_;
};

} // namespace

std::vector<QByteArray> StaleTemporaries_candidates(const QByteArray& folder, const QByteArray& prefix)
{
    static Watch watch;
    return watch.candidates(folder, prefix);
}
