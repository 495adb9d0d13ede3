// Undo snapshots and autosave states of large protocols: PreCheckPoint, the form written when the
// designer is idle after an edit, Undo and Redo through the window's command (of no change, of one
// node moved and of every node moved) on protocol windows of 500, 2,000 and 10,000 components, and the
// UI thread's part of one autosave (the state built in memory) of 2,000 components, into a new
// state and into the room of the state written before it, as the autosave's writer hands that
// room on. Beside each, the reference: the protocol model serialised alone, read back alone and
// written as XML alone. The times, the goals (under 200 ms each at 10,000 components, under 10 ms for
// a step that changes nothing) and the ratios are printed, with each row's growth per component
// from 500 to 10,000.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include "nodes/ui/LinkNode.h"
#include "document/ui/ProtocolHistory.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/model/ClientStateUtils.h"
#include "BenchDocumentServices.h"
#include "LargeProtocolFile.h"
#include "shell/model/QuillonClasses.h"
#include "OffscreenBench.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "connection/model/ServerConnection.h"
#include "StandIn/StandIn.h"
#include "document/ui/WyvNetDoc.h"
#include "core/model/WyvNetDocServices.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/XMLWriterFunctions.h"
#include "appframe/MdiArea.h"
#include "appframe/Text.h"
#include "kestrel/Class.h"
#include "kestrel/iComponentInfo.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/MemoryByteStream.h"

namespace {

using BenchServices = BenchDocumentServices;

// Rounds of each undo and redo row. Every round edits, settles and undoes untimed, which costs far
// more than a redo of no change: left to pick its own count from the timed part, the library ran
// those rows for minutes at 2,000 components.
constexpr int kEditRounds = 30;

struct Setting {
    std::map<int, QString> files;
    appframe::MdiArea* area = nullptr;
    std::unique_ptr<CWyvNetDocTemplateFactory> factory;
    std::map<int, CWyvNetDoc*> documents;
};
Setting g_setting;

CWyvNetDoc* documentOf(int members) {
    CWyvNetDoc*& doc = g_setting.documents[members];
    if (doc == nullptr) {
        doc = dynamic_cast<CWyvNetDoc*>(g_setting.factory->GetWyvNetDocTemplate(133)->OpenDocumentFile(
            appframe::OpenRequest::localFile(g_setting.files[members]), true));
    }
    return doc;
}

kestrel::iComponentInfo* modelOf(int members) { return documentOf(members)->GetRootNode()->GetComponentInfo(); }

// The designer's event loop runs between the user's edit and the undo: the scene's queued work on
// the items the last change made (polishing, indexing) is done by then, the history has written the
// form of the state the edit made (IdleForm_Document times that), and the view has drawn the items
// through the scene's index, which Qt brings up to date when it is next asked.
void settle(CWyvNetDoc* doc) {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(doc->scene().items(doc->scene().sceneRect()).size());
}

// The edits an undo takes back: none (the step recorded and undone at once), one node moved, every
// node moved. An undo reads back and draws again only the members whose bytes changed beyond their
// point; the nodes of members that only moved stay and are moved back.
void moveNodes(CWyvNetDoc* doc, bool every) {
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize() && (every || i < 1); ++i) {
        nodes[i]->SetLocation(nodes[i]->GetTopLeft() + QPoint(10, 0));
    }
}

// One edit as the benches make it, after the designer settled from the last: its step, then
// moved = 0 nothing, 1 one node moved, 2 every node moved, with the end of the change.
void editAfterSettling(CWyvNetDoc* doc, int moved) {
    settle(doc);
    doc->PreCheckPoint(u"edit", false);
    if (moved > 0) {
        moveNodes(doc, moved > 1);
        doc->PostCheckPoint(u"edit");
    }
}

