#include "Farwire2/SoapUtils.h"

#include <cstdint>
#include <cstring>

#include "kestrelCore/AllocBase.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"

namespace SoapUtils {

const char* const kAllocationFailed = "soap_malloc failed";

void* Allocate(soap* context, std::size_t size) {
    if (context == nullptr) {
        void* block = kestrel::AllocBase::_alloc(size);
        if (block == nullptr) {
            throw kestrel::Exception(kestrel::PlainText(kAllocationFailed));
        }
        return block;
    }
    // The runtime's allocator cannot be failed from outside; the failure-path tests reach it
    // through the same switch as every other allocation. The block belongs to the context, which
    // gives it back when it is cleaned, so the switch does not count it as outstanding.
    if (kestrel::AllocFailure::allocationFails()) {
        throw kestrel::Exception(kestrel::PlainText(kAllocationFailed));
    }
    kestrel::AllocFailure::blockFreed();
    void* block = soap_malloc(context, size == 0 ? 1 : size);
    if (block == nullptr) {
        throw kestrel::Exception(kestrel::PlainText(kAllocationFailed));
    }
    return block;
}

char* CopyString(soap* context, const char* text) {
    const std::size_t length = text == nullptr ? 0 : std::strlen(text);
    char* copy = static_cast<char*>(Allocate(context, length + 1));
    if (length != 0) {
        std::memcpy(copy, text, length);
    }
    copy[length] = '\0';
    return copy;
}

char* CopyStringIfAny(soap* context, const char* text) {
    return text == nullptr ? nullptr : CopyString(context, text);
}

namespace {

// The code point that starts at text[*at], which then moves past it; a lone surrogate is '?', as in
// every other UTF-16 to UTF-8 conversion of the system.
std::uint32_t nextCodePoint(const char16_t* text, std::size_t* at) {
    const std::uint32_t unit = text[(*at)++];
    if (unit >= 0xD800 && unit <= 0xDBFF && text[*at] >= 0xDC00 && text[*at] <= 0xDFFF) {
        return 0x10000 + ((unit - 0xD800) << 10) + (text[(*at)++] - 0xDC00);
    }
    return unit >= 0xD800 && unit <= 0xDFFF ? '?' : unit;
}

}  // namespace

// Encoded straight into the context's block: the only allocation is the one that fails as
// "soap_malloc failed".
void CopyWideString(soap* context, char** slot, const char16_t* text) {
    std::size_t length = 0;
    unsigned char bytes[6];
    for (std::size_t at = 0; text != nullptr && text[at] != 0;) {
        length += kestrel::util::ConvertUCStoUTF8(nextCodePoint(text, &at), bytes, sizeof bytes);
    }
    char* copy = static_cast<char*>(Allocate(context, length + 1));
    std::size_t written = 0;
    for (std::size_t at = 0; text != nullptr && text[at] != 0;) {
        written += kestrel::util::ConvertUCStoUTF8(nextCodePoint(text, &at),
                                                   reinterpret_cast<unsigned char*>(copy) + written, length - written);
    }
    copy[written] = '\0';
    *slot = copy;
}

}  // namespace SoapUtils
