// CWyvNetView: copy, cut and paste of diagram objects over the designer's clipboard contents.
#include <cstdlib>
#include <vector>

#include <QtWidgets/QGraphicsView>

#include "dialogs/ui/ClientErrorReport.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "document/model/ClipboardContents.h"
#include "view/ui/DiagramEditGraph.h"
#include "nodes/ui/DiagramLinks.h"
#include "document/model/InternalShortcutPasteHelper.h"
#include "nodes/ui/LinkNode.h"
#include "dialogs/ui/MessageBoxWithCheck.h"
#include "view/model/PastePlan.h"
#include "view/model/PasteRules.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/model/ShortcutNode.h"
#include "view/model/ViewCommandRules.h"
#include "appframe/CommandUpdate.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "diagram/GoSelection.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/ParameterUtils.h"

namespace {

constexpr const char16_t* kPasteClass = u"CWyvNetView";

CWyvNetView::ClipboardContentsSource& contentsSource() {
    static CWyvNetView::ClipboardContentsSource source;
    return source;
}

template <class Body>
void pasteCommandGuarded(const char16_t* method, Body&& body) {
    try {
        body();
    } catch (kestrel::Exception& e) {
        e.appendCaughtAndThrownClass(kPasteClass, method);
        ShowExceptionDialog(e);
    } catch (...) {
        kestrel::Exception::catchSevereClass(kPasteClass, method);
    }
}

CLinkNode* nodeOfPort(CGoPort* port) {
    auto* own = dynamic_cast<CPort*>(port);
    return own != nullptr ? own->GetNode() : nullptr;
}

// Copies of the pipes that leave the node for a node the contents hold a copy of (when taken
// asks it of the pipe), each held as its own source.
template <class Taken>
void copyPipesOf(CClipboardContents& contents, CLinkNode& node, Taken&& taken) {
    auto* nodeCopy = dynamic_cast<CLinkNode*>(contents.FindCopy(&node));
    if (nodeCopy == nullptr) {
        return;
    }
    for (int kind = CPort::PassPort; kind <= CPort::FailPort; ++kind) {
        CPort* port = node.GetPort(kind);
        if (port == nullptr) {
            continue;
        }
        const std::vector<CGoLink*> links(port->GetLinks().begin(), port->GetLinks().end());
        for (CGoLink* link : links) {
            CLinkNode* to = nodeOfPort(link->GetToPort());
            auto* toCopy = to != nullptr ? dynamic_cast<CLinkNode*>(contents.FindCopy(to)) : nullptr;
            if (link->GetFromPort() != port || toCopy == nullptr || !taken(link)) {
                continue;
            }
            CPort* fromPort = nodeCopy->GetPort(kind);
            CPort* toPort = toCopy->GetPort(CPort::InputPort);
            if (fromPort != nullptr && toPort != nullptr) {
                auto* copy = new CLink(fromPort, toPort);
                contents.AddObject(copy, copy);
            }
        }
    }
}

// The names of parent parameters that the pasted nodes link to and the root protocol lacks.
std::vector<kestrel::WideString> missingParentParameters(const kestrel::Array<CLinkNode*>& nodes, CLinkNode* root) {
    std::vector<kestrel::WideString> missing;
    const kestrel::iPropertyCollection* defined = root != nullptr ? root->GetParameters() : nullptr;
    for (std::uint32_t n = 0; n < nodes.getSize(); ++n) {
        const kestrel::iPropertyCollection* parameters = nodes[n]->GetParameters();
        for (std::uint32_t i = 0; parameters != nullptr && i < parameters->getSize(); ++i) {
            const kestrel::iProperty* property = parameters->get(i);
            const auto* parameter = static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()));
            if (parameter == nullptr || !CParameterUtils::isParentLinkType(parameter->getType())) {
                continue;
            }
            kestrel::WideString name;
            property->getRawValue().getString(name);
            if (!name.isEmpty() && (defined == nullptr || !defined->isDefined(name.c_str()))) {
                CPasteRules::AddMissingName(missing, name);
            }
        }
    }
    return missing;
}

