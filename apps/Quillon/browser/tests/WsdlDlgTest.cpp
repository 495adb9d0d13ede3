// The newer SOAP connector's set-up dialog, run modally against the stand-in's WSDL loading job and
// the method definitions in the job's folder: ports and methods offered, definitions read once,
// jobs released, failures and cancelling shown, OK allowed only for the loaded WSDL, the upgrade
// question, and the help pane showing only plain markup.
#include "browser/ui/WsdlDlg.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWebEngineCore/QWebEnginePage>
#include "core/tests/RecordingServices.h"
#include "appframe/Application.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "connection/model/ServerList.h"
#include "Farwire2/LocatorSoap.h"
#include "StandIn/StandIn.h"
#include "Xylem/EntryPoints.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "shell/model/QuillonClasses.h"
#include "zqcore/Settings.h"
#include "dialogs/tests/DialogDriver.h"
#include "grids/PropertyGridItem.h"
#include "grids/tests/GridFakes.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"

namespace {

// The stand-in reads what the program sends with the XML library, made by class tag.
[[maybe_unused]] const bool wsdlXmlBound = !Xylem::libraryClasses().empty();

// The user, password and session match the logon made by the fixture's constructor, and the user
// name also appears in the "/jobs/u/" folder from which definitions are served.
standin::Scenario wsdlScenario() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint;GetJobStatistics2;GetJobResults2";
    return s;
}

// An upper limit, not a delay: qWaitFor returns as soon as its condition holds. It exceeds the
// 7000 ms for which one test holds back a job's status.
constexpr int kWsdlWaitMs = 20000;
const QString kCalcUrl = QStringLiteral("http://calc.example.com/calc?wsdl");

// One argument of a connector definition. Value and help are put into the XML unescaped, so a
// caller passing markup has to escape it first, as the help pane's test does. An empty help writes
// no help element at all.
std::string wsdlArg(const std::string& name, const std::string& value, const std::string& type = "StringType",
                    const std::string& help = "") {
    std::string arg = "<vlt:arg name=\"" + name + "\" type=\"" + type + "\" multi=\"false\">";
    if (!help.empty()) {
        arg += "<vlt:help>" + help + "</vlt:help>";
    }
    return arg + "<vlt:value>" + value + "</vlt:value></vlt:arg>";
}

// The group lists its members by name only. The members are arguments of their own beside it, so
// the names have to be spelled alike in both places.
std::string wsdlGroup(const std::string& name, const std::vector<std::string>& members) {
    std::string arg = "<vlt:arg name=\"" + name + "\" type=\"GroupType\" multi=\"false\">";
    for (const std::string& member : members) {
        arg += "<vlt:member>" + member + "</vlt:member>";
    }
    return arg + "</vlt:arg>";
}

// A method's connector definition as the loading job writes it: its texts, its request members
// (name, help) and a WS-Security group.
std::string wsdlDefinition(const std::string& port, const std::string& method, const std::string& endpoint,
                           const std::vector<std::pair<std::string, std::string>>& request) {
    // The action ends with the method's name, "urn:calc#Add" for Add, so the action field of the
    // dialog tells which definition was applied last. WSDL stays empty here; the address found in
    // the dialog's result therefore comes from the load.
    std::string args = wsdlArg("WSDL", "", "WsdlType") + wsdlArg("SOAP Endpoint", endpoint) +
                       wsdlArg("SOAP Action", "urn:calc#" + method) + wsdlArg("Method Namespace", "urn:calc") +
                       wsdlArg("SOAP Port", port) + wsdlArg("Method Name", method);
    // The names are collected while the arguments are written, so the group lists just the request
    // members that exist.
    std::vector<std::string> members;
    for (const auto& [name, help] : request) {
        args += wsdlArg(name, "", "StringType", help);
        members.push_back(name);
    }
    args += wsdlGroup("SOAP Request", members) + wsdlArg("WS-Security User", "") +
            wsdlGroup("WS-Security", {"WS-Security User"});
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
           "<vlt:component name=\"Calc\" version=\"2\">" + args + "</vlt:component></vlt:data>";
}

// "(none)" marks an absent collection or property and keeps it apart from a property whose value
// is empty.
std::string wsdlValue(kestrel::iPropertyCollection* collection, const char16_t* name) {
    kestrel::iProperty* property = collection != nullptr ? collection->find(name) : nullptr;
    if (property == nullptr) {
        return "(none)";
    }
    kestrel::WideString text;
    property->getValue().getString(text);
    return appframe::toQString(text).toStdString();
}

// Message boxes answered with the button given, their texts kept.
struct WsdlBoxes {
    QStringList texts;
    // Read anew for each box, so a test can change the answer between two boxes, as the upgrade
    // test does with No, Cancel and Yes.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    appframe::MessageBox::Answerer previous;
    WsdlBoxes() {
        // The answerer captures this object, so it has to stay alive and in place as long as boxes
        // may appear. The text is kept before the button is clicked.
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            texts << box.text();
            if (QAbstractButton* button = box.button(answer)) {
                button->click();
            }
        });
    }
    // The answerer is shared by the whole program; putting the earlier one back keeps later tests
    // from calling into a destroyed object.
    ~WsdlBoxes() { appframe::MessageBox::setAnswerer(previous); }
};

