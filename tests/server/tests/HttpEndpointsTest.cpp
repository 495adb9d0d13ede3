// The stand-in's HTTP endpoints: the login session, the CGI download and upload, each refusing an
// unknown session; and a test's own handler before them.
#include <gtest/gtest.h>
#include <zlib.h>

#include "RawHttp.h"
#include "StandIn/StandIn.h"

namespace standintest {
namespace {

// Two users give two sessions, S1 first and S2 second, so a test can tell the default session from
// one picked by a header. The username "a<b" of S2 is there to show that markup characters are
// escaped in answers.
standin::Scenario sessionScenario() {
    return standin::readScenario(R"({
        "users": [{"name": "u", "password": "p", "session": "S1",
                   "properties": {"key": "S1", "username": "u", "SPNEGO": "false"}},
                  {"name": "v", "password": "q", "session": "S2", "properties": {"key": "S2", "username": "a<b"}}],
        "files": {"data/a.txt": "hello"}
    })");
}

// Sends one GET and returns the raw answer, which statusOf and bodyOf take apart. Text passed in
// headers must end in CRLF, because the blank line that closes the header block follows it
// directly.
std::string get(const standin::StandIn& server, const std::string& target, const std::string& headers = "") {
    return exchangeBytes(server.port(), "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n");
}

// Without a session header the first user's session answers, and its properties come in the order
// the scenario lists them.
TEST(StandInHttp, TheCurrentSessionIsAPropertyList) {
    standin::StandIn server(sessionScenario());
    const std::string first = get(server, "/security/sessions/current?$format=xml&$clienttype=T");
    EXPECT_EQ(statusOf(first), 200);
    EXPECT_EQ(bodyOf(first),
              "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:propval name=\"key\">S1</vlt:propval>"
              "<vlt:propval name=\"username\">u</vlt:propval><vlt:propval name=\"SPNEGO\">false</vlt:propval>"
              "</vlt:proplist></vlt:data>");
    // The session header picks S2 over the default.
    const std::string named = get(server, "/security/sessions/current?$format=xml", "X-Kestrel-Session: S2\r\n");
    EXPECT_NE(bodyOf(named).find("<vlt:propval name=\"username\">a&lt;b</vlt:propval>"), std::string::npos);
    // A named session that does not exist is refused with 401 and does not fall back to S1.
    EXPECT_EQ(statusOf(get(server, "/security/sessions/current?$format=xml", "X-Kestrel-Session: S9\r\n")), 401);
}

// The query value data%2Fa.txt has to be decoded to data/a.txt before the lookup. The file comes
// back as plain text here although the query says compress=1.
TEST(StandInHttp, TheCgiDownloadNeedsAKnownSession) {
    standin::StandIn server(sessionScenario());
    const std::string answer = get(server, "/cgi-bin/download?filename=data%2Fa.txt&SID=S1&compress=1");
    EXPECT_EQ(statusOf(answer), 200);
    EXPECT_EQ(bodyOf(answer), "hello");
    // The two refusals differ: an unknown session gives 401 for a file that exists, and a known
    // session gives 404 for a file that does not.
    EXPECT_EQ(statusOf(get(server, "/cgi-bin/download?filename=data%2Fa.txt&SID=bad&compress=1")), 401);
    EXPECT_EQ(statusOf(get(server, "/cgi-bin/download?filename=none&SID=S1&compress=1")), 404);
}

// Packs bytes in zlib framing. compressBound gives the worst-case size for the buffer, and
// compress then overwrites size with the length it really used.
std::string deflated(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
             static_cast<uLong>(bytes.size()));
    // Without this cut the unused rest of the buffer would travel as zero bytes after the stream.
    out.resize(size);
    return out;
}

// Builds the upload body with the parts FileName, SID, jobid and file. The delimiter is "--" plus
// the boundary XyZ that postForm announces, so the two must change together; the last delimiter
// carries a further "--" to end the form.
std::string form(const std::string& session, const std::string& file) {
    const std::string b = "--XyZ";
    return b + "\r\nContent-Disposition: form-data; name=\"FileName\"\r\n\r\nup/b.bin\r\n" + b +
           "\r\nContent-Disposition: form-data; name=\"SID\"\r\n\r\n" + session + "\r\n" + b +
           "\r\nContent-Disposition: form-data; name=\"jobid\"\r\n\r\nJ1\r\n" + b +
           "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"b.bin\"\r\nContent-Type: "
           "application/octet-stream\r\nContent-Encoding: deflate\r\n\r\n" + file + "\r\n" + b + "--\r\n";
}

// Content-Length is taken from the string's size, so zero bytes inside a compressed file are
// counted and sent. An extraHeader must bring its own CRLF.
std::string postForm(const standin::StandIn& server, const std::string& body, const std::string& extraHeader = "") {
    return exchangeBytes(server.port(), "POST /cgi-bin/upload HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeader +
                                            "Content-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: " +
                                            std::to_string(body.size()) + "\r\n\r\n" + body);
}

