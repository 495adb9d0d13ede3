// The dispatcher's own readers of a request under failing allocations: the command line split into
// program and arguments, the server's address, the destinations of a download and the temporary
// files of a job. Whichever allocation fails, each pass ends in a clean error and keeps nothing.
// (The property-list reader that opens every request is a library of its own.)
#include <fstream>

#include "connection/tests/DispatcherFixture.h"
#include "connection/model/ServerOrigin.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

namespace dispatchertest {
namespace {

// The protected steps of a request, open to the loop.
class Steps : public CClientComponentDispatcher {
public:
    using CClientComponentDispatcher::ExpandDestinations;
    using CClientComponentDispatcher::GenerateTemporaryFilenames;
};

TEST(ClientComponentAllocations, TheCommandLineAndTheServersAddress) {
    const std::uint64_t made = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        kestrel::WideString first, rest;
        run([&] {
            CClientComponentDispatcher::IsolateFirstElement(u"  \"/opt/my tools/prog\" -x \"a b\" c", first, rest);
            CClientComponentDispatcher::SplitWords(rest.c_str());
            const CServerOrigin origin(u"http://server.example:8080/vlt/runner");
            origin.IsOriginOf(u"http://server.example:8080/files/a.txt");
        });
    });
    EXPECT_GT(made, 1u);
}

TEST_F(DispatcherTest, DownloadDestinationsAndTemporaryFilesUnderFailingAllocations) {
    const std::string folder = m_temp.pathOf("into");
    fs::create_directories(folder);
    const std::vector<std::u16string> sourceTexts = {u"http://server.example/files/a.txt",
                                                     u"http://server.example/files/b.txt",
                                                     u"http://server.example/files/c.txt"};
    const std::u16string into = widen(folder);
    const std::u16string single = widen(m_temp.pathOf("single.txt"));
    const std::uint64_t made = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        kestrel::Array<kestrel::WideString> sources;
        kestrel::Array<kestrel::WideString> destinations;
        kestrel::Array<kestrel::WideString> paths;
        kestrel::Array<int> expanded;
        run([&] {
            for (const std::u16string& source : sourceTexts) {
                sources.add(kestrel::WideString(source.c_str()));
            }
            destinations.add(kestrel::WideString(into.c_str()));
            destinations.add(kestrel::WideString(single.c_str()));
            expanded.add(2);
            expanded.add(-1);
            Steps::ExpandDestinations(sources, destinations, expanded);
            Steps::GenerateTemporaryFilenames(2, u"ann", u"J1", u".tmp", paths);
        });
    });
    EXPECT_GT(made, 10u);
}

}  // namespace
}  // namespace dispatchertest
