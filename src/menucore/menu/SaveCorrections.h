// What a menu is put through before it is written: missing names filled in, the all-recipes lanes checked.
#pragma once

#include "menu/MenuRecords.h"

// For every product whose enabled flag is exactly 1: a product without any name
// is disabled (nothing else of it changes); otherwise an empty English name
// takes the name of the highest language that has one, and then every empty
// name takes the English one. Names that are there are never changed, and
// products that are not enabled are left alone. True when anything changed.
bool ZornMenus_fillMissingProductNames(ProductLibrary& library);

// True when each of the 24 lanes of the all-recipes group names a product.
bool ZornMenus_allRecipesLanesAssigned(const LaneRecord& lanes);
