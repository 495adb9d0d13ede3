// The explorer's search over 50,000 items: the full walk for "e", the refinements "ex", "exp" and
// "expo" of the hit list, and the flat result list filled with the hits; the keystrokes "e", "ex"
// and "exp" typed in turn into a search box (the hit list brought up to date and the drop-down list
// filled and shown) with the flat list's refill; then usage scores of 30,000 entries loaded (faded,
// as on a new day) and saved. Its main prints each time, the refinement-to-walk ratios against the
// goal that refining "expo" costs under a quarter of the walk, and each keystroke against the goal
// of 100 ms. Each measure is the best of five runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <QtWidgets/QApplication>

#include "BenchTable.h"
#include "core/model/RegistryKeys.h"
#include "explorer/model/HitScoreGenerator.h"
#include "explorer/model/SearchHitList.h"
#include "explorer/tests/SearchPaneDouble.h"
#include "explorer/ui/ExplorerSearchCombo.h"
#include "explorer/ui/SearchResultList.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFolders = 500;
constexpr int kItemsPerFolder = 100;
constexpr int kScores = 30000;

const char16_t* const kWords[] = {u"Export", u"Reader", u"Filter", u"Expand", u"Merge", u"Exponent", u"Sorter",
                                  u"Writer", u"Extract", u"Table"};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void buildTree(InMemoryExplorerTree& tree) {
    const ExplorerTreeItem root = tree.Add(nullptr, u"Protocols", true);
    for (int f = 0; f < kFolders; ++f) {
        const std::u16string folderName = u"Folder " + std::u16string(std::to_string(f).begin(), std::to_string(f).end());
        const ExplorerTreeItem folder = tree.Add(root, folderName.c_str(), true);
        for (int i = 0; i < kItemsPerFolder; ++i) {
            const int n = f * kItemsPerFolder + i;
            const std::string number = std::to_string(n);
            std::u16string name = std::u16string(kWords[n % 10]) + u" " + kWords[(n / 10) % 10] + u" " +
                                  std::u16string(number.begin(), number.end());
            ComponentDefStruct& record = tree.Record(tree.Add(folder, name.c_str(), false));
            record.comment = u"An item of the benchmark's database";
            record.hitScore = (n % 7 == 0) ? 1.0 : 0.0;
        }
    }
}

// Each measure is the best of kRuns runs, each on a list of its own (its record pool new): on a
// shared machine the best run is the one that other work disturbed least.
constexpr int kRuns = 5;

void benchSearch(TestSearchPane& pane) {
    double walk = 1e9;
    double refines[3] = {1e9, 1e9, 1e9};
    double fill = 1e9;
    int walkHits = 0;
    int refineHits[3] = {0, 0, 0};
    int rows = 0;
    const char16_t* const texts[] = {u"ex", u"exp", u"expo"};
    for (int run = 0; run < kRuns; ++run) {
        CSearchHitList hits(pane);
        Clock::time_point start = Clock::now();
        hits.GenerateHitList(kestrel::WideString(u"e"), false, nullptr);
        walk = std::min(walk, millisecondsSince(start));
        walkHits = hits.GetCount();
        for (int i = 0; i < 3; ++i) {
            start = Clock::now();
            hits.GenerateHitList(kestrel::WideString(texts[i]), false, nullptr);
            refines[i] = std::min(refines[i], millisecondsSince(start));
            refineHits[i] = hits.GetCount();
        }
        CSearchResultList list(pane, hits);
        start = Clock::now();
        list.RepopulateList(true);
        fill = std::min(fill, millisecondsSince(start));
        rows = list.topLevelItemCount();
    }
    std::printf("best of %d runs\n", kRuns);
    std::printf("full walk \"e\" over %d items: %.1f ms, %d hits\n", kFolders * kItemsPerFolder, walk, walkHits);
    for (int i = 0; i < 3; ++i) {
        const std::u16string shown(texts[i]);
        std::printf("refine \"%s\": %.1f ms, %d hits, %.2f of the walk\n", std::string(shown.begin(), shown.end()).c_str(),
                    refines[i], refineHits[i], refines[i] / walk);
    }
    std::printf("goal: refining \"expo\" under 0.25 of the walk: %s (%.2f)\n", refines[2] < walk / 4 ? "met" : "missed",
                refines[2] / walk);
    bench::tableRow("explorer search: refining \"expo\" / the full walk", refines[2], walk, "ms", "ratio under 0.25");
    std::printf("result list filled with %d rows: %.1f ms\n", rows, fill);
}

