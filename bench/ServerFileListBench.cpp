// The server file dialog's file list: a local folder of 10,000 files of 200 extensions, and a
// stand-in folder of 10,000 entries, each loaded into the real list in details view (sorted by
// date, date texts, icons), beside a bare walk of the same folder (opendir, readdir and stat) and a
// bare listing call of the file service. Goal: within 3x of the bare walk for each.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QtWidgets/QApplication>

#include "Farwire2/FileSoap.h"
#include "Farwire2/LocatorSoap.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "StandIn/StandIn.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Class.h"
#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/ui/SFDFileList.h"
#include "shell/model/QuillonClasses.h"
#include "zqcore/Settings.h"

namespace {

namespace fs = std::filesystem;

// Used to fill both folders and again to check each load, so the lists must show exactly this many
// top-level rows.
constexpr int kEntries = 10000;
// File i gets the extension i % 200: number 203 becomes "file203.e3". Each extension therefore
// stands for 50 files.
constexpr int kExtensions = 200;
// Feeds the printed verdict only. The goal text handed to timeRow is written out separately and
// has to be changed along with it.
constexpr double kGoalRatio = 3.0;

// Everything the four benchmarks share, built in order of dependence: folders and files, the
// server, the connection to it, the login, then the adapter on the connection and the list on the
// adapter.
struct Setup {
    Setup() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/sfdbench-XXXXXX";
        root = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // XDG_CONFIG_HOME already points below root here, so a settings folder derived from it
        // lies inside the tree that the destructor deletes.
        fs::create_directories(zqSettings::GetFolder());
        folder = root / "files";
        fs::create_directories(folder);
        for (int i = 0; i < kEntries; ++i) {
            // The stream is a temporary that closes at the end of the statement, so no handles
            // pile up. The content is the index itself, which makes files of 1 to 4 bytes.
            std::ofstream(folder / ("file" + std::to_string(i) + ".e" + std::to_string(i % kExtensions))) << i;
        }
        standin::Scenario scenario;
        scenario.users = {{"u", "p", "S-1", {{"key", "S-1"}, {"username", "u"}}}};
        scenario.settings = {{"FILEENDPOINT", "{self}/vlt/file"}, {"ServerOS", "Linux"}, {"ROOT", "{self}"},
                             {"SSLROOT", "{self}"}, {"SERVERVERSION", "9.0"}};
        scenario.methods = "1;ListMethods;GetEndpoint;GetFolderContents;DoesFileExist;GetFileInfo";
        for (int i = 0; i < kEntries; ++i) {
            // The names follow the same pattern as the local files, so the two lists differ in
            // where they come from and not in what they show. The server benchmarks ask for this
            // folder by its literal path.
            scenario.files["/srv/big/file" + std::to_string(i) + ".e" + std::to_string(i % kExtensions)] = "x";
        }
        server = std::make_unique<standin::StandIn>(std::move(scenario));
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        // static_cast checks nothing at run time, so the class name above and the tag must both
        // belong to CQNServerConnection.
        connection = kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        connection->Initialize(server->wideUrl("/veltrane/locator").c_str());
        {
            // The inner block ends the locator's life before the settings are loaded. The user and
            // password match the one user of the scenario; the session and error texts are
            // received but not looked at.
            const RemoteLocatorHolder locator(connection.get());
            kestrel::WideString session;
            kestrel::WideString error;
            locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error);
        }
        connection->LoadServerSettings();
        adapter = std::make_unique<CSFDAdapter>(connection.get());
        list = std::make_unique<CSFDFileList>(nullptr, adapter.get());
        // View mode and sort column are set before the first load, so each timed load runs under
        // the same conditions.
        list->Init(true, false);
        list->SetViewMode(1);
        list->OnColumnClick(2);  // by date
    }
    // The list was given a bare pointer to the adapter, so it goes first. The connection and then
    // the server follow as members, in reverse order of declaration. The error code keeps
    // remove_all from throwing out of a destructor.
    ~Setup() {
        list.reset();
        adapter.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
    fs::path folder;
    std::unique_ptr<standin::StandIn> server;
    kestrel::Ptr<CQNServerConnection> connection;
    std::unique_ptr<CSFDAdapter> adapter;
    std::unique_ptr<CSFDFileList> list;
};

