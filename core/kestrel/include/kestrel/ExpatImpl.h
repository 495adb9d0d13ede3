// CExpatImpl: an expat parser owned by an object whose virtual operations receive the parser's
// callbacks, each switched on or off by its own Enable...Handler.
#pragma once

#include <expat.h>

#include "kestrel/ExpatBlocks.h"

namespace kestrel {

// The hash salt of every expat parser the system makes, set after each Create and Reset. Expat
// would draw a fresh one from the system for each document, a system call per document; this one
// is drawn once per process, and stays random, so that a hostile peer still cannot choose names
// that fall into one bucket of the parser's tables. 0 (the system gave no random bytes) leaves
// expat to draw its own for each document, as before.
unsigned long expatHashSalt();

// The owner makes the parser with Create, which calls OnPostCreate: there the derived class
// switches on the callbacks it overrides (expat calls nothing that is not switched on). Reset starts
// a new document on the same parser and calls OnPostCreate again, expat's reset having dropped every
// handler.
//
// Texts are expat's UTF-8. An error that escapes a callback never crosses expat's frames: it is
// recorded as caught ("CExpatImpl::<callback>: Quillon exception caught", or "... Severe error
// caught" for an error that is not the system's), and the parse stops for good, so that Parse and
// ParseBuffer answer false with expat's "parsing aborted".
class CExpatImpl {
public:
    CExpatImpl() = default;
    // One parser has one owner: a wrapper is never copied.
    CExpatImpl(const CExpatImpl&) = delete;
    CExpatImpl& operator=(const CExpatImpl&) = delete;
    virtual ~CExpatImpl();

    // Frees any parser and makes a new one: the encoding overrides what the document declares, and
    // with a separator names are processed for namespaces ("uri<separator>local"); null or empty
    // means none. Calls OnPostCreate. False, with no parser, when expat has no memory for it.
    bool Create(const char* encoding = nullptr, const char* separator = nullptr);
    // Frees the parser; nothing without one.
    void Destroy();
    // The parser ready for a new document, its handlers installed again by OnPostCreate. False
    // without a parser or when expat refuses (a reset from inside a callback).
    bool Reset();
    bool HasParser() const { return m_parser != nullptr; }

    // Parses `length` bytes of `buffer` (a negative length: up to its first 0 byte); false when the
    // document is in error or a callback stopped the parse.
    bool Parse(const char* buffer, int length, bool isFinal);
    // Parses the first `length` bytes of the last GetBuffer; false as for Parse.
    bool ParseBuffer(int length, bool isFinal);
    // A buffer of `length` bytes to read into, or null (no parser, no memory, parsing stopped).
    void* GetBuffer(int length);
    // ParseBuffer of a document read from a stream in blocks of blocks.next() bytes: after a step
    // that is not the last, the blocks learn where the parse stands, so that a long token does not
    // cost time quadratic in its length.
    bool ParseBlock(ExpatBlocks& blocks, int length, bool isFinal);

    // ---- The callbacks switched on and off (each switch installs or removes its callbacks)
    void EnableElementHandler(bool enable = true);
    void EnableStartElementHandler(bool enable = true);
    void EnableEndElementHandler(bool enable = true);
    void EnableCharacterDataHandler(bool enable = true);
    void EnableProcessingInstructionHandler(bool enable = true);
    void EnableCommentHandler(bool enable = true);
    void EnableCdataSectionHandler(bool enable = true);
    void EnableStartCdataSectionHandler(bool enable = true);
    void EnableEndCdataSectionHandler(bool enable = true);
    // With expand, internal entity references reach OnDefault expanded; without, as written.
    void EnableDefaultHandler(bool enable = true, bool expand = true);
    void EnableExternalEntityRefHandler(bool enable = true);
    void EnableUnknownEncodingHandler(bool enable = true);
    void EnableNamespaceDeclHandler(bool enable = true);
    void EnableStartNamespaceDeclHandler(bool enable = true);
    void EnableEndNamespaceDeclHandler(bool enable = true);
    void EnableXmlDeclHandler(bool enable = true);
    void EnableDoctypeDeclHandler(bool enable = true);
    void EnableStartDoctypeDeclHandler(bool enable = true);
    void EnableEndDoctypeDeclHandler(bool enable = true);

