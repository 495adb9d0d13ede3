// CQN_NamedColors: the process-wide table of the 144 named colours and its lookups.
#pragma once

#include <cstdint>
#include <functional>

#include "kestrel/BaseString.h"

// A colour as the designer stores it: red in the lowest byte, then green, then blue, top byte 0.
using COLORREF = std::uint32_t;

constexpr COLORREF MakeColorRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}

// Entry 0 is the unnamed entry (no named colour chosen), entries 1 to 144 the named colours in the
// order of the colour dialog's swatches, rows of 16. The table is built on first use, whole, and never
// changes afterwards. Lookups are linear scans; names compare with A-Z folded. Every operation
// catches its own failures (logged under "CQN_NamedColors") and then answers -1 or false.
class CQN_NamedColors {
public:
    // Entry 0's colour without a source of the button face (no application, as in headless tests).
    static constexpr COLORREF ButtonFaceColor = MakeColorRef(0xF0, 0xF0, 0xF0);
    // Entry i belongs to the swatch with control id FirstSwatchId + i.
    static constexpr int FirstSwatchId = 1499;

    // Where entry 0's colour comes from: the application's palette, set by the program at start-up.
    // It is asked once, when the table is built on its first use; a source set later changes nothing.
    using ButtonFaceSource = std::function<COLORREF()>;
    static void SetButtonFaceSource(ButtonFaceSource source);

    // The table stands once this returns; true (also when it stood already).
    static bool SetupColors();
    static int GetCount();
    // The entry's colour and name; an index outside the table is InvalidIndexException.
    static COLORREF GetColor(int index);
    static const char16_t* GetName(int index);

    // The index of the first entry with the name (A-Z folded), or -1; an empty name is -1.
    static int FindByName(const char16_t* name);
    // The index of the first entry with exactly that colour, entry 0 included, or -1.
    static int FindByColor(COLORREF color);
    // Write their out-argument only when they answer true.
    static bool ColorFromName(const char16_t* name, COLORREF& color);
    static bool NameFromColor(COLORREF color, kestrel::WideString& name);
    static bool IsNamedColor(COLORREF color);

    static int IndexToId(int index) { return index + FirstSwatchId; }
    static int IdToIndex(int id) { return id - FirstSwatchId; }
};
