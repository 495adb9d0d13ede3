// CLinkNode and CComponentNode: one component of a protocol diagram.
#include "LinkNode.h"

#include "DiagramLinks.h"
#include "ProtocolNode.h"
#include "ServerConnection.h"
#include "WyvNetDoc.h"
#include "Xylem/ComponentIdentity.h"
#include "appframe/Text.h"
#include "diagram/GoBitmap.h"
#include "diagram/GoText.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"

namespace {

constexpr const char16_t* kClass = u"CLinkNode";
// The attribute word of each port type, in type order.
constexpr const char16_t* kPortWords[3] = {u"ComponentTakesInput", u"ComponentReturnsPass", u"ComponentReturnsFail"};
constexpr int kPortSize = 10;
// The height of the name under the icon.
constexpr int kLabelHeight = 18;
// Deeper nesting than any protocol may have: a walk that goes further is going round a cycle.
constexpr int kNodeNesting = 64;

kestrel::WideString textOfParameter(const kestrel::iPropertyCollection* parameters, const char16_t* name) {
    kestrel::WideString text(u"");
    const kestrel::iProperty* property = parameters != nullptr ? parameters->find(name) : nullptr;
    if (property != nullptr && !property->hasNullValue()) {
        property->getValue().getString(text);
    }
    return text;
}

bool equalsAZ(const kestrel::WideString& text, const char16_t* other) {
    return text.c_str() != nullptr && text.equalsNoCase(other);
}

}  // namespace

CLinkNode::CLinkNode(CQNServerConnection* connection, kestrel::iComponentInfo* component)
    : m_component(component), m_connection(connection) {
    SetGrabChildSelection(true);
}

CLinkNode::~CLinkNode() = default;

kestrel::iPropertyCollection* CLinkNode::GetParameters() const {
    return m_component.get() != nullptr ? m_component->getParameterValues() : nullptr;
}

int CLinkNode::GetLocalID() const { return m_component.get() != nullptr ? m_component->getLocalID(false) : -1; }

void CLinkNode::SetServerConnection(CQNServerConnection* connection) {
    m_connection = kestrel::Ptr<CQNServerConnection>(connection);
}

void CLinkNode::Initialize(QPoint location, QSize size, bool placeFromSettings) {
    kestrel::guarded(kClass, u"Initialize(location, point)", [&] {
        SetSelectable(true);
        SetResizable(false);
        if (placeFromSettings) {
            kestrel::Array<kestrel::WideString> parts;
            const kestrel::WideString point = textOfParameter(GetParameters(), VLT_ComponentPoint);
            kestrel::util::singleStringToMultipleStrings(point.c_str() != nullptr ? point.c_str() : u"", u" ,", parts,
                                                         true);
            location = parts.getSize() == 2 ? QPoint(kestrel::util::stringToInteger(parts[0].c_str(), nullptr, true),
                                                     kestrel::util::stringToInteger(parts[1].c_str(), nullptr, true))
                                            : QPoint(50, -50);
        }
        auto* icon = new CGoBitmap(GoRect::fromTopLeft(location, size));
        icon->SetSelectable(false);
        icon->SetDraggable(false);
        const bool red = false;
        if (!icon->SetResource(QStringLiteral(":/quillon/png/%1.png").arg(red ? 205 : 204),
                               QSize(IconImageWidth, IconImageHeight), 0)) {
            icon->SetSize(QSize(IconImageWidth, IconImageHeight));
        }
        m_icon = icon;
        AddChildAtHead(icon);
        auto* label = new CGoText(QPoint(location.x(), location.y() - IconImageHeight - 5), QSize(240, 0), " ",
                                  CGoText::DefaultFaceName(), kLabelHeight);
        label->SetSelectable(false);
        label->SetDraggable(false);
        label->SetResizable(false);
        m_label = label;
        AddChildAtTail(label);
        RefreshFromComponent();
    });
}

void CLinkNode::RefreshFromComponent() {
    kestrel::guarded(kClass, u"RefreshFromComponent", [&] {
        if (m_label != nullptr) {
            const kestrel::WideString name = GetDisplayName();
            m_label->SetString(appframe::toQString(name));
        }
        updatePorts();
    });
}

void CLinkNode::updatePorts() {
    if (m_icon == nullptr) {
        return;
    }
    kestrel::Array<kestrel::WideString> words;
    kestrel::iPropertyCollection* parameters = GetParameters();
    const bool listed = parameters != nullptr && parameters->find(VLT_ComponentAttributes) != nullptr;
    if (listed) {
        kestrel::util::findMultiValueProperty(parameters, VLT_ComponentAttributes, words, u",;");
    }
    for (int type = 0; type < 3; ++type) {
        const bool wanted = !listed || words.findNoCase(kPortWords[type]) != static_cast<std::uint32_t>(-1);
        if (wanted && m_ports[type] == nullptr) {
            auto* port = new CPort(type);
            port->SetSize(QSize(kPortSize, kPortSize));
            m_ports[type] = port;
            AddChildAtTail(port);
        } else if (!wanted && m_ports[type] != nullptr && m_ports[type]->GetNumLinks() == 0) {
            CPort* port = m_ports[type];
            m_ports[type] = nullptr;
            RemoveChild(port);
            delete port;
        }
    }
    placePorts();
}

