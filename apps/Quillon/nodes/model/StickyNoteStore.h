// CStickyNoteStore: the stored text list of a node's sticky notes and its reader: "%VERSION 3%",
// then per note its position and size, its colour and its text.
#pragma once

#include <cstdint>
#include <vector>

#include "nodes/model/LinkRouting.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// One note as it is stored: the top-left corner and size of its rectangle (diagram units, y upwards;
// a size of 0 x 0 means "fit the text"), a 0x00BBGGRR colour value and the gradient flag.
struct StickyNoteRecord {
    NodePoint position;
    int width = 0;
    int height = 0;
    std::uint32_t colour = 0x0000FFFF;
    bool gradient = true;
    kestrel::WideString text{u""};
};

// The list is written in version 3. Older clients wrote version 0 or 1 (no version element; per note
// "x y" and the text) and version 2 ("x y", the colour, the text); all of them are read. Missing
// pieces or elements fail with the array's index-out-of-range exception. UI thread only.
class CStickyNoteStore {
public:
    static constexpr int CurrentVersion = 3;
    static constexpr std::uint32_t DefaultColour = 0x0000FFFF;

    // Version 0 and index unchanged unless the first element holds "%VERSION"; then the number
    // after "%VERSION " and index 1.
    static void DeserializeVersionString(const kestrel::Array<kestrel::WideString>& items, int& version,
                                         std::uint32_t& index);
    // Reads the note at index and leaves index on its text element. False (index at the end) when
    // fewer elements remain than a note of the version has: two for versions 0 and 1, else three.
    // A version above 3 fails with the newer-version message.
    static bool DeserializeComment(const kestrel::Array<kestrel::WideString>& items, int version,
                                   std::uint32_t& index, StickyNoteRecord& note);
    // Every note of the list, in order.
    static void ReadAll(const kestrel::Array<kestrel::WideString>& items, std::vector<StickyNoteRecord>& notes);

    // "%VERSION 3%".
    static kestrel::WideString VersionElement();
    // Appends the note's three elements: "x y w h", "r g b" (" NoGradient" when off), the text.
    static void SaveComment(const StickyNoteRecord& note, kestrel::Array<kestrel::WideString>& items);
    // The whole list: empty without notes, else the version element and every note.
    static void SaveAll(const std::vector<StickyNoteRecord>& notes, kestrel::Array<kestrel::WideString>& items);

    // The colour of a note colour command: 33569 "Yellow" 0x0000FFFF, 33570 "Green" 0x0000FF00, 33571
    // "Red" 0x000000FF, 33572 "Blue" 0x00FFFF00 (shown cyan); false for any other command.
    static bool ColourOfCommand(int command, std::uint32_t& colour);

    static kestrel::WideString ColourElement(std::uint32_t colour, bool gradient);
    // Reads "r g b [NoGradient]" into the colour and the gradient flag.
    static void ReadColourElement(const kestrel::WideString& element, std::uint32_t& colour, bool& gradient);
};
