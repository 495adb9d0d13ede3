// CWyvNetDoc: its life cycle: new protocols, protocols opened from a file, an address or the
// server's database, titles, the save prompt and closing.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include <QtCore/QDir>

#include "Farwire2/RunnerSoap.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "document/ui/OpenRequestText.h"
#include "document/model/DocumentRules.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/NodeText.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerOrigin.h"
#include "jobs/ui/JobPane.h"
#include "core/model/WyvNetDocServices.h"
#include "connection/model/WyvNetUtils.h"
#include "document/ui/ProtocolDocumentObserver.h"
#include "Xylem/XMLReaderFunctions.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iAuthentication.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/FileName.h"
#include "appframe/Document.h"

namespace {

// Fills a document's root protocol node with a new protocol, or with one read from XML or the
// database, and takes its window through titles, the save prompt and closing. Opening runs
// onNewDocument first, which sets the connection and an empty root in the shared private state d;
// the reader picked by the request kind then resets that root. Path, local file and source version
// must be stored before SetTitle, because the titles and the tab label are worked out from them.
// On the way out, canCloseFrame asks SaveModified and only then runs OnCloseDocument.
constexpr const char16_t* kClass = u"CWyvNetDoc";
// Reference resolution of the protocol reader: references read through the given provider.
constexpr int kResolveReferences = 254;

// One counter serves the documents of the whole process, with no lock around it. onNewDocument
// raises it before use, so after SetNewDocumentCount(4) the next protocol is numbered 5.
int g_newDocuments = 0;

void showOpenMessage(const kestrel::WideString& text, appframe::MessageIcon icon = appframe::MessageIcon::Error) {
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, icon).exec();
}

kestrel::WideString currentFolder() {
    return appframe::toWideString(QDir::currentPath());
}

}  // namespace

int CWyvNetDoc::NewDocumentCount() { return g_newDocuments; }

void CWyvNetDoc::SetNewDocumentCount(int count) { g_newDocuments = count; }

// Keeps two forms of the title: d->m_plainTitle, which the save prompt and SaveDocument use, and
// the shown one, which also reflects the parent's title and the modified state. A kestrel
// exception ends here, so callers carry on even when the title could not be set.
void CWyvNetDoc::SetTitle(const char16_t* title) {
    try {
        const kestrel::WideString path = d->m_root != nullptr ? d->m_root->GetComponentPath() : kestrel::WideString(u"");
        d->m_plainTitle = CWyvNetDocRules::PlainTitle(title, path.c_str());
        // Only a subprotocol window with a root has a parent here. Without one, parentShown is
        // empty and both title rules are told there is no parent.
        CWyvNetDoc* parent = IsSubprotocolDocument() && d->m_root != nullptr ? d->m_root->GetWyvNetDoc() : nullptr;
        const kestrel::WideString parentShown =
            parent != nullptr ? appframe::toWideString(parent->title()) : kestrel::WideString(u"");
        const kestrel::WideString shown =
            CWyvNetDocRules::ShownTitle(d->m_plainTitle.c_str(), parent != nullptr, parentShown.c_str(), isModified());
        setTitle(appframe::toQString(shown));
        const CWyvNetDocRules::TabLabel tab = CWyvNetDocRules::WindowTabLabel(
            d->m_plainTitle.c_str(), shown.c_str(), d->m_localFile.c_str(), parent != nullptr, GetSourceVersion());
        setTabLabel(appframe::toQString(tab.text), appframe::toQString(tab.toolTip));
        // The window's row in the Jobs pane takes the new name.
        if (CJobPane* jobs = GetViewWidget() != nullptr ? CJobPane::Find() : nullptr) {
            jobs->RenameJob(GetViewWidget(), shown);
        }
        // Comes after setTitle, because each subprotocol window reads this document's title() when
        // its own SetTitle runs.
        retitleSubprotocolWindows();
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"SetTitle");
    }
}

// The open subprotocol windows below take their parent's new title into theirs.
void CWyvNetDoc::retitleSubprotocolWindows() {
    kestrel::Array<CLinkNode*> nodes;
    GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        auto* sub = dynamic_cast<CProtocolNode*>(nodes[i]);
        CWyvNetDoc* open = sub != nullptr ? sub->GetOpenSubprotocolDocument() : nullptr;
        kestrel::WideString name;
        if (open != nullptr && CWyvNetDocRules::RetitleText(appframe::toWideString(open->title()).c_str(), name)) {
            // SetTitle on the lower window calls this method again for that window's own nodes, so
            // a new name travels down through nested open windows. A node with no open window ends
            // its branch.
            open->SetTitle(name.c_str());
        }
    }
}

