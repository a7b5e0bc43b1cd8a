// The character repertoire that the name editors accept.
#pragma once

#include <cstdint>

// True when the character belongs to the name repertoire; the same answer for
// every language.
bool ZornCharSet_isCharMapped(char16_t character, int language);
