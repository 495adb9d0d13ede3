// The process-wide table of the files that scripts have open.
#include "FileHandleTable.h"

#include "kestrel/BaseString.h"
#include "kestrel/BlockConstruction.h"
#include "kestrel/HashMap.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

using kestrel::WideString;

namespace {

struct Entry {
    std::int32_t kind = 0;
    zqStringReader* reader = nullptr;
    kestrel::Ptr<zqFile> file;
};

struct FileState {
    std::mutex lock;
    kestrel::HashMap<WideString, Entry> entries{31};
    WideString lastName;
    zqStringReader* lastReader = nullptr;

    void forgetLast() {
        lastReader = nullptr;
        lastName = WideString();
    }
    // Closes the entry's object; a file is flushed by its Close.
    static void closeEntry(Entry& entry) {
        if (entry.reader != nullptr) {
            entry.reader->Close();
            delete entry.reader;
            entry.reader = nullptr;
        }
        if (entry.file.get() != nullptr) {
            entry.file->Close();
            entry.file = nullptr;
        }
    }
    void closeAll() {
        for (auto& node : entries) {
            kestrel::guardedCatch(u"zqFileHandleTable", u"Reset", [&] { closeEntry(node.getValue()); });
        }
        entries.freeAll();
        forgetLast();
    }
    ~FileState() {
        kestrel::guardedDestructor(u"zqFileHandleTable", [this] { closeAll(); });
    }
};

FileState& fileState() {
    static FileState s;
    return s;
}

const char16_t* shownName(const char16_t* name) { return name != nullptr ? name : u""; }

bool sameFileName(const char16_t* a, const char16_t* b) { return WideString(shownName(a)) == WideString(shownName(b)); }

Entry* find(const char16_t* name) {
    FileState& s = fileState();
    const auto found = s.entries.find(WideString(shownName(name)));
    return found == s.entries.end() ? nullptr : &found->getValue();
}

[[noreturn]] void notTextReader(const char16_t* name) {
    throw kestrel::Exception(u"File \"%ls\" is open, but not in text read mode \"r\"", shownName(name));
}

}  // namespace

std::mutex& zqFileHandleTable::lock() { return fileState().lock; }

zqStringReader* zqFileHandleTable::GetTextReader(const char16_t* name) {
    FileState& s = fileState();
    if (s.lastReader != nullptr && sameFileName(name, s.lastName.c_str())) {
        return s.lastReader;
    }
    Entry* entry = find(name);
    if (entry == nullptr) {
        return nullptr;
    }
    if (entry->kind != TextRead) {
        notTextReader(name);
    }
    s.lastName = shownName(name);
    s.lastReader = entry->reader;
    return entry->reader;
}

zqStringReader* zqFileHandleTable::OpenTextReader(const char16_t* name, const char16_t* path) {
    if (zqStringReader* reader = GetTextReader(name)) {
        return reader;
    }
    FileState& s = fileState();
    Entry entry;
    entry.kind = TextRead;
    entry.reader = kestrel::constructWithNew<zqStringReader>();
    kestrel::OnFailure drop([&] { delete entry.reader; });
    entry.reader->SetFileName(path);
    s.entries.put(WideString(shownName(name)), entry);
    s.lastName = shownName(name);
    s.lastReader = entry.reader;
    return entry.reader;
}

zqFile* zqFileHandleTable::Open(const char16_t* name, const char16_t* path, bool read, bool append, bool binary) {
    if (find(name) != nullptr) {
        throw kestrel::Exception(u"File \"%ls\" is already opened", shownName(name));
    }
    Entry entry;
    entry.kind = read ? BinaryRead : binary ? BinaryWrite : TextWrite;
    const int flags = (read ? zqFile::ModeRead : zqFile::ModeWrite) | (append ? zqFile::ModeAppend : 0) |
                      (binary ? zqFile::ModeBinary : 0);
    entry.file = kestrel::constructWithNew<zqFile>();
    if (!entry.file->Open(path, flags, zqFile::EncodingUTF8, false)) {
        if (sameFileName(name, path)) {
            throw kestrel::Exception(u"Could not open %ls", shownName(name));
        }
        throw kestrel::Exception(u"Could not open %ls [%ls]", shownName(name), shownName(path));
    }
    kestrel::OnFailure close([&] { entry.file->Close(); });
    fileState().entries.put(WideString(shownName(name)), entry);
    return entry.file.get();
}

zqFile* zqFileHandleTable::GetFile(const char16_t* name, FileHandleKind& kind) {
    Entry* entry = find(name);
    if (entry == nullptr) {
        throw kestrel::Exception(u"File \"%ls\" is not open", shownName(name));
    }
    if (entry->kind == TextRead) {
        throw kestrel::Exception(u"File \"%ls\" is open for text reading", shownName(name));
    }
    kind = static_cast<FileHandleKind>(entry->kind);
    return entry->file.get();
}

std::int32_t zqFileHandleTable::GetKind(const char16_t* name) {
    const Entry* entry = find(name);
    return entry == nullptr ? 0 : entry->kind;
}

bool zqFileHandleTable::Close(const char16_t* name) {
    FileState& s = fileState();
    Entry* entry = find(name);
    if (entry == nullptr) {
        return false;
    }
    if (entry->reader != nullptr && entry->reader == s.lastReader) {
        s.forgetLast();
    }
    // The entry goes even when closing fails, so that the name is free again.
    kestrel::OnFailure forget([&] { s.entries.remove(WideString(shownName(name)), true); });
    FileState::closeEntry(*entry);
    s.entries.remove(WideString(shownName(name)), true);
    return true;
}

void zqFileHandleTable::Reset() {
    const std::lock_guard<std::mutex> guard(lock());
    fileState().closeAll();
}

std::uint32_t zqFileHandleTable::GetCount() {
    const std::lock_guard<std::mutex> guard(lock());
    return fileState().entries.getCount();
}
