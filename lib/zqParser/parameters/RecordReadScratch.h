// The buffers of texts that a parameter record holds only on their way elsewhere, lent by a
// collection's read to every record it reads.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ByteStream.h"

class CLegalValueList;

namespace parameter_read {

// The unique-string table's copies of the last few different texts read into one field, on each of
// which the scratch holds a hold of its own while it remembers it: records in a row mostly carry the
// help and type texts of the ones before (often two or three types taking turns), and the next
// record then takes its hold through the copy, without a look into the table.
class HeldText {
public:
    HeldText() = default;
    HeldText(const HeldText&) = delete;
    HeldText& operator=(const HeldText&) = delete;
    ~HeldText();

    // The copy remembered when one is the text's, else null.
    const char16_t* copyOf(const kestrel::WideString& text) const;
    // Remembers copy, the table's copy of a text of that many units, in place of the copy
    // remembered longest.
    void remember(const char16_t* copy, std::uint32_t length);

private:
    static constexpr std::uint32_t kCopies = 4;
    const char16_t* m_copies[kCopies] = {};
    std::uint32_t m_lengths[kCopies] = {};
    // The slot the next copy takes.
    std::uint32_t m_next = 0;
};

// Bytes of a stream's coding as they were read, to be known again: equal bytes of one coding read
// into one field are one value, so a record whose next bytes are these holds the value they gave,
// and they are passed over rather than decoded again.
class StoredBytes {
public:
    // When the window's next bytes are those remembered, passes over them and answers true;
    // otherwise nothing is read and the answer is false.
    bool passOver(kestrel::iByteInputStream& in) const;
    // Remembers the bytes from `from` up to the window's place now, read from in's window, in place
    // of what was remembered; a stream without a window, or a failure to allocate, leaves nothing
    // remembered.
    void remember(const kestrel::iByteInputStream& in, const unsigned char* from);
    void forget() { m_bytes.resize(0); }
    bool isEmpty() const { return m_bytes.getSize() == 0; }

private:
    kestrel::Array<unsigned char> m_bytes;
    std::int32_t m_version = 0;
};

// The stored bytes of the last help text read, with the table's copy of that text, on which it holds
// a hold of its own: most records carry their help text in the very bytes of the record before, and
// a long text read again would be decoded and compared unit by unit only to find that copy again.
class HeldBytes {
public:
    HeldBytes() = default;
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;
    ~HeldBytes();

    // When the window's next bytes are those remembered: passes over them and answers the copy;
    // otherwise null, and nothing is read.
    const char16_t* passOver(kestrel::iByteInputStream& in) const;
    // Remembers the bytes read from `from` up to the window's place, with copy, the table's copy of
    // the text they hold (null remembers nothing).
    void remember(const kestrel::iByteInputStream& in, const unsigned char* from, const char16_t* copy);

private:
    StoredBytes m_bytes;
    const char16_t* m_copy = nullptr;
};

// Help and type texts on their way into the unique-string table, tag-reference texts on their way
// into their slots, static legal values on their way to their shared list. Each use ends before
// anything else is read, so a record read inside another (the properties of a state) may use the
// same buffers after it.
struct Scratch {
    kestrel::WideString text;
    // The GUID, mostly none: apart from text, whose buffer a null text read into it would let go.
    kestrel::WideString guid;
    // Only the first entries of a use count; the rest keep their buffers for the next record.
    kestrel::Array<kestrel::WideString> texts;
    kestrel::Array<const char16_t*> pointers;
    // The shared list the last record with static legal values took: records in a row often hold
    // the same list, which is then taken again without a look into the process-wide table.
    std::shared_ptr<const CLegalValueList> lastLegalValues;
    // The bytes of the static legal values read last, when they gave lastLegalValues.
    StoredBytes legalValueBytes;
    // The help and type texts of the last record.
    HeldText help;
    HeldText type;
    HeldBytes helpBytes;
    // The records read under the loan whose parameter holds no member afterwards: records carry
    // none, so a collection whose every slot is one of them starts its member index knowing them.
    std::uint32_t recordsWithoutMembers = 0;
};

// While a loan lives, records read on its thread fill its scratch, so that a read of many records
// makes these buffers once instead of once a record; the loan before it comes back when it ends.
// The scratch belongs to the lender and goes with it: nothing stays allocated after the read.
class ScratchLoan {
public:
    explicit ScratchLoan(Scratch& scratch);
    ~ScratchLoan();
    ScratchLoan(const ScratchLoan&) = delete;
    ScratchLoan& operator=(const ScratchLoan&) = delete;

    // The scratch lent on this thread, or null.
    static Scratch* current();

private:
    Scratch* m_previous;
};

}  // namespace parameter_read