appframe::OpenRequest OpenRequestFromText(const char16_t* text) {
    return kestrel::guarded(kClass, u"RequestFromText", [&] {
        const kestrel::WideString folder = currentFolder();
        // The text is judged against the current folder, and from here on open.text is used
        // instead of what was typed.
        const CWyvNetDocRules::OpenText open = CWyvNetDocRules::ClassifyOpenText(folder.c_str(), text);
        const QString named = appframe::toQString(open.text);
        switch (open.kind) {
            case CWyvNetDocRules::OpenKind::Url:
                return appframe::OpenRequest::url(named);
            case CWyvNetDocRules::OpenKind::DatabasePath:
                return appframe::OpenRequest::databasePath(named);
            case CWyvNetDocRules::OpenKind::LocalFile:
                // Leaves the switch for the return below it, so a value outside the listed kinds
                // also ends as a local file.
                break;
        }
        return appframe::OpenRequest::localFile(named);
    });
}

void CWyvNetDoc::onNewDocument() {
    kestrel::guarded(kClass, u"OnNewDocument", [&] {
        iWyvNetDocServices& services = iWyvNetDocServices::Get();
        // The connection has to be in place first: both the component lookup and the new root node
        // are given d->m_connection.
        SetDocServerConnection(services.GetPrimaryServerConnection(), true);
        kestrel::Ptr<kestrel::iComponentInfo> model;
        // Checked before deleteRoot, so a failed lookup leaves the present root standing and uses
        // up no number.
        if (!services.GetTopLevelComponentInfo(d->m_connection.get(), VLT_ProtocolGUID, model) || model.get() == nullptr) {
            throw kestrel::Exception(u"Unable to create component %ls", VLT_ProtocolGUID);
        }
        deleteRoot();
        d->m_subprotocol = 0;
        installRoot(new CProtocolNode(d->m_connection.get(), model.get(), false, true));
        d->m_root->SaveScale(services.GetDefaultScale());
        d->m_root->SetAutoLayout(services.GetAutoLayout());
        UpdatePaperColor();
        // The same text becomes the window title, the root's name and the Jobs row, for instance
        // with number 1 for the first protocol when the counter stands at 0.
        const kestrel::WideString title = CWyvNetDocRules::NewProtocolTitle(++g_newDocuments);
        SetTitle(title.c_str());
        d->m_root->SetName(title.c_str());
        // The window is listed in the Jobs pane from now on, before it has run.
        if (CJobPane* jobs = GetViewWidget() != nullptr ? CJobPane::Find() : nullptr) {
            jobs->CreateJob(GetViewWidget(), title);
        }
    });
}

// The request kind picks the reader that fills the fresh root. An exception from a reader leaves
// before RefreshNodeMap, and the number taken by onNewDocument stays used.
void CWyvNetDoc::onOpenDocument(const appframe::OpenRequest& request) {
    kestrel::guarded(kClass, u"OnOpenDocument", [&] {
        // An opened document starts as a new, numbered protocol and is then filled.
        onNewDocument();
        const kestrel::WideString text = appframe::toWideString(request.text());
        switch (request.kind()) {
            case appframe::OpenRequest::Kind::DatabasePath:
                openFromDatabase(text);
                break;
            case appframe::OpenRequest::Kind::Url:
                openFromXml(text, true);
                break;
            case appframe::OpenRequest::Kind::LocalFile:
            // A request of kind None goes the way of a local file, with its text taken as the
            // path.
            case appframe::OpenRequest::Kind::None:
                openFromXml(text, false);
                break;
        }
        RefreshNodeMap(true);
    });
}

