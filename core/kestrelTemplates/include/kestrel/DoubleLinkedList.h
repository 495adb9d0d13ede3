// kestrel::DoubleLinkedList, a list linked both ways with nodes allocated one by one, appended at
// the tail and walked from the head.
#pragma once

#include <cstdint>
#include <new>

#include "kestrel/OnFailure.h"
#include "kestrel/Throw.h"

namespace kestrel {

template <class T>
class DoubleLinkedList {
public:
    class Node {
    public:
        T& getElement() { return m_element; }
        const T& getElement() const { return m_element; }
        Node* getNext() const { return m_next; }
        Node* getPrevious() const { return m_previous; }

    private:
        friend class DoubleLinkedList;
        Node(const T& element, Node* previous) : m_element(element), m_previous(previous) {}

        T m_element;
        Node* m_next = nullptr;
        Node* m_previous;
    };

    // Walks from the head. next() returns the node it holds and steps on, so the node just
    // returned may be removed without disturbing the walk; null marks the end.
    class Iterator {
    public:
        explicit Iterator(const DoubleLinkedList& list) : m_node(list.m_head) {}
        Node* next() {
            Node* node = m_node;
            if (node != nullptr) {
                m_node = node->m_next;
            }
            return node;
        }

    private:
        Node* m_node;
    };

    DoubleLinkedList() = default;
    DoubleLinkedList(const DoubleLinkedList&) = delete;
    DoubleLinkedList& operator=(const DoubleLinkedList&) = delete;
    ~DoubleLinkedList() {
        guardedDestructor(u"DoubleLinkedList", [this] { clear(); });
    }

    // Links a new node after the tail and returns it; MemoryException (1, node size) when no node
    // can be had.
    Node* append(const T& element);
    // Unlinks and frees a node of this list.
    void remove(Node* node);
    // Frees every node, from the head.
    void clear();

    Node* getHead() const { return m_head; }
    Node* getTail() const { return m_tail; }
    std::uint32_t getCount() const { return m_count; }

private:
    static void freeNode(Node* node) {
        node->~Node();
        freeBlock(node);
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    std::uint32_t m_count = 0;
};

template <class T>
typename DoubleLinkedList<T>::Node* DoubleLinkedList<T>::append(const T& element) {
    void* block = allocBlock(sizeof(Node));
    if (block == nullptr) {
        throwMemoryException(1, static_cast<int>(sizeof(Node)));
    }
    Node* node = undoOnFailure([&] { freeBlock(block); }, [&] { return new (block) Node(element, m_tail); });
    if (m_tail != nullptr) {
        m_tail->m_next = node;
    } else {
        m_head = node;
    }
    m_tail = node;
    ++m_count;
    return node;
}

template <class T>
void DoubleLinkedList<T>::remove(Node* node) {
    if (node->m_previous != nullptr) {
        node->m_previous->m_next = node->m_next;
    } else {
        m_head = node->m_next;
    }
    if (node->m_next != nullptr) {
        node->m_next->m_previous = node->m_previous;
    } else {
        m_tail = node->m_previous;
    }
    freeNode(node);
    --m_count;
}

template <class T>
void DoubleLinkedList<T>::clear() {
    while (m_head != nullptr) {
        Node* node = m_head;
        m_head = node->m_next;
        freeNode(node);
    }
    m_tail = nullptr;
    m_count = 0;
}

}  // namespace kestrel
