// JsonNodeStream: a JSON object into data nodes as the lexer gives its tokens.
#include "JsonNodeStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "JsonLexer.h"
#include "kestrel/CText.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/JsonElement.h"
#include "zqbaseclient/JsonToNode.h"
#include "zqcore/UniqueStrings.h"

namespace zqb::json {

namespace {

using cajun::json::Reader;
using cajun::json::detail::Lexer;
using NodeList = kestrel::Array<kestrel::Ptr<kestrel::iNode>>;
using ParseException = Reader::ParseException;
using Token = Reader::Token;

// One member name at its place among the names being read, kept from record to record: the
// records of a document mostly repeat the names of the one before at the same place. Once a
// member's value was stored under it, the slot also has the unique-string table's copy of the
// text, with one hold on it, until the text changes or the slot goes; each property named by the
// slot takes its own hold by the copy, without the table looking the text up.
class NameSlot {
public:
    NameSlot() = default;
    NameSlot(const NameSlot&) = delete;
    NameSlot& operator=(const NameSlot&) = delete;
    ~NameSlot() { dropCopy(); }

    const std::u16string& text() const { return m_text; }
    void assign(std::u16string_view text) {
        if (!holds(text)) {
            dropCopy();
            m_text.assign(text);
            m_foldedKind = foldedKindOf(m_text.c_str());
        }
    }
    // A bit for the name as a property's collection compares it: its length up to its first NUL
    // and its first two units with A-Z folded. Names the collection takes as equal have the same
    // bit.
    std::uint64_t foldedKind() const { return m_foldedKind; }
    // Whether properties intern the name: names that begin with "_" are private copies, and those
    // that begin with "/" address other nodes' properties.
    bool interned() const { return m_text[0] != u'_' && m_text[0] != u'/'; }
    // The table's copy of an interned name, taken on first need; it may fail as the memory error.
    const char16_t* copy() {
        if (m_copy == nullptr) {
            m_copy = zqUniqueStrings::GetUniqueString(m_text.c_str(), nullptr, nullptr);
        }
        return m_copy;
    }

private:
    // Whether the slot's text is the text: nearly always, for the names of records. Compared here
    // four units a word: member names are short, and a call into the C library's comparison cost
    // more than the comparison of one.
    bool holds(std::u16string_view text) const {
        return m_text.size() == text.size() && sameUnits(m_text.data(), text.data(), text.size());
    }
    static bool sameUnits(const char16_t* a, const char16_t* b, std::size_t count) {
        for (; count >= 4; count -= 4, a += 4, b += 4) {
            if (!sameBytes<std::uint64_t>(a, b)) {
                return false;
            }
        }
        if (count >= 2) {
            if (!sameBytes<std::uint32_t>(a, b)) {
                return false;
            }
            count -= 2;
            a += 2;
            b += 2;
        }
        return count == 0 || *a == *b;
    }
    template <class Word>
    static bool sameBytes(const char16_t* a, const char16_t* b) {
        Word x = 0;
        Word y = 0;
        std::memcpy(&x, a, sizeof(Word));
        std::memcpy(&y, b, sizeof(Word));
        return x == y;
    }
    void dropCopy() {
        if (m_copy != nullptr) {
            zqUniqueStrings::ReleaseHeld(std::exchange(m_copy, nullptr));
        }
    }

    static std::uint64_t foldedKindOf(const char16_t* name) {
        const std::size_t length = std::char_traits<char16_t>::length(name);
        const char16_t second = length == 0 ? u'\0' : kestrel::foldAscii(name[1]);
        return std::uint64_t{1} << (((length * 31u + kestrel::foldAscii(name[0])) * 7u + second) & 63u);
    }

    std::u16string m_text;
    const char16_t* m_copy = nullptr;
    std::uint64_t m_foldedKind = foldedKindOf(u"");
};

// The converter fed one event at a time, level by level, as its element overloads feed it while
// they walk a tree. The object overload names each child node after the innermost member being
// converted; here that member's name comes with the event, and the node is named as it closes.
class EventConverter final : public CJsonConverter {
public:
    using CJsonConverter::MemberName;

