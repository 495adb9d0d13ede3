// CGoView: drawing a new link from a port to a valid port, with a temporary link that follows the
// pointer and the valid ports marked meanwhile.
#include <algorithm>
#include <cmath>
#include <memory>

#include <QtGui/QPainter>

#include "GoCanvas.h"
#include "diagram/GoDocument.h"
#include "diagram/GoLink.h"
#include "diagram/GoPort.h"
#include "diagram/GoView.h"

namespace {

// Margin in pixels of the frame drawn around a port that the new link may reach.
constexpr int kValidPortMarginPixels = 3;

}  // namespace

// Pick rule for pickAmong: whatever is not a port is rejected and the search continues, so a port
// is found even beneath other objects.
CGoObject* CGoView::portOnly(CGoObject* object) const { return dynamic_cast<CGoPort*>(object); }

CGoPort* CGoView::pickPort(QPoint document) const {
    return m_document == nullptr
               ? nullptr
               : static_cast<CGoPort*>(pickAmong(m_document->GetLastObjectPos(), document, &CGoView::portOnly));
}

bool CGoView::startLinkAt(QPoint document) {
    CGoPort* port = pickPort(document);
    // False lets DoLButtonDown go on to handles and objects, so a port that may not start a link
    // can still be clicked.
    return port != nullptr && StartNewLink(port, document) != 0;
}

int CGoView::StartNewLink(CGoPort* port, QPoint document) {
    if (m_document == nullptr || port == nullptr || !port->GetUserCreatedLinks()) {
        return 0;
    }
    // A port valid at both ends starts the link as its source. One valid only as a destination has
    // the link drawn backwards, with the pointer at the from end.
    const bool source = port->ValidSourcePort();
    if (!source && !port->ValidDestinationPort()) {
        return 0;
    }
    m_newLinkPort = port;
    // Stands in for the missing end and follows the pointer. It is not added to the document, so
    // the view keeps ownership and abandonNewLink deletes it.
    m_tempPort = new CGoPort(QPoint(0, 0), 1, 1);
    m_tempPort->SetSpotLocation(GoSpotCenter, document);
    m_tempLink = NewTempLink();
    if (source) {
        m_gesture = GoGestureNewLinkFromSource;
        m_tempLink->SetFromPort(port);
        m_tempLink->SetToPort(m_tempPort);
        SetValidPorts(port);
    } else {
        m_gesture = GoGestureNewLinkToTarget;
        m_tempLink->SetFromPort(m_tempPort);
        m_tempLink->SetToPort(port);
        SetValidPorts2(port);
    }
    // Once added, the link has to be deleted through the document; abandonNewLink checks for that.
    m_document->AddObjectAtTail(m_tempLink);
    m_tempLink->AutoStroke();
    return 1;
}

CGoLink* CGoView::NewTempLink() { return new CGoLink; }

void CGoView::SetValidPorts(CGoPort* from) { markValidPorts(from, true); }

void CGoView::SetValidPorts2(CGoPort* to) { markValidPorts(to, false); }

void CGoView::markValidPorts(CGoPort* start, bool fromStart) {
    m_validPorts.clear();
    for (GoPosition pos = m_document->GetFirstObjectPos(); pos;) {
        auto* port = dynamic_cast<CGoPort*>(m_document->GetNextObject(pos));
        // ValidLink takes the source first, so the arguments change places when the drag began at
        // the destination.
        if (port != nullptr && port != start && (fromStart ? ValidLink(start, port) : ValidLink(port, start))) {
            m_validPorts.push_back(port);
        }
    }
    m_canvas->viewport()->update();
}

void CGoView::followNewLink(QPoint document) {
    if (m_tempPort != nullptr) {
        m_tempPort->SetSpotLocation(GoSpotCenter, document);
    }
}

