// cajun::json: the element holder, arrays and objects.
#include "zqbaseclient/JsonElement.h"

#include <utility>

namespace cajun::json {

Exception::~Exception() = default;

ElementVisitor::~ElementVisitor() = default;

Element::Imp::~Imp() = default;

// ---- Element

Element::Element() = default;

Element::Element(const Element& other) : m_imp(other.m_imp != nullptr ? other.m_imp->Clone() : nullptr) {}

Element::Element(Element&& other) noexcept = default;

Element& Element::operator=(const Element& other) {
    if (this != &other) {
        m_imp.reset(other.m_imp != nullptr ? other.m_imp->Clone() : nullptr);
    }
    return *this;
}

Element& Element::operator=(Element&& other) noexcept = default;

Element::~Element() = default;

Element::Kind Element::GetKind() const { return m_imp != nullptr ? m_imp->GetKind() : Kind::null; }

void Element::Accept(ElementVisitor& visitor) const {
    if (m_imp == nullptr) {
        visitor.Visit(Null());
        return;
    }
    m_imp->Accept(visitor);
}

bool Element::operator==(const Element& other) const {
    if (m_imp == nullptr || other.m_imp == nullptr) {
        return GetKind() == other.GetKind();
    }
    return m_imp->Equals(*other.m_imp);
}

// ---- Array

Element& Array::Append(const Element& element) { return m_elements.emplace_back(element); }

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

Object::~Object() = default;

void Object::rebuildIndex() {
    m_index.reset();
    if (m_members.size() < kIndexFrom) {
        return;
    }
    m_index = std::make_unique<std::unordered_map<std::u16string, std::size_t>>();
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        m_index->emplace(m_members[i].name, i);
    }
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

// The member just appended enters the index, or starts it once the object has grown large.
Element& Object::indexLast() {
    if (m_index != nullptr) {
        m_index->emplace(m_members.back().name, m_members.size() - 1);
    } else if (m_members.size() >= kIndexFrom) {
        rebuildIndex();
    }
    return m_members.back().element;
}

Element& Object::Insert(const Member& member) {
    throwIfPresent(member.name);
    m_members.push_back(member);
    return indexLast();
}

Element& Object::Insert(Member&& member) {
    throwIfPresent(member.name);
    m_members.push_back(std::move(member));
    return indexLast();
}

}  // namespace cajun::json
