// ScriptTokenSet: the constant token sets of the KestrelScript parsers, built once when the library loads.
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

// A constant token set of the parsers: membership is answered here from the same words, without a
// call into the runtime for every look; the runtime's form is what recovery skips to.
class ScriptTokenSet {
public:
    explicit ScriptTokenSet(std::initializer_list<std::initializer_list<int>> parts) : m_runtime(tokenSet(parts)) {
        for (const auto& part : parts) {
            for (const int token : part) {
                m_words[token / 32] |= 1UL << (token % 32);
            }
        }
    }

    // As the runtime's member: the tokens 0 to 95 that were listed.
    bool member(int token) const {
        const auto t = static_cast<unsigned int>(token);
        return t < 96 && ((m_words[t / 32] >> (t % 32)) & 1UL) != 0;
    }
    operator const antlr::BitSet&() const { return m_runtime; }

private:
    unsigned long m_words[3] = {0, 0, 0};
    antlr::BitSet m_runtime;
};
