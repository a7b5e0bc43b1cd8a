// Finding the temporary names a killed replace may have left in a folder,
// without listing the folder on every save.
#pragma once

#include <QByteArray>

#include <vector>

// The names in folder that begin with prefix and contain ".saving-" (the
// names a replace gives its file before putting it in place), as the folder
// holds them now or held them a moment ago; the caller checks each one before
// it removes anything. The first look at a folder lists it; after that, on a
// local file system, the process follows the folder's changes (inotify) and
// lists it again only when it may have missed one. Where it cannot follow
// them (a network or FUSE file system, no inotify), every call lists the folder.
std::vector<QByteArray> StaleTemporaries_candidates(const QByteArray& folder, const QByteArray& prefix);
