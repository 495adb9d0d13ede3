// The explorer's tree reader: one folder listing of 5,000 components read into two trees, as the
// explorer and the favourites read it, into plain record trees and into two real tree widgets,
// beside a bare expat parse of the same bytes. Goal: under 0.5 s for the two tree widgets. Then a
// folder-state document of 50,000 components registered over many years (so that their times fall
// on both sides of daylight saving changes) read into the bench's bare record trees, beside expat
// alone; and the same document built and sorted by the explorer's tree model, which the explorer
// shows (goal: within 3x of expat alone), its expansion restored, and 1,000 items found by path.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include "connection/model/ComponentDefStruct.h"
#include "ExpatReference.h"
#include "document/ui/ExplorerTreeWidgetSink.h"
#include "document/model/GUIXMLTreeReader.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "shell/model/QuillonClasses.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "appframe/ImageList.h"
#include "kestrel/Class.h"

namespace {

constexpr int kComponents = 5000;
constexpr int kLargeComponents = 50000;
// In seconds, because printRatios compares it directly with the reporter's value and multiplies by
// 1e3 where it prints milliseconds. kLargeGoalRatio has no unit: it multiplies the time of expat
// alone over the large document.
constexpr double kGoalSeconds = 0.5;
constexpr double kLargeGoalRatio = 3.0;

// One registration date for every record of the small listing; dates spread over 27 years in the
// large one.
std::string registrationDate(int i, bool spread) {
    if (!spread) {
        return "Tue Dec 15 01:23:45 2026";
    }
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[40];
    // The month changes every 7 records and the year every 84, one round of twelve months; after
    // 27 * 84 = 2,268 records the years start again at 2000. The day stays within 1 to 28, so it
    // exists in any month. For i = 100 this gives month index 14 % 12 = 2, day 1 + 33 % 28 = 6,
    // hour 700 % 24 = 4 and year 2001: "Mon Mar 06 04:40:40 2001". That is 24 characters, well
    // inside the buffer.
    std::snprintf(text, sizeof text, "Mon %s %02d %02d:%02d:%02d %d", months[(i / 7) % 12], 1 + (i / 3) % 28,
                  (i * 7) % 24, i % 60, (i * 13) % 60, 2000 + (i / 84) % 27);
    return text;
}

// Puts the components side by side in a single folder, so a full read gives components + 1 items;
// the checks in the benchmarks count on that shape. The content depends on the arguments alone, so
// each run measures the same bytes.
std::string makeListing(int components, bool spread) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tab>\n<Folder name=\"Components\">\n";
    for (int i = 0; i < components; ++i) {
        const std::string n = std::to_string(i);
        // The number added to the guid's last group starts at 100000000000, which keeps the group
        // at twelve digits for each index used here without any padding. Every tenth record names
        // user1 in its version summary, the user that benchConnection sets; in the small listing
        // that makes 500 records.
        xml += "<Component name=\"Component " + n + "\"><isproto>" + (i % 3 == 0 ? "true" : "false") +
               "</isproto><comment>Reads rows and writes them sorted, number " + n +
               "</comment><icon>Sort</icon><guid>{6F1C2A40-0000-4000-8000-" + std::to_string(100000000000 + i) +
               "}</guid><ports>ComponentTakesInput,ComponentReturnsPass,ComponentReturnsFail</ports>"
               "<owneraccessonly>0</owneraccessonly><registrationdate>" + registrationDate(i, spread) + "</registrationdate>"
               "<registeredowner>user" + std::to_string(i % 20) + "</registeredowner><versionsummary>" +
               (i % 10 == 0 ? "5;4;user1;3" : "2;2;;2") + "</versionsummary></Component>\n";
    }
    xml += "</Folder>\n</Tab>\n";
    return xml;
}

// Built on the first call and kept until the program ends, so the reference stays valid. The
// benchmarks first call it ahead of their timed loops, which keeps the building of the text out of
// the figures.
const std::string& listing() {
    static const std::string text = makeListing(kComponents, false);
    return text;
}

const std::string& largeListing() {
    static const std::string text = makeListing(kLargeComponents, true);
    return text;
}

// Copies the text into the array type that the reader and the tree model take. The length is
// passed as 32 bits, so a document must stay below 4 GiB.
kestrel::Array<unsigned char> bytesOf(const std::string& text) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
    return bytes;
}

kestrel::Array<unsigned char> listingBytes() { return bytesOf(listing()); }

