// Tests of the page bridge: qnExternal calls reaching the host window with their argument texts,
// the page data in the page's documents, dialogArguments and ActiveXObject, and pages of other
// origins, which get neither the bridge nor the data.
#include "browser/tests/BrowserFixture.h"
#include "browser/model/QNCefResource.h"
#include "RecordingHttpServer.h"
#include "kestrel/IntegerValue.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using browsertest::narrow;
using kestrel::WideString;

std::vector<std::string> narrowAll(const qncef::TextList& texts) {
    std::vector<std::string> out;
    for (const WideString& text : texts) {
        out.push_back(narrow(text));
    }
    return out;
}

class PageBridge : public browsertest::BrowserFixture {
protected:
    // GetURLFromResource encodes the test program's path and ends the address with "/949". The
    // three digits are cut off and the page's name put in their place, so the length removed has
    // to match the number passed.
    static WideString bridgePage() {
        WideString url = GetURLFromResource(appframe::wideText(QCoreApplication::applicationFilePath()), 949);
        url.remove(url.getLength() - 3, 3);
        url += u"bridge.html";
        return url;
    }

    // Opens the page and returns only when its own three calls are in. Tests that count calls from
    // here depend on that: a late one would otherwise be taken for the call of their first script.
    void openBridgePage() {
        makeClient();
        createBrowser();
        ASSERT_TRUE(client->LoadFromUrl(bridgePage()));
        ASSERT_TRUE(waitForDocuments(1));
        // The three calls the page made while it was built.
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() >= 3; }, browsertest::kTimeoutMs));
    }

    // Runs a page script and waits for the call it makes.
    Call callOf(const char16_t* script, std::string* answer = nullptr) {
        // The count is taken before the script runs, because the call may arrive before or after
        // the script's answer. The first new call then has this index either way.
        const std::size_t before = calls.size();
        const std::string result = answerOf(script);
        if (answer != nullptr) {
            *answer = result;
        }
        if (!QTest::qWaitFor([&] { return calls.size() > before; }, browsertest::kTimeoutMs)) {
            // On a timeout there is no element to return; the name "none" lets the caller's
            // comparison fail instead of reading past the end.
            return {"none", {}};
        }
        return calls[before];
    }

    // One entry for each rule the tests check. A name beginning with "CEF_Dialog_" shows on window
    // without that prefix, so 400 is read as window.dialogWidth. Other names show under
    // window.CEF, including "xCEF_Dialog_y", where the prefix is not at the start. "Zero" and
    // "Empty" are defined but hold values that dialogArguments.Exists reports as absent.
    static kestrel::Ptr<kestrel::iPropertyCollection> pageData(const char16_t* title) {
        kestrel::Ptr<kestrel::iPropertyCollection> data(CPropertyCollection::newInstance());
        data->define(u"CEF_Dialog_dialogWidth", kestrel::IntegerValue(400), 0);
        data->define(u"Title", title, 0);
        data->define(u"xCEF_Dialog_y", u"z", 0);
        data->define(u"Zero", kestrel::IntegerValue(0), 0);
        data->define(u"Empty", u"", 0);
        return data;
    }
};

TEST_F(PageBridge, CallsMadeWhileThePageIsBuiltArriveInOrder) {
    openBridgePage();
    EXPECT_EQ(calls[0].name, "DoLink");
    EXPECT_EQ(narrowAll(calls[0].arguments), std::vector<std::string>{"first"});
    EXPECT_EQ(narrowAll(calls[1].arguments), std::vector<std::string>{"second"});
    EXPECT_EQ(calls[2].name, "onPageLoaded");
    EXPECT_TRUE(calls[2].arguments.empty());
}

TEST_F(PageBridge, PageCallsReachTheHostWithTheirArgumentTexts) {
    openBridgePage();
    struct Case {
        const char16_t* script;
        const char* name;
        std::vector<std::string> arguments;
    };
    // Arguments reach the host as texts. One left out arrives as an empty text, so
    // enableButton('ok') still yields two. Arrays are written in brackets with their strings
    // unquoted, nested ones too; an object becomes just "object", and 0.0 becomes "0".
    const Case cases[] = {
        {u"qnExternal.enableButton('ok', true)", "enableButton", {"ok", "true"}},
        {u"qnExternal.enableButton('ok')", "enableButton", {"ok", ""}},
        {u"qnExternal.DoLink([1,'a',[true]])", "DoLink", {"[1, a, [true]]"}},
        {u"qnExternal.DoLink({k: 1})", "DoLink", {"object"}},
        {u"qnExternal.setHelp(2.5)", "setHelp", {"2.5"}},
        {u"qnExternal.setHelp(0.0)", "setHelp", {"0"}},
        {u"qnExternal.clickButton('Cancel')", "clickButton", {"Cancel"}},
        {u"qnExternal.onPageLoaded()", "onPageLoaded", {}},
    };
    for (const Case& c : cases) {
        std::string answer;
        const Call call = callOf(c.script, &answer);
        EXPECT_EQ(answer, R"({"type":"int","value":1})") << narrow(WideString(c.script));  // returns 1 at once
        EXPECT_EQ(call.name, c.name) << narrow(WideString(c.script));
        EXPECT_EQ(narrowAll(call.arguments), c.arguments) << narrow(WideString(c.script));
    }
}