// What one selected object makes of the paste: the node the group joins, and the pipe out of it
// when the object is a pipe.
struct PasteAnchor {
    CLinkNode* node = nullptr;
    CLink* pipe = nullptr;
};

PasteAnchor anchorOf(CGoObject* object) {
    PasteAnchor anchor;
    if (auto* pipe = dynamic_cast<CLink*>(object)) {
        anchor.node = nodeOfPort(pipe->GetFromPort());
        anchor.pipe = pipe;
    } else if (auto* node = dynamic_cast<CLinkNode*>(object)) {
        anchor.node = node;
    }
    return anchor;
}

}  // namespace

CWyvNetView::ClipboardContentsSource CWyvNetView::SetClipboardContentsSource(ClipboardContentsSource source) {
    ClipboardContentsSource previous = std::move(contentsSource());
    contentsSource() = std::move(source);
    return previous;
}

CClipboardContents* CWyvNetView::GetClipboardContents() { return contentsSource() ? contentsSource()() : nullptr; }

void CWyvNetView::OnEditCopy() {
    pasteCommandGuarded(u"OnEditCopy", [&] {
        CClipboardContents* contents = GetClipboardContents();
        if (contents == nullptr || IsEditingTextControl() || GetSelection()->IsEmpty()) {
            return;
        }
        CopySelected(*contents, 0);
    });
}

void CWyvNetView::OnEditCut() {
    pasteCommandGuarded(u"OnEditCut", [&] {
        CClipboardContents* contents = GetClipboardContents();
        if (contents == nullptr || IsEditingTextControl() || GetSelection()->IsEmpty()) {
            return;
        }
        CopySelected(*contents, 0);
        OnEditDelete();
    });
}

void CWyvNetView::OnEditPaste() {
    pasteCommandGuarded(u"OnEditPaste", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CClipboardContents* contents = GetClipboardContents();
        if (doc == nullptr || contents == nullptr || contents->GetCount(true) == 0) {
            return;
        }
        if (!doc->PreCheckPoint(CPasteRules::PasteStep, false)) {
            return;
        }
        const kestrel::Array<CGoObject*> pasted = PasteObjects(*contents, true, true);
        doc->PostCheckPoint(CPasteRules::PasteStep);
        std::vector<CGoObject*> objects;
        for (std::uint32_t i = 0; i < pasted.getSize(); ++i) {
            objects.push_back(pasted[i]);
        }
        UpdateDesignFeatures(kDesignPaste, objects);
    });
}

void CWyvNetView::OnContextEditPaste() {
    // The flag holds for this paste only, also when it fails.
    struct AtPoint {
        bool& flag;
        explicit AtPoint(bool& f) : flag(f) { flag = true; }
        ~AtPoint() { flag = false; }
        AtPoint(const AtPoint&) = delete;
        AtPoint& operator=(const AtPoint&) = delete;
    } atPoint(d->m_pasteAtContextPoint);
    OnEditPaste();
}

void CWyvNetView::OnUpdateEditPaste(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kPasteClass, u"OnUpdateEditPaste", [&] {
        CClipboardContents* contents = GetClipboardContents();
        if (contents != nullptr && contents->HasPipes()) {
            excludeRecursiveShortcuts(*contents);
        }
        const int count = contents != nullptr ? contents->GetCount(false) : 0;
        update.enable(CViewCommandRules::IsPasteEnabled(IsEditingTextControl(), static_cast<CViewCommandRules::Focus>(GetEditFocus()), count));
    });
}

void CWyvNetView::excludeRecursiveShortcuts(CClipboardContents& contents) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    contents.ExcludeObjectFromPasting(iShortcutDocuments::Get().AsShortcutNode(doc != nullptr ? doc->GetRootNode() : nullptr));
}

bool CWyvNetView::ShowRecursivePasteAlert() {
    CLocalShortcutAlert alert(CPasteRules::RecursivePasteAlert, nullptr, nullptr, nullptr, false);
    return alert.DoModal() == CQuillonBaseDlg::IDOK;
}

