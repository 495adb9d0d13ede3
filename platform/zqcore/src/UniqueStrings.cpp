// zqUniqueStrings over a hash map whose nodes keep their texts in place.
#include "zqcore/UniqueStrings.h"

#include <string>
#include <unordered_map>

#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Exception.h"

namespace {

const char16_t* const kClass = u"zqUniqueStrings";

// The map's nodes never move, so a key's text keeps its address while the entry lives: that text
// is the shared copy.
using Table = std::unordered_map<std::u16string, std::uint32_t>;

Table& table() {
    static Table* instance = new Table();  // never destroyed: names may be released during exit
    return *instance;
}

kestrel::ForcedCriticalSection& tableLock() {
    static kestrel::ForcedCriticalSection* instance = new kestrel::ForcedCriticalSection();
    return *instance;
}

void releaseHold(const char16_t* previous) {
    Table& entries = table();
    const auto found = entries.find(std::u16string(previous));
    if (found == entries.end() || found->first.c_str() != previous) {
        kestrel::Exception::warn(u"zqUniqueStrings: a text that the table did not hand out was released");
        return;
    }
    if (--found->second == 0) {
        entries.erase(found);
    }
}

}  // namespace

const char16_t* zqUniqueStrings::GetUniqueString(const char16_t* text, const char16_t* previous, bool* counted) {
    return kestrel::guarded(kClass, u"GetUniqueString", [&] {
        kestrel::Guard<kestrel::ForcedCriticalSection> guard(tableLock());
        const char16_t* answer = nullptr;
        if (text != nullptr) {
            const auto entry = table().try_emplace(std::u16string(text), 0).first;
            ++entry->second;
            answer = entry->first.c_str();
        }
        if (previous != nullptr) {
            releaseHold(previous);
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
        kestrel::Guard<kestrel::ForcedCriticalSection> guard(tableLock());
        const auto found = table().find(std::u16string(text));
        return found == table().end() ? std::uint32_t{0} : found->second;
    });
}

std::uint32_t zqUniqueStrings::GetSize() {
    return kestrel::guarded(kClass, u"GetSize", [&] {
        kestrel::Guard<kestrel::ForcedCriticalSection> guard(tableLock());
        return static_cast<std::uint32_t>(table().size());
    });
}
