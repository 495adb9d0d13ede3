// zqUniqueStrings over two flat tables of entries that keep their texts right after their holds.
#include "zqcore/UniqueStrings.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <shared_mutex>  // std::shared_lock over TableLock
#include <string_view>
#include <utility>

#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "UniqueStringsTable.h"

namespace {

using zqcore::unique::Entry;
using zqcore::unique::EntryBlocks;
using zqcore::unique::FlatTable;
using zqcore::unique::TableLock;

const char16_t* const kClass = u"zqUniqueStrings";

// A new entry for text with no hold yet, in a block of blocks when its text is short; fails with
// std::bad_alloc.
Entry* makeEntry(EntryBlocks& blocks, std::u16string_view text, std::size_t hash) {
    const std::size_t bytes = EntryBlocks::blockBytes(text.size());
    void* block = bytes != 0 ? blocks.take(bytes) : ::operator new(sizeof(Entry) + (text.size() + 1) * sizeof(char16_t));
    Entry* entry = new (block) Entry();
    entry->hash = hash;
    entry->length = text.size();
    std::memcpy(entry->text(), text.data(), text.size() * sizeof(char16_t));
    entry->text()[text.size()] = u'\0';
    return entry;
}

void freeEntry(EntryBlocks& blocks, Entry* entry) {
    const std::size_t bytes = EntryBlocks::blockBytes(entry->length);
    entry->~Entry();
    if (bytes != 0) {
        blocks.give(entry, bytes);
    } else {
        ::operator delete(static_cast<void*>(entry));
    }
}

// A text with its hash, both found in one pass over its units.
struct MeasuredText {
    std::u16string_view text;
    std::size_t hash = 0;
};

// FNV-1a over the units, measured in the same loop: names are short, and a separate length loop
// and a call of the library's byte hash cost more than the hash itself. Two units go into each
// step: the multiplications form one chain, whose latency is most of the hash's time. The second
// unit is read only after the first was found not to end the text. The low bits, which pick a
// table's slot, of the last product depend only on the low bits of what went in, so names that
// differ only in their last units (Parameter1, Parameter2, ...) fell into long runs of neighbouring
// slots: the result is mixed as the addresses are, one multiplication spreading it over the high
// bits and a fold bringing them down. Nothing iterates the table, so its order depends on no hash.
MeasuredText measured(const char16_t* text) {
    constexpr std::uint64_t kPrime = 0x100000001B3ull;
    std::uint64_t hash = 0xCBF29CE484222325ull;
    const char16_t* end = text;
    while (end[0] != u'\0') {
        if (end[1] == u'\0') {
            hash = (hash ^ end[0]) * kPrime;
            ++end;
            break;
        }
        hash = (hash ^ (static_cast<std::uint64_t>(end[0]) | static_cast<std::uint64_t>(end[1]) << 16)) * kPrime;
        end += 2;
    }
    hash ^= hash >> 32;
    hash *= 0x9E3779B97F4A7C15ull;
    hash ^= hash >> 29;
    return MeasuredText{std::u16string_view(text, static_cast<std::size_t>(end - text)), static_cast<std::size_t>(hash)};
}

// Addresses of blocks differ in their low bits by little and in steps of the allocator's alignment:
// the multiplication spreads them over every bit, and the high ones, which the start of a run does
// not use, are folded down.
std::size_t addressHash(const char16_t* copy) {
    const std::uint64_t mixed = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(copy)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed ^ (mixed >> 29));
}

// Names are taken and given up far more often than new ones arrive: taking or giving up a hold on
// a name already in the table shares the lock with every other thread doing the same; only a new
// name and the erasing of a name's last hold lock out the others. Both tables always hold the same
// entries, and the entries are never moved.
struct State {
    TableLock lock;
    FlatTable byText;
    FlatTable byAddress;
    EntryBlocks blocks;
};

State& state() {
    static State* instance = new State();  // never destroyed: names may be released during exit
    return *instance;
}

// The entry of text, or null when text is not in the table. Under either lock.
Entry* entryOf(const State& s, std::u16string_view text, std::size_t hash) {
    return s.byText.find(hash, [&](Entry* entry) { return entry->holds(text); });
}

// The entry whose copy is at copy, or null when copy is no copy of the table. Under either lock.
Entry* entryAt(const State& s, const char16_t* copy) {
    return s.byAddress.find(addressHash(copy), [&](Entry* entry) { return entry->text() == copy; });
}

// The entry of text, made when it is new, under the exclusive lock. A new text that cannot be
// stored leaves both tables as they were.
Entry* storedEntry(State& s, std::u16string_view text, std::size_t hash) {
    if (Entry* entry = entryOf(s, text, hash)) {
        return entry;
    }
    s.byText.reserveOneMore();
    s.byAddress.reserveOneMore();
    Entry* entry = makeEntry(s.blocks, text, hash);
    s.byText.insert(hash, entry);
    s.byAddress.insert(addressHash(entry->text()), entry);
    return entry;
}

