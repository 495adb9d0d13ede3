// The Validation pane against the real validator and the stand-in, offscreen: the validate command
// runs the administrator's validation job, the pane comes up with its report in the worker's order,
// follows the main window's node, and a click on a component's label shows that component in its
// diagram, taking the highlight from the diagram of the report clicked before.
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "document/model/DocumentCommandRules.h"
#include "document/tests/DocumentFixture.h"
#include "frame/ui/MainFrame.h"
#include "browser/tests/PageClick.h"
#include "frame/tests/PageScript.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "frame/ui/ValidationEnvironmentUi.h"
#include "frame/ui/ValidationOutputPane.h"
#include "document/ui/WyvNetDoc.h"
#include "frame/model/WyvNetPaneTable.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Application.h"
#include "appframe/CommandTable.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "diagram/GoSelection.h"
#include "Farwire2/LocatorSoap.h"
#include "browser/ui/QNCefClient.h"
#include "webview/BrowserProfile.h"

namespace {

// An upper limit, not a delay: the waits handle events and return as soon as their condition
// holds, so a generous value costs time only when something fails.
constexpr int kValidationPageWaitMs = 15000;

// Each test starts with a main window, a logged-in connection to the scripted server and a
// validation job that reports three findings. The pane is not made here, so a test can watch it
// appear or ask for it itself.
class ValidationOutputPaneTest : public testing::Test {
protected:
    ValidationOutputPaneTest() : frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {
        application.setMainWindow(&frame);
        // The templates are looked up when the window asks for them, through the fixture pointer,
        // so the factory must live as long as the window may call this.
        frame.SetDocumentTemplates([this] {
            return std::vector<appframe::DocumentTemplate*>{factory.GetWyvNetDocTemplate(133)};
        });
        services.ScriptValidation("Save", "ActionDenied");
        {
            // The engine's messages come out of order; the worker sorts them, errors first. Demo's
            // members: Read 0, Filter 1, Write 2, Sub 3 holding Inner Filter 0.
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            // The scenario is changed under the server's state lock, and the enclosing block
            // releases it before the connection below starts talking to that server.
            standin::Scenario& s = services.server.scenario();
            s.methods = "1;ListMethods;GetEndpoint;GetJobResults2";
            // The three lists run in parallel: position i of each makes one finding. Position 2 is
            // "No <rows> at all", Error, "3:0", that is member 0 inside member 3, which the pane
            // shows as Sub\Inner Filter. A list of another length would leave a finding without
            // its severity or place.
            s.launch->results.push_back({"Messages", {"The protocol has no owner", "Read reads slowly", "No <rows> at all"}});
            s.launch->results.push_back({"Severities", {"Info", "Warning", "Error"}});
            s.launch->results.push_back({"Locations", {"protocol", "0", "3:0"}});
        }
        services.connection->Initialize(services.server.wideUrl("/veltrane/locator").c_str());
        const RemoteLocatorHolder locator(services.connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        // An EXPECT, since the ASSERT macros return from the function and so cannot be used in a
        // constructor. A failed login is reported, but the set-up runs on.
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        services.connection->SetUserName(u"u");
        services.connection->LoadServerSettings();
        // The list is one instance shared by the whole process, so anything an earlier test left
        // is dropped before this connection goes in. It is given a plain pointer that the services
        // own, which is why the destructor clears it again.
        CQNServerList::GetInstance().Clear();
        CQNServerList::GetInstance().Append(services.connection.get());
        CProtocolValidator::SetEnvironment(std::make_shared<CValidationEnvironmentUi>());
    }
    ~ValidationOutputPaneTest() override {
        // This body runs before any member is destroyed, so the window lets go of its node and its
        // documents while the factory, the services and the application still exist. The shared
        // environment and server list are then reset for the next test.
        frame.SetLinkNode(nullptr);
        frame.MarkAllDocsUnmodified();
        frame.CloseWindows(false, false);
        CProtocolValidator::SetEnvironment(nullptr);
        CQNServerList::GetInstance().Clear();
    }

    // Gives null both when opening fails and when the document is of another type, so callers
    // assert on the result. Another path gives a second, separate document.
    CWyvNetDoc* openDemo(const std::string& path = DocumentTest::fixturePath("Demo.qnxml")) {
        return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
            appframe::OpenRequest::localFile(QString::fromStdString(path)), true));
    }
    // Returns the first node of that name in the given document, or null. The first test therefore
    // looks for Inner Filter in the document of Sub, not in Demo itself.
    static CLinkNode* named(CWyvNetDoc* doc, const char16_t* name) {
        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            if (nodes[i]->GetName() == name) {
                return nodes[i];
            }
        }
        return nullptr;
    }
    // With 0 as its second argument the lookup makes nothing: it gives null until a validation, or
    // a call with PaneCreate, has made the pane.
    CValidationOutputPane* pane() {
        return dynamic_cast<CValidationOutputPane*>(frame.GetWyvNetPane(WyvNetPanes::Validation, 0));
    }
    // A user's click on the page's link of that label, in a pane with room for it.
    bool clickLink(const char* label) {
        // The pane must exist already, since its view is used below without a null test. The dock
        // is asked for a height of 300, and the layout follows through events, hence the wait
        // until the view is really taller than 100.
        if (QDockWidget* dock = frame.GetDocking().pane(WyvNetPanes::Validation)) {
            frame.resize(1000, 800);
            frame.resizeDocks({dock}, {300}, Qt::Vertical);
            EXPECT_TRUE(QTest::qWaitFor([&] { return pane()->GetView()->height() > 100; }, kValidationPageWaitMs));
        }
        // The label must equal the link's whole text. It is placed inside a script string, so each
        // backslash is doubled: Sub\Inner Filter is written with two and read back by the script
        // as one. Undoubled, the script would drop the backslash and find no link. When no link
        // matches, the result is false.
        return browsertest::clickInPage(
            *pane()->GetView(),
            QStringLiteral("Array.from(document.querySelectorAll('#AllTable a')).find(function(a) { return a.textContent == '%1'; })")
                .arg(QString::fromUtf8(label).replace(QLatin1String("\\"), QLatin1String("\\\\"))),
            kValidationPageWaitMs);
    }
    // The placeholder line lets the waits and the failure messages call this before there is a
    // pane, without following a null pointer.
    QStringList lines() { return pane() != nullptr ? pane()->GetView()->Lines() : QStringList{QStringLiteral("<no pane>")}; }
    // Polls because the page is filled asynchronously; a single comparison straight after a
    // command could still see the previous contents.
    bool linesAre(const QStringList& expected) {
        return QTest::qWaitFor([&] { return lines() == expected; }, kValidationPageWaitMs);
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The application comes before the window that needs it, and the factory comes last
    // because it takes the window's MDI area.
    appframe::Application application{QStringList{QStringLiteral("test")}};
    webview::BrowserProfile profile;
    DocumentTest::FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
};

