// CPipeStarter: the pipe index marker of a node, its run click and its menu.
#include "nodes/ui/PipeStarter.h"

#include <algorithm>
#include <memory>

#include <QtWidgets/QMenu>

#include "nodes/ui/MenuUtils.h"
#include "nodes/model/AddOnKinds.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "nodes/ui/DiagramMenus.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/NodeBitmap.h"
#include "appframe/ColorRef.h"
#include "nodes/ui/ProtocolNode.h"
#include "core/ui/DiagramView.h"
#include "core/ui/ProtocolDocument.h"
#include "view/model/NodeCommandRules.h"
#include "appframe/CommandTable.h"
#include "appframe/Text.h"
#include "diagram/GoDocument.h"
#include "diagram/GoGridView.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

using NC = CNodeCommandRules;

constexpr const char16_t* kClass = u"CPipeStarter";
// The marker stands this far left of the icon; its text a little right of that and 3 lower.
constexpr int kMarkerLeft = 40;
constexpr int kTextLeft = 37;
constexpr int kTextLower = 3;
// Where the image is made before the marker is first placed.
constexpr int kImageLeft = 30;

void logFailure(const char16_t* method, kestrel::Exception& e) { e.catchClass(kClass, method); }

// The index text, empty, at a point.
CGoText* newIndexText(QPoint at, int textHeight, const QString& faceName) {
    return new CGoText(at, QSize(0, textHeight), QString(), faceName, textHeight, 900, false, false, GoSpotTopLeft,
                       false, false, -1, -1, -1);
}

