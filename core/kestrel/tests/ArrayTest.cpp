// Tests of kestrel::Array, kestrel::Stack and kestrel::DoubleLinkedList.
#include "kestrel/Array.h"
#include "kestrelCoreTestSupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/DoubleLinkedList.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelTestSupport/CountedProbe.h"

namespace kestrel {
namespace {

using test::ProbeHolder;

using test::messageOf;

// Copies the elements into a std::vector, which the test library can compare and print in one
// expectation. It reads up to the size only, so slots past it stay unseen until a resize brings
// them back. A Stack<int> can be passed as well.
std::vector<int> elementsOf(const Array<int>& array) {
    std::vector<int> elements;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        elements.push_back(array[i]);
    }
    return elements;
}

using test::textOfLength;

// ---- Growth

TEST(ArrayGrowth, CapacityStartsAtFiveAndDoubles) {
    // Starts from a new array in each row, so the capacity depends on the number of adds alone.
    // With 21 adds it goes 0, 5, 10, 20, 40: the twenty-first finds 20 slots full.
    struct Row {
        std::uint32_t adds;
        std::uint32_t capacity;
        const char* proves;
    };
    const Row rows[] = {
        {0, 0, "an empty array has no buffer"},
        {1, 5, "the first add takes the first five slots"},
        {5, 5, "five elements fill them"},
        {6, 10, "the sixth doubles"},
        {11, 20, "the eleventh doubles again"},
        {21, 40, "and the twenty-first"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        Array<int> array;
        for (std::uint32_t i = 0; i < row.adds; ++i) {
            array.add(static_cast<int>(i));
        }
        EXPECT_EQ(array.getCapacity(), row.capacity) << row.adds << " adds";
        EXPECT_EQ(array.getSize(), row.adds);
    }
}

// Applies the request twice over: first through the constructor, then through reserve(). For {40,
// 41} the constructor reaches 40 by 5, 10, 20, 40, and reserve() doubles that once to 80, as 40
// slots do not hold 41.
TEST(ArrayGrowth, ReserveDoublesFromTheCurrentCapacityUnlessExact) {
    struct Row {
        std::uint32_t initial;  // constructor request
        std::uint32_t request;
        bool exact;
        std::uint32_t capacity;
        const char* proves;
    };
    const Row rows[] = {
        {0, 31, false, 40, "5, 10, 20, 40: the first doubling that holds 31"},
        {31, 0, false, 40, "the constructor follows the same rule"},
        {0, 31, true, 31, "an exact request takes what it asks for"},
        {40, 30, false, 40, "a smaller request changes nothing"},
        {40, 40, false, 40, "nor does a request of exactly the room held"},
        {40, 40, true, 40, "exact or not"},
        {40, 41, false, 80, "doubling starts from the capacity held"},
        {0, 0, false, 0, "nothing asked, nothing allocated"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        Array<double> array(row.initial);
        array.reserve(row.request, row.exact);
        EXPECT_EQ(array.getCapacity(), row.capacity);
        // Reserving makes room but adds no elements.
        EXPECT_EQ(array.getSize(), 0u);
    }
}

TEST(ArrayGrowth, ExactSizeCarriesOverToACopyThatMustGrow) {
    Array<int> source;
    // The second argument asks for a capacity: three elements in exactly 100 slots, where doubling
    // would have given 5. It also marks the array as exact, which the copies below depend on.
    source.resize(3, 100);
    EXPECT_EQ(source.getCapacity(), 100u);
    EXPECT_EQ(source.getSize(), 3u);

    Array<int> copy;
    copy = source;
    EXPECT_EQ(copy.getCapacity(), 3u) << "an exact source gives a copy just its size";
    EXPECT_EQ(elementsOf(copy), (std::vector<int>{0, 0, 0}));
    // The copy is full at 3 of 3. Growth starts from max(3, 5) = 5, which already holds the fourth
    // element, so nothing is doubled.
    copy.add(7);
    EXPECT_EQ(copy.getCapacity(), 5u) << "adding uses the doubling rule from max(capacity, 5)";

    Array<int> roomy(50);  // 80 slots by the doubling rule
    roomy = source;
    EXPECT_EQ(roomy.getCapacity(), 80u) << "a copy that need not grow keeps its buffer";

    Array<int> plain;
    plain.add(1);
    Array<int> plainCopy;
    plainCopy = plain;
    EXPECT_EQ(plainCopy.getCapacity(), 5u) << "a source that is not exact is copied by the doubling rule";

    Array<int> sized;
    sized.resize(4, Array<int>::npos);
    EXPECT_EQ(sized.getCapacity(), 4u) << "npos as capacity means the size";
    // A capacity of 1 lies below both the new size of 2 and the 4 slots held, and so has no
    // effect.
    sized.resize(2, 1);
    EXPECT_EQ(sized.getCapacity(), 4u) << "the buffer never shrinks";
}

// Three requests that cannot be met must throw before they touch anything. The address, the
// capacity and the elements are compared afterwards, so a reallocation that happened to keep the
// values would show too.
TEST(ArrayGrowth, RequestBeyond32BitsFailsAndLeavesTheArrayAlone) {
    const int items[3] = {1, 2, 3};
    Array<int> array(items, 3);
    const int* buffer = &array[0];

    // 5 doubled past 0xFFFFFFFF saturates; the saturated capacity is refused before any allocation.
    EXPECT_THROW(array.reserve(0xF0000000), MemoryException);
    // Fails like the reserve above it, and must do so before the size changes.
    EXPECT_THROW(array.resize(0xFFFFFFFF), MemoryException);
    // A size plus a count that overflows 32 bits; no item is read.
    EXPECT_THROW(array.append(items, 0xFFFFFFFE), MemoryException);

    EXPECT_EQ(array.getCapacity(), 5u);
    EXPECT_EQ(&array[0], buffer);
    EXPECT_EQ(elementsOf(array), (std::vector<int>{1, 2, 3}));

    try {
        array.reserve(0xF0000000);
    } catch (const MemoryException& e) {
        // The count in the text is 2147483647, the largest signed 32-bit value, and not the
        // 0xF0000000 that was asked for.
        EXPECT_EQ(messageOf(e), u"No more memory is available: 2147483647 objects of size 4 requested");
    }
}

// ---- Indexes

TEST(ArrayIndex, BadIndexReportsTheLastLegalIndex) {
    // The message names the range of existing elements, even for insertAt. On size 3 insertAt
    // accepts index 3 as an append and refuses 4, yet the text still says 0 to 2. The index is
    // printed as signed, so 0xFFFFFFFF reads as -1.
    struct Row {
        std::uint32_t size;
        const char* operation;
        std::uint32_t index;
        std::u16string message;
    };
    const Row rows[] = {
        {0, "remove", 0, u"An invalid index value (0) has been detected; there are zero items"},
        {1, "get", 1, u"An invalid index value (1) has been detected; only legal value is 0"},
        {3, "[]", 3, u"An invalid index value (3) has been detected; legal values are between 0 and 2"},
        {3, "insertAt", 4, u"An invalid index value (4) has been detected; legal values are between 0 and 2"},
        {2, "get", 0xFFFFFFFF, u"An invalid index value (-1) has been detected; legal values are between 0 and 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.operation) + " on size " + std::to_string(row.size));
        Array<int> array;
        array.resize(row.size);
        // Made a std::string so that == compares the characters; on two const char pointers it
        // would compare addresses.
        const std::string operation = row.operation;
        try {
            if (operation == "remove") {
                array.remove(row.index);
            } else if (operation == "get") {
                array.get(row.index);
            } else if (operation == "[]") {
                array[row.index];
            } else {
                array.insertAt(row.index, 9);
            }
            ADD_FAILURE() << "no exception";
        } catch (const InvalidIndexException& e) {
            EXPECT_EQ(messageOf(e), row.message);
        }
        // A refused index must leave the array as it was, at least in its size.
        EXPECT_EQ(array.getSize(), row.size);
    }
}

// ---- Editing

TEST(ArrayEdit, InsertAndRemoveMoveTheTail) {
    // Each insert counts positions in the array as the one before left it: {1, 2, 3} becomes {0,
    // 1, 2, 3}, then {0, 1, 9, 2, 3}, and index 5 is then the size. That last insert is the sixth
    // element, so it also grows the buffer.
    const int items[3] = {1, 2, 3};
    Array<int> array(items, 3);
    array.insertAt(0, 0);
    array.insertAt(2, 9);
    array.insertAt(5, 4);  // at the size: appends
    EXPECT_EQ(elementsOf(array), (std::vector<int>{0, 1, 9, 2, 3, 4}));

    array.remove(2);
    array.remove(0);
    EXPECT_EQ(elementsOf(array), (std::vector<int>{1, 2, 3, 4}));

    // Plain elements leave their old value in the vacated slot; a shrink zeroes what it cuts off.
    array.resize(5);
    // The remove(0) moved four elements down by one, and slot 4 kept the 4 that had been last. A
    // resize after a remove therefore shows old plain data, unlike a resize after a shrink.
    EXPECT_EQ(array[4], 4);
    array.resize(2);
    array.resize(4);
    EXPECT_EQ(elementsOf(array), (std::vector<int>{1, 2, 0, 0}));
}

// A shrink of plain data only marks what it cuts off; whatever comes back into use afterwards must
// still read as the zeros the cut-off slots count as, and an element a remove leaves past the size
// must not be zeroed with them.
TEST(ArrayEdit, SlotsCutOffByAShrinkComeBackAsZeros) {
    // Eight elements leave 3 to 8 behind in the slots cut off by resize(2). The writer refills
    // slots 2 and 3, so resize(7) must show 30 and 40 and then zeros where 5, 6 and 7 still were.
    Array<int> array;
    for (int i = 1; i <= 8; ++i) {
        array.add(i);
    }
    array.resize(2);
    int* filled = array.appendInPlace(2);  // a writer fills two of the cut-off slots again
    ASSERT_NE(filled, nullptr);
    filled[0] = 30;
    filled[1] = 40;
    array.resize(7);
    EXPECT_EQ(elementsOf(array), (std::vector<int>{1, 2, 30, 40, 0, 0, 0}));

    // Cuts off slot 3, which held the 40, and add() puts the 9 there. Slots 4 and 5 come back as
    // zeros, so using one cut-off slot must not clear the mark on those after it.
    array.resize(3);
    array.add(9);  // into a cut-off slot; the ones past it still count as zeros
    array.resize(6);
    EXPECT_EQ(elementsOf(array), (std::vector<int>{1, 2, 30, 9, 0, 0}));

    const int items[6] = {1, 2, 3, 4, 5, 6};
    // The shrink to 3 cuts off 4, 5 and 6, and remove(0) then turns {1, 2, 3} into {2, 3} with the
    // old 3 still in slot 2. Growing to 6 has to tell the two apart: slot 2 shows 3, slots 3 to 5
    // show zeros.
    array.assign(items, 6);
    array.resize(3);
    array.remove(0);  // the vacated slot 2 keeps its element, as it does without a shrink before
    array.resize(6);
    EXPECT_EQ(elementsOf(array), (std::vector<int>{2, 3, 3, 0, 0, 0}));
}

TEST(ArrayEdit, AssignConvertsAndAppendAddsAfterTheEnd) {
    const float floats[3] = {0.5f, 1.5f, -2.0f};
    Array<double> doubles;
    doubles.assign(floats, 3);
    ASSERT_EQ(doubles.getSize(), 3u);
    EXPECT_EQ(doubles[2], -2.0);

    const int items[2] = {5, 6};
    Array<int> array(items, 2);
    array.append(items, 2);
    // Four elements plus four do not fit the 5 slots, so the buffer is replaced while the source
    // pointer still leads into the old one. The items must be read before that block goes.
    array.append(&array[0], 4);  // its own elements, across a growth
    EXPECT_EQ(elementsOf(array), (std::vector<int>{5, 6, 5, 6, 5, 6, 5, 6}));
    // Source and destination overlap: slots 2 to 4 are copied onto slots 0 to 2 of the same
    // buffer.
    array.assign(&array[2], 3);  // a part of itself
    EXPECT_EQ(elementsOf(array), (std::vector<int>{5, 6, 5}));
}

// Passes references to the array's own elements, which a growth moves to another block and an
// insert shifts along. The new element must take the value the reference had at the call.
TEST(ArrayEdit, ElementsOfTheArrayItselfSurviveAGrowth) {
    Array<WideString> array;
    for (const char16_t* text : {u"a", u"b", u"c", u"d", u"e"}) {
        array.add(WideString(text));
    }
    ASSERT_EQ(array.getCapacity(), 5u);
    array.add(array[0]);  // full: grows from 5 to 10
    // No growth here, as 6 of 10 slots are used, but opening slot 0 moves the element referred to
    // from slot 5 to slot 6.
    array.insertAt(0, array[5]);
    array.add(array[1]);
    array.add(array[2]);
    array.add(array[3]);
    // Ten elements fill the buffer, so this call both grows it and shifts the tail. The element
    // referred to is the "c" added last, and it must arrive in slot 1.
    array.insertAt(1, array[9]);  // full: grows from 10 to 20
    std::vector<std::u16string> texts;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        texts.emplace_back(array[i].c_str());
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"a", u"c", u"a", u"b", u"c", u"d", u"e", u"a",
                                                  u"a", u"b", u"c"}));
}

// ---- Strings

TEST(ArrayStrings, ShrinkKeepsShortBuffersAndReleasesLongOnes) {
    // Uses one text on each side of the length at which a shrink stops keeping the buffer.
    // Comparing addresses, not contents, tells a kept buffer from a new one.
    Array<WideString> array;
    array.add(textOfLength(500));
    array.add(textOfLength(2000));
    const char16_t* shortBuffer = array[0].c_str();

    array.resize(0);
    array.resize(2);  // the slots come back into use as the shrink left them
    EXPECT_EQ(array[0].c_str(), shortBuffer) << "a 500-unit buffer is kept";
    EXPECT_EQ(array[0].getLength(), 0u);
    EXPECT_TRUE(array[1].isNull()) << "a 2000-unit buffer is released";

    array[0] = u"reused";
    EXPECT_EQ(array[0].c_str(), shortBuffer) << "the kept buffer takes the next text";
}

// Notes where each text lies before the sixth add moves the five strings to a block of 10. Equal
// addresses afterwards mean the strings handed over their buffers; a copy would have its own.
TEST(ArrayStrings, GrowthMovesBuffersWithoutCopying) {
    Array<WideString> array;
    std::vector<const char16_t*> buffers;
    for (int i = 0; i < 5; ++i) {
        array.add(textOfLength(10));
        buffers.push_back(array[static_cast<std::uint32_t>(i)].c_str());
    }
    array.add(textOfLength(10));
    ASSERT_EQ(array.getCapacity(), 10u);
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(array[i].c_str(), buffers[i]) << "slot " << i;
    }
}

