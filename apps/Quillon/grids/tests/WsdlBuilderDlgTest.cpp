// The older SOAP connector's set-up dialog, run modally against WSDL files and the stand-in's WSDL
// page: loads refused while one runs, a load given up at once, reopening from the stored copy, and
// the values OK hands back.
#include "grids/ui/WsdlBuilderDlg.h"

#include <fstream>
#include <sstream>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "StandIn/StandIn.h"
#include "appframe/MessageBox.h"
#include "connection/model/ServerList.h"
#include "grids/tests/GridFakes.h"
#include "appframe/Text.h"
#include "dialogs/tests/DialogDriver.h"
#include "kestrel/Constants.h"
#include "kestrel/iParameter.h"
#include "lists/ui/WsdlListCtrl.h"
#include "zqParser/ParameterCollection.h"

namespace {


// The path is only put together, not checked, and some tests pass names that do not exist on
// purpose.
std::string builderFixture(const char* name) {
    return std::string(QUILLON_DIALOGS_TEST_DATA) + "/wsdl/" + name;
}

std::string builderFileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// QString::fromStdString reads the bytes as UTF-8, so paths and addresses must be given in that
// encoding.
kestrel::WideString builderWide(const std::string& text) { return appframe::toWideString(QString::fromStdString(text)); }

QString builderQText(const kestrel::WideString& text) { return appframe::toQString(text); }

// The grid's working copy: the group "SOAP Parameter Names" with the members given.
kestrel::Ptr<CParameterCollection> builderInputs(std::initializer_list<const char16_t*> members = {}) {
    // The group is declared even when no members are given, since builderMembers looks it up
    // without a null check.
    kestrel::Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    kestrel::iParameter* names = collection->declare(VLT_Soap_ParameterNames);
    names->setType(VLT_GroupType);
    names->setFlags(2);
    // The cast is unchecked, so the parameter must already have its group type when the interface
    // is requested.
    auto* group = static_cast<kestrel::iGroupParameter*>(names->getAs(kestrel::iGroupParameter::Tag()));
    for (const char16_t* member : members) {
        // A member exists twice over: as a parameter of its own in the collection, and by name in
        // the group.
        collection->declare(member)->setType(VLT_ExpressionType);
        group->addMember(member);
    }
    return collection;
}

// Returns the names in the order in which the group reports them; the comparisons in the tests
// depend on that order. The collection must contain the parameter names group.
QStringList builderMembers(kestrel::iPropertyCollection* collection) {
    kestrel::Array<kestrel::WideString> names;
    static_cast<kestrel::iGroupParameter*>(collection->get(VLT_Soap_ParameterNames)->getAs(kestrel::iGroupParameter::Tag()))
        ->getMembers(names);
    QStringList out;
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        out << builderQText(names[i]);
    }
    return out;
}

// Message boxes answered at once, their texts kept.
struct BuilderBoxes {
    QStringList texts;
    appframe::MessageBox::Answerer previous;
    BuilderBoxes() {
        // The answerer captures this object, so the object has to stay in place while it is
        // installed. It is declared before the dialog in the tests, so it is also destroyed after
        // it.
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) { texts << box.text(); });
    }
    // Putting the previous answerer back lets one test use several of these in turn without a
    // dangling one remaining.
    ~BuilderBoxes() { appframe::MessageBox::setAnswerer(previous); }
};

