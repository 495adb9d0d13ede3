// Saving a protocol window of 2,000 components into the protocol database, without the server's
// time: the save helper over the real document (the model taken from the diagram, the target and
// its rules, the XML written, the node updated) with a database that only keeps the bytes, and the
// compressed copy of the root protocol kept while internal shortcuts are disconnected. Beside them,
// the references: the protocol's XML written alone and its binary form written alone. The times,
// the goal (under 1 s for the two together) and the ratios are printed.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include <QtCore/QTemporaryDir>

#include "BenchDocumentServices.h"
#include "LargeProtocolFile.h"
#include "connection/model/ComponentDefStruct.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/ProtocolSaveHelper.h"
#include "OffscreenBench.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "document/ui/WyvNetDoc.h"
#include "document/ui/WyvNetDocSaveSubject.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "Xylem/XMLWriterFunctions.h"
#include "appframe/MdiArea.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Compress.h"
#include "zqcore/MemoryByteStream.h"

namespace {

// Runs the document's save code with answers given in memory in place of the dialogs, the database
// and the package service. main writes a protocol file of kMembers components and fills g_save;
// the first benchmark to run opens that file through largeDocument, and the others share the one
// open document. Two benchmarks time the parts of a save and two give the reference times, all
// starting from the document's root node. printSaveRatios then finds the times by benchmark name.
// The factory in g_save has to go before the area and the services that main holds.
constexpr int kMembers = 2000;

// The save dialog answers at once with the user's folder; nothing is in the explorer.
class ImmediateSaveWindows : public iSaveWindows {
public:
    // Only records the text, so that an error raised inside the save neither blocks the run nor
    // gets lost: Save_Document reads failure after its loop.
    void ShowExceptionDialog(kestrel::Exception& error) override {
        failure = kestrel::WideString(error.getErrorMessageBlock(u"\n"));
    }
    void PostLostSession() override {}
    bool FindItemPath(const char16_t*, ComponentDefStruct&) override { return false; }
    bool FindItemPathByGuid(const char16_t*, ComponentDefStruct&) override { return false; }
    bool AskYesNo(const char16_t*) override { return true; }
    bool AskOkCancel(const char16_t*) override { return true; }
    bool AskContinue(const char16_t*, const char16_t*, bool&) override { return true; }
    // Returning true stands for the user pressing OK. The path lies in the folder "u", the same
    // one that Save_Document hands to the helper as its last argument.
    bool RunSaveDialog(const SaveDialogConfig&, SaveDialogAnswer& answer) override {
        answer.pathName = u"u/Large";
        answer.name = u"Large";
        answer.comment = u"benchmark";
        return true;
    }
    void UpdateExplorer(int, const char16_t*, CQNServerConnection*) override {}

    kestrel::WideString failure{u""};
};

// Keeps the bytes of the last registration, as the server's time is not measured.
class MemoryDatabase : public iSaveDatabase {
public:
    // The name is ignored and the guid is the same each time, so repeated saves look like new
    // versions of one component: the first gets version 1, the next 2, and so on for the life of
    // this object. Copying the XML into stored is part of the measured time.
    void RegisterComponent(const char16_t*, const kestrel::Array<unsigned char>& xml, kestrel::WideString& guid,
                           int& version) override {
        stored = xml;
        guid = u"{00000000-0000-0000-0000-0000000000AA}";
        version = ++versions;
    }
    // Passing nullptr is allowed here because RegisterComponent above never looks at its first
    // parameter.
    void RegisterPackageComponent(const char16_t*, const char16_t*, const kestrel::Array<unsigned char>& xml,
                                  kestrel::WideString& guid, int& version) override {
        RegisterComponent(nullptr, xml, guid, version);
    }
    void SetComponentVersionsInfo(const char16_t*, int, const char16_t*) override {}

