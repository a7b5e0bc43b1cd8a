// Writes the seed pictures of the picture decoders' fuzz target into the folder given.
#include "FuzzPictures.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: fuzz_make_picture_seeds FOLDER\n");
        return 2;
    }
    const int written = FuzzPictures_writeSeeds(arguments.at(1));
    std::printf("%d seeds in %s\n", written, qPrintable(arguments.at(1)));
    return written > 0 ? 0 : 1;
}
