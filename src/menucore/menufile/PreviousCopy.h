// The whole copy of a file's previous content that an in-place save makes
// first, so that a save that cannot finish puts the content back, or says
// where it is.
//
// A copy is made only by the saving user, for that user: a new file of mode
// 0600 holding exactly the previous content (so that it can be copied back by
// hand), beside the file or, when that folder takes no new file, in the
// user's own state folder ($XDG_STATE_HOME, else ~/.local/state). Its name
// says which file it is of (the file's name, device and inode, and a digest
// of its whole path) and ends in a part no one can guess; it is unnamed until
// whole where the file system allows it, else made with O_EXCL and O_NOFOLLOW
// as "....partial" and given its name once whole. A file is taken for a copy
// only when it is a regular file of the saving user, opened without following
// links and checked by fstat, under a name made for the same file: whatever
// anyone else puts under a similar name is never read, restored, removed nor
// a reason to refuse.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <sys/stat.h>
#include <vector>

namespace PreviousCopy {

// Writes all of data at the descriptor's position; false with errno's value in
// error when the system refuses a part of it.
bool writeAll(int fd, const char* data, qsizetype size, int& error);

// One copy found or made, open for reading.
class Copy {
public:
    Copy() = default;
    Copy(int fd, QByteArray folder, QByteArray name, bool complete);
    ~Copy();
    Copy(Copy&& other) noexcept;
    Copy& operator=(Copy&& other) noexcept;
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    bool isValid() const { return fd_ >= 0; }
    // Whether the whole previous content is in it.
    bool isComplete() const { return complete_; }
    QByteArray path() const { return folder_ + '/' + name_; }
    // Puts the content back into the file behind fd; true when all of it is there.
    bool restoreInto(int fd) const;
    // Removes the copy, when its name still is this copy.
    void remove();

private:
    int fd_ = -1;
    QByteArray folder_, name_;
    bool complete_ = false;
};

// Finds the copies of files, listing each folder once, so that looking for
// the copies of many files in one folder costs one listing.
class Finder {
public:
    // The copies of the file at realPath (links resolved) with info.
    std::vector<Copy> copiesOf(const QByteArray& realPath, const struct stat& info);

private:
    const std::vector<QByteArray>& entries(const QByteArray& folder);
    std::map<QByteArray, std::vector<QByteArray>> listed_;
};

// A complete copy of the content behind fd, the file at realPath with info,
// on disk; invalid, with the system's reason in why, when none could be made.
Copy make(const QByteArray& realPath, int fd, const struct stat& info, QString& why);

// Whether the content behind fd reads as a menu file.
bool readsAsMenu(int fd);

// The user's own folder for copies (made when it is not there and make is
// set); empty when it is not there or is not the user's alone.
QByteArray stateFolder(bool make);

} // namespace PreviousCopy
