// The script's HTML dialog and the dialogs' browser control, offscreen with real pages: the page's
// return value on any close, the default size, the page closing itself, the missing address; the
// control's restyling statements and its links handed to its owner.
#include <string>

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <gtest/gtest.h>

#include "dialogs/ui/DialogAnchorLayout.h"
#include "browser/ui/HtmlComponentDlg.h"
#include "editors/ui/HtmlCtrl.h"
#include "browser/ui/QNCefClient.h"
#include "core/tests/PageAnswer.h"
#include "core/tests/RecordingServices.h"
#include "appframe/Application.h"
#include "appframe/Text.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "webview/BrowserProfile.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using coretest::kPageWaitMs;

std::string textOf(const kestrel::WideString& text) { return appframe::toQString(text).toStdString(); }

// The page as a data address: a page of its own, loaded through the dialog's own address.
kestrel::WideString pageAddress(const char* body) {
    // Percent-encoding keeps characters such as #, % and quotes in the body from being read as
    // part of the address. The body is taken as Latin-1, so a test page has to stay within that
    // range.
    return appframe::toWideString(QStringLiteral("data:text/html,") +
                                  QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(body))));
}

// The fixture is itself the owner that the controls report to. The callbacks only count or
// collect, and the tests wait on those members because pages load and scripts answer
// asynchronously.
class HtmlDialogs : public testing::Test, public iHtmlCtrlOwner {
protected:
    // The constructor body runs once all members exist, so the profile is in place before a test
    // makes its first dialog. The destructor takes the pointer back before the members go.
    HtmlDialogs() { resources.profile = &profile; }
    ~HtmlDialogs() override { resources.profile = nullptr; }

    // A null body leaves the collection empty, which gives the case of a dialog whose address is
    // missing.
    kestrel::Ptr<kestrel::iPropertyCollection> parameters(const char* body) {
        kestrel::Ptr<kestrel::iPropertyCollection> made(CPropertyCollection::newInstance());
        if (body != nullptr) {
            made->define(u"CEF_Dialog_dialogUrl", pageAddress(body).c_str(), 0);
        }
        return made;
    }
    void OnHtmlDocumentComplete(CHtmlCtrl&) override { ++loaded; }
    void OnHtmlLink(CHtmlCtrl&, const kestrel::WideString& link) override { links.push_back(textOf(link)); }
    // A script without a value is recorded as "none" rather than skipped, so each answer adds one
    // entry and a test can wait for answers to become non-empty.
    void OnHtmlJSRetval(CHtmlCtrl&, const kestrel::WideString&, const kestrel::Value* value) override {
        kestrel::WideString text;
        if (value != nullptr) {
            value->getString(text);
        }
        answers.push_back(value != nullptr ? textOf(text) : "none");
    }

    // Members are destroyed in reverse order, so the profile declared first outlives both the
    // application and the resources that point to it.
    webview::BrowserProfile profile;
    appframe::Application application{QStringList{"quillon"}};
    coretest::ApplicationResources resources;
    int loaded = 0;
    std::vector<std::string> links;
    std::vector<std::string> answers;
};

TEST_F(HtmlDialogs, EscClosesAsOkWithThePagesReturnValueInTheDefaultSize) {
    CHtmlComponentDlg dialog(parameters("<html><body><script>window.returnValue = {a: 1};</script>page</body></html>"));
    ASSERT_TRUE(dialog.Create());
    // Escape must not be sent before the page's script has set window.returnValue, so the test
    // first waits for loading to end. The streamed values tell which stage was reached on a
    // timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.GetControl().IsLoading(); }, kPageWaitMs))
        << dialog.GetControl().IsCreated() << (dialog.GetControl().GetClient() != nullptr) << dialog.isVisible();
    EXPECT_EQ(dialog.size(), QSize(350, 360));
    // The picture is taken only when the environment variable names a folder; a normal run skips
    // both the pause and the grab.
    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QTest::qWait(300);
        dialog.grab().save(QDir(folder).filePath("html-dialog.png"));
    }
    // The key press only starts the close. The page's return value comes back through the event
    // loop, hence the wait for IsAnswered before the value is taken.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.IsAnswered(); }, kPageWaitMs));
    kestrel::ObjPtr<kestrel::Value> value;
    dialog.TakeReturnValue(value);
    // The script object {a: 1} arrives as a hash table keyed by the string "a", with 1 readable as
    // an integer.
    auto* table = dynamic_cast<kestrel::HashTableValue*>(value.get());
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->findKeyItem(kestrel::StringValue(u"a")), nullptr);
    EXPECT_EQ(table->findKeyItem(kestrel::StringValue(u"a"))->getInteger(), 1);
    int left = 0, top = 0, width = 0, height = 0;
    // The placement can still be read after the dialog has closed and reports the same 350 by 360.
    dialog.GetPlacement(left, top, width, height);
    EXPECT_EQ(width, 350);
    EXPECT_EQ(height, 360);
}

