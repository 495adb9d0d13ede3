// CWyvNetDoc: the run errors of a protocol: which nodes they belong to, the broken references, and
// the "Run Errors" window with its show and hide command.
#include <QtWidgets/QGraphicsView>

#include "nodes/model/AddOnKinds.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "document/model/DocumentCommandRules.h"
#include "document/model/DocumentErrorRules.h"
#include "document/model/DocumentRunRules.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "dialogs/ui/ModelessShowErrors.h"
#include "nodes/ui/NodeBitmap.h"
#include "nodes/model/NodeUtils.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "jobs/model/ProtocolRunner.h"
#include "document/ui/WyvNetDocRunSide.h"
#include "document/ui/WyvNetUiUtils.h"
#include "connection/model/WyvNetUtils.h"
#include "nodes/ui/ViewCommands.h"
#include "core/ui/ApplicationServices.h"
#include "core/ui/DiagramView.h"
#include "core/ui/ProtocolWindows.h"
#include "appframe/Application.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "kestrelCore/CatchProtocol.h"
#include "diagram/GoGridView.h"

namespace {

// Shows a protocol's run errors and ties them to diagram nodes by comparing error locations with
// runtime ids. The errors, the window and its link belong to the governing document; a subprotocol
// document forwards show and toggle requests there, then tries to place the window beside its own
// failing node. FindRefErrors puts broken references into the same status data, so they are
// displayed like errors from a run. The window talks back through ErrorsLink, and
// SetErrorsDestroyed is the common end of its life, clearing the pointer and the marks whether the
// window closed itself or was retired.
constexpr const char16_t* kErrorsClass = u"CWyvNetDoc";
// The job status of a finished run, and the next-run state that resumes where it ended.
constexpr std::int32_t kJobFinished = 6;
constexpr std::int32_t kResumeRunState = 8;

// A string whose c_str() is null is swapped for one built from an empty literal, so callers can
// pass the pointer on without testing it.
kestrel::WideString orEmpty(const kestrel::WideString& text) {
    return text.c_str() != nullptr ? text : kestrel::WideString(u"");
}

// The first node of the diagram, in the kit's order, for which the test holds.
template <class Test>
CLinkNode* firstNode(CWyvNetDoc& doc, Test test) {
    // The nodes are collected anew on each call, so no list outlives an edit of the diagram. An
    // empty diagram, or one where no node passes the test, gives null.
    kestrel::Array<CLinkNode*> nodes;
    doc.GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        if (test(nodes[i])) {
            return nodes[i];
        }
    }
    return nullptr;
}

// A mark that exists but is hidden counts as no error. This asks what the diagram displays,
// whereas NodeHasError asks the stored run data.
bool showsErrorMark(CLinkNode* node) {
    CAddOnObject* mark = node->GetAddOn(CAddOnKinds::Error);
    return mark != nullptr && mark->IsVisible();
}

// Where an object's spot lies on the screen.
QPoint screenSpot(CGoView& view, CGoObject& object, int spot) {
    // The client point is mapped through the viewport rather than the canvas widget, whose origin
    // can differ by the width of its frame.
    const QPoint client = view.DocToClient(object.GetSpotLocation(spot));
    return view.canvas().viewport()->mapToGlobal(client);
}

}  // namespace

// What the errors window asks of its document. A document that goes first cuts the link, so a
// window destroyed with it never calls back into it.
class CWyvNetDoc::ErrorsLink : public iRunErrorsDocument {
public:
    explicit ErrorsLink(CWyvNetDoc* document) : m_document(document) {}
    void Detach() { m_document = nullptr; }