// One more hold on the table's copy of text when it is there; null otherwise. Under either lock.
const char16_t* holdIfPresent(const State& s, std::u16string_view text, std::size_t hash) {
    Entry* entry = entryOf(s, text, hash);
    if (entry == nullptr) {
        return nullptr;
    }
    entry->count.fetch_add(1, std::memory_order_relaxed);
    return entry->text();
}

// One more hold on a text that was not in the table a moment ago; a new text that cannot be stored
// fails as the memory error.
const char16_t* holdNew(State& s, std::u16string_view text, std::size_t hash) {
    try {
        std::unique_lock exclusive(s.lock);
        Entry* entry = storedEntry(s, text, hash);
        entry->count.fetch_add(1, std::memory_order_relaxed);
        return entry->text();
    } catch (const std::bad_alloc&) {
        // The lock is already given back: making the error writes to the error log.
        throw kestrel::MemoryException(1, static_cast<int>((text.size() + 1) * sizeof(char16_t)));
    }
}

// What giving up a hold found.
struct Release {
    bool foreign = false;        // previous is no copy of the table, or has no hold left
    Entry* lastHold = nullptr;   // previous's entry when that was its last hold: it waits for eraseIfUnheld
};

// One hold less on previous, which must be the table's copy with a hold on it. Under the shared lock.
Release giveUpHold(const State& s, const char16_t* previous) {
    Entry* entry = entryAt(s, previous);
    if (entry == nullptr) {
        return Release{true, nullptr};
    }
    if (entry->kept.load(std::memory_order_relaxed)) {
        return Release{};
    }
    std::uint32_t count = entry->count.load(std::memory_order_relaxed);
    while (count > 0) {
        if (entry->count.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
            if (count == 1) {
                entry->erasers.fetch_add(1, std::memory_order_relaxed);
                return Release{false, entry};
            }
            return Release{};
        }
    }
    return Release{true, nullptr};
}

// entry, which waits for this caller and so is still in the table, leaves it when no hold was taken
// on it meanwhile and no other thread waits to erase it. Nothing here allocates.
void eraseIfUnheld(State& s, Entry* entry) {
    std::unique_lock exclusive(s.lock);
    // Acquiring: holds taken and given up by the copy without the lock (HoldAgain, ReleaseHeld)
    // come before the entry is freed.
    if (entry->erasers.fetch_sub(1, std::memory_order_relaxed) != 1 || entry->count.load(std::memory_order_acquire) != 0) {
        return;
    }
    s.byText.remove(entry->hash, entry);
    s.byAddress.remove(addressHash(entry->text()), entry);
    freeEntry(s.blocks, entry);
}

// Holds on text and previous change together: a text already in the table and the hold given up
// share one pass under the shared lock. A new text is stored before previous is given up, so that
// a text that cannot be stored keeps the hold on previous.
const char16_t* exchange(State& s, const char16_t* text, const char16_t* previous) {
    const MeasuredText measure = text != nullptr ? measured(text) : MeasuredText{};
    const std::u16string_view wanted = measure.text;
    const std::size_t hash = measure.hash;
    const char16_t* answer = nullptr;
    Release release;
    bool released = previous == nullptr;
    {
        std::shared_lock shared(s.lock);
        if (text != nullptr) {
            answer = holdIfPresent(s, wanted, hash);
        }
        if (!released && (text == nullptr || answer != nullptr)) {
            release = giveUpHold(s, previous);
            released = true;
        }
    }
    if (text != nullptr && answer == nullptr) {
        answer = holdNew(s, wanted, hash);
    }
    if (!released) {
        std::shared_lock shared(s.lock);
        release = giveUpHold(s, previous);
    }
    if (release.foreign) {
        kestrel::Exception::warn(u"zqUniqueStrings: a text that the table did not hand out was released");
    }
    if (release.lastHold != nullptr) {
        eraseIfUnheld(s, release.lastHold);
    }
    return answer;
}

}  // namespace

const char16_t* zqUniqueStrings::GetUniqueString(const char16_t* text, const char16_t* previous, bool* counted) {
    return kestrel::guarded(kClass, u"GetUniqueString", [&] {
        const char16_t* answer = exchange(state(), text, previous);
        if (counted != nullptr) {
            *counted = answer != nullptr;
        }
        return answer;
    });
}

