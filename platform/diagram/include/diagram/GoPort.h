// CGoPort: the place on an object where links attach, with its links and the way they leave it.
#pragma once

#include <cstddef>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QVariant>

#include "diagram/GoBitmap.h"

class CGoLink;

// A port: a small image, usually a child of an area, that links run from and to. Until it is given
// an image (SetResource) it draws itself as a filled dark grey rectangle.
//
// Its links (GetLinks) are links that end at it, in order. Connecting a link (CGoLink::SetFromPort,
// SetToPort) puts it at the end of its new port's list and takes it off the old port's. RemoveLink
// and AddLink only take a link off the list and put it back at the end, the way a caller reorders
// a port's links; the link keeps its ends meanwhile. Listed or not, every link that ends at the port
// is stroked again when the port moves and goes with the port as below.
//
// Direction: the degrees, counter-clockwise with y up, in which a link leaves the port: 0 right,
// 90 up, 180 left, 270 down; any other number gives no direction. Unless one is set, it follows
// from the port's place: in an area, 180 when the port's centre lies left of the area's centre and
// 0 otherwise (diagrams run from left to right); without an area, 0 as a from-port and 180 as a
// to-port. The link point, where a link's stroke begins or ends, is the middle of the side that the
// direction faces (0 the right side, 90 the top, 180 the left, 270 the bottom), and the centre for
// no direction.
//
// When the port moves, by itself or with an area that holds it, or changes size, its links are
// stroked again (CGoLink::AutoStroke). A port that joins a document strokes its links again too.
//
// A port that leaves its document (removed or deleted, by itself or with its area) or is destroyed
// takes its links with it: each of its links that lies in a document is deleted from that document.
// A link outside any document stays; when the port is destroyed, that link's end at the port
// becomes null. No link is ever left holding a destroyed port.
class CGoPort : public CGoBitmap {
public:
    // The direction that follows from the port's place.
    static constexpr int AutomaticDirection = -1;

    CGoPort();
    CGoPort(QPoint location, int width, int height);
    ~CGoPort() override;

    const std::vector<CGoLink*>& GetLinks() const { return m_links; }
    std::size_t GetNumLinks() const { return m_links.size(); }
    // Puts a link that ends at this port at the end of the list (nothing when it is listed already);
    // false, and nothing listed, for null or a link that does not end here.
    bool AddLink(CGoLink* link);
    // Takes the link off the list; nothing for a link not on it.
    void RemoveLink(CGoLink* link);

    QPoint GetFromLinkPoint() const { return linkPoint(GetFromLinkDir()); }
    QPoint GetToLinkPoint() const { return linkPoint(GetToLinkDir()); }
    int GetFromLinkDir() const { return direction(0); }
    int GetToLinkDir() const { return direction(180); }
    int GetLinkDir() const { return m_direction; }
    void SetLinkDir(int degrees);

    // The least distance a link's stroke runs straight out of the port; 10 unless set.
    int GetMinXOffset() const { return m_minXOffset; }
    void SetMinXOffset(int offset) { m_minXOffset = offset; }

    // Whether the user may draw new links from this port; off unless set.
    bool GetUserCreatedLinks() const { return m_userCreatedLinks; }
    void SetUserCreatedLinks(bool allowed) { m_userCreatedLinks = allowed; }
    // Whether a link drawn by the user may start here: by default when the port allows user-created
    // links. Whether one may end here: by default always.
    virtual bool ValidSourcePort() const;
    virtual bool ValidDestinationPort() const;

    // A copy has the port's image, direction, offset and flag, and no links.
    CGoObject* Copy() const override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // Its lines and lists, then the links it lets go of.
    void AskAheadOfDeletion(int step) const override;

protected:
    CGoObject* CreateEmpty() const override;
    void SetDocument(CGoDocument* document) override;
    void GeometryChange(const GoRect& oldBounds) override;

private:
    friend class CGoLink;

    int direction(int withoutArea) const;
    QPoint linkPoint(int direction) const;
    // A link's end comes here or goes: on the list and among the ends, or off both.
    void attach(CGoLink* link);
    void detach(const CGoLink* link);
    // The list of links changed: the document's change count and the structure count move on.
    void countChange() const;
    void strokeLinks();
    void movedWithArea(QPoint by) override;
    void askAheadOfMoveWithArea() const override;
    void boundsSet(const GoRect& bounds) override;
    // The port's rectangle, as kept in m_place.
    const GoRect& place() const;
    friend class CGoLinkStrokeBatch;
    // Deletes the links that lie in a document; the others lose this end when forget is set.
    void releaseLinks(bool forget);

    // What a stroke of the port's links reads (direction, offset and place) and what a move of the
    // port reads (place and ends) lie together.
    int m_direction = AutomaticDirection;
    int m_minXOffset = 10;
    // The port's rectangle, kept as it is set and moved along by its areas' moves, so that a stroke
    // finds its ends without the port's and its areas' scene items (a layout of a large diagram
    // reads them from memory once more for every link).
    GoRect m_place;
    // Every link that ends here, listed or not.
    std::vector<CGoLink*> m_ends;
    std::vector<CGoLink*> m_links;
    bool m_userCreatedLinks = false;
};

// While one lives (they nest), a port that moves does not stroke its links at once: each link is
// stroked once when the outermost goes, from where its ports are then. Many nodes moved together
// (an undo putting a whole diagram back) stroke a link between two of them once, not once per end.
// A link destroyed meanwhile is not stroked. UI thread only.
class CGoLinkStrokeBatch {
public:
    CGoLinkStrokeBatch();
    ~CGoLinkStrokeBatch();
    CGoLinkStrokeBatch(const CGoLinkStrokeBatch&) = delete;
    CGoLinkStrokeBatch& operator=(const CGoLinkStrokeBatch&) = delete;

    // Strokes now, each once, the links both of whose ends moved since the last call (or since the
    // batch began), rather than when the batch ends: for a walk that moves many objects in turn,
    // while their ports are at hand. A link one of whose ends moves again later is stroked again
    // then; one with a single end moved waits for the end of the batch.
    static void StrokeBothEndsMoved();

private:
    friend class CGoPort;
    friend class CGoLink;

    static bool active();
    static void add(CGoLink* link, const CGoPort* end);
    static void forget(const CGoLink* link);
};
