// zqSSL beside bare OpenSSL: the MD5 digest of 1 GB in 1 KB and 64 KB pieces through zqHash (made by
// its tag) against EVP_DigestUpdate, and 100 MB sent through CSslSocket against SSL_write on a plain
// socket, both to the loopback TLS server of the tests. Its own main prints the ratios.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "RatioReporter.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iHash.h"
#include "kestrel/iSocket.h"
#include "zqSSLTestSupport/TlsLoopbackServer.h"

namespace {

// 1,073,741,824 bytes, a multiple of both piece sizes, so the loops digest exactly this much:
// 1,048,576 pieces of 1 KB or 16,384 of 64 KB.
constexpr std::size_t kDigestBytes = 1ULL << 30;
// 104,857,600 bytes, exactly 1,600 pieces of kStreamPiece.
constexpr std::size_t kStreamBytes = 100ULL << 20;
// Must not exceed the buffer that pieces() returns, because each send reads this many bytes from
// its start.
constexpr std::size_t kStreamPiece = 64 * 1024;
const std::string kData = ZQSSL_TEST_DATA;

// 64 KB of varied bytes; a piece of any size up to that is its beginning.
const std::vector<unsigned char>& pieces() {
    // Filled on first use and then shared by all four benchmarks, which fetch it before their
    // timed loops.
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> made(64 * 1024);
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i] = static_cast<unsigned char>(i * 31 + 7);
        }
        return made;
    }();
    return bytes;
}

