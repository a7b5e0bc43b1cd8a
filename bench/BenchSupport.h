// What the benchmark programs share: a scratch folder in memory, the
// collection of measured times for a closing report, and the run itself.
#pragma once

#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace bench {

// The template of a scratch folder named after prefix: in memory where
// /dev/shm exists, so that the disk does not dominate.
inline QString scratchFolderTemplate(const char* prefix)
{
    const QString name = QString::fromLatin1(prefix) + QStringLiteral("-XXXXXX");
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/") + name
                                                     : QDir::tempPath() + QLatin1Char('/') + name;
}

// The console report, keeping each measured run's real time in seconds by
// its name, for the comparisons that a program prints when it finishes.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds_[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

protected:
    std::map<std::string, double> seconds_;
};

// Runs the benchmarks the command line asks for, reported through reporter
// when one is given; the program's exit code.
inline int runBenchmarks(int& argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
