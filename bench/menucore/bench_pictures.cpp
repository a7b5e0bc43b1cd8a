// Adding pictures to the image list: time and peak resident size of whole
// selections (39 camera photos of 4000x3000, ten 5000x5000 PNGs, ten
// 8000x6000 JPEGs), of single large photos (PNGs of 6000x6000 and 8000x6000:
// each under 1 s and 100 MB) and of hostile pictures one by one, each added
// in a fresh process of its own, against the goals: under 400 MB always, 2 s
// for the photos, 1 s for any one picture. Every picture is made here, in a
// scratch folder, and removed afterwards.
#include "images/PictureImport.h"
#include "menucore/images/PictureFiles.h"

#include "PhotoPictures.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace PictureFiles;

namespace {

constexpr char kAddOption[] = "--add-pictures";

struct Measured {
    bool exited = false;
    int refused = 0;
    double seconds = 0;
    long peakMegabytes = 0;
};

// Adds files in a fresh process of this program; its exit code is the
// number of files refused.
Measured addInChild(const QStringList& files)
{
    QByteArrayList arguments{QFile::encodeName(QCoreApplication::applicationFilePath()), kAddOption};
    for (const QString& file : files)
        arguments << QFile::encodeName(file);
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // A child's peak resident size starts from what this process holds when
    // it forks: the memory freed after making the pictures goes back first.
    ::malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    Measured measured;
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.exited = WIFEXITED(status) && WEXITSTATUS(status) != 127;
    measured.refused = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    measured.peakMegabytes = usage.ru_maxrss / 1024;
    return measured;
}

// count files named stem0.suffix, stem1.suffix..., taking the encoded
// pictures in turn (a file's decoding costs the same whether or not another
// file holds the same bytes).
QStringList copies(const Folder& folder, const QString& stem, const char* suffix, const QByteArrayList& pictures,
                   int count)
{
    QStringList files;
    for (int n = 0; n < count; ++n)
        files << folder.write(QStringLiteral("%1%2.%3").arg(stem).arg(n).arg(QLatin1String(suffix)),
                              pictures.at(n % pictures.size()));
    return files;
}

// expectedRefused < 0: either way (a hostile picture may be refused or read).
void report(const char* what, const Measured& measured, int expectedRefused, double goalSeconds,
            long goalMegabytes = 400)
{
    const bool memoryMet = measured.peakMegabytes < goalMegabytes;
    const bool timeMet = goalSeconds <= 0 || measured.seconds <= goalSeconds;
    const bool refusalMet = expectedRefused < 0 || measured.refused == expectedRefused;
    std::printf("  %-52s %7.3f s %5ld MB  refused %2d (%s)  %s\n", what, measured.seconds, measured.peakMegabytes,
                measured.refused, expectedRefused < 0 ? "or read" : expectedRefused ? "expected" : "none expected",
                !measured.exited                          ? "FAILED (the process did not finish)"
                : memoryMet && timeMet && refusalMet      ? "goal met"
                                                          : "goal NOT met");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kAddOption) == 0) {
        QCoreApplication application(argc, argv);
        QStringList files;
        for (int n = 2; n < argc; ++n)
            files << QFile::decodeName(argv[n]);
        int refused = 0;
        for (const PreparedPicture& picture : Utility_preparePictureFiles(files))
            refused += picture.ok() ? 0 : 1;
        return refused;
    }
    // The benchmark library's options (from make bench) mean nothing here.
    QCoreApplication application(argc, argv);
    Folder folder;
    std::printf("making the pictures...\n");
    std::fflush(stdout);
    QByteArrayList photos;
    for (int seed = 0; seed < 4; ++seed)
        photos << encoded(bench::photo(QSize(4000, 3000), seed), "jpeg", 92);
    const QStringList photoFiles = copies(folder, "photo", "jpg", photos, 39);
    const QStringList pngFiles = copies(folder, "large", "png", {encoded(bench::photo(QSize(5000, 5000), 7), "png")}, 10);
    const QStringList largeJpegFiles =
        copies(folder, "large", "jpg", {encoded(bench::photo(QSize(8000, 6000), 9), "jpeg", 90)}, 10);

    std::printf("\nadding pictures (each row a fresh process; its start-up, about 20 ms, included):\n");
    report("39 photos of 4000x3000 (goal: 2 s)", addInChild(photoFiles), 0, 2.0);
    report("ten PNGs of 5000x5000", addInChild(pngFiles), 0, 0);
    report("ten JPEGs of 8000x6000", addInChild(largeJpegFiles), 0, 0);
    report("one PNG of 5000x5000 (goal: 1 s)", addInChild(pngFiles.mid(0, 1)), 0, 1.0);
    report("one JPEG of 8000x6000 (goal: 1 s)", addInChild(largeJpegFiles.mid(0, 1)), 0, 1.0);
    {
        const QString square = folder.write("square.png", encoded(bench::photo(QSize(6000, 6000), 3), "png"));
        report("one PNG photo of 6000x6000 (goal: 1 s, 100 MB)", addInChild({square}), 0, 1.0, 100);
        const QString wide = folder.write("wide.png", encoded(bench::photo(QSize(8000, 6000), 5), "png"));
        report("one PNG photo of 8000x6000 (goal: 1 s, 100 MB)", addInChild({wide}), 0, 1.0, 100);
        const QString progressive = folder.write(
            "progressive.jpg", libjpegEncoded(bench::photo(QSize(10000, 10000), 6), {.progressive = true}));
        report("one progressive JPEG photo of 10000x10000 (100 MB)", addInChild({progressive}), 0, 0, 100);
        const QString bmp = folder.write("wide.bmp", encoded(bench::photo(QSize(8000, 6000), 8), "bmp"));
        report("one BMP photo of 8000x6000 (goal: 1 s, 100 MB)", addInChild({bmp}), 0, 1.0, 100);
        const QString gifFile = folder.write(
            "large.gif", gif(drawn(6000, 6000, [](int x, int y) { return qRgb((x / 97 % 16) * 16, (y / 89 % 16) * 16, 90); })));
        report("one GIF of 6000x6000 (goal: 1 s, 100 MB)", addInChild({gifFile}), 0, 1.0, 100);
    }
    {
        // 100 megapixels, the most a picture may have: smooth, so quick to make.
        QImage picture = smoothGradient(QSize(10000, 10000));
        const QString png = folder.write("100mp.png", encoded(picture, "png"));
        const QString jpeg = folder.write("100mp.jpg", encoded(picture, "jpeg", 90));
        picture = QImage();
        report("one PNG of 10000x10000 (100 MB)", addInChild({png}), 0, 0, 100);
        report("one JPEG of 10000x10000 (100 MB)", addInChild({jpeg}), 0, 0, 100);
    }

    // Small files that make a decoder work hard: a flat picture codes in a
    // few kilobytes whatever its size. The pictures are let go at once: a
    // child starts with what this process holds when it forks.
    const QColor green(90, 120, 60);
    const QByteArray arithmetic = libjpegEncoded(plain(7000, 7000, green), {.progressive = true, .arithmetic = true});
    const QByteArray cmyk = libjpegEncoded(plain(8000, 8000, green), {.progressive = true, .cmyk = true, .blackLoss = 40});
    const struct {
        const char* what;
        const char* name;
        QByteArray bytes;
        int refused;
    } hostile[] = {
        {"progressive JPEG claiming 30000x30000", "bomb.jpg", progressiveClaiming(30000, 30000), 1},
        {"JPEG of 6000 scans", "scans.jpg", jpegWithScans(6000), 1},
        {"PNG claiming 20000x20000", "huge.png", pngClaiming(20000, 20000), 1},
        {"BMP of 118 bytes claiming 5000x5000", "claim.bmp", bmpClaiming(5000, 5000, 118), 1},
        {"arithmetic progressive JPEG 7000x7000, 100 scans", "arith.jpg", withScans(arithmetic, 100), -1},
        {"the same, its first (DC) scan repeated", "arith-dc.jpg", withScans(arithmetic, 100, true), -1},
        // 20 scans over all its 1,149,313 blocks: just within the limit of
        // 23,437,500 block passes, so read.
        {"the same, DC scans 20 of 28 (the most read)", "arith-dc20.jpg", withScans(arithmetic, 28, true), 0},
        {"CMYK progressive JPEG 8000x8000", "cmyk.jpg", cmyk, -1},
    };
    QStringList hostileFiles;
    int hostileRefused = 0;
    for (const auto& picture : hostile) {
        const QString file = folder.write(QString::fromLatin1(picture.name), picture.bytes);
        hostileFiles << file;
        const Measured measured = addInChild({file});
        std::printf("  (%s: %lld bytes)\n", picture.name, qlonglong(picture.bytes.size()));
        report(picture.what, measured, picture.refused, 1.0);
        hostileRefused += measured.refused;
    }
    report("all of them at once, with ten of the PNGs", addInChild(hostileFiles + pngFiles), hostileRefused, 0);
    return 0;
}
