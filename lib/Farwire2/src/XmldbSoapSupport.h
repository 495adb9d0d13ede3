// What the files of CXmldbSoap share: text and byte conversions, the payload compressor and the
// component-information cache.
#pragma once

#include <cstdint>
#include <mutex>

#include "ClientSupport.h"
#include "RunnerSupport.h"
#include "Farwire2/XmldbSoap.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"
#include "zqcore/Compress.h"

namespace Farwire2::xmldb {

inline const char16_t* const kXmldbClass = u"CXmldbSoap";

using Farwire2::utf8;
using Farwire2::wide;

// The writable form the stubs take; the text lives as long as the narrow string.
inline char* arg(const kestrel::NarrowString& text) { return const_cast<char*>(text.c_str()); }

inline void copyTexts(const StringArray& items, kestrel::Array<kestrel::WideString>& out) {
    out.resize(0);
    for (int i = 0; i < items.__size; ++i) {
        out.add(wide(items.__ptr[i]));
    }
}

using runner::copyBytes;

// A fresh block in the context holding the bytes: request data is made anew for each attempt,
// because a retry replaces the context.
inline xsd__base64Binary* boundBytes(soap* context, const kestrel::Array<unsigned char>& bytes) {
    auto* block = soap_new_xsd__base64Binary(context);
    if (block == nullptr) {
        throw kestrel::Exception(u"soap_malloc failed");
    }
    block->soap = context;
    block->Resize(static_cast<int>(bytes.getSize()));
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        block->__ptr[i] = bytes[i];
    }
    return block;
}

using Farwire2::MadeByTag;

// The payloads of the "Zipped" operations travel in the compressor's gzip framing, the framing the
// protocol reader decompresses, so that compressed XML can be handed to it unchanged.
inline void compress(const kestrel::Array<unsigned char>& in, kestrel::Array<unsigned char>& out) {
    zqCompress(5, true, false).Compress(out, in);
}

inline void decompress(const kestrel::Array<unsigned char>& in, kestrel::Array<unsigned char>& out) {
    zqCompress(5, true, false).Decompress(out, in, -1);
}

// The readers of what the server sends, apart from the message layer's.
// The folder contents: Base64 text of UTF-8 bytes, compressed when asked so.
void decodeFolderContents(const char* text, bool compressed, kestrel::WideString& contents);
// The component XML in the form the caller asked for, whichever form travelled.
void receivedComponentXml(const xsd__base64Binary& data, bool zipped, bool wantedCompressed,
                          kestrel::Array<unsigned char>& xml);
// The "ComponentGUID" and "ProtocolVersion" pairs of a registration; others are ignored.
void readServerReturns(const NameValuePairArray& returns, kestrel::WideString& guid, int& protocolVersion);

}  // namespace Farwire2::xmldb

// The cache of component information by name (A-Z folded). It takes its own lock, held only for a
// lookup, an insertion or the emptying, never across a call, so that a read that resolves
// references on the same thread and calls from other threads cannot block one another. It has no
// bound: while caching is on, each name is read once.
struct CXmldbSoap::ComponentInfoCache {
    using Map = kestrel::HashMapNoCase<kestrel::WideString, kestrel::Ptr<kestrel::iComponentInfo>>;

    ComponentInfoCache() : entries(31) {}

    std::mutex lock;
    Map entries;
    bool enabled = false;
    // Counts the switch's changes, so that a read that began before a change is not stored after it.
    std::uint64_t generation = 0;
};