    void beginObject() {
        BeginObject();
        m_open.push_back(NewestObject());
    }
    // name: the innermost member around the object; null for the top-level object, which keeps
    // the name a new node has. An interned name goes to the node by the table's copy that the
    // slot holds, as it goes to properties.
    void endObject(NameSlot* name) {
        EndObject();
        CBaseNode* node = m_open.back();
        m_open.pop_back();
        if (name == nullptr) {
            return;
        }
        if (name->interned()) {
            node->setNameByHeldCopy(name->copy());
        } else {
            node->setName(name->text().c_str());
        }
    }
    void beginMember() { BeginValue(); }
    // A member whose element is a scalar, in one step.
    void numberMember(const MemberName& name, double value) { StoreNumberMember(name, value); }
    void stringMember(const MemberName& name, std::u16string_view text) {
        StoreStringMember(name, unitsOf(text), static_cast<std::uint32_t>(text.size()));
    }
    void booleanMember(const MemberName& name, bool value) { StoreBooleanMember(name, value); }
    void nullMember(const MemberName& name) { StoreNullMember(name); }
    void endMember(const MemberName& name) { EndValue(name); }
    void beginArray() { BeginArray(); }
    void endArray() { EndArray(); }
    void number(double value) { ProcessNumber(value); }
    void boolean(bool value) { ProcessElement(cajun::json::Boolean(value)); }
    void null() { ProcessElement(cajun::json::Null()); }
    // One string element: its units straight into the value; a text too long to count in a
    // string's length goes through a string element, its room kept from text to text.
    void string(std::u16string_view text) {
        if (fitsAString(text)) {
            ProcessStringUnits(unitsOf(text), static_cast<std::uint32_t>(text.size()));
            return;
        }
        m_string.Value().assign(text);
        ProcessElement(m_string);
    }
    // A whole array by the array overload, which decides over all of it whether it is a
    // rectangular nest. The objects among its elements become children of the current node; the
    // overload names them after the innermost member, which it does not know here.
    void nest(const cajun::json::Array& array, const std::u16string& name) {
        kestrel::iNode& node = *m_open.back();
        const std::uint32_t before = node.getNumberOfChildren();
        ProcessElement(array);
        for (std::uint32_t i = before; i < node.getNumberOfChildren(); ++i) {
            node.getChildAt(i)->setName(name.c_str());
        }
    }

    // Whether the text's length can be told to a string.
    static bool fitsAString(std::u16string_view text) { return text.size() < kestrel::WideString::npos; }

private:
    // The text's units, never null: an empty text is an empty string, not a missing one.
    static const char16_t* unitsOf(std::u16string_view text) { return text.empty() ? u"" : text.data(); }

    // The nodes of the objects open, innermost last; the tree owns them.
    std::vector<CBaseNode*> m_open;
    cajun::json::String m_string;
};

// The parser of the element tree, step for step, with events for the converter instead of
// elements: the same tokens taken, the same errors at the same token. As that parser does, it takes
// each value, bracket and comma straight from the characters at hand where it can, by the value's
// first character and the lexer's step for that kind, and whatever those steps do not take goes
// the token way from that very character on.
class NodeStream {
public:
    explicit NodeStream(cajun::json::CharSource& source) : m_lexer(source) {}

    void read(NodeList& nodes);

private:
    // The element tree's parser keeps the members of a small object on a stack and compares names
    // there; from this many on, it looks them up in the object's index.
    static constexpr std::size_t kMembersScanned = 16;
    using NameIndex = std::unordered_set<std::u16string_view>;
    // The names of one object's members so far: where they start among the names, a bit for each
    // kind of name seen (its first unit and length), and the index once there are many.
    struct Members {
        std::size_t first = 0;
        std::uint64_t seen = 0;
        std::unique_ptr<NameIndex> index;
        // The folded kinds (NameSlot::foldedKind) of the interned names whose values were stored.
        std::uint64_t stored = 0;
    };

