// What the editor would refuse in a menu that import is about to write.
#pragma once

#include "menufile/RawMenu.h"

#include <QStringList>

// Adds one line per problem, naming the product, group or lane, the field and
// the value. Empty group names are refused in the input language only, as
// saving does.
void ImportChecks_check(const RawMenu& menu, int inputLanguage, QStringList& problems);
