// CWyvNetView: the node commands that turn subprotocol shortcuts into copies and back, replace
// nodes by their latest database version, halt a pipeline and switch a note's gradient.
#include <QtGui/QGuiApplication>

#include "core/ui/CurrentNode.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "nodes/ui/CommentNode.h"
#include "nodes/ui/LinkNode.h"
#include "view/model/NodeCommandRules.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "nodes/ui/WatchWindowGuard.h"
#include "core/model/WyvNetDocServices.h"
#include "connection/model/WyvNetUtils.h"
#include "nodes/ui/ViewCommands.h"
#include "appframe/CommandTable.h"
#include "appframe/MessageBox.h"
#include "kestrel/Ptr.h"
#include "diagram/GoSelection.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetView";
constexpr int kResolveLinkCommand = viewcommands::ReplaceShortcutWithCopy.id;
constexpr int kRevertToShortcutCommand = viewcommands::RevertToShortcut.id;
constexpr int kReplaceFromDatabaseCommand = viewcommands::NodeReplaceWithLatest.id;
constexpr int kGradientCommand = viewcommands::NoteGradient.id;
constexpr int kDisablePipelineCommand = viewcommands::NodeDisablePipeline.id;

void setPanesNode(CLinkNode* node) { iCurrentNode::Get().SetCurrent(node); }

// The step of the command, opened; false when the document refuses it.
bool openStep(CWyvNetDoc& doc, int command) {
    const CNodeCommandRules::Step* step = CNodeCommandRules::FindStep(command);
    return step != nullptr && doc.PreCheckPoint(step->name, step->allowedWhileRunning);
}

void closeStep(CWyvNetDoc& doc, int command) {
    if (const CNodeCommandRules::Step* step = CNodeCommandRules::FindStep(command)) {
        doc.PostCheckPoint(step->name);
    }
}

}  // namespace

void CWyvNetView::InstallShortcutCommands(appframe::CommandTable& commands) {
    commands.onCommand(kResolveLinkCommand, [this] { catchForWindow(kClass, u"OnIconResolveLink", [&] { OnIconResolveLink(); }); });
    commands.onCommand(kRevertToShortcutCommand,
                       [this] { catchForWindow(kClass, u"OnIconRevertToShortcut", [&] { OnIconRevertToShortcut(); }); });
    commands.onCommand(kReplaceFromDatabaseCommand,
                       [this] { catchForWindow(kClass, u"OnIconReplaceFromDatabase", [&] { OnIconReplaceFromDatabase(); }); });
    commands.onCommand(kGradientCommand,
                       [this] { catchForWindow(kClass, u"OnToggleCommentGradient", [&] { OnToggleCommentGradient(); }); });
    commands.onCommand(kDisablePipelineCommand,
                       [this] { catchForWindow(kClass, u"OnDisablePipeline", [&] { OnDisablePipeline(); }); });
}

void CWyvNetView::OnIconResolveLink() {
    CWyvNetDoc* doc = GetWyvNetDoc();
    auto* node = dynamic_cast<CProtocolNode*>(GetHookedNode());
    if (doc == nullptr || node == nullptr || !openStep(*doc, kResolveLinkCommand)) {
        return;
    }
    doc->SetModifiedFlag(true);
    setPanesNode(nullptr);
    CWyvNetDoc::CloseSubprotocolWindow(node);
    if (node->IsInternalShortcut()) {
        node->RestoreInternalShortcut(false);
    } else {
        node->ResolveByRefNess();
    }
    node->SetModified(false);
    node->SetMadeLinkIntoCopy(false);
    node->SetUpdateNeeded(true);
    doc->UpdateProtocol();
    setPanesNode(node);
    SetHookedNode(nullptr);
    UpdateDesignFeatures(kDesignModifiedComponent, std::vector<CGoObject*>{node});
    // Closed under its name, so that the linked internal shortcuts follow the change.
    closeStep(*doc, kResolveLinkCommand);
}

void CWyvNetView::OnIconRevertToShortcut() {
    CWyvNetDoc* doc = GetWyvNetDoc();
    CProtocolNode* node = GetHookedProtocolNode(false);
    if (doc == nullptr || node == nullptr) {
        return;
    }
    if (!CLinkNode::CanMakeByRef(node)) {
        appframe::MessageBox(QString(), QStringLiteral("You need to save this component to the database before making a link to it."),
                             QMessageBox::Ok, appframe::MessageIcon::Information)
            .exec(this);
        return;
    }
    if (!openStep(*doc, kRevertToShortcutCommand)) {
        return;
    }
    doc->SetModifiedFlag(true);
    setPanesNode(nullptr);
    CLinkNode* shortcut = ConvertProtocolToShortcut(node, true);
    if (shortcut != nullptr) {
        UpdateDesignFeatures(kDesignModifiedComponent, std::vector<CGoObject*>{shortcut});
    }
    SetHookedNode(nullptr);
    closeStep(*doc, kRevertToShortcutCommand);
}

