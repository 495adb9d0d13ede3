// zqFileHandleTable: the files that scripts have open, by the name the script wrote, shared by
// every script of the process.
#pragma once

#include <cstdint>
#include <mutex>

#include "zqcore/File.h"
#include "zqcore/StringReader.h"

enum FileHandleKind : std::int32_t { TextRead = 1, BinaryRead = 2, TextWrite = 3, BinaryWrite = 4 };

// Names compare exactly, letter case included, and so does the memory of the last text reader
// looked up. One lock guards the table and the files in it: a built-in takes it (With) for the
// whole of its work on an open file, so that no thread closes a file another is reading or
// writing. Every other operation expects the lock held.
class zqFileHandleTable {
public:
    template <class Work>
    static decltype(auto) With(Work&& work) {
        const std::lock_guard<std::mutex> guard(lock());
        return work();
    }

    // Mode "r": a reader bound to the path; an entry of the name that is not a text reader fails
    // with "File \"%ls\" is open, but not in text read mode \"r\"".
    static zqStringReader* OpenTextReader(const char16_t* name, const char16_t* path);
    // The other modes: a name already open fails with "File \"%ls\" is already opened"; a file that
    // does not open with "Could not open %ls [%ls]" (name, path) or, when both are the same,
    // "Could not open %ls", leaving no entry.
    static zqFile* Open(const char16_t* name, const char16_t* path, bool read, bool append, bool binary);
    // The reader of the name, or null when it is not open; another kind fails as OpenTextReader.
    static zqStringReader* GetTextReader(const char16_t* name);
    // The file and its kind: not open fails with "File \"%ls\" is not open", a text reader with
    // "File \"%ls\" is open for text reading".
    static zqFile* GetFile(const char16_t* name, FileHandleKind& kind);
    // The kind under which the name is open, or 0.
    static std::int32_t GetKind(const char16_t* name);
    // Whether a file of the name was open; it is closed (flushed first) and forgotten.
    static bool Close(const char16_t* name);
    // Closes, flushing what was written, and forgets every open file. Takes the lock itself.
    static void Reset();
    // The number of open names.
    static std::uint32_t GetCount();

private:
    static std::mutex& lock();
};
