// CGoPort: its list of links, the points and directions they attach by, and keeping them stroked.
#include "diagram/GoPort.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <vector>

#include <QtCore/QHash>
#include <QtGui/QPainter>

#include "diagram/GoArea.h"
#include "diagram/GoDocument.h"
#include "diagram/GoLink.h"
#include "GoMemoryLines.h"

CGoPort::CGoPort() { HearMovesWithArea(); }

// The base set the rectangle before the port could keep it.
CGoPort::CGoPort(QPoint location, int width, int height)
    : CGoBitmap(GoRect::fromTopLeft(location, QSize(width, height))), m_place(GetBoundingRect()) {
    HearMovesWithArea();
}

CGoPort::~CGoPort() { releaseLinks(true); }

CGoObject* CGoPort::CreateEmpty() const { return new CGoPort(); }

CGoObject* CGoPort::Copy() const {
    std::unique_ptr<CGoObject> copy(CGoBitmap::Copy());
    auto* port = static_cast<CGoPort*>(copy.get());
    port->m_direction = m_direction;
    port->m_minXOffset = m_minXOffset;
    port->m_userCreatedLinks = m_userCreatedLinks;
    return copy.release();
}

namespace {

bool holds(const std::vector<CGoLink*>& links, const CGoLink* link) {
    return std::find(links.begin(), links.end(), link) != links.end();
}

}  // namespace

bool CGoPort::AddLink(CGoLink* link) {
    if (link == nullptr || (link->m_fromPort != this && link->m_toPort != this)) {
        return false;
    }
    if (!holds(m_links, link)) {
        m_links.push_back(link);
        countChange();
    }
    return true;
}

void CGoPort::RemoveLink(CGoLink* link) {
    if (std::erase(m_links, link) > 0) {
        countChange();
    }
}

void CGoPort::countChange() const {
    countStructureChange();
    if (CGoDocument* document = GetDocument()) {
        document->countChange();
    }
}

// A link's end that comes or goes is counted even when the lists already say so.
void CGoPort::attach(CGoLink* link) {
    countStructureChange();
    if (!holds(m_ends, link)) {
        m_ends.push_back(link);
    }
    AddLink(link);
}

void CGoPort::detach(const CGoLink* link) {
    countStructureChange();
    std::erase(m_ends, link);
    if (std::erase(m_links, link) > 0) {
        countChange();
    }
}

void CGoPort::SetLinkDir(int degrees) {
    m_direction = degrees;
    strokeLinks();
}

int CGoPort::direction(int withoutArea) const {
    if (m_direction != AutomaticDirection) {
        return m_direction;
    }
    const CGoObject* area = GetParent();
    if (area == nullptr) {
        return withoutArea;
    }
    return SpotOf(place(), GoSpotCenter).x() < area->GetSpotLocation(GoSpotCenter).x() ? 180 : 0;
}

QPoint CGoPort::linkPoint(int direction) const {
    switch (direction) {
        case 0: return SpotOf(place(), GoSpotRightMiddle);
        case 90: return SpotOf(place(), GoSpotTopMiddle);
        case 180: return SpotOf(place(), GoSpotLeftMiddle);
        case 270: return SpotOf(place(), GoSpotBottomMiddle);
        default: return SpotOf(place(), GoSpotCenter);
    }
}

// Every place a port is given passes here, and an area takes its children along only by a move it
// tells them of: between the two, the kept rectangle is the port's own (the debug build checks it
// at every read).
const GoRect& CGoPort::place() const {
    assert(m_place == GetBoundingRect());
    return m_place;
}

void CGoPort::boundsSet(const GoRect& bounds) { m_place = bounds; }

bool CGoPort::ValidSourcePort() const { return m_userCreatedLinks; }

bool CGoPort::ValidDestinationPort() const { return true; }

namespace {

// The links a batch strokes when it ends, in the order they were first asked for, and the depth of
// the batches alive. Each link waiting is kept with the end that asked first, or with none once its
// other end asked too; those are listed in bothEnds as well, in the order they became so.
// The links waiting lie in one table rather than a cell allocated for each: a layout of a large
// diagram puts every link of it there and takes it out again.
struct PendingStrokes {
    int depth = 0;
    std::vector<CGoLink*> order;
    QHash<const CGoLink*, const CGoPort*> links;
    std::vector<CGoLink*> bothEnds;
};

PendingStrokes& pendingStrokes() {
    static PendingStrokes pending;
    return pending;
}

// What a stroke reads of a link first: its own data and what its kinds add.
constexpr std::size_t kLinkLines = 4;

}  // namespace

CGoLinkStrokeBatch::CGoLinkStrokeBatch() { ++pendingStrokes().depth; }