// A connection logged on to the stand-in as "u", with its server settings read.
class WsdlDlgRun : public ::testing::Test {
protected:
    // Brings up what the dialog needs, in order: a settings folder of its own, the bound classes,
    // a connection that is logged on, and its server settings. The environment is changed before
    // GetFolder is asked, so that the test's settings go to the temporary directory.
    WsdlDlgRun() : server(wsdlScenario()) {
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        std::filesystem::create_directories(zqSettings::GetFolder());
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        // The cast is unchecked and relies on the tag given to getAs naming the same class.
        connection = kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        connection->Initialize(server.wideUrl("/veltrane/locator").c_str());
        {
            // The block ends the locator's life once the logon is done, before the server settings
            // are read.
            const RemoteLocatorHolder locator(connection.get());
            kestrel::WideString session;
            kestrel::WideString error;
            // A fatal ASSERT returns from its function and cannot be used in a constructor, hence
            // EXPECT.
            EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        }
        connection->SetUserName(u"u");
        connection->LoadServerSettings();
        // The server list is one object shared by the tests of this program, which is why the
        // destructor empties it again.
        CQNServerList::GetInstance().Append(connection.get());
        working = connector({});
    }
    // The list is cleared while the connection still exists, since members are destroyed only
    // after this body has run.
    ~WsdlDlgRun() override {
        CQNServerList::GetInstance().Clear();
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    // The connector's parameters as the grid hands them over: its texts, an empty request group
    // and the WS-Security group, with the values given.
    static kestrel::Ptr<CParameterCollection> connector(
        std::initializer_list<std::pair<const char16_t*, const char16_t*>> values) {
        // The texts are first declared with empty values, then the given ones are set through get.
        // A name passed in values therefore has to be one of the eight declared here.
        kestrel::Ptr<CParameterCollection> made(CParameterCollection::newInstance());
        for (const char16_t* name : {u"WSDL", u"SOAP Endpoint", u"SOAP Action", u"Method Namespace", u"SOAP Port",
                                     u"Method Name", u"Component Name", u"WS-Security User"}) {
            made->declare(name)->setType(VLT_StringType);
            made->get(name)->setValue(u"");
        }
        for (const auto& [name, value] : values) {
            made->get(name)->setValue(value);
        }
        // A null member makes an empty group. The cast gives both pairs the same type; with a bare
        // nullptr the list's element type could not be deduced.
        for (const auto& [group, member] : {std::pair{u"SOAP Request", static_cast<const char16_t*>(nullptr)},
                                            std::pair{u"WS-Security", u"WS-Security User"}}) {
            kestrel::iParameter* parameter = made->declare(group);
            parameter->setType(VLT_GroupType);
            if (member != nullptr) {
                static_cast<kestrel::iGroupParameter*>(parameter->getAs(kestrel::iGroupParameter::Tag()))
                    ->addMember(member);
            }
        }
        return made;
    }

    // The loading job: its statuses and results; each launch gets "JOB-<n>".
    void script(std::vector<int> statuses, standin::Pairs results, const std::string& statistics = "",
                int statusDelayMs = 0) {
        // The running server uses the same scenario, so it is changed under the server's lock. The
        // job set here serves the launches that follow. Statuses ending in 6 make a load that
        // finishes; the single status 2 makes one that runs until it is stopped.
        std::lock_guard<std::mutex> guard(server.stateLock());
        standin::Job job;
        job.statuses = std::move(statuses);
        job.results = std::move(results);
        job.statusStatistics = true;
        job.componentStatistics = statistics;
        job.statusDelayMs = statusDelayMs;
        server.scenario().launch = job;
    }

    void addDefinition(const std::string& job, const std::string& file, const std::string& xml) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // The file is named by port and method, "CalcSoap - Add.xml", and is given percent-encoded
        // as it appears in the request's path. The folder carries the job's name, so a second load
        // reads from a different one.
        server.scenario().addresses["/jobs/u/" + job + "/wsc/Calc/" + file] = xml;
    }