void CGoView::finishNewLink(QPoint document) {
    // The start, the direction and the marked ports are all read before endGesture resets them.
    CGoPort* start = m_newLinkPort;
    const bool fromStart = m_gesture == GoGestureNewLinkFromSource;
    // A port is a few pixels wide: a release anywhere in the frame that marks it as valid takes it.
    CGoPort* port = nullptr;
    for (CGoPort* valid : m_validPorts) {
        const GoRect frame = validPortFrame(*valid);
        if (document.x() >= frame.left && document.x() <= frame.right && document.y() <= frame.top &&
            document.y() >= frame.bottom) {
            // No break, so where frames overlap the last matching port in the list wins.
            port = valid;
        }
    }
    // Removes the temporary link and port before the real link is made, so they are out of the way
    // of pickPort and NewLink.
    endGesture();
    if (port == nullptr) {
        port = pickPort(document);
    }
    if (start == nullptr || port == nullptr || port == start) {
        return;
    }
    CGoPort* from = fromStart ? start : port;
    CGoPort* to = fromStart ? port : start;
    // Checked again because pickPort may have found a port that was never marked as valid.
    if (ValidLink(from, to)) {
        NewLink(from, to);
    }
}

void CGoView::abandonNewLink() {
    if (m_tempLink != nullptr) {
        CGoLink* link = m_tempLink;
        // Cleared before the deletion, so that a call to forgetLinkObject during it finds nothing
        // left to do. The link goes before the temporary port it is attached to.
        m_tempLink = nullptr;
        if (m_document != nullptr && link->GetDocument() == m_document) {
            m_document->DeleteObject(link);
        } else {
            delete link;
        }
    }
    delete m_tempPort;
    m_tempPort = nullptr;
    m_newLinkPort = nullptr;
    m_validPorts.clear();
}

void CGoView::forgetLinkObject(const CGoObject* object) {
    if (object == m_tempLink) {
        m_tempLink = nullptr;
    }
    if (object == m_newLinkPort && (m_gesture == GoGestureNewLinkFromSource || m_gesture == GoGestureNewLinkToTarget)) {
        // The port the link started from is gone: so is the gesture.
        m_newLinkPort = nullptr;
        // Reset first, so the gesture is already over while abandonNewLink removes the temporary
        // link.
        m_gesture = GoGestureNone;
        abandonNewLink();
    }
    m_validPorts.erase(std::remove(m_validPorts.begin(), m_validPorts.end(), object), m_validPorts.end());
}

// Default rule: two different ports, both in this view's document, each valid for its end.
bool CGoView::ValidLink(CGoPort* from, CGoPort* to) {
    return from != nullptr && to != nullptr && from != to && m_document != nullptr &&
           from->GetDocument() == m_document && to->GetDocument() == m_document && from->ValidSourcePort() &&
           to->ValidDestinationPort();
}

CGoLink* CGoView::NewLink(CGoPort* from, CGoPort* to) {
    auto* link = new CGoLink(from, to);
    m_document->AddObjectAtTail(link);
    link->AutoStroke();
    return link;
}

GoRect CGoView::validPortFrame(const CGoPort& port) const {
    // Rounded up to whole document units, so the margin is never under 3 pixels: 3 units at 100
    // percent, 6 at 50, and 2 rather than 1.5 at 200.
    const int margin = static_cast<int>(std::ceil(kValidPortMarginPixels * 100.0 / m_scale));
    const GoRect r = port.GetBoundingRect();
    return GoRect{r.left - margin, r.top + margin, r.right + margin, r.bottom - margin};
}

// Draws nothing unless a link is being drawn, as the list is empty otherwise. It leaves its pen
// and brush set; drawForeground restores the painter.
void CGoView::drawValidPorts(QPainter& painter) {
    painter.setPen(QPen(QColor(0, 160, 0), 0));
    painter.setBrush(Qt::NoBrush);
    for (const CGoPort* port : m_validPorts) {
        const GoRect r = validPortFrame(*port);
        painter.drawRect(QRectF(diagram::toScene(r.topLeft()), QSizeF(r.width(), r.height())));
    }
}
