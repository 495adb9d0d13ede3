// Small conversions shared by the runner client's files: texts between UTF-16 and UTF-8, byte
// blocks and name/value pairs between the system's types and the message records of a call.
#pragma once

#include <cstddef>

#include "ClientSupport.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

struct soap;
class xsd__base64Binary;
class NameValuePairArray;
class StringArray;
class IntArray;
namespace kestrel {
struct iPropertyCollection;
}

namespace Farwire2::runner {

using Farwire2::utf8;
using Farwire2::wide;
// The status of a job whose server could not be reached.
inline constexpr int kUnreachable = 13;
// A block bound to the context holding a copy of the bytes (empty for none).
xsd__base64Binary bytesInContext(soap* context, const kestrel::Array<unsigned char>& bytes);
void copyBytes(const xsd__base64Binary& block, kestrel::Array<unsigned char>& out);
void copyStrings(const StringArray& items, kestrel::Array<kestrel::WideString>& out);
void copyIntegers(const IntArray& items, kestrel::Array<int>& out);
// Each pair becomes a property of its name holding a text array of its values, in order.
void definePairs(const NameValuePairArray* pairs, kestrel::iPropertyCollection& collection);
// Watches one attempt of a call whose request must not reach the server twice (a launch): whether
// any request bytes went out. A transport error after that may come from a server that has the
// request already, so settle turns it into an end of input, which the caller does not try again;
// a transport error before any byte went out (no connection) stays one and is tried again.
class SendWatch {
public:
    explicit SendWatch(soap* context);
    SendWatch(const SendWatch&) = delete;
    SendWatch& operator=(const SendWatch&) = delete;
    ~SendWatch();
    int settle(int result);

private:
    soap* m_context;
    int (*m_send)(soap*, const char*, std::size_t);
};

// A text array bound to the context holding the texts in order.
StringArray* stringsInContext(soap* context, const kestrel::Array<kestrel::WideString>& texts);

}  // namespace Farwire2::runner