void CWyvNetView::CopySelected(CClipboardContents& contents, int copyMode) {
    kestrel::guarded(kPasteClass, u"CopySelected", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        doc->UpdateProtocol();
        contents.Reset(true, true, true);
        CWyvNetDoc* top = doc->GetGoverningDocument();
        contents.SetSourceProtocol(iShortcutDocuments::Get().AsShortcutNode(top != nullptr ? top->GetRootNode() : nullptr));
        CGoSelection& selection = *GetSelection();
        kestrel::iComponentInfo* sourceInfo = doc->GetRootNode() != nullptr ? doc->GetRootNode()->GetComponentInfo() : nullptr;
        kestrel::Array<CLinkNode*> copied;
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            auto* node = dynamic_cast<CLinkNode*>(doc->GetNextObjectAtTop(pos));
            if (node != nullptr && selection.IsInSelection(node) && !contents.HasOriginal(node)) {
                CLinkNode* copy = node->Copy(copyMode);
                // The copy takes its promoted values along; a paste links them again.
                if (copy != nullptr && sourceInfo != nullptr) {
                    UnpromoteLinks(copy->GetComponentInfo(), sourceInfo);
                }
                contents.AddObject(node, copy);
                copied.add(node);
            }
        }
        // Only pipes whose both ends travel go with them.
        for (std::uint32_t i = 0; i < copied.getSize(); ++i) {
            copyPipesOf(contents, *copied[i], [&](CGoLink* link) { return selection.IsInSelection(link); });
        }
    });
}

