// The message layer on large messages: a LaunchJobFromXML request carrying 20 MB of protocol bytes,
// written counted (a measuring pass, then the message with its "Content-Length"), chunked and
// stored whole; and a reply of 100,000 name-value pairs read by its stub, beside a bare expat parse
// (no handlers) of the same bytes, with the ratios printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ExpatReference.h"
#include "Farwire2/MessageContext.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "soapH.h"

namespace {

// 20 << 20 is 20,971,520 bytes, which still fits the int that __size takes below.
constexpr int kProtocolBytes = 20 << 20;
// The reply's declared array size, the number of items built and the size checked after reading
// all come from this constant, so they cannot drift apart.
constexpr int kPairs = 100000;

// A transport that sends into nothing, counting, and answers with one reply.
struct Sink {
    // The whole HTTP message, header included. It must be set before the first call, since receive
    // serves straight from it.
    std::string reply;
    // The read position in reply. Each open sets it back to 0, so one stored reply can answer any
    // number of calls.
    std::size_t replied = 0;
    std::size_t sent = 0;

    // The callbacks are static and get only the soap context, so they reach their Sink through its
    // user pointer, which install sets. The Sink must stay at its address for as long as the
    // context makes calls.
    static Sink& of(soap* s) { return *static_cast<Sink*>(s->user); }
    // Host and port are ignored and no descriptor is made. The returned 1 << 20 (1,048,576) only
    // has to differ from the library's invalid socket value, and lies far above the descriptors a
    // process normally holds.
    static SOAP_SOCKET open(soap* s, const char*, const char*, int) {
        of(s).replied = 0;
        of(s).sent = 0;
        return 1 << 20;
    }
    // The bytes are dropped and success reported, so the time measured is that of building the
    // message, without any network.
    static int send(soap* s, const char*, std::size_t size) {
        of(s).sent += size;
        return SOAP_OK;
    }
    // Hands out the reply in pieces of at most the buffer's size. With 100 bytes left and a larger
    // buffer it copies 100, and the next call copies 0, which the library takes as the end of the
    // input.
    static std::size_t receive(soap* s, char* buffer, std::size_t size) {
        Sink& self = of(s);
        const std::size_t count = std::min(size, self.reply.size() - self.replied);
        std::memcpy(buffer, self.reply.data() + self.replied, count);
        self.replied += count;
        return count;
    }
    static int close(soap*) { return SOAP_OK; }

    // Sets user together with the callbacks, since open, send and receive all go through it.
    void install(soap* s) {
        s->user = this;
        s->fopen = &Sink::open;
        s->fsend = &Sink::send;
        s->frecv = &Sink::receive;
        s->fclose = &Sink::close;
    }
};

// Wraps a body fragment in an envelope and an HTTP header. The fragment may use the prefixes vlt
// and SOAP-ENC because the envelope declares them here.
std::string httpReply(const std::string& body) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:vlt=\"http://www.veltrane.com/soap\">"
        "<SOAP-ENV:Body>" +
        body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    // The length is taken from the finished XML alone, without the header, so a body of any size
    // gets a matching Content-Length.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(xml.size()) +
           "\r\n\r\n" + xml;
}

// The three launch benchmarks share this body and differ only in the output mode, so their ratios
// show the cost of the mode alone.
void launch(benchmark::State& state, soap_mode outputMode) {
    std::vector<unsigned char> bytes(kProtocolBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The cast keeps the low byte: 7, 138, then 269 - 256 = 13. As 131 is odd, each run of 256
        // bytes holds every byte value once.
        bytes[i] = static_cast<unsigned char>(i * 131 + 7);
    }
    struct soap context;
    Farwire2::prepareMessageContext(&context);
    soap_set_omode(&context, outputMode);
    Sink sink;
    sink.reply = httpReply("<vlt:LaunchJobFromXMLResponse><jobID>j1</jobID></vlt:LaunchJobFromXMLResponse>");
    sink.install(&context);
    xsd__base64Binary protocol;
    // Defaults come first; called after the next two lines, this would wipe the pointer and the
    // size again.
    protocol.soap_default(&context);
    // The message points into the vector without copying it. The vector keeps ownership and
    // outlives all the calls.
    protocol.__ptr = bytes.data();
    protocol.__size = static_cast<int>(bytes.size());
    char session[] = "s";
    for (auto _ : state) {
        // A returned string lives in the context's memory, which soap_end frees at the end of the
        // round, so each round starts with a fresh null pointer.
        char* jobID = nullptr;
        if (soap_call_vlt__LaunchJobFromXML(&context, nullptr, "", session, nullptr, &protocol, nullptr, jobID) !=
            SOAP_OK) {
            state.SkipWithError("the launch failed");
            break;
        }
        benchmark::DoNotOptimize(jobID);
        // Frees what this call allocated; without it the context's memory would grow with every
        // round.
        soap_end(&context);
    }
    // Counts the raw protocol bytes, not the longer base64 text or the envelope around it.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kProtocolBytes);
    // Class instances go first, then the remaining data of the context. A failed call breaks out
    // of the loop and so passes here too.
    soap_destroy(&context);
    soap_end(&context);
}