    kestrel::WideString GetRunJobId() override {
        // A detached link and a document without run data both give an empty job id.
        CFlowStatusData* data = m_document != nullptr ? m_document->GetRunStatusData() : nullptr;
        return data != nullptr ? data->GetJobId() : kestrel::WideString(u"");
    }
    void SetErrorsDestroyed() override {
        if (m_document != nullptr) {
            m_document->SetErrorsDestroyed();
        }
    }
    // The node "Locate Error" starts from: the first node of the active protocol window that shows
    // its error mark, else the active root document's protocol node.
    CLinkNode* LocateTarget(iDiagramView*& view, bool& rootDocument) {
        rootDocument = false;
        // The search begins at whichever protocol window is active, not at the document this link
        // belongs to, so it can start inside a subprotocol.
        CWyvNetDoc* active = CWyvNetUtils::GetActiveWyvNetDoc();
        view = active != nullptr ? active->GetDiagramView() : nullptr;
        CLinkNode* node = active != nullptr ? firstNode(*active, showsErrorMark) : nullptr;
        if (node != nullptr) {
            return node;
        }
        // No visible mark in the active window: the view must now be replaced together with the
        // node, because the caller hooks the node into that view. Both end up null when there is
        // no active root document.
        auto* root = dynamic_cast<CWyvNetDoc*>(iProtocolWindows::Get().GetActiveRootDoc());
        rootDocument = root != nullptr;
        view = root != nullptr ? root->GetDiagramView() : nullptr;
        return root != nullptr ? root->GetRootNode() : nullptr;
    }
    bool CanLocateError() override {
        auto* root = dynamic_cast<CWyvNetDoc*>(iProtocolWindows::Get().GetActiveRootDoc());
        if (root == nullptr) {
            return false;
        }
        iDiagramView* view = nullptr;
        bool rootDocument = false;
        CLinkNode* node = LocateTarget(view, rootDocument);
        // Once the target is itself the deepest error node there is nothing further down to go to,
        // so the answer is no.
        return node == nullptr || !root->IsDeepestErrorNode(node);
    }
    void LocateError() override {
        iDiagramView* view = nullptr;
        bool rootDocument = false;
        CLinkNode* node = LocateTarget(view, rootDocument);
        if (node != nullptr && view != nullptr) {
            // The view's "Show Deepest Error" on the node.
            view->SetHookedNode(node);
            // The command takes its node from the view, so the node has to be hooked before the
            // command runs.
            view->GetViewCommands().execute(viewcommands::ShowDeepestError.id);
        }
    }

private:
    // Not owned. It turns null on Detach, which is why the callbacks that use it test it first.
    CWyvNetDoc* m_document;
};

CWyvNetDoc::ErrorsHolder::~ErrorsHolder() {
    // The order matters: the link is cut first so that deleting the window cannot call into a
    // document being destroyed, and the link itself goes last because the window was built with a
    // pointer to it.
    if (link != nullptr) {
        link->Detach();
    }
    delete window;
    delete link;
}

bool CWyvNetDoc::NodeHasError(CLinkNode* node) {
    bool has = false;
    kestrel::guardedCatch(kErrorsClass, u"NodeHasError", [&] {
        if (node == nullptr) {
            return;
        }
        const kestrel::WideString runtimeId = node->GetRuntimeID();
        // Errors of nodes inside a subprotocol are kept with the governing document's run, so the
        // lookup goes there even when the node is in this document.
        CFlowStatusData* data = GetGoverningDocument()->GetRunStatusData();
        if (runtimeId.isEmpty() || data == nullptr) {
            return;
        }
        CFlowStatusData::Texts messages;
        CFlowStatusData::Texts locations;
        data->GetErrors(messages, locations);
        has = DocumentErrorRules::AnyLocationMatches(locations, runtimeId);
    });
    return has;
}

CLinkNode* CWyvNetDoc::FindFirstNodeWithError() {
    return firstNode(*this, [this](CLinkNode* candidate) { return NodeHasError(candidate); });
}

bool CWyvNetDoc::IsDeepestErrorNode(CLinkNode* node) {
    return kestrel::guarded(kErrorsClass, u"IsDeepestErrorNode", [&] {
        CFlowStatusData* data = node != nullptr ? GetGoverningDocument()->GetRunStatusData() : nullptr;
        kestrel::WideString deepest;
        if (data == nullptr || !data->GetDeepestErrorID(deepest)) {
            return false;
        }
        // Ids are compared without regard to case. With no node, no run data or no deepest error
        // recorded, the method has already answered false.
        return deepest.equalsNoCase(node->GetRuntimeID());
    });
}

bool CWyvNetDoc::FindRefErrors(bool store) {
    return kestrel::guarded(kErrorsClass, u"FindRefErrors", [&] {
        CFlowStatusData::Texts messages;
        CFlowStatusData::Texts locations;
        kestrel::Array<CLinkNode*> nodes;
        GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            auto* node = dynamic_cast<CProtocolNode*>(nodes[i]);
            // What remains after this test is a by-reference protocol node that is enabled and
            // that CanMakeByRef refuses; disabled nodes are not reported.
            if (node == nullptr || !node->IsByRef() || node->GetDisabled() != 0 || CLinkNode::CanMakeByRef(node)) {
                continue;
            }
            kestrel::WideString name = node->GetDisplayName();
            if (name.isEmpty()) {
                // A node without a display name has one looked up from its GUID over its server
                // connection, so the message can still name it.
                CNodeUtils::GetGUID(node->GetServerConnection(), true, node->GetGUID().c_str(), name);
            }
            // Message and location are added in pairs: entry i of one list belongs to entry i of
            // the other, which is how an error finds its node.
            messages.add(DocumentErrorRules::InvalidReferenceMessage(orEmpty(name).c_str()));
            locations.add(node->GetRuntimeID());
            // The size is 1 just after the first broken node was added, so the view scrolls there
            // once. With three broken nodes the sizes are 1, 2 and 3, and the second and third
            // leave the view alone.
            if (iDiagramView* view = messages.getSize() == 1 ? GetDiagramView() : nullptr) {
                view->GetGoView()->ScrollToObject(node);
            }
        }
        // Without store the method just reports and scrolls, and the errors already held stay as
        // they are.
        if (messages.getSize() > 0 && store) {
            // The governing document holds the errors, and its errors window clears the flag.
            CWyvNetDoc* top = GetGoverningDocument();
            top->GetStatusData().SetErrors(messages, locations);
            top->d->m_errors.referencesStored = true;
        }
        return messages.getSize() > 0;
    });
}

