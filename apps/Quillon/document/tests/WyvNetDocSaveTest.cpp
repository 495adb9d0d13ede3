// Tests of saving a protocol document into the stand-in's protocol database: the save dialog, the
// registration with its version comment, a refused registration rolled back, and a save behind the
// administrator's validation.
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImageReader>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <array>

#include <QtCore/QDateTime>
#include <QtWidgets/QCheckBox>

#include "connection/model/Collections.h"
#include "connection/model/ComponentDefStruct.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "dialogs/tests/DialogDriver.h"
#include "document/tests/DocumentFixture.h"
#include "frame/tests/ExplorerPaneDouble.h"
#include "jobs/model/FlowStatusData.h"
#include "jobs/model/JobRecord.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "connection/model/PkgUpdateHelper.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/WyvNetShortcutDocuments.h"
#include "connection/model/WyvNetUtils.h"
#include "view/ui/WyvNetView.h"
#include "nodes/model/NodeText.h"
#include "nodes/model/NodeUtilsLocalShortcut.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/RemoteSoapHolder.h"
#include "dialogs/ui/SaveComponentDLG.h"
#include "connection/model/ServerList.h"
#include "frame/ui/ValidationEnvironmentUi.h"
#include "Farwire2/LocatorSoap.h"
#include "appframe/Application.h"
#include "appframe/CommandTable.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"
#include "appframeTestSupport/MessageBoxAnswers.h"

namespace DocumentTest {
namespace {

// Drives saves of protocol documents against a scripted server and checks the outcome in three
// places: the requests the server recorded, the component entries in its database, and the
// document with its nodes. A test that expects the dialog calls answerSaveDialog() before it
// starts the save, because the dialog is modal and the save call returns only once it has been
// answered. WyvNetDocSave logs on and prepares the folders; the fixtures derived from it add a
// scripted validation result that allows or denies the registration. The scenario is reached under
// the server's stateLock(). Process-wide objects such as the server list, the shortcut documents
// and the validation environment are set by tests and fixtures and put back by destructors, so
// that a failed assertion does not carry them into the next test.
constexpr const char* kSaveMethods = "1;ListMethods;GetEndpoint;RegisterPackageComponent;GetJobResults2";

// What the user types into the save dialog; OK unless cancel.
struct SaveDialogInput {
    // The first three members have no defaults and come first, so a test can write {"u", "Gamma",
    // ""} and leave cancel, summary and ownerOnly at false, empty and false.
    QString folder;
    QString name;
    QString comment;
    bool cancel = false;
    QString summary{};       // typed over the summary when not empty
    bool ownerOnly = false;  // "Owner Access Only" ticked
};

// Arms the answer and returns at once; the lambda runs later, when the save opens its modal
// dialog. Called after the save instead, it would come too late, since the save waits inside the
// dialog. The input is captured by copy because callers pass temporaries that are gone by then.
void answerSaveDialog(const SaveDialogInput& input) {
    dialogtest::whenModal([input](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<CSaveComponentDLG*>(&dialog), nullptr) << dialog.windowTitle().toStdString();
        // Cancelling leaves before any field is filled, so the empty strings in {"", "", "", true}
        // never reach the dialog.
        if (input.cancel) {
            dialog.reject();
            return;
        }
        static_cast<QLineEdit*>(FindDialogItem(&dialog, CSaveComponentDLG::IDC_FOLDER))->setText(input.folder);
        static_cast<QLineEdit*>(FindDialogItem(&dialog, CSaveComponentDLG::IDC_NAME))->setText(input.name);
        static_cast<QLineEdit*>(FindDialogItem(&dialog, CSaveComponentDLG::IDC_COMMENT))->setText(input.comment);
        // An empty summary means "leave the dialog's own text", so a test cannot use this struct
        // to clear the summary.
        if (!input.summary.isEmpty()) {
            static_cast<QLineEdit*>(FindDialogItem(&dialog, CSaveComponentDLG::IDC_SUMMARY))->setText(input.summary);
        }
        if (input.ownerOnly) {
            static_cast<QCheckBox*>(FindDialogItem(&dialog, CSaveComponentDLG::IDC_OWNER_ACCESS))->setChecked(true);
        }
        // OK is pressed as a button, so the values go through the dialog's own handling of OK and
        // not through a direct accept().
        dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&dialog, CSaveComponentDLG::IDOK)));
    });
}

