// zqUniqueStrings: the process-wide table of unique texts, so that equal names share one copy.
#pragma once

#include <cstdint>

// Every operation takes the table's own lock, which always locks (thread safety switched off or
// not), so names may be interned from any thread. Taking or giving up a hold on a name already in
// the table shares that lock with the other threads doing the same and builds no copy of the text;
// only a new name, and a name's last hold, lock the others out.
//
// Each answered copy carries one hold; a copy stays alive, at the same address, while any hold on
// it remains, and leaves the table with its last hold, unless it is kept (Keep).
class zqUniqueStrings {
public:
    // Answers the table's copy of text (null for null), taking one hold on it, and then gives up
    // one hold on previous (null allowed). previous must be a copy this table answered: any other
    // pointer, or one whose holds are all given up, changes nothing and is reported as a warning.
    // Taking the new hold first lets text and previous be the same name.
    // counted, when given, receives true when the answer carries a hold to give back (every
    // non-null answer) and false for a null answer.
    static const char16_t* GetUniqueString(const char16_t* text, const char16_t* previous, bool* counted);

    // GetUniqueString(texts[i], nullptr, nullptr) for each of count texts, none of them null, the
    // answers into copies: the texts already in the table are found in one pass under the lock,
    // each step taken for all of them before the next, so that their slots and entries are fetched
    // from memory side by side rather than one text's after another's. A text that cannot be
    // stored fails as for GetUniqueString, and then no hold taken by the call remains.
    static void GetUniqueStrings(const char16_t* const* texts, std::uint32_t count, const char16_t** copies);

    // One more hold on copy, a copy this table answered on which the caller holds a hold while the
    // call runs, so that the copy cannot leave the table meanwhile: the hold is taken by the copy,
    // without reading its text or searching the table. Answers copy; null answers null. A copy
    // without such a hold is a caller's error, which only the debug build finds (reported as a
    // warning, and then nothing changes).
    static const char16_t* HoldAgain(const char16_t* copy);
    // Gives up one hold on copy, a copy this table answered on which the caller holds a hold, as
    // GetUniqueString(nullptr, copy, nullptr) does, without searching the table for the copy. Null
    // changes nothing. The same caller's error as for HoldAgain is found the same way.
    static void ReleaseHeld(const char16_t* copy);

    // The hold that the caller has on copy, a copy this table answered, is never given up: copy
    // stays in the table, at the same address, for the life of the process. From then on HoldAgain,
    // ReleaseHeld and a release of copy as GetUniqueString's previous change nothing, so that the
    // names every process uses are held and let go without a locked step. Null changes nothing; a
    // copy without a hold is the caller's error that the debug build reports.
    static void Keep(const char16_t* copy);

    // The holds on the table's copy of text; 0 when the text is not in the table. For a kept copy,
    // the holds counted before it was kept and those GetUniqueString took since.
    static std::uint32_t GetHoldCount(const char16_t* text);
    // The number of different texts in the table.
    static std::uint32_t GetSize();
};
