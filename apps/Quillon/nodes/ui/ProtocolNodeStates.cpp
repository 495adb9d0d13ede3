// CProtocolNode: the protocol-level settings and the shortcut and copy states of a subprotocol node.
#include <QtWidgets/QMessageBox>

#include "connection/model/PkgUpdateHelper.h"
#include "nodes/model/NodeUtilsLocalShortcut.h"
#include "nodes/ui/ProtocolNode.h"
#include "nodes/model/ProtocolNodeProperties.h"
#include "connection/model/ServerConnection.h"
#include "nodes/model/SubprotocolBadge.h"
#include "nodes/ui/SubprotocolBadgeImage.h"
#include "core/model/WyvNetDocServices.h"
#include "appframe/Document.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "nodes/model/NodeText.h"
#include "nodes/model/NodeUtils.h"
#include "core/ui/DiagramView.h"
#include "core/ui/ProtocolDocument.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/ProtocolPromotionHelper.h"

namespace {

// Keeps the state of a subprotocol node in properties of its component, with a few members as
// quick copies for drawing and layout. Two flags carry the main states: by reference means a
// shortcut to the database version, made link into copy means that version was fetched into the
// node. MakeByRef and ResolveByRefNess switch between them, both finding the entry through
// databaseName and both carrying the placement over before Reset. Most operations run inside
// logged or guarded, so a kestrel failure in a logged query reads as its fallback answer.
constexpr const char16_t* kClass = u"CProtocolNode";
constexpr const char16_t* kNotFoundForLink =
    u"Unable to make this subprotocol a link.  Unable to find the component in the Database.  You need to save this "
    u"sub-protocol in the Database first.";
constexpr const char16_t* kShortcutNotFound = u"Unable to open this shortcut.  Unable to find subprotocol \"%ls\" in the Database.";

void tellUser(const kestrel::WideString& text) {
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Information).exec();
}

// Logs a failure under the node's class and the operation and answers the fallback.
template <class Body, class Result>
Result logged(const char16_t* method, Result fallback, Body&& body) {
    // Only kestrel exceptions are turned into the fallback; others pass through to the caller.
    // Result is deduced from the fallback argument, so its type fixes what the body's value is
    // converted to.
    try {
        return body();
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, method);
        return fallback;
    }
}

kestrel::iProtocolInfo* protocolOfComponent(kestrel::iComponentInfo* component) {
    // Null in gives null out, and a component that is no protocol gives null as well, so one test
    // by the caller covers both cases.
    return component != nullptr ? static_cast<kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()))
                                : nullptr;
}

// The node's own settings travel with it: where it stands and its local id stay when the database
// version replaces its content.
void keepPlacement(kestrel::iComponentInfo* from, kestrel::iComponentInfo* to) {
    if (from == nullptr || to == nullptr) {
        return;
    }
    // The local id is copied unconditionally, but the point only when the old component has one;
    // otherwise the new component keeps whatever point it came with.
    to->setLocalID(from->getLocalID(false));
    const kestrel::WideString point = NodeText::TextOf(from->getParameterValues(), VLT_ComponentPoint);
    if (!point.isEmpty()) {
        NodeText::DeclareText(to, VLT_ComponentPoint, point.c_str());
    }
}

}  // namespace

void CProtocolNode::RefreshProtocolProperties() {
    ProtocolNodeSettings settings;
    // Reads the component once into a local struct and then copies it to the members, which
    // therefore go stale if the component is changed without another refresh.
    CProtocolNodeProperties::Refresh(m_component.get(), settings);
    m_scale = settings.scale;
    m_autoLayout = settings.autoLayout;
    m_ownerAccessOnly = settings.ownerAccessOnly;
    // An internal shortcut must not also count as a database shortcut or as a copy of one, so both
    // flags are cleared whenever the properties are read.
    if (IsInternalShortcut()) {
        CProtocolNodeProperties::SetExistingBool(m_component.get(), VLT_ByReference, false);
        if (CProtocolNodeProperties::GetBool(m_component.get(), VLT_SubProtocolMadeLinkIntoCopy)) {
            CProtocolNodeProperties::SetExistingBool(m_component.get(), VLT_SubProtocolMadeLinkIntoCopy, false);
        }
    }
}

void CProtocolNode::ValidateComponentRevision(const kestrel::iPropertyCollection* parameters) {
    CProtocolNodeProperties::ValidateComponentRevision(parameters);
}

