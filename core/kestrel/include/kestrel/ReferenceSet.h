// kestrel::ReferenceSetImpl: an ordered set of references to counted objects (nodes, properties)
// that holds one reference to each element for as long as the element is in the set.
#pragma once

#include <cstdint>
#include <utility>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

// T has addRef and release. Null entries are allowed and hold nothing. Errors of an operation pass
// on with the context "ReferenceSetImpl::" and the operation's name; an element whose addRef or
// release fails stops the operation there.
template <class T>
class ReferenceSetImpl {
public:
    ReferenceSetImpl() = default;
    ReferenceSetImpl(const ReferenceSetImpl& other) : m_elements(other.m_elements) { AddRefAllNodes(); }
    explicit ReferenceSetImpl(const Array<T*>& elements) : m_elements(elements) { AddRefAllNodes(); }
    virtual ~ReferenceSetImpl() {
        guardedDestructor(u"ReferenceSetImpl", [this] { clear(); });
    }

    ReferenceSetImpl& operator=(const ReferenceSetImpl& other) {
        AssignFrom(other.m_elements);
        return *this;
    }
    ReferenceSetImpl& operator=(const Array<T*>& elements) {
        AssignFrom(elements);
        return *this;
    }

    // The text form of the set.
    virtual void dump(WideString& text) const = 0;

    // Appends the element; a non-null one gets a reference.
    void add(T* element) {
        guarded(u"ReferenceSetImpl", u"add", [&] {
            m_elements.add(element);
            addRefTo(element);
        });
    }

    // Takes the element out (the later ones move down) and releases it. An index not below the size
    // throws InvalidIndexException (index, size - 1).
    void remove(std::uint32_t index) {
        guarded(u"ReferenceSetImpl", u"remove", [&] {
            T* element = m_elements.get(index);
            m_elements.remove(index);
            releaseOf(element);
        });
    }

    // Releases the elements from n on and makes the size n; new positions are null.
    void resize(std::uint32_t n) {
        guarded(u"ReferenceSetImpl", u"resize", [&] {
            Array<T*> cutOff;
            for (std::uint32_t i = n; i < m_elements.getSize(); ++i) {
                cutOff.add(m_elements[i]);
            }
            m_elements.resize(n);
            for (std::uint32_t i = 0; i < cutOff.getSize(); ++i) {
                releaseOf(cutOff[i]);
            }
        });
    }

    // Releases every element and frees the storage.
    void clear() {
        guarded(u"ReferenceSetImpl", u"clear", [&] { releaseAll(takeElements()); });
    }

    // Index checks throw InvalidIndexException (index, size - 1).
    T* get(std::uint32_t index) const { return m_elements.get(index); }
    T* operator[](std::uint32_t index) const { return m_elements[index]; }
    // The slot itself: writing through it changes no reference.
    T*& operator[](std::uint32_t index) { return m_elements[index]; }
    std::uint32_t getSize() const { return m_elements.getSize(); }
    Array<T*>& getArray() { return m_elements; }
    const Array<T*>& getArray() const { return m_elements; }

protected:
    // The new elements get their references before the old ones are released, so that assigning a
    // set its own elements changes nothing.
    void AssignFrom(const Array<T*>& elements) {
        Array<T*> incoming(elements);
        addRefAll(incoming);
        Array<T*> outgoing = takeElements();
        m_elements = std::move(incoming);
        guarded(u"ReferenceSetImpl", u"ReleaseAllNodes", [&] { releaseAll(outgoing); });
    }

    void AddRefAllNodes() { addRefAll(m_elements); }

    void ReleaseAllNodes() {
        guarded(u"ReferenceSetImpl", u"ReleaseAllNodes", [&] {
            releaseAll(m_elements);
        });
    }

    // The text form shared by node and property sets: "{a : 1,b}", each element's name and, unless
    // its value is the null value, " : " and the value's text; an empty set is the empty text. The
    // null value's class is a parameter because the value classes are built on this header.
    template <class NullValueClass>
    void dumpElements(WideString& text) const {
        text = u"";
        if (m_elements.getSize() == 0) {
            return;
        }
        text += u"{";
        for (std::uint32_t i = 0; i < m_elements.getSize(); ++i) {
            if (i > 0) {
                text += u",";
            }
            appendElement<NullValueClass>(m_elements[i], text);
        }
        text += u"}";
    }

private:
    template <class NullValueClass>
    static void appendElement(const T* element, WideString& text) {
        if (element == nullptr) {
            text += u"(null)";
            return;
        }
        text += element->getName();
        const auto& value = element->getValue();
        if (!value.isA(NullValueClass::Tag())) {
            WideString valueText;
            value.getString(valueText);
            text += u" : ";
            text += valueText;
        }
    }

    static void addRefTo(T* element) {
        if (element != nullptr) {
            element->addRef();
        }
    }
    static void releaseOf(T* element) {
        if (element != nullptr) {
            element->release();
        }
    }

    static void addRefAll(const Array<T*>& elements) {
        guarded(u"ReferenceSetImpl", u"AddRefAllNodes", [&] {
            for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
                addRefTo(elements[i]);
            }
        });
    }

    static void releaseAll(const Array<T*>& elements) {
        for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
            releaseOf(elements[i]);
        }
    }

    // The elements leave the set before they are released, so that a release that reaches back
    // into the set finds it already without them.
    Array<T*> takeElements() { return std::exchange(m_elements, Array<T*>()); }

    Array<T*> m_elements;
};

}  // namespace kestrel
