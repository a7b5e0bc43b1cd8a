// cbrtool verify and check over 10,000 menu files, each beside cksum over the
// same files in the same run: the floor of reading every byte and checksumming it.
#include "menu/FreshDocument.h"
#include "menu/ZornMenus.h"
#include "menufile/MenuFile.h"
#include "menufile/MessageSink.h"

#include "BenchSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kFiles = 10000;

// 10,000 copies of the default menu as cbrtool writes it, in memory where
// /dev/shm exists so that the disk does not dominate.
struct MenuFolder {
    QTemporaryDir folder{bench::scratchFolderTemplate("cbrtool-bench")};
    std::vector<std::string> names;
    bool valid = false;

    MenuFolder()
    {
        FreshDocument document;
        ZornMenus_loadDefaultMenu(*document.library, *document.groups, document.images);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!folder.isValid() || !writeMenuRecords(buffer, document.view()))
            return;
        for (int n = 0; n < kFiles; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "m%05d.cbr", n);
            QFile file(folder.filePath(QString::fromLatin1(name)));
            if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.data().size())
                return;
            names.emplace_back(name);
        }
        valid = true;
    }
};

MenuFolder& menus()
{
    static MenuFolder instance;
    return instance;
}

// Runs program over every file, in the folder, its output thrown away; the
// exit code, or -1 when it could not run.
int runOverFiles(const char* program, std::vector<std::string> words)
{
    for (const std::string& name : menus().names)
        words.push_back(name);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray cwd = QFile::encodeName(menus().folder.path());
    const QByteArray previous = QFile::encodeName(QDir::currentPath());
    if (::chdir(cwd.constData()) != 0)
        return -1;
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (::chdir(previous.constData()) != 0 || spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void runBenchmark(benchmark::State& state, const char* program, const std::vector<std::string>& words)
{
    if (!menus().valid)
        return state.SkipWithError("the menu files could not be written");
    for (auto _ : state) {
        if (runOverFiles(program, words) != 0)
            return state.SkipWithError((std::string(program) + " failed").c_str());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

void BM_Cksum(benchmark::State& state) { runBenchmark(state, "cksum", {}); }
void BM_CbrtoolVerify(benchmark::State& state) { runBenchmark(state, CBRTOOL_PATH, {"verify"}); }
void BM_CbrtoolCheck(benchmark::State& state) { runBenchmark(state, CBRTOOL_PATH, {"check"}); }

// A warm-up pass first, so that the files are in memory for all three.
BENCHMARK(BM_Cksum)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("warm-up");
BENCHMARK(BM_Cksum)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CbrtoolVerify)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CbrtoolCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

class RatioReporter : public bench::TimesReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto floor = seconds_.find("BM_Cksum/iterations:5");
        if (floor == seconds_.end() || floor->second <= 0)
            return;
        std::printf("\nagainst cksum over the same %d files (%.1f ms):\n", kFiles, floor->second * 1e3);
        for (const auto& [what, name] : {std::pair{"cbrtool verify", "BM_CbrtoolVerify/iterations:5"},
                                         std::pair{"cbrtool check ", "BM_CbrtoolCheck/iterations:5"}}) {
            const auto measured = seconds_.find(name);
            if (measured == seconds_.end())
                continue;
            const double ratio = measured->second / floor->second;
            std::printf("  %s %8.1f ms, %6.1f us a file: %5.2fx  (goal: within 2x, %s)\n", what,
                        measured->second * 1e3, measured->second * 1e6 / kFiles, ratio,
                        ratio <= 2.0 ? "met" : "NOT met");
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return bench::runBenchmarks(argc, argv, &reporter);
}