CLinkNode* CWyvNetView::replaceFromDatabase(CLinkNode* node) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    kestrel::iComponentInfo* component = node->GetComponentInfo();
    const int localId = component != nullptr ? component->getLocalID(false) : -1;
    auto* subprotocol = dynamic_cast<CProtocolNode*>(node);
    if (subprotocol != nullptr && !subprotocol->IsByRef()) {
        // A copy becomes the database's shortcut again, unless the user changed it.
        if (subprotocol->IsModified() || !CLinkNode::CanMakeByRef(subprotocol)) {
            return nullptr;
        }
        CLinkNode* shortcut = ConvertProtocolToShortcut(subprotocol, false);
        if (shortcut != nullptr && shortcut->GetComponentInfo() != nullptr && localId >= 0) {
            shortcut->GetComponentInfo()->setLocalID(localId);
        }
        return shortcut;
    }
    const kestrel::WideString guid = node->GetGUID();
    kestrel::Ptr<kestrel::iComponentInfo> latest;
    CQNServerConnection* connection =
        node->GetServerConnection() != nullptr ? node->GetServerConnection() : doc->GetServerConnection();
    if (guid.isEmpty() || !iWyvNetDocServices::Get().CreateComponentByName(connection, guid.c_str(), 1, latest, true) ||
        latest.get() == nullptr) {
        return nullptr;
    }
    if (localId >= 0) {
        latest->setLocalID(localId);
    }
    // The newest version takes the node's place, pipes, notes and the values of its parameters.
    CLinkNode* replacement = doc->NewItem(latest.get(), node->GetSpotLocation(GoSpotTopLeft), false);
    if (replacement == nullptr) {
        return nullptr;
    }
    if (auto* shortcut = dynamic_cast<CProtocolNode*>(replacement); shortcut != nullptr && subprotocol != nullptr) {
        shortcut->SetByRef(true);
    }
    SwapNodes(replacement, node, true);
    return replacement;
}

void CWyvNetView::OnIconReplaceFromDatabase() {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc == nullptr) {
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack {
        ~CursorBack() { QGuiApplication::restoreOverrideCursor(); }
    } cursorBack;
    if (!openStep(*doc, kReplaceFromDatabaseCommand)) {
        return;
    }
    kestrel::Array<CLinkNode*> nodes;
    for (CGoObject* object : GetSelection()->GetObjects()) {
        if (auto* node = dynamic_cast<CLinkNode*>(object)) {
            nodes.add(node);
        }
    }
    kestrel::Array<CLinkNode*> replaced;
    CLinkNode* last = nullptr;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        CLinkNode* result = replaceFromDatabase(nodes[i]);
        if (result != nullptr) {
            replaced.add(result);
        }
        last = result != nullptr ? result : nodes[i];
    }
    if (replaced.getSize() > 0) {
        doc->SetModifiedFlag(true);
    }
    if (nodes.getSize() == 1 && last != nullptr) {
        setPanesNode(nullptr);
        setPanesNode(last);
        GetSelection()->ExtendSelection(last);
    }
    closeStep(*doc, kReplaceFromDatabaseCommand);
    doc->UpdateProtocol();
    if (replaced.getSize() > 0) {
        UpdateDesignFeatures(kDesignModifiedComponent, replaced);
    }
}

void CWyvNetView::OnToggleCommentGradient() {
    CWyvNetDoc* doc = GetWyvNetDoc();
    CCommentNode* note = GetHookedNote();
    if (doc == nullptr || note == nullptr || !openStep(*doc, kGradientCommand)) {
        return;
    }
    note->SetGradient(!note->GetGradient());
    SetHookedNote(nullptr);
    doc->SetModifiedFlag(true);
    closeStep(*doc, kGradientCommand);
}

void CWyvNetView::OnDisablePipeline() {
    CWyvNetDoc* doc = GetWyvNetDoc();
    CLinkNode* hooked = GetHookedNode();
    if (doc == nullptr || hooked == nullptr) {
        return;
    }
    kestrel::Array<CLinkNode*> network;
    CWyvNetUtils::GetMyNetwork(doc, hooked, network);
    if (network.getSize() == 0) {
        return;
    }
    CWatchWindowGuard guard(false);
    // Halting the pipelines' starts halts the whole network.
    for (std::uint32_t i = network.getSize(); i > 0; --i) {
        if (network[i - 1]->GetProcessingOrder() > 0) {
            GetSelection()->ExtendSelection(network[i - 1]);
        }
    }
    DisableSelected(CNodeCommandRules::HaltData);
    GetSelection()->ClearSelection();
    GetSelection()->ExtendSelection(hooked);
}
