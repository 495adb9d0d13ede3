// kestrel::MetaDataFlags, the 32-bit word of metadata flag bits carried by properties, nodes and
// metadata objects.
#pragma once

#include <cstdint>

namespace kestrel {

// The data-node library gives most bits their meaning; kestrel's own helpers read only the named
// ones below.
class MetaDataFlags {
public:
    static constexpr std::uint32_t ReadOnly = 0x2;
    static constexpr std::uint32_t NodeValue = 0x8;
    // The value is a secret that is stored encrypted (password parameters).
    static constexpr std::uint32_t Encrypted = 0x20;
    static constexpr std::uint32_t NameUncounted = 0x40;
    static constexpr std::uint32_t HasEntries = 0x20000000;

    MetaDataFlags() = default;
    explicit MetaDataFlags(std::uint32_t word) : m_word(word) {}

    std::uint32_t getWord() const { return m_word; }
    void setWord(std::uint32_t word) { m_word = word; }
    bool isSet(std::uint32_t bits) const { return (m_word & bits) != 0; }
    void set(std::uint32_t bits) { m_word |= bits; }
    void clear(std::uint32_t bits) { m_word &= ~bits; }
    bool operator==(const MetaDataFlags& other) const { return m_word == other.m_word; }

private:
    std::uint32_t m_word = 0;
};

}  // namespace kestrel
