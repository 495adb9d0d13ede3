// Tests of the client file transfers against the stand-in: downloads from the server's addresses
// into folders and files, the session header that only the job's server receives, the checks of
// the destinations, and uploads of files and patterns into the job's run directory.
#include <fstream>
#include <sstream>

#include "connection/model/ClientComponentProperties.h"
#include "connection/tests/DispatcherFixture.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/StringArrayValue.h"

namespace dispatchertest {
namespace {

kestrel::StringArrayValue textsValue(const std::vector<std::string>& texts) {
    kestrel::StringArrayValue value;
    for (const std::string& text : texts) {
        value.add(widen(text).c_str());
    }
    return value;
}

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ClientDownloads : public DispatcherTest {
protected:
    ClientDownloads() {
        scenario.addresses = {{"/files/a.txt", "alpha"}, {"/files/b.txt", "beta"}, {"/files/c.txt", "gamma"}};
    }
    Properties download(const std::vector<std::string>& sources, const std::vector<std::string>& destinations,
                        std::initializer_list<int> expanded) {
        if (!server) {
            start();
        }
        Properties request = component();
        request->define(u"DownloadToClient", u"", 0);
        request->define(u"Source", textsValue(sources), 0);
        request->define(u"Destination", textsValue(destinations), 0);
        kestrel::Array<int> counts;
        for (const int n : expanded) {
            counts.add(n);
        }
        request->define(u"Expanded", kestrel::IntegerArrayValue(counts), 0);
        return request;
    }
    std::string address(const std::string& name) { return server->url("/files/" + name); }
};

TEST_F(ClientDownloads, ThreeServerFilesGoIntoOneFolderUnderTheirNamesWithTheSession) {
    start();
    const std::string folder = m_temp.pathOf("into");
    fs::create_directories(folder);
    EXPECT_EQ(serve(*download({address("a.txt"), address("b.txt"), address("c.txt")}, {folder}, {3})), 1);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(contentOf(folder + "/a.txt"), "alpha");
    EXPECT_EQ(contentOf(folder + "/b.txt"), "beta");
    EXPECT_EQ(contentOf(folder + "/c.txt"), "gamma");
    const auto seen = fetches(*server);
    ASSERT_EQ(seen.size(), 3u);
    for (const standin::Fetch& fetch : seen) {
        EXPECT_EQ(fetch.session, "S1") << fetch.path;
    }
}

// The session belongs to the job's server: another server (another port of the same host) gets
// the download without it.
TEST_F(ClientDownloads, TheSessionHeaderGoesToNoOtherServer) {
    standin::Scenario other;
    other.addresses = {{"/files/x.txt", "elsewhere"}};
    standin::StandIn elsewhere(other);
    start();
    const std::string target = m_temp.pathOf("x.txt");
    EXPECT_EQ(serve(*download({elsewhere.url("/files/x.txt"), address("a.txt")}, {target, m_temp.pathOf("a.txt")},
                              {-1, -1})),
              1);
    EXPECT_EQ(contentOf(target), "elsewhere");
    ASSERT_EQ(fetches(elsewhere).size(), 1u);
    EXPECT_EQ(fetches(elsewhere)[0].session, "");
    ASSERT_EQ(fetches(*server).size(), 1u);
    EXPECT_EQ(fetches(*server)[0].session, "S1");
    for (const standin::HttpRequest& request : elsewhere.requests()) {
        EXPECT_EQ(request.header("X-Kestrel-Session"), "");
    }
}

TEST_F(ClientDownloads, ANewDestinationEndingInASeparatorBecomesAFolder) {
    start();
    const std::string folder = m_temp.pathOf("new/deeper") + "/";
    EXPECT_EQ(serve(*download({address("b.txt")}, {folder}, {-1})), 1);
    EXPECT_TRUE(fs::is_directory(m_temp.pathOf("new/deeper")));
    EXPECT_EQ(contentOf(folder + "b.txt"), "beta");
    // Without the separator the new destination is the file itself, its folders made.
    const std::string file = m_temp.pathOf("made/here.txt");
    EXPECT_EQ(serve(*download({address("c.txt")}, {file}, {-1})), 1);
    EXPECT_EQ(contentOf(file), "gamma");
}

TEST_F(ClientDownloads, DestinationsThatCannotTakeTheSourcesFail) {
    start();
    const std::string existing = m_temp.pathOf("existing.txt");
    std::ofstream(existing) << "keep";
    const struct {
        std::vector<std::string> sources;
        std::vector<std::string> destinations;
        std::initializer_list<int> expanded;
        std::string error;
    } cases[] = {
        {{"a.txt", "b.txt"}, {existing}, {-1, -1},
         "Chosen destination is an existing file. Specifying multiple sources requires specifying multiple "
         "destinations or a single destination directory."},
        {{"a.txt", "b.txt"}, {existing}, {2},
         "Chosen destination is an existing file. Specifying multiple sources requires specifying multiple "
         "destinations or a single destination directory."},
        {{"a.txt"}, {"a*"}, {-1}, "Destination 'a*' cannot contain wildcards (* or ?)"},
        {{"a.txt"}, {m_temp.pathOf("b?")}, {-1}, "Destination '" + m_temp.pathOf("b?") + "' cannot contain wildcards (* or ?)"},
        {{"a.txt"}, {"x"}, {-1}, "Client download path 'x' must be absolute"},
        {{"a.txt", "b.txt"}, {m_temp.pathOf("p.txt"), m_temp.pathOf("q.txt")}, {-1},
         "Destination '" + m_temp.pathOf("q.txt") + "' has no entry in the expanded list"},
        {{"a.txt", "b.txt", "c.txt"}, {m_temp.pathOf("one.txt"), m_temp.pathOf("two.txt")}, {-1, -1},
         "Number of sources must equal number of destinations or else destination must specify a directory on the client"},
        {{"/no/such/file"}, {m_temp.pathOf("z.txt")}, {-1}, "Unable to open source file '/no/such/file'"},
        {{}, {m_temp.pathOf("z.txt")}, {-1}, "No Sources defined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> sources;
        for (const std::string& source : c.sources) {
            sources.push_back(source[0] == '/' ? source : address(source));
        }
        EXPECT_EQ(serve(*download(sources, c.destinations, c.expanded)), 0);
        EXPECT_EQ(errorSent(), c.error);
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().jobDataPuts.clear();
    }
    EXPECT_EQ(contentOf(existing), "keep");
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST_F(ClientDownloads, ALocalSourceIsCopiedWithoutTheServer) {
    start();
    const std::string source = m_temp.pathOf("local.txt");
    std::ofstream(source) << "local";
    EXPECT_EQ(serve(*download({source}, {m_temp.pathOf("copy.txt")}, {-1})), 1);
    EXPECT_EQ(contentOf(m_temp.pathOf("copy.txt")), "local");
    EXPECT_TRUE(fetches(*server).empty());
}

TEST(ClientWildcards, StarsAndQuestionMarksMatchIgnoringTheCaseOfAToZ) {
    const struct {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    } cases[] = {
        {u"a.txt", u"*.txt", true},
        {u"b.TXT", u"*.txt", true},        // A-Z in either case
        {u"d.txt.bak", u"*.txt", false},   // the pattern's end must be the name's
        {u".hidden.txt", u"*.txt", true},  // a leading dot is a character like any other
        {u"ab", u"a?", true},
        {u"a", u"a?", false},
        {u"abc", u"a*b*c*", true},
        {u"", u"*", true},
        {u"x", u"", false},
        {u"É.txt", u"é.txt", false},  // only A-Z are folded
        // Many stars against a long name that fails at its end: answered at once, not by trying
        // every way the stars could split the name.
        {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         u"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clientcomponent::MatchesWildcard(c.name, c.pattern), c.matches)
            << narrow(c.name) << " " << narrow(c.pattern);
    }
}

class ClientUploads : public DispatcherTest {
protected:
    ClientUploads() {
        fs::create_directories(m_temp.pathOf("out"));
        for (const char* name : {"a.txt", "b.TXT", "c.log", "d.txt.bak"}) {
            std::ofstream(m_temp.pathOf(std::string("out/") + name)) << "content of " << name;
        }
        fs::create_directories(m_temp.pathOf("out/folder.txt"));
    }
    Properties upload(const std::vector<std::string>& sources, const std::vector<std::string>& destinations) {
        Properties request = component();
        request->define(u"UploadToServer", u"", 0);
        request->define(u"RunId", u"J1", 0);
        request->define(u"RunDirectory", u"/srv/jobs/J1", 0);
        request->define(u"Source", textsValue(sources), 0);
        request->define(u"Destination", textsValue(destinations), 0);
        return request;
    }
    // name -> run id of the uploads received.
    std::map<std::string, std::string> received() {
        std::map<std::string, std::string> out;
        for (const standin::Upload& upload : uploads()) {
            out[upload.name] = upload.job;
        }
        return out;
    }
};

TEST_F(ClientUploads, APatternToTheJobRootReachesTheRunDirectoryOnceAFileWithTheRunId) {
    for (const std::string destination : {"job:", " job:/ ", "/srv/jobs/J1/", "/SRV//jobs/J1"}) {
        SCOPED_TRACE(destination);
        if (server) {
            std::lock_guard<std::mutex> guard(server->stateLock());
            server->scenario().uploads.clear();
        }
        EXPECT_EQ(serve(*upload({m_temp.pathOf("out/*.txt")}, {destination})), 1);
        EXPECT_TRUE(sent().empty());
        const std::string runId = destination.find("job:") != std::string::npos ? "J1" : "";
        const std::map<std::string, std::string> expected = {{"/srv/jobs/J1/a.txt", runId},
                                                             {"/srv/jobs/J1/b.TXT", runId}};
        EXPECT_EQ(received(), expected);
        EXPECT_EQ(uploads().size(), 2u);
    }
    for (const standin::Upload& upload : uploads()) {
        EXPECT_EQ(upload.content, "content of " + fs::path(upload.name).filename().string());
    }
}

TEST_F(ClientUploads, PatternsGoOnlyToTheRunDirectory) {
    EXPECT_EQ(serve(*upload({m_temp.pathOf("out/*.txt")}, {"results"})), 0);
    EXPECT_EQ(errorSent(),
              "Destination 'results' for a list of sources may only be a list of filenames or the RunDirectory.");
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().jobDataPuts.clear();
    }
    // A pattern whose files are paired with destinations one by one: each must be the run directory.
    EXPECT_EQ(serve(*upload({m_temp.pathOf("out/*.txt")}, {"job:", "results"})), 0);
    const std::string error = errorSent();
    EXPECT_EQ(error.rfind("Destination 'results' linked to a wildcard source '" + m_temp.pathOf("out/"), 0), 0u)
        << error;
    EXPECT_NE(error.find("' may only be the RunDirectory."), std::string::npos) << error;
}

TEST_F(ClientUploads, MissingSourcesAreSkippedOrFailAsAsked) {
    const std::string missing = m_temp.pathOf("out/none.txt");
    Properties skip = upload({missing, m_temp.pathOf("out/a.txt")}, {"data/none.txt", "data/a.txt"});
    skip->define(u"IfFileMissing", u"Skip", 0);
    EXPECT_EQ(serve(*skip), 1);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(received(), (std::map<std::string, std::string>{{"data/a.txt", ""}}));

    for (const char16_t* mode : std::initializer_list<const char16_t*>{u"throw error", nullptr}) {
        Properties fail = upload({missing}, {"data/none.txt"});
        if (mode != nullptr) {
            fail->define(u"IfFileMissing", mode, 0);
        }
        EXPECT_EQ(serve(*fail), 0);
        EXPECT_EQ(errorSent(), "Could not find source '" + missing + "'");
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().jobDataPuts.clear();
    }
}

TEST_F(ClientUploads, ThreeSourcesAndThreeDestinationsArePairedAsTheyStand) {
    EXPECT_EQ(serve(*upload({m_temp.pathOf("out/a.txt"), m_temp.pathOf("out/b.TXT"), m_temp.pathOf("out/c.log")},
                            {"data/first", "data/second/", "job:third"})),
              1);
    EXPECT_TRUE(sent().empty());
    const std::map<std::string, std::string> expected = {
        {"data/first", ""}, {"data/second", ""}, {"job:third", "J1"}};
    EXPECT_EQ(received(), expected);
    std::lock_guard<std::mutex> guard(server->stateLock());
    EXPECT_EQ(server->scenario().files["data/second"], "content of b.TXT");
}

TEST_F(ClientUploads, ListsThatDoNotPairUpFail) {
    const struct {
        std::vector<std::string> sources;
        std::vector<std::string> destinations;
        std::string error;
    } cases[] = {
        {{"a.txt", "c.log"}, {"d1", "d2", "d3"},
         "Invalid source and destination specifications.  Sources and destinations must be equal or destination "
         "must be the RunDirectory"},
        {{"a.txt", "c.log"}, {"elsewhere"},
         "Destination 'elsewhere' for a list of sources may only be a list of filenames or the RunDirectory."},
        {{"*.none"}, {"job:"}, "Could not find source '" + m_temp.pathOf("out/*.none") + "'"},
        {{}, {"job:"}, "No sources to copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> sources;
        for (const std::string& source : c.sources) {
            sources.push_back(m_temp.pathOf("out/" + source));
        }
        EXPECT_EQ(serve(*upload(sources, c.destinations)), 0);
        EXPECT_EQ(errorSent(), c.error);
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().jobDataPuts.clear();
    }
    EXPECT_TRUE(uploads().empty());
}

TEST_F(ClientUploads, ARequestWithoutItsRequiredPropertiesIsRefused) {
    for (const char16_t* name : {u"RunId", u"Source", u"Destination", u"RunDirectory"}) {
        Properties request = upload({m_temp.pathOf("out/a.txt")}, {"job:"});
        request->remove(name);
        EXPECT_EQ(serve(*request), 0);
        EXPECT_EQ(errorSent(), "Client incompatible with server: Could not find " + narrow(name) +
                                   " parameter. Please upgrade your client to the latest version or contact HALCYRA "
                                   "Support for assistance.");
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().jobDataPuts.clear();
    }
}

}  // namespace
}  // namespace dispatchertest
