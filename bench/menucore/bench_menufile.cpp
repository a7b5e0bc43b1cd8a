// Menu file read, write and CRC-16 throughput, each measured beside its floor:
// the same bytes moved and checksummed by the plainest fast loop, in the same run.
#include "menu/FreshDocument.h"
#include "menu/ZornMenus.h"
#include "menufile/Crc16.h"
#include "menufile/MenuFile.h"
#include "menufile/MessageSink.h"

#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Times reading and writing one prepared 40-image menu file, and two CRC-16 routines over the
// front of the same bytes. The menu is built on first use and then shared; each benchmark asks for
// it before its timed loop, so building it is not measured. The file benchmarks check that menu
// first and skip with an error if it is not valid. Results reach the reporter under their
// registered names, and its closing step divides each measured time by its partner's, looked up by
// those same names.
class SilentSink : public MessageSink {
public:
    void showMessage(const QString&, const QString&, MessageIcon) override { ++count; }
    int count = 0;
};

// The floor's CRC: the program's own fast CRC-16, so that the floor is the
// fastest way to the same checksums and the ratios stay honest.
uint16_t floorCrc(const char* data, qsizetype size)
{
    // The length goes in as size_t, so a whole menu file is checksummed in one call, unlike the
    // 16-bit length of Utility_getCRC16.
    return Crc16_update(0xFFFF, data, std::size_t(size));
}

// The plain byte-table loop, for the CRC's own pair.
uint16_t tableCrc(const char* data, qsizetype size)
{
    return Crc16_updateByTable(0xFFFF, data, std::size_t(size));
}

// A menu with all 40 images, written once to a scratch folder in memory where
// /dev/shm exists, so that the disk does not dominate.
struct FortyImageMenu {
    QTemporaryDir folder{bench::scratchFolderTemplate("menu-bench")};
    FreshDocument document;
    QString path;
    // What was read back from disk, not what was meant to be written; it stays empty if the write
    // or the reopening fails.
    QByteArray bytes;

