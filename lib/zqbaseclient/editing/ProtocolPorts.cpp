// CProtocolUtils: a component's ports and their data types, and removing connections and
// components from a protocol.
#include "kestrel/CText.h"
#include "EditingCommon.h"
#include "kestrel/Constants.h"
#include "kestrel/HashMap.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/TextLists.h"
#include "zqbaseclient/ProtocolUtils.h"

using kestrel::Array;
using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::WideString;

namespace {

// Reads a component's ports from the tokens in its attributes, and switches a port by changing
// that token list together with the matching help element. It also removes connections, which are
// recorded twice: in the protocol's connection list and in the components' own links. Each removal
// has to update both records, so deleting components first disconnects them one connection at a
// time and drops the components last. Null components and protocols throw inside guarded.
constexpr const char16_t* kClass = u"CProtocolUtils";
using editing_common::kBuckets;
using editing_common::kWithTypes;

// The attribute token and the element of "ComponentHelp" that holds the port's data types.
struct PortSpec {
    // Points at the constant instead of holding its value, so the token is read when setPort runs
    // and not when the specs below are initialised.
    const char16_t* const* token;
    // Zero-based, so the input port's 3 needs a help array of at least four elements.
    std::uint32_t helpElement;
};
const PortSpec kInputPort{&VLT_ComponentTakesInput, 3};
const PortSpec kPassPort{&VLT_ComponentReturnsPass, 5};
const PortSpec kFailPort{&VLT_ComponentReturnsFail, 7};

// The component's "ComponentAttributes", or null when it has none.
const kestrel::iProperty* attributesOf(const iComponentInfo* component) {
    if (component == nullptr) {
        kestrel::throwNullDereference();
    }
    return component->getParameterValues()->find(VLT_ComponentAttributes);
}

// A component without attributes has no ports: null gives false here, while a null component has
// already thrown in attributesOf.
bool hasToken(const kestrel::iProperty* attributes, const char16_t* token) {
    return attributes != nullptr && kestrel::util::contains(attributes->getRawValue(), token);
}

bool hasToken(const iComponentInfo* component, const char16_t* token) {
    return hasToken(attributesOf(component), token);
}

// Changes two properties that describe the same port: first the token in the attributes, then the
// data types in the help text. Each is read into a local array, edited there and written back with
// setValue, so an edit takes effect only through that last call.
void setPort(iComponentInfo* component, const PortSpec& port, bool on, const Array<WideString>* dataTypes) {
    if (component == nullptr) {
        kestrel::throwNullDereference();
    }
    kestrel::iPropertyCollection* parameters = component->getParameterValues();
    kestrel::iProperty* attributes = parameters->get(VLT_ComponentAttributes);
    const char16_t* token = *port.token;
    if (on) {
        // Switching on a port that is already on adds no second token, but the code below still
        // rewrites its data types.
        if (!kestrel::util::contains(attributes->getRawValue(), token)) {
            kestrel::StringArrayValue tokens;
            attributes->getRawValue().getArray(tokens.getArray());
            tokens.getArray().add(WideString(token));
            attributes->setValue(tokens);
        }
    } else {
        kestrel::StringArrayValue tokens;
        attributes->getRawValue().getArray(tokens.getArray());
        Array<WideString>& items = tokens.getArray();
        for (std::uint32_t i = 0; i < items.getSize(); ++i) {
            if (kestrel::compareNoCase(items[i].c_str(), token) == 0) {
                items.remove(i);
                // Stops at the first match, so the loop does not go on over indexes that the
                // removal has shifted.
                break;
            }
        }
        attributes->setValue(tokens);
    }

    kestrel::iProperty* help = parameters->get(VLT_ComponentHelp);
    kestrel::StringArrayValue elements;
    help->getRawValue().getArray(elements.getArray());
    Array<WideString>& items = elements.getArray();
    // The element is replaced in place and the array is not grown. With three elements and the
    // input port, 3 <= 3 holds and the call throws with index 3 and highest index 2.
    if (items.getSize() <= port.helpElement) {
        kestrel::throwInvalidIndex(static_cast<int>(port.helpElement), static_cast<int>(items.getSize()) - 1);
    }
    if (!on) {
        items[port.helpElement] = VLT_None;
    } else if (dataTypes != nullptr && dataTypes->getSize() > 0) {
        // The list becomes one element, so the types "A" and "B" are stored as "A,B". A null or
        // empty list takes the generic type below instead.
        kestrel::util::multipleStringsToSingleString(*dataTypes, u",", items[port.helpElement]);
    } else {
        items[port.helpElement] = CProtocolUtils::VLT_GenericDataType;
    }
    help->setValue(elements);
}

void checkProtocol(const iProtocolInfo* protocol) {
    if (protocol == nullptr) {
        kestrel::throwNullDereference();
    }
}

}  // namespace