TEST(StandInHttp, TheCgiUploadStoresTheInflatedFile) {
    standin::StandIn server(sessionScenario());
    const std::string bytes(70000, 'q');
    EXPECT_EQ(statusOf(postForm(server, form("S1", deflated(bytes)))), 200);
    // The path is /x and not the download script's, so here the filename and SID parameters alone
    // lead to the stored file.
    EXPECT_EQ(statusOf(get(server, "/x?filename=up/b.bin&SID=S1")), 200);
    EXPECT_EQ(bodyOf(get(server, "/x?filename=up/b.bin&SID=S1")), bytes);
    // A bad session is refused even with a sound file (401), and a sound session does not help a
    // damaged file (400).
    EXPECT_EQ(statusOf(postForm(server, form("bad", deflated(bytes)))), 401);
    EXPECT_EQ(statusOf(postForm(server, form("S1", "not deflate"))), 400);
    // A client uploading through its file context names its session in the session header.
    EXPECT_EQ(statusOf(postForm(server, form("", deflated(bytes)), "X-Kestrel-Session: S1\r\n")), 200);
    EXPECT_EQ(statusOf(postForm(server, form("", deflated(bytes)), "X-Kestrel-Session: bad\r\n")), 401);
    // Forms cut short or with bare header lines are refused, never taken down the stand-in.
    for (const char* body : {"--XyZ\r\nContent-Type:", "--XyZ"}) {
        EXPECT_EQ(statusOf(postForm(server, body)), 400) << body;
    }
    // A bare header line is read as empty; the form then lacks its session.
    EXPECT_EQ(statusOf(postForm(server, "--XyZ\r\nContent-Type:\r\n\r\nabc")), 401);
}

TEST(StandInHttp, TheTestsHandlerComesFirstAndMayPass) {
    standin::StandIn server(sessionScenario(), [](const standin::HttpRequest& request) -> std::optional<standin::HttpAnswer> {
        if (request.path == "/scheduler/tasks") {
            return standin::HttpAnswer{200, "<tasks/>"};
        }
        return std::nullopt;
    });
    EXPECT_EQ(bodyOf(get(server, "/scheduler/tasks")), "<tasks/>");
    EXPECT_EQ(statusOf(get(server, "/security/sessions/current?$format=xml")), 200);
    EXPECT_EQ(statusOf(get(server, "/nothing")), 404);
    // The log counts the request the handler answered, the one an endpoint served and the one that
    // ended in 404.
    EXPECT_EQ(server.requests().size(), 3u);
}

// Requests whose header or body passes the caps, or whose sizes are not numbers, are closed
// without an answer; the stand-in goes on.
TEST(StandInHttp, OversizedAndMalformedRequestsAreClosed) {
    standin::Limits limits;
    // The caps are set low enough for short requests to pass them: the first case has a target of
    // about 2000 bytes against 1024, the second a body of 5000 against 4096.
    limits.header = 1024;
    limits.body = 4096;
    standin::StandIn server(sessionScenario(), nullptr, true, limits);
    const std::string cases[] = {
        "GET /" + std::string(2000, 'a') + " HTTP/1.1\r\n\r\n",
        "POST /x HTTP/1.1\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'b'),
        "POST /x HTTP/1.1\r\nContent-Length: 12x\r\n\r\n",
        "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
        "GET\r\n\r\n",
    };
    for (const std::string& request : cases) {
        // An empty string means the connection closed without a single byte of answer, not even an
        // error status.
        EXPECT_EQ(exchangeBytes(server.port(), request), "") << request.substr(0, 40);
    }
    EXPECT_EQ(statusOf(get(server, "/security/sessions/current?$format=xml")), 200);
}

TEST(StandInHttp, TheRecordViewPageShowsTheValuesItWasGiven) {
    standin::StandIn server(standin::Scenario{});
    // The %26 must be decoded only after the query is split at "&", or the user would end at
    // "ann". The page then escapes the decoded "&" again as "&amp;".
    const std::string answer =
        get(server, "/checkpt/recview.htm?user=ann%26co&jobid=J1&cacheid=JobError_DR&compattr=unused;2;0:0;"
                    "&displayattr=1;2;10;1;;1");
    EXPECT_EQ(statusOf(answer), 200);
    EXPECT_NE(bodyOf(answer).find("<td id=\"user\">ann&amp;co</td>"), std::string::npos) << bodyOf(answer);
    EXPECT_NE(bodyOf(answer).find("<td id=\"compattr\">unused;2;0:0;</td>"), std::string::npos);
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().back().path, "/checkpt/recview.htm") << "the request log keeps it";
}

// The message parameter holds a kind and a text parted by a semicolon: "msg_error;No%20data"
// becomes the class msg_error and the text "No data". The query also starts with a bare "&", which
// must do no harm.
TEST(StandInHttp, TheRecordViewPageShowsAStateMessageOfItsKind) {
    standin::StandIn server(standin::Scenario{});
    const std::string answer = get(server, "/checkpt/recview.htm?&message=msg_error;No%20data&clientbuild=finalrelease");
    EXPECT_NE(bodyOf(answer).find("<p id=\"message\" class=\"msg_error\">No data</p>"), std::string::npos) << bodyOf(answer);
}

// The designer calls these functions of a loaded page, and a page without one of them fails the
// call; the page tells the designer once it has loaded.
TEST(StandInHttp, TheRecordViewPageHasThePageFunctionsTheDesignerCallsAndSaysWhenItLoaded) {
    standin::StandIn server(standin::Scenario{});
    const std::string page = bodyOf(get(server, "/checkpt/recview.htm?user=u&jobid=J1"));
    const char* const expected[] = {
        "function win_showMessage(kind, text)",
        "function win_setTitle(title)",
        "function win_reloadData(query)",
        "function win_restoreDisplay(attributes, text, extra)",
        "window.addEventListener('load', function () { if (window.qnExternal) { qnExternal.DoLink('FormLoaded'); } });",
        "<p id=\"restored\"></p>",
    };
    // The page is only searched for these exact texts and no script is run, so even a change of
    // spacing or of a parameter name in the page fails the test.
    for (const char* text : expected) {
        EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    }
}

}  // namespace
}  // namespace standintest
