// What the editor would refuse in a menu that import is about to write.
#pragma once

#include "menufile/RawMenu.h"

#include <QStringList>

// Adds one line per problem, naming the product, group or lane, the field and
// the value: everything that the editor's own operations and its save could
// not have left in a menu. groupCount is as in the file.
void ImportChecks_check(const RawMenu& menu, int inputLanguage, QStringList& problems);

// The same after the problems of reading menu.json: an entry already named
// there (its JSON could not be read) is not judged again.
void ImportChecks_judge(const RawMenu& menu, int inputLanguage, QStringList& problems);
