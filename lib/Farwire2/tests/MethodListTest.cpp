// CSoapBase's method list: the server's list read once per endpoint, the reply's forms, and the
// wrapper's default list when the call fails.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Farwire2/SoapBase.h"
#include "StandIn/StandIn.h"
#include "soapH.h"

namespace {

// A wrapper whose method list is read as the service wrappers read theirs.
class ListingWrapper : public CSoapBase {
public:
    ListingWrapper(const char16_t* endpoint, const char16_t* session, const char16_t* locator)
        : CSoapBase(endpoint, session, locator, false) {
        InitializeSoapStruct(true, "wslocator.dll", true);
    }
    // The callback runs inside lockedFrame, which hands it the structure that the two-argument
    // overload of the base class needs.
    void ListMethods(MethodMap& methods) const override {
        lockedFrame([&](SoapUtils::SoapStruct& structure) { CSoapBase::ListMethods(methods, structure); });
    }
    // The map is cleared first, so the result holds just these two names whatever the caller
    // passed in. Login appears in none of the replies the tests set, so finding it means this list
    // was used and not the server's.
    void GetDefaultMethods(MethodMap& methods) const override {
        methods.clear();
        AddMethodToMap(u"ListMethods", methods);
        AddMethodToMap(u"Login", methods);
    }
    // Reads the keys held in m_methods at this moment and asks the server for nothing. It is
    // meaningful only after a call of IsMethodSupported has filled the map.
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (auto it = m_methods.begin(); it != m_methods.end(); ++it) {
            const char16_t* name = it->getKey().c_str();
            // Each 16-bit unit is narrowed to one char, which is right for ASCII method names and
            // nothing wider.
            out.emplace_back(std::string(name, name + std::char_traits<char16_t>::length(name)));
        }
        // Sorting makes the comparison independent of the map's order, so expected lists must be
        // written sorted, as in ListMethods before Login.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The stand-in serves the locator's settings and the method list the test sets.
class MethodListTest : public testing::Test {
protected:
    MethodListTest() : server(scenario()) {}

    static standin::Scenario scenario() {
        standin::Scenario s;
        s.users.push_back({"u", "p", "SID-1", {}});
        s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"}};
        return s;
    }

    // The reply is swapped under the server's state lock, so a test can change it between two
    // questions to the same wrapper.
    void setReply(const std::string& methods) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().methods = methods;
    }

    std::unique_ptr<ListingWrapper> wrapper(const char16_t* session = u"SID-1") {
        return std::make_unique<ListingWrapper>(server.wideUrl("/vlt/test").c_str(), session,
                                                server.wideUrl("/vlt/locator").c_str());
    }

    // Counts the requests to the wrapper's own path. Requests to /vlt/locator are left out, so the
    // number is that of the list calls.
    int calls() const {
        int n = 0;
        for (const standin::HttpRequest& r : server.requests()) {
            n += r.path == "/vlt/test" ? 1 : 0;
        }
        return n;
    }

    standin::StandIn server;
};

TEST_F(MethodListTest, TheReplyListsNamesOnlyAfterAFirstItemOfOne) {
    struct Case {
        const char* reply;
        std::vector<std::string> listed;
    };
    // The first item acts as a switch. With "0;A" the name is present but dropped, and "1" alone
    // switches the list on without naming a method.
    const Case cases[] = {
        {"1;GetEndpoint2;GetRolesMap", {"GetEndpoint2", "GetRolesMap"}},
        {"1;A;a", {"A"}},  // names are one without regard to case
        {"0;A", {}},
        {"", {}},
        {"1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        setReply(c.reply);
        auto w = wrapper();
        const std::string endpoint = w->GetSoapEndpoint();
        // The question has to come before listed(), because asking is what makes the wrapper read
        // the list.
        EXPECT_EQ(w->IsMethodSupported(u"GetRolesMap", endpoint.c_str()),
                  std::find(c.listed.begin(), c.listed.end(), "GetRolesMap") != c.listed.end());
        EXPECT_EQ(w->listed(), c.listed);
    }
}

TEST_F(MethodListTest, TheListIsReadOncePerEndpointWhateverItsLetterCase) {
    setReply("1;GetEndpoint2");
    auto w = wrapper();
    std::string endpoint = w->GetSoapEndpoint();
    EXPECT_TRUE(w->IsMethodSupported(u"getendpoint2", endpoint.c_str()));
    EXPECT_FALSE(w->IsMethodSupported(u"GetRolesMap", endpoint.c_str()));
    for (char& c : endpoint) {
        // toupper is undefined for negative values, hence the detour through unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(w->IsMethodSupported(u"GetEndpoint2", endpoint.c_str()));
    EXPECT_EQ(calls(), 1);
    // Another endpoint reads the list again.
    setReply("1;GetRolesMap");
    // This address differs from the wrapper's own, yet the second request is again counted at
    // /vlt/test. The argument decides whether the list is read anew, not where the request goes.
    EXPECT_TRUE(w->IsMethodSupported(u"GetRolesMap", "http://127.0.0.1:1/other"));
    EXPECT_EQ(calls(), 2);
}

TEST_F(MethodListTest, AFailedCallGivesTheDefaultList) {
    setReply("1;GetEndpoint2");
    auto w = wrapper();
    server.inject(standin::Fault::of(standin::Fault::Kind::drop));
    EXPECT_TRUE(w->IsMethodSupported(u"Login", w->GetSoapEndpoint()));
    // GetEndpoint2 stands only in the reply that was dropped. This second question also uses the
    // default list already held, as the count of one below shows.
    EXPECT_FALSE(w->IsMethodSupported(u"GetEndpoint2", w->GetSoapEndpoint()));
    EXPECT_EQ(w->listed(), (std::vector<std::string>{"ListMethods", "Login"}));
    // Once, without retries.
    EXPECT_EQ(calls(), 1);
}

TEST_F(MethodListTest, ReadingTheListNeedsASession) {
    setReply("1;GetEndpoint2");
    auto w = wrapper(u"");
    EXPECT_THROW(w->IsMethodSupported(u"Login", w->GetSoapEndpoint()), kestrel::Exception);
    // No request reached the service path, so the missing session is noticed before anything is
    // sent there.
    EXPECT_EQ(calls(), 0);
}

}  // namespace
