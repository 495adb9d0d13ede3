// The custom parameter page dialog offscreen against the stand-in: the page loaded through the
// re-authentication page at its requested size, handed the value once, OK collecting the page's
// answers (and refusing a null value), the page's own buttons, the additional parameters declared
// in the scratch collection, Cancel while a collection waits, and an error answer ending it.
#include "browser/ui/HtmlDlg.h"

#include <memory>
#include <string>

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <gtest/gtest.h>

#include "grids/ui/LinkGridNode.h"
#include "nodes/ui/LinkNode.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "shell/tests/ServerDataFixture.h"
#include "core/tests/PageAnswer.h"
#include "core/tests/RecordingServices.h"
#include "appframe/Application.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"
#include "zqParser/ParameterCollection.h"

namespace customdialogtest {
namespace {

using kestrel::WideString;

using coretest::kPageWaitMs;

// Goes through QString to UTF-8, so the wide strings of the product can be compared with plain
// literals and gtest can print them when a check fails.
std::string textOf(const WideString& text) { return appframe::toQString(text).toStdString(); }

// The server's page: it keeps the calls it receives, answers the collection from window.answer and
// calls the dialog's actions when told to.
constexpr const char kPage[] = R"(<!DOCTYPE html><html><head><title>Custom</title><script>
var calls = [];
window.answer = 'v';
window.members = ' 0 ';
var Kestrel = {dexclient: {
  onEvent: function(e) { calls.push('event ' + e); },
  setParameterValue: function(a, b, c, d, e, f) { calls.push('set ' + [a, b, c, d, e, f].join('|')); },
  setAdditionalParameterCount: function(n) { calls.push('count ' + n); },
  setAdditionalParameter: function(i, o) { calls.push('plain ' + i + ' ' + JSON.stringify(o)); },
  setAdditionalParameterJSON: function(i, t) { calls.push('json ' + i + ' ' + JSON.stringify(JSON.parse(t))); },
  getParameterValue: function() { if (window.answer === 'fail') { throw new Error('broken page'); } return window.answer; },
  getDisplayParameterValue: function() { return 'V'; },
  getAdditionalParameterCount: function() { return 2; },
  getAdditionalParameter: function(j) {
    return j == 0 ? {name: 'Child', value: 'c', type: 'String', help: 'h', memberSize: window.members}
                  : {paramName: 'parent other', paramValue: 'd'};
  },
  getParameterMember: function(j, owner, k) {
    calls.push('member ' + j + ' ' + owner + ' ' + k);
    return {name: 'Cell' + k, value: 'm' + k, type: 'String'};
  }
}};
function ready() { if (window.qnExternal) { qnExternal.onPageLoaded(); qnExternal.onPageLoaded(); } else { setTimeout(ready, 5); } }
if (window.location.search.indexOf('Waiting') >= 0) { ready(); }
</script></head><body style="margin:0"><div id="area" style="width:100%;height:100%">Custom page</div></body></html>)";

standin::Scenario customServer() {
    standin::Scenario s = shelltest::designerServer("7.5");
    s.webPages["/pages/x.htm"] = {200, "text/html; charset=utf-8", kPage, {}};
    // Each row is read by position, and a row may stop early. Sized fills seven places, with its
    // help link fourth and its width and height last, which the first test expects back as a 600
    // by 400 control. Waiting stops after three, so it has no help link and gets no Help button.
    // Broken has a single entry, which is too little for a definition and leads to the explanation
    // page.
    s.database.dataObjects["CustomParameters"] = shelltest::arrayList({
        {"Sized", {"/pages/x.htm", "", "false", "vltserverurl/help/x.htm", "true", "true", "600,400"}},
        {"Waiting", {"/pages/x.htm", "", "true"}},
        {"Broken", {"/only"}},
    });
    return s;
}

class CustomPageDialog : public testing::Test {
protected:
    CustomPageDialog() : server(customServer()) {
        primary = shelltest::logOnPrimary(server);
        primary->UpdateCustomParameters();
        // The server's pages may call the dialog as the logged-on server's pages may.
        profile.setSession({QUrl(QString::fromStdString(server.url("/"))), "S-1", {}});
        resources.profile = &profile;
        // Message boxes are answered here because nobody can click them in an offscreen run. The
        // text is kept in shown before the box is accepted, so a test can check afterwards what
        // the user would have read.
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            shown.push_back(box.text().toStdString());
            box.accept();
        });
    }
    ~CustomPageDialog() override {
        appframe::MessageBox::setAnswerer(previous);
        resources.profile = nullptr;
        // The server list is shared by the whole process. Without clearing it, the next test would
        // start with this test's connection still listed.
        CQNServerList::GetInstance().Clear();
    }

    // The old value holds both a single and a double quote, so every test that loads the page also
    // sends them through the escaping. A failed Create is recorded but does not stop the test, and
    // the dialog is returned either way. Without a scratch collection the page hears no dependent
    // count at all.
    std::unique_ptr<CHtmlDlg> open(const char16_t* type, kestrel::Ptr<kestrel::iPropertyCollection> scratch = nullptr,
                                   iGridNode* node = nullptr) {
        auto dialog = std::make_unique<CHtmlDlg>(nullptr, WideString(u"Protocols/P"), WideString(type), WideString(u"Parent"),
                                                 WideString(u"it's \"old\""), scratch, node);
        EXPECT_TRUE(dialog->Create());
        return dialog;
    }
    // The dialog's own flag is not enough, because the tests go on to read the calls array. An
    // array answers "object" to typeof, while a page without the script answers "undefined". The
    // explanation page has no such array, so the Broken test waits on the flag alone.
    bool waitLoaded(CHtmlDlg& dialog) {
        return QTest::qWaitFor([&] { return dialog.IsPageLoaded() && evaluate(dialog, "typeof calls") == "object"; },
                               kPageWaitMs);
    }
    // A script's answer in the dialog's page, as text.
    std::string evaluate(CHtmlDlg& dialog, const QString& script) {
        // The control may have no client yet. The fixed text returned in that case matches no
        // expected answer, so a polling caller simply tries again instead of dereferencing null.
        webview::BrowserView* view = dialog.GetControl().GetClient() != nullptr ? dialog.GetControl().GetClient()->GetBrowser()
                                                                                : nullptr;
        if (view == nullptr) {
            return "no page";
        }
        // The answer arrives asynchronously, so qWaitFor has to keep the event loop running until
        // done is set. The lambda holds its own copy of the handle.
        const auto answer = coretest::askPage(*view->page(), script);
        if (!QTest::qWaitFor([answer] { return answer->done; }, kPageWaitMs)) {
            return "timed out";
        }
        return answer->text.toStdString();
    }
    // The end of the dialog is recognised by its being hidden, not by a return value, so this is
    // meaningful once the dialog has been shown. The result code is read afterwards.
    bool waitEnded(CHtmlDlg& dialog) { return QTest::qWaitFor([&] { return dialog.isHidden(); }, kPageWaitMs); }

    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
    webview::BrowserProfile profile;
    appframe::Application application{QStringList{"quillon"}};
    coretest::ApplicationResources resources;
    appframe::MessageBox::Answerer previous;
    std::vector<std::string> shown;
};