void CWyvNetDoc::openFromDatabase(const kestrel::WideString& path) {
    iWyvNetDocServices& services = iWyvNetDocServices::Get();
    kestrel::Ptr<kestrel::iComponentInfo> model;
    // A true result with an empty model counts as a failure too, since the model is dereferenced
    // below.
    if (!services.CreateComponentByName(d->m_connection.get(), path.c_str(), 0, model, services.IsQuietOpen()) ||
        model.get() == nullptr) {
        if (services.IsQuietOpen()) {
            return;  // the empty new protocol stays open
        }
        throw kestrel::Exception(u"Unable to create component %ls", path.c_str());
    }
    if (model->findAs(kestrel::iProtocolInfo::Tag()) == nullptr) {
        showOpenMessage(kestrel::WideString(u"The object is not a Protocol"));
        throw kestrel::Exception(u"The object is not a Protocol");
    }
    // The order matters from here: rememberDatabasePlace reads the parameters and version of the
    // root just filled, and SetTitle then reads the path and version it stored.
    d->m_root->Reset(model.get());
    rememberDatabasePlace(path);
    SetTitle(path.c_str());
    redrawFetchingReferences();
}

// A protocol opened by its database path before the explorer knows it (one named at start-up, a
// favourite) keeps that path, and the version it was loaded from, as one opened from the explorer
// does: its recovery copy and its save then find their way back to it.
void CWyvNetDoc::rememberDatabasePlace(const kestrel::WideString& path) {
    // A path the component already carries is kept. Only an empty one is filled in, by setting the
    // existing parameter or, when there is none, by declaring it.
    if (d->m_root->GetComponentPath().isEmpty()) {
        kestrel::iPropertyCollection* parameters = d->m_root->GetParameters();
        if (kestrel::iProperty* stored = parameters != nullptr ? parameters->find(VLT_ComponentPath) : nullptr) {
            stored->setValue(path.c_str());
        } else {
            NodeText::DeclareText(d->m_root->GetComponentInfo(), VLT_ComponentPath, path.c_str());
        }
    }
    if (const kestrel::iProtocolInfo* protocol = d->m_root->GetProtocolInfo()) {
        SetSourceVersion(static_cast<int>(protocol->getVersion()));
    }
}

void CWyvNetDoc::openFromXml(const kestrel::WideString& path, bool address) {
    iWyvNetDocServices& services = iWyvNetDocServices::Get();
    CQNServerConnection* primary = services.GetPrimaryServerConnection();
    // Both connections are needed: the primary one resolves references, the document's own one
    // makes the file context.
    if (primary == nullptr || d->m_connection.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
    reader->SetReferenceResolutionHandling(kResolveReferences, primary);
    kestrel::Ptr<kestrel::iFileContext> context;
    CWyvNetUtils::CreateFileContext(d->m_connection.get(), context);
    // The session goes with an address of the connection's own server only, never to another host.
    if (address) {
        CWyvNetUtils::SetSendSessionToOwnServer(context.get(), d->m_connection.get(), path.c_str());
    }
    reader->SetContext(context.get());
    kestrel::Ptr<kestrel::CountedObject> object;
    try {
        reader->ReadXMLFromFile(path.c_str(), object, false);
    } catch (kestrel::Exception& e) {
        // The user sees two messages, first the cause and then the path that could not be read.
        showOpenMessage(kestrel::WideString(e.getCauseMessageBlock(u"\n")));
        kestrel::WideString text(u"Unable to read file ");
        text += path;
        showOpenMessage(text);
        // The note is added to the caught object itself, and the bare throw passes that same
        // object on to onOpenDocument's guard.
        e.appendCaughtAndThrownClass(kClass, u"OnOpenDocument");
        throw;
    }
    if (object.get() == nullptr) {
        showOpenMessage(kestrel::WideString(u"Couldn't find any objects in XML."));
        throw kestrel::Exception(u"Couldn't find any objects in XML.");
    }
    // This is a plain pointer into what object holds, so object has to stay alive for as long as
    // component is used below.
    auto* component = static_cast<kestrel::iComponentInfo*>(object->findAs(kestrel::iComponentInfo::Tag()));
    if (component == nullptr) {
        showOpenMessage(kestrel::WideString(u"Object in XML is not a Component."));
        throw kestrel::Exception(u"Object in XML is not a Component.");
    }
    component->ConvertErrorHandlingParamsForUIDisplay();
    // A protocol takes over the root. Any other component is added as a single node to the empty
    // numbered protocol, which keeps its title.
    if (component->findAs(kestrel::iProtocolInfo::Tag()) != nullptr) {
        d->m_root->Reset(component);
        // Set before SetTitle, which passes it to the tab label. For an address it is emptied, so
        // that a URL is not taken for a file on disk.
        d->m_localFile = address ? kestrel::WideString() : path;
        SetTitle(zqFileName::RemoveStandardXmlExtension(path.c_str(), zqFileName::ProtocolFileExtensions).c_str());
        redrawFetchingReferences();
        return;
    }
    kestrel::WideString description(u"add ");
    description += kestrel::WideString(component->getName());
    // The check point before and the one after carry the same description, such as "add Sort" for
    // a component named Sort. When the first is refused, nothing is added. NewItem gets notify as
    // false, so the node is not treated as one the user added.
    if (PreCheckPoint(description.c_str(), false)) {
        NewItem(component, QPoint(0, 0), false);
        ProtocolDocumentChange layout;
        layout.kind = ProtocolDocumentChange::Kind::Layout;
        NotifyViews(layout);
        PostCheckPoint(description.c_str());
    }
}

// True means the window may close. Cancel, a save that returns false and a kestrel exception all
// give false, which keeps the window and its edits.
bool CWyvNetDoc::SaveModified() {
    try {
        if (!isModified()) {
            return true;
        }
        appframe::MessageBox box(QString(), QStringLiteral("Save changes to %1?").arg(appframe::toQString(d->m_plainTitle)),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                 appframe::MessageIcon::Question);
        const appframe::MessageBoxAnswer answer = box.exec();
        if (answer.button == QMessageBox::No) {
            // With the flag cleared, a second call returns true at once instead of asking again.
            SetModifiedFlag(false);
            return true;
        }
        if (answer.button == QMessageBox::Yes) {
            return SaveDocument(d->m_plainTitle.c_str(), 0);
        }
        return false;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"SaveModified");
        return false;
    }
}