// The input port sits on the icon's left edge, the outputs on its right edge, fail below pass.
void CLinkNode::placePorts() {
    if (CPort* input = m_ports[CPort::InputPort]) {
        input->SetSpotLocationOffset(GoSpotRightMiddle, *m_icon, GoSpotLeftMiddle, 0, 0);
    }
    if (CPort* pass = m_ports[CPort::PassPort]) {
        pass->SetSpotLocationOffset(GoSpotLeftMiddle, *m_icon, GoSpotRightMiddle, 0, kPortSize);
    }
    if (CPort* fail = m_ports[CPort::FailPort]) {
        fail->SetSpotLocationOffset(GoSpotLeftMiddle, *m_icon, GoSpotRightMiddle, 0, -kPortSize);
    }
    // A port is made at the origin before it is placed: the node covers only where its parts are.
    ShrinkToFit();
}

QPoint CLinkNode::SaveLocation() {
    return kestrel::guarded(kClass, u"SaveLocation", [&] {
        const QPoint location = GetIconLocation();
        if (m_component.get() != nullptr) {
            kestrel::WideString text;
            text.format(u"%d %d", location.x(), location.y());
            kestrel::iPropertyCollection* parameters = GetParameters();
            if (kestrel::iProperty* point = parameters != nullptr ? parameters->find(VLT_ComponentPoint) : nullptr) {
                point->setValue(text.c_str());
            } else {
                m_component->setParameter(VLT_ComponentPoint, u"StringType", 0, u"", u"");
                if (kestrel::iProperty* made = parameters != nullptr ? parameters->find(VLT_ComponentPoint) : nullptr) {
                    made->setValue(text.c_str());
                }
            }
            m_component->reCalcLocationMetric();
        }
        return location;
    });
}

QPoint CLinkNode::GetIconLocation() const { return m_icon != nullptr ? m_icon->GetLocation() : GetLocation(); }

bool CLinkNode::IsPtOnIcon(QPoint point, bool withMarks) const {
    if (m_icon == nullptr) {
        return false;
    }
    if (m_icon->PtInObject(point)) {
        return true;
    }
    // The marks (the ports) count only when asked.
    if (withMarks) {
        for (CPort* port : m_ports) {
            if (port != nullptr && port->PtInObject(point)) {
                return true;
            }
        }
    }
    return false;
}

CPort* CLinkNode::GetPort(int type) const { return type >= 0 && type < 3 ? m_ports[type] : nullptr; }

bool CLinkNode::HasLinks(int type) const {
    if (type >= 0) {
        const CPort* port = GetPort(type);
        return port != nullptr && port->GetNumLinks() > 0;
    }
    return HasConnectedPorts();
}

bool CLinkNode::HasConnectedPorts() const {
    for (CPort* port : m_ports) {
        if (port != nullptr && port->GetNumLinks() > 0) {
            return true;
        }
    }
    return false;
}

bool CLinkNode::HasAnyPort() const { return m_ports[0] != nullptr || m_ports[1] != nullptr || m_ports[2] != nullptr; }

kestrel::WideString CLinkNode::GetName() const {
    const char16_t* name = m_component.get() != nullptr ? m_component->getName() : nullptr;
    return kestrel::WideString(name != nullptr ? name : u"");
}

void CLinkNode::SetName(const char16_t* name) {
    kestrel::guarded(kClass, u"SetName", [&] {
        if (m_component.get() != nullptr) {
            m_component->setName(name);
        }
        RefreshFromComponent();
    });
}

kestrel::WideString CLinkNode::GetDisplayName() const {
    const char16_t* name = m_component.get() != nullptr ? m_component->getDisplayName() : nullptr;
    return kestrel::WideString(name != nullptr && name[0] != 0 ? name : GetName().c_str());
}

kestrel::WideString CLinkNode::GetComponentPath() const { return textOfParameter(GetParameters(), VLT_ComponentPath); }

kestrel::WideString CLinkNode::GetGUID() const { return kestrel::GetComponentGuidProperty(GetParameters()); }

kestrel::WideString CLinkNode::GetIconName() const { return textOfParameter(GetParameters(), u"ComponentIcon"); }

bool CLinkNode::IsProtocolNodeClass() const {
    const kestrel::WideString icon = GetIconName();
    if (icon.isEmpty()) {
        return m_component.get() != nullptr && m_component->findAs(kestrel::iProtocolInfo::Tag()) != nullptr;
    }
    return equalsAZ(icon, VLT_ProtocolNode);
}

CWyvNetDoc* CLinkNode::GetWyvNetDoc() const { return dynamic_cast<CWyvNetDoc*>(GetDocument()); }

CWyvNetDoc* CLinkNode::GetTopLevelDocument() const {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc == nullptr || !doc->IsSubprotocolDocument()) {
        return doc;
    }
    CProtocolNode* root = doc->GetRootNode();
    return root != nullptr ? root->GetTopLevelDocument() : nullptr;
}

CLinkNode* CLinkNode::GetTopLevelProtocolNode() const {
    CLinkNode* top = nullptr;
    CLinkNode* node = const_cast<CLinkNode*>(this);
    for (int depth = 0; node != nullptr && depth < kNodeNesting; ++depth) {
        if (dynamic_cast<CProtocolNode*>(node) != nullptr) {
            top = node;
        }
        node = node->GetParentNode();
    }
    return top;
}

CComponentNode::CComponentNode(CQNServerConnection* connection, kestrel::iComponentInfo* component)
    : CLinkNode(connection, component) {}
