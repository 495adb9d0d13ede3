// Stand-ins for the node and property interfaces in the object-model tests: one counted element that
// is both a node and a property, with a name and a value, and nothing else.
#pragma once

#include <cstdint>

#include "kestrel/Class.h"
#include "kestrel/Value.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"

namespace kestrel::test {

// Operations a test's stand-in does not need to answer.
[[noreturn]] inline void unusedOperation() { throw Exception(u"not used by the test"); }

// Counted through its one shared base; a null value makes getValue throw "no value". destroyed, when
// given, is incremented when the element goes.
class StubElement final : public iNode, public iProperty {
public:
    // The constructor is private, so tests obtain a new element here, on the heap. The element
    // keeps the three pointers as they are given: the name, the value and the counter have to
    // outlive it.
    static StubElement* make(const char16_t* name, const Value* value, int* destroyed = nullptr) {
        return new StubElement(name, value, destroyed);
    }
    // The destructor is private, so the object can be deleted only from inside the class. The
    // counted base reaches this function when the last reference is released.
    void deleteInstance() override { delete this; }

    // ---- The operations both interfaces have
    const char16_t* getName() const override { return m_name; }
    // The reference leads to the caller's own value, not to a copy, so a later change to that
    // value is visible through the element.
    const Value& getValue() const override {
        if (m_value == nullptr) {
            throw Exception(u"no value");
        }
        return *m_value;
    }
    // Both interfaces declare this signature, and a single override answers for both. The
    // overloads for a number and a text belong to the property side and stand further down.
    void setValue(const Value&) override { unusedOperation(); }
    // A function that returns a value can have this body without a return statement because
    // unusedOperation is marked noreturn. Throwing also keeps a test from going on with an
    // invented answer when it reaches an operation it did not mean to use.
    bool hasNullValue() const override { unusedOperation(); }
    iMetaData* getInfo() override { unusedOperation(); }
    const iMetaData* findInfo() const override { unusedOperation(); }
    void clearInfo() override { unusedOperation(); }

    // ---- The scaffolding both interfaces override
    const ClassTag& getClassTag() const override { return iNode::getClassTag(); }
    // Both interfaces override this function of their shared base, so the class has to supply one
    // final version of its own. The node side is chosen, here as for the tag and the clone, and
    // the element therefore reports itself as a node even when asked through its property face.
    Class& getClass() const override { return iNode::getClass(); }
    Object* clone() const override { return iNode::clone(); }

    // ---- iNode
    bool hasProperties() const override { unusedOperation(); }
    iPropertyCollection* getProperties() override { unusedOperation(); }
    const iPropertyCollection* getProperties() const override { unusedOperation(); }
    const char16_t* getNamePrefix() const override { unusedOperation(); }
    void setName(const char16_t*) override { unusedOperation(); }
    // The element stands alone: asking for a parent, a root or children throws instead of
    // answering null or 0. Code that walks the tree cannot be tested with it.
    const iNode* findParent() const override { unusedOperation(); }
    iNode* findParent() override { unusedOperation(); }
    const iNode* getRoot() const override { unusedOperation(); }
    iNode* getRoot() override { unusedOperation(); }
    void clear() override { unusedOperation(); }
    bool hasChildren() const override { unusedOperation(); }
    std::uint32_t getNumberOfChildren() const override { unusedOperation(); }
    std::uint32_t getChildIndex(const iNode*) const override { unusedOperation(); }
    const iNode* getChildAt(std::uint32_t) const override { unusedOperation(); }
    iNode* getChildAt(std::uint32_t) override { unusedOperation(); }
    void findChildrenByName(const char16_t*, NodeReferenceSet&) const override { unusedOperation(); }
    void insertChildBefore(iNode*, const iNode*) override { unusedOperation(); }
    void appendChild(iNode*) override { unusedOperation(); }
    bool removeChild(iNode*) override { unusedOperation(); }
    void removeChildAt(std::uint32_t) override { unusedOperation(); }
    void removeAllChildren() override { unusedOperation(); }
    void replaceChild(iNode*, iNode*) override { unusedOperation(); }
    iNode* cloneNode(bool) const override { unusedOperation(); }
    void assignFromNode(const iNode*, bool) override { unusedOperation(); }
    // The overloads differ only in the type of the last parameter, which receives the result, so
    // each type needs an override of its own.
    bool query(const char16_t*, std::uint32_t, bool&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, int&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, PropertyReferenceSet&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, NodeReferenceSet&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, WideString&) const override { unusedOperation(); }
    void addNamespaceDeclaration(const char16_t*, const char16_t*) override { unusedOperation(); }
    void getIndexPath(IntegerArrayValue&, iNode*) const override { unusedOperation(); }
    void getIndexPathExpression(WideString&, iNode*) const override { unusedOperation(); }
    void setParent(const iNode*) override { unusedOperation(); }

    // ---- iProperty
    Value& getEditableValue() override { unusedOperation(); }
    void setValue(double) override { unusedOperation(); }
    void setValue(const char16_t*) override { unusedOperation(); }
    void appendValue(const char16_t*) override { unusedOperation(); }
    void appendValue(const Value&) override { unusedOperation(); }
    void assignFrom(const iProperty*, int) override { unusedOperation(); }
    void attachValueFrom(iProperty*) override { unusedOperation(); }
    Value* DetachValue() override { unusedOperation(); }
    void AttachValue(Value*) override { unusedOperation(); }
    // Only getValue answers. Code under test that asks for the raw value instead gets the
    // exception, even when the element was given a value.
    const Value& getRawValue() const override { unusedOperation(); }
    Value& getEditableRawValue() override { unusedOperation(); }

protected:
    // The node side is asked first and the property side only if that finds nothing. A tag both
    // sides know, such as that of the counted base, gives the same address either way because the
    // base is shared. The result points at the part the tag names, so it may be cast to that type
    // only.
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        void* part = iNode::_SeekClassIdentity(tag);
        return part != nullptr ? part : iProperty::_SeekClassIdentity(tag);
    }
    // The leak detector's hooks do nothing, so these elements are not entered there. A test
    // notices a lost element through the destroyed counter instead.
    void AddToLeakDetector() override {}
    void RemoveFromLeakDetector() override {}

private:
    StubElement(const char16_t* name, const Value* value, int* destroyed)
        : m_name(name), m_value(value), m_destroyed(destroyed) {}
    ~StubElement() override {
        // The counter is optional. When one is given, it rises once per destroyed element, so a
        // test can tell an early or repeated disposal from a single one at the right time.
        if (m_destroyed != nullptr) {
            ++*m_destroyed;
        }
    }

    const char16_t* m_name;
    // The element does not own the value: the destructor leaves it alone. Null stands for an
    // element without a value and is what makes getValue throw.
    const Value* m_value;
    int* m_destroyed;
};

}  // namespace kestrel::test