// Built on the first call and not at program start, because the list is a widget and needs the
// QApplication that main creates.
Setup& setup() {
    static Setup made;
    return made;
}

// Turns each byte into one character, which is right for ASCII only; the paths made here are
// ASCII.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

void BM_LocalFolderIntoList(benchmark::State& state) {
    // Calling setup() ahead of the loop keeps the making of the files out of the measured time.
    const std::u16string folder = wide(setup().folder.string());
    for (auto _ : state) {
        // The row count is checked besides the return value, so a partly filled list ends the run
        // with an error and doesn't pass as a fast one.
        if (!setup().list->LoadFolder(&folder, true, true, nullptr) || setup().list->topLevelItemCount() != kEntries) {
            state.SkipWithError("the local folder did not load");
            break;
        }
    }
}
BENCHMARK(BM_LocalFolderIntoList)->Unit(benchmark::kMillisecond);

void BM_BareLocalWalk(benchmark::State& state) {
    const std::string folder = setup().folder.string();
    for (auto _ : state) {
        DIR* listing = ::opendir(folder.c_str());
        int seen = 0;
        while (const dirent* entry = ::readdir(listing)) {
            struct stat status {};
            // One stat per entry fetches the size and date that a details view needs. readdir also
            // returns "." and "..", so the count comes to 10,002 for 10,000 files.
            seen += ::stat((folder + "/" + entry->d_name).c_str(), &status) == 0 ? 1 : 0;
        }
        ::closedir(listing);
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_BareLocalWalk)->Unit(benchmark::kMillisecond);

void BM_ServerFolderIntoList(benchmark::State& state) {
    const std::u16string folder = u"/srv/big";
    for (auto _ : state) {
        if (!setup().list->LoadFolder(&folder, false, true, nullptr) || setup().list->topLevelItemCount() != kEntries) {
            state.SkipWithError("the server folder did not load");
            break;
        }
    }
}
BENCHMARK(BM_ServerFolderIntoList)->Unit(benchmark::kMillisecond);

void BM_BareServerListing(benchmark::State& state) {
    for (auto _ : state) {
        // A new array in each pass, so entries don't add up over the passes. The holder is made
        // anew too, and its cost belongs to the reference.
        kestrel::Array<CFileSoap::CRemoteFile> items;
        const RemoteFileHolder file(setup().connection.get());
        file->GetItems(u"/srv/big", items);
        benchmark::DoNotOptimize(items.getSize());
    }
}
BENCHMARK(BM_BareServerListing)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    const auto report = [&](const char* what, const char* loaded, const char* bare) {
        const auto list = reporter.value(loaded);
        const auto walk = reporter.value(bare);
        if (list && walk && *walk > 0) {
            // The comparison is strict: 30 ms over 12 ms prints 2.50 and "met", while 36 ms over
            // 12 ms is exactly 3.00 and prints "missed". The guard above it rules out a division
            // by zero and skips pairs that were not both run.
            std::printf("%s: the list %.1f ms, the bare walk %.1f ms: %.2f times (goal: within %.0fx, %s)\n", what,
                        *list * 1e3, *walk * 1e3, *list / *walk, kGoalRatio, *list < kGoalRatio * *walk ? "met" : "missed");
            bench::timeRow(std::string("server file list, ") + what + " / the bare walk", *list, *walk, "ratio within 3");
        }
    };
    report("local folder of 10,000 files", "BM_LocalFolderIntoList", "BM_BareLocalWalk");
    report("stand-in folder of 10,000 entries", "BM_ServerFolderIntoList", "BM_BareServerListing");
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen is only the default here: a platform chosen by the caller stays. It must be
    // settled before QApplication is built.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    QApplication application(argc, argv);
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