// The casts in this and the following helpers are unchecked: the dialog must be a CWsdlBuilderDlg
// and the id must belong to a control of the type returned.
QPushButton* builderButton(QDialog& dialog, int id) {
    return static_cast<QPushButton*>(static_cast<CWsdlBuilderDlg&>(dialog).GetDlgItem(id));
}
QLineEdit* builderEdit(QDialog& dialog, int id) {
    return static_cast<QLineEdit*>(static_cast<CWsdlBuilderDlg&>(dialog).GetDlgItem(id));
}
QComboBox* builderMethods(QDialog& dialog) {
    return static_cast<QComboBox*>(static_cast<CWsdlBuilderDlg&>(dialog).GetDlgItem(CWsdlBuilderDlg::IDC_METHODS));
}
CWsdlListCtrl* builderReturns(QDialog& dialog) {
    return static_cast<CWsdlListCtrl*>(static_cast<CWsdlBuilderDlg&>(dialog).GetDlgItem(CWsdlBuilderDlg::IDC_RETURNS));
}
// Waiting this way keeps the event loop running, so the dialog can go on handling events
// meanwhile. The result is false if the loader is not idle within 20 seconds.
bool builderIdle(QDialog& dialog) {
    return QTest::qWaitFor([&] { return static_cast<CWsdlBuilderDlg&>(dialog).LoaderState() == CWsdlLoad::Idle; }, 20000);
}
// Turns each row into one string, for example "[x]count=Total" for a checked row named count with
// the property Total. The three places are replaced in one pass, so a percent sign inside a name
// does no harm.
QStringList builderReturnRows(QDialog& dialog) {
    QStringList rows;
    for (const wsdlbuilder::ReturnRow& row : builderReturns(dialog)->Rows()) {
        rows << QStringLiteral("%1%2=%3").arg(row.checked ? "[x]" : "[ ]", builderQText(row.name), builderQText(row.property));
    }
    return rows;
}

// The grid's rows ask for a server: the node's, else the first of the list.
class WsdlBuilderDlg : public ::testing::Test {
protected:
    // The server list is shared by the whole process, so it is filled before each test and cleared
    // after it. The fixture's own pointer keeps the connection alive until after TearDown.
    void SetUp() override { CQNServerList::GetInstance().Append(primary.get()); }
    void TearDown() override { CQNServerList::GetInstance().Clear(); }
    // The request points at the fixture's node and at the caller's collection, so the caller must
    // hold on to the collection while the dialog uses the request.
    griddialogs::SoapConnectorRequest newRequest(kestrel::iPropertyCollection* working) {
        griddialogs::SoapConnectorRequest request;
        request.inputs = working;
        request.node = &node;
        return request;
    }

    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
    gridtest::FakeNode node;
};