TEST(ArrayStrings, RemoveResetsTheVacatedSlot) {
    Array<WideString> array;
    array.add(WideString(u"first"));
    array.add(textOfLength(2000));
    array.add(WideString(u"last"));
    // Moves "last" from slot 2 down to slot 1. Strings differ here from plain integers, whose
    // vacated slot keeps its old value.
    array.remove(1);
    ASSERT_EQ(array.getSize(), 2u);
    EXPECT_EQ(std::u16string(array[1].c_str()), u"last");
    array.resize(3);
    EXPECT_TRUE(array[2].isNull()) << "the removed 2000-unit text does not linger past the size";
}

// The array holds a null, "Abc", "abc" and a capital A with two dots, in that order. Both searches
// return the first match, so "ABC" without case gives 1 although slot 2 matches too, and npos
// means no match.
TEST(ArrayStrings, FindTreatsNullAndEmptyAlike) {
    Array<WideString> array;
    array.resize(1);  // a null string
    array.add(WideString(u"Abc"));
    array.add(WideString(u"abc"));
    array.add(WideString(u"\u00C4"));
    struct Row {
        const char16_t* text;
        bool noCase;
        std::uint32_t index;
        const char* proves;
    };
    const Row rows[] = {
        {u"", false, 0, "an empty text matches the null element"},
        {nullptr, false, 0, "so does a null text"},
        {u"abc", false, 2, "exact units"},
        {u"ABC", false, Array<WideString>::npos, "no folding without NoCase"},
        {u"ABC", true, 1, "NoCase finds the first of either case"},
        {u"\u00E4", true, Array<WideString>::npos, "only A-Z fold"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(row.noCase ? array.findNoCase(row.text) : array.find(row.text), row.index);
    }
}

// ---- Counted pointers

TEST(ArrayPointers, CountsHoldAcrossGrowthAndDropOnShrinkAndRemove) {
    // The holders' own hold is not part of references(): five adds give exactly 5, and the count
    // can still be read once it is 0.
    ProbeHolder a;
    ProbeHolder b;
    Array<Ptr<test::CountedProbe>> array;
    for (int i = 0; i < 5; ++i) {
        array.add(a.get());
    }
    // Moving the five pointers must leave their count at 5; a copy left undestroyed in the old
    // block would show as a higher one.
    array.add(b.get());  // growth moves five pointers to a new block
    EXPECT_EQ(a.references(), 5);
    EXPECT_EQ(b.references(), 1);

    array.remove(0);
    EXPECT_EQ(a.references(), 4) << "the removed pointer lets go";
    // After the remove the array is a, a, a, a, b, so slot 4 is b. Inserting it at the front gives
    // b a second reference, and the resize(1) below keeps just that one.
    array.insertAt(0, array[4]);
    EXPECT_EQ(b.references(), 2);
    array.resize(1);
    EXPECT_EQ(a.references(), 0) << "a shrink releases what it cuts off";
    EXPECT_EQ(b.references(), 1);
    array.deallocate();
    EXPECT_EQ(b.references(), 0);
    EXPECT_EQ(array.getCapacity(), 0u);
}

// ---- Stack

TEST(Stack, PushPopAndTopWorkFromTheEnd) {
    Stack<WideString> stack;
    WideString& pushed = stack.push(WideString(u"one"));
    EXPECT_EQ(&pushed, &stack.top()) << "push returns the slot of the new top";
    stack.push(WideString(u"two"));
    EXPECT_EQ(std::u16string(stack.top().c_str()), u"two");
    EXPECT_EQ(std::u16string(stack.pop().c_str()), u"two");
    EXPECT_EQ(std::u16string(stack.pop().c_str()), u"one");
    // Brings the slot of "one" back into use without writing to it, so any text that pop() had
    // left there would show.
    stack.resize(1);
    EXPECT_TRUE(stack[0].isEmpty()) << "pop clears the vacated slot";
    // Empties the stack again, as the loop below needs top() and pop() to find nothing.
    stack.resize(0);

    for (const char* operation : {"top", "pop"}) {
        SCOPED_TRACE(operation);
        try {
            if (std::string(operation) == "top") {
                stack.top();
            } else {
                stack.pop();
            }
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), u"Stack is empty");
        }
    }
}

