// Entry point of cbrtool, the command-line companion of the menu editor.
#include "cli/CbrTool.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cbrtool"));
    return CbrTool::run(QCoreApplication::arguments());
}