kestrel::Array<CGoObject*> CWyvNetView::PasteObjects(CClipboardContents& contents, bool atSelection, bool checkParentLinks) {
    return kestrel::guarded(kPasteClass, u"PasteObjects", [&] {
        kestrel::Array<CGoObject*> pasted;
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || contents.GetCount(true) == 0) {
            return pasted;
        }
        CProtocolNode* root = doc->GetRootNode();
        iShortcutDocuments& documents = iShortcutDocuments::Get();
        CWyvNetDoc* top = doc->GetGoverningDocument();
        const bool crossProtocol = !contents.IsSourceProtocol(documents.AsShortcutNode(top != nullptr ? top->GetRootNode() : nullptr));
        // Local shortcuts that would hold themselves are pasted as plain copies (the shortcut paste
        // helper below makes them so), once the user agrees.
        if (contents.HasPipes()) {
            excludeRecursiveShortcuts(contents);
        }
        if (!crossProtocol && contents.GetExcludedCount() > 0 && !ShowRecursivePasteAlert()) {
            return pasted;
        }
        CInternalShortcutPasteHelper shortcuts(documents.AsShortcutNode(root));
        // The layout answers the lowest bottom edge of the nodes, below which a paste starts.
        CPasteRules::Point target = CPasteRules::PasteOrigin(AutoLayoutObjects());

        CGoSelection& selection = *GetSelection();
        const std::size_t selectionCount = selection.GetCount();
        PasteAnchor anchor;
        if (atSelection && selectionCount == 1) {
            anchor = anchorOf(selection.GetPrimarySelection());
        }
        if (anchor.node != nullptr) {
            target = CPasteRules::AnchorTarget(anchor.node->GetLocation().x(), anchor.node->GetLocation().y());
        }
        const bool atContextPoint = d->m_pasteAtContextPoint;
        if (atContextPoint) {
            anchor = anchorOf(doc->PickObjectNearestMe(nullptr, d->m_contextPoint, false, false));
            target = anchor.node != nullptr ? CPasteRules::AnchorTarget(anchor.node->GetLocation().x(), anchor.node->GetLocation().y())
                                            : CPasteRules::Point{d->m_contextPoint.x(), d->m_contextPoint.y()};
            d->m_contextPoint = QPoint();
            target = CPasteRules::ClampContextPoint(target);
        }

        // Several selected objects that are all pipes take one pasted component into each of them.
        std::vector<CLink*> selectedPipes;
        bool onlyPipes = atSelection && selectionCount > 1;
        for (CGoObject* object : onlyPipes ? selection.GetObjects() : std::vector<CGoObject*>()) {
            auto* pipe = dynamic_cast<CLink*>(object);
            onlyPipes = onlyPipes && pipe != nullptr && nodeOfPort(pipe->GetFromPort()) != nullptr &&
                        nodeOfPort(pipe->GetToPort()) != nullptr;
            if (pipe != nullptr) {
                selectedPipes.push_back(pipe);
            }
        }
        if (!onlyPipes) {
            selectedPipes.clear();
        }

        // The copies join the document as they are; the group is then moved as one.
        selection.ClearSelection();
        kestrel::Array<CLinkNode*> nodes;
        std::vector<CLinkNode*> pastedNodes;
        for (CClipboardContents::Position pos = contents.GetHeadPosition(); pos;) {
            CGoObject* object = contents.GetNextObject(pos);
            if (object == nullptr) {
                continue;
            }
            auto* node = dynamic_cast<CLinkNode*>(object);
            if (iShortcutNode* subprotocol = documents.AsShortcutNode(object)) {
                shortcuts.AddPastee(subprotocol);
            }
            doc->AddObjectAtTail(object);
            pasted.add(object);
            if (node == nullptr) {
                continue;
            }
            node->UpdateIconAndPortsDisplay(false);
            doc->EnsureAutoParamsAdded(node);
            nodes.add(node);
            pastedNodes.push_back(node);
        }
        std::vector<int> members;
        for (std::size_t i = 0; i < pastedNodes.size(); ++i) {
            members.push_back(static_cast<int>(i));
        }
        const PasteGroup group = CPastePlan::Group(CDiagramEditGraph(pastedNodes).Graph(), members);
        const bool cascade = CPasteRules::CascadesGroup(atSelection, static_cast<int>(selectionCount), atContextPoint);
        const CPasteRules::Point offset = CPasteRules::GroupOffset(cascade, target, group.left, group.top);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            CLinkNode* node = nodes[i];
            node->SetLocation(node->GetLocation() + QPoint(offset.x, offset.y));
            node->SetParentNode(root);
            node->ClearLocalAndRuntimeIDs();
            if (auto* subprotocol = dynamic_cast<CProtocolNode*>(node)) {
                subprotocol->SetOwner(doc);
            }
            node->SaveLocation();
        }
        for (std::uint32_t i = 0; i < pasted.getSize(); ++i) {
            if (auto* link = dynamic_cast<CLink*>(pasted[i])) {
                link->AutoStroke();
            }
            selection.ExtendSelection(pasted[i]);
        }

        // The next paste makes objects of its own.
        iShortcutNode* source = contents.GetSourceProtocol();
        contents.RemoveAll();
        contents.SetSourceProtocol(source);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            contents.AddObject(nodes[i], nodes[i]->Copy(0));
        }
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            copyPipesOf(contents, *nodes[i], [](CGoLink*) { return true; });
        }

        std::vector<BrokenLink> broken;
        kestrel::iComponentInfo* rootInfo = root != nullptr ? root->GetComponentInfo() : nullptr;
        FindBrokenLinks(nodes, rootInfo, broken);
        FixBrokenLinks(broken, rootInfo);

        if (checkParentLinks) {
            const std::vector<kestrel::WideString> missing = missingParentParameters(nodes, root);
            if (!missing.empty()) {
                const kestrel::WideString text = CPasteRules::MissingParentParametersWarning(static_cast<int>(nodes.getSize()), missing);
                appframe::MessageBox(QString(), appframe::toQString(text.c_str())).exec(this);
            }
        }

        const bool autoLayout = root != nullptr && root->GetAutoLayout();
        if (nodes.getSize() == 1 && pasted.getSize() == 1 && !selectedPipes.empty()) {
            insertIntoPipes(nodes[0], selectedPipes, autoLayout);
        } else if (!cascade && atSelection && anchor.node != nullptr && group.leftmost >= 0) {
            joinPastedGroup(pastedNodes, anchor.node, anchor.pipe, autoLayout, !autoLayout && !atContextPoint);
        }

        AutoLayoutObjects();
        shortcuts.UpdatePastedShortcuts(documents.AsShortcutNode(root), crossProtocol);
        doc->UpdateProtocol();
        if (pasted.getSize() > 0) {
            ScrollToObject(pasted[0]);
        }
        return pasted;
    });
}

