// cajun::json: the wide-text JSON element model (holder, object, array, scalars, null), its visitor
// and the exception of the JSON layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cajun::json {

// The error of the JSON layer; its two kinds are the reader's scan and parse errors.
class Exception {
public:
    explicit Exception(std::u16string message) : m_message(std::move(message)) {}
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    virtual ~Exception();

    const std::u16string& Message() const { return m_message; }

private:
    std::u16string m_message;
};

// A number, string or boolean: one value of T.
template <class T>
class TrivialType_T {
public:
    TrivialType_T() = default;
    explicit TrivialType_T(const T& value) : m_value(value) {}

    const T& Value() const { return m_value; }
    T& Value() { return m_value; }
    bool operator==(const TrivialType_T& other) const { return m_value == other.m_value; }

private:
    T m_value{};
};

using Number = TrivialType_T<double>;
// Any UTF-16 code units, 0 included.
using String = TrivialType_T<std::u16string>;
using Boolean = TrivialType_T<bool>;

class Null {
public:
    bool operator==(const Null&) const { return true; }
};

class Object;
class Array;

// One operation per kind; each receives the element read-only.
class ElementVisitor {
public:
    virtual ~ElementVisitor();
    virtual void Visit(const Null& element) = 0;
    virtual void Visit(const Boolean& element) = 0;
    virtual void Visit(const String& element) = 0;
    virtual void Visit(const Number& element) = 0;
    virtual void Visit(const Object& element) = 0;
    virtual void Visit(const Array& element) = 0;
};

// Owns exactly one element of any kind; a new holder holds a null. Copies are deep. The element
// lives inside the holder itself, so that a number, boolean or short string costs no allocation of
// its own; a moved-from holder is a null.
class Element {
public:
    Element() = default;
    Element(const Element& other);
    Element(Element&& other) noexcept { moveFrom(other); }
    Element& operator=(const Element& other);
    Element& operator=(Element&& other) noexcept;
    ~Element() { clear(); }

    void Accept(ElementVisitor& visitor) const;
    // The held element as the kind K: an element of another kind is destroyed and replaced by a
    // default element of K, which is returned for filling.
    template <class K>
    K& ConvertTo();
    // Same kind and equal content.
    bool operator==(const Element& other) const;

private:
    enum class Kind : unsigned char { null, boolean, string, number, object, array };
    // Room for the largest kind; the source file checks that every kind fits.
    static constexpr std::size_t kStorageSize = 32;

    template <class K>
    static constexpr Kind kindOf();
    template <class K>
    K& as() {
        return *std::launder(reinterpret_cast<K*>(m_storage));
    }
    template <class K>
    const K& as() const {
        return *std::launder(reinterpret_cast<const K*>(m_storage));
    }
    // Whether the held kind owns memory of its own; null, booleans and numbers do not, and are
    // moved and dropped without a call into the library.
    bool ownsMemory() const { return m_kind == Kind::string || m_kind == Kind::object || m_kind == Kind::array; }
    // Destroys the held element; the holder then holds a null.
    void clear() noexcept {
        if (ownsMemory()) {
            destroy();
        }
        m_kind = Kind::null;
    }
    void destroy() noexcept;
    // Into a holder of a null: a copy of other's element, or other's element itself, other left null.
    void copyFrom(const Element& other);
    void moveFrom(Element& other) noexcept {
        if (other.ownsMemory()) {
            moveOwning(other);
            return;
        }
        if (other.m_kind == Kind::number) {
            new (m_storage) Number(other.as<Number>());
        } else if (other.m_kind == Kind::boolean) {
            new (m_storage) Boolean(other.as<Boolean>());
        }
        m_kind = other.m_kind;
        other.m_kind = Kind::null;
    }
    void moveOwning(Element& other) noexcept;
    // A default element of K, the holder's new content.
    template <class K>
    K& replaceWith();

    alignas(8) unsigned char m_storage[kStorageSize];
    Kind m_kind = Kind::null;
};

// Elements in order.
class Array {
public:
    using const_iterator = std::vector<Element>::const_iterator;

    Array() = default;
    Array(const Array&) = default;
    Array(Array&&) noexcept = default;
    Array& operator=(const Array&) = default;
    Array& operator=(Array&&) noexcept = default;
    // Lets the elements go last first, as an object lets its members go.
    ~Array();

