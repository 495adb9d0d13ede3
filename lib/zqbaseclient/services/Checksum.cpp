// zqChecksum: the running string checksum, its generator, tables and fold.
#include "zqbaseclient/Checksum.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

// Fixed for all time: a checksum is only comparable with one made from the same values.
constexpr std::uint32_t kSeed1 = 0x9E3779B9u;
constexpr std::uint32_t kSeed2 = 0x7F4A7C15u;
constexpr std::uint32_t kSeed3 = 0x85EBCA6Bu;
constexpr unsigned kCounterStart = 0x5A;
constexpr std::uint32_t kWeights[3] = {3, 5, 7};
constexpr unsigned kAddend = 0x3D;

using Table = std::array<unsigned char, 256>;

struct Generator {
    std::uint32_t g1 = kSeed1;
    std::uint32_t g2 = kSeed2;
    std::uint32_t g3 = kSeed3;

    std::uint32_t next() {
        const std::uint32_t out = (g1 + g2) ^ g3;
        g1 = g2;
        g2 = out;
        return out;
    }
};

// Entry k is the position whose draw is the k-th smallest.
Table drawTable(Generator& generator) {
    std::array<std::uint32_t, 256> draws;
    for (std::uint32_t& d : draws) {
        d = generator.next();
    }
    std::array<int, 256> positions;
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) { return draws[a] < draws[b]; });
    Table table;
    for (int k = 0; k < 256; ++k) {
        table[k] = static_cast<unsigned char>(positions[k]);
    }
    return table;
}

}  // namespace

struct zqChecksumState {
    Table t0;
    Table t1;
    Table t2;
    std::uint32_t sum = 0;
    unsigned counter = kCounterStart;
    std::vector<unsigned char> bytes;

    zqChecksumState() {
        Generator generator;
        t0 = drawTable(generator);
        t1 = drawTable(generator);
        t2 = drawTable(generator);
    }
};

zqChecksum::zqChecksum() : m_state(std::make_unique<zqChecksumState>()) {}

zqChecksum::zqChecksum(const zqChecksum& other)
    : m_state(other.m_state ? std::make_unique<zqChecksumState>(*other.m_state) : nullptr),
      m_checksum(other.m_checksum) {}

zqChecksum& zqChecksum::operator=(const zqChecksum& other) {
    if (this != &other) {
        m_state = other.m_state ? std::make_unique<zqChecksumState>(*other.m_state) : nullptr;
        m_checksum = other.m_checksum;
    }
    return *this;
}

zqChecksum::~zqChecksum() = default;

zqChecksumState& zqChecksum::state() {
    if (!m_state) {
        m_state = std::make_unique<zqChecksumState>();
    }
    return *m_state;
}

void zqChecksum::AddString(const char16_t* text) {
    zqChecksumState& s = state();
    std::vector<unsigned char> chunk;
    for (std::size_t i = 0; text != nullptr && text[i] != 0; ++i) {
        chunk.push_back(s.t1[text[i] & 0xFF]);
        s.sum += static_cast<std::uint32_t>(text[i]) * kWeights[i % 3];
    }
    s.counter = (s.counter + 1) & 0xFF;
    chunk.push_back(s.t0[s.counter]);
    // A zero byte ends the chunk early.
    const auto end = std::find(chunk.begin(), chunk.end(), 0);
    s.bytes.insert(s.bytes.end(), chunk.begin(), end);
}

const char16_t* zqChecksum::GetChecksum() {
    const zqChecksumState& s = state();
    const std::size_t m = s.bytes.size();
    unsigned h = s.sum & 0xFF;
    m_checksum = u"";
    for (std::size_t i = 0; i < 16; ++i) {
        h = s.t2[h];
        for (std::size_t k = 0; i + 16 * k < m; ++k) {
            h = static_cast<unsigned>(((h + kAddend + s.bytes[i + 16 * k] - k) * (k + 1)) & 0xFF);
        }
        kestrel::WideString digits;
        digits.format(u"%02x", h);
        m_checksum += digits;
    }
    return m_checksum.c_str();
}

void zqChecksum::Reset() {
    m_state = std::make_unique<zqChecksumState>();
    m_checksum = u"";
}
