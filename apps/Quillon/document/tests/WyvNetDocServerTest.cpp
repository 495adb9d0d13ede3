// Tests of the protocol document against the stand-in: protocols read from addresses (the session
// goes to the connection's own server only) and the job pools released when a window closes.
#include <fstream>
#include <sstream>

#include <QtWidgets/QApplication>

#include "document/tests/DocumentFixture.h"
#include "connection/model/RemoteSoapHolder.h"
#include "Farwire2/LocatorSoap.h"

namespace DocumentTest {
namespace {

std::string fixtureText(const char* name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WyvNetDocServer : public DocumentFixture {
protected:
    // The login comes in the constructor, which runs before SetUp loads the server settings.
    // EXPECT_TRUE is used because an ASSERT macro returns from its function, which a constructor
    // does not allow.
    WyvNetDocServer() {
        const RemoteLocatorHolder locator(services.connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
    }
    void SetUp() override { services.connection->LoadServerSettings(); }

    // Null stands both for an open that gave no document and for a document of another class, so
    // callers assert on the result before using it.
    CWyvNetDoc* openAddress(const std::string& address) {
        return dynamic_cast<CWyvNetDoc*>(
            protocols().OpenDocumentFile(appframe::OpenRequest::url(QString::fromStdString(address)), true));
    }
    // Returns a copy taken under the lock, so a test can read the list without holding it. It must
    // not be called while the caller holds stateLock(): a std::mutex cannot be locked twice by one
    // thread.
    std::vector<standin::Fetch> fetches() {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        return services.server.scenario().fetches;
    }
};

TEST_F(WyvNetDocServer, AnAddressOnTheOwnServerIsReadWithTheSession) {
    {
        // The inner block ends the lock before the address is opened and before fetches() takes
        // the same mutex.
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().addresses["/files/Demo.qnxml"] = fixtureText("Demo.qnxml");
    }
    CWyvNetDoc* doc = openAddress(services.server.url("/files/Demo.qnxml"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetNodeMap().getCount(), 4u);
    EXPECT_EQ(doc->title(), "Demo");
    // An assertion, since the next line indexes the first entry; it also rules out a second read
    // of the address.
    ASSERT_EQ(fetches().size(), 1u);
    EXPECT_EQ(fetches()[0].session, "S-1");
}

TEST_F(WyvNetDocServer, AnAddressOfAnotherHostIsReadWithoutTheSession) {
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().addresses["/files/Demo.qnxml"] = fixtureText("Demo.qnxml");
    }
    // The same stand-in under another host name is another origin.
    const std::string other = "http://localhost:" + std::to_string(services.server.port()) + "/files/Demo.qnxml";
    // Port and path are the own server's, so the host name alone makes the difference. The
    // document must still open: only the session is held back, not the read.
    CWyvNetDoc* doc = openAddress(other);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(fetches().size(), 1u);
    EXPECT_EQ(fetches()[0].session, "") << "another host never gets the session";
}

TEST_F(WyvNetDocServer, ClosingAPoolableWindowReleasesTheJobsPools) {
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().replies["ReleasePools"] =
            "<vlt:ReleasePoolsResponse><response>1</response></vlt:ReleasePoolsResponse>";
    }
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    // The mark is set on the root's component; the test below leaves it out and expects no
    // release.
    setText(doc->GetRootNode()->GetComponentInfo(), VLT_Poolable, u"true");
    services.job = u"J17";
    // Kept in a named string so that the pointer from c_str() stays valid while the window closes.
    const std::u16string runner = services.server.wideUrl("/vlt/runner");
    services.runnerEndpoint = runner.c_str();
    doc->views().front()->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_TRUE(area.frames().isEmpty());
    // The echoes of all the release requests are joined, so the checks hold whether the two names
    // arrive in one request or in several.
    std::string echo;
    for (const standin::HttpRequest& request : services.server.requests()) {
        if (request.operation == "ReleasePools") {
            echo += request.echo;
        }
    }
    // The angle brackets pin the whole element text: a plain search for J17 would also be met by
    // J17_cj.
    EXPECT_NE(echo.find(">J17<"), std::string::npos) << echo;
    EXPECT_NE(echo.find(">J17_cj<"), std::string::npos) << echo;
}

TEST_F(WyvNetDocServer, ClosingAWindowThatIsNotPoolableReleasesNothing) {
    CWyvNetDoc* doc = newDocument();
    // A job is set here as well, so a missing job cannot be the reason that nothing is released.
    services.job = u"J18";
    doc->views().front()->parentWidget()->close();
    QApplication::processEvents();
    for (const standin::HttpRequest& request : services.server.requests()) {
        EXPECT_NE(request.operation, "ReleasePools");
    }
}

}  // namespace
}  // namespace DocumentTest
