// An in-memory XSON document for the tests: a generator, parser and elements behind kestrel's XSON
// interfaces, a compact text notation to write expected documents in and to build input documents
// from, and checks of the generator's contract.
//
// The notation: a document is an object, "{key: value, ...}". Values are "text" (string, with \" and
// \\ escaped), 5 (integer), 5.0 or 1e3 (double: always a '.' or an exponent), true, false, null,
// bin(01 ff) (bytes in hex), date(-5) (milliseconds), kind(3, "text") (an element of any other kind
// code, holding text), {...} (object) and [...] (array). Keys are names of letters, digits and '_',
// or quoted texts; "~" stands for an element without a key. Inside an array an element whose key is
// its index in decimal is shown without its key; any other is shown "key: value". With flags shown,
// an object or array begun with the flag true is marked "^" before its bracket.
//
// The generator enforces what the forms rely on: every member of an object or array goes through the
// generator that began it, nothing is written through a generator while an object or array it began
// is still open or after it was ended, and each begin is ended once, by the matching end. A breach
// throws a kestrel::Exception that names it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrel/iXSON.h"

namespace xsontest {

class XsonDocument;

// One element; objects and arrays own their members.
class XsonElement final : public kestrel::iXSONElement {
public:
    XsonElement(XsonDocument& document, int type, const char* key);

    int getType() override { return m_type; }
    const char* getKey() override { return m_hasKey ? m_key.c_str() : nullptr; }
    const char* getString() override { return m_text.c_str(); }
    bool getBoolean() override { return m_boolean; }
    int getInteger() override { return m_integer; }
    // The forms never ask for a 64-bit integer: asking throws.
    std::int64_t getLong() override;
    double getDouble() override { return m_double; }
    const unsigned char* getBinary(std::uint32_t& length) override;
    std::int64_t getDateTime() override { return m_date; }
    // A new parser over the members, from the first; a scalar element has none and throws.
    kestrel::iXSONParser* getChildParser() override;
    void deleteInstance() override {}

    // The document owns every element; nothing is disposed of through the reference count.
    std::string m_key;
    bool m_hasKey;
    int m_type;
    std::string m_text;
    bool m_boolean = false;
    int m_integer = 0;
    double m_double = 0.0;
    std::int64_t m_date = 0;
    std::vector<unsigned char> m_bytes;
    bool m_flag = false;
    std::vector<std::unique_ptr<XsonElement>> m_members;

private:
    XsonDocument& m_document;
};

class XsonParser final : public kestrel::iXSONParser {
public:
    explicit XsonParser(const std::vector<std::unique_ptr<XsonElement>>& elements) : m_elements(elements) {}

    // Never called by the forms: throws.
    bool parse(const unsigned char* bytes, std::uint32_t length) override;
    kestrel::iXSONElement* nextElement() override;
    void rewind() override { m_position = 0; }
    void deleteInstance() override {}

private:
    const std::vector<std::unique_ptr<XsonElement>>& m_elements;
    std::size_t m_position = 0;
};

class XsonGenerator final : public kestrel::iXSONGenerator {
public:
    enum class Scope { document, object, array };
    XsonGenerator(XsonDocument& document, std::vector<std::unique_ptr<XsonElement>>& members, Scope scope,
                  XsonGenerator* parent);

    // The four document operations are never called by the forms: each throws.
    void reset() override;
    void beginDocument() override;
    void endDocument() override;
    std::uint32_t getDocumentSize() const override;

    kestrel::iXSONGenerator* beginObject(const char* key, bool flag) override;
    void endObject() override;
    kestrel::iXSONGenerator* beginArray(const char* key, bool flag) override;
    void endArray() override;
    void writeInteger(const char* key, int value) override;
    void writeDouble(const char* key, double value) override;
    void writeBoolean(const char* key, bool value) override;
    void writeString(const char* key, const char* text) override;
    void writeNull(const char* key) override;
    void writeBinary(const char* key, const unsigned char* bytes, std::uint32_t length) override;
    void writeDateTime(const char* key, std::int64_t milliseconds) override;
    void deleteInstance() override {}

    // For building input: an element of any kind code holding text.
    void writeOther(const char* key, int type, const char* text);

    bool isOpen() const { return m_open; }

private:
    XsonElement& add(int type, const char* key);
    XsonGenerator* begin(int type, const char* key, bool flag, Scope scope);
    void end(Scope scope, const char* operation);
    void checkWritable(const char* operation) const;

    XsonDocument& m_document;
    std::vector<std::unique_ptr<XsonElement>>& m_members;
    Scope m_scope;
    XsonGenerator* m_parent;
    XsonGenerator* m_openChild = nullptr;
    bool m_open = true;
};

class XsonDocument {
public:
    XsonDocument();
    XsonDocument(const XsonDocument&) = delete;
    XsonDocument& operator=(const XsonDocument&) = delete;
    ~XsonDocument();

    // A document built from the notation; malformed notation throws std::invalid_argument.
    static std::unique_ptr<XsonDocument> fromText(const std::string& text);

    // The generator of the top-level object.
    XsonGenerator* generator() { return m_root.get(); }
    // A new parser over the top-level elements.
    kestrel::iXSONParser* parser();
    // The first top-level element; null for an empty document.
    kestrel::iXSONElement* first();
    // The document in the notation.
    std::string text(bool showFlags = false) const;
    // True when every object and array begun has been ended.
    bool complete() const;
    // From now on every write or begin under this key throws, as a failing generator would.
    void failOnKey(const std::string& key) { m_failKey = key; }
    const std::string& failKey() const { return m_failKey; }

    // Owned here so that elements, texts and bytes live as long as the document.
    XsonParser* newParser(const std::vector<std::unique_ptr<XsonElement>>& elements);
    XsonGenerator* newGenerator(std::vector<std::unique_ptr<XsonElement>>& members, XsonGenerator::Scope scope,
                                XsonGenerator* parent);

private:
    std::vector<std::unique_ptr<XsonElement>> m_elements;
    std::vector<std::unique_ptr<XsonParser>> m_parsers;
    std::vector<std::unique_ptr<XsonGenerator>> m_generators;
    std::unique_ptr<XsonGenerator> m_root;
    std::string m_failKey;
};

}  // namespace xsontest
