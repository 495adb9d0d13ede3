// The save and select dialog opened on a folder of 5,000 items: the rows read from the explorer's
// trees, sorted (folders first, natural name order) and put into its list, beside the same rows put
// into a bare QListView. Goal: within 2x of the bare list, under 200 ms.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QStringListModel>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>

#include <benchmark/benchmark.h>

#include "BenchTable.h"
#include "RatioReporter.h"
#include "connection/model/ComponentDefStruct.h"
#include "dialogs/model/SaveDialogBrowsing.h"
#include "dialogs/ui/SaveComponentDLG.h"
#include "appframe/Text.h"

namespace {

// Feeds the dialog from a folder held in memory and times one whole showing of it against a plain
// Qt list. main installs a single BigFolder both as the dialog's source of items and as g_folder,
// from which the bare list takes the same rows. Each iteration of either benchmark builds its
// window, lets the event loop run once and closes it. printRatios compares the two times
// afterwards, and the dialog's pointer to the folder is cleared before the folder goes.
constexpr int kItems = 5000;
constexpr double kGoalRatio = 2.0;
constexpr double kGoalSeconds = 0.2;

// One folder of items named out of order, a tenth of them folders, as an explorer tree holds it.
class BigFolder : public savedialog::iDatabaseFolders {
public:
    BigFolder() {
        for (int i = 0; i < kItems; ++i) {
            auto item = std::make_unique<ComponentDefStruct>();
            // 7919 shares no factor with 5,000, so each number from 0 to 4,999 comes up exactly
            // once, in a scattered order: i = 1, 2, 3 give 2919, 838, 3757. Names are therefore
            // unique and the sort has real work to do. If kItems became a multiple of 7919,
            // numbers would repeat.
            const int n = (i * 7919) % kItems;
            // The std::u16string in the middle gives + a string to work on, as two character
            // pointers cannot be added.
            const std::u16string name = (i % 10 == 0 ? u"Folder " : u"item ") + std::u16string(u"") +
                                        appframe::toWideString(QString::number(n)).c_str();
            item->name = name.c_str();
            item->path = (u"Protocols\\Big\\" + name).c_str();
            item->isFolder = i % 10 == 0;
            items.push_back(std::move(item));
        }
    }
    // Only the first item can be found, "Protocols\Big\Folder 0". That is the path the benchmark
    // sets as initialName, so it is the one lookup that has to succeed.
    const ComponentDefStruct* FindItemPath(const kestrel::WideString& path) override {
        return path == items.front()->path ? items.front().get() : nullptr;
    }
    const ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString&) override { return nullptr; }
    bool HasServersTree() override { return false; }
    bool IsFolderNameValid(const kestrel::WideString&) override { return true; }
    const ComponentDefStruct* FolderCreated(CQNServerConnection*, const kestrel::WideString&, const kestrel::WideString&) override {
        return nullptr;
    }
    // Whatever parent is asked for, the same 5,000 rows are appended; the vector is not cleared
    // first. The pointers still belong to items and hold as long as this object lives.
    bool GetChildren(int, CQNServerConnection*, const kestrel::WideString&,
                     std::vector<const ComponentDefStruct*>& children) override {
        for (const auto& item : items) {
            children.push_back(item.get());
        }
        return true;
    }

    std::vector<std::unique_ptr<ComponentDefStruct>> items;
};

BigFolder* g_folder = nullptr;

void BM_SaveDialogListsTheFolder(benchmark::State& state) {
    SaveDialogConfig config;
    config.title = u"Select Protocol";
    config.initialName = g_folder->items.front()->path;
    config.flags = 24;
    for (auto _ : state) {
        CSaveComponentDLG dialog(nullptr, config);
        dialog.Create();
        // Handles the events that showing the window has queued, so layout and painting fall
        // within the time. The bare list does the same, which keeps the two comparable.
        QApplication::processEvents();
        dialog.close();
    }
}
BENCHMARK(BM_SaveDialogListsTheFolder)->Unit(benchmark::kMillisecond);

// The same names, sorted the same way, shown by a bare list view.
void BM_BareListViewOfTheSameRows(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<const ComponentDefStruct*> children;
        g_folder->GetChildren(1, nullptr, kestrel::WideString(u"Protocols\\Big"), children);
        QStringList names;
        // Reading and sorting are timed here too, so the ratio shows what the dialog adds beyond
        // them.
        for (const ComponentDefStruct* row : savedialog::SortedRows(children, false)) {
            names << appframe::toQString(row->name);
        }
        // Declared before the view, so it is destroyed after it: setModel does not take ownership.
        QStringListModel model(names);
        QListView view;
        view.setModel(&model);
        view.resize(450, 180);
        view.show();
        QApplication::processEvents();
        view.close();
    }
}
BENCHMARK(BM_BareListViewOfTheSameRows)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    // These rows are registered without UseRealTime, so their names carry no suffix.
    const auto dialog = reporter.value("BM_SaveDialogListsTheFolder");
    const auto bare = reporter.value("BM_BareListViewOfTheSameRows");
    // A dialog of 0.15 s over a list of 0.1 s prints as 1.50x and 150.0 ms, within both goals. The
    // test on bare keeps the division from meeting zero.
    if (dialog && bare && *bare > 0) {
        std::printf("save dialog / bare list view: %.2fx (goal %.1fx); dialog %.1f ms (goal %.0f ms)\n", *dialog / *bare,
                    kGoalRatio, *dialog * 1000.0, kGoalSeconds * 1000.0);
        bench::timeRow("save dialog on a folder of 5,000 / a bare list view", *dialog, *bare,
                       "ratio within 2, under 200 ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before the QApplication is built, since Qt chooses its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir settings;
    // Sends settings kept under the user's configuration folder to a temporary one, so a run
    // neither depends on the user's settings nor changes them.
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    BigFolder folder;
    g_folder = &folder;
    CSaveComponentDLG::SetDatabaseFolders(&folder);
    bench::RatioReporter reporter;
    const int result = bench::runWithRatios(argc, argv, reporter, printRatios);
    // The dialog class holds a plain pointer to a local of main, so it is cleared before that
    // local is destroyed.
    CSaveComponentDLG::SetDatabaseFolders(nullptr);
    return result;
}