class WyvNetDocSave : public DocumentFixture {
protected:
    // The scenario is filled in before logOn(), so the first request already meets the method list
    // and both folders. The inner block releases the state lock before that request is made.
    WyvNetDocSave() {
        {
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            services.server.scenario().methods = kSaveMethods;
            services.server.scenario().database.folders.insert("Protocols/Shared");
            // The folder "u" carries the name of the user that logOn() logs in, which makes it
            // that user's own folder as opposed to the shared "Protocols/Shared".
            services.server.scenario().database.folders.insert("u");
        }
        logOn();
    }
    // Logs in through the connection's current locator and sets the user name on the connection.
    // The derived fixture calls it a second time, because it initializes the connection again. The
    // name "u" is what the tests later expect as registrant.
    void logOn() {
        const RemoteLocatorHolder locator(services.connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        services.connection->SetUserName(u"u");
    }
    // GoogleTest calls SetUp() after the whole chain of constructors. The settings are therefore
    // loaded after WyvNetDocSaveValidated has scripted its validation and initialized the
    // connection again, and not before.
    void SetUp() override { services.connection->LoadServerSettings(); }

    // A new protocol with one edit.
    CWyvNetDoc* editedDocument() {
        CWyvNetDoc* doc = newDocument();
        EXPECT_NE(doc, nullptr);
        doc->SetModifiedFlag(true);
        return doc;
    }
    // Returns copies of the recorded requests with exactly this operation name, in the order in
    // which the server lists them. An empty result is how tests show that a step never reached the
    // server.
    std::vector<standin::HttpRequest> requestsOf(const std::string& operation) {
        std::vector<standin::HttpRequest> found;
        for (const standin::HttpRequest& request : services.server.requests()) {
            if (request.operation == operation) {
                found.push_back(request);
            }
        }
        return found;
    }
    // A main window whose explorer panes User, Protocols and Components are the test's, on the
    // primary server (the trees read their stamps from its database).
    struct Explorer {
        // The server list is cleared before the connection is appended, so the primary server is
        // the only entry whatever was in the list before. The frame is constructed first because
        // SetPane() needs its routing.
        explicit Explorer(CQNServerConnection* primary) : frame(QSize(1280, 1024), true) {
            CQNServerList::GetInstance().Clear();
            CQNServerList::GetInstance().Append(primary);
            for (int i = 0; i < 3; ++i) {
                frame.GetExplorerRouting().SetPane(i, &panes[i]);
            }
        }
        // Detaches the panes while both members still exist. Members are destroyed in reverse
        // order of declaration, so the panes go before the frame, and the frame would otherwise
        // still hold pointers to them during its own destruction.
        ~Explorer() {
            for (int i = 0; i < 3; ++i) {
                frame.GetExplorerRouting().SetPane(i, nullptr);
            }
            CQNServerList::GetInstance().Clear();
        }
        CMainFrame frame;
        std::array<ExplorerPaneDouble, 3> panes;
    };
    // Looks a component up by folder and name joined with a slash: folder "Protocols/Shared" and
    // name "Alpha" are found as "Protocols/Shared/Alpha". The result points into the scenario's
    // own data and is nullptr when nothing was registered under the path.
    const standin::Component* stored(const std::string& path) {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        const auto& components = services.server.scenario().database.components;
        const auto found = components.find(path);
        return found != components.end() ? &found->second : nullptr;
    }
};

TEST_F(WyvNetDocSave, ANewProtocolIsRegisteredThroughTheDialogWithItsVersionCommentSentSeparately) {
    CWyvNetDoc* doc = editedDocument();
    answerSaveDialog({"Protocols/Shared", "Alpha", "first cut"});
    EXPECT_TRUE(doc->OnSaveDocument(doc->GetTitle().c_str()));

    const std::vector<standin::HttpRequest> registered = requestsOf("RegisterComponent");
    ASSERT_EQ(registered.size(), 1u);
    // The angle brackets tie the match to the whole text of an element: a request that carried
    // only "Protocols/Shared/Alpha" would not match ">Protocols/Shared<".
    EXPECT_NE(registered[0].echo.find(">Protocols/Shared<"), std::string::npos) << registered[0].echo;
    const standin::Component* component = stored("Protocols/Shared/Alpha");
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->protocol);
    const std::vector<standin::HttpRequest> comments = requestsOf("SetComponentVersionsInfo");
    ASSERT_EQ(comments.size(), 1u);
    // The comment travels in a request of its own, so the GUID is what links it to the component
    // that was just registered.
    EXPECT_NE(comments[0].echo.find(component->guid), std::string::npos) << comments[0].echo;

    CProtocolNode* root = doc->GetRootNode();
    EXPECT_EQ(wide(root->GetName()), u"Alpha");
    // The node must carry the GUID the database holds, not the one it had before the save;
    // otherwise the open document and the stored protocol would be two different components.
    EXPECT_EQ(narrow(root->GetGUID()), component->guid);
    EXPECT_EQ(wide(root->GetComponentPath()), u"Protocols/Shared/Alpha");
    EXPECT_EQ(wide(NodeText::TextOf(root->GetParameters(), VLT_Registrant)), u"u");
    EXPECT_EQ(wide(doc->GetTitle()), u"Protocols/Shared/Alpha");
    EXPECT_TRUE(doc->IsSavedSinceOpen());
    EXPECT_FALSE(doc->isModified());
    EXPECT_FALSE(doc->title().endsWith("*")) << doc->title().toStdString();
}

TEST_F(WyvNetDocSave, ACancelledDialogStoresNothingAndKeepsTheDocumentModified) {
    CWyvNetDoc* doc = editedDocument();
    // A copy of the title from before the save, used both as the argument and for the comparison
    // at the end.
    const kestrel::WideString title = doc->GetTitle();
    answerSaveDialog({"", "", "", true});
    EXPECT_FALSE(doc->OnSaveDocument(title.c_str()));
    EXPECT_TRUE(requestsOf("RegisterComponent").empty());
    EXPECT_TRUE(doc->isModified());
    EXPECT_FALSE(doc->IsSavedSinceOpen());
    EXPECT_EQ(wide(doc->GetTitle()), wide(title));
}

