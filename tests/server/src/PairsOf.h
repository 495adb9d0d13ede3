// Name/value pairs of a request as the stand-in keeps them.
#pragma once

#include <string>
#include <vector>

#include "StandIn/Scenario.h"
#include "soapH.h"

namespace standin {

inline Pairs pairsOf(const NameValuePairArray* items) {
    Pairs pairs;
    for (int i = 0; items != nullptr && items->__ptr != nullptr && i < items->__size; ++i) {
        const vlt__NameValuePair& pair = items->__ptr[i];
        std::vector<std::string> values;
        for (int v = 0; pair.values != nullptr && pair.values->__ptr != nullptr && v < pair.values->__size; ++v) {
            values.push_back(pair.values->__ptr[v] == nullptr ? std::string() : std::string(pair.values->__ptr[v]));
        }
        pairs.emplace_back(pair.name == nullptr ? std::string() : std::string(pair.name), values);
    }
    return pairs;
}

}  // namespace standin