void CProtocolNode::SaveScale(int scale) {
    // The member follows only when the component took the value, so the two do not drift apart.
    if (CProtocolNodeProperties::SaveScale(m_component.get(), scale)) {
        m_scale = scale;
    }
}

void CProtocolNode::SetAutoLayout(bool autoLayout) {
    kestrel::guarded(kClass, u"SetAutoLayout", [&] {
        CProtocolNodeProperties::SetExistingBool(m_component.get(), VLT_ProtocolAutoLayout, autoLayout);
        m_autoLayout = autoLayout;
        // The diagram this node is the root of snaps moved nodes to the grid that goes with the flag.
        iDiagramView* view = m_owner != nullptr && m_owner->GetRootNode() == this ? m_owner->GetDiagramView() : nullptr;
        if (view != nullptr) {
            view->Redraw(DiagramRedraw::LayoutGrid);
        }
    });
}

bool CProtocolNode::IsDefaultToCopy() const {
    return logged(u"IsDefaultToCopy", false, [&] {
        return CProtocolNodeProperties::HasOption(m_component.get(), VLT_ProtocolOptionMakeCopyByDefault);
    });
}

void CProtocolNode::SetProcessingOrder(const char16_t* order) {
    CProtocolNodeProperties::SetProcessingOrder(m_component.get(), order);
}

void CProtocolNode::SetProtocolVersion(int version) {
    if (kestrel::iProtocolInfo* protocol = GetProtocolInfo()) {
        protocol->setVersion(version);
    }
}

int CProtocolNode::GetProtocolVersion() const {
    const kestrel::iProtocolInfo* protocol = GetProtocolInfo();
    // Without a protocol the version reads as 1, while SetProtocolVersion on such a node does
    // nothing.
    return protocol != nullptr ? protocol->getVersion() : 1;
}

void CProtocolNode::SetSubprotocolHighlight(bool on) {
    m_subprotocolHighlight = on;
    update();
}

// Answers whether this connection may work with the node's content. Nodes without the owner-only
// setting pass at once. Otherwise a registrant written as a package is put to the package check,
// and whatever is not settled there falls back to comparing the registrant with the connection's
// user name.
bool CProtocolNode::EnsurePackageUpToDate(CQNServerConnection* connection, bool allowPackages) {
    return kestrel::guarded(kClass, u"EnsurePackageUpToDate", [&] {
        if (!m_ownerAccessOnly) {
            return true;
        }
        const kestrel::WideString author = NodeText::TextOf(GetParameters(), VLT_Registrant);
        const std::u16string text(author.c_str() != nullptr ? author.c_str() : u"");
        // The search starts at index 1, so a slash counts only with text before it: "lab/tools" is
        // treated as a package, "/tools" and "tools" are not.
        if (!text.empty() && text.find(u'/', 1) != std::u16string::npos && allowPackages) {
            CQNServerConnection* primary = iWyvNetDocServices::Get().GetPrimaryServerConnection();
            // Packages are only judged on the primary connection; any other is refused here
            // without trying the user name.
            if (connection != primary) {
                return false;
            }
            if (PkgUpdateHelper::GetInstance().CanUpdatePackage(connection, author.c_str(), false)) {
                return true;
            }
        }
        // Also reached by a package that cannot be updated, whose full registrant text must then
        // equal the user name. A null connection gives false.
        return connection != nullptr && NodeText::EqualsAZ(author.c_str(), connection->GetUserName().c_str());
    });
}

bool CProtocolNode::IsByRef() const {
    return logged(u"IsByRef", false, [&] { return CProtocolNodeProperties::GetBool(m_component.get(), VLT_ByReference); });
}

void CProtocolNode::SetByRef(bool byRef) {
    // The lambda returns true only because logged needs a result; SetByRef itself reports nothing,
    // and a failure is just logged.
    logged(u"SetByRef", false, [&] {
        // A subprotocol that becomes a shortcut may never have been one ("ByReference" missing, as
        // for a plain subprotocol or a local shortcut): it gets the flag, 1; clearing needs none.
        if (byRef) {
            kestrel::SetByReference(m_component.get(), true, false);
            update();
        } else if (CProtocolNodeProperties::SetExistingBool(m_component.get(), VLT_ByReference, false)) {
            update();
        }
        return true;
    });
}

bool CProtocolNode::MadeLinkIntoCopy() const {
    return logged(u"MadeLinkIntoCopy", false, [&] {
        return CProtocolNodeProperties::GetBool(m_component.get(), VLT_SubProtocolMadeLinkIntoCopy);
    });
}