TEST_F(ValidationOutputPaneTest, ValidatingListsTheResultsAndAClickOnALabelShowsTheComponent) {
    frame.show();
    CWyvNetDoc* demo = openDemo();
    ASSERT_NE(demo, nullptr);
    ASSERT_EQ(pane(), nullptr) << "no validation yet, no pane";
    // Must be in place before the command runs, since the failed validation opens a message box
    // and would otherwise wait for a user. It also records what was asked, which the next checks
    // read.
    appframe::test::MessageBoxAnswers failure{{QMessageBox::Ok, false}};
    ASSERT_TRUE(frame.GetCommands().execute(doccmd::ID_VALIDATE));
    ASSERT_EQ(failure.asked().size(), 1u);
    EXPECT_EQ(failure.asked()[0].text.toStdString(),
              "The protocol failed validation. Please see details in the Validation window.");

    ASSERT_NE(pane(), nullptr) << "the results made the pane";
    EXPECT_FALSE(frame.IsPaneClosed(WyvNetPanes::Validation)) << "and showed it";
    // The results came before the pane had its page (this main window has no designer application
    // to make it): the page shows them once it has loaded.
    ASSERT_TRUE(pane()->GetView()->Create(profile, application.dispatcher()));
    // A star marks a label that is a link. The server sent Info, Warning, Error; the lines are
    // expected as Error, Warning, Info. Location "0" has become Read, and "protocol" the name
    // Demo, without a star.
    const QStringList expected = {
        QStringLiteral("Action: Validate"),
        QStringLiteral("Name: Demo"),
        QStringLiteral("Error | Sub\\Inner Filter* | No <rows> at all"),
        QStringLiteral("Warning | Read* | Read reads slowly"),
        QStringLiteral("Info | Demo | The protocol has no owner"),
        QStringLiteral("Result: Validation failed"),
    };
    EXPECT_TRUE(linesAre(expected)) << lines().join(QLatin1Char('\n')).toStdString();

    // The pane follows the main window's node: none clears it, any node of the protocol shows the
    // results its protocol holds.
    frame.SetLinkNode(nullptr);
    EXPECT_TRUE(linesAre(QStringList{QStringLiteral("There are no validation results to display.")}))
        << lines().join(QLatin1Char('\n')).toStdString();
    frame.SetLinkNode(named(demo, u"Write"));
    EXPECT_TRUE(linesAre(expected)) << lines().join(QLatin1Char('\n')).toStdString();

    // A click on the inner component's label opens the subprotocol's window and selects it.
    auto* sub = dynamic_cast<CProtocolNode*>(named(demo, u"Sub"));
    // The cast fails for an ordinary component; only a protocol node can be asked for the document
    // of its subprotocol.
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(clickLink("Sub\\Inner Filter"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sub->GetOpenSubprotocolDocument() != nullptr; }, kValidationPageWaitMs))
        << "the subprotocol's window was opened";
    CWyvNetDoc* inside = sub->GetOpenSubprotocolDocument();
    CLinkNode* innerFilter = named(inside, u"Inner Filter");
    ASSERT_NE(innerFilter, nullptr);
    // Checked without a further wait, so the component has to be selected by the time the
    // subprotocol's document can be seen as open.
    EXPECT_TRUE(inside->GetView()->GetSelection()->IsInSelection(innerFilter));

    // The protocol's own message names no component: its label is no link.
    EXPECT_FALSE(clickLink("Demo"));
}