TEST_F(CustomPageDialog, OpensThroughTheReauthenticationPageAtItsSizeAndOkReturnsBothValues) {
    auto dialog = open(u"Sized");
    EXPECT_FALSE(dialog->GetControl().isVisible()) << "hidden until its page has loaded";
    ASSERT_TRUE(waitLoaded(*dialog));
    EXPECT_TRUE(dialog->GetControl().isVisible());
    EXPECT_EQ(dialog->GetControl().size(), QSize(600, 400));
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Parent");
    EXPECT_TRUE(dialog->GetDlgItem(CQuillonBaseDlg::IDHELP)->isVisible()) << "the type has a help link";
    bool reauthenticated = false;
    // Loading a page makes several requests, so all of them are searched and one match is enough.
    // The target is looked for inside redir rather than compared whole, which leaves room for
    // further query parameters after paramType.
    for (const auto& request : server.requests()) {
        reauthenticated = reauthenticated || (request.path == "/veltrane/recookie" && request.queryValue("$session") == "S-1" &&
                                              request.queryValue("redir").find("/pages/x.htm?paramType=Sized") != std::string::npos);
    }
    EXPECT_TRUE(reauthenticated);
    // Joining six arguments gives five bars: name, old value and protocol path are filled, and the
    // last three are empty. Nothing follows the set call because this dialog was opened without a
    // scratch collection.
    EXPECT_EQ(evaluate(*dialog, "calls.join(';')"), "set Parent|it's \"old\"|Protocols/P|||")
        << "the six arguments arrive as they were, escaped on the way";
    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QTest::qWait(300);
        dialog->grab().save(QDir(folder).filePath("custom-page-dialog.png"));
    }

    // OnOK returns before the page has answered. The values are gathered while the event loop
    // runs, so the result and both values may be read after the wait, not directly after this
    // call.
    dialog->OnOK();
    ASSERT_TRUE(waitEnded(*dialog));
    EXPECT_EQ(dialog->result(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(textOf(dialog->GetParamValue()), "v");
    EXPECT_EQ(textOf(dialog->GetDisplayParamValue()), "V");
}

TEST_F(CustomPageDialog, ANullValueKeepsTheDialogOpenAndThePagesOwnOkButtonCloses) {
    auto dialog = open(u"Sized");
    ASSERT_TRUE(waitLoaded(*dialog));
    // The trailing 1 makes the script evaluate to a plain number instead of the assigned null.
    evaluate(*dialog, "window.answer = null; 1");
    dialog->OnOK();
    // Both conditions are needed. The event shows that the OK reached the page, but the collection
    // may still be running then; an idle dialog alone would not show that the OK had been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(*dialog, "calls.join(';')").find("event okClicked") != std::string::npos &&
                                             !dialog->IsCollecting(); },
                                kPageWaitMs));
    // Gives a wrongly queued close time to arrive. Checked at once, the dialog could still be
    // visible and the test would pass too early.
    QTest::qWait(200);
    EXPECT_TRUE(dialog->isVisible()) << "a null value refuses the OK";

    // The new answer is set in the same script before the click, so the collection started by the
    // button reads 'w' and not the earlier null.
    evaluate(*dialog, "window.answer = 'w'; qnExternal.clickButton('BTNOK'); 1");
    ASSERT_TRUE(waitEnded(*dialog));
    EXPECT_EQ(dialog->result(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(textOf(dialog->GetParamValue()), "w");
}

TEST_F(CustomPageDialog, APageThatSaysItIsReadyTwiceGetsItsDataOnce) {
    auto dialog = open(u"Waiting");
    ASSERT_TRUE(waitLoaded(*dialog));
    // The page finds its type in the query string and polls every 5 ms for qnExternal, then
    // reports itself loaded twice in a row. The first set call brings the length to 1; a second
    // delivery would make it 2, which the check after the pause would catch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(*dialog, "calls.length") == "1"; }, kPageWaitMs));
    QTest::qWait(200);
    EXPECT_EQ(evaluate(*dialog, "calls.length"), "1");
    EXPECT_FALSE(dialog->GetDlgItem(CQuillonBaseDlg::IDHELP)->isVisible()) << "no help link, no Help button";
}

TEST_F(CustomPageDialog, TheAdditionalParametersAreDeclaredBelowTheEditedOne) {
    kestrel::Ptr<CParameterCollection> scratch(CParameterCollection::newInstance());
    kestrel::iParameter* parent = scratch->declare(u"Parent");
    parent->setType(u"Sized");
    auto dialog = open(u"Sized", scratch.get());
    ASSERT_TRUE(waitLoaded(*dialog));
    // Entry 0 is the set call, so the count comes second. With a scratch collection the count is
    // sent even when it is zero.
    EXPECT_EQ(evaluate(*dialog, "calls[1]"), "count 0") << "no dependents yet";
    dialog->OnOK();
    ASSERT_TRUE(waitEnded(*dialog));
    ASSERT_EQ(dialog->result(), CQuillonBaseDlg::IDOK);
    // The page lists two parameters under different keys. The first, name 'Child', gets the edited
    // parameter's name in front and becomes "Parent Child". The second, paramName 'parent other',
    // already starts with that name in lower case and is kept as it is. The first one's memberSize
    // ' 0 ' means no members are asked for.
    struct Case {
        const char16_t* name;
        const char* value;
    } cases[] = {{u"Parent Child", "c"}, {u"parent other", "d"}};
    for (const Case& c : cases) {
        const kestrel::iProperty* made = scratch->find(c.name);
        ASSERT_NE(made, nullptr) << textOf(WideString(c.name));
        WideString value;
        made->getValue().getString(value);
        EXPECT_EQ(textOf(value), c.value);
    }
    EXPECT_EQ(scratch->find(u"Parent parent other"), nullptr) << "the page's own prefix is not doubled";
    // The cast is right only for the interface whose tag was passed to getAs, so the two must be
    // changed together.
    auto* group = static_cast<kestrel::iGroupParameter*>(scratch->find(u"Parent")->getAs(kestrel::iGroupParameter::Tag()));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getMembersSize(), 2u);
}

