// Groups and lanes page benchmarks: rebuilding the lanes page and showing another group, beside a plain refill of 24 lists.
//
// The menu is the busiest one a user can make: 40 enabled products, seven
// user groups, every product in every group, a product in every lane. So each
// of the 24 lane lists holds 40 entries whichever group is shown.
//
// Each measured step ends once the event loop has drained, so layout and
// painting count. Besides its time, each benchmark reports frame_share: its
// time as a share of one 60 Hz frame (16.7 ms), the budget these steps must
// stay well within. The floor is the toolkit's own cost of the same visible
// change: 24 plain drop-down lists, refilled with 40 names and given a choice.
//
// Run under QT_QPA_PLATFORM=offscreen (set here when nothing else is).
#include "widgets/ListControls.h"
#include "widgets/PageCanvas.h"
#include "app/frmMain.h"
#include "groups/GroupsPage.h"
#include "groups/LanesPage.h"
#include "products/ProductsPage.h"
#include "menu/ZornMenus.h"
#include "text/NameText.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include "GuiBenchSupport.h"

#include <chrono>
#include <memory>

namespace {

using bench::emptyStartupFolder;
using bench::settle;

constexpr double kFrameSeconds = 1.0 / 60.0;

// Times each step by hand as well, for its share of a frame.
class FrameShare {
public:
    explicit FrameShare(benchmark::State& state) : state_(state) {}
    ~FrameShare()
    {
        state_.counters["frame_share"] = benchmark::Counter(seconds_ / kFrameSeconds, benchmark::Counter::kAvgIterations);
    }
    template <class Step>
    void measure(Step step)
    {
        const auto start = std::chrono::steady_clock::now();
        step();
        settle();
        seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    benchmark::State& state_;
    double seconds_ = 0;
};

void makeBusiestMenu()
{
    ProductLibrary& library = ZornMenus_getProductsMenu();
    ProductGroups_Tag& groups = ZornMenus_getProductGroups();
    for (int slot = 0; slot < kProductCount; ++slot) {
        Product& product = library.products[slot];
        product.enabled = 1;
        product.groupMask = 0xFF;
        for (int language = 0; language < kLanguageCount; ++language)
            if (product.name[language][0] == '\0')
                Utility_setNameField(product.name[language], QStringLiteral("PRODUCT %1").arg(slot + 1));
    }
    groups.groupCount = kMaxUserGroups;
    for (int g = 1; g <= kMaxUserGroups; ++g)
        for (int language = 0; language < kLanguageCount; ++language)
            Utility_setNameField(groups.groupName[language][g], QStringLiteral("GROUP %1").arg(g));
    for (int row = 0; row < kGroupIndexCount; ++row)
        for (int lane = 0; lane < kLaneCount; ++lane)
            library.lanes.laneProducts[row][lane] = uint8_t(1 + (lane + 3 * row) % kProductCount);
}

std::unique_ptr<frmMain> shownEditor()
{
    auto window = std::make_unique<frmMain>(emptyStartupFolder());
    makeBusiestMenu();
    window->show();
    settle();
    return window;
}

bool lanesFull(const frmMain& window)
{
    for (const DropDownList* lane : window.pnllanes->laneLists)
        if (lane->count() != kProductCount || lane->currentIndex() < 0)
            return false;
    return true;
}

// The "Lane Products" link: the groups view, the lane-group list and all 24
// lists built again, with the handlers that the choices raise.
void BM_LanesPageRebuild(benchmark::State& state)
{
    auto window = shownEditor();
    FrameShare share(state);
    for (auto _ : state)
        share.measure([&] { window->linkLabel2_LinkClicked(); });
    if (!lanesFull(*window) || window->pnllanes->lanegroup->currentIndex() != kMaxUserGroups)
        state.SkipWithError("the lanes page did not open on the all-recipes entry with full lanes");
}
BENCHMARK(BM_LanesPageRebuild)->Unit(benchmark::kMillisecond);

// Another language chosen on the lanes page: its whole cascade, the groups
// view built again included.
void BM_LanesPageLanguageChange(benchmark::State& state)
{
    auto window = shownEditor();
    window->linkLabel2_LinkClicked();
    settle();
    FrameShare share(state);
    int language = 0;
    for (auto _ : state) {
        language = (language + 1) % kLanguageCount;
        share.measure([&] { window->pnllanes->languageselection->setCurrentIndex(language); });
    }
    if (!lanesFull(*window) || window->session().currentInputLanguage != language)
        state.SkipWithError("the language change did not show full lanes");
}
BENCHMARK(BM_LanesPageLanguageChange)->Unit(benchmark::kMillisecond);

// Another entry of the lanes page's group list.
void BM_LaneGroupChange(benchmark::State& state)
{
    auto window = shownEditor();
    window->linkLabel2_LinkClicked();
    settle();
    FrameShare share(state);
    int entry = kMaxUserGroups;
    for (auto _ : state) {
        entry = (entry + 1) % (kMaxUserGroups + 1);
        share.measure([&] { window->pnllanes->lanegroup->setCurrentIndex(entry); });
    }
    if (!lanesFull(*window) || window->pnllanes->SelectLaneGroup != entry + 1)
        state.SkipWithError("the lane group did not change");
}
BENCHMARK(BM_LaneGroupChange)->Unit(benchmark::kMillisecond);

// Another group selected on the groups page: name, flag, 40 ticks and the
// 24 lane lists refilled.
void BM_GroupSelectionChange(benchmark::State& state)
{
    auto window = shownEditor();
    window->pnlMenuProducts->hide();
    window->pnlMenuGroups->setGroupsView();
    window->pnlMenuGroups->show();
    settle();
    FrameShare share(state);
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % kMaxUserGroups;
        share.measure([&] { window->pnlMenuGroups->dgvMenuGroups->selectRow(row); });
    }
    if (window->session().currentGroup != row || window->pnllanes->laneLists[0]->count() != kProductCount)
        state.SkipWithError("the selection did not show the group");
}
BENCHMARK(BM_GroupSelectionChange)->Unit(benchmark::kMillisecond);

// The floor: 24 plain drop-down lists of the lanes' size on a shown page,
// each emptied, refilled with 40 names and given a choice.
void BM_FloorRefill24Lists(benchmark::State& state)
{
    PageCanvas page;
    page.resize(PageCanvas::kDesignWidth, PageCanvas::kDesignHeight);
    QComboBox* lists[kLaneCount];
    for (int lane = 0; lane < kLaneCount; ++lane) {
        lists[lane] = new QComboBox(&page);
        lists[lane]->setGeometry(30 + 140 * (lane % 4), 100 + 50 * (lane / 4), 100, 24);
    }
    page.show();
    settle();
    QStringList names;
    for (int slot = 0; slot < kProductCount; ++slot)
        names << QStringLiteral("PRODUCT %1").arg(slot + 1);
    FrameShare share(state);
    int round = 0;
    for (auto _ : state) {
        ++round;
        share.measure([&] {
            for (int lane = 0; lane < kLaneCount; ++lane) {
                const QSignalBlocker blocker(lists[lane]);
                lists[lane]->clear();
                lists[lane]->addItems(names);
                lists[lane]->setCurrentIndex((lane + round) % kProductCount);
            }
        });
    }
}
BENCHMARK(BM_FloorRefill24Lists)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runGuiBenchmarks(argc, argv);
}
