// CProtocolLinkBuilder: the three link forms, their encoding, the length warning, and rebuilding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/ProtocolLinkBuilder.h"

namespace {

using kestrel::test::narrow;
using kestrel::test::raised;
using Builder = CProtocolLinkBuilder;

struct Parameter {
    const char16_t* name;
    std::vector<const char16_t*> values;
    // One text, or a text array of the values.
    bool array = false;
};

void setParameters(Builder& builder, const std::vector<Parameter>& parameters) {
    for (const Parameter& parameter : parameters) {
        if (parameter.array) {
            kestrel::Array<kestrel::WideString> values;
            for (const char16_t* value : parameter.values) {
                values.add(kestrel::WideString(value));
            }
            builder.SetParameter(parameter.name, values);
        } else {
            builder.SetParameter(parameter.name, parameter.values[0]);
        }
    }
}

std::vector<std::string> warnings() {
    std::vector<std::string> found;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        if (line.find("protocol link") != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

TEST(ProtocolLink, FormsPathsQueryOrderAndEncoding) {
    struct Row {
        const char* what;
        const char16_t* server;
        const char16_t* protocol;
        Builder::RunAsUser user;
        Builder::ResultStyle style;
        const char16_t* resultText;
        std::vector<Parameter> parameters;
        const char* link;
        const char16_t* progress = nullptr;
        const char16_t* delimiter = nullptr;
    };
    const std::vector<Row> rows = {
        {"protocols folder: a path, blank as %20", u"srv", u"Protocols/Web Services/Demo", Builder::RunAsLinkUser,
         Builder::StreamAllData, nullptr, {}, "https://srv/protocols/Web%20Services/Demo?$streamdata=*"},
        {"other identifiers: a query, blank as +", u"srv", u"Tests/My Test", Builder::RunAsLinkUser,
         Builder::StreamAllData, nullptr, {}, "https://srv/auth/launchjob?$protocol=Tests/My+Test&$streamdata=*"},
        {"a scheme in any case is kept", u"HTTP://srv:8080", u"T", Builder::RunAsLinkUser, Builder::StreamAllData,
         nullptr, {}, "HTTP://srv:8080/auth/launchjob?$protocol=T&$streamdata=*"},
        {"backslashes become slashes", u"srv", u"Tests\\Sub\\P", Builder::RunAsLinkUser, Builder::StreamAllData,
         nullptr, {}, "https://srv/auth/launchjob?$protocol=Tests/Sub/P&$streamdata=*"},
        {"anonymous after /auth/", u"srv", u"T", Builder::RunAsAnonymous, Builder::StreamAllData, nullptr, {},
         "https://srv/auth/anon/launchjob?$protocol=T&$streamdata=*"},
        {"anonymous after /protocols/", u"srv", u"protocols/D", Builder::RunAsAnonymous, Builder::StreamAllData,
         nullptr, {}, "https://srv/protocols/anon/D?$streamdata=*"},
        {"an unknown run kind is the link user", u"srv", u"T", static_cast<Builder::RunAsUser>(7),
         Builder::StreamAllData, nullptr, {}, "https://srv/auth/launchjob?$protocol=T&$streamdata=*"},
        {"array elements one by one, & escaped", u"srv", u"T", Builder::RunAsLinkUser, Builder::StreamAllData,
         nullptr, {{u"Files", {u"a b", u"c&d"}, true}},
         "https://srv/auth/launchjob?$protocol=T&$streamdata=*&Files=a+b&Files=c%26d"},
        {"format after all data; names and values escaped", u"srv", u"T", Builder::RunAsLinkUser,
         Builder::StreamAllData, u"xml", {{u"a=b", {u"1+1 #%"}}},
         "https://srv/auth/launchjob?$protocol=T&$streamdata=*&$format=xml&a%3Db=1%2B1+%23%25"},
        {"named data may be empty", u"srv", u"T", Builder::RunAsLinkUser, Builder::StreamNamedData, u"", {},
         "https://srv/auth/launchjob?$protocol=T&$streamdata="},
        {"stream file", u"srv", u"T", Builder::RunAsLinkUser, Builder::StreamFile, u"out.csv", {},
         "https://srv/auth/launchjob?$protocol=T&$streamfile=out.csv"},
        {"redirect file", u"srv", u"T", Builder::RunAsLinkUser, Builder::RedirectFile, u"r.html", {},
         "https://srv/auth/launchjob?$protocol=T&$redirectfile=r.html"},
        {"an unknown style adds nothing; the first parameter opens the query", u"srv", u"protocols/D",
         Builder::RunAsLinkUser, static_cast<Builder::ResultStyle>(0), nullptr, {{u"x", {u"1"}}},
         "https://srv/protocols/D?x=1"},
        {"progress message and delimiter before the parameters", u"srv", u"T", Builder::RunAsLinkUser,
         Builder::StreamAllData, nullptr, {{u"x", {u"1"}}},
         "https://srv/auth/launchjob?$protocol=T&$streamdata=*&$progressmessage=Working+now&$arraydelim=%7C&x=1",
         u"Working now", u"|"},
        {"non-ASCII as UTF-8 escapes", u"srv", u"Caf\u00e9", Builder::RunAsLinkUser, Builder::StreamAllData, nullptr,
         {}, "https://srv/auth/launchjob?$protocol=Caf%C3%A9&$streamdata=*"},
        {"Tessary: JSON of the parameters, blanks as %20", u"srv", u"Tests/My Test", Builder::RunAsLinkUser,
         Builder::TessaryPage, u"ignored", {{u"q", {u"say \"hi\""}}, {u"list", {u"a", u"b+c"}, true}},
         "https://srv/tessary/?protocol=Tests/My%20Test&container=true&timeout=600&parameters="
         "%7B%22q%22:%22say%20%5C%22hi%5C%22%22,%22list%22:%5B%22a%22,%22b%2Bc%22%5D%7D",
         u"ignored", u"ignored"},
        {"Tessary: a name cannot break out of its JSON string", u"srv", u"T", Builder::RunAsLinkUser,
         Builder::TessaryPage, nullptr, {{u"a\"b", {u"v"}}},
         "https://srv/tessary/?protocol=T&container=true&timeout=600&parameters=%7B%22a%5C%22b%22:%22v%22%7D"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Builder builder(row.server, row.protocol);
        builder.SetRunUser(row.user, nullptr);
        builder.SetResultStyle(row.style, row.resultText);
        if (row.progress != nullptr) {
            builder.SetProgressMessage(row.progress);
        }
        if (row.delimiter != nullptr) {
            builder.SetArrayDelimiter(row.delimiter);
        }
        setParameters(builder, row.parameters);
        EXPECT_EQ(narrow(builder.Construct()), row.link);
    }
}

TEST(ProtocolLink, CreatorFormCarriesTheSessionLastAndNoResultStyle) {
    Builder builder(u"srv", u"Tests/My Test");
    builder.SetResultStyle(Builder::StreamFile, u"out.csv");
    builder.SetProgressMessage(u"Busy");
    builder.SetParameter(u"x", u"1");
    builder.SetRunUser(Builder::RunAsCreator, u"S3cr3t=");
    EXPECT_EQ(narrow(builder.Construct()),
              "https://srv/auth/rj/launchjob?_compat=1&_protocol=Tests/My+Test&_progressmessage=Busy&x=1"
              "&_session=S3cr3t%3D");
    // Another kind forgets the session.
    builder.SetRunUser(Builder::RunAsLinkUser, u"ignored");
    EXPECT_EQ(narrow(builder.Construct()),
              "https://srv/auth/launchjob?$protocol=Tests/My+Test&$streamfile=out.csv&$progressmessage=Busy&x=1");
}

TEST(ProtocolLink, RefusalsLeaveTheBuilderAsItWas) {
    for (const char16_t* protocol : {static_cast<const char16_t*>(nullptr), u""}) {
        Builder empty(u"srv", protocol);
        EXPECT_EQ(raised([&] { empty.Construct(); }), "No protocol identifier specified");
    }
    Builder builder(u"srv", u"T");
    EXPECT_EQ(raised([&] { builder.SetRunUser(Builder::RunAsCreator, nullptr); }),
              "A session ID must be registered to run as the protocol link creator");
    EXPECT_EQ(narrow(builder.Construct()), "https://srv/auth/launchjob?$protocol=T&$streamdata=*");
}

TEST(ProtocolLink, EachConstructBuildsTheLinkAnewAndCopiesShareParameters) {
    Builder builder(u"https://srv", u"T");
    builder.SetParameter(u"x", u"1");
    const std::string first = narrow(builder.Construct());
    EXPECT_EQ(narrow(builder.Construct()), first);
    EXPECT_EQ(first, "https://srv/auth/launchjob?$protocol=T&$streamdata=*&x=1");

    Builder copy(builder);
    builder.SetParameter(u"x", u"2");
    builder.SetParameter(u"y", u"3");
    EXPECT_EQ(narrow(copy.Construct()), "https://srv/auth/launchjob?$protocol=T&$streamdata=*&x=2&y=3");
}

TEST(ProtocolLink, WarnsAbove2083CharactersWithoutLoggingTheLink) {
    // The link's length is a fixed part plus the protocol identifier's.
    Builder probe(u"srv", u"P");
    const std::size_t fixed = narrow(probe.Construct()).size() - 1;
    struct Row {
        std::size_t length;
        bool warned;
    };
    for (const Row& row : {Row{2083, false}, Row{2084, true}}) {
        SCOPED_TRACE(row.length);
        kestrel::test::clearErrorLog();
        const std::u16string protocol(row.length - fixed, u'P');
        Builder builder(u"srv", protocol.c_str());
        EXPECT_EQ(narrow(builder.Construct()).size(), row.length);
        EXPECT_EQ(warnings().size(), row.warned ? 1u : 0u);
    }

    kestrel::test::clearErrorLog();
    Builder creator(u"srv", std::u16string(2100, u'P').c_str());
    creator.SetRunUser(Builder::RunAsCreator, u"S3cr3tSession");
    creator.Construct();
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("The length of the generated protocol link exceeds 2083 characters, and so may "
                                 "not work in Internet Explorer."),
              std::string::npos);
    for (const std::string& line : kestrel::test::errorLogLines()) {
        EXPECT_EQ(line.find("S3cr3tSession"), std::string::npos) << line;
        EXPECT_EQ(line.find("PPPP"), std::string::npos) << line;
    }
}

}  // namespace
