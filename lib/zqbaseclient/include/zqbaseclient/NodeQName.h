// cqnNodeQName: the qualified name of a data node (prefix:local), kept with its two parts.
#pragma once

namespace kestrel {
class iByteOutputStream;
class iByteInputStream;
}  // namespace kestrel

// Each part is an interned text (zqUniqueStrings) or null, so the many nodes of a tree that share a
// name share one copy of it. A part that was not set is derived from the other form when first
// asked for; until then it is null, also in the binary form.
class cqnNodeQName {
public:
    // All parts null.
    cqnNodeQName();
    explicit cqnNodeQName(const char16_t* qualifiedName);
    cqnNodeQName(const cqnNodeQName& other);
    cqnNodeQName& operator=(const cqnNodeQName& other);
    virtual ~cqnNodeQName();

    // All three parts become null.
    virtual void onActivate();
    virtual void onDeactivate();

    // Stores the qualified name; the local name and the prefix are derived again when next asked for.
    void setName(const char16_t* qualifiedName);
    // The same for a qualified name that is a copy of the unique-string table on which the caller
    // holds a hold: the name takes a hold of its own by the copy, and gives up the parts it had by
    // theirs, without the table looking either text up.
    void setHeldName(const char16_t* copy);
    // Stores the local name and forgets the qualified name.
    void setLocalName(const char16_t* localName);
    // Stores the prefix; the qualified name does not change.
    void setUriName(const char16_t* uriName);

    // The qualified name, built from prefix and local name when only they are set; null when no
    // part is set.
    const char16_t* getQName() const;
    const char16_t* getLocalName() const;
    // The text before the first ':' of the qualified name, null when there is none.
    const char16_t* getUriName() const;

    // Three counted wide texts: qualified name, local name, prefix, each as currently held.
    void serialize(kestrel::iByteOutputStream& out) const;
    // A failing read keeps the parts read before it.
    void deserialize(kestrel::iByteInputStream& in);

private:
    enum NameType { QualifiedName = 0, LocalName = 1, UriName = 2 };

    // Fills the local name and the prefix from the qualified name.
    void splitName() const;
    // Interns text into the part, giving up the part's previous text.
    void store(NameType part, const char16_t* text) const;
    void releaseAll();

    // Derived parts are filled in by the const getters.
    mutable const char16_t* m_parts[3] = {nullptr, nullptr, nullptr};
};
