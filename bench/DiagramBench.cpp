// The diagram kit at the size of a large protocol: 1,000 nodes (an area with a picture, a label and
// three ports) and 1,200 Bezier links, built, rendered to a 2000 x 1500 image, selected with a
// rubber band, 100 of them moved, and closed. Beside each, the same work on bare graphics items (a
// rectangle with a pixmap, a simple text and three small rectangles per node; a path item per link,
// its path computed again when an end moves): the ratio is the kit's cost over the scene's own.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>

#include "BenchTable.h"
#include "RatioReporter.h"
#include "diagram/GoArea.h"
#include "diagram/GoBitmap.h"
#include "diagram/GoDocument.h"
#include "diagram/GoLink.h"
#include "diagram/GoPort.h"
#include "diagram/GoText.h"
#include "diagram/GoView.h"

namespace {

// 1,000 nodes in 40 columns make 25 full rows.
constexpr int kNodes = 1000;
constexpr int kColumns = 40;
constexpr int kLinks = 1200;
constexpr int kMoved = 100;
constexpr int kStepX = 250;
constexpr int kStepY = 150;

QString g_picture;  // a 32 x 32 picture on disk, shared by every node

// A link joins node i to the next in its row, or (for the links past those) to the node below.
struct LinkEnds {
    int from;
    int to;
    bool down;
};

// The first loop skips the last node of each row, which leaves 975 links to the right. The second
// adds the remaining 225 downwards, from nodes 0 to 224, so the lowest target is node 264 and
// stays inside the grid. Changing the constants must keep i + kColumns below kNodes.
std::vector<LinkEnds> linkEnds() {
    std::vector<LinkEnds> ends;
    for (int i = 0; i < kNodes && static_cast<int>(ends.size()) < kLinks; ++i) {
        if ((i + 1) % kColumns != 0) {
            ends.push_back({i, i + 1, false});
        }
    }
    for (int i = 0; static_cast<int>(ends.size()) < kLinks; ++i) {
        ends.push_back({i, i + kColumns, true});
    }
    return ends;
}

// Document y falls going down the page, hence the minus signs: node 41 is in column 1 of row 1, at
// (270, -170). The bare diagram uses the same corners with y negated.
QPoint nodeCorner(int i) { return QPoint(20 + (i % kColumns) * kStepX, -20 - (i / kColumns) * kStepY); }

// ---- the kit ----

struct KitDiagram {
    KitDiagram() {
        // The ports are kept by name beside the areas, so that the links can be made once all
        // nodes exist.
        struct Ports {
            CGoPort* in;
            CGoPort* out;
            CGoPort* down;
        };
        std::vector<Ports> ports;
        for (int i = 0; i < kNodes; ++i) {
            const QPoint corner = nodeCorner(i);
            auto* area = new CGoArea;
            // Children are placed in document coordinates, not relative to the area. For node 0
            // the corner is (20, -20) and the picture spans x 30 to 62 and y -20 to -52, which is
            // 32 x 32.
            auto* picture = new CGoBitmap(GoRect{corner.x() + 10, corner.y(), corner.x() + 42, corner.y() - 32});
            picture->SetResource(g_picture, QSize(32, 32), 0);
            area->AddChildAtTail(picture);
            area->AddChildAtTail(new CGoText(QPoint(corner.x(), corner.y() - 36), QSize(0, 0), QString("Node %1").arg(i)));
            Ports p{new CGoPort(QPoint(corner.x(), corner.y() - 12), 8, 8),
                    new CGoPort(QPoint(corner.x() + 44, corner.y() - 12), 8, 8),
                    new CGoPort(QPoint(corner.x() + 22, corner.y() - 60), 8, 8)};
            // Only the lower port gets a direction of its own; the links to the next row leave
            // from it.
            p.down->SetLinkDir(270);
            area->AddChildAtTail(p.in);
            area->AddChildAtTail(p.out);
            area->AddChildAtTail(p.down);
            document->AddObjectAtTail(area);
            // The vector keeps plain pointers and deletes nothing, so it is of use only while the
            // document lives.
            nodes.push_back(area);
            ports.push_back(p);
        }
        for (const LinkEnds& e : linkEnds()) {
            auto* link = new CGoLink(e.down ? ports[e.from].down : ports[e.from].out, ports[e.to].in);
            link->SetPolyBezier(true);
            document->AddObjectAtTail(link);
            link->AutoStroke();
        }
        // 10,040 x 3,790, the same extent that the bare scene is given. The last node's corner is
        // at (9770, -3620), so the whole grid fits.
        document->SetDocumentSize(QSize(kColumns * kStepX + 40, (kNodes / kColumns) * kStepY + 40));
    }

    // Set by its initialiser before the constructor's body runs, so the body can use it although
    // it is declared below.
    std::unique_ptr<CGoDocument> document = std::make_unique<CGoDocument>();
    std::vector<CGoArea*> nodes;
};

// ---- bare graphics items ----

struct BareLink {
    QGraphicsPathItem* item;
    QGraphicsItem* fromPort;
    QGraphicsItem* toPort;