void CProtocolNode::SetMadeLinkIntoCopy(bool made) {
    logged(u"SetMadeLinkIntoCopy", false, [&] {
        CProtocolNodeProperties::SetBool(m_component.get(), VLT_SubProtocolMadeLinkIntoCopy, u"Subprotocol Made Link Into Copy",
                                         made);
        update();
        return true;
    });
}

void CProtocolNode::SetModified(bool modified) {
    logged(u"SetModified", false, [&] {
        // Being modified has a meaning only for a copy made from a link. For any other node the
        // call changes nothing, so the copy flag must be set before this one.
        if (!MadeLinkIntoCopy()) {
            return false;
        }
        CProtocolNodeProperties::SetBool(m_component.get(), VLT_SubProtocolModified, u"Subprotocol Modified", modified);
        update();
        return true;
    });
}

bool CProtocolNode::IsModified() const {
    return logged(u"IsModified", false, [&] {
        if (!MadeLinkIntoCopy()) {
            return false;
        }
        if (CProtocolNodeProperties::GetBool(m_component.get(), VLT_SubProtocolModified)) {
            return true;
        }
        // The stored flag may lag behind an open window, so unsaved edits in the subprotocol's
        // open document count too. No open document means no further changes.
        const auto* inside = dynamic_cast<const appframe::Document*>(GetOpenSubprotocolDoc());
        return inside != nullptr && inside->isModified();
    });
}

bool CProtocolNode::CanSaveAsCopy() const { return MadeLinkIntoCopy() && !IsModified(); }

kestrel::WideString CProtocolNode::databaseName() const {
    // A retired GUID is looked up as its successor; a table of retired GUIDs that cannot be read
    // retires nothing.
    kestrel::WideString guid = GetGUID();
    try {
        // Starts from the node's own GUID, which the call may replace by a successor. The handler
        // sets it back, since a failed call may have left something else in it.
        CNodeUtils::GetGUID(GetServerConnection(), true, GetGUID().c_str(), guid);
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"GetGUIDWithDBStateName");
        guid = GetGUID();
    }
    kestrel::WideString name;
    // Outside the try block on purpose of the callers: a failure here has no substitute name, so
    // it travels up to their logged wrapper and ends the operation.
    CNodeUtils::GetGUIDWithDBStateName(GetServerConnection(), GetComponentPath().c_str(), guid.c_str(), name);
    return name;
}

// Makes the node a shortcut to its database version and returns the node, or null when the lookup
// or a step fails. With lookUp the component is first replaced by the stored one; without it the
// present component is kept and only emptied and flagged. The last parameter is ignored.
CLinkNode* CProtocolNode::MakeByRef(bool lookUp, bool showMessage, bool) {
    // The cast is needed: a bare nullptr would make logged deduce its result as nullptr_t instead
    // of a node pointer.
    return logged(u"MakeByRef", static_cast<CLinkNode*>(nullptr), [&]() -> CLinkNode* {
        if (lookUp) {
            const kestrel::WideString name = databaseName();
            kestrel::Ptr<kestrel::iComponentInfo> found;
            // Nothing has been changed yet at this point, so an entry that is not found leaves the
            // node as it was.
            if (!iWyvNetDocServices::Get().GetTopLevelComponentInfo(GetServerConnection(), name.c_str(), found) ||
                found.get() == nullptr) {
                if (showMessage) {
                    tellUser(kestrel::WideString(kNotFoundForLink));
                }
                return nullptr;
            }
            if (protocolOfComponent(found.get()) == nullptr) {
                // A database entry that became a plain component cannot be this node's content.
                throw kestrel::Exception(u"The database holds \"%ls\" as a component, not as a subprotocol", name.c_str());
            }
            // Placement has to be read from the current component before Reset puts the found one
            // in its place.
            keepPlacement(m_component.get(), found.get());
            Reset(found.get());
        }
        if (GetWyvNetDoc() != nullptr) {
            // A shortcut keeps no content of its own.
            if (kestrel::iProtocolInfo* protocol = GetProtocolInfo()) {
                protocol->clearComponents();
            }
        }
        // Both flags are written through m_component, so they come after Reset; set earlier, they
        // would land on the content being replaced.
        SetByRef(true);
        SetMadeLinkIntoCopy(false);
        return this;
    });
}