TEST_F(WsdlBuilderDlg, ALoadIsRefusedWhileOneRunsAndCancellingReturnsAtOnce) {
    standin::Scenario scenario;
    standin::Scenario::WebPage page;
    page.contentType = "text/xml";
    page.body = builderFileText(builderFixture("RpcCalc.wsdl"));
    // The page is held back for four seconds, which leaves time to try a second load and then to
    // cancel while the first is still running.
    page.delayMs = 4000;
    scenario.webPages["/calc.wsdl"] = page;
    standin::StandIn server(scenario);
    const kestrel::WideString url = builderWide(server.url("/calc.wsdl"));

    BuilderBoxes boxes;
    kestrel::Ptr<CParameterCollection> working = builderInputs();
    griddialogs::SoapConnectorRequest request = newRequest(working.get());
    griddialogs::SoapConnectorResult result;
    CWsdlBuilderDlg dlg(request);
    // The callback has to be registered before DoModal, which does not return until the dialog
    // closes. It can capture locals by reference because DoModal is called in the same scope.
    dialogtest::whenModal([&](QDialog& dialog) {
        auto& builder = static_cast<CWsdlBuilderDlg&>(dialog);
        ASSERT_TRUE(builderIdle(dialog));
        builderEdit(dialog, CWsdlBuilderDlg::IDC_WSDL_PATH)->setText(builderQText(url));
        dialogtest::click(builderButton(dialog, CWsdlBuilderDlg::IDC_LOAD));
        // An enabled cancel button is the sign that the load has begun; the checks that follow
        // make sense only from then on.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return builderButton(dialog, CWsdlBuilderDlg::IDC_CANCEL_LOADING)->isEnabled(); }, 10000));
        EXPECT_FALSE(builderButton(dialog, CQuillonBaseDlg::IDOK)->isEnabled()) << "no OK while loading";

        dialogtest::click(builderButton(dialog, CWsdlBuilderDlg::IDC_LOAD));
        // Comparing the whole list also shows that the first click brought up no message of its
        // own.
        EXPECT_EQ(boxes.texts, QStringList{builderQText(kestrel::WideString(CWsdlBuilderDlg::kBusyText))});
        // The worker may not have reported Loading yet on a busy machine: starting goes on as well.
        EXPECT_TRUE(builder.LoaderState() == CWsdlLoad::Starting || builder.LoaderState() == CWsdlLoad::Loading)
            << "the running load goes on: " << builder.LoaderState();

        dialogtest::click(builderButton(dialog, CWsdlBuilderDlg::IDC_CANCEL_LOADING));
        // The second message is the cancellation's, after the refusal of the second click.
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 2; }, 5000));
        EXPECT_EQ(boxes.texts.value(1), builderQText(kestrel::WideString(CWsdlBuilderDlg::kCancelledText)));
        EXPECT_EQ(builder.LoaderState(), CWsdlLoad::Idle);
        EXPECT_FALSE(builderButton(dialog, CWsdlBuilderDlg::IDC_CANCEL_LOADING)->isEnabled());
        EXPECT_EQ(builderMethods(dialog)->count(), 0) << "nothing of the given-up load reached the dialog";

        // A new load works while the old loader may still be winding down.
        {
            // The server is already running and may read the scenario from its own thread, so the
            // delay is changed under its lock. The inner block releases the lock before the next
            // click, so that it is not held while the page is requested.
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().webPages["/calc.wsdl"].delayMs = 0;
        }
        dialogtest::click(builderButton(dialog, CWsdlBuilderDlg::IDC_LOAD));
        // The two methods may be listed before the loader has come to rest, so the idle state is
        // awaited separately before OK is checked.
        ASSERT_TRUE(QTest::qWaitFor([&] { return builderMethods(dialog)->count() == 2; }, 20000));
        EXPECT_TRUE(builderIdle(dialog));
        // The list shows the whole signature, while the result further down carries the bare name
        // "Add".
        EXPECT_EQ(builderMethods(dialog)->itemText(0), QStringLiteral("Add( int a, int b )"));
        EXPECT_EQ(builderEdit(dialog, CWsdlBuilderDlg::IDC_ENDPOINT)->text(), QStringLiteral("http://calc.example.com/soap"));
        EXPECT_TRUE(builderButton(dialog, CQuillonBaseDlg::IDOK)->isEnabled());
        dialogtest::click(builderButton(dialog, CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dlg.DoModal(), CQuillonBaseDlg::IDOK);
    // The result is fetched only after the dialog has closed with OK.
    dlg.GetResult(result);
    EXPECT_EQ(builderQText(result.fields.methodName), QStringLiteral("Add"));
    ASSERT_NE(result.inputs.get(), nullptr);
    // The working collection started with an empty group, so a and b can only come from the
    // parameters of Add.
    EXPECT_EQ(builderMembers(result.inputs.get()), (QStringList{"a", "b"}));
    EXPECT_NE(result.zippedWsdl.getSize(), 0u) << "a downloaded document is kept compressed";
    // The abandoned loader ends on its own, its download stopped.
    EXPECT_TRUE(QTest::qWaitFor([] { return CWsdlBuilderDlg::AbandonedLoaders() == 0; }, 20000));
}