// A link stroked may delete others (through its owner's reactions), so each is looked up before it
// is stroked.
CGoLinkStrokeBatch::~CGoLinkStrokeBatch() {
    PendingStrokes& pending = pendingStrokes();
    if (--pending.depth > 0) {
        return;
    }
    // A large diagram's links are not in the cache when the batch ends: the first lines of each
    // (a link's own data and what its kinds add) are asked for a few links ahead. A prefetch reads
    // nothing, so a link deleted meanwhile does no harm.
    constexpr std::size_t kAhead = 6;
    for (std::size_t i = 0; i < pending.order.size(); ++i) {
        if (i + kAhead < pending.order.size()) {
            diagram_memory::askForLines(pending.order[i + kAhead], kLinkLines);
        }
        CGoLink* link = pending.order[i];
        if (pending.links.remove(link)) {
            link->AutoStroke();
        }
    }
    pending.order.clear();
    // Each link waiting was on the list and has left the table, which keeps its room for the next
    // batch (clearing a table would give its room back).
    assert(pending.links.isEmpty());
    pending.bothEnds.clear();
}

bool CGoLinkStrokeBatch::active() { return pendingStrokes().depth > 0; }

void CGoLinkStrokeBatch::add(CGoLink* link, const CGoPort* end) {
    PendingStrokes& pending = pendingStrokes();
    // One lookup: the slot is made when the link is new, and the table then holds one more.
    const qsizetype waiting = pending.links.size();
    const CGoPort*& first = pending.links[link];
    if (pending.links.size() != waiting) {
        first = end;
        pending.order.push_back(link);
        // A walk that moves nodes in turn mostly moves a link's other end soon after: its lines are
        // then at hand.
        diagram_memory::askForLines(link, kLinkLines);
    } else if (first != nullptr && first != end) {
        first = nullptr;
        pending.bothEnds.push_back(link);
        // Stroked soon (StrokeBothEndsMoved): its stroke sets the points and the item's place.
        link->AskForPlace();
        if (!link->GetPoints().empty()) {
            __builtin_prefetch(link->GetPoints().data());
        }
    }
}

// A link stroked may delete others, which leave the waiting links meanwhile: each is looked up
// before it is stroked. One stroked here leaves them too, so that the batch's end skips it.
void CGoLinkStrokeBatch::StrokeBothEndsMoved() {
    PendingStrokes& pending = pendingStrokes();
    for (std::size_t i = 0; i < pending.bothEnds.size(); ++i) {
        CGoLink* link = pending.bothEnds[i];
        const auto at = pending.links.find(link);
        if (at != pending.links.end() && at.value() == nullptr) {
            pending.links.erase(at);
            link->AutoStroke();
        }
    }
    pending.bothEnds.clear();
}

void CGoLinkStrokeBatch::forget(const CGoLink* link) {
    PendingStrokes& pending = pendingStrokes();
    if (!pending.links.isEmpty()) {
        pending.links.remove(link);
    }
}

// A link may be deleted while others are stroked or released, so the ends are walked from a copy.
void CGoPort::strokeLinks() {
    if (CGoLinkStrokeBatch::active()) {
        for (CGoLink* link : m_ends) {
            CGoLinkStrokeBatch::add(link, this);
        }
        return;
    }
    const std::vector<CGoLink*> links = m_ends;
    for (CGoLink* link : links) {
        if (holds(m_ends, link)) {
            link->AutoStroke();
        }
    }
}

void CGoPort::AskAheadOfDeletion(int step) const {
    CGoBitmap::AskAheadOfDeletion(step);
    if (step == 0) {
        diagram_memory::askForObject(this, sizeof(CGoPort));
        if (!m_ends.empty()) {
            __builtin_prefetch(m_ends.data());
        }
        if (!m_links.empty()) {
            __builtin_prefetch(m_links.data());
        }
    } else if (step == 1) {
        for (const CGoLink* link : m_ends) {
            diagram_memory::askForLines(link, 2);
        }
    }
}

void CGoPort::releaseLinks(bool forget) {
    const std::vector<CGoLink*> links = m_ends;
    for (CGoLink* link : links) {
        if (!holds(m_ends, link)) {
            continue;
        }
        CGoDocument* document = link->GetDocument();
        if (document != nullptr && !document->m_tearingDown) {
            document->DeleteObject(link);
        } else if (forget) {
            link->forgetPort(this);
        }
    }
}

void CGoPort::SetDocument(CGoDocument* document) {
    CGoBitmap::SetDocument(document);
    if (document == nullptr) {
        releaseLinks(false);
    } else {
        strokeLinks();
    }
}

void CGoPort::GeometryChange(const GoRect&) { strokeLinks(); }

// The kit's places are whole units, so the area's distance is the port's.
void CGoPort::movedWithArea(QPoint by) {
    m_place = MovedBy(m_place, by);
    strokeLinks();
}

// A move reads the list of the links that end here.
void CGoPort::askAheadOfMoveWithArea() const {
    if (!m_ends.empty()) {
        __builtin_prefetch(m_ends.data());
    }
}

void CGoPort::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    if (GetBitmap().isNull()) {
        painter->fillRect(boundingRect(), QColor(64, 64, 64));
        return;
    }
    CGoBitmap::paint(painter, option, widget);
}
