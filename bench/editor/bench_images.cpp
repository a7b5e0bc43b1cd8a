// Adding 39 camera photos of 4000x3000 at once through the image library
// dialog, measured beside its floor: the same files decoded by Qt alone.
#include "app/frmMain.h"
#include "imagelibrary/frmImageList.h"

#include "GuiBenchSupport.h"
#include "PhotoPictures.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPhotoCount = 39;
constexpr QSize kPhotoSize(4000, 3000);

// An EXIF block saying "turned a quarter", as a phone held upright writes it.
QByteArray uprightExif()
{
    const char tiff[] = { 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0 };
    const QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff);
    const int length = int(payload.size()) + 2;
    return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
}

// The 39 photos, written once to a scratch folder in memory where /dev/shm
// exists, so that the disk does not dominate. Every third one is upright.
struct Photos {
    QTemporaryDir folder{bench::scratchFolderTemplate("menu-photos")};
    QStringList paths;
    qint64 bytes = 0;

    Photos()
    {
        for (int i = 0; i < kPhotoCount; ++i)
            paths << QDir(folder.path()).filePath(QStringLiteral("IMG_%1.jpg").arg(1000 + i));
        std::vector<std::thread> makers;
        const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
        for (unsigned w = 0; w < workers; ++w) {
            makers.emplace_back([this, w, workers] {
                for (int i = int(w); i < kPhotoCount; i += int(workers)) {
                    QByteArray jpeg;
                    QBuffer buffer(&jpeg);
                    buffer.open(QIODevice::WriteOnly);
                    QImageWriter writer(&buffer, "jpeg");
                    writer.setQuality(92);
                    writer.write(bench::photo(kPhotoSize, i));
                    if (i % 3 == 2)
                        jpeg = jpeg.left(2) + uprightExif() + jpeg.mid(2);
                    QFile file(paths.at(i));
                    if (file.open(QIODevice::WriteOnly))
                        file.write(jpeg);
                }
            });
        }
        for (std::thread& maker : makers)
            maker.join();
        for (const QString& path : paths)
            bytes += QFileInfo(path).size();
    }
};

const Photos& photos()
{
    static const Photos made;
    return made;
}

// Answers the file dialog with the 39 photos; everything else stays silent.
class PhotoPrompts : public Prompts {
public:
    int messages = 0;
    PromptAnswer message(const QString&, const QString&, PromptButtons, MessageIcon, const QString&) override
    {
        ++messages;
        return PromptAnswer::Ok;
    }
    QStringList openFiles(const FileDialogOptions&) override { return photos().paths; }
    QString saveFile(const FileDialogOptions&) override { return {}; }
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
};

// "Add Image" clicked in the library of a window holding only image 0, the
// 39 photos chosen at once: decoding, orienting, scaling, the thumbnails and
// the rebuilt view, until the click returns.
void BM_AddPhotosThroughDialog(benchmark::State& state)
{
    photos();
    QTemporaryDir startup;
    PhotoPrompts prompts;
    frmMain window(startup.path(), &prompts);
    const QImage imageZero = window.lstProductImages().at(0);
    frmImageList dialog(false, &window);
    dialog.parentForm = &window.session();
    for (auto _ : state) {
        state.PauseTiming();
        ProductImageList images;
        images.add(imageZero);
        window.document().replace(window.document().library(), window.document().groups(), images);
        dialog.loadImages();
        state.ResumeTiming();
        dialog.btnAddImage->click();
        if (window.lstProductImages().count() != 40 || prompts.messages != 0) {
            state.SkipWithError("the photos were not all added");
            break;
        }
    }
    state.counters["photos"] = kPhotoCount;
    state.counters["MB"] = double(photos().bytes) / 1e6;
}

// The floor: each file read whole by Qt's own reader, turned upright, nothing more.
void BM_QtDecodeFloor(benchmark::State& state)
{
    photos();
    for (auto _ : state) {
        for (const QString& path : photos().paths) {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            QImage image = reader.read();
            if (image.isNull()) {
                state.SkipWithError("a photo did not decode");
                return;
            }
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

// For comparison: Qt's reader asked for an eighth of the size, one file after another.
void BM_QtReducedDecode(benchmark::State& state)
{
    photos();
    for (auto _ : state) {
        for (const QString& path : photos().paths) {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            reader.setScaledSize(kPhotoSize / 8);
            QImage image = reader.read();
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

BENCHMARK(BM_AddPhotosThroughDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_QtDecodeFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_QtReducedDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The console report, then the addition against its floors and the goal.
class RatioReporter : public bench::TimesReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto add = seconds_.find("BM_AddPhotosThroughDialog/min_time:2.000/real_time");
        const auto full = seconds_.find("BM_QtDecodeFloor/min_time:2.000/real_time");
        const auto reduced = seconds_.find("BM_QtReducedDecode/min_time:2.000/real_time");
        if (add == seconds_.end())
            return;
        std::printf("\n%d photos of %dx%d (%.1f MB of JPEG) added at once: %.0f ms (goal: well under 2000 ms, %s)\n",
                    kPhotoCount, kPhotoSize.width(), kPhotoSize.height(), double(photos().bytes) / 1e6,
                    add->second * 1e3, add->second < 2.0 ? "met" : "NOT met");
        if (full != seconds_.end() && full->second > 0)
            std::printf("  against the floor, Qt decoding the same files whole: %.0f ms, %.2fx\n", full->second * 1e3,
                        add->second / full->second);
        if (reduced != seconds_.end() && reduced->second > 0)
            std::printf("  against Qt decoding them at an eighth, one by one:     %.0f ms, %.2fx\n",
                        reduced->second * 1e3, add->second / reduced->second);
    }
};

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return bench::runGuiBenchmarks(argc, argv, &reporter);
}