// What the report shows by action, status, count and openness of the protocols, and its verdict's
// colour; after the page has loaded and before any results, the notice.
TEST_F(ValidationOutputPaneTest, TheReportShowsTheActionTheNoteTheLinksAndTheVerdictColour) {
    frame.show();
    // Asks for the pane to be made without any validation, so the page can be loaded first and the
    // notice seen before results arrive.
    auto* made = dynamic_cast<CValidationOutputPane*>(frame.GetWyvNetPane(WyvNetPanes::Validation, WyvNetPanes::PaneCreate));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->GetView()->Create(profile, application.dispatcher()));
    EXPECT_TRUE(linesAre(QStringList{QStringLiteral("There are no validation results to display.")}))
        << lines().join(QLatin1Char('\n')).toStdString();

    const QString one = QStringLiteral("Note: The validated protocol is not open. To save the validation results, "
                                       "please print them or copy them to another document.");
    const QString two = QStringLiteral("Note: The validated protocols are not open. To save the validation results, "
                                       "please print them or copy them to another document.");
    // Each row is a set of results built by hand; status applies to all of its runs. The last row
    // has no runs, hence no table and no verdict, and its empty colour is never compared.
    const struct {
        const char* what;
        const char16_t* action;
        int runs;
        bool open;
        bool cancelled;
        std::int32_t status;
        QStringList expected;
        const char* verdictColour;
    } cases[] = {
        {"a save that may go on", u"Save", 1, false, false, 3,
         {QStringLiteral("Action: Save"), one, QStringLiteral("Name: <P0>"), QStringLiteral("Error | Read | <m>"),
          QStringLiteral("Result: Continue action with validation failures")},
         "orange"},
        {"two protocols not open", u"Export", 2, false, false, 0,
         {QStringLiteral("Action: Export"), two, QStringLiteral("Name: <P0>"), QStringLiteral("Error | Read | <m>"),
          QStringLiteral("Result: Action allowed"), QStringLiteral("Name: <P1>"), QStringLiteral("Error | Read | <m>"),
          QStringLiteral("Result: Action allowed")},
         "green"},
        {"an open protocol: links and no note", u"Validate", 1, true, false, 1,
         {QStringLiteral("Action: Validate"), QStringLiteral("Name: <P0>"), QStringLiteral("Error | Read* | <m>"),
          QStringLiteral("Result: Validation failed")},
         "red"},
        {"cancelled", u"Save", 0, false, true, 0, {QStringLiteral("Action was cancelled by user")}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CValidationResults results;
        results.SetActionName(c.action);
        results.SetFromOpenProtocol(c.open);
        for (int i = 0; i < c.runs; ++i) {
            // Gives <P0>, <P1> and so on, one digit being enough for these rows. The angle
            // brackets in names and messages are there on purpose: taken as markup they would
            // vanish from the lines read back.
            const std::u16string name = u"<P" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u">";
            ValidationRun& run = results.AddValidation(name.c_str(), nullptr);
            run.status = c.status;
            run.AddItem(u"<m>", 0, u"0", u"Read");
        }
        if (c.cancelled) {
            results.Cancel();
        }
        // The same pane serves every row, so each report has to replace the one before it
        // completely; a leftover line would fail the comparison.
        made->DisplayResults(results);
        EXPECT_TRUE(linesAre(c.expected)) << lines().join(QLatin1Char('\n')).toStdString();
        if (c.runs > 0) {
            // The selector yields the first match in the page, so with two protocols this reads
            // the first one's verdict. Both runs share a status, so one colour speaks for the row.
            // It runs after the wait above, when the page already shows this report.
            EXPECT_EQ(frametest::evaluateInPage(
                          *made->GetView(),
                          QStringLiteral("document.querySelector('#AllTable table tr:last-child span').style.color"),
                          kValidationPageWaitMs),
                      c.verdictColour);
        }
    }
}