TEST_F(WyvNetDocSave, ARefusedRegistrationAfterARenameRestoresWhatTheSaveChanged) {
    // The frame with its panes is needed here to count which explorer trees are refreshed after
    // the failure.
    Explorer explorer(services.connection.get());
    CWyvNetDoc* doc = editedDocument();
    CProtocolNode* root = doc->GetRootNode();
    // From here on the test records what the save changes on the node before it registers: name,
    // display name, path, registrant and help. The dialog input below differs from these values,
    // so a value that is not restored shows up in the comparison.
    const kestrel::WideString title = doc->GetTitle();
    const kestrel::WideString name = root->GetName();
    const kestrel::WideString displayName = root->GetDisplayName();
    const kestrel::WideString path = root->GetComponentPath();
    const kestrel::WideString registrant = NodeText::TextOf(root->GetParameters(), VLT_Registrant);
    kestrel::Array<kestrel::WideString> help;
    NodeText::ListOf(root->GetParameters(), VLT_ComponentHelp, help);
    // The save works on the help's three texts (name, summary, description); a protocol without
    // help gets them back empty.
    while (help.getSize() < 3) {
        help.add(kestrel::WideString(u""));
    }
    ASSERT_FALSE(root->IsOwnerAccessOnly());
    // The fault is bound to RegisterComponent alone; other operations are still answered normally.
    // The save therefore gets as far as the registration, with its changes already made to the
    // node, and has something to roll back.
    services.server.inject(standin::Fault::serverFault("Registration refused").on("RegisterComponent"));
    // Scripts a single OK for the error box. It has to exist before the save starts, since the box
    // is modal like the dialog.
    appframe::test::MessageBoxAnswers errors{{QMessageBox::Ok, false}};
    SaveDialogInput input{"Protocols/Shared", "Beta", "never stored"};
    input.summary = "A summary never stored";
    input.ownerOnly = true;
    answerSaveDialog(input);

    EXPECT_FALSE(doc->OnSaveDocument(title.c_str()));

    ASSERT_EQ(errors.asked().size(), 1u);
    EXPECT_TRUE(errors.asked()[0].text.contains("Registration refused")) << errors.asked()[0].text.toStdString();
    EXPECT_EQ(stored("Protocols/Shared/Beta"), nullptr);
    // A version comment was typed, but without a registered component there is no GUID to attach
    // it to, so none may be sent.
    EXPECT_TRUE(requestsOf("SetComponentVersionsInfo").empty());
    EXPECT_EQ(wide(root->GetName()), wide(name));
    EXPECT_EQ(wide(root->GetDisplayName()), wide(displayName));
    EXPECT_EQ(wide(root->GetComponentPath()), wide(path));
    EXPECT_EQ(wide(NodeText::TextOf(root->GetParameters(), VLT_Registrant)), wide(registrant));
    kestrel::Array<kestrel::WideString> helpAfter;
    NodeText::ListOf(root->GetParameters(), VLT_ComponentHelp, helpAfter);
    // The sizes are asserted first because the loop indexes both arrays with the same i.
    ASSERT_EQ(helpAfter.getSize(), help.getSize());
    for (std::uint32_t i = 0; i < help.getSize(); ++i) {
        EXPECT_EQ(wide(helpAfter[i]), wide(help[i])) << i;
    }
    EXPECT_FALSE(root->IsOwnerAccessOnly());
    EXPECT_EQ(wide(doc->GetTitle()), wide(title));
    EXPECT_TRUE(doc->isModified());
    EXPECT_FALSE(doc->IsSavedSinceOpen());
    // The Protocols tree shows the database as the failed save left it.
    EXPECT_EQ(explorer.panes[1].updates, 1);
    // Pane 1 is the Protocols tree. The sum over panes 0 and 2 is zero only when neither the User
    // nor the Components tree was refreshed.
    EXPECT_EQ(explorer.panes[0].updates + explorer.panes[2].updates, 0);
}