GoRect covering(const GoRect& a, const GoRect& b) {
    return GoRect{std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

}  // namespace

iDiagramView* CPipeStarter::nodeDiagramView() const {
    iProtocolDocument* doc = m_node != nullptr ? m_node->GetProtocolDoc() : nullptr;
    return doc != nullptr ? doc->GetDiagramView() : nullptr;
}

CGoView* CPipeStarter::nodeView() const {
    iDiagramView* view = nodeDiagramView();
    return view != nullptr ? view->GetGoView() : nullptr;
}

CPipeStarter::CPipeStarter(CLinkNode* node, int textHeight, const QString& faceName)
    : m_node(node), m_textHeight(textHeight), m_faceName(faceName) {
    kestrel::guarded(kClass, u"CPipeStarter", [&] {
        m_pipeIndex = -1;
        SetVisible(false);
        SetSelectable(true);
        SetResizable(false);
        SetDraggable(false);
        makeParts();
        SetPipeIndex(-1);
        // The parts are made again when the marker is first shown; the area keeps the place they
        // take (it does not shrink when they go), the place its node kept before it had a marker.
        dropParts();
    });
}

void CPipeStarter::makeParts() {
    const QPoint icon = m_node != nullptr ? m_node->GetIconLocation() : QPoint(0, 0);
    const QPoint at(icon.x() - kImageLeft, icon.y());
    auto* image = new CNodeBitmap(GoRect::fromTopLeft(at, QSize(ImageSize, ImageSize)));
    image->SetResource(QStringLiteral("pipestarter"), QSize(ImageSize, ImageSize), ImageResourceId,
                       QStringLiteral("PNG"), true);
    image->SetTransparentColor(QColor(255, 0, 255));
    image->SetVisible(false);
    image->SetSelectable(false);
    image->SetResizable(false);
    image->SetDraggable(false);
    m_image = image;
    AddChildAtTail(image);
    auto* text = newIndexText(at, m_textHeight, m_faceName);
    text->SetBkMode(GoBkTransparent);
    text->SetVisible(false);
    text->SetSelectable(false);
    text->SetResizable(false);
    text->SetDraggable(false);
    m_text = text;
    AddChildAtTail(text);
}

void CPipeStarter::dropParts() {
    for (CGoObject* part : {static_cast<CGoObject*>(m_image), static_cast<CGoObject*>(m_text)}) {
        if (part != nullptr && RemoveChild(part)) {
            delete part;
        }
    }
    m_image = nullptr;
    m_text = nullptr;
    m_shown = false;
}

// The parts are made at the image's first place and then stand at their own. The place is the
// same beside every icon: it is worked out once for a font (the text's size measured then), and
// asked for whenever a node without a marker fits itself to its parts, as a layout does for each.
GoRect CPipeStarter::PlaceBeside(QPoint icon, int textHeight, const QString& faceName) {
    static int knownHeight = 0;
    static QString knownFace;
    static GoRect besideOrigin;
    if (textHeight != knownHeight || faceName != knownFace || besideOrigin.width() == 0) {
        const std::unique_ptr<CGoText> probe(newIndexText(QPoint(0, 0), textHeight, faceName));
        const QSize image(ImageSize, ImageSize);
        const QSize text = probe->GetSize();
        const QPoint made(-kImageLeft, 0);
        GoRect place = GoRect::fromTopLeft(made, image);
        place = covering(place, GoRect::fromTopLeft(made, text));
        place = covering(place, GoRect::fromTopLeft(QPoint(-kMarkerLeft, 0), image));
        besideOrigin = covering(place, GoRect::fromTopLeft(QPoint(-kTextLeft, -kTextLower), text));
        knownHeight = textHeight;
        knownFace = faceName;
    }
    return GoRect{besideOrigin.left + icon.x(), besideOrigin.top + icon.y(), besideOrigin.right + icon.x(),
                  besideOrigin.bottom + icon.y()};
}

CGoObject* CPipeStarter::CreateEmpty() const { return new CPipeStarter; }

// A copied marker has copies of the two children, in their order, and no node.
CGoObject* CPipeStarter::Copy() const {
    auto* copy = static_cast<CPipeStarter*>(CGoArea::Copy());
    GoPosition pos = copy->GetFirstChildPos();
    copy->m_image = dynamic_cast<CGoBitmap*>(copy->GetNextChild(pos));
    copy->m_text = dynamic_cast<CGoText*>(copy->GetNextChild(pos));
    copy->m_pipeIndex = m_pipeIndex;
    copy->m_textHeight = m_textHeight;
    copy->m_faceName = m_faceName;
    return copy;
}

void CPipeStarter::SetVisible(bool visible) {
    CGoObject::SetVisible(visible);
    if (m_image != nullptr) {
        m_image->SetVisible(visible);
    }
    if (m_text != nullptr) {
        m_text->SetVisible(visible);
    }
}

void CPipeStarter::SetSpotLocation() {
    kestrel::guarded(kClass, u"SetSpotLocation", [&] {
        // A marker without parts (most nodes start no pipe) has nothing to place: its node's icon is
        // not asked where it is.
        if (m_node == nullptr || (m_image == nullptr && m_text == nullptr)) {
            return;
        }
        const QPoint icon = m_node->GetIconLocation();
        if (m_image != nullptr) {
            m_image->SetSpotLocation(GoSpotTopLeft, icon.x() - kMarkerLeft, icon.y());
        }
        if (m_text != nullptr) {
            m_text->SetSpotLocation(GoSpotTopLeft, icon.x() - kTextLeft, icon.y() - kTextLower);
        }
    });
}

void CPipeStarter::SetPipeIndex(int index, const PipeStarterFacts* documentFacts) {
    kestrel::guarded(kClass, u"SetPipeIndex", [&] {
        // A marker without parts has started no pipe since it was made, and stays hidden and not
        // selectable while it starts none: its item (which a large diagram's layout would reach
        // for every node) is left alone.
        if (index <= 0 && index == m_pipeIndex && m_image == nullptr && m_text == nullptr) {
            return;
        }
        if (index > 0 && m_text == nullptr && m_image == nullptr) {
            makeParts();
            // The new text shows the index: the one it stood for before the parts went is forgotten.
            m_pipeIndex = 0;
            m_shown = false;
        }
        const bool runnable = index > 0 && IsRunnable(documentFacts) > 0;
        const QPoint icon = m_node != nullptr ? m_node->GetIconLocation() : QPoint();
        if (m_shown && index == m_pipeIndex && runnable == m_shownRunnable && icon == m_shownBeside) {
            return;
        }
        m_shown = false;
        SetSpotLocation();
        if (index != m_pipeIndex) {
            m_pipeIndex = index;
            if (m_text != nullptr) {
                m_text->SetString(appframe::toQString(CPipeStarterRules::IndexText(index)));
            }
        }
        if (m_text != nullptr) {
            const QColor color = appframe::FromColorRef(CPipeStarterRules::IndexColor(runnable));
            if (m_text->GetTextColor() != color) {
                m_text->SetTextColor(color);
            }
        }
        SetVisible(index > 0);
        SetSelectable(runnable);
        m_shownBeside = icon;
        m_shownRunnable = runnable;
        m_shown = m_node != nullptr;
    });
}

PipeStarterFacts CPipeStarter::DocumentFacts(iProtocolDocument* doc) {
    PipeStarterFacts facts;
    facts.hasDocument = doc != nullptr;
    if (doc != nullptr) {
        facts.diffDocument = doc->GetKind() == ProtocolDocumentKind::Comparison;
        facts.running = doc->IsRunning();
        facts.subprotocolDocument = doc->GetKind() == ProtocolDocumentKind::Subprotocol;
        facts.rootParametersValid = doc->GetRootNode() == nullptr || doc->GetRootNode()->GetParametersValid();
        facts.designMode = doc->IsInDesignMode();
    }
    return facts;
}

int CPipeStarter::IsRunnable(const PipeStarterFacts* documentFacts) const {
    return kestrel::guarded(kClass, u"IsRunnable", [&] {
        if (m_node == nullptr) {
            return 0;
        }
        PipeStarterFacts facts =
            documentFacts != nullptr ? *documentFacts : DocumentFacts(m_node->GetProtocolDoc());
        facts.disabled = m_node->GetDisabled();
        facts.parametersValid = m_node->GetParametersValid();
        facts.checkpointState = m_node->GetCheckpointState().GetState();
        facts.affected = m_node->IsNodeStateAffected();
        return CPipeStarterRules::IsRunnable(facts);
    });
}

bool CPipeStarter::IsMeClickable() const { return IsVisible() && m_text != nullptr; }

kestrel::WideString CPipeStarter::GetFlyOverHelp() const {
    return kestrel::guarded(kClass, u"GetFlyOverHelp", [&] { return CPipeStarterRules::GetFlyOverHelp(IsRunnable()); });
}

bool CPipeStarter::UpdateRunFromPipeMenu(QMenu* menu, const appframe::CommandTable& commands) const {
    return kestrel::guarded(kClass, u"UpdateRunFromPipeMenu", [&] {
        if (menu == nullptr) {
            return true;
        }
        const int flags = IsRunnable();
        if ((flags & CPipeStarterRules::FromHere) == 0) {
            CMenuUtils::DeleteFirstMenuItemByID(menu, commands, NC::RunFromHereCommand, 0);
        }
        if ((flags & CPipeStarterRules::Pipeline) == 0) {
            CMenuUtils::DeleteFirstMenuItemByID(menu, commands, NC::RunPipelineCommand, 0);
        }
        return true;
    });
}

// The click is handled without the kit's selection; whatever the view had selected is put back
// after it.
void CPipeStarter::CacheSelection() {
    try {
        CGoView* view = nodeView();
        m_savedSelection = view != nullptr ? view->GetSelection()->GetObjects() : std::vector<CGoObject*>{};
    } catch (kestrel::Exception& e) {
        logFailure(u"CacheSelection", e);
    }
}

void CPipeStarter::RestoreSelection() {
    try {
        const std::vector<CGoObject*> saved = std::move(m_savedSelection);
        m_savedSelection.clear();
        CGoView* view = nodeView();
        if (view == nullptr) {
            return;
        }
        CGoDocument* doc = m_node->GetDocument();
        // Only what the document still holds at its top level comes back: an object deleted while
        // the click was handled is not looked at.
        CGoSelection& selection = *view->GetSelection();
        selection.ClearSelection();
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            CGoObject* object = doc->GetNextObjectAtTop(pos);
            if (std::find(saved.begin(), saved.end(), object) != saved.end()) {
                selection.ExtendSelection(object);
            }
        }
    } catch (kestrel::Exception& e) {
        logFailure(u"RestoreSelection", e);
    }
}