    kestrel::Array<unsigned char> stored;
    int versions = 0;
};

// Answers no package questions: none is installed.
class NoPackages : public iSavePackages {
public:
    bool CanUpdatePackages(CQNServerConnection*) override { return false; }
    bool CanUpdatePackage(CQNServerConnection*, const char16_t*, bool) override { return false; }
    bool OmniPackageUpdate(const char16_t*, bool) override { return false; }
    void ChangePermissionState(const char16_t*, int) override {}
    kestrel::WideString PathFromDisplayName(const char16_t*) override { return kestrel::WideString(u""); }
    kestrel::WideString DisplayNameFromPath(const char16_t*) override { return kestrel::WideString(u""); }
};

// State shared by the benchmarks, filled by main before the run. Only the factory is owned;
// document stays null until largeDocument first opens the file, and services points at a local of
// main.
struct SaveSetting {
    QString file;
    std::unique_ptr<CWyvNetDocTemplateFactory> factory;
    CWyvNetDoc* document = nullptr;
    BenchDocumentServices* services = nullptr;
};
SaveSetting g_save;

CWyvNetDoc* largeDocument() {
    // The document is opened once and then reused, since the library may call a benchmark function
    // several times while it settles the number of iterations. Opening on demand also lets any one
    // benchmark run alone under a filter.
    if (g_save.document == nullptr) {
        g_save.document = dynamic_cast<CWyvNetDoc*>(g_save.factory->GetWyvNetDocTemplate(133)->OpenDocumentFile(
            appframe::OpenRequest::localFile(g_save.file), true));
    }
    return g_save.document;
}

void Save_Document(benchmark::State& state) {
    // Fetched before the loop, so the opening of the file is never part of the save's time.
    CWyvNetDoc* doc = largeDocument();
    CQNServerConnection* primary = g_save.services->connection.get();
    ImmediateSaveWindows windows;
    MemoryDatabase database;
    NoPackages packages;
    for (auto _ : state) {
        // Inside the loop on purpose: bringing the protocol up to date from the diagram is part of
        // what a save costs. The subject and the helper are also made afresh for each save.
        doc->UpdateProtocol();
        CDocumentSaveSubject subject(doc->GetRootNode(), doc, primary);
        CProtocolSaveHelper helper(windows, packages, database, primary, u"u");
        if (!helper.SaveObject(doc->GetTitle().c_str(), &subject, 0)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    // Checked once after the timing, for the case where SaveObject returned true but an error was
    // shown or no XML reached the database. Either one marks the row as failed rather than giving
    // a time for work not done.
    if (!windows.failure.isEmpty() || database.stored.getSize() == 0) {
        state.SkipWithError("nothing was stored");
    }
}
// UseRealTime measures by the wall clock and adds "/real_time" to the row's name. printSaveRatios
// looks the row up by that full name, so the two must change together.
BENCHMARK(Save_Document)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both arrays are made anew in each iteration, so their allocation is counted along with the
// serialising and the compression.
void Save_ShortcutCache(benchmark::State& state) {
    CProtocolNode* root = largeDocument()->GetRootNode();
    for (auto _ : state) {
        kestrel::Array<unsigned char> bytes;
        root->SerializeToArray(bytes, false);
        kestrel::Array<unsigned char> cached;
        zqCompress(1, true, false).Compress(cached, bytes);
        benchmark::DoNotOptimize(cached.getSize());
    }
}
BENCHMARK(Save_ShortcutCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void Save_XmlOnly(benchmark::State& state) {
    // The model is taken once, outside the loop, so the row holds the writing alone, without the
    // update from the diagram that Save_Document repeats.
    kestrel::iComponentInfo* model = largeDocument()->GetRootNode()->GetComponentInfo();
    for (auto _ : state) {
        kestrel::Array<unsigned char> xml;
        kestrel::CXMLWriterFunctions().WriteToBuffer(xml, model, false, nullptr);
        benchmark::DoNotOptimize(xml.getSize());
    }
}
BENCHMARK(Save_XmlOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void Save_SerialiseOnly(benchmark::State& state) {
    kestrel::iComponentInfo* model = largeDocument()->GetRootNode()->GetComponentInfo();
    for (auto _ : state) {
        zqMemoryByteOutputStream out;
        model->serialize(out);
        benchmark::DoNotOptimize(out.getSize());
    }
}
BENCHMARK(Save_SerialiseOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void printSaveRatios(const bench::RatioReporter& reporter) {
    const auto save = reporter.value("Save_Document/real_time");
    const auto cache = reporter.value("Save_ShortcutCache/real_time");
    const auto xml = reporter.value("Save_XmlOnly/real_time");
    const auto binary = reporter.value("Save_SerialiseOnly/real_time");
    std::printf("\n");
    if (save && cache) {
        std::printf("Saving %d components, without the server: %.1f ms (save %.1f ms, shortcut cache %.1f ms; "
                    "goal: under 1000 ms)\n",
                    kMembers, (*save + *cache) * 1000, *save * 1000, *cache * 1000);
        // The 0 stands where the other calls pass a reference time: this row is held against a
        // goal, not against another benchmark.
        bench::timeRow("saving 2,000 components without the server", *save + *cache, 0, "under 1000 ms");
    }
    if (save && xml) {
        std::printf("Save against writing the XML alone (%.1f ms): ratio %.1f\n", *xml * 1000, *save / *xml);
        bench::timeRow("save of 2,000 components / writing the XML alone", *save, *xml, "");
    }
    if (cache && binary) {
        std::printf("Shortcut cache against the binary form alone (%.1f ms): ratio %.1f\n", *binary * 1000,
                    *cache / *binary);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenBench start(argc, argv);
    QTemporaryDir& folder = start.Folder();
    g_save.file = folder.filePath(QStringLiteral("Large.qnxml"));
    {
        // The inner block closes the stream, so the whole file is on disk before a benchmark opens
        // it.
        std::ofstream out(g_save.file.toStdString());
        bench::writeLargeProtocolFile(out, kMembers, bench::LargePipes::Chain);
    }
    BenchDocumentServices services;
    g_save.services = &services;
    appframe::MdiArea area;
    area.resize(1200, 900);
    g_save.factory = std::make_unique<CWyvNetDocTemplateFactory>(area);
    bench::RatioReporter reporter;
    const int result = bench::runWithRatios(argc, argv, reporter, printSaveRatios);
    // g_save is global and would outlive main's locals. Resetting the factory here destroys it
    // while the area it was built on, the services and the Qt application still exist.
    g_save.factory.reset();
    return result;
}
