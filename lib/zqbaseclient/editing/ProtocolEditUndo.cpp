// ProtocolEditUndo: recording networks and parameters before an edit, and putting them back.
#include "ProtocolEditUndo.h"
#include "EditingCommon.h"

#include "kestrel/ObjPtr.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"

using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;

namespace {

constexpr const char16_t* kClass = u"ProtocolEditUndo";
using editing_common::kWithTypes;

}  // namespace

void ProtocolEditUndo::SaveNetwork(iProtocolInfo* protocol) {
    kestrel::guarded(kClass, u"SaveNetwork", [&] {
        if (protocol == nullptr) {
            kestrel::throwNullDereference();
        }
        Network network;
        network.protocol = protocol;
        network.members = protocol->getComponents();
        protocol->getConnections(network.sources, network.destinations, network.types, kWithTypes);
        m_networks.push_back(network);
    });
}

void ProtocolEditUndo::SaveParameters(iComponentInfo* component) {
    kestrel::guarded(kClass, u"SaveParameters", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        if (m_recorded.count(component) != 0) {
            return;
        }
        Parameters record;
        record.component = component;
        kestrel::ObjPtr<kestrel::Object> copy(component->getParameterValues()->clone());
        if (copy.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        record.copy = static_cast<kestrel::iPropertyCollection*>(copy->getAs(kestrel::iPropertyCollection::Tag()));
        copy.release();
        record.localID = component->getLocalID(false);
        record.runtimeID = component->getRuntimeID();
        m_parameters.push_back(record);
        m_recorded.insert(component);
    });
}

void ProtocolEditUndo::Restore() {
    kestrel::guarded(kClass, u"Restore", [&] {
        for (const Parameters& saved : m_parameters) {
            iComponentInfo* component = saved.component.get();
            component->getParameterValues()->assignFrom(saved.copy.get(), true);
            if (component->getLocalID(true) != saved.localID) {
                component->setLocalID(saved.localID);
            }
            component->setRuntimeID(saved.runtimeID.c_str());
            component->reCalcLocationMetric();
        }
        // A member may have moved from one network to another: every neighbour list is emptied
        // before any network is wired again.
        for (const Network& network : m_networks) {
            const auto& current = network.protocol->getComponents();
            for (std::uint32_t i = 0; i < current.getSize(); ++i) {
                current[i]->clearConnections();
            }
            for (std::uint32_t i = 0; i < network.members.getSize(); ++i) {
                network.members[i]->clearConnections();
            }
        }
        for (const Network& network : m_networks) {
            kestrel::iComponentList* list = network.protocol->getComponentList();
            list->clearComponents();
            for (std::uint32_t i = 0; i < network.members.getSize(); ++i) {
                list->addComponent(network.members[i].get(), false);
            }
            network.protocol->getConnectionList()->clear();
            for (std::uint32_t i = 0; i < network.sources.getSize(); ++i) {
                network.protocol->connectComponents(network.sources[i], network.destinations[i], network.types[i]);
            }
        }
    });
}