TEST_F(PageBridge, ACyclicArgumentIsDroppedAndThePageGoesOn) {
    openBridgePage();
    const std::size_t before = calls.size();
    // The array contains itself, so it has no finite text. The page still gets 1 back, as from a
    // successful call, and only the host side shows that the call was dropped.
    EXPECT_EQ(answerOf(u"var a = []; a.push(a); qnExternal.DoLink(a)"), R"({"type":"int","value":1})");
    const Call next = callOf(u"qnExternal.setHelp('after')");
    // Exactly one call was added, and it is the later setHelp. Had DoLink been delivered, the
    // count would be two higher or callOf would have returned DoLink.
    EXPECT_EQ(calls.size(), before + 1);
    EXPECT_EQ(next.name, "setHelp");
}

TEST_F(PageBridge, PageDataShowsInDocumentsMadeAfterItWasSent) {
    makeClient();
    // The data is handed over before the browser exists and is still in place when the first
    // document is made.
    client->SetJavascriptData(pageData(u"x"));
    createBrowser();
    ASSERT_TRUE(client->LoadFromUrl(bridgePage()));
    ASSERT_TRUE(waitForDocuments(1));
    EXPECT_EQ(answerOf(u"[window.dialogWidth === 400, window.CEF.Title === 'x', window.CEF.xCEF_Dialog_y === 'z']"),
              R"({"type":"array","value":[{"type":"bool","value":true}, {"type":"bool","value":true}, {"type":"bool","value":true}]})");
    // Exists answers false for a value of 0 or an empty text as well as for an undefined name, and
    // Item gives null for an undefined one.
    EXPECT_EQ(answerOf(u"[dialogArguments.Item('Title'), dialogArguments.Exists('Zero'), dialogArguments.Exists('Empty'),"
                       u" dialogArguments.Item('Missing')]"),
              R"({"type":"array","value":[{"type":"string","value":"x"}, {"type":"bool","value":false}, )"
              R"({"type":"bool","value":false}, {"type":"null","value":null}]})");

    // A second collection leaves the document shown as it is, and shows after a reload.
    client->SetJavascriptData(pageData(u"second"));
    ASSERT_TRUE(client->SendJSDataToRenderer());
    EXPECT_EQ(answerOf(u"window.CEF.Title"), R"({"type":"string","value":"x"})");
    ASSERT_TRUE(client->ExecuteArbitraryJS(WideString(u"location.reload()")));
    // The count of documents runs on over loads, so the reloaded page is the second.
    ASSERT_TRUE(waitForDocuments(2));
    EXPECT_EQ(answerOf(u"window.CEF.Title"), R"({"type":"string","value":"second"})");
}

TEST_F(PageBridge, ActiveXObjectMakesDictionariesOnly) {
    openBridgePage();
    // The dictionary shows its contents as plain properties: Add('k', 5) appends one entry with
    // item "k" and value 5.
    EXPECT_EQ(answerOf(u"var d = new ActiveXObject('Scripting.Dictionary'); d.Add('k', 5);"
                       u" [d.type, d.entries.length, d.entries[0].item, d.entries[0].value]"),
              R"({"type":"array","value":[{"type":"string","value":"Scripting.Dictionary"}, {"type":"int","value":1}, )"
              R"({"type":"string","value":"k"}, {"type":"int","value":5}]})");
    // A script that throws comes back from answerOf as "error: " and the message, which is how the
    // refusal is seen here.
    EXPECT_EQ(answerOf(u"new ActiveXObject('Scripting.FileSystemObject')"),
              "error: Only Scripting.Dictionary objects are supported");
}

TEST_F(PageBridge, PagesOfOtherOriginsGetNeitherTheBridgeNorTheData) {
    RecordingHttpServer server;
    // The page calls the bridge while it is being built, so the same page shows both outcomes: no
    // call at first, and one once its server is the session's.
    server.serve("/page", "text/html",
                 "<html><body><script>qnExternal.DoLink('from the server');</script></body></html>");
    makeClient();
    client->SetJavascriptData(pageData(u"x"));
    createBrowser();
    ASSERT_TRUE(client->LoadFromUrl(appframe::toWideString(server.url("/page").toString())));
    ASSERT_TRUE(waitForDocuments(1));
    // typeof gives "undefined" for a property that does not exist instead of raising an error, so
    // both can be asked for in one script.
    EXPECT_EQ(answerOf(u"[typeof window.CEF, typeof window.dialogWidth]"),
              R"({"type":"array","value":[{"type":"string","value":"undefined"}, {"type":"string","value":"undefined"}]})");
    // That no call comes cannot be waited for as a condition, so the test allows half a second for
    // one to appear.
    QTest::qWait(500);
    EXPECT_TRUE(calls.empty());

    // Once it is the connected server, its pages are trusted.
    profile.setSession({server.url("/"), "S-1", {}});
    ASSERT_TRUE(client->SendJSDataToRenderer());
    // The page is loaded anew because the bridge and the data come with a new document. No call
    // had arrived before, so calls[0] belongs to this load.
    ASSERT_TRUE(client->LoadFromUrl(appframe::toWideString(server.url("/page").toString())));
    ASSERT_TRUE(waitForDocuments(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls.empty(); }, browsertest::kTimeoutMs));
    EXPECT_EQ(narrowAll(calls[0].arguments), std::vector<std::string>{"from the server"});
    EXPECT_EQ(answerOf(u"window.CEF.Title"), R"({"type":"string","value":"x"})");
}

}  // namespace