    // Computes the curve from where the ports are now, so it has to be called again after either
    // end moves. For the link from node 0 to node 1 the port centres are (68, 36) and (274, 36),
    // and the control points lie 20 inwards, at (88, 36) and (254, 36).
    void stroke() const {
        const QPointF a = fromPort->sceneBoundingRect().center();
        const QPointF b = toPort->sceneBoundingRect().center();
        QPainterPath path(a);
        path.cubicTo(a + QPointF(20, 0), b - QPointF(20, 0), b);
        item->setPath(path);
    }
};

// Mirrors the kit's diagram node for node and link for link, from the same linkEnds and
// nodeCorner, so that the two sides of each ratio do comparable work.
struct BareDiagram {
    BareDiagram() {
        // Loaded once; the items share its pixel data through Qt's implicit sharing.
        const QPixmap pixmap = QPixmap::fromImage(QImage(g_picture));
        std::vector<std::vector<QGraphicsItem*>> ports;
        for (int i = 0; i < kNodes; ++i) {
            const QPoint corner = nodeCorner(i);
            // 52 x 68 just encloses the children: the right port ends at 44 + 8 and the lower one
            // at 60 + 8.
            auto* node = new QGraphicsRectItem(0, 0, 52, 68);
            node->setPen(Qt::NoPen);
            node->setFlag(QGraphicsItem::ItemIsSelectable);
            // Scene y grows downwards, so the document's negative y is turned round.
            node->setPos(corner.x(), -corner.y());
            // The node is the parent of its picture, label and ports. They move with it and are
            // deleted with it, and adding the node to the scene brings them along.
            auto* picture = new QGraphicsPixmapItem(pixmap, node);
            picture->setPos(10, 0);
            auto* label = new QGraphicsSimpleTextItem(QString("Node %1").arg(i), node);
            label->setPos(0, 36);
            std::vector<QGraphicsItem*> nodePorts;
            // The order matters: index 0 is the entry, 1 the right exit and 2 the lower exit, as
            // the links below pick them.
            for (const QPointF at : {QPointF(0, 12), QPointF(44, 12), QPointF(22, 60)}) {
                auto* port = new QGraphicsRectItem(0, 0, 8, 8, node);
                port->setBrush(Qt::darkGray);
                port->setPos(at);
                nodePorts.push_back(port);
            }
            scene->addItem(node);
            nodes.push_back(node);
            ports.push_back(nodePorts);
        }
        for (const LinkEnds& e : linkEnds()) {
            auto* item = new QGraphicsPathItem;
            item->setFlag(QGraphicsItem::ItemIsSelectable);
            scene->addItem(item);
            links.push_back(BareLink{item, ports[e.from][e.down ? 2 : 1], ports[e.to][0]});
            links.back().stroke();
            // Each link is listed under both of its ends, by index, because growing the links
            // vector may move its elements.
            linksOf[e.from].push_back(links.size() - 1);
            linksOf[e.to].push_back(links.size() - 1);
        }
        // A fixed rectangle keeps the scene from working out its extent from the items, and gives
        // rendering and the selection box a known area.
        scene->setSceneRect(0, 0, kColumns * kStepX + 40, (kNodes / kColumns) * kStepY + 40);
    }

