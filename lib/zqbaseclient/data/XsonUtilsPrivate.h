// What the writing and reading halves of the XSON value forms share: the catch-protocol context,
// texts as UTF-8 keys, the value classes named by the forms and the bound on nesting while reading.
#pragma once

#include <cstdint>
#include <string>

#include "kestrel/BaseString.h"
#include "kestrel/Value.h"
#include "kestrelCore/CatchProtocol.h"

namespace XSONUtils::detail {

inline constexpr const char16_t* kContext = u"XSONUtils";

// The body runs under the catch protocol with "XSONUtils" and the function's name.
template <class Body>
decltype(auto) guardedXSON(const char16_t* function, Body&& body) {
    return kestrel::guarded(kContext, function, static_cast<Body&&>(body));
}

// The prefix and suffix that a value class tag carries around its short name.
inline constexpr const char* kValueTagPrefix = "Veltrane.value.";
inline constexpr const char* kValueTagSuffix = "Value";
inline constexpr const char* kNodeTagPrefix = "Veltrane.data.";

// The UTF-8 form of wide text; a null text gives an empty one.
std::string toUTF8(const kestrel::WideString& text);
std::string toUTF8(const char16_t* text);
// Wide text from UTF-8 (a null text gives an empty one); malformed UTF-8 throws.
void fromUTF8(const char* text, kestrel::WideString& out);
// A text for an element's key or content that may be null.
inline const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }
// An array element's key: its position in decimal.
std::string indexKey(std::uint32_t index);

// A new value of the class the name gives, which must be a value class whose class object is
// already bound in this process: a name read from a document never loads a library, and any other
// name fails ("Class %hs not registered.", "Class %hs is not a value class.").
kestrel::Value* newValueOfClass(const char* className);

// The array class made for an untagged array whose first element has this kind, or null.
const char* arrayClassForElementType(int elementType);

// Documents may nest objects and arrays without end; deeper data than this is refused as it is
// read, so that a hostile document cannot exhaust the stack.
inline constexpr int kMaxNesting = 64;

// One level of nesting on this thread for as long as it lives; entering a level beyond kMaxNesting
// throws "XSON elements are nested deeper than %d levels".
class NestingLevel {
public:
    NestingLevel();
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    ~NestingLevel();
};

}  // namespace XSONUtils::detail