    bool nextIs(Token::Type type) { return !m_lexer.atEnd() && m_lexer.type() == type; }
    std::u16string_view expect(Token::Type type) { return cajun::json::detail::expectToken(m_lexer, type); }
    // An object: its "{", then the rest.
    void readObject(NameSlot* name);
    // An object whose "{" was taken: its members, then its "}".
    void readObjectRest(NameSlot* name);
    // An array whose "[" was taken: its elements, then its "]".
    void readArrayRest(NameSlot& name);
    // name: the innermost member around the element.
    void readElement(NameSlot& name);
    // The element of the next token.
    void readToken(NameSlot& name);
    // A member whose element is a scalar: read, its name checked, then converted and stored in one
    // step. False, with nothing read, when the next character or token is no scalar.
    bool readScalarMember(NameSlot& name, Members& members);
    // The same for the next token.
    bool readScalarToken(NameSlot& name, Members& members);
    // The member's scalar, read, stored under its name once the name is checked.
    void storeString(NameSlot& name, Members& members, std::u16string_view text);
    void storeNumber(NameSlot& name, Members& members, double number);
    void storeBoolean(NameSlot& name, Members& members, bool flag);
    void storeNull(NameSlot& name, Members& members);
    // An element's scalar taken at hand, converted.
    void convertScalar(const Lexer::Scalar& scalar);
    // The member name just read, kept while its element is read.
    NameSlot& pushName(std::u16string_view text);
    // The name under which the member's value is stored in the object's node; called once for each
    // value stored, inside the conversion's step, since taking the table's copy may fail.
    EventConverter::MemberName storedName(NameSlot& name, Members& members);
    // Fails when a member of the object before the last one has the last one's name.
    void checkUnique(Members& members) const;
    // The whole check, by the names of the object or its index.
    void checkUniqueAmongAll(Members& members) const;
    // A bit for the name's first unit and length: equal names have the same.
    static std::uint64_t kindOf(const std::u16string& name);
    // Runs one step of the conversion, unless one failed before: then the rest of the object is
    // only read, for the errors of its text, which come before the conversion's.
    template <class Step>
    void convert(Step&& step);

