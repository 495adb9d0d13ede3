// kestrel::ClassTag and kestrel::ClassTagDecl: the process-wide names and identifiers of classes
// and interfaces, and the memory-usage table kept by tag.
//
// A tag names a class or an interface with a dotted text ("Veltrane.obj.CountedObject") and gives
// it an identifier: the index of the name in the process's one tag registry, dense from 0 in the
// order in which names were first registered, so identifiers differ between processes. Names are
// looked up with A-Z folded and keep the spelling registered first. The hash of a name
// (h = 31 h + byte, 32 bits, wrapping) is the stable identity of a class in stored data, so no two
// registered names may share one.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {

class Class;

class ClassTag {
public:
    // Names nothing: identifier -1 and no name.
    ClassTag() = default;
    // The tag of the name, registering the name when it is new. A wide name is registered as one
    // byte per unit; a unit above 0xFF throws "Unable to convert character 0x%x". A new name whose
    // hash a registered name has throws "multiple class tags with same hash: '%hs' and '%hs'". Every
    // failure leaves the registry as it was. A null name names nothing.
    //
    // For declarations of the program's own classes: a name that comes from a file or a message is
    // looked up with lookup, which never registers.
    explicit ClassTag(const char* name);
    explicit ClassTag(const NarrowString& name);
    explicit ClassTag(const char16_t* name);
    explicit ClassTag(const WideString& name);
    // isHash: the registered tag with that hash; none throws "ClassTag with hash '0x%X' not found".
    // Otherwise the tag with that identifier: -1 names nothing, and a number that is no identifier
    // throws InvalidIndexException (number, number of tags - 1).
    ClassTag(std::int32_t value, bool isHash);
    ClassTag(const ClassTag&) = default;
    ClassTag& operator=(const ClassTag&) = default;
    virtual ~ClassTag();

    // The registered tag of the name (A-Z folded). A name that nothing has registered is not
    // registered by asking: the answer is then a tag with identifier -1 that carries the caller's
    // text as its name, valid only while that text lives; creation by tag looks such a tag up again
    // by name once a library may have declared it. A null name gives the tag that names nothing.
    static ClassTag lookup(const char* name);
    // False for the tag that names nothing and for the unregistered answers of lookup.
    bool isRegistered() const { return m_id >= 0; }

    // These read the tag alone and take no lock.
    std::int32_t getId() const { return m_id; }
    // The registry's text of the name; it stays at its address for the life of the process.
    const char* getName() const { return m_name; }
    explicit operator const char*() const { return m_name; }
    // The hash of the name; 0 for no name.
    std::int32_t getHash() const;
    // Tags are the same when their identifiers are.
    bool operator==(const ClassTag& other) const { return m_id == other.m_id; }
    bool matches(const ClassTag& other) const { return m_id == other.m_id; }

    // The class object bound to the tag, or null. A tag outside the registry (identifier -1) throws
    // InvalidIndexException (identifier, number of tags - 1).
    Class* findClass() const;
    // As findClass; no class object throws "Class name %hs has no implementation class registered".
    Class& getClass() const;

    // ---- Memory usage by tag
    // The table is an array of 32-bit integers: element 0 is the number of entries n, then n entries
    // of three integers each: tag identifier, object count, byte count. An empty array is an empty
    // table. Counts and bytes wrap around at 32 bits rather than overflow.

    // Counts one object of this tag with `bytes` bytes: an existing entry grows, otherwise a new
    // entry (identifier, 1, bytes) is written after the last one, the array growing as needed.
    void addMemoryUsage(std::int32_t bytes, Array<std::int32_t>& table) const;
    // The count or the bytes of the tag's entry; 0 when it has none.
    static std::int32_t getNumObjects(const Array<std::int32_t>& table, const ClassTag& tag);
    static std::int32_t getNumBytes(const Array<std::int32_t>& table, const ClassTag& tag);
    // The sums over every entry.
    static std::uint32_t getAllObjects(const Array<std::int32_t>& table);
    static std::uint32_t getAllBytes(const Array<std::int32_t>& table);
    // The number of entries (element 0); 0 for an empty table.
    static std::int32_t getInfoSize(const Array<std::int32_t>& table);

    // The number of registered names.
    static std::uint32_t getNumClassTags();

protected:
    // Binds a class object to the tag (null unbinds); a tag outside the registry is ignored.
    void setClass(Class* cls) const;

private:
    friend class Class;
    struct Unregistered {};
    ClassTag(Unregistered, const char* name) : m_name(name) {}

    std::int32_t m_id = -1;
    const char* m_name = nullptr;
};

// The form in which every class declares its own tag (its static Tag()).
class ClassTagDecl : public ClassTag {
public:
    explicit ClassTagDecl(const char* name) : ClassTag(name) {}
    ClassTagDecl(const ClassTagDecl&) = default;
    ClassTagDecl(ClassTagDecl&&) = default;
    ClassTagDecl& operator=(const ClassTagDecl&) = default;
    ClassTagDecl& operator=(ClassTagDecl&&) = default;
    ~ClassTagDecl() override;
};

}  // namespace kestrel