// Fixed answers that cost next to nothing, so the timings show the reader and the trees rather
// than icon or author lookups.
class BenchLookups : public iExplorerItemLookups {
public:
    // The widget benchmark fills its image list with two images so that this index has one.
    std::int32_t GetIconIndex(const char16_t*) override { return 1; }
    // Looks at the first character without a null check, so the name must not be null; an empty
    // name gives false. The listing's icon name, "Sort", gives false too.
    bool IsProtocolNodeName(const char16_t* iconName) override { return iconName[0] == u'P'; }
    void GetDisplayAuthor(const char16_t* author, kestrel::WideString& display) override { display = author; }
};

// A tree of records alone, without widgets.
class RecordTree : public iExplorerTreeSink {
public:
    // An Item is the address of an entry inside the vector, and children keep their parent's
    // address. The capacity must therefore cover everything inserted: growth would move the
    // entries and leave those addresses dangling. The listing needs components + 1 entries, and
    // the 16 extra leave some slack. A larger document needs its own count passed here, as the
    // large benchmark does.
    explicit RecordTree(int components = kComponents) { m_items.reserve(static_cast<std::size_t>(components) + 16); }
    // Drops the name and both numbers and keeps just the parent link and the record, which the
    // tree then owns. A null parent makes a top-level entry, for which GetParentItem later returns
    // null.
    Item InsertItem(Item parent, const kestrel::WideString&, std::int32_t, std::int32_t,
                    std::unique_ptr<ComponentDefStruct> record) override {
        m_items.push_back({static_cast<Entry*>(parent), std::move(record)});
        return &m_items.back();
    }
    Item GetParentItem(Item item) override { return item != nullptr ? static_cast<Entry*>(item)->parent : nullptr; }
    ComponentDefStruct* GetItemRecord(Item item) override {
        return item != nullptr ? static_cast<Entry*>(item)->record.get() : nullptr;
    }
    // No overlay work happens here, so the record-tree figures leave that cost out.
    void DisplayLockStatus(Item) override {}
    std::size_t size() const { return m_items.size(); }

private:
    struct Entry {
        Entry* parent;
        std::unique_ptr<ComponentDefStruct> record;
    };
    std::vector<Entry> m_items;  // reserved: entries never move
};

void BM_ReadIntoTwoRecordTrees(benchmark::State& state) {
    const kestrel::Array<unsigned char> bytes = listingBytes();
    BenchLookups lookups;
    for (auto _ : state) {
        // Both trees are made and destroyed inside the timed loop, so their reservation and the
        // freeing of their records count towards the figure.
        RecordTree first;
        RecordTree second;
        GUIXMLTreeBuildContext context;
        context.firstTree = &first;
        context.firstTreePath = u"Favorites";
        context.secondTree = &second;
        context.secondTreePath = u"Protocols";
        GUIXMLTreeReader reader(lookups);
        // The size is looked at only after a successful read. The expected 5,001 are the
        // components and their folder; the root named by the path is not an entry of its own.
        if (!reader.BuildTreeFromXML(context, bytes) || second.size() != kComponents + 1) {
            state.SkipWithError("the listing did not read whole");
            break;
        }
    }
}
BENCHMARK(BM_ReadIntoTwoRecordTrees)->Unit(benchmark::kMillisecond);

void BM_ReadLargeIntoTwoRecordTrees(benchmark::State& state) {
    const kestrel::Array<unsigned char> bytes = bytesOf(largeListing());
    BenchLookups lookups;
    for (auto _ : state) {
        // The count must be given: the default capacity is sized for 5,000 components, and
        // inserting ten times as many would move entries that are already pointed to.
        RecordTree first(kLargeComponents);
        RecordTree second(kLargeComponents);
        GUIXMLTreeBuildContext context;
        context.firstTree = &first;
        context.firstTreePath = u"Favorites";
        context.secondTree = &second;
        context.secondTreePath = u"Protocols";
        GUIXMLTreeReader reader(lookups);
        if (!reader.BuildTreeFromXML(context, bytes) || second.size() != kLargeComponents + 1) {
            state.SkipWithError("the large listing did not read whole");
            break;
        }
    }
}
BENCHMARK(BM_ReadLargeIntoTwoRecordTrees)->Unit(benchmark::kMillisecond);

