// cqnNodeQName: qualified node names with interned parts.
#include "zqbaseclient/NodeQName.h"

#include <utility>

#include "kestrel/BaseString.h"
#include "kestrel/ByteStream.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/UniqueStrings.h"

namespace {

// Keeps a node name as up to three interned texts (qualified, local, prefix) and works out the
// missing ones on demand. A setter stores its part and may clear parts that no longer fit; a
// getter that finds its part null derives it from the others and caches it through the const
// store. Changes to m_parts go through store, except in setHeldName, so that the holds taken in
// the unique string table are given back.
constexpr const char16_t* kClass = u"cqnNodeQName";

}  // namespace

cqnNodeQName::cqnNodeQName() = default;

cqnNodeQName::cqnNodeQName(const char16_t* qualifiedName) { setName(qualifiedName); }

// store reads the old pointer of a part, so the parts must already be null when the assignment
// starts.
cqnNodeQName::cqnNodeQName(const cqnNodeQName& other) { *this = other; }

cqnNodeQName& cqnNodeQName::operator=(const cqnNodeQName& other) {
    if (this != &other) {
        for (int part = QualifiedName; part <= UriName; ++part) {
            store(static_cast<NameType>(part), other.m_parts[part]);
        }
    }
    return *this;
}

cqnNodeQName::~cqnNodeQName() {
    kestrel::guardedDestructor(kClass, [this] { releaseAll(); });
}

void cqnNodeQName::onActivate() { releaseAll(); }

// Dropping the local name drops the qualified name with it.
void cqnNodeQName::onDeactivate() { releaseAll(); }

void cqnNodeQName::releaseAll() {
    for (int part = QualifiedName; part <= UriName; ++part) {
        store(static_cast<NameType>(part), nullptr);
    }
}

void cqnNodeQName::store(NameType part, const char16_t* text) const {
    // An empty part that stays empty takes and gives up no hold: the table need not be asked.
    if (text == nullptr && m_parts[part] == nullptr) {
        return;
    }
    // The old pointer goes in with the new text, so one call exchanges the part's entry.
    m_parts[part] = zqUniqueStrings::GetUniqueString(text, m_parts[part], nullptr);
}

void cqnNodeQName::setName(const char16_t* qualifiedName) {
    // The new name is stored before the other parts are dropped, so it may point into the old
    // local name or prefix. The null parts make the getters split the new name later.
    store(QualifiedName, qualifiedName);
    store(LocalName, nullptr);
    store(UriName, nullptr);
}

// The hold is taken first: the copy may be the name already held.
void cqnNodeQName::setHeldName(const char16_t* copy) {
    const char16_t* const held = zqUniqueStrings::HoldAgain(copy);
    // Clearing the local name and prefix too forces a fresh split of the new name.
    for (const char16_t*& part : m_parts) {
        if (part != nullptr) {
            zqUniqueStrings::ReleaseHeld(std::exchange(part, nullptr));
        }
    }
    m_parts[QualifiedName] = held;
}

void cqnNodeQName::setLocalName(const char16_t* localName) {
    store(LocalName, localName);
    store(QualifiedName, nullptr);
}

void cqnNodeQName::setUriName(const char16_t* uriName) { store(UriName, uriName); }

const char16_t* cqnNodeQName::getQName() const {
    if (m_parts[QualifiedName] == nullptr && m_parts[LocalName] != nullptr) {
        const char16_t* prefix = m_parts[UriName];
        // Prefix "a" and local name "b" give "a:b"; with a null or empty prefix the local name
        // alone is the qualified name.
        if (prefix == nullptr || *prefix == u'\0') {
            store(QualifiedName, m_parts[LocalName]);
        } else {
            kestrel::WideString joined;
            joined.format(u"%ls:%ls", prefix, m_parts[LocalName]);
            store(QualifiedName, joined.c_str());
        }
    }
    return m_parts[QualifiedName];
}

const char16_t* cqnNodeQName::getLocalName() const {
    if (m_parts[LocalName] == nullptr && m_parts[QualifiedName] != nullptr) {
        splitName();
    }
    return m_parts[LocalName];
}

const char16_t* cqnNodeQName::getUriName() const {
    if (m_parts[UriName] == nullptr && m_parts[QualifiedName] != nullptr) {
        splitName();
    }
    return m_parts[UriName];
}

// Only the first colon counts; a leading colon is part of the local name.
void cqnNodeQName::splitName() const {
    const char16_t* name = m_parts[QualifiedName];
    const char16_t* colon = name;
    while (*colon != u'\0' && *colon != u':') {
        ++colon;
    }
    // "a:b:c" splits into prefix "a" and local name "b:c", while ":b" has no prefix and stays
    // whole.
    if (*colon == u':' && colon != name) {
        kestrel::WideString prefix;
        prefix.assign(name, static_cast<std::uint32_t>(colon - name));
        store(LocalName, colon + 1);
        store(UriName, prefix.c_str());
    } else {
        store(LocalName, name);
        store(UriName, nullptr);
    }
}

void cqnNodeQName::serialize(kestrel::iByteOutputStream& out) const {
    kestrel::guarded(kClass, u"serialize", [&] {
        for (int part = QualifiedName; part <= UriName; ++part) {
            // Parts are written as they stand, so a name not yet split goes out with null parts.
            out.writeString(m_parts[part]);
        }
    });
}

void cqnNodeQName::deserialize(kestrel::iByteInputStream& in) {
    kestrel::guarded(kClass, u"deserialize", [&] {
        for (int part = QualifiedName; part <= UriName; ++part) {
            kestrel::WideString text;
            in.readString(text);
            // Null and empty must stay distinct: only a null part is derived later.
            store(static_cast<NameType>(part), text.isNull() ? nullptr : text.c_str());
        }
    });
}
