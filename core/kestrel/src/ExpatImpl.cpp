// CExpatImpl: expat's callbacks routed to the virtual operations of the owning object.
#include "kestrel/ExpatImpl.h"

#include <cstring>
#include <type_traits>

#include "kestrel/Guid.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

// Wraps one expat parser and turns its C callbacks into virtual calls on the object that owns it.
// Create makes the parser, Attach ties the object to it, and the Enable switches then choose which
// callbacks expat is given; with no parser the switches do nothing. Text goes in through Parse, or
// through GetBuffer followed by ParseBuffer or ParseBlock. While it is parsed, expat runs the
// static handlers, which recover the object and go through Deliver to the On operations. An
// exception in one of those stops the parser, so the running parse call returns false.
static_assert(std::is_same_v<XML_Char, char>, "the system reads expat's UTF-8 text");

namespace {

// Folds an empty text into null, because expat tells the two apart. A null encoding lets the
// document name its own, and a null separator leaves namespace processing off, while even an empty
// separator would turn it on.
const char* orNull(const char* text) { return text != nullptr && text[0] != 0 ? text : nullptr; }

}  // namespace

// The salt is drawn once, at the first call, and every parser of the process then shares it. The
// function-local static makes that first draw happen once even when several threads arrive
// together.
unsigned long expatHashSalt() {
    static const unsigned long salt = [] {
        unsigned long drawn = 0;
        try {
            util::fillRandomBytes(&drawn, sizeof drawn);
        } catch (...) {
            // A fill that failed part-way may have left some bytes behind, so the number is set
            // back to 0. Expat takes a salt of 0 as none given and makes its own when parsing
            // starts.
            drawn = 0;
        }
        return drawn;
    }();
    return salt;
}

CExpatImpl::~CExpatImpl() { Destroy(); }

// May be called again on the same object: the earlier parser goes first, along with the handlers
// enabled on it. After a failure the object has no parser. An encoding name that expat does not
// know is not noticed here but makes the parse fail later.
bool CExpatImpl::Create(const char* encoding, const char* separator) {
    Destroy();
    const char* namespaceSeparator = orNull(separator);
    m_parser = XML_ParserCreate_MM(orNull(encoding), nullptr, namespaceSeparator);
    if (m_parser == nullptr) {
        return false;
    }
    Attach();
    return true;
}

// Clearing the pointer makes a second call, or the destructor after it, do nothing. It must not be
// called from inside a callback, since expat's own frames are still using the parser then.
void CExpatImpl::Destroy() {
    if (m_parser != nullptr) {
        XML_ParserFree(m_parser);
        m_parser = nullptr;
    }
}

// Makes the same parser ready for another document. Expat keeps the namespace setting from Create
// but forgets the encoding given there, the user data, the salt and the handlers, except the one
// for unknown encodings. Handlers therefore have to be enabled again, which an override of
// OnPostCreate can do.
bool CExpatImpl::Reset() {
    if (m_parser == nullptr || XML_ParserReset(m_parser, nullptr) != XML_TRUE) {
        return false;
    }
    Attach();
    return true;
}

void CExpatImpl::Attach() {
    // The salt has to be in place before the first byte is parsed, as expat refuses it once
    // parsing has begun.
    XML_SetHashSalt(m_parser, expatHashSalt());
    // Expat still holds null user data at this point. An override may enable handlers here, but
    // parsing from it would hand them a null object.
    OnPostCreate();
    XML_SetUserData(m_parser, this);
    // The external-entity callback is handed this argument instead of the user data.
    XML_SetExternalEntityRefHandlerArg(m_parser, this);
}

// Runs after each successful Create and Reset, so handlers enabled in an override come back after
// a reset, which a single call after Create would not achieve.
void CExpatImpl::OnPostCreate() {}

