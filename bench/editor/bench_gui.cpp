// Editor window benchmarks: start-up against a bare main window, and a product or language change.
//
// Run under QT_QPA_PLATFORM=offscreen (set here when nothing else is). Each
// measured step ends once the event loop has drained, so layout and painting
// of what the step changed count.
//
// Start-up is measured twice: as the user waits for it, a fresh process from
// launch to the shown window (menu-gui-startup, beside this program), and
// in-process, the window alone once the toolkit is up.
#include "widgets/ListControls.h"
#include "app/frmMain.h"
#include "products/ProductsPage.h"
#include "menu/MenuRecords.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include "GuiBenchSupport.h"

#include <memory>

namespace {

using bench::emptyStartupFolder;
using bench::settle;

// A fresh process that shows one window and ends: "editor", "bare" or "text".
void runStartupProcess(benchmark::State& state, const QString& mode)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("menu-gui-startup"));
    for (auto _ : state) {
        QProcess process;
        process.start(program, { mode });
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            state.SkipWithError("menu-gui-startup failed");
            return;
        }
    }
}

void BM_ProcessStartupBareWindow(benchmark::State& state)
{
    runStartupProcess(state, QStringLiteral("bare"));
}
BENCHMARK(BM_ProcessStartupBareWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bare window with one line of text: what loading the font database adds.
void BM_ProcessStartupBareWindowWithText(benchmark::State& state)
{
    runStartupProcess(state, QStringLiteral("text"));
}
BENCHMARK(BM_ProcessStartupBareWindowWithText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessStartupEditor(benchmark::State& state)
{
    runStartupProcess(state, QStringLiteral("editor"));
}
BENCHMARK(BM_ProcessStartupEditor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start-up goal: the editor within 1.5 times the window with one line of
// text, both started afresh in turn in the same run so that both see the
// same machine. The time reported is the editor's; the counters give both
// and their ratio.
void BM_ProcessStartupEditorAgainstText(benchmark::State& state)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("menu-gui-startup"));
    const auto startOnce = [&](const QString& mode) -> double {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(program, { mode });
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0)
            return -1;
        return double(timer.nsecsElapsed()) / 1e9;
    };
    double textSeconds = 0;
    double editorSeconds = 0;
    for (auto _ : state) {
        const double text = startOnce(QStringLiteral("text"));
        const double editor = startOnce(QStringLiteral("editor"));
        if (text < 0 || editor < 0) {
            state.SkipWithError("menu-gui-startup failed");
            return;
        }
        textSeconds += text;
        editorSeconds += editor;
        state.SetIterationTime(editor);
    }
    const double runs = double(state.iterations());
    state.counters["text_ms"] = 1000 * textSeconds / runs;
    state.counters["editor_ms"] = 1000 * editorSeconds / runs;
    state.counters["ratio"] = editorSeconds / textSeconds;
    state.counters["goal"] = 1.5;
    state.SetLabel(QGuiApplication::platformName().toStdString());
}
BENCHMARK(BM_ProcessStartupEditorAgainstText)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Times making a window, showing it and painting it; tearing it down is not
// counted.
template <class MakeWindow>
void measureShownWindow(benchmark::State& state, MakeWindow makeWindow)
{
    for (auto _ : state) {
        auto window = makeWindow();
        window->show();
        settle();
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        window.reset();
        settle();
        state.ResumeTiming();
    }
}

// The floor: a plain main window of the editor's size, shown and painted.
void BM_StartupBareWindow(benchmark::State& state)
{
    measureShownWindow(state, [] {
        auto window = std::make_unique<QMainWindow>();
        window->resize(580, 540);
        return window;
    });
}
BENCHMARK(BM_StartupBareWindow)->Unit(benchmark::kMillisecond);

// The editor: every control of the three pages, the built-in menu, the
// products page filled for product 1, shown and painted.
void BM_StartupEditor(benchmark::State& state)
{
    const QString folder = emptyStartupFolder();
    measureShownWindow(state, [&] { return std::make_unique<frmMain>(folder); });
}
BENCHMARK(BM_StartupEditor)->Unit(benchmark::kMillisecond);

std::unique_ptr<frmMain> shownEditor()
{
    auto window = std::make_unique<frmMain>(emptyStartupFolder());
    window->show();
    settle();
    return window;
}

// The selection moves to another product: its values and picture are shown.
void BM_ProductSelectionChange(benchmark::State& state)
{
    auto window = shownEditor();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 16; // the default menu's named products
        window->pnlMenuProducts->dgvMenuItems->selectRow(row);
        settle();
    }
    if (window->session().currentProduct != row)
        state.SkipWithError("the selection did not reach the product view");
}
BENCHMARK(BM_ProductSelectionChange)->Unit(benchmark::kMicrosecond);

// Another input language: the 40 names of the list and the shown product again.
void BM_LanguageChange(benchmark::State& state)
{
    auto window = shownEditor();
    int language = 0;
    for (auto _ : state) {
        language = (language + 1) % kLanguageCount;
        window->pnlMenuProducts->cbInputLanguage->setCurrentIndex(language);
        settle();
    }
    if (window->session().currentInputLanguage != language)
        state.SkipWithError("the language list did not change the input language");
}
BENCHMARK(BM_LanguageChange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runGuiBenchmarks(argc, argv);
}
