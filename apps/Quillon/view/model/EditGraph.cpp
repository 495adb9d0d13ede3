// CEditGraph: the components and pipes of a diagram that the edit plans work over.
#include "view/model/EditGraph.h"

#include "Xylem/ComponentIdentity.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/ProtocolUtils.h"

namespace {

// Holds a diagram as numbered components and pipes, with a list of pipe numbers for each port of
// each component. FromProtocol fills it in two passes, first the components and then the
// connections, because AddPipe needs both ends to exist. PipesAt and InputOrder read and replace
// the same port lists that AddPipe extends.
bool drainsTopDown(const kestrel::iPropertyCollection* parameters) {
    const kestrel::iProperty* order = parameters != nullptr ? parameters->find(VLT_ProcessingOrder) : nullptr;
    kestrel::WideString text;
    if (order != nullptr && !order->hasNullValue()) {
        order->getRawValue().getString(text);
    }
    return kestrel::compareNoCase(text.c_str(), VLT_DrainTopDown) == 0;
}

}  // namespace

int CEditGraph::Add(const Component& component) {
    m_components.push_back(component);
    // Grows together with the components, so that one number serves both lists.
    m_ports.emplace_back();
    return Size() - 1;
}

int CEditGraph::AddPipe(int from, int port, int to) {
    m_pipes.push_back({from, port, to});
    const int pipe = PipeCount() - 1;
    // The pipe is entered at both ends, under its output port at the source and under the input at
    // the target. Both numbers index the port lists unchecked and must come from Add.
    m_ports[static_cast<std::size_t>(from)].pipes[port].push_back(pipe);
    m_ports[static_cast<std::size_t>(to)].pipes[InputPort].push_back(pipe);
    return pipe;
}

void CEditGraph::InputOrder(int to, const std::vector<int>& pipes) {
    // Replaces the whole list, so the caller passes each pipe of this input again, in the new
    // order; the pipes themselves are not touched.
    m_ports[static_cast<std::size_t>(to)].pipes[InputPort] = pipes;
}

// Returns the live list, not a copy: a later AddPipe or InputOrder on that port shows through the
// reference.
const std::vector<int>& CEditGraph::PipesAt(int number, int port) const {
    return m_ports[static_cast<std::size_t>(number)].pipes[port];
}

CEditGraph CEditGraph::FromProtocol(const kestrel::iProtocolInfo& protocol) {
    CEditGraph graph;
    CProtocolUtils placement;
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = protocol.getComponents();
    std::vector<int> localIds;
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        const kestrel::iComponentInfo* member = members[i].get();
        Component component;
        component.guid = kestrel::GetComponentGuidProperty(member->getParameterValues());
        component.drainTopDown = drainsTopDown(member->getParameterValues());
        component.hasPort[InputPort] = CProtocolUtils::HasInputPort(member);
        component.hasPort[PassPort] = CProtocolUtils::HasPassPort(member);
        component.hasPort[FailPort] = CProtocolUtils::HasFailPort(member);
        placement.GetComponentPoint(member, component.x, component.y);
        graph.Add(component);
        // Pushed in step with Add, so the position of a local ID is also the component's number.
        // With IDs 12 and 40, a connection from 12 to 40 becomes a pipe from 0 to 1.
        localIds.push_back(member->getLocalID(false));
    }
    const auto numberOf = [&](int localId) {
        for (std::size_t i = 0; i < localIds.size(); ++i) {
            if (localIds[i] == localId) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    kestrel::Array<int> sources;
    kestrel::Array<int> destinations;
    kestrel::Array<unsigned int> types;
    protocol.getConnections(sources, destinations, types, 1);
    for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
        const int from = numberOf(sources[i]);
        const int to = numberOf(destinations[i]);
        // Type 2 is the fail port; all other types count as pass.
        const int port = types[i] == 2 ? FailPort : PassPort;
        // A connection with an end that is not among these members is dropped, as -1 would be no
        // valid index in AddPipe.
        if (from >= 0 && to >= 0) {
            graph.AddPipe(from, port, to);
        }
    }
    return graph;
}
