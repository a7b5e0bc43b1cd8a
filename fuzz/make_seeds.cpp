// Writes the seed corpus of the reader's fuzz target into the folder given.
#include "FuzzReader.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds FOLDER\n");
        return 2;
    }
    const int written = FuzzReader_writeSeeds(arguments.at(1));
    std::printf("%d seeds in %s\n", written, qPrintable(arguments.at(1)));
    return written > 0 ? 0 : 1;
}
