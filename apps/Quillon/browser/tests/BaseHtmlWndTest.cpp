// The HTML window base with a real page, offscreen: the page's links, bridge calls and script
// answers reach the window's operations as values; the link rules and the session address.
#include "browser/ui/BaseHtmlWnd.h"

#include <QtTest/QTest>

#include "browser/tests/BrowserFixture.h"
#include "browser/tests/PageClick.h"
#include "appframe/MessageBox.h"
#include "kestrel/HashTableValue.h"
#include "kestrelCore/Exception.h"

namespace {

using browsertest::narrow;
using kestrel::WideString;

// Records what the page sends.
class RecordingWnd : public CBaseHtmlWnd {
public:
    bool ProcessLinkAction(const WideString& value) override {
        actions.push_back(narrow(value));
        return true;
    }
    bool ProcessExternalAction(const WideString& function, const std::vector<WideString>& arguments) override {
        // Only the first argument is kept: a call setHelp('x') is recorded as "setHelp(x)", and
        // one without arguments as "name()".
        external.push_back(narrow(function) + "(" + (arguments.empty() ? "" : narrow(arguments.front())) + ")");
        return true;
    }
    bool ProcessJSRetval(const WideString& requestId, const kestrel::Value* value) override {
        ids.push_back(narrow(requestId));
        // An answer without a value still adds an entry, because valueOf waits for this list to
        // grow and would otherwise time out.
        if (value == nullptr) {
            values.push_back("none");
            return true;
        }
        std::string name = value->getClassTag().getName();
        // The class name is cut after its last dot and the size follows, as in "IntegerArrayValue
        // 3". A name without a dot stays whole, since npos + 1 wraps to 0.
        values.push_back(name.substr(name.rfind('.') + 1) + " " + std::to_string(value->getSize()));
        return true;
    }
    bool ProcessJSError(const WideString& /*requestId*/, const WideString& error) override {
        errors.push_back(narrow(error));
        return true;
    }
    void OnDocumentComplete(const WideString& url) override { loaded.push_back(narrow(url)); }

    std::vector<std::string> actions, external, ids, values, errors, loaded;
};

class HtmlWindow : public browsertest::BrowserFixture {
protected:
    HtmlWindow() {
        window.resize(400, 300);
        window.Create(profile, dispatcher);
        window.show();
    }
    // A test's answerer refers to that test's locals, so it must not stay installed for the next
    // test.
    ~HtmlWindow() override { appframe::MessageBox::setAnswerer(previous); }

    // Runs a script that answers and waits for the answer's value.
    std::string valueOf(const char16_t* script) {
        WideString id;
        // Both counts are taken before the script starts, so an answer left from an earlier script
        // is not mistaken for this one. The request's identifier is not compared, so scripts have
        // to run one at a time.
        const std::size_t valuesBefore = window.values.size();
        const std::size_t errorsBefore = window.errors.size();
        if (!window.RunJSScript(WideString(script), id)) {
            return "refused";
        }
        if (!QTest::qWaitFor([&] { return window.values.size() > valuesBefore || window.errors.size() > errorsBefore; },
                             browsertest::kTimeoutMs)) {
            return "timed out";
        }
        return window.values.size() > valuesBefore ? window.values.back() : "error " + window.errors.back();
    }

