// rewrite: a menu of either file revision read and written in the current one.
#include "CbrTool.h"
#include "MenuIO.h"

namespace CbrTool {

int rewrite(const QStringList& files, const Options& options)
{
    const QString& inName = files.first();
    FreshDocument document;
    int code = Success;
    if (!loadOrComplain(inName, document, options, code))
        return code;
    return writeMenu(options.output, document, options.language);
}

} // namespace CbrTool