bool CExpatImpl::Parse(const char* buffer, int length, bool isFinal) {
    if (m_parser == nullptr) {
        return false;
    }
    // A negative length means the text is measured up to its terminator, so Parse("<a/>", -1,
    // true) passes 4 bytes. With a null buffer it becomes 0, which together with isFinal ends a
    // document whose bytes have all been given already.
    if (length < 0) {
        length = buffer != nullptr ? static_cast<int>(std::strlen(buffer)) : 0;
    }
    return XML_Parse(m_parser, buffer, length, isFinal ? XML_TRUE : XML_FALSE) != XML_STATUS_ERROR;
}

// Parses bytes the caller has written into the memory from GetBuffer, so a GetBuffer call for at
// least this length has to come first. It saves the copy that Parse makes expat do.
bool CExpatImpl::ParseBuffer(int length, bool isFinal) {
    return m_parser != nullptr && XML_ParseBuffer(m_parser, length, isFinal ? XML_TRUE : XML_FALSE) != XML_STATUS_ERROR;
}

bool CExpatImpl::ParseBlock(ExpatBlocks& blocks, int length, bool isFinal) {
    if (!ParseBuffer(length, isFinal)) {
        return false;
    }
    // Only a step that succeeded and is not the last is reported to blocks, with the bytes just
    // fed and the position expat has reached. After a failure blocks is left as it was.
    if (!isFinal) {
        blocks.stepped(length, XML_GetCurrentByteIndex(m_parser));
    }
    return true;
}

// The memory belongs to the parser and lasts only until the next parse call, so ask again before
// each ParseBuffer. Null can mean either no parser or that expat could not provide the room.
void* CExpatImpl::GetBuffer(int length) { return m_parser != nullptr ? XML_GetBuffer(m_parser, length) : nullptr; }

// ---- Switches

void CExpatImpl::EnableElementHandler(bool enable) {
    EnableStartElementHandler(enable);
    EnableEndElementHandler(enable);
}

// Disabling hands expat a null handler, so the event never reaches Deliver; if the default handler
// is on, it receives that markup instead. The other switches work the same way.
void CExpatImpl::EnableStartElementHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetStartElementHandler(m_parser, enable ? &CExpatImpl::StartElementHandler : nullptr);
    }
}

void CExpatImpl::EnableEndElementHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetEndElementHandler(m_parser, enable ? &CExpatImpl::EndElementHandler : nullptr);
    }
}

void CExpatImpl::EnableCharacterDataHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetCharacterDataHandler(m_parser, enable ? &CExpatImpl::CharacterDataHandler : nullptr);
    }
}

void CExpatImpl::EnableProcessingInstructionHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetProcessingInstructionHandler(m_parser, enable ? &CExpatImpl::ProcessingInstructionHandler : nullptr);
    }
}

void CExpatImpl::EnableCommentHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetCommentHandler(m_parser, enable ? &CExpatImpl::CommentHandler : nullptr);
    }
}

void CExpatImpl::EnableCdataSectionHandler(bool enable) {
    EnableStartCdataSectionHandler(enable);
    EnableEndCdataSectionHandler(enable);
}

void CExpatImpl::EnableStartCdataSectionHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetStartCdataSectionHandler(m_parser, enable ? &CExpatImpl::StartCdataSectionHandler : nullptr);
    }
}

void CExpatImpl::EnableEndCdataSectionHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetEndCdataSectionHandler(m_parser, enable ? &CExpatImpl::EndCdataSectionHandler : nullptr);
    }
}

// Expat has a single default handler, so the latest call decides both the handler and the
// expansion. With expand, references to internal entities are still replaced by their text;
// without it they go to the default handler unexpanded.
void CExpatImpl::EnableDefaultHandler(bool enable, bool expand) {
    if (m_parser == nullptr) {
        return;
    }
    XML_DefaultHandler handler = enable ? &CExpatImpl::DefaultHandler : nullptr;
    if (expand) {
        XML_SetDefaultHandlerExpand(m_parser, handler);
    } else {
        XML_SetDefaultHandler(m_parser, handler);
    }
}