    // Appends the holder's copy, or the element itself, and returns it, for filling.
    Element& Append(const Element& element = Element());
    // Inline: the parser appends every element of an array through it.
    Element& Append(Element&& element) { return m_elements.emplace_back(std::move(element)); }
    // Room for count elements, so that filling them does not grow the storage step by step.
    void Reserve(std::size_t count) { m_elements.reserve(count); }
    std::size_t Size() const { return m_elements.size(); }
    bool Empty() const { return m_elements.empty(); }
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }
    bool operator==(const Array& other) const { return m_elements == other.m_elements; }

private:
    std::vector<Element> m_elements;
};

// Named members in the order they were inserted (document order); names are unique.
class Object {
public:
    struct Member {
        std::u16string name;
        Element element;
        bool operator==(const Member& other) const { return name == other.name && element == other.element; }
    };
    using const_iterator = std::vector<Member>::const_iterator;

    Object() = default;
    Object(const Object& other);
    Object(Object&& other) noexcept;
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;
    ~Object();

    // The member of exactly that name (same length, same code units), or end().
    const_iterator Find(const std::u16string& name) const;
    // Appends the member and returns its element, for filling; a name already present throws
    // "Object member already exists: " with the name.
    Element& Insert(const Member& member);
    Element& Insert(Member&& member);
    // Appends the member and returns its element, or returns null, the member untouched, when the
    // name is already present: one look for the name.
    Element* TryInsert(Member&& member);
    // Appends a member whose name the caller has already looked for and not found, such as the
    // parser, which checks each name once as it reads it. Inline, as the parser adds every member
    // through it; only an object large enough for an index calls out.
    Element& InsertAbsent(Member&& member) {
        m_members.push_back(std::move(member));
        return afterInsert();
    }
    // The same for a member of the name, holding a null, for a name that comes as a text. A short
    // name, as most are, is written straight into the new member's own room (what an empty string
    // holds without a block), which cannot fail: made aside and moved in, its units would be copied
    // twice. A longer one is made aside, out of line.
    Element& InsertAbsent(std::u16string_view name) {
        if (name.size() > std::u16string().capacity()) {
            return insertLongName(name);
        }
        m_members.emplace_back().name.append(name.data(), name.size());
        return afterInsert();
    }
    // Room for count members in all.
    void Reserve(std::size_t count) { m_members.reserve(count); }
    std::size_t Size() const { return m_members.size(); }
    bool Empty() const { return m_members.empty(); }
    const_iterator begin() const { return m_members.begin(); }
    const_iterator end() const { return m_members.end(); }
    bool operator==(const Object& other) const { return m_members == other.m_members; }

private:
    // Objects with many members find names through an index, so that reading a large object does
    // not take time quadratic in its size; small ones scan.
    static constexpr std::size_t kIndexFrom = 16;
    Element& insertLongName(std::u16string_view name);
    void rebuildIndex();
    void throwIfPresent(const std::u16string& name) const;
    // The member just appended enters the index, or starts it once the object has grown large.
    void indexLast();
    Element& afterInsert() {
        if (m_index != nullptr || m_members.size() >= kIndexFrom) {
            indexLast();
        }
        return m_members.back().element;
    }

    std::vector<Member> m_members;
    std::unique_ptr<std::unordered_map<std::u16string, std::size_t>> m_index;
};

// ---- The holder's templates

template <class K>
constexpr Element::Kind Element::kindOf() {
    if constexpr (std::is_same_v<K, Null>) {
        return Kind::null;
    } else if constexpr (std::is_same_v<K, Boolean>) {
        return Kind::boolean;
    } else if constexpr (std::is_same_v<K, String>) {
        return Kind::string;
    } else if constexpr (std::is_same_v<K, Number>) {
        return Kind::number;
    } else if constexpr (std::is_same_v<K, Object>) {
        return Kind::object;
    } else {
        static_assert(std::is_same_v<K, Array>, "an element is a null, boolean, string, number, object or array");
        return Kind::array;
    }
}

template <class K>
K& Element::replaceWith() {
    clear();
    if constexpr (std::is_same_v<K, Null>) {
        // A null has no content; every null is the same.
        static Null null;
        return null;
    } else {
        static_assert(sizeof(K) <= kStorageSize && alignof(K) <= 8, "every kind fits in the holder");
        K* element = new (m_storage) K();
        m_kind = kindOf<K>();
        return *element;
    }
}

template <class K>
K& Element::ConvertTo() {
    if constexpr (!std::is_same_v<K, Null>) {
        if (m_kind == kindOf<K>()) {
            return as<K>();
        }
    }
    return replaceWith<K>();
}

}  // namespace cajun::json
