#include "Farwire2/SoapUtils.h"

#include <cstring>

#include "kestrel/BaseString.h"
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

void CopyWideString(soap* context, char** slot, const char16_t* text) {
    kestrel::NarrowString utf8;
    kestrel::util::ConvertStringtoUTF8(text, utf8, -1, false);
    *slot = CopyString(context, utf8.c_str());
}

}  // namespace SoapUtils