// With this off, expat passes over references to external entities. With it on, the parse fails at
// the first one unless OnExternalEntityRef is overridden to return true.
void CExpatImpl::EnableExternalEntityRefHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetExternalEntityRefHandler(m_parser, enable ? &CExpatImpl::ExternalEntityRefHandler : nullptr);
    }
}

// Expat gives this callback an argument of its own instead of the user data, so the object is
// passed here and not by Attach. The handler also survives Reset, unlike the others.
void CExpatImpl::EnableUnknownEncodingHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetUnknownEncodingHandler(m_parser, enable ? &CExpatImpl::UnknownEncodingHandler : nullptr,
                                      enable ? this : nullptr);
    }
}

void CExpatImpl::EnableNamespaceDeclHandler(bool enable) {
    EnableStartNamespaceDeclHandler(enable);
    EnableEndNamespaceDeclHandler(enable);
}

// Expat reports namespace declarations only when it processes namespaces, so this has no effect
// unless Create was given a separator.
void CExpatImpl::EnableStartNamespaceDeclHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetStartNamespaceDeclHandler(m_parser, enable ? &CExpatImpl::StartNamespaceDeclHandler : nullptr);
    }
}

void CExpatImpl::EnableEndNamespaceDeclHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetEndNamespaceDeclHandler(m_parser, enable ? &CExpatImpl::EndNamespaceDeclHandler : nullptr);
    }
}

void CExpatImpl::EnableXmlDeclHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetXmlDeclHandler(m_parser, enable ? &CExpatImpl::XmlDeclHandler : nullptr);
    }
}

void CExpatImpl::EnableDoctypeDeclHandler(bool enable) {
    EnableStartDoctypeDeclHandler(enable);
    EnableEndDoctypeDeclHandler(enable);
}

void CExpatImpl::EnableStartDoctypeDeclHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetStartDoctypeDeclHandler(m_parser, enable ? &CExpatImpl::StartDoctypeDeclHandler : nullptr);
    }
}

void CExpatImpl::EnableEndDoctypeDeclHandler(bool enable) {
    if (m_parser != nullptr) {
        XML_SetEndDoctypeDeclHandler(m_parser, enable ? &CExpatImpl::EndDoctypeDeclHandler : nullptr);
    }
}

// ---- Where the parse stands

XML_Error CExpatImpl::GetErrorCode() const { return m_parser != nullptr ? XML_GetErrorCode(m_parser) : XML_ERROR_NONE; }

const char* CExpatImpl::GetErrorString() const { return GetErrorString(GetErrorCode()); }

// Expat has no text for XML_ERROR_NONE and returns null for it; the empty text stands in, so a
// caller can print the result without a test. This is also what the member without arguments gives
// when there is no parser.
const char* CExpatImpl::GetErrorString(XML_Error code) {
    const XML_LChar* text = XML_ErrorString(code);
    return text != nullptr ? text : "";
}

const char* CExpatImpl::GetExpatVersion() { return XML_ExpatVersion(); }

// Expat counts lines from 1, so 0 can only mean that there is no parser. After a failed parse this
// is the line of the error.
int CExpatImpl::GetCurrentLineNumber() const {
    return m_parser != nullptr ? static_cast<int>(XML_GetCurrentLineNumber(m_parser)) : 0;
}

// Columns count from 0, so unlike the line number a 0 here does not tell a missing parser from the
// start of a line.
int CExpatImpl::GetCurrentColumnNumber() const {
    return m_parser != nullptr ? static_cast<int>(XML_GetCurrentColumnNumber(m_parser)) : 0;
}

// Expat answers -1 when it has no current position, for example before anything was parsed; 0
// stands for the first byte or for no parser.
int CExpatImpl::GetCurrentByteIndex() const {
    return m_parser != nullptr ? static_cast<int>(XML_GetCurrentByteIndex(m_parser)) : 0;
}

int CExpatImpl::GetCurrentByteCount() const { return m_parser != nullptr ? XML_GetCurrentByteCount(m_parser) : 0; }