// A protocol that the explorer shows in an installed package the user may update, confirmed for
// updates without asking, is saved into that package without the dialog: the database gets
// "<path>.qnxml" with the package, the package becomes the author and no version comment is sent.
TEST_F(WyvNetDocSave, APlainSaveOfAPackageProtocolRegistersItIntoThePackageAsItsAuthor) {
    Explorer explorer(services.connection.get());
    // Built by a lambda called on the spot, so that the filled array can be const. The id is lower
    // case, "acme/tools", while the name below is "Acme/Tools"; the checks at the end expect the
    // id.
    const kestrel::Array<kestrel::WideString> ids = [] {
        kestrel::Array<kestrel::WideString> list;
        list.add(kestrel::WideString(u"acme/tools"));
        return list;
    }();
    kestrel::Array<kestrel::WideString> names;
    names.add(kestrel::WideString(u"Acme/Tools"));
    kestrel::Array<kestrel::WideString> none;
    none.add(kestrel::WideString(u""));
    CQNCollections::GetInstance().Fill(ids, names, none, none, ids);
    // Roles newer than any the process-wide package list was built from, so that it is built again.
    services.connection->GetUserPermissions().LoadRolesInfo({kestrel::WideString(u"Platform/EditAnyPackage")},
                                                            QDateTime::currentSecsSinceEpoch() + 1);
    PkgUpdateHelper& packages = PkgUpdateHelper::GetInstance();
    packages.ChangePermissionState(u"acme/tools", 1);
    // PkgUpdateHelper is a process-wide instance, so the permission state set to 1 above would
    // outlast this test. The destructor sets it back to 0 even when an ASSERT leaves the test
    // early.
    const struct Back {
        ~Back() { PkgUpdateHelper::GetInstance().ChangePermissionState(u"acme/tools", 0); }
    } back;
    // Confirms the precondition before the save: if the package could not be updated here, the
    // checks below would fail for a reason that has nothing to do with saving.
    ASSERT_TRUE(packages.OmniPackageUpdate(u"acme/tools", false));

    CWyvNetDoc* doc = editedDocument();
    CProtocolNode* root = doc->GetRootNode();
    ComponentDefStruct item;
    item.name = root->GetName();
    item.path = u"Protocols/Shared/Kit";
    // The explorer item names the owner by its display name. The request and the registrant carry
    // the id "acme/tools", so the save has to translate one into the other.
    item.owner = u"Acme/Tools";
    item.isProtocol = true;
    // The item is entered under the document's title and under the root node's name, so the pane
    // finds it by either key.
    explorer.panes[1].items[wide(doc->GetTitle())] = item;
    explorer.panes[1].items[wide(root->GetName())] = item;

    // No dialog answer is armed, because this save is expected to go straight to the package.
    EXPECT_TRUE(doc->OnSaveDocument(doc->GetTitle().c_str()));

    const std::vector<standin::HttpRequest> registered = requestsOf("RegisterPackageComponent");
    ASSERT_EQ(registered.size(), 1u);
    // The request names the file with its ".qnxml" ending, while the database lists the component
    // without it, as the lookup of "Protocols/Shared/Kit" below shows.
    EXPECT_NE(registered[0].echo.find(">Protocols/Shared/Kit.qnxml<"), std::string::npos) << registered[0].echo;
    EXPECT_NE(registered[0].echo.find(">acme/tools<"), std::string::npos) << registered[0].echo;
    EXPECT_TRUE(requestsOf("RegisterComponent").empty());
    EXPECT_TRUE(requestsOf("SetComponentVersionsInfo").empty());
    const standin::Component* component = stored("Protocols/Shared/Kit");
    ASSERT_NE(component, nullptr);
    ASSERT_FALSE(component->versions.empty());
    // The last entry of versions is the one this save wrote; the package id in its text shows who
    // was recorded as author.
    EXPECT_NE(component->versions.rbegin()->second.find("acme/tools"), std::string::npos) << "the package as author";
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        EXPECT_EQ(services.server.scenario().database.packages["acme/tools"].count("Protocols/Shared/Kit"), 1u);
    }
    EXPECT_EQ(wide(NodeText::TextOf(root->GetParameters(), VLT_Registrant)), u"acme/tools");
    EXPECT_EQ(narrow(root->GetGUID()), component->guid);
    EXPECT_FALSE(doc->isModified());
    EXPECT_EQ(explorer.panes[1].updates, 1);
}

// A protocol that ran under its old name runs next as a job of its new name (the old job is
// neither cleared nor reused); a new protocol that never had a name of its own keeps its job.
TEST_F(WyvNetDocSave, ARenamedProtocolThatRanStartsItsNextRunAsANewJob) {
    struct Row {
        const char* what;
        bool named;
        const char* saveAs;
        const char* jobAfter;
    } rows[] = {
        {"a protocol with a name of its own", true, "Renamed", ""},
        {"a new protocol", false, "Named", "JOB-9"},
    };
    // The run statistics live in the document's runner, which needs the application.
    appframe::Application application(QStringList{QStringLiteral("test")});
    // Both rows start with job "JOB-9". Row one opens a file, saves it as "Renamed" and must end
    // with an empty job id; row two saves a new protocol as "Named" and must still have "JOB-9".
    // The names differ, so the second save does not meet the component stored by the first.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CWyvNetDoc* doc = row.named ? openFile("Demo.qnxml") : editedDocument();
        ASSERT_NE(doc, nullptr);
        doc->SetModifiedFlag(true);
        // The job id is kept in two places, the status data and the job record. Both are set here
        // and both are checked after the save, because a stale id in either one would tie the next
        // run to the old job.
        doc->GetStatusData().SetJob(u"JOB-9", u"");
        CJobRecord* job = doc->GetJobRecord();
        ASSERT_NE(job, nullptr);
        job->SetJobId(u"JOB-9");
        answerSaveDialog({"u", row.saveAs, ""});
        ASSERT_TRUE(doc->OnSaveDocument(doc->GetTitle().c_str()));
        EXPECT_EQ(narrow(doc->GetStatusData().GetJobId()), row.jobAfter);
        EXPECT_EQ(narrow(job->GetJobId()), row.jobAfter);
    }
}

TEST_F(WyvNetDocSave, SavingChangesWhenTheWindowClosesSavesThroughTheDialog) {
    CWyvNetDoc* doc = editedDocument();
    // Answers Yes to the question SaveModified() asks first; the save dialog follows and is
    // answered by the line below. Both answers must be ready before the call.
    appframe::test::MessageBoxAnswers ask{{QMessageBox::Yes, false}};
    answerSaveDialog({"u", "Gamma", ""});
    EXPECT_TRUE(doc->SaveModified());
    ASSERT_EQ(ask.asked().size(), 1u);
    EXPECT_NE(stored("u/Gamma"), nullptr);
    EXPECT_TRUE(requestsOf("SetComponentVersionsInfo").empty()) << "no comment, nothing sent";
    EXPECT_FALSE(doc->isModified());
}

