// CNodeBitmap and CAddOnObject: a node's icon and the images it carries on top of it, and the
// checkpoint image's click.
#include "nodes/ui/NodeBitmap.h"

#include <cassert>

#include <unordered_map>

#include <QtGui/QGuiApplication>

#include "nodes/model/AddOnKinds.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "nodes/ui/DiagramMenus.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/NodeMenuTrimmers.h"
#include "nodes/model/ProtocolDesigner.h"
#include "appframe/CommandTable.h"
#include "diagram/GoSelection.h"
#include "diagram/GoView.h"
#include "nodes/model/NodeText.h"
#include "core/ui/DiagramView.h"
#include "nodes/ui/NodeDocument.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/MemoryHints.h"

// Every node asks for the paths of the same few images (its ports' among them): each is written
// once per thread and shared from then on.
QString CNodeBitmap::BuiltInPath(long resourceId) {
    thread_local std::unordered_map<long, QString> written;
    const auto at = written.find(resourceId);
    if (at != written.end()) {
        return at->second;
    }
    // Id 42 gives ":/quillon/png/42.png". Entries are not dropped while the thread lives, so the
    // map grows to one path for each id asked for.
    return written.emplace(resourceId, QStringLiteral(":/quillon/png/%1.png").arg(resourceId)).first->second;
}

// The base draws the image first, so whatever the node adds lies over it. The comparison with
// GetIcon matters because the add-on images are CNodeBitmaps too and would otherwise have the
// node's drawing repeated on them.
void CNodeBitmap::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    CGoBitmap::paint(painter, option, widget);
    if (auto* node = dynamic_cast<CLinkNode*>(GetParent()); node != nullptr && node->GetIcon() == this) {
        node->DrawOnIcon(*painter, boundingRect());
    }
}

bool CNodeBitmap::SetResource(const QString& name, QSize size, long resourceId, const QString& type, bool sizeInPixels) {
    m_nodeName = name;
    m_nodeId = resourceId;
    // The cache key stays the name; a built-in image is found by its id.
    const QString path = resourceId > 0 ? BuiltInPath(resourceId) : name;
    // The id goes down as 0 because the path already stands for it: an id above 0 was turned into
    // a built-in path, and with any other id the name itself is the path.
    return CGoBitmap::SetResource(path, size, 0, type, sizeInPixels);
}

void CNodeBitmap::KeepPlace() {
    HearMovesWithArea();
    // The kept rectangle starts from the current bounds, since a later move only shifts what is
    // already stored there.
    m_place = GetBoundingRect();
    m_keepsPlace = true;
}

// Every place the image is given passes by boundsSet, and its node takes it along only by a move it
// tells it of (the debug build checks the kept rectangle at every read).
QPoint CNodeBitmap::GetKeptLocation() const {
    if (!m_keepsPlace) {
        return GetLocation();
    }
    assert(m_place == GetBoundingRect());
    return m_place.topLeft();
}

void CNodeBitmap::boundsSet(const GoRect& bounds) { m_place = bounds; }

// This shifts the stored rectangle, while boundsSet replaces it whole. A move reported by
// boundsSet and then again here would count twice, and the assert in GetKeptLocation would fail in
// a debug build.
void CNodeBitmap::movedWithArea(QPoint by) { m_place = MovedBy(m_place, by); }

// The steps build on each other: step 0 asks for the object's own memory, and step 1 reads
// m_nodeName out of that memory to reach the characters. These are only hints to the processor and
// change no state.
void CNodeBitmap::AskAheadOfDeletion(int step) const {
    CGoBitmap::AskAheadOfDeletion(step);
    if (step == 0) {
        zqb::prefetchObject(this, sizeof(CNodeBitmap));
    } else if (step == 1 && !m_nodeName.isNull()) {
        // The name's count lies before its characters.
        __builtin_prefetch(reinterpret_cast<const char*>(m_nodeName.constData()) - 16);
    }
}

// The cast holds as long as the base copy makes its object through CreateEmpty, which yields a
// CNodeBitmap here and a CAddOnObject, without a node, in the derived class. A derived class that
// overrides CreateEmpty must keep to that.
CGoObject* CNodeBitmap::Copy() const {
    auto* copy = static_cast<CNodeBitmap*>(CGoBitmap::Copy());
    copy->m_nodeName = m_nodeName;
    copy->m_nodeId = m_nodeId;
    return copy;
}

