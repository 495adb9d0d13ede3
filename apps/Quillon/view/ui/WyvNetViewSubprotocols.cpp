// CWyvNetView: the hooked node, subprotocol windows, copy titles, the walks to a validation error's
// node and to a run's deepest error, and the opening of database protocols.
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMessageBox>

#include "core/ui/WindowTabs.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "core/ui/CurrentNode.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "nodes/ui/ImportExportHelper.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/ProtocolSearchResults.h"
#include "view/model/ViewRules.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/ChildFrame.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/MdiArea.h"
#include "appframe/MessageBox.h"
#include "appframe/OpenRequest.h"
#include "appframe/Text.h"
#include "diagram/GoSelection.h"
#include "kestrel/OnFailure.h"
#include "core/model/WyvNetDocServices.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "nodes/model/NodeText.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetView";
// Subprotocols nest no deeper than this in a walk, so that a malformed path cannot loop.
constexpr int kWalkDepth = 64;

CWyvNetView::DuplicateProtocolAsker& duplicateAsker() {
    static CWyvNetView::DuplicateProtocolAsker asker;
    return asker;
}

// Until the dialog of its own exists, the question is a message box with the dialog's two answers.
bool askDuplicate(const kestrel::WideString& path) {
    if (duplicateAsker()) {
        return duplicateAsker()(path);
    }
    appframe::MessageBox box(QStringLiteral("Duplicate Protocol"),
                             QStringLiteral("The protocol %1 is open already.").arg(appframe::toQString(path)),
                             QMessageBox::Ok | QMessageBox::Cancel, appframe::MessageIcon::Question);
    box.setButtonText(QMessageBox::Ok, QStringLiteral("Use Open Copy"));
    box.setButtonText(QMessageBox::Cancel, QStringLiteral("Open New Copy"));
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec().button != QMessageBox::Cancel;
}

QMdiSubWindow* subprotocolFrameOf(CWyvNetDoc* doc) {
    if (doc == nullptr || doc->views().empty()) {
        return nullptr;
    }
    return qobject_cast<QMdiSubWindow*>(doc->views().front()->parentWidget());
}

CWyvNetView* viewOf(CWyvNetDoc* doc) { return doc != nullptr ? doc->GetView() : nullptr; }


// One level of a walk down to an error: the view's hooked subprotocol node (its window opened when it
// has none) is let go, and the window's selection cleared. The window's view, or null where the
// walk ends.
CWyvNetView* enterHookedSubprotocol(CWyvNetView& view, CProtocolNode*& node, CWyvNetDoc*& inside) {
    node = view.GetHookedProtocolNode(false);
    if (node == nullptr) {
        return nullptr;
    }
    inside = node->GetOpenSubprotocolDocument();
    if (inside == nullptr) {
        view.IconOpenNewProtocol(true);
        inside = node->GetOpenSubprotocolDocument();
    }
    view.SetHookedNode(nullptr);
    CWyvNetView* insideView = viewOf(inside);
    if (insideView != nullptr) {
        insideView->GetSelection()->ClearSelection();
    }
    return insideView;
}

void refreshTabs() {
    iWindowTabs::Get().UpdateTabs();
}

CWyvNetDoc* findByTitle(const appframe::DocumentTemplate* protocols, const char16_t* title) {
    if (protocols == nullptr) {
        return nullptr;
    }
    for (appframe::Document* document : protocols->documents()) {
        auto* doc = dynamic_cast<CWyvNetDoc*>(document);
        if (doc != nullptr && NodeText::EqualsAZ(doc->GetTitle().c_str(), title)) {
            return doc;
        }
    }
    return nullptr;
}

kestrel::WideString copyTitle(const appframe::DocumentTemplate* protocols, const char16_t* title) {
    try {
        return CViewRules::GetCopyTitle(
            title, [&](const kestrel::WideString& candidate) { return findByTitle(protocols, candidate.c_str()) != nullptr; });
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"GetCopyTitle");
        return kestrel::WideString(title != nullptr ? title : u"");
    }
}

}  // namespace

// Brings the document's window forward, shown normally, with its tab selected.
void CWyvNetView::ActivateDocumentWindow(CWyvNetDoc* doc) {
    QMdiSubWindow* frame = subprotocolFrameOf(doc);
    if (frame == nullptr) {
        return;
    }
    frame->showNormal();
    if (frame->mdiArea() != nullptr) {
        frame->mdiArea()->setActiveSubWindow(frame);
    }
    iWindowTabs::Get().SelectWindowTab(frame, frame->windowTitle());
}

void CWyvNetView::SetHookedNode(CLinkNode* node) {
    d->m_hookedNode = node;
    d->m_hookedSerial = node != nullptr ? node->GetLiveSerial() : 0;
}