// The page hears the node's runtime id, and each dependent of the edited parameter: a plain one
// as an object, one with members or a script as JSON text; members the page describes are asked
// for one by one under the name the page gave their owner.
TEST_F(CustomPageDialog, DependentsTravelInTheirFormAndTheNodeIsNamedByItsRuntimeId) {
    kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
    // This id is the 7 expected as the sixth argument of the set call below.
    component->setLocalID(7);
    CLinkNode node(primary.get(), component.get());
    // Declared after the node it is built on and before the dialog that receives it, so the dialog
    // is destroyed first and the node last.
    CLinkGridNode gridNode(node);
    kestrel::Ptr<CParameterCollection> scratch(CParameterCollection::newInstance());
    kestrel::iParameter* parent = scratch->declare(u"Parent");
    parent->setType(u"CustomComplexType:Sized");
    auto* group = static_cast<kestrel::iGroupParameter*>(parent->getAs(kestrel::iGroupParameter::Tag()));
    // The order here decides the index each dependent gets on the page: Plain is 0 and Rule is 1.
    // The apostrophe in the value checks the escaping in both forms.
    for (const char16_t* name : {u"Parent Plain", u"Parent Rule"}) {
        scratch->declare(name)->setType(u"StringType");
        scratch->find(name)->setValue(u"p'1");
        group->addMember(name);
    }
    // The script is the one difference between the two dependents, and it is what moves Rule from
    // the plain object to the JSON form.
    static_cast<kestrel::iParameter*>(scratch->find(u"Parent Rule")->getAs(kestrel::iParameter::Tag()))
        ->setEnablingScript(u"true");
    auto dialog = open(u"Sized", scratch.get(), &gridNode);
    ASSERT_TRUE(waitLoaded(*dialog));
    // The prefix is taken off on the way out, so "Parent Plain" reaches the page as "Plain". The
    // two forms use different keys, paramName against name. The page parses the JSON text and
    // writes it again, so this also proves that the text is valid JSON, and the comparison depends
    // on key order.
    EXPECT_EQ(evaluate(*dialog, "calls.join(';')"),
              "set Parent|it's \"old\"|Protocols/P|||7;count 2;"
              "plain 0 {\"paramName\":\"Plain\",\"paramValue\":\"p'1\",\"paramType\":\"StringType\",\"paramHelp\":\"\"};"
              "json 1 {\"name\":\"Rule\",\"type\":\"StringType\",\"value\":\"p'1\",\"help\":\"\",\"legalvals\":\"[]\","
              "\"memberSize\":\"0\",\"enableScript\":\"true\"}")
        << "no document: no job id";

    // The spaces around the 2 must be tolerated when the count is read. Emptying calls drops the
    // entries from loading, leaving what the collection adds.
    evaluate(*dialog, "window.members = ' 2 '; calls = []; 1");
    dialog->OnOK();
    ASSERT_TRUE(waitEnded(*dialog));
    ASSERT_EQ(dialog->result(), CQuillonBaseDlg::IDOK);
    // The dialog is hidden by now, but its page still answers scripts while the dialog object
    // lives. Only the first listed parameter reports a memberSize, so two member calls are
    // expected, both with owner index 0.
    EXPECT_EQ(evaluate(*dialog, "calls.filter(function(c) { return c.indexOf('member') == 0; }).join(';')"),
              "member 0 Child 0;member 0 Child 1");
    EXPECT_EQ(scratch->find(u"Parent Plain"), nullptr) << "the dependents the page no longer lists are gone";
    // Names build up level by level: the edited parameter, the listed one, then its member, giving
    // "Parent Child Cell0".
    for (const char16_t* name : {u"Parent Child Cell0", u"Parent Child Cell1"}) {
        EXPECT_NE(scratch->find(name), nullptr) << textOf(WideString(name));
    }
    auto* child = static_cast<kestrel::iGroupParameter*>(scratch->find(u"Parent Child")->getAs(kestrel::iGroupParameter::Tag()));
    EXPECT_EQ(child->getMembersSize(), 2u);
}