    FortyImageMenu()
    {
        ZornMenus_loadDefaultMenu(*document.library, *document.groups, document.images);
        // Fills the free slots with flipped copies of images 1 to 16, leaving image 0 out. Every
        // copy is flipped vertically, and those with an even counter horizontally too: counter 0
        // takes image 1 flipped both ways, counter 1 takes image 2 flipped vertically only. A
        // counter of 16 would give the same picture as 0.
        for (int image = 0; !document.images.isFull(); ++image)
            document.images.add(document.images.at(1 + image % 16).mirrored(image % 2 == 0, true));
        path = folder.filePath(QStringLiteral("menu40.cbr"));
        SilentSink sink;
        if (writeMenuFile(path, document.view(), 0, sink)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
    }
    // An exact size match also catches the empty bytes left by a failed write.
    bool isValid() const { return bytes.size() == qsizetype(MenuFileLayout::fileSize(kMaxImageCount)); }
};

FortyImageMenu& menu()
{
    static FortyImageMenu instance;
    return instance;
}

void BM_ReadMenuFile(benchmark::State& state)
{
    if (!menu().isValid())
        return state.SkipWithError("the 40-image menu could not be written");
    FreshDocument document;
    SilentSink sink;
    for (auto _ : state) {
        const bool read = readMenuFile(menu().path, document.view(), sink);
        benchmark::DoNotOptimize(read);
    }
    // Checked once after the loop to keep it out of the timing; the sink's count adds up over the
    // iterations, so a message from any one of them shows here.
    if (sink.count > 0 || document.images.count() != kMaxImageCount)
        state.SkipWithError("the reader refused the menu");
    state.SetBytesProcessed(int64_t(state.iterations()) * menu().bytes.size());
}

void BM_ReadFloor(benchmark::State& state)
{
    if (!menu().isValid())
        return state.SkipWithError("the 40-image menu could not be written");
    for (auto _ : state) {
        QFile file(menu().path);
        if (!file.open(QIODevice::ReadOnly))
            return state.SkipWithError("cannot open the menu");
        const QByteArray bytes = file.readAll();
        // Without DoNotOptimize the unused checksum could be optimized away, and the floor would
        // time the file transfer alone.
        benchmark::DoNotOptimize(floorCrc(bytes.constData(), bytes.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * menu().bytes.size());
}

void BM_WriteMenuFile(benchmark::State& state)
{
    if (!menu().isValid())
        return state.SkipWithError("the 40-image menu could not be written");
    // A separate file, so that the one the read benchmarks open is left untouched.
    const QString path = menu().folder.filePath(QStringLiteral("written.cbr"));
    SilentSink sink;
    for (auto _ : state) {
        const bool written = writeMenuFile(path, menu().document.view(), 0, sink);
        benchmark::DoNotOptimize(written);
    }
    if (sink.count > 0 || QFileInfo(path).size() != menu().bytes.size())
        state.SkipWithError("the writer failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * menu().bytes.size());
}

void BM_WriteFloor(benchmark::State& state)
{
    if (!menu().isValid())
        return state.SkipWithError("the 40-image menu could not be written");
    const QString path = menu().folder.filePath(QStringLiteral("floor.cbr"));
    // Shares its data with the menu until the first bytes.data() below detaches it, so the
    // checksum is stored in a private copy.
    QByteArray bytes = menu().bytes;
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return state.SkipWithError("cannot create the file");
        // The checksum covers everything after the first two bytes and is stored in those two, so
        // storing it does not change the next iteration's result.
        const uint16_t crc = floorCrc(bytes.constData() + 2, bytes.size() - 2);
        std::memcpy(bytes.data(), &crc, sizeof crc);
        if (file.write(bytes) != bytes.size())
            return state.SkipWithError("cannot write the file");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// The largest range one call covers: the CRC's length is 16 bits.
const QByteArray& crcInput()
{
    // 65535 is the largest length the uint16_t cast in BM_Crc16 can carry; 65536 would become 0.
    static const QByteArray bytes = menu().bytes.left(65535);
    return bytes;
}

void BM_Crc16(benchmark::State& state)
{
    const QByteArray& bytes = crcInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(Utility_getCRC16(bytes.constData(), uint16_t(bytes.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_Crc16ByteTable(benchmark::State& state)
{
    const QByteArray& bytes = crcInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(tableCrc(bytes.constData(), bytes.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// These names are the keys the reporter searches for, so a renamed benchmark needs its entry in
// the pairs table changed too.
BENCHMARK(BM_ReadMenuFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteMenuFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crc16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crc16ByteTable)->Unit(benchmark::kMicrosecond);

// The console report, then one line per measured pair: how many times its floor
// the operation takes.
class RatioReporter : public bench::TimesReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // A goal of 0 means the pair has none, and only its ratio is printed.
        const struct {
            const char* what;
            const char* measured;
            const char* floor;
            double goal;
        } pairs[] = {
            {"read, 40-image file ", "BM_ReadMenuFile", "BM_ReadFloor", 3.0},
            {"write, 40-image file", "BM_WriteMenuFile", "BM_WriteFloor", 3.0},
            {"CRC-16 vs byte table", "BM_Crc16", "BM_Crc16ByteTable", 0.0},
        };
        std::printf("\nagainst the floor (plain QFile transfer and the fast CRC of the same bytes; CRC: %s):\n",
                    Crc16_method());
        for (const auto& pair : pairs) {
            const auto measured = seconds_.find(pair.measured);
            const auto floor = seconds_.find(pair.floor);
            // A benchmark that was filtered out has no time, so its pair is left out; a floor of
            // zero would make the division meaningless.
            if (measured == seconds_.end() || floor == seconds_.end() || floor->second <= 0)
                continue;
            const double ratio = measured->second / floor->second;
            std::printf("  %s %9.1f us, floor %9.1f us: %5.2fx", pair.what, measured->second * 1e6,
                        floor->second * 1e6, ratio);
            // The unrounded ratio is compared: 300 us over a floor of 120 us is 2.50x and met,
            // while 3.004 prints as 3.00x but is NOT met.
            if (pair.goal > 0)
                std::printf("  (goal: within %.0fx, %s)", pair.goal, ratio <= pair.goal ? "met" : "NOT met");
            std::printf("\n");
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return bench::runBenchmarks(argc, argv, &reporter);
}
