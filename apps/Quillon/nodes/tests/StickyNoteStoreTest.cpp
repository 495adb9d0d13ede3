// The stored list of a node's sticky notes: byte-exact arrays written and read, every version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodes/tests/NodeTestSupport.h"
#include "nodes/model/StickyNoteStore.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

using nodetest::text;

namespace {

using Items = std::vector<std::u16string>;

// The elements keep their order, which matters because the store tells position, colour and text
// apart by their place in the list.
kestrel::Array<kestrel::WideString> noteArrayOf(const Items& items) {
    kestrel::Array<kestrel::WideString> out;
    for (const auto& item : items) {
        out.add(kestrel::WideString(item.c_str()));
    }
    return out;
}

Items noteItemsOf(const kestrel::Array<kestrel::WideString>& array) {
    Items out;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        // A WideString may hand back a null pointer, and a std::u16string cannot be built from
        // one, so null is compared as empty text.
        out.emplace_back(array[i].c_str() != nullptr ? array[i].c_str() : u"");
    }
    return out;
}

// Nothing is caught here, so an exception from ReadAll reaches the test that called it. The vector
// starts empty, so its size is the number of notes read.
std::vector<StickyNoteRecord> readNotes(const Items& items) {
    std::vector<StickyNoteRecord> notes;
    CStickyNoteStore::ReadAll(noteArrayOf(items), notes);
    return notes;
}

// The colour is a number with red in the lowest byte, then green, then blue: 0x000000FF is red and
// 0x00FF0000 is blue.
StickyNoteRecord makeNote(int x, int y, int w, int h, std::uint32_t colour, bool gradient, const char16_t* body) {
    StickyNoteRecord n;
    n.position = NodePoint{x, y};
    n.width = w;
    n.height = h;
    n.colour = colour;
    n.gradient = gradient;
    n.text = body;
    return n;
}

}  // namespace

TEST(StickyNoteStore, AVersionThreeNoteIsReadWithItsSizeColourGradientAndText) {
    // After the version line a note takes three elements: position with size, colour with an
    // optional gradient word, and the text. Red 0, green 0, blue 255 becomes 0x00FF0000, and the
    // lone line feed in the text comes back as a carriage return and line feed.
    const auto notes = readNotes({u"%VERSION 3%", u"10 20 30 40", u"0 0 255 NoGradient", u"first\nsecond"});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].position, (NodePoint{10, 20}));
    EXPECT_EQ(notes[0].width, 30);
    EXPECT_EQ(notes[0].height, 40);
    EXPECT_EQ(notes[0].colour, 0x00FF0000u);
    EXPECT_FALSE(notes[0].gradient);
    EXPECT_EQ(text(notes[0].text), u"first\r\nsecond");
}

TEST(StickyNoteStore, ANewerVersionFailsWithTheUpgradeMessage) {
    try {
        // Version 3 is the newest one read. The list is otherwise well formed, so the version
        // number alone must cause the exception.
        readNotes({u"%VERSION 4%", u"10 20 30 40", u"0 0 255", u"text"});
        FAIL() << "a version 4 list was read";
    } catch (const kestrel::Exception& e) {
        const std::u16string message = e.getErrorMessage(0);
        // The message is searched for rather than compared whole, so other text may stand around
        // it.
        EXPECT_NE(message.find(u"This protocol was saved in a newer version of your client.  You must upgrade your "
                               u"client to load the protocol.  [Version mismatch in Sticky Notes]"),
                  std::u16string::npos);
    }
}

TEST(StickyNoteStore, TheColourElementDecidesTheGradient) {
    // The gradient is on unless the word NoGradient follows the three numbers, in upper or lower
    // case. Another word, or none, leaves it on. A red of 511 must end as 255 without spilling
    // into the green byte.
    struct Row {
        const char16_t* element;
        std::uint32_t colour;
        bool gradient;
    } rows[] = {
        {u"255 255 0", 0x0000FFFF, true},
        {u"0 255 0 NoGradient", 0x0000FF00, false},
        {u"0 255 0 nogradient", 0x0000FF00, false},
        {u"1 2 3 Gradient", 0x00030201, true},
        {u"511 0 0", 0x000000FF, true},
    };
    for (const Row& row : rows) {
        const auto notes = readNotes({u"%VERSION 2%", u"5 6", row.element, u"t"});
        // The element is narrowed one character at a time for the failure text, which works
        // because the rows hold only ASCII.
        ASSERT_EQ(notes.size(), 1u) << std::string(row.element, row.element + std::u16string(row.element).size());
        EXPECT_EQ(notes[0].colour, row.colour);
        EXPECT_EQ(notes[0].gradient, row.gradient);
        EXPECT_EQ(notes[0].position, (NodePoint{5, 6}));
        // A version 2 element holds only x and y, so the width stays 0 and the note gets its real
        // size later, from the layout of the node that shows it.
        EXPECT_EQ(notes[0].width, 0);
    }
}

TEST(StickyNoteStore, OlderListsWithoutColourKeepEveryNote) {
    // Versions 0 and 1 hold two elements per note; a list of two notes must give both back.
    const auto notes = readNotes({u"10 20", u"a", u"30 40", u"b"});
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].position, (NodePoint{10, 20}));
    EXPECT_EQ(text(notes[0].text), u"a");
    EXPECT_EQ(notes[1].position, (NodePoint{30, 40}));
    EXPECT_EQ(text(notes[1].text), u"b");
    // These notes store no colour, so they take the default colour with the gradient on.
    EXPECT_EQ(notes[1].colour, CStickyNoteStore::DefaultColour);
    EXPECT_TRUE(notes[1].gradient);

    const auto versionOne = readNotes({u"%VERSION 1%", u"-5 7", u"x"});
    ASSERT_EQ(versionOne.size(), 1u);
    EXPECT_EQ(versionOne[0].position, (NodePoint{-5, 7}));
}