// Works out the image, size, offset from the icon and name that the node's present state asks for,
// without changing the object. SetObjectAttrs applies the answer and IsResourceOutdated only
// compares it, so both follow the same rules. A missing node is allowed and gives fallback values.
void CAddOnObject::describe(int& resourceId, int& width, int& height, int& dx, int& dy, kestrel::WideString& name) const {
    const bool sub = m_node != nullptr && m_node->IsInSubprotocolDocument();
    if (m_kind == CAddOnKinds::Watch) {
        const AddOnResource glass = CAddOnKinds::GetWatchGlassResource(m_parameter);
        resourceId = glass.resourceId;
        width = 24;
        height = 24;
        // Without a node or an icon the size is a default QSize, whose width and height are -1,
        // and those values go into the offset calculation.
        const QSize icon = m_node != nullptr && m_node->GetIcon() != nullptr ? m_node->GetIcon()->GetSize() : QSize();
        CAddOnKinds::GetWatchGlassOffset(icon.width(), icon.height(), m_node != nullptr && m_node->GetPort(2) != nullptr,
                                         dx, dy);
        name = glass.name;
        return;
    }
    if (m_kind == CAddOnKinds::Checkpoint) {
        const CheckpointImageFacts facts = checkpointFacts();
        resourceId = CAddOnKinds::GetCheckpointImageId(facts, false);
        width = 13;
        height = 14;
        const int iconWidth = m_node != nullptr && m_node->GetIcon() != nullptr ? m_node->GetIcon()->GetWidth() : 0;
        // Lets the 13 wide image reach 4 past the icon's right edge: for an icon 32 wide dx is 32
        // + 4 - 13 = 23, so the image spans 23 to 36. Without an icon the width counts as 0 and dx
        // is -9. The dy of -2 lifts it slightly above the icon's top.
        dx = iconWidth + 4 - 13;
        dy = -2;
        name = CAddOnKinds::GetCheckpointImageName(facts);
        return;
    }
    // Only the Disabled kind is chosen by the node's disabled value; the other kinds that get this
    // far go by its highlight, and a missing node counts as 0.
    const int flags = m_node == nullptr ? 0 : (m_kind == CAddOnKinds::Disabled ? m_node->GetDisabled() : m_node->GetHighlight());
    const AddOnResource resource = CAddOnKinds::GetAddOnObjResource(m_kind, flags, sub);
    resourceId = resource.resourceId;
    width = resource.width;
    height = resource.height;
    dx = resource.offsetX;
    dy = resource.offsetY;
    name = resource.name;
}

void CAddOnObject::SetObjectAttrs(int xOffset) {
    kestrel::guarded(u"CAddOnObject", u"SetObjectAttrs", [&] {
        int id = 0;
        int width = 0;
        int height = 0;
        int dx = 0;
        int dy = 0;
        // The name is written straight into m_imageName, which makes it the reference for later
        // IsResourceOutdated calls. Calling describe with this member anywhere else would make an
        // outdated image look current.
        describe(id, width, height, dx, dy, m_imageName);
        // Offsets count from the icon's corner, or from the origin without a node. For a
        // checkpoint image on an icon 32 wide at (100, 50), an xOffset of 0 gives (123, 48).
        const QPoint corner = m_node != nullptr ? m_node->GetIconLocation() : QPoint();
        // The icon's size for the markers laid over it (their images are drawn at their own sizes).
        SetBoundingRect(GoRect::fromTopLeft(QPoint(corner.x() + dx + xOffset, corner.y() + dy), QSize(width, height)));
        SetTransparentColor(QColor(255, 0, 255));
        SetResource(appframe::toQString(m_imageName), QSize(width, height), id, QStringLiteral("PNG"), true);
        // Each call leaves the image hidden, even if it was showing before, so the caller has to
        // make it visible again.
        SetVisible(false);
        SetSelectable(false);
        SetResizable(false);
        SetDraggable(false);
    });
}

// Only the names are compared. A change that moves the image but keeps its name, such as a wider
// icon under a checkpoint image, is not reported here and needs SetObjectAttrs to take effect.
bool CAddOnObject::IsResourceOutdated() const {
    int id = 0;
    int width = 0;
    int height = 0;
    int dx = 0;
    int dy = 0;
    kestrel::WideString name;
    describe(id, width, height, dx, dy, name);
    return !NodeText::EqualsAZ(name.c_str(), m_imageName.c_str());
}

CheckpointImageFacts CAddOnObject::checkpointFacts() const {
    CheckpointImageFacts facts;
    // Without a node the other facts keep their defaults, and this flag alone describes the case.
    if (m_node == nullptr) {
        facts.runningOrNoDocument = true;
        return facts;
    }
    const CCheckpointStateHolder& state = m_node->GetCheckpointState();
    facts.runningOrNoDocument = m_node->GetDocument() == nullptr;
    facts.state = state.GetState();
    facts.affected = m_node->IsNodeStateAffected();
    facts.userCheckpoint = state.IsUserCheckpoint();
    facts.designModeCache = state.IsDesignModeCache();
    facts.highlight = m_node->GetHighlight();
    facts.recordCount = state.GetRecordCount();
    return facts;
}

