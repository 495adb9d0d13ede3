// tokenSet: the constant token sets of the KestrelScript parsers, built once when the library loads.
#pragma once

#include <antlr/BitSet.hpp>

#include <initializer_list>

// A token set of the parser runtime from lists of token numbers, through a table of 32-bit words
// (bit n set: token n is a member), the form the runtime builds its sets from.
inline antlr::BitSet tokenSet(std::initializer_list<std::initializer_list<int>> parts) {
    unsigned long words[3] = {0, 0, 0};
    for (const auto& part : parts) {
        for (const int token : part) {
            words[token / 32] |= 1UL << (token % 32);
        }
    }
    return antlr::BitSet(words, 3);
}
