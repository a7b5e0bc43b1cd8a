// Built-in default texts and pictures that the default menu is made of.
#pragma once

#include "menu/MenuRecords.h"

inline constexpr int kDefaultNamedProducts = 16;

// Default product names of slots 0..15, by language; a line break is "\n".
extern const char16_t* const defaultProductNames[kDefaultNamedProducts][kLanguageCount];