    Lexer m_lexer;
    EventConverter m_converter;
    std::exception_ptr m_failure;
    // The names of the members being read, outermost first, m_nameCount of them in use. Each name
    // has a block of its own, so that it stays where it is while names are added behind it, and
    // finding one is a single step (the duplicate check looks at every earlier name of an object);
    // entries past the count keep their room, and their copies, for the next names.
    std::vector<std::unique_ptr<NameSlot>> m_names;
    std::size_t m_nameCount = 0;
    // Whether a name that addresses properties of the tree's nodes (one beginning with "/") was
    // stored: it may have defined a property in any node, so no name is known absent after it.
    bool m_othersAddressed = false;
};

template <class Step>
void NodeStream::convert(Step&& step) {
    if (m_failure) {
        return;
    }
    try {
        step();
    } catch (...) {
        m_failure = std::current_exception();
    }
}

NameSlot& NodeStream::pushName(std::u16string_view text) {
    if (m_nameCount == m_names.size()) {
        m_names.push_back(std::make_unique<NameSlot>());
    }
    NameSlot& name = *m_names[m_nameCount++];
    name.assign(text);
    return name;
}

// An interned name goes to the store by the table's copy that the slot holds. The node is the
// converter's own and took properties only from the members before, so a name whose folded kind no
// interned name stored before had is known absent, unless a name addressing other nodes' properties
// was stored; names beginning with "_", not interned, never equal an interned one, even folded.
EventConverter::MemberName NodeStream::storedName(NameSlot& name, Members& members) {
    if (!name.interned()) {
        m_othersAddressed = m_othersAddressed || name.text()[0] == u'/';
        return EventConverter::MemberName{name.text().c_str(), false, false};
    }
    const std::uint64_t kind = name.foldedKind();
    const bool absent = !m_othersAddressed && (members.stored & kind) == 0;
    members.stored |= kind;
    return EventConverter::MemberName{name.copy(), true, absent};
}

std::uint64_t NodeStream::kindOf(const std::u16string& name) {
    return std::uint64_t{1} << ((name.size() * 31u + name.c_str()[0]) & 63u);
}

// Most members of most objects are of a kind not seen before in their object, which this answers
// without the frame of the full check.
inline void NodeStream::checkUnique(Members& members) const {
    if (members.index == nullptr && m_nameCount - members.first < kMembersScanned) {
        const std::uint64_t kind = kindOf(m_names[m_nameCount - 1]->text());
        if ((members.seen & kind) == 0) {
            members.seen |= kind;
            return;
        }
    }
    checkUniqueAmongAll(members);
}

void NodeStream::checkUniqueAmongAll(Members& members) const {
    const std::u16string& name = m_names[m_nameCount - 1]->text();
    bool present = false;
    if (members.index != nullptr) {
        present = !members.index->insert(name).second;
    } else {
        // Equal names have the same first unit and length: a kind not seen before is no
        // duplicate, and the earlier names need no look.
        const std::uint64_t kind = kindOf(name);
        if ((members.seen & kind) != 0) {
            for (std::size_t i = members.first; i + 1 < m_nameCount && !present; ++i) {
                const std::u16string& other = m_names[i]->text();
                present = other.size() == name.size() && other[0] == name[0] && other == name;
            }
        }
        members.seen |= kind;
        if (!present && m_nameCount - members.first >= kMembersScanned) {
            members.index = std::make_unique<NameIndex>();
            for (std::size_t i = members.first; i < m_nameCount; ++i) {
                members.index->insert(m_names[i]->text());
            }
        }
    }
    if (present) {
        throw ParseException(u"Duplicate object member token: " + name);
    }
}

void NodeStream::readObject(NameSlot* name) {
    expect(Token::TOKEN_OBJECT_BEGIN);
    readObjectRest(name);
}

// A member's name is checked right after its element is read, as the element tree's parser
// checks it.
void NodeStream::readObjectRest(NameSlot* name) {
    convert([&] { m_converter.beginObject(); });
    Members members;
    members.first = m_nameCount;
    if (!cajun::json::detail::closesNext(m_lexer, u'}', Token::TOKEN_OBJECT_END)) {
        while (true) {
            // The slot holds a copy of the name, so the colon may be looked for beyond the
            // characters at hand.
            std::u16string_view text;
            const bool atHand = m_lexer.takeNameAtHand(text);
            NameSlot& member = pushName(atHand ? text : expect(Token::TOKEN_STRING));
            if (!atHand && !m_lexer.takeAtHand(Token::TOKEN_MEMBER_ASSIGN)) {
                expect(Token::TOKEN_MEMBER_ASSIGN);
            }
            if (!readScalarMember(member, members)) {
                convert([&] { m_converter.beginMember(); });
                readElement(member);
                checkUnique(members);
                convert([&] { m_converter.endMember(storedName(member, members)); });
            }
            if (!cajun::json::detail::takeComma(m_lexer, u'}')) {
                break;
            }
        }
    }
    m_nameCount = members.first;
    cajun::json::detail::expectClosing(m_lexer, Token::TOKEN_OBJECT_END);
    convert([&] { m_converter.endObject(name); });
}

// The value is taken as readElement takes it, and the name is checked before anything is
// converted, as it is checked before the member is stored: a duplicate comes first either way.
bool NodeStream::readScalarMember(NameSlot& name, Members& members) {
    const char16_t first = m_lexer.nextAtHand();
    if (first == u'{' || first == u'[') {
        return false;
    }
    Lexer::Scalar scalar;
    if (!m_lexer.takeScalarAtHand(first, scalar)) {
        return readScalarToken(name, members);
    }
    switch (scalar.kind) {
        case Lexer::Scalar::Kind::String:
            storeString(name, members, scalar.text);
            break;
        case Lexer::Scalar::Kind::Number:
            storeNumber(name, members, scalar.number);
            break;
        case Lexer::Scalar::Kind::Boolean:
            storeBoolean(name, members, scalar.flag);
            break;
        case Lexer::Scalar::Kind::Null:
            storeNull(name, members);
            break;
    }
    return true;
}

bool NodeStream::readScalarToken(NameSlot& name, Members& members) {
    if (m_lexer.atEnd()) {
        return false;
    }
    switch (m_lexer.type()) {
        case Token::TOKEN_STRING:
            storeString(name, members, expect(Token::TOKEN_STRING));
            return true;
        case Token::TOKEN_NUMBER:
            storeNumber(name, members, m_lexer.number(expect(Token::TOKEN_NUMBER)));
            return true;
        case Token::TOKEN_BOOLEAN:
            storeBoolean(name, members, expect(Token::TOKEN_BOOLEAN) == u"true");
            return true;
        case Token::TOKEN_NULL:
            expect(Token::TOKEN_NULL);
            storeNull(name, members);
            return true;
        default:
            return false;
    }
}

void NodeStream::storeString(NameSlot& name, Members& members, std::u16string_view text) {
    checkUnique(members);
    if (!EventConverter::fitsAString(text)) {
        convert([&] {
            m_converter.beginMember();
            m_converter.string(text);
            m_converter.endMember(storedName(name, members));
        });
        return;
    }
    convert([&] { m_converter.stringMember(storedName(name, members), text); });
}

void NodeStream::storeNumber(NameSlot& name, Members& members, double number) {
    checkUnique(members);
    convert([&] { m_converter.numberMember(storedName(name, members), number); });
}

void NodeStream::storeBoolean(NameSlot& name, Members& members, bool flag) {
    checkUnique(members);
    convert([&] { m_converter.booleanMember(storedName(name, members), flag); });
}

void NodeStream::storeNull(NameSlot& name, Members& members) {
    checkUnique(members);
    convert([&] { m_converter.nullMember(storedName(name, members)); });
}

// An array whose first element is an array may be a rectangular nest, which only the whole array
// shows: it is read into elements and converted whole. Any other array is not one (a nest holds
// arrays only), and its elements are converted as they come.
void NodeStream::readArrayRest(NameSlot& name) {
    const char16_t first = m_lexer.nextAtHand();
    if (first == u'[' || (first == u'\0' && nextIs(Token::TOKEN_ARRAY_BEGIN))) {
        cajun::json::Array nest;
        cajun::json::detail::parseArrayRest(m_lexer, nest);
        convert([&] { m_converter.nest(nest, name.text()); });
        return;
    }
    convert([&] { m_converter.beginArray(); });
    if (!cajun::json::detail::closesNext(m_lexer, u']', Token::TOKEN_ARRAY_END)) {
        while (true) {
            readElement(name);
            if (!cajun::json::detail::takeComma(m_lexer, u']')) {
                break;
            }
        }
    }
    cajun::json::detail::expectClosing(m_lexer, Token::TOKEN_ARRAY_END);
    convert([&] { m_converter.endArray(); });
}

void NodeStream::readElement(NameSlot& name) {
    const char16_t first = m_lexer.nextAtHand();
    switch (first) {
        case u'{':
            if (m_lexer.takeAtHand(Token::TOKEN_OBJECT_BEGIN)) {
                readObjectRest(&name);
                return;
            }
            break;
        case u'[':
            if (m_lexer.takeAtHand(Token::TOKEN_ARRAY_BEGIN)) {
                readArrayRest(name);
                return;
            }
            break;
        default:
            if (Lexer::Scalar scalar; m_lexer.takeScalarAtHand(first, scalar)) {
                convertScalar(scalar);
                return;
            }
            break;
    }
    readToken(name);
}

void NodeStream::convertScalar(const Lexer::Scalar& scalar) {
    convert([&] {
        switch (scalar.kind) {
            case Lexer::Scalar::Kind::String:
                m_converter.string(scalar.text);
                return;
            case Lexer::Scalar::Kind::Number:
                m_converter.number(scalar.number);
                return;
            case Lexer::Scalar::Kind::Boolean:
                m_converter.boolean(scalar.flag);
                return;
            case Lexer::Scalar::Kind::Null:
                m_converter.null();
                return;
        }
    });
}

void NodeStream::readToken(NameSlot& name) {
    if (m_lexer.atEnd()) {
        throw ParseException(u"Unexpected end of token stream");
    }
    switch (m_lexer.type()) {
        case Token::TOKEN_OBJECT_BEGIN:
            readObject(&name);
            return;
        case Token::TOKEN_ARRAY_BEGIN:
            expect(Token::TOKEN_ARRAY_BEGIN);
            readArrayRest(name);
            return;
        case Token::TOKEN_STRING: {
            const std::u16string_view text = expect(Token::TOKEN_STRING);
            convert([&] { m_converter.string(text); });
            return;
        }
        case Token::TOKEN_NUMBER: {
            const double number = m_lexer.number(expect(Token::TOKEN_NUMBER));
            convert([&] { m_converter.number(number); });
            return;
        }
        case Token::TOKEN_BOOLEAN: {
            const bool flag = expect(Token::TOKEN_BOOLEAN) == u"true";
            convert([&] { m_converter.boolean(flag); });
            return;
        }
        case Token::TOKEN_NULL:
            expect(Token::TOKEN_NULL);
            convert([&] { m_converter.null(); });
            return;
        default:
            // The token is not taken.
            throw ParseException(u"Unexpected token: " + std::u16string(m_lexer.text()));
    }
}

// As the element tree's reader: after a parse error the rest of the object is still scanned, for
// a scan error that would come first; the source then stands right after what was scanned.
void NodeStream::read(NodeList& nodes) {
    try {
        try {
            readObject(nullptr);
        } catch (const ParseException&) {
            m_lexer.scanRest();
            throw;
        }
    } catch (...) {
        m_lexer.sync();
        throw;
    }
    m_lexer.sync();
    if (m_failure) {
        std::rethrow_exception(m_failure);
    }
    m_converter.GetNodeList(nodes, true);
}

}  // namespace

void readObjectIntoNodes(cajun::json::CharSource& source, NodeList& nodes) { NodeStream(source).read(nodes); }

}  // namespace zqb::json
