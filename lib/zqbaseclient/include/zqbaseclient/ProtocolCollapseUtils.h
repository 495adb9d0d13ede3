// CProtocolCollapseUtils: collapsing a set of components of a protocol into a new subprotocol
// component, and expanding a subprotocol component back into its surrounding protocol.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

namespace kestrel {
struct iComponentInfo;
struct iContext;
struct iProperty;
struct iProtocolInfo;
struct iServerConfigAndDB;
}  // namespace kestrel

// Works on protocols held in memory through snapshots of CProtocolUtils. The checks answer false
// with the reason in a message and change nothing. The edits check everything they can before
// they change the protocol, and a failure after that puts the protocol back as it was, so that an
// edit either happens whole or not at all.
//
// Not a kestrel object. An instance is used for one operation at a time by one thread; it keeps
// nothing that means anything from one call to the next, only working storage.
class CProtocolCollapseUtils {
public:
    CProtocolCollapseUtils();
    CProtocolCollapseUtils(const CProtocolCollapseUtils&) = delete;
    CProtocolCollapseUtils& operator=(const CProtocolCollapseUtils&) = delete;
    virtual ~CProtocolCollapseUtils();

    // Hands the context to both snapshots.
    void SetContext(kestrel::iContext* context);

    // ---- Collapse
    // ids: local ids written as decimal digits, else display names. A set of exactly one id is
    // accepted at once, resolved or not.
    bool CanCollapseToSubprotocol(kestrel::iProtocolInfo* protocol, const kestrel::Array<kestrel::WideString>& ids,
                                  kestrel::WideString& message);
    bool IsOKToCollapse(kestrel::iProtocolInfo* protocol, const kestrel::Array<kestrel::WideString>& ids,
                        kestrel::WideString& message);
    // The new subprotocol, owned by the protocol; null, with nothing changed, when an id names no
    // component. A set the checks refuse fails with the check's message, before any change. The
    // members keep their positions unless layout asks for the automatic layout of the interior.
    kestrel::iProtocolInfo* CollapseToSubprotocol(kestrel::iServerConfigAndDB* db, kestrel::iProtocolInfo* protocol,
                                                  const kestrel::Array<kestrel::WideString>& ids,
                                                  const char16_t* displayName, bool layout);
    kestrel::iProtocolInfo* Collapse(kestrel::iServerConfigAndDB* db, kestrel::iProtocolInfo* protocol,
                                     const kestrel::Array<kestrel::WideString>& ids, const char16_t* displayName,
                                     bool layout);

    // The three checks of a collapse over a loaded snapshot; set holds the members.
    bool HasAtMostOneInputNode(const CProtocolUtils& snapshot, const kestrel::BitsetValue& set,
                               kestrel::WideString& message);
    bool WontFormALoop(const CProtocolUtils& snapshot, const kestrel::BitsetValue& set, kestrel::WideString& message);
    bool CheckAllConnectionsToPortAreTheSame(const CProtocolUtils& snapshot, const kestrel::BitsetValue& set,
                                             CProtocolUtils::Adjacent kind, kestrel::WideString& message);

    // The largest local id among the protocol's components, 0 when it has none.
    static int GetLargestLocalId(const kestrel::iProtocolInfo* protocol);
    // Whether the property is a parameter with the visible flag.
    static bool IsVisible(const kestrel::iProperty* property);

    // ---- Uncollapse
    bool CanUncollapseSubprotocol(const kestrel::iComponentInfo* component, kestrel::WideString& message);
    bool IsOKToUnCollapse(const kestrel::iComponentInfo* component, kestrel::WideString& message);
    // Moves the members of the subprotocol component into parent in its place and deletes it;
    // newIds receives the members' new local ids. A component that is not a protocol changes
    // nothing.
    void UncollapseSubprotocol(kestrel::iComponentInfo* component, kestrel::iProtocolInfo* parent,
                               kestrel::Array<int>& newIds);
    void UnCollapse(kestrel::iComponentInfo* component, kestrel::iProtocolInfo* parent, kestrel::Array<int>& newIds);

    // Whether every reference to the parameter name, "$(name)" or "@name", in the component and the
    // components inside it is the whole value of its parameter.
    bool CanParamDefinitionBeReplaced(const kestrel::iComponentInfo* component, const char16_t* name);
    // Makes every shown parameter whose value begins with "$(name of definition)" a copy of the
    // definition under its own name, in the component and the components inside it. A failure
    // puts every changed component back and passes on.
    void ReplaceParamDefinition(kestrel::iComponentInfo* component, const kestrel::iProperty* definition);

private:
    // The collapse checks over m_layoutUtils and m_memberSet.
    bool CheckMembers(kestrel::WideString& message);
    // Declares on the new component the parent parameters its members link to.
    void CarryParentLinks(const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members,
                          kestrel::iComponentInfo* made);
    // Gives the new component the ports its members leave open inside it.
    void DerivePorts(const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members,
                     kestrel::iComponentInfo* made);

    kestrel::WideString m_messageText;
    // The surrounding protocol of an expansion.
    CProtocolUtils m_protocolUtils;
    // The protocol being collapsed, or the inner protocol of an expansion.
    CProtocolLayoutUtils m_layoutUtils;
    kestrel::BitsetValue m_inputComponents;
    kestrel::BitsetValue m_memberSet;
    kestrel::BitsetValue m_portMembers;
    kestrel::BitsetValue m_firstOutside;
    kestrel::BitsetValue m_currentOutside;
    kestrel::Array<int> m_internalSources;
    kestrel::Array<int> m_internalDestinations;
    kestrel::Array<std::uint32_t> m_internalTypes;
    kestrel::Array<int> m_externalSources;
    kestrel::Array<int> m_externalDestinations;
    kestrel::Array<std::uint32_t> m_externalTypes;
    kestrel::Array<bool> m_externalIncoming;
    kestrel::HashMap<int, bool> m_innerTargets;
    kestrel::HashMap<int, bool> m_innerPassSources;
    kestrel::HashMap<int, bool> m_innerFailSources;
    kestrel::StringArrayValue m_attributes;
};
