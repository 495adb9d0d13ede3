// CExpatImpl: expat's callbacks routed to the virtual operations of the owning object.
#include "kestrel/ExpatImpl.h"

#include <expat.h>

#include <cstring>
#include <type_traits>

#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

static_assert(std::is_same_v<XML_Char, char>, "the registry reads expat's UTF-8 text");

CExpatImpl::~CExpatImpl() {
    Destroy();
}

bool CExpatImpl::Create() {
    Destroy();
    m_parser = XML_ParserCreate(nullptr);
    if (m_parser == nullptr) {
        return false;
    }
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &CExpatImpl::StartElementHandler, &CExpatImpl::EndElementHandler);
    XML_SetCharacterDataHandler(m_parser, &CExpatImpl::CharacterDataHandler);
    return true;
}

void CExpatImpl::Destroy() {
    if (m_parser != nullptr) {
        XML_ParserFree(m_parser);
        m_parser = nullptr;
    }
}

void* CExpatImpl::GetBuffer(int size) {
    return m_parser != nullptr ? XML_GetBuffer(m_parser, size) : nullptr;
}

bool CExpatImpl::ParseBuffer(int length, bool isFinal) {
    return m_parser != nullptr && XML_ParseBuffer(m_parser, length, isFinal ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
}

bool CExpatImpl::Parse(const char* buffer, int length, bool isFinal) {
    if (m_parser == nullptr) {
        return false;
    }
    if (length < 0) {
        length = buffer != nullptr ? static_cast<int>(std::strlen(buffer)) : 0;
    }
    return XML_Parse(m_parser, buffer, length, isFinal ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
}

int CExpatImpl::GetErrorCode() const {
    return m_parser != nullptr ? static_cast<int>(XML_GetErrorCode(m_parser)) : 0;
}

const char* CExpatImpl::GetErrorString() const {
    const XML_LChar* text = m_parser != nullptr ? XML_ErrorString(XML_GetErrorCode(m_parser)) : nullptr;
    return text != nullptr ? text : "";
}

long CExpatImpl::GetCurrentLineNumber() const {
    return m_parser != nullptr ? static_cast<long>(XML_GetCurrentLineNumber(m_parser)) : 0;
}

long CExpatImpl::GetCurrentColumnNumber() const {
    return m_parser != nullptr ? static_cast<long>(XML_GetCurrentColumnNumber(m_parser)) : 0;
}

long CExpatImpl::GetCurrentByteIndex() const {
    return m_parser != nullptr ? static_cast<long>(XML_GetCurrentByteIndex(m_parser)) : 0;
}

// Stopping rather than aborting makes the current and every later ParseBuffer fail.
void CExpatImpl::Stop() {
    XML_StopParser(m_parser, XML_FALSE);
}

// An error must not unwind through expat's C frames: it ends here, recorded as caught, and the
// parse stops so that the read reports failure. Recording it may fail in turn (no memory for the
// log line); that failure ends here too.
template <class Body>
void CExpatImpl::Deliver(void* self, const char16_t* callback, Body&& body) {
    auto* owner = static_cast<CExpatImpl*>(self);
    bool delivered = false;
    try {
        delivered = guardedCatch(u"CExpatImpl", callback, body);
    } catch (...) {
    }
    if (!delivered) {
        owner->Stop();
    }
}

void CExpatImpl::StartElementHandler(void* self, const char* name, const char** attributes) {
    Deliver(self, u"StartElementHandler",
            [&] { static_cast<CExpatImpl*>(self)->OnStartElement(name, attributes); });
}

void CExpatImpl::EndElementHandler(void* self, const char* name) {
    Deliver(self, u"EndElementHandler", [&] { static_cast<CExpatImpl*>(self)->OnEndElement(name); });
}

void CExpatImpl::CharacterDataHandler(void* self, const char* data, int length) {
    Deliver(self, u"CharacterDataHandler",
            [&] { static_cast<CExpatImpl*>(self)->OnCharacterData(data, length); });
}

}  // namespace kestrel