    int fetchesOf(const std::string& file) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // Only the end of the path is compared, so fetches from the folders of different jobs add
        // up. The length check comes first because the subtraction is unsigned and would wrap for
        // a path shorter than the file name.
        int count = 0;
        for (const standin::Fetch& fetch : server.scenario().fetches) {
            count += fetch.path.size() >= file.size() &&
                     fetch.path.compare(fetch.path.size() - file.size(), file.size(), file) == 0;
        }
        return count;
    }

    // A copy made under the lock, in the order of release, so that it can be compared while the
    // server goes on working.
    std::vector<std::string> released() {
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().released;
    }

    bool calledStop() const {
        for (const standin::HttpRequest& request : server.requests()) {
            if (request.operation == "StopJob") {
                return true;
            }
        }
        return false;
    }

    // The request holds plain pointers into the fixture. A test that needs other parameters has to
    // assign working before it calls this, otherwise the dialog gets the earlier collection.
    griddialogs::WsdlConnectorRequest request() {
        griddialogs::WsdlConnectorRequest made;
        made.connection = connection.get();
        made.node = &node;
        made.parameters = working.get();
        return made;
    }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    // Declared before the connection and therefore destroyed after it, so the server is still
    // there when the connection goes.
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
    gridtest::FakeNode node;
    kestrel::Ptr<CParameterCollection> working;
};

// The driver hands over a QDialog. The cast is unchecked, so these helpers are only for callbacks
// run on a CWsdlDlg.
CWsdlDlg& wsdlDlg(QDialog& dialog) { return static_cast<CWsdlDlg&>(dialog); }
// The widget's type is not checked here or in the two helpers below: the id has to belong to a
// control of the type named.
QPushButton* wsdlButton(QDialog& dialog, int id) { return static_cast<QPushButton*>(wsdlDlg(dialog).GetDlgItem(id)); }
QLineEdit* wsdlEdit(QDialog& dialog, int id) { return static_cast<QLineEdit*>(wsdlDlg(dialog).GetDlgItem(id)); }
QComboBox* wsdlCombo(QDialog& dialog, int id) { return static_cast<QComboBox*>(wsdlDlg(dialog).GetDlgItem(id)); }
QString wsdlStatus(QDialog& dialog) {
    return static_cast<QLabel*>(wsdlDlg(dialog).GetDlgItem(CWsdlDlg::IDC_STATUS))->text();
}
QStringList wsdlEntries(QComboBox* combo) {
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) {
        entries << combo->itemText(i);
    }
    return entries;
}
// The entry chosen as a user picks it from the list.
void wsdlChoose(QComboBox* combo, const QString& entry) {
    const int index = combo->findText(entry);
    // A failed ASSERT leaves this helper only, not the test that called it; it keeps the index -1
    // of an unknown entry from being selected.
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, so after setCurrentIndex the signal
    // is raised by hand. Without it, code that listens for activated would not notice the choice.
    Q_EMIT combo->activated(index);
}
// Waits for the end of a load, whichever way it ends: success, failure and cancelling all end
// IsLoading. The result is false only if the time runs out, so callers check the status or the
// lists for the outcome.
bool wsdlLoaded(QDialog& dialog) {
    return QTest::qWaitFor([&] { return !wsdlDlg(dialog).IsLoading(); }, kWsdlWaitMs);
}
// The address is set first because Load is disabled while the field is empty. The click returns
// while the load is still running; wsdlLoaded waits for its end.
void wsdlLoad(QDialog& dialog, const QString& url) {
    wsdlEdit(dialog, CWsdlDlg::IDC_WSDL)->setText(url);
    dialogtest::click(wsdlButton(dialog, CWsdlDlg::IDC_LOAD));
}
QColor wsdlStatusColour(QDialog& dialog) {
    return wsdlDlg(dialog).GetDlgItem(CWsdlDlg::IDC_STATUS)->palette().color(QPalette::WindowText);
}

// The first two lists run in parallel: method i belongs to port i. Add and Sub go with CalcSoap
// and Now with TimeSoap, so the dialog has to offer CalcSoap once although it is listed twice.
const standin::Pairs kCalcJobResults = {{"MethodNames", {"Add", "Sub", "Now"}},
                                        {"PortNames", {"CalcSoap", "CalcSoap", "TimeSoap"}},
                                        {"ServiceName", {"Calc"}}};