void BM_LaunchCounted(benchmark::State& state) { launch(state, SOAP_IO_DEFAULT); }
void BM_LaunchChunked(benchmark::State& state) { launch(state, SOAP_IO_CHUNK); }
void BM_LaunchStored(benchmark::State& state) { launch(state, SOAP_IO_STORE); }
BENCHMARK(BM_LaunchCounted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchChunked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchStored)->Unit(benchmark::kMillisecond);

// Built once, at the first call, and shared by the reading benchmark and the bare parse. Both call
// it before their timed loops, so building it is not measured.
const std::string& pairsReply() {
    static const std::string reply = [] {
        std::string body = "<vlt:GetJobResultsResponse><runResults SOAP-ENC:arrayType=\"vlt:NameValuePair[" +
                           std::to_string(kPairs) + "]\">";
        // Pair 42, for example, is named result42 and holds an array of one value, 42.
        for (int i = 0; i < kPairs; ++i) {
            const std::string n = std::to_string(i);
            body += "<item><name>result" + n + "</name><values SOAP-ENC:arrayType=\"xsd:string[1]\"><item>" + n +
                    "</item></values></item>";
        }
        return httpReply(body + "</runResults></vlt:GetJobResultsResponse>");
    }();
    return reply;
}

void BM_ReadPairs(benchmark::State& state) {
    struct soap context;
    Farwire2::prepareMessageContext(&context);
    Sink sink;
    sink.reply = pairsReply();
    sink.install(&context);
    char session[] = "s";
    char job[] = "j1";
    for (auto _ : state) {
        NameValuePairArray results;
        // The size is checked as well as the status, so that a reply read only in part cannot pass
        // as a fast one.
        if (soap_call_vlt__GetJobResults(&context, nullptr, "", session, job, &results) != SOAP_OK ||
            results.__size != kPairs) {
            state.SkipWithError("the reply did not read");
            break;
        }
        // Frees the pairs that results points to, within the timed loop, so the figure includes
        // releasing them.
        soap_destroy(&context);
        soap_end(&context);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(pairsReply().size()));
}
BENCHMARK(BM_ReadPairs)->Unit(benchmark::kMillisecond);

void BM_ExpatParsePairs(benchmark::State& state) {
    const std::string& reply = pairsReply();
    // The first blank line ends the header, and the 4 steps over its two line ends. With an
    // eight-digit Content-Length the header text is 65 characters, so find gives 65 and the XML
    // starts at 69.
    const std::size_t start = reply.find("\r\n\r\n") + 4;
    for (auto _ : state) {
        if (!bench::expatParses(reply.data() + start, reply.size() - start)) {
            state.SkipWithError("the reply does not parse");
            break;
        }
    }
    // Counts the header too, though it is not parsed, so that the byte total per round equals that
    // of BM_ReadPairs.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(reply.size()));
}
BENCHMARK(BM_ExpatParsePairs)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    const auto counted = reporter.value("BM_LaunchCounted");
    const auto chunked = reporter.value("BM_LaunchChunked");
    const auto stored = reporter.value("BM_LaunchStored");
    const auto read = reporter.value("BM_ReadPairs");
    const auto parse = reporter.value("BM_ExpatParsePairs");
    // Needs all three values, as chunked is the divisor for both others: 60 ms counted against 40
    // ms chunked prints 1.50.
    if (counted && chunked && stored) {
        std::printf("20 MB launch: counted %.2f and stored %.2f times chunked\n", *counted / *chunked,
                    *stored / *chunked);
        bench::timeRow("20 MB launch written counted / chunked", *counted, *chunked, "");
    }
    if (read && parse) {
        std::printf("%d pairs: reading takes %.2f times a bare expat parse of the same bytes\n", kPairs,
                    *read / *parse);
        bench::timeRow("reply of 100,000 pairs read / a bare expat parse", *read, *parse, "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
