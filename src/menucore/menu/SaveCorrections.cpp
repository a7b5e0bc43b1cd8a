// Corrections and checks of a menu before it is written.
#include "menu/SaveCorrections.h"

#include <cstring>

namespace {

// A name counts as empty as soon as its first byte is NUL, whatever bytes follow it.
bool isEmptyName(const char (&field)[kProductNameWidth])
{
    return field[0] == '\0';
}

} // namespace

bool ZornMenus_fillMissingProductNames(ProductLibrary& library)
{
    bool changed = false;
    for (Product& product : library.products) {
        if (product.enabled != 1)
            continue;
        int emptyNames = 0;
        // Languages are walked upwards, so the last hit wins: with names in 2 and 5 this ends as
        // 5.
        int highestNamed = -1;
        for (int language = 0; language < kLanguageCount; ++language) {
            if (isEmptyName(product.name[language]))
                ++emptyNames;
            else
                highestNamed = language;
        }
        if (emptyNames == kLanguageCount) {
            product.enabled = 0;
            changed = true;
            continue;
        }
        // The case of no name at all has left the loop above, so from here on highestNamed is a
        // valid index.
        if (emptyNames == 0)
            continue;
        changed = true;
        // Whole fields are copied, so a name travels byte for byte.
        if (isEmptyName(product.name[0]))
            std::memcpy(product.name[0], product.name[highestNamed], kProductNameWidth);
        // Must follow the copy into name[0], which by now holds a name and is the source for the
        // other languages.
        for (int language = 1; language < kLanguageCount; ++language) {
            if (isEmptyName(product.name[language]))
                std::memcpy(product.name[language], product.name[0], kProductNameWidth);
        }
    }
    return changed;
}

bool ZornMenus_allRecipesLanesAssigned(const LaneRecord& lanes)
{
    // A lane stores the slot plus 1, so 0 means that no product is chosen.
    for (uint8_t product : lanes.laneProducts[0]) {
        if (product == 0)
            return false;
    }
    return true;
}
