// Conversions of the runner client between the system's types and the message records of a call.
#include "RunnerSupport.h"

#include <cstring>

#include "Farwire2/SoapUtils.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"

namespace Farwire2::runner {

namespace {

// The attempt being watched on this thread (a wrapper runs one call at a time on its thread).
struct Watched {
    soap* context = nullptr;
    int (*send)(soap*, const char*, std::size_t) = nullptr;
    bool sent = false;
};
thread_local Watched watched;

int watchedSend(soap* context, const char* bytes, std::size_t length) {
    const int result = watched.send(context, bytes, length);
    if (result == SOAP_OK && length > 0) {
        watched.sent = true;
    }
    return result;
}

}  // namespace

SendWatch::SendWatch(soap* context) : m_context(context), m_send(context != nullptr ? context->fsend : nullptr) {
    watched = Watched{context, m_send, false};
    if (context != nullptr && m_send != nullptr) {
        context->fsend = &watchedSend;
    }
}

SendWatch::~SendWatch() {
    if (m_context != nullptr && m_send != nullptr) {
        m_context->fsend = m_send;
    }
    watched = Watched();
}

int SendWatch::settle(int result) {
    if (result == SOAP_TCP_ERROR && watched.sent && m_context != nullptr) {
        m_context->error = SOAP_EOF;
        return SOAP_EOF;
    }
    return result;
}

xsd__base64Binary bytesInContext(soap* context, const kestrel::Array<unsigned char>& bytes) {
    xsd__base64Binary block;
    block.soap = context;
    block.Resize(static_cast<int>(bytes.getSize()));
    if (bytes.getSize() > 0) {
        std::memcpy(block.__ptr, &bytes[0], bytes.getSize());
    }
    return block;
}

void copyBytes(const xsd__base64Binary& block, kestrel::Array<unsigned char>& out) {
    out.resize(0);
    if (block.__ptr != nullptr && block.__size > 0) {
        out.assign(block.__ptr, static_cast<std::uint32_t>(block.__size));
    }
}

void copyStrings(const StringArray& items, kestrel::Array<kestrel::WideString>& out) {
    out.resize(0);
    for (int i = 0; i < items.__size; ++i) {
        out.add(wide(items.__ptr[i]));
    }
}

void copyIntegers(const IntArray& items, kestrel::Array<int>& out) {
    out.resize(0);
    for (int i = 0; i < items.__size; ++i) {
        out.add(items.__ptr[i]);
    }
}

void definePairs(const NameValuePairArray* pairs, kestrel::iPropertyCollection& collection) {
    if (pairs == nullptr) {
        return;
    }
    for (int i = 0; i < pairs->__size; ++i) {
        const vlt__NameValuePair& pair = pairs->__ptr[i];
        kestrel::StringArrayValue values;
        if (pair.values != nullptr) {
            for (int j = 0; j < pair.values->__size; ++j) {
                values.add(wide(pair.values->__ptr[j]).c_str());
            }
        }
        collection.define(wide(pair.name).c_str(), values, 0);
    }
}

StringArray* stringsInContext(soap* context, const kestrel::Array<kestrel::WideString>& texts) {
    StringArray* items = soap_new_StringArray(context);
    if (items == nullptr) {
        throw kestrel::Exception(u"soap_malloc failed");
    }
    items->soap = context;
    items->Resize(static_cast<int>(texts.getSize()));
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        SoapUtils::CopyWideString(context, &items->__ptr[i], texts[i].c_str());
    }
    return items;
}

}  // namespace Farwire2::runner
