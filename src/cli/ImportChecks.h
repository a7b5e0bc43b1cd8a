// What the editor would refuse in a menu that import is about to write.
#pragma once

#include "cli/MenuExport.h"

#include <QStringList>

// Adds one line per problem, naming the product, group or lane, the field and
// the value.
void ImportChecks_check(const RawMenu& menu, QStringList& problems);
