// CDeleteHealing: the pipes that replace a deleted node's pipes, without widgets.
#pragma once

#include <vector>

class CDeleteHealing {
public:
    // Port kinds.
    static constexpr int InputPort = 0;
    static constexpr int PassPort = 1;
    static constexpr int FailPort = 2;

    // One end of a pipe of the deleted node: the port at the far end (an index the caller keeps),
    // that port's kind, and the kind recorded for it (the deleted node's output kind for a
    // downstream end, the input (0) for an upstream end).
    struct End {
        int port = 0;
        int portKind = 0;
        int recordedKind = 0;
    };
    // A pipe to make: from an upstream end's port to a downstream end's port.
    struct Pipe {
        int from = 0;
        int to = 0;
    };

    // A node is loose when one of its three port kinds is missing or carries no pipe.
    static bool IsLoose(const bool hasPort[3], const int pipeCount[3]);
    // Every source joined to every target of the same kind (pass to pass, fail to fail); a loose node
    // joins every source to every target.
    static std::vector<Pipe> Heal(bool loose, const std::vector<End>& upstream, const std::vector<End>& downstream);
};