void BM_Md5ZqHash(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_zqHashClassTag));
    // The interface is taken while made still holds the object; made lets go only afterwards,
    // which leaves hash holding it through the loop.
    const kestrel::Ptr<kestrel::iHash> hash(static_cast<kestrel::iHash*>(made->getAs(kestrel::iHash::Tag())));
    made.release();
    hash->SetAlgorithm(kestrel::Hash_MD5);
    const unsigned char* bytes = pieces().data();
    for (auto _ : state) {
        // The same piece is fed again and again, so the time goes into digesting rather than into
        // fetching a gigabyte from memory.
        for (std::size_t done = 0; done < kDigestBytes; done += size) {
            hash->AddBytes(bytes, size);
        }
        kestrel::NarrowString digest;
        hash->Finish(digest, false);
        benchmark::DoNotOptimize(digest.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDigestBytes));
}
// The argument and the iteration count become part of the benchmark's reported name, which
// printRatios spells out; change them together.
BENCHMARK(BM_Md5ZqHash)->Arg(1024)->Arg(64 * 1024)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Md5Evp(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const unsigned char* bytes = pieces().data();
    for (auto _ : state) {
        // Starts a new digest in the reused context; it is needed in each round because
        // EVP_DigestFinal_ex ends the previous one.
        EVP_DigestInit_ex(context, EVP_md5(), nullptr);
        for (std::size_t done = 0; done < kDigestBytes; done += size) {
            EVP_DigestUpdate(context, bytes, size);
        }
        // Sized for the longest digest OpenSSL supports; MD5 fills 16 bytes of it.
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context, digest, &length);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(context);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDigestBytes));
}
BENCHMARK(BM_Md5Evp)->Arg(1024)->Arg(64 * 1024)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StreamSslSocket(benchmark::State& state) {
    zqssltest::TlsLoopbackServer server(zqssltest::TlsLoopbackServer::Mode::Sink, kData + "/server.pem",
                                        kData + "/server.key");
    const unsigned char* bytes = pieces().data();
    for (auto _ : state) {
        // A new socket object and connection per round, so the handshake is part of the time, as
        // it is in the bare version.
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kSslSocketClassTag));
        const kestrel::Ptr<kestrel::iSimpleSocket> socket(
            static_cast<kestrel::iSimpleSocket*>(made->getAs(kestrel::iSimpleSocket::Tag())));
        made.release();
        if (!socket->connectToHost(kestrel::NarrowString("localhost"), server.port(), 5000)) {
            state.SkipWithError("no TLS connection");
            return;
        }
        for (std::size_t done = 0; done < kStreamBytes; done += kStreamPiece) {
            socket->sendSocket(reinterpret_cast<const char*>(bytes), static_cast<int>(kStreamPiece), 10000);
        }
        socket->closeSocket();
        benchmark::DoNotOptimize(server.records().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStreamBytes));
}
// Wall-clock time, because waiting on the socket costs this thread no processor time and would
// otherwise go uncounted.
BENCHMARK(BM_StreamSslSocket)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_StreamBareOpenSsl(benchmark::State& state) {
    zqssltest::TlsLoopbackServer server(zqssltest::TlsLoopbackServer::Mode::Sink, kData + "/server.pem",
                                        kData + "/server.key");
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    // With peer verification on, the handshake fails unless the server's certificate chains to
    // ca.pem, so the reference also pays for the certificate check.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_load_verify_locations(context, (kData + "/ca.pem").c_str(), nullptr);
    const unsigned char* bytes = pieces().data();
    for (auto _ : state) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        // Has to precede SSL_connect, since the name is compared with the certificate during the
        // handshake.
        SSL_set1_host(ssl, "localhost");
        // Only 1 means success; 0 and negative results are both failures. A TCP connection that
        // was not made also shows up here.
        if (SSL_connect(ssl) != 1) {
            state.SkipWithError("no TLS connection");
            return;
        }
        for (std::size_t done = 0; done < kStreamBytes; done += kStreamPiece) {
            // TLS records hold at most 16 KB of data, so each 64 KB call becomes at least four
            // records. On this blocking socket a successful call returns once the whole piece is
            // written.
            SSL_write(ssl, bytes, static_cast<int>(kStreamPiece));
        }
        SSL_shutdown(ssl);
        // Does not close the descriptor, which SSL_set_fd leaves to the caller; hence the separate
        // close.
        SSL_free(ssl);
        ::close(fd);
        benchmark::DoNotOptimize(server.records().size());
    }
    SSL_CTX_free(context);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStreamBytes));
}
BENCHMARK(BM_StreamBareOpenSsl)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Prints a row only if both names are found. Values arrive in seconds and are shown in
// milliseconds: 1.5 and 1.2 give 1500.0 / 1200.0 = 1.25x.
void printRatio(const bench::RatioReporter& reporter, const char* what, const char* mine, const char* plain) {
    const auto a = reporter.value(mine);
    const auto b = reporter.value(plain);
    if (a && b) {
        std::printf("%-24s %9.1f / %9.1f = %5.2fx\n", what, *a * 1e3, *b * 1e3, *a / *b);
        bench::timeRow(std::string("zqSSL ") + what + " / bare OpenSSL", *a, *b, "");
    }
}

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nzqSSL / bare OpenSSL (ms)\n");
    // These must be the full names the library builds: function, argument, iterations and, with
    // UseRealTime, real_time. A name that does not match drops its row without a message.
    printRatio(reporter, "MD5 1 GB, 1 KB pieces", "BM_Md5ZqHash/1024/iterations:2", "BM_Md5Evp/1024/iterations:2");
    printRatio(reporter, "MD5 1 GB, 64 KB pieces", "BM_Md5ZqHash/65536/iterations:2", "BM_Md5Evp/65536/iterations:2");
    printRatio(reporter, "100 MB over TLS", "BM_StreamSslSocket/iterations:3/real_time",
               "BM_StreamBareOpenSsl/iterations:3/real_time");
}

}  // namespace

int main(int argc, char** argv) {
    // The socket verifies the loopback server against the tests' authority.
    ::setenv("SSL_CERT_FILE", (kData + "/ca.pem").c_str(), 1);
    // The variable is set before the run because OpenSSL consults it when a context loads its
    // default trust paths. The bare benchmark does not depend on it, as it names ca.pem itself.
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
