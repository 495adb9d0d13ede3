// CSoapBase's method list: the server's list read once per endpoint, the reply's forms, and the
// wrapper's default list when the call fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigurationReply.h"
#include "Farwire2/SoapBase.h"
#include "SoapListener.h"
#include "soapH.h"

namespace {

using namespace Farwire2Test;

// A wrapper whose method list is read as the service wrappers read theirs.
class ListingWrapper : public CSoapBase {
public:
    ListingWrapper(const char16_t* endpoint, const char16_t* session, const char16_t* locator)
        : CSoapBase(endpoint, session, locator, false) {
        InitializeSoapStruct(true, "wslocator.dll", true);
    }
    void ListMethods(MethodMap& methods) const override {
        lockedFrame([&](SoapUtils::SoapStruct& structure) { CSoapBase::ListMethods(methods, structure); });
    }
    void GetDefaultMethods(MethodMap& methods) const override {
        methods.clear();
        AddMethodToMap(u"ListMethods", methods);
        AddMethodToMap(u"Login", methods);
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (auto it = m_methods.begin(); it != m_methods.end(); ++it) {
            const char16_t* name = it->getKey().c_str();
            out.emplace_back(std::string(name, name + std::char_traits<char16_t>::length(name)));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

std::string methodsReply(const std::string& text) {
    return "<vlt:ListMethodsResponse><methods>" + text + "</methods></vlt:ListMethodsResponse>";
}

class MethodListTest : public testing::Test {
protected:
    MethodListTest()
        : listener([this](const ListenerRequest& request) {
              if (request.head.find(" /vlt/locator") != std::string::npos) {
                  return configurationReply(settings);
              }
              return methodsReply(reply);
          }) {
        settings = {{"XMLDBENDPOINT", listener.url("/vlt/xmldb")}, {"FILEENDPOINT", listener.url("/vlt/file")}};
    }

    std::unique_ptr<ListingWrapper> wrapper(const char16_t* session = u"SID-1") {
        return std::make_unique<ListingWrapper>(listener.wideUrl("/vlt/test").c_str(), session,
                                                listener.wideUrl("/vlt/locator").c_str());
    }

    int calls() const {
        int n = 0;
        for (const ListenerRequest& r : listener.requests()) {
            n += r.head.find(" /vlt/test ") != std::string::npos ? 1 : 0;
        }
        return n;
    }

    Settings settings;
    std::string reply;
    SoapListener listener;
};

TEST_F(MethodListTest, TheReplyListsNamesOnlyAfterAFirstItemOfOne) {
    struct Case {
        const char* reply;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"1;GetEndpoint2;GetRolesMap", {"GetEndpoint2", "GetRolesMap"}},
        {"1;A;a", {"A"}},  // names are one without regard to case
        {"0;A", {}},
        {"", {}},
        {"1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        reply = c.reply;
        auto w = wrapper();
        const std::string endpoint = w->GetSoapEndpoint();
        EXPECT_EQ(w->IsMethodSupported(u"GetRolesMap", endpoint.c_str()),
                  std::find(c.listed.begin(), c.listed.end(), "GetRolesMap") != c.listed.end());
        EXPECT_EQ(w->listed(), c.listed);
    }
}

TEST_F(MethodListTest, TheListIsReadOncePerEndpointWhateverItsLetterCase) {
    reply = "1;GetEndpoint2";
    auto w = wrapper();
    std::string endpoint = w->GetSoapEndpoint();
    EXPECT_TRUE(w->IsMethodSupported(u"getendpoint2", endpoint.c_str()));
    EXPECT_FALSE(w->IsMethodSupported(u"GetRolesMap", endpoint.c_str()));
    for (char& c : endpoint) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(w->IsMethodSupported(u"GetEndpoint2", endpoint.c_str()));
    EXPECT_EQ(calls(), 1);
    // Another endpoint reads the list again.
    reply = "1;GetRolesMap";
    EXPECT_TRUE(w->IsMethodSupported(u"GetRolesMap", "http://127.0.0.1:1/other"));
    EXPECT_EQ(calls(), 2);
}

TEST_F(MethodListTest, AFailedCallGivesTheDefaultList) {
    reply = "1;GetEndpoint2";
    auto w = wrapper();
    listener.dropNext(1);
    EXPECT_TRUE(w->IsMethodSupported(u"Login", w->GetSoapEndpoint()));
    EXPECT_FALSE(w->IsMethodSupported(u"GetEndpoint2", w->GetSoapEndpoint()));
    EXPECT_EQ(w->listed(), (std::vector<std::string>{"ListMethods", "Login"}));
    // Once, without retries.
    EXPECT_EQ(calls(), 1);
}

TEST_F(MethodListTest, ReadingTheListNeedsASession) {
    reply = "1;GetEndpoint2";
    auto w = wrapper(u"");
    EXPECT_THROW(w->IsMethodSupported(u"Login", w->GetSoapEndpoint()), kestrel::Exception);
    EXPECT_EQ(calls(), 0);
}

}  // namespace