TEST_F(WsdlBuilderDlg, ReopeningFromTheStoredCopyKeepsTheSetUpAndAnotherPathResetsIt) {
    // The stored copy as a first OK made it.
    griddialogs::SoapConnectorResult first;
    {
        // The inner scope destroys the first dialog and restores the answerer before the second
        // dialog is set up.
        BuilderBoxes boxes;
        kestrel::Ptr<CParameterCollection> working = builderInputs();
        griddialogs::SoapConnectorRequest request = newRequest(working.get());
        // With a path in the request the dialog loads on opening; the callback therefore waits for
        // the methods without clicking the load button.
        request.fields.wsdl = builderWide(builderFixture("RpcCalc.wsdl"));
        CWsdlBuilderDlg dlg(request);
        dialogtest::whenModal([&](QDialog& dialog) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return builderMethods(dialog)->count() == 2; }, 20000));
            ASSERT_TRUE(builderIdle(dialog));
            dialogtest::click(builderButton(dialog, CQuillonBaseDlg::IDOK));
        });
        ASSERT_EQ(dlg.DoModal(), CQuillonBaseDlg::IDOK);
        dlg.GetResult(first);
        // Joining the texts makes a failure print the unexpected messages themselves, not just
        // their number.
        EXPECT_EQ(boxes.texts.join(QStringLiteral(" | ")).toStdString(), "");
    }
    // Everything below depends on the stored copy, so the test ends here if there is none.
    ASSERT_NE(first.zippedWsdl.getSize(), 0u);

    BuilderBoxes boxes;
    // The path names no file any more: only the stored copy can be read.
    const kestrel::WideString storedPath = builderWide(builderFixture("Gone/RpcCalc.wsdl"));
    // The extra member "kept" is not a parameter of Add, so it shows later whether the caller's
    // collection was altered.
    kestrel::Ptr<CParameterCollection> working = builderInputs({u"a", u"b", u"kept"});
    griddialogs::SoapConnectorRequest request = newRequest(working.get());
    request.fields = first.fields;
    request.fields.wsdl = storedPath;
    request.fields.endpoint = kestrel::WideString(u"http://stored.example.com/");
    // Return names and property names belong together by position. The document spells this one
    // "count", and the expected row "[x]count=Total" shows that letter case is ignored when the
    // stored name is matched.
    request.fields.returnNames = kestrel::WideString(u"Count");
    request.fields.propertyReturnNames = kestrel::WideString(u"Total");
    request.inputs = working.get();
    // The flag and the bytes are set together: the flag announces the copy and the next field
    // supplies it.
    request.hasZippedWsdl = true;
    request.zippedWsdl = first.zippedWsdl;
    CWsdlBuilderDlg dlg(request);
    dialogtest::whenModal([&](QDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return builderMethods(dialog)->count() == 2; }, 20000));
        ASSERT_TRUE(builderIdle(dialog));
        EXPECT_EQ(builderEdit(dialog, CWsdlBuilderDlg::IDC_WSDL_PATH)->text(), builderQText(storedPath));
        EXPECT_EQ(builderEdit(dialog, CWsdlBuilderDlg::IDC_ENDPOINT)->text(), QStringLiteral("http://stored.example.com/"));
        // Only the stored return is checked and has a property; the other returns of the method
        // are listed unchecked and blank.
        EXPECT_EQ(builderReturnRows(dialog), (QStringList{"[ ]result=", "[x]count=Total", "[ ]Extra="}));

        // Another path: the endpoint is the new port's, parameters and returns the new method's.
        builderEdit(dialog, CWsdlBuilderDlg::IDC_WSDL_PATH)->setText(builderQText(builderWide(builderFixture("DocShapes.wsdl"))));
        dialogtest::click(builderButton(dialog, CWsdlBuilderDlg::IDC_LOAD));
        // The old document has two methods and this one five, so the count also proves that the
        // list was replaced.
        ASSERT_TRUE(QTest::qWaitFor([&] { return builderMethods(dialog)->count() == 5; }, 20000));
        ASSERT_TRUE(builderIdle(dialog));
        EXPECT_EQ(builderEdit(dialog, CWsdlBuilderDlg::IDC_ENDPOINT)->text(), QStringLiteral("https://shapes.example.com/soap"));
        // The stored choice no longer applies: the new method's return is checked and takes its
        // own name as the property.
        EXPECT_EQ(builderReturnRows(dialog), (QStringList{"[x]Done=Done"}));
        // Unchecking the only row leaves nothing to return, so both name lists must come back
        // empty.
        builderReturns(dialog)->SetChecked(0, false);
        dialogtest::click(builderButton(dialog, CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dlg.DoModal(), CQuillonBaseDlg::IDOK);
    griddialogs::SoapConnectorResult result;
    dlg.GetResult(result);
    EXPECT_EQ(builderMembers(working.get()), (QStringList{"a", "b", "kept"})) << "the caller's inputs are not touched";
    // The result has a collection of its own, with the new method's parameter in place of a, b and
    // kept.
    EXPECT_EQ(builderMembers(result.inputs.get()), (QStringList{"p"}));
    EXPECT_EQ(builderQText(result.fields.methodName), QStringLiteral("SetPoint"));
    EXPECT_EQ(builderQText(result.fields.returnNames), QString()) << "an unchecked row is left out of both lists";
    EXPECT_EQ(builderQText(result.fields.propertyReturnNames), QString());
    EXPECT_EQ(builderQText(result.fields.action), QStringLiteral("urn:SetPoint"));
    EXPECT_EQ(boxes.texts.join(QStringLiteral(" | ")).toStdString(), "");
}