// Fetches the database version into the node and turns the shortcut into a copy. True only when
// the content has been replaced; every other outcome, including a logged failure, is false.
bool CProtocolNode::ResolveByRefNess() {
    return logged(u"ResolveByRefNess", false, [&] {
        // A node that is already a copy is first turned back into a shortcut, without a lookup. If
        // the fetch below then finds nothing, it stays a shortcut.
        if (MadeLinkIntoCopy()) {
            MakeByRef(false, false, false);
        }
        const kestrel::WideString name = databaseName();
        kestrel::Ptr<kestrel::iComponentInfo> found;
        if (!iWyvNetDocServices::Get().CreateComponentByName(GetServerConnection(), name.c_str(), 0, found, true) ||
            found.get() == nullptr) {
            // The message shows the display name and falls back to the plain name when that is
            // empty.
            kestrel::WideString shown = GetDisplayName();
            if (shown.isEmpty()) {
                shown = GetName();
            }
            kestrel::WideString message;
            message.format(kShortcutNotFound, shown.c_str());
            tellUser(message);
            return false;
        }
        if (protocolOfComponent(found.get()) == nullptr) {
            // The entry exists but is a plain component, so there is no subprotocol to refer to:
            // the node stops being a shortcut, and no message is shown.
            SetByRef(false);
            return false;
        }
        // The fetched content's groups must not join groups of the protocol it now lies in.
        CNodeUtils::LocalShortcut::ChangeLocalShortcutGuids(protocolOfComponent(found.get()));
        keepPlacement(m_component.get(), found.get());
        Reset(found.get());
        // Marks where the content came from; IsModified and SetModified depend on this flag, and
        // ResolveByRefNess uses it to recognise a copy.
        SetMadeLinkIntoCopy(true);
        SetByRef(false);
        return true;
    });
}

bool CProtocolNode::IsPromotedParameterParent(const char16_t* name) {
    return logged(u"IsPromotedParameterParent", false, [&] {
        if (!IsByRef()) {
            return CProtocolPromotionHelper::isPromotedParameterParent(GetProtocolInfo(), name);
        }
        // A shortcut keeps no content of its own: the promotions are those of its database version.
        const kestrel::WideString stored = databaseName();
        kestrel::Ptr<kestrel::iComponentInfo> found;
        // The fetched version is only questioned and never passed to Reset, so the node stays an
        // empty shortcut. The smart pointer keeps it alive until the answer is computed.
        if (!iWyvNetDocServices::Get().CreateComponentByName(GetServerConnection(), stored.c_str(), 0, found, true) ||
            protocolOfComponent(found.get()) == nullptr) {
            return false;
        }
        return CProtocolPromotionHelper::isPromotedParameterParent(protocolOfComponent(found.get()), name);
    });
}

void CProtocolNode::DrawOnIcon(QPainter& painter, const QRectF& icon) {
    logged(u"DrawObject", false, [&] {
        kestrel::WideString name;
        int id = 0;
        GetBitmapNameAndId(name, id);
        // The access test asks the server about packages: only when the badge would change.
        if (!name.equalsNoCase(m_badgeName) && EnsurePackageUpToDate(GetServerConnection(), true)) {
            m_badgeName = name;
            m_badgeId = id;
        }
        if (!m_badgeName.isEmpty()) {
            SubprotocolBadgeImage::Draw(painter, icon, m_badgeId);
        }
        return true;
    });
}

void CProtocolNode::GetBitmapNameAndId(kestrel::WideString& name, int& resourceId) const {
    // The badge is worked out afresh from four states at each call; nothing is stored here,
    // DrawOnIcon does the caching.
    const SubprotocolBadge badge =
        SubprotocolBadge::For(IsInternalShortcut(), IsSubprotocolShortcut(), IsModified(), m_subprotocolHighlight);
    name = badge.name;
    resourceId = badge.resourceId;
}

void SetProtocolOptions(CProtocolNode* node, bool ownerAccessOnly) {
    try {
        if (node == nullptr) {
            return;
        }
        // Both places are set: the member, which EnsurePackageUpToDate reads, and the component's
        // property, from which a later refresh would load the member again.
        node->SetOwnerAccessOnlyMember(ownerAccessOnly);
        CProtocolNodeProperties::SetOwnerAccessOnly(node->GetComponentInfo(), ownerAccessOnly);
    } catch (kestrel::Exception& e) {
        e.catchClass(u"", u"SetProtocolOptions");
    }
}
