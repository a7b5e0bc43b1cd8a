// A printable overview of a menu: the 40 products with their pictures and cook
// values, the groups and the lanes, on one page.
#pragma once

#include "menufile/MenuFile.h"

#include <QImage>

// Needs a running QGuiApplication (fonts). Names are shown in language.
QImage ContactSheet_render(MenuDocument menu, int language);