TEST_F(HtmlDialogs, APageThatClosesItselfHandsItsValueOverFirst) {
    CHtmlComponentDlg dialog(parameters("<html><body><button id='b' onclick=\"window.returnValue = 'done'; window.close();\">"
                                        "x</button></body></html>"));
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.GetControl().IsLoading(); }, kPageWaitMs));
    // The page's own close is handed to the dialog once the page has loaded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.GetControl().GetClient()->IsDeferredClose(); }, kPageWaitMs));
    // The answer of another script does not close the dialog; the page's own close does.
    kestrel::WideString id;
    // The click runs the page's handler, which sets 'done' and then closes the window, while the
    // script itself evaluates to 1. The value taken below must be 'done', which shows that the 1
    // was not mistaken for the page's return value.
    ASSERT_TRUE(dialog.GetControl().RunJSScript(kestrel::WideString(u"document.getElementById('b').click(); 1"), id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.IsAnswered(); }, kPageWaitMs));
    kestrel::ObjPtr<kestrel::Value> value;
    dialog.TakeReturnValue(value);
    ASSERT_NE(value.get(), nullptr);
    kestrel::WideString text;
    value->getString(text);
    EXPECT_EQ(textOf(text), "done");
}

// A page that never answers (it navigated away, its renderer died) still lets the dialog close.
TEST_F(HtmlDialogs, ASecondCloseWhileThePageHasNotAnsweredClosesAsCancel) {
    CHtmlComponentDlg dialog(parameters("<html><body><script>window.returnValue = 'late';</script>page</body></html>"));
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.GetControl().IsLoading(); }, kPageWaitMs));
    // No events are processed between the two closes, so the page cannot have answered yet. The
    // second close then ends the dialog at once with IDCANCEL and a null value, although the page
    // had set 'late'.
    dialog.OnOK();
    EXPECT_FALSE(dialog.IsAnswered()) << "the first close asks the page";
    dialog.OnCancel();
    EXPECT_TRUE(dialog.IsAnswered());
    EXPECT_EQ(dialog.result(), CQuillonBaseDlg::IDCANCEL);
    kestrel::ObjPtr<kestrel::Value> value;
    dialog.TakeReturnValue(value);
    EXPECT_EQ(value.get(), nullptr);
}

TEST_F(HtmlDialogs, ADialogWithoutItsAddressIsNotMade) {
    try {
        // The constructor itself throws, so the failure comes before Create is ever called.
        CHtmlComponentDlg dialog(parameters(nullptr));
        ADD_FAILURE() << "made";
    } catch (kestrel::Exception& failure) {
        // The message is searched for instead of compared whole, since the error block may hold
        // more text around it.
        EXPECT_NE(std::string(failure.getCharErrorMessageBlock("|")).find("Unable to find CEF_Dialog_dialogUrl in dialog parameters"),
                  std::string::npos);
    }
}

