// CWyvNetView: the view of a protocol document.
#include "WyvNetView.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QVBoxLayout>

#include "DesignModeBanner.h"
#include "DiagramLinks.h"
#include "LinkNode.h"
#include "ProtocolNode.h"
#include "WyvNetDoc.h"
#include "diagram/GoText.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetView";
constexpr int kMargin = 50;

// Marks the document as drawing while it lives, so that what the drawing changes does not count
// as an edit.
class DrawingMark {
public:
    explicit DrawingMark(CWyvNetDoc* doc) : m_doc(doc) {
        if (m_doc != nullptr) {
            m_doc->SetDrawingProtocol(true);
        }
    }
    ~DrawingMark() {
        if (m_doc != nullptr) {
            m_doc->SetDrawingProtocol(false);
        }
    }
    DrawingMark(const DrawingMark&) = delete;
    DrawingMark& operator=(const DrawingMark&) = delete;

private:
    CWyvNetDoc* m_doc;
};

bool listedInView(const kestrel::Array<CLinkNode*>& nodes, const CLinkNode* node) {
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        if (nodes[i] == node) {
            return true;
        }
    }
    return false;
}

}  // namespace

CWyvNetView::CWyvNetView() : CGoGridView(nullptr) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget());
    SetGridOrigin(QPoint(kMargin, -(CGoText::DefaultLineHeight() + kMargin)));
    SetGridForLayout(true);
    SetToolTipTime(ToolTipTimeMs);
    startAutoSaveTimer();
}

// The kit's part goes first and deletes its canvas, which leaves this widget's children.
CWyvNetView::~CWyvNetView() {
    kestrel::guardedDestructor(kClass, [&] {
        DetachFloatingObjects();
        CloseProtocolDiff();
    });
}

CWyvNetDoc* CWyvNetView::GetWyvNetDoc() const { return dynamic_cast<CWyvNetDoc*>(document()); }

void CWyvNetView::onInitialUpdate() {
    if (CWyvNetDoc* doc = GetWyvNetDoc()) {
        if (GetDocument() != doc) {
            SetDocument(doc);
        }
    }
}

bool CWyvNetView::IsShowingEmptyViewPrompt() const {
    const CWyvNetDoc* doc = GetWyvNetDoc();
    return ShowsEmptyViewPrompt() && doc != nullptr && doc->IsEmptyDocument();
}

void CWyvNetView::DrawProtocol(bool, bool noRepaint) {
    kestrel::guarded(kClass, u"DrawProtocol", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || doc->GetRootNode() == nullptr) {
            return;
        }
        if (GetDocument() != doc) {
            SetDocument(doc);
        }
        {
            const DrawingMark drawing(doc);
            SetDrawProtocolScale();
            SetGridForLayout(doc->GetRootNode()->GetAutoLayout());
            if (kestrel::iProtocolInfo* protocol = doc->GetRootNode()->GetProtocolInfo()) {
                protocol->confirmComponentIDs(false, nullptr);
            }
            NodeMap map(31);
            CreateNodes(map);
            CreateLinks(map);
            checkReferences(map);
            GetSelection()->ClearSelection();
            // The automatic layout of a drawn protocol comes with the editing of the diagram; until
            // then nodes stand at their stored points. The starts of its pipes are numbered now.
            RenumberPipeIndexes();
            // The protocol's own notes stand above the diagram with its nodes' notes.
            AddFloatingObjects();
        }
        showReferenceErrors();
        doc->RefreshNodeMap(true);
        if (!noRepaint) {
            widget()->update();
            update();
        }
    });
}

void CWyvNetView::CreateNodes(NodeMap& map) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    const auto* members = doc->GetRootNode()->GetComponents();
    if (members == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < members->getSize(); ++i) {
        kestrel::iComponentInfo* member = (*members)[i].get();
        try {
            CLinkNode* node = doc->NewItem(member, QPoint(0, 0), false, true);
            if (node != nullptr) {
                map.put(member->getLocalID(false), node);
            }
        } catch (kestrel::Exception& e) {
            // One member that cannot be drawn leaves the others drawn.
            e.appendCaughtAndThrownClass(kClass, u"CreateNodes");
            e.catchClass(kClass, u"CreateNodes");
        }
    }
}

void CWyvNetView::CreateLinks(NodeMap& map) {
    kestrel::Array<int> from;
    kestrel::Array<int> to;
    kestrel::Array<unsigned int> types;
    GetWyvNetDoc()->GetRootNode()->GetConnections(from, to, types);
    for (std::uint32_t i = 0; i < from.getSize() && i < to.getSize() && i < types.getSize(); ++i) {
        auto source = map.find(from[i]);
        auto target = map.find(to[i]);
        if (source == map.end() || target == map.end()) {
            continue;
        }
        CPort* fromPort = source->getValue()->GetPort(static_cast<int>(types[i]));
        CPort* toPort = target->getValue()->GetPort(CPort::InputPort);
        MakeLink(fromPort, toPort);
    }
}

CLink* CWyvNetView::MakeLink(CPort* from, CPort* to) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (from == nullptr || to == nullptr || doc == nullptr) {
        return nullptr;
    }
    auto* link = new CLink(from, to);
    doc->AddObjectAtTail(link);
    link->AutoStroke();
    return link;
}

void CWyvNetView::collectNodes(CLinkNode* start, bool downstream, kestrel::Array<CLinkNode*>& nodes) {
    if (start == nullptr) {
        return;
    }
    kestrel::Array<CLinkNode*> pending;
    pending.add(start);
    while (pending.getSize() > 0) {
        CLinkNode* node = pending[pending.getSize() - 1];
        pending.remove(pending.getSize() - 1);
        for (int type = 0; type < 3; ++type) {
            const bool output = type != CPort::InputPort;
            const CPort* port = node->GetPort(type);
            if (port == nullptr || output != downstream) {
                continue;
            }
            for (const CGoLink* link : port->GetLinks()) {
                const auto* other = dynamic_cast<const CPort*>(downstream ? link->GetToPort() : link->GetFromPort());
                CLinkNode* next = other != nullptr ? other->GetNode() : nullptr;
                if (next != nullptr && next != start && !listedInView(nodes, next)) {
                    nodes.add(next);
                    pending.add(next);
                }
            }
        }
    }
}

void CWyvNetView::GetNodesToTheRight(CLinkNode* start, kestrel::Array<CLinkNode*>& nodes, bool, bool) {
    collectNodes(start, true, nodes);
}

void CWyvNetView::GetNodesToTheLeft(CLinkNode* start, kestrel::Array<CLinkNode*>& nodes, bool, bool) {
    collectNodes(start, false, nodes);
}

void CWyvNetView::DoDrawViewObjects(QPainter& painter, const GoRect& area) {
    CGoGridView::DoDrawViewObjects(painter, area);
    drawDropFeedback(painter);
    DrawDoSomethingPrompt(painter);
    if (ShowsDesignModeBanner()) {
        DrawAutoKestrelBanner(painter);
    } else {
        RemoveAutoKestrelBanner();
    }
}
