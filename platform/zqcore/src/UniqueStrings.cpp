// zqUniqueStrings over a hash map whose nodes keep their texts in place.
#include "zqcore/UniqueStrings.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

const char16_t* const kClass = u"zqUniqueStrings";

// Looked up by a view of the caller's text, so that finding a name builds no key. The hash takes
// the units eight bytes at a time.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
};

// Only equality is asked, so the units are compared as bytes, many at a time; the table's own copy
// (a copied name) equals itself without a comparison.
struct TextEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const {
        return a.size() == b.size() &&
               (a.data() == b.data() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
    }
};

// The holds change under the shared lock, so they are atomic. A thread that gives up the last hold
// marks the entry as waiting for it (erasers) and erases it under the exclusive lock, unless it was
// taken again meanwhile; the entry stays while any such thread waits, so that each of them can
// still find it by its text.
struct Holds {
    std::atomic<std::uint32_t> count{0};
    std::atomic<std::uint32_t> erasers{0};
};

// The map's nodes never move, so a key's text keeps its address while the entry lives: that text
// is the shared copy.
using Table = std::unordered_map<std::u16string, Holds, TextHash, TextEqual>;
using Entry = Table::value_type;

// Names are taken and given up far more often than new ones arrive: taking or giving up a hold on
// a name already in the table shares the lock with every other thread doing the same; only a new
// name and the erasing of a name's last hold lock out the others.
//
// Every copy is also found by its address: a hold is given up on a copy the table answered, which
// is then found without reading its text. Both maps always hold the same entries. Holds are taken
// by the text alone: most texts taken are no copies of the table, and asking the address map first
// would cost them a look into a large table for nothing.
struct State {
    std::shared_mutex lock;
    Table table;
    std::unordered_map<const char16_t*, Entry*> byAddress;
};

State& state() {
    static State* instance = new State();  // never destroyed: names may be released during exit
    return *instance;
}

// The entry whose copy is at text, or null when text is no copy of the table. Under either lock.
Entry* entryAt(const State& s, const char16_t* text) {
    const auto found = s.byAddress.find(text);
    return found != s.byAddress.end() ? found->second : nullptr;
}

// The entry of text, made when it is new, under the exclusive lock. A new text that cannot be
// stored leaves both maps as they were.
Entry& storedEntry(State& s, std::u16string_view text) {
    const auto emplaced = s.table.try_emplace(std::u16string(text));
    const auto entry = emplaced.first;
    if (emplaced.second) {
        kestrel::OnFailure forget([&] { s.table.erase(entry); });
        s.byAddress.emplace(entry->first.c_str(), &*entry);
    }
    return *entry;
}

// One more hold on the table's copy of text; a new text that cannot be stored fails as the memory
// error.
const char16_t* takeHold(State& s, const char16_t* text) {
    const std::u16string_view wanted(text);
    {
        std::shared_lock shared(s.lock);
        const auto found = s.table.find(wanted);
        if (found != s.table.end()) {
            found->second.count.fetch_add(1, std::memory_order_relaxed);
            return found->first.c_str();
        }
    }
    try {
        std::unique_lock exclusive(s.lock);
        Entry& entry = storedEntry(s, wanted);
        entry.second.count.fetch_add(1, std::memory_order_relaxed);
        return entry.first.c_str();
    } catch (const std::bad_alloc&) {
        // The lock is already given back: making the error writes to the error log.
        throw kestrel::MemoryException(1, static_cast<int>((wanted.size() + 1) * sizeof(char16_t)));
    }
}

// One hold less on previous, which must be the table's copy with a hold on it; true when that was
// its last hold, and previous then waits for eraseIfUnheld.
bool giveUpHold(State& s, const char16_t* previous) {
    std::shared_lock shared(s.lock);
    if (Entry* entry = entryAt(s, previous)) {
        Holds& holds = entry->second;
        std::uint32_t count = holds.count.load(std::memory_order_relaxed);
        while (count > 0) {
            if (holds.count.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
                if (count == 1) {
                    holds.erasers.fetch_add(1, std::memory_order_relaxed);
                    return true;
                }
                return false;
            }
        }
    }
    shared.unlock();
    kestrel::Exception::warn(u"zqUniqueStrings: a text that the table did not hand out was released");
    return false;
}

// The entry of text, which waits for this caller, leaves the table when no hold was taken on it
// meanwhile and no other thread waits to erase it. Nothing here allocates.
void eraseIfUnheld(State& s, const char16_t* text) {
    std::unique_lock exclusive(s.lock);
    Entry* entry = entryAt(s, text);
    if (entry == nullptr) {
        return;
    }
    Holds& holds = entry->second;
    if (holds.erasers.fetch_sub(1, std::memory_order_relaxed) == 1 && holds.count.load(std::memory_order_relaxed) == 0) {
        const auto stored = s.table.find(entry->first);
        s.byAddress.erase(text);
        s.table.erase(stored);
    }
}

}  // namespace

const char16_t* zqUniqueStrings::GetUniqueString(const char16_t* text, const char16_t* previous, bool* counted) {
    return kestrel::guarded(kClass, u"GetUniqueString", [&] {
        State& s = state();
        const char16_t* answer = text != nullptr ? takeHold(s, text) : nullptr;
        if (previous != nullptr && giveUpHold(s, previous)) {
            eraseIfUnheld(s, previous);
        }
        if (counted != nullptr) {
            *counted = answer != nullptr;
        }
        return answer;
    });
}

std::uint32_t zqUniqueStrings::GetHoldCount(const char16_t* text) {
    return kestrel::guarded(kClass, u"GetHoldCount", [&] {
        if (text == nullptr) {
            return std::uint32_t{0};
        }
        State& s = state();
        std::shared_lock shared(s.lock);
        const auto found = s.table.find(std::u16string_view(text));
        return found == s.table.end() ? std::uint32_t{0} : found->second.count.load(std::memory_order_relaxed);
    });
}

std::uint32_t zqUniqueStrings::GetSize() {
    return kestrel::guarded(kClass, u"GetSize", [&] {
        State& s = state();
        std::shared_lock shared(s.lock);
        return static_cast<std::uint32_t>(s.table.size());
    });
}
