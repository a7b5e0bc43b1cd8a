// Runs the reader's fuzz target over saved inputs where libFuzzer is not at hand,
// so that the target and its seeds keep building and passing in every build.
#include "FuzzReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The seeds of the target replayed: the reader's unless the build names another.
#ifndef FUZZ_WRITE_SEEDS
#define FUZZ_WRITE_SEEDS FuzzReader_writeSeeds
#endif
int FUZZ_WRITE_SEEDS(const QString& folder);

namespace {

int replay(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return -1;
    }
    const QByteArray bytes = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return 1;
}

} // namespace

// fuzz_reader_replay [--make-seeds FOLDER] PATH...: every file of each folder
// PATH, or the file PATH itself; --make-seeds writes the seeds first (and
// replays them when FOLDER is also among the paths).
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--make-seeds")) {
        if (FUZZ_WRITE_SEEDS(arguments.at(1)) == 0) {
            std::fprintf(stderr, "cannot write the seeds into %s\n", qPrintable(arguments.at(1)));
            return 1;
        }
        arguments = arguments.mid(2);
    }
    int replayed = 0;
    for (const QString& path : arguments) {
        QStringList files{path};
        if (QFileInfo(path).isDir()) {
            files.clear();
            const QDir dir(path);
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                files.append(dir.filePath(name));
        }
        for (const QString& file : files) {
            if (replay(file) < 0)
                return 1;
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