void zqUniqueStrings::GetUniqueStrings(const char16_t* const* texts, std::uint32_t count, const char16_t** copies) {
    kestrel::guarded(kClass, u"GetUniqueStrings", [&] {
        constexpr std::uint32_t kTogether = 16;
        State& s = state();
        for (std::uint32_t first = 0; first < count; first += kTogether) {
            const std::uint32_t n = std::min(count - first, kTogether);
            MeasuredText measures[kTogether];
            for (std::uint32_t i = 0; i < n; ++i) {
                measures[i] = measured(texts[first + i]);
            }
            const char16_t** answers = copies + first;
            {
                std::shared_lock shared(s.lock);
                for (std::uint32_t i = 0; i < n; ++i) {
                    s.byText.prefetch(measures[i].hash);
                }
                for (std::uint32_t i = 0; i < n; ++i) {
                    if (const Entry* entry = s.byText.firstUnder(measures[i].hash)) {
                        __builtin_prefetch(entry);
                    }
                }
                for (std::uint32_t i = 0; i < n; ++i) {
                    answers[i] = holdIfPresent(s, measures[i].text, measures[i].hash);
                }
            }
            // The texts the table did not have. A failure gives back every hold the call took,
            // in this group and in those before it.
            try {
                for (std::uint32_t i = 0; i < n; ++i) {
                    if (answers[i] == nullptr) {
                        answers[i] = holdNew(s, measures[i].text, measures[i].hash);
                    }
                }
            } catch (...) {
                for (std::uint32_t i = 0; i < first + n; ++i) {
                    if (const char16_t* copy = std::exchange(copies[i], nullptr)) {
                        exchange(s, nullptr, copy);
                    }
                }
                throw;
            }
        }
    });
}

namespace {

// Whether copy is the table's copy with a hold on it, as the callers of HoldAgain and ReleaseHeld
// promise; checked by the debug build only, which reports a broken promise as a warning.
bool isHeldCopy(const char16_t* copy) {
#ifndef NDEBUG
    State& s = state();
    bool held = false;
    {
        std::shared_lock shared(s.lock);
        const Entry* entry = entryAt(s, copy);
        held = entry != nullptr && entry->count.load(std::memory_order_relaxed) > 0;
    }
    if (!held) {
        kestrel::Exception::warn(u"zqUniqueStrings: a text that the table did not hand out was passed as a held copy");
    }
    return held;
#else
    (void)copy;
    return true;
#endif
}

}  // namespace

const char16_t* zqUniqueStrings::HoldAgain(const char16_t* copy) {
    if (copy == nullptr || !isHeldCopy(copy)) {
        return copy;
    }
    // The entry's fields lie right before its copy, and the caller's hold keeps both alive: the
    // count is raised from one at least, never from zero, so no eraser can be waiting on it.
    // Released, as the step below: the eraser's read of the count that frees the entry comes after it.
    Entry* entry = Entry::of(copy);
    if (!entry->kept.load(std::memory_order_relaxed)) {
        entry->count.fetch_add(1, std::memory_order_release);
    }
    return copy;
}

void zqUniqueStrings::Keep(const char16_t* copy) {
    if (copy == nullptr || !isHeldCopy(copy)) {
        return;
    }
    // The caller's hold, never given up, keeps the count above zero for ever. A thread that still
    // reads the entry as not kept counts a hold up or down as before, which only ever leaves the
    // count higher; a hold taken without counting it reaches another thread only through whatever
    // hands that thread the holder, which also shows it the mark.
    Entry::of(copy)->kept.store(true, std::memory_order_relaxed);
}

void zqUniqueStrings::ReleaseHeld(const char16_t* copy) {
    if (copy == nullptr || !isHeldCopy(copy)) {
        return;
    }
    Entry* entry = Entry::of(copy);
    if (entry->kept.load(std::memory_order_relaxed)) {
        return;
    }
    // A hold that is not the last is given up without the lock: the count stays above zero, so
    // no eraser can start. The last goes the way of GetUniqueString, under the shared lock, so that
    // an eraser woken by a hold taken and given up meanwhile waits for this caller's mark.
    std::uint32_t count = entry->count.load(std::memory_order_relaxed);
    // The step is released, and every later change of the count is a read-modify-write, so the
    // eraser's acquiring read of the count orders this step before the entry is freed.
    while (count > 1) {
        if (entry->count.compare_exchange_weak(count, count - 1, std::memory_order_release, std::memory_order_relaxed)) {
            return;
        }
    }
    State& s = state();
    Release release;
    {
        std::shared_lock shared(s.lock);
        release = giveUpHold(s, copy);
    }
    if (release.lastHold != nullptr) {
        eraseIfUnheld(s, release.lastHold);
    }
}

std::uint32_t zqUniqueStrings::GetHoldCount(const char16_t* text) {
    return kestrel::guarded(kClass, u"GetHoldCount", [&] {
        if (text == nullptr) {
            return std::uint32_t{0};
        }
        State& s = state();
        const MeasuredText wanted = measured(text);
        std::shared_lock shared(s.lock);
        const Entry* entry = entryOf(s, wanted.text, wanted.hash);
        return entry == nullptr ? std::uint32_t{0} : entry->count.load(std::memory_order_relaxed);
    });
}

std::uint32_t zqUniqueStrings::GetSize() {
    return kestrel::guarded(kClass, u"GetSize", [&] {
        State& s = state();
        std::shared_lock shared(s.lock);
        return static_cast<std::uint32_t>(s.byText.size());
    });
}