void CProtocolUtils::GetComponentPorts(const iComponentInfo* component, int& flags) {
    guarded(kClass, u"GetComponentPorts", [&] {
        // Found once for the three: a layout asks this of every component.
        flags = PortsOf(attributesOf(component));
    });
}

// Combines the ports as bits: a component with the input and pass tokens but no fail token gives
// PortInput | PortPass. Null attributes give 0.
int CProtocolUtils::PortsOf(const kestrel::iProperty* attributes) {
    return (hasToken(attributes, VLT_ComponentTakesInput) ? PortInput : 0) |
           (hasToken(attributes, VLT_ComponentReturnsPass) ? PortPass : 0) |
           (hasToken(attributes, VLT_ComponentReturnsFail) ? PortFail : 0);
}

bool CProtocolUtils::HasInputPort(const iComponentInfo* component) {
    return guarded(kClass, u"HasInputPort", [&] { return hasToken(component, VLT_ComponentTakesInput); });
}

bool CProtocolUtils::HasPassPort(const iComponentInfo* component) {
    return guarded(kClass, u"HasPassPort", [&] { return hasToken(component, VLT_ComponentReturnsPass); });
}

bool CProtocolUtils::HasFailPort(const iComponentInfo* component) {
    return guarded(kClass, u"HasFailPort", [&] { return hasToken(component, VLT_ComponentReturnsFail); });
}

void CProtocolUtils::SetInputPort(iComponentInfo* component, bool on, const Array<WideString>* dataTypes) {
    guarded(kClass, u"SetInputPort", [&] { setPort(component, kInputPort, on, dataTypes); });
}

void CProtocolUtils::SetPassPort(iComponentInfo* component, bool on, const Array<WideString>* dataTypes) {
    guarded(kClass, u"SetPassPort", [&] { setPort(component, kPassPort, on, dataTypes); });
}

void CProtocolUtils::SetFailPort(iComponentInfo* component, bool on, const Array<WideString>* dataTypes) {
    guarded(kClass, u"SetFailPort", [&] { setPort(component, kFailPort, on, dataTypes); });
}

bool CProtocolUtils::IsStartNode(const iComponentInfo* component) {
    return guarded(kClass, u"IsStartNode", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        // Decided by the actual links, not by the port tokens: a component with an input port that
        // nothing feeds is a start node.
        return component->getAdjacentUpstreamComponentCount() == 0;
    });
}

// Removes at most one connection, the first whose source, destination and type all match, and
// returns false when none does. A duplicate of it needs a further call.
bool CProtocolUtils::disconnectComponents(iProtocolInfo* protocol, int sourceID, int destinationID,
                                          std::uint32_t type) {
    return guarded(kClass, u"disconnectComponents", [&] {
        checkProtocol(protocol);
        const kestrel::iConnectionList* connections = protocol->getConnectionList();
        const std::uint32_t count = connections->getConnectionCount();
        for (std::uint32_t i = 0; i < count; ++i) {
            int source = 0;
            int destination = 0;
            std::uint32_t connectionType = 0;
            connections->getConnection(i, source, destination, connectionType);
            if (source == sourceID && destination == destinationID && connectionType == type) {
                removeConnection(protocol, i);
                // Returns at once because the removal changes the list, which leaves count and i
                // out of date.
                return true;
            }
        }
        return false;
    });
}

