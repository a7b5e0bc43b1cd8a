// A menu document of its own, all zero, for tools that read or write one file.
#pragma once

#include "images/ProductImageList.h"
#include "menu/MenuRecords.h"
#include "menufile/MenuFile.h"

#include <memory>

// The records are large (the library alone is 409 KiB), so they live on the
// heap; make_unique value-initialises them to all zero, as the editor's own
// records are at start.
struct FreshDocument {
    std::unique_ptr<ProductLibrary> library = std::make_unique<ProductLibrary>();
    std::unique_ptr<ProductGroups_Tag> groups = std::make_unique<ProductGroups_Tag>();
    ProductImageList images;

    MenuDocument view() { return {*library, *groups, images}; }
};
