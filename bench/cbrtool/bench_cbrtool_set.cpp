// cbrtool set over 10,000 menu files, one change each, on every core, beside
// its floor: cbrtool rewrite of the same files (read, then written by the
// same writer) spread over as many workers by xargs -P; and beside cp of the
// same files, the floor of moving their bytes at all.
#include "menu/FreshDocument.h"
#include "menu/GroupRules.h"
#include "menu/SaveCorrections.h"
#include "menu/ZornMenus.h"
#include "menufile/MenuFile.h"

#include "BenchSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kFiles = 10000;

int workers()
{
    return std::max(1, QThread::idealThreadCount());
}

// 10,000 copies of the default menu as the editor saves it (every lane of
// the all-recipes group holding product 1, Save's corrections made), so that
// a change is written, not refused.
struct SavedMenus {
    QTemporaryDir folder{bench::scratchFolderTemplate("cbrtool-set-bench")};
    QTemporaryDir copies{bench::scratchFolderTemplate("cbrtool-set-bench-cp")};
    QStringList names;
    bool valid = false;

    SavedMenus()
    {
        FreshDocument document;
        ZornMenus_loadDefaultMenu(*document.library, *document.groups, document.images);
        std::memset(document.library->lanes.laneProducts[0], 1, kLaneCount);
        ZornMenus_fillMissingProductNames(*document.library);
        ZornGroups_completeLanes(*document.library, *document.groups);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!folder.isValid() || !copies.isValid() || !writeMenuRecords(buffer, document.view()))
            return;
        for (int n = 0; n < kFiles; ++n) {
            const QString name = QStringLiteral("m%1.cbr").arg(n, 5, 10, QLatin1Char('0'));
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.data().size())
                return;
            names.append(name);
        }
        valid = true;
    }
};

SavedMenus& menus()
{
    static SavedMenus instance;
    return instance;
}

// Runs program with arguments in the menus' folder, its output thrown away;
// whether it ran and exited 0.
bool runInFolder(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(menus().folder.path());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

template <typename Run>
void measure(benchmark::State& state, const Run& run)
{
    if (!menus().valid)
        return state.SkipWithError("the menu files could not be written");
    int round = 0;
    for (auto _ : state) {
        if (!run(round++))
            return state.SkipWithError("the command failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

void BM_RewriteByXargs(benchmark::State& state)
{
    // One cbrtool rewrite a file, each writing its file in place, on as many workers.
    const QString script = QStringLiteral("printf '%s\\n' m*.cbr | xargs -P %1 -I{} '%2' rewrite {} -o {}")
                               .arg(workers())
                               .arg(QStringLiteral(CBRTOOL_PATH));
    measure(state, [&](int) { return runInFolder(QStringLiteral("sh"), {QStringLiteral("-c"), script}); });
}

void BM_Set(benchmark::State& state)
{
    measure(state, [&](int round) {
        // Each round changes every file: the cook temperature alternates.
        const QString change = QStringLiteral("product 3 cookTemp=%1").arg(340 + round % 2);
        return runInFolder(QStringLiteral(CBRTOOL_PATH),
                           QStringList{QStringLiteral("set"), QStringLiteral("-j"), QString::number(workers()),
                                       QStringLiteral("-e"), change}
                               + menus().names);
    });
}

void BM_Cp(benchmark::State& state)
{
    measure(state, [&](int) {
        return runInFolder(QStringLiteral("cp"), menus().names + QStringList{menus().copies.path()});
    });
}

// A warm-up first, so that the files and the program are in memory for all three.
BENCHMARK(BM_Cp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Name("warm-up");
BENCHMARK(BM_RewriteByXargs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Set)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Cp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

class RatioReporter : public bench::TimesReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto floor = seconds_.find("BM_RewriteByXargs/iterations:5/real_time");
        const auto set = seconds_.find("BM_Set/iterations:5/real_time");
        const auto cp = seconds_.find("BM_Cp/iterations:5/real_time");
        if (floor == seconds_.end() || set == seconds_.end() || floor->second <= 0)
            return;
        const double ratio = set->second / floor->second;
        std::printf("\n%d files, one change each, %d workers:\n", kFiles, workers());
        std::printf("  cbrtool set -j %d      %8.1f ms, %6.1f us a file\n", workers(), set->second * 1e3,
                    set->second * 1e6 / kFiles);
        std::printf("  rewrite by xargs -P %d %8.1f ms: set %.2fx of it (goal: within 1.2x, %s)\n", workers(),
                    floor->second * 1e3, ratio, ratio <= 1.2 ? "met" : "NOT met");
        if (cp != seconds_.end() && cp->second > 0)
            std::printf("  cp of the same files   %8.1f ms: set %.2fx of it\n", cp->second * 1e3,
                        set->second / cp->second);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv); // for QProcess
    RatioReporter reporter;
    return bench::runBenchmarks(argc, argv, &reporter);
}
