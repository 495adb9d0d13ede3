// cajun::json: the element holder, arrays and objects.
#include "zqbaseclient/JsonElement.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "zqbaseclient/MemoryHints.h"

namespace cajun::json {

Exception::~Exception() = default;

ElementVisitor::~ElementVisitor() = default;

namespace {

// A tree is let go in the reverse of the order the parser made it in, so that its blocks go back to
// the allocator's most-recently-freed lists in the order in which the next tree of the same shape
// asks for them. Let go first to last, a block freed beside a large free run made the allocator
// merge every small block freed so far in the middle of the release: a walk over the memory of the
// whole tree, which cost more than the release itself. The blocks let go are merged as they go
// (zqb::mergeFreedBlocks).
template <class Item>
void releaseLastFirst(std::vector<Item>& items) noexcept {
    std::size_t released = 0;
    while (!items.empty()) {
        items.pop_back();
        if (++released % zqb::kMergeFreedEvery == 0) {
            zqb::mergeFreedBlocks();
        }
    }
}

}  // namespace

// ---- Element

static_assert(sizeof(String) <= 32 && sizeof(Number) <= 32 && sizeof(Boolean) <= 32 && sizeof(Object) <= 32 &&
                  sizeof(Array) <= 32,
              "every kind fits in the holder");

Element::Element(const Element& other) { copyFrom(other); }

Element& Element::operator=(const Element& other) {
    if (this != &other) {
        // The copy is made first, so that a failing copy leaves this holder as it was.
        Element copy(other);
        clear();
        moveFrom(copy);
    }
    return *this;
}

Element& Element::operator=(Element&& other) noexcept {
    if (this != &other) {
        clear();
        moveFrom(other);
    }
    return *this;
}

void Element::destroy() noexcept {
    switch (m_kind) {
        case Kind::string:
            as<String>().~String();
            break;
        case Kind::object:
            as<Object>().~Object();
            break;
        case Kind::array:
            as<Array>().~Array();
            break;
        default:
            break;
    }
}

void Element::copyFrom(const Element& other) {
    switch (other.m_kind) {
        case Kind::null:
            return;
        case Kind::boolean:
            new (m_storage) Boolean(other.as<Boolean>());
            break;
        case Kind::string:
            new (m_storage) String(other.as<String>());
            break;
        case Kind::number:
            new (m_storage) Number(other.as<Number>());
            break;
        case Kind::object:
            new (m_storage) Object(other.as<Object>());
            break;
        case Kind::array:
            new (m_storage) Array(other.as<Array>());
            break;
    }
    m_kind = other.m_kind;
}

void Element::moveOwning(Element& other) noexcept {
    switch (other.m_kind) {
        case Kind::string:
            new (m_storage) String(std::move(other.as<String>()));
            break;
        case Kind::object:
            new (m_storage) Object(std::move(other.as<Object>()));
            break;
        case Kind::array:
            new (m_storage) Array(std::move(other.as<Array>()));
            break;
        default:
            break;
    }
    m_kind = other.m_kind;
    other.clear();
}

void Element::Accept(ElementVisitor& visitor) const {
    switch (m_kind) {
        case Kind::null:
            visitor.Visit(Null());
            return;
        case Kind::boolean:
            visitor.Visit(as<Boolean>());
            return;
        case Kind::string:
            visitor.Visit(as<String>());
            return;
        case Kind::number:
            visitor.Visit(as<Number>());
            return;
        case Kind::object:
            visitor.Visit(as<Object>());
            return;
        case Kind::array:
            visitor.Visit(as<Array>());
            return;
    }
}

bool Element::operator==(const Element& other) const {
    if (m_kind != other.m_kind) {
        return false;
    }
    switch (m_kind) {
        case Kind::null:
            return true;
        case Kind::boolean:
            return as<Boolean>() == other.as<Boolean>();
        case Kind::string:
            return as<String>() == other.as<String>();
        case Kind::number:
            return as<Number>() == other.as<Number>();
        case Kind::object:
            return as<Object>() == other.as<Object>();
        case Kind::array:
            return as<Array>() == other.as<Array>();
    }
    return false;
}

// ---- Array

Element& Array::Append(const Element& element) { return m_elements.emplace_back(element); }

Array::~Array() { releaseLastFirst(m_elements); }

// ---- Object

Object::Object(const Object& other) : m_members(other.m_members) { rebuildIndex(); }

Object::Object(Object&& other) noexcept = default;

Object& Object::operator=(const Object& other) {
    if (this != &other) {
        m_members = other.m_members;
        rebuildIndex();
    }
    return *this;
}

Object& Object::operator=(Object&& other) noexcept = default;

Object::~Object() { releaseLastFirst(m_members); }

// Built aside and then put in place, so that a failed allocation leaves no index that misses some
// of the members.
void Object::rebuildIndex() {
    m_index.reset();
    if (m_members.size() < kIndexFrom) {
        return;
    }
    auto index = std::make_unique<std::unordered_map<std::u16string, std::size_t>>();
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        index->emplace(m_members[i].name, i);
    }
    m_index = std::move(index);
}

Object::const_iterator Object::Find(const std::u16string& name) const {
    if (m_index != nullptr) {
        const auto found = m_index->find(name);
        return found != m_index->end() ? m_members.begin() + static_cast<std::ptrdiff_t>(found->second)
                                       : m_members.end();
    }
    for (auto member = m_members.begin(); member != m_members.end(); ++member) {
        if (member->name == name) {
            return member;
        }
    }
    return m_members.end();
}

void Object::throwIfPresent(const std::u16string& name) const {
    if (Find(name) != m_members.end()) {
        throw Exception(u"Object member already exists: " + name);
    }
}

// A member the index could not take leaves the object again: kept, it would be there for a walk
// over the members and missing for every search by its name.
void Object::indexLast() {
    try {
        if (m_index != nullptr) {
            m_index->emplace(m_members.back().name, m_members.size() - 1);
        } else {
            rebuildIndex();
        }
    } catch (...) {
        m_members.pop_back();
        throw;
    }
}

Element& Object::Insert(const Member& member) {
    throwIfPresent(member.name);
    return InsertAbsent(Member(member));
}

Element& Object::Insert(Member&& member) {
    throwIfPresent(member.name);
    return InsertAbsent(std::move(member));
}

// A braced member, not emplace_back: clang's C++20 has no parenthesised aggregate initialisation.
Element& Object::insertLongName(std::u16string_view name) {
    return InsertAbsent(Member{std::u16string(name), Element()});
}

Element* Object::TryInsert(Member&& member) {
    if (Find(member.name) != m_members.end()) {
        return nullptr;
    }
    return &InsertAbsent(std::move(member));
}

}  // namespace cajun::json