void PreCheckPoint_Document(benchmark::State& state) {
    CWyvNetDoc* doc = documentOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each step follows an edit: the state recorded is a new one, written whole.
        state.PauseTiming();
        doc->PostCheckPoint(u"edit");
        state.ResumeTiming();
        doc->PreCheckPoint(u"edit", false);
    }
    if (doc->GetProtocolHistory()->GetUndoCount() == 0) {
        state.SkipWithError("no step was recorded");
    }
    doc->ClearHistory();
}
BENCHMARK(PreCheckPoint_Document)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Once the designer is idle after an edit, the form of the state it made is written (the next step
// and an undo's redo step share it): that write, after one node moved.
void IdleForm_Document(benchmark::State& state) {
    CWyvNetDoc* doc = documentOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        editAfterSettling(doc, 1);
        state.ResumeTiming();
        QCoreApplication::processEvents();
    }
    doc->ClearHistory();
}
BENCHMARK(IdleForm_Document)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void PreCheckPoint_SerialiseOnly(benchmark::State& state) {
    kestrel::iComponentInfo* model = modelOf(static_cast<int>(state.range(0)));
    std::uint32_t bytes = 0;
    for (auto _ : state) {
        zqMemoryByteOutputStream out;
        model->serialize(out);
        bytes = out.getSize();
        benchmark::DoNotOptimize(bytes);
    }
    // Past HistoryStruct::MemoryLimit a step's snapshot lives in its "undostack" file.
    state.counters["snapshot_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(PreCheckPoint_SerialiseOnly)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void Undo_Document(benchmark::State& state) {
    CWyvNetDoc* doc = documentOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        editAfterSettling(doc, 0);
        state.ResumeTiming();
        doc->OnEditUndo(false);
    }
    doc->ClearHistory();
}
BENCHMARK(Undo_Document)->Arg(500)->Arg(2000)->Arg(10000)->Iterations(kEditRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

void undoAnEdit(benchmark::State& state, bool every) {
    CWyvNetDoc* doc = documentOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        editAfterSettling(doc, every ? 2 : 1);
        settle(doc);
        state.ResumeTiming();
        doc->OnEditUndo(false);
    }
    doc->ClearHistory();
}