void CProtocolUtils::removeConnection(iProtocolInfo* protocol, std::uint32_t number) {
    guarded(kClass, u"removeConnection", [&] {
        checkProtocol(protocol);
        kestrel::iConnectionList* connections = protocol->getConnectionList();
        int source = 0;
        int destination = 0;
        std::uint32_t type = 0;
        // The ends and type are read before the removal, since afterwards this number no longer
        // stands for the connection.
        connections->getConnection(number, source, destination, type);
        connections->removeConnection(number);
        iComponentInfo* from = protocol->getComponentByLocalID(source);
        iComponentInfo* to = protocol->getComponentByLocalID(destination);
        // If either end cannot be found by its local ID, there is no pair of components to unlink
        // and only the list entry goes.
        if (from != nullptr && to != nullptr) {
            from->removeDownstreamComponent(to, static_cast<int>(type));
        }
    });
}

void CProtocolUtils::clearConnections(iProtocolInfo* protocol) {
    guarded(kClass, u"clearConnections", [&] {
        checkProtocol(protocol);
        // Emptying the list alone would leave the components still linked to one another, so each
        // one's own connections are cleared as well.
        protocol->getConnectionList()->clear();
        const auto& members = protocol->getComponents();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            members[i]->clearConnections();
        }
    });
}

// The two output lists are optional; when given, they receive the components and connections being
// removed, recorded before each is taken out. IDs that match no component are not recorded.
void CProtocolUtils::deleteComponents(iProtocolInfo* protocol, const Array<int>& localIDs,
                                      kestrel::iComponentList* removedComponents,
                                      kestrel::iConnectionList* removedConnections) {
    guarded(kClass, u"deleteComponents", [&] {
        checkProtocol(protocol);
        if (localIDs.getSize() == 0) {
            return;
        }
        // Holds the IDs as a set, so each connection's ends are checked by lookup and not by a
        // scan of localIDs.
        kestrel::HashMap<int, bool> doomed(kBuckets);
        for (std::uint32_t i = 0; i < localIDs.getSize(); ++i) {
            if (doomed.find(localIDs[i]) == doomed.end()) {
                doomed.put(localIDs[i], true);
            }
            if (removedComponents != nullptr) {
                iComponentInfo* component = protocol->getComponentByLocalID(localIDs[i]);
                if (component != nullptr) {
                    removedComponents->addComponent(component, false);
                }
            }
        }
        Array<int> sources;
        Array<int> destinations;
        Array<unsigned int> types;
        // Works from a copy of the connections, because disconnectComponents changes the
        // protocol's own list during the loop below.
        protocol->getConnections(sources, destinations, types, kWithTypes);
        for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
            // One deleted end is enough. With ID 2 deleted, 1 to 2 and 2 to 3 are removed, while 3
            // to 4 stays.
            if (doomed.find(sources[i]) == doomed.end() && doomed.find(destinations[i]) == doomed.end()) {
                continue;
            }
            if (removedConnections != nullptr) {
                std::uint32_t type = types[i];
                removedConnections->addConnection(sources[i], destinations[i], type);
            }
            // Called once for each entry in the copy, so duplicate connections are all removed,
            // one per call.
            disconnectComponents(protocol, sources[i], destinations[i], types[i]);
        }
        // Comes last because removeConnection looks up both ends by local ID; with the components
        // already gone, it would skip unlinking the neighbours that stay.
        protocol->getComponentList()->deleteComponents(localIDs);
    });
}