kestrel::WideString CAddOnObject::GetFlyOverHelp() const {
    if (m_kind == CAddOnKinds::Checkpoint) {
        return CAddOnKinds::GetCheckpointFlyOverHelp(checkpointFacts());
    }
    return kestrel::WideString(CAddOnKinds::GetFlyOverHelp(m_kind));
}

// Taking the press only claims the click; the run is decided on release in DoLButtonUp. Both test
// the same kind and node, so a press taken here is also answered there.
bool CAddOnObject::DoLButtonDown(int, QPoint, CGoView*) { return m_kind == CAddOnKinds::Checkpoint && m_node != nullptr; }

// A press dragged off the image before the release is the user changing their mind: nothing runs.
bool CAddOnObject::DoLButtonUp(int flags, QPoint document, CGoView*) {
    if (m_kind != CAddOnKinds::Checkpoint || m_node == nullptr) {
        return false;
    }
    if (PtInObject(document)) {
        catchForWindow(u"CCheckpointBitmap", u"DoLButtonUp", [&] { CadenceFromCheckpoint((flags & GoMouseShift) != 0); });
    }
    return true;
}

bool CAddOnObject::DoUncapturedMouseMove(int, QPoint, CGoView* view) {
    if (m_kind != CAddOnKinds::Checkpoint || m_node == nullptr || view == nullptr) {
        return false;
    }
    // The pointer is only a hint: whether a click really runs is decided in CadenceFromCheckpoint
    // by CanRunFromHere.
    const bool runnable = m_node->IsCheckpointDataViewable() && !CLinkNode::IsProtocolRunning(m_node);
    view->SetObjectCursor(runnable ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    return true;
}

// The view's checkpoint commands act on the selected nodes, so the image's node is selected (the
// image itself is not selectable) when the selection does not already hold it.
bool CAddOnObject::DoRButtonUp(int, QPoint document, CGoView* view) {
    if (m_kind != CAddOnKinds::Checkpoint || m_node == nullptr) {
        return false;
    }
    catchForWindow(u"CCheckpointBitmap", u"DoRButtonUp", [&] {
        auto* wyv = dynamic_cast<iDiagramView*>(view);
        // With another type of view no menu appears, yet the click still counts as handled,
        // because the return below lies outside this block.
        if (wyv == nullptr) {
            return;
        }
        wyv->SetHookedNode(m_node);
        CGoSelection* selection = view->GetSelection();
        if (selection->GetCount() == 0 || !selection->IsInSelection(m_node)) {
            selection->SelectObject(m_node);
        }
        appframe::CommandTable& commands = wyv->GetViewCommands();
        // The callback trims the popup through the node's current state. It gets null for the
        // context menu, as there is only the popup here, and it reads the selection count after
        // the selection above has been settled.
        DiagramMenus::Track(*view, commands, DiagramMenus::CheckpointMenu, document, [&](QMenu* popup) {
            CNodeMenuTrimmers::UpdateCheckpointMenu(m_node, popup, nullptr, commands,
                                                    static_cast<int>(selection->GetCount()));
        });
    });
    return true;
}

bool CAddOnObject::CadenceFromCheckpoint(bool shift, bool force) {
    bool ran = false;
    kestrel::guardedCatch(u"CCheckpointBitmap", u"CadenceFromCheckpoint", [&] {
        iProtocolDocument* doc = m_node != nullptr ? m_node->GetProtocolDoc() : nullptr;
        // With force the CanRunFromHere test is skipped, but a document with a diagram view is
        // still required.
        if (doc == nullptr || doc->GetDiagramView() == nullptr || (!force && !CLinkNode::CanRunFromHere(m_node))) {
            return;
        }
        // Design mode is told before the run starts, so that it already knows the starting node
        // when OnRun is called.
        NodeDocumentOf(doc)->UpdateDesignFeatures(kDesignRunFromCheckpoint, std::vector<CGoObject*>{m_node});
        std::int32_t runFlags = shift ? 1 : 0;
        if (doc->IsInDesignMode()) {
            // In design mode Shift makes no difference to the result, since 0x17 already contains
            // bit 1. Otherwise the flags are 6, or 7 with Shift.
            runFlags |= 0x17;
        } else {
            runFlags |= 6;
            // The keyboard is asked directly as well, so Shift held at this moment counts even
            // when the caller passed false: 6 | 7 gives 7, the same as with shift set.
            if (!shift && (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0) {
                runFlags |= 7;
            }
        }
        NodeRunDocumentOf(doc)->OnRun(runFlags, m_node);
        // Set last, so an early return or an exception on the way leaves the answer false.
        ran = true;
    });
    return ran;
}
