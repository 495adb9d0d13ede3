// CExpatImpl: expat's callbacks routed to the virtual operations of the owning object.
#include "kestrel/ExpatImpl.h"

#include <expat.h>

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

const char* CExpatImpl::GetErrorText() const {
    if (m_parser == nullptr) {
        return "";
    }
    const XML_LChar* text = XML_ErrorString(XML_GetErrorCode(m_parser));
    return text != nullptr ? text : "";
}

// Stopping rather than aborting makes the current and every later ParseBuffer fail.
void CExpatImpl::Stop() {
    XML_StopParser(m_parser, XML_FALSE);
}

// An error must not unwind through expat's C frames: it ends here, recorded as caught, and the
// parse stops so that the read reports failure.
void CExpatImpl::StartElementHandler(void* self, const char* name, const char** attributes) {
    auto* owner = static_cast<CExpatImpl*>(self);
    if (!guardedCatch(u"CExpatImpl", u"StartElementHandler",
                      [&] { owner->OnStartElement(name, attributes); })) {
        owner->Stop();
    }
}

void CExpatImpl::EndElementHandler(void* self, const char* name) {
    auto* owner = static_cast<CExpatImpl*>(self);
    if (!guardedCatch(u"CExpatImpl", u"EndElementHandler", [&] { owner->OnEndElement(name); })) {
        owner->Stop();
    }
}

void CExpatImpl::CharacterDataHandler(void* self, const char* data, int length) {
    auto* owner = static_cast<CExpatImpl*>(self);
    if (!guardedCatch(u"CExpatImpl", u"CharacterDataHandler",
                      [&] { owner->OnCharacterData(data, length); })) {
        owner->Stop();
    }
}

}  // namespace kestrel
