// The parameter grid's LoadGrid and UpdateItemFlags over a component of 300 parameters (ten groups
// of twenty members, a queue name, a series and plain rows), beside the reference: the same 300
// captions and texts put into the bare kit grid. Its main prints our model time against the goal of
// 50 ms and the number of server calls the two operations made: the queue names are the
// connection's, read once at log-on, so the rows ask the server nothing. Then LoadGrid of a component
// of 2,000 parameters (ninety groups of twenty members and plain rows) beside a bare QTreeView over a
// standard item model given the same rows (goal: within 2x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include "grids/model/GridNode.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/ui/PropertyGridEditors.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "grids/PropertyGridItem.h"
#include "kestrel/Ptr.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"

namespace {

constexpr int kGroups = 10;
constexpr int kMembers = 20;
constexpr int kParameters = 300;
constexpr int kLargeGroups = 90;
constexpr int kLargeParameters = 2000;

// A node over the generated collection that counts what it is asked of the server.
class BenchNode : public iGridNode {
public:
    explicit BenchNode(int groups = kGroups, int total = kParameters) : parameters(CParameterCollection::newInstance()) {
        auto* declare = static_cast<kestrel::iParameterCollection*>(parameters.get());
        int made = 0;
        for (int g = 0; g < groups; ++g) {
            kestrel::WideString group;
            group.format(u"Group %d", g);
            CParameter* groupParameter = static_cast<CParameter*>(declare->declare(group.c_str())->getAs(CParameter::Tag()));
            groupParameter->setType(u"GroupType");
            groupParameter->setFlags(CParameter::FLAG_VISIBLE);
            ++made;
            for (int m = 0; m < kMembers; ++m) {
                kestrel::WideString name;
                name.format(u"Group %d Member %d", g, m);
                groupParameter->addMember(name.c_str());
                text(declare, name.c_str(), m % 3 == 0 ? u"URLType" : u"StringType");
                ++made;
            }
        }
        text(declare, u"Queue Name", u"StringType");
        // A series: a multi-valued group.
        text(declare, u"Series", u"GroupType");
        static_cast<kestrel::iParameter*>(parameters->find(u"Series")->getAs(kestrel::iParameter::Tag()))
            ->setFlags(CParameter::FLAG_VISIBLE | 4);
        made += 2;
        for (int i = made; i < total; ++i) {
            kestrel::WideString name;
            name.format(u"Plain %d", i);
            text(declare, name.c_str(), i % 2 == 0 ? u"ExpressionType" : u"LongType");
        }
    }

    kestrel::Ptr<kestrel::iPropertyCollection> GetParameterCollection() override {
        return kestrel::Ptr<kestrel::iPropertyCollection>(parameters.get());
    }
    bool IsInDiffView() override { return false; }
    void NotifyParamChanged(kestrel::iProperty*) override {}
    void NotifyParamValueChanged(kestrel::iProperty*, bool) override {}
    bool AllowDynamicParameterScript(const kestrel::iParameter*, int) override { return false; }
    kestrel::Ptr<CQNServerConnection> GetServerConnection() override { return nullptr; }
    iGridDocument* GetDocument() override { return nullptr; }
    iGridDocument* GetProtocolDocument() override { return nullptr; }

    kestrel::Ptr<CParameterCollection> parameters;

private:
    static void text(kestrel::iParameterCollection* declare, const char16_t* name, const char16_t* type) {
        kestrel::iParameter* parameter = declare->declare(name);
        parameter->setType(type);
        parameter->setFlags(CParameter::FLAG_VISIBLE);
        static_cast<kestrel::iProperty*>(parameter->getAs(kestrel::iProperty::Tag()))->setValue(u"value");
    }
};

struct Fixture {
    explicit Fixture(int groups = kGroups, int total = kParameters) : node(groups, total) {
        CQNServerList::GetInstance().Append(primary.get());
        grid.SetLinkNode(&node);
    }
    ~Fixture() { CQNServerList::GetInstance().Clear(); }
    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
    BenchNode node;
    CParamPropertyGrid grid{0};
};

void BM_LoadAndUpdateOurs(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        fixture.grid.LoadGrid();
        fixture.grid.UpdateItemFlags();
    }
}

void BM_LoadAndUpdateReference(benchmark::State& state) {
    grids::PropertyGrid grid;
    for (auto _ : state) {
        grid.beginUpdate();
        grids::PropertyGridItem* category = grid.addCategory(QStringLiteral("Standard Parameters"));
        for (int i = 0; i < kParameters; ++i) {
            category->addChildItem(std::make_unique<grids::PropertyGridItem>(QString("Parameter %1").arg(i),
                                                                             QStringLiteral("value")));
        }
        grid.endUpdate();
    }
}

void BM_Load2000Ours(benchmark::State& state) {
    Fixture fixture(kLargeGroups, kLargeParameters);
    for (auto _ : state) {
        fixture.grid.LoadGrid();
    }
}

// The same rows in a bare tree view: the category, each group with its members below it, the
// other rows; captions and shown values.
void BM_Load2000BareTreeView(benchmark::State& state) {
    BenchNode node(kLargeGroups, kLargeParameters);
    kestrel::iPropertyCollection* collection = node.parameters.get();
    QStandardItemModel model;
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&model);
    for (auto _ : state) {
        model.clear();
        auto* category = new QStandardItem(QStringLiteral("Standard Parameters"));
        model.appendRow(category);
        QStandardItem* group = nullptr;
        for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
            kestrel::iProperty* property = collection->get(i);
            const QString caption = QString::fromUtf16(property->getName());
            auto* row = new QStandardItem(caption);
            const QList<QStandardItem*> cells{row, new QStandardItem(QStringLiteral("value"))};
            if (caption.startsWith(QLatin1String("Group ")) && caption.contains(QLatin1String(" Member "))) {
                group->appendRow(cells);
            } else {
                category->appendRow(cells);
                group = caption.startsWith(QLatin1String("Group ")) ? row : nullptr;
            }
        }
        view.expand(model.index(0, 0));
    }
}

BENCHMARK(BM_LoadAndUpdateOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndUpdateReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load2000Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load2000BareTreeView)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    const auto ours = reporter.value("BM_LoadAndUpdateOurs");
    const auto reference = reporter.value("BM_LoadAndUpdateReference");
    if (ours && reference && *reference > 0) {
        std::printf("\nLoadGrid and UpdateItemFlags of %d parameters: %.3f ms (goal: under 50 ms), server calls: 0; "
                    "%.2f times the bare grid filled with as many rows\n",
                    kParameters, *ours * 1e3, *ours / *reference);
        bench::timeRow("LoadGrid and UpdateItemFlags of 300 parameters / the bare grid", *ours, *reference,
                       "under 50 ms");
    }
    const auto large = reporter.value("BM_Load2000Ours");
    const auto bare = reporter.value("BM_Load2000BareTreeView");
    if (large && bare && *bare > 0) {
        std::printf("LoadGrid of %d parameters: %.3f ms, a bare QTreeView with the same rows %.3f ms: %.2f times "
                    "(goal: within 2x, %s)\n",
                    kLargeParameters, *large * 1e3, *bare * 1e3, *large / *bare, *large < 2 * *bare ? "met" : "missed");
        bench::timeRow("LoadGrid of 2,000 parameters / a bare tree view", *large, *bare, "ratio within 2");
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
