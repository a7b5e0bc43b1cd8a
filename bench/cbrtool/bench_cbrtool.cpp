// cbrtool verify and check over 10,000 menu files, and verify over 4,000
// damaged ones in one folder (each of which sends verify looking for a copy
// an unfinished save left), each beside cksum over the same files in the same
// run: the floor of reading every byte and checksumming it.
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

// Handed to posix_spawnp so that the child runs with this program's own environment.
extern char** environ;

namespace {

constexpr int kFiles = 10000;
constexpr int kDamagedFiles = 4000;
constexpr qsizetype kDamagedLength = 30000; // cut off among the product records

// Copies of the default menu as cbrtool writes it (cut to length bytes when
// given), in memory where /dev/shm exists so that the disk does not dominate.
struct MenuFolder {
    // QTemporaryDir deletes the folder with its files when this object is destroyed; for the two
    // static instances below that is at program exit.
    QTemporaryDir folder{bench::scratchFolderTemplate("cbrtool-bench")};
    std::vector<std::string> names;
    // Set only once every file is written in full, so any early return in the constructor leaves
    // it false and runBenchmark reports an error instead of timing a partial set.
    bool valid = false;

    // A negative length means whole files; zero or more keeps that many leading bytes.
    explicit MenuFolder(int files = kFiles, qsizetype length = -1)
    {
        FreshDocument document;
        ZornMenus_loadDefaultMenu(*document.library, *document.groups, document.images);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!folder.isValid() || !writeMenuRecords(buffer, document.view()))
            return;
        const QByteArray bytes = length < 0 ? buffer.data() : buffer.data().left(length);
        for (int n = 0; n < files; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "m%05d.cbr", n);
            QFile file(folder.filePath(QString::fromLatin1(name)));
            // A short write counts as a failure too, as write returns the number of bytes it took.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return;
            names.emplace_back(name);
        }
        valid = true;
    }
};

MenuFolder& menus()
{
    // Built on the first call, so a run filtered to other benchmarks never writes these files. The
    // call is an argument of runBenchmark, which puts the writing before the timed loop.
    static MenuFolder instance;
    return instance;
}

MenuFolder& damagedMenus()
{
    static MenuFolder instance(kDamagedFiles, kDamagedLength);
    return instance;
}

// Runs program over every file, in the folder, its output thrown away; the
// exit code, or -1 when it could not run.
int runOverFiles(MenuFolder& menus, const char* program, std::vector<std::string> words)
{
    // Bare names such as m00042.cbr, which resolve only because the child starts inside the
    // folder. They also keep the argument list short: 10,000 names of 10 characters and a
    // terminator take 110,000 bytes.
    for (const std::string& name : menus.names)
        words.push_back(name);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    // The pointers are taken only after words has stopped growing, since a reallocation would move
    // the strings and leave earlier pointers dangling.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The child inherits the working directory, so this process steps into the folder for the
    // spawn and back again before it waits.
    const QByteArray cwd = QFile::encodeName(menus.folder.path());
    const QByteArray previous = QFile::encodeName(QDir::currentPath());
    if (::chdir(cwd.constData()) != 0)
        return -1;
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (::chdir(previous.constData()) != 0 || spawned != 0)
        return -1;
    int status = 0;
    // A child ended by a signal has no exit code and gives -1, which matches neither expected
    // value, 0 or 1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void runBenchmark(benchmark::State& state, MenuFolder& menus, const char* program,
                  const std::vector<std::string>& words, int expected = 0)
{
    if (!menus.valid)
        return state.SkipWithError("the menu files could not be written");
    for (auto _ : state) {
        // One iteration is one process over all the files, from spawn to exit, so process start-up
        // is part of the measured time.
        if (runOverFiles(menus, program, words) != expected)
            return state.SkipWithError((std::string(program) + " failed").c_str());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(menus.names.size()));
}

void BM_Cksum(benchmark::State& state) { runBenchmark(state, menus(), "cksum", {}); }
void BM_CbrtoolVerify(benchmark::State& state) { runBenchmark(state, menus(), CBRTOOL_PATH, {"verify"}); }
void BM_CbrtoolCheck(benchmark::State& state) { runBenchmark(state, menus(), CBRTOOL_PATH, {"check"}); }
void BM_CksumDamaged(benchmark::State& state) { runBenchmark(state, damagedMenus(), "cksum", {}); }
// Every file fails: exit code 1.
void BM_CbrtoolVerifyDamaged(benchmark::State& state)
{
    runBenchmark(state, damagedMenus(), CBRTOOL_PATH, {"verify"}, 1);
}

// A warm-up pass first, so that the files are in memory for all three.
BENCHMARK(BM_Cksum)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("warm-up");
// The iteration count becomes part of the run's name, "BM_Cksum/iterations:5", which Finalize
// looks up; change both together. The warm-up has its own name, so its time stays out of that
// entry.
BENCHMARK(BM_Cksum)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CbrtoolVerify)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CbrtoolCheck)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CksumDamaged)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("warm-up damaged");
BENCHMARK(BM_CksumDamaged)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CbrtoolVerifyDamaged)->Unit(benchmark::kMillisecond)->Iterations(5);

// Adds the comparisons with cksum below the console table, from the times the base class collected
// by run name.
class RatioReporter : public bench::TimesReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // The entry is missing when a filter left the run out or it ended in an error. Without a
        // positive floor there is nothing to divide by, and the damaged comparison is left out as
        // well.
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
            // With a floor of 100 ms and a measured 150 ms this prints 15.0 us a file and 1.50x,
            // met. The goal is judged on the unrounded ratio, so 2.004 shows as 2.00x and NOT met.
            std::printf("  %s %8.1f ms, %6.1f us a file: %5.2fx  (goal: within 2x, %s)\n", what,
                        measured->second * 1e3, measured->second * 1e6 / kFiles, ratio,
                        ratio <= 2.0 ? "met" : "NOT met");
        }
        const auto damagedFloor = seconds_.find("BM_CksumDamaged/iterations:5");
        const auto damaged = seconds_.find("BM_CbrtoolVerifyDamaged/iterations:5");
        if (damagedFloor == seconds_.end() || damagedFloor->second <= 0 || damaged == seconds_.end())
            return;
        // Damaged files are compared with cksum over the same shortened files, not with the floor
        // above, because they hold fewer bytes and number 4,000 instead of 10,000.
        const double ratio = damaged->second / damagedFloor->second;
        std::printf("\nagainst cksum over the same %d damaged files in one folder (%.1f ms):\n", kDamagedFiles,
                    damagedFloor->second * 1e3);
        std::printf("  cbrtool verify %8.1f ms, %6.1f us a file: %5.2fx  (goal: within 3x, %s)\n",
                    damaged->second * 1e3, damaged->second * 1e6 / kDamagedFiles, ratio,
                    ratio <= 3.0 ? "met" : "NOT met");
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The exit code does not depend on the goals: a ratio that is NOT met is only printed.
    RatioReporter reporter;
    return bench::runBenchmarks(argc, argv, &reporter);
}