// Gives expat's own buffer around the current event: offset is where the event starts in it and
// size is how many bytes it holds. The bytes are not terminated and are only good during the
// callback. Either output may be null, and both become 0 when there is no context.
const char* CExpatImpl::GetInputContext(int* offset, int* size) const {
    int at = 0;
    int length = 0;
    const char* context = m_parser != nullptr ? XML_GetInputContext(m_parser, &at, &length) : nullptr;
    if (offset != nullptr) {
        *offset = context != nullptr ? at : 0;
    }
    if (size != nullptr) {
        *size = context != nullptr ? length : 0;
    }
    return context;
}

// Stopping rather than suspending makes the current and every later Parse fail.
void CExpatImpl::Stop() {
    if (m_parser != nullptr) {
        // Expat may still deliver a callback that is already due, such as the end of an empty
        // element stopped at its start, so an override can run once more after a failure.
        XML_StopParser(m_parser, XML_FALSE);
    }
}

// ---- The callbacks' defaults

void CExpatImpl::OnStartElement(const char*, const char**) {}
void CExpatImpl::OnEndElement(const char*) {}
void CExpatImpl::OnCharacterData(const char*, int) {}
void CExpatImpl::OnProcessingInstruction(const char*, const char*) {}
void CExpatImpl::OnComment(const char*) {}
void CExpatImpl::OnStartCdataSection() {}
void CExpatImpl::OnEndCdataSection() {}
void CExpatImpl::OnDefault(const char*, int) {}
// Returning false tells expat that the entity could not be handled, which ends the parse with an
// error.
bool CExpatImpl::OnExternalEntityRef(const char*, const char*, const char*, const char*) { return false; }
// Returning false leaves the encoding unknown, and expat then fails the parse.
bool CExpatImpl::OnUnknownEncoding(const char*, XML_Encoding*) { return false; }
void CExpatImpl::OnStartNamespaceDecl(const char*, const char*) {}
void CExpatImpl::OnEndNamespaceDecl(const char*) {}
void CExpatImpl::OnXmlDecl(const char*, const char*, bool) {}
void CExpatImpl::OnStartDoctypeDecl(const char*, const char*, const char*, bool) {}
void CExpatImpl::OnEndDoctypeDecl() {}

// ---- From expat to the owner

// An error must not unwind through expat's C frames: it ends here, recorded as caught, and the
// parse stops so that the read reports failure. Recording it may fail in turn (no memory for the
// log line); that failure ends here too.
template <class Body>
bool CExpatImpl::Deliver(void* self, const char16_t* callback, Body&& body) {
    // The cast is right only because the pointer registered with expat was a CExpatImpl pointer.
    // Registering a pointer to a derived class could shift the address.
    auto* owner = static_cast<CExpatImpl*>(self);
    // Stays false when guardedCatch itself throws, so that path stops the parser as well.
    bool delivered = false;
    try {
        delivered = guardedCatch(u"CExpatImpl", callback, body);
    } catch (...) {
    }
    if (!delivered) {
        owner->Stop();
    }
    return delivered;
}

// The attributes alternate name and value and end with a null: x="1" y="2" arrives as x, 1, y, 2,
// null. The pointers belong to expat and hold only during the call, so an override must copy what
// it keeps.
void CExpatImpl::StartElementHandler(void* self, const XML_Char* name, const XML_Char** attributes) {
    Deliver(self, u"StartElementHandler", [&] { static_cast<CExpatImpl*>(self)->OnStartElement(name, attributes); });
}

void CExpatImpl::EndElementHandler(void* self, const XML_Char* name) {
    Deliver(self, u"EndElementHandler", [&] { static_cast<CExpatImpl*>(self)->OnEndElement(name); });
}

// The data is not terminated; length counts its bytes. Expat may split one run of text over
// several calls, for example at a line end or between two Parse calls, so an override has to
// gather the pieces.
void CExpatImpl::CharacterDataHandler(void* self, const XML_Char* data, int length) {
    Deliver(self, u"CharacterDataHandler", [&] { static_cast<CExpatImpl*>(self)->OnCharacterData(data, length); });
}