    // ---- Where and why the parse stopped, as expat reports it. Without a parser: XML_ERROR_NONE,
    // expat's text of it and 0 for the positions.
    XML_Error GetErrorCode() const;
    const char* GetErrorString() const;
    static const char* GetErrorString(XML_Error code);
    // The expat version text ("expat_2.5.0").
    static const char* GetExpatVersion();
    int GetCurrentLineNumber() const;
    int GetCurrentColumnNumber() const;
    int GetCurrentByteIndex() const;
    // The length of the event being reported (0 outside a callback and for events of no bytes).
    int GetCurrentByteCount() const;
    // From inside a callback: the bytes of the input around the current event, with the event's
    // offset in them and their size; null outside a callback or without a parser.
    const char* GetInputContext(int* offset, int* size) const;

    // ---- The callbacks; every default does nothing (the two with results answer false)
    virtual void OnStartElement(const char* name, const char** attributes);
    virtual void OnEndElement(const char* name);
    virtual void OnCharacterData(const char* data, int length);
    virtual void OnProcessingInstruction(const char* target, const char* data);
    virtual void OnComment(const char* data);
    virtual void OnStartCdataSection();
    virtual void OnEndCdataSection();
    virtual void OnDefault(const char* data, int length);
    // True when the entity was handled; false makes expat fail the parse.
    virtual bool OnExternalEntityRef(const char* context, const char* base, const char* systemID,
                                     const char* publicID);
    // True when the record was filled for the encoding; false makes expat refuse it.
    virtual bool OnUnknownEncoding(const char* name, XML_Encoding* info);
    virtual void OnStartNamespaceDecl(const char* prefix, const char* uri);
    virtual void OnEndNamespaceDecl(const char* prefix);
    // standalone is true for every value expat reports but "no" (0), the absent declaration (-1)
    // included.
    virtual void OnXmlDecl(const char* version, const char* encoding, bool standalone);
    virtual void OnStartDoctypeDecl(const char* doctypeName, const char* systemID, const char* publicID,
                                    bool hasInternalSubset);
    virtual void OnEndDoctypeDecl();

protected:
    // Called by Create and Reset once the parser stands: the place to switch callbacks on.
    virtual void OnPostCreate();
    // From inside a callback: ends the parse as an error does, without an error passing through
    // the wrapper. The current and every later Parse fail.
    void Stop();

private:
    // Installs the callbacks of OnPostCreate and makes this object the one every callback reaches.
    void Attach();

    static void StartElementHandler(void* self, const XML_Char* name, const XML_Char** attributes);
    static void EndElementHandler(void* self, const XML_Char* name);
    static void CharacterDataHandler(void* self, const XML_Char* data, int length);
    static void ProcessingInstructionHandler(void* self, const XML_Char* target, const XML_Char* data);
    static void CommentHandler(void* self, const XML_Char* data);
    static void StartCdataSectionHandler(void* self);
    static void EndCdataSectionHandler(void* self);
    static void DefaultHandler(void* self, const XML_Char* data, int length);
    static int ExternalEntityRefHandler(XML_Parser parser, const XML_Char* context, const XML_Char* base,
                                        const XML_Char* systemID, const XML_Char* publicID);
    static int UnknownEncodingHandler(void* self, const XML_Char* name, XML_Encoding* info);
    static void StartNamespaceDeclHandler(void* self, const XML_Char* prefix, const XML_Char* uri);
    static void EndNamespaceDeclHandler(void* self, const XML_Char* prefix);
    static void XmlDeclHandler(void* self, const XML_Char* version, const XML_Char* encoding, int standalone);
    static void StartDoctypeDeclHandler(void* self, const XML_Char* doctypeName, const XML_Char* systemID,
                                        const XML_Char* publicID, int hasInternalSubset);
    static void EndDoctypeDeclHandler(void* self);
    // Runs one callback's body; false when it failed (recorded, the parse stopped).
    template <class Body>
    static bool Deliver(void* self, const char16_t* callback, Body&& body);

    XML_Parser m_parser = nullptr;
};

}  // namespace kestrel
