// CNodeBitmap and CAddOnObject: a node's icon and the images it carries on top of it.
#pragma once

#include <QtCore/QString>

#include "diagram/GoBitmap.h"
#include "kestrel/BaseString.h"

// An image named by its resource name (the cache key, an image name or a path) and its resource id.
// A built-in image is the designer's resource of its id; otherwise the name is a file or a resource
// path. The name stays what the caller gave, whatever was loaded.
class CNodeBitmap : public CGoBitmap {
public:
    CNodeBitmap() = default;
    explicit CNodeBitmap(const GoRect& bounds) : CGoBitmap(bounds) {}

    bool SetResource(const QString& name, QSize size, long resourceId, const QString& type = QString(),
                     bool sizeInPixels = true) override;
    const QString& GetNodeResourceName() const { return m_nodeName; }
    long GetNodeResourceID() const { return m_nodeId; }
    // The path of a built-in image of the designer.
    static QString BuiltInPath(long resourceId);

    // From now on (called before it joins its node) the image keeps its rectangle as it is set and
    // as its node moves, so that its place is read from the image alone rather than from its and
    // its node's scene items: a node's icon, whose place a layout and a reorder of a large diagram
    // read for every node. A copy does not keep it.
    void KeepPlace();
    // The top-left corner: GetLocation, read from the kept rectangle when the image keeps it.
    QPoint GetKeptLocation() const;

    CGoObject* Copy() const override;
    // Its lines and its name's.
    void AskAheadOfDeletion(int step) const override;
    // The image, and over a node's icon what the node draws there (its badge).
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    CGoObject* CreateEmpty() const override { return new CNodeBitmap; }

private:
    void boundsSet(const GoRect& bounds) override;
    void movedWithArea(QPoint by) override;

    GoRect m_place;
    bool m_keepsPlace = false;
    QString m_nodeName;
    long m_nodeId = 0;
};

class CLinkNode;
struct CheckpointImageFacts;

// One image of a kind on a node (CAddOnKinds): placed by the icon, neither selectable nor draggable.
class CAddOnObject : public CNodeBitmap {
public:
    CAddOnObject(int kind, CLinkNode* node, int parameter) : m_kind(kind), m_node(node), m_parameter(parameter) {}
    int GetKind() const { return m_kind; }
    int GetParameter() const { return m_parameter; }
    CLinkNode* GetNode() const { return m_node; }
    const kestrel::WideString& GetImageName() const { return m_imageName; }
    // Places the image at the icon's top-left plus the kind's offset and the x offset, and loads it.
    void SetObjectAttrs(int xOffset);
    // Whether the image the node's state asks for differs from the one shown (A-Z folded).
    bool IsResourceOutdated() const;
    kestrel::WideString GetFlyOverHelp() const;

    // The checkpoint image (kind 3) takes the left button: a click runs the protocol from the
    // checkpoint's data, with Shift in the debugger; the pointer is a hand while it can. Other kinds
    // leave the mouse to their node. Only a release on the image runs.
    bool DoLButtonDown(int flags, QPoint document, CGoView* view) override;
    bool DoLButtonUp(int flags, QPoint document, CGoView* view) override;
    bool DoUncapturedMouseMove(int flags, QPoint document, CGoView* view) override;
    // Its right click shows the checkpoint menu (716) for its node: delete, run from here, run in
    // the debugger, as the node's state allows.
    bool DoRButtonUp(int flags, QPoint document, CGoView* view) override;
    // Runs from the checkpoint (with force, the caller has checked that the node may run from
    // here); design mode hears that the run starts at the node. False when nothing ran.
    bool CadenceFromCheckpoint(bool shift, bool force = false);

protected:
    CGoObject* CreateEmpty() const override { return new CAddOnObject(m_kind, nullptr, m_parameter); }

private:
    CheckpointImageFacts checkpointFacts() const;
    void describe(int& resourceId, int& width, int& height, int& dx, int& dy, kestrel::WideString& name) const;

    int m_kind;
    CLinkNode* m_node;
    int m_parameter;
    kestrel::WideString m_imageName{u""};
};
