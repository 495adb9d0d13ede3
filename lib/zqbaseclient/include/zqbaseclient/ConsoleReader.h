// CConsoleEntry and CConsoleReader: the entries of a console log file, read from a position on.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class zqMemoryStringFile;
class zqStringReader;

// One entry: its name/value pairs in the order read; names may repeat and compare with A-Z folded.
class CConsoleEntry {
public:
    static const char16_t* const ClassName;  // "CConsoleEntry"

    struct NameValue {
        kestrel::WideString name;
        kestrel::WideString value;
        // How an array empties a slot it gives up.
        friend void resetSlot(NameValue& slot) { slot = NameValue(); }
    };

    CConsoleEntry() = default;
    CConsoleEntry(const CConsoleEntry& other) = default;
    CConsoleEntry& operator=(const CConsoleEntry& other) = default;
    virtual ~CConsoleEntry() = default;

    // The value of the first pair of that name (null equals empty); null when there is none.
    const kestrel::WideString* FindValue(const char16_t* name) const;
    // Replaces the first matching pair's value, or appends a pair.
    void SetValue(const char16_t* name, const char16_t* value);
    void RemoveValue(const char16_t* name);
    void Clear() { m_pairs.resize(0); }
    const kestrel::Array<NameValue>& GetPairs() const { return m_pairs; }

private:
    friend class CConsoleReader;
    NameValue& Add();
    // -1 when no pair has the name.
    int FindIdx(const char16_t* name) const;

    kestrel::Array<NameValue> m_pairs;
};

// A console file: entries from a line holding "<Entry>" to one holding "</Entry>" (any case), each
// line between them "name<TAB>value" with "%n", "%t" and "%p" standing for a line feed, a tab and a
// "%". The caller keeps GetPosition after a pass and starts the next reader there.
class CConsoleReader {
public:
    static const char16_t* const ClassName;  // "CConsoleReader"

    // A file that cannot be opened leaves the reader closed: no entries, position 0.
    CConsoleReader(const char16_t* path, std::int64_t position);
    // Reads a copy of the text file in memory as it stands, from the position on.
    CConsoleReader(const zqMemoryStringFile& file, std::int64_t position);
    CConsoleReader(const CConsoleReader& other);
    CConsoleReader& operator=(const CConsoleReader& other);
    virtual ~CConsoleReader();

    // True when an entry was read into entry (an entry that the end of the file cuts off counts);
    // false, the entry untouched, when the reader is closed or no further entry starts.
    bool GetNextEntry(CConsoleEntry& entry);
    std::int64_t GetPosition() const;

    // The escapes of a name or value decoded; any other "%" stays as it is.
    static void Decode(const char16_t* text, std::uint32_t length, kestrel::WideString& out);

private:
    void open(std::int64_t position);

    kestrel::WideString m_path;
    // The text in memory that the reader reads instead of the path; shared by copies.
    std::shared_ptr<const zqMemoryStringFile> m_memory;
    std::unique_ptr<zqStringReader> m_reader;
};