    std::unique_ptr<QGraphicsScene> scene = std::make_unique<QGraphicsScene>();
    std::vector<QGraphicsRectItem*> nodes;
    std::vector<BareLink> links;
    // Sized for every node in advance, since the constructor indexes it directly.
    std::vector<std::vector<std::size_t>> linksOf = std::vector<std::vector<std::size_t>>(kNodes);
};

QImage renderTarget() {
    QImage image(2000, 1500, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void Build_Kit(benchmark::State& state) {
    for (auto _ : state) {
        KitDiagram diagram;
        benchmark::DoNotOptimize(diagram.nodes.data());
        state.PauseTiming();  // closing is measured on its own
        // The document is destroyed while the clock is stopped. What the diagram's own destructor
        // still has to free after timing resumes is little more than its vector.
        diagram.document.reset();
        state.ResumeTiming();
    }
}

void Build_Bare(benchmark::State& state) {
    for (auto _ : state) {
        BareDiagram diagram;
        // Keeps the compiler from treating the built diagram as unused.
        benchmark::DoNotOptimize(diagram.nodes.data());
        state.PauseTiming();
        diagram.scene.reset();
        state.ResumeTiming();
    }
}

void Render_Kit(benchmark::State& state) {
    KitDiagram diagram;
    QImage image = renderTarget();
    for (auto _ : state) {
        // The painter is made anew in each pass and ends with it, so its setup and finish are
        // timed too. The image is not cleared between passes.
        QPainter painter(&image);
        diagram.document->scene().render(&painter);
    }
}

void Render_Bare(benchmark::State& state) {
    BareDiagram diagram;
    QImage image = renderTarget();
    for (auto _ : state) {
        QPainter painter(&image);
        diagram.scene->render(&painter);
    }
}

void SelectAll_Kit(benchmark::State& state) {
    KitDiagram diagram;
    CGoView view;
    view.SetDocument(diagram.document.get());
    // The box covers the whole document, with the bottom at -3790 because y falls going down.
    const GoRect all{0, 0, kColumns * kStepX + 40, -((kNodes / kColumns) * kStepY + 40)};
    for (auto _ : state) {
        // Each pass starts from an empty selection. Otherwise the later ones would select what is
        // already selected. The clearing is timed on both sides.
        view.GetSelection()->ClearSelection();
        view.DoSelectionInBox(all);
    }
    // Reported beside the time, so that one can see whether the kit and the bare scene selected
    // comparable amounts.
    state.counters["selected"] = static_cast<double>(view.GetSelection()->GetCount());
}

void SelectAll_Bare(benchmark::State& state) {
    BareDiagram diagram;
    QPainterPath all;
    // One unit wider on each side, because the mode used below takes only items whose bounding
    // rectangle lies wholly inside the area.
    all.addRect(diagram.scene->sceneRect().adjusted(-1, -1, 1, 1));
    for (auto _ : state) {
        diagram.scene->clearSelection();
        diagram.scene->setSelectionArea(all, Qt::ReplaceSelection, Qt::ContainsItemBoundingRect);
    }
    state.counters["selected"] = static_cast<double>(diagram.scene->selectedItems().size());
}

void Move_Kit(benchmark::State& state) {
    KitDiagram diagram;
    CGoView view;
    view.SetDocument(diagram.document.get());
    for (int i = 0; i < kMoved; ++i) {
        // Takes every tenth node, 0, 10, 20 up to 990, which are the nodes Move_Bare moves. The
        // selection is made once, outside the timing.
        view.GetSelection()->ExtendSelection(diagram.nodes[i * (kNodes / kMoved)]);
    }
    int sign = 1;
    for (auto _ : state) {
        view.MoveSelection(QPoint(10 * sign, 0), QPoint(), GoEventMouseMove);
        // Turning the direction round brings the nodes back every second pass, so the diagram does
        // not drift however many passes run.
        sign = -sign;
    }
}

void Move_Bare(benchmark::State& state) {
    BareDiagram diagram;
    int sign = 1;
    for (auto _ : state) {
        for (int i = 0; i < kMoved; ++i) {
            const int n = i * (kNodes / kMoved);
            // The node moves first because stroke reads the port's scene position. A link between
            // two moved nodes, such as 0 and 40, is computed twice in a pass, once for each end.
            diagram.nodes[n]->moveBy(10 * sign, 0);
            for (std::size_t link : diagram.linksOf[n]) {
                diagram.links[link].stroke();
            }
        }
        sign = -sign;
    }
}

void Close_Kit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Built with the clock stopped, so only the reset below and the end of the emptied diagram
        // are timed.
        KitDiagram diagram;
        state.ResumeTiming();
        diagram.document.reset();
    }
}

void Close_Bare(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BareDiagram diagram;
        state.ResumeTiming();
        diagram.scene.reset();
    }
}

// printRatios puts these names together from a work name and "_Kit" or "_Bare". After renaming
// only one side, its ratio would silently drop out of the table.
BENCHMARK(Build_Kit)->Unit(benchmark::kMillisecond);
BENCHMARK(Build_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(Render_Kit)->Unit(benchmark::kMillisecond);
BENCHMARK(Render_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectAll_Kit)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectAll_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(Move_Kit)->Unit(benchmark::kMillisecond);
BENCHMARK(Move_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(Close_Kit)->Unit(benchmark::kMillisecond);
BENCHMARK(Close_Bare)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nThe kit's time over bare graphics items' (goal: within 2):\n");
    for (const char* work : {"Build", "Render", "SelectAll", "Move", "Close"}) {
        const auto kit = reporter.value(std::string(work) + "_Kit");
        const auto bare = reporter.value(std::string(work) + "_Bare");
        // A pair is printed only when both halves have a value, so a filtered run shows just the
        // ratios it can form.
        if (kit && bare) {
            std::printf("  %-10s %8.2f ms  %8.2f ms  ratio %.2f\n", work, *kit * 1000, *bare * 1000, *kit / *bare);
            bench::timeRow(std::string("diagram kit ") + work + " / bare graphics items", *kit, *bare, "ratio within 2");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin while the application is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    // The picture must be on disk before the benchmarks run, since both diagrams load it by this
    // path. The temporary folder lives until main returns.
    g_picture = folder.filePath("node.png");
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(QColor(70, 120, 200));
    picture.save(g_picture);
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