TEST_F(WyvNetDocSave, AFailedSaveStillTurnsAnUnchangedCopyOfADatabaseSubprotocolBackIntoAShortcut) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    kestrel::Ptr<kestrel::iComponentInfo> inside = newProtocol(u"Shared Steps", u"SubProtocolNode");
    auto* copy = dynamic_cast<CProtocolNode*>(doc->NewItem(inside.get(), QPoint(100, -100), false));
    ASSERT_NE(copy, nullptr);
    // Marks the node as a copy made from a shortcut. Nothing in it is edited afterwards, which is
    // what lets the save turn it back.
    copy->SetMadeLinkIntoCopy(true);
    ASSERT_TRUE(copy->CanSaveAsCopy());
    doc->SetModifiedFlag(true);
    // Cancelling the dialog makes the save fail. Unlike the values restored after a refused
    // registration, the change from copy to shortcut stays in place, as the checks on the copy
    // show.
    answerSaveDialog({"", "", "", true});

    EXPECT_FALSE(doc->SaveDocument(doc->GetTitle().c_str(), 0));

    EXPECT_TRUE(copy->IsByRef());
    EXPECT_FALSE(copy->MadeLinkIntoCopy());
    EXPECT_TRUE(doc->isModified());
    EXPECT_FALSE(doc->IsSavedSinceOpen());
}

// The same inside a subprotocol whose window is open: the unchanged copy there is saved as the
// shortcut it was made from, not as an embedded copy.
TEST_F(WyvNetDocSave, AnUnchangedCopyInAnOpenSubprotocolWindowIsSavedAsAShortcut) {
    CWyvNetDoc* parent = openFile("Demo.qnxml");
    ASSERT_NE(parent, nullptr);
    CWyvNetDoc* inside = openSubprotocolWindow(parent, u"Sub");
    ASSERT_NE(inside, nullptr) << "the double click opened the subprotocol's window";
    kestrel::Ptr<kestrel::iComponentInfo> steps = newProtocol(u"Shared Steps", u"SubProtocolNode");
    auto* copy = dynamic_cast<CProtocolNode*>(inside->NewItem(steps.get(), QPoint(400, 0), false));
    ASSERT_NE(copy, nullptr);
    copy->SetMadeLinkIntoCopy(true);
    ASSERT_TRUE(copy->CanSaveAsCopy());
    // The copy was added through the subprotocol's document, but it is the parent that gets saved,
    // so the parent is the one marked as modified.
    parent->SetModifiedFlag(true);

    answerSaveDialog({"Protocols/Shared", "Nested Copy", ""});
    ASSERT_TRUE(parent->SaveDocument(parent->GetTitle().c_str(), 0));

    EXPECT_TRUE(copy->IsByRef());
    EXPECT_FALSE(copy->MadeLinkIntoCopy());
    const standin::Component* component = stored("Protocols/Shared/Nested Copy");
    ASSERT_NE(component, nullptr);
    ASSERT_FALSE(component->versions.empty());
    const std::string& xml = component->versions.rbegin()->second;
    // Cuts out the text from this component's opening tag to the next closing tag, so that a
    // "ByReference" of some other component cannot satisfy the check. Without a closing tag the
    // length becomes very large and substr() takes the rest of the text.
    const std::size_t at = xml.find("<vlt:component name=\"Shared Steps\"");
    ASSERT_NE(at, std::string::npos) << xml;
    const std::string saved = xml.substr(at, xml.find("</vlt:component>", at) - at);
    const std::size_t byReference = saved.find("name=\"ByReference\"");
    ASSERT_NE(byReference, std::string::npos) << "stored as a shortcut: " << saved;
    // Compares the first value after the property's name. The 24 characters are the length of the
    // expected text: 11 for the opening tag, 1 for the digit and 12 for the closing tag.
    EXPECT_EQ(saved.substr(saved.find("<vlt:value>", byReference), 24), "<vlt:value>1</vlt:value>") << saved;
}

// Saving one member of a local shortcut group stores it as a protocol of its own, and every member
// of the group becomes a database shortcut to it: the stored protocol's GUID and "ByReference" 1.
TEST_F(WyvNetDocSave, SavingAMemberOfALocalShortcutGroupMakesEveryMemberADatabaseShortcut) {
    // The redraw after the save notes the run state of the documents, which the application holds.
    appframe::Application application(QStringList{QStringLiteral("test")});
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    // The two callbacks supply the open documents and a single document; with one document in this
    // test both answer with doc.
    CWyvNetShortcutDocuments documents([&] { return std::vector<CWyvNetDoc*>{doc}; }, [&] { return doc; });
    iShortcutDocuments::Set(&documents);
    // Declared after documents and therefore destroyed before it, so the process-wide pointer is
    // reset while the object it refers to still exists.
    const struct DocumentsBack {
        ~DocumentsBack() { iShortcutDocuments::Set(nullptr); }
    } documentsBack;
    // Makes a fresh subprotocol on each call and gives it the general subprotocol GUID, so the two
    // nodes start out alike and become a group only through the steps below.
    const auto subprotocol = [] {
        kestrel::Ptr<kestrel::iComponentInfo> made = newProtocol(u"SubProtocol", u"SubProtocolNode");
        setText(made.get(), VLT_ComponentGUID, VLT_SubprotocolGUID);
        return made;
    };
    auto* first = dynamic_cast<CProtocolNode*>(doc->NewItem(subprotocol().get(), QPoint(0, 0), false));
    auto* second = dynamic_cast<CProtocolNode*>(doc->NewItem(subprotocol().get(), QPoint(300, 0), false));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // The order matters: the first node becomes an internal shortcut, then the second is made to
    // follow it at the level of the protocol data, then the second node reads its changed data
    // again. The assertion below confirms that both ended up with one GUID.
    first->MakeInternalShortcut();
    CNodeUtils::LocalShortcut::MakeShortcutLocalShortcut(second->GetProtocolInfo(), first->GetProtocolInfo());
    second->RefreshComponentInfo();
    doc->UpdateProtocol();
    // Copied now because the save gives the members another GUID; the copy is what the stored
    // protocol's GUID is compared with.
    const kestrel::WideString group = first->GetGUID();
    ASSERT_TRUE(second->IsInternalShortcut() && second->GetGUID().equalsNoCase(group));
    // Local ids are kept instead of node pointers, since the save ends with a redraw and the
    // members are looked up again afterwards.
    const int ids[] = {first->GetComponentInfo()->getLocalID(false), second->GetComponentInfo()->getLocalID(false)};

    answerSaveDialog({"Protocols/Shared", "Steps", ""});
    ASSERT_TRUE(doc->SaveComponent(first->GetName().c_str(), first, 1));

    const standin::Component* saved = stored("Protocols/Shared/Steps");
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->protocol);
    EXPECT_NE(narrow(group), saved->guid) << "the stored protocol has a GUID of its own";
    for (const int id : ids) {
        SCOPED_TRACE(id);
        auto* member = dynamic_cast<CProtocolNode*>(CWyvNetUtils::FindNodeInDocByID(doc, id));
        ASSERT_NE(member, nullptr);
        EXPECT_FALSE(member->IsInternalShortcut());
        EXPECT_TRUE(member->IsByRef());
        // Each member must point to the protocol in the database, including the one that was not
        // passed to SaveComponent().
        EXPECT_EQ(narrow(member->GetGUID()), saved->guid);
        const kestrel::iProperty* byReference = member->GetParameters()->find(VLT_ByReference);
        ASSERT_NE(byReference, nullptr);
        kestrel::WideString value;
        byReference->getRawValue().getString(value);
        EXPECT_EQ(wide(value), u"1");
    }
}

