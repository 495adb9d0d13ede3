// Loading 300 server icons into the icon catalogue, half from Base64 texts and half over HTTP from
// the stand-in, as the further-servers worker does when it connects the server that publishes them,
// beside decoding the same images from memory into an image list; the time, the goal (under 2 s)
// and the ratio are printed.
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include "shell/model/AdditionalServers.h"
#include "shell/ui/ComponentIconImages.h"
#include "connection/model/ComponentIconMgr.h"
#include "Farwire2/LocatorSoap.h"
#include "shell/model/QuillonClasses.h"
#include "PrivateSecretStore.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/ServerLoginMonitor.h"
#include "StandIn/StandIn.h"
#include "Xylem/EntryPoints.h"
#include "appframe/ImageList.h"
#include "appframe/Text.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrelCore/ByteCodecs.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

namespace {

constexpr int kIcons = 300;

// The XML reader's classes, bound when its library loads.
[[maybe_unused]] const bool xmlReaderBound = !Xylem::libraryClasses().empty();

// The format name selects Qt's image writer; the result is the complete encoded file, held in
// memory.
std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// The fill colour follows from the index: icon 100 gets red 100, green 700 % 256 = 188 and blue
// 1300 % 256 = 20. Colours repeat after 256, so icon 256 looks like icon 0.
QImage iconOf(int i) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(qRgb(i % 256, (i * 7) % 256, (i * 13) % 256));
    return image;
}

// A server the designer logs on to silently: user "u" with a saved log-on.
standin::Scenario serverScenario() {
    standin::Scenario s;
    s.users = {{"u", "p", "S-1", {{"key", "S-1"}, {"username", "u"}}}};
    s.sessionLists["u"] = {{"permission", {"Platform/Quillon/Administer"}}, {"pkgEditor", {}}};
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}, {"IMPERSONATE", "true"}};
    s.methods = "1;ListMethods;GetEndpoint";
    return s;
}

// Makes a connection that knows its locator address but is not logged on. The classes are bound
// first because newInstance creates the object by name.
kestrel::Ptr<CQNServerConnection> newConnection(const std::u16string& endpoint) {
    QuillonClasses::Bind();
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    kestrel::Ptr<CQNServerConnection> connection(
        static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    connection->Initialize(endpoint.c_str());
    return connection;
}

// The primary server, logged on, and the further server with the icons, remembered with its saved
// log-on; the images' bytes for the reference.
struct IconServer {
    IconServer() {
        primaryServer = std::make_unique<standin::StandIn>(serverScenario());
        server = std::make_unique<standin::StandIn>(serverScenario());
        // The scenario is filled after the server was made, so its state lock is held throughout.
        std::lock_guard<std::mutex> guard(server->stateLock());
        for (int i = 0; i < kIcons; ++i) {
            const std::string name = "Icon" + std::to_string(i);
            // Even icons are ICO files served over HTTP. For i = 4 the file is stored under
            // /icons/Icon4.ico, while the icon's entry gives the address without the extension.
            if (i % 2 == 0) {
                const std::string ico = encoded(iconOf(i), "ICO");
                server->scenario().addresses["/icons/" + name + ".ico"] = ico;
                server->scenario().database.icons.push_back(name + "|" + server->url("/icons/" + name) + "|" + name);
                bytes.push_back(QByteArray::fromStdString(ico));
            } else {
                // Odd icons are PNG and travel inside the entry as a fourth field of Base64 text,
                // so no file is put on the server for them.
                const std::string png = encoded(iconOf(i), "PNG");
                kestrel::Array<unsigned char> raw;
                raw.assign(reinterpret_cast<const unsigned char*>(png.data()), static_cast<std::uint32_t>(png.size()));
                kestrel::WideString text;
                kestrel::util::Base64::Encode(raw, text);
                server->scenario().database.icons.push_back(name + "|/icons/" + name + "|" + name + "|" +
                                                            appframe::toQString(text).toStdString());
                // The reference gets the same encoded bytes in the same order, 150 ICO and 150
                // PNG, so both benchmarks decode equal images.
                bytes.push_back(QByteArray::fromStdString(png));
            }
        }
    }

    // Logs on to the primary server only; connecting the further one is part of the timed work.
    void logOn() {
        primary = newConnection(primaryServer->wideUrl("/veltrane/locator"));
        const RemoteLocatorHolder locator(primary.get());
        kestrel::WideString session;
        kestrel::WideString error;
        locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error);
    }

    void rememberIconServer() {
        zqRegistry registry;
        registry.Connect(zqRegistry::keyCurrentUser);
        // The settings folder is new for each run, so the main key has to be created before a
        // value can be set in it.
        registry.Create(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), 0, zqRegistry::AccessAll);
        registry.SetValue(VLT_AdditionalServerEndpoints, server->wideUrl("/veltrane/locator").c_str());
        // This connection is never logged on. It serves to derive the host-and-port key, so the
        // log-on is saved under the form the connection class itself produces.
        const kestrel::Ptr<CQNServerConnection> probe = newConnection(server->wideUrl("/veltrane/locator"));
        kestrel::WideString key;
        probe->GetServerHostAndPort(key);
        CQNServerLoginMonitor::CreateUserInfoRegistry(key.c_str());
        CQNServerLoginMonitor::SaveUserInfoRegistry(key.c_str(), u"u", u"p", u"");
    }

    std::unique_ptr<standin::StandIn> primaryServer;
    std::unique_ptr<standin::StandIn> server;
    kestrel::Ptr<CQNServerConnection> primary;
    std::vector<QByteArray> bytes;
};