TEST(StickyNoteStore, ShortListsAndTailsReadNothingMore) {
    EXPECT_EQ(readNotes({}).size(), 0u);
    // A position without its text is an incomplete note and is dropped without an error.
    EXPECT_EQ(readNotes({u"10 20"}).size(), 0u);
    // A version 3 note needs three elements: a tail of two is ignored.
    EXPECT_EQ(readNotes({u"%VERSION 3%", u"1 2 300 100", u"0 0 0", u"t", u"4 5 6 7", u"0 0 0"}).size(), 1u);
}

TEST(StickyNoteStore, MissingPiecesFailWithTheIndexException) {
    // The element count is right in both lists, but an element is too short: the first lacks width
    // and height, the second lacks the blue value. Unlike a short tail, this throws.
    EXPECT_THROW(readNotes({u"%VERSION 3%", u"10 20", u"0 0 0", u"t"}), kestrel::Exception);
    EXPECT_THROW(readNotes({u"%VERSION 2%", u"10 20", u"0 0", u"t"}), kestrel::Exception);
}

TEST(StickyNoteStore, SavingWritesTheVersionAndThreeElementsPerNote) {
    std::vector<StickyNoteRecord> notes;
    kestrel::Array<kestrel::WideString> items;
    // The leftover element shows that SaveAll empties the array first. With no notes it does not
    // even write the version line.
    items.add(kestrel::WideString(u"stale"));
    CStickyNoteStore::SaveAll(notes, items);
    EXPECT_EQ(noteItemsOf(items), Items{});

    notes.push_back(makeNote(120, -340, 300, 150, 0x000000FF, true, u"one\r\nline"));
    CStickyNoteStore::SaveAll(notes, items);
    // No word follows the colour when the gradient is on, which matches the reading rule that only
    // NoGradient turns it off.
    EXPECT_EQ(noteItemsOf(items), (Items{u"%VERSION 3%", u"120 -340 300 150", u"255 0 0", u"one\r\nline"}));

    notes.push_back(makeNote(0, 0, 310, 90, 0x0000FF00, false, u"two"));
    // The same array is used again and must be replaced, not extended: one version line and two
    // notes of three elements make seven.
    CStickyNoteStore::SaveAll(notes, items);
    EXPECT_EQ(noteItemsOf(items), (Items{u"%VERSION 3%", u"120 -340 300 150", u"255 0 0", u"one\r\nline",
                                     u"0 0 310 90", u"0 255 0 NoGradient", u"two"}));
}

TEST(StickyNoteStore, WhatIsSavedReadsBackUnchanged) {
    std::vector<StickyNoteRecord> notes;
    // The text already uses a carriage return and line feed. A lone line feed would be changed on
    // reading and would not compare equal.
    notes.push_back(makeNote(-7, 12, 300, 99, 0x00FFFF00, false, u"a\r\nb"));
    notes.push_back(makeNote(1, 2, 400, 100, 0x0000FFFF, true, u""));
    kestrel::Array<kestrel::WideString> items;
    CStickyNoteStore::SaveAll(notes, items);
    std::vector<StickyNoteRecord> back;
    CStickyNoteStore::ReadAll(items, back);
    // The loop below indexes back, so a wrong size has to stop the test here.
    ASSERT_EQ(back.size(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].position, notes[i].position);
        EXPECT_EQ(back[i].width, notes[i].width);
        EXPECT_EQ(back[i].height, notes[i].height);
        EXPECT_EQ(back[i].colour, notes[i].colour);
        EXPECT_EQ(back[i].gradient, notes[i].gradient);
        EXPECT_EQ(text(back[i].text), text(notes[i].text));
    }
}

TEST(StickyNoteStore, TheColourCommandsGiveTheirColours) {
    const std::pair<int, std::uint32_t> rows[] = {
        {33569, 0x0000FFFF}, {33570, 0x0000FF00}, {33571, 0x000000FF}, {33572, 0x00FFFF00}};
    for (const auto& [command, colour] : rows) {
        std::uint32_t got = 0;
        EXPECT_TRUE(CStickyNoteStore::ColourOfCommand(command, got));
        EXPECT_EQ(got, colour) << command;
    }
    // The 7 is a marker: a command outside the four colours returns false and must leave the
    // output as it was.
    std::uint32_t unused = 7;
    EXPECT_FALSE(CStickyNoteStore::ColourOfCommand(33573, unused));
    EXPECT_EQ(unused, 7u);
}

TEST(StickyNoteStore, EachFailingAllocationEndsInACleanError) {
    // The input is built before the failing runs start, so the allocations under test are those of
    // ReadAll. The result vector is made inside the lambda, so each call of it starts empty.
    const auto items = noteArrayOf({u"%VERSION 3%", u"10 20 30 40", u"0 0 255 NoGradient", u"first\nsecond",
                                    u"1 2 300 90", u"255 0 0", u"x"});
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        std::vector<StickyNoteRecord> notes;
        run([&] { CStickyNoteStore::ReadAll(items, notes); });
    });
    std::vector<StickyNoteRecord> notes{makeNote(1, 2, 300, 90, 0x000000FF, false, u"t")};
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // The target array is new for each call, so a partly written one is not carried into the
        // next run.
        kestrel::Array<kestrel::WideString> written;
        run([&] { CStickyNoteStore::SaveAll(notes, written); });
    });
}