TEST_F(WsdlBuilderDlg, WithoutAPathTheStoredMethodAndParametersStay) {
    BuilderBoxes boxes;
    kestrel::Ptr<CParameterCollection> working = builderInputs({u"x"});
    griddialogs::SoapConnectorRequest request = newRequest(working.get());
    // A method name without a path gives the dialog nothing to load, so the name can only survive
    // from the request itself.
    request.fields.methodName = kestrel::WideString(u"Stored");
    CWsdlBuilderDlg dlg(request);
    dialogtest::whenModal([&](QDialog& dialog) {
        // No load has been started, so the loader is expected to be idle without any message.
        ASSERT_TRUE(builderIdle(dialog));
        EXPECT_EQ(builderMethods(dialog)->count(), 0) << "the method list is emptied";
        EXPECT_FALSE(builderButton(dialog, CWsdlBuilderDlg::IDC_LOAD)->isEnabled()) << "nothing to load";
        EXPECT_TRUE(builderButton(dialog, CQuillonBaseDlg::IDOK)->isEnabled());
        dialogtest::click(builderButton(dialog, CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dlg.DoModal(), CQuillonBaseDlg::IDOK);
    griddialogs::SoapConnectorResult result;
    dlg.GetResult(result);
    // The name comes back although the method list is empty, so an empty list must not be taken as
    // an empty method name.
    EXPECT_EQ(builderQText(result.fields.methodName), QStringLiteral("Stored"));
    EXPECT_EQ(builderMembers(result.inputs.get()), (QStringList{"x"}));
    EXPECT_EQ(boxes.texts.join(QStringLiteral(" | ")).toStdString(), "");
}

TEST_F(WsdlBuilderDlg, AFileThatCannotBeReadIsReportedAndTheDialogLoadsAgain) {
    BuilderBoxes boxes;
    kestrel::Ptr<CParameterCollection> working = builderInputs();
    griddialogs::SoapConnectorRequest request = newRequest(working.get());
    request.fields.wsdl = builderWide(builderFixture("Missing.wsdl"));
    CWsdlBuilderDlg dlg(request);
    // The callback records its findings in these flags and does not assert, because a failed
    // assertion would leave it before the cancel click that closes the dialog. They are checked
    // after DoModal has returned.
    bool told = false;
    bool idleAfter = false;
    bool reloaded = false;
    dialogtest::whenModal([&](QDialog& dialog) {
        told = QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }, 20000);
        // Without a message there is no second wait, so a failing run does not spend another 20
        // seconds here.
        idleAfter = told && builderIdle(dialog);
        // A load is refused while another runs, so the second one is tried only from the idle
        // state.
        if (idleAfter) {
            builderEdit(dialog, CWsdlBuilderDlg::IDC_WSDL_PATH)->setText(builderQText(builderWide(builderFixture("RpcCalc.wsdl"))));
            dialogtest::click(builderButton(dialog, CWsdlBuilderDlg::IDC_LOAD));
            reloaded = QTest::qWaitFor([&] { return builderMethods(dialog)->count() == 2; }, 20000);
        }
        dialogtest::click(builderButton(dialog, CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // This has to end the test when no message came, because taking the front of an empty list is
    // not allowed.
    ASSERT_TRUE(told) << "no message came";
    // Only the start of the message is compared, up to the opening bracket; the reason that
    // follows is left open.
    EXPECT_TRUE(boxes.texts.front().startsWith(QStringLiteral("Unable to load ") + builderQText(request.fields.wsdl) + " ("))
        << boxes.texts.front().toStdString();
    EXPECT_TRUE(idleAfter) << "the failed load leaves the dialog idle";
    EXPECT_TRUE(reloaded) << "and it loads again";
}

}  // namespace
