// Name/value pairs of a request as the stand-in keeps them, and the stand-in's pairs as an answer.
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

// The pairs into an answer's array, made in the context.
inline void fillPairs(soap* context, const Pairs& pairs, NameValuePairArray& array) {
    array.__size = static_cast<int>(pairs.size());
    array.__ptr = soap_new_vlt__NameValuePair(context, array.__size);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        vlt__NameValuePair& pair = array.__ptr[i];
        pair.name = soap_strdup(context, pairs[i].first.c_str());
        pair.values = soap_new_StringArray(context);
        pair.values->__size = static_cast<int>(pairs[i].second.size());
        pair.values->__ptr = static_cast<char**>(soap_malloc(context, sizeof(char*) * (pairs[i].second.size() + 1)));
        for (std::size_t v = 0; v < pairs[i].second.size(); ++v) {
            pair.values->__ptr[v] = soap_strdup(context, pairs[i].second[v].c_str());
        }
    }
}

}  // namespace standin