CLinkNode* CWyvNetView::GetHookedNode() const {
    return d->m_hookedNode != nullptr && CLinkNode::IsLive(d->m_hookedNode, d->m_hookedSerial) ? d->m_hookedNode : nullptr;
}

CProtocolNode* CWyvNetView::GetHookedProtocolNode(bool clear) {
    auto* node = dynamic_cast<CProtocolNode*>(GetHookedNode());
    if (clear) {
        SetHookedNode(nullptr);
    }
    return node;
}

CWyvNetDoc* CWyvNetView::openSubprotocolWindow(CProtocolNode* node, bool visible) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    appframe::DocumentTemplate* protocols = doc != nullptr ? doc->documentTemplate() : nullptr;
    if (protocols == nullptr) {
        return nullptr;
    }
    auto* inside = dynamic_cast<CWyvNetDoc*>(protocols->OpenDocumentFile(appframe::OpenRequest(), visible));
    if (inside == nullptr) {
        return nullptr;
    }
    inside->SetProtocolNode(node);
    inside->SetTitle(node->GetName().c_str());
    if (CWyvNetView* view = inside->GetView()) {
        view->DrawProtocol(true, false);
    }
    inside->UpdateProtocol();
    refreshTabs();
    return inside;
}

void CWyvNetView::IconOpenNewProtocol(bool visible) {
    try {
        CProtocolNode* node = GetHookedProtocolNode(false);
        if (node == nullptr || !node->EnsurePackageUpToDate(node->GetServerConnection(), true)) {
            SetHookedNode(nullptr);
            return;
        }
        // A shortcut shows its database version, fetched into the node as a copy.
        if (node->IsByRef() && !node->ResolveByRefNess()) {
            SetHookedNode(nullptr);
            return;
        }
        CWyvNetDoc* open = node->GetOpenSubprotocolDocument();
        if (open != nullptr) {
            CWyvNetView::ActivateDocumentWindow(open);
        } else {
            open = openSubprotocolWindow(node, visible);
        }
        if (open != nullptr) {
            open->UpdatePaperColor();
        }
        SetHookedNode(nullptr);
    } catch (kestrel::Exception& e) {
        SetHookedNode(nullptr);
        e.catchClass(kClass, u"IconOpenNewProtocol");
    }
}

void CWyvNetView::ExportIconComponent() {
    catchForWindow(kClass, u"ExportIconComponent", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CLinkNode* node = GetHookedNode();
        if (doc == nullptr || node == nullptr) {
            return;
        }
        doc->UpdateProtocol();
        kestrel::WideString defaultName(u"");
        if (node == doc->GetRootNode()) {
            defaultName = doc->GetTitle();
            if (!doc->IsSubprotocolDocument()) {
                doc->MakeSubProtocolThatLooksLikeaShortcutIntoShortcut(doc);
            }
        }
        auto* subprotocol = dynamic_cast<CProtocolNode*>(node);
        const bool shortcut = subprotocol != nullptr && subprotocol->GetDocument() != nullptr &&
                              !subprotocol->IsProtocolNodeClass() && subprotocol->IsByRef();
        if (shortcut) {
            // Written with what the database holds, and a shortcut again afterwards.
            subprotocol->ResolveByRefNess();
        } else if (subprotocol != nullptr && subprotocol->GetDocument() != nullptr && !subprotocol->IsProtocolNodeClass()) {
            if (CWyvNetDoc* own = subprotocol->GetOpenSubprotocolDocument()) {
                own->MakeSubProtocolThatLooksLikeaShortcutIntoShortcut(own);
            }
        }
        {
            const kestrel::OnFailure backToShortcut([&] {
                if (shortcut) {
                    subprotocol->MakeByRef(false, false, false);
                }
            });
            CImportExportHelper::ExportNode(defaultName, node, true);
        }
        if (shortcut) {
            subprotocol->MakeByRef(false, false, false);
        }
        iCurrentNode::Get().SetCurrent(node);
    });
    // The hooked node is let go however the export ended.
    SetHookedNode(nullptr);
}

void CWyvNetView::OnComponentExport() { ExportIconComponent(); }

void CWyvNetView::OnProtocolDocExport() {
    CWyvNetDoc* doc = GetWyvNetDoc();
    SetHookedNode(doc != nullptr ? doc->GetRootNode() : nullptr);
    ExportIconComponent();
}

void CWyvNetView::OpenSelectedSubProtocol(bool visible) {
    d->m_reuseOpenSubprotocolWindow = false;
    IconOpenNewProtocol(visible);
    d->m_reuseOpenSubprotocolWindow = true;
}

