// CGoLink and CGoLabeledLink: strokes between two ports, routed from them, and their labels.
#pragma once

#include <vector>

#include <QtCore/QString>

#include "diagram/GoStroke.h"

class CGoLinkText;
class CGoPort;

// A stroke from one port to another. Either end may be null (a link not yet connected, or one whose
// port was destroyed outside a document, see CGoPort). Setting an end takes the link off the old
// port's list and puts it on the new one's; it does not stroke the link again: AutoStroke does,
// called by the caller after connecting and by the ports whenever they move. A copy (Copy) has the
// stroke, pens and arrowheads, and no ports until the caller connects it.
class CGoLink : public CGoStroke {
public:
    // The segment lengths of AutoStroke: the distance between the ends divided by CalcLinkSegment,
    // kept between MinLinkSegment and MaxLinkSegment.
    static constexpr int CalcLinkSegment = 4;
    static constexpr int MinLinkSegment = 10;
    static constexpr int MaxLinkSegment = 40;

    CGoLink();
    CGoLink(CGoPort* from, CGoPort* to);
    // Leaves the lists of its ports.
    ~CGoLink() override;

    CGoPort* GetFromPort() const { return m_fromPort; }
    CGoPort* GetToPort() const { return m_toPort; }
    void SetFromPort(CGoPort* port);
    void SetToPort(CGoPort* port);

    // Makes the stroke from the ports: the from-port's link point F, then F moved out along the
    // from-port's direction, the same at the to end backwards, and the to-port's link point T.
    // Out along 0 or 180 degrees goes the horizontal length h, along 90 or 270 the vertical length
    // v, where v is the vertical distance of F and T divided by CalcLinkSegment and h the horizontal
    // one (both kept between MinLinkSegment and MaxLinkSegment), h being at least the port's
    // GetMinXOffset, or with an arrowhead at that end at least the pen width plus the arrowhead's
    // length. A port without one of the four directions adds no point beside its link point. Without
    // both ports the stroke stays as it is. The stroke is set at once (SetPoints).
    virtual void AutoStroke();

    // A link with both ports takes its stroke from them: moving it (as a dragged selection does,
    // whether its ports move before or after it) strokes it again instead of moving its points.
    // Without both ports it moves like any stroke.
    void SetBoundingRect(const GoRect& bounds) override;

protected:
    CGoObject* CreateEmpty() const override;

private:
    friend class CGoPort;

    void replaceEnd(CGoPort*& end, const CGoPort* otherEnd, CGoPort* port);
    void forgetPort(CGoPort* port);

    CGoPort* m_fromPort = nullptr;
    CGoPort* m_toPort = nullptr;
};

// A link with labels: objects placed along its stroke. The labels belong to the link: they are its
// children in the scene (drawn above it, moved with it), deleted with it and copied with it; they
// are not in the document's object list, and their GetDocument and GetParent answer null (their
// link is the one to ask). Whenever the stroke changes, the labels are laid out again.
class CGoLabeledLink : public CGoLink {
public:
    CGoLabeledLink();
    CGoLabeledLink(CGoPort* from, CGoPort* to);
    ~CGoLabeledLink() override;

    // Adds a label that belongs nowhere yet (no document, area or link) and places it; false, and
    // nothing changes, for null or a label that belongs somewhere.
    bool AddLabel(CGoObject* label);
    const std::vector<CGoObject*>& GetLabels() const { return m_labels; }
    // Takes a label off the link and gives it to the caller, who then owns it, at its place; false
    // when it is not a label of this link.
    bool RemoveLabel(CGoObject* label);
    // Places every label (PositionLabel).
    void LayoutLabels();
    // Makes a label for the link, which the caller then adds (AddLabel): by default a text label at
    // (0, 0) in the default face and line height showing the text. The flag is for a class's own
    // labels; the default does not use it.
    virtual CGoLinkText* CreateLabel(const QString& text, int flag);
    // The link that holds a label; null for an object that is no link's label.
    static CGoLabeledLink* GetLabelLink(const CGoObject* label);

    // On its stroke or on a visible label.
    bool PtInObject(QPoint document) const override;

    CGoObject* Copy() const override;
    // Its stroke's and then its labels' lines.
    void AskAheadOfDeletion(int step) const override;

protected:
    CGoObject* CreateEmpty() const override;
    // Places one label: by default its centre on the middle of the drawn stroke (halfway along its
    // length, on the curve for a Bezier stroke); a stroke without points leaves it where it is.
    virtual void PositionLabel(CGoObject* label);
    void StrokeChanged() override;

private:
    std::vector<CGoObject*> m_labels;
};
