// The in-memory XSON document of the tests: elements, parser, generator, and the text notation.
#include "zqbaseclientTestSupport/XsonTestModel.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "kestrelCore/Exception.h"

namespace xsontest {

namespace {

// These codes select the branch in writeValue. A code outside this list, such as 3, can be stored
// through writeOther and is written in the notation as kind(3, "text").
constexpr int kString = 0;
constexpr int kBoolean = 1;
constexpr int kInteger = 2;
constexpr int kDouble = 4;
constexpr int kNull = 5;
constexpr int kBinary = 6;
constexpr int kDate = 7;
constexpr int kObject = 8;
constexpr int kArray = 9;

// Being noreturn lets functions with a result, such as getLong, consist of this call alone without
// a return statement.
[[noreturn]] void breach(const char* what) { throw kestrel::Exception("XSON test model: %hs", what); }

}  // namespace

// ---- Elements and parsers

XsonElement::XsonElement(XsonDocument& document, int type, const char* key)
    : m_key(key != nullptr ? key : ""), m_hasKey(key != nullptr), m_type(type), m_document(document) {}

std::int64_t XsonElement::getLong() { breach("getLong is not used by the forms"); }

const unsigned char* XsonElement::getBinary(std::uint32_t& length) {
    // For an element without bytes the length is 0 and the returned pointer may be null, so
    // callers must go by the length. The bytes stay owned by the element.
    length = static_cast<std::uint32_t>(m_bytes.size());
    return m_bytes.data();
}

kestrel::iXSONParser* XsonElement::getChildParser() {
    if (m_type != kObject && m_type != kArray) {
        breach("getChildParser on an element that is neither object nor array");
    }
    // Each call makes a new parser over the element's own members, so two callers can walk the
    // same object or array independently. The document owns the parser; the caller must not delete
    // it.
    return m_document.newParser(m_members);
}

bool XsonParser::parse(const unsigned char*, std::uint32_t) { breach("parse is not used by the forms"); }

kestrel::iXSONElement* XsonParser::nextElement() {
    // The position stops at the end, so further calls keep answering null. Elements are handed out
    // as bare pointers and remain owned by the document's tree.
    if (m_position >= m_elements.size()) {
        return nullptr;
    }
    return m_elements[m_position++].get();
}

// ---- Generators

XsonGenerator::XsonGenerator(XsonDocument& document, std::vector<std::unique_ptr<XsonElement>>& members,
                             Scope scope, XsonGenerator* parent)
    : m_document(document), m_members(members), m_scope(scope), m_parent(parent) {}

void XsonGenerator::reset() { breach("reset is not used by the forms"); }
void XsonGenerator::beginDocument() { breach("beginDocument is not used by the forms"); }
void XsonGenerator::endDocument() { breach("endDocument is not used by the forms"); }
std::uint32_t XsonGenerator::getDocumentSize() const { breach("getDocumentSize is not used by the forms"); }

void XsonGenerator::checkWritable(const char* operation) const {
    // A generator accepts writes only between its beginning and its end, and only while nothing it
    // began is still open. After beginObject on g, for example, g.writeNull throws until endObject
    // is called on the generator that beginObject returned.
    if (!m_open) {
        throw kestrel::Exception("XSON test model: %hs through a generator whose object or array has ended",
                                 operation);
    }
    if (m_openChild != nullptr) {
        throw kestrel::Exception("XSON test model: %hs through a generator while an object or array it began is open",
                                 operation);
    }
}

XsonElement& XsonGenerator::add(int type, const char* key) {
    // Lets a test make writing fail at a chosen key. An empty fail key switches this off, and an
    // element without a key never triggers it. The throw comes before the push_back, so the
    // failing element is not in the document.
    if (key != nullptr && !m_document.failKey().empty() && m_document.failKey() == key) {
        throw kestrel::Exception("XSON test model: failing at key %hs", key);
    }
    // Each element has its own heap allocation, so the returned reference, and child generators
    // bound to its m_members, stay valid when this vector grows.
    m_members.push_back(std::make_unique<XsonElement>(m_document, type, key));
    return *m_members.back();
}

XsonGenerator* XsonGenerator::begin(int type, const char* key, bool flag, Scope scope) {
    XsonElement& element = add(type, key);
    element.m_flag = flag;
    // The child writes straight into the new element's member list, so nothing has to be copied
    // when it ends. Setting m_openChild blocks this generator until end() clears it.
    m_openChild = m_document.newGenerator(element.m_members, scope, this);
    return m_openChild;
}

kestrel::iXSONGenerator* XsonGenerator::beginObject(const char* key, bool flag) {
    // The check comes before begin adds the element, so a refused call leaves the document as it
    // was.
    checkWritable("beginObject");
    return begin(kObject, key, flag, Scope::object);
}

kestrel::iXSONGenerator* XsonGenerator::beginArray(const char* key, bool flag) {
    checkWritable("beginArray");
    return begin(kArray, key, flag, Scope::array);
}

void XsonGenerator::end(Scope scope, const char* operation) {
    // This test comes first so that a second end is reported as such, whatever the scope or
    // children.
    if (!m_open) {
        throw kestrel::Exception("XSON test model: %hs called twice", operation);
    }
    // endObject and endArray pass only object or array as scope, so the document's generator is
    // turned away here. That also protects the last line of this method, since that generator's
    // m_parent is null.
    if (m_scope != scope) {
        throw kestrel::Exception("XSON test model: %hs on a generator that %hs", operation,
                                 m_scope == Scope::document ? "belongs to the document" : "began the other kind");
    }
    // Inner objects and arrays must end before outer ones; otherwise a child could go on writing
    // into a container that already counts as ended.
    if (m_openChild != nullptr) {
        throw kestrel::Exception("XSON test model: %hs while an object or array inside is open", operation);
    }
    m_open = false;
    // Releases the parent, whose checkWritable accepts writes again from here on.
    m_parent->m_openChild = nullptr;
}

void XsonGenerator::endObject() { end(Scope::object, "endObject"); }
void XsonGenerator::endArray() { end(Scope::array, "endArray"); }

void XsonGenerator::writeInteger(const char* key, int value) {
    checkWritable("writeInteger");
    add(kInteger, key).m_integer = value;
}

void XsonGenerator::writeDouble(const char* key, double value) {
    checkWritable("writeDouble");
    add(kDouble, key).m_double = value;
}

void XsonGenerator::writeBoolean(const char* key, bool value) {
    checkWritable("writeBoolean");
    add(kBoolean, key).m_boolean = value;
}

void XsonGenerator::writeString(const char* key, const char* text) {
    checkWritable("writeString");
    // A null text is refused here because assigning a null pointer to the element's string would
    // be undefined; an explicit null value goes through writeNull.
    if (text == nullptr) {
        breach("writeString with a null text");
    }
    add(kString, key).m_text = text;
}

void XsonGenerator::writeNull(const char* key) {
    checkWritable("writeNull");
    add(kNull, key);
}

void XsonGenerator::writeBinary(const char* key, const unsigned char* bytes, std::uint32_t length) {
    checkWritable("writeBinary");
    // Null is refused even when length is 0, so callers with no bytes still have to pass a pointer
    // to something.
    if (bytes == nullptr) {
        breach("writeBinary with null bytes");
    }
    // Copies the bytes, so the caller's buffer may go after the call.
    add(kBinary, key).m_bytes.assign(bytes, bytes + length);
}

void XsonGenerator::writeDateTime(const char* key, std::int64_t milliseconds) {
    checkWritable("writeDateTime");
    add(kDate, key).m_date = milliseconds;
}

void XsonGenerator::writeOther(const char* key, int type, const char* text) {
    checkWritable("writeOther");
    // The type is stored unchecked and only the text is filled in. With the code of a known type,
    // such as kInteger, the text would not be shown, as writeValue then reads that type's own
    // field.
    add(type, key).m_text = text;
}

// ---- The document

XsonDocument::XsonDocument()
    : m_root(std::make_unique<XsonGenerator>(*this, m_elements, XsonGenerator::Scope::document, nullptr)) {}

XsonDocument::~XsonDocument() = default;

kestrel::iXSONParser* XsonDocument::parser() { return newParser(m_elements); }

kestrel::iXSONElement* XsonDocument::first() { return m_elements.empty() ? nullptr : m_elements.front().get(); }

bool XsonDocument::complete() const {
    // Looks at the generators of objects and arrays only. The document's own generator is kept in
    // m_root and is never ended, so it must not count; a document in which nothing was begun is
    // complete.
    for (const auto& generator : m_generators) {
        if (generator->isOpen()) {
            return false;
        }
    }
    return true;
}

XsonParser* XsonDocument::newParser(const std::vector<std::unique_ptr<XsonElement>>& elements) {
    // The vector holds unique_ptrs, so pointers handed out earlier survive its growth. The parser
    // refers to the given elements, which cannot be copied, and so must not outlive them.
    m_parsers.push_back(std::make_unique<XsonParser>(elements));
    return m_parsers.back().get();
}

XsonGenerator* XsonDocument::newGenerator(std::vector<std::unique_ptr<XsonElement>>& members,
                                          XsonGenerator::Scope scope, XsonGenerator* parent) {
    // Kept in the document after it has ended too, so that a late call through it meets the m_open
    // check and not a dangling pointer.
    m_generators.push_back(std::make_unique<XsonGenerator>(*this, members, scope, parent));
    return m_generators.back().get();
}

// ---- Writing the notation

namespace {

// The cast is needed because isalnum is undefined for negative values, which a plain char can have
// for bytes above 127.
bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Only the quote and the backslash are escaped, so a"b becomes "a\"b"; other characters,
        // line breaks included, are written as they are. readQuoted undoes exactly this.
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string keyText(const XsonElement& element) {
    // A missing key and an empty key are different things: the first is written as ~, the second
    // as "".
    if (!element.m_hasKey) {
        return "~";
    }
    const std::string& key = element.m_key;
    // Starting from false for an empty key makes it quoted. Names such as id_1 stay bare, while
    // a-b is quoted, because readName would stop at the hyphen.
    bool plain = !key.empty();
    for (const char c : key) {
        plain = plain && isNameCharacter(c);
    }
    return plain ? key : quoted(key);
}

std::string doubleText(double value) {
    char digits[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same double,
    // independent of the locale. That is far shorter than 64 characters, so the error code is not
    // examined.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string text(digits, end);
    // Keeps doubles apart from integers: 3.0 comes out of to_chars as 3 and gets .0 appended,
    // while 2.5 and 1e+30 already show their kind. The letters n, a and i leave nan and inf alone.
    if (text.find_first_of(".enai") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string hexText(const std::vector<unsigned char>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) {
            text += ' ';
        }
        // High half first, then the low half: the bytes 10 and 255 give 0a ff.
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

// Declared ahead because writeMembers and writeValue call each other for nested objects and
// arrays.
void writeValue(const XsonElement& element, bool showFlags, std::string& out);

void writeMembers(const XsonElement& element, bool inArray, bool showFlags, std::string& out) {
    const auto& members = element.m_members;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i != 0) {
            out += ", ";
        }
        const XsonElement& member = *members[i];
        // In an array, a key equal to the member's index is left out as implied. Keys 0, 1 and x
        // give [a, b, x: c] for values a, b and c; a missing key is still shown, as ~.
        if (!inArray || !member.m_hasKey || member.m_key != std::to_string(i)) {
            out += keyText(member) + ": ";
        }
        writeValue(member, showFlags, out);
    }
}

void writeValue(const XsonElement& element, bool showFlags, std::string& out) {
    switch (element.m_type) {
        case kString:
            out += quoted(element.m_text);
            break;
        case kBoolean:
            out += element.m_boolean ? "true" : "false";
            break;
        case kInteger:
            out += std::to_string(element.m_integer);
            break;
        case kDouble:
            out += doubleText(element.m_double);
            break;
        case kNull:
            out += "null";
            break;
        case kBinary:
            out += "bin(" + hexText(element.m_bytes) + ")";
            break;
        case kDate:
            out += "date(" + std::to_string(element.m_date) + ")";
            break;
        case kObject:
        case kArray: {
            const bool array = element.m_type == kArray;
            // The flag given to beginObject or beginArray shows as a leading ^, but only on
            // request, so that tests that don't care about it can compare plainer text.
            if (showFlags && element.m_flag) {
                out += '^';
            }
            out += array ? '[' : '{';
            writeMembers(element, array, showFlags, out);
            out += array ? ']' : '}';
            break;
        }
        default:
            // Unknown types keep their code and text visible, in the form that readValue accepts
            // after kind(.
            out += "kind(" + std::to_string(element.m_type) + ", " + quoted(element.m_text) + ")";
            break;
    }
}

}  // namespace

std::string XsonDocument::text(bool showFlags) const {
    // The top level is written like an object, with a key or ~ before each element, although no
    // element stands for it. An empty document gives {}.
    std::string out = "{";
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (i != 0) {
            out += ", ";
        }
        out += keyText(*m_elements[i]) + ": ";
        writeValue(*m_elements[i], showFlags, out);
    }
    return out + "}";
}

// ---- Reading the notation

namespace {

class NotationReader {
public:
    explicit NotationReader(const std::string& text) : m_text(text) {}