CWyvNetDoc* CWyvNetView::FindAndOpenSubprotocol(const char16_t* path, bool fromTop) {
    return kestrel::guarded(kClass, u"FindAndOpenSubprotocol", [&]() -> CWyvNetDoc* {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (path == nullptr || *path == 0 || doc == nullptr) {
            return nullptr;
        }
        if (doc->IsSubprotocolDocument() && fromTop) {
            CWyvNetView* top = viewOf(CWyvNetUtils::GetDocRootDoc(doc));
            return top != nullptr && top != this ? top->FindAndOpenSubprotocol(path, false) : nullptr;
        }
        kestrel::Array<int> ids;
        CViewRules::SplitLocalIds(path, ids);
        CWyvNetDoc* current = nullptr;
        for (std::uint32_t i = 0; i < ids.getSize() && i < static_cast<std::uint32_t>(kWalkDepth); ++i) {
            CWyvNetDoc* searched = i == 0 ? doc : current;
            if (searched == nullptr) {
                break;
            }
            auto* node = dynamic_cast<CProtocolNode*>(ids[i] >= 0 ? CWyvNetUtils::FindNodeInDocByID(searched, ids[i]) : nullptr);
            if (node == nullptr) {
                // An id that names no subprotocol here is passed over.
                continue;
            }
            CWyvNetDoc* inside = node->GetOpenSubprotocolDocument();
            if (inside == nullptr) {
                if (CWyvNetView* view = viewOf(searched)) {
                    view->SetHookedNode(node);
                    view->IconOpenNewProtocol(true);
                }
                inside = node->GetOpenSubprotocolDocument();
            }
            current = inside;
            if (current == nullptr) {
                break;
            }
        }
        return current;
    });
}

CLinkNode* CWyvNetView::FindErrorNode(CWyvNetDoc* doc, const char16_t* runtimeId) {
    if (doc == nullptr || runtimeId == nullptr || *runtimeId == 0) {
        return nullptr;
    }
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        if (CViewRules::MatchRuntimeId(nodes[i]->GetRuntimeID().c_str(), runtimeId) != 0) {
            return nodes[i];
        }
    }
    return nullptr;
}

void CWyvNetView::FindAndShowValidationError(const char16_t* runtimeId, bool highlight) {
    try {
        CWyvNetView* view = this;
        for (int depth = 0; view != nullptr && depth < kWalkDepth; ++depth) {
            CProtocolNode* node = nullptr;
            CWyvNetDoc* inside = nullptr;
            CWyvNetView* insideView = enterHookedSubprotocol(*view, node, inside);
            CLinkNode* found = insideView != nullptr ? FindErrorNode(inside, runtimeId) : nullptr;
            if (found == nullptr) {
                return;
            }
            CWyvNetView::ActivateDocumentWindow(inside);
            insideView->ScrollToObject(found);
            insideView->GetSelection()->SelectObject(found);
            if (highlight) {
                node->SetHighlightState(1);
                found->SetHighlightState(1);
            }
            insideView->SetHookedNode(found);
            // An error inside the found node: one level deeper.
            if (CViewRules::MatchRuntimeId(found->GetRuntimeID().c_str(), runtimeId) != 2) {
                return;
            }
            view = insideView;
        }
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"FindAndShowValidationError");
    }
}

int CWyvNetView::OnFindAndShowValidationError(const ValidationErrorRequest* request) {
    int answer = 1;
    catchForWindow(kClass, u"OnFindAndShowValidationError", [&] {
        auto* hooked = dynamic_cast<CProtocolNode*>(GetHookedNode());
        if (request == nullptr || hooked == nullptr) {
            return;
        }
        answer = 0;
        // While a search shows its own marks the error is found without marking it; otherwise the
        // last error's marks go first.
        CWyvNetDoc* searched = CWyvNetUtils::GetSearchDocument(GetWyvNetDoc());
        bool mark = false;
        if (searched != nullptr && !CProtocolSearchResults(searched).CheckShowingHighlights()) {
            // A protocol's root node lies in no diagram: its own document is the one it shows.
            CWyvNetDoc* own = hooked->GetWyvNetDoc();
            ClearHighlightsRecursive(own != nullptr ? own : hooked->GetOwner());
            mark = true;
        }
        if (request->show) {
            FindAndShowValidationError(request->runtimeId.c_str(), mark);
        }
    });
    return answer;
}