void CWyvNetView::joinPastedGroup(const std::vector<CLinkNode*>& nodes, CLinkNode* anchor, CLink* pipe, bool autoLayout,
                                  bool dropsLoose) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc == nullptr) {
        return;
    }
    const CDiagramEditGraph diagram(*doc);
    std::vector<int> members;
    for (CLinkNode* node : nodes) {
        members.push_back(diagram.NumberOf(node));
    }
    const PasteJoin join = CPastePlan::Join(diagram.Graph(), members, diagram.NumberOf(anchor), diagram.PipeNumberOf(pipe));
    if (join.anchorPort >= 0) {
        MakeLink(anchor->GetPort(join.anchorPort), diagram.Node(join.group.leftmost)->GetPort(CPort::InputPort));
    }
    if (join.replacedPipe >= 0) {
        doc->DeleteObject(diagram.Link(join.replacedPipe));
        MakeLink(diagram.Node(join.group.end)->GetPort(join.endPort), diagram.Node(join.target)->GetPort(CPort::InputPort));
        for (int number : autoLayout ? std::vector<int>{} : join.shifted) {
            CLinkNode* node = diagram.Node(number);
            node->SetLocation(node->GetLocation() + QPoint(join.shift, 0));
        }
    }
    if (dropsLoose && !join.complete) {
        for (CLinkNode* node : nodes) {
            node->SetLocation(node->GetLocation() + QPoint(0, -CPasteRules::UnconnectedDrop));
            node->SaveLocation();
        }
    }
}

void CWyvNetView::insertIntoPipes(CLinkNode* copy, const std::vector<CLink*>& pipes, bool autoLayout) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc == nullptr) {
        return;
    }
    const CDiagramEditGraph diagram(*doc);
    std::vector<int> numbers;
    for (CLink* pipe : pipes) {
        if (diagram.PipeNumberOf(pipe) >= 0) {
            numbers.push_back(diagram.PipeNumberOf(pipe));
        }
    }
    const PipeInsertion insertion = CPastePlan::IntoPipes(diagram.Graph(), diagram.NumberOf(copy), numbers);
    if (insertion.steps.empty()) {
        return;
    }
    CLinkNode* firstFrom = diagram.Node(insertion.firstFrom);
    CLinkNode* firstTo = diagram.Node(insertion.firstTo);
    copy->SetLocation(QPoint(insertion.location.x, insertion.location.y));
    CPort* input = copy->GetPort(CPort::InputPort);
    for (const PipeInsertion::Step& step : insertion.steps) {
        const CEditGraph::Pipe& p = diagram.Graph().PipeAt(step.pipe);
        doc->DeleteObject(diagram.Link(step.pipe));
        if (step.feedsCopy) {
            NewLinkNoCheckPt(diagram.Node(p.from)->GetPort(p.port), input);
        }
        if (step.turnsOnPort) {
            copy->TurnOnPort(p.port, true);
        }
        NewLinkNoCheckPt(copy->GetPort(p.port), diagram.Node(p.to)->GetPort(CPort::InputPort));
    }
    if (!autoLayout) {
        const GoRect icon = copy->GetIcon()->GetBoundingRect();
        const GoRect firstToIcon = firstTo->GetIcon()->GetBoundingRect();
        const int width = copy->GetWidth();
        const int shift = CPasteRules::PipeInsertShift(insertion.allIntoOne, std::abs(firstToIcon.left - icon.left), width);
        if (shift > 0) {
            for (int number : insertion.shifted) {
                CLinkNode* node = diagram.Node(number);
                node->SetLocation(node->GetLocation() + QPoint(shift, 0));
            }
        } else {
            const GoRect fromIcon = firstFrom->GetIcon()->GetBoundingRect();
            copy->SetSpotLocation(GoSpotTopLeft, CPasteRules::PipeInsertCentredLeft(icon.right, firstToIcon.left, width),
                                  fromIcon.top);
        }
    }
    copy->SaveLocation();
}