// One edit as the commands make it: a step, a new component, the end of the change.
void addComponentAt(CWyvNetDoc* doc, const char16_t* name, QPoint at) {
    ASSERT_TRUE(doc->PreCheckPoint(name, false));
    doc->NewItem(newComponent(name).get(), at, false);
    doc->PostCheckPoint(name);
}

// An undo in the protocol's window draws its diagram again, with a new node for the subprotocol
// whose window is open: that window follows the new node, so what is edited there afterwards is in
// the saved protocol, and undone through the one history of the protocol's windows.
TEST_F(WyvNetDocSave, AnOpenSubprotocolWindowStaysInTheTreeThroughAnUndoInItsProtocolsWindow) {
    CWyvNetDoc* parent = openFile("Demo.qnxml");
    ASSERT_NE(parent, nullptr);
    CWyvNetView* view = parent->GetView();
    CWyvNetDoc* inside = openSubprotocolWindow(parent, u"Sub");
    ASSERT_NE(inside, nullptr) << "the double click opened the subprotocol's window";
    // QPointer turns null when the widget is deleted, so the test can ask after the undo whether
    // the window survived without touching a dead object.
    const QPointer<QWidget> insideFrame = inside->GetView()->parentWidget();

    addComponentAt(parent, u"Top", QPoint(900, 0));
    parent->OnEditUndo(false);
    ASSERT_EQ(node(parent, u"Top"), nullptr) << "the undo took the edit back";
    // The node is fetched again after the undo, because the redraw has replaced the one the window
    // was opened from.
    auto* redrawn = dynamic_cast<CProtocolNode*>(node(parent, u"Sub"));
    ASSERT_NE(redrawn, nullptr);
    // The link is checked in both directions, from the window's document to the node and from the
    // node back to the document. If only one side followed the redraw, edits in the window would
    // miss the saved protocol.
    EXPECT_EQ(inside->GetRootNode(), redrawn) << "the window shows the redrawn node";
    EXPECT_EQ(redrawn->GetOpenSubprotocolDocument(), inside);
    EXPECT_EQ(inside->GetProtocolHistory(), parent->GetProtocolHistory()) << "one history for the tree";
    ASSERT_FALSE(insideFrame.isNull());
    EXPECT_TRUE(insideFrame->isVisible());
    EXPECT_NE(node(inside, u"Inner Filter"), nullptr);

    addComponentAt(inside, u"Inner Edit", QPoint(400, 0));
    // The edit was made in the subprotocol's document, yet the parent has to count as modified, or
    // its save command below would have nothing to save.
    EXPECT_TRUE(parent->isModified()) << "the edit below marks the protocol";
    appframe::CommandTable commands;
    view->InstallCommands(commands);
    answerSaveDialog({"Protocols/Shared", "Nested Demo", ""});
    ASSERT_TRUE(commands.execute(32946)) << "Ctrl+S";
    const standin::Component* component = stored("Protocols/Shared/Nested Demo");
    ASSERT_NE(component, nullptr);
    ASSERT_FALSE(component->versions.empty());
    const std::string& xml = component->versions.rbegin()->second;
    const std::size_t inSub = xml.find("name=\"Sub\"");
    ASSERT_NE(inSub, std::string::npos) << xml;
    // The search starts at the position of "Sub", so an "Inner Edit" written ahead of the
    // subprotocol would not count.
    EXPECT_NE(xml.find("name=\"Inner Edit\"", inSub), std::string::npos) << "the edit below was saved: " << xml;

    kestrel::WideString step;
    CWyvNetDoc* stepDocument = nullptr;
    // Asks which document the newest step belongs to. It is the subprotocol's, which is why the
    // undo on the next lines is made there and takes back "Inner Edit".
    inside->GetTopCommand(step, false, stepDocument);
    EXPECT_EQ(stepDocument, inside);
    inside->OnEditUndo(false);
    EXPECT_EQ(node(inside, u"Inner Edit"), nullptr) << "undone in the subprotocol's window";
    EXPECT_NE(node(inside, u"Inner Filter"), nullptr);
    // Brings the protocol data up to date with the diagram before it is read. One component is
    // then left in "Sub": "Inner Filter", without the undone "Inner Edit".
    parent->UpdateProtocol();
    const auto* inner = static_cast<kestrel::iProtocolInfo*>(
        node(parent, u"Sub")->GetComponentInfo()->findAs(kestrel::iProtocolInfo::Tag()));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getComponents().getSize(), 1u) << "the protocol no longer holds the undone edit";
}

