// The protocol document at the size of a large protocol: 2,000 components in three levels (800 on
// top with 20 subprotocols of 50 components and two inner subprotocols of 5 each), read from a file
// and drawn in a protocol window, then the model rebuilt from the diagram (UpdateProtocol, which
// ends in RefreshNodeMap). Beside each, the reference: the same file read by the XML reader alone,
// and the same members and pipes put into the protocol model directly. The times, the goals (under
// 1 s and under 50 ms) and the ratios are printed.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <memory>
#include <string>

#include <QtCore/QTemporaryDir>

#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "BenchDocumentServices.h"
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
#include "Xylem/XMLReaderFunctions.h"
#include "appframe/MdiArea.h"
#include "appframe/Text.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "zqParser/ParameterCollection.h"

namespace {

// The counts give 800 + 20 * (50 + 2 * 5) = 2,000 plain components. The 20 subprotocols and their
// 40 inner ones come on top of that.
constexpr int kTopMembers = 800;
constexpr int kSubprotocols = 20;
constexpr int kSubMembers = 50;
constexpr int kInnerPerSub = 2;
constexpr int kInnerMembers = 5;

// The text is written to a stream: g++ 12 at -O3 warns falsely about long chains of string sums.
void member(std::ostream& out, const char* prefix, int number, int id, int x, int y) {
    // Writes one complete filter element. The id must be unique within its protocol, because the
    // pipes refer to members by this number, and x and y become the node's place in the diagram.
    out << "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"" << prefix << number
        << "\" version=\"2\"><vlt:arg name=\"ComponentLocalID\" type=\"LongType\" required=\"false\" "
           "visibility=\"nevershow\" multi=\"false\"><vlt:value>"
        << id << "</vlt:value></vlt:arg></vlt:component><vlt:proplist><vlt:propval name=\"ComponentPoint\">" << x
        << " " << y << "</vlt:propval></vlt:proplist></vlt:data>\n";
}

// A chain of pipes from member 0 to the last.
void chain(std::ostream& out, int count) {
    // Writes count - 1 pipes, and none for a count of 0 or 1. It relies on the members having the
    // ids 0 to count - 1.
    for (int i = 0; i + 1 < count; ++i) {
        out << "<vlt:connectid from=\"" << i << "\" to=\"" << i + 1 << "\" type=\"true\"/>\n";
    }
}

// Leaves the protocol and data elements open. What is written next becomes the subprotocol's
// content until subprotocolTail closes both, so the two calls must be paired.
void subprotocolHead(std::ostream& out, const char* prefix, int number, int id, int x, int y) {
    out << "<vlt:data object=\"Veltrane.Protocol.1\"><vlt:component name=\"" << prefix << number
        << "\" version=\"2\"><vlt:arg name=\"ComponentLocalID\" type=\"LongType\" required=\"false\" "
           "visibility=\"nevershow\" multi=\"false\"><vlt:value>"
        << id << "</vlt:value></vlt:arg></vlt:component><vlt:proplist><vlt:propval name=\"ComponentPoint\">" << x
        << " " << y << "</vlt:propval></vlt:proplist><vlt:protocol>\n";
}

void subprotocolTail(std::ostream& out) { out << "</vlt:protocol></vlt:data>\n"; }

void writeProtocolFile(std::ostream& out) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" "
           "object=\"Veltrane.Protocol.1\" format=\"8.0.0\"><vlt:dbitem><vlt:component name=\"Large\" "
           "version=\"2\"/><vlt:protocol>\n";
    // One numbering runs through the top level: the filters take 0 to 799 and the subprotocols go
    // on from 800 to 819.
    int id = 0;
    for (; id < kTopMembers; ++id) {
        // Places the nodes in rows of 40: id 41 lands at (350, -300), and the first subprotocol,
        // id 800, at (100, -4100), just below the filters.
        member(out, "C", id, id, 100 + (id % 40) * 250, -100 - (id / 40) * 200);
    }
    for (int s = 0; s < kSubprotocols; ++s, ++id) {
        subprotocolHead(out, "Sub", s, id, 100 + (id % 40) * 250, -100 - (id / 40) * 200);
        // Ids start again at 0 inside each subprotocol. The filters take 0 to 49 and the two inner
        // subprotocols 50 and 51.
        int inner = 0;
        for (; inner < kSubMembers; ++inner) {
            member(out, "S", inner, inner, inner * 250, -100);
        }
        for (int n = 0; n < kInnerPerSub; ++n, ++inner) {
            subprotocolHead(out, "Inner", n, inner, inner * 250, -400);
            for (int d = 0; d < kInnerMembers; ++d) {
                member(out, "D", d, d, d * 250, -100);
            }
            chain(out, kInnerMembers);
            subprotocolTail(out);
        }
        // Joins only the 50 filters; the inner subprotocols stay without pipes at this level. The
        // pipes are written after the members they name.
        chain(out, kSubMembers);
        subprotocolTail(out);
    }
    // 799 pipes through the filters of the top level; the 20 subprotocols are left unconnected.
    chain(out, kTopMembers);
    out << "</vlt:protocol></vlt:dbitem></vlt:data>\n";
}

// The documents' application: the stand-in's connection and the protocol definition.
using BenchServices = BenchDocumentServices;

struct Setting {
    QString file;
    // Points at main's own area, so it is valid only until main returns.
    appframe::MdiArea* area = nullptr;
};
Setting g_setting;