void CWyvNetDoc::DisplayErrors(bool show) {
    kestrel::guardedCatch(kErrorsClass, u"DisplayErrors", [&] {
        CWyvNetDoc* top = GetGoverningDocument();
        if (top != this) {
            // The governing document is asked to show its window whatever the caller wants. The
            // show argument is applied below when this document has no failing node to place the
            // window beside.
            top->DisplayErrors(true);
            if (top->d->m_errors.window != nullptr && !FindNodeWithErrorAndPositionErrorDialog()) {
                top->d->m_errors.window->setVisible(show);
            }
            return;
        }
        // An open window is replaced, not updated: its list is handed over at construction, so new
        // errors need a new window.
        if (d->m_errors.window != nullptr) {
            retireErrorsWindow();
        }
        CFlowStatusData::Texts messages;
        CFlowStatusData::Texts locations;
        GetStatusData().GetErrors(messages, locations);
        std::vector<kestrel::WideString> list;
        for (std::uint32_t i = 0; i < messages.getSize(); ++i) {
            list.push_back(orEmpty(messages[i]));
        }
        // One link serves successive windows of this document and is deleted by ErrorsHolder, so
        // it is made just once.
        if (d->m_errors.link == nullptr) {
            d->m_errors.link = new ErrorsLink(this);
        }
        const kestrel::WideString title = d->m_root != nullptr ? orEmpty(d->m_root->GetName()) : kestrel::WideString(u"");
        d->m_errors.window = new CModelessShowErrors(d->m_errors.link, title.c_str(), std::move(list), nullptr,
                                                  iApplicationResources::Get().GetBrowserProfile());
        d->m_errors.window->Create();
        // For a diff document the window is created but neither placed nor shown here.
        if (!IsDiffDocument()) {
            FindNodeWithErrorAndPositionErrorDialog();
            // Placing the window also shows it, so the requested visibility is set afterwards. A
            // window hidden this way still exists, and AreErrorsShown answers true for it.
            d->m_errors.window->setVisible(show);
        }
        iProtocolWindows::Get().ShowErrorsOnNodes(true, nullptr);
    });
}

void CWyvNetDoc::HideErrors() {
    // ToggleErrors would open a window if there were none, so it is called just when one exists.
    if (GetErrorsWindow() != nullptr) {
        ToggleErrors();
    }
}

void CWyvNetDoc::SetErrorsDestroyed() {
    kestrel::guardedCatch(kErrorsClass, u"SetErrorsDestroyed", [&] {
        // The pointer is dropped without a delete: either the window is already going by itself,
        // or retireErrorsWindow has scheduled its deletion.
        d->m_errors.window = nullptr;
        d->m_errors.referencesStored = false;
        iProtocolWindows::Get().ShowErrorsOnNodes(false, this);
    });
}

void CWyvNetDoc::retireErrorsWindow() {
    // The window may be the one whose button click is running (Locate Error can end here), so it
    // goes once control is back in the event loop; cut from the document now, it no longer calls
    // back, and the document forgets it and takes the marks off its nodes at once.
    CModelessShowErrors* window = d->m_errors.window;
    window->DetachDocument();
    window->hide();
    window->deleteLater();
    // The detached window no longer reports its own end, so the document does that step itself. It
    // also nulls the member, which is why the calls above work on a local copy.
    SetErrorsDestroyed();
}

CModelessShowErrors* CWyvNetDoc::GetErrorsWindow() { return GetGoverningDocument()->d->m_errors.window; }

bool CWyvNetDoc::AreErrorsShown() { return GetErrorsWindow() != nullptr; }