    void readDocument(XsonGenerator& generator) {
        expect('{');
        // Top-level members follow the object rules, so each needs a key or ~. The closing brace
        // is consumed by readMembers.
        readMembers(generator, '}', false);
        skipSpace();
        // Without this check, anything after the closing brace would be ignored silently.
        if (m_position != m_text.size()) {
            fail("text after the document");
        }
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::invalid_argument("XSON notation: " + what + " at " + std::to_string(m_position) + " in " + m_text);
    }

    void skipSpace() {
        while (m_position < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_position])) != 0) {
            ++m_position;
        }
    }

    char peek() {
        skipSpace();
        // At the end of the text the result is a null character, which matches no bracket, comma
        // or value, so truncated input ends in fail and not in an endless loop.
        return m_position < m_text.size() ? m_text[m_position] : '\0';
    }

    void expect(char c) {
        if (peek() != c) {
            fail(std::string("expected '") + c + "'");
        }
        ++m_position;
    }

    bool startsWith(const char* word) {
        skipSpace();
        // Tests a prefix only and does not move past it; the caller adds the word's length to the
        // position, for example 4 for true.
        return m_text.compare(m_position, std::char_traits<char>::length(word), word) == 0;
    }

    std::string readQuoted() {
        expect('"');
        std::string text;
        // Reads the text directly and not through peek, which would swallow blanks inside the
        // quotes.
        while (m_position < m_text.size() && m_text[m_position] != '"') {
            // Skips the backslash and takes the next character literally, so \" gives a quote and
            // \n gives the letter n.
            if (m_text[m_position] == '\\') {
                ++m_position;
            }
            // Guards against a backslash as the very last character, after which there is nothing
            // to take; the expect below then reports the missing quote.
            if (m_position < m_text.size()) {
                text += m_text[m_position++];
            }
        }
        expect('"');
        return text;
    }

    std::string readName() {
        skipSpace();
        const std::size_t start = m_position;
        while (m_position < m_text.size() && isNameCharacter(m_text[m_position])) {
            ++m_position;
        }
        return m_text.substr(start, m_position - start);
    }

    // A key and its colon, when the next item has one: a name, a quoted text or "~" followed by ':'.
    // Sets hasKey and key; otherwise leaves the position where it was.
    bool readKey(bool& hasKey, std::string& key) {
        // Remembered because a key can only be told from a value by the colon after it. In [true,
        // x: 1] the word true is first read as a name, then the position goes back and readValue
        // reads it again.
        const std::size_t start = m_position;
        skipSpace();
        if (peek() == '~') {
            ++m_position;
            hasKey = false;
        } else if (peek() == '"') {
            key = readQuoted();
            hasKey = true;
        } else {
            key = readName();
            hasKey = !key.empty();
            if (!hasKey) {
                m_position = start;
                return false;
            }
        }
        if (peek() == ':') {
            ++m_position;
            return true;
        }
        m_position = start;
        return false;
    }

    void readMembers(XsonGenerator& generator, char close, bool inArray) {
        std::size_t index = 0;
        while (peek() != close) {
            if (index != 0) {
                // A comma is wanted before every item but the first. After a trailing comma, as in
                // [1,], the loop body still looks for an item, finds the bracket and fails.
                expect(',');
            }
            bool hasKey = true;
            std::string key;
            if (!readKey(hasKey, key)) {
                if (!inArray) {
                    fail("an object member needs a key");
                }
                key = std::to_string(index);
            }
            readValue(generator, hasKey ? key.c_str() : nullptr);
            ++index;
        }
        expect(close);
    }

    std::vector<unsigned char> readHex() {
        std::vector<unsigned char> bytes;
        while (peek() != ')') {
            const std::string digits = readName();
            // readName takes a whole run of name characters, so bytes must be separated by blanks:
            // 0a ff is two bytes, 0aff is refused.
            if (digits.size() != 2) {
                fail("a byte is two hex digits");
            }
            bytes.push_back(static_cast<unsigned char>(std::strtoul(digits.c_str(), nullptr, 16)));
        }
        return bytes;
    }

    std::string readNumberText() {
        skipSpace();
        const std::size_t start = m_position;
        // Collects generously, so that -1.5e+3 comes out whole; the conversion is left to the
        // caller.
        while (m_position < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_position])) != 0 || m_text[m_position] == '.' ||
                m_text[m_position] == '-' || m_text[m_position] == '+')) {
            ++m_position;
        }
        return m_text.substr(start, m_position - start);
    }

    void readContainer(XsonGenerator& generator, const char* key, bool flag) {
        const bool array = peek() == '[';
        ++m_position;
        // The cast holds because both begin methods return what XsonDocument::newGenerator made,
        // which is an XsonGenerator.
        auto* inner = static_cast<XsonGenerator*>(array ? generator.beginArray(key, flag)
                                                        : generator.beginObject(key, flag));
        readMembers(*inner, array ? ']' : '}', array);
        // The inner generator must be ended here, or the outer one would refuse the next member.
        if (array) {
            inner->endArray();
        } else {
            inner->endObject();
        }
    }

    void readValue(XsonGenerator& generator, const char* key) {
        const char c = peek();
        if (c == '^') {
            ++m_position;
            readContainer(generator, key, true);
        } else if (c == '{' || c == '[') {
            readContainer(generator, key, false);
        } else if (c == '"') {
            generator.writeString(key, readQuoted().c_str());
        } else if (startsWith("true")) {
            m_position += 4;
            generator.writeBoolean(key, true);
        } else if (startsWith("false")) {
            m_position += 5;
            generator.writeBoolean(key, false);
        } else if (startsWith("null")) {
            m_position += 4;
            generator.writeNull(key);
        } else if (startsWith("bin(")) {
            m_position += 4;
            const std::vector<unsigned char> bytes = readHex();
            expect(')');
            // An empty vector's data() may be null, which writeBinary refuses, so bin() passes the
            // address of this array with length 0.
            static const unsigned char kNone[1] = {0};
            generator.writeBinary(key, bytes.empty() ? kNone : bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        } else if (startsWith("date(")) {
            m_position += 5;
            generator.writeDateTime(key, std::stoll(readNumberText()));
            expect(')');
        } else if (startsWith("kind(")) {
            m_position += 5;
            const int type = std::stoi(readNumberText());
            expect(',');
            generator.writeOther(key, type, readQuoted().c_str());
            expect(')');
        } else {
            const std::string number = readNumberText();
            if (number.empty()) {
                fail("expected a value");
            }
            // A point or an exponent makes the number a double: 3 is an integer, 3.0 and 1e3 are
            // doubles. doubleText adds .0 to keep to this rule.
            if (number.find_first_of(".eE") != std::string::npos) {
                // from_chars, unlike stod, never consults the locale.
                double value = 0.0;
                std::from_chars(number.data(), number.data() + number.size(), value);
                generator.writeDouble(key, value);
            } else {
                // stoi throws std::out_of_range for a number that does not fit an int.
                generator.writeInteger(key, std::stoi(number));
            }
        }
    }

    // Only a reference, so the text must outlive the reader.
    const std::string& m_text;
    std::size_t m_position = 0;
};

}  // namespace

std::unique_ptr<XsonDocument> XsonDocument::fromText(const std::string& text) {
    auto document = std::make_unique<XsonDocument>();
    // If reading throws, the unique_ptr releases the partly built document and the caller gets
    // only the exception.
    NotationReader(text).readDocument(*document->generator());
    return document;
}

}  // namespace xsontest