void CWyvNetView::OnFindAndShowDeepestError() {
    try {
        CWyvNetView* view = this;
        for (int depth = 0; view != nullptr && depth < kWalkDepth; ++depth) {
            CProtocolNode* node = nullptr;
            CWyvNetDoc* inside = nullptr;
            CWyvNetView* insideView = enterHookedSubprotocol(*view, node, inside);
            CWyvNetDoc* top = insideView != nullptr ? node->GetTopLevelDocument() : nullptr;
            if (top == nullptr) {
                return;
            }
            // The subprotocol window's errors are its top-level document's.
            CLinkNode* found = inside->FindFirstNodeWithError();
            if (found == nullptr) {
                return;
            }
            CWyvNetView::ActivateDocumentWindow(inside);
            insideView->ScrollToObject(found);
            insideView->SetHookedNode(found);
            if (top->IsDeepestErrorNode(found)) {
                insideView->SetHookedNode(nullptr);
                return;
            }
            view = insideView;
        }
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"OnFindAndShowDeepestError");
    }
}

CWyvNetDoc* CWyvNetView::FindDocByTitle(const char16_t* title) const {
    return kestrel::guarded(kClass, u"FindDocByTitle", [&] {
        const CWyvNetDoc* doc = GetWyvNetDoc();
        return findByTitle(doc != nullptr ? doc->documentTemplate() : nullptr, title);
    });
}

kestrel::WideString CWyvNetView::GetCopyTitle(const char16_t* title) const {
    const CWyvNetDoc* doc = GetWyvNetDoc();
    return copyTitle(doc != nullptr ? doc->documentTemplate() : nullptr, title);
}

void CWyvNetView::ClearHighlightsRecursive(CWyvNetDoc* doc) { CWyvNetUtils::ClearHighlightsRecursive(doc); }

CWyvNetView::DuplicateProtocolAsker CWyvNetView::SetDuplicateProtocolAsker(DuplicateProtocolAsker asker) {
    DuplicateProtocolAsker before = std::move(duplicateAsker());
    duplicateAsker() = std::move(asker);
    return before;
}

CWyvNetDoc* CWyvNetView::OpenProtocol(appframe::DocumentTemplate& protocols, appframe::MdiArea* area,
                                      CQNServerConnection* connection, const char16_t* path, int version) {
    return kestrel::guarded(kClass, u"OpenProtocol", [&]() -> CWyvNetDoc* {
        bool copyMark = false;
        if (CWyvNetDoc* open = findByTitle(&protocols, path)) {
            if (askDuplicate(kestrel::WideString(path))) {
                CWyvNetView::ActivateDocumentWindow(open);
                return nullptr;
            }
            copyMark = true;
        }
        appframe::ChildFrame* active = area != nullptr ? area->activeFrame() : nullptr;
        auto* activeView = active != nullptr && !active->isMinimized() ? dynamic_cast<CWyvNetView*>(active->view()) : nullptr;
        CWyvNetDoc* blank = activeView != nullptr ? activeView->GetWyvNetDoc() : nullptr;
        CWyvNetDoc* doc = nullptr;
        if (blank != nullptr && CWyvNetUtils::IsBlankNewProtocol(blank)) {
            if (!blank->SetProtocolNode(path, connection)) {
                return nullptr;
            }
            doc = blank;
            if (copyMark) {
                doc->SetTitle(copyTitle(&protocols, doc->GetTitle().c_str()).c_str());
            }
            activeView->DrawProtocol(true, false);
            doc->SetSourceVersion(version);
        } else {
            doc = OpenProtocolInNewDoc(protocols, connection, path, version, false);
            if (doc != nullptr && copyMark) {
                doc->SetTitle(copyTitle(&protocols, doc->GetTitle().c_str()).c_str());
            }
        }
        refreshTabs();
        if (doc != nullptr) {
            iWyvNetDocServices::Get().CountItemUse(connection, path, true);
        }
        return doc;
    });
}

CWyvNetDoc* CWyvNetView::OpenProtocolInNewDoc(appframe::DocumentTemplate& protocols, CQNServerConnection* connection,
                                              const char16_t* path, int version, bool keepTitle) {
    return kestrel::guarded(kClass, u"OpenProtocolInNewDoc", [&]() -> CWyvNetDoc* {
        CWyvNetDoc* doc = CWyvNetUtils::CreateNewWyvNetDoc(&protocols, nullptr, true);
        if (doc == nullptr) {
            return nullptr;
        }
        const kestrel::WideString kept = doc->GetTitle();
        if (!doc->SetProtocolNode(path, connection)) {
            if (QMdiSubWindow* frame = subprotocolFrameOf(doc)) {
                frame->close();
            }
            return nullptr;
        }
        if (CWyvNetView* view = doc->GetView()) {
            view->DrawProtocol(true, false);
        }
        doc->SetSourceVersion(version);
        if (keepTitle) {
            doc->SetTitle(kept.c_str());
            if (doc->GetRootNode() != nullptr) {
                doc->GetRootNode()->SetName(kept.c_str());
            }
        }
        return doc;
    });
}