bool CWyvNetDoc::canCloseFrame() {
    // CanClose comes first, so the user is not asked about saving when the window cannot close
    // anyway.
    if (!CanClose() || !SaveModified()) {
        return false;
    }
    OnCloseDocument();
    return true;
}

void CWyvNetDoc::redrawFetchingReferences() {
    ProtocolDocumentChange redraw;
    redraw.fetchReferences = true;
    NotifyViews(redraw);
}

// Does nothing for a document without a view. A kestrel exception is caught here, so canCloseFrame
// still returns true after it.
void CWyvNetDoc::OnCloseDocument() {
    try {
        if (appframe::View* view = GetViewWidget()) {
            ProtocolDocumentChange closing;
            closing.kind = ProtocolDocumentChange::Kind::Closing;
            NotifyViews(closing);
            releaseJobPools();
            // The window's row goes from the Jobs pane (a job it ran stays as the server lists it).
            if (CJobPane* jobs = CJobPane::Find()) {
                jobs->RemoveJob(view);
            }
        }
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"OnCloseDocument");
    }
}

// A poolable protocol's job keeps pools on the server: the job's own and its client job's ("_cj").
void CWyvNetDoc::releaseJobPools() {
    // A subprotocol window returns here and releases nothing.
    if (IsSubprotocolDocument() || d->m_root == nullptr || d->m_root->GetParameters() == nullptr) {
        return;
    }
    const kestrel::iProperty* poolable = d->m_root->GetParameters()->find(VLT_Poolable);
    // A parameter that is missing, null or false means the protocol is not poolable. The null test
    // has to come before getBoolean reads the value.
    if (poolable == nullptr || poolable->hasNullValue() || !poolable->getValue().getBoolean()) {
        return;
    }
    kestrel::WideString jobId;
    kestrel::WideString endpoint;
    if (!iWyvNetDocServices::Get().FindJobOfView(GetViewWidget(), jobId, endpoint) || jobId.isEmpty()) {
        return;
    }
    const RemoteRunnerHolder runner(d->m_connection.get());
    // An empty endpoint leaves the runner on the one it already has; otherwise the release is sent
    // to the endpoint recorded for the job.
    if (!endpoint.isEmpty()) {
        runner.runner().SetEndpoint(endpoint.c_str());
    }
    kestrel::Array<kestrel::WideString> pools;
    pools.add(jobId);
    // A job with the id 1234 gives the two pool names "1234" and "1234_cj", released in one call.
    kestrel::WideString clientJob = jobId;
    clientJob += u"_cj";
    pools.add(clientJob);
    runner.runner().ReleasePools(pools);
}
