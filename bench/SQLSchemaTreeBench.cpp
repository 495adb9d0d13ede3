// The SQL designer's schema tree of 50,000 entities under their owners: from the end of the schema
// run (its records in hand) to the tree on screen, that is the records read, each entity registered
// in the parser, the items built and shown; beside a bare QTreeWidget filled with the same texts,
// which is the reference. Its main prints both and the ratio against the goal (within 2x, under 2 s).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QtWidgets/QApplication>

#include "BenchTable.h"
#include "OffscreenBench.h"
#include <QtWidgets/QTreeWidget>

#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/model/SQLSchemaLoad.h"
#include "sqldesigner/ui/SQLBuilderDlg.h"
#include "sqldesigner/ui/SQLTreeView.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEntities = 50000;
constexpr int kOwners = 40;
constexpr int kRuns = 3;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One "Table" record of the entities, owners in runs as a server lists them.
kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> schemaRecords() {
    kestrel::StringArrayValue names;
    kestrel::StringArrayValue owners;
    for (int i = 0; i < kEntities; ++i) {
        const std::string name = "Table_" + std::to_string(i);
        const std::string owner = i % 10 == 0 ? "Name With Blank " + std::to_string(i) : name;
        names.add(std::u16string(owner.begin(), owner.end()).c_str());
        const std::string ownerName = "OWNER_" + std::to_string(i * kOwners / kEntities);
        owners.add(std::u16string(ownerName.begin(), ownerName.end()).c_str());
    }
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    record->define(u"Type", u"Table", 0);
    record->define(u"Name", names, 0);
    record->define(u"Owner", owners, 0);
    kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> records;
    records.add(record);
    return records;
}

void addBareItems(QTreeWidgetItem* parent, const std::vector<sqlschema::Item>& items) {
    for (const sqlschema::Item& item : items) {
        auto* made = new QTreeWidgetItem(parent, QStringList{QString::fromStdU16String(item.text.c_str())});
        addBareItems(made, item.children);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenBench offscreen(argc, argv);
    const auto records = schemaRecords();
    CSQLTreeView tree;
    tree.resize(300, 600);
    tree.show();
    std::vector<sqlschema::Item> roots;
    double designer = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        SQLParser parser;
        sqlschema::LoadFacts facts;
        // The previous run's tree goes first: the designer fills an empty tree.
        roots.clear();
        tree.clear();
        const Clock::time_point start = Clock::now();
        roots = sqlschema::LoadTree(records, parser, sqlschema::Options{true}, facts);
        SQLBuilderDlg::FillTree(tree, roots);
        tree.topLevelItem(0)->setExpanded(true);
        QApplication::processEvents();
        designer = std::min(designer, millisecondsSince(start));
    }
    QTreeWidget bare;
    bare.resize(300, 600);
    bare.show();
    double reference = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        bare.clear();
        const Clock::time_point start = Clock::now();
        for (const sqlschema::Item& root : roots) {
            auto* item = new QTreeWidgetItem(&bare, QStringList{QString::fromStdU16String(root.text.c_str())});
            addBareItems(item, root.children);
            item->setExpanded(true);
        }
        QApplication::processEvents();
        reference = std::min(reference, millisecondsSince(start));
    }
    // The model's share: the records read and the entities registered, no widget.
    double model = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        SQLParser parser;
        sqlschema::LoadFacts facts;
        const Clock::time_point start = Clock::now();
        const auto built = sqlschema::LoadTree(records, parser, sqlschema::Options{true}, facts);
        model = std::min(model, millisecondsSince(start));
        if (built.empty()) {
            return 1;
        }
    }
    std::printf("of which the records read and registered in the parser: %.1f ms\n", model);
    const double ratio = designer / reference;
    std::printf("schema tree of %d entities under %d owners: %.1f ms from the records to the tree shown\n",
                kEntities, kOwners, designer);
    std::printf("bare QTreeWidget with the same items: %.1f ms\n", reference);
    std::printf("ratio %.2f (goal: within 2x, under 2000 ms): %s\n", ratio,
                ratio <= 2.0 && designer < 2000.0 ? "met" : "NOT met");
    bench::tableRow("SQL schema tree of 50,000 entities / a bare tree widget", designer, reference, "ms",
                    "ratio within 2, under 2000 ms");
    return 0;
}
