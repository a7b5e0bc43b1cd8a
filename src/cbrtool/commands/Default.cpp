// default: the built-in default menu written as a file.
#include "MenuIO.h"
#include "menu/ZornMenus.h"

namespace CbrTool {

int writeDefault(const QStringList&, const Options& options)
{
    FreshDocument document;
    ZornMenus_loadDefaultMenu(*document.library, *document.groups, document.images);
    return writeMenu(options.output, document, 0);
}

} // namespace CbrTool