void CExpatImpl::ProcessingInstructionHandler(void* self, const XML_Char* target, const XML_Char* data) {
    Deliver(self, u"ProcessingInstructionHandler",
            [&] { static_cast<CExpatImpl*>(self)->OnProcessingInstruction(target, data); });
}

void CExpatImpl::CommentHandler(void* self, const XML_Char* data) {
    Deliver(self, u"CommentHandler", [&] { static_cast<CExpatImpl*>(self)->OnComment(data); });
}

void CExpatImpl::StartCdataSectionHandler(void* self) {
    Deliver(self, u"StartCdataSectionHandler", [&] { static_cast<CExpatImpl*>(self)->OnStartCdataSection(); });
}

void CExpatImpl::EndCdataSectionHandler(void* self) {
    Deliver(self, u"EndCdataSectionHandler", [&] { static_cast<CExpatImpl*>(self)->OnEndCdataSection(); });
}

void CExpatImpl::DefaultHandler(void* self, const XML_Char* data, int length) {
    Deliver(self, u"DefaultHandler", [&] { static_cast<CExpatImpl*>(self)->OnDefault(data, length); });
}

// Reached through the handler argument, which Attach made this object.
int CExpatImpl::ExternalEntityRefHandler(XML_Parser parser, const XML_Char* context, const XML_Char* base,
                                         const XML_Char* systemID, const XML_Char* publicID) {
    void* self = static_cast<void*>(parser);
    bool handled = false;
    const bool delivered = Deliver(self, u"ExternalEntityRefHandler", [&] {
        handled = static_cast<CExpatImpl*>(self)->OnExternalEntityRef(context, base, systemID, publicID);
    });
    // An exception and a refusal both become 0, and expat then fails the parse with its
    // external-entity error.
    return delivered && handled ? 1 : 0;
}

// Expat asks only about encodings it does not support itself. To accept one, the override has to
// fill info before it returns true.
int CExpatImpl::UnknownEncodingHandler(void* self, const XML_Char* name, XML_Encoding* info) {
    bool handled = false;
    const bool delivered = Deliver(self, u"UnknownEncodingHandler",
                                   [&] { handled = static_cast<CExpatImpl*>(self)->OnUnknownEncoding(name, info); });
    return delivered && handled ? 1 : 0;
}

// The prefix is null for a declaration of the default namespace, and the uri is null where
// xmlns="" takes it away again.
void CExpatImpl::StartNamespaceDeclHandler(void* self, const XML_Char* prefix, const XML_Char* uri) {
    Deliver(self, u"StartNamespaceDeclHandler",
            [&] { static_cast<CExpatImpl*>(self)->OnStartNamespaceDecl(prefix, uri); });
}

void CExpatImpl::EndNamespaceDeclHandler(void* self, const XML_Char* prefix) {
    Deliver(self, u"EndNamespaceDeclHandler", [&] { static_cast<CExpatImpl*>(self)->OnEndNamespaceDecl(prefix); });
}

void CExpatImpl::XmlDeclHandler(void* self, const XML_Char* version, const XML_Char* encoding, int standalone) {
    Deliver(self, u"XmlDeclHandler",
            [&] { static_cast<CExpatImpl*>(self)->OnXmlDecl(version, encoding, standalone != 0); });
}

// Comes before the declarations of the document type are read. The two identifiers are null where
// the document gives none.
void CExpatImpl::StartDoctypeDeclHandler(void* self, const XML_Char* doctypeName, const XML_Char* systemID,
                                         const XML_Char* publicID, int hasInternalSubset) {
    Deliver(self, u"StartDoctypeDeclHandler", [&] {
        static_cast<CExpatImpl*>(self)->OnStartDoctypeDecl(doctypeName, systemID, publicID, hasInternalSubset != 0);
    });
}

void CExpatImpl::EndDoctypeDeclHandler(void* self) {
    Deliver(self, u"EndDoctypeDeclHandler", [&] { static_cast<CExpatImpl*>(self)->OnEndDoctypeDecl(); });
}

}  // namespace kestrel