void Undo_OneNodeMoved(benchmark::State& state) { undoAnEdit(state, false); }
BENCHMARK(Undo_OneNodeMoved)->Arg(500)->Arg(2000)->Arg(10000)->Iterations(kEditRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

void Undo_EveryNodeMoved(benchmark::State& state) { undoAnEdit(state, true); }
BENCHMARK(Undo_EveryNodeMoved)->Arg(500)->Arg(2000)->Arg(10000)->Iterations(kEditRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

// The step undone is done again: the redo of no change, of one node moved and of every node moved.
void redoAnEdit(benchmark::State& state, int moved) {
    CWyvNetDoc* doc = documentOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        editAfterSettling(doc, moved);
        settle(doc);
        doc->OnEditUndo(false);
        settle(doc);
        state.ResumeTiming();
        doc->OnEditUndo(true);
    }
    doc->ClearHistory();
}

void Redo_Document(benchmark::State& state) { redoAnEdit(state, 0); }
BENCHMARK(Redo_Document)->Arg(500)->Arg(2000)->Arg(10000)->Iterations(kEditRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

void Redo_OneNodeMoved(benchmark::State& state) { redoAnEdit(state, 1); }
BENCHMARK(Redo_OneNodeMoved)->Arg(500)->Arg(2000)->Arg(10000)->Iterations(kEditRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

void Redo_EveryNodeMoved(benchmark::State& state) { redoAnEdit(state, 2); }
BENCHMARK(Redo_EveryNodeMoved)->Arg(500)->Arg(2000)->Arg(10000)->Iterations(kEditRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

void Undo_ReadModelOnly(benchmark::State& state) {
    zqMemoryByteOutputStream out;
    modelOf(static_cast<int>(state.range(0)))->serialize(out);
    for (auto _ : state) {
        zqMemoryByteInputStream in(out.getBytes());
        kestrel::Ptr<kestrel::CProtocolInfo> model(kestrel::CProtocolInfo::newInstance());
        model->deserialize(in);
        benchmark::DoNotOptimize(model.get());
    }
}
BENCHMARK(Undo_ReadModelOnly)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void AutoSaveState_Document(benchmark::State& state) {
    CWyvNetDoc* doc = documentOf(2000);
    for (auto _ : state) {
        CQNProtocolState built;
        if (!CQNClientStateUtils::ConstructProtocolState(doc, built)) {
            state.SkipWithError("no state was built");
        }
        benchmark::DoNotOptimize(built.xml.getSize());
    }
}
BENCHMARK(AutoSaveState_Document)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each state after the first is built in the XML array of the one written before it (the writer
// thread's spare room), so its bytes go into memory that is already there.
void AutoSaveState_DocumentInKeptRoom(benchmark::State& state) {
    CWyvNetDoc* doc = documentOf(2000);
    CQNProtocolState built;
    for (auto _ : state) {
        if (!CQNClientStateUtils::ConstructProtocolState(doc, built)) {
            state.SkipWithError("no state was built");
        }
        benchmark::DoNotOptimize(built.xml.getSize());
    }
}
BENCHMARK(AutoSaveState_DocumentInKeptRoom)->Unit(benchmark::kMillisecond)->UseRealTime();

void AutoSaveState_XmlOnly(benchmark::State& state) {
    kestrel::iComponentInfo* model = modelOf(2000);
    for (auto _ : state) {
        kestrel::Array<unsigned char> xml;
        kestrel::CXMLWriterFunctions().WriteToBuffer(xml, model, false, nullptr);
        benchmark::DoNotOptimize(xml.getSize());
    }
}
BENCHMARK(AutoSaveState_XmlOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// tabled: the pair is a row of the table of every benchmark as well.
void printPair(const bench::RatioReporter& reporter, const std::string& what, const std::string& ours,
               const std::string& reference, const char* referenceText, const char* goal, bool tabled) {
    const auto a = reporter.value(ours + "/real_time");
    const auto b = reporter.value(reference + "/real_time");
    if (a && b) {
        std::printf("%s: %.2f ms (goal: %s); %s %.2f ms; ratio %.1f\n", what.c_str(), *a * 1000, goal,
                    referenceText, *b * 1000, *a / *b);
        if (tabled) {
            bench::timeRow(what + " / " + referenceText, *a, *b, goal);
        }
    }
}

// The cost per component at 10,000 against that at 500.
void printGrowth(const bench::RatioReporter& reporter, const std::string& what, const std::string& ours) {
    const auto small = reporter.value(ours + "/500/real_time");
    const auto large = reporter.value(ours + "/10000/real_time");
    if (small && large && *small > 0) {
        std::printf("%s: growth per component from 500 to 10000: %.2fx\n", what.c_str(),
                    (*large / 10000) / (*small / 500));
    }
}

struct Row {
    const char* what;
    const char* benchmark;
    const char* reference;
    const char* referenceText;
    bool changesNothing;
};

void printRatios(const bench::RatioReporter& reporter) {
    static const Row rows[] = {
        {"PreCheckPoint", "PreCheckPoint_Document", "PreCheckPoint_SerialiseOnly", "serialising the model alone", false},
        {"The form written when idle after an edit", "IdleForm_Document", "PreCheckPoint_SerialiseOnly",
         "serialising the model alone", false},
        {"Undo of no change", "Undo_Document", "Undo_ReadModelOnly", "reading the model back alone", true},
        {"Undo of one node moved", "Undo_OneNodeMoved", "Undo_ReadModelOnly", "reading the model back alone", false},
        {"Undo of every node moved", "Undo_EveryNodeMoved", "Undo_ReadModelOnly", "reading the model back alone",
         false},
        {"Redo of no change", "Redo_Document", "Undo_ReadModelOnly", "reading the model back alone", true},
        {"Redo of one node moved", "Redo_OneNodeMoved", "Undo_ReadModelOnly", "reading the model back alone", false},
        {"Redo of every node moved", "Redo_EveryNodeMoved", "Undo_ReadModelOnly", "reading the model back alone",
         false},
    };
    std::printf("\n");
    for (const char* n : {"500", "2000", "10000"}) {
        const std::string size(n);
        for (const Row& row : rows) {
            const char* goal = row.changesNothing ? "under 10 ms" : size == "10000" ? "under 200 ms" : "under 100 ms";
            printPair(reporter, std::string(row.what) + ", " + size + " components",
                      std::string(row.benchmark) + "/" + size, std::string(row.reference) + "/" + size,
                      row.referenceText, goal, size == "10000");
        }
    }
    for (const Row& row : rows) {
        printGrowth(reporter, row.what, row.benchmark);
    }
    printPair(reporter, "Autosave state on the UI thread, 2000 components", "AutoSaveState_Document",
              "AutoSaveState_XmlOnly", "writing the XML alone", "under 100 ms", true);
    printPair(reporter, "Autosave state on the UI thread in the kept room, 2000 components",
              "AutoSaveState_DocumentInKeptRoom", "AutoSaveState_XmlOnly", "writing the XML alone", "under 100 ms",
              true);
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenBench start(argc, argv);
    QTemporaryDir& folder = start.Folder();
    for (const int members : {500, 2000, 10000}) {
        const QString file = folder.filePath(QStringLiteral("Large%1.qnxml").arg(members));
        std::ofstream out(file.toStdString());
        bench::writeLargeProtocolFile(out, members, bench::LargePipes::Chain);
        g_setting.files[members] = file;
    }
    BenchServices services;
    appframe::MdiArea area;
    area.resize(1200, 900);
    g_setting.area = &area;
    g_setting.factory = std::make_unique<CWyvNetDocTemplateFactory>(area);
    bench::RatioReporter reporter;
    const int result = bench::runWithRatios(argc, argv, reporter, printRatios);
    g_setting.factory.reset();
    return result;
}