// The administrator's rules ask for validation of saves into the shared tabs: the validation runs
// on the stand-in as a blocking job behind the progress dialog before the registration.
class WyvNetDocSaveValidated : public WyvNetDocSave {
protected:
    // The result is a constructor parameter because it has to be scripted before the connection is
    // initialized again below; a derived fixture that changed it in its own constructor body would
    // come after that.
    explicit WyvNetDocSaveValidated(const char* result = "ActionAllowed") {
        services.ScriptValidation("Save", result);
        // The validation settings are read with the connection's first settings: a new locator reads
        // them again.
        services.connection->Initialize(services.server.wideUrl("/veltrane/locator").c_str());
        // The second logon is needed because the first one was made through the locator that
        // Initialize() has replaced.
        logOn();
        CQNServerList::GetInstance().Clear();
        CQNServerList::GetInstance().Append(services.connection.get());
        CProtocolValidator::SetEnvironment(std::make_shared<CValidationEnvironmentUi>());
    }
    // Runs before the destructors of the base fixtures, so the process-wide list no longer refers
    // to the connection when those take over.
    ~WyvNetDocSaveValidated() override {
        CProtocolValidator::SetEnvironment(nullptr);
        CQNServerList::GetInstance().Clear();
    }
};

TEST_F(WyvNetDocSaveValidated, ASaveIntoASharedFolderIsValidatedOnTheServerBeforeItIsRegistered) {
    CWyvNetDoc* doc = editedDocument();
    answerSaveDialog({"Protocols/Shared", "Delta", ""});
    EXPECT_TRUE(doc->OnSaveDocument(doc->GetTitle().c_str()));
    // Reduces the recorded requests to the two operations of interest and compares them as a
    // sequence. This proves the order as well as the number: a second validation or a registration
    // ahead of it would both fail.
    std::vector<std::string> order;
    for (const standin::HttpRequest& request : services.server.requests()) {
        if (request.operation == "LaunchBlockingJob" || request.operation == "RegisterComponent") {
            order.push_back(request.operation);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"LaunchBlockingJob", "RegisterComponent"}));
    EXPECT_NE(stored("Protocols/Shared/Delta"), nullptr);
    EXPECT_FALSE(doc->title().endsWith("*")) << doc->title().toStdString();
}

TEST_F(WyvNetDocSaveValidated, TheViewsSaveCommandIsEnabledByAnEditAndSavesTheProtocol) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    appframe::CommandTable commands;
    doc->GetView()->InstallCommands(commands);
    // execute() returns false for a disabled command. No dialog answer is armed yet, so this call
    // must not start a save.
    EXPECT_FALSE(commands.execute(32946)) << "nothing to save before an edit";
    doc->SetModifiedFlag(true);
    answerSaveDialog({"Protocols/Shared", "Eta", "by the command"});
    EXPECT_TRUE(commands.execute(32946));
    // Exactly one validation for three calls of the command in this test, as only the middle one,
    // made after the edit, leads to a save.
    EXPECT_EQ(requestsOf("LaunchBlockingJob").size(), 1u);
    EXPECT_NE(stored("Protocols/Shared/Eta"), nullptr);
    EXPECT_FALSE(doc->isModified());
    EXPECT_FALSE(commands.execute(32946)) << "saved: disabled again";
}