// What a keystroke does in a pane's hierarchical view: the hit list brought up to date for the
// box's text and the drop-down list filled and shown.
class KeystrokeOwner : public iExplorerSearchOwner {
public:
    KeystrokeOwner(CSearchHitList& hits) : m_hits(hits) {}
    void Attach(CExplorerSearchCombo& combo) { m_combo = &combo; }
    bool IsFlatView() const override { return false; }
    void OnSearchTextChanged() override {
        m_hits.GenerateHitList(m_combo->GetText(true), false, nullptr);
        m_combo->UpdateSearchCombo(m_hits.GetCount() > 0, m_hits.GetCount() > 0);
    }
    void OnSearchFocused() override {}
    void MoveSearchToNextPane() override {}
    void FocusView() override {}
    void OpenSelectedItem() override {}
    void RevealHit(int) override {}
    void FindNextItem(bool, bool) override {}
    bool TreeHasFocus() const override { return false; }

private:
    CSearchHitList& m_hits;
    CExplorerSearchCombo* m_combo = nullptr;
};

void benchKeystrokes(TestSearchPane& pane) {
    const char16_t* const texts[] = {u"e", u"ex", u"exp"};
    double keystrokes[3] = {1e9, 1e9, 1e9};
    int shownHits[3] = {0, 0, 0};
    double refill = 1e9;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        CSearchHitList hits(pane);
        KeystrokeOwner owner(hits);
        QWidget window;
        window.resize(300, 800);
        CExplorerSearchCombo combo(owner, pane, hits, &window);
        owner.Attach(combo);
        window.show();
        QApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            const Clock::time_point start = Clock::now();
            combo.GetEdit().setText(QString::fromUtf16(texts[i]));
            QApplication::processEvents();
            keystrokes[i] = std::min(keystrokes[i], millisecondsSince(start));
            shownHits[i] = combo.GetList().topLevelItemCount();
        }
        CSearchResultList list(pane, hits);
        const Clock::time_point start = Clock::now();
        list.ResetResultList(0, false);
        refill = std::min(refill, millisecondsSince(start));
        rows = list.topLevelItemCount();
    }
    double slowest = 0.0;
    for (int i = 0; i < 3; ++i) {
        slowest = std::max(slowest, keystrokes[i]);
        const std::u16string shown(texts[i]);
        std::printf("keystroke \"%s\": %.1f ms, %d hits in the drop-down list\n",
                    std::string(shown.begin(), shown.end()).c_str(), keystrokes[i], shownHits[i]);
    }
    std::printf("flat list refilled with %d rows: %.1f ms\n", rows, refill);
    std::printf("goal: each keystroke and the refill under 100 ms: %s (slowest %.1f ms)\n",
                std::max(slowest, refill) < 100.0 ? "met" : "missed", std::max(slowest, refill));
    bench::tableRow("explorer search: the slowest keystroke or refill", std::max(slowest, refill), 0, "ms",
                    "under 100 ms");
}

void benchScores() {
    const kestrel::WideString key = CQNRegistryKeys::GetInstance().GetSectionKey(CHitScoreGenerator::KeyName);
    {
        std::vector<kestrel::WideString> entries;
        for (int i = 0; i < kScores; ++i) {
            kestrel::WideString entry;
            entry.format(u"Folder %d\\Item %d,%d.0", i / 100, i, 1 + i % 9);
            entries.push_back(entry);
        }
        zqRegistry registry;
        registry.Connect(zqRegistry::keyCurrentUser);
        registry.Create(key.c_str(), 0, zqRegistry::AccessAll);
        registry.SetValue(u"Protocols", entries);
        registry.SetValue(CHitScoreGenerator::DateValueName, u"01-01-2000");
    }
    Clock::time_point start = Clock::now();
    const CHitScoreGenerator scores(key, [] { return std::time(nullptr); });
    std::printf("%d scores loaded and faded: %.1f ms\n", kScores, millisecondsSince(start));
    start = Clock::now();
    scores.SaveHitScores();
    std::printf("%d scores saved: %.1f ms\n", kScores, millisecondsSince(start));
}

}  // namespace

int main(int argc, char** argv) {
    // A settings store of the benchmark's own.
    const std::filesystem::path config = std::filesystem::temp_directory_path() / "explorer-search-bench";
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::filesystem::create_directories(zqSettings::GetFolder());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TestSearchPane pane;
    buildTree(pane.tree);
    benchSearch(pane);
    benchKeystrokes(pane);
    benchScores();
    std::filesystem::remove_all(config);
    return 0;
}