TEST_F(HtmlDialogs, TheControlRestylesItsPageAndHandsLinksToItsOwner) {
    // The colour parts become two hexadecimal digits each: 255, 128 and 0 give FF, 80 and 00.
    EXPECT_EQ(textOf(CHtmlCtrl::BackgroundColorStatement(QColor(255, 128, 0))),
              "document.body.style.backgroundColor = \"#FF8000\";");
    // Pixels become points as 13 * 72 / 96 = 9.75, rounded to 10. A height of 0 gives an empty
    // text instead of "0pt".
    EXPECT_EQ(textOf(CHtmlCtrl::FontSizeText(13, 96)), "10pt") << "a character height of 13 pixels at 96 dpi";
    EXPECT_EQ(textOf(CHtmlCtrl::FontSizeText(0, 96)), "");

    QWidget dialog;
    dialog.resize(300, 200);
    auto* placeholder = new QWidget(&dialog);
    placeholder->setObjectName(QStringLiteral("placeholder"));
    placeholder->setGeometry(10, 20, 200, 100);
    SetDialogItemId(placeholder, 1234);
    // The control lives on the stack and is declared after the dialog, so it is destroyed first; a
    // parent widget deletes the children it still has.
    CHtmlCtrl control(this);
    EXPECT_FALSE(control.CreateFromStatic(nullptr));
    // The control takes over the placeholder's geometry, object name and item id, so code that
    // looks the item up by 1234 gets the control.
    ASSERT_TRUE(control.CreateFromStatic(placeholder));
    EXPECT_EQ(control.geometry(), QRect(10, 20, 200, 100));
    EXPECT_EQ(control.objectName(), QStringLiteral("placeholder"));
    EXPECT_EQ(FindDialogItem(&dialog, 1234), &control) << "the dialog finds the control by the placeholder's item id";
    dialog.show();
    control.LoadFromURL(pageAddress("<html><body>x</body></html>"));
    // The page has to be complete before the restyling below, because those statements work on
    // document.body.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded > 0; }, kPageWaitMs));

    // Quotes, backslashes and a line break would end or change a script string if passed on
    // unescaped. The text has no < or &, so innerHTML gives it back unchanged.
    const char16_t* tricky = u"say \"hi\" \\ back\\slash\nnext line\n'quoted'";
    control.SetHTML(kestrel::WideString(tricky));
    control.SetBackgroundColor(QColor(255, 128, 0));
    kestrel::WideString id;
    ASSERT_TRUE(control.RunJSScript(kestrel::WideString(u"document.body.innerHTML + '|' + document.body.style.backgroundColor"), id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, kPageWaitMs));
    // The browser reports the colour set as #FF8000 in its rgb form, so the comparison uses that
    // notation.
    EXPECT_EQ(answers.back(), textOf(kestrel::WideString(tricky)) + "|rgb(255, 128, 0)");

    control.SetProcessLinks(false);
    EXPECT_TRUE(control.DoLink(kestrel::WideString(u"Foo::x"))) << "not followed: handed to the owner";
    EXPECT_EQ(links, std::vector<std::string>{"Foo::x"});
}

TEST_F(HtmlDialogs, TheExpressionHelpsMenuGoesBackThroughItsPages) {
    QWidget dialog;
    dialog.resize(300, 200);
    auto* placeholder = new QWidget(&dialog);
    placeholder->setGeometry(0, 0, 300, 200);
    CExpressionDLGHelpCtrl help(this);
    ASSERT_TRUE(help.CreateFromStatic(placeholder));
    dialog.show();
    help.LoadFromURL(pageAddress("<html><body>first</body></html>"));
    // The exact count tells the two loads apart: 1 is the first page, 2 the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded == 1; }, kPageWaitMs));
    // The menu starts with an entry of the engine, and none of the expected texts contains it, so
    // OnBeforeContextMenu has to replace the entries and not just append to them. Separators are
    // shown as "-".
    const auto texts = [&] {
        QMenu menu;
        menu.addAction(QStringLiteral("engine's own"));
        help.OnBeforeContextMenu(menu);
        QStringList shown;
        for (QAction* action : menu.actions()) {
            shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return shown.join(QLatin1Char('|')).toStdString();
    };
    EXPECT_EQ(texts(), "Select all|-|Print...") << "one page: nothing to go back to, nothing selected to copy";
    // The second load gives the history an earlier page, and that adds Back with its own
    // separator.
    help.LoadFromURL(pageAddress("<html><body>second</body></html>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded == 2; }, kPageWaitMs));
    EXPECT_EQ(texts(), "Back|-|Select all|-|Print...");
    // With the menu switched off even the engine's entry is removed, which leaves an empty menu
    // and so an empty text.
    help.SetShowContextMenu(false);
    EXPECT_EQ(texts(), "") << "no context menu at all";
}

}  // namespace