// Plain data keeps its bits when it moves out: the slot a pop vacates must still count as reset,
// as after any other shrink, and the slots below it keep their elements.
TEST(Stack, APoppedSlotOfPlainDataComesBackAsZero) {
    // Six pushes and two pops leave 50 and 60 as old bits in slots 4 and 5; the resize to 6 must
    // show zeros there and 10 to 40 below.
    Stack<int> stack;
    for (int i = 1; i <= 6; ++i) {
        stack.push(i * 10);
    }
    EXPECT_EQ(stack.pop(), 60);
    EXPECT_EQ(stack.pop(), 50);
    EXPECT_EQ(stack.getSize(), 4u);
    EXPECT_EQ(stack.top(), 40);
    stack.resize(6);
    EXPECT_EQ(elementsOf(stack), (std::vector<int>{10, 20, 30, 40, 0, 0}));

    stack.resize(1);
    // The 7 goes into slot 1, which the resize(1) had cut off, and pop() vacates it again. Slot 1
    // then holds an old 7 and slot 2 an old 30, and both must read as zero after resize(3).
    stack.push(7);
    EXPECT_EQ(stack.pop(), 7);
    stack.resize(3);
    EXPECT_EQ(elementsOf(stack), (std::vector<int>{10, 0, 0})) << "a pop after a shrink keeps the marks";
}