bool CPipeStarter::DoUncapturedMouseMove(int, QPoint, CGoView* view) {
    catchForWindow(kClass, u"DoUncapturedMouseMove", [&] {
        if (IsMeClickable() && view != nullptr) {
            view->SetObjectCursor(Qt::PointingHandCursor);
        }
    });
    return true;
}

bool CPipeStarter::DoLButtonDown(int, QPoint, CGoView*) {
    catchForWindow(kClass, u"DoLButtonDown", [&] { CacheSelection(); });
    return true;
}

bool CPipeStarter::DoRButtonDown(int, QPoint, CGoView*) {
    catchForWindow(kClass, u"DoRButtonDown", [&] { CacheSelection(); });
    return true;
}

// A release off the marker cancels the click: the selection comes back and nothing runs.
bool CPipeStarter::DoLButtonUp(int, QPoint document, CGoView*) {
    catchForWindow(kClass, u"DoLButtonUp", [&] {
        iDiagramView* view = nodeDiagramView();
        if (IsMeClickable() && PtInObject(document) && (IsRunnable() & CPipeStarterRules::FromHere) != 0 &&
            view != nullptr) {
            view->PostRunPipeline(m_node);
        }
    });
    RestoreSelection();
    return true;
}

// The marker's menu runs on the view's commands with the marker selected, so that they address its
// node.
bool CPipeStarter::DoRButtonUp(int, QPoint document, CGoView*) {
    catchForWindow(kClass, u"DoRButtonUp", [&] {
        iDiagramView* view = nodeDiagramView();
        if (!IsMeClickable() || view == nullptr) {
            RestoreSelection();
            return;
        }
        appframe::CommandTable& commands = view->GetViewCommands();
        CGoGridView& kitView = *view->GetGoView();
        const bool shown = DiagramMenus::Track(kitView, commands, DiagramMenus::PipeStarterMenu, document, [&](QMenu* popup) {
            m_savedSelection.clear();
            kitView.GetSelection()->SelectObject(this);
            UpdateRunFromPipeMenu(popup, commands);
        });
        if (!shown) {
            RestoreSelection();
        }
    });
    return true;
}
