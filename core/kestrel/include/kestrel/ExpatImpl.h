// CExpatImpl: an expat parser owned by an object whose virtual operations receive the parser's
// element and character-data callbacks.
#pragma once

struct XML_ParserStruct;

namespace kestrel {

class CExpatImpl {
public:
    CExpatImpl() = default;
    CExpatImpl(const CExpatImpl&) = delete;
    CExpatImpl& operator=(const CExpatImpl&) = delete;
    virtual ~CExpatImpl();

protected:
    // Frees any parser and makes a new one (encoding from the document, no namespace processing)
    // whose callbacks reach this object. False when expat has no memory for it.
    bool Create();
    void Destroy();
    bool HasParser() const { return m_parser != nullptr; }
    // A buffer of `size` bytes to read into, or null (no parser, no memory, parsing stopped).
    void* GetBuffer(int size);
    // Parses the first `length` bytes of the last buffer; false when the document is in error or
    // a callback stopped the parse.
    bool ParseBuffer(int length, bool isFinal);
    // Parses `length` bytes of `buffer` (a negative length: up to its first 0 byte); false as for
    // ParseBuffer.
    bool Parse(const char* buffer, int length, bool isFinal);

    // Where and why the parse stopped, as expat reports it; 0 and "" without a parser. A callback
    // that failed shows as expat's "parsing aborted" (XML_ERROR_ABORTED).
    int GetErrorCode() const;
    const char* GetErrorString() const;
    long GetCurrentLineNumber() const;
    long GetCurrentColumnNumber() const;
    long GetCurrentByteIndex() const;
    // From inside a callback: ends the parse as an error does, without an error passing through
    // the wrapper (which records an error it meets as caught and empties its messages). The
    // current and every later ParseBuffer fail.
    void Stop();

    // The callbacks; names are as expat reports them (qualified names are not split), attributes
    // a null-terminated list of name and value pairs. An error that escapes one is recorded as
    // caught and stops the parse.
    virtual void OnStartElement(const char* name, const char** attributes) = 0;
    virtual void OnEndElement(const char* name) = 0;
    virtual void OnCharacterData(const char* data, int length) = 0;

private:
    static void StartElementHandler(void* self, const char* name, const char** attributes);
    static void EndElementHandler(void* self, const char* name);
    static void CharacterDataHandler(void* self, const char* data, int length);
    template <class Body>
    static void Deliver(void* self, const char16_t* callback, Body&& body);

    XML_ParserStruct* m_parser = nullptr;
};

}  // namespace kestrel