TEST_F(CustomPageDialog, CancelWhileTheCollectionWaitsClosesAndStopsIt) {
    auto dialog = open(u"Sized");
    ASSERT_TRUE(waitLoaded(*dialog));
    // The page's own OK starts the collection at once; Cancel follows before the UI thread could
    // run any of the collection's requests, so the worker is stopped while it waits.
    static_cast<iHtmlCtrlOwner&>(*dialog).OnHtmlExternalAction(dialog->GetControl(), WideString(u"clickButton"),
                                                               {WideString(u"btnOK")});
    // No wait may come between the click and this call, since running the event loop would let the
    // collection go on and perhaps end with OK. The checks that follow have no wait either, so the
    // stop must be complete when OnCancel returns.
    dialog->OnCancel();
    EXPECT_FALSE(dialog->IsCollecting());
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(dialog->result(), CQuillonBaseDlg::IDCANCEL);
    // Lets events left over from the stopped worker be delivered. One that still ended the dialog
    // would change the result from IDCANCEL.
    QTest::qWait(200);
    EXPECT_EQ(dialog->result(), CQuillonBaseDlg::IDCANCEL) << "nothing of the stopped collection ends it again";
    EXPECT_TRUE(dialog->GetParamValue().isEmpty());
}

TEST_F(CustomPageDialog, AnErrorAnswerEndsTheCollectionWithItsText) {
    auto dialog = open(u"Sized");
    ASSERT_TRUE(waitLoaded(*dialog));
    // With this answer the page's getParameterValue throws instead of returning, so the failure
    // comes from inside the page's own script.
    evaluate(*dialog, "window.answer = 'fail'; 1");
    dialog->OnOK();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty() && !dialog->IsCollecting(); }, kPageWaitMs));
    // The called function and the page's own message are looked for separately, which leaves the
    // wording between them free.
    EXPECT_NE(shown.front().find("Error calling getParameterValue"), std::string::npos) << shown.front();
    EXPECT_NE(shown.front().find("broken page"), std::string::npos) << shown.front();
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CustomPageDialog, WithoutAUsableDefinitionTheExplanationIsShown) {
    auto dialog = open(u"Broken");
    // The flag is set for the built-in explanation as well, so loaded does not mean that a
    // definition was found; HasDefinition tells the two apart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->IsPageLoaded(); }, kPageWaitMs));
    EXPECT_FALSE(dialog->HasDefinition());
    EXPECT_EQ(evaluate(*dialog, "document.body.innerText"), "The definition for the \"Broken\" parameter type is not valid.");
    dialog->OnCancel();
    EXPECT_EQ(dialog->result(), CQuillonBaseDlg::IDCANCEL) << "Cancel closes although no page can be told";
}

}  // namespace
}  // namespace customdialogtest