// ---- DoubleLinkedList

std::vector<int> walk(const DoubleLinkedList<int>& list) {
    std::vector<int> elements;
    // The iterator starts ahead of the head; each next() returns a node, and null ends the walk.
    DoubleLinkedList<int>::Iterator it(list);
    while (DoubleLinkedList<int>::Node* node = it.next()) {
        elements.push_back(node->getElement());
    }
    return elements;
}

// Links from the tail back to the head, to check the previous pointers.
std::vector<int> walkBack(const DoubleLinkedList<int>& list) {
    std::vector<int> elements;
    for (auto* node = list.getTail(); node != nullptr; node = node->getPrevious()) {
        // Inserting at the front undoes the backward order, so the result can be compared with the
        // same list as walk().
        elements.insert(elements.begin(), node->getElement());
    }
    return elements;
}

// Checks each result in both directions, because a removal has to mend two links: a wrong previous
// pointer goes unnoticed in a forward walk.
TEST(DoubleLinkedList, RemoveRelinksNeighboursHeadAndTail) {
    struct Row {
        int removed;
        std::vector<int> rest;
        const char* proves;
    };
    const Row rows[] = {
        {1, {2, 3, 4}, "the head"},
        {3, {1, 2, 4}, "a middle node"},
        {4, {1, 2, 3}, "the tail"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        DoubleLinkedList<int> list;
        DoubleLinkedList<int>::Node* target = nullptr;
        for (int i = 1; i <= 4; ++i) {
            // append() returns the new node, which is what remove() takes, so no search by value
            // is needed.
            DoubleLinkedList<int>::Node* node = list.append(i);
            if (i == row.removed) {
                target = node;
            }
        }
        list.remove(target);
        EXPECT_EQ(walk(list), row.rest);
        EXPECT_EQ(walkBack(list), row.rest);
        EXPECT_EQ(list.getCount(), 3u);
    }
}

// Removes the odd elements during the walk. This works only if the iterator no longer needs the
// node it has returned, so a change to next() must not make it read its successor from that node
// later.
TEST(DoubleLinkedList, WalkSurvivesRemovingTheNodeJustReturned) {
    DoubleLinkedList<int> list;
    for (int i = 1; i <= 5; ++i) {
        list.append(i);
    }
    DoubleLinkedList<int>::Iterator it(list);
    while (DoubleLinkedList<int>::Node* node = it.next()) {
        if (node->getElement() % 2 == 1) {
            list.remove(node);
        }
    }
    EXPECT_EQ(walk(list), (std::vector<int>{2, 4}));

    // Takes the last two nodes off at the head. The second is head and tail at once, so both ends
    // must become null, and the append that follows must set both again.
    list.remove(list.getHead());
    list.remove(list.getHead());
    EXPECT_EQ(list.getHead(), nullptr);
    EXPECT_EQ(list.getTail(), nullptr);
    list.append(7);
    EXPECT_EQ(walkBack(list), (std::vector<int>{7}));
    list.clear();
    EXPECT_EQ(list.getCount(), 0u);
    EXPECT_TRUE(walk(list).empty());
}

}  // namespace
}  // namespace kestrel
