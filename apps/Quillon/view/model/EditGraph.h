// CEditGraph: the components and pipes of a diagram that the collapse, uncollapse and paste plans
// work over, numbered as the caller lists its nodes, without widgets.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iProtocolInfo;
}  // namespace kestrel

class CEditGraph {
public:
    // Port kinds.
    static constexpr int InputPort = 0;
    static constexpr int PassPort = 1;
    static constexpr int FailPort = 2;

    struct Component {
        kestrel::WideString guid;
        bool drainTopDown = false;
        bool hasPort[3] = {false, false, false};
        // Top-left; y grows upwards.
        int x = 0;
        int y = 0;
        // As drawn; a protocol holds no widths, there it is 0.
        int width = 0;
    };
    // From a pass or fail port of one component to the input of another.
    struct Pipe {
        int from = 0;
        int port = PassPort;
        int to = 0;
    };

    int Add(const Component& component);
    // Pipes are listed in the order of their output port; AddPipe also lists the pipe last at the
    // input of its target, InputOrder lists a target's pipes again in the order its input holds them.
    int AddPipe(int from, int port, int to);
    void InputOrder(int to, const std::vector<int>& pipes);

    // The members of the protocol in list order, their pipes in the protocol's order.
    static CEditGraph FromProtocol(const kestrel::iProtocolInfo& protocol);

    int Size() const { return static_cast<int>(m_components.size()); }
    const Component& At(int number) const { return m_components[static_cast<std::size_t>(number)]; }
    const Pipe& PipeAt(int pipe) const { return m_pipes[static_cast<std::size_t>(pipe)]; }
    int PipeCount() const { return static_cast<int>(m_pipes.size()); }
    // Pipe numbers at a port: those into the input, in its order, or those out of a pass or fail port.
    const std::vector<int>& PipesAt(int number, int port) const;

private:
    struct Ports {
        std::vector<int> pipes[3];
    };
    std::vector<Component> m_components;
    std::vector<Ports> m_ports;
    std::vector<Pipe> m_pipes;
};
