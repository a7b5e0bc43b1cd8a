// The one menu document of the run, and the built-in default menu.
#pragma once

#include "menu/MenuRecords.h"

#include <QImage>
#include <QList>
#include <QString>

class ProductImageList;

// The records of the current document (ZornDocument::makeCurrent), or, while
// there is none, a process-wide pair that starts all zero. A view for tools
// and tests: the editor changes its document through its operations only.
ProductLibrary& ZornMenus_getProductsMenu();
ProductGroups_Tag& ZornMenus_getProductGroups();

// The built-in default library: header, configuration, 40 products with empty
// names, zero image slots and a zero lane record.
const ProductLibrary& defaultLibrary_l();

// Default texts, by slot / group index and language; empty where there is none.
QString ZornMenus_defaultProductName(int slot, int language);
QString ZornMenus_defaultGroupName(int groupIndex, int language);
QString ZornMenus_allRecipesName(int language);

// Replaces the records by the default menu; leaves the image list alone.
void ZornMenus_loadDefaultLibrary(ProductLibrary& library, ProductGroups_Tag& groups);
void ZornMenus_loadDefaultLibrary();

// Sets the ten names of group index 0; the writer calls it for every file.
void ZornMenus_setAllRecipesName(ProductGroups_Tag& groups);
void ZornMenus_setAllRecipesName();

// The 16 default product pictures, 70 by 70, in product order.
const QList<QImage>& lstDefaultProductImages();

// Fills the image list as the default menu has it: a white image 0, then the 16
// default pictures. Then loads the default records.
void ZornMenus_loadDefaultMenu(ProductLibrary& library, ProductGroups_Tag& groups, ProductImageList& images);