    // As a member of the derived class, the window is destroyed before the base fixture shuts the
    // dispatcher down and lets go of the profile it was created with.
    RecordingWnd window;
    appframe::MessageBox::Answerer previous;
};

TEST_F(HtmlWindow, ScriptAnswersReachTheWindowAsValues) {
    EXPECT_TRUE(window.IsLoading()) << "no page yet";
    window.GetClient()->LoadFromString(WideString(u"<html><body>answers</body></html>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.loaded.empty(); }, browsertest::kTimeoutMs));
    struct Case {
        const char16_t* script;
        const char* expected;
    };
    // The shape of the answer decides its class: one number in an array arrives as a plain
    // integer, and an empty array as a null value of size 0. The last object only looks like a
    // dictionary; it counts as an ordinary table with its two members, type and entries.
    const Case cases[] = {
        {u"[1,2,3]", "IntegerArrayValue 3"},
        {u"[4]", "IntegerValue 1"},
        {u"[]", "NullValue 0"},
        {u"({a:1})", "HashTableValue 1"},
        {u"(function () { var d = new ActiveXObject('Scripting.Dictionary'); d.Add('k1', 1); d.Add('k2', 2); return d; })()",
         "HashTableValue 2"},
        {u"({type: 'scripting.dictionary', entries: []})", "HashTableValue 2"},
        {u"(function f() {})", "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueOf(c.script), c.expected) << narrow(WideString(c.script));
    }
    EXPECT_FALSE(window.ids.front().empty()) << "an identifier is made for the request";
}

TEST_F(HtmlWindow, ThePagesLinksAndBridgeCallsBecomeTheWindowsOperations) {
    std::vector<std::string> boxes;
    // The answerer stands in for the user: it notes the text and accepts the box, so no box stays
    // open waiting for a click.
    previous = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        // A page's message is shown as written: its markup is not rendered.
        boxes.push_back(box.text().toStdString() + (box.textFormat() == Qt::PlainText ? " (plain)" : " (rendered)"));
        box.accept();
    });
    window.GetClient()->LoadFromString(WideString(u"<html><body>links</body></html>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.loaded.empty(); }, browsertest::kTimeoutMs));
    // The script ends in 1 so that valueOf has a plain value to wait for. The three calls take
    // three ways: a link action, a function passed on by name, and a message box.
    valueOf(u"qnExternal.DoLink('LinkAction::{\"Action\":\"OpenByPath\"}'); qnExternal.setHelp('x'); "
            u"qnExternal.DoLink('linkmessage::<b>hi</b> &amp;'); 1");
    // The script's answer does not show that its bridge calls have been carried out, so their
    // effects are waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty() && !window.external.empty(); }, browsertest::kTimeoutMs));
    EXPECT_EQ(window.actions, std::vector<std::string>{"{\"Action\":\"OpenByPath\"}"});
    EXPECT_EQ(window.external, std::vector<std::string>{"setHelp(x)"});
    EXPECT_EQ(boxes, std::vector<std::string>{"<b>hi</b> &amp; (plain)"});

    // The link rules.
    EXPECT_FALSE(window.DoLink(WideString(u"no kind")));
    EXPECT_TRUE(window.DoLink(WideString(u"LinkURL::"))) << "an empty address is handled";
    try {
        // The exception carries the kind, here Foo, and the line after the call is reached only if
        // nothing was raised.
        window.DoLink(WideString(u"Foo::x"));
        ADD_FAILURE() << "an unknown kind is accepted";
    } catch (const kestrel::Exception& failure) {
        EXPECT_NE(narrow(WideString(failure.what())).find("CBaseHtmlWnd::ProcessLink::Foo"), std::string::npos);
    }
    try {
        window.DoLink(WideString(u"LinkURLExt::file:///etc/passwd"));
        ADD_FAILURE() << "a file address is opened";
    } catch (const kestrel::Exception& failure) {
        EXPECT_NE(narrow(WideString(failure.what())).find("Only web addresses can be opened from a page"), std::string::npos);
    }
    // This window was never given a browser. Its link action raises rather than returning false,
    // so a window that expects link actions has to override it.
    CBaseHtmlWnd plain;
    try {
        plain.ProcessLinkAction(WideString(u"Anything"));
        ADD_FAILURE() << "the base carries out a link action";
    } catch (const kestrel::Exception& failure) {
        EXPECT_NE(narrow(WideString(failure.what())).find("LinkAction::Anything"), std::string::npos);
    }
    EXPECT_FALSE(plain.CallJSScript(WideString(u"f"))) << "no client";
    // This window has a client and a loaded page, so the refusal comes from the empty name alone.
    EXPECT_FALSE(window.CallJSScript(WideString(u""))) << "no function";
}

// A window whose page shows HTML from outside follows a link only on the user's own click: a link
// that the page's script asks for goes nowhere, and one click follows one link.
TEST_F(HtmlWindow, ALinkThatNeedsAClickIsFollowedOnlyAfterOne) {
    window.SetLinksNeedUserGesture(true);
    window.GetClient()->LoadFromString(WideString(
        u"<html><body><button onclick=\"qnExternal.DoLink('LinkAction::Clicked')\">go</button></body></html>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.loaded.empty(); }, browsertest::kTimeoutMs));
    // Neither the direct call nor the script's own click() counts as the user's gesture, although
    // the second runs the button's handler.
    valueOf(u"qnExternal.DoLink('LinkAction::Scripted'); document.querySelector('button').click(); 1");
    // Something that must not happen cannot be waited for, so a fixed pause gives a link followed
    // by mistake time to arrive.
    QTest::qWait(300);
    EXPECT_TRUE(window.actions.empty()) << "a script asked";
    ASSERT_TRUE(browsertest::clickInPage(window, "document.querySelector('button')"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.actions.empty(); }, browsertest::kTimeoutMs));
    // The user's click was used up by the button's link, so a script asking afterwards gets
    // nothing and "Clicked" stays the only entry.
    valueOf(u"qnExternal.DoLink('LinkAction::Scripted'); 1");
    QTest::qWait(300);
    EXPECT_EQ(window.actions, std::vector<std::string>{"Clicked"}) << "the click was taken once";
}

}  // namespace
