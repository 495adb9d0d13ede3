// CLinkNode and CComponentNode: one component of a protocol diagram: icon, name label and ports.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QSize>

#include "diagram/GoArea.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CGoBitmap;
class CGoText;
class CPort;
class CQNServerConnection;
class CWyvNetDoc;
namespace kestrel {
struct iComponentInfo;
struct iPropertyCollection;
}  // namespace kestrel

// A node of the diagram. It holds a counted reference to its component (which may be null) and to
// the server connection of its document. Its children are the icon, the name label and the ports
// that the component's attributes ask for ("ComponentTakesInput", "ComponentReturnsPass",
// "ComponentReturnsFail"; a component without "ComponentAttributes" gets all three). Used on the UI
// thread only.
class CLinkNode : public CGoArea {
public:
    // The size of the icon's image.
    static constexpr int IconImageWidth = 60;
    static constexpr int IconImageHeight = 52;

    CLinkNode(CQNServerConnection* connection, kestrel::iComponentInfo* component);
    ~CLinkNode() override;

    kestrel::iComponentInfo* GetComponentInfo() const { return m_component.get(); }
    kestrel::iPropertyCollection* GetParameters() const;
    // The component's local id; -1 without a component.
    int GetLocalID() const;
    CQNServerConnection* GetServerConnection() const { return m_connection.get(); }
    void SetServerConnection(CQNServerConnection* connection);

    // First set-up at a location (the icon's top-left corner) with the icon size the caller gives;
    // with placeFromSettings the component's stored point ("ComponentPoint", "x y") is the location.
    void Initialize(QPoint location, QSize size, bool placeFromSettings);
    // Writes the icon's location into "ComponentPoint" ("x y") and answers it.
    QPoint SaveLocation();
    CGoBitmap* GetIcon() const { return m_icon; }
    // The icon's top-left corner; the node's own when it has no icon yet.
    QPoint GetIconLocation() const;
    bool IsPtOnIcon(QPoint point, bool withMarks) const;

    // The port of a type (0 input, 1 pass, 2 fail) or null.
    CPort* GetPort(int type) const;
    // Whether the port of the type (-1: any port) has links.
    bool HasLinks(int type) const;
    // Whether any present port has a link.
    bool HasConnectedPorts() const;
    bool HasAnyPort() const;

    kestrel::WideString GetName() const;
    void SetName(const char16_t* name);
    kestrel::WideString GetDisplayName() const;
    kestrel::WideString GetComponentPath() const;
    kestrel::WideString GetGUID() const;
    // The icon name ("ComponentIcon").
    kestrel::WideString GetIconName() const;
    // Whether the node is of the protocol-node class: its icon name is "ProtocolNode", or it is a
    // protocol without an icon name.
    bool IsProtocolNodeClass() const;

    // The subprotocol (or root) node that the node belongs to.
    CLinkNode* GetParentNode() const { return m_parentNode; }
    void SetParentNode(CLinkNode* parent) { m_parentNode = parent; }

    // The protocol document whose diagram holds the node, or null.
    CWyvNetDoc* GetWyvNetDoc() const;
    // The top-level document the node belongs to: its document, or for a node of a subprotocol
    // document the top-level document of that document's root node; null when there is none.
    virtual CWyvNetDoc* GetTopLevelDocument() const;
    // The outermost protocol node among the node and those above it (following parent nodes), or null.
    CLinkNode* GetTopLevelProtocolNode() const;

    // The shown name and the ports follow the component again.
    void RefreshFromComponent();

protected:
    kestrel::Ptr<kestrel::iComponentInfo> m_component;

private:
    void updatePorts();
    void placePorts();

    kestrel::Ptr<CQNServerConnection> m_connection;
    CGoBitmap* m_icon = nullptr;
    CGoText* m_label = nullptr;
    CPort* m_ports[3] = {nullptr, nullptr, nullptr};
    CLinkNode* m_parentNode = nullptr;
};

// A node of a plain component.
class CComponentNode : public CLinkNode {
public:
    CComponentNode(CQNServerConnection* connection, kestrel::iComponentInfo* component);
};