TEST_F(WsdlDlgRun, ALoadOffersPortsAndMethodsReadsEachDefinitionOnceAndReleasesItsJobs) {
    script({2, 6}, kCalcJobResults);
    // Two loads are made and each reads from its own job's folder, so both jobs need the files. No
    // file is added for Now, which the step with TimeSoap relies on.
    for (const char* job : {"JOB-1", "JOB-2"}) {
        addDefinition(job, "CalcSoap%20-%20Add.xml",
                      wsdlDefinition("CalcSoap", "Add", "http://calc.example.com/add", {{"SOAP Request a", ""}}));
        addDefinition(job, "CalcSoap%20-%20Sub.xml",
                      wsdlDefinition("CalcSoap", "Sub", "http://calc.example.com/sub", {{"SOAP Request c", ""}}));
    }
    working = connector({{u"WS-Security User", u"ann"}});
    WsdlBoxes boxes;
    CWsdlDlg dlg(request());
    // The callback is set up before DoModal, which does not return until the dialog is closed; the
    // steps below run while it is open.
    dialogtest::whenModal([&](QDialog& dialog) {
        EXPECT_FALSE(wsdlButton(dialog, CWsdlDlg::IDC_LOAD)->isEnabled()) << "nothing to load yet";
        EXPECT_FALSE(wsdlButton(dialog, CQuillonBaseDlg::IDOK)->isEnabled());
        // The spaces in front check the trimming: the result at the end holds the address without
        // them.
        wsdlLoad(dialog, QStringLiteral("  ") + kCalcUrl);
        EXPECT_TRUE(wsdlButton(dialog, CWsdlDlg::IDC_CANCEL_LOADING)->isEnabled()) << "only Cancel Loading while loading";
        EXPECT_FALSE(wsdlButton(dialog, CWsdlDlg::IDC_BROWSE)->isEnabled());
        ASSERT_TRUE(wsdlLoaded(dialog));
        EXPECT_EQ(wsdlEntries(wsdlCombo(dialog, CWsdlDlg::IDC_PORTS)), (QStringList{"CalcSoap", "TimeSoap"}));
        EXPECT_EQ(wsdlEntries(wsdlCombo(dialog, CWsdlDlg::IDC_METHODS)), (QStringList{"Add", "Sub"}));
        EXPECT_EQ(wsdlEdit(dialog, CWsdlDlg::IDC_ENDPOINT)->text(), QStringLiteral("http://calc.example.com/add"))
            << "another WSDL: the endpoint of the chosen method's definition";
        EXPECT_EQ(wsdlEdit(dialog, CWsdlDlg::IDC_ACTION)->text(), QStringLiteral("urn:calc#Add"));
        EXPECT_TRUE(wsdlButton(dialog, CQuillonBaseDlg::IDOK)->isEnabled());
        // The load selected the first method, Add, by itself, and that alone caused this one
        // fetch.
        EXPECT_EQ(fetchesOf("CalcSoap%20-%20Add.xml"), 1);

        wsdlChoose(wsdlCombo(dialog, CWsdlDlg::IDC_METHODS), QStringLiteral("Sub"));
        EXPECT_EQ(wsdlEdit(dialog, CWsdlDlg::IDC_ACTION)->text(), QStringLiteral("urn:calc#Sub"));
        wsdlChoose(wsdlCombo(dialog, CWsdlDlg::IDC_METHODS), QStringLiteral("Add"));
        EXPECT_EQ(fetchesOf("CalcSoap%20-%20Add.xml"), 1) << "the second choice is served from the cache";
        EXPECT_EQ(fetchesOf("CalcSoap%20-%20Sub.xml"), 1);
        EXPECT_EQ(wsdlEdit(dialog, CWsdlDlg::IDC_ACTION)->text(), QStringLiteral("urn:calc#Add"));
        EXPECT_EQ(released(), std::vector<std::string>{}) << "the successful job's definitions are still needed";

        // A method whose definition the job did not leave keeps what the previous one gave.
        wsdlChoose(wsdlCombo(dialog, CWsdlDlg::IDC_PORTS), QStringLiteral("TimeSoap"));
        EXPECT_EQ(wsdlEntries(wsdlCombo(dialog, CWsdlDlg::IDC_METHODS)), QStringList{"Now"});
        EXPECT_EQ(wsdlEdit(dialog, CWsdlDlg::IDC_ACTION)->text(), QStringLiteral("urn:calc#Add"));
        wsdlChoose(wsdlCombo(dialog, CWsdlDlg::IDC_PORTS), QStringLiteral("CalcSoap"));
        // Coming back to the port selects its first method again, and the count that follows shows
        // that Add's definition still came from the cache.
        EXPECT_EQ(wsdlCombo(dialog, CWsdlDlg::IDC_METHODS)->currentText(), QStringLiteral("Add"));
        EXPECT_EQ(fetchesOf("CalcSoap%20-%20Add.xml"), 1);

        // The same WSDL again: a new job, the cache emptied, the previous job released.
        wsdlEdit(dialog, CWsdlDlg::IDC_ENDPOINT)->setText(QStringLiteral("http://typed/"));
        dialogtest::click(wsdlButton(dialog, CWsdlDlg::IDC_LOAD));
        ASSERT_TRUE(wsdlLoaded(dialog));
        // One fetch for each job: the new load did not reuse the definition read from JOB-1.
        EXPECT_EQ(fetchesOf("CalcSoap%20-%20Add.xml"), 2);
        EXPECT_EQ(released(), std::vector<std::string>{"JOB-1"});
        EXPECT_EQ(wsdlEdit(dialog, CWsdlDlg::IDC_ENDPOINT)->text(), QStringLiteral("http://typed/"))
            << "the same WSDL keeps the endpoint typed";
        EXPECT_EQ(boxes.texts, QStringList{});
        dialogtest::click(wsdlButton(dialog, CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dlg.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(released(), (std::vector<std::string>{"JOB-1", "JOB-2"})) << "the last job is released at OK";
    kestrel::Ptr<kestrel::iPropertyCollection> result = dlg.GetComponentParameters();
    ASSERT_NE(result.get(), nullptr);
    EXPECT_NE(result.get(), static_cast<kestrel::iPropertyCollection*>(working.get())) << "the method's definition";
    EXPECT_EQ(wsdlValue(result.get(), u"Method Name"), "Add");
    EXPECT_EQ(wsdlValue(result.get(), u"WSDL"), kCalcUrl.toStdString()) << "the loaded WSDL, trimmed";
    EXPECT_EQ(wsdlValue(result.get(), u"SOAP Endpoint"), "http://typed/");
    // The fixture's connector has an empty request group, so this parameter can only come from the
    // definition. The user "ann" below goes the other way: the definition leaves it empty, and the
    // value is carried over from the connector handed in.
    EXPECT_NE(result->find(u"SOAP Request a"), nullptr);
    EXPECT_EQ(wsdlValue(result.get(), u"WS-Security User"), "ann") << "the WS-Security settings survive";
}

TEST_F(WsdlDlgRun, ProgressFailuresAndCancellingShowInTheStatus) {
    // The six running statuses before the final one give the progress text time to show. "Reading
    // schema" in the statistics is what the status line is expected to begin with.
    script({2, 2, 2, 2, 2, 2, 6}, kCalcJobResults,
           "<vlt:propval name=\"JobStatsOutputPort1\" lVal=\"-9999\"/>"
           "<vlt:propval name=\"JobStatsOutputPort2\" lVal=\"-9999\"/>"
           "<vlt:propval name=\"JobStatsComponentIDs\">Reading schema</vlt:propval>");
    WsdlBoxes boxes;
    CWsdlDlg dlg(request());
    dialogtest::whenModal([&](QDialog& dialog) {
        wsdlLoad(dialog, kCalcUrl);
        ASSERT_TRUE(QTest::qWaitFor([&] { return wsdlStatus(dialog).startsWith("Reading schema."); }, kWsdlWaitMs))
            << wsdlStatus(dialog).toStdString();
        EXPECT_FALSE(wsdlButton(dialog, CWsdlDlg::IDC_LOAD)->isEnabled()) << "no second load while one runs";
        EXPECT_FALSE(wsdlCombo(dialog, CWsdlDlg::IDC_METHODS)->isEnabled());
        ASSERT_TRUE(wsdlLoaded(dialog));
        EXPECT_EQ(wsdlEntries(wsdlCombo(dialog, CWsdlDlg::IDC_PORTS)), (QStringList{"CalcSoap", "TimeSoap"}));

        // A finished job without one of its results: its message, and the lists stay.
        script({6}, {{"MethodNames", {"Add"}}, {"ServiceName", {"Calc"}}});
        dialogtest::click(wsdlButton(dialog, CWsdlDlg::IDC_LOAD));
        ASSERT_TRUE(wsdlLoaded(dialog));
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Could not find \"PortNames\" in the results.")});
        EXPECT_EQ(wsdlStatus(dialog), QStringLiteral("Error loading WSDL file."));
        EXPECT_EQ(wsdlStatusColour(dialog), QColor(239, 24, 33));
        // The ports are those of the first load: a failed load does not touch what an earlier one
        // offered.
        EXPECT_EQ(wsdlEntries(wsdlCombo(dialog, CWsdlDlg::IDC_PORTS)), (QStringList{"CalcSoap", "TimeSoap"}));
        EXPECT_EQ(released().size(), 1u) << "the failed job is released";

        // A job that runs until stopped.
        script({2}, {});
        dialogtest::click(wsdlButton(dialog, CWsdlDlg::IDC_LOAD));
        ASSERT_TRUE(QTest::qWaitFor([&] { return wsdlStatus(dialog).startsWith("Loading WSDL file"); }, kWsdlWaitMs));
        // Cancel is clicked only once the status shows the load under way, so there is a running
        // job to stop.
        dialogtest::click(wsdlButton(dialog, CWsdlDlg::IDC_CANCEL_LOADING));
        ASSERT_TRUE(wsdlLoaded(dialog));
        EXPECT_EQ(wsdlStatus(dialog), QStringLiteral("WSDL loading is canceled."));
        EXPECT_TRUE(calledStop());
        EXPECT_EQ(released().size(), 2u) << "the stopped job is released";
        EXPECT_TRUE(wsdlButton(dialog, CWsdlDlg::IDC_LOAD)->isEnabled());
        EXPECT_FALSE(wsdlButton(dialog, CWsdlDlg::IDC_CANCEL_LOADING)->isEnabled());
        EXPECT_EQ(boxes.texts.size(), 1) << "a cancelled load asks nothing";

        // Cancel while a job runs: the job is stopped and released before the dialog goes.
        dialogtest::click(wsdlButton(dialog, CWsdlDlg::IDC_LOAD));
        ASSERT_TRUE(QTest::qWaitFor([&] { return wsdlStatus(dialog).startsWith("Loading WSDL file"); }, kWsdlWaitMs));
        dialogtest::click(wsdlButton(dialog, CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // The first load's successful job is released too, at Cancel.
    EXPECT_EQ(released().size(), 4u);
    // Read directly after DoModal, without waiting: in this test no load outlives its dialog.
    EXPECT_EQ(CWsdlDlg::AbandonedLoads(), 0);
}

bool wsdlAsked(const standin::StandIn& server, const std::string& operation) {
    for (const standin::HttpRequest& request : server.requests()) {
        if (request.operation == operation) {
            return true;
        }
    }
    return false;
}

// A load held in a server call (the job's status takes 7 s to come) is cancelled: the call is
// stopped rather than waited for, and the job is still stopped and released.
TEST_F(WsdlDlgRun, ALoadHeldInAServerCallIsCancelledAndItsJobStillReleased) {
    script({2}, {}, "", 7000);
    WsdlBoxes boxes;
    CWsdlDlg dlg(request());
    dialogtest::whenModal([&](QDialog& dialog) {
        wsdlLoad(dialog, kCalcUrl);
        // Waits until the status request has reached the server, so that the cancel falls inside
        // the held call and not before it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return wsdlAsked(server, "GetJobStatus"); }, kWsdlWaitMs));
        ASSERT_TRUE(wsdlButton(dialog, CWsdlDlg::IDC_CANCEL_LOADING)->isEnabled());
        dialogtest::click(wsdlButton(dialog, CWsdlDlg::IDC_CANCEL_LOADING));
        ASSERT_TRUE(wsdlLoaded(dialog));
        EXPECT_EQ(wsdlStatus(dialog), QStringLiteral("WSDL loading is canceled."));
        EXPECT_TRUE(wsdlButton(dialog, CWsdlDlg::IDC_LOAD)->isEnabled());
        dialogtest::click(wsdlButton(dialog, CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // The dialog is finished with the load before the load itself has ended. The count returning
    // to zero marks that end, and only then can the release of the job be checked.
    EXPECT_TRUE(QTest::qWaitFor([] { return CWsdlDlg::AbandonedLoads() == 0; }, kWsdlWaitMs));
    EXPECT_EQ(released().size(), 1u) << "the cancelled load released its job";
    EXPECT_TRUE(calledStop());
    EXPECT_EQ(boxes.texts, QStringList{});
}

TEST_F(WsdlDlgRun, AStoredConnectorOpensReadyAndOkFollowsTheLoadedWsdl) {
    // The stored port and method are offered without a load, each followed by the entry that
    // starts one. OK is enabled from the start because the address shown is the stored one.
    working = connector({{u"WSDL", u"http://h/calc?wsdl"}, {u"SOAP Port", u"CalcSoap"}, {u"Method Name", u"Add"},
                         {u"SOAP Endpoint", u"http://stored/"}});
    // If a load is started, its job runs until cancelled, so IsLoading can be checked without a
    // race against its end.
    script({2}, {});
    WsdlBoxes boxes;
    CWsdlDlg dlg(request());
    dialogtest::whenModal([&](QDialog& dialog) {
        const QString load = appframe::toQString(kestrel::WideString(CWsdlDlg::kLoadEntry));
        EXPECT_EQ(wsdlEntries(wsdlCombo(dialog, CWsdlDlg::IDC_PORTS)), (QStringList{"CalcSoap", load}));
        EXPECT_EQ(wsdlEntries(wsdlCombo(dialog, CWsdlDlg::IDC_METHODS)), (QStringList{"Add", load}));
        EXPECT_EQ(wsdlStatus(dialog), appframe::toQString(kestrel::WideString(CWsdlDlg::kNoticeText)));
        EXPECT_EQ(wsdlStatusColour(dialog), QColor(65, 105, 225));
        QPushButton* ok = wsdlButton(dialog, CQuillonBaseDlg::IDOK);
        EXPECT_TRUE(ok->isEnabled());
        const struct {
            const char* typed;
            bool okEnabled;
        } rows[] = {{"http://other/calc?wsdl", false}, {"HTTP://H/CALC?WSDL", true}, {"", false}, {" http://h/calc?wsdl ", true}};
        for (const auto& row : rows) {
            wsdlEdit(dialog, CWsdlDlg::IDC_WSDL)->setText(QString::fromUtf8(row.typed));
            EXPECT_EQ(ok->isEnabled(), row.okEnabled) << row.typed;
            // The first character is the terminating zero only for the empty row, so Load is
            // expected to be enabled for the other three, matching or not.
            EXPECT_EQ(wsdlButton(dialog, CWsdlDlg::IDC_LOAD)->isEnabled(), *row.typed != 0) << row.typed;
        }
        // "Load WSDL..." in either list starts a load.
        wsdlChoose(wsdlCombo(dialog, CWsdlDlg::IDC_METHODS), load);
        EXPECT_TRUE(wsdlDlg(dialog).IsLoading());
        EXPECT_FALSE(ok->isEnabled());
        dialogtest::click(wsdlButton(dialog, CWsdlDlg::IDC_CANCEL_LOADING));
        ASSERT_TRUE(wsdlLoaded(dialog));
        EXPECT_EQ(wsdlEntries(wsdlCombo(dialog, CWsdlDlg::IDC_METHODS)), (QStringList{"Add", load}))
            << "a cancelled load keeps the lists";
        dialogtest::click(wsdlButton(dialog, CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // The connector handed in is as it was: neither the typed addresses nor the cancelled load
    // reached it.
    EXPECT_EQ(wsdlValue(working.get(), u"SOAP Endpoint"), "http://stored/");
}

TEST_F(WsdlDlgRun, OkOnAnOlderConnectorAsksBeforeItWrites) {
    // The component name is what marks the connector as an older one and makes OK ask first.
    working = connector({{u"WSDL", u"http://h/calc?wsdl"}, {u"SOAP Endpoint", u"http://stored/"},
                         {u"Component Name", wsdldlg::kOlderConnector}});
    WsdlBoxes boxes;
    CWsdlDlg dlg(request());
    dialogtest::whenModal([&](QDialog& dialog) {
        wsdlEdit(dialog, CWsdlDlg::IDC_ENDPOINT)->setText(QStringLiteral("http://typed/"));
        // The loop gives two refusals and Yes follows, which makes the three boxes counted at the
        // end. The dialog has to stay usable after each refusal, since the same button is clicked
        // again.
        for (QMessageBox::StandardButton refusal : {QMessageBox::No, QMessageBox::Cancel}) {
            boxes.answer = refusal;
            dialogtest::click(wsdlButton(dialog, CQuillonBaseDlg::IDOK));
            EXPECT_TRUE(dialog.isVisible()) << "any answer but Yes keeps the dialog";
            EXPECT_EQ(wsdlValue(working.get(), u"SOAP Endpoint"), "http://stored/") << "nothing written";
        }
        boxes.answer = QMessageBox::Yes;
        dialogtest::click(wsdlButton(dialog, CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), CQuillonBaseDlg::IDOK);
    ASSERT_EQ(boxes.texts.size(), 3);
    EXPECT_EQ(boxes.texts[0], appframe::toQString(kestrel::WideString(wsdldlg::kUpgradeQuestion)));
    EXPECT_EQ(wsdlValue(dlg.GetComponentParameters().get(), u"SOAP Endpoint"), "http://typed/");
}

// The server file dialog as the program opens it for the browse: what it was asked, and the file
// the user picks there.
class WsdlFileChoice : public griddialogs::iGridDialogProvider {
public:
    // The provider is one pointer for the whole program. The object registers itself and the
    // destructor sets the pointer to null, so only one can be in use at a time, and it has to
    // outlive the dialog that asks it.
    WsdlFileChoice() { griddialogs::SetGridDialogProvider(this); }
    ~WsdlFileChoice() override { griddialogs::SetGridDialogProvider(nullptr); }
    bool ChooseServerFiles(const griddialogs::FileChoiceRequest& request, griddialogs::FileChoiceResult& result) override {
        asked = request;
        // The spaces around the path check that the dialog trims what the provider returns before
        // showing it.
        result.paths.add(kestrel::WideString(u" /data/services/calc.wsdl "));
        return true;
    }
    griddialogs::FileChoiceRequest asked;
};

TEST_F(WsdlDlgRun, BrowseLoadsTheServerFileChosen) {
    // The job does not finish by itself, so the load started by the choice is still running when
    // it is checked and when Cancel is clicked.
    script({2}, {});
    working = connector({{u"WSDL", u"/data/old.wsdl"}});
    // Declared before the dialog and therefore destroyed after it, so the provider is registered
    // as long as the dialog exists.
    WsdlFileChoice files;
    CWsdlDlg dlg(request());
    dialogtest::whenModal([&](QDialog& dialog) {
        dialogtest::click(wsdlButton(dialog, CWsdlDlg::IDC_BROWSE));
        EXPECT_EQ(appframe::toQString(files.asked.title), QStringLiteral("Select WSDL"));
        EXPECT_TRUE(files.asked.single);
        EXPECT_TRUE(files.asked.serverOnly) << "no local file to upload";
        EXPECT_EQ(files.asked.kind, rowhandlers::FileChoice::Sources);
        EXPECT_EQ(appframe::toQString(files.asked.startLocation), QStringLiteral("/data/old.wsdl"));
        // The address already in the field is handed over both as the start location and as the
        // single selected file.
        ASSERT_EQ(files.asked.selection.getSize(), 1u);
        EXPECT_EQ(wsdlEdit(dialog, CWsdlDlg::IDC_WSDL)->text(), QStringLiteral("/data/services/calc.wsdl"));
        EXPECT_TRUE(wsdlDlg(dialog).IsLoading()) << "the chosen file is loaded at once";
        dialogtest::click(wsdlButton(dialog, CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), CQuillonBaseDlg::IDCANCEL);
    bool sent = false;
    // The requests are searched after the dialog has closed; the server keeps them, so a launch
    // made earlier is still found.
    for (const standin::HttpRequest& launch : server.requests()) {
        sent = sent || (launch.operation == "LaunchJob" && launch.body.find("/data/services/calc.wsdl") != std::string::npos);
    }
    EXPECT_TRUE(sent) << "the trimmed path is the job's source";
    EXPECT_EQ(released().size(), 1u) << "Cancel stopped and released the running job";
}

// The help pane's page needs the program's browser profile.
class WsdlDlgHelp : public WsdlDlgRun {
protected:
    WsdlDlgHelp() { resources.profile = &profile; }
    // The pointer is cleared in the body, before the members are destroyed, so resources does not
    // refer to a profile that is gone.
    ~WsdlDlgHelp() override { resources.profile = nullptr; }

    webview::BrowserProfile profile;
    appframe::Application application{QStringList{"quillon"}};
    coretest::ApplicationResources resources;
};

TEST_F(WsdlDlgHelp, TheHelpPaneShowsAParametersHelpAsPlainMarkupOnly) {
    script({6}, {{"MethodNames", {"Add"}}, {"PortNames", {"CalcSoap"}}, {"ServiceName", {"Calc"}}});
    // The help is escaped once, so reading the XML turns it back into markup: a paragraph with an
    // onclick attribute, a script and a list. The list is the part expected to survive, the
    // attribute and the script the parts expected to go.
    addDefinition("JOB-1", "CalcSoap%20-%20Add.xml",
                  wsdlDefinition("CalcSoap", "Add", "http://calc.example.com/add",
                                 {{"SOAP Request a",
                                   "&lt;p onclick=\"x()\"&gt;a&lt;script&gt;y()&lt;/script&gt;&lt;ul&gt;&lt;li&gt;b&lt;/"
                                   "li&gt;&lt;/ul&gt;&lt;/p&gt;"}}));
    WsdlBoxes boxes;
    CWsdlDlg dlg(request());
    dialogtest::whenModal([&](QDialog& dialog) {
        CHtmlDisplayCtrl* pane = wsdlDlg(dialog).GetHelpPane();
        ASSERT_NE(pane, nullptr);
        auto evaluate = [&](const QString& script) {
            // The page answers later, through a callback. The answer and the flag are shared with
            // it, so a callback that comes after the wait has timed out still writes to live
            // memory and not to variables of a finished call.
            auto answer = std::make_shared<QString>(QStringLiteral("(none)"));
            auto done = std::make_shared<bool>(false);
            pane->GetClient()->GetBrowser()->page()->runJavaScript(script, [answer, done](const QVariant& value) {
                *answer = value.toString();
                *done = true;
            });
            EXPECT_TRUE(QTest::qWaitFor([&] { return *done; }, kWsdlWaitMs));
            return answer->toStdString();
        };
        wsdlLoad(dialog, kCalcUrl);
        ASSERT_TRUE(wsdlLoaded(dialog));
        // The page is filled some time after the load has ended, so its text is asked for
        // repeatedly until the prompt appears.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return evaluate("document.body.innerText").find("Click on a SOAP Request Parameter") == 0; },
            kWsdlWaitMs));
        auto* grid = static_cast<CSingleParamPropertyGrid*>(wsdlDlg(dialog).GetDlgItem(CWsdlDlg::IDC_GRID));
        grids::PropertyGridItem* row = nullptr;
        // The grid may show the parameter with or without its group's name in front; the first
        // caption that finds a row is used.
        for (const char* caption : {"SOAP Request a", "a"}) {
            row = row != nullptr ? row : grid->findItem(QString::fromUtf8(caption));
        }
        ASSERT_NE(row, nullptr);
        grid->setSelectedItem(row);
        // The prompt shown before begins with "Click", so a text beginning with "a" can only be
        // the parameter's help and the wait cannot end on the old content.
        ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.body.innerText").find("a") == 0; }, kWsdlWaitMs))
            << evaluate("document.body.innerHTML");
        // Number of list items and text of the first in one answer: "1:b" shows that the list was
        // kept as elements and not as visible tags.
        EXPECT_EQ(evaluate("document.body.querySelectorAll('li').length + ':' + document.body.querySelector('li').innerText"),
                  "1:b");
        EXPECT_EQ(evaluate("document.body.querySelectorAll('script').length"), "0");
        // The whole markup of the body is searched; -1 means that the attribute's name does not
        // occur in it, not even as text.
        EXPECT_EQ(evaluate("String(document.body.innerHTML.indexOf('onclick'))"), "-1");
        dialogtest::saveShot(dialog, "wsdl-dlg");
        dialogtest::click(wsdlButton(dialog, CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), CQuillonBaseDlg::IDCANCEL);
    EXPECT_EQ(boxes.texts, QStringList{});
}

}  // namespace
