// FileSoapBench: 100 MB (or the MB of its argument) up and down over the file client's SOAP and
// CGI roads against the loopback stand-in, each beside the same bytes moved by the bare HTTP client (the reference). Prints the
// throughput, its ratio to the reference and the peak resident memory of each road.
//
// The stand-in runs in this process and keeps the file in memory, so the peaks include its copies;
// compare the roads with each other rather than with the file's size.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "BenchTable.h"
#include "Farwire2/FileSoap.h"
#include "StandIn/StandIn.h"
#include "Xylem/XMLReaderFunctions.h"
#include "kestrel/Array.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/Http.h"

namespace {

[[maybe_unused]] const bool readerBound = kestrel::CXMLReaderFunctions::Tag().getName() != nullptr;

// 100 MB unless the first argument names another number of MB.
std::size_t kSize = 100u << 20;
const char* const kSession = "bench-session";

std::u16string wide(const std::string& text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text.c_str(), -1, true, false);
    return std::u16string(out.c_str() != nullptr ? out.c_str() : u"");
}

// Bytes that compress about as well as ordinary data files (not at all, nor endlessly).
std::string content() {
    std::string bytes(kSize, '\0');
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < kSize; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<char>((i % 4 == 0) ? (state >> 24) : 'a' + (i % 7));
    }
    return bytes;
}

// The peak resident memory since the last reset, in MB (Linux keeps it per process).
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double peakMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0;
}

struct Measure {
    double seconds;
    double peak;
};

Measure measure(const std::function<void()>& work) {
    resetPeak();
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {took.count(), peakMb()};
}

void report(const char* road, const Measure& ours, const Measure& reference) {
    const double mb = static_cast<double>(kSize) / (1 << 20);
    std::printf("%-28s %8.1f MB/s  (reference %8.1f MB/s, ratio %5.2f)  peak %7.1f MB\n", road, mb / ours.seconds,
                mb / reference.seconds, reference.seconds / ours.seconds, ours.peak);
    bench::timeRow(std::string(road) + " / the bare HTTP client", ours.seconds, reference.seconds, "");
}

standin::Scenario scenario(bool cgi) {
    standin::Scenario s;
    s.users = {{"bench", "pw", kSession, {{"key", kSession}}}};
    s.settings = {{"ROOT", "{self}"}, {"FILEENDPOINT", "{self}/vlt/file"}, {"XMLDBENDPOINT", "{self}/vlt/xmldb"}};
    if (cgi) {
        s.settings.push_back({"UPLOADENDPOINT", "{self}/veltrane-bin/upload"});
        s.settings.push_back({"DOWNLOADENDPOINT", "{self}/veltrane-bin/download"});
    }
    s.methods = "1;UploadFileZipped;DownloadFileZipped;CGIAllowChunkedUpload";
    return s;
}

// A sink for the reference's raw posts and for the CGI uploads (the stand-in's own upload endpoint
// reads the session from a form field, which the file client sends in its session header instead).
std::optional<standin::HttpAnswer> sink(const standin::HttpRequest& request) {
    if (request.path == "/sink" || request.path == "/veltrane-bin/upload") {
        return standin::HttpAnswer{200, "ok", "text/plain"};
    }
    return std::nullopt;
}

Measure referenceDownload(standin::StandIn& server) {
    return measure([&] {
        CHttp http;
        const std::u16string url = server.wideUrl("/veltrane-bin/download?filename=big.bin&SID=") + wide(kSession);
        if (!http.Open(url.c_str())) {
            throw std::runtime_error("the reference download was refused");
        }
        static char piece[8192];
        while (http.Read(piece, sizeof piece) > 0) {
        }
    });
}

Measure referenceUpload(standin::StandIn& server, const std::string& bytes) {
    return measure([&] {
        CHttp http;
        http.OpenConnect(server.wideUrl("/sink").c_str(), CHttp::VerbPost, static_cast<std::int64_t>(bytes.size()),
                         CHttp::FormRaw);
        for (std::size_t at = 0; at < bytes.size(); at += 102400) {
            http.Write(bytes.data() + at, static_cast<std::uint32_t>(std::min<std::size_t>(102400, bytes.size() - at)));
        }
        http.CheckResponseHeader(60000, false);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        kSize = static_cast<std::size_t>(std::strtoul(argv[1], nullptr, 10)) << 20;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        char folderName[] = "/tmp/FileSoapBench.XXXXXX";
        if (mkdtemp(folderName) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        const std::filesystem::path folder(folderName);
        const std::string bytes = content();
        const std::string local = (folder / "big.bin").string();
        std::ofstream(local, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const std::string downloaded = (folder / "down.bin").string();

        for (const bool cgi : {false, true}) {
            standin::Scenario s = scenario(cgi);
            s.files["big.bin"] = bytes;
            standin::StandIn server(s, sink, false);
            CFileSoap file(server.wideUrl("/vlt/file").c_str(), wide(kSession).c_str(),
                           server.wideUrl("/vlt/locator").c_str());
            int type = 0;
            file.GetFileInfo(u"big.bin", type);  // reads the method list before the clock runs
            const Measure up = measure([&] { file.Upload(wide(local).c_str(), u"up.bin", nullptr); });
            const Measure down = measure([&] {
                if (cgi) {
                    file.DownloadFile(u"big.bin", wide(downloaded).c_str(), nullptr);
                } else {
                    kestrel::Array<unsigned char> received;
                    file.DownloadFile(u"big.bin", received, nullptr);
                }
            });
            report(cgi ? "CGI upload" : "SOAP upload (zipped chunks)", up, referenceUpload(server, bytes));
            report(cgi ? "CGI download into a file" : "SOAP download (zipped)", down, referenceDownload(server));
        }
        std::filesystem::remove_all(folder);
    } catch (kestrel::Exception& e) {
        std::fprintf(stderr, "FileSoapBench: %s\n", e.getCharErrorMessageBlock("\n"));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "FileSoapBench: %s\n", e.what());
        return 1;
    }
    return 0;
}
