// Writes the seed corpus of a fuzz target into the folder given: the reader's,
// unless the build names another target's seed writer.
#include "FuzzReader.h"

#include <QCoreApplication>

#include <cstdio>

#ifndef FUZZ_WRITE_SEEDS
#define FUZZ_WRITE_SEEDS FuzzReader_writeSeeds
#endif
int FUZZ_WRITE_SEEDS(const QString& folder);

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const int written = FUZZ_WRITE_SEEDS(arguments.at(1));
    std::printf("%d seeds in %s\n", written, qPrintable(arguments.at(1)));
    return written > 0 ? 0 : 1;
}