void OpenAndDraw_Document(benchmark::State& state) {
    for (auto _ : state) {
        // The template factory is made anew in each pass, so its construction and destruction are
        // part of the measured time.
        CWyvNetDocTemplateFactory factory(*g_setting.area);
        auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
            appframe::OpenRequest::localFile(g_setting.file), true));
        // The map is expected to hold the nodes of the top level only, 800 + 20 = 820, not the
        // members inside the subprotocols. A failed open or a document of another class gives a
        // null pointer and ends in the same error.
        if (doc == nullptr || doc->GetNodeMap().getCount() != kTopMembers + kSubprotocols) {
            state.SkipWithError("the protocol was not drawn whole");
        }
    }
}
// Real time makes the reporter use wall-clock time, including any waiting, and adds "/real_time"
// to the name that printRatios asks for.
BENCHMARK(OpenAndDraw_Document)->Unit(benchmark::kMillisecond)->UseRealTime();

void OpenAndDraw_ReaderOnly(benchmark::State& state) {
    const kestrel::WideString path = appframe::toWideString(g_setting.file);
    for (auto _ : state) {
        kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
        reader->SetReferenceResolutionHandling(0, nullptr);
        // Declared inside the loop, so each pass reads into an empty pointer and gives up its tree
        // before the next one.
        kestrel::Ptr<kestrel::CountedObject> object;
        reader->ReadXMLFromFile(path.c_str(), object, false);
        benchmark::DoNotOptimize(object.get());
    }
}
BENCHMARK(OpenAndDraw_ReaderOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void UpdateProtocol_Document(benchmark::State& state) {
    CWyvNetDocTemplateFactory factory(*g_setting.area);
    auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
        appframe::OpenRequest::localFile(g_setting.file), true));
    // The document is opened once, before the timing. Each pass rebuilds the model that the pass
    // before it left, so a rebuild that lost nodes would show up in the count after the loop.
    for (auto _ : state) {
        doc->UpdateProtocol();
    }
    if (doc->GetNodeMap().getCount() != kTopMembers + kSubprotocols) {
        state.SkipWithError("the node map lost nodes");
    }
}
BENCHMARK(UpdateProtocol_Document)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rebuild on the model alone: members cleared and added again in order, ids confirmed and
// the pipes connected.
void UpdateProtocol_ModelOnly(benchmark::State& state) {
    const kestrel::WideString path = appframe::toWideString(g_setting.file);
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
    reader->SetReferenceResolutionHandling(0, nullptr);
    kestrel::Ptr<kestrel::CountedObject> object;
    reader->ReadXMLFromFile(path.c_str(), object, false);
    // A plain pointer into the tree that object holds, so object has to stay alive for the whole
    // function.
    auto* protocol = static_cast<kestrel::iProtocolInfo*>(object->getAs(kestrel::iProtocolInfo::Tag()));
    // A copy of the list with counted pointers: it keeps the components alive and in order while
    // clearComponents empties the protocol.
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>> members = protocol->getComponents();
    kestrel::Array<int> from;
    kestrel::Array<int> to;
    kestrel::Array<unsigned int> types;
    // The pipes are read out before the first pass clears them. The three arrays run in parallel,
    // so one index describes one pipe.
    protocol->getConnections(from, to, types, 1);
    for (auto _ : state) {
        // The same component objects are used again in each pass, so their old connections have to
        // go before the pipes are connected anew.
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            members[i]->clearConnections();
        }
        protocol->clearComponents();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            protocol->addComponent(members[i].get(), false);
        }
        // The ids are confirmed before any pipe is connected, because connectComponents names its
        // two ends by number.
        protocol->confirmComponentIDs(false, nullptr);
        for (std::uint32_t i = 0; i < from.getSize(); ++i) {
            protocol->connectComponents(from[i], to[i], types[i]);
        }
    }
}
BENCHMARK(UpdateProtocol_ModelOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatios(const bench::RatioReporter& reporter) {
    const auto open = reporter.value("OpenAndDraw_Document/real_time");
    const auto read = reporter.value("OpenAndDraw_ReaderOnly/real_time");
    if (open && read) {
        // The reporter's values are in seconds: 0.6 and 0.1 would print as 600.0 ms, 100.0 ms and
        // a ratio of 6.0.
        std::printf("\nOpen and draw a 2,000-component protocol: %.1f ms (goal: under 1000 ms); reading the file "
                    "alone %.1f ms; ratio %.1f\n",
                    *open * 1000, *read * 1000, *open / *read);
        bench::timeRow("open and draw 2,000 components / the XML reader alone", *open, *read, "under 1000 ms");
    }
    const auto update = reporter.value("UpdateProtocol_Document/real_time");
    const auto model = reporter.value("UpdateProtocol_ModelOnly/real_time");
    // Printed only when both halves were run, so a filter that picks one of them leaves the ratio
    // out.
    if (update && model) {
        std::printf("UpdateProtocol with the node map: %.1f ms (goal: under 50 ms); the model alone %.1f ms; "
                    "ratio %.1f\n",
                    *update * 1000, *model * 1000, *update / *model);
        bench::timeRow("UpdateProtocol with the node map / the model alone", *update, *model, "under 50 ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Declared first, so that it outlives the services, the area and the reporter, which are
    // destroyed in reverse order.
    bench::OffscreenBench start(argc, argv);
    QTemporaryDir& folder = start.Folder();
    const QString file = folder.filePath("Large.qnxml");
    {
        // The block closes the stream, which writes out its buffer before any benchmark opens the
        // file.
        std::ofstream out(file.toStdString());
        writeProtocolFile(out);
    }
    // Declared before the area, so the services are still there while the area and what it holds
    // are destroyed.
    BenchServices services;
    appframe::MdiArea area;
    area.resize(1200, 900);
    g_setting = Setting{file, &area};
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