void CWyvNetDoc::ToggleErrors() {
    kestrel::guarded(kErrorsClass, u"ToggleErrors", [&] {
        CWyvNetDoc* top = GetGoverningDocument();
        if (top != this) {
            top->ToggleErrors();
            // A window still present here was opened by the toggle just made, so it is placed
            // beside this document's failing node or, without one, simply shown. After a closing
            // toggle the pointer is null and nothing follows.
            if (top->d->m_errors.window != nullptr && !FindNodeWithErrorAndPositionErrorDialog()) {
                top->d->m_errors.window->show();
            }
            return;
        }
        if (d->m_errors.window != nullptr) {
            retireErrorsWindow();
            return;
        }
        DisplayErrors(true);
    });
}

doccmd::CommandUpdate CWyvNetDoc::OnUpdateShowerrors(appframe::CommandUpdate& update) {
    doccmd::CommandUpdate decided;
    kestrel::guardedCatch(kErrorsClass, u"OnUpdateShowerrors", [&] {
        CWyvNetDoc* top = GetGoverningDocument();
        doccmd::ErrorsFacts facts;
        facts.errorsShown = top->AreErrorsShown();
        update.setCheck(facts.errorsShown);
        // Without run data the run facts keep their initial values, and the rule decides from
        // those.
        if (CFlowStatusData* data = top->GetRunStatusData()) {
            CFlowStatusData::Texts messages;
            CFlowStatusData::Texts locations;
            data->GetErrors(messages, locations);
            facts.hasRun = true;
            facts.hasErrors = messages.getSize() > 0;
            facts.running = data->IsRunning();
        }
        facts.isComparison = top->IsDiffDocument();
        decided = doccmd::UpdateShowErrors(facts);
    });
    return decided;
}

bool CWyvNetDoc::FindNodeWithErrorAndPositionErrorDialog() {
    bool found = false;
    kestrel::guardedCatch(kErrorsClass, u"FindNodeWithErrorAndPositionErrorDialog", [&] {
        CLinkNode* node = FindFirstNodeWithError();
        if (node == nullptr) {
            return;
        }
        // The result tells whether a failing node exists, and is set before the checks on view and
        // window.
        found = true;
        iDiagramView* shown = GetDiagramView();
        CGoGridView* view = shown != nullptr ? shown->GetGoView() : nullptr;
        // Only the active document scrolls to its node; a diagram in the background keeps its
        // position.
        if (view != nullptr && CWyvNetUtils::GetActiveWyvNetDoc() == this) {
            view->ScrollToObject(node);
        }
        CModelessShowErrors* window = GetErrorsWindow();
        if (window == nullptr || view == nullptr) {
            return;
        }
        // The kit's spots 7, 5 and 3: bottom-left, bottom-right and top-right.
        const QPoint a = screenSpot(*view, *node, 7);
        const QPoint b = screenSpot(*view, *node, 5);
        const QPoint c = screenSpot(*view, *node, 3);
        // Qt's right() and bottom() are the last pixel inside the rectangle: a frame with left 100
        // and width 800 gives 899, not 900.
        const QRect main = view->canvas().window()->frameGeometry();
        const QRect own = window->frameGeometry();
        const docrun::ScreenPoint place = docrun::PlaceErrorsWindow(
            {a.x(), a.y()}, {b.x(), b.y()}, {c.x(), c.y()}, {main.left(), main.top(), main.right(), main.bottom()},
            {own.left(), own.top(), own.right(), own.bottom()});
        // Both frameGeometry and move count the window frame, so the computed place needs no
        // correction for the title bar.
        window->move(place.x, place.y);
        window->show();
    });
    return found;
}

void CWyvNetDoc::ReconfigureRunState() {
    kestrel::guarded(kErrorsClass, u"ReconfigureRunState", [&] {
        CWyvNetDoc* top = GetGoverningDocument();
        if (top != this) {
            top->ReconfigureRunState();
            return;
        }
        CFlowStatusData* data = top->GetRunStatusData();
        // The runner is tested through its holder, so a document that never ran is left without
        // one. Outside design mode, or without run data, the run state stays as it is.
        if (d->m_root == nullptr || !d->m_root->GetInDesignMode() || data == nullptr || top->d->m_run.side == nullptr) {
            return;
        }
        // Status 6 resumes directly, 5, 7, 8 and 9 go through the design-mode rules, and others,
        // such as 4 or 10, change nothing.
        const std::int32_t status = data->GetStatus();
        if (status == kJobFinished) {
            // No component is named, and the change is forced so that it can replace the state of
            // running the whole protocol.
            top->d->m_run.side->GetRunner().SetNextRunState(kResumeRunState, nullptr, true);
        } else if (status >= 5 && status <= 9) {
            // Any other end tells the design-mode rules, which work out what must run again.
            CProtocolDesigner designer(this);
            designer.OnNodeChange(kDesignReconfigureRunState, this);
        }
    });
}