// Points to main's IconServer, which must be logged on and remembered before a benchmark runs.
IconServer* g_server = nullptr;

// The worker connects the further server (log-on included) and its icons enter the catalogue.
void ServerIcons_Catalogue(benchmark::State& state) {
    for (auto _ : state) {
        // New objects in every iteration keep icons loaded by one run from shortening the next.
        // Their construction counts towards the time.
        CComponentIconImages images;
        CQNServerList list;
        list.Append(g_server->primary.get());
        CComponentIconMgr catalogue(images, list);
        catalogue.Initialize();
        // The list has to know the catalogue before the worker starts, as the worker is given only
        // the list.
        list.SetShell(nullptr, &catalogue, nullptr);
        CAdditionalServers worker(list);
        worker.LoadAdditionalServers([] {});
        // The loading runs on the worker, so the images may be counted only after this wait.
        worker.Wait();
        // 304 images are expected: the server's 300 and four others. A lost icon would make the
        // run look faster, so it is reported as an error.
        if (images.GetImageList()->GetImageCount() != 4 + kIcons) {
            state.SkipWithError("not every icon was loaded");
        }
        // The list is declared before the catalogue and so outlives it; it is emptied while the
        // catalogue it points to still exists.
        list.Clear();
    }
}
// Real time is needed because this thread mostly waits for the worker, and its own CPU time would
// leave that work out. It also adds "/real_time" to the name that printRatios looks up.
BENCHMARK(ServerIcons_Catalogue)->Unit(benchmark::kMillisecond)->UseRealTime();

// No server, log-on or catalogue takes part here: fromData recognises each format from the bytes,
// and the images go straight into a new list.
void ServerIcons_DecodeOnly(benchmark::State& state) {
    for (auto _ : state) {
        appframe::ImageList list;
        for (const QByteArray& image : g_server->bytes) {
            list.Add(QImage::fromData(image));
        }
        benchmark::DoNotOptimize(list.GetImageCount());
    }
}
BENCHMARK(ServerIcons_DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatios(const bench::RatioReporter& reporter) {
    const auto catalogue = reporter.value("ServerIcons_Catalogue/real_time");
    const auto decode = reporter.value("ServerIcons_DecodeOnly/real_time");
    if (catalogue && decode) {
        std::printf("\n%d server icons, half over HTTP: %.1f ms (goal: under 2000 ms); decoding them from memory "
                    "%.1f ms; ratio %.1f\n",
                    kIcons, *catalogue * 1000, *decode * 1000, *catalogue / *decode);
        // The goal applies to the catalogue's time, not to the ratio. timeRow expects seconds,
        // unlike the printf above, which is given milliseconds.
        bench::timeRow("300 server icons into the catalogue / decoded from memory", *catalogue, *decode,
                       "under 2000 ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::runOnPrivateSecretStore(argc, argv);
    // Qt reads the platform when the application is constructed, so this comes first; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Deleted with its contents when main ends. It is declared before the server and therefore
    // outlasts it.
    QTemporaryDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
    // Asked for only now, after XDG_CONFIG_HOME points to the temporary folder.
    std::filesystem::create_directories(zqSettings::GetFolder());
    IconServer server;
    server.logOn();
    server.rememberIconServer();
    g_server = &server;
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