// The user's path through the view's commands against the stand-in: two joined nodes collapsed
// into a subprotocol, Ctrl+S, the stored protocol holding the subprotocol; undo brings the two nodes
// back; "As Image..." writes the diagram as PNG.
TEST_F(WyvNetDocSaveValidated, TwoCollapsedNodesAreSavedAsASubprotocolAndUndoBringsThemBack) {
    auto protocol = newProtocol(u"Two", VLT_ProtocolNode);
    auto* list = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
    for (int id = 0; id < 2; ++id) {
        auto member = newComponent(id == 0 ? u"A" : u"B");
        // The ids 0 and 1 are set by hand because connectComponents() below refers to the two
        // members by them.
        member->setLocalID(id);
        list->addComponent(member.get(), false);
    }
    list->connectComponents(0, 1, 1);
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
    CWyvNetView* view = doc->GetView();
    // The nodes "A" and "B" are looked up further down, so the protocol set on the document has to
    // be drawn first.
    view->DrawProtocol(true, false);
    appframe::CommandTable commands;
    view->InstallCommands(commands);
    // The internal-shortcut rules ask the open documents, as the main frame answers them.
    CWyvNetShortcutDocuments documents([&] { return std::vector<CWyvNetDoc*>{doc}; }, [&] { return doc; });
    iShortcutDocuments::Set(&documents);
    const struct DocumentsBack {
        ~DocumentsBack() { iShortcutDocuments::Set(nullptr); }
    } documentsBack;
    CLinkNode* a = node(doc, u"A");
    CLinkNode* b = node(doc, u"B");
    ASSERT_TRUE(a != nullptr && b != nullptr);
    // Both nodes must be in the selection: the first call selects "A" and the second adds "B" to
    // it. The collapse then replaces the two by one subprotocol node, hence the count of 1.
    view->GetSelection()->SelectObject(a);
    view->GetSelection()->ExtendSelection(b);
    ASSERT_TRUE(commands.execute(32877)) << "Collapse Selected";
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    ASSERT_EQ(nodes.getSize(), 1u);
    ASSERT_NE(dynamic_cast<CProtocolNode*>(nodes[0]), nullptr);

    CWyvNetDoc* inside = dynamic_cast<CProtocolNode*>(nodes[0])->GetOpenSubprotocolDocument();
    ASSERT_NE(inside, nullptr);
    // Qt reports a child widget as visible only while its ancestors are shown, so the surrounding
    // area has to be shown before the subprotocol's window is checked.
    area.show();
    const QPointer<QWidget> insideFrame = inside->GetView()->parentWidget();
    ASSERT_TRUE(insideFrame->isVisible());
    // The new node's name is being edited (Save waits for that): Enter keeps it.
    ASSERT_TRUE(nodes[0]->GetLabel()->IsEditing());
    // The key goes to the canvas and ends the label's editing. With the editor still open, the
    // save command below would not run.
    QTest::keyClick(&view->canvas(), Qt::Key_Return);

    answerSaveDialog({"Protocols/Shared", "Collapsed", ""});
    ASSERT_TRUE(commands.execute(32946)) << "Ctrl+S";
    const standin::Component* component = stored("Protocols/Shared/Collapsed");
    ASSERT_NE(component, nullptr);
    ASSERT_FALSE(component->versions.empty());
    const std::string& xml = component->versions.rbegin()->second;
    std::size_t protocols = 0;
    // Counts every occurrence by searching on from one character past the last hit. The expected 2
    // stands for the outer protocol and the one subprotocol; 1 would mean that the subprotocol was
    // lost in saving.
    for (std::size_t at = xml.find("object=\"Veltrane.Protocol.1\""); at != std::string::npos;
         at = xml.find("object=\"Veltrane.Protocol.1\"", at + 1)) {
        ++protocols;
    }
    EXPECT_EQ(protocols, 2u) << "the protocol and the subprotocol inside it";
    EXPECT_NE(xml.find("name=\"A\""), std::string::npos);
    EXPECT_NE(xml.find("name=\"B\""), std::string::npos);

    doc->OnEditUndo(false);
    EXPECT_NE(node(doc, u"A"), nullptr) << "undo brings A back";
    EXPECT_NE(node(doc, u"B"), nullptr);
    // Either outcome is accepted, a deleted window or a hidden one. The null test comes first so
    // that isVisible() is not called on a deleted widget.
    EXPECT_TRUE(insideFrame.isNull() || !insideFrame->isVisible()) << "the new subprotocol's window went with its node";

    QTemporaryDir folder;
    const QString image = folder.filePath(QStringLiteral("protocol.png"));
    doc->GetView()->ExportDiagramImage(image);
    // The format is read back from the written file and is empty when the file is missing or
    // unreadable, so this one check covers both the writing and the type.
    EXPECT_EQ(QImageReader(image).format(), "png");
}

TEST_F(WyvNetDocSaveValidated, ASaveIntoTheUsersOwnFolderNeedsNoValidation) {
    CWyvNetDoc* doc = editedDocument();
    answerSaveDialog({"u", "Epsilon", ""});
    EXPECT_TRUE(doc->OnSaveDocument(doc->GetTitle().c_str()));
    // The validation rule is set up by the fixture just as for the shared folder; only the target
    // folder "u" differs, and that alone keeps the job from being launched.
    EXPECT_TRUE(requestsOf("LaunchBlockingJob").empty());
    EXPECT_NE(stored("u/Epsilon"), nullptr);
}

// Differs from its base only in the scripted result, so the whole setup is the same up to the
// answer the validation gives.
class WyvNetDocSaveDenied : public WyvNetDocSaveValidated {
protected:
    WyvNetDocSaveDenied() : WyvNetDocSaveValidated("actionDENIED") {}
};

TEST_F(WyvNetDocSaveDenied, ADeniedValidationStoresNothingAndTheDocumentStaysModified) {
    CWyvNetDoc* doc = editedDocument();
    const kestrel::WideString title = doc->GetTitle();
    // One OK for the failure message. A further box would show up in the count of asked questions
    // below.
    appframe::test::MessageBoxAnswers failure{{QMessageBox::Ok, false}};
    answerSaveDialog({"Protocols/Shared", "Zeta", ""});
    EXPECT_FALSE(doc->OnSaveDocument(title.c_str()));
    ASSERT_EQ(failure.asked().size(), 1u);
    EXPECT_EQ(failure.asked()[0].text.toStdString(),
              "The protocol failed validation. Please see details in the Validation window.");
    // The denial comes ahead of the registration, so no request is sent at all. This differs from
    // a refused registration, where the request is made and the server turns it down.
    EXPECT_TRUE(requestsOf("RegisterComponent").empty());
    EXPECT_EQ(stored("Protocols/Shared/Zeta"), nullptr);
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(wide(doc->GetTitle()), wide(title));
}

}  // namespace
}  // namespace DocumentTest
