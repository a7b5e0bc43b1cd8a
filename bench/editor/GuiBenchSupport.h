// What the window benchmarks share: draining the event loop, the start-up
// folder, and the offscreen default for the run.
#pragma once

#include "BenchSupport.h"

#include <QApplication>
#include <QTemporaryDir>

namespace bench {

// Lets everything a step posted run, so that layout and painting count.
inline void settle()
{
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

// No DefaultMenu.cbr here, so the window builds the built-in default menu.
inline QString emptyStartupFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

// Runs the benchmarks inside an application, under QT_QPA_PLATFORM=offscreen
// when nothing else is set.
inline int runGuiBenchmarks(int& argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv, reporter);
}

} // namespace bench
