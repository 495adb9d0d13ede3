// CDeleteHealing: the pipes that replace a deleted node's pipes.
#include "view/model/DeleteHealing.h"

// Works out which pipes close the gap when a node is deleted. The result of IsLoose is meant for
// Heal, where it decides whether pass and fail must be kept apart.
bool CDeleteHealing::IsLoose(const bool hasPort[3], const int pipeCount[3]) {
    for (int kind = InputPort; kind <= FailPort; ++kind) {
        if (!hasPort[kind] || pipeCount[kind] == 0) {
            return true;
        }
    }
    return false;
}

std::vector<CDeleteHealing::Pipe> CDeleteHealing::Heal(bool loose, const std::vector<End>& upstream, const std::vector<End>& downstream) {
    std::vector<Pipe> pipes;
    for (const End& source : upstream) {
        for (const End& target : downstream) {
            // With pass source 4, fail source 5, pass target 8 and fail target 9, a strict node
            // gives 4-8 and 5-9; a loose one gives all four pairs.
            const bool kindsMatch = loose || source.portKind == target.recordedKind;
            if (kindsMatch && source.recordedKind == target.portKind) {
                pipes.push_back({source.port, target.port});
            }
        }
    }
    return pipes;
}
