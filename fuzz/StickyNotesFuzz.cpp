// Fuzz harness: the stored list of a node's sticky notes, read as a protocol file hands it over;
// what reads is written back in the current version and must read back to the same notes.
//
// No option bytes: the input is the list's elements, separated by 0 bytes (UTF-8 or not).
#include <string>

#include "FuzzSupport.h"
#include "nodes/model/StickyNoteStore.h"
#include "kestrelCore/Unicode.h"

namespace {

kestrel::Array<kestrel::WideString> elementsOf(const std::uint8_t* data, std::size_t size) {
    kestrel::Array<kestrel::WideString> items;
    std::string current;
    auto take = [&] {
        kestrel::WideString wide;
        kestrel::util::ConvertUTF8toString(wide, current.c_str(), static_cast<int>(current.size()), false, false);
        items.add(wide);
        current.clear();
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            take();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    take();
    return items;
}

bool sameNote(const StickyNoteRecord& a, const StickyNoteRecord& b) {
    return a.position == b.position && a.width == b.width && a.height == b.height && a.colour == b.colour &&
           a.gradient == b.gradient && a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::refusedIsFine([&] {
        const kestrel::Array<kestrel::WideString> items = elementsOf(data, size);
        std::vector<StickyNoteRecord> notes;
        CStickyNoteStore::ReadAll(items, notes);
        kestrel::Array<kestrel::WideString> written;
        CStickyNoteStore::SaveAll(notes, written);
        std::vector<StickyNoteRecord> again;
        CStickyNoteStore::ReadAll(written, again);
        if (again.size() != notes.size()) {
            __builtin_trap();
        }
        for (std::size_t i = 0; i < notes.size(); ++i) {
            if (!sameNote(notes[i], again[i])) {
                __builtin_trap();
            }
        }
    });
    return 0;
}
