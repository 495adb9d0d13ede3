// zqChecksum: an order-sensitive checksum of a sequence of texts, the same in every process.
#pragma once

#include <memory>

#include "kestrel/BaseString.h"

struct zqChecksumState;

// Texts are folded in the order added through three permutation tables drawn from fixed seeds;
// the checksum is 32 lower-case hexadecimal digits. Not a cryptographic digest: it tells sequences
// apart, it does not resist someone making two sequences agree.
class zqChecksum {
public:
    zqChecksum();
    zqChecksum(const zqChecksum& other);
    zqChecksum& operator=(const zqChecksum& other);
    ~zqChecksum();

    void AddString(const char16_t* text);
    // The checksum of all texts added so far, kept until the next call; adding may go on after it.
    const char16_t* GetChecksum();
    // Back to the state of a new object.
    void Reset();

private:
    zqChecksumState& state();

    std::unique_ptr<zqChecksumState> m_state;
    kestrel::WideString m_checksum;
};