// The connection whose user holds some of the items' private versions, for their lock overlays.
kestrel::Ptr<CQNServerConnection> benchConnection() {
    // Comes before newInstance, which looks the class up by its name.
    QuillonClasses::Bind();
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    kestrel::Ptr<CQNServerConnection> connection(
        static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    connection->SetUserName(u"user1");
    return connection;
}

void BM_ReadIntoTwoTreeWidgets(benchmark::State& state) {
    const kestrel::Array<unsigned char> bytes = listingBytes();
    // Made once, outside the loop, so that creating the connection is not timed. The record-tree
    // benchmarks leave the context's connection unset.
    const kestrel::Ptr<CQNServerConnection> connection = benchConnection();
    BenchLookups lookups;
    appframe::ImageList images;
    images.Add(QImage(16, 16, QImage::Format_ARGB32));
    images.Add(QImage(16, 16, QImage::Format_ARGB32));
    for (auto _ : state) {
        // The widgets are declared before their sinks, so they are destroyed after them. Making
        // and destroying the widgets is part of the time held against the goal; they are never
        // shown, so painting is not.
        QTreeWidget first;
        QTreeWidget second;
        CExplorerTreeWidgetSink firstSink(first, images);
        CExplorerTreeWidgetSink secondSink(second, images);
        GUIXMLTreeBuildContext context;
        context.connection = connection;
        context.firstTree = &firstSink;
        context.firstTreePath = u"Favorites";
        context.secondTree = &secondSink;
        context.secondTreePath = u"Protocols";
        GUIXMLTreeReader reader(lookups);
        // The folder is the first top-level item and holds the components, so the count here is
        // kComponents, without the extra one that the record trees count.
        if (!reader.BuildTreeFromXML(context, bytes) || second.topLevelItem(0)->childCount() != kComponents) {
            state.SkipWithError("the listing did not read whole");
            break;
        }
    }
}
BENCHMARK(BM_ReadIntoTwoTreeWidgets)->Unit(benchmark::kMillisecond);

// The explorer's tree model of the "Protocols" tab over the large document: built and sorted.
std::unique_ptr<CExplorerTreeModel> builtTree(iExplorerTreeHost& host, iExplorerItemLookups& lookups,
                                              const kestrel::Array<unsigned char>& bytes) {
    // The model is given the host and the lookups by reference, so callers declare both before the
    // tree and they outlive it.
    auto tree = std::make_unique<CExplorerTreeModel>(CExplorerTreeModel::ProtocolsTab, kestrel::WideString(u"Protocols"),
                                                     host, lookups);
    tree->BuildTreeFromDocument(nullptr, kestrel::WideString(u"Protocols"), nullptr, bytes);
    return tree;
}

void BM_TreeModelBuildAndSortLarge(benchmark::State& state) {
    const kestrel::Array<unsigned char> bytes = bytesOf(largeListing());
    iExplorerTreeHost host;
    BenchLookups lookups;
    for (auto _ : state) {
        const auto tree = builtTree(host, lookups, bytes);
        // The single root is the "Components" folder itself; the tab's name, "Protocols", is not a
        // node above it.
        if (tree->GetRoots().size() != 1 || tree->GetRoots()[0]->children.size() != kLargeComponents) {
            state.SkipWithError("the document did not build whole");
            break;
        }
    }
}
BENCHMARK(BM_TreeModelBuildAndSortLarge)->Unit(benchmark::kMillisecond);

void BM_TreeModelRestoreStateLarge(benchmark::State& state) {
    const kestrel::Array<unsigned char> bytes = bytesOf(largeListing());
    iExplorerTreeHost host;
    BenchLookups lookups;
    const auto tree = builtTree(host, lookups, bytes);
    tree->SetExpanded(tree->GetRoots()[0].get(), true);
    // The index counts in the model's sorted order, so the child at 25,000 need not be "Component
    // 25000". The saved state thus holds an open folder and a position deep in its children.
    tree->SetFirstVisible(tree->GetRoots()[0]->children[kLargeComponents / 2].get());
    CExplorerTreeModel::StateMap map;
    tree->SaveState(map);
    for (auto _ : state) {
        tree->RestoreState(map);
        if (!tree->GetRoots()[0]->expanded) {
            state.SkipWithError("the folder did not open again");
            break;
        }
    }
}
BENCHMARK(BM_TreeModelRestoreStateLarge)->Unit(benchmark::kMillisecond);

void BM_TreeModelFind1000PathsLarge(benchmark::State& state) {
    const kestrel::Array<unsigned char> bytes = bytesOf(largeListing());
    iExplorerTreeHost host;
    BenchLookups lookups;
    const auto tree = builtTree(host, lookups, bytes);
    std::vector<kestrel::WideString> paths;
    for (int i = 0; i < 1000; ++i) {
        kestrel::WideString path;
        // Since 49999 is one less than the component count, the numbers run 0, 49999, 49998 and so
        // on down to 49001: 1,000 different items. The largest product, 999 * 49999, still fits an
        // int. The path starts with the tab's name although no node carries it.
        path.format(u"Protocols\\Components\\Component %d", (i * 49999) % kLargeComponents);
        paths.push_back(path);
    }
    for (auto _ : state) {
        // One iteration looks up the whole set, so the reported time is for 1,000 paths, not for
        // one.
        for (const kestrel::WideString& path : paths) {
            if (tree->findItemPath(path, nullptr, CExplorerTreeModel::ItemsOnly) == nullptr) {
                state.SkipWithError("a path was not found");
                // A break would leave only the inner loop and let the timed loop go on after the
                // error.
                return;
            }
        }
    }
}
BENCHMARK(BM_TreeModelFind1000PathsLarge)->Unit(benchmark::kMillisecond);

// Works on the string that listingBytes copies, so both sides of the ratio see the same bytes.
// Creating and freeing the parser is timed as well.
void BM_ExpatParse(benchmark::State& state) {
    const std::string& bytes = listing();
    for (auto _ : state) {
        if (!bench::expatParses(bytes.data(), bytes.size())) {
            state.SkipWithError("the listing does not parse");
            break;
        }
    }
}
BENCHMARK(BM_ExpatParse)->Unit(benchmark::kMillisecond);

void BM_ExpatParseLarge(benchmark::State& state) {
    const std::string& bytes = largeListing();
    for (auto _ : state) {
        if (!bench::expatParses(bytes.data(), bytes.size())) {
            state.SkipWithError("the large listing does not parse");
            break;
        }
    }
}
BENCHMARK(BM_ExpatParseLarge)->Unit(benchmark::kMillisecond);

// The names looked up here must match the benchmark functions exactly. A value can be absent, and
// a line whose figures are not both present is left out, so a partial run still prints the rest.
void printRatios(const bench::RatioReporter& reporter) {
    const auto records = reporter.value("BM_ReadIntoTwoRecordTrees");
    const auto widgets = reporter.value("BM_ReadIntoTwoTreeWidgets");
    const auto parse = reporter.value("BM_ExpatParse");
    std::printf("listing: %zu bytes, %d components\n", listing().size(), kComponents);
    if (records && parse) {
        std::printf("two record trees take %.2f times a bare expat parse of the same bytes\n", *records / *parse);
    }
    if (widgets && parse) {
        std::printf("two tree widgets take %.2f times a bare expat parse; %.3f s against the goal of %.1f s: %s\n",
                    *widgets / *parse, *widgets, kGoalSeconds, *widgets < kGoalSeconds ? "met" : "missed");
        bench::timeRow("explorer listing of 5,000 into two tree widgets / expat", *widgets, *parse, "under 500 ms");
    }
    const auto large = reporter.value("BM_ReadLargeIntoTwoRecordTrees");
    const auto largeParse = reporter.value("BM_ExpatParseLarge");
    if (large && largeParse && *largeParse > 0) {
        // The bench's own record trees, not the explorer's: the explorer's goal is its tree model's, below.
        std::printf("folder-state document of %d components (%zu bytes): the reader into two bare record trees "
                    "%.1f ms, expat alone %.1f ms: %.2f times\n",
                    kLargeComponents, largeListing().size(), *large * 1e3, *largeParse * 1e3, *large / *largeParse);
    }
    const auto model = reporter.value("BM_TreeModelBuildAndSortLarge");
    // The build is held against expat over the same large document, so the goal moves with the
    // machine's speed: if expat takes 100 ms, the model must stay under 300 ms.
    if (model && largeParse && *largeParse > 0) {
        std::printf("the explorer's tree model builds and sorts it in %.1f ms: %.2f times expat alone (goal: within "
                    "%.0fx, %s)\n",
                    *model * 1e3, *model / *largeParse, kLargeGoalRatio,
                    *model < kLargeGoalRatio * *largeParse ? "met" : "missed");
        bench::timeRow("explorer tree model of 50,000, built and sorted / expat", *model, *largeParse, "ratio within 3");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is made, because Qt picks its platform at that point. A platform
    // already chosen in the environment is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    // Must exist before the benchmarks run, since one of them creates widgets, and it lives until
    // they have finished. It takes Qt's own options out of argc and argv before the rest goes to
    // the benchmark runner.
    QApplication application(argc, argv);
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