// A click in a second protocol's report takes the highlight from the first protocol's diagram to
// the component in the second one's.
TEST_F(ValidationOutputPaneTest, AClickInASecondReportMovesTheHighlight) {
    frame.show();
    // Holds a copy of the fixture so that the same protocol can be opened under a second path as a
    // document of its own. The folder goes at the end of the test body, before the fixture closes
    // its documents.
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("Demo2.qnxml"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(DocumentTest::fixturePath("Demo.qnxml")), copy));
    auto* made = dynamic_cast<CValidationOutputPane*>(frame.GetWyvNetPane(WyvNetPanes::Validation, WyvNetPanes::PaneCreate));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->GetView()->Create(profile, application.dispatcher()));
    // Looks at the lowest highlight bit and ignores the others. Since it collects every node that
    // has it, comparing with just Read also proves that no other component is lit.
    const auto highlighted = [](CWyvNetDoc* doc) {
        std::vector<std::u16string> names;
        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            if ((nodes[i]->GetHighlight() & 1) != 0) {
                names.push_back(nodes[i]->GetName().c_str());
            }
        }
        return names;
    };
    const std::vector<std::u16string> read = {u"Read"};

    CWyvNetDoc* first = openDemo();
    ASSERT_NE(first, nullptr);
    // One answer for each of the two validations below. The record of questions keeps growing
    // across both, which is why the later check expects 2 and not 1.
    appframe::test::MessageBoxAnswers failures{{QMessageBox::Ok, false}, {QMessageBox::Ok, false}};
    ASSERT_TRUE(frame.GetCommands().execute(doccmd::ID_VALIDATE));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines().contains(QStringLiteral("Warning | Read* | Read reads slowly")); },
                                kValidationPageWaitMs))
        << lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(clickLink("Read"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return highlighted(first) == read; }, kValidationPageWaitMs));

    // The document opened last is the one the next command validates, so no explicit switch
    // between the two is made.
    CWyvNetDoc* second = openDemo(copy.toStdString());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    ASSERT_TRUE(frame.GetCommands().execute(doccmd::ID_VALIDATE));
    ASSERT_EQ(failures.asked().size(), 2u) << "each protocol validated";
    // Read stands in the reports of both documents, so the click alone does not tell which one was
    // on show; the highlight in the second diagram does.
    ASSERT_TRUE(clickLink("Read"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return highlighted(second) == read; }, kValidationPageWaitMs));
    // Not waited for: the old highlight must already be gone once the new one can be seen.
    EXPECT_TRUE(highlighted(first).empty()) << "the first diagram's highlight went";
    EXPECT_TRUE(second->GetView()->GetSelection()->IsInSelection(named(second, u"Read")));
}

}  // namespace
