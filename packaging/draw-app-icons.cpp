// Writes the program's icon as PNG files for the hicolor theme:
// <folder>/<N>x<N>/apps/fryer-menu-editor.png for every size N given.
//
// Usage: draw-app-icons <folder> <size>...
#include "app/AppIcon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

// Takes the sizes one after the other: checks a size, makes its folder, draws and saves the icon.
// The first bad size or failed write ends the run, and the icons already written stay in place.
int main(int argc, char** argv)
{
    // Must come before arguments(), which then no longer holds the toolkit's own options.
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: draw-app-icons <folder> <size>...\n");
        return 2;
    }
    for (const QString& text : arguments.mid(2)) {
        bool ok = false;
        const int side = text.toInt(&ok);
        if (!ok || side < 8 || side > 1024) {
            std::fprintf(stderr, "draw-app-icons: not a size: %s\n", qPrintable(text));
            return 2;
        }
        // %2 is filled in at both places: size 48 gives 48x48/apps under the folder.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments.at(1)).arg(side);
        const QString path = folder + QStringLiteral("/fryer-menu-editor.png");
        if (!QDir().mkpath(folder) || !drawAppIcon(side).save(path, "PNG")) {
            std::fprintf(stderr, "draw-app-icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
